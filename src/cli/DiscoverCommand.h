// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "cli/Command.h"
#include "domain/ApRecords.h"

namespace orvan::cli {

// The most access points one search keeps: far beyond any one network segment (the list
// of the desktop program holds 128). A search that meets it says so and fails, so that
// nothing is left out unnoticed.
inline constexpr std::size_t DISCOVER_MAX_ACCESS_POINTS = 4096;

// One search as discover makes it: nPolls broadcasts (0: the list view's number), every
// answer kept up to the limit (DISCOVER_MAX_ACCESS_POINTS, or a test's own from the
// environment), in address order. EXIT_DONE, or the status after reporting why the
// search could not be made; bLimitMet when more access points answered than it keeps
// (reported by the caller, which knows what that means for it).
int FindAccessPoints(CCliContext& context, int nPolls, std::vector<CAPEntry>& entries,
                     bool& bLimitMet);

// The limit of a search in this run.
std::size_t DiscoveryLimit(const CCliContext& context);

// discover [--polls N]: the list view's discovery cycle; a table or a JSON array.
class CDiscoverCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;

private:
    int m_nPolls = 0; // 0: the list view's number of polls
};

} // namespace orvan::cli
