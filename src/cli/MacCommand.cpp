// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MacCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/PlanOutput.h"
#include "common/HexText.h"
#include "common/RegularFile.h"
#include "operations/MacAccess.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/MacList.h"
#include "words/Words.h"

namespace orvan::cli {

namespace {

// Prints on or off when the switch was read as one of them. Otherwise it shows the raw value, so
// nullopt and 7 give "unknown (7)".
std::string FilterText(std::optional<bool> obFilterOn, int nUnknownSwitch) {
    return obFilterOn ? OnOff(*obFilterOn) : "unknown (" + std::to_string(nUnknownSwitch) + ")";
}

// "entry 3", "entries 1 to 2", "entries 1, 3 to 5": ascending entry numbers in runs.
std::string EntriesText(const std::vector<int>& numbers) {
    // Trace for {1, 3, 4, 5}: the first run ends at 1 and gives "1". The next starts at 3, and
    // nEnd climbs over 4 and 5, giving "1, 3 to 5". The numbers must be ascending for the runs to
    // be found.
    std::string strText;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t nEnd = i;
        while (nEnd + 1 < numbers.size() && numbers[nEnd + 1] == numbers[nEnd] + 1)
            ++nEnd;
        strText += (strText.empty() ? "" : ", ") + std::to_string(numbers[i]);
        // A run of one number is written alone; a longer run is written as "first to last".
        if (nEnd > i)
            strText += " to " + std::to_string(numbers[nEnd]);
        i = nEnd + 1;
    }
    // The singular form is used only for exactly one number, so {1, 2} is "entries 1 to 2".
    return (numbers.size() == 1 ? "entry " : "entries ") + strText;
}

// Prints the switch and the table as JSON or text. nUnknownSwitch is used only in text, and pWrite
// adds the write report after a write.
void PrintState(CCliContext& context, const std::string& strAddress, std::optional<bool> obFilterOn,
                const CMacList& list, bool bRestarted, int nUnknownSwitch = 0,
                const COutcome* pWrite = nullptr) {
    if (context.Json()) {
        nlohmann::ordered_json object = {{"address", strAddress}};
        // An unknown switch is null in JSON, with no raw value.
        object["mac_filter"] =
            obFilterOn ? nlohmann::ordered_json(*obFilterOn) : nlohmann::ordered_json(nullptr);
        object["entries"] = list.Rows();
        if (bRestarted)
            object["restarted"] = true;
        if (pWrite)
            AddWriteReport(object, *pWrite);
        PrintJson(context, object);
        return;
    }
    std::ostream& out = context.Out();
    out << "MAC filter: " << FilterText(obFilterOn, nUnknownSwitch) << '\n';
    if (list.IsEmpty())
        out << "No MAC addresses in the table.\n";
    for (std::size_t i = 0; i < list.Rows().size(); ++i)
        out << i + 1 << (i + 1 < 10 ? "   " : i + 1 < 100 ? "  " : " ") << list.Rows()[i] << '\n';
    if (bRestarted)
        out << "Written to " << strAddress << "; the access point restarts.\n";
    if (pWrite)
        PrintWriteReport(context, *pWrite);
}

} // namespace

// Returns nullopt when ReadMacText yields no address, and CheckArguments turns that into a usage
// error.
std::optional<CMacAddress> ParseMacArgument(std::string_view strText) {
    // The forms the desktop program's MAC field takes too.
    return ReadMacText(strText).m_address;
}

CLI::App* CMacCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "mac", "List or change an access point's MAC access control table and filter switch:\n"
               "  list | filter on|off | add MAC... | remove MAC... | import FILE | clear\n"
               "MAC: 12 hexadecimal digits (0090D1000102) or as listed (00-90-D1-00-01-02).\n"
               "FILE: 12-digit addresses separated by white space. The table holds at most 64 "
               "addresses.");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    // CLI11 refuses any other ACTION, so CheckArguments and EditList only ever see these six
    // words.
    pApp->add_option("ACTION", m_strAction, "list, filter, add, remove, import or clear")
        ->type_name("ACTION")
        ->required()
        ->check(CLI::IsMember({"list", "filter", "add", "remove", "import", "clear"}));
    // VALUES takes every word after ACTION, and CheckArguments checks how many each action needs.
    pApp->add_option("VALUES", m_values, "on|off, MAC addresses, or the import file")
        ->type_name("VALUE");
    pApp->add_flag("--yes,-y", m_bYes,
                   "Answer yes to the question before an empty table is written with the "
                   "filter on");
    return pApp;
}

