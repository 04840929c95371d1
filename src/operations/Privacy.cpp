// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Privacy.h"

#include <algorithm>
#include <cctype>
#include <span>

#include "common/SecretMemory.h"
#include "operations/PlanSupport.h"
#include "operations/SessionAccess.h"

namespace orvan {

// Both failures leave m_privacy as it was default-built. WithKeys asks the manager for the keys as
// well; WithoutKeys asks for the mode and the default key only.
static CPrivacyReadOutcome ReadPrivacyUnnoted(CSession& session, EPrivacyRead eRead) {
    CPrivacyReadOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CPrivacySettings> privacy =
        manager.GetPrivacySettings(eRead == EPrivacyRead::WithKeys);
    // The read step is recorded whether it worked or not. A failed read carries the manager's last
    // error.
    if (!outcome.Record(EStep::ReadPrivacy, privacy.has_value())) {
        outcome.Fail(EFailure::ReadPrivacyFailed, manager.GetLastError());
        return outcome;
    }
    outcome.m_privacy = *privacy;
    outcome.Succeed();
    return outcome;
}

CWepKeysGiven KeysGivenOf(const CPrivacyRequest& request) {
    CWepKeysGiven given;
    // The key work makes keys from the pass phrase only in pass-phrase entry, and only from
    // one that is not empty (PrepareApplyKeys).
    given.m_bFromPassPhrase = request.m_bPassPhraseMode && !request.m_strPassPhrase.empty();
    // The typed flags are copied as they stand. CheckWepKeysGiven judges them together with
    // m_bFromPassPhrase.
    given.m_typed = request.m_typedKeys;
    return given;
}

ERuleCheck CheckPrivacyKeys(const CPrivacyRequest& request) {
    return CheckWepKeysGiven(request.m_nModeIndex, KeysGivenOf(request), request.m_nDefaultKeyId);
}

static CPrivacyOutcome ApplyPrivacyUnnoted(CSession& session, const CPrivacyRequest& request,
                                           const FnProgress& fnProgress) {
    CPrivacyOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    // This firmware test comes before the key rule, so a 128-bit request on the wrong firmware
    // fails with NeedsOtherFirmware even when its keys are missing too.
    if (request.m_nModeIndex == WEP_INDEX_128 && !Supports128BitWep(session.Firmware())) {
        outcome.Fail(EFailure::NeedsOtherFirmware);
        return outcome;
    }
    outcome.m_eRuleCheck = CheckPrivacyKeys(request);
    if (outcome.m_eRuleCheck != ERuleCheck::Ok) {
        outcome.Fail(EFailure::WepKeyMissing);
        return outcome;
    }
    CPrivacySettings privacy;
    for (std::size_t i = 0; i < 4; ++i)
        privacy.m_strKey[i] = request.m_keys[i];
    // PrepareApplyKeys works on privacy.m_strKey in place through the four-element span, so keys
    // made from a pass phrase replace the typed texts there.
    outcome.m_applied =
        PrepareApplyKeys(request.m_nModeIndex, request.m_bPassPhraseMode, request.m_strPassPhrase,
                         std::span<std::string, 4>(privacy.m_strKey));
    // The outcome gets the keys as made, so the dialog can show what is about to be sent.
    for (std::size_t i = 0; i < 4; ++i)
        outcome.m_keys[i] = privacy.m_strKey[i];
    if (!outcome.m_applied.m_oWepMode) {
        // No mode chosen, or no key could be made: nothing is written.
        outcome.Fail(EFailure::WritePrivacyFailed);
        return outcome;
    }
    privacy.m_eWepMode = *outcome.m_applied.m_oWepMode;
    privacy.m_nDefaultKeyId = request.m_nDefaultKeyId;
    // The wipers are built after the keys are final. As later locals, they are destroyed before
    // privacy on every return below.
    CSecretWiper wipeKeys[] = {CSecretWiper(privacy.m_strKey[0]), CSecretWiper(privacy.m_strKey[1]),
                               CSecretWiper(privacy.m_strKey[2]),
                               CSecretWiper(privacy.m_strKey[3])};

    CSnmpManager& manager = CSessionAccess::Manager(session);
    // ReadForPlan records its own step and failure, so only the return is left here.
    const std::optional<CAPConfig> config = ReadForPlan(manager, outcome);
    if (!config)
        return outcome;
    const std::optional<CPrivacySettings> current = manager.GetPrivacySettings();
    if (!outcome.Record(EStep::ReadPrivacy, current.has_value())) {
        outcome.Fail(EFailure::ReadPrivacyFailed, manager.GetLastError());
        return outcome;
    }
    CPlan plan = NewPlan(session, EPlanOperation::Privacy, *config);
    // The plan shows the mode and the default key in the clear. Each key is a secret item that
    // records only whether it changes. SameWepKey ignores case, so "ab" against "AB" is no change.
    plan.m_items.push_back(PlanItem(ITEM_WEP, std::string(WepModeWord(current->m_eWepMode)),
                                    std::string(WepModeWord(privacy.m_eWepMode))));
    plan.m_items.push_back(PlanItem(ITEM_WEP_DEFAULT_KEY, std::to_string(current->m_nDefaultKeyId),
                                    std::to_string(privacy.m_nDefaultKeyId)));
    for (int n = 1; n <= 4; ++n)
        plan.m_items.push_back(SecretItem(
            WepKeyItem(n), !SameWepKey(current->m_strKey[n - 1], privacy.m_strKey[n - 1])));
    // WepOn is flagged only for a switch from off to on; a change between 64 and 128 bits is not.
    if (privacy.m_eWepMode != EWepMode::Off && current->m_eWepMode == EWepMode::Off)
        plan.m_flags.push_back(EPlanFlag::WepOn);
    // An empty address: a privacy write does not move the access point.
    AddRestart(plan, {});
    CPlannedWrite write(session, std::move(plan));
    // The written keys go to the planned write, never into the plan, for the read-back to compare
    // with.
    for (int n = 1; n <= 4; ++n)
        write.ExpectSecret(WepKeyItem(n), privacy.m_strKey[n - 1]);
    if (!write.Begin(outcome, EFailure::None))
        return outcome;
    // Written in full, then waited for: the read-back follows either way.
    auto writeAndWait = [&] {
        const bool bWritten = manager.SetPrivacySettings(privacy);
        // One call carries both steps, so both get its result.
        outcome.Record(EStep::WriteKeys, bWritten);
        outcome.Record(EStep::WriteWepMode, bWritten);
        if (!bWritten) {
            outcome.Fail(EFailure::WritePrivacyFailed, manager.GetLastError());
            return;
        }
        if (!outcome.Record(EStep::Restart, manager.ResetAccessPoint())) {
            outcome.Fail(EFailure::RestartFailed, manager.GetLastError());
            return;
        }

        // The new keys take effect with the restart: wait until the access point answers.
        const CTimings& timings = session.Timings();
        // The wait is recorded as failed first; only an answer below turns it to done. A timeout
        // or a cancel leaves it failed.
        outcome.Record(EStep::WaitRestart, false);
        for (int nPoll = 1; nPoll <= timings.nPrivacyPolls; ++nPoll) {
            if (fnProgress)
                fnProgress(EStep::WaitRestart, nPoll, timings.nPrivacyPolls);
            if (!WaitAlive(session.FrontEnd(), timings.nPrivacyPollIntervalMs,
                           timings.nKeepAliveIntervalMs)) {
                outcome.Fail(EFailure::WritePrivacyFailed, SNMP_RESULT_CANCELLED);
                return;
            }
            // m_nPolls counts the attempts, the last one included. With nPrivacyPolls = 3 and an
            // answer on the second poll, it ends at 2.
            outcome.m_nPolls = nPoll;
            if (manager.GetPrivacySettings()) {
                outcome.Record(EStep::WaitRestart, true);
                outcome.Succeed();
                return;
            }
            // The user ended the wait: no more polls.
            if (manager.GetLastError() == SNMP_RESULT_CANCELLED) {
                outcome.Fail(EFailure::WritePrivacyFailed, SNMP_RESULT_CANCELLED);
                return;
            }
        }
        outcome.Fail(EFailure::WritePrivacyFailed, SNMP_RESULT_TIMEOUT);
    };
    writeAndWait();
    // The wait has already happened inside writeAndWait, so the read-back waits no more.
    write.Finish(outcome, EReadBackWait::None);
    return outcome;
}

// Each public entry point runs its unnoted body and adds what the manager noticed during it.
CPrivacyReadOutcome ReadPrivacy(CSession& session, EPrivacyRead eRead) {
    return Noted(session, ReadPrivacyUnnoted(session, eRead));
}

CPrivacyOutcome ApplyPrivacy(CSession& session, const CPrivacyRequest& request,
                             const FnProgress& fnProgress) {
    return Noted(session, ApplyPrivacyUnnoted(session, request, fnProgress));
}

} // namespace orvan
