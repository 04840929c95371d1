// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "rules/PasswordRules.h"

using namespace orvan;

// A sixteen-character password passes and seventeen is refused, so sixteen is the upper bound; an
// empty password gets its own verdict.
TEST(PasswordRules, NotEmptyThenNotTooLong) {
    EXPECT_EQ(CheckNewPassword("Secret"), ERuleCheck::Ok);
    EXPECT_EQ(CheckNewPassword(""), ERuleCheck::PasswordEmpty);
    EXPECT_EQ(CheckNewPassword(std::string(16, 'p')), ERuleCheck::Ok);
    EXPECT_EQ(CheckNewPassword(std::string(17, 'p')), ERuleCheck::PasswordTooLong);
}
