// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "domain/WepMode.h"
#include "operations/Outcome.h"

namespace CLI {
class Option;
}

namespace orvan {
struct CPrivacyOutcome;
struct CPrivacyRequest;
} // namespace orvan

namespace orvan::cli {

class CAccessPoint;

// The pass phrase on the first line of the file (UTF-8), as the Latin-1 the keys are made
// from; nothing, after a usage error (nStatus) that never quotes the file, when the file
// cannot be read or the pass phrase breaks its rule.
std::optional<std::string> ReadPassPhraseFile(CCliContext& context, const std::string& strPath,
                                              int& nStatus);
// The keys of a keys file, one a line (blank lines and lines starting with "#" passed
// over): one to four keys of 10 hexadecimal digits for 64-bit WEP, one of 26 for 128-bit.
// Nothing, after a usage error that never quotes a key, otherwise.
std::optional<std::vector<std::string>>
ReadKeysFile(CCliContext& context, const std::string& strPath, EWepMode eWepMode, int& nStatus);

// wep ADDR off | 64 (--passphrase-file F | --keys-file F) [--default-key N]
//            | 128 (--passphrase-file F | --keys-file F):
// what the privacy dialog's Apply does, then the restart and the wait until the access
// point answers again.
class CWepCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;
    std::unique_ptr<CCommand> Clone() const override {
        return std::make_unique<CWepCommand>(*this);
    }
    void SetTarget(const std::string& strAddress, const std::string& strFile) override {
        m_strAddress = strAddress;
        (void)strFile;
    }

private:
    // The mode and the options that go with it; EXIT_DONE or the usage error reported.
    int CheckOptions(CCliContext& context) const;
    // The pass phrase's Latin-1 bytes, or the typed keys, read and checked before anything
    // is sent; EXIT_DONE or the usage error reported. No message quotes them.
    int ReadPassPhrase(CCliContext& context);
    int ReadKeys(CCliContext& context);
    // The default key: the one given, key 1 for 128-bit, else the access point's current
    // one, as the dialog opens with it. EXIT_DONE or the failure reported.
    int ChooseDefaultKey(CAccessPoint& accessPoint, int& nDefaultKey) const;
    // What the privacy dialog would hold: zero keys with the typed ones in their fields.
    CPrivacyRequest MakeRequest(int nDefaultKey) const;
    // The key WEP sends with must be one the user gave, never the zeros of a key left out
    // of the keys file: EXIT_DONE, or the usage error naming the key and the way to give it.
    int CheckKeysGiven(CCliContext& context, int nDefaultKey) const;
    int ReportFailure(CCliContext& context, CAccessPoint& accessPoint,
                      const CPrivacyOutcome& outcome) const;
    void PrintResult(CCliContext& context, const std::string& strAddress, int nDefaultKey,
                     const COutcome& outcome) const;

    std::string m_strAddress;
    std::string m_strMode;
    std::string m_strPassPhraseFile;
    std::string m_strKeysFile;
    int m_nDefaultKey = 0;

    CLI::Option* m_pPassPhraseFile = nullptr;
    CLI::Option* m_pKeysFile = nullptr;
    CLI::Option* m_pDefaultKey = nullptr;

    EWepMode m_eWepMode = EWepMode::Off;
    std::string m_strPassPhrase; // Latin-1
    std::vector<std::string> m_typedKeys;
};

} // namespace orvan::cli
