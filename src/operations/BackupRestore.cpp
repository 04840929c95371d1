// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/BackupRestore.h"

#include "operations/Fleet.h"
#include "operations/Journal.h"
#include "operations/PlanSupport.h"
#include "operations/SessionAccess.h"
#include "rules/MacList.h"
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

// Where a backup goes: a path the user chose, or a new file in a folder already opened
// (the journal's snapshot, which also names the MAC address it was taken of).
struct CBackupPlace {
    std::string strPath;
    EBackupLinks eLinks = EBackupLinks::Protected;
    int fdFolder = -1;
    std::string strNewName;
};

static CBackupOutcome BackupUnnoted(CSession& session, const CBackupPlace& place,
                                    const std::string& strExpectedMac) {
    CBackupOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    const bool bNewFile = place.fdFolder >= 0;
    if (!bNewFile)
        if (const CBackupTarget target = ResolveBackupTarget(place.strPath, place.eLinks);
            target.m_error) {
            FailOnFile(outcome, target.m_error, true, target.m_strLink);
            return outcome;
        }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> config = ReadForPlan(manager, outcome);
    if (!config)
        return outcome;
    if (MacChanged(strExpectedMac, *config)) {
        outcome.m_strReportedMac = config->m_strMacAddress;
        outcome.Fail(EFailure::MacChanged);
        return outcome;
    }

    // Everything known now is checked before the file is touched.
    CBackupWriter writer;
    writer.WriteHeader();
    // One value the file cannot hold does not cost the others: it is left out and named.
    outcome.m_leftOutKeys = WriteSettingsLines(writer, *config);
    const std::string strCommunity = ScrambleCommunity(manager.GetCommunity());
    if (!IsStorableValue(strCommunity))
        outcome.m_leftOutKeys.emplace_back(KEY_COMMUNITY);
    auto fileFailed = [&] {
        FailOnFile(outcome, writer.GetError(), writer.IsTargetRefused(), writer.RefusedLink());
        return outcome;
    };
    if (bNewFile)
        writer.WriteKeyValue(KEY_SNAPSHOT_MAC, config->m_strMacAddress);
    if (!(bNewFile ? writer.CreateNew(place.fdFolder, place.strNewName)
                   : writer.Create(place.strPath, place.eLinks)))
        return fileFailed();

    // A switch that could not be read is left out rather than saved as a guess: a restore
    // then keeps the access point's switch instead of turning the filter off.
    if (const std::optional<int> nEnable = manager.GetMacTableEnable();
        outcome.Record(EStep::ReadMacSwitch, nEnable.has_value())) {
        writer.WriteKeyValue(KEY_MAC_FILTER, MacFilterValue(*nEnable == SNMP_TRUE));
        outcome.m_bMacFilterSaved = true;
    }
    std::vector<CMacAddress> entries;
    if (outcome.Record(EStep::ReadMacTable, ReadMacTable(manager, entries, &outcome.m_macDrops)) &&
        AppendMacTableLines(writer, entries)) {
        outcome.m_bMacTableSaved = true;
        outcome.m_nMacEntries = static_cast<int>(entries.size());
    }
    if (IsStorableValue(strCommunity))
        writer.WriteKeyValue(KEY_COMMUNITY, strCommunity);

    if (!outcome.Record(EStep::WriteFile, writer.Commit()))
        return fileFailed();
    outcome.Succeed();
    return outcome;
}

// Writes a restore's plan: the MAC filter switch, the table, the password, then the
// settings and the restart. The switch, the table and the password are not essential:
// their failures are recorded and the restore goes on (RestorePartial when all else went
// through).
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

