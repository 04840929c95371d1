#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/Command.h"

namespace orvan::cli {

// passwd ADDR [--new-password-file F]: changes the access point's password; the new one
// comes from the file's first line or is typed twice at the terminal.
class CPasswdCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;

private:
    std::string m_strAddress;
    std::string m_strNewPasswordFile;
};

// What the change password dialog accepts: the entry and its repetition the same, then
// not empty, and at most PASSWORD_MAX_CHARS characters (the dialog's fields hold no more).
inline constexpr std::size_t PASSWORD_MAX_CHARS = 16;

enum class ENewPasswordCheck { Ok, Differ, Empty, TooLong };

ENewPasswordCheck CheckNewPassword(std::string_view strNew, std::string_view strConfirm);

} // namespace orvan::cli
