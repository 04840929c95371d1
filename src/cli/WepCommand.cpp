// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/WepCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <span>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/NumberOption.h"
#include "cli/PlanOutput.h"
#include "cli/SecretInput.h"
#include "common/SecretMemory.h"
#include "operations/Privacy.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/PrivacyRules.h"
#include "wep/WepKeys.h"

namespace orvan::cli {

namespace {

// A keys file holds at most four short lines; anything bigger is not one.
constexpr std::size_t MAX_KEYS_FILE_BYTES = 4096;

// A null option pointer counts as not given.
bool Given(const CLI::Option* pOption) {
    return pOption && pOption->count() > 0;
}

// Strips only spaces and tabs, at both ends. A line holding nothing else becomes an empty string,
// which ReadKeysFile then skips.
std::string Trimmed(const std::string& strText) {
    const std::size_t nFirst = strText.find_first_not_of(" \t");
    if (nFirst == std::string::npos)
        return {};
    const std::size_t nLast = strText.find_last_not_of(" \t");
    return strText.substr(nFirst, nLast - nFirst + 1);
}

// True when every character is '0'. Such keys are kept out of the secret list, so runs of zeros
// elsewhere in messages are not blanked.
bool IsZeroKey(const std::string& strKey) {
    return strKey.find_first_not_of('0') == std::string::npos;
}

} // namespace

// Reads the first line through ReadSecretLine. On any refusal the line is empty and strMessage
// says why, and the wiper clears the local line on every return.
std::optional<std::string> ReadPassPhraseFile(CCliContext& context, const std::string& strPath,
                                              int& nStatus) {
    // The keys are made from the Latin-1 bytes, as the dialog makes them.
    std::string strMessage;
    std::string strLine =
        ReadSecretLine("--passphrase-file", strPath, strMessage).value_or(std::string());
    const CSecretWiper wiper(strLine);
    // A message means the file was refused: the status is set and nothing is returned.
    if (!strMessage.empty()) {
        nStatus = context.Fail(ECliFailure::SecretFileRefused, strMessage);
        return std::nullopt;
    }
    CTerminalFrontEnd& frontEnd = context.FrontEnd();
    // The line is registered as a secret as it was read, and again in its Latin-1 form once
    // converted, since either form could reach a message.
    frontEnd.AddSecret(strLine);
    // DeviceTextInput turns the UTF-8 line into the Latin-1 bytes the keys are made from. It is
    // handed nStatus and PrivacyInvalid for a refusal, and its result is returned as it is.
    std::optional<std::string> latin1 =
        context.DeviceTextInput(EDeviceTextField::PassPhrase, strLine,
                                "The pass phrase in the file given to --passphrase-file",
                                ECliFailure::PrivacyInvalid, nStatus);
    if (latin1)
        frontEnd.AddSecret(*latin1);
    return latin1;
}

// Reads at most MAX_KEYS_FILE_BYTES as lines. Each kept key is trimmed, registered as a secret
// before it is validated, and only then checked for count and form.
std::optional<std::vector<std::string>>
ReadKeysFile(CCliContext& context, const std::string& strPath, EWepMode eWepMode, int& nStatus) {
    std::string strMessage;
    std::optional<std::vector<std::string>> read =
        ReadSecretFile("--keys-file", strPath, MAX_KEYS_FILE_BYTES, false, strMessage);
    if (!read) {
        nStatus = context.Fail(ECliFailure::SecretFileRefused, strMessage);
        return std::nullopt;
    }
    std::vector<std::string> lines = std::move(*read);
    std::vector<std::string> keys;
    // Each raw line is wiped as soon as its trimmed copy is taken. Blank lines and lines starting
    // with '#' are dropped and not counted.
    for (std::string& strLine : lines) {
        std::string strKey = Trimmed(strLine);
        WipeSecret(strLine);
        if (!strKey.empty() && strKey[0] != '#') {
            context.FrontEnd().AddSecret(strKey);
            keys.push_back(std::move(strKey));
        }
    }
    // 128-bit takes exactly one key and 64-bit one to WEP_KEY_COUNT. A file left empty after
    // dropping comments fails with the same message.
    const std::size_t nMaxKeys = eWepMode == EWepMode::Bits128 ? 1 : WEP_KEY_COUNT;
    if (keys.empty() || keys.size() > nMaxKeys) {
        nStatus =
            context.Fail(ECliFailure::PrivacyInvalid,
                         "The file given to --keys-file must hold " +
                             (eWepMode == EWepMode::Bits128 ? std::string("one key")
                                                            : std::string("one to four keys")) +
                             ", one a line.");
        return std::nullopt;
    }
    // The key number in the message counts kept keys, not file lines, so a comment above the first
    // key still leaves that key as key 1.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (CheckTypedWepKey(keys[i], eWepMode) != ERuleCheck::Ok) {
            nStatus = context.Fail(
                ECliFailure::PrivacyInvalid,
                "Key " + std::to_string(i + 1) + " in the file given to --keys-file is not " +
                    std::to_string(eWepMode == EWepMode::Bits128 ? WEP128_KEY_DIGITS
                                                                 : WEP64_KEY_DIGITS) +
                    " hexadecimal digits.");
            return std::nullopt;
        }
    }
    return keys;
}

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
    // With excludes, the parser itself rejects both files given together; the other combinations
    // are checked in CheckOptions.
    m_pPassPhraseFile->type_name("FILE")->excludes(m_pKeysFile);
    m_pKeysFile->type_name("FILE");
    // The option pointer is kept so that Given can tell a --default-key typed on the line apart
    // from the field's initial value.
    m_pDefaultKey = AddNumberOption(*pApp, "--default-key", m_nDefaultKey,
                                    "The key used to send (64-bit only; 1 to 4, default: "
                                    "the access point's current one)")
                        ->check(CLI::Range(1, 4));
    return pApp;
}

