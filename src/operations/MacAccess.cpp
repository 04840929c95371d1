// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/MacAccess.h"

#include "files/BackupFormat.h"
#include "operations/PlanSupport.h"
#include "operations/SessionAccess.h"
#include "snmp/MacTable.h"

namespace orvan {

// Reads the switch through ReadMacFilter, so that part is already passed through Noted, and
// returns its outcome unchanged when it fails; only then is the table read into m_table, with
// dropped entries counted in m_macDrops.
static CMacAccessOutcome ReadMacAccessUnnoted(CSession& session) {
    CMacAccessOutcome outcome = ReadMacFilter(session);
    if (!outcome.m_bOk)
        return outcome;
    CSnmpManager& manager = CSessionAccess::Manager(session);
    if (!outcome.Record(EStep::ReadMacTable,
                        ReadMacTable(manager, outcome.m_table, &outcome.m_macDrops)))
        outcome.Fail(EFailure::ReadMacTableFailed, manager.GetLastError());
    return outcome;
}

// Checks, in order, that the session is open, that its firmware supports MAC access control, and
// that the switch can be read; the first check that fails sets the outcome's failure.
static CMacAccessOutcome ReadMacFilterUnnoted(CSession& session) {
    CMacAccessOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    if (!SupportsMacAccessControl(session.Firmware())) {
        outcome.Fail(EFailure::NeedsOtherFirmware);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<int> nEnable = manager.GetMacTableEnable();
    if (!outcome.Record(EStep::ReadMacSwitch, nEnable.has_value())) {
        outcome.Fail(EFailure::ReadMacFilterFailed, manager.GetLastError());
        return outcome;
    }
    // Only SNMP_TRUE and SNMP_FALSE give a known state; any other value leaves m_obFilterOn empty
    // and keeps the raw number in m_nUnknownSwitch, so callers can tell "off" from "not
    // understood".
    if (*nEnable == SNMP_TRUE || *nEnable == SNMP_FALSE)
        outcome.m_obFilterOn = *nEnable == SNMP_TRUE;
    else {
        outcome.m_obFilterOn.reset();
        outcome.m_nUnknownSwitch = *nEnable;
    }
    outcome.Succeed();
    return outcome;
}

// Reads the configuration, the switch and (when a table is given) the current table, builds a plan
// from them, may ask for confirmation, then writes the switch, the table and a restart inside a
// CPlannedWrite. A nullopt table leaves the table unwritten and out of the plan.
static CMacWriteOutcome ApplyMacAccessUnnoted(CSession& session, bool bFilterOn,
                                              const std::optional<std::vector<CMacAddress>>& table,
                                              const FnProgress& fnProgress) {
    CMacWriteOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    if (!SupportsMacAccessControl(session.Firmware())) {
        outcome.Fail(EFailure::NeedsOtherFirmware);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> config = ReadForPlan(manager, outcome);
    if (!config)
        return outcome;
    const std::optional<int> nEnable = manager.GetMacTableEnable();
    if (!outcome.Record(EStep::ReadMacSwitch, nEnable.has_value())) {
        outcome.Fail(EFailure::ReadMacFilterFailed, manager.GetLastError());
        return outcome;
    }
    // An unknown switch value counts as off here, so turning the filter on from it adds the
    // MacFilterOn flag.
    const bool bWasOn = *nEnable == SNMP_TRUE;
    CPlan plan = NewPlan(session, EPlanOperation::MacAccess, *config);
    plan.m_items.push_back(
        PlanItem(KEY_MAC_FILTER, MacFilterValue(bWasOn), MacFilterValue(bFilterOn)));
    // What is written: a table holds at most so many entries.
    std::vector<CMacAddress> sent;
    if (table) {
        // What the table holds now, entries the list leaves out (no station's) included:
        // the plan shows them replaced.
        std::vector<CMacAddress> listed;
        std::vector<CMacAddress> current;
        // Only `current`, which includes entries no station matches, goes into the plan as the old
        // value; `listed` is not used afterwards.
        if (!outcome.Record(EStep::ReadMacTable,
                            ReadMacTable(manager, listed, nullptr, &current))) {
            outcome.Fail(EFailure::ReadMacTableFailed, manager.GetLastError());
            return outcome;
        }
        // The plan's new value is cut to MAX_MAC_TABLE_ENTRIES; a longer list shows only its first
        // MAX_MAC_TABLE_ENTRIES entries.
        sent.assign(table->begin(),
                    table->begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                         table->size(), MAX_MAC_TABLE_ENTRIES)));
        plan.m_items.push_back(
            PlanItem(ITEM_MAC_TABLE, MacTableValue(current), MacTableValue(sent)));
    }
    if (bFilterOn && !bWasOn)
        plan.m_flags.push_back(EPlanFlag::MacFilterOn);
    AddRestart(plan, {});
    CPlannedWrite write(session, std::move(plan));
    // Asked before anything is written: No leaves the access point as it was.
    if (bFilterOn && table && table->empty() && !session.PlanOnly() &&
        !session.FrontEnd().Confirm(
            {EQuestion::EmptyMacTable, session.Address(), {}, {}, &write.Plan()})) {
        outcome.m_pPlan = std::make_shared<CPlan>(write.Plan());
        outcome.Cancel();
        return outcome;
    }
    if (!write.Begin(outcome, EFailure::None))
        return outcome;
    // Every step ends with a plain return from the lambda so that write.Finish below always runs
    // after Begin succeeded.
    auto writeAll = [&] {
        if (!outcome.Record(EStep::WriteMacSwitch,
                            manager.SetMacTableEnable(bFilterOn ? SNMP_TRUE : SNMP_FALSE))) {
            outcome.Fail(EFailure::WriteMacFilterFailed, manager.GetLastError());
            return;
        }
        if (table) {
            outcome.m_nEntries = static_cast<int>(sent.size());
            // The total is at least 1, so an empty table still reports progress as 0 of 1 rather
            // than dividing by zero.
            const long long nExchanges = std::max(outcome.m_nEntries, 1);
            long long nDone = 0;
            outcome.m_failedEntries = WriteMacTable(manager, *table, [&] {
                if (fnProgress)
                    fnProgress(EStep::WriteMacTable, ++nDone, nExchanges);
            });
            outcome.Record(EStep::WriteMacTable, outcome.m_failedEntries.empty());
            // The user ended the wait: no restart takes a table written in part.
            if (manager.GetLastError() == SNMP_RESULT_CANCELLED) {
                outcome.Fail(EFailure::WriteMacTableFailed, SNMP_RESULT_CANCELLED);
                return;
            }
        }
        // The new switch and table take effect with the restart, whatever became of the table.
        const bool bRestarted = outcome.Record(EStep::Restart, manager.ResetAccessPoint());
        if (!outcome.m_failedEntries.empty()) {
            // After a successful restart the manager's last error belongs to the restart, so
            // SNMP_RESULT_UNACCEPTABLE stands in for the failed entries; otherwise the restart's
            // own error is kept.
            outcome.Fail(EFailure::WriteMacTableFailed,
                         bRestarted ? SNMP_RESULT_UNACCEPTABLE : manager.GetLastError());
            return;
        }
        if (!bRestarted) {
            outcome.Fail(EFailure::RestartFailed, manager.GetLastError());
            return;
        }
        outcome.Succeed();
    };
    writeAll();
    // The read-back waits for the restart, whatever outcome the lambda left.
    write.Finish(outcome, EReadBackWait::AfterRestart);
    return outcome;
}

// Each public entry point runs its worker and hands the result to Noted together with the session.
CMacAccessOutcome ReadMacAccess(CSession& session) {
    return Noted(session, ReadMacAccessUnnoted(session));
}

CMacAccessOutcome ReadMacFilter(CSession& session) {
    return Noted(session, ReadMacFilterUnnoted(session));
}

CMacWriteOutcome ApplyMacAccess(CSession& session, bool bFilterOn,
                                const std::optional<std::vector<CMacAddress>>& table,
                                const FnProgress& fnProgress) {
    return Noted(session, ApplyMacAccessUnnoted(session, bFilterOn, table, fnProgress));
}

} // namespace orvan
