// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Front ends reach access points through src/operations only.
#ifdef ORVANAP_FRONT_END
#error "front ends call src/operations, not the manager's requests"
#endif

#include <string>
#include <vector>

#include "operations/Session.h"
#include "snmp/SnmpManager.h"

// The manager behind a session, for the operations and for tests. Front ends never
// include this (their targets refuse the manager's header).

namespace orvan {

class CSessionAccess {
public:
    static CSnmpManager& Manager(CSession& session) { return *session.m_pManager; }
    static const CSnmpManager& Manager(const CSession& session) { return *session.m_pManager; }

    // Records the access point the manager opened.
    static void SetOpened(CSession& session, const std::string& strAddress,
                          const std::string& strFirmwareVersion, bool bPasswordEntered);
    // The mask its address was judged by (after SetOpened).
    static void SetSubnetMask(CSession& session, const std::string& strMask);
    // Forgets it (the manager keeps nothing of it either).
    static void SetClosed(CSession& session);
};

// The outcome with what the manager noticed meanwhile: every operation returns through it.
template <typename TOutcome> TOutcome Noted(CSession& session, TOutcome outcome) {
    std::vector<CDiagnostic> noticed = CSessionAccess::Manager(session).TakeDiagnostics();
    outcome.m_diagnostics.insert(outcome.m_diagnostics.end(), noticed.begin(), noticed.end());
    return outcome;
}

} // namespace orvan
