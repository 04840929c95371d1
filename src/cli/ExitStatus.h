// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "operations/Outcome.h"

// What orvanap-cli tells its caller: the exit status, and with --json the stable "error"
// code of a failure. The one table from a failure's kind to both is here: the core's kinds
// (EFailure) and the command line's own (ECliFailure).

namespace orvan::cli {

enum EExitStatus : int {
    EXIT_DONE = 0,
    EXIT_FAILED = 1, // the operation was tried and did not succeed
    EXIT_USAGE = 2,  // the command, a value or an input file is not valid; nothing was changed
    EXIT_PASSWORD_REFUSED = 3, // the access point refused the password
    EXIT_NO_ANSWER = 4,        // the access point did not answer
    EXIT_SIGNAL_BASE = 128,    // a row of several access points a signal left unstarted: + signal
};

// Failures no operation of the core reports: the command line's own, each with one code and
// one exit status. Every code, the core's too, has its row in the manual's table of error
// codes and in the man page (CliErrorCodes names a code without one).
enum class ECliFailure {
    Usage,              // the command line: an option, a value, a command, what goes together
    PasswordMissing,    // no password for an access point that needs one
    PasswordsDiffer,    // the new password typed twice, not the same twice
    SecretFileRefused,  // a file of secrets that cannot be read or that others may read
    PrivacyInvalid,     // a pass phrase or WEP key that breaks its rule
    PasswordMapInvalid, // a line of --password-map that is no address and password
    InventoryInvalid,   // --inventory's file: unreadable, or holds no access point as asked
    TemplateInvalid,    // apply's template: unreadable, an unknown key or a value refused
    MacFileInvalid,     // mac import's file: unreadable, too large, or a word no address
    MacListFull,        // more addresses than the access point's table takes
    MacNotListed,       // mac remove of an address the table does not hold
    MacEntriesLeftOut,  // the table was written, but addresses of the file did not fit
    Declined,           // a question was answered No (or could not be asked): nothing written
    DiscoveryNotSent,   // the discovery broadcast could not be sent
    DiscoveryLimit,     // more access points answered than one search keeps
    MacUnread,          // several access points: one reported no MAC address to go by
    FileUnmatched,      // backup files and access points by MAC address: no single match
    FileUntrusted,      // restore DIR: a file that is a link, a folder, or others may write
    Interrupted,        // several access points: a signal came before this one started
    Failed,             // an operation ended without a kind (none does; kept for scripts)
};

// The stable snake_case code of a kind of the command line's own ("password_missing").
const char* FailureCode(ECliFailure eFailure);
// Its exit status (EXIT_SIGNAL_BASE for Interrupted: 128 + the signal's number).
int ExitStatusOf(ECliFailure eFailure);

// The exit status a kind of the core always ends with; nothing when the exchange that failed
// decides it (EXIT_PASSWORD_REFUSED when the access point refused it, EXIT_NO_ANSWER when it
// went unanswered, else EXIT_FAILED).
std::optional<int> FixedExitStatus(EFailure eFailure);
// Every exit status a kind of the core can end with, in ascending order.
std::vector<int> ExitStatusesOf(EFailure eFailure);
// The exit status of a failed operation, by its kind and the exchange that failed.
int ExitStatusOf(const COutcome& outcome);

// The kind a failure reports: the core's or the command line's own (implicitly from either,
// so that a report names its kind as it is).
class CFailureKind {
public:
    CFailureKind(EFailure eFailure) : m_eCore(eFailure) {}
    CFailureKind(ECliFailure eFailure) : m_oCli(eFailure) {}
    // Its stable code; EFailure::None, no kind, reports as ECliFailure::Failed.
    const char* Code() const;
    // The status it ends with when no exchange decides (see FixedExitStatus).
    int ExitStatus() const;

private:
    EFailure m_eCore = EFailure::None;
    std::optional<ECliFailure> m_oCli;
};

} // namespace orvan::cli
