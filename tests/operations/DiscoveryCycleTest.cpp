// SPDX-License-Identifier: GPL-3.0-or-later
// The discovery cycle without a toolkit: the test is its timer.
#include <thread>

#include <gtest/gtest.h>

#include "OperationsFixture.h"
#include "operations/DiscoveryCycle.h"

namespace orvan::test {
namespace {

TEST_F(Operations, ADiscoveryCycleListsEveryAccessPointOnceAndEndsOnce) {
    const CTimings& timings = Session().Timings();
    CDiscoveryCycle cycle(Session(), [&] { return timings.nDiscoveryTickMs; });
    std::vector<int> slots;
    int nStatus = 0;
    int nFinished = 0;
    cycle.SetObserver({[&](const CAPEntry&, int nSlot) { slots.push_back(nSlot); },
                       [&] { ++nStatus; }, [&] { ++nFinished; }});
    // Twice, as a refresh does: the second cycle starts from an empty list.
    for (int nCycle = 0; nCycle < 2; ++nCycle) {
        slots.clear();
        cycle.Begin();
        EXPECT_TRUE(cycle.IsSearching());
        cycle.Poll();
        for (int nTick = 0; nTick < 100 && cycle.Tick(); ++nTick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timings.nDiscoveryTickMs));
            cycle.Poll();
        }
        EXPECT_FALSE(cycle.IsSearching());
        EXPECT_EQ(nFinished, nCycle + 1);
        EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3}));
        ASSERT_EQ(cycle.Entries().size(), 4u);
        EXPECT_FALSE(cycle.IsListFull());
    }
    EXPECT_GE(nStatus, 4); // each cycle's start and end
    // A tick after the end polls nothing; a stop after the end ends nothing again.
    EXPECT_FALSE(cycle.Tick());
    cycle.Stop();
    EXPECT_EQ(nFinished, 2);
}

TEST_F(Operations, AStoppedDiscoveryCycleEndsAtOnceWithoutAPollUnderWay) {
    CDiscoveryCycle cycle(Session(), [] { return 50; });
    int nFinished = 0;
    cycle.SetObserver({{}, {}, [&] { ++nFinished; }});
    cycle.Begin();
    cycle.Stop();
    EXPECT_FALSE(cycle.IsSearching());
    EXPECT_EQ(nFinished, 1);
    EXPECT_FALSE(cycle.Tick());
}

} // namespace
} // namespace orvan::test
