// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's readers of what a person gives it: the password (from
// ORVANAP_PASSWORD, the prompt or --password-file), the pass phrase and keys files of wep,
// the new password of passwd (from a file or typed twice) and the MAC address arguments
// of mac. Any bytes as the input: a reader never throws, never accepts what the device
// text rule (or the key or address form) refuses, gives the whole value when it accepts,
// and when it refuses writes one line that never holds the secret. The new password's
// readers only convert it: its rule is the change's (ChangePassword).

#include "FuzzFormats.h"
#include "Utf8Check.h"

#include "cli/CliContext.h"
#include "cli/ExitStatus.h"
#include "cli/MacCommand.h"
#include "cli/PasswdCommand.h"
#include "cli/WepCommand.h"
#include "rules/PasswordRules.h"
#include "snmp/ApTypes.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace orvan;
using namespace orvan::cli;
using namespace orvan::fuzz;

namespace {

// The reader's own limits: a secret line of more than 1024 bytes, a keys file of more
// than 4096.
constexpr std::size_t kMaxSecretLine = 1024;
constexpr std::size_t kMaxKeysFile = 4096;

// One folder for the run's input files, removed when the process ends.
const std::string& InputFile() {
    static const std::string strFile = [] {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "orvanap-fuzz-XXXXXX").string();
        const char* pszFolder = mkdtemp(strTemplate.data());
        FUZZ_CHECK(pszFolder != nullptr);
        static const std::string strFolder = pszFolder;
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(strFolder, error);
        });
        return strFolder + "/input";
    }();
    return strFile;
}

void WriteInputFile(const std::string& strContent) {
    {
        std::ofstream file(InputFile(), std::ios::binary | std::ios::trunc);
        file.write(strContent.data(), static_cast<std::streamsize>(strContent.size()));
        FUZZ_CHECK(file.good());
    }
    // A secret's file is read only when nobody but its owner may use it.
    FUZZ_CHECK(::chmod(InputFile().c_str(), 0600) == 0);
}