// Everything here is checked locally, before any connection is made. On success, m_obNewFilterOn
// is set for filter and m_addresses is filled for add, remove and import.
int CMacCommand::CheckArguments(CCliContext& context) {
    const std::string& strAction = m_strAction;
    const std::size_t nValues = m_values.size();
    const bool bNoValues = strAction == "list" || strAction == "clear";
    // list and clear take no value, filter and import take exactly one, and add and remove take
    // one or more.
    if ((bNoValues && nValues != 0) ||
        ((strAction == "filter" || strAction == "import") && nValues != 1) ||
        ((strAction == "add" || strAction == "remove") && nValues == 0))
        return context.Fail(ECliFailure::Usage, "Usage: mac ADDR list | filter on|off | add MAC... "
                                                "| remove MAC... | import FILE | clear.");
    if (strAction == "filter") {
        if (m_values[0] != "on" && m_values[0] != "off")
            return context.Fail(ECliFailure::Usage, "mac filter takes on or off.");
        m_obNewFilterOn = m_values[0] == "on";
    }
    if (strAction == "add" || strAction == "remove") {
        // Words are parsed in order. The first bad one stops the command and is named by its
        // 1-based position after the action.
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            const std::optional<CMacAddress> address = ParseMacArgument(m_values[i]);
            if (!address)
                return context.Fail(ECliFailure::Usage,
                                    "Word " + std::to_string(i + 1) + " after " + strAction +
                                        " is not a MAC address: expected 12 hexadecimal digits "
                                        "(0090D1000102) or the listed form (00-90-D1-00-01-02).");
            // Refused before the access point is asked: no station has it.
            if (strAction == "add" && !IsStationMac(*address))
                return context.Fail(ECliFailure::Usage, "Word " + std::to_string(i + 1) +
                                                            " after add: " +
                                                            LoadString(IDS_MAC_NOT_STATION));
            m_addresses.push_back(*address);
        }
    }
    // The import file is read and checked in full here, so a bad line stops the command before the
    // access point is opened.
    if (strAction == "import") {
        const CMacFileRead file = ReadMacImportFile(std::filesystem::path(m_values[0]));
        switch (file.m_eCheck) {
        case ERuleCheck::Ok:
            break;
        case ERuleCheck::MacFileOpenFailed:
            return context.Fail(ECliFailure::MacFileInvalid,
                                LoadString(IDS_MAC_FILE_OPEN_FAILED) +
                                    RegularFileErrorText(file.m_error) + ".");
        case ERuleCheck::MacFileBadWord:
        case ERuleCheck::MacNotStation:
            return context.Fail(ECliFailure::MacFileInvalid,
                                LoadString(RuleMessageId(file.m_eCheck)) +
                                    (file.m_eCheck == ERuleCheck::MacNotStation
                                         ? " No addresses were added."
                                         : "") +
                                    " Line " + std::to_string(file.m_nBadLine) + ": \"" +
                                    file.m_strBadWord + "\".");
        // Every other check result of the file read gets the too-large message.
        default:
            return context.Fail(ECliFailure::MacFileInvalid,
                                "The MAC address file is too large to be an address list.");
        }
        // The file's entries replace m_addresses, which EditList then adds with AddImported.
        m_addresses = file.m_entries;
    }
    return EXIT_DONE;
}

