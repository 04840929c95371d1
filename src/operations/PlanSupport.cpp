// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/PlanSupport.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "common/SecretMemory.h"
#include "files/BackupFormat.h"
#include "operations/Journal.h"
#include "operations/SessionAccess.h"
#include "rules/FirmwareRules.h"
#include "snmp/MacTable.h"

namespace orvan {

// Names a WEP key item: 1 gives "WEP_Key_1". IsWepKey and the case-insensitive compare in ReadBack
// recognise these by that prefix.
std::string WepKeyItem(int nKey) {
    return "WEP_Key_" + std::to_string(nKey);
}

// ReadSettings is recorded as succeeding when values came back. On failure the outcome also takes
// the manager's last error. The config is returned either way, so callers must test it.
std::optional<CAPConfig> ReadForPlan(CSnmpManager& manager, COutcome& outcome) {
    std::optional<CAPConfig> config = manager.GetConfigurationValues();
    if (!outcome.Record(EStep::ReadSettings, config.has_value()))
        outcome.Fail(EFailure::ReadSettingsFailed, manager.GetLastError());
    return config;
}

// The lengths must match, then characters compare without case: "0a1b" equals "0A1B", but "0a1"
// does not equal "0a1b".
bool SameWepKey(const std::string& strA, const std::string& strB) {
    return strA.size() == strB.size() &&
           std::equal(strA.begin(), strA.end(), strB.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) ==
                      std::toupper(static_cast<unsigned char>(b));
           });
}

// Reads the snapshot text of journal entry nEntry, counted from 1, for the access point open in
// the session. The access point is identified by the MAC read from it now. Every failure sets the
// outcome and returns nullopt.
std::optional<CJournalSnapshot> OpenedJournalEntry(CSession& session, int nEntry, COutcome& outcome,
                                                   std::vector<std::string>* pOtherAddresses) {
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return std::nullopt;
    }
    const std::optional<CAPConfig> current = ReadForPlan(CSessionAccess::Manager(session), outcome);
    if (!current)
        return std::nullopt;
    const CJournalSettings journal = JournalToRead(session.Journal());
    CJournalHistory history =
        JournalHistoryOf(journal, current->m_strMacAddress, session.Address());
    if (history.m_error) {
        outcome.m_journalFault = history.m_fault;
        outcome.Fail(EFailure::JournalFailed);
        return std::nullopt;
    }
    // Filled before the entry check, so the caller gets the other addresses even when the entry is
    // missing.
    if (pOtherAddresses)
        *pOtherAddresses = history.m_otherAddresses;
    // With 3 entries, nEntry 3 reads m_entries[2]. A value of 0 or 4, or an entry with no snapshot
    // path, gives JournalEmpty.
    if (nEntry < 1 || static_cast<std::size_t>(nEntry) > history.m_entries.size() ||
        history.m_entries[static_cast<std::size_t>(nEntry) - 1].m_strSnapshot.empty()) {
        outcome.Fail(EFailure::JournalEmpty);
        return std::nullopt;
    }
    CJournalSnapshot snapshot;
    // The entry is moved out, since history is not used again.
    snapshot.m_entry = std::move(history.m_entries[static_cast<std::size_t>(nEntry) - 1]);
    snapshot.m_strMacAddress = current->m_strMacAddress;
    CJournalFault fault;
    std::optional<std::string> strText = ReadSnapshot(journal, snapshot.m_entry, fault);
    if (!strText) {
        // A snapshot pruned or removed is no snapshot; one refused is the journal's fault.
        if (fault.m_error == std::errc::no_such_file_or_directory) {
            outcome.Fail(EFailure::JournalEmpty);
        } else {
            outcome.m_journalFault = std::move(fault);
            outcome.Fail(EFailure::JournalFailed);
        }
        return std::nullopt;
    }
    snapshot.m_strText = std::move(*strText);
    return snapshot;
}

