#pragma once

#include <string>

#include "cli/Command.h"

namespace CLI {
class Option;
}

namespace orvan::cli {

// wep ADDR off | 64 (--passphrase-file F | --keys-file F) [--default-key N]
//            | 128 (--passphrase-file F | --keys-file F):
// what the privacy dialog's Apply does, then the restart and the wait until the access
// point answers again.
class CWepCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;

private:
    std::string m_strAddress;
    std::string m_strMode;
    std::string m_strPassPhraseFile;
    std::string m_strKeysFile;
    int m_nDefaultKey = 0;

    CLI::Option* m_pPassPhraseFile = nullptr;
    CLI::Option* m_pKeysFile = nullptr;
    CLI::Option* m_pDefaultKey = nullptr;
};

} // namespace orvan::cli
