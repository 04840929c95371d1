// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/NetworkSettings.h"

#include "common/TextScan.h"

namespace orvan {

namespace {

// The kernel's limit is 16 bytes with the terminating zero.
constexpr std::size_t MAX_INTERFACE_NAME = 15;

} // namespace

// The length is checked first, so a name of 16 bytes or more is refused without being scanned. "."
// and ".." pass the character test, so they are refused by name.
bool IsInterfaceName(std::string_view strName) {
    if (strName.empty() || strName.size() > MAX_INTERFACE_NAME || strName == "." || strName == "..")
        return false;
    // c <= ' ' refuses blanks and control bytes, and c > '~' refuses DEL. Where char is signed,
    // bytes above 127 are negative and fall under the first test.
    for (const char c : strName)
        if (c <= ' ' || c > '~' || c == '/' || c == ':')
            return false;
    return true;
}

// Runs of commas and blanks count as one separator, so "eth0,, wlan0" gives two names. found is
// filled first, so on failure names keeps what it held.
bool SplitInterfaceNames(std::string_view strText, std::vector<std::string>& names) {
    std::vector<std::string> found;
    std::size_t nPos = 0;
    while (nPos < strText.size()) {
        if (strText[nPos] == ',' || IsScanBlank(strText[nPos])) {
            ++nPos;
            continue;
        }
        std::size_t nEnd = nPos;
        while (nEnd < strText.size() && strText[nEnd] != ',' && !IsScanBlank(strText[nEnd]))
            ++nEnd;
        const std::string_view strName = strText.substr(nPos, nEnd - nPos);
        if (!IsInterfaceName(strName))
            return false;
        found.emplace_back(strName);
        nPos = nEnd;
    }
    names = std::move(found);
    return true;
}

} // namespace orvan
