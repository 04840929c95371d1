// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/StoredSettings.h"

#include "common/TextScan.h"
#include "rules/DeviceText.h"
#include "rules/SettingsRules.h"

#include <algorithm>
#include <charconv>

namespace orvan {

namespace {

// Blanks are whatever IsScanBlank accepts, and only the ends are trimmed. A blank between digits
// still makes ParsePortText refuse the text.
std::string_view TrimBlanks(std::string_view strText) {
    while (!strText.empty() && IsScanBlank(strText.front()))
        strText.remove_prefix(1);
    while (!strText.empty() && IsScanBlank(strText.back()))
        strText.remove_suffix(1);
    return strText;
}

std::optional<std::string> CommunityOf(const std::optional<std::string>& strValue) {
    if (!strValue)
        return std::nullopt;
    // A value that cannot become Latin-1, or that breaks the password rule, gives nullopt. The
    // caller then keeps its default community.
    CLatin1Text text = Latin1FromUtf8(*strValue);
    if (text.m_eResult != ETextConversion::Ok ||
        CheckDeviceText(EDeviceTextField::Password, text.m_strText) != ERuleCheck::Ok)
        return std::nullopt;
    return std::move(text.m_strText);
}

} // namespace

bool IsValidPort(int nPort) {
    return nPort >= 1 && nPort <= 65535;
}

std::optional<int> ParsePortText(std::string_view strText) {
    strText = TrimBlanks(strText);
    if (strText.empty())
        return std::nullopt;
    for (const char c : strText)
        if (!IsDecimalDigit(c))
            return std::nullopt;
    // Past its leading zeros a port has at most five digits; more could overflow.
    strText.remove_prefix(std::min(strText.find_first_not_of('0'), strText.size()));
    // With more than five digits, as in "123456", the text is refused before from_chars. "65536"
    // passes this test but fails IsValidPort.
    if (strText.size() > 5)
        return std::nullopt;
    int nPort = 0;
    std::from_chars(strText.data(), strText.data() + strText.size(), nPort);
    return IsValidPort(nPort) ? std::optional<int>(nPort) : std::nullopt;
}

bool IsValidIpv4(std::string_view strAddress) {
    return ParseDottedAddress(strAddress).has_value();
}

// Each stored value is judged on its own, so one bad value never discards the others.
CNetworkSettings NetworkSettingsFromStore(const CStoredNetworkValues& values) {
    CNetworkSettings network;
    if (values.strAgentPort)
        network.nAgentPort = ParsePortText(*values.strAgentPort).value_or(network.nAgentPort);
    if (values.strTftpPort)
        network.nTftpPort = ParsePortText(*values.strTftpPort).value_or(network.nTftpPort);
    if (values.strDiscoveryAddress && IsValidIpv4(*values.strDiscoveryAddress))
        network.strDiscoveryAddress = *values.strDiscoveryAddress;
    if (auto community = CommunityOf(values.strDefaultCommunity))
        network.strDefaultCommunity = std::move(*community);
    auto discoveryCommunity = CommunityOf(values.strDiscoveryCommunity);
    // An empty discovery community is not taken, but an empty default community is.
    if (discoveryCommunity && !discoveryCommunity->empty())
        network.strDiscoveryCommunity = std::move(*discoveryCommunity);
    if (values.strInterfaces)
        SplitInterfaceNames(*values.strInterfaces, network.discoveryInterfaces);
    return network;
}

} // namespace orvan
