// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <vector>

namespace orvan {

// The folder of the running program; empty when the system cannot tell. The one place
// that asks the operating system where the program lies.
std::filesystem::path ExecutableFolder();

// Where the program's data (the MIB file, the manual) may lie, in the order to look:
// beside the program (a build tree), share/orvanap beside the program's folder (an installed
// or unpacked package, wherever it lies), then the folder the build was configured to
// install to.
std::vector<std::filesystem::path> DataFolders();

} // namespace orvan
