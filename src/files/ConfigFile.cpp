// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ConfigFile.h"

#include "common/RegularFile.h"

namespace orvan {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool HasLineEndOrZero(const std::string& strText) {
    return strText.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Whether strLine is a line for strKey: the key, then blanks, then '='. Returns the
// position of the '=' or npos.
std::size_t MatchKey(const std::string& strLine, const std::string& strKey) {
    if (strLine.compare(0, strKey.size(), strKey) != 0)
        return std::string::npos;
    std::size_t nPos = strKey.size();
    while (nPos < strLine.size() && IsBlank(strLine[nPos]))
        ++nPos;
    if (nPos < strLine.size() && strLine[nPos] == '=')
        return nPos;
    return std::string::npos;
}

} // namespace

std::string ScrambleCommunity(const std::string& strText) {
    std::string strResult = strText;
    for (char& c : strResult)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ 0x10);
    return strResult;
}

bool IsStorableKey(const std::string& strKey) {
    if (strKey.empty() || strKey.size() > CONFIG_MAX_KEY_LENGTH || HasLineEndOrZero(strKey))
        return false;
    for (char c : strKey)
        if (c == '=' || IsBlank(c))
            return false;
    return strKey[0] != ';';
}

bool IsStorableValue(const std::string& strValue) {
    return strValue.size() <= CONFIG_MAX_VALUE_LENGTH && !HasLineEndOrZero(strValue);
}

std::string FormatKeyValueLine(const std::string& strKey, const std::string& strValue) {
    return strKey + " = \"" + strValue + "\"\r\n";
}

CConfigFile::CConfigFile(const std::string& strPath) {
    std::string strText;
    m_error = ReadRegularFile(strPath, CONFIG_MAX_FILE_SIZE, strText);
    if (!m_error)
        SetText(std::move(strText));
}

CConfigFile CConfigFile::FromText(std::string strText) {
    CConfigFile file;
    if (strText.size() > CONFIG_MAX_FILE_SIZE) {
        file.m_error = std::make_error_code(std::errc::file_too_large);
        return file;
    }
    file.SetText(std::move(strText));
    return file;
}

void CConfigFile::SetText(std::string strText) {
    // The text is read as a zero-terminated string: a zero byte ends it.
    const std::size_t nZero = strText.find('\0');
    if (nZero != std::string::npos)
        strText.resize(nZero);
    m_strText = std::move(strText);
    m_bLoaded = true;
}

std::size_t CConfigFile::NextLine(std::size_t nPos, std::string& strLine) const {
    if (!m_bLoaded)
        return npos;
    const std::string& s = m_strText;
    const std::size_t n = s.size();
    auto at = [&](std::size_t i) { return i < n ? s[i] : '\0'; };
    std::size_t p = nPos;
    for (;;) {
        // Skip the rest of the line at p.
        while (p < n && s[p] != '\r' && s[p] != '\n')
            ++p;
        if (p >= n)
            return npos;
        // Lines end with CR LF: step past the CR and look for the LF.
        ++p;
        if (at(p) != '\n')
            continue;
        // p is on an LF. Comment lines, empty lines and the end of the text are passed
        // over by starting again from the LF.
        const char cFirst = at(p + 1);
        if (cFirst == ';' || cFirst == '\r' || cFirst == '\0')
            continue;
        // A line ends at CR or at an LF alone: a value never runs on into the next line
        // (whose key would be read as part of this value). The line after an LF alone
        // is not a data line, as lines must end with CR LF; its key counts as missing.
        const std::size_t nStart = p + 1;
        std::size_t nEnd = nStart;
        while (nEnd < n && s[nEnd] != '\r' && s[nEnd] != '\n')
            ++nEnd;
        if (nEnd - nStart > CONFIG_MAX_LINE_LENGTH) {
            // Too long to be one of ours: pass over it as over a comment.
            p = nEnd;
            continue;
        }
        strLine.assign(s, nStart, nEnd - nStart);
        return nEnd;
    }
}

bool CConfigFile::HasKey(const std::string& strKey) const {
    if (!m_bLoaded || strKey.empty() || strKey.size() > CONFIG_MAX_KEY_LENGTH)
        return false;
    std::string strLine;
    std::size_t nPos = 0;
    while ((nPos = NextLine(nPos, strLine)) != npos)
        if (MatchKey(strLine, strKey) != std::string::npos)
            return true;
    return false;
}

std::string CConfigFile::GetValue(const std::string& strKey, const std::string& strDefault) const {
    if (!m_bLoaded || strKey.empty() || strKey.size() > CONFIG_MAX_KEY_LENGTH)
        return strDefault;
    std::string strLine;
    std::size_t nPos = 0;
    while ((nPos = NextLine(nPos, strLine)) != npos) {
        const std::size_t nEquals = MatchKey(strLine, strKey);
        if (nEquals == std::string::npos)
            continue;
        // The first line with the key decides, even when its value is unusable.
        const std::size_t nOpen = strLine.find('"', nEquals + 1);
        if (nOpen == std::string::npos)
            return strDefault;
        // Up to the last quote of the line: a scrambled password may hold a quote.
        const std::size_t nClose = strLine.rfind('"');
        if (nClose == nOpen)
            return strDefault;
        const std::size_t nLength = nClose - nOpen - 1;
        if (nLength > CONFIG_MAX_VALUE_LENGTH)
            return strDefault;
        return strLine.substr(nOpen + 1, nLength);
    }
    return strDefault;
}

} // namespace orvan
