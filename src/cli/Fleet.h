// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "operations/Fleet.h"

namespace CLI {
class App;
}

// The per-access-point commands on many access points at once: ADDR may be several
// addresses joined by commas, or --all (what discovery finds) or --inventory FILE names
// them. Every access point runs in a worker of its own: a copy of the command as parsed,
// on a context of its own (streams, front end, session) and without a terminal (the
// password and every question are settled once, before or for all of them); what it
// reports comes back typed.

namespace orvan::cli {

class CCliContext;
class CCommand;

// ADDR's place when --all or --inventory names the access points.
inline constexpr const char* FLEET_STAND_IN = "@fleet";

// The commands that work on one access point, and so on several.
bool IsFleetCommand(const std::string& strName);

struct CFleetOptions {
    bool bAll = false;
    std::string strInventory;
    bool bFailedOnly = false; // of a run's --json output, the access points that did not succeed
    int nJobs = FLEET_DEFAULT_JOBS;
    std::string strPasswordMap;
};

// --all, --inventory, --failed-only, --jobs and --password-map on a command.
void RegisterFleetOptions(CLI::App& command, CFleetOptions& options);

// The arguments, with a stand-in for ADDR after a fleet command's name when --all or
// --inventory takes its place, so that the command's other positionals stay where they are.
std::vector<std::string> WithFleetStandIn(std::vector<std::string> args);

// Runs the parsed command when the fleet options or several addresses ask for it (or one
// address has its password in --password-map) and returns the exit status; nothing when
// the command runs as usual.
// body is the command as parsed: the fleet runs a copy of it on each access point.
std::optional<int> RunFleetCommand(CCliContext& context, const CLI::App& command,
                                   const CCommand& body, const CFleetOptions& options);

} // namespace orvan::cli
