/*
 * Reads one "%d"-style integer from a position in a text: it skips C whitespace, takes one
 * optional sign, and reads decimal digits. Values past the int limits saturate. The caller's
 * position moves only when at least one digit was read.
 */
#include "rules/TextScan.h"

#include <climits>

namespace orvan {

std::optional<int> ScanDecimalInt(std::string_view str, std::size_t& nPos) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = nPos;
    while (i < str.size() && (str[i] == ' ' || str[i] == '\t' || str[i] == '\n' || str[i] == '\v' ||
                              str[i] == '\f' || str[i] == '\r')) {
        ++i;
    }
    bool bNegative = false;
    if (i < str.size() && (str[i] == '+' || str[i] == '-')) {
        bNegative = str[i] == '-';
        ++i;
    }
    if (i >= str.size() || !isDigit(str[i])) {
        return std::nullopt;
    }
    long long nMagnitude = 0;
    for (; i < str.size() && isDigit(str[i]); ++i) {
        // Digits are still consumed after the magnitude passes INT_MAX, but it stops growing, so
        // the long long cannot overflow. For example, "99999999999" gives INT_MAX with nPos past
        // all eleven digits.
        if (nMagnitude <= INT_MAX) {
            nMagnitude = nMagnitude * 10 + (str[i] - '0');
        }
    }
    nPos = i;
    if (bNegative) {
        // "-2147483648" has magnitude 2147483648, which is above INT_MAX, so it returns INT_MIN.
        // That is exact here; any larger negative magnitude also saturates to INT_MIN.
        return nMagnitude > INT_MAX ? INT_MIN : static_cast<int>(-nMagnitude);
    }
    return nMagnitude > INT_MAX ? INT_MAX : static_cast<int>(nMagnitude);
}

} // namespace orvan