// The usage rules, checked before any file is read: off takes none of the options, 64 and 128 need
// one of the two files, and 128 refuses --default-key.
int CWepCommand::CheckOptions(CCliContext& context) const {
    const bool bPassPhrase = Given(m_pPassPhraseFile);
    const bool bKeys = Given(m_pKeysFile);
    if (m_eWepMode == EWepMode::Off && (bPassPhrase || bKeys || Given(m_pDefaultKey)))
        return context.Fail(ECliFailure::Usage,
                            "wep off takes no keys, pass phrase or default key.");
    if (m_eWepMode != EWepMode::Off && !bPassPhrase && !bKeys)
        return context.Fail(ECliFailure::Usage,
                            "wep " + m_strMode +
                                " needs --passphrase-file FILE or --keys-file FILE.");
    if (m_eWepMode == EWepMode::Bits128 && Given(m_pDefaultKey))
        return context.Fail(ECliFailure::Usage,
                            "128-bit WEP always sends with key 1: --default-key is for 64-bit.");
    return EXIT_DONE;
}

// The member is set only when the read succeeds; on failure the status from ReadPassPhraseFile is
// returned.
int CWepCommand::ReadPassPhrase(CCliContext& context) {
    int nStatus = EXIT_DONE;
    std::optional<std::string> passPhrase =
        ReadPassPhraseFile(context, m_strPassPhraseFile, nStatus);
    if (!passPhrase)
        return nStatus;
    m_strPassPhrase = std::move(*passPhrase);
    return EXIT_DONE;
}

// This works as ReadPassPhrase does, for the keys file; m_typedKeys is left as it was on failure.
int CWepCommand::ReadKeys(CCliContext& context) {
    int nStatus = EXIT_DONE;
    std::optional<std::vector<std::string>> keys =
        ReadKeysFile(context, m_strKeysFile, m_eWepMode, nStatus);
    if (!keys)
        return nStatus;
    m_typedKeys = std::move(*keys);
    return EXIT_DONE;
}

// 128-bit always uses key 1, and a given --default-key is used as it is. Only when m_nDefaultKey
// is 0 is the access point's current privacy read.
int CWepCommand::ChooseDefaultKey(CAccessPoint& accessPoint, int& nDefaultKey) const {
    nDefaultKey = m_eWepMode == EWepMode::Bits128 ? 1 : m_nDefaultKey;
    if (nDefaultKey != 0)
        return EXIT_DONE;
    const CPrivacyReadOutcome current = ReadPrivacy(accessPoint.Session());
    if (!current.m_bOk)
        return accessPoint.Fail(current);
    // A default key id of 0 read from the access point is taken as key 1.
    nDefaultKey = current.m_privacy.m_nDefaultKeyId == 0 ? 1 : current.m_privacy.m_nDefaultKeyId;
    return EXIT_DONE;
}

// Builds the request from the members alone, without the access point. Every slot starts as
// WEP_OFF_KEY and is flagged as typed only when a key from the file lands in it.
CPrivacyRequest CWepCommand::MakeRequest(int nDefaultKey) const {
    CPrivacyRequest request;
    request.m_nModeIndex = WepModeIndex(m_eWepMode);
    // Pass phrase mode follows whether --passphrase-file was given; the parser's excludes leaves
    // m_typedKeys empty in that case.
    request.m_bPassPhraseMode = Given(m_pPassPhraseFile);
    request.m_strPassPhrase = m_strPassPhrase;
    request.m_nDefaultKeyId = nDefaultKey;
    request.m_keys.fill(std::string(WEP_OFF_KEY));
    // A 128-bit key is spread across all four slots by PutKeyIn128BitLayout, but only slot 0 is
    // flagged as typed.
    if (m_eWepMode == EWepMode::Bits128 && !m_typedKeys.empty()) {
        PutKeyIn128BitLayout(std::span<std::string, 4>(request.m_keys), m_typedKeys.front());
        request.m_typedKeys[0] = true;
    } else {
        // 64-bit keys fill the slots in file order: two keys fill slots 0 and 1, and slots 2 and 3
        // keep WEP_OFF_KEY.
        for (std::size_t i = 0; i < m_typedKeys.size() && i < request.m_keys.size(); ++i) {
            request.m_keys[i] = m_typedKeys[i];
            request.m_typedKeys[i] = true;
        }
    }
    return request;
}

