#pragma once

#include <string>

namespace orvan {

// Where requests go and which communities they carry when no password is known.
// Defaults are what the access points expect on a real LAN; tests and the demo
// point them at the simulator on loopback.
struct CNetworkSettings {
    int nAgentPort = 161;
    int nTftpPort = 69;
    std::string strDiscoveryAddress = "255.255.255.255";
    // Firmware older than 1.4 has no password of its own: this community opens it.
    std::string strDefaultCommunity = "vindle";
    // Discovery reads with this community, never with an access point's password.
    std::string strDiscoveryCommunity = "public";
};

} // namespace orvan