// The first line as the readers take it: up to LF, without a CR before it; nothing when
// it is too long to be a secret.
std::optional<std::string> FirstLine(const std::string& strContent) {
    std::string strLine = strContent.substr(0, strContent.find('\n'));
    if (strLine.size() > kMaxSecretLine)
        return std::nullopt;
    if (!strLine.empty() && strLine.back() == '\r')
        strLine.pop_back();
    return strLine;
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What was written when the reader refused: one line, the program's name first, nothing
// a terminal acts on, and none of the secrets in any form it was given or converted to.
void CheckRefusal(int nStatus, const std::string& strErr, const std::vector<std::string>& secrets) {
    FUZZ_CHECK(nStatus == EXIT_USAGE);
    FUZZ_CHECK(strErr.rfind("orvanap-cli: ", 0) == 0);
    FUZZ_CHECK(strErr.back() == '\n' && strErr.find('\n') == strErr.size() - 1);
    FUZZ_CHECK(IsSafeTerminalText(strErr, true));
    // The program's name before it is no quote of anything.
    const std::string strMessage = strErr.substr(std::strlen("orvanap-cli: "));
    for (const std::string& strSecret : secrets) {
        // Shorter texts are words of the message itself; a secret of asterisks can be
        // made by the blanking of another.
        if (strSecret.size() < 3 || strSecret.find('*') != std::string::npos)
            continue;
        FUZZ_CHECK(strMessage.find(strSecret) == std::string::npos);
        const CLatin1Text latin1 = Latin1FromUtf8(strSecret);
        if (latin1.m_eResult == ETextConversion::Ok && latin1.m_strText.size() >= 3)
            FUZZ_CHECK(strMessage.find(latin1.m_strText) == std::string::npos);
    }
}

// An accepted text is the whole line as Latin-1 and keeps the field's rule.
void CheckAccepted(const std::string& strLine, const std::string& strValue,
                   EDeviceTextField eField) {
    const CLatin1Text latin1 = Latin1FromUtf8(strLine);
    FUZZ_CHECK(latin1.m_eResult == ETextConversion::Ok && latin1.m_strText == strValue);
    FUZZ_CHECK(CheckDeviceText(eField, strValue) == ERuleCheck::Ok);
    const CDeviceTextRule rule = DeviceTextRule(eField);
    FUZZ_CHECK(strValue.size() <= rule.m_nMaxChars && (rule.m_bMayBeEmpty || !strValue.empty()));
    for (const char c : strValue) {
        const auto n = static_cast<unsigned char>(c);
        FUZZ_CHECK((n >= 0x20 && n <= 0x7E) || n >= 0xA0);
    }
}

enum EReader : std::uint8_t {
    READ_PASSWORD_ENVIRONMENT,
    READ_PASSWORD_PROMPT,
    READ_PASSWORD_FILE,
    READ_PASS_PHRASE_FILE,
    READ_KEYS_FILE,
    READ_NEW_PASSWORD_FILE,
    READ_NEW_PASSWORD_TYPED,
    READ_MAC_ARGUMENT,
    READERS,
};

void CheckPassword(EReader eReader, const std::string& strContent) {
    CCliEnvironment environment;
    std::ostringstream out;
    std::ostringstream err;
    CCliContext context(out, err, environment);
    std::optional<std::string> line;
    if (eReader == READ_PASSWORD_ENVIRONMENT) {
        environment.oPassword = strContent;
        line = strContent;
    } else if (eReader == READ_PASSWORD_PROMPT) {
        environment.bTerminalInput = true;
        environment.fnReadSecret = [&](const std::string&) {
            return std::optional<std::string>(strContent);
        };
        line = strContent;
    } else {
        WriteInputFile(strContent);
        context.Options().strPasswordFile = InputFile();
        line = FirstLine(strContent);
    }
    int nStatus = EXIT_DONE;
    const std::optional<std::string> password = context.ReadPassword("127.0.0.2", nStatus);
    FUZZ_CHECK(out.str().empty());
    if (password) {
        FUZZ_CHECK(line.has_value() && err.str().empty());
        CheckAccepted(*line, *password, EDeviceTextField::Password);
    } else {
        CheckRefusal(nStatus, err.str(), {strContent, line.value_or(std::string())});
    }
}

void CheckPassPhrase(const std::string& strContent) {
    CCliEnvironment environment;
    std::ostringstream out;
    std::ostringstream err;
    CCliContext context(out, err, environment);
    WriteInputFile(strContent);
    int nStatus = EXIT_DONE;
    const std::optional<std::string> passPhrase = ReadPassPhraseFile(context, InputFile(), nStatus);
    const std::optional<std::string> line = FirstLine(strContent);
    FUZZ_CHECK(out.str().empty());
    if (passPhrase) {
        FUZZ_CHECK(line.has_value() && err.str().empty());
        CheckAccepted(*line, *passPhrase, EDeviceTextField::PassPhrase);
    } else {
        CheckRefusal(nStatus, err.str(), {line.value_or(std::string())});
    }
}

void CheckKeys(EWepMode eWepMode, const std::string& strContent) {
    CCliEnvironment environment;
    std::ostringstream out;
    std::ostringstream err;
    CCliContext context(out, err, environment);
    WriteInputFile(strContent);
    int nStatus = EXIT_DONE;
    const std::optional<std::vector<std::string>> keys =
        ReadKeysFile(context, InputFile(), eWepMode, nStatus);
    FUZZ_CHECK(out.str().empty());
    // The file's lines without their line ends and blanks around them; all but comments
    // are keys.
    std::vector<std::string> lines;
    std::istringstream stream(strContent);
    for (std::string strLine; std::getline(stream, strLine);) {
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        const std::size_t nFirst = strLine.find_first_not_of(" \t");
        if (nFirst == std::string::npos || strLine[nFirst] == '#')
            continue;
        lines.push_back(strLine.substr(nFirst, strLine.find_last_not_of(" \t") - nFirst + 1));
    }
    if (!keys) {
        CheckRefusal(nStatus, err.str(), lines);
        return;
    }
    FUZZ_CHECK(err.str().empty() && strContent.size() <= kMaxKeysFile);
    const std::size_t nDigits = eWepMode == EWepMode::Bits128 ? 26 : 10;
    FUZZ_CHECK(!keys->empty() && keys->size() <= (eWepMode == EWepMode::Bits128 ? 1u : 4u));
    for (const std::string& strKey : *keys) {
        FUZZ_CHECK(strKey.size() == nDigits);
        for (const char c : strKey)
            FUZZ_CHECK(IsHex(c));
        FUZZ_CHECK(std::find(lines.begin(), lines.end(), strKey) != lines.end());
    }
}

void CheckNewPasswordReaders(EReader eReader, CFuzzInput& input) {
    CCliEnvironment environment;
    std::ostringstream out;
    std::ostringstream err;
    CCliContext context(out, err, environment);
    int nStatus = EXIT_DONE;
    std::optional<std::string> password;
    std::vector<std::string> secrets;
    std::optional<std::string> line;
    if (eReader == READ_NEW_PASSWORD_FILE) {
        const std::vector<std::uint8_t> bytes = input.Rest();
        const std::string strContent(bytes.begin(), bytes.end());
        WriteInputFile(strContent);
        password = ReadNewPasswordFile(context, InputFile(), nStatus);
        line = FirstLine(strContent);
        secrets = {line.value_or(std::string())};
    } else {
        const std::string strEntry = input.Text(64);
        // Mostly the same text twice, as a person who typed it right.
        const std::string strConfirm = input.Bool() ? strEntry : input.Text(64);
        password = CheckTypedNewPassword(context, strEntry, strConfirm, nStatus);
        FUZZ_CHECK(!password || strEntry == strConfirm);
        line = strConfirm;
        secrets = {strEntry, strConfirm};
    }
    FUZZ_CHECK(out.str().empty());
    if (!password) {
        CheckRefusal(nStatus, err.str(), secrets);
        return;
    }
    FUZZ_CHECK(line.has_value() && err.str().empty());
    // The readers only convert: the rule is ChangePassword's (CheckNewPassword), which takes
    // exactly the texts of the password's device text rule that are not empty.
    const CLatin1Text latin1 = Latin1FromUtf8(*line);
    FUZZ_CHECK(latin1.m_eResult == ETextConversion::Ok && latin1.m_strText == *password);
    FUZZ_CHECK((CheckNewPassword(*password) == ERuleCheck::Ok) ==
               (!password->empty() &&
                CheckDeviceText(EDeviceTextField::Password, *password) == ERuleCheck::Ok));
}

// 12 hexadecimal digits, or six pairs joined by one separator throughout ("-" or ":").
void CheckMacArgument(const std::string& strText) {
    const std::optional<CMacAddress> address = ParseMacArgument(strText);
    std::size_t nStride = 0;
    if (strText.size() == 12) {
        nStride = 2;
    } else if (strText.size() == 17 && (strText[2] == '-' || strText[2] == ':')) {
        nStride = 3;
        for (std::size_t i = 2; i < 17; i += 3)
            if (strText[i] != strText[2])
                nStride = 0;
    }
    bool bAddress = nStride > 0;
    CMacAddress expected{};
    for (std::size_t i = 0; i < expected.size() && bAddress; ++i) {
        const char cHigh = strText[i * nStride];
        const char cLow = strText[i * nStride + 1];
        bAddress = IsHex(cHigh) && IsHex(cLow);
        if (bAddress)
            expected[i] =
                static_cast<std::uint8_t>(std::stoi(std::string{cHigh, cLow}, nullptr, 16));
    }
    FUZZ_CHECK(address.has_value() == bAddress);
    if (address)
        FUZZ_CHECK(*address == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    CFuzzInput input(pData, nSize);
    const auto eReader = static_cast<EReader>(input.Byte() % READERS);
    switch (eReader) {
    case READ_PASSWORD_ENVIRONMENT:
    case READ_PASSWORD_PROMPT:
    case READ_PASSWORD_FILE: {
        const std::vector<std::uint8_t> bytes = input.Rest();
        CheckPassword(eReader, std::string(bytes.begin(), bytes.end()));
        break;
    }
    case READ_PASS_PHRASE_FILE: {
        const std::vector<std::uint8_t> bytes = input.Rest();
        CheckPassPhrase(std::string(bytes.begin(), bytes.end()));
        break;
    }
    case READ_KEYS_FILE: {
        const EWepMode eWepMode = input.Bool() ? EWepMode::Bits128 : EWepMode::Bits64;
        const std::vector<std::uint8_t> bytes = input.Rest();
        CheckKeys(eWepMode, std::string(bytes.begin(), bytes.end()));
        break;
    }
    case READ_NEW_PASSWORD_FILE:
    case READ_NEW_PASSWORD_TYPED:
        CheckNewPasswordReaders(eReader, input);
        break;
    default: {
        const std::vector<std::uint8_t> bytes = input.Rest();
        CheckMacArgument(std::string(bytes.begin(), bytes.end()));
        break;
    }
    }
    return 0;
}
