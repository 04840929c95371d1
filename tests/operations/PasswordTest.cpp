// SPDX-License-Identifier: GPL-3.0-or-later
// Changing the access point password through the operations layer.

#include "OperationsFixture.h"
#include "res/resource.h"

namespace orvan::test {
namespace {

TEST_F(Operations, ChangePasswordChecksTheRuleAndTheFirmware) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    // The rule broken is the outcome's fact, found before anything is sent.
    const long nBefore = Requests();
    const struct {
        std::string strNew;
        ERuleCheck eCheck;
    } refused[] = {
        {"", ERuleCheck::PasswordEmpty},
        {std::string(17, 'p'), ERuleCheck::PasswordTooLong},
        {"a\tb", ERuleCheck::DeviceTextBadChar},
    };
    for (const auto& c : refused) {
        const COutcome outcome = ChangePassword(Session(), c.strNew);
        EXPECT_EQ(outcome.m_eFailure, EFailure::PasswordInvalid);
        EXPECT_EQ(outcome.m_field.m_eCheck, c.eCheck);
        EXPECT_EQ(outcome.m_field.m_eField, ESettingField::Password);
    }
    EXPECT_EQ(Requests(), nBefore);
    const COutcome changed = ChangePassword(Session(), "caf\xE9");
    ASSERT_TRUE(changed.m_bOk);
    EXPECT_TRUE(changed.WasConfirmed(EStep::WritePassword));
    EXPECT_EQ(Open("127.0.0.4", "vindle").m_eFailure, EFailure::PasswordRefused);
    EXPECT_TRUE(Open("127.0.0.4", "caf\xE9").m_bOk);

    // Old firmware has no password to change: nothing is sent.
    ASSERT_TRUE(Open("127.0.0.2").m_bOk);
    const long nRequests = Requests();
    EXPECT_EQ(ChangePassword(Session(), "new").m_eFailure, EFailure::NeedsOtherFirmware);
    EXPECT_EQ(Requests(), nRequests);
}

} // namespace
} // namespace orvan::test
