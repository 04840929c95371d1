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
#include "cli/TextOutput.h"
#include "operations/Settings.h"
#include "rules/FirmwareRules.h"
#include "rules/SettingsRules.h"

namespace orvan::cli {

namespace {

// The most polls one run may make: bounded, and far beyond what any network needs.
constexpr int MAX_POLLS = 100;

std::string FirmwareText(const CAPEntry& entry) {
    return ListedFirmwareText(entry.m_nVersionMajor, entry.m_nVersionMinor);
}

// Numeric address order, so that the output does not depend on who answered first.
bool AddressLess(const CAPEntry& a, const CAPEntry& b) {
    return DottedAddressLess(a.m_strIpAddress, b.m_strIpAddress);
}

void PrintEntries(std::ostream& out, const std::vector<CAPEntry>& entries) {
    std::vector<CTableRow> rows{{CCell::Own("Name"), CCell::Own("MAC"), CCell::Own("IP"),
                                 CCell::Own("Mask"), CCell::Own("Firmware")}};
    for (const CAPEntry& entry : entries)
        rows.push_back({CCell::Device(entry.m_strName), CCell::Device(entry.m_strMacAddress),
                        CCell::Device(entry.m_strIpAddress), CCell::Device(entry.m_strSubnetMask),
                        CCell::Own(FirmwareText(entry))});
    PrintTable(out, rows);
}

} // namespace

CLI::App* CDiscoverCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "discover", "Find the access points that answer a broadcast on the discovery address");
    pApp->add_option("--polls", m_nPolls,
                     "Number of broadcasts, 700 ms apart (default 10, as in the list view)")
        ->check(CLI::Range(1, MAX_POLLS));
    return pApp;
}

int CDiscoverCommand::Execute(CCliContext& context) {
    const std::string& strAddress = context.Options().strDiscoveryAddress;
    if (!ParseDottedAddress(strAddress))
        return context.Fail(EXIT_USAGE, "The value of --discovery-address is not valid: expected "
                                        "a dotted IPv4 address.");
    int nStatus = EXIT_DONE;
    const std::unique_ptr<CSession> pSession = CreateSession(context, nStatus);
    if (!pSession)
        return nStatus;

    const CTimings& timings = context.Timings();
    const int nPolls = m_nPolls > 0 ? m_nPolls : timings.nDiscoveryPolls;
    std::vector<CAPEntry> entries;
    auto next = std::chrono::steady_clock::now();
    for (int nPoll = 1; nPoll <= nPolls; ++nPoll) {
        std::this_thread::sleep_until(next);
        next =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timings.nDiscoveryTickMs);
        context.Progress("Searching for access points: broadcast " + std::to_string(nPoll) +
                         " of " + std::to_string(nPolls) + ", " + std::to_string(entries.size()) +
                         " found");
        if (!DiscoverOnce(*pSession, entries))
            return context.Fail(EXIT_FAILED,
                                "The discovery broadcast to " + strAddress + " could not be sent.");
    }
    context.EndProgress();
    context.ReportWarnings();
    std::stable_sort(entries.begin(), entries.end(), AddressLess);

    if (context.Json()) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const CAPEntry& entry : entries)
            array.push_back({{"name", JsonDeviceText(entry.m_strName)},
                             {"mac", JsonDeviceText(entry.m_strMacAddress)},
                             {"ip", JsonDeviceText(entry.m_strIpAddress)},
                             {"mask", JsonDeviceText(entry.m_strSubnetMask)},
                             {"firmware", FirmwareText(entry)}});
        PrintJson(context, array);
    } else {
        PrintEntries(context.Out(), entries);
    }
    return EXIT_DONE;
}

} // namespace orvan::cli
