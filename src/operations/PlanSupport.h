// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// For the operations only: how a write makes its plan, and what happens around its own
// requests (the dry run, the review, the snapshot, the read-back and the journal line).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/ApRecords.h"
#include "domain/Plan.h"
#include "operations/Journal.h"
#include "operations/Outcome.h"
#include "operations/Session.h"

namespace orvan {

class CSnmpManager;

// Item keys the backup file has no key of its own for.
inline constexpr const char* ITEM_MAC_TABLE = "MAC_Table";
inline constexpr const char* ITEM_PASSWORD = "Password";
inline constexpr const char* ITEM_WEP = "WEP";
inline constexpr const char* ITEM_WEP_DEFAULT_KEY = "WEP_Default_Key";
inline constexpr const char* ITEM_FIRMWARE = "Firmware";
inline constexpr const char* ITEM_FACTORY_DEFAULTS = "Factory_Defaults";
// "WEP_Key_1" to "WEP_Key_4".
std::string WepKeyItem(int nKey);

// The settings a plan starts from, recorded in outcome (ReadSettings); none, with the
// outcome failed (ReadSettingsFailed), when the access point did not give them.
std::optional<CAPConfig> ReadForPlan(CSnmpManager& manager, COutcome& outcome);

// WEP keys are hexadecimal digits: their case is no difference.
bool SameWepKey(const std::string& strA, const std::string& strB);

// The opened access point's nEntry-th journal entry (from 1) among its own entries (by the
// MAC address its settings report and its address: JournalHistoryOf), with the snapshot's
// text; none, with the outcome failed (NotOpen, ReadSettingsFailed, JournalFailed with its
// fault, JournalEmpty), when there is no such entry with its snapshot.
// pOtherAddresses (when given) gets the other addresses its MAC address has entries at,
// whether or not entry N is there.
struct CJournalSnapshot {
    CJournalEntry m_entry;
    std::string m_strText;       // the snapshot's bytes
    std::string m_strMacAddress; // what the access point reports now
};
std::optional<CJournalSnapshot> OpenedJournalEntry(CSession& session, int nEntry, COutcome& outcome,
                                                   std::vector<std::string>* pOtherAddresses);

// Whether a snapshot (a backup's lines) holds an item's value, so that undo can write it
// back: the settings, the MAC filter and table, the password; not WEP, firmware or the
// factory defaults.
bool SnapshotHolds(const std::string& strKey);

CPlanItem PlanItem(const std::string& strKey, const std::string& strCurrent,
                   const std::string& strNew);
CPlanItem SecretItem(const std::string& strKey, bool bChanged);

// A plan for the opened access point, named by what it reported in current.
CPlan NewPlan(const CSession& session, EPlanOperation eOperation, const CAPConfig& current);

// Whether the firmware has the object a backup file's key stands for: a backup of firmware
// without it has no such line, and nothing is missing then.
bool FirmwareHasKey(const std::string& strKey, const CFirmwareVersion& firmware);

// The settings keys the write sends, current against wanted. What the firmware cannot change
// is refused when it would change (bRefuseFixed), else left out: a file's value for it is
// never written.
void AddSettingsItems(CPlan& plan, const CAPConfig& current, const CAPConfig& wanted,
                      const CFirmwareVersion& firmware, bool bRefuseFixed);
// Where the access point answers after a write of wanted: where it was reached, unless the
// write gives it another address of its own (with DHCP, the server's to give: where it was
// reached, too). An access point reached at another address than its own (a forwarded
// port) is still reached there.
std::string AddressAfter(const CSession& session, const CAPConfig& current,
                         const CAPConfig& wanted);
// The restart, and the address it answers at afterwards when that is another.
void AddRestart(CPlan& plan, const std::string& strAddressAfter);

// How the read-back waits: not at all (nothing restarted, or the write waited itself), or
// until the access point answers after its restart.
enum class EReadBackWait { None, AfterRestart, AfterSilence };

class CPlannedWrite {
public:
    CPlannedWrite(CSession& session, CPlan plan);
    ~CPlannedWrite();
    CPlannedWrite(const CPlannedWrite&) = delete;
    CPlannedWrite& operator=(const CPlannedWrite&) = delete;

    const CPlan& Plan() const { return *m_pPlan; }
    // What the read-back compares a secret item with (the new password, a key): kept here,
    // never in the plan.
    void ExpectSecret(const std::string& strKey, std::string strValue);

    // Before the first write: a plan-only session stops here (ok, the plan in the outcome);
    // a refused plan fails with eRefused; the front end reviews it (no: cancelled); the
    // journal's snapshot is taken (cannot: JournalFailed). False when the outcome is final.
    bool Begin(COutcome& outcome, EFailure eRefused);
    // After the writes: reads back what an outcome that went through wrote (NotTaken,
    // VerifyNoAnswer) and adds the journal's line. A write that failed after it sent
    // something is read back too, its failure kept: m_verify says what the access point
    // holds now (after a silence, once it answers again: it may have been restarting).
    // A transfer that failed says what it sent with nImageBytesAcknowledged (-1: none begun).
    void Finish(COutcome& outcome, EReadBackWait eWait, long long nImageBytesAcknowledged = -1,
                long long nImageBytes = 0);

private:
    void ReadBack(COutcome& outcome, EReadBackWait eWait);

    CSession& m_session;
    std::shared_ptr<CPlan> m_pPlan;
    std::map<std::string, std::string> m_secrets;
    std::string m_strSnapshot;
    CJournalEntry m_entry; // the journal's line, written before the first set request
    bool m_bBegun = false;
};

} // namespace orvan
