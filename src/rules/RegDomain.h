// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

// Regulatory domains: the code an access point reports, its name, and the
// channels it allows.

namespace orvan {

struct CChannelRange {
    int m_nMin = 1;
    int m_nMax = 14;
};

// Every listed domain lies inside 1 to 14: the range used for a code outside the
// table.
inline constexpr CChannelRange ANY_DOMAIN_CHANNELS{1, 14};

struct CRegDomain {
    int m_nCode;
    std::string_view m_strName;
    CChannelRange m_channels;
};

// The known domains in code order: 0x10 FCC, 0x20 DOC, 0x30 ETSI, 0x31 SPAIN,
// 0x32 FRANCE, 0x40 MKK-14, 0x41 MKK.
std::span<const CRegDomain> RegDomainTable();

// The table's entry for nCode; nullptr for a code outside the table, which gives the
// settings no domain name and no channel range.
const CRegDomain* FindRegDomain(int nCode);

// The domain's name; "" for a code outside the table.
std::string_view RegDomainName(int nCode);

// The domain's channels; ANY_DOMAIN_CHANNELS for a code outside the table.
CChannelRange ChannelRangeOf(int nCode);

} // namespace orvan
