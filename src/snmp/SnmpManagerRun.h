// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The request run of CSnmpManager, shared by the files that hold its operations: the
// attempts with their growing time-outs, one request of an attempt, and the runners of
// the configuration reads and the MAC exchanges. Only the manager's own files include it.

#include "snmp/SnmpManager.h"

namespace orvan {

template <typename Fn> bool CSnmpManager::RunRequest(Fn fnAttempt) {
    m_nRetry = 0;
    m_attemptIds.clear();
    // The IDs belong to this run only: an answer to it that comes after it ended is dropped.
    struct CAttemptsGuard {
        CSnmpManager& manager;
        ~CAttemptsGuard() {
            manager.m_attemptIds.clear();
            manager.m_acceptedIds.clear();
        }
    } attemptsGuard{*this};
    for (;;) {
        m_nRequestOfAttempt = 0;
        m_frontEnd.BeginBlocking();
        try {
            fnAttempt();
        } catch (const CSnmpException& e) {
            HandleRequestFailure(e);
        }
        m_frontEnd.EndWait();
        m_frontEnd.EndBlocking();
        m_bBusy = false;
        if (m_nLastError == SNMP_RESULT_OK)
            return true;
        if (m_nLastError == SNMP_RESULT_TIMEOUT && m_nRetry < m_timings.nMaxAttempts - 1) {
            ++m_nRetry;
            continue;
        }
        return false;
    }
}

template <typename Fn>
void CSnmpManager::SendRequest(const std::string& strHost, const std::string& strCommunity,
                               int nType, Fn fnVariables, Continuation pfnContinuation,
                               bool bClearLastError) {
    if (!bClearLastError && m_nLastError == SNMP_RESULT_CANCELLED)
        return;
    m_frontEnd.BeginWait(
        {CWaitProgress::EKind::Answer, strHost, m_nRetry + 1, m_timings.nMaxAttempts, true});
    m_pControl->SetTimeout(m_timings.nRequestTimeoutStepMs * (m_nRetry + 1));
    m_pControl->SetRemoteHost(strHost);
    CSnmpMessage& message = m_pControl->Message();
    message.Clear();
    message.SetCommunity(strCommunity);
    message.SetType(nType);
    message.SetRequestId(m_nRequestId);
    fnVariables();
    // An answer to an earlier attempt of this request, late as it may be, answers it too.
    const std::size_t nPlace = m_nRequestOfAttempt++;
    if (m_attemptIds.size() <= nPlace)
        m_attemptIds.resize(nPlace + 1);
    m_acceptedIds.clear();
    for (const long nEarlierId : m_attemptIds[nPlace]) {
        m_pControl->AcceptEarlierAttempt(m_nRequestId, nEarlierId);
        m_acceptedIds.push_back(nEarlierId);
    }
    m_attemptIds[nPlace].push_back(m_nRequestId);
    ++m_nRequestId;
    m_pfnContinuation = pfnContinuation;
    if (bClearLastError)
        m_nLastError = SNMP_RESULT_OK;
    m_bBusy = true;
    m_pControl->Send();
}

template <typename Fn>
void CSnmpManager::ReadConfigurationAnswer(const char* pszContinuation, Fn fnRead) {
    try {
        fnRead();
    } catch (const CSnmpException&) {
        Notice(EDiagnostic::UnexpectedAnswer, pszContinuation);
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
        return;
    }
    if (Response().GetErrorStatus() != SNMP_NO_ERROR)
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
}

template <typename Fn> bool CSnmpManager::RunMacExchange(Fn fnRequest) {
    m_nCheckResult = 0;
    if (m_nState != SNMP_STATE_CONNECTED)
        return false;
    for (int nAttempt = 0; nAttempt < m_timings.nMacAttempts; ++nAttempt) {
        if (nAttempt > 0 && m_nState != SNMP_STATE_CONNECTED)
            return false;
        if (!m_pControl || m_pControl->GetState() == SNMP_CONTROL_SENDING || m_bBusy)
            return false;
        m_bBusy = true;
        m_nLastError = SNMP_RESULT_OK;
        m_frontEnd.BeginWait(
            {CWaitProgress::EKind::Answer, m_strAgent, nAttempt + 1, m_timings.nMacAttempts, true});
        try {
            fnRequest();
        } catch (const CSnmpException&) {
            // A request that could not be made or sent fails this attempt, silently.
            m_nCheckResult = 0;
        }
        m_frontEnd.EndWait();
        if (m_nLastError == SNMP_RESULT_CANCELLED) {
            m_bBusy = false;
            m_nCheckResult = 0;
            return false;
        }
        // Late answers of the exchange are taken in these passes.
        for (int nPass = 0; nPass < m_timings.nMacPumpPasses; ++nPass)
            m_frontEnd.KeepAlive();
        m_bBusy = false;
        if (m_nCheckResult != 0)
            return true;
    }
    return false;
}

} // namespace orvan
