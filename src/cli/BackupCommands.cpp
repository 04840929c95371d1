#include "cli/BackupCommands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/TextOutput.h"
#include "common/RegularFile.h"
#include "files/BackupRestore.h"
#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan::cli {

namespace {

std::string JoinTexts(const std::vector<std::string>& texts) {
    std::string strText;
    for (const std::string& strPart : texts)
        strText += (strText.empty() ? "" : ", ") + strPart;
    return strText;
}

// A restore that did not write everything: what the access point confirmed, what it did
// not, and its restart, in one sentence. Parts the file lacked are not named here.
std::string RestoreReport(const std::string& strAddress, const CRestoreOutcome& outcome,
                          bool bNewFirmware, int nLastError) {
    std::vector<std::string> written;
    std::vector<std::string> unconfirmed;
    auto add = [&](EPartState eState, const std::string& strPart) {
        if (eState == EPartState::Written)
            written.push_back(strPart);
        else if (eState == EPartState::Failed)
            unconfirmed.push_back(strPart);
    };
    // Firmware older than 1.4 has no MAC access control and no password objects.
    if (bNewFirmware) {
        add(outcome.m_eMacFilter, "the MAC filter switch");
        if (outcome.m_eMacTable == EPartState::Failed && outcome.m_nMacEntriesWritten > 0) {
            const int nFailed = outcome.m_nMacEntriesFailed;
            written.push_back(std::to_string(outcome.m_nMacEntriesWritten) + " of " +
                              std::to_string(outcome.m_nMacEntriesWritten + nFailed) +
                              " MAC table entries");
            unconfirmed.push_back(std::to_string(nFailed) + " MAC table " +
                                  (nFailed == 1 ? "entry" : "entries"));
        } else {
            add(outcome.m_eMacTable, "the MAC table");
        }
        add(outcome.m_ePassword, "the password");
    }
    add(outcome.m_eSettings, "the settings");
    const bool bSilent = nLastError == SNMP_RESULT_TIMEOUT;
    std::string strText = "The restore of " + strAddress + " did not complete";
    if (outcome.m_eResult != ERestoreResult::Done && bSilent)
        strText += " (the access point did not answer)";
    strText += ":";
    if (!written.empty())
        strText += " written: " + JoinTexts(written) + ";";
    if (!unconfirmed.empty())
        strText += " not confirmed: " + JoinTexts(unconfirmed) + ";";
    switch (outcome.m_eReset) {
    case EPartState::Written:
        return strText + " the access point restarts.";
    case EPartState::Failed:
        return strText + " the access point did not " + (bSilent ? "answer" : "accept") +
               " the restart.";
    default:
        return strText + " the access point was not restarted.";
    }
}

// Drops the core's messages that the restore report says again; its reasons stay.
void DropRestoreMessages(CTerminalFrontEnd& frontEnd) {
    const std::string said[] = {LoadString(IDS_WRITE_MAC_ENTRY_FAILED),
                                LoadString(IDS_WRITE_SETTINGS_FAILED),
                                LoadString(IDS_RESET_FAILED)};
    for (const CCoreMessage& message : frontEnd.TakeMessages())
        if (std::find(std::begin(said), std::end(said), message.strText) == std::end(said))
            frontEnd.MessageBox(message.strText, {}, message.nStyle);
}

// A usage error: the path is not shown, as a word in its place may be anything.
int RefuseTarget(CCliContext& context, const std::error_code& error) {
    return context.Fail(EXIT_USAGE, "The backup file given cannot be written (" + error.message() +
                                        "); nothing was written.");
}

const char* PartStateText(EPartState eState) {
    switch (eState) {
    case EPartState::Written:
        return "written";
    case EPartState::Failed:
        return "failed";
    default:
        return "not written";
    }
}

} // namespace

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
    // A folder, a device or a pipe is refused before the access point is asked anything.
    if (const CBackupTarget target = ResolveBackupTarget(m_strFile); target.m_error)
        return RefuseTarget(context, target.m_error);
    CAccessPoint accessPoint(context);
    // Write access: the file keeps the password, which must be the one that may write.
    const int nStatus = accessPoint.Open(m_strAddress, EAccess::Write);
    if (nStatus != EXIT_DONE)
        return nStatus;
    const bool bMacAccess = SupportsMacAccessControl(accessPoint.Firmware());

    const CBackupOutcome outcome = BackupConfiguration(accessPoint.Manager(), m_strFile);
    switch (outcome.m_eResult) {
    case EBackupResult::Done:
        break;
    case EBackupResult::ReadFailed:
        return accessPoint.FailOperation(LoadString(IDS_READ_CONFIG_FAILED));
    case EBackupResult::FileError:
        return context.Fail(EXIT_FAILED, "The backup file " + m_strFile +
                                             " could not be written (" + outcome.m_error.message() +
                                             "); an existing file was left as it was.");
    case EBackupResult::TargetRefused:
        return RefuseTarget(context, outcome.m_error);
    case EBackupResult::ValueNotStorable:
        return context.Fail(EXIT_FAILED, "The value of " + outcome.m_strBadKey +
                                             " cannot be stored in a backup file; nothing "
                                             "was written.");
    }
    // Firmware without MAC access control has no filter or table to save.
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
        context.DiscardMessages();
    }

    if (context.Json()) {
        PrintJson(context, {{"address", accessPoint.Address()},
                            {"file", JsonOutsideText(m_strFile)},
                            {"mac_filter_saved", bMacAccess && outcome.m_bMacFilterSaved},
                            {"mac_entries", bMacAccess && outcome.m_bMacTableSaved
                                                ? nlohmann::ordered_json(outcome.m_nMacEntries)
                                                : nlohmann::ordered_json(nullptr)}});
    } else {
        context.Out() << "The settings of " << accessPoint.Address() << " were saved to "
                      << TerminalText(m_strFile);
        if (bMacAccess && outcome.m_bMacTableSaved)
            context.Out() << " with " << outcome.m_nMacEntries << " MAC address"
                          << (outcome.m_nMacEntries == 1 ? "" : "es");
        context.Out() << ".\n";
    }
    return EXIT_DONE;
}

