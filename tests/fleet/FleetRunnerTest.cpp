// SPDX-License-Identifier: GPL-3.0-or-later
// The fleet runner: how many jobs run at once, where each result lands, sessions of their
// own on several threads against the simulator (ThreadSanitizer runs these), and the rule
// that names and matches files by the MAC address each access point reports.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <map>
#include <mutex>
#include <set>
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

// A stop asked for while two jobs run: those two go on to their end, nothing else starts,
// and every other target has a result that says so.
TEST(FleetRunner, AStopStartsNothingNewAndLetsTheRunningJobsEnd) {
    CFleetStop stop;
    std::atomic<int> nStarted{0};
    std::vector<std::vector<CFleetTarget>> runningSeen;
    std::mutex mutex;
    std::vector<CFleetTarget> targets = Targets(2, 7);
    targets[1].m_strMac = "00:90:D1:00:00:03";
    const std::vector<CFleetResult> results = RunFleet(
        targets, 2,
        [&](const CFleetTarget& target) {
            if (++nStarted == 2) {
                stop.Request();
                // The other job may not have begun yet: wait for it (bounded).
                for (int i = 0; i < 200 && stop.Running().size() < 2; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            {
                const std::lock_guard lock(mutex);
                runningSeen.push_back(stop.Running());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            CFleetResult result;
            result.m_strText = "ran " + target.m_strAddress;
            return result;
        },
        TestMibPath(), &stop);
    ASSERT_EQ(results.size(), targets.size());
    EXPECT_EQ(nStarted.load(), 2);
    int nNotStarted = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].m_strAddress, targets[i].m_strAddress);
        EXPECT_EQ(results[i].m_strMac, targets[i].m_strMac);
        if (results[i].m_bNotStarted) {
            ++nNotStarted;
            EXPECT_TRUE(results[i].m_strText.empty()) << i;
        } else {
            EXPECT_EQ(results[i].m_strText, "ran " + targets[i].m_strAddress);
        }
    }
    EXPECT_EQ(nNotStarted, 5);
    // The two workers took the first two targets.
    EXPECT_FALSE(results[0].m_bNotStarted);
    EXPECT_FALSE(results[1].m_bNotStarted);
    for (const std::vector<CFleetTarget>& running : runningSeen)
        EXPECT_LE(running.size(), 2u);
    EXPECT_TRUE(stop.Running().empty());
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

TEST(FleetIdentity, SharedAndUnexpectedMacAddressesAreRefusedTheRestConfirmed) {
    const std::string strShared = "00:90:D1:00:00:09";
    const struct {
        CFleetTarget target;
        std::optional<std::string> reported;
        EFleetIdentity eKind;
        std::vector<std::string> others;
        std::string strExpected;
    } cases[] = {
        // One MAC address at three addresses: each names the other two, whatever was
        // expected of it.
        {{"127.0.0.2", {}}, strShared, EFleetIdentity::SharedMac, {"127.0.0.3", "127.0.0.9"}, {}},
        {{"127.0.0.3", "00:90:D1:00:00:03"},
         strShared,
         EFleetIdentity::SharedMac,
         {"127.0.0.2", "127.0.0.9"},
         {}},
        // Expected and reported agree, by value: digits of either case.
        {{"127.0.0.4", "00:90:d1:00:00:0a"},
         "00:90:D1:00:00:0A",
         EFleetIdentity::Confirmed,
         {},
         {}},
        {{"127.0.0.5", {}}, "00:90:D1:00:00:05", EFleetIdentity::Confirmed, {}, {}},
        // Two access points that swapped addresses since the inventory was written.
        {{"127.0.0.6", "00:90:D1:00:00:07"},
         "00:90:D1:00:00:06",
         EFleetIdentity::MacMismatch,
         {},
         "00:90:D1:00:00:07"},
        {{"127.0.0.7", "00:90:D1:00:00:06"},
         "00:90:D1:00:00:07",
         EFleetIdentity::MacMismatch,
         {},
         "00:90:D1:00:00:06"},
        // Not asked, or an answer that holds no MAC address: no part in the rule.
        {{"127.0.0.8", "00:90:D1:00:00:08"}, std::nullopt, EFleetIdentity::Unread, {}, {}},
        {{"127.0.0.9", {}}, strShared, EFleetIdentity::SharedMac, {"127.0.0.2", "127.0.0.3"}, {}},
        {{"127.0.0.10", {}}, "00:90:D1:00:00", EFleetIdentity::Unread, {}, {}},
        {{"127.0.0.11", {}}, "00-90-D1-00-00-0B", EFleetIdentity::Unread, {}, {}},
        // Not a MAC address as an expectation: it is not what the access point reports.
        {{"127.0.0.12", "somewhere"},
         "00:90:D1:00:00:0C",
         EFleetIdentity::MacMismatch,
         {},
         "somewhere"},
    };
    std::vector<CFleetTarget> targets;
    std::vector<std::optional<std::string>> reported;
    for (const auto& c : cases) {
        targets.push_back(c.target);
        reported.push_back(c.reported);
    }
    const std::vector<CFleetIdentity> identities = CheckFleetIdentities(targets, reported);
    ASSERT_EQ(identities.size(), targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(identities[i].m_eKind, c.eKind) << c.target.m_strAddress;
        EXPECT_EQ(identities[i].m_otherAddresses, c.others) << c.target.m_strAddress;
        EXPECT_EQ(identities[i].m_strExpectedMac, c.strExpected) << c.target.m_strAddress;
        if (c.eKind != EFleetIdentity::Unread) {
            EXPECT_EQ(ParseReportedMac(identities[i].m_strReportedMac),
                      ParseReportedMac(*c.reported))
                << c.target.m_strAddress;
        }
    }
    // The file name is the reported address's twelve digits.
    EXPECT_EQ(FleetBackupFileName(*ParseReportedMac("00:90:d1:00:00:0a")), "0090D100000A.cfg");
    EXPECT_EQ(ReportedMacText(*ParseReportedMac("00:90:d1:00:00:0a")), "00:90:D1:00:00:0A");
}

// The run by MAC address: every target is asked first; only the confirmed ones reach the
// job, with the MAC address they reported; the refused ones and those that did not answer
// end with their own rows.
TEST(FleetIdentity, RunByMacAsksEveryoneFirstAndWorksOnTheConfirmedOnly) {
    const std::map<std::string, std::string> reports = {{"127.0.0.2", "00:90:D1:00:00:09"},
                                                        {"127.0.0.3", "00:90:D1:00:00:09"},
                                                        {"127.0.0.4", "00:90:D1:00:00:04"},
                                                        {"127.0.0.5", "00:90:D1:00:00:05"},
                                                        {"127.0.0.6", "00:90:D1:00:00:66"}};
    const std::vector<CFleetTarget> targets = {{"127.0.0.2", {}},
                                               {"127.0.0.3", {}},
                                               {"127.0.0.4", "00:90:D1:00:00:04"},
                                               {"127.0.0.5", {}},
                                               {"127.0.0.6", "00:90:D1:00:00:06"},
                                               {"127.0.0.7", {}}};
    std::mutex mutex;
    std::set<std::string> asked;
    std::map<std::string, std::string> worked; // address -> MAC address the job was given
    bool bJobBeforeAllAsked = false;
    CFleetByMacJobs jobs;
    jobs.fnIdentify = [&](const CFleetTarget& target) {
        const std::lock_guard lock(mutex);
        asked.insert(target.m_strAddress);
        CFleetResult result;
        const auto it = reports.find(target.m_strAddress);
        if (it == reports.end()) {
            result.m_nStatus = 4;
            result.m_strText = "silent";
        } else {
            result.m_strMac = it->second;
        }
        return result;
    };
    jobs.fnRefuse = [&](const CFleetTarget&, const CFleetIdentity&) {
        CFleetResult result;
        result.m_nStatus = 1;
        result.m_strText = "refused";
        return result;
    };
    jobs.fnJob = [&](const CFleetTarget& target) {
        const std::lock_guard lock(mutex);
        bJobBeforeAllAsked = bJobBeforeAllAsked || asked.size() < targets.size();
        worked[target.m_strAddress] = target.m_strMac;
        CFleetResult result;
        result.m_strText = "done";
        return result;
    };
    const std::vector<CFleetResult> results = RunFleetByMac(targets, 3, jobs, TestMibPath());
    ASSERT_EQ(results.size(), targets.size());
    EXPECT_FALSE(bJobBeforeAllAsked);
    EXPECT_EQ(worked, (std::map<std::string, std::string>{{"127.0.0.4", "00:90:D1:00:00:04"},
                                                          {"127.0.0.5", "00:90:D1:00:00:05"}}));
    const struct {
        int nStatus;
        std::string strText;
        EFleetIdentity eKind;
        std::string strMac;
    } expected[] = {{1, "refused", EFleetIdentity::SharedMac, "00:90:D1:00:00:09"},
                    {1, "refused", EFleetIdentity::SharedMac, "00:90:D1:00:00:09"},
                    {0, "done", EFleetIdentity::Confirmed, "00:90:D1:00:00:04"},
                    {0, "done", EFleetIdentity::Confirmed, "00:90:D1:00:00:05"},
                    {1, "refused", EFleetIdentity::MacMismatch, "00:90:D1:00:00:66"},
                    {4, "silent", EFleetIdentity::Unread, ""}};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(results[i].m_strAddress, targets[i].m_strAddress);
        EXPECT_EQ(results[i].m_nStatus, expected[i].nStatus) << targets[i].m_strAddress;
        EXPECT_EQ(results[i].m_strText, expected[i].strText) << targets[i].m_strAddress;
        EXPECT_EQ(results[i].m_identity.m_eKind, expected[i].eKind) << targets[i].m_strAddress;
        EXPECT_EQ(results[i].m_identity.m_strReportedMac, expected[i].strMac)
            << targets[i].m_strAddress;
    }
    EXPECT_EQ(results[0].m_identity.m_otherAddresses, std::vector<std::string>{"127.0.0.3"});
    EXPECT_EQ(results[4].m_identity.m_strExpectedMac, "00:90:D1:00:00:06");
}

} // namespace
} // namespace orvan::test
