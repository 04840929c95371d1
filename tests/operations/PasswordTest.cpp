// SPDX-License-Identifier: GPL-3.0-or-later
// Changing the access point password through the operations layer.

#include "OperationsFixture.h"
#include "res/resource.h"

namespace orvan::test {
namespace {

TEST_F(Operations, ChangePasswordChecksTheRuleAndTheFirmware) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    EXPECT_EQ(ChangePassword(Session(), "one", "two").m_nErrorId, IDS_PASSWORDS_DIFFER);
    EXPECT_EQ(ChangePassword(Session(), "", "").m_nErrorId, IDS_PASSWORD_EMPTY);
    EXPECT_EQ(ChangePassword(Session(), std::string(17, 'p'), std::string(17, 'p')).m_nErrorId,
              IDS_PASSWORD_TOO_LONG);
    EXPECT_EQ(ChangePassword(Session(), "a\tb", "a\tb").m_nErrorId, IDS_PASSWORD_BAD_CHARACTER);
    const COutcome changed = ChangePassword(Session(), "caf\xE9", "caf\xE9");
    ASSERT_TRUE(changed.m_bOk);
    EXPECT_TRUE(changed.WasConfirmed(EStep::WritePassword));
    EXPECT_EQ(Open("127.0.0.4", "vindle").m_nErrorId, IDS_PASSWORD_REFUSED);
    EXPECT_TRUE(Open("127.0.0.4", "caf\xE9").m_bOk);

    // Old firmware has no password to change: nothing is sent.
    ASSERT_TRUE(Open("127.0.0.2").m_bOk);
    const long nRequests = Requests();
    EXPECT_EQ(ChangePassword(Session(), "new", "new").m_nErrorId, IDS_NEEDS_OTHER_FIRMWARE);
    EXPECT_EQ(Requests(), nRequests);
}

} // namespace
} // namespace orvan::test
