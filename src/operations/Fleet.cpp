#include "operations/Fleet.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "operations/Session.h"

namespace orvan {

bool PrepareFleet(const std::string& strMibPath) {
    // A session's manager starts the library and loads the MIB tree, which stays loaded
    // for the process: later sessions on the workers find it ready.
    CSilentFrontEnd frontEnd;
    const CSession session(frontEnd, {}, DefaultTimings(), strMibPath);
    return session.IsReady();
}

std::vector<CFleetTarget> CFleetStop::Running() const {
    const std::lock_guard lock(m_mutex);
    std::vector<CFleetTarget> running;
    for (const auto& [nIndex, target] : m_running)
        running.push_back(target);
    return running;
}

void CFleetStop::JobStarted(std::size_t nIndex, const CFleetTarget& target) {
    const std::lock_guard lock(m_mutex);
    m_running[nIndex] = target;
}

void CFleetStop::JobEnded(std::size_t nIndex) {
    const std::lock_guard lock(m_mutex);
    m_running.erase(nIndex);
}

std::vector<CFleetResult> RunFleet(const std::vector<CFleetTarget>& targets, int nJobs,
                                   const FnFleetJob& fnJob, const std::string& strMibPath,
                                   CFleetStop* pStop) {
    std::vector<CFleetResult> results(targets.size());
    if (targets.empty())
        return results;
    PrepareFleet(strMibPath);
    const auto nWorkers = static_cast<std::size_t>(std::clamp(nJobs, 1, FLEET_MAX_JOBS));
    // Each worker takes the next target and writes only that target's result.
    std::atomic<std::size_t> nNext{0};
    auto work = [&] {
        for (std::size_t nIndex = nNext++; nIndex < targets.size(); nIndex = nNext++) {
            if (pStop && pStop->IsRequested()) {
                CFleetResult& skipped = results[nIndex];
                skipped.m_strAddress = targets[nIndex].m_strAddress;
                skipped.m_strMac = targets[nIndex].m_strMac;
                skipped.m_bNotStarted = true;
                continue;
            }
            if (pStop)
                pStop->JobStarted(nIndex, targets[nIndex]);
            CFleetResult result = fnJob(targets[nIndex]);
            if (pStop)
                pStop->JobEnded(nIndex);
            if (result.m_strAddress.empty())
                result.m_strAddress = targets[nIndex].m_strAddress;
            if (result.m_strMac.empty())
                result.m_strMac = targets[nIndex].m_strMac;
            results[nIndex] = std::move(result);
        }
    };
    std::vector<std::thread> workers;
    const std::size_t nCount = std::min(nWorkers, targets.size());
    workers.reserve(nCount);
    for (std::size_t i = 0; i < nCount; ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();
    return results;
}

int FleetStatus(const std::vector<CFleetResult>& results) {
    int nStatus = 0;
    for (const CFleetResult& result : results)
        nStatus = std::max(nStatus, result.m_nStatus);
    return nStatus;
}

} // namespace orvan
