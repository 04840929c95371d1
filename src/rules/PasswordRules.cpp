// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/PasswordRules.h"

namespace orvan {

// Refuses an empty password before the device text rule, which lets one through, and reports any
// other refusal of that rule except too long as DeviceTextBadChar.
ERuleCheck CheckNewPassword(std::string_view strNew) {
    if (strNew.empty())
        return ERuleCheck::PasswordEmpty;
    const ERuleCheck eCheck = CheckDeviceText(EDeviceTextField::Password, strNew);
    if (eCheck == ERuleCheck::Ok || eCheck == ERuleCheck::PasswordTooLong)
        return eCheck;
    return ERuleCheck::DeviceTextBadChar;
}

} // namespace orvan