// Edits only the local copy of the table. Any failure returns before Execute writes, so nothing
// reaches the access point.
int CMacCommand::EditList(CCliContext& context, const std::string& strAddress, CMacList& list,
                          std::vector<std::string>& leftOut) const {
    if (m_strAction == "add") {
        for (const CMacAddress& address : m_addresses) {
            // Among Add's results, only MacListFull stops the command.
            if (list.Add(FormatHexBytes(address.data(), address.size(), false)) ==
                ERuleCheck::MacListFull)
                return context.Fail(ECliFailure::MacListFull, LoadString(IDS_MAC_LIST_FULL));
        }
    } else if (m_strAction == "remove") {
        // All rows are found first and then removed in one call, so row numbers found earlier stay
        // valid while the rest are looked up. If any address is missing, nothing is removed.
        std::vector<std::size_t> rows;
        for (const CMacAddress& address : m_addresses) {
            const std::string strText = FormatMacListText(address);
            const auto& listed = list.Rows();
            // Matching uses SameMacText on the listed text, not plain string equality.
            const auto it = std::find_if(listed.begin(), listed.end(), [&](const std::string& s) {
                return SameMacText(s, strText);
            });
            if (it == listed.end())
                return context.Fail(ECliFailure::MacNotListed,
                                    strText + " is not in the MAC access control table of " +
                                        strAddress + ".");
            rows.push_back(static_cast<std::size_t>(it - listed.begin()));
        }
        list.RemoveRows(rows);
    } else if (m_strAction == "import") {
        const CMacImportResult imported = list.AddImported(m_addresses);
        if (imported.m_eCheck == ERuleCheck::MacListFull)
            return context.Fail(ECliFailure::MacListFull, LoadString(IDS_MAC_LIST_FULL));
        // Addresses that did not fit do not fail here. They are collected as text, and Execute's
        // endWith reports them after a successful write.
        for (const CMacAddress& address : imported.m_leftOutEntries)
            leftOut.push_back(FormatMacListText(address));
    } else if (m_strAction == "clear") {
        list.Clear();
    }
    return EXIT_DONE;
}

// Checked in this order: a declined question, an unconfirmed switch, a partly written table, an
// unconfirmed restart, and finally the access point's own failure.
int CMacCommand::ReportWriteFailure(CCliContext& context, CAccessPoint& accessPoint,
                                    const CMacWriteOutcome& outcome, bool bWriteTable) const {
    const std::string& strAddress = accessPoint.Address();
    // The --yes hint is given only when the front end declines questions by default.
    if (outcome.m_bCancelled)
        return context.Fail(ECliFailure::Declined,
                            std::string("Nothing was changed: the empty table was not confirmed") +
                                (context.FrontEnd().QuestionDeclinedByDefault()
                                     ? " (give --yes to confirm it)."
                                     : "."));
    // The switch's exchange cannot tell silence from a wrong answer: status 1.
    if (outcome.IsUnconfirmed(EStep::WriteMacSwitch))
        return context.Fail(EFailure::WriteMacFilterFailed,
                            "The access point at " + strAddress +
                                " did not confirm the MAC filter switch; nothing else was written "
                                "and the access point was not restarted.");
    const bool bRestarted = outcome.WasConfirmed(EStep::Restart);
    // Only a failed restart leaves its outcome code in the outcome.
    const std::string strRestart = std::string("the access point did not ") +
                                   (outcome.IsNoAnswer() ? "answer" : "accept") + " the restart";
    // Failed entries are the table entries the access point did not confirm.
    const std::vector<int>& failed = outcome.m_failedEntries;
    if (!failed.empty()) {
        // What was written and what was not, entry by entry.
        std::string strDone = "the filter switch";
        std::string strNotDone = "the empty table was not confirmed";
        // A first failed number of 0 keeps the sentence about the empty table. Otherwise, with 5
        // entries and {3, 4} failed, the sentence says "the filter switch and entries 1 to 2, 5 of
        // 5 were written; entries 3 to 4 were not confirmed".
        if (failed.front() != 0) {
            std::vector<int> written;
            for (int nEntry = 1; nEntry <= outcome.m_nEntries; ++nEntry)
                if (std::find(failed.begin(), failed.end(), nEntry) == failed.end())
                    written.push_back(nEntry);
            if (!written.empty())
                strDone +=
                    " and " + EntriesText(written) + " of " + std::to_string(outcome.m_nEntries);
            strNotDone =
                EntriesText(failed) + (failed.size() == 1 ? " was" : " were") + " not confirmed";
        }
        // "Was" when only the switch was written, "were" when entries are named too.
        strDone += strDone == "the filter switch" ? " was written" : " were written";
        const std::string strSentence =
            WithHeld("The MAC access control table of " + strAddress +
                         " was written only in part: " + strDone + "; " + strNotDone + "; " +
                         (bRestarted ? "the access point restarts" : strRestart) + ".",
                     outcome);
        // Once it restarted, the access point answered: status 1 whatever the entries got.
        if (bRestarted)
            return context.Fail(outcome.m_eFailure, strSentence, HeldReport(outcome));
        // Without a restart, the status comes from the outcome itself.
        return context.Fail(outcome, strSentence, HeldReport(outcome));
    }
    // Both parts were written but the restart went unconfirmed. The restart-by-hand advice is
    // given only when HeldEverything holds for the outcome.
    if (outcome.IsUnconfirmed(EStep::Restart)) {
        const std::string strWritten =
            std::string("The MAC filter switch") + (bWriteTable ? " and table of " : " of ") +
            strAddress + (bWriteTable ? " were" : " was") + " written, but " + strRestart + ".";
        // Read back without them, restarting by hand would not bring them.
        return context.Fail(outcome,
                            WithHeld(HeldEverything(outcome)
                                         ? strWritten + " Restart it by hand for " +
                                               (bWriteTable ? "them" : "it") + " to take effect."
                                         : strWritten,
                                     outcome),
                            HeldReport(outcome));
    }
    return accessPoint.Fail(outcome);
}

