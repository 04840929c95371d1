// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvan {

// The discovery address that means "everyone on the LAN": sent out of every interface.
inline constexpr const char* LIMITED_BROADCAST_ADDRESS = "255.255.255.255";

// Where requests go and which communities they carry when no password is known.
// Defaults are what the access points expect on a real LAN; tests and the demo
// point them at the simulator on loopback.
struct CNetworkSettings {
    int nAgentPort = 161;
    int nTftpPort = 69;
    std::string strDiscoveryAddress = LIMITED_BROADCAST_ADDRESS;
    // Firmware older than 1.4 has no password of its own: this community opens it.
    std::string strDefaultCommunity = "vindle";
    // Discovery reads with this community, never with an access point's password.
    std::string strDiscoveryCommunity = "public";
    // The interfaces a search to the limited broadcast goes out of; empty: every one that
    // can broadcast. Other discovery addresses are routed as the kernel decides.
    std::vector<std::string> discoveryInterfaces;
};

// A name the kernel could give an interface: 1 to 15 printable ASCII characters, no
// blank, "/" or ":", and neither "." nor "..".
bool IsInterfaceName(std::string_view strName);

// A list of interface names separated by commas or blanks ("eth0, wlan0"); nothing when
// one of them is not a name. An empty text is an empty list.
bool SplitInterfaceNames(std::string_view strText, std::vector<std::string>& names);

} // namespace orvan
