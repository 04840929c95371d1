// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/NetInterfaces.h"

#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace orvan {

// getifaddrs lists one entry per address, so an interface with two IPv4 addresses appears twice.
// Entries without a name, an address or a netmask, and all non-IPv4 entries, are skipped.
std::vector<CNetInterface> ListNetInterfaces() {
    std::vector<CNetInterface> interfaces;
    ifaddrs* pList = nullptr;
    // A failed getifaddrs returns an empty list, and nothing needs freeing.
    if (getifaddrs(&pList) != 0)
        return interfaces;
    for (const ifaddrs* p = pList; p; p = p->ifa_next) {
        if (!p->ifa_name || !p->ifa_addr || !p->ifa_netmask || p->ifa_addr->sa_family != AF_INET)
            continue;
        CNetInterface item;
        item.m_strName = p->ifa_name;
        // if_nametoindex returns 0 when the name cannot be resolved. BroadcastInterfaces skips
        // such entries.
        item.m_nIndex = if_nametoindex(p->ifa_name);
        // Converted to host order so that masks and broadcasts can be computed with plain integer
        // operators.
        item.m_nAddress = ntohl(reinterpret_cast<const sockaddr_in*>(p->ifa_addr)->sin_addr.s_addr);
        item.m_nMask = ntohl(reinterpret_cast<const sockaddr_in*>(p->ifa_netmask)->sin_addr.s_addr);
        item.m_bUp = (p->ifa_flags & IFF_UP) != 0;
        item.m_bBroadcast = (p->ifa_flags & IFF_BROADCAST) != 0;
        item.m_bLoopback = (p->ifa_flags & IFF_LOOPBACK) != 0;
        item.m_bPointToPoint = (p->ifa_flags & IFF_POINTOPOINT) != 0;
        interfaces.push_back(std::move(item));
    }
    // Freed only after every name has been copied into a std::string.
    freeifaddrs(pList);
    return interfaces;
}

std::vector<CNetInterface> BroadcastInterfaces(const std::vector<CNetInterface>& all,
                                               const std::vector<std::string>& names) {
    std::vector<CNetInterface> chosen;
    for (const CNetInterface& item : all) {
        // Loopback never reaches an access point; a /32 or /31 has no broadcast to share.
        if (!item.m_bUp || !item.m_bBroadcast || item.m_bLoopback || item.m_bPointToPoint ||
            item.m_nIndex == 0 || item.m_nMask >= 0xFFFFFFFEu)
            continue;
        if (!names.empty() && std::find(names.begin(), names.end(), item.m_strName) == names.end())
            continue;
        // The first address of each interface index wins, in the order of all. Later addresses of
        // the same interface are dropped.
        const bool bSeen = std::any_of(chosen.begin(), chosen.end(), [&](const CNetInterface& c) {
            return c.m_nIndex == item.m_nIndex;
        });
        if (!bSeen)
            chosen.push_back(item);
    }
    return chosen;
}

// An index of 0 is refused before asking the kernel. An unknown index also gives an empty string.
std::string InterfaceNameOf(unsigned nIndex) {
    char szName[IF_NAMESIZE] = {};
    if (nIndex == 0 || !if_indextoname(nIndex, szName))
        return {};
    return szName;
}

std::string DottedAddress(uint32_t nAddress) {
    return std::to_string(nAddress >> 24) + "." + std::to_string((nAddress >> 16) & 0xFF) + "." +
           std::to_string((nAddress >> 8) & 0xFF) + "." + std::to_string(nAddress & 0xFF);
}

} // namespace orvan
