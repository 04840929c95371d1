// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The machine's IPv4 interfaces as discovery sees them. Linux sends a datagram to the
// limited broadcast address out of one interface only (the default route's), so a search
// to it is sent once per interface that can broadcast.

namespace orvan {

inline constexpr uint32_t LIMITED_BROADCAST = 0xFFFFFFFFu;

// One IPv4 address of an interface; addresses in host byte order.
struct CNetInterface {
    std::string m_strName;
    unsigned m_nIndex = 0;
    uint32_t m_nAddress = 0;
    uint32_t m_nMask = 0;
    bool m_bUp = false;
    bool m_bBroadcast = false; // the interface can broadcast
    bool m_bLoopback = false;
    bool m_bPointToPoint = false;

    uint32_t DirectedBroadcast() const { return m_nAddress | ~m_nMask; }
    bool HoldsAddress(uint32_t nAddress) const {
        return (nAddress & m_nMask) == (m_nAddress & m_nMask);
    }
};

// Every IPv4 address of every interface, in the kernel's order; empty when the kernel
// cannot be asked.
std::vector<CNetInterface> ListNetInterfaces();

// Where a search to the limited broadcast goes: each interface that is up, can broadcast,
// is neither loopback nor point-to-point and has an IPv4 address (its first one), once;
// with names, only the interfaces named.
std::vector<CNetInterface> BroadcastInterfaces(const std::vector<CNetInterface>& all,
                                               const std::vector<std::string>& names);

// The interface of an index, as the kernel names it now; empty when there is none.
std::string InterfaceNameOf(unsigned nIndex);

// The dotted text of a host-order address.
std::string DottedAddress(uint32_t nAddress);

} // namespace orvan
