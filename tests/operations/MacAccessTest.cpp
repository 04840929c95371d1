// SPDX-License-Identifier: GPL-3.0-or-later
// MAC access control through the operations layer.

#include "operations/MacAccess.h"
#include "OperationsFixture.h"
#include "res/resource.h"

namespace orvan::test {
namespace {

TEST_F(Operations, AnEmptyTableWithTheFilterOnIsAskedBeforeAnythingIsWritten) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::size_t nLogged = m_sim.LoggedSets().size();
    CMacWriteOutcome outcome = ApplyMacAccess(Session(), true, std::vector<CMacAddress>{});
    EXPECT_TRUE(outcome.m_bCancelled);
    // Asked with the plan in hand: only its reads went out (the table is read by sets of
    // its own kind, command 2).
    EXPECT_FALSE(outcome.WroteAnything());
    for (std::size_t i = nLogged; i < m_sim.LoggedSets().size(); ++i)
        EXPECT_TRUE(m_sim.LoggedSets()[i].strValue.starts_with("0200"));
    ASSERT_EQ(m_frontEnd.m_questions.size(), 1u);
    EXPECT_EQ(ReadMacAccess(Session()).m_obFilterOn, false);

    const std::vector<CMacAddress> table = {{0x00, 0x90, 0xD1, 0x00, 0x00, 0x31},
                                            {0x00, 0x90, 0xD1, 0x00, 0x00, 0x32}};
    std::vector<long long> progress;
    outcome = ApplyMacAccess(Session(), true, table,
                             [&](EStep, long long nDone, long long) { progress.push_back(nDone); });
    ASSERT_TRUE(outcome.m_bOk);
    EXPECT_EQ(progress, (std::vector<long long>{1, 2}));
    EXPECT_EQ(outcome.m_confirmed,
              (std::vector<EStep>{EStep::ReadSettings, EStep::ReadMacSwitch, EStep::ReadMacTable,
                                  EStep::WriteMacSwitch, EStep::WriteMacTable, EStep::Restart,
                                  EStep::Verify}));
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    const CMacAccessOutcome read = ReadMacAccess(Session());
    ASSERT_TRUE(read.m_bOk);
    EXPECT_EQ(read.m_obFilterOn, true);
    EXPECT_EQ(read.m_table, table);

    // Only the switch: the table stays.
    ASSERT_TRUE(ApplyMacAccess(Session(), false, std::nullopt).m_bOk);
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    EXPECT_EQ(ReadMacAccess(Session()).m_table, table);

    // The switch alone is one request; the table is not read.
    const long nBeforeFilter = Requests();
    const CMacAccessOutcome filter = ReadMacFilter(Session());
    ASSERT_TRUE(filter.m_bOk);
    EXPECT_EQ(filter.m_obFilterOn, false);
    EXPECT_TRUE(filter.m_table.empty());
    EXPECT_EQ(filter.m_confirmed, std::vector<EStep>{EStep::ReadMacSwitch});
    EXPECT_EQ(Requests(), nBeforeFilter + 1);

    ASSERT_TRUE(Open("127.0.0.2").m_bOk);
    EXPECT_EQ(ReadMacAccess(Session()).m_eFailure, EFailure::NeedsOtherFirmware);
    EXPECT_EQ(ReadMacFilter(Session()).m_eFailure, EFailure::NeedsOtherFirmware);
}

} // namespace
} // namespace orvan::test
