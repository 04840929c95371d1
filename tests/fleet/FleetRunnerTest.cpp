// The fleet runner: how many jobs run at once, where each result lands, and sessions of
// their own on several threads against the simulator (ThreadSanitizer runs these).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include <gtest/gtest.h>

#include "operations/Fleet.h"
#include "operations/OpenAccessPoint.h"
#include "operations/Settings.h"
#include "support/TestSupport.h"

namespace orvan::test {
namespace {

std::vector<CFleetTarget> Targets(int nFirst, int nCount) {
    std::vector<CFleetTarget> targets;
    for (int i = 0; i < nCount; ++i)
        targets.push_back({"127.0.0." + std::to_string(nFirst + i), {}});
    return targets;
}

TEST(FleetRunner, RunsAtMostNJobsAtOnceAndKeepsTheTargetsOrder) {
    for (const int nJobs : {1, 3, 16}) {
        std::atomic<int> nRunning{0};
        std::atomic<int> nMostRunning{0};
        const std::vector<CFleetTarget> targets = Targets(2, 9);
        // The first round of jobs (as many as may run at once) wait here for each other, so
        // the most running at once is reached whatever the load; later jobs pass at once.
        const int nRound = std::min(nJobs, 9);
        std::latch roundStarted(nRound);
        std::atomic<int> nStarted{0};
        const std::vector<CFleetResult> results = RunFleet(
            targets, nJobs,
            [&](const CFleetTarget& target) {
                const int nNow = ++nRunning;
                for (int nMost = nMostRunning; nNow > nMost;)
                    nMostRunning.compare_exchange_weak(nMost, nNow);
                if (nStarted++ < nRound)
                    roundStarted.count_down();
                // Bounded: a runner that never starts the whole round fails the count below.
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!roundStarted.try_wait() && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --nRunning;
                CFleetResult result;
                // The last octet, so that each result shows which job wrote it.
                result.m_nStatus = std::stoi(target.m_strAddress.substr(8)) % 5;
                return result;
            },
            TestMibPath());
        ASSERT_EQ(results.size(), targets.size());
        for (std::size_t i = 0; i < targets.size(); ++i) {
            EXPECT_EQ(results[i].m_strAddress, targets[i].m_strAddress);
            EXPECT_EQ(results[i].m_nStatus, static_cast<int>(i + 2) % 5);
        }
        EXPECT_EQ(nMostRunning.load(), std::min(nJobs, 9)) << nJobs;
        EXPECT_EQ(FleetStatus(results), 4);
    }
    EXPECT_TRUE(RunFleet({}, 4, [](const CFleetTarget&) { return CFleetResult{}; }).empty());
    EXPECT_EQ(FleetStatus({}), 0);
}

class CFixedPassword : public IPasswordSource {
public:
    std::optional<std::string> Password(const std::string&) override { return "vindle"; }
};

// Many sessions at once, each with its own manager, socket and front end: every one
// reads its own access point's settings, and silent ones fail on their own.
TEST(FleetRunner, SessionsOnSeveralThreadsReadTheirOwnAccessPoints) {
    CSimProcess sim;
    const int nPort = FreeUdpPort();
    ASSERT_TRUE(sim.Start({"--duration", "120", "--count", "6"}, nPort));
    CNetworkSettings settings;
    settings.nAgentPort = nPort;
    // Each of the six twice, and two addresses nobody answers.
    std::vector<CFleetTarget> targets = Targets(2, 6);
    const std::vector<CFleetTarget> again = Targets(2, 6);
    targets.insert(targets.end(), again.begin(), again.end());
    targets.push_back({"127.0.0.90", {}});
    targets.push_back({"127.0.0.91", {}});
    const std::vector<CFleetResult> results = RunFleet(
        targets, 8,
        [&](const CFleetTarget& target) {
            CSilentFrontEnd frontEnd;
            CSession session(frontEnd, settings, FastTimings(), TestMibPath());
            CFixedPassword passwords;
            CFleetResult result;
            const COpenOutcome opened =
                OpenAccessPoint(session, {target.m_strAddress, EAccess::Read, {}, {}}, passwords);
            if (!opened.m_bOk) {
                result.m_outcome = opened;
                result.m_nStatus = opened.IsNoAnswer() ? 4 : 1;
                return result;
            }
            const CSettingsOutcome read = ReadSettings(session);
            result.m_outcome = read;
            result.m_nStatus = read.m_bOk ? 0 : 1;
            result.m_strMac = read.m_config.m_strMacAddress;
            result.m_strText = read.m_config.m_strIpAddress;
            return result;
        },
        TestMibPath());
    ASSERT_EQ(results.size(), targets.size());
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(results[i].m_nStatus, 0) << results[i].m_strAddress;
        EXPECT_EQ(results[i].m_strText, targets[i].m_strAddress);
        EXPECT_EQ(results[i].m_strMac, "00:90:D1:00:00:0" + targets[i].m_strAddress.substr(8));
    }
    EXPECT_EQ(results[12].m_nStatus, 4);
    EXPECT_TRUE(results[13].m_outcome.IsNoAnswer());
    EXPECT_EQ(FleetStatus(results), 4);
}

} // namespace
} // namespace orvan::test
