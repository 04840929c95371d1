// SPDX-License-Identifier: GPL-3.0-or-later
// CSnmpManager: the MAC access control switch and the table's block exchanges.

#include "snmp/SnmpManagerRun.h"

#include <algorithm>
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

// --- MAC access control ------------------------------------------------------------------

std::optional<int> CSnmpManager::GetMacTableEnable() {
    // Reads the switch only over an open connection.
    if (!GuardConnected())
        return std::nullopt;
    const bool bOk = RunRequest([&] {
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_GET,
            [&] { AddGetVariable("AuthorizationMacEnable"); },
            &CSnmpManager::GetAuthorizationTableEnableValues);
    });
    if (!bOk)
        return std::nullopt;
    // Holds the value that GetAuthorizationTableEnableValues stored from the answer.
    return m_nMacTableEnable;
}

void CSnmpManager::GetAuthorizationTableEnableValues() {
    try {
        const unsigned long nValue = VarNumber(1);
        m_nMacTableEnable = static_cast<int>(nValue);
        // An error status fails the read only when the value is SNMP_TRUE or SNMP_FALSE; any other
        // number is stored and the read passes.
        if ((nValue == SNMP_TRUE || nValue == SNMP_FALSE) &&
            Response().GetErrorStatus() != SNMP_NO_ERROR)
            m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    } catch (const CSnmpException&) {
        Notice(EDiagnostic::UnexpectedAnswer, "GetAuthorizationTableEnableValues");
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    }
}

// Builds and sends one SET without the attempt bookkeeping of SendRequest. RunMacExchange repeats
// it, and the continuation decides through m_nCheckResult.
void CSnmpManager::SendMacRequest(int nTimeoutMs, const CSnmpVariable& variable,
                                  Continuation pfnContinuation) {
    m_pControl->SetRemoteHost(m_strAgent);
    m_pControl->SetTimeout(nTimeoutMs);
    CSnmpMessage& message = m_pControl->Message();
    message.Clear();
    message.SetCommunity(m_strCommunity);
    message.SetType(SNMP_MESSAGE_SET);
    message.SetRequestId(m_nRequestId);
    ++m_nRequestId;
    message.Variables().Add(variable);
    m_pfnContinuation = pfnContinuation;
    // The runner decides by m_nCheckResult; the outcome code only tells callers whether
    // the last exchange went unanswered (10060) or was answered.
    m_nLastError = SNMP_RESULT_OK;
    m_pControl->Send();
}

bool CSnmpManager::SetMacTableEnable(int nEnable) {
    // Stored before the exchange, because the continuation compares the echo with this value.
    m_nMacTableEnable = nEnable;
    return RunMacExchange([&] {
        SendMacRequest(m_timings.nMacSwitchTimeoutMs,
                       MakeSetVariable("AuthorizationMacEnable", SNMP_VAR_INTEGER,
                                       std::to_string(m_nMacTableEnable)),
                       &CSnmpManager::ValidateAuthorizedTableEnableValues);
    });
}

void CSnmpManager::ValidateAuthorizedTableEnableValues() {
    try {
        // The exchange passes only when the echoed number equals the requested one and no error
        // status came back.
        m_nCheckResult = VarNumber(1) == static_cast<uint32_t>(m_nMacTableEnable) &&
                                 Response().GetErrorStatus() == SNMP_NO_ERROR
                             ? 1
                             : 0;
    } catch (const CSnmpException&) {
        m_nCheckResult = 0;
    }
}

// Only the write and read commands are sent. The returned block is the one that was sent for a
// write, or the agent's data for a read.
std::optional<CMacBlock> CSnmpManager::SendMacBlock(const CMacBlock& block) {
    const uint16_t nCommand = MacBlockCommand(block);
    if (nCommand != MAC_BLOCK_WRITE && nCommand != MAC_BLOCK_READ) {
        m_nCheckResult = 0;
        return std::nullopt;
    }
    // The handlers share this copy; a read overwrites it with the answer.
    m_macBlock = block;
    const bool bOk = RunMacExchange([&] {
        m_frontEnd.BeginBlocking();
        // The guard calls EndBlocking even when SendMacRequest throws and RunMacExchange catches
        // the exception.
        struct CEndWait {
            IFrontEnd& frontEnd;
            ~CEndWait() { frontEnd.EndBlocking(); }
        } endWait{m_frontEnd};
        // Reset on each attempt, so a pass from an earlier attempt cannot count for this one.
        m_nCheckResult = 0;
        SendMacRequest(m_timings.nMacBlockTimeoutMs,
                       MakeSetVariable("AuthorizedMac", SNMP_VAR_OCTETS,
                                       std::string(m_macBlock.begin(), m_macBlock.end())),
                       nCommand == MAC_BLOCK_WRITE
                           ? &CSnmpManager::ValidateAuthorizedMacBlockSetValues
                           : &CSnmpManager::GetAuthorizedMacBlockValues);
    });
    if (!bOk)
        return std::nullopt;
    return m_macBlock;
}

void CSnmpManager::ValidateAuthorizedMacBlockSetValues() {
    try {
        const std::vector<uint8_t> echo = VarBytes(1);
        // A short echo cannot confirm the block.
        if (echo.size() < m_macBlock.size() ||
            !std::equal(m_macBlock.begin(), m_macBlock.end(), echo.begin())) {
            m_nCheckResult = 0;
            return;
        }
        m_nCheckResult = Response().GetErrorStatus() == SNMP_NO_ERROR ? 1 : 0;
    } catch (const CSnmpException&) {
        m_nCheckResult = 0;
    }
}

void CSnmpManager::GetAuthorizedMacBlockValues() {
    try {
        const std::vector<uint8_t> answer = VarBytes(1);
        // Only the first block-length bytes are copied, so the block keeps its size.
        if (answer.size() < m_macBlock.size()) {
            m_nCheckResult = 0;
            return;
        }
        std::copy(answer.begin(), answer.begin() + static_cast<long>(m_macBlock.size()),
                  m_macBlock.begin());
        m_nCheckResult = 1;
    } catch (const CSnmpException&) {
        m_nCheckResult = 0;
    }
}

} // namespace orvan
