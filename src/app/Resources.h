#pragma once

namespace orvan {

// Registers the icons and the manual compiled into the program; safe to call again.
void InitResources();

} // namespace orvan
