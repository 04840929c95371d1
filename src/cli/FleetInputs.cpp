// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FleetInputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/CliContext.h"
#include "cli/Command.h"
#include "cli/DiscoverCommand.h"
#include "cli/ExitStatus.h"
#include "cli/SecretInput.h"
#include "common/SecretMemory.h"

namespace orvan::cli {

namespace {

// Reads a short list file whole; false (status reported) when it cannot be.
bool ReadListFile(CCliContext& context, const std::string& strPath, const std::string& strOption,
                  std::vector<std::string>& lines, int& nStatus) {
    // ReadSmallFileLines gets MAX_LIST_BYTES as its size limit and fills strError on failure, so
    // the report names both the option whose file it was and the reason.
    std::string strError;
    if (!ReadSmallFileLines(strPath, MAX_LIST_BYTES, lines, strError)) {
        nStatus = context.Fail(ECliFailure::InventoryInvalid,
                               "The file given to " + strOption +
                                   " could not be read: " + strError + ".");
        return false;
    }
    return true;
}

// Why a list of targets or a password map was refused, in a sentence.
std::string FleetInputSentence(const CFleetInput& input) {
    // m_nWhere is the position of the refused line or entry; it is formatted once here for
    // whichever case names a position.
    const std::string strWhere = std::to_string(input.m_nWhere);
    switch (input.m_eError) {
    case EFleetInputError::NotJson:
        return "The inventory is not valid JSON: expected what discover --json or a fleet run's "
               "--json prints.";
    case EFleetInputError::EntryWithoutAddress:
        return "Entry " + strWhere +
               " of the inventory has no \"ip\" or \"address\" that is an access point address.";
    case EFleetInputError::NotAnAddress:
        return "Line " + strWhere + " of the inventory is not an access point address.";
    case EFleetInputError::NothingNamed:
        return "The inventory names no access point.";
    // An m_nWhere of 0 means the inventory as a whole holds no status, so the sentence names the
    // inventory instead of "Entry 0".
    case EFleetInputError::NoOutcome:
        return (input.m_nWhere == 0 ? std::string("The inventory")
                                    : "Entry " + strWhere + " of the inventory") +
               " holds no \"status\": --failed-only takes what a fleet run printed with --json.";
    case EFleetInputError::NothingFailed:
        return "Every access point in the inventory succeeded: --failed-only leaves none to do.";
    case EFleetInputError::NoPassword:
        return "Line " + strWhere + " of the password map has no password after the address.";
    case EFleetInputError::NoKey:
        return "Line " + strWhere +
               " of the password map names neither a MAC address nor an IP address.";
    case EFleetInputError::KeyNamedBefore:
        return "Line " + strWhere +
               " of the password map names an access point an earlier line names.";
    // None is no refusal, so its sentence is empty.
    case EFleetInputError::None:
        break;
    }
    return {};
}

// --all: the access points discover finds, with the usual discovery options. All of them
// or none: a search that met its limit would leave some out unseen.
bool Discover(CCliContext& context, std::vector<CFleetTarget>& targets, int& nStatus) {
    std::vector<CAPEntry> entries;
    bool bLimitMet = false;
    // Any status other than EXIT_DONE from the search is passed back unchanged, so the search's
    // own failure report stands.
    nStatus = FindAccessPoints(context, 0, entries, bLimitMet);
    if (nStatus != EXIT_DONE)
        return false;
    // Meeting the limit refuses the whole run even though entries were found: acting on a partial
    // list could silently skip access points.
    if (bLimitMet) {
        nStatus =
            context.Fail(ECliFailure::DiscoveryLimit,
                         "More access points answered than one search keeps (" +
                             std::to_string(DiscoveryLimit(context)) +
                             "), so --all would leave some of them out: nothing was sent. Name "
                             "them with --inventory, or search smaller parts of the network "
                             "with --discovery-address or --interface.");
        return false;
    }
    // Each judged by the mask it reported, as discover lists it (127.0.0.255 in a /8 is a host).
    for (const CAPEntry& entry : entries)
        if (const std::optional<std::string> address =
                FleetAddress(entry.m_strIpAddress, entry.m_strSubnetMask))
            targets.push_back({*address, FleetMac(entry.m_strMacAddress).value_or(std::string()),
                               entry.m_strSubnetMask});
    // Entries whose address FleetAddress refuses are dropped (a missing MAC becomes empty), so a
    // discovery that answered only with such entries still ends here as NoAnswer.
    if (targets.empty()) {
        nStatus = context.Fail(EFailure::NoAnswer, "Discovery found no access point.");
        return false;
    }
    return true;
}

// The map's lines, read as every secret file is.
bool ReadPrivateLines(CCliContext& context, const std::string& strPath,
                      std::vector<std::string>& lines, int& nStatus) {
    std::string strMessage;
    // ReadSecretFile is given the option name so that its refusal message, reported whole, says
    // which file was refused.
    std::optional<std::vector<std::string>> read =
        ReadSecretFile("--password-map", strPath, MAX_LIST_BYTES, false, strMessage);
    if (!read) {
        nStatus = context.Fail(ECliFailure::SecretFileRefused, strMessage);
        return false;
    }
    lines = std::move(*read);
    return true;
}

} // namespace

bool CPasswordMap::Read(CCliContext& context, const std::string& strPath, int& nStatus) {
    // Read goes in three steps: read the private file, parse it into m_map, then pass every
    // password through the device's text rules in file order.
    std::vector<std::string> lines;
    if (!ReadPrivateLines(context, strPath, lines, nStatus))
        return false;
    // The lines are never quoted: they hold passwords.
    if (const CFleetInput parsed = m_map.Parse(lines); !parsed.IsOk()) {
        nStatus = context.Fail(ECliFailure::PasswordMapInvalid, FleetInputSentence(parsed));
        return false;
    }
    // A password the access point could never take is refused with the rest of the
    // map, before anything is sent; the message names where it stands.
    std::vector<CFleetPasswordMap::CEntry*> entries;
    // Pointers to the map's own entries let the check below replace each password in place; the
    // map is not added to or erased from meanwhile, so they stay valid.
    for (auto& [strKey, entry] : m_map.Entries())
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->m_nLine < b->m_nLine; });
    for (CFleetPasswordMap::CEntry* pEntry : entries) {
        const std::string strOrigin =
            "on line " + std::to_string(pEntry->m_nLine) + " of the password map " + strPath;
        // When DeviceTextInput refuses, nStatus already holds its report, so Read only returns
        // false.
        std::optional<std::string> password = context.DeviceTextInput(
            EDeviceTextField::Password, pEntry->m_strPassword, "The password " + strOrigin,
            EFailure::PasswordInvalid, nStatus);
        if (!password)
            return false;
        // The accepted form replaces the text read from the file, so Find hands workers what
        // DeviceTextInput returned.
        pEntry->m_strPassword = std::move(*password);
        // Keyed by line so Find can use at(); once Read has succeeded every entry of m_map has its
        // origin here.
        m_origins[pEntry->m_nLine] = strOrigin;
    }
    return true;
}