// A table left as nullopt tells ApplyMacAccess to write only the switch.
int CMacCommand::WriteChange(CCliContext& context, CAccessPoint& accessPoint, bool bFilterOn,
                             const CMacList& list, bool bWriteTable) const {
    const std::string& strAddress = accessPoint.Address();
    std::optional<std::vector<CMacAddress>> table;
    if (bWriteTable)
        table = list.ToTable();
    // An empty table with the filter on is asked about before anything is written.
    const CMacWriteOutcome outcome = ApplyMacAccess(
        accessPoint.Session(), bFilterOn, table, [&](EStep, long long nDone, long long nTotal) {
            context.Progress("Writing the MAC table of " + strAddress + ": " +
                             std::to_string(nDone) + " of " + std::to_string(nTotal));
        });
    // The progress line is ended before any result or failure is printed.
    context.EndProgress();
    // When PlannedOutcome gives a status, that status ends the command, before the failure and
    // success paths.
    if (const std::optional<int> nPlanned = PlannedOutcome(context, accessPoint, outcome))
        return *nPlanned;
    if (!outcome.m_bOk)
        return ReportWriteFailure(context, accessPoint, outcome, bWriteTable);
    context.ReportWarnings();
    // After a write, the state shown is the edited list and the written switch, not a fresh read.
    PrintState(context, strAddress, bFilterOn, list, true, 0, &outcome);
    return EXIT_DONE;
}

