// SPDX-License-Identifier: GPL-3.0-or-later
// CSnmpManager: connecting, discovery and passwords.

#include "snmp/SnmpManagerRun.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>
#include <unistd.h>

#include "common/HexText.h"
#include "common/SecretMemory.h"
#include "common/TextScan.h"
#include "rules/PrivacyRules.h"

namespace orvan {

// --- connect -----------------------------------------------------------------------------

bool CSnmpManager::ConnectToAgent(const std::string& strAddress, const std::string& strCommunity) {
    // Nothing is sent unless GuardIdle allows it, and a refusal returns false at once.
    if (!GuardIdle())
        return false;
    // The port is set once, before the run, because RunRequest repeats only the lambda.
    // SendRequest sets the host and a time-out that grows with each attempt: with a 1000 ms step
    // and three attempts, the waits are 1000, 2000 and 3000 ms.
    m_pControl->SetRemotePort(m_settings.nAgentPort);
    // RunRequest repeats the lambda only while m_nLastError is SNMP_RESULT_TIMEOUT and attempts
    // remain. A refused or unacceptable answer ends the run at once.
    const bool bOk = RunRequest([&] {
        SendRequest(
            strAddress, strCommunity, SNMP_MESSAGE_GET,
            [&] {
                // The order fixes the answer's layout: OnConnectResponse reads sysDescr as
                // variable 1.
                AddGetVariable("sysDescr");
                AddGetVariable("operChannelID");
            },
            &CSnmpManager::OnConnectResponse);
    });
    // The community and the firmware flags are stored only after an answered, accepted run.
    if (bOk)
        SetConnected(strCommunity);
    return bOk;
}

// Takes the community as the current one, wiping the old string first so that no copy of it stays
// in m_strCommunity's buffer. The firmware flags come from m_strSysDescr, so a response handler
// must have filled it before this is called.
void CSnmpManager::SetConnected(const std::string& strCommunity) {
    m_nState = SNMP_STATE_CONNECTED;
    WipeSecret(m_strCommunity);
    m_strCommunity = strCommunity;
    const CFirmwareVersion firmware = ParseFirmwareVersion(ExtractVersion(m_strSysDescr));
    m_bOldFirmware = firmware.m_bOldFirmware;
    m_bNoSsidBroadcast = firmware.m_bNoSsidBroadcast;
}

// Only the two failure statuses are written here; on success m_nLastError keeps the SNMP_RESULT_OK
// that SendRequest set before sending.
void CSnmpManager::OnConnectResponse() {
    const long nStatus = Response().GetErrorStatus();
    if (nStatus == SNMP_NO_ERROR) {
        // The answering host becomes the agent that every later request of the connection is sent
        // to.
        m_strAgent = m_pControl->GetRemoteHost();
        m_strSysDescr = VarText(1);
    } else if (nStatus == SNMP_AUTHORIZATION_ERROR) {
        m_nLastError = SNMP_RESULT_REFUSED;
    } else {
        // Without this the connection would count as open with no agent address.
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    }
}

// Each attempt sends the read-community probe and the password's connect request together, and
// gives both outcomes to result. True is returned only when the connect itself succeeded.
bool CSnmpManager::ProbeAndConnect(const std::string& strAddress,
                                   const std::string& strProbeCommunity,
                                   const std::string& strPassword,
                                   const FnProbeSettles& fnProbeSettles, CProbeAndConnect& result) {
    // Requests below are built only for results still equal to SNMP_RESULT_TIMEOUT, so the reset
    // state decides what the first attempt sends.
    result = {};
    if (!GuardIdle())
        return false;
    m_pControl->SetRemotePort(m_settings.nAgentPort);
    // These pointers let OnProbeAndConnectResponse reach the caller's data during Send. They are
    // cleared after the run, so a late answer finds null and is ignored.
    m_pProbeAndConnect = &result;
    m_pfnProbeSettles = &fnProbeSettles;
    m_probeIds.clear();
    std::vector<long> passwordIds;
    // The attempt counts as done when the connect succeeded, when the probe settled, or when
    // neither result is still a time-out. With both refused it is settled; with the connect
    // refused and the probe still silent it is not, so the attempt is reported as a time-out and
    // RunRequest sends the probe again.
    auto settled = [&] {
        return result.nConnectResult == SNMP_RESULT_OK || result.bProbeSettled ||
               (result.nProbeResult != SNMP_RESULT_TIMEOUT &&
                result.nConnectResult != SNMP_RESULT_TIMEOUT);
    };
    const bool bRun = RunRequest([&] {
        m_frontEnd.BeginWait(
            {CWaitProgress::EKind::Answer, strAddress, m_nRetry + 1, m_timings.nMaxAttempts, true});
        // The same growing time-out as SendRequest, because this path builds its messages by hand.
        m_pControl->SetTimeout(m_timings.nRequestTimeoutStepMs * (m_nRetry + 1));
        m_pControl->SetRemoteHost(strAddress);
        CSnmpMessage& message = m_pControl->Message();
        // The list is rebuilt on every attempt, so it holds only the IDs that this attempt's send
        // takes.
        m_acceptedIds.clear();
        // Both requests ask what a connect asks; each answered one is not sent again, and
        // an answer to an earlier attempt of either still counts.
        auto build = [&](const std::string& strCommunity, std::vector<long>& ids) {
            message.Clear();
            message.SetCommunity(strCommunity);
            message.SetType(SNMP_MESSAGE_GET);
            message.SetRequestId(m_nRequestId);
            AddGetVariable("sysDescr");
            AddGetVariable("operChannelID");
            // Each earlier ID of the same kind is accepted for the new request, so a late answer
            // to attempt one still settles attempt two.
            for (const long nEarlierId : ids) {
                m_pControl->AcceptEarlierAttempt(m_nRequestId, nEarlierId);
                m_acceptedIds.push_back(nEarlierId);
            }
            // m_probeIds is a member because the response handler uses it to tell probe answers
            // from password answers; the password's IDs only need to live for this run.
            ids.push_back(m_nRequestId);
            m_acceptedIds.push_back(m_nRequestId);
            ++m_nRequestId;
        };
        // The probe is copied because build reuses the one control message for the password
        // request.
        std::optional<CSnmpMessage> probe;
        if (result.nProbeResult == SNMP_RESULT_TIMEOUT) {
            build(strProbeCommunity, m_probeIds);
            probe = message;
        }
        if (result.nConnectResult == SNMP_RESULT_TIMEOUT) {
            build(strPassword, passwordIds);
            // The probe goes first, as it would alone; the password's request beside it.
            if (probe) {
                m_pControl->AddRequest(message);
                // The queued password message is wiped before the probe copy is assigned into the
                // message that Send transmits.
                message.Wipe();
                message = *probe;
            }
        }
        // These steps match the end of SendRequest: the continuation must be in place before Send,
        // which delivers the answers.
        m_pfnContinuation = &CSnmpManager::OnProbeAndConnectResponse;
        m_nLastError = SNMP_RESULT_OK;
        m_bBusy = true;
        m_pControl->Send();
        // The handler never writes m_nLastError, so unless the run was cancelled the attempt's
        // outcome comes from settled alone.
        if (m_nLastError != SNMP_RESULT_CANCELLED)
            m_nLastError = settled() ? SNMP_RESULT_OK : SNMP_RESULT_TIMEOUT;
    });
    // These are cleared on every path, so a handler called after the run finds nothing to write
    // into.
    m_pProbeAndConnect = nullptr;
    m_pfnProbeSettles = nullptr;
    m_probeIds.clear();
    // A successful connect wins whatever the probe did, and it overrides any time-out left by the
    // run.
    if (result.nConnectResult == SNMP_RESULT_OK) {
        SetConnected(strPassword);
        m_nLastError = SNMP_RESULT_OK;
        return true;
    }
    // A run that ended on its own terms leaves the connect's result; a cancel or a
    // component failure stays what it was.
    if (bRun || m_nLastError == SNMP_RESULT_TIMEOUT)
        m_nLastError = result.nConnectResult;
    return false;
}

// Runs for each answer during Send, for the probe or the connect from any attempt. It fills the
// matching half of result and stops the wait once the outcome is decided.
void CSnmpManager::OnProbeAndConnectResponse() {
    if (!m_pProbeAndConnect)
        return;
    CProbeAndConnect& result = *m_pProbeAndConnect;
    // Request IDs, not the community, tell the two answers apart, including late answers to
    // earlier attempts.
    const bool bProbe =
        std::ranges::find(m_probeIds, Response().GetRequestId()) != m_probeIds.end();
    const long nStatus = Response().GetErrorStatus();
    int nResult = nStatus == SNMP_NO_ERROR              ? SNMP_RESULT_OK
                  : nStatus == SNMP_AUTHORIZATION_ERROR ? SNMP_RESULT_REFUSED
                                                        : SNMP_RESULT_UNACCEPTABLE;
    std::string strSysDescr;
    if (nResult == SNMP_RESULT_OK) {
        try {
            // A malformed answer makes VarText throw; it then counts as unacceptable rather than
            // as a success without a description.
            strSysDescr = VarText(1);
        } catch (const CSnmpException&) {
            Notice(EDiagnostic::UnexpectedAnswer, "OnProbeAndConnectResponse");
            nResult = SNMP_RESULT_UNACCEPTABLE;
        }
    }
    if (bProbe) {
        // Only the first answer of each kind counts; a second one from an earlier attempt is
        // ignored.
        if (result.nProbeResult != SNMP_RESULT_TIMEOUT)
            return;
        result.nProbeResult = nResult;
        result.strProbeSysDescr = strSysDescr;
        // An access point that answers the read community with an error is not opened, as
        // when the probe goes alone.
        if (nResult == SNMP_RESULT_UNACCEPTABLE ||
            (nResult == SNMP_RESULT_OK && m_pfnProbeSettles && *m_pfnProbeSettles &&
             (*m_pfnProbeSettles)(strSysDescr)))
            result.bProbeSettled = true;
    } else {
        if (result.nConnectResult != SNMP_RESULT_TIMEOUT)
            return;
        result.nConnectResult = nResult;
        // The agent address is recorded only for the connect; the probe's answer never selects an
        // agent.
        if (nResult == SNMP_RESULT_OK) {
            m_strAgent = m_pControl->GetRemoteHost();
            m_strSysDescr = strSysDescr;
        }
    }
    // StopWaiting ends the wait as soon as the outcome is known. Otherwise Send waits out the
    // time-out for the other answer.
    if (result.nConnectResult == SNMP_RESULT_OK || result.bProbeSettled)
        m_pControl->StopWaiting();
}

// --- discovery ---------------------------------------------------------------------------

bool CSnmpManager::DiscoverAccessPoints(std::vector<CAPEntry>& entries, int nTimeoutMs,
                                        const FnFound& fnFound, std::size_t nMaxEntries) {
    // These conditions refuse a second discovery or any overlap with a running request, before
    // entries is touched.
    if (m_nState == SNMP_STATE_NO_COMPONENT || m_nState == SNMP_STATE_DISCOVERING || !m_pControl ||
        m_pControl->GetState() == SNMP_CONTROL_SENDING || m_bBusy)
        return false;
    // There is no RunRequest here: one broadcast, no retries, and every host that answers is
    // collected during the single wait.
    m_frontEnd.BeginBlocking();
    try {
        CSnmpMessage& message = m_pControl->Message();
        message.Clear();
        message.SetType(SNMP_MESSAGE_GET);
        message.SetRequestId(m_nRequestId);
        ++m_nRequestId;
        // Never an access point's password on a broadcast: the read community only.
        message.SetCommunity(m_settings.strDiscoveryCommunity);
        // The order fixes the variable numbers that OnDiscoveryResponse reads: 1 description, 2
        // mask, 3 MAC, 4 name.
        AddGetVariable("sysDescr");
        AddGetVariable("operIPMask");
        AddGetVariable("operEthernetAddress");
        AddGetVariable("operAccessPointName");
        // A value of 0 or below takes the configured default.
        m_pControl->SetTimeout(nTimeoutMs > 0 ? nTimeoutMs : m_timings.nDiscoveryTimeoutMs);
        m_pControl->SetRemoteHost(m_settings.strDiscoveryAddress);
        m_pControl->SetRemotePort(m_settings.nAgentPort);
        m_pEntries = &entries;
        // An empty function is stored as null, so the handler's single null check covers both
        // cases.
        m_pfnFound = fnFound ? &fnFound : nullptr;
        m_nMaxEntries = nMaxEntries;
        m_bDiscoveryLimitMet = false;
        m_pfnContinuation = &CSnmpManager::OnDiscoveryResponse;
        m_nLastError = SNMP_RESULT_OK;
        m_nState = SNMP_STATE_DISCOVERING;
        m_bBusy = true;
        // Send waits for the whole time-out, and OnDiscoveryResponse runs once per answer.
        m_pControl->Send();
    } catch (const CSnmpException& e) {
        // Build or send failures go to HandleRequestFailure; the reset below still runs, so the
        // manager is left idle.
        HandleRequestFailure(e);
    }
    m_frontEnd.EndBlocking();
    m_bBusy = false;
    m_nState = SNMP_STATE_IDLE;
    m_pEntries = nullptr;
    m_pfnFound = nullptr;
    // A broadcast normally ends by timing out, so a time-out counts as success here.
    return m_nLastError == SNMP_RESULT_OK || m_nLastError == SNMP_RESULT_TIMEOUT;
}

void CSnmpManager::OnDiscoveryResponse() {
    if (!m_pEntries || Response().GetErrorStatus() != SNMP_NO_ERROR)
        return;
    std::vector<CAPEntry>& entries = *m_pEntries;
    const std::string strAddress = m_pControl->GetRemoteHost();
    // A host that answers twice keeps only its first entry.
    for (const CAPEntry& known : entries)
        if (known.m_strIpAddress == strAddress)
            return;
    CAPEntry entry;
    entry.m_strIpAddress = strAddress;
    entry.m_strInterface = m_pControl->GetReceivingInterface();
    try {
        // The firmware is read from the version text in sysDescr.
        const CFirmwareVersion firmware = ParseFirmwareVersion(ExtractVersion(VarText(1)));
        entry.m_firmware = FirmwareVersionOf(firmware.m_nMajor, firmware.m_nMinor);
        entry.m_strSubnetMask = VarText(2);
        const std::vector<uint8_t> mac = VarBytes(3);
        entry.m_strMacAddress = FormatHexBytes(mac.data(), mac.size(), true);
        // The name is optional: an answer with three variables is still listed.
        if (Response().Variables().GetCount() >= 4)
            entry.m_strName = VarText(4);
    } catch (const CSnmpException&) {
        // An answer we cannot read is not an access point we can list.
        return;
    }
    // A full table takes no more answers; that one came is the caller's to tell.
    if (entries.size() >= m_nMaxEntries) {
        // The limit is checked only after the answer proved readable, so only a valid extra access
        // point sets the flag. With nMaxEntries 5, the sixth distinct host sets it and is not
        // added.
        m_bDiscoveryLimitMet = true;
        return;
    }
    entries.push_back(std::move(entry));
    if (m_pfnFound)
        (*m_pfnFound)(entries.back());
}

// --- passwords ---------------------------------------------------------------------------

bool CSnmpManager::CheckWriteAccess() {
    // Refused while a request is running or no control exists.
    if (!m_pControl || m_pControl->GetState() == SNMP_CONTROL_SENDING || m_bBusy)
        return false;
    // Opening for writing must change nothing: the check writes back the preamble type the
    // access point holds. Only a value it does not read out (an error status, no integer)
    // is written as 2; silence ends the check before anything is written.
    m_onPreambleType.reset();
    const bool bRead = RunRequest([&] {
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_GET,
            [&] { AddGetVariable("operPreambleType"); }, &CSnmpManager::GetPreambleValue);
    });
    // A failed read, silence included, returns before any SET is sent.
    if (!bRead)
        return false;
    // PREAMBLE_TYPE_UNREAD is used when GetPreambleValue stored nothing.
    const int nPreamble = m_onPreambleType.value_or(PREAMBLE_TYPE_UNREAD);
    // ValidatePreambleSetValue fails only an authorization error; any other status leaves the
    // run's SNMP_RESULT_OK.
    const bool bOk = RunRequest([&] {
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_SET,
            [&] { AddSetVariableInt("operPreambleType", nPreamble); },
            &CSnmpManager::ValidatePreambleSetValue);
    });
    return bOk;
}

