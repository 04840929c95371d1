// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A station's MAC address, and the text form the MAC access-control list and the
// backup file share: "00-90-D1-00-01-02".

namespace orvan {

using CMacAddress = std::array<std::uint8_t, 6>;

// The most entries an access point's MAC access-control table holds.
inline constexpr int MAX_MAC_TABLE_ENTRIES = 2000;

// Upper-case pairs joined by "-", e.g. 00-90-D1-00-01-02.
std::string FormatMacListText(const CMacAddress& address);

// The six hexadecimal pairs at offsets 0, nStride, 2 * nStride, ...; what stands between
// them is not looked at. nullopt when the text is too short for them or a pair is not
// hexadecimal.
std::optional<CMacAddress> ParseMacPairs(std::string_view strText, std::size_t nStride);

// Back from that form: the pairs at offsets 0, 3, 6, 9, 12 and 15; what stands between
// them is not looked at. nullopt when the text is shorter than 17 characters or a pair
// is not hexadecimal.
std::optional<CMacAddress> ParseMacListText(std::string_view strText);

} // namespace orvan
