#include "cli/WepCommand.h"

#include <CLI/CLI.hpp>
#include <array>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/SecretInput.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/PrivacyRules.h"
#include "wep/WepKeys.h"

namespace orvan::cli {

namespace {

// A keys file holds at most four short lines; anything bigger is not one.
constexpr std::size_t MAX_KEYS_FILE_BYTES = 4096;

bool Given(const CLI::Option* pOption) {
    return pOption && pOption->count() > 0;
}

std::string Trimmed(const std::string& strText) {
    const std::size_t nFirst = strText.find_first_not_of(" \t");
    if (nFirst == std::string::npos)
        return {};
    const std::size_t nLast = strText.find_last_not_of(" \t");
    return strText.substr(nFirst, nLast - nFirst + 1);
}

bool IsZeroKey(const std::string& strKey) {
    return strKey.find_first_not_of('0') == std::string::npos;
}

} // namespace

CLI::App* CWepCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "wep", "Set WEP privacy: off, 64-bit or 128-bit keys from a pass phrase or typed in "
               "hexadecimal; the access point restarts and is waited for");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    pApp->add_option("MODE", m_strMode, "off, 64 or 128")
        ->type_name("MODE")
        ->required()
        ->check(CLI::IsMember({"off", "64", "128"}));
    m_pPassPhraseFile = pApp->add_option("--passphrase-file", m_strPassPhraseFile,
                                         "File whose first line is the pass phrase (1 to " +
                                             std::to_string(WEP_PASS_PHRASE_MAX) +
                                             " printable Latin-1 characters, in UTF-8) the "
                                             "keys are generated from");
    m_pKeysFile = pApp->add_option("--keys-file", m_strKeysFile,
                                   "File of keys in hexadecimal, one a line: for 64, one to "
                                   "four keys of 10 digits; for 128, one key of 26 digits");
    m_pPassPhraseFile->type_name("FILE")->excludes(m_pKeysFile);
    m_pKeysFile->type_name("FILE");
    m_pDefaultKey = pApp->add_option("--default-key", m_nDefaultKey,
                                     "The key used to send (64-bit only; 1 to 4, default: "
                                     "the access point's current one)")
                        ->check(CLI::Range(1, 4));
    return pApp;
}

