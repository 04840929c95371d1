// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/Command.h"

namespace orvan::cli {

// The new password on the first line of the file (UTF-8), as the Latin-1 the access point
// keeps; nothing, after a usage error (nStatus) that never quotes it, when the file cannot
// be read or its text cannot be Latin-1. Its rule is ChangePassword's.
std::optional<std::string> ReadNewPasswordFile(CCliContext& context, const std::string& strPath,
                                               int& nStatus);
// The new password typed twice at the terminal, converted the same way; the two copies
// must match.
std::optional<std::string> CheckTypedNewPassword(CCliContext& context, const std::string& strEntry,
                                                 const std::string& strConfirm, int& nStatus);

// passwd ADDR [--new-password-file F]: changes the access point's password; the new one
// comes from the file's first line or is typed twice at the terminal.
class CPasswdCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;
    std::unique_ptr<CCommand> Clone() const override {
        return std::make_unique<CPasswdCommand>(*this);
    }
    void SetTarget(const std::string& strAddress, const std::string& strFile) override {
        m_strAddress = strAddress;
        (void)strFile;
    }

private:
    // The new password (Latin-1) from the file, or typed twice at the terminal (the copies
    // matching); EXIT_DONE or the usage error reported.
    int ReadFromFile(CCliContext& context, std::string& strNewPassword) const;
    int PromptNewPassword(CCliContext& context, std::string& strNewPassword) const;

    std::string m_strAddress;
    std::string m_strNewPasswordFile;
};

} // namespace orvan::cli
