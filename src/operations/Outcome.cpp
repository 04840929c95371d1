// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Outcome.h"

#include <algorithm>

#include "snmp/SnmpManager.h"

namespace orvan {

bool COutcome::WasDone(EStep eStep) const {
    return std::ranges::find(m_done, eStep) != m_done.end();
}

bool COutcome::WasConfirmed(EStep eStep) const {
    return std::ranges::find(m_confirmed, eStep) != m_confirmed.end();
}

bool COutcome::IsNoAnswer() const {
    return m_nSnmpError == SNMP_RESULT_TIMEOUT;
}

bool COutcome::IsRefused() const {
    return m_nSnmpError == SNMP_RESULT_REFUSED;
}

bool COutcome::IsWaitCancelled() const {
    return m_nSnmpError == SNMP_RESULT_CANCELLED;
}

bool COutcome::WroteAnything() const {
    // The write check of an open changes nothing the user set: not counted.
    return std::ranges::any_of(m_done, [](EStep eStep) {
        switch (eStep) {
        case EStep::WriteSettings:
        case EStep::Restart:
        case EStep::LoadDefaults:
        case EStep::WriteKeys:
        case EStep::WriteWepMode:
        case EStep::WriteMacSwitch:
        case EStep::WriteMacTable:
        case EStep::WritePassword:
            return true;
        default:
            return false;
        }
    });
}

bool COutcome::Record(EStep eStep, bool bConfirmed) {
    if (!WasDone(eStep))
        m_done.push_back(eStep);
    if (bConfirmed && !WasConfirmed(eStep))
        m_confirmed.push_back(eStep);
    return bConfirmed;
}

void COutcome::Fail(unsigned nErrorId, int nSnmpError) {
    m_bOk = false;
    m_nErrorId = nErrorId;
    m_nSnmpError = nSnmpError;
    if (nSnmpError == SNMP_RESULT_CANCELLED)
        m_bCancelled = true;
}

} // namespace orvan