// Checks a throwaway request, then wipes that request's keys and pass phrase before acting on the
// result, so the copies made for the check are cleared whichever way it goes.
int CWepCommand::CheckKeysGiven(CCliContext& context, int nDefaultKey) const {
    CPrivacyRequest request = MakeRequest(nDefaultKey);
    const ERuleCheck eCheck = CheckPrivacyKeys(request);
    for (std::string& strKey : request.m_keys)
        WipeSecret(strKey);
    WipeSecret(request.m_strPassPhrase);
    if (eCheck == ERuleCheck::Ok)
        return EXIT_DONE;
    // Only a keys file of 64-bit keys can leave the sending key out: a pass phrase makes
    // all four, and a 128-bit keys file holds key 1.
    const std::string strKey = std::to_string(WepSendingKey(WepModeIndex(m_eWepMode), nDefaultKey));
    // Example: a 64-bit file of two keys gives "keys 1 to 2", and a file of one key gives "key 1".
    const std::string strHeld = m_typedKeys.size() == 1
                                    ? std::string("key 1")
                                    : "keys 1 to " + std::to_string(m_typedKeys.size());
    return context.Fail(
        EFailure::WepKeyMissing,
        "wep " + m_strMode + " would send with key " + strKey +
            (Given(m_pDefaultKey) ? std::string(" (--default-key)")
                                  : std::string(" (the access point's default key now)")) +
            ", but the file given to --keys-file holds " + strHeld + ": key " + strKey +
            " would be written as zeros, which locks every station out. Add key " + strKey +
            " to the file, or choose a key it holds with --default-key. Nothing was changed.");
}

// Picks the wording by how far ApplyPrivacy got: before the keys were written, during that write,
// at the restart, or while waiting for the access point to come back.
int CWepCommand::ReportFailure(CCliContext& context, CAccessPoint& accessPoint,
                               const CPrivacyOutcome& outcome) const {
    const std::string& strAddress = accessPoint.Address();
    // Nothing has reached the access point at this point, and a WritePrivacyFailed failure here is
    // worded as key generation lacking MD5.
    if (!outcome.WasDone(EStep::WriteKeys)) {
        // Checked before the access point was opened or written to; kept as a last guard.
        if (outcome.m_eRuleCheck == ERuleCheck::WepKeyNotGiven)
            return context.Fail(EFailure::WepKeyMissing,
                                "wep " + m_strMode +
                                    " has no key to send with that was given: nothing was "
                                    "changed.");
        if (outcome.m_eFailure == EFailure::WritePrivacyFailed)
            return context.Fail(outcome,
                                "The keys could not be generated: MD5 is not available here.");
        return accessPoint.Fail(outcome);
    }
    // Two set requests carry the settings, keys 1 to 3 and then the rest; the access
    // point does not tell which of them it took.
    if (outcome.IsUnconfirmed(EStep::WriteKeys)) {
        // A refusal the access point stated is worded by accessPoint.Fail; silence or
        // non-acceptance gets the warning about a partial write.
        if (outcome.IsRefused())
            return accessPoint.Fail(outcome);
        return context.Fail(outcome,
                            "The access point at " + strAddress +
                                (outcome.IsNoAnswer()
                                     ? " did not answer while the privacy settings were written"
                                     : " did not accept the privacy settings") +
                                ": keys 1 to 3, or key 4 with the default key and the WEP mode, "
                                "may have been written without the other, and the access point "
                                "was not restarted. Run the command again.");
    }
    // The settings were written but the restart was not confirmed, so the text asks for a restart
    // by hand.
    if (outcome.IsUnconfirmed(EStep::Restart))
        return context.Fail(outcome, "The privacy settings of " + strAddress +
                                         " were written, but the access point did not " +
                                         (outcome.IsNoAnswer() ? "answer" : "accept") +
                                         " the restart. Restart it by hand for them to take "
                                         "effect.");
    // The restart went through, but no answer came while waiting for the access point to return.
    if (outcome.IsUnconfirmed(EStep::WaitRestart))
        return context.Fail(outcome,
                            WithDetail(LoadString(IDS_PRIVACY_WRITE_FAILED),
                                       "no answer from " + strAddress + " after its restart"));
    // Any other failure after the write falls back to the access point's own wording.
    return accessPoint.Fail(outcome);
}