CPlanItem PlanItem(const std::string& strKey, const std::string& strCurrent,
                   const std::string& strNew) {
    CPlanItem item;
    item.m_strKey = strKey;
    item.m_strCurrent = strCurrent;
    item.m_strNew = strNew;
    // Changed is a plain text compare, so "6" and "06" count as a change.
    item.m_bChanged = strCurrent != strNew;
    return item;
}

// A secret item carries no values, so the plan never shows them; the caller says whether it
// changes.
CPlanItem SecretItem(const std::string& strKey, bool bChanged) {
    CPlanItem item;
    item.m_strKey = strKey;
    item.m_bSecret = true;
    item.m_bChanged = bChanged;
    return item;
}

// Address and firmware come from the session; name and MAC come from the config just read.
CPlan NewPlan(const CSession& session, EPlanOperation eOperation, const CAPConfig& current) {
    CPlan plan;
    plan.m_eOperation = eOperation;
    plan.m_strAddress = session.Address();
    plan.m_strMacAddress = current.m_strMacAddress;
    plan.m_strApName = current.m_strApName;
    plan.m_strFirmware = session.FirmwareVersion();
    return plan;
}

namespace {

// Splits on single spaces and skips empty pieces: "A  B" gives "A" and "B". At the end, find's
// npos is clamped to the size so the last word is still taken.
std::vector<std::string> SplitWords(const std::string& strText) {
    std::vector<std::string> words;
    std::size_t nAt = 0;
    while (nAt < strText.size()) {
        const std::size_t nEnd = std::min(strText.find(' ', nAt), strText.size());
        if (nEnd > nAt)
            words.push_back(strText.substr(nAt, nEnd - nAt));
        nAt = nEnd + 1;
    }
    return words;
}

// A linear lookup over the settings the firmware rules know; any other key gives nullopt.
std::optional<ESettingField> FieldOfKey(const std::string& strKey) {
    static const std::pair<const char*, ESettingField> fields[] = {
        {KEY_AP_NAME, ESettingField::ApName},
        {KEY_SSID, ESettingField::Essid},
        {KEY_CHANNEL, ESettingField::Channel},
        {KEY_RTS_THRESHOLD, ESettingField::RtsThreshold},
        {KEY_IP_ADDRESS, ESettingField::IpAddress},
        {KEY_SUBNET_MASK, ESettingField::IpMask},
        {KEY_DEFAULT_GATEWAY, ESettingField::Gateway},
        {KEY_DHCP, ESettingField::Dhcp},
        {KEY_SSID_BROADCAST, ESettingField::SsidBroadcast},
    };
    for (const auto& [pszKey, eField] : fields)
        if (strKey == pszKey)
            return eField;
    return std::nullopt;
}

bool IsSettingsKey(const std::string& strKey) {
    return FieldOfKey(strKey).has_value();
}

// Matches the mode, the default key and each numbered key.
bool IsWepKey(const std::string& strKey) {
    return strKey == ITEM_WEP || strKey == ITEM_WEP_DEFAULT_KEY || strKey.starts_with("WEP_Key_");
}

} // namespace

// Settings keys plus the MAC filter, the MAC table and the password.
bool SnapshotHolds(const std::string& strKey) {
    return IsSettingsKey(strKey) || strKey == KEY_MAC_FILTER || strKey == ITEM_MAC_TABLE ||
           strKey == ITEM_PASSWORD;
}

// Settings go by CanChangeSetting, the community by password support and any "MAC_" key by MAC
// access control. Every other key is taken as present.
bool FirmwareHasKey(const std::string& strKey, const CFirmwareVersion& firmware) {
    if (const std::optional<ESettingField> eField = FieldOfKey(strKey))
        return CanChangeSetting(*eField, firmware);
    if (strKey == KEY_COMMUNITY)
        return SupportsPassword(firmware);
    if (strKey.starts_with("MAC_"))
        return SupportsMacAccessControl(firmware);
    return true;
}

