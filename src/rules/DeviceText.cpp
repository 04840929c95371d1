// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/DeviceText.h"

#include <cstdint>
#include <cstdio>

namespace orvan {

namespace {

// The cut mark, U+2026: no Latin-1 text holds it, so it never reads as part of a value.
constexpr std::string_view CUT_MARK = "\xE2\x80\xA6";

// One character of strict UTF-8 at nPos (no overlong forms, no surrogates, nothing past
// U+10FFFF). False for an invalid sequence, of which one byte is then consumed.
bool DecodeUtf8(std::string_view strText, std::size_t& nPos, char32_t& c) {
    // Reads each byte as unsigned so that the masks below compare against values from 0x80 up;
    // callers keep nPos below the size.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(strText[i]); };
    const std::uint8_t nLead = byte(nPos);
    std::size_t nLength = 0;
    char32_t cMin = 0;
    if (nLead < 0x80) {
        c = nLead;
        ++nPos;
        return true;
    }
    // The lead byte gives the length: 110xxxxx two bytes, 1110xxxx three, 11110xxx four. cMin is
    // the smallest code point that length may carry, so C0 80, which spells 0 in two bytes,
    // decodes below 0x80 and is refused as overlong.
    if ((nLead & 0xE0) == 0xC0) {
        nLength = 2;
        cMin = 0x80;
        c = nLead & 0x1F;
    } else if ((nLead & 0xF0) == 0xE0) {
        nLength = 3;
        cMin = 0x800;
        c = nLead & 0x0F;
    } else if ((nLead & 0xF8) == 0xF0) {
        nLength = 4;
        cMin = 0x10000;
        c = nLead & 0x07;
    } else {
        ++nPos;
        return false;
    }
    // A sequence cut short by the end of the text.
    if (nPos + nLength > strText.size()) {
        ++nPos;
        return false;
    }
    // Each continuation byte adds six bits. For E2 80 A6: c starts at 2, becomes (2 << 6) | 0 =
    // 0x80, then (0x80 << 6) | 0x26 = 0x2026.
    for (std::size_t i = 1; i < nLength; ++i) {
        if ((byte(nPos + i) & 0xC0) != 0x80) {
            ++nPos;
            return false;
        }
        c = (c << 6) | (byte(nPos + i) & 0x3F);
    }
    if (c < cMin || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++nPos;
        return false;
    }
    // Only a valid character consumes its whole sequence. Each failure takes one byte, so callers
    // resume at the next byte.
    nPos += nLength;
    return true;
}

// Encodes a code point as one to four bytes. For example, 0xE9 becomes C3 A9. Callers pass Latin-1
// bytes, 0xFFFD or characters that DecodeUtf8 accepted.
void AppendUtf8(std::string& strOut, char32_t c) {
    if (c < 0x80) {
        strOut.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        strOut.push_back(static_cast<char>(0xC0 | (c >> 6)));
        strOut.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        strOut.push_back(static_cast<char>(0xE0 | (c >> 12)));
        strOut.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        strOut.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        strOut.push_back(static_cast<char>(0xF0 | (c >> 18)));
        strOut.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        strOut.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        strOut.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// C0 controls, DEL and the C1 controls: terminals act on them.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Newline, carriage return and tab get their usual escapes. Any other character becomes \xHH of
// its low byte, which for the C0 and C1 controls is the code itself. "\x9F" and its terminator fit
// the 8-byte buffer.
std::string Escape(char32_t c) {
    switch (c) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default: {
        char szEscape[8];
        std::snprintf(szEscape, sizeof szEscape, "\\x%02X", static_cast<unsigned>(c & 0xFF));
        return szEscape;
    }
    }
}

// One character as it is shown, and how many columns it takes.
struct CShown {
    std::string m_strText;
    std::size_t m_nChars;
};

// An escaped control takes as many columns as its escape text, so 0x1B counts 4. Every other
// character counts 1.
CShown ShowCharacter(char32_t c) {
    if (IsControl(c)) {
        std::string strEscape = Escape(c);
        const std::size_t nChars = strEscape.size();
        return {std::move(strEscape), nChars};
    }
    std::string strText;
    AppendUtf8(strText, c);
    return {std::move(strText), 1};
}

} // namespace

// ApName and Password may be empty; Ssid and PassPhrase may not.
CDeviceTextRule DeviceTextRule(EDeviceTextField eField) {
    switch (eField) {
    case EDeviceTextField::ApName:
        return {AP_NAME_MAX_CHARS, true};
    case EDeviceTextField::Ssid:
        return {SSID_MAX_CHARS, false};
    case EDeviceTextField::Password:
        return {PASSWORD_MAX_CHARS, true};
    case EDeviceTextField::PassPhrase:
        return {WEP_PASS_PHRASE_MAX, false};
    }
    return {};
}

// Printable ASCII and 0xA0 to 0xFF pass; C0 controls, DEL and C1 controls do not.
bool IsDeviceTextChar(unsigned char c) {
    return (c >= 0x20 && c <= 0x7E) || c >= 0xA0;
}

// The checks run in a fixed order: emptiness, then length, then characters. The first failure is
// the result. Only Ssid and PassPhrase refuse an empty text, which the ternary below covers.
ERuleCheck CheckDeviceText(EDeviceTextField eField, std::string_view strText) {
    const CDeviceTextRule rule = DeviceTextRule(eField);
    if (strText.empty() && !rule.m_bMayBeEmpty)
        return eField == EDeviceTextField::Ssid ? ERuleCheck::SsidEmpty
                                                : ERuleCheck::PassPhraseEmpty;
    // The text is Latin-1 here, so one byte is one character.
    if (strText.size() > rule.m_nMaxChars) {
        switch (eField) {
        case EDeviceTextField::ApName:
            return ERuleCheck::ApNameTooLong;
        case EDeviceTextField::Ssid:
            return ERuleCheck::SsidTooLong;
        case EDeviceTextField::Password:
            return ERuleCheck::PasswordTooLong;
        case EDeviceTextField::PassPhrase:
            return ERuleCheck::PassPhraseTooLong;
        }
    }
    for (const char c : strText)
        if (!IsDeviceTextChar(static_cast<unsigned char>(c)))
            return ERuleCheck::DeviceTextBadChar;
    return ERuleCheck::Ok;
}

// Stops at the first failure with an empty text. For NotLatin1 it also keeps the refused code
// point: "é" (C3 A9) becomes the byte E9, while "€" (E2 82 AC) is refused as 0x20AC.
CLatin1Text Latin1FromUtf8(std::string_view strUtf8) {
    CLatin1Text result;
    result.m_strText.reserve(strUtf8.size());
    for (std::size_t nPos = 0; nPos < strUtf8.size();) {
        char32_t c = 0;
        if (!DecodeUtf8(strUtf8, nPos, c)) {
            return {ETextConversion::NotUtf8, {}, 0};
        }
        if (c > 0xFF) {
            return {ETextConversion::NotLatin1, {}, c};
        }
        result.m_strText.push_back(static_cast<char>(c));
    }
    return result;
}

// Returns the empty text for Ok.
std::string RefusalClause(const CLatin1Text& text) {
    switch (text.m_eResult) {
    case ETextConversion::Ok:
        break;
    case ETextConversion::NotUtf8:
        return "is not UTF-8 text";
    case ETextConversion::NotLatin1: {
        char szCode[16];
        // %04X pads to at least four digits: 0x20AC shows as U+20AC and 0x1F600 as U+1F600.
        std::snprintf(szCode, sizeof szCode, "U+%04X", static_cast<unsigned>(text.m_cRefused));
        return std::string("holds the character ") + szCode +
               ", which an access point cannot store (it keeps Latin-1 characters only)";
    }
    }
    return {};
}

std::string Utf8FromLatin1(std::string_view strLatin1) {
    std::string strOut;
    // Each Latin-1 byte becomes one or two UTF-8 bytes.
    strOut.reserve(strLatin1.size() * 2);
    for (const char c : strLatin1)
        AppendUtf8(strOut, static_cast<unsigned char>(c));
    return strOut;
}

// Valid sequences are copied byte for byte, and each refused byte becomes U+FFFD. A text ending in
// E2 82 therefore yields two replacement marks.
std::string ValidUtf8(std::string_view strText) {
    std::string strOut;
    strOut.reserve(strText.size());
    for (std::size_t nPos = 0; nPos < strText.size();) {
        const std::size_t nStart = nPos;
        char32_t c = 0;
        if (DecodeUtf8(strText, nPos, c))
            strOut.append(strText.substr(nStart, nPos - nStart));
        else
            AppendUtf8(strOut, 0xFFFD);
    }
    return strOut;
}

// Keeps one of the nMaxChars columns for the cut mark unless the whole text fits; 0 means no
// limit. With a limit of 3, "ABCD" gives "AB…" and "ABC" stays whole.
std::string DisplayDeviceText(std::string_view strLatin1, std::size_t nMaxChars) {
    std::string strOut;
    std::size_t nChars = 0;
    for (std::size_t i = 0; i < strLatin1.size(); ++i) {
        // Each Latin-1 byte is its own code point.
        CShown shown = ShowCharacter(static_cast<unsigned char>(strLatin1[i]));
        if (nMaxChars > 0 && nChars + shown.m_nChars > nMaxChars - 1) {
            // The rest fits whole only when this is the last character and it fits as it is.
            const bool bLastFits =
                i + 1 == strLatin1.size() && nChars + shown.m_nChars <= nMaxChars;
            if (!bLastFits) {
                strOut.append(CUT_MARK);
                return strOut;
            }
        }
        strOut += shown.m_strText;
        nChars += shown.m_nChars;
    }
    return strOut;
}

// Escapes controls, shows each invalid byte as \xHH of that byte, and never shortens the text.
std::string DisplayOutsideText(std::string_view strText) {
    std::string strOut;
    strOut.reserve(strText.size());
    for (std::size_t nPos = 0; nPos < strText.size();) {
        const std::size_t nStart = nPos;
        char32_t c = 0;
        if (DecodeUtf8(strText, nPos, c))
            strOut += ShowCharacter(c).m_strText;
        else
            strOut += Escape(static_cast<unsigned char>(strText[nStart]));
    }
    return strOut;
}

// Counts the bytes that are not continuation bytes, so "é" counts 1. In invalid text, every stray
// lead byte also counts.
std::size_t Utf8Length(std::string_view strUtf8) {
    std::size_t nChars = 0;
    for (const char c : strUtf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++nChars;
    return nChars;
}

} // namespace orvan
