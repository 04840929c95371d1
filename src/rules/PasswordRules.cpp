#include "rules/PasswordRules.h"

namespace orvan {

ENewPasswordCheck CheckNewPassword(std::string_view strNew, std::string_view strConfirm) {
    if (strConfirm != strNew)
        return ENewPasswordCheck::Differ;
    if (strConfirm.empty())
        return ENewPasswordCheck::Empty;
    if (strConfirm.size() > PASSWORD_MAX_CHARS)
        return ENewPasswordCheck::TooLong;
    return ENewPasswordCheck::Ok;
}

} // namespace orvan
