// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "cli/Command.h"

namespace orvan::cli {

// show ADDR: the access point's settings, its WEP mode and default key (never the keys),
// and its MAC filter switch.
class CShowCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;
    std::unique_ptr<CCommand> Clone() const override {
        return std::make_unique<CShowCommand>(*this);
    }
    void SetTarget(const std::string& strAddress, const std::string& strFile) override {
        m_strAddress = strAddress;
        (void)strFile;
    }

private:
    std::string m_strAddress;
    std::string m_strImage; // --image: how an upgrade would take it
};

} // namespace orvan::cli
