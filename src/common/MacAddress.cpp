// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/MacAddress.h"

#include "common/HexText.h"

#include <algorithm>

namespace orvan {

std::string FormatMacListText(const CMacAddress& address) {
    std::string strText = FormatHexBytes(address.data(), address.size(), true);
    // FormatHexBytes writes ':' between pairs, so replacing each ':' gives the "-" list form.
    std::ranges::replace(strText, ':', '-');
    return strText;
}

std::optional<CMacAddress> ParseMacPairs(std::string_view strText, std::size_t nStride) {
    CMacAddress address{};
    // The last pair starts at 5 * nStride and needs two characters: stride 3 needs 17. A stride
    // below 2 would make the pairs overlap.
    if (nStride < 2 || strText.size() < (address.size() - 1) * nStride + 2) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < address.size(); ++i) {
        const std::optional<std::uint8_t> byte =
            ParseHexPair(strText[nStride * i], strText[nStride * i + 1]);
        if (!byte) {
            return std::nullopt;
        }
        address[i] = *byte;
    }
    return address;
}

std::optional<CMacAddress> ParseMacListText(std::string_view strText) {
    return ParseMacPairs(strText, 3);
}

} // namespace orvan
