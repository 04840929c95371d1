#pragma once

#include <functional>
#include <string>
#include <vector>

#include "operations/Outcome.h"

// Running one operation on many access points at once. Each job owns everything it talks
// through (its front end, its session with its own manager and socket): jobs share no
// mutable state, and the SNMP library's process-wide state is started and loaded before
// the first worker starts and guarded by its own lock afterwards.

namespace orvan {

struct CFleetTarget {
    std::string m_strAddress;
    std::string m_strMac; // as discovery or a backup file told it; empty when not known
};

struct CFleetResult {
    std::string m_strAddress;
    std::string m_strMac; // empty when not known
    COutcome m_outcome;
    int m_nStatus = 0; // the front end's exit status for this access point
    // What the front end made of the outcome: one line of text and, when it has one,
    // the job's own output (the command's JSON object, say).
    std::string m_strText;
    std::string m_strOutput;
};

// At most this many jobs run at once unless the caller says otherwise.
inline constexpr int FLEET_DEFAULT_JOBS = 16;
// And never more than this: every job holds a socket and a thread.
inline constexpr int FLEET_MAX_JOBS = 256;

using FnFleetJob = std::function<CFleetResult(const CFleetTarget& target)>;

// Loads the SNMP library and the MIB (strMibPath, or the usual places when empty) on the
// calling thread; false when they could not be loaded (every session would fail).
bool PrepareFleet(const std::string& strMibPath = {});

// Runs fnJob for every target, at most nJobs (1 to FLEET_MAX_JOBS) at once, and returns
// the results in the targets' order. Calls PrepareFleet first. Every job ends by itself
// (its requests' time-outs bound it), so the run does too.
std::vector<CFleetResult> RunFleet(const std::vector<CFleetTarget>& targets, int nJobs,
                                   const FnFleetJob& fnJob, const std::string& strMibPath = {});

// The highest status of the results: 0 only when every job succeeded.
int FleetStatus(const std::vector<CFleetResult>& results);

} // namespace orvan
