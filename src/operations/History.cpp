// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/History.h"

#include <algorithm>

#include "files/BackupFormat.h"
#include "operations/PlanSupport.h"
#include "operations/SessionAccess.h"
#include "rules/FirmwareRules.h"
#include "snmp/MacTable.h"

namespace orvan {

// The session must be opened. When ReadForPlan returns no settings, the outcome it was given is
// returned as it stands.
static CHistoryOutcome ReadHistoryUnnoted(CSession& session) {
    CHistoryOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> config = ReadForPlan(manager, outcome);
    if (!config)
        return outcome;
    outcome.m_strMacAddress = config->m_strMacAddress;
    // JournalToRead supplies the default folder when the session's journal settings name none, so
    // history can still be read from there.
    CJournalHistory read = JournalHistoryOf(JournalToRead(session.Journal()),
                                            config->m_strMacAddress, session.Address());
    if (read.m_error) {
        outcome.m_journalFault = read.m_fault;
        outcome.Fail(EFailure::JournalFailed);
        return outcome;
    }
    outcome.m_entries = std::move(read.m_entries);
    outcome.m_otherAddresses = std::move(read.m_otherAddresses);
    outcome.m_nUnreadable = read.m_nUnreadable;
    outcome.Succeed();
    return outcome;
}

// Builds one CDiffLine per compared key, in this order: settings, MAC filter, MAC table, password.
// PlanRestore lays the file onto the current settings, so plan.m_config holds each value as a
// restore would write it.
static CDiffOutcome DiffWithConfig(CSession& session, const CConfigFile& file,
                                   const std::string& strPath) {
    CDiffOutcome outcome;
    outcome.m_strFile = strPath;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    // The file's read error is kept before the backup-key check, so a file that could not be read
    // still says why when it fails with RestoreNotABackup.
    outcome.m_fileError = file.GetError();
    if (!HoldsBackupKeys(file)) {
        outcome.Fail(EFailure::RestoreNotABackup);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> current = ReadForPlan(manager, outcome);
    if (!current)
        return outcome;
    const CRestorePlan plan = PlanRestore(file, *current);
    const auto invalid = [&](const std::string& strKey) {
        return std::ranges::find(plan.m_invalidKeys, strKey) != plan.m_invalidKeys.end();
    };
    // A key the file holds no value for is not compared; one it holds a value for that the
    // access point could not take differs.
    const auto add = [&](const std::string& strKey, const std::string& strNow,
                         const std::string& strRaw, const std::string& strFileValue) {
        // For example, a key whose file text the plan listed as invalid shows that raw text and
        // never counts as the same. A valid key shows the plan's value and is the same only when
        // it equals the access point's.
        CDiffLine line;
        line.m_strKey = strKey;
        line.m_strAccessPoint = strNow;
        line.m_bInFile = !strRaw.empty();
        line.m_strFile = invalid(strKey) ? strRaw : strFileValue;
        line.m_bSame = line.m_bInFile && !invalid(strKey) && strNow == strFileValue;
        outcome.m_lines.push_back(std::move(line));
    };
    const auto now = SettingsLines(*current);
    const auto fromFile = SettingsLines(plan.m_config);
    // now and fromFile both come from SettingsLines and are paired by position. Each key's raw
    // text is looked up in the file to tell an absent key from a present one.
    for (std::size_t i = 0; i < now.size(); ++i)
        add(now[i].first, now[i].second, file.GetValue(now[i].first, ""), fromFile[i].second);

    if (SupportsMacAccessControl(session.Firmware())) {
        const std::string strRawFilter = file.GetValue(KEY_MAC_FILTER, "");
        // The MAC filter line is added only when the file holds the key. A plan with no filter
        // value compares against an empty text, so that line differs.
        if (!strRawFilter.empty()) {
            const std::optional<int> nEnable = manager.GetMacTableEnable();
            // A failed switch read ends the diff with ReadMacFilterFailed and the manager's last
            // error, and the outcome never reaches Succeed.
            if (!outcome.Record(EStep::ReadMacSwitch, nEnable.has_value())) {
                outcome.Fail(EFailure::ReadMacFilterFailed, manager.GetLastError());
                return outcome;
            }
            add(KEY_MAC_FILTER, MacFilterValue(*nEnable == SNMP_TRUE), strRawFilter,
                plan.m_obMacFilterOn ? MacFilterValue(*plan.m_obMacFilterOn) : std::string());
        }
        // Missing adds no line. Keep shows the device's table with nothing from the file. Write
        // compares both tables as MacTableValue texts. Invalid is shown but never counts as the
        // same.
        const EMacTableAction eTable = plan.m_macTable.m_eAction;
        if (eTable != EMacTableAction::Missing) {
            std::vector<CMacAddress> table;
            if (!outcome.Record(EStep::ReadMacTable, ReadMacTable(manager, table))) {
                outcome.Fail(EFailure::ReadMacTableFailed, manager.GetLastError());
                return outcome;
            }
            CDiffLine line;
            line.m_strKey = ITEM_MAC_TABLE;
            line.m_strAccessPoint = MacTableValue(table);
            if (eTable == EMacTableAction::Write)
                line.m_strFile = MacTableValue(plan.m_macTable.m_entries);
            // A size "0" keeps the access point's table: nothing to differ.
            line.m_bInFile = eTable != EMacTableAction::Keep;
            line.m_bSame =
                eTable != EMacTableAction::Invalid && line.m_strFile == line.m_strAccessPoint;
            outcome.m_lines.push_back(std::move(line));
        }
    }
    // The password is compared without showing either side. It is the same only when the plan
    // holds a password equal to the community the manager uses now.
    if (SupportsPassword(session.Firmware()) && !file.GetValue(KEY_COMMUNITY, "").empty()) {
        CDiffLine line;
        line.m_strKey = ITEM_PASSWORD;
        line.m_bSecret = true;
        line.m_bSame = plan.m_strPassword && *plan.m_strPassword == manager.GetCommunity();
        outcome.m_lines.push_back(std::move(line));
    }
    outcome.Succeed();
    return outcome;
}

// The session is checked before CConfigFile is built, so a closed session never reads the file.
static CDiffOutcome DiffWithFileUnnoted(CSession& session, const std::string& strPath) {
    if (!session.IsOpen()) {
        CDiffOutcome outcome;
        outcome.m_strFile = strPath;
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    return DiffWithConfig(session, CConfigFile(strPath), strPath);
}

// OpenedJournalEntry fills the outcome itself when it returns nothing. Otherwise the snapshot's
// text is compared as if it were a backup file, under the snapshot's path. The other addresses are
// attached afterwards because DiffWithConfig starts a fresh outcome.
static CDiffOutcome DiffWithJournalUnnoted(CSession& session, int nEntry) {
    CDiffOutcome outcome;
    std::vector<std::string> others;
    std::optional<CJournalSnapshot> snapshot =
        OpenedJournalEntry(session, nEntry, outcome, &others);
    if (!snapshot)
        return outcome;
    CDiffOutcome diff =
        DiffWithConfig(session, CConfigFile::FromText(std::move(snapshot->m_strText)),
                       snapshot->m_entry.m_strSnapshot);
    diff.m_otherAddresses = std::move(others);
    return diff;
}

// Each public call passes its outcome through Noted with the session.
CHistoryOutcome ReadHistory(CSession& session) {
    return Noted(session, ReadHistoryUnnoted(session));
}

CDiffOutcome DiffWithFile(CSession& session, const std::string& strPath) {
    return Noted(session, DiffWithFileUnnoted(session, strPath));
}

CDiffOutcome DiffWithJournal(CSession& session, int nEntry) {
    return Noted(session, DiffWithJournalUnnoted(session, nEntry));
}

} // namespace orvan
