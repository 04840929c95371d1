// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Reading numbers out of texts the way the program's formats expect ("%d"), without
// the C library's undefined behaviour on numbers too large for an int.

namespace orvan {

inline bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The white space the C library's scanning skips, and splits "%s" words at.
inline bool IsScanBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One "%d" from nPos on: blanks, an optional sign, then decimal digits. On success
// nPos moves past the digits; nullopt (nPos unchanged) when no digit follows.
// Values beyond the int range saturate.
std::optional<int> ScanDecimalInt(std::string_view str, std::size_t& nPos);

// The leading decimal number of a text read like "%d" (blanks and a sign first);
// nullopt when the text does not begin with one. Saturates at the int limits.
std::optional<int> ReadLeadingInt(std::string_view strText);

// The same, but a number beyond the int range is refused (nullopt) rather than
// saturated: for values that are stored, where a limit would be a made-up value.
std::optional<int> ReadLeadingIntExact(std::string_view strText);

// A whole number as files store one: 1 to 9 decimal digits and nothing else ("1e1", "11abc",
// " 6" and "-1" are none).
std::optional<int> ReadWholeNumber(std::string_view strText);

// The text without the white space (isspace) at its ends.
std::string TrimmedText(std::string_view strText);

} // namespace orvan