CLI::App* CRestoreCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "restore", "Write a backup file back to an access point (settings, MAC filter and "
                   "table, password), then restart it");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    pApp->add_option("FILE", m_strFile, "The backup file to read")->type_name("FILE")->required();
    pApp->add_flag("--yes,-y", m_bYes,
                   "When some settings in the file are missing or not valid, restore the "
                   "others without asking");
    return pApp;
}

int CRestoreCommand::Execute(CCliContext& context) {
    // A file that cannot be read, or is no backup, is refused before the access point is
    // touched.
    if (const CConfigFile file(m_strFile); !file.IsLoaded())
        return context.Fail(EXIT_USAGE, "The backup file given could not be read (" +
                                            RegularFileErrorText(file.GetError()) + ").");
    else if (!HoldsBackupKeys(file))
        return context.Fail(EXIT_USAGE, LoadString(IDS_RESTORE_NOT_A_BACKUP));
    CAccessPoint accessPoint(context);
    const int nStatus = accessPoint.Open(m_strAddress, EAccess::Write);
    if (nStatus != EXIT_DONE)
        return nStatus;
    const bool bNewFirmware = accessPoint.Firmware().IsNew();

    context.FrontEnd().SetAssumeYes(m_bYes);
    const CRestoreOutcome outcome = RestoreConfiguration(accessPoint.Manager(), m_strFile);
    const std::string strInvalid = JoinTexts(outcome.m_invalidKeys);
    switch (outcome.m_eResult) {
    case ERestoreResult::Done:
        break;
    case ERestoreResult::Cancelled:
        return context.Fail(EXIT_FAILED, "Nothing was restored: the file lacks valid values for " +
                                             strInvalid +
                                             (context.FrontEnd().QuestionDeclinedByDefault()
                                                  ? " (give --yes to restore the other settings)."
                                                  : "."));
    case ERestoreResult::ReadFailed:
        return accessPoint.FailOperation(LoadString(IDS_READ_CONFIG_FAILED));
    case ERestoreResult::NotABackup:
        // The file changed since it was checked above.
        return context.Fail(EXIT_USAGE, LoadString(IDS_RESTORE_NOT_A_BACKUP));
    case ERestoreResult::WriteFailed:
    case ERestoreResult::ResetFailed: {
        const int nLastError = accessPoint.Manager().GetLastError();
        DropRestoreMessages(context.FrontEnd());
        return context.Fail(
            ExitStatusOfSnmpError(nLastError),
            RestoreReport(accessPoint.Address(), outcome, bNewFirmware, nLastError));
    }
    }

    // Firmware older than 1.4 has no MAC access control and no password objects: those
    // parts cannot be written there and are no failure of the restore.
    if (bNewFirmware &&
        (outcome.m_eMacFilter == EPartState::Failed || outcome.m_eMacTable == EPartState::Failed ||
         outcome.m_ePassword == EPartState::Failed)) {
        DropRestoreMessages(context.FrontEnd());
        return context.Fail(EXIT_FAILED, RestoreReport(accessPoint.Address(), outcome, bNewFirmware,
                                                       SNMP_RESULT_OK));
    }
    if (bNewFirmware)
        context.ReportWarnings();
    else
        context.DiscardMessages();
    if (!strInvalid.empty())
        context.Err() << PROGRAM_NAME << ": warning: kept the current values of " << strInvalid
                      << ", which the file lacks.\n";

    if (context.Json()) {
        PrintJson(context, {{"address", accessPoint.Address()},
                            {"file", JsonOutsideText(m_strFile)},
                            {"kept", outcome.m_invalidKeys},
                            {"settings", PartStateText(outcome.m_eSettings)},
                            {"mac_filter", PartStateText(outcome.m_eMacFilter)},
                            {"mac_table", PartStateText(outcome.m_eMacTable)},
                            {"mac_entries_written", outcome.m_nMacEntriesWritten},
                            {"password", PartStateText(outcome.m_ePassword)},
                            {"restarted", outcome.m_eReset == EPartState::Written}});
    } else {
        context.Out() << "The settings of " << accessPoint.Address() << " were restored from "
                      << TerminalText(m_strFile) << "; the access point restarts.\n";
    }
    return EXIT_DONE;
}

} // namespace orvan::cli
