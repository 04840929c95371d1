// SPDX-License-Identifier: GPL-3.0-or-later
// MAC access control through the operations layer.

#include "operations/MacAccess.h"
#include "OperationsFixture.h"
#include "res/resource.h"

namespace orvan::test {
namespace {

TEST_F(Operations, AnEmptyTableWithTheFilterOnIsAskedBeforeAnythingIsWritten) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const long nRequests = Requests();
    CMacWriteOutcome outcome = ApplyMacAccess(Session(), true, std::vector<CMacAddress>{});
    EXPECT_TRUE(outcome.m_bCancelled);
    EXPECT_TRUE(outcome.m_done.empty());
    EXPECT_EQ(Requests(), nRequests);
    EXPECT_EQ(ReadMacAccess(Session()).m_obFilterOn, false);

    const std::vector<CMacAddress> table = {{0x00, 0x90, 0xD1, 0x00, 0x00, 0x31},
                                            {0x00, 0x90, 0xD1, 0x00, 0x00, 0x32}};
    std::vector<long long> progress;
    outcome = ApplyMacAccess(Session(), true, table,
                             [&](EStep, long long nDone, long long) { progress.push_back(nDone); });
    ASSERT_TRUE(outcome.m_bOk);
    EXPECT_EQ(progress, (std::vector<long long>{1, 2}));
    EXPECT_EQ(outcome.m_confirmed,
              (std::vector<EStep>{EStep::WriteMacSwitch, EStep::WriteMacTable, EStep::Restart}));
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
