// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FirmwareVersion.h"

#include "common/TextScan.h"

namespace orvan {

// The first parenthesis must not be the text's first character, or there is no version. Blanks are
// skipped as IsScanBlank tells them. The first word inside is passed over, and the second is cut
// at its first ")": "X (Build 1.4b.2) Y" gives "1.4b.2".
std::string ExtractVersion(const std::string& strText) {
    const std::size_t nOpen = strText.find('(');
    if (nOpen == std::string::npos || nOpen == 0)
        return {};
    std::size_t nPos = nOpen + 1;
    auto readWord = [&]() {
        while (nPos < strText.size() && IsScanBlank(strText[nPos]))
            ++nPos;
        const std::size_t nStart = nPos;
        while (nPos < strText.size() && !IsScanBlank(strText[nPos]))
            ++nPos;
        return strText.substr(nStart, nPos - nStart);
    };
    // Nothing but blanks after "(" gives an empty version.
    if (readWord().empty())
        return {};
    const std::string strSecond = readWord();
    // A second word without ")" is kept whole; a missing second word gives an empty string.
    return strSecond.substr(0, strSecond.find(')'));
}

CFirmwareVersion ParseFirmwareVersion(std::string_view strVersion) {
    CFirmwareVersion firmware;
    std::size_t nPos = 0;
    // m_bHasNumbers is set only when a number, a point and a second number follow each other; "2"
    // alone keeps minor 0 and no numbers.
    if (const std::optional<int> nFirst = ScanDecimalInt(strVersion, nPos)) {
        firmware.m_nMajor = *nFirst;
        if (nPos < strVersion.size() && strVersion[nPos] == '.') {
            ++nPos;
            if (const std::optional<int> nSecond = ScanDecimalInt(strVersion, nPos)) {
                firmware.m_nMinor = *nSecond;
                firmware.m_bHasNumbers = true;
            }
        }
    }
    const int nMajor = firmware.m_nMajor;
    const int nMinor = firmware.m_nMinor;
    // A text with no leading number keeps 0.0, which counts as old.
    firmware.m_bOldFirmware = IsOldFirmware(nMajor, nMinor);
    // For "1.4b.2" (6 characters), cBuild is index 3 ('b') and nLast is 2, so 1.4 with 'b' < 'g'
    // and 2 <= 4 has no broadcast switch.
    if (strVersion.size() > 4) {
        // Builds of 1.4 before "g" whose last number is at most 4 cannot switch SSID broadcasting.
        const char cLast = strVersion.back();
        const int nLast = IsDecimalDigit(cLast) ? cLast - '0' : 0;
        const char cBuild = strVersion[strVersion.size() - 3];
        firmware.m_bNoSsidBroadcast =
            firmware.m_bOldFirmware || (nMajor == 1 && nMinor == 4 && cBuild < 'g' && nLast <= 4);
    } else {
        // A short text such as "1.4" has no switch, while "1.5" has one.
        firmware.m_bNoSsidBroadcast = nMajor < 1 || (nMajor == 1 && nMinor <= 4);
    }
    return firmware;
}

CFirmwareVersion FirmwareVersionOf(int nMajor, int nMinor) {
    CFirmwareVersion firmware;
    firmware.m_nMajor = nMajor;
    firmware.m_nMinor = nMinor;
    firmware.m_bHasNumbers = true;
    firmware.m_bOldFirmware = IsOldFirmware(nMajor, nMinor);
    // "1.4" is the only new version whose short text still has no switch.
    firmware.m_bNoSsidBroadcast = firmware.m_bOldFirmware || (nMajor == 1 && nMinor == 4);
    return firmware;
}

} // namespace orvan