// The access points named: the addresses of ADDR, the inventory's or discovery's; each
// once, in address order.
bool CollectTargets(CCliContext& context, const std::string& strAddresses,
                    const CFleetOptions& options, std::vector<CFleetTarget>& targets,
                    int& nStatus) {
    // The sources are tried in this order: --all before --inventory before ADDR; the parser
    // already refuses --all with --inventory.
    if (options.bAll) {
        if (!Discover(context, targets, nStatus))
            return false;
    } else if (!options.strInventory.empty()) {
        std::vector<std::string> lines;
        if (!ReadListFile(context, options.strInventory, "--inventory", lines, nStatus))
            return false;
        // With bFailedOnly, ParseInventory keeps only the entries of a fleet run's --json output
        // that did not succeed.
        const CFleetInput inventory = ParseInventory(lines, options.bFailedOnly);
        if (inventory.m_eError == EFleetInputError::NothingFailed) {
            // Nothing left to retry is no error: a script that retries until all succeed
            // ends there.
            if (context.Json())
                PrintJson(context, nlohmann::ordered_json::array());
            else
                context.Out() << FleetInputSentence(inventory) << "\n";
            // EXIT_DONE with false makes the caller stop without sending anything yet count the
            // run a success; under --json an empty array is printed so readers still get a valid
            // document.
            nStatus = EXIT_DONE;
            return false;
        }
        if (!inventory.IsOk()) {
            nStatus = context.Fail(ECliFailure::InventoryInvalid, FleetInputSentence(inventory));
            return false;
        }
        targets = inventory.m_targets;
    } else {
        // ADDR is split on commas here; m_nWhere is the position ParseAddressList reports for the
        // refused address.
        const CFleetInput list = ParseAddressList(strAddresses);
        // Not quoted: a word in its place may be anything.
        if (!list.IsOk()) {
            nStatus = context.Fail(EFailure::InvalidAddress,
                                   "Address " + std::to_string(list.m_nWhere) +
                                       " of ADDR is not an access point address: "
                                       "expected dotted IPv4 addresses joined by "
                                       "commas.");
            return false;
        }
        targets = list.m_targets;
    }
    // Every source, discovery included, is put in address order here.
    SortTargets(targets);
    return true;
}

// The sources are tried in a fixed order: --password-file, then ORVANAP_PASSWORD, then a prompt
// only when input is a terminal and a reader exists; with none, common stays empty and true is
// returned.
bool ReadCommonPassword(CCliContext& context, std::optional<CFleetPassword>& common, int& nStatus) {
    const CGlobalOptions& global = context.Options();
    const CCliEnvironment& environment = context.Environment();
    if (!global.strPasswordFile.empty()) {
        std::string strMessage;
        std::optional<std::string> line =
            ReadSecretLine("--password-file", global.strPasswordFile, strMessage);
        if (!line) {
            nStatus = context.Fail(ECliFailure::SecretFileRefused, strMessage);
            return false;
        }
        // "in FILE" reads after "The password " in later messages.
        common = CFleetPassword{std::move(*line), "in " + global.strPasswordFile};
        WipeSecret(*line);
    } else if (environment.oPassword) {
        common = CFleetPassword{*environment.oPassword, environment.strPasswordOrigin};
    } else if (environment.bTerminalInput && environment.fnReadSecret) {
        std::optional<std::string> typed =
            environment.fnReadSecret("Password for the access points: ");
        if (!typed) {
            // Only ended input is refused; an empty typed line is kept as the password.
            nStatus = context.Fail(ECliFailure::PasswordMissing, "No password was typed.");
            return false;
        }
        common = CFleetPassword{std::move(*typed), "typed"};
    }
    return true;
}

} // namespace orvan::cli