void AddSettingsItems(CPlan& plan, const CAPConfig& current, const CAPConfig& wanted,
                      const CFirmwareVersion& firmware, bool bRefuseFixed) {
    const auto now = SettingsLines(current);
    const auto after = SettingsLines(wanted);
    // Lines are paired by position and the loop stops at the shorter list, so both SettingsLines
    // results must list keys in the same order.
    for (std::size_t i = 0; i < now.size() && i < after.size(); ++i) {
        CPlanItem item = PlanItem(now[i].first, now[i].second, after[i].second);
        const std::optional<ESettingField> eField = FieldOfKey(item.m_strKey);
        // A setting this firmware cannot change is dropped when unchanged or when refusals are not
        // wanted. When it is changed and bRefuseFixed is set, it stays in the plan marked
        // NeedsOtherFirmware.
        if (eField && !CanChangeSetting(*eField, firmware)) {
            if (!item.m_bChanged || !bRefuseFixed)
                continue;
            item.m_eRefusal = EPlanRefusal::NeedsOtherFirmware;
        }
        plan.m_items.push_back(std::move(item));
    }
}

std::string AddressAfter(const CSession& session, const CAPConfig& current,
                         const CAPConfig& wanted) {
    // Old firmware has no DHCP: the address written is the one it takes.
    const bool bDhcp = wanted.m_bDhcp && CanChangeSetting(ESettingField::Dhcp, session.Firmware());
    if (bDhcp || wanted.m_strIpAddress == current.m_strIpAddress)
        return session.Address();
    return wanted.m_strIpAddress;
}

// Each flag is added only once, so repeated calls do no harm. An address change is recorded only
// when the address differs from the plan's, and the first such address is kept.
void AddRestart(CPlan& plan, const std::string& strAddressAfter) {
    if (!plan.Has(EPlanFlag::Restart))
        plan.m_flags.push_back(EPlanFlag::Restart);
    if (!strAddressAfter.empty() && strAddressAfter != plan.m_strAddress &&
        !plan.Has(EPlanFlag::AddressChanges)) {
        plan.m_flags.push_back(EPlanFlag::AddressChanges);
        plan.m_strAddressAfter = strAddressAfter;
    }
}

// The plan is shared so that every outcome this write fills can point at the same one.
CPlannedWrite::CPlannedWrite(CSession& session, CPlan plan)
    : m_session(session), m_pPlan(std::make_shared<CPlan>(std::move(plan))) {}

CPlannedWrite::~CPlannedWrite() {
    for (auto& [strKey, strValue] : m_secrets)
        WipeSecret(strValue);
}

// Stores the value ReadBack compares a secret item with. A repeat for the same key wipes the older
// value first.
void CPlannedWrite::ExpectSecret(const std::string& strKey, std::string strValue) {
    WipeSecret(m_secrets[strKey]);
    m_secrets[strKey] = std::move(strValue);
}

