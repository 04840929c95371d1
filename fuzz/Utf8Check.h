// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The fuzz targets' own strict UTF-8 reader, apart from the product's, so that a check of
// the product's output does not lean on the code that made it.

namespace orvan::fuzz {

// The code points of strict UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF); nothing when the text is not that.
inline std::optional<std::vector<char32_t>> DecodeStrictUtf8(std::string_view str) {
    std::vector<char32_t> codes;
    for (std::size_t i = 0; i < str.size();) {
        const auto byte = [&](std::size_t n) { return static_cast<std::uint8_t>(str[n]); };
        const std::uint8_t nLead = byte(i);
        std::size_t nLength = 1;
        char32_t c = nLead;
        char32_t cMin = 0;
        if (nLead >= 0xF0 && nLead <= 0xF4) {
            nLength = 4;
            c = nLead & 0x07u;
            cMin = 0x10000;
        } else if (nLead >= 0xE0 && nLead <= 0xEF) {
            nLength = 3;
            c = nLead & 0x0Fu;
            cMin = 0x800;
        } else if (nLead >= 0xC2 && nLead <= 0xDF) {
            nLength = 2;
            c = nLead & 0x1Fu;
            cMin = 0x80;
        } else if (nLead >= 0x80) {
            return std::nullopt;
        }
        if (i + nLength > str.size())
            return std::nullopt;
        for (std::size_t n = 1; n < nLength; ++n) {
            if ((byte(i + n) & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (byte(i + n) & 0x3Fu);
        }
        if (c < cMin || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        codes.push_back(c);
        i += nLength;
    }
    return codes;
}

// C0 controls, DEL and the C1 controls: what a terminal acts on.
inline bool IsTerminalControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Valid UTF-8 without a control character, except line ends where bLineEnds allows them.
inline bool IsSafeTerminalText(std::string_view str, bool bLineEnds) {
    const auto codes = DecodeStrictUtf8(str);
    if (!codes)
        return false;
    for (const char32_t c : *codes)
        if (IsTerminalControl(c) && !(bLineEnds && c == '\n'))
            return false;
    return true;
}

} // namespace orvan::fuzz
