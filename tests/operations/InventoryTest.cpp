// SPDX-License-Identifier: GPL-3.0-or-later
// The list's inventory: what an access point tells the read community, read over UDP from
// the simulator, many at once, and what "last seen" keeps.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

#include "OperationsFixture.h"
#include "operations/Inventory.h"
#include "operations/Privacy.h"
#include "snmp/ApTypes.h"
#include "words/Words.h"

namespace orvan::test {

namespace {

using Clock = std::chrono::steady_clock;

CInventoryRun RunOn(int nPort, const CTimings& timings = FastTimings()) {
    CInventoryRun run;
    run.m_settings.nAgentPort = nPort;
    run.m_settings.strDiscoveryAddress = "127.255.255.255";
    run.m_timings = timings;
    run.m_strMibPath = TestMibPath();
    return run;
}

// Addresses where nothing answers.
std::vector<std::string> SilentAddresses(int nCount) {
    std::vector<std::string> addresses;
    for (int i = 0; i < nCount; ++i)
        addresses.push_back("127.0.0." + std::to_string(20 + i));
    return addresses;
}

} // namespace

// The simulator's access points as the read community sees them after their owners set
// 64-bit WEP on old firmware, 128-bit WEP and MAC filtering on new firmware: every fact
// without a password and without a single write; old firmware has no MAC filter to show,
// and a silent address is not readable.
TEST_F(Operations, InventoryReadsWhatTheReadCommunityMaySee) {
    CPrivacyRequest request;
    request.m_bPassPhraseMode = true;
    request.m_strPassPhrase = "orchard";
    request.m_keys.fill("0000000000");
    request.m_nModeIndex = WEP_INDEX_64;
    ASSERT_TRUE(Open("127.0.0.2").m_bOk);
    ASSERT_TRUE(ApplyPrivacy(Session(), request).m_bOk);
    request.m_nModeIndex = WEP_INDEX_128;
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    ASSERT_TRUE(ApplyPrivacy(Session(), request).m_bOk);
    ASSERT_TRUE(Open("127.0.0.3").m_bOk);
    ASSERT_TRUE(CSessionAccess::Manager(Session()).SetMacTableEnable(SNMP_TRUE));
    Session().Close();
    const std::size_t nSets = m_sim.LoggedSets().size();

    const std::vector<std::string> addresses{"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5",
                                             "127.0.0.9"};
    std::mutex mutex;
    std::map<std::string, std::optional<CInventoryFacts>> read;
    const auto before = CInventoryClock::now();
    const std::atomic<bool> bCancel{false};
    RunInventory(RunOn(m_nPort), addresses, bCancel,
                 [&](std::size_t nIndex, const std::optional<CInventoryFacts>& facts) {
                     const std::lock_guard lock(mutex);
                     read[addresses[nIndex]] = facts;
                 });
    ASSERT_EQ(read.size(), addresses.size());

    struct CExpected {
        const char* szAddress;
        EWepMode eWepMode;
        std::optional<bool> bMacFilterOn;
    };
    for (const CExpected& expected : {CExpected{"127.0.0.2", EWepMode::Bits64, std::nullopt},
                                      CExpected{"127.0.0.3", EWepMode::Off, true},
                                      CExpected{"127.0.0.4", EWepMode::Bits128, false},
                                      CExpected{"127.0.0.5", EWepMode::Off, std::nullopt}}) {
        SCOPED_TRACE(expected.szAddress);
        const std::optional<CInventoryFacts>& facts = read[expected.szAddress];
        ASSERT_TRUE(facts.has_value());
        EXPECT_EQ(facts->m_eWepMode, expected.eWepMode);
        EXPECT_EQ(facts->m_bMacFilterOn, expected.bMacFilterOn);
        ASSERT_TRUE(facts->m_strSsid.has_value());
        EXPECT_FALSE(facts->m_strSsid->empty());
        ASSERT_TRUE(facts->m_nChannel.has_value());
        EXPECT_GE(*facts->m_nChannel, 1);
        ASSERT_TRUE(facts->m_lastSeen.has_value());
        EXPECT_GE(*facts->m_lastSeen, before);
    }
    EXPECT_FALSE(read["127.0.0.9"].has_value());
    // Reads only: the log of every set the simulator saw did not grow.
    EXPECT_EQ(m_sim.LoggedSets().size(), nSets);
}

class InventoryNoPublic : public Operations {
protected:
    void SetUp() override {
        m_simArgs = {"--no-public"};
        Operations::SetUp();
    }
};

// An access point whose operator removed the read community is not readable, and nothing
// is tried in its place (no password is ever asked for).
TEST_F(InventoryNoPublic, AnAccessPointWithoutTheReadCommunityIsNotReadable) {
    const std::optional<CInventoryFacts> facts = ReadInventoryFacts(Session(), "127.0.0.4");
    EXPECT_FALSE(facts.has_value());
    EXPECT_FALSE(Session().IsOpen());
}

// Silent addresses, each costing a few attempts: never more than INVENTORY_JOBS are read at
// once, but several are (the run is parallel), and every address ends.
TEST(Inventory, RunsAtMostItsJobsAtOnce) {
    CTimings timings = FastTimings();
    timings.nMaxAttempts = 1;
    timings.nRequestTimeoutStepMs = 150;
    const std::vector<std::string> addresses = SilentAddresses(10);
    std::atomic<int> nRunning{0};
    std::atomic<int> nMost{0};
    std::atomic<int> nEnded{0};
    const std::atomic<bool> bCancel{false};
    RunInventory(
        RunOn(FreeUdpPort(), timings), addresses, bCancel,
        [&](std::size_t, const std::optional<CInventoryFacts>& facts) {
            EXPECT_FALSE(facts.has_value());
            --nRunning;
            ++nEnded;
        },
        [&](std::size_t) {
            const int nNow = ++nRunning;
            int nSeen = nMost.load();
            while (nNow > nSeen && !nMost.compare_exchange_weak(nSeen, nNow)) {
            }
        });
    EXPECT_EQ(nEnded.load(), 10);
    EXPECT_LE(nMost.load(), INVENTORY_JOBS);
    EXPECT_GE(nMost.load(), 2);
}

// A cancel ends the waits under way at once and starts nothing more: a run that would take
// many seconds (ten silent addresses, 10 s each) returns within a moment.
TEST(Inventory, CancelStopsTheRunEarly) {
    const CTimings timings = DefaultTimings();
    const std::vector<std::string> addresses = SilentAddresses(10);
    std::atomic<bool> bCancel{false};
    std::atomic<int> nStarted{0};
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        bCancel = true;
    });
    const auto start = Clock::now();
    RunInventory(
        RunOn(FreeUdpPort(), timings), addresses, bCancel,
        [](std::size_t, const std::optional<CInventoryFacts>&) {},
        [&](std::size_t) { ++nStarted; });
    const auto elapsed = Clock::now() - start;
    canceller.join();
    EXPECT_LT(elapsed, std::chrono::seconds(3));
    EXPECT_EQ(nStarted.load(), INVENTORY_JOBS);
}

