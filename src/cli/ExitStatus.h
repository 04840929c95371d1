// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "operations/Outcome.h"

// What orvanap-cli tells its caller through the exit status.

namespace orvan::cli {

enum EExitStatus : int {
    EXIT_DONE = 0,
    EXIT_FAILED = 1, // the operation was tried and did not succeed
    EXIT_USAGE = 2,  // the command, a value or an input file is not valid; nothing was changed
    EXIT_PASSWORD_REFUSED = 3, // the access point refused the password
    EXIT_NO_ANSWER = 4,        // the access point did not answer
};

// The command line's one table from a failed operation to its exit status: what was given
// cannot be used (EXIT_USAGE), a refused password, no answer, or EXIT_FAILED.
int ExitStatusOf(const COutcome& outcome);

} // namespace orvan::cli