// Returns true only when writes may be sent. A plan-only session succeeds without writing, a
// refused item fails when eRefused is given, and a declined review cancels. Only after these
// checks are the snapshot taken, the journal entry appended and m_bBegun set, which Finish depends
// on.
bool CPlannedWrite::Begin(COutcome& outcome, EFailure eRefused) {
    outcome.m_pPlan = m_pPlan;
    if (m_session.PlanOnly()) {
        outcome.m_bPlanOnly = true;
        outcome.Succeed();
        return false;
    }
    // Passing EFailure::None lets a plan with refused items go ahead.
    if (eRefused != EFailure::None && m_pPlan->FirstRefused()) {
        outcome.Fail(eRefused);
        return false;
    }
    if (!m_session.FrontEnd().Review(*m_pPlan)) {
        outcome.Cancel();
        return false;
    }
    if (m_session.Journal().m_bEnabled) {
        const CSnapshotOutcome snapshot = TakeSnapshot(m_session, m_pPlan->m_eOperation);
        // Snapshot steps and diagnostics are merged into the outcome whether the snapshot
        // succeeded or not.
        outcome.m_done.insert(outcome.m_done.end(), snapshot.m_done.begin(), snapshot.m_done.end());
        outcome.m_confirmed.insert(outcome.m_confirmed.end(), snapshot.m_confirmed.begin(),
                                   snapshot.m_confirmed.end());
        outcome.m_diagnostics.insert(outcome.m_diagnostics.end(), snapshot.m_diagnostics.begin(),
                                     snapshot.m_diagnostics.end());
        if (!snapshot.m_bOk) {
            outcome.m_journalFault = snapshot.m_journalFault;
            outcome.Fail(snapshot.m_eFailure, snapshot.m_nSnmpError);
            return false;
        }
        // Written ahead: every write that sends anything has its entry before it does.
        m_entry.m_strTime = JournalTime();
        m_entry.m_strAddress = m_pPlan->m_strAddress;
        m_entry.m_strMacAddress = m_pPlan->m_strMacAddress;
        m_entry.m_strOperation = PlanOperationCode(m_pPlan->m_eOperation);
        m_entry.m_strSnapshot = snapshot.m_strPath;
        m_entry.m_items = m_pPlan->m_items;
        CJournalFault fault;
        if (!AppendJournal(m_session.Journal(), m_entry, &fault)) {
            // Without its entry the snapshot would belong to no write, so it is discarded and the
            // step recorded as failed.
            DiscardSnapshot(m_session.Journal(), snapshot.m_strPath);
            outcome.m_journalFault = std::move(fault);
            outcome.Record(EStep::Snapshot, false);
            outcome.Fail(EFailure::JournalFailed);
            return false;
        }
        // Set only after the append succeeds; Finish ends the entry only when this is set.
        m_strSnapshot = snapshot.m_strPath;
        outcome.m_strSnapshot = m_strSnapshot;
    }
    m_bBegun = true;
    return true;
}

