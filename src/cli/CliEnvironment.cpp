// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliEnvironment.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "cli/SecretInput.h"

namespace orvan::cli {

// Each variable is read once. The password counts as given whenever ORVANAP_PASSWORD exists, even
// with an empty value. Fast timings need exactly "1"; any other value leaves them off.
CCliEnvironment CCliEnvironment::FromProcess() {
    CCliEnvironment environment;
    if (const char* pszPassword = std::getenv("ORVANAP_PASSWORD"))
        environment.oPassword = pszPassword;
    if (const char* pszFast = std::getenv("ORVANAP_FAST_TIMINGS"))
        environment.bFastTimings = std::strcmp(pszFast, "1") == 0;
    // Prompts depend on standard input. Progress depends on standard error, where those lines are
    // drawn, so redirecting standard output alone keeps both.
    environment.bTerminalInput = isatty(STDIN_FILENO) == 1;
    environment.bTerminalOutput = isatty(STDERR_FILENO) == 1;
    environment.fnReadSecret = PromptWithoutEcho;
    environment.fnReadLine = PromptLine;
    return environment;
}

} // namespace orvan::cli
