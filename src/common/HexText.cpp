// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/HexText.h"

namespace orvan {

// Only ASCII digits and letters a-f or A-F count. Every other byte, including those above 127,
// gives -1.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::uint8_t> ParseHexPair(char cHigh, char cLow) {
    const int nHigh = HexDigitValue(cHigh);
    const int nLow = HexDigitValue(cLow);
    if (nHigh < 0 || nLow < 0) {
        return std::nullopt;
    }
    // For example, '9' and 'F' give 9 * 16 + 15 = 159.
    return static_cast<std::uint8_t>(nHigh * 16 + nLow);
}

std::string FormatHexBytes(const std::uint8_t* pBytes, std::size_t nCount, bool bSeparator) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string strText;
    // Three characters a byte covers two digits plus the separator, one more than the text needs.
    strText.reserve(nCount * 3);
    for (std::size_t i = 0; i < nCount; ++i) {
        if (bSeparator && i > 0) {
            strText += ':';
        }
        // The high nibble comes first, so 0x9F gives "9F".
        strText += kDigits[pBytes[i] >> 4];
        strText += kDigits[pBytes[i] & 0x0F];
    }
    return strText;
}

} // namespace orvan