// This is called only after a successful apply, so restarted is always true in JSON. The text
// names the bit width, and the default key unless WEP is off.
void CWepCommand::PrintResult(CCliContext& context, const std::string& strAddress, int nDefaultKey,
                              const COutcome& outcome) const {
    if (context.Json()) {
        nlohmann::ordered_json object = {{"address", strAddress},
                                         {"wep", m_strMode},
                                         {"default_key", nDefaultKey},
                                         {"restarted", true}};
        AddWriteReport(object, outcome);
        PrintJson(context, object);
        return;
    }
    context.Out() << "WEP of " << strAddress << " is now "
                  << (m_eWepMode == EWepMode::Off ? std::string("off") : m_strMode + "-bit");
    if (m_eWepMode != EWepMode::Off)
        context.Out() << " with default key " << nDefaultKey;
    context.Out() << "; the access point answered after its restart.\n";
    PrintWriteReport(context, outcome);
}

// The steps run in order: options, then the files, then an early key check, then the network. Each
// step runs only while the status is still EXIT_DONE.
int CWepCommand::Execute(CCliContext& context) {
    // The parser took only "off", "64" and "128".
    m_eWepMode = WepModeOfWord(m_strMode).value_or(EWepMode::Bits128);
    // The pass phrase member is wiped on every return from here on, whichever step fails.
    const CSecretWiper phraseWiper(m_strPassPhrase);
    int nStatus = CheckOptions(context);
    if (nStatus == EXIT_DONE && Given(m_pPassPhraseFile))
        nStatus = ReadPassPhrase(context);
    if (nStatus == EXIT_DONE && Given(m_pKeysFile))
        nStatus = ReadKeys(context);
    // With the default key given, a key missing from the file is known before any request.
    if (nStatus == EXIT_DONE && (Given(m_pDefaultKey) || m_eWepMode == EWepMode::Bits128))
        nStatus = CheckKeysGiven(context, m_eWepMode == EWepMode::Bits128 ? 1 : m_nDefaultKey);
    if (nStatus != EXIT_DONE)
        return nStatus;

    CAccessPoint accessPoint(context);
    nStatus =
        accessPoint.Open(m_strAddress, EAccess::Write,
                         [&](const CFirmwareVersion& firmware) -> std::optional<std::string> {
                             // The lambda returns the action the firmware cannot do, or nullopt
                             // when the chosen mode is allowed on it.
                             if (m_eWepMode == EWepMode::Bits128 && !Supports128BitWep(firmware))
                                 return "use 128-bit WEP";
                             return std::nullopt;
                         });
    // Stays 0 until ChooseDefaultKey sets it.
    int nDefaultKey = 0;
    if (nStatus == EXIT_DONE)
        nStatus = ChooseDefaultKey(accessPoint, nDefaultKey);
    // The key check runs again now that the default key is known. This covers the case the early
    // check skipped: 64-bit without --default-key.
    if (nStatus == EXIT_DONE)
        nStatus = CheckKeysGiven(context, nDefaultKey);
    if (nStatus != EXIT_DONE)
        return nStatus;

    // A fresh request is built for the write, and its key and pass phrase strings are wiped once
    // ApplyPrivacy returns.
    CPrivacyRequest request = MakeRequest(nDefaultKey);
    const CPrivacyOutcome outcome =
        ApplyPrivacy(accessPoint.Session(), request, [&](EStep, long long nPoll, long long nPolls) {
            context.Progress("Waiting for " + accessPoint.Address() + " to restart: poll " +
                             std::to_string(nPoll) + " of " + std::to_string(nPolls));
        });
    // Generated keys are secrets as much as typed ones.
    for (const std::string& strKey : outcome.m_keys)
        if (!IsZeroKey(strKey))
            context.FrontEnd().AddSecret(strKey);
    for (std::string& strKey : request.m_keys)
        WipeSecret(strKey);
    WipeSecret(request.m_strPassPhrase);
    // The progress line is ended only after the keys are registered and the request is wiped, and
    // before anything is printed.
    context.EndProgress();
    // A status from PlannedOutcome ends the command before any failure or result is reported.
    if (const std::optional<int> nPlanned = PlannedOutcome(context, accessPoint, outcome))
        return *nPlanned;
    if (!outcome.m_bOk)
        return ReportFailure(context, accessPoint, outcome);
    // Warnings are reported only once success is known, just before the result.
    context.ReportWarnings();
    PrintResult(context, accessPoint.Address(), nDefaultKey, outcome);
    return EXIT_DONE;
}

} // namespace orvan::cli
