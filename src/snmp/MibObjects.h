// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

// The catalogue: every object of the private MIB that the program reads or writes, by
// the name the MIB gives it. The simulator serves exactly these.

namespace orvan {

std::span<const char* const> MibObjectNames();

} // namespace orvan