namespace {

// What a restore will write, item by item, with what the access point holds now. Reads the
// MAC filter and table when the file writes them, for their current values.
CPlan RestoreItems(CSession& session, EPlanOperation eOperation, const CRestorePlan& restore,
                   const CAPConfig& current, COutcome& outcome) {
    CSnmpManager& manager = CSessionAccess::Manager(session);
    CPlan plan = NewPlan(session, eOperation, current);
    AddSettingsItems(plan, current, restore.m_config, session.Firmware(), false);
    const auto kept = [&](const std::string& strKey) {
        return std::ranges::find(restore.m_invalidKeys, strKey) != restore.m_invalidKeys.end();
    };
    for (CPlanItem& item : plan.m_items)
        if (kept(item.m_strKey))
            item.m_eRefusal = EPlanRefusal::KeptAsIs;
    if (SupportsMacAccessControl(session.Firmware())) {
        if (restore.m_obMacFilterOn) {
            const std::optional<int> nEnable = manager.GetMacTableEnable();
            outcome.Record(EStep::ReadMacSwitch, nEnable.has_value());
            const std::string strNow = nEnable ? MacFilterValue(*nEnable == SNMP_TRUE) : "";
            plan.m_items.push_back(
                PlanItem(KEY_MAC_FILTER, strNow, MacFilterValue(*restore.m_obMacFilterOn)));
            if (*restore.m_obMacFilterOn && strNow != MacFilterValue(true))
                plan.m_flags.push_back(EPlanFlag::MacFilterOn);
        } else if (kept(KEY_MAC_FILTER)) {
            CPlanItem item = PlanItem(KEY_MAC_FILTER, {}, {});
            item.m_eRefusal = EPlanRefusal::KeptAsIs;
            plan.m_items.push_back(std::move(item));
        }
        const CMacTablePlan& table = restore.m_macTable;
        if (table.m_eAction == EMacTableAction::Write ||
            table.m_eAction == EMacTableAction::Empty) {
            std::vector<CMacAddress> now;
            outcome.Record(EStep::ReadMacTable, ReadMacTable(manager, now));
            std::vector<CMacAddress> sent;
            if (table.m_eAction == EMacTableAction::Write)
                sent.assign(table.m_entries.begin(),
                            table.m_entries.begin() +
                                static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                    table.m_entries.size(), MAX_MAC_TABLE_ENTRIES)));
            plan.m_items.push_back(
                PlanItem(ITEM_MAC_TABLE, MacTableValue(now), MacTableValue(sent)));
        } else if (table.m_eAction == EMacTableAction::Missing ||
                   table.m_eAction == EMacTableAction::Invalid) {
            CPlanItem item = PlanItem(ITEM_MAC_TABLE, {}, {});
            item.m_eRefusal = EPlanRefusal::KeptAsIs;
            plan.m_items.push_back(std::move(item));
        }
    }
    if (SupportsPassword(session.Firmware())) {
        if (restore.m_strPassword) {
            const bool bChanged = *restore.m_strPassword != manager.GetCommunity();
            plan.m_items.push_back(SecretItem(ITEM_PASSWORD, bChanged));
            if (bChanged)
                plan.m_flags.push_back(EPlanFlag::PasswordChanged);
        } else if (kept(KEY_COMMUNITY)) {
            CPlanItem item = SecretItem(ITEM_PASSWORD, false);
            item.m_eRefusal = EPlanRefusal::KeptAsIs;
            plan.m_items.push_back(std::move(item));
        }
    }
    AddRestart(plan, AddressAfter(session, current, restore.m_config));
    return plan;
}

} // namespace

