// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "operations/Fleet.h"

// What the main window says of a fleet run: its questions, and each access point's row.

namespace orvan {

std::string FleetRestoreQuestion(std::size_t nRestored, std::size_t nSelected,
                                 std::size_t nWithoutFile, const std::string& strFolder);
std::string FleetUpgradeQuestion(const std::string& strVersion, std::size_t nSent,
                                 std::size_t nSelected, std::size_t nSame,
                                 const std::vector<std::string>& downgraded, bool bLosesProtection);
// The row of an access point whose job ended, by its status and outcome.
std::string FleetRowText(const CFleetResult& result);

} // namespace orvan
