// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DiscoverCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "cli/AccessPoint.h"
#include "cli/CliContext.h"
#include "cli/ExitStatus.h"
#include "cli/NumberOption.h"
#include "cli/TextOutput.h"
#include "operations/Settings.h"
#include "rules/FirmwareRules.h"
#include "rules/SettingsRules.h"

namespace orvan::cli {

namespace {

// The most polls one run may make: bounded, and far beyond what any network needs.
constexpr int MAX_POLLS = 100;

// Table and JSON use this same text, so both forms show the firmware identically.
std::string FirmwareText(const CAPEntry& entry) {
    return ListedFirmwareText(entry.m_firmware.m_nMajor, entry.m_firmware.m_nMinor);
}

// Numeric address order, so that the output does not depend on who answered first.
bool AddressLess(const CAPEntry& a, const CAPEntry& b) {
    return DottedAddressLess(a.m_strIpAddress, b.m_strIpAddress);
}

// The first row is the header. Texts the access points sent are marked Device and the program's
// own texts Own, so the table printer can tell them apart.
void PrintEntries(std::ostream& out, const std::vector<CAPEntry>& entries) {
    std::vector<CTableRow> rows{{CCell::Own("Name"), CCell::Own("MAC"), CCell::Own("IP"),
                                 CCell::Own("Mask"), CCell::Own("Firmware"),
                                 CCell::Own("Interface")}};
    for (const CAPEntry& entry : entries)
        rows.push_back({CCell::Device(entry.m_strName), CCell::Device(entry.m_strMacAddress),
                        CCell::Device(entry.m_strIpAddress), CCell::Device(entry.m_strSubnetMask),
                        CCell::Own(FirmwareText(entry)), CCell::Device(entry.m_strInterface)});
    PrintTable(out, rows);
}

// ", " goes only between names: {"eth0", "wlan0"} gives "eth0, wlan0", and an empty list gives an
// empty string.
std::string JoinedNames(const std::vector<std::string>& names) {
    std::string strNames;
    for (const std::string& strName : names)
        strNames += (strNames.empty() ? "" : ", ") + strName;
    return strNames;
}

// --interface names interfaces of the limited broadcast: each must be a name, and each
// must be able to carry the search now.
int CheckInterfaces(CCliContext& context) {
    const CGlobalOptions& options = context.Options();
    if (options.interfaces.empty())
        return EXIT_DONE;
    // Interfaces can be chosen only for the limited broadcast. Any other discovery address is
    // rejected while --interface is given.
    if (options.strDiscoveryAddress != LIMITED_BROADCAST_ADDRESS)
        return context.Fail(ECliFailure::Usage,
                            std::string("--interface chooses the interfaces of the "
                                        "default discovery address ") +
                                LIMITED_BROADCAST_ADDRESS +
                                " only; another address goes where the routes "
                                "send it.");
    // Names are checked for their form before the system is asked about them; the first malformed
    // name ends the check.
    for (const std::string& strName : options.interfaces)
        if (!IsInterfaceName(strName))
            return context.Fail(ECliFailure::Usage,
                                "The value of --interface is not valid: expected an interface "
                                "name such as eth0.");
    // Every unusable interface is named in one failure, not just the first one found.
    const std::vector<std::string> unusable =
        UnusableDiscoveryInterfaces(context.NetworkSettings());
    if (!unusable.empty())
        return context.Fail(ECliFailure::Usage,
                            "These interfaces cannot carry the search (not there, down, or "
                            "without broadcast or an IPv4 address): " +
                                JoinedNames(unusable) + ".");
    return EXIT_DONE;
}

} // namespace

CLI::App* CDiscoverCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "discover", "Find the access points that answer a broadcast on the discovery address");
    // The parser limits the value to 1..MAX_POLLS. When --polls is not given, m_nPolls stays 0 and
    // FindAccessPoints replaces it with the timings' number.
    AddNumberOption(*pApp, "--polls", m_nPolls,
                    "Number of broadcasts, 700 ms apart (default 10, as in the list view)")
        ->check(CLI::Range(1, MAX_POLLS));
    return pApp;
}

std::size_t DiscoveryLimit(const CCliContext& context) {
    return context.Environment().oDiscoveryLimit.value_or(DISCOVER_MAX_ACCESS_POINTS);
}

