// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/NaturalOrder.h"

#include <cstddef>

namespace orvan {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only ASCII A-Z fold; other bytes compare as they are.
char Folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Maps a compare result to -1, 0 or 1.
int Sign(int n) {
    return (n > 0) - (n < 0);
}

} // namespace

int NaturalCompare(std::string_view strA, std::string_view strB) {
    std::size_t i = 0;
    std::size_t j = 0;
    // The first difference that only breaks a tie (leading zeros).
    int nTie = 0;
    while (i < strA.size() && j < strB.size()) {
        if (IsDigit(strA[i]) && IsDigit(strB[j])) {
            // Numbers of any length: without their leading zeros, the longer is larger, and
            // one as long compares digit by digit.
            std::size_t nZerosA = 0;
            std::size_t nZerosB = 0;
            // Zeros are skipped only while a digit follows, so "000" keeps its last "0" and
            // compares as the number 0.
            while (i < strA.size() && strA[i] == '0' && i + 1 < strA.size() && IsDigit(strA[i + 1]))
                ++i, ++nZerosA;
            while (j < strB.size() && strB[j] == '0' && j + 1 < strB.size() && IsDigit(strB[j + 1]))
                ++j, ++nZerosB;
            std::size_t nEndA = i;
            std::size_t nEndB = j;
            while (nEndA < strA.size() && IsDigit(strA[nEndA]))
                ++nEndA;
            while (nEndB < strB.size() && IsDigit(strB[nEndB]))
                ++nEndB;
            // Equal after leading zeros, a longer run is the larger number: "a10" follows "a9".
            if (nEndA - i != nEndB - j)
                return nEndA - i < nEndB - j ? -1 : 1;
            // Runs of the same length compare as text, which for digits is numeric order.
            const int nDigits = strA.substr(i, nEndA - i).compare(strB.substr(j, nEndB - j));
            if (nDigits != 0)
                return Sign(nDigits);
            // Only the first difference in leading zeros is kept: "7" sorts before "007" when
            // nothing else differs.
            if (nTie == 0 && nZerosA != nZerosB)
                nTie = nZerosA < nZerosB ? -1 : 1;
            i = nEndA;
            j = nEndB;
            continue;
        }
        // Letters compare without case here, so "B" and "b" tie until the last step.
        const auto cA = static_cast<unsigned char>(Folded(strA[i]));
        const auto cB = static_cast<unsigned char>(Folded(strB[j]));
        if (cA != cB)
            return cA < cB ? -1 : 1;
        ++i;
        ++j;
    }
    // When one text is a prefix of the other, the shorter comes first, before any tie from zeros.
    if (i < strA.size() || j < strB.size())
        return i < strA.size() ? 1 : -1;
    if (nTie != 0)
        return nTie;
    // A byte-wise compare decides texts equal in every other way, such as "A" against "a". The
    // result is 0 only for identical texts.
    return Sign(strA.compare(strB));
}

} // namespace orvan
