#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/Command.h"
#include "rules/PasswordRules.h"

namespace orvan::cli {

// passwd ADDR [--new-password-file F]: changes the access point's password; the new one
// comes from the file's first line or is typed twice at the terminal.
class CPasswdCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;

private:
    // The new password (Latin-1) from the file, or typed twice at the terminal, checked by
    // the password rule; EXIT_DONE or the usage error reported.
    int ReadNewPasswordFile(CCliContext& context, std::string& strNewPassword) const;
    int PromptNewPassword(CCliContext& context, std::string& strNewPassword) const;

    std::string m_strAddress;
    std::string m_strNewPasswordFile;
};

} // namespace orvan::cli
