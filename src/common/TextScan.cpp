// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TextScan.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace orvan {

namespace {

// The scanned value with its sign, and the position just past its last digit.
struct CScanned {
    long long m_nValue = 0; // a number beyond the int range stays just beyond it
    std::size_t m_nEnd = 0;
};

// One "%d" from nPos on. The magnitude stops growing once it is past the int range,
// so that any count of digits is read without overflow and still tells "too large".
std::optional<CScanned> Scan(std::string_view str, std::size_t nPos) {
    std::size_t i = nPos;
    while (i < str.size() && IsScanBlank(str[i])) {
        ++i;
    }
    bool bNegative = false;
    if (i < str.size() && (str[i] == '+' || str[i] == '-')) {
        bNegative = str[i] == '-';
        ++i;
    }
    if (i >= str.size() || !IsDecimalDigit(str[i])) {
        return std::nullopt;
    }
    // INT_MAX + 2 lies beyond the int range whichever the sign: -(INT_MAX + 2) is below INT_MIN,
    // which is -INT_MAX - 1.
    constexpr long long kPastLimit = static_cast<long long>(INT_MAX) + 2;
    long long nMagnitude = 0;
    for (; i < str.size() && IsDecimalDigit(str[i]); ++i) {
        // Digits past the limit are still consumed, so the end position covers the whole number,
        // but no longer added: the magnitude stays below kPastLimit * 10 + 10, far inside long
        // long.
        if (nMagnitude < kPastLimit) {
            nMagnitude = nMagnitude * 10 + (str[i] - '0');
        }
    }
    // Brings an overshoot such as "99999999999" down to the one value that still reads as too
    // large for either sign.
    if (nMagnitude > kPastLimit) {
        nMagnitude = kPastLimit;
    }
    return CScanned{bNegative ? -nMagnitude : nMagnitude, i};
}

} // namespace

std::optional<int> ScanDecimalInt(std::string_view str, std::size_t& nPos) {
    const std::optional<CScanned> scanned = Scan(str, nPos);
    if (!scanned) {
        return std::nullopt;
    }
    // Moved even when the value is then saturated; left untouched on nullopt.
    nPos = scanned->m_nEnd;
    // With "-99999999999" the magnitude caps at INT_MAX + 2, the value is below INT_MIN, and
    // INT_MIN comes back.
    if (scanned->m_nValue > INT_MAX) {
        return INT_MAX;
    }
    if (scanned->m_nValue < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(scanned->m_nValue);
}

std::optional<int> ReadLeadingInt(std::string_view strText) {
    std::size_t nPos = 0;
    return ScanDecimalInt(strText, nPos);
}

std::optional<int> ReadLeadingIntExact(std::string_view strText) {
    const std::optional<CScanned> scanned = Scan(strText, 0);
    // "2147483648" (INT_MAX + 1 when int is 32 bits) gives nullopt here, where ReadLeadingInt
    // gives INT_MAX.
    if (!scanned || scanned->m_nValue > INT_MAX || scanned->m_nValue < INT_MIN) {
        return std::nullopt;
    }
    return static_cast<int>(scanned->m_nValue);
}

std::optional<int> ReadWholeNumber(std::string_view strText) {
    // At most nine digits, so the largest value built is 999999999; IsDecimalDigit over every
    // character refuses signs and blanks.
    constexpr std::size_t MAX_DIGITS = 9;
    if (strText.empty() || strText.size() > MAX_DIGITS ||
        !std::all_of(strText.begin(), strText.end(), IsDecimalDigit))
        return std::nullopt;
    int nValue = 0;
    for (const char c : strText)
        nValue = nValue * 10 + (c - '0');
    return nValue;
}

std::string TrimmedText(std::string_view strText) {
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto itBegin = std::find_if_not(strText.begin(), strText.end(), isSpace);
    // base() of the reverse iterator is one past the last non-space; for an all-space text itEnd
    // lands before itBegin, giving the empty result.
    auto itEnd = std::find_if_not(strText.rbegin(), strText.rend(), isSpace).base();
    return itBegin < itEnd ? std::string(itBegin, itEnd) : std::string();
}

} // namespace orvan
