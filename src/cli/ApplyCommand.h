// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "cli/Command.h"
#include "operations/Template.h"

namespace orvan::cli {

// apply TEMPLATE ADDR: the settings a template file holds, written to the access point as
// one plan (one restart); nothing when it holds them already. The template is read and
// checked whole before any access point is asked anything.
class CApplyCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Prepare(CCliContext& context) override;
    int Execute(CCliContext& context) override;
    std::unique_ptr<CCommand> Clone() const override {
        return std::make_unique<CApplyCommand>(*this);
    }
    void SetTarget(const std::string& strAddress, const std::string& strFile) override {
        m_strAddress = strAddress;
        (void)strFile;
    }

private:
    std::string m_strTemplate;
    std::string m_strAddress;
    bool m_bYes = false;
    // Read once, shared by the copies a fleet runs.
    std::shared_ptr<const CSettingsTemplate> m_pTemplate;
};

} // namespace orvan::cli
