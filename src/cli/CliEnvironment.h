// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/FrontEnd.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "common/Timings.h"

// What the process gives the command line besides its arguments: the environment
// variables it reads, whether a person sits at a terminal, and how to ask that person.
// Tests build one by hand so that nothing depends on the real terminal.

namespace orvan::cli {

struct CCliEnvironment {
    // ORVANAP_PASSWORD: the access point's password, when set.
    std::optional<std::string> oPassword;
    // Where oPassword came from when not from ORVANAP_PASSWORD, as messages about it name
    // it after "The password ": a fleet's worker gets "on line 3 of the password map
    // FILE", "in FILE" or "typed".
    std::string strPasswordOrigin;
    // ORVANAP_FAST_TIMINGS=1 shortens every wait and time-out (for tests only).
    bool bFastTimings = false;
    // Timings of a test's own, when it runs the command line in its process; they take
    // the place of the real and the short ones.
    std::optional<CTimings> oTimings;
    // A test's own limit of the access points one search keeps (the program's is
    // DISCOVER_MAX_ACCESS_POINTS), so that meeting it needs no thousands of them.
    std::optional<std::size_t> oDiscoveryLimit;
    // Standard input is a terminal: passwords can be prompted for and questions asked.
    bool bTerminalInput = false;
    // Standard error is a terminal: progress lines are drawn there.
    bool bTerminalOutput = false;
    // Reads a line after showing the prompt, without echo; nothing when input ended.
    std::function<std::optional<std::string>(const std::string& strPrompt)> fnReadSecret;
    // Reads a line after showing the prompt, with echo (answers to questions).
    std::function<std::optional<std::string>(const std::string& strPrompt)> fnReadLine;

    // Set for the workers of a fleet command: a question goes here instead of to the
    // terminal, so that it is asked once for every access point. Returns the answer and
    // sets bDeclinedByDefault when No came only because nobody could be asked.
    std::function<bool(const CQuestion& question, bool& bDeclinedByDefault)> fnAskQuestion;
    // Set for the workers of a fleet backup: the file is named by the access point's MAC
    // address, which anyone can predict, so it is never written through a symbolic link.
    bool bBackupNamedByMac = false;

    // Set for the workers of a fleet's backup and restore: the MAC address the access
    // point reported when the run asked it, which named or matched the file. The command
    // writes nothing when the access point now reports another.
    std::string strExpectedMac;

    // Set for the workers of a fleet run: the subnet mask discovery heard the access point
    // report (or discover's output gave), by which its address is judged; empty otherwise.
    std::string strSubnetMask;

    // The running process's environment and terminal.
    static CCliEnvironment FromProcess();
};

} // namespace orvan::cli