void CPlannedWrite::ReadBack(COutcome& outcome, EReadBackWait eWait) {
    CVerifyResult& verify = outcome.m_verify;
    const CPlan& plan = *m_pPlan;
    if (plan.m_eOperation == EPlanOperation::LoadDefaults) {
        // The factory's settings, address and password are the access point's own.
        verify.m_eResult = EVerify::Unchecked;
        return;
    }
    // With DHCP on, the addresses are the DHCP server's to give.
    const CPlanItem* pDhcp = plan.Item(KEY_DHCP);
    // The DHCP item's new value decides; when DHCP is being enabled, the address items are left
    // out of the check.
    const bool bDhcp = pDhcp && pDhcp->m_strNew == "Enable";
    std::vector<const CPlanItem*> written;
    for (const CPlanItem& item : plan.m_items) {
        const bool bAddress = item.m_strKey == KEY_IP_ADDRESS || item.m_strKey == KEY_SUBNET_MASK ||
                              item.m_strKey == KEY_DEFAULT_GATEWAY;
        // Only changed items with no refusal count as written, and only these are checked below.
        if (item.m_bChanged && item.m_eRefusal == EPlanRefusal::None && !(bDhcp && bAddress))
            written.push_back(&item);
    }

    CSnmpManager& manager = CSessionAccess::Manager(m_session);
    // A write that failed before its restart was taken answers where it did.
    const bool bMoved = plan.Has(EPlanFlag::AddressChanges) &&
                        (outcome.m_bOk || outcome.WasConfirmed(EStep::Restart));
    const std::string strAddress = bMoved ? plan.m_strAddressAfter : m_session.Address();
    verify.m_strAddress = strAddress;
    // Marked unverified now; only the case where every item held, below, marks it verified.
    outcome.Record(EStep::Verify, false);
    // The access point is asked again for its firmware, at the address it answers at now:
    // after a restart the first answer ends the wait.
    const std::string strCommunity = manager.GetCommunity();
    bool bAnswered = false;
    const CTimings& timings = m_session.Timings();
    // A restart wait makes nPrivacyPolls tries, a silence wait nHeldReadBackPolls, and no wait a
    // single immediate try.
    const int nPolls = eWait == EReadBackWait::AfterRestart   ? timings.nPrivacyPolls
                       : eWait == EReadBackWait::AfterSilence ? timings.nHeldReadBackPolls
                                                              : 1;
    for (int nPoll = 1; nPoll <= nPolls && !bAnswered; ++nPoll) {
        // The wait comes before each try; when WaitAlive returns false, polling stops with no
        // answer.
        if (eWait != EReadBackWait::None &&
            !WaitAlive(m_session.FrontEnd(), timings.nPrivacyPollIntervalMs,
                       timings.nKeepAliveIntervalMs))
            break;
        bAnswered = manager.ConnectToAgent(strAddress, strCommunity);
        // A cancel ends polling at once instead of using up the remaining tries.
        if (!bAnswered && manager.GetLastError() == SNMP_RESULT_CANCELLED)
            break;
    }
    if (!bAnswered) {
        // Refused with the password just written: the access point answers, and kept another.
        const auto password = std::ranges::find_if(
            written, [](const CPlanItem* p) { return p->m_strKey == ITEM_PASSWORD; });
        // This applies only when the password was among the written items and the error is a
        // refusal; any other silence is NoAnswer.
        if (password != written.end() && manager.GetLastError() == SNMP_RESULT_REFUSED) {
            verify.m_notTaken.push_back(**password);
            verify.m_eResult = EVerify::NotTaken;
            return;
        }
        verify.m_eResult = EVerify::NoAnswer;
        return;
    }
    // The session is marked open at the answering address with the firmware reported now, so the
    // firmware check below uses it.
    CSessionAccess::SetOpened(m_session, strAddress, ExtractVersion(manager.GetSysDescr()),
                              m_session.PasswordEntered());

    // Records an item whose value differs. A secret's found value is not copied. When the found
    // value equals the old one, the key is also listed as having kept its old value.
    auto notTaken = [&](const CPlanItem& item, const std::string& strFound) {
        CPlanItem missed = item;
        missed.m_strCurrent = item.m_bSecret ? std::string() : strFound;
        if (!item.m_bSecret && strFound == item.m_strCurrent)
            verify.m_keptOld.push_back(item.m_strKey);
        verify.m_notTaken.push_back(std::move(missed));
    };
    // True when any written item's key satisfies fnKey, so each group below is read only when a
    // written item needs it.
    auto has = [&](auto fnKey) {
        return std::ranges::any_of(written, [&](const CPlanItem* p) { return fnKey(p->m_strKey); });
    };
    std::map<std::string, std::string> found;
    // Items whose read got no answer (the access point restarting, say): not checked,
    // which is not the same as not held.
    std::vector<std::function<bool(const std::string&)>> unread;
    if (has(IsSettingsKey)) {
        // One configuration read serves every settings item.
        if (const std::optional<CAPConfig> config = manager.GetConfigurationValues())
            for (const auto& [pszKey, strValue] : SettingsLines(*config))
                found[pszKey] = strValue;
        else
            unread.emplace_back(IsSettingsKey);
    }
    if (has([](const std::string& k) { return k == KEY_MAC_FILTER; })) {
        if (const std::optional<int> nEnable = manager.GetMacTableEnable())
            found[KEY_MAC_FILTER] = MacFilterValue(*nEnable == SNMP_TRUE);
        else
            unread.emplace_back([](const std::string& k) { return k == KEY_MAC_FILTER; });
    }
    if (has([](const std::string& k) { return k == ITEM_MAC_TABLE; })) {
        std::vector<CMacAddress> table;
        if (!ReadMacTable(manager, table)) {
            unread.emplace_back([](const std::string& k) { return k == ITEM_MAC_TABLE; });
        } else {
            found[ITEM_MAC_TABLE] = MacTableValue(table);
            // Entry by entry: a write stopped part-way leaves the first entries.
            const std::vector<std::string> held = SplitWords(found[ITEM_MAC_TABLE]);
            const std::vector<std::string> planned =
                SplitWords(plan.Item(ITEM_MAC_TABLE)->m_strNew);
            verify.m_nMacEntriesPlanned = static_cast<int>(planned.size());
            verify.m_nMacEntriesHeld = 0;
            // Compared position by position: planned "A B C" and held "A B" give 3 planned and 2
            // held, while held "B A" gives 0.
            for (std::size_t i = 0; i < planned.size() && i < held.size(); ++i)
                verify.m_nMacEntriesHeld += held[i] == planned[i] ? 1 : 0;
        }
    }
    if (has(IsWepKey)) {
        if (const std::optional<CPrivacySettings> privacy = manager.GetPrivacySettings()) {
            found[ITEM_WEP] = std::string(WepModeWord(privacy->m_eWepMode));
            found[ITEM_WEP_DEFAULT_KEY] = std::to_string(privacy->m_nDefaultKeyId);
            // Keys 1 to 4 come from m_strKey[0] to m_strKey[3].
            for (int n = 1; n <= 4; ++n)
                found[WepKeyItem(n)] = privacy->m_strKey[n - 1];
        } else {
            unread.emplace_back(IsWepKey);
        }
    }
    if (has([](const std::string& k) { return k == ITEM_FIRMWARE; }))
        found[ITEM_FIRMWARE] = m_session.FirmwareVersion();

    for (const CPlanItem* pItem : written) {
        const CPlanItem& item = *pItem;
        const auto it = found.find(item.m_strKey);
        if (item.m_strKey == ITEM_PASSWORD) {
            // The answers above came with the new password: it was taken.
            continue;
        }
        if (item.m_strKey == ITEM_FIRMWARE) {
            const CFirmwareVersion now = ParseFirmwareVersion(m_session.FirmwareVersion());
            const CFirmwareVersion image = ParseFirmwareVersion(item.m_strNew);
            // Only major and minor must match the image; a version with no numbers counts as not
            // taken.
            if (!now.m_bHasNumbers || now.m_nMajor != image.m_nMajor ||
                now.m_nMinor != image.m_nMinor)
                notTaken(item, m_session.FirmwareVersion());
            continue;
        }
        std::string strWanted = item.m_strNew;
        // Secret items compare with ExpectSecret's value. Without one they are counted neither as
        // held nor as missed.
        if (item.m_bSecret) {
            const auto secret = m_secrets.find(item.m_strKey);
            if (secret == m_secrets.end())
                continue; // nothing to compare with
            strWanted = secret->second;
        }
        // A key missing from found is unchecked when its group's read failed; otherwise it is not
        // taken, with an empty found value.
        if (it == found.end()) {
            if (std::ranges::any_of(unread,
                                    [&](const auto& fnKey) { return fnKey(item.m_strKey); }))
                verify.m_unchecked.push_back(item.m_strKey);
            else
                notTaken(item, {});
            continue;
        }
        // WEP keys compare without case; every other item must match exactly.
        const bool bSame = item.m_strKey.starts_with("WEP_Key_") ? SameWepKey(strWanted, it->second)
                                                                 : strWanted == it->second;
        if (!bSame)
            notTaken(item, it->second);
        else
            ++verify.m_nItemsHeld;
    }
    // Any mismatch outranks unread items. The result is Verified only when every checked item
    // held.
    if (!verify.m_notTaken.empty()) {
        verify.m_eResult = EVerify::NotTaken;
    } else if (!verify.m_unchecked.empty()) {
        verify.m_eResult = EVerify::NoAnswer;
    } else {
        verify.m_eResult = EVerify::Verified;
        outcome.Record(EStep::Verify, true);
    }
}

