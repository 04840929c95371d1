// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/NetworkSettings.h"

// The network settings as the desktop program keeps them between runs: texts read from
// its settings store, each checked here, so that no stored value can give a port or an
// address the program cannot use. No Qt here: the store is read by the caller.

namespace orvan {

// The values of the store's section "Network" as texts (UTF-8); nothing for a value that
// is not stored.
struct CStoredNetworkValues {
    std::optional<std::string> strAgentPort;
    std::optional<std::string> strTftpPort;
    std::optional<std::string> strDiscoveryAddress;
    std::optional<std::string> strDefaultCommunity;
    std::optional<std::string> strDiscoveryCommunity;
    // Interface names separated by commas or blanks.
    std::optional<std::string> strInterfaces;
};

// The settings the stored values give; a missing or unusable value keeps its default.
// A community is an access point's password: printable Latin-1 under the password rule.
// The discovery community is never empty. The interfaces are names the kernel could give
// (IsInterfaceName); a list with one that is not keeps the default, every interface.
CNetworkSettings NetworkSettingsFromStore(const CStoredNetworkValues& values);

// True for a port number 1 to 65535.
bool IsValidPort(int nPort);
// A port as text: decimal digits, blanks around them allowed, 1 to 65535.
std::optional<int> ParsePortText(std::string_view strText);
// True for an address the SNMP component sends to: four decimal numbers 0 to 255 joined
// by ".", without leading zeros (which some parsers read as octal) or anything else.
bool IsValidIpv4(std::string_view strAddress);

} // namespace orvan
