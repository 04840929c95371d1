// SPDX-License-Identifier: GPL-3.0-or-later
// Which interfaces a search to the limited broadcast goes out of: pure selection rules,
// no network.

#include <gtest/gtest.h>

#include "snmp/NetInterfaces.h"

namespace orvan {
namespace {

CNetInterface Interface(const char* pszName, unsigned nIndex, uint32_t nAddress, uint32_t nMask,
                        bool bUp = true, bool bBroadcast = true) {
    CNetInterface item;
    item.m_strName = pszName;
    item.m_nIndex = nIndex;
    item.m_nAddress = nAddress;
    item.m_nMask = nMask;
    item.m_bUp = bUp;
    item.m_bBroadcast = bBroadcast;
    return item;
}

std::vector<std::string> Names(const std::vector<CNetInterface>& interfaces) {
    std::vector<std::string> names;
    for (const CNetInterface& item : interfaces)
        names.push_back(item.m_strName);
    return names;
}

TEST(NetInterfaces, BroadcastGoesOutOfEveryInterfaceThatCanCarryIt) {
    CNetInterface loopback = Interface("lo", 1, 0x7F000001, 0xFF000000, true, false);
    loopback.m_bLoopback = true;
    CNetInterface tunnel = Interface("tun0", 7, 0xC6130001, 0xFFFFFF00, true, false);
    tunnel.m_bPointToPoint = true;
    const std::vector<CNetInterface> all = {
        loopback,
        Interface("eth0", 2, 0xC6120014, 0xFFFFFF00),
        Interface("eth0", 2, 0xC6120115, 0xFFFFFF00), // a second address: one datagram
        Interface("wlan0", 3, 0xC6336414, 0xFFFFFF00),
        Interface("eth1", 4, 0xCB007114, 0xFFFFFF00, false), // down
        Interface("eth2", 5, 0xCB007214, 0xFFFFFFFF),        // a /32 has no broadcast
        Interface("eth3", 6, 0xCB007314, 0xFFFFFF00, true, false),
        tunnel,
        Interface("gone0", 0, 0xCB007414, 0xFFFFFF00), // vanished while being listed
    };
    const std::vector<CNetInterface> chosen = BroadcastInterfaces(all, {});
    EXPECT_EQ(Names(chosen), (std::vector<std::string>{"eth0", "wlan0"}));
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].m_nAddress, 0xC6120014u); // the first address of eth0
    EXPECT_EQ(chosen[0].DirectedBroadcast(), 0xC61200FFu);

    EXPECT_EQ(Names(BroadcastInterfaces(all, {"wlan0"})), std::vector<std::string>{"wlan0"});
    // A name asked for that cannot carry it is simply not chosen.
    EXPECT_EQ(Names(BroadcastInterfaces(all, {"eth1", "lo", "eth0"})),
              std::vector<std::string>{"eth0"});
    EXPECT_TRUE(BroadcastInterfaces(all, {"nosuch0"}).empty());
    EXPECT_TRUE(BroadcastInterfaces({loopback}, {}).empty());
}

TEST(NetInterfaces, AddressesAndTheirSubnets) {
    const CNetInterface item = Interface("eth0", 2, 0xCB007114, 0xFFFFFF00);
    EXPECT_TRUE(item.HoldsAddress(0xCB0071FE));
    EXPECT_FALSE(item.HoldsAddress(0xCB007214));
    EXPECT_EQ(DottedAddress(item.DirectedBroadcast()), "203.0.113.255");
    EXPECT_EQ(DottedAddress(0), "0.0.0.0");
    EXPECT_EQ(InterfaceNameOf(0), "");
}

} // namespace
} // namespace orvan
