// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace orvan {

// Registers the icons compiled into the program; safe to call again.
void InitResources();

} // namespace orvan
