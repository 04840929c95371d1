// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "cli/Command.h"

namespace orvan {
struct CImageOutcome;
}

namespace orvan::cli {

// Why an image is refused: all of it is known before anything is sent, save the version
// rule of the access point's firmware. Returns the usage status.
int RefuseImage(CCliContext& context, const CImageOutcome& image);

// upgrade ADDR IMAGE [--tftp-port N] [--allow-downgrade] [--force]: checks the image as the
// upgrade dialog does and sends it to the access point's firmware receiver; a progress bar
// on a terminal. Older firmware than the access point runs is refused (status 2) without
// --allow-downgrade, the version it runs is skipped as installed (status 0) without --force.
class CUpgradeCommand : public CCommand {
public:
    explicit CUpgradeCommand(int& nTftpPort) : m_nTftpPort(nTftpPort) {}
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;
    std::unique_ptr<CCommand> Clone() const override {
        return std::make_unique<CUpgradeCommand>(*this);
    }
    void SetTarget(const std::string& strAddress, const std::string& strFile) override {
        m_strAddress = strAddress;
        (void)strFile;
    }

private:
    std::string m_strAddress;
    std::string m_strImage;
    bool m_bAllowDowngrade = false;
    bool m_bForce = false;
    int& m_nTftpPort; // the global --tftp-port, also given after the command
};

} // namespace orvan::cli
