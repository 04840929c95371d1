// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "common/FrontEnd.h"
#include "domain/ApRecords.h"
#include "domain/Plan.h"

#include "rules/FieldFact.h"

// What an operation on an access point did: the steps it took, those the access point
// (or the file system) confirmed, and what went wrong as a kind with its facts. Front ends
// turn it into their own words; the operations never show, word or ask anything themselves.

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
    Snapshot, // the journal's copy of what the access point held
    Verify,   // read back after the write
};

// Why an operation failed. Each kind has a stable code (FailureCode) that scripts read in
// orvanap-cli's JSON; front ends word a kind from their own tables.
enum class EFailure {
    None,
    // the session and the way to the access point
    NotReady,             // the SNMP library or the MIB could not be loaded
    NotOpen,              // no access point is open
    Busy,                 // a request is running
    InvalidAddress,       // no address an access point can have
    SocketFailed,         // no local socket for the transfer
    NoAnswer,             // the access point did not answer
    NoAnswerWithPassword, // nor with the password: it may drop a wrong one without a word
    PasswordRefused,      // the access point refused the password
    WriteAccessRefused,   // the password may read but not write
    ConnectFailed,        // another failure of the first exchange
    NeedsOtherFirmware,   // the firmware cannot do what was asked
    // settings, restart, factory defaults, password
    ReadSettingsFailed,
    SettingsInvalid, // m_eRuleCheck and m_eField of the settings outcome say which
    WriteSettingsFailed,
    RestartFailed,
    LoadDefaultsFailed,
    PasswordInvalid, // the new password breaks the rule (m_eRuleCheck)
    WritePasswordFailed,
    // WEP privacy
    ReadPrivacyFailed,
    WritePrivacyFailed,
    WepKeyMissing, // the default key has no value
    // MAC access control
    ReadMacFilterFailed,
    ReadMacTableFailed,
    WriteMacFilterFailed,
    WriteMacTableFailed,
    // backup and restore
    BackupTargetRefused, // the path names something that is no file to replace
    BackupLinkRefused,   // a link the rule does not follow
    BackupFileFailed,    // the file could not be written
    BackupValueNotStorable,
    MacChanged, // the access point reports another MAC address than the run expected
    RestoreNotABackup,
    RestorePartial, // the essential settings went through, some others did not
    // firmware
    ImageUnreadable,
    ImageBadSize,
    ImageNoVersion,
    ImageVersionRefused,
    ImageBadChecksum,
    ImageIsConfiguration, // a backup file given as an image
    ImageOlderFirmware,   // a downgrade that was not confirmed
    TransferNoImage,      // the access point did not take the image
    TransferNoAddress,    // no local address the access point can reach
    TransferNoAnswer,     // the access point did not ask for the image
    TransferFailed,
    // plans, the journal and the read-back
    JournalFailed,  // the snapshot before the first write could not be kept: nothing sent
    NotTaken,       // written and confirmed, but reads back otherwise (m_verify.m_notTaken)
    VerifyNoAnswer, // written, but the access point did not answer after its restart
    JournalEmpty,   // no snapshot to go back to or compare with
    UndoNotKept,    // the journal keeps no copy of what that change replaced (WEP keys, firmware)
    SharedMac,      // one MAC address at two addresses: whose it is cannot be told
};

// The stable snake_case code of a kind ("no_answer"): never reworded, scripts match it.
// orvanap-cli's manual lists each code with its exit status (a test finds a kind left out).
const char* FailureCode(EFailure eFailure);
inline std::ostream& operator<<(std::ostream& out, EFailure eFailure) {
    return out << FailureCode(eFailure);
}

// Why the journal could not be used: the folder or file and what is wrong with it, or the
// key of a value a snapshot cannot hold. No path and no key: there is no folder for it at
// all (no home).
struct CJournalFault {
    std::string m_strPath;
    std::error_code m_error; // the system's error, or an EPathError (common/PathWalk.h)
    std::string m_strKey;
};

struct COutcome {
    bool m_bOk = false;
    // The user said No or Cancel, or ended a wait: nothing was written after that. The
    // steps done before it stand (see m_done and m_confirmed).
    bool m_bCancelled = false;
    // What went wrong; None when nothing did (or when the user cancelled).
    EFailure m_eFailure = EFailure::None;
    // The manager's outcome code of the exchange that failed (0, 10060 no answer,
    // 10013 refused, 11100 another error, 10004 the user cancelled the wait, -1 a
    // component failure).
    int m_nSnmpError = 0;
    // The field whose value broke a rule, when that is what went wrong.
    CFieldFact m_field;
    // What the SNMP manager noticed while the operation ran (and since the last outcome),
    // oldest first: answers it could not read, a library that failed. The front end was
    // told as each came (IFrontEnd::Noticed); here they stay with what they concern.
    std::vector<CDiagnostic> m_diagnostics;
    // The plan a write ran from, or (plan-only) stopped after; null for a read.
    std::shared_ptr<const CPlan> m_pPlan;
    bool m_bPlanOnly = false;       // stopped after the plan: only reads were sent
    CVerifyResult m_verify;         // what the read-back after the write found
    std::string m_strSnapshot;      // the journal's snapshot taken before the first write
    CJournalFault m_journalFault;   // JournalFailed, or the diagnostic of an index line
    CMacTableDrops m_macDrops;      // what a MAC table read left out of the answer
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
    void Fail(EFailure eFailure, int nSnmpError = 0);
    void Succeed() { m_bOk = true; }
    void Cancel() { m_bCancelled = true; }
};

// Progress of a long step: nDone of nTotal (attempts, polls, entries, bytes).
using FnProgress = std::function<void(EStep eStep, long long nDone, long long nTotal)>;

} // namespace orvan