void CSnmpManager::GetPreambleValue() {
    // Only an integer answer with no error status is taken.
    if (Response().GetErrorStatus() != SNMP_NO_ERROR || Response().Variables().GetCount() < 1 ||
        Response().Variables().Item(1).GetType() != SNMP_VAR_INTEGER)
        return;
    try {
        // As the answer carried it: a value outside 32 bits is no preamble type to write back.
        const std::string strValue = VarText(1);
        int nValue = 0;
        const char* const pszEnd = strValue.data() + strValue.size();
        // The whole text must parse into an int. "3" gives 3 and "-1" gives -1, while "5000000000"
        // is out of range and nothing is stored.
        const auto [pszStop, error] = std::from_chars(strValue.data(), pszEnd, nValue);
        if (error == std::errc() && pszStop == pszEnd)
            m_onPreambleType = nValue;
    } catch (const CSnmpException&) {
        Notice(EDiagnostic::UnexpectedAnswer, "GetPreambleValue");
    }
}

void CSnmpManager::ValidatePreambleSetValue() {
    if (Response().GetErrorStatus() == SNMP_AUTHORIZATION_ERROR)
        m_nLastError = SNMP_RESULT_REFUSED;
}

bool CSnmpManager::SetPassword(const std::string& strNewPassword) {
    if (!m_pControl || m_pControl->GetState() == SNMP_CONTROL_SENDING || m_bBusy)
        return false;
    // Both passwords are set to the same value. m_strNewCommunity is filled while the message is
    // built, so ValidateAuthorizedSetValue can compare the echo with it.
    auto setWith = [&](const std::string& strCommunity) {
        return RunRequest([&] {
            SendRequest(
                m_strAgent, strCommunity, SNMP_MESSAGE_SET,
                [&] {
                    AddSetVariableText("AuthorizedAdminPass", strNewPassword);
                    AddSetVariableText("AuthorizedManufactPass", strNewPassword);
                    m_strNewCommunity = strNewPassword;
                },
                &CSnmpManager::ValidateAuthorizedSetValue);
        });
    };
    // The first try uses the community the connection was opened with.
    bool bOk = setWith(m_strCommunity);
    // An attempt whose answer was lost may have changed the password already; the next
    // attempt, still with the old one, is then refused. Setting it once more with the new
    // password tells the two apart instead of reporting a change that took place as failed.
    if (!bOk && m_nRetry > 0 && m_nLastError == SNMP_RESULT_UNACCEPTABLE &&
        Response().GetErrorStatus() == SNMP_AUTHORIZATION_ERROR && strNewPassword != m_strCommunity)
        bOk = setWith(strNewPassword);
    // The stored community changes only after an accepted echo, so a failure leaves the old one in
    // use.
    if (bOk)
        m_strCommunity = m_strNewCommunity;
    return bOk;
}

bool CSnmpManager::ForgetCommunity() {
    // A send in progress would still need the secrets, so they are kept while one runs.
    if (m_bBusy || (m_pControl && m_pControl->GetState() == SNMP_CONTROL_SENDING))
        return false;
    WipeSecret(m_strCommunity);
    WipeSecret(m_strNewCommunity);
    if (m_pControl)
        m_pControl->ForgetSecrets();
    // Without a community the connection cannot go on, so the state falls back to idle.
    if (m_nState == SNMP_STATE_CONNECTED)
        m_nState = SNMP_STATE_IDLE;
    return true;
}

void CSnmpManager::ValidateAuthorizedSetValue() {
    try {
        // The agent must echo exactly the new password, and an error status fails the change as
        // well.
        if (VarText(1) != m_strNewCommunity)
            m_nLastError = SNMP_RESULT_UNACCEPTABLE;
        if (Response().GetErrorStatus() != SNMP_NO_ERROR)
            m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    } catch (const CSnmpException&) {
        Notice(EDiagnostic::UnexpectedAnswer, "ValidateAuthorizedSetValue");
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    }
}

} // namespace orvan