// Decides whether to read back and how, then ends the journal entry. After a success the read-back
// can turn the outcome into NotTaken or VerifyNoAnswer; after a failure it only fills the verify
// result.
void CPlannedWrite::Finish(COutcome& outcome, EReadBackWait eWait,
                           long long nImageBytesAcknowledged, long long nImageBytes) {
    outcome.m_pPlan = m_pPlan;
    outcome.m_strSnapshot = m_strSnapshot;
    // A confirmed transfer counts as written even when no set was sent.
    const bool bWrote = outcome.WroteAnything() || outcome.WasConfirmed(EStep::Transfer);
    // A write that failed after it sent something: what does the access point hold now?
    // Not after the user ended a wait, nor for the factory defaults (the factory's own) or a
    // password alone (the community to ask with is the question).
    // A set the access point answered with an error is not taken at all: when that was the
    // first write, nothing was written.
    const bool bRefusedFirst =
        !outcome.IsNoAnswer() && std::ranges::none_of(outcome.m_confirmed, [](EStep eStep) {
            return eStep == EStep::WriteSettings || eStep == EStep::WriteKeys ||
                   eStep == EStep::WriteWepMode || eStep == EStep::WriteMacSwitch ||
                   eStep == EStep::WriteMacTable || eStep == EStep::WritePassword ||
                   eStep == EStep::Restart;
        });
    // Example: a first set answered with an error rather than silence, with no image bytes
    // acknowledged, leaves bSentSome false, so nothing is read back.
    const bool bSentSome =
        (outcome.WroteAnything() && !bRefusedFirst) || nImageBytesAcknowledged > 0;
    // When only the password changed, there is nothing to read back.
    const bool bReadable = std::ranges::any_of(m_pPlan->m_items, [](const CPlanItem& item) {
        return item.m_bChanged && !item.Refused() && item.m_strKey != ITEM_PASSWORD;
    });
    if (!outcome.m_bOk && !outcome.m_bCancelled && m_bBegun && bSentSome && bReadable &&
        m_pPlan->m_eOperation != EPlanOperation::LoadDefaults &&
        outcome.m_nSnmpError != SNMP_RESULT_CANCELLED) {
        // A failure by silence waits the held polls for an answer; any other failure reads at
        // once.
        ReadBack(outcome, outcome.IsNoAnswer() ? EReadBackWait::AfterSilence : EReadBackWait::None);
        outcome.m_verify.m_bAfterFailure = true;
        // The image byte counts are copied only when non-negative.
        if (nImageBytesAcknowledged >= 0) {
            outcome.m_verify.m_nImageBytesAcknowledged = nImageBytesAcknowledged;
            outcome.m_verify.m_nImageBytes = nImageBytes;
        }
    } else if (outcome.m_bOk && bWrote) {
        ReadBack(outcome, eWait);
        // A successful write whose read-back finds a mismatch or gets no answer becomes a failure.
        if (outcome.m_verify.m_eResult == EVerify::NotTaken) {
            outcome.m_bOk = false;
            outcome.Fail(EFailure::NotTaken);
        } else if (outcome.m_verify.m_eResult == EVerify::NoAnswer) {
            outcome.m_bOk = false;
            outcome.Fail(EFailure::VerifyNoAnswer, SNMP_RESULT_TIMEOUT);
        }
    }
    // Without a begun write and a snapshot, there is no journal entry to end.
    if (!m_bBegun || m_strSnapshot.empty())
        return;
    m_entry.m_strOutcome = outcome.m_bOk          ? "ok"
                           : outcome.m_bCancelled ? "cancelled"
                                                  : FailureCode(outcome.m_eFailure);
    m_entry.m_strVerify = VerifyCode(outcome.m_verify.m_eResult);
    CJournalFault fault;
    // A failure to end the entry is shown and added as a diagnostic, with the journal folder when
    // the fault has no path; the outcome itself is not changed.
    if (!EndJournalEntry(m_session.Journal(), m_entry, &fault)) {
        const CDiagnostic diagnostic{EDiagnostic::JournalIndexFailed,
                                     fault.m_strPath.empty() ? m_session.Journal().m_strFolder
                                                             : fault.m_strPath};
        m_session.FrontEnd().Noticed(diagnostic);
        outcome.m_diagnostics.push_back(diagnostic);
    }
}

} // namespace orvan
