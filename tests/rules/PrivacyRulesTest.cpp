// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/PrivacyRules.h"

#include "res/resource.h"

#include <gtest/gtest.h>

namespace orvan {
namespace {

// Off, 64-bit and 128-bit each map to a dialog index and a string id. Unknown gets index -1 and
// text id 0, and an index past the three, such as 3, maps back to Unknown.
TEST(WepModes, IndexAndTextMapping) {
    EXPECT_EQ(WepModeIndex(EWepMode::Off), WEP_INDEX_OFF);
    EXPECT_EQ(WepModeIndex(EWepMode::Bits64), WEP_INDEX_64);
    EXPECT_EQ(WepModeIndex(EWepMode::Bits128), WEP_INDEX_128);
    EXPECT_EQ(WepModeIndex(EWepMode::Unknown), -1);
    // Each known mode must come back unchanged through index and back. Unknown is left out because
    // its index, -1, is checked on its own above.
    for (EWepMode eMode : {EWepMode::Bits64, EWepMode::Off, EWepMode::Bits128}) {
        EXPECT_EQ(WepModeOfIndex(WepModeIndex(eMode)), eMode);
    }
    EXPECT_EQ(WepModeOfIndex(3), EWepMode::Unknown);
    EXPECT_EQ(WepModeTextId(EWepMode::Off), IDS_DISABLED);
    EXPECT_EQ(WepModeTextId(EWepMode::Bits64), IDS_WEP_64BIT);
    EXPECT_EQ(WepModeTextId(EWepMode::Bits128), IDS_WEP_128BIT);
    EXPECT_EQ(WepModeTextId(EWepMode::Unknown), 0u);
}

// IsHexDigits takes both letter cases and accepts the empty string, so key length has to be judged
// separately from the digits.
TEST(WholeKeys, HexAndReadBackLengths) {
    EXPECT_TRUE(IsHexDigits("0123456789abcdefABCDEF"));
    EXPECT_TRUE(IsHexDigits(""));
    EXPECT_FALSE(IsHexDigits("12 4"));
    EXPECT_FALSE(IsHexDigits("g"));

    // Each row gives the key being read back (1 to 4), its length, key 1's length, and the
    // expected message id, where 0 means accepted.
    const struct {
        int nKey;
        std::size_t nLength;
        std::size_t nKey1Length;
        unsigned nExpected;
    } cases[] = {
        {1, 10, 10, 0},
        {1, 26, 26, 0},
        {1, 12, 12, IDS_BAD_WEP_KEY1},
        {1, 0, 0, IDS_BAD_WEP_KEY1},
        {2, 10, 10, 0},
        {2, 26, 10, IDS_BAD_WEP_KEY2}, // 64-bit key 1 with a 26-digit key 2
        {2, 3, 26, 0},                 // 128-bit key 1: keys 2-4 of any length
        {3, 0, 10, IDS_BAD_WEP_KEY3},
        {4, 26, 26, 0},
        {4, 8, 10, IDS_BAD_WEP_KEY4},
    };
    // Key 1 must have 10 or 26 digits. When key 1 has 10, keys 2 to 4 must also have 10, so 26, 0
    // and 8 are refused. When key 1 has 26, the other keys pass at any length.
    for (const auto& c : cases) {
        EXPECT_EQ(CheckReadKeyLength(c.nKey, c.nLength, c.nKey1Length), c.nExpected)
            << "key " << c.nKey << " length " << c.nLength;
    }
    // A default key id read back as 0 or 4 is accepted, and 5 gets its own message.
    EXPECT_EQ(CheckReadDefaultKeyId(0), 0u);
    EXPECT_EQ(CheckReadDefaultKeyId(4), 0u);
    EXPECT_EQ(CheckReadDefaultKeyId(5), IDS_BAD_DEFAULT_KEY_ID);
}

// WEP on writes all four keys: the key it sends with must be the user's, never the zeros
// a key nobody gave is written as.
TEST(WepKeysGiven, TheSendingKeyIsTypedOrMadeFromAPassPhrase) {
    // Builds a CWepKeysGiven with the listed keys, numbered 1 to 4, marked as typed. m_typed
    // counts from 0, hence the minus one.
    auto typed = [](std::initializer_list<int> keys) {
        CWepKeysGiven given;
        for (int nKey : keys)
            given.m_typed[static_cast<std::size_t>(nKey - 1)] = true;
        return given;
    };
    // A pass phrase stands in for typed keys, so with it the check passes whatever default key is
    // chosen.
    CWepKeysGiven passPhrase;
    passPhrase.m_bFromPassPhrase = true;
    const struct {
        const char* pszWhat;
        int nModeIndex;
        CWepKeysGiven given;
        int nDefaultKey;
        ERuleCheck eExpected;
    } cases[] = {
        {"64 nothing given", WEP_INDEX_64, {}, 1, ERuleCheck::WepKeyNotGiven},
        {"128 nothing given", WEP_INDEX_128, {}, 1, ERuleCheck::WepKeyNotGiven},
        {"64 from a pass phrase", WEP_INDEX_64, passPhrase, 3, ERuleCheck::Ok},
        {"128 from a pass phrase", WEP_INDEX_128, passPhrase, 1, ERuleCheck::Ok},
        {"64 default key typed", WEP_INDEX_64, typed({2}), 2, ERuleCheck::Ok},
        {"64 other keys typed, not the default", WEP_INDEX_64, typed({1, 2, 4}), 3,
         ERuleCheck::WepKeyNotGiven},
        {"64 default key 0 is key 1", WEP_INDEX_64, typed({1}), 0, ERuleCheck::Ok},
        {"128 sends with key 1 whatever the default", WEP_INDEX_128, typed({1}), 3, ERuleCheck::Ok},
        {"128 key 2 is no key of its own", WEP_INDEX_128, typed({2, 3, 4}), 1,
         ERuleCheck::WepKeyNotGiven},
        {"off takes no keys", WEP_INDEX_OFF, {}, 1, ERuleCheck::Ok},
        {"no mode chosen writes nothing", -1, {}, 1, ERuleCheck::Ok},
    };
    // For 64-bit, the default key must be typed, and a default of 0 is read as key 1. For 128-bit,
    // only key 1 counts, so keys 2 to 4 typed without key 1 fail. Off, or no mode (-1), needs no
    // key.
    for (const auto& c : cases)
        EXPECT_EQ(CheckWepKeysGiven(c.nModeIndex, c.given, c.nDefaultKey), c.eExpected)
            << c.pszWhat;
    // The sending key is the default under 64-bit, always key 1 under 128-bit, and 0 when WEP is
    // off.
    EXPECT_EQ(WepSendingKey(WEP_INDEX_64, 4), 4);
    EXPECT_EQ(WepSendingKey(WEP_INDEX_128, 4), 1);
    EXPECT_EQ(WepSendingKey(WEP_INDEX_OFF, 2), 0);
    // The verdict's machine code is a lowercase, underscore-separated word.
    EXPECT_EQ(RuleCheckCode(ERuleCheck::WepKeyNotGiven), "wep_key_not_given");
}

// The short names the command line takes and JSON shows: one per mode, none for Unknown.
TEST(WepModes, ShortNamesGoBothWays) {
    // The three modes round trip through their short words. The expected words follow.
    for (EWepMode eMode : {EWepMode::Bits64, EWepMode::Off, EWepMode::Bits128})
        EXPECT_EQ(WepModeOfWord(WepModeWord(eMode)), eMode);
    EXPECT_EQ(WepModeWord(EWepMode::Bits64), "64");
    EXPECT_EQ(WepModeWord(EWepMode::Off), "off");
    EXPECT_EQ(WepModeWord(EWepMode::Bits128), "128");
    EXPECT_EQ(WepModeWord(EWepMode::Unknown), "");
    // Matching is exact: case, a trailing space and other bit counts are refused. The empty word
    // that Unknown gives is not read back as any mode.
    for (const char* pszWord : {"", "OFF", "40", "128 ", "unknown"})
        EXPECT_FALSE(WepModeOfWord(pszWord)) << pszWord;
}

} // namespace
} // namespace orvan
