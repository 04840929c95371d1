// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/RegDomain.h"

#include <algorithm>
#include <array>

namespace orvan {

namespace {

// Each channel range lies within 1 to 14. Lookups search this array linearly by m_nCode and take
// the first match, so every code must appear only once.
constexpr std::array kDomains{
    CRegDomain{0x10, "FCC", {1, 11}},     CRegDomain{0x20, "DOC", {1, 11}},
    CRegDomain{0x30, "ETSI", {1, 13}},    CRegDomain{0x31, "SPAIN", {10, 11}},
    CRegDomain{0x32, "FRANCE", {10, 13}}, CRegDomain{0x40, "MKK-14", {14, 14}},
    CRegDomain{0x41, "MKK", {1, 14}},
};

} // namespace

std::span<const CRegDomain> RegDomainTable() {
    return kDomains;
}

const CRegDomain* FindRegDomain(int nCode) {
    // This searches by the m_nCode projection, so no CRegDomain key has to be built; it covers all
    // seven entries.
    const auto it = std::ranges::find(kDomains, nCode, &CRegDomain::m_nCode);
    return it == kDomains.end() ? nullptr : &*it;
}

std::string_view RegDomainName(int nCode) {
    const CRegDomain* pDomain = FindRegDomain(nCode);
    return pDomain ? pDomain->m_strName : std::string_view{};
}

CChannelRange ChannelRangeOf(int nCode) {
    const CRegDomain* pDomain = FindRegDomain(nCode);
    // An unknown code still yields a usable range rather than an empty one, so callers never need
    // a null check.
    return pDomain ? pDomain->m_channels : ANY_DOMAIN_CHANNELS;
}

} // namespace orvan
