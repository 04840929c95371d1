// SPDX-License-Identifier: GPL-3.0-or-later
// What names a fleet's access points and their passwords, without a network.
#include <gtest/gtest.h>

#include "operations/FleetPlan.h"
#include "operations/FleetRun.h"

namespace orvan::test {
namespace {

TEST(FleetPlan, ListsAndInventoriesNameAccessPointsOrSayWhereTheyDoNot) {
    const struct {
        const char* pszName;
        // Each input is parsed while the array is built, so every parse has already run before the
        // loop below; the loop only reads the results.
        CFleetInput input;
        EFleetInputError eError;
        // Position of the fault, counted from 1 as the cases show it: the second item of a list,
        // the third line counting comments and blanks, the second JSON entry. It is 0 when parsing
        // succeeded, when the text is not JSON, when nothing is named, and when failed-only meets
        // plain lines.
        std::size_t nWhere;
        std::vector<std::string> addresses;
    } cases[] = {
        {"list",
         ParseAddressList("127.0.0.3, 127.0.0.2"),
         EFleetInputError::None,
         0,
         {"127.0.0.3", "127.0.0.2"}},
        {"list with a word",
         ParseAddressList("127.0.0.2,ap-3"),
         EFleetInputError::NotAnAddress,
         2,
         {}},
        {"list with a broadcast",
         ParseAddressList("127.0.0.255"),
         EFleetInputError::NotAnAddress,
         1,
         {}},
        {"lines",
         ParseInventory({"# office", "", " 127.0.0.4 ", "127.0.0.2"}),
         EFleetInputError::None,
         0,
         {"127.0.0.4", "127.0.0.2"}},
        {"bad line",
         ParseInventory({"127.0.0.2", "# x", "ap"}),
         EFleetInputError::NotAnAddress,
         3,
         {}},
        {"json",
         ParseInventory({R"([{"ip": "127.0.0.5", "mac": "00-90-d1-00-00-05"}])"}),
         EFleetInputError::None,
         0,
         {"127.0.0.5"}},
        {"json entry without ip",
         ParseInventory({R"([{"ip": "127.0.0.5"}, {"mac": "x"}])"}),
         EFleetInputError::EntryWithoutAddress,
         2,
         {}},
        {"not json", ParseInventory({"[1, 2"}), EFleetInputError::NotJson, 0, {}},
        // A fleet run's --json output: every row, or with failed-only those that did not
        // succeed; a row for a file no access point was found for names none.
        {"run",
         ParseInventory({R"([{"address": "127.0.0.2", "status": 0},)",
                         R"({"address": null, "file": "x.cfg", "status": 1},)",
                         R"({"address": "127.0.0.3", "status": 4}])"}),
         EFleetInputError::None,
         0,
         {"127.0.0.2", "127.0.0.3"}},
        {"run, failed only",
         ParseInventory({R"([{"address": "127.0.0.2", "status": 0},)",
                         R"({"address": null, "file": "x.cfg", "status": 1},)",
                         R"({"address": "127.0.0.3", "status": 4},)",
                         R"({"address": "127.0.0.4", "status": 130}])"},
                        true),
         EFleetInputError::None,
         0,
         {"127.0.0.3", "127.0.0.4"}},
        {"run in which all succeeded",
         ParseInventory({R"([{"address": "127.0.0.2", "status": 0}])"}, true),
         EFleetInputError::NothingFailed,
         0,
         {}},
        {"failed only on discovery's output",
         ParseInventory({R"([{"address": "127.0.0.2", "status": 1}, {"ip": "127.0.0.3"}])"}, true),
         EFleetInputError::NoOutcome,
         2,
         {}},
        {"failed only on lines",
         ParseInventory({"127.0.0.2"}, true),
         EFleetInputError::NoOutcome,
         0,
         {}},
        {"run row without an address",
         ParseInventory({R"([{"address": "ap-3", "status": 1}])"}, true),
         EFleetInputError::EntryWithoutAddress,
         1,
         {}},
        {"nothing", ParseInventory({"# nobody"}), EFleetInputError::NothingNamed, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.input.m_eError, c.eError);
        EXPECT_EQ(c.input.m_nWhere, c.nWhere);
        std::vector<std::string> addresses;
        for (const CFleetTarget& target : c.input.m_targets)
            addresses.push_back(target.m_strAddress);
        EXPECT_EQ(addresses, c.addresses);
    }
    // An inventory's MAC address is kept in the form access points report it.
    EXPECT_EQ(ParseInventory({R"([{"ip": "127.0.0.5", "mac": "0090d1000005"}])"})
                  .m_targets.at(0)
                  .m_strMac,
              "00:90:D1:00:00:05");
}

TEST(FleetPlan, TargetsGoInAddressOrderEachOnce) {
    std::vector<CFleetTarget> targets = {
        {"127.0.0.10", "00:90:D1:00:00:0A"}, {"127.0.0.9", {}}, {"127.0.0.10", {}}};
    SortTargets(targets);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].m_strAddress, "127.0.0.9");
    EXPECT_EQ(targets[1].m_strMac, "00:90:D1:00:00:0A");
}

