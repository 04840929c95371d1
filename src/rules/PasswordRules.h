// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "rules/DeviceText.h"
#include "rules/RuleCheck.h"

// What a new password must be. The change of password applies it (operations/Settings.h);
// a front end only checks that the two typed copies match.

namespace orvan {

// Not empty (PasswordEmpty), then the password's device text rule: at most 16 characters
// (PasswordTooLong), printable Latin-1 (DeviceTextBadChar). Ok otherwise.
ERuleCheck CheckNewPassword(std::string_view strNew);

} // namespace orvan
