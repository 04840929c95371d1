// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "cli/Command.h"

namespace orvan::cli {

// reset ADDR: restarts the access point.
class CResetCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;
    std::unique_ptr<CCommand> Clone() const override {
        return std::make_unique<CResetCommand>(*this);
    }
    void SetTarget(const std::string& strAddress, const std::string& strFile) override {
        m_strAddress = strAddress;
        (void)strFile;
    }

private:
    std::string m_strAddress;
};

// defaults ADDR [--yes]: the access point takes its factory settings (and its factory
// password) and restarts, after the question the list view asks.
class CDefaultsCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;
    std::unique_ptr<CCommand> Clone() const override {
        return std::make_unique<CDefaultsCommand>(*this);
    }
    void SetTarget(const std::string& strAddress, const std::string& strFile) override {
        m_strAddress = strAddress;
        (void)strFile;
    }

private:
    std::string m_strAddress;
    bool m_bYes = false;
};

} // namespace orvan::cli
