#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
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
    // The run was stopped before this job began: nothing was sent to the access point.
    bool m_bNotStarted = false;
};

// Stops a fleet run between jobs: once requested, no job starts any more, and the jobs that
// have begun go on to their end (an access point's writes are never cut off half-way by
// it). Safe from any thread.
class CFleetStop {
public:
    void Request() { m_bRequested = true; }
    bool IsRequested() const { return m_bRequested; }
    // The targets whose jobs have begun and not ended, in the targets' order: those that
    // may be written in part if the program ends now.
    std::vector<CFleetTarget> Running() const;

    // For the runner: a job begins, a job ended.
    void JobStarted(std::size_t nIndex, const CFleetTarget& target);
    void JobEnded(std::size_t nIndex);

private:
    std::atomic<bool> m_bRequested{false};
    mutable std::mutex m_mutex;
    std::map<std::size_t, CFleetTarget> m_running;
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
// (its requests' time-outs bound it), so the run does too. Once pStop is requested, the
// targets not begun get a result with m_bNotStarted (address and MAC as the target had
// them) and fnJob is not called for them.
std::vector<CFleetResult> RunFleet(const std::vector<CFleetTarget>& targets, int nJobs,
                                   const FnFleetJob& fnJob, const std::string& strMibPath = {},
                                   CFleetStop* pStop = nullptr);

// The highest status of the results: 0 only when every job succeeded.
int FleetStatus(const std::vector<CFleetResult>& results);

} // namespace orvan