TEST(FleetPlan, APasswordMapFindsByMacAddressFirstAndRefusesWhatItCannotUse) {
    CFleetPasswordMap map;
    // A key is an address or a MAC address in any spelling, followed by a space or a tab and then
    // the password. Spaces inside the password are kept ("by mac"), and comment lines are skipped
    // but still counted.
    ASSERT_TRUE(map.Parse({"# passwords", "127.0.0.2 by-address", "00-90-D1-00-00-02\tby mac",
                           "127.0.0.3 three"})
                    .IsOk());
    // When both keys of a target have entries, the MAC address entry wins. A target without a MAC
    // address falls back to its address.
    ASSERT_NE(map.Find({"127.0.0.2", "00:90:D1:00:00:02"}), nullptr);
    EXPECT_EQ(map.Find({"127.0.0.2", "00:90:D1:00:00:02"})->m_strPassword, "by mac");
    EXPECT_EQ(map.Find({"127.0.0.2", {}})->m_strPassword, "by-address");
    EXPECT_EQ(map.Find({"127.0.0.3", "00:90:D1:00:00:03"})->m_nLine, 4u);
    EXPECT_EQ(map.Find({"127.0.0.4", {}}), nullptr);

    const struct {
        std::vector<std::string> lines;
        EFleetInputError eError;
        std::size_t nLine;
    } refused[] = {
        {{"127.0.0.2"}, EFleetInputError::NoPassword, 1},
        {{"", "ap-2 secret"}, EFleetInputError::NoKey, 2},
        {{"127.0.0.2 a", "  127.0.0.2 b"}, EFleetInputError::KeyNamedBefore, 2},
        {{"0090D1000002 a", "00:90:d1:00:00:02 b"}, EFleetInputError::KeyNamedBefore, 2},
    };
    for (const auto& c : refused) {
        // A fresh map per case, so that keys from an earlier case cannot make a later one a
        // repeat.
        const CFleetInput parsed = CFleetPasswordMap().Parse(c.lines);
        EXPECT_EQ(parsed.m_eError, c.eError) << c.lines.back();
        EXPECT_EQ(parsed.m_nWhere, c.nLine) << c.lines.back();
    }
}

// A run's rows as a front end observes them: each change reported once, a job's own
// status kept over its outcome, late start reports ignored, the counts a summary shows.
TEST(FleetRun, RowsFollowTheirJobsAndCountTheRun) {
    CFleetRunModel run(4);
    std::vector<std::size_t> changed;
    // The observer gets the row index on every state change; the expected order below checks that
    // each change is reported exactly once.
    run.SetObserver([&](std::size_t nRow) { changed.push_back(nRow); });
    run.Started(0);
    run.Started(1);
    EXPECT_EQ(run.State(0), EFleetRowState::Running);
    EXPECT_FALSE(run.IsFinished());

    CFleetResult done;
    done.m_outcome.Succeed();
    // FleetJobStatus derives the row's status from the result: here a succeeded outcome gives a
    // status the model shows as Done.
    done.m_nStatus = FleetJobStatus(done);
    run.Ended(0, done);
    CFleetResult noFile;
    noFile.m_nStatus = FLEET_NO_FILE;
    noFile.m_outcome.Succeed(); // the job's own status stands over its outcome
    // FLEET_NO_FILE was set before, and FleetJobStatus keeps it despite the succeeded outcome, so
    // the row ends Failed (checked below).
    noFile.m_nStatus = FleetJobStatus(noFile);
    run.Ended(1, noFile);
    CFleetResult cancelled;
    cancelled.m_outcome.Cancel();
    cancelled.m_nStatus = FleetJobStatus(cancelled);
    run.Ended(2, cancelled);
    // Row 2 has already ended, so this start is ignored: no notification, and the row stays
    // Cancelled.
    run.Started(2); // late: the row has ended
    CFleetResult notStarted;
    notStarted.m_nStatus = FLEET_NOT_STARTED;
    // A row that never started can still end, with FLEET_NOT_STARTED, which puts it in its own
    // NotStarted state.
    run.Ended(3, notStarted);

    // 0 and 1 are the two starts; 0, 1, 2, 3 are the four ends. The late start of row 2 adds
    // nothing.
    EXPECT_EQ(changed, (std::vector<std::size_t>{0, 1, 0, 1, 2, 3}));
    EXPECT_EQ(run.State(0), EFleetRowState::Done);
    EXPECT_EQ(run.State(1), EFleetRowState::Failed);
    EXPECT_EQ(run.Result(1).m_nStatus, FLEET_NO_FILE);
    EXPECT_EQ(run.State(2), EFleetRowState::Cancelled);
    EXPECT_EQ(run.State(3), EFleetRowState::NotStarted);
    const CFleetRunModel::CCounts counts = run.Counts();
    EXPECT_EQ(counts.m_nDone, 1u);
    EXPECT_EQ(counts.m_nFailed, 1u);
    EXPECT_EQ(counts.m_nCancelled, 1u);
    EXPECT_EQ(counts.m_nNotStarted, 1u);
    // Finished only now, because every one of the four rows has ended, including the one that
    // never started.
    EXPECT_TRUE(run.IsFinished());
}

} // namespace
} // namespace orvan::test
