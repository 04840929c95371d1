#include "common/FirmwareVersion.h"

#include "common/TextScan.h"

namespace orvan {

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
    if (readWord().empty())
        return {};
    const std::string strSecond = readWord();
    return strSecond.substr(0, strSecond.find(')'));
}

bool ParseVersionNumbers(const std::string& strVersion, int& nMajor, int& nMinor) {
    nMajor = 0;
    nMinor = 0;
    std::size_t nPos = 0;
    const std::optional<int> nFirst = ScanDecimalInt(strVersion, nPos);
    if (!nFirst)
        return false;
    nMajor = *nFirst;
    if (nPos >= strVersion.size() || strVersion[nPos] != '.')
        return false;
    ++nPos;
    const std::optional<int> nSecond = ScanDecimalInt(strVersion, nPos);
    if (!nSecond)
        return false;
    nMinor = *nSecond;
    return true;
}

CFirmwareFlags FirmwareFlagsFromVersion(const std::string& strVersion) {
    int nMajor = 0;
    int nMinor = 0;
    ParseVersionNumbers(strVersion, nMajor, nMinor);
    CFirmwareFlags flags;
    const bool bBefore14 = nMajor < 1 || (nMajor == 1 && nMinor < 4);
    flags.bOldFirmware = bBefore14;
    if (strVersion.size() > 4) {
        // Builds of 1.4 before "g" whose last number is at most 4 cannot switch SSID broadcasting.
        const char cLast = strVersion.back();
        const int nLast = IsDecimalDigit(cLast) ? cLast - '0' : 0;
        const char cBuild = strVersion[strVersion.size() - 3];
        flags.bNoSsidBroadcast =
            bBefore14 || (nMajor == 1 && nMinor == 4 && cBuild < 'g' && nLast <= 4);
    } else {
        flags.bNoSsidBroadcast = nMajor < 1 || (nMajor == 1 && nMinor <= 4);
    }
    return flags;
}

} // namespace orvan
