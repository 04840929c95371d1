// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/BackupCommands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/PlanOutput.h"
#include "cli/TextOutput.h"
#include "common/RegularFile.h"
#include "files/BackupFormat.h"
#include "files/BackupWriter.h"
#include "operations/BackupRestore.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "words/Words.h"

namespace orvan::cli {

namespace {

// Joins with ", " between the parts: {"a", "b", "c"} gives "a, b, c", and an empty list gives an
// empty string.
std::string JoinTexts(const std::vector<std::string>& texts) {
    std::string strText;
    for (const std::string& strPart : texts)
        strText += (strText.empty() ? "" : ", ") + strPart;
    return strText;
}

// How far a part of a restore got.
enum class EPart { NotWritten, Written, Unconfirmed };

// A confirmed step counts as Written even though it was also done; a step that was done but not
// confirmed is Unconfirmed; a step that was not done is NotWritten.
EPart PartOf(const COutcome& outcome, EStep eStep) {
    if (outcome.WasConfirmed(eStep))
        return EPart::Written;
    return outcome.WasDone(eStep) ? EPart::Unconfirmed : EPart::NotWritten;
}

// In the JSON an unconfirmed part is called "failed".
const char* PartText(EPart ePart) {
    switch (ePart) {
    case EPart::Written:
        return "written";
    case EPart::Unconfirmed:
        return "failed";
    case EPart::NotWritten:
        break;
    }
    return "not written";
}

// A restore that did not write everything: what the access point confirmed, what it did
// not, and its restart, in one sentence. Parts the file lacked, and those the firmware
// does not have, are not named.
std::string RestoreReport(const std::string& strAddress, const CRestoreOutcome& outcome) {
    // Parts are added in the order MAC filter switch, MAC table, password, settings, and the
    // sentence lists them in that order.
    std::vector<std::string> written;
    std::vector<std::string> unconfirmed;
    // A part that was not written goes into neither list, so the sentence does not name it.
    auto add = [&](EStep eStep, const std::string& strPart) {
        if (const EPart ePart = PartOf(outcome, eStep); ePart == EPart::Written)
            written.push_back(strPart);
        else if (ePart == EPart::Unconfirmed)
            unconfirmed.push_back(strPart);
    };
    add(EStep::WriteMacSwitch, "the MAC filter switch");
    // A table cut off part-way is split by counts: 3 written and 2 failed give "3 of 5 MAC table
    // entries" under written and "2 MAC table entries" under not confirmed, with "entry" when one
    // failed. When no entry was written, the table as a whole is judged by PartOf.
    if (outcome.IsUnconfirmed(EStep::WriteMacTable) && outcome.m_nMacEntriesWritten > 0) {
        const int nFailed = outcome.m_nMacEntriesFailed;
        written.push_back(std::to_string(outcome.m_nMacEntriesWritten) + " of " +
                          std::to_string(outcome.m_nMacEntriesWritten + nFailed) +
                          " MAC table entries");
        unconfirmed.push_back(std::to_string(nFailed) + " MAC table " +
                              (nFailed == 1 ? "entry" : "entries"));
    } else {
        add(EStep::WriteMacTable, "the MAC table");
    }
    add(EStep::WritePassword, "the password");
    add(EStep::WriteSettings, "the settings");
    // Silence changes both the opening of the sentence and the restart wording below.
    const bool bSilent = outcome.IsNoAnswer();
    std::string strText = "The restore of " + strAddress + " did not complete";
    if (bSilent)
        strText += " (the access point did not answer)";
    strText += ":";
    if (!written.empty())
        strText += " written: " + JoinTexts(written) + ";";
    if (!unconfirmed.empty())
        strText += " not confirmed: " + JoinTexts(unconfirmed) + ";";
    switch (PartOf(outcome, EStep::Restart)) {
    case EPart::Written:
        return strText + " the access point restarts.";
    case EPart::Unconfirmed:
        return strText + " the access point did not " + (bSilent ? "answer" : "accept") +
               " the restart.";
    case EPart::NotWritten:
        break;
    }
    return strText + " the access point was not restarted.";
}

// A fleet's worker found another access point than the run asked before.
std::string MacChangedSentence(const std::string& strAddress, const std::string& strReported,
                               const std::string& strExpected) {
    // The reported MAC comes from the access point and goes through TerminalDeviceText; the
    // expected MAC is shown as the environment gives it.
    return "The access point at " + strAddress + " now reports the MAC address " +
           TerminalDeviceText(strReported) + ", not " + strExpected +
           " as when the run asked it: nothing was written.";
}

// A usage error: the path is not shown, as a word in its place may be anything; a link
// that is not followed is named, since it may lie anywhere on the way.
int RefuseTarget(CCliContext& context, const std::error_code& error, const std::string& strLink) {
    // A link refusal gets its own failure; the link is put in front of the error message only when
    // one was named.
    return context.Fail(
        IsLinkRefusal(error) ? EFailure::BackupLinkRefused : EFailure::BackupTargetRefused,
        "The backup file given cannot be written (" + (strLink.empty() ? "" : strLink + ": ") +
            error.message() + "); nothing was written.");
}

} // namespace

// What a restore (or an undo, from its snapshot) did, and why it did not when it did not.
int ReportRestore(CCliContext& context, CAccessPoint& accessPoint, const CRestoreOutcome& outcome,
                  const std::string& strFile) {
    // The checks run in a fixed order: the plan-only result, then the declined empty table, then a
    // cancel over invalid keys, then failures, and only then success.
    if (const std::optional<int> nPlanned = PlannedOutcome(context, accessPoint, outcome))
        return *nPlanned;
    // strInvalid is empty when every value in the file was valid; it names the kept keys in the
    // cancel sentence and the warning below.
    const std::string strInvalid = JoinTexts(outcome.m_invalidKeys);
    // A MAC table line that names no station says so: it looks like an address.
    const std::string strWhy = outcome.m_eMacTableFault == ERuleCheck::MacNotStation
                                   ? " (a MAC table line: " + LoadString(IDS_MAC_NOT_STATION) + ")"
                                   : std::string();
    // Read once for both declined sentences: the --yes hint is added only when the front end
    // declines questions by default.
    const bool bByDefault = context.FrontEnd().QuestionDeclinedByDefault();
    // The empty-table refusal is checked before the general cancel, so it wins when both are set.
    if (outcome.m_eDeclined == ERestoreDeclined::EmptyMacTable)
        return context.Fail(
            ECliFailure::Declined,
            "Nothing was restored: afterwards MAC filtering would be on with an "
            "empty MAC address list, and no station could connect" +
                std::string(bByDefault ? " (give --yes to restore it anyway)." : "."));
    if (outcome.m_bCancelled)
        return context.Fail(
            ECliFailure::Declined,
            "Nothing was restored: the file lacks valid values for " + strInvalid + strWhy +
                (bByDefault ? " (give --yes to restore the other settings)." : "."));
    // None leaves the switch to report success; any other failure returns here.
    switch (outcome.m_eFailure) {
    case EFailure::None:
        break;
    case EFailure::MacChanged:
        return context.Fail(outcome,
                            MacChangedSentence(accessPoint.Address(), outcome.m_strReportedMac,
                                               context.Environment().strExpectedMac));
    case EFailure::RestoreNotABackup:
        // The file changed since it was checked above.
        return context.Fail(outcome, FailureText(EFailure::RestoreNotABackup));
    // These three failures may have written some parts, so each is reported part by part, together
    // with what the access point holds now.
    case EFailure::WriteSettingsFailed:
    case EFailure::RestartFailed:
    case EFailure::RestorePartial:
        return context.Fail(outcome,
                            WithHeld(RestoreReport(accessPoint.Address(), outcome), outcome),
                            HeldReport(outcome));
    default:
        return accessPoint.Fail(outcome);
    }
    // Warnings come first; the kept-values warning follows on the error stream, even when JSON is
    // printed.
    context.ReportWarnings();
    if (!strInvalid.empty())
        context.Err() << PROGRAM_NAME << ": warning: kept the current values of " << strInvalid
                      << strWhy << ", which the file lacks.\n";

    if (context.Json()) {
        // Each part is reported as written, failed or not written; "restarted" is true only when
        // the restart was confirmed.
        nlohmann::ordered_json object = {
            {"address", accessPoint.Address()},
            {"file", JsonOutsideText(strFile)},
            {"kept", outcome.m_invalidKeys},
            {"settings", PartText(PartOf(outcome, EStep::WriteSettings))},
            {"mac_filter", PartText(PartOf(outcome, EStep::WriteMacSwitch))},
            {"mac_table", PartText(PartOf(outcome, EStep::WriteMacTable))},
            {"mac_entries_written", outcome.m_nMacEntriesWritten},
            {"password", PartText(PartOf(outcome, EStep::WritePassword))},
            {"restarted", outcome.WasConfirmed(EStep::Restart)}};
        // "not_undone" is present only when an undo left something as it was.
        if (!outcome.m_notUndone.empty())
            object["not_undone"] = outcome.m_notUndone;
        AddWriteReport(object, outcome);
        PrintJson(context, object);
    } else {
        // In text the file name goes through TerminalText; in JSON it goes through
        // JsonOutsideText.
        context.Out() << "The settings of " << accessPoint.Address() << " were restored from "
                      << TerminalText(strFile) << "; the access point restarts.\n";
        PrintWriteReport(context, outcome);
        // A partial undo: what it did not bring back, after what it did.
        if (!outcome.m_notUndone.empty())
            context.Out() << UndoPartialText(outcome.m_notUndone) << '\n';
    }
    return EXIT_DONE;
}

// Registers "backup" with two required positionals, ADDR then FILE.
CLI::App* CBackupCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "backup", "Save an access point's settings, MAC filter and table and its password "
                  "(scrambled, as the file format keeps it) to a backup file");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    pApp->add_option("FILE", m_strFile, "The backup file to write (readable by its owner only)")
        ->type_name("FILE")
        ->required();
    return pApp;
}

