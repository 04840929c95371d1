// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

#include "cli/CliEnvironment.h"

// orvanap-cli as a function: the arguments, the two output streams and the environment
// in, the exit status out.

namespace orvan::cli {

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           const CCliEnvironment& environment);

} // namespace orvan::cli
