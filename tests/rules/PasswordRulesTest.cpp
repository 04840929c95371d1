// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "rules/PasswordRules.h"

using namespace orvan;

TEST(PasswordRules, SameThenNotEmptyThenNotTooLong) {
    EXPECT_EQ(CheckNewPassword("Secret", "Secret"), ENewPasswordCheck::Ok);
    EXPECT_EQ(CheckNewPassword("Secret", "secret"), ENewPasswordCheck::Differ);
    EXPECT_EQ(CheckNewPassword("", ""), ENewPasswordCheck::Empty);
    EXPECT_EQ(CheckNewPassword("", "x"), ENewPasswordCheck::Differ);
    EXPECT_EQ(CheckNewPassword(std::string(16, 'p'), std::string(16, 'p')), ENewPasswordCheck::Ok);
    EXPECT_EQ(CheckNewPassword(std::string(17, 'p'), std::string(17, 'p')),
              ENewPasswordCheck::TooLong);
}