int CWepCommand::Execute(CCliContext& context) {
    const int nWepMode = m_strMode == "off"  ? WEP_MODE_OFF
                         : m_strMode == "64" ? WEP_MODE_64
                                             : WEP_MODE_128;
    const bool bPassPhrase = Given(m_pPassPhraseFile);
    const bool bKeys = Given(m_pKeysFile);
    if (nWepMode == WEP_MODE_OFF && (bPassPhrase || bKeys || Given(m_pDefaultKey)))
        return context.Fail(EXIT_USAGE, "wep off takes no keys, pass phrase or default key.");
    if (nWepMode != WEP_MODE_OFF && !bPassPhrase && !bKeys)
        return context.Fail(EXIT_USAGE, "wep " + m_strMode +
                                            " needs --passphrase-file FILE or --keys-file FILE.");
    if (nWepMode == WEP_MODE_128 && Given(m_pDefaultKey))
        return context.Fail(EXIT_USAGE,
                            "128-bit WEP always sends with key 1: --default-key is for 64-bit.");

    // The secrets are read and checked before anything is sent; no message quotes them.
    CTerminalFrontEnd& frontEnd = context.FrontEnd();
    std::string strPassPhrase;
    std::vector<std::string> typedKeys;
    if (bPassPhrase) {
        // The keys are made from the Latin-1 bytes, as the dialog makes them.
        std::string strLine;
        std::string strError;
        if (!ReadFirstLine(m_strPassPhraseFile, strLine, strError))
            return context.Fail(
                EXIT_USAGE,
                "The file given to --passphrase-file could not be read: " + strError + ".");
        frontEnd.AddSecret(strLine);
        int nStatus = EXIT_DONE;
        const std::optional<std::string> latin1 = context.DeviceTextInput(
            EDeviceTextField::PassPhrase, strLine,
            "The pass phrase in the file given to --passphrase-file", nStatus);
        if (!latin1)
            return nStatus;
        strPassPhrase = *latin1;
        frontEnd.AddSecret(strPassPhrase);
    }
    if (bKeys) {
        std::vector<std::string> lines;
        std::string strError;
        if (!ReadSmallFileLines(m_strKeysFile, MAX_KEYS_FILE_BYTES, lines, strError))
            return context.Fail(
                EXIT_USAGE, "The file given to --keys-file could not be read: " + strError + ".");
        for (const std::string& strLine : lines) {
            std::string strKey = Trimmed(strLine);
            if (!strKey.empty() && strKey[0] != '#') {
                frontEnd.AddSecret(strKey);
                typedKeys.push_back(std::move(strKey));
            }
        }
        const std::size_t nMaxKeys = nWepMode == WEP_MODE_128 ? 1 : WEP_KEY_COUNT;
        if (typedKeys.empty() || typedKeys.size() > nMaxKeys)
            return context.Fail(EXIT_USAGE,
                                "The file given to --keys-file must hold " +
                                    (nWepMode == WEP_MODE_128 ? std::string("one key")
                                                              : std::string("one to four keys")) +
                                    ", one a line.");
        for (std::size_t i = 0; i < typedKeys.size(); ++i) {
            if (CheckTypedWepKey(typedKeys[i], nWepMode) != ERuleCheck::Ok)
                return context.Fail(EXIT_USAGE, "Key " + std::to_string(i + 1) +
                                                    " in the file given to --keys-file is not " +
                                                    std::to_string(nWepMode == WEP_MODE_128
                                                                       ? WEP128_KEY_DIGITS
                                                                       : WEP64_KEY_DIGITS) +
                                                    " hexadecimal digits.");
        }
    }

    CAccessPoint accessPoint(context);
    int nStatus =
        accessPoint.Open(m_strAddress, EAccess::Write, [&](const CFirmwareVersion& firmware) {
            if (nWepMode == WEP_MODE_128 && !Supports128BitWep(firmware))
                return context.Fail(EXIT_USAGE, accessPoint.FirmwareSentence("use 128-bit WEP"));
            return static_cast<int>(EXIT_DONE);
        });
    if (nStatus != EXIT_DONE)
        return nStatus;
    CSnmpManager& manager = accessPoint.Manager();

    // The default key: the one given, key 1 for 128-bit, else the one the access point
    // has now, as the dialog opens with it.
    int nDefaultKey = nWepMode == WEP_MODE_128 ? 1 : m_nDefaultKey;
    if (nDefaultKey == 0) {
        CPrivacySettings current;
        if (!manager.GetPrivacySettings(&current))
            return accessPoint.FailOperation(LoadString(IDS_READ_PRIVACY_FAILED));
        nDefaultKey = current.m_nDefaultKeyId == 0 ? 1 : current.m_nDefaultKeyId;
    }

    // The dialog's keys start as zeros; typed keys go where the fields put them.
    CPrivacySettings privacy;
    for (std::string& strKey : privacy.m_strKey)
        strKey = std::string(WEP_OFF_KEY);
    std::span<std::string, 4> keys(privacy.m_strKey);
    if (nWepMode == WEP_MODE_128 && bKeys)
        PutKeyIn128BitLayout(keys, typedKeys.front());
    else
        for (std::size_t i = 0; i < typedKeys.size(); ++i)
            privacy.m_strKey[i] = typedKeys[i];
    const CWepApplyKeys applied =
        PrepareApplyKeys(WepModeIndex(nWepMode), bPassPhrase, strPassPhrase, keys);
    if (applied.m_nWepMode == 0)
        return context.Fail(EXIT_FAILED,
                            "The keys could not be generated: MD5 is not available here.");
    for (const std::string& strKey : privacy.m_strKey)
        if (!IsZeroKey(strKey))
            frontEnd.AddSecret(strKey);
    privacy.m_nDefaultKeyId = nDefaultKey;
    privacy.m_nWepMode = applied.m_nWepMode;

    // Two set requests carry the settings, keys 1 to 3 and then the rest; the manager
    // does not tell which of them the access point took.
    if (!manager.SetPrivacySettings(&privacy)) {
        const int nError = manager.GetLastError();
        if (nError == SNMP_RESULT_REFUSED)
            return accessPoint.FailOperation({});
        return context.Fail(ExitStatusOfSnmpError(nError),
                            "The access point at " + accessPoint.Address() +
                                (nError == SNMP_RESULT_TIMEOUT
                                     ? " did not answer while the privacy settings were written"
                                     : " did not accept the privacy settings") +
                                ": keys 1 to 3, or key 4 with the default key and the WEP mode, "
                                "may have been written without the other, and the access point "
                                "was not restarted. Run the command again.");
    }
    if (!manager.ResetAccessPoint())
        return context.Fail(
            ExitStatusOfSnmpError(manager.GetLastError()),
            "The privacy settings of " + accessPoint.Address() +
                " were written, but the access point did not " +
                (manager.GetLastError() == SNMP_RESULT_TIMEOUT ? "answer" : "accept") +
                " the restart. Restart it by hand for them to take effect.");
    context.ReportWarnings();

    // Polled as the dialog polls: every few seconds, a bounded number of times.
    const CTimings& timings = context.Timings();
    bool bAnswered = false;
    for (int nPoll = 1; nPoll <= timings.nPrivacyPolls && !bAnswered; ++nPoll) {
        context.Progress("Waiting for " + accessPoint.Address() + " to restart: poll " +
                         std::to_string(nPoll) + " of " + std::to_string(timings.nPrivacyPolls));
        std::this_thread::sleep_for(std::chrono::milliseconds(timings.nPrivacyPollIntervalMs));
        CPrivacySettings scratch;
        bAnswered = manager.GetPrivacySettings(&scratch);
    }
    context.DiscardMessages();
    context.EndProgress();
    if (!bAnswered)
        return context.Fail(EXIT_NO_ANSWER, WithDetail(LoadString(IDS_PRIVACY_WRITE_FAILED),
                                                       "no answer from " + accessPoint.Address() +
                                                           " after its restart"));

    if (context.Json()) {
        PrintJson(context, {{"address", accessPoint.Address()},
                            {"wep", m_strMode},
                            {"default_key", nDefaultKey},
                            {"restarted", true}});
    } else {
        context.Out() << "WEP of " << accessPoint.Address() << " is now "
                      << (nWepMode == WEP_MODE_OFF ? std::string("off") : m_strMode + "-bit");
        if (nWepMode != WEP_MODE_OFF)
            context.Out() << " with default key " << nDefaultKey;
        context.Out() << "; the access point answered after its restart.\n";
    }
    return EXIT_DONE;
}

} // namespace orvan::cli
