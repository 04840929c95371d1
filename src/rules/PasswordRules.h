#pragma once

#include <cstddef>
#include <string_view>

// What a new password must be, for the change password dialog and the command line.

namespace orvan {

// The password fields hold no more than this.
inline constexpr std::size_t PASSWORD_MAX_CHARS = 16;

enum class ENewPasswordCheck { Ok, Differ, Empty, TooLong };

// The entry and its repetition the same, then not empty, then not too long.
ENewPasswordCheck CheckNewPassword(std::string_view strNew, std::string_view strConfirm);

} // namespace orvan