static CRestoreOutcome RestoreFileUnnoted(CSession& session, const CConfigFile& file,
                                          const std::string& strExpectedMac,
                                          EPlanOperation eOperation) {
    CRestoreOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    outcome.m_fileError = file.GetError();
    if (!HoldsBackupKeys(file)) {
        outcome.Fail(EFailure::RestoreNotABackup);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> current = ReadForPlan(manager, outcome);
    if (!current)
        return outcome;
    if (MacChanged(strExpectedMac, *current)) {
        outcome.m_strReportedMac = current->m_strMacAddress;
        outcome.Fail(EFailure::MacChanged);
        return outcome;
    }
    CRestorePlan plan = PlanRestore(file, *current);
    std::erase_if(plan.m_invalidKeys, [&](const std::string& strKey) {
        return !FirmwareHasKey(strKey, session.Firmware());
    });
    // A table longer than an access point's holds is no table it could take: it is kept, as
    // for any other invalid value, rather than written past its room.
    if (plan.m_macTable.m_eAction == EMacTableAction::Write &&
        plan.m_macTable.m_entries.size() > MAC_LIST_MAX_ROWS &&
        SupportsMacAccessControl(session.Firmware())) {
        plan.m_macTable.m_eAction = EMacTableAction::Invalid;
        plan.m_macTable.m_strBadKey = MAC_TABLE_NUMBER_KEY;
        plan.m_invalidKeys.emplace_back(MAC_TABLE_NUMBER_KEY);
    }
    // A snapshot's table is what the access point held: one it held empty is emptied again
    // (a backup's single size line "0" otherwise keeps the table as it is).
    if (eOperation == EPlanOperation::Undo && plan.m_macTable.m_eAction == EMacTableAction::Keep)
        plan.m_macTable.m_eAction = EMacTableAction::Empty;
    outcome.m_invalidKeys = plan.m_invalidKeys;
    if (plan.m_macTable.m_eAction == EMacTableAction::Invalid &&
        std::ranges::find(plan.m_invalidKeys, plan.m_macTable.m_strBadKey) !=
            plan.m_invalidKeys.end())
        outcome.m_eMacTableFault = plan.m_macTable.m_eBadEntry;
    CPlannedWrite write(session, RestoreItems(session, eOperation, plan, *current, outcome));
    if (plan.m_strPassword)
        write.ExpectSecret(ITEM_PASSWORD, *plan.m_strPassword);
    if (!session.PlanOnly()) {
        const auto declined = [&](ERestoreDeclined eDeclined) {
            outcome.m_pPlan = std::make_shared<CPlan>(write.Plan());
            outcome.m_eDeclined = eDeclined;
            outcome.Cancel();
            return outcome;
        };
        if (!plan.IsComplete() && !session.FrontEnd().Confirm({EQuestion::RestoreIncomplete,
                                                               session.Address(),
                                                               {},
                                                               plan.m_invalidKeys,
                                                               &write.Plan()}))
            return declined(ERestoreDeclined::Incomplete);
        // Asked as the MAC access control asks it, before anything is written.
        if (SupportsMacAccessControl(session.Firmware()) &&
            LocksEveryStationOut(manager, plan, outcome) &&
            !session.FrontEnd().Confirm(
                {EQuestion::RestoreEmptyMacTable, session.Address(), {}, {}, &write.Plan()}))
            return declined(ERestoreDeclined::EmptyMacTable);
    }
    if (!write.Begin(outcome, EFailure::None))
        return outcome;
    CRestoreOutcome written = WriteRestorePlanUnnoted(session, plan);
    written.m_done.insert(written.m_done.begin(), outcome.m_done.begin(), outcome.m_done.end());
    written.m_confirmed.insert(written.m_confirmed.begin(), outcome.m_confirmed.begin(),
                               outcome.m_confirmed.end());
    written.m_fileError = outcome.m_fileError;
    written.m_eMacTableFault = outcome.m_eMacTableFault;
    written.m_diagnostics.insert(written.m_diagnostics.begin(), outcome.m_diagnostics.begin(),
                                 outcome.m_diagnostics.end());
    write.Finish(written, EReadBackWait::AfterRestart);
    return written;
}

static CRestoreOutcome UndoUnnoted(CSession& session, int nEntry, bool bPartial) {
    CRestoreOutcome outcome;
    std::optional<CJournalSnapshot> snapshot =
        OpenedJournalEntry(session, nEntry, outcome, &outcome.m_otherAddresses);
    // One MAC address at two addresses: whose snapshot is whose cannot be told.
    if ((snapshot || outcome.m_eFailure == EFailure::JournalEmpty) &&
        !outcome.m_otherAddresses.empty()) {
        outcome.m_eFailure = EFailure::None;
        outcome.Fail(EFailure::SharedMac);
        return outcome;
    }
    if (!snapshot)
        return outcome;
    const CJournalEntry& entry = snapshot->m_entry;
    const CConfigFile file = CConfigFile::FromText(std::move(snapshot->m_strText));
    // A snapshot names the access point it was taken of (those of earlier versions do not).
    if (const std::string strTaken = file.GetValue(KEY_SNAPSHOT_MAC, "");
        !strTaken.empty() &&
        ParseReportedMac(strTaken) != ParseReportedMac(snapshot->m_strMacAddress)) {
        outcome.m_strExpectedMac = strTaken;
        outcome.m_strReportedMac = snapshot->m_strMacAddress;
        outcome.Fail(EFailure::MacChanged);
        return outcome;
    }
    // What the write changed that a snapshot cannot hold is never written back: undo refuses
    // it by name, or with bPartial writes the rest and names it.
    std::vector<std::string> notHeld;
    for (const CPlanItem& item : entry.m_items)
        if (item.m_bChanged && !item.Refused() && !SnapshotHolds(item.m_strKey))
            notHeld.push_back(item.m_strKey);
    outcome.m_notUndone = notHeld;
    if (!notHeld.empty() && !bPartial) {
        outcome.Fail(EFailure::UndoNotKept);
        return outcome;
    }
    CRestoreOutcome undone =
        RestoreFileUnnoted(session, file, entry.m_strMacAddress, EPlanOperation::Undo);
    undone.m_done.insert(undone.m_done.begin(), outcome.m_done.begin(), outcome.m_done.end());
    undone.m_confirmed.insert(undone.m_confirmed.begin(), outcome.m_confirmed.begin(),
                              outcome.m_confirmed.end());
    undone.m_notUndone = std::move(notHeld);
    undone.m_strUndoneSnapshot = entry.m_strSnapshot;
    return undone;
}

CBackupOutcome BackupConfiguration(CSession& session, const std::string& strPath,
                                   EBackupLinks eLinks, const std::string& strExpectedMac) {
    return Noted(session, BackupUnnoted(session, {strPath, eLinks, -1, {}}, strExpectedMac));
}

CBackupOutcome BackupIntoFolder(CSession& session, int fdFolder, const std::string& strName,
                                const std::string& strExpectedMac) {
    return Noted(session, BackupUnnoted(session, {{}, {}, fdFolder, strName}, strExpectedMac));
}

CRestoreOutcome RestoreConfiguration(CSession& session, const std::string& strPath,
                                     const std::string& strExpectedMac) {
    if (!session.IsOpen()) {
        CRestoreOutcome outcome;
        outcome.Fail(EFailure::NotOpen);
        return Noted(session, std::move(outcome));
    }
    return Noted(session, RestoreFileUnnoted(session, CConfigFile(strPath), strExpectedMac,
                                             EPlanOperation::Restore));
}

CRestoreOutcome UndoChange(CSession& session, int nEntry, bool bPartial) {
    return Noted(session, UndoUnnoted(session, nEntry, bPartial));
}

} // namespace orvan
