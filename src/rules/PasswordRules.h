// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "rules/DeviceText.h"

// What a new password must be, for the change password dialog and the command line.

namespace orvan {

enum class ENewPasswordCheck { Ok, Differ, Empty, TooLong, BadChar };

// The entry and its repetition the same, then not empty, then the password's device
// text rule (at most 16 characters, printable Latin-1).
ENewPasswordCheck CheckNewPassword(std::string_view strNew, std::string_view strConfirm);

} // namespace orvan