// Order matters here: arguments first, then the connection, then a full read of the switch and
// table, then the local edit, and last the write.
int CMacCommand::Execute(CCliContext& context) {
    context.FrontEnd().SetAssumeYes(m_bYes);
    if (const int nStatus = CheckArguments(context); nStatus != EXIT_DONE)
        return nStatus;

    CAccessPoint accessPoint(context);
    const EAccess eAccess = m_strAction == "list" ? EAccess::Read : EAccess::Write;
    // Firmware without MAC access control is refused while the access point is opened. The phrase
    // returned completes the refusal message.
    const int nStatus = accessPoint.Open(
        m_strAddress, eAccess, [](const CFirmwareVersion& firmware) -> std::optional<std::string> {
            if (!SupportsMacAccessControl(firmware))
                return "do MAC access control";
            return std::nullopt;
        });
    if (nStatus != EXIT_DONE)
        return nStatus;
    const std::string& strAddress = accessPoint.Address();

    const CMacAccessOutcome read = ReadMacAccess(accessPoint.Session());
    // A switch that could not be read is reported by the access point, with its own status.
    if (read.IsUnconfirmed(EStep::ReadMacSwitch))
        return accessPoint.Fail(read,
                                "The MAC filter switch of " + strAddress + " could not be read.");
    // The table's exchanges are too short to tell silence from a late answer: status 1.
    if (read.IsUnconfirmed(EStep::ReadMacTable))
        return context.Fail(EFailure::ReadMacTableFailed, "The MAC access control table of " +
                                                              strAddress + " could not be read.");
    if (!read.m_bOk)
        return accessPoint.Fail(read);
    // Entries the list leaves out of the table are warned about, but they do not stop the command.
    if (const std::string strDrops = MacTableDropsText(read.m_macDrops); !strDrops.empty())
        context.Err() << PROGRAM_NAME << ": warning: " << strDrops << "\n";
    CMacList list;
    list.SetFromTable(read.m_table);
    if (m_strAction == "list") {
        context.ReportWarnings();
        PrintState(context, strAddress, read.m_obFilterOn, list, false, read.m_nUnknownSwitch);
        return EXIT_DONE;
    }

    // The rows before editing are compared with the rows after, to find whether anything changed.
    const std::vector<std::string> rowsBefore = list.Rows();
    // An import that did not fit is written as far as it fits, and ends naming the rest.
    std::vector<std::string> leftOut;
    if (const int nEdited = EditList(context, strAddress, list, leftOut); nEdited != EXIT_DONE)
        return nEdited;
    // Turns a successful write into a MacEntriesLeftOut failure when the import left addresses
    // out. At most 8 are named, so 11 left out ends with "and 3 more".
    const auto endWith = [&](int nWritten) {
        if (nWritten != EXIT_DONE || leftOut.empty())
            return nWritten;
        constexpr std::size_t NAMED = 8;
        std::string strNamed;
        for (std::size_t i = 0; i < leftOut.size() && i < NAMED; ++i)
            strNamed += (i == 0 ? "" : ", ") + leftOut[i];
        if (leftOut.size() > NAMED)
            strNamed += " and " + std::to_string(leftOut.size() - NAMED) + " more";
        return context.Fail(
            ECliFailure::MacEntriesLeftOut,
            std::to_string(leftOut.size()) +
                (leftOut.size() == 1 ? " address of the file was" : " addresses of the file were") +
                " left out: the table holds at most " + std::to_string(MAC_LIST_MAX_ROWS) + " (" +
                strNamed + ").");
    };
    // A switch read as neither on nor off is written as off, as the dialog shows it.
    const bool bWriteOn = m_obNewFilterOn.value_or(read.m_obFilterOn.value_or(false));
    // An unknown switch read back counts as different from any requested value, so "filter on" or
    // "off" then always writes.
    const bool bSwitchChanges = m_obNewFilterOn && m_obNewFilterOn != read.m_obFilterOn;
    // Emptying a table that holds entries the list leaves out (no station's, past its room)
    // changes it, though nothing was listed.
    const bool bClearsHidden = m_strAction == "clear" && read.m_macDrops.HidesEntries();
    // A dry run shows the plan even when it changes nothing.
    if (!bSwitchChanges && list.Rows() == rowsBefore && !bClearsHidden &&
        !context.Options().bDryRun) {
        context.ReportWarnings();
        if (!context.Json())
            context.Out() << "Nothing to change on " << strAddress << ".\n";
        PrintState(context, strAddress, read.m_obFilterOn, list, false, read.m_nUnknownSwitch);
        return endWith(EXIT_DONE);
    }
    // With the filter off, switching it off writes only the switch; every other change
    // writes the table too (the table can be prepared before the filter goes on).
    const bool bWriteTable = m_strAction != "filter" || bWriteOn;
    return endWith(WriteChange(context, accessPoint, bWriteOn, list, bWriteTable));
}

} // namespace orvan::cli
