// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Privacy.h"

#include <span>

#include "common/SecretMemory.h"
#include "operations/SessionAccess.h"

namespace orvan {

static CPrivacyReadOutcome ReadPrivacyUnnoted(CSession& session) {
    CPrivacyReadOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CPrivacySettings> privacy = manager.GetPrivacySettings();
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
    outcome.m_applied =
        PrepareApplyKeys(request.m_nModeIndex, request.m_bPassPhraseMode, request.m_strPassPhrase,
                         std::span<std::string, 4>(privacy.m_strKey));
    for (std::size_t i = 0; i < 4; ++i)
        outcome.m_keys[i] = privacy.m_strKey[i];
    if (!outcome.m_applied.m_oWepMode) {
        // No mode chosen, or no key could be made: nothing is written.
        outcome.Fail(EFailure::WritePrivacyFailed);
        return outcome;
    }
    privacy.m_eWepMode = *outcome.m_applied.m_oWepMode;
    privacy.m_nDefaultKeyId = request.m_nDefaultKeyId;

    CSnmpManager& manager = CSessionAccess::Manager(session);
    const bool bWritten = manager.SetPrivacySettings(privacy);
    for (std::string& strKey : privacy.m_strKey)
        WipeSecret(strKey);
    outcome.Record(EStep::WriteKeys, bWritten);
    outcome.Record(EStep::WriteWepMode, bWritten);
    if (!bWritten) {
        outcome.Fail(EFailure::WritePrivacyFailed, manager.GetLastError());
        return outcome;
    }
    if (!outcome.Record(EStep::Restart, manager.ResetAccessPoint())) {
        outcome.Fail(EFailure::RestartFailed, manager.GetLastError());
        return outcome;
    }

    // The new keys take effect with the restart: wait until the access point answers.
    const CTimings& timings = session.Timings();
    outcome.Record(EStep::WaitRestart, false);
    for (int nPoll = 1; nPoll <= timings.nPrivacyPolls; ++nPoll) {
        if (fnProgress)
            fnProgress(EStep::WaitRestart, nPoll, timings.nPrivacyPolls);
        if (!WaitAlive(session.FrontEnd(), timings.nPrivacyPollIntervalMs,
                       timings.nKeepAliveIntervalMs)) {
            outcome.Fail(EFailure::WritePrivacyFailed, SNMP_RESULT_CANCELLED);
            return outcome;
        }
        outcome.m_nPolls = nPoll;
        if (manager.GetPrivacySettings()) {
            outcome.Record(EStep::WaitRestart, true);
            outcome.Succeed();
            return outcome;
        }
        // The user ended the wait: no more polls.
        if (manager.GetLastError() == SNMP_RESULT_CANCELLED) {
            outcome.Fail(EFailure::WritePrivacyFailed, SNMP_RESULT_CANCELLED);
            return outcome;
        }
    }
    outcome.Fail(EFailure::WritePrivacyFailed, SNMP_RESULT_TIMEOUT);
    return outcome;
}

CPrivacyReadOutcome ReadPrivacy(CSession& session) {
    return Noted(session, ReadPrivacyUnnoted(session));
}

CPrivacyOutcome ApplyPrivacy(CSession& session, const CPrivacyRequest& request,
                             const FnProgress& fnProgress) {
    return Noted(session, ApplyPrivacyUnnoted(session, request, fnProgress));
}

} // namespace orvan