int CBackupCommand::Execute(CCliContext& context) {
    // The same link mode is used to check the target here and for the write in
    // BackupConfiguration, so both apply the same rule.
    const EBackupLinks eLinks = context.Environment().bBackupNamedByMac
                                    ? EBackupLinks::NoneAtTheName
                                    : EBackupLinks::Protected;
    // A folder, a device, a pipe or a link not to be followed is refused before the access
    // point is asked anything.
    if (const CBackupTarget target = ResolveBackupTarget(m_strFile, eLinks); target.m_error)
        return RefuseTarget(context, target.m_error, target.m_strLink);
    CAccessPoint accessPoint(context);
    // Write access: the file keeps the password, which must be the one that may write.
    const int nStatus = accessPoint.Open(m_strAddress, EAccess::Write);
    if (nStatus != EXIT_DONE)
        return nStatus;
    // Read after Open, because only an opened access point's firmware is known.
    const bool bMacAccess = SupportsMacAccessControl(accessPoint.Firmware());

    // The expected MAC from the environment lets the backup stop when a fleet's worker reaches
    // another access point than the run asked before.
    const CBackupOutcome outcome = BackupConfiguration(accessPoint.Session(), m_strFile, eLinks,
                                                       context.Environment().strExpectedMac);
    switch (outcome.m_eFailure) {
    case EFailure::None:
        break;
    case EFailure::MacChanged:
        return context.Fail(outcome,
                            MacChangedSentence(accessPoint.Address(), outcome.m_strReportedMac,
                                               context.Environment().strExpectedMac));
    // A target refused when the file is written is reported in the same words as one refused
    // before the access point was asked.
    case EFailure::BackupTargetRefused:
    case EFailure::BackupLinkRefused:
        return RefuseTarget(context, outcome.m_fileError, outcome.m_strRefusedLink);
    // Any existing file at the path is left as it was, as the sentence tells the user.
    case EFailure::BackupFileFailed:
        return context.Fail(outcome, "The backup file " + m_strFile + " could not be written (" +
                                         outcome.m_fileError.message() +
                                         "); an existing file was left as it was.");
    case EFailure::BackupValueNotStorable:
        return context.Fail(outcome, "The value of " + outcome.m_strBadKey +
                                         " cannot be stored in a backup file; nothing was "
                                         "written.");
    default:
        return accessPoint.Fail(outcome);
    }
    // Firmware without MAC access control has no filter or table to save: what its reads
    // said is no news.
    if (bMacAccess) {
        context.ReportWarnings();
        if (!outcome.m_bMacFilterSaved)
            context.Err() << PROGRAM_NAME
                          << ": warning: the MAC filter switch could not be read and is not "
                             "in the file.\n";
        if (!outcome.m_bMacTableSaved)
            context.Err() << PROGRAM_NAME
                          << ": warning: the MAC access control table could not be read and "
                             "is not in the file.\n";
    } else {
        // Messages collected from the MAC reads are dropped, so none of them is reported.
        context.DiscardMessages();
    }
    // Both notes are printed as warnings, each only when it is not empty.
    for (const std::string& strNote :
         {BackupLeftOutText(outcome.m_leftOutKeys), MacTableDropsText(outcome.m_macDrops)})
        if (!strNote.empty())
            context.Err() << PROGRAM_NAME << ": warning: " << strNote << "\n";

    if (context.Json()) {
        // "mac_entries" is null when the firmware has no MAC access control or the table could not
        // be read, and "mac_filter_saved" is false in those cases too.
        PrintJson(context, {{"address", accessPoint.Address()},
                            {"file", JsonOutsideText(m_strFile)},
                            {"mac_filter_saved", bMacAccess && outcome.m_bMacFilterSaved},
                            {"mac_entries", bMacAccess && outcome.m_bMacTableSaved
                                                ? nlohmann::ordered_json(outcome.m_nMacEntries)
                                                : nlohmann::ordered_json(nullptr)},
                            {"left_out", outcome.m_leftOutKeys}});
    } else {
        context.Out() << "The settings of " << accessPoint.Address() << " were saved to "
                      << TerminalText(m_strFile);
        // The count is added only when the table was saved, with the plural for any count other
        // than one.
        if (bMacAccess && outcome.m_bMacTableSaved)
            context.Out() << " with " << outcome.m_nMacEntries << " MAC address"
                          << (outcome.m_nMacEntries == 1 ? "" : "es");
        context.Out() << ".\n";
    }
    return EXIT_DONE;
}

