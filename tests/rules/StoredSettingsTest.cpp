// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/StoredSettings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvan {
namespace {

TEST(StoredSettings, PortsAndAddressesAreUsableOrTheDefault) {
    const struct {
        const char* pszText;
        std::optional<int> nPort;
    } ports[] = {
        {"161", 161},    {" 1161\t", 1161}, {"65535", 65535}, {"00161", 161},
        {"0", {}},       {"65536", {}},     {"99999", {}},    {"-1", {}},
        {"+161", {}},    {"16x", {}},       {"", {}},         {"1 61", {}},
        {"000161", 161}, {"0x10", {}},      {"123456", {}},   {"000", {}},
    };
    for (const auto& c : ports)
        EXPECT_EQ(ParsePortText(c.pszText), c.nPort) << c.pszText;

    const struct {
        const char* pszText;
        bool bValid;
    } addresses[] = {
        {"127.255.255.255", true}, {"0.0.0.0", true},      {"10.0.0.0", true},
        {"127.0.0.01", false},     {"127.000.0.1", false}, {"127.0.0.256", false},
        {"127.0.0", false},        {"127.0.0.1 ", false},  {"localhost", false},
        {"127.0.0.1.", false},     {"1.2.3.4.5", false},   {"", false},
    };
    for (const auto& c : addresses)
        EXPECT_EQ(IsValidIpv4(c.pszText), c.bValid) << c.pszText;
}

TEST(StoredSettings, EveryValueIsCheckedOnItsOwn) {
    const CNetworkSettings defaults;
    EXPECT_EQ(NetworkSettingsFromStore({}).strDiscoveryAddress, defaults.strDiscoveryAddress);

    CStoredNetworkValues values;
    values.strAgentPort = "1161";
    values.strTftpPort = "70000";
    // Read as octal by some parsers, refused by the SNMP component: the default stays.
    values.strDiscoveryAddress = "127.000.000.001";
    values.strDefaultCommunity = "caf\xC3\xA9";      // UTF-8 "café" in the store
    values.strDiscoveryCommunity = "5 \xE2\x82\xAC"; // "5 €": no Latin-1 form
    CNetworkSettings network = NetworkSettingsFromStore(values);
    EXPECT_EQ(network.nAgentPort, 1161);
    EXPECT_EQ(network.nTftpPort, defaults.nTftpPort);
    EXPECT_EQ(network.strDiscoveryAddress, defaults.strDiscoveryAddress);
    EXPECT_EQ(network.strDefaultCommunity, "caf\xE9");
    EXPECT_EQ(network.strDiscoveryCommunity, defaults.strDiscoveryCommunity);

    // An empty community opens old firmware; discovery never reads with nothing.
    values.strDefaultCommunity = "";
    values.strDiscoveryCommunity = "";
    values.strDiscoveryAddress = "127.255.255.255";
    network = NetworkSettingsFromStore(values);
    EXPECT_EQ(network.strDefaultCommunity, "");
    EXPECT_EQ(network.strDiscoveryCommunity, defaults.strDiscoveryCommunity);
    EXPECT_EQ(network.strDiscoveryAddress, "127.255.255.255");

    // Seventeen characters, a control character, bytes that are not UTF-8.
    for (const char* pszBad : {"seventeen-chars-x", "a\tb", "\xE9t\xE9"}) {
        values.strDefaultCommunity = pszBad;
        EXPECT_EQ(NetworkSettingsFromStore(values).strDefaultCommunity,
                  defaults.strDefaultCommunity)
            << pszBad;
    }
}

// The interfaces of the limited broadcast: a list of names, all or nothing.
TEST(StoredSettings, DiscoveryInterfacesAreNamesOrTheDefault) {
    struct Case {
        const char* pszText;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"eth0", {"eth0"}},
        {" eth0, wlan0 ,,veth-lab.2 ", {"eth0", "wlan0", "veth-lab.2"}},
        {"", {}},
        {"eth0,../x", {}},             // "/" is in no interface name
        {"eth0,sixteen-chars-xx", {}}, // the kernel's limit is fifteen
        {"eth0:1", {}},                // an alias, not an interface
        {"..", {}},
        {"caf\xC3\xA9", {}},
    };
    for (const Case& c : cases) {
        CStoredNetworkValues values;
        values.strInterfaces = c.pszText;
        EXPECT_EQ(NetworkSettingsFromStore(values).discoveryInterfaces, c.names) << c.pszText;
    }
    EXPECT_TRUE(NetworkSettingsFromStore({}).discoveryInterfaces.empty());
}

} // namespace
} // namespace orvan
