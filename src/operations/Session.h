// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "common/FrontEnd.h"
#include "common/NetworkSettings.h"
#include "common/Timings.h"
#include "rules/FirmwareRules.h"

// The program's link to its access points: one SNMP manager and the access point it has
// open. A front end holds one session and hands it to the operations, which alone make
// requests through it; what the front end reads of it is what the user may see.

namespace orvan {

class CSnmpManager;

// Where the snapshots taken before writes go, and whether they are taken at all.
struct CJournalSettings {
    bool m_bEnabled = false;
    std::string m_strFolder; // holds one folder per access point and the index
    int m_nKeep = 100;       // snapshots kept per access point
    // Where trust begins: this folder and every one below it down to the journal must be
    // owned by the user or root and writable by nobody else (the state home; empty: the
    // journal's folder itself).
    std::string m_strTrustRoot;
};
// On, in $XDG_STATE_HOME/orvanap/journal (or ~/.local/state/orvanap/journal), 100 kept.
CJournalSettings DefaultJournalSettings();

class CSession {
public:
    CSession(IFrontEnd& frontEnd, const CNetworkSettings& settings = {},
             const CTimings& timings = DefaultTimings(), const std::string& strMibPath = {});
    ~CSession();
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    // Whether the SNMP library and the MIB were loaded; if not, every operation fails.
    bool IsReady() const;
    // Whether a request is running (the manager takes one at a time).
    bool IsBusy() const;

    // The opened access point: its address, its firmware as it reported it, and whether
    // the user typed its password (not the default community of old firmware).
    bool IsOpen() const;
    const std::string& Address() const { return m_strAddress; }
    const std::string& SubnetMask() const { return m_strSubnetMask; }
    const std::string& FirmwareVersion() const { return m_strFirmwareVersion; }
    const CFirmwareVersion& Firmware() const { return m_firmware; }
    bool PasswordEntered() const { return m_bPasswordEntered; }
    // Forgets the opened access point and wipes its password; false (nothing changed)
    // while a request runs.
    bool Close();

    // With plan-only on, every write stops after its plan: the outcome carries the plan and
    // only reads were sent (a dry run).
    void SetPlanOnly(bool bPlanOnly) { m_bPlanOnly = bPlanOnly; }
    bool PlanOnly() const { return m_bPlanOnly; }
    // The journal every write snapshots the access point into first (off by default: the
    // front ends turn it on with DefaultJournalSettings or their own).
    void SetJournal(const CJournalSettings& journal) { m_journal = journal; }
    const CJournalSettings& Journal() const { return m_journal; }

    const CNetworkSettings& Settings() const;
    const CTimings& Timings() const;
    IFrontEnd& FrontEnd() const;

private:
    friend class CSessionAccess;

    std::unique_ptr<CSnmpManager> m_pManager;
    bool m_bOpen = false;
    std::string m_strAddress;
    // The subnet mask the address was judged by when it was opened (a fleet's discovery
    // heard it); empty when none, and once the session moves to another address.
    std::string m_strSubnetMask;
    std::string m_strFirmwareVersion;
    CFirmwareVersion m_firmware;
    bool m_bPasswordEntered = false;
    bool m_bPlanOnly = false;
    CJournalSettings m_journal;
};

} // namespace orvan
