// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/BackupRestore.h"

#include "operations/Fleet.h"
#include "operations/SessionAccess.h"
#include "snmp/MacTable.h"

namespace orvan {

namespace {

void FailOnFile(CBackupOutcome& outcome, const std::error_code& error, bool bRefused,
                const std::string& strLink) {
    outcome.m_fileError = error;
    if (!bRefused) {
        outcome.Fail(EFailure::BackupFileFailed);
    } else if (IsLinkRefusal(error)) {
        outcome.m_strRefusedLink = strLink;
        outcome.Fail(EFailure::BackupLinkRefused);
    } else {
        outcome.Fail(EFailure::BackupTargetRefused);
    }
}

// Whether the access point is no longer the one a fleet's run named the file by.
bool MacChanged(const std::string& strExpectedMac, const CAPConfig& config) {
    return !strExpectedMac.empty() &&
           ParseReportedMac(config.m_strMacAddress) != ParseReportedMac(strExpectedMac);
}

} // namespace

static CBackupOutcome BackupConfigurationUnnoted(CSession& session, const std::string& strPath,
                                                 EBackupLinks eLinks,
                                                 const std::string& strExpectedMac) {
    CBackupOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    if (const CBackupTarget target = ResolveBackupTarget(strPath, eLinks); target.m_error) {
        FailOnFile(outcome, target.m_error, true, target.m_strLink);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> config = manager.GetConfigurationValues();
    if (!outcome.Record(EStep::ReadSettings, config.has_value())) {
        outcome.Fail(EFailure::ReadSettingsFailed, manager.GetLastError());
        return outcome;
    }
    if (MacChanged(strExpectedMac, *config)) {
        outcome.m_strReportedMac = config->m_strMacAddress;
        outcome.Fail(EFailure::MacChanged);
        return outcome;
    }

    // Everything known now is checked before the file is touched.
    CBackupWriter writer;
    writer.WriteHeader();
    if (!WriteSettingsLines(writer, *config, &outcome.m_strBadKey)) {
        outcome.Fail(EFailure::BackupValueNotStorable);
        return outcome;
    }
    const std::string strCommunity = ScrambleCommunity(manager.GetCommunity());
    if (!IsStorableValue(strCommunity)) {
        outcome.m_strBadKey = KEY_COMMUNITY;
        outcome.Fail(EFailure::BackupValueNotStorable);
        return outcome;
    }
    auto fileFailed = [&] {
        FailOnFile(outcome, writer.GetError(), writer.IsTargetRefused(), writer.RefusedLink());
        return outcome;
    };
    if (!writer.Create(strPath, eLinks))
        return fileFailed();

    // A switch that could not be read is left out rather than saved as a guess: a restore
    // then keeps the access point's switch instead of turning the filter off.
    if (const std::optional<int> nEnable = manager.GetMacTableEnable();
        outcome.Record(EStep::ReadMacSwitch, nEnable.has_value())) {
        writer.WriteKeyValue(KEY_MAC_FILTER, MacFilterValue(*nEnable == SNMP_TRUE));
        outcome.m_bMacFilterSaved = true;
    }
    std::vector<CMacAddress> entries;
    if (outcome.Record(EStep::ReadMacTable, ReadMacTable(manager, entries)) &&
        AppendMacTableLines(writer, entries)) {
        outcome.m_bMacTableSaved = true;
        outcome.m_nMacEntries = static_cast<int>(entries.size());
    }
    writer.WriteKeyValue(KEY_COMMUNITY, strCommunity);

    if (!outcome.Record(EStep::WriteFile, writer.Commit()))
        return fileFailed();
    outcome.Succeed();
    return outcome;
}

static CRestoreOutcome WriteRestorePlanUnnoted(CSession& session, const CRestorePlan& plan) {
    CRestoreOutcome outcome;
    outcome.m_invalidKeys = plan.m_invalidKeys;
    CSnmpManager& manager = CSessionAccess::Manager(session);
    bool bAllConfirmed = true;
    // The user ended a wait: what was written stands, nothing more is sent.
    auto cancelled = [&] {
        if (manager.GetLastError() != SNMP_RESULT_CANCELLED)
            return false;
        outcome.Fail(EFailure::WriteSettingsFailed, SNMP_RESULT_CANCELLED);
        return true;
    };

    // Firmware older than 1.4 has no MAC access control and no password objects.
    if (SupportsMacAccessControl(session.Firmware())) {
        if (plan.m_obMacFilterOn) {
            bAllConfirmed &= outcome.Record(
                EStep::WriteMacSwitch,
                manager.SetMacTableEnable(*plan.m_obMacFilterOn ? SNMP_TRUE : SNMP_FALSE));
            if (cancelled())
                return outcome;
        }
        const CMacTablePlan& table = plan.m_macTable;
        if (table.m_eAction == EMacTableAction::Empty ||
            table.m_eAction == EMacTableAction::Write) {
            const std::vector<CMacAddress> entries = table.m_eAction == EMacTableAction::Write
                                                         ? table.m_entries
                                                         : std::vector<CMacAddress>{};
            const std::vector<int> failed = WriteMacTable(manager, entries);
            const int nSent = std::max(
                1, static_cast<int>(std::min<std::size_t>(entries.size(), MAX_MAC_TABLE_ENTRIES)));
            outcome.m_nMacEntriesFailed = static_cast<int>(failed.size());
            outcome.m_nMacEntriesWritten = nSent - outcome.m_nMacEntriesFailed;
            bAllConfirmed &= outcome.Record(EStep::WriteMacTable, failed.empty());
            if (cancelled())
                return outcome;
        }
    }
    if (plan.m_strPassword && SupportsPassword(session.Firmware())) {
        bAllConfirmed &=
            outcome.Record(EStep::WritePassword, manager.SetPassword(*plan.m_strPassword));
        if (cancelled())
            return outcome;
    }

    if (!outcome.Record(EStep::WriteSettings, manager.SetConfiguration(plan.m_config))) {
        outcome.Fail(EFailure::WriteSettingsFailed, manager.GetLastError());
        return outcome;
    }
    if (!outcome.Record(EStep::Restart, manager.ResetAccessPoint())) {
        outcome.Fail(EFailure::RestartFailed, manager.GetLastError());
        return outcome;
    }
    if (!bAllConfirmed) {
        outcome.Fail(EFailure::RestorePartial, SNMP_RESULT_UNACCEPTABLE);
        return outcome;
    }
    outcome.Succeed();
    return outcome;
}

namespace {

// Whether writing the plan leaves MAC filtering on with an empty list, which locks every
// station out. What the file leaves as it is comes from the access point; when that cannot
// be read, nothing is known and nothing is asked (the write is the one to fail then).
bool LocksEveryStationOut(CSnmpManager& manager, const CRestorePlan& plan, COutcome& outcome) {
    const EMacTableAction eTable = plan.m_macTable.m_eAction;
    // A restore that writes neither the switch nor the table changes nothing of either.
    if (plan.m_obMacFilterOn == false || eTable == EMacTableAction::Write ||
        (!plan.m_obMacFilterOn && eTable != EMacTableAction::Empty))
        return false;
    if (!plan.m_obMacFilterOn) {
        const std::optional<int> nEnable = manager.GetMacTableEnable();
        if (!outcome.Record(EStep::ReadMacSwitch, nEnable.has_value()) || *nEnable != SNMP_TRUE)
            return false;
    }
    if (eTable == EMacTableAction::Empty)
        return true;
    std::vector<CMacAddress> current;
    return outcome.Record(EStep::ReadMacTable, ReadMacTable(manager, current)) && current.empty();
}

} // namespace

static CRestoreOutcome RestoreConfigurationUnnoted(CSession& session, const std::string& strPath,
                                                   const std::string& strExpectedMac) {
    CRestoreOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    const CConfigFile file(strPath);
    outcome.m_fileError = file.GetError();
    if (!HoldsBackupKeys(file)) {
        outcome.Fail(EFailure::RestoreNotABackup);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> current = manager.GetConfigurationValues();
    if (!outcome.Record(EStep::ReadSettings, current.has_value())) {
        outcome.Fail(EFailure::ReadSettingsFailed, manager.GetLastError());
        return outcome;
    }
    if (MacChanged(strExpectedMac, *current)) {
        outcome.m_strReportedMac = current->m_strMacAddress;
        outcome.Fail(EFailure::MacChanged);
        return outcome;
    }
    const CRestorePlan plan = PlanRestore(file, *current);
    outcome.m_invalidKeys = plan.m_invalidKeys;
    if (!plan.IsComplete() &&
        !session.FrontEnd().Confirm(
            {EQuestion::RestoreIncomplete, session.Address(), {}, plan.m_invalidKeys})) {
        outcome.m_eDeclined = ERestoreDeclined::Incomplete;
        outcome.Cancel();
        return outcome;
    }
    // Asked as the MAC access control asks it, before anything is written.
    if (SupportsMacAccessControl(session.Firmware()) &&
        LocksEveryStationOut(manager, plan, outcome) &&
        !session.FrontEnd().Confirm({EQuestion::RestoreEmptyMacTable, session.Address(), {}, {}})) {
        outcome.m_eDeclined = ERestoreDeclined::EmptyMacTable;
        outcome.Cancel();
        return outcome;
    }
    CRestoreOutcome written = WriteRestorePlan(session, plan);
    written.m_done.insert(written.m_done.begin(), outcome.m_done.begin(), outcome.m_done.end());
    written.m_confirmed.insert(written.m_confirmed.begin(), outcome.m_confirmed.begin(),
                               outcome.m_confirmed.end());
    written.m_fileError = outcome.m_fileError;
    return written;
}

CBackupOutcome BackupConfiguration(CSession& session, const std::string& strPath,
                                   EBackupLinks eLinks, const std::string& strExpectedMac) {
    return Noted(session, BackupConfigurationUnnoted(session, strPath, eLinks, strExpectedMac));
}

CRestoreOutcome WriteRestorePlan(CSession& session, const CRestorePlan& plan) {
    return Noted(session, WriteRestorePlanUnnoted(session, plan));
}

CRestoreOutcome RestoreConfiguration(CSession& session, const std::string& strPath,
                                     const std::string& strExpectedMac) {
    return Noted(session, RestoreConfigurationUnnoted(session, strPath, strExpectedMac));
}

} // namespace orvan
