#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Reading numbers out of texts the way the program's formats expect ("%d").

namespace orvan {

// One "%d" from nPos on: blanks, an optional sign, then decimal digits. On success
// nPos moves past the digits; nullopt (nPos unchanged) when no digit follows.
// Values beyond the int range saturate.
std::optional<int> ScanDecimalInt(std::string_view str, std::size_t& nPos);

} // namespace orvan
