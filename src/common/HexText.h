// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Hexadecimal digits as every text of the program reads and writes them: keys, MAC
// addresses, octet values.

namespace orvan {

// The value of a hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char c);

inline bool IsHexDigit(char c) {
    return HexDigitValue(c) >= 0;
}

// Two hexadecimal digits as one byte; nullopt when either is no digit.
std::optional<std::uint8_t> ParseHexPair(char cHigh, char cLow);

// Bytes as two upper-case hexadecimal digits each, with ":" between them when bSeparator.
std::string FormatHexBytes(const std::uint8_t* pBytes, std::size_t nCount, bool bSeparator);

} // namespace orvan