// Last seen is the latest answer, whether to a search or to a read; an access point that
// stopped answering loses its facts but keeps when it was last seen.
TEST(Inventory, BookKeepsTheLastAnswer) {
    const auto t0 = CInventoryClock::time_point(std::chrono::seconds(1'000'000));
    const auto t1 = t0 + std::chrono::seconds(5);
    CInventoryBook book;
    EXPECT_FALSE(book.Facts("127.0.0.2").m_lastSeen.has_value());
    book.Answered("127.0.0.2", t1);
    book.Answered("127.0.0.2", t0);
    EXPECT_EQ(book.Facts("127.0.0.2").m_lastSeen, t1);

    CInventoryFacts facts;
    facts.m_strSsid = "hall";
    facts.m_nChannel = 6;
    facts.m_eWepMode = EWepMode::Bits128;
    facts.m_bMacFilterOn = true;
    facts.m_lastSeen = t1 + std::chrono::seconds(1);
    book.Read("127.0.0.2", facts);
    EXPECT_EQ(book.Facts("127.0.0.2").m_strSsid, "hall");
    EXPECT_EQ(book.Facts("127.0.0.2").m_lastSeen, facts.m_lastSeen);

    book.Read("127.0.0.2", std::nullopt);
    const CInventoryFacts after = book.Facts("127.0.0.2");
    EXPECT_FALSE(after.m_strSsid.has_value());
    EXPECT_FALSE(after.m_nChannel.has_value());
    EXPECT_EQ(after.m_eWepMode, EWepMode::Unknown);
    EXPECT_FALSE(after.m_bMacFilterOn.has_value());
    EXPECT_EQ(after.m_lastSeen, facts.m_lastSeen);
    book.Clear();
    EXPECT_FALSE(book.Facts("127.0.0.2").m_lastSeen.has_value());
}

TEST(Inventory, CellWords) {
    EXPECT_EQ(SecurityText(EWepMode::Off), "Off");
    EXPECT_EQ(SecurityText(EWepMode::Bits64), "64-bit WEP");
    EXPECT_EQ(SecurityText(EWepMode::Bits128), "128-bit WEP");
    EXPECT_EQ(SecurityText(EWepMode::Unknown), "");
    EXPECT_EQ(MacFilterText(true), "On");
    EXPECT_EQ(MacFilterText(false), "Off");
    EXPECT_EQ(MacFilterText(std::nullopt), "");

    // In local time: UTC here, so that the texts are fixed.
    setenv("TZ", "UTC", 1);
    tzset();
    // 2026-12-13 14:03:22 UTC.
    const auto seen = CInventoryClock::from_time_t(1797170602);
    EXPECT_EQ(LastSeenText(seen, seen + std::chrono::hours(1)), "14:03:22");
    EXPECT_EQ(LastSeenText(seen, seen + std::chrono::hours(24)), "2026-12-13 14:03");
    EXPECT_EQ(LastSeenText(std::nullopt, seen), "");
}

} // namespace orvan::test
