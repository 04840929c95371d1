// SPDX-License-Identifier: GPL-3.0-or-later
// The network settings the desktop program reads from its settings store: any texts (or
// none) as the stored port numbers, discovery address and communities. Whatever is stored,
// the settings hold ports 1 to 65535, an address the SNMP component sends to, communities
// an access point can have as its password and a discovery community that is not empty;
// a value that cannot be one keeps its default, and a usable one is taken as it is.

#include "FuzzInput.h"
#include "Utf8Check.h"

#include "rules/DeviceText.h"
#include "rules/StoredSettings.h"

#include <arpa/inet.h>
#include <string>

using namespace orvan;
using namespace orvan::fuzz;

namespace {

// Mostly a text of its own; sometimes a usable value with a few bytes changed.
std::optional<std::string> StoredValue(CFuzzInput& input, const char* pszUsable) {
    const std::uint8_t nChoice = input.Byte();
    if (nChoice % 4 == 0)
        return std::nullopt;
    if (nChoice % 4 == 1)
        return input.Text(64);
    std::string strValue = pszUsable;
    for (std::size_t n = input.Byte() % 4; n > 0 && !strValue.empty(); --n) {
        const std::size_t nAt = input.Below(strValue.size() + 1);
        const char c = static_cast<char>(input.Byte());
        if (nAt == strValue.size())
            strValue += c;
        else
            strValue[nAt] = c;
    }
    return strValue;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The port a text stands for: decimal digits with blanks around them, 1 to 65535.
std::optional<long> PortOf(const std::string& strText) {
    std::size_t nFirst = 0;
    std::size_t nEnd = strText.size();
    while (nFirst < nEnd && IsBlank(strText[nFirst]))
        ++nFirst;
    while (nEnd > nFirst && IsBlank(strText[nEnd - 1]))
        --nEnd;
    if (nFirst == nEnd)
        return std::nullopt;
    long nValue = 0;
    for (std::size_t i = nFirst; i < nEnd; ++i) {
        if (strText[i] < '0' || strText[i] > '9')
            return std::nullopt;
        nValue = nValue * 10 + (strText[i] - '0');
        if (nValue > 65535)
            return std::nullopt;
    }
    return nValue >= 1 ? std::optional<long>(nValue) : std::nullopt;
}

void CheckPort(const std::optional<std::string>& stored, int nPort, int nDefault) {
    FUZZ_CHECK(nPort >= 1 && nPort <= 65535);
    const std::optional<long> nWanted = stored ? PortOf(*stored) : std::nullopt;
    FUZZ_CHECK(nPort == (nWanted ? static_cast<int>(*nWanted) : nDefault));
}

void CheckCommunity(const std::optional<std::string>& stored, const std::string& strCommunity,
                    const std::string& strDefault, bool bMayBeEmpty) {
    FUZZ_CHECK(strCommunity.size() <= PASSWORD_MAX_CHARS && (bMayBeEmpty || !strCommunity.empty()));
    for (const char c : strCommunity) {
        const auto n = static_cast<unsigned char>(c);
        FUZZ_CHECK((n >= 0x20 && n <= 0x7E) || n >= 0xA0);
    }
    // A stored text of 1 (or 0) to 16 printable Latin-1 characters is taken, as the
    // Latin-1 bytes an access point keeps; anything else leaves the default.
    const auto codes = stored ? DecodeStrictUtf8(*stored) : std::nullopt;
    bool bUsable = codes && codes->size() <= PASSWORD_MAX_CHARS && (bMayBeEmpty || !codes->empty());
    std::string strLatin1;
    for (std::size_t i = 0; bUsable && i < codes->size(); ++i) {
        const char32_t c = (*codes)[i];
        bUsable = (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF);
        strLatin1 += static_cast<char>(c);
    }
    FUZZ_CHECK(strCommunity == (bUsable ? strLatin1 : strDefault));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    CFuzzInput input(pData, nSize);
    CStoredNetworkValues values;
    values.strAgentPort = StoredValue(input, "161");
    values.strTftpPort = StoredValue(input, "69");
    values.strDiscoveryAddress = StoredValue(input, "127.255.255.255");
    values.strDefaultCommunity = StoredValue(input, "vindle");
    values.strDiscoveryCommunity = StoredValue(input, "public");

    const CNetworkSettings network = NetworkSettingsFromStore(values);
    const CNetworkSettings defaults;
    CheckPort(values.strAgentPort, network.nAgentPort, defaults.nAgentPort);
    CheckPort(values.strTftpPort, network.nTftpPort, defaults.nTftpPort);

    // The address is one the component's own parser takes, and the stored text itself.
    in_addr address{};
    FUZZ_CHECK(inet_pton(AF_INET, network.strDiscoveryAddress.c_str(), &address) == 1);
    if (network.strDiscoveryAddress != defaults.strDiscoveryAddress)
        FUZZ_CHECK(values.strDiscoveryAddress == network.strDiscoveryAddress);
    else if (values.strDiscoveryAddress &&
             inet_pton(AF_INET, values.strDiscoveryAddress->c_str(), &address) == 1 &&
             values.strDiscoveryAddress->find('\0') == std::string::npos)
        FUZZ_CHECK(*values.strDiscoveryAddress == defaults.strDiscoveryAddress);

    CheckCommunity(values.strDefaultCommunity, network.strDefaultCommunity,
                   defaults.strDefaultCommunity, true);
    CheckCommunity(values.strDiscoveryCommunity, network.strDiscoveryCommunity,
                   defaults.strDiscoveryCommunity, false);
    return 0;
}
