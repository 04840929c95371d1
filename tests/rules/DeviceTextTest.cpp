// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/DeviceText.h"
#include "rules/PasswordRules.h"

#include <gtest/gtest.h>

#include <string>

namespace orvan {
namespace {

// Every field's rule: the length, empty or not, and the characters, for the dialogs and
// the command line alike.
TEST(DeviceText, FieldRules) {
    // Boundary pairs fix each field's length range: SSID 1 to 31, name 0 to 30, password 0 to 16,
    // pass phrase 1 to 32. The cases accept space through tilde and Latin-1 bytes from 0xA0, and
    // refuse bytes below 0x20, 0x7F and the C1 range 0x80 to 0x9F.
    const struct {
        const char* pszWhat;
        EDeviceTextField eField;
        std::string strText;
        ERuleCheck eExpected;
    } cases[] = {
        {"empty SSID", EDeviceTextField::Ssid, "", ERuleCheck::SsidEmpty},
        {"31-character SSID", EDeviceTextField::Ssid, std::string(31, 's'), ERuleCheck::Ok},
        {"32-character SSID", EDeviceTextField::Ssid, std::string(32, 's'),
         ERuleCheck::SsidTooLong},
        {"empty name", EDeviceTextField::ApName, "", ERuleCheck::Ok},
        {"30-character name", EDeviceTextField::ApName, std::string(30, 'n'), ERuleCheck::Ok},
        {"31-character name", EDeviceTextField::ApName, std::string(31, 'n'),
         ERuleCheck::ApNameTooLong},
        {"empty password (the open prompt)", EDeviceTextField::Password, "", ERuleCheck::Ok},
        {"16-character password", EDeviceTextField::Password, std::string(16, 'p'), ERuleCheck::Ok},
        {"17-character password", EDeviceTextField::Password, std::string(17, 'p'),
         ERuleCheck::PasswordTooLong},
        {"32-character pass phrase", EDeviceTextField::PassPhrase, std::string(32, 'p'),
         ERuleCheck::Ok},
        {"33-character pass phrase", EDeviceTextField::PassPhrase, std::string(33, 'p'),
         ERuleCheck::PassPhraseTooLong},
        {"empty pass phrase", EDeviceTextField::PassPhrase, "", ERuleCheck::PassPhraseEmpty},
        {"Latin-1 letters count one each", EDeviceTextField::Password,
         "caf\xE9 \xFF\xA0" + std::string(9, 'x'), ERuleCheck::Ok},
        {"space and tilde", EDeviceTextField::Ssid, " ~", ERuleCheck::Ok},
        {"line feed", EDeviceTextField::ApName, "AP\n1", ERuleCheck::DeviceTextBadChar},
        {"escape", EDeviceTextField::Ssid, "\x1B]0;x\x07", ERuleCheck::DeviceTextBadChar},
        {"delete", EDeviceTextField::Password, "ab\x7F", ERuleCheck::DeviceTextBadChar},
        {"C1 control", EDeviceTextField::PassPhrase, "a\x9B", ERuleCheck::DeviceTextBadChar},
        {"NUL", EDeviceTextField::ApName, std::string("a\0b", 3), ERuleCheck::DeviceTextBadChar},
        {"too long before a bad character", EDeviceTextField::Ssid, std::string(40, '\n'),
         ERuleCheck::SsidTooLong},
    };
    // Length is checked before characters: forty line feeds give SsidTooLong, not
    // DeviceTextBadChar. The Latin-1 case is 4 + 1 + 2 + 9 = 16 bytes, exactly the password limit,
    // so each such byte counts as one character.
    for (const auto& c : cases)
        EXPECT_EQ(CheckDeviceText(c.eField, c.strText), c.eExpected) << c.pszWhat;
}

TEST(DeviceText, NewPasswordTakesThePasswordRule) {
    EXPECT_EQ(CheckNewPassword("caf\xE9"), ERuleCheck::Ok);
    // CheckNewPassword applies the password field's rule: a tab is refused as a control, and
    // seventeen tabs report the length first.
    EXPECT_EQ(CheckNewPassword("a\tb"), ERuleCheck::DeviceTextBadChar);
    EXPECT_EQ(CheckNewPassword(std::string(17, '\t')), ERuleCheck::PasswordTooLong);
}

// Latin1FromUtf8 decodes strictly. Malformed input (overlong, surrogate, above U+10FFFF, cut
// short, stray continuation) gives NotUtf8 with empty text and no refused character. Valid text
// holding a code point above U+00FF gives NotLatin1 with that code point. Otherwise each code
// point becomes one byte, as C3 A9 becomes E9.
TEST(DeviceText, Latin1FromUtf8RefusesWhatDoesNotFit) {
    const struct {
        const char* pszWhat;
        std::string strUtf8;
        ETextConversion eResult;
        std::string strLatin1;
        char32_t cRefused;
    } cases[] = {
        {"ASCII", "AP-3 x", ETextConversion::Ok, "AP-3 x", 0},
        {"e acute", "Caf\xC3\xA9", ETextConversion::Ok, "Caf\xE9", 0},
        {"y diaeresis, the last", "\xC3\xBF", ETextConversion::Ok, "\xFF", 0},
        {"control characters pass (the rule refuses them)", "\x1B\n", ETextConversion::Ok, "\x1B\n",
         0},
        {"euro sign", "5 \xE2\x82\xAC", ETextConversion::NotLatin1, "", 0x20AC},
        {"emoji", "\xF0\x9F\x98\x80", ETextConversion::NotLatin1, "", 0x1F600},
        {"Latin-1 byte", "Caf\xE9", ETextConversion::NotUtf8, "", 0},
        {"byte FF", "\xFF", ETextConversion::NotUtf8, "", 0},
        {"overlong slash", "\xC0\xAF", ETextConversion::NotUtf8, "", 0},
        {"surrogate", "\xED\xA0\x80", ETextConversion::NotUtf8, "", 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", ETextConversion::NotUtf8, "", 0},
        {"cut short", "Caf\xC3", ETextConversion::NotUtf8, "", 0},
        {"lone continuation", "\x80", ETextConversion::NotUtf8, "", 0},
    };
    for (const auto& c : cases) {
        const CLatin1Text text = Latin1FromUtf8(c.strUtf8);
        EXPECT_EQ(text.m_eResult, c.eResult) << c.pszWhat;
        EXPECT_EQ(text.m_strText, c.strLatin1) << c.pszWhat;
        EXPECT_EQ(text.m_cRefused, c.cRefused) << c.pszWhat;
    }
    // RefusalClause turns a failed conversion into the clause of a message, naming a refused code
    // point in U+ form.
    EXPECT_EQ(RefusalClause(Latin1FromUtf8("\xE9")), "is not UTF-8 text");
    EXPECT_EQ(RefusalClause(Latin1FromUtf8("\xE2\x82\xAC")),
              "holds the character U+20AC, which an access point cannot store (it keeps "
              "Latin-1 characters only)");
}

// Every byte 0 to 255 read as Latin-1: the 128 ASCII bytes stay one byte each and the 128 high
// bytes become two each, 384 bytes in all; both checks then prove the encoding is valid and
// reverses exactly.
TEST(DeviceText, EveryByteConvertsToUtf8AndBack) {
    std::string strAll;
    for (int c = 0; c < 256; ++c)
        strAll.push_back(static_cast<char>(c));
    const std::string strUtf8 = Utf8FromLatin1(strAll);
    EXPECT_EQ(strUtf8.size(), 128u + 2 * 128u);
    EXPECT_EQ(ValidUtf8(strUtf8), strUtf8);
    EXPECT_EQ(Latin1FromUtf8(strUtf8).m_strText, strAll);
    EXPECT_EQ(Utf8FromLatin1("Caf\xE9"), "Caf\xC3\xA9");

    // ValidUtf8 replaces each invalid byte or truncated sequence with U+FFFD, EF BF BD, and keeps
    // valid sequences unchanged.
    EXPECT_EQ(ValidUtf8("/tmp/b\xFF.txt"), "/tmp/b\xEF\xBF\xBD.txt");
    EXPECT_EQ(ValidUtf8("\xC3"), "\xEF\xBF\xBD");
    EXPECT_EQ(ValidUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
}

// DisplayDeviceText writes Latin-1 as UTF-8 and controls as \r, \n, \t or \xHH, and cuts only
// between whole units, ending with U+2026. Worked: 37 letters, a four-character escape and one
// letter make 42 over 40; 39 fit before the mark, and 37 + 4 = 41 does not, so the escape is
// dropped whole.
TEST(DeviceText, DisplayEscapesControlsAndCutsWithAMark) {
    const std::string strMark = "\xE2\x80\xA6";
    const struct {
        const char* pszWhat;
        std::string strLatin1;
        std::size_t nMax;
        std::string strShown;
    } cases[] = {
        {"plain", "AP-4", 40, "AP-4"},
        {"Latin-1 as UTF-8", "Caf\xE9", 40, "Caf\xC3\xA9"},
        {"terminal title", "\x1B]0;owned\x07", 40, "\\x1B]0;owned\\x07"},
        {"clear screen", "\x1B[2J", 40, "\\x1B[2J"},
        {"forged row", "a\r\nb\tc", 40, "a\\r\\nb\\tc"},
        {"delete and C1", "\x7F\x9B\x85", 40, "\\x7F\\x9B\\x85"},
        {"NUL", std::string("a\0b", 3), 40, "a\\x00b"},
        {"exactly the width", std::string(40, 'n'), 40, std::string(40, 'n')},
        {"one more than the width", std::string(41, 'n'), 40, std::string(39, 'n') + strMark},
        {"30000 characters", std::string(30000, 'n'), 40, std::string(39, 'n') + strMark},
        {"escape not split", std::string(37, 'n') + "\x1B" + "x", 40,
         std::string(37, 'n') + strMark},
        {"escape at the very end fits", std::string(36, 'n') + "\x1B", 40,
         std::string(36, 'n') + "\\x1B"},
        {"whole when 0", std::string(50, 'n'), 0, std::string(50, 'n')},
    };
    for (const auto& c : cases) {
        const std::string strShown = DisplayDeviceText(c.strLatin1, c.nMax);
        EXPECT_EQ(strShown, c.strShown) << c.pszWhat;
        // A width of 0 means no limit, so the width is checked only when one is given; Utf8Length
        // counts the three-byte mark as one.
        if (c.nMax > 0) {
            EXPECT_LE(Utf8Length(strShown), c.nMax) << c.pszWhat;
        }
    }
}

// DisplayOutsideText keeps valid UTF-8, and escapes each invalid byte and each control as \xHH or
// \n.
TEST(DeviceText, OutsideTextKeepsUtf8AndEscapesTheRest) {
    EXPECT_EQ(DisplayOutsideText("/home/\xC3\xA9t\xC3\xA9/b.txt"), "/home/\xC3\xA9t\xC3\xA9/b.txt");
    EXPECT_EQ(DisplayOutsideText("/tmp/b\xFF\n.txt"), "/tmp/b\\xFF\\n.txt");
    EXPECT_EQ(DisplayOutsideText("\x1B[2J"), "\\x1B[2J");
    // U+009B, a C1 control written in UTF-8, is escaped too.
    EXPECT_EQ(DisplayOutsideText("a\xC2\x9B"), "a\\x9B");
    // Utf8Length counts code points, not bytes: C, a, f, the e acute and the ellipsis make 5 from
    // 8 bytes.
    EXPECT_EQ(Utf8Length("Caf\xC3\xA9\xE2\x80\xA6"), 5u);
}

} // namespace
} // namespace orvan
