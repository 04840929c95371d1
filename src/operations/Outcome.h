// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "rules/FieldFact.h"

// What an operation on an access point did: the steps it took, those the access point
// (or the file system) confirmed, and what went wrong as a string ID. Front ends turn it
// into their own words; the operations never show a result themselves.

namespace orvan {

enum class EStep {
    Probe,      // the firmware read with the read community
    Connect,    // opened with the password or the default community
    WriteCheck, // the password may write
    ReadSettings,
    WriteSettings,
    Restart,
    LoadDefaults,
    ReadPrivacy,
    WriteKeys,    // keys 1 to 3
    WriteWepMode, // key 4, the default key and the WEP mode
    WaitRestart,  // polled until the access point answered after its restart
    ReadMacSwitch,
    WriteMacSwitch,
    ReadMacTable,
    WriteMacTable,
    WritePassword,
    ReadFile,
    WriteFile,
    Transfer,
};

struct COutcome {
    bool m_bOk = false;
    // The user said No or Cancel, or ended a wait: nothing was written after that. The
    // steps done before it stand (see m_done and m_confirmed).
    bool m_bCancelled = false;
    // What went wrong; 0 when nothing did (or when the user cancelled).
    unsigned m_nErrorId = 0;
    // The manager's outcome code of the exchange that failed (0, 10060 no answer,
    // 10013 refused, 11100 another error, 10004 the user cancelled the wait, -1 a
    // component failure).
    int m_nSnmpError = 0;
    // The field whose value broke a rule, when that is what went wrong.
    CFieldFact m_field;
    std::vector<EStep> m_done;      // begun, in order
    std::vector<EStep> m_confirmed; // confirmed, in order

    bool WasDone(EStep eStep) const;
    bool WasConfirmed(EStep eStep) const;
    // Done but not confirmed: the step may or may not have taken effect.
    bool IsUnconfirmed(EStep eStep) const { return WasDone(eStep) && !WasConfirmed(eStep); }
    // The exchange that failed got no answer (10060), or the access point refused the
    // password (10013): front ends that cannot see the manager's codes ask these.
    bool IsNoAnswer() const;
    bool IsRefused() const;
    // The user ended the wait for an answer (m_bCancelled is set too).
    bool IsWaitCancelled() const;
    // A step that writes to the access point was begun, confirmed or not.
    bool WroteAnything() const;

    // Records a step as begun, and as confirmed when bConfirmed; returns bConfirmed.
    bool Record(EStep eStep, bool bConfirmed);
    // Ends the operation as a failure; a wait the user cancelled ends it as cancelled.
    void Fail(unsigned nErrorId, int nSnmpError = 0);
    void Succeed() { m_bOk = true; }
    void Cancel() { m_bCancelled = true; }
};

// Progress of a long step: nDone of nTotal (attempts, polls, entries, bytes).
using FnProgress = std::function<void(EStep eStep, long long nDone, long long nTotal)>;

} // namespace orvan
