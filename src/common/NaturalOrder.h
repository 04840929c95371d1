// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The order people expect of names and numbers in a list: runs of digits compared as the
// numbers they are, letters without regard to case, so that "AP-2" comes before "AP-10"
// and 127.0.0.9 before 127.0.0.10.

namespace orvan {

// Below 0, 0 or above 0 as strA sorts before, with or after strB. Texts that differ only in
// case or leading zeros still differ: fewer leading zeros first, then the byte order.
int NaturalCompare(std::string_view strA, std::string_view strB);

inline bool NaturalLess(std::string_view strA, std::string_view strB) {
    return NaturalCompare(strA, strB) < 0;
}

} // namespace orvan
