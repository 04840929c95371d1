// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/PasswordRules.h"

namespace orvan {

ENewPasswordCheck CheckNewPassword(std::string_view strNew, std::string_view strConfirm) {
    if (strConfirm != strNew)
        return ENewPasswordCheck::Differ;
    if (strConfirm.empty())
        return ENewPasswordCheck::Empty;
    switch (CheckDeviceText(EDeviceTextField::Password, strConfirm)) {
    case ERuleCheck::Ok:
        return ENewPasswordCheck::Ok;
    case ERuleCheck::PasswordTooLong:
        return ENewPasswordCheck::TooLong;
    default:
        return ENewPasswordCheck::BadChar;
    }
}

} // namespace orvan