// Registers "restore" with two required positionals, ADDR then FILE, and the --yes flag.
CLI::App* CRestoreCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "restore", "Write a backup file back to an access point (settings, MAC filter and "
                   "table, password), then restart it");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    pApp->add_option("FILE", m_strFile, "The backup file to read")->type_name("FILE")->required();
    pApp->add_flag("--yes,-y", m_bYes,
                   "Answer the questions with yes: restore the other settings when some in the "
                   "file are missing or not valid, and restore a file that leaves MAC filtering "
                   "on with an empty list");
    return pApp;
}

int CRestoreCommand::Execute(CCliContext& context) {
    // A file that cannot be read, or is no backup, is refused before the access point is
    // touched.
    if (const CConfigFile file(m_strFile); !file.IsLoaded())
        return context.Fail(EFailure::RestoreNotABackup,
                            "The backup file given could not be read (" +
                                RegularFileErrorText(file.GetError()) + ").");
    else if (!HoldsBackupKeys(file))
        return context.Fail(EFailure::RestoreNotABackup, FailureText(EFailure::RestoreNotABackup));
    CAccessPoint accessPoint(context);
    const int nStatus = accessPoint.Open(m_strAddress, EAccess::Write);
    if (nStatus != EXIT_DONE)
        return nStatus;

    // The --yes answer is set before RestoreConfiguration, which asks the questions about missing
    // values and an empty MAC list.
    context.FrontEnd().SetAssumeYes(m_bYes);
    const CRestoreOutcome outcome = RestoreConfiguration(accessPoint.Session(), m_strFile,
                                                         context.Environment().strExpectedMac);
    // Reporting is shared with the undo path through ReportRestore.
    return ReportRestore(context, accessPoint, outcome, m_strFile);
}

} // namespace orvan::cli