int FindAccessPoints(CCliContext& context, int nPolls, std::vector<CAPEntry>& entries,
                     bool& bLimitMet) {
    // bLimitMet is output only, so it is cleared first: an early return leaves it false.
    bLimitMet = false;
    const std::string& strAddress = context.Options().strDiscoveryAddress;
    // The address is checked before any session exists, so a bad value sends nothing.
    if (!ParseDottedAddress(strAddress))
        return context.Fail(ECliFailure::Usage, "The value of --discovery-address is not valid: "
                                                "expected a dotted IPv4 address.");
    if (const int nInterfaces = CheckInterfaces(context); nInterfaces != EXIT_DONE)
        return nInterfaces;
    int nStatus = EXIT_DONE;
    // CreateSession reports its own failure and sets nStatus; a null session means that report has
    // already been made.
    const std::unique_ptr<CSession> pSession = CreateSession(context, nStatus);
    if (!pSession)
        return nStatus;

    const CTimings& timings = context.Timings();
    if (nPolls <= 0)
        nPolls = timings.nDiscoveryPolls;
    const std::size_t nLimit = DiscoveryLimit(context);
    // Starting at now sends the first broadcast at once. Each later one waits until
    // nDiscoveryTickMs after the previous wake-up, so DiscoverOnce's time counts toward the gap:
    // with 700 ms and a 200 ms poll, the sleep lasts 500 ms.
    auto next = std::chrono::steady_clock::now();
    for (int nPoll = 1; nPoll <= nPolls; ++nPoll) {
        std::this_thread::sleep_until(next);
        next =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timings.nDiscoveryTickMs);
        // The count shown is from before this broadcast's answers arrive.
        context.Progress("Searching for access points: broadcast " + std::to_string(nPoll) +
                         " of " + std::to_string(nPolls) + ", " + std::to_string(entries.size()) +
                         " found");
        // DiscoverOnce adds its answers to entries, keeping no more than nLimit.
        const CDiscoveryOutcome outcome = DiscoverOnce(*pSession, entries, nLimit);
        // A broadcast that cannot be sent ends the search with a nonzero status, so Execute prints
        // none of the entries found so far.
        if (!outcome.m_bSent)
            return context.Fail(ECliFailure::DiscoveryNotSent,
                                "The discovery broadcast to " + strAddress + " could not be sent.");
        // Once any poll meets the limit, the flag stays set for the rest of the search.
        bLimitMet = bLimitMet || outcome.m_bLimitMet;
    }
    context.EndProgress();
    context.ReportWarnings();
    // A stable sort keeps entries with equal addresses in the order they answered.
    std::stable_sort(entries.begin(), entries.end(), AddressLess);
    return EXIT_DONE;
}

int CDiscoverCommand::Execute(CCliContext& context) {
    std::vector<CAPEntry> entries;
    bool bLimitMet = false;
    if (const int nStatus = FindAccessPoints(context, m_nPolls, entries, bLimitMet);
        nStatus != EXIT_DONE)
        return nStatus;

    // Texts from the access points go through JsonDeviceText; the firmware text is the program's
    // own.
    if (context.Json()) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const CAPEntry& entry : entries)
            array.push_back({{"name", JsonDeviceText(entry.m_strName)},
                             {"mac", JsonDeviceText(entry.m_strMacAddress)},
                             {"ip", JsonDeviceText(entry.m_strIpAddress)},
                             {"mask", JsonDeviceText(entry.m_strSubnetMask)},
                             {"firmware", FirmwareText(entry)},
                             {"interface", JsonDeviceText(entry.m_strInterface)}});
        PrintJson(context, array);
    } else {
        PrintEntries(context.Out(), entries);
    }
    // The list is printed whole as far as it goes; the status tells a script it is not all.
    if (bLimitMet)
        return context.Fail(ECliFailure::DiscoveryLimit,
                            "More access points answered than one search keeps (" +
                                std::to_string(DiscoveryLimit(context)) +
                                "): the list holds the first to answer only. "
                                "Search smaller parts of the network with "
                                "--discovery-address or --interface.");
    return EXIT_DONE;
}

} // namespace orvan::cli
