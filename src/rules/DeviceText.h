// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/RuleCheck.h"

#include <cstddef>
#include <string>
#include <string_view>

// Text an access point keeps (names, SSIDs, passwords, pass phrases) is single bytes,
// read as Latin-1 everywhere. Input is converted from UTF-8 at the edges and checked by
// the field's rule; output is converted to UTF-8 and, for people, shown with control
// characters escaped. Backup files keep the bytes as they are.

namespace orvan {

// The most each field holds, in characters (bytes on the access point).
inline constexpr std::size_t SSID_MAX_CHARS = 31;
inline constexpr std::size_t AP_NAME_MAX_CHARS = 30;
inline constexpr std::size_t PASSWORD_MAX_CHARS = 16;
inline constexpr std::size_t WEP_PASS_PHRASE_MAX = 32;

// Device text shown to people (a table cell, a list row, a shown field) longer than
// this is cut, with a mark.
inline constexpr std::size_t DISPLAY_TEXT_MAX_CHARS = 40;

enum class EDeviceTextField { ApName, Ssid, Password, PassPhrase };

struct CDeviceTextRule {
    std::size_t m_nMaxChars = 0;
    bool m_bMayBeEmpty = true;
};

CDeviceTextRule DeviceTextRule(EDeviceTextField eField);

// What may be typed into every device text field: printable Latin-1 (0x20-0x7E and
// 0xA0-0xFF), no control character.
bool IsDeviceTextChar(unsigned char c);

// The field's rule on a Latin-1 text: empty (SsidEmpty, PassPhraseEmpty), too long
// (SsidTooLong, ApNameTooLong, PasswordTooLong, PassPhraseTooLong), a character that
// is not allowed (DeviceTextBadChar), in this order; else Ok. A password may be empty
// here (the open prompt takes one); a new one may not (CheckNewPassword).
ERuleCheck CheckDeviceText(EDeviceTextField eField, std::string_view strText);

// --- Conversions -----------------------------------------------------------------------

enum class ETextConversion { Ok, NotUtf8, NotLatin1 };

struct CLatin1Text {
    ETextConversion m_eResult = ETextConversion::Ok;
    // The Latin-1 bytes; empty unless Ok.
    std::string m_strText;
    // NotLatin1: the first character that has no single-byte form.
    char32_t m_cRefused = 0;
};

// UTF-8 (a terminal, an argument, a file) to Latin-1. Text that is not valid UTF-8, or
// holds a character beyond U+00FF, is refused whole, never mangled.
CLatin1Text Latin1FromUtf8(std::string_view strUtf8);

// Why a conversion was refused, as a clause: "is not UTF-8 text", "holds U+20AC ...".
std::string RefusalClause(const CLatin1Text& text);

// Latin-1 to UTF-8; every byte string converts.
std::string Utf8FromLatin1(std::string_view strLatin1);

// Text that ought to be UTF-8 but comes from outside (a path): valid sequences kept,
// each byte of an invalid one replaced by U+FFFD, so that the result is valid UTF-8.
std::string ValidUtf8(std::string_view strText);

// --- Display ---------------------------------------------------------------------------

// Device text for people: UTF-8 on one line, control characters (C0, DEL and C1)
// escaped visibly (\n, \r, \t, \x1B), and cut with "…" when it has more than nMaxChars
// characters (escapes counted as they are shown, never split). 0 keeps it whole.
std::string DisplayDeviceText(std::string_view strLatin1,
                              std::size_t nMaxChars = DISPLAY_TEXT_MAX_CHARS);

// The same escaping for text that ought to be UTF-8 (a message quoting a path or an
// argument): valid characters kept, control characters and each byte of an invalid
// sequence shown as \xHH. Never cut.
std::string DisplayOutsideText(std::string_view strText);

// Characters (code points) in valid UTF-8: the columns a table cell takes.
std::size_t Utf8Length(std::string_view strUtf8);

} // namespace orvan
