// SPDX-License-Identifier: GPL-3.0-or-later
#include "wep/WepKeys.h"

#include "res/resource.h"

#include <gtest/gtest.h>

#include <string>

namespace orvan {
namespace {

std::string Hex(const CMd5Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string str;
    for (std::uint8_t b : digest) {
        str += kHex[b >> 4];
        str += kHex[b & 0x0F];
    }
    return str;
}

using CKeys = std::array<std::string, 4>;

CKeys ZeroKeys() {
    return {"0000000000", "0000000000", "0000000000", "0000000000"};
}

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, Rfc1321Suite) {
    const struct {
        const char* pszInput;
        const char* pszDigest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        const auto digest = ComputeMd5(std::string_view(c.pszInput));
        ASSERT_TRUE(digest.has_value()) << c.pszInput;
        EXPECT_EQ(Hex(*digest), c.pszDigest) << c.pszInput;
    }
}

// Pass phrase "a": the seed is 0x61 = 97, the other seed bytes 0.
//   x1 = 97 * 214013 + 2531011 = 23290272 = 0x016361A0            -> byte 0x63
//   x2 = 23290272 * 214013 + 2531011 = 4984423512547;
//        minus 1160 * 2^32 = 2261449187 = 0x86CAF9E3              -> byte 0xCA
//   x3 = 2261449187 * 214013 + 2531011 mod 2^32 = 0x43CEFD1A      -> byte 0xCE
// and so on for 20 bytes, five per key, key 2 going on from key 1.
TEST(Generate64BitKeys, OneCharacterSeedsTheSequenceAlone) {
    const auto keys = Generate64BitKeys("a");
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, (CKeys{"63cace42d9", "f201f42a09", "d275059af9", "b4721c60fd"}));
}

// "abcde": the fifth character folds into the first seed byte again:
//   seed = {'a' ^ 'e', 'b', 'c', 'd'} = {0x04, 0x62, 0x63, 0x64}, x0 = 0x64636204
//   x1 = 0x64636204 * 214013 + 2531011 mod 2^32 = 0x5F1188B7       -> byte 0x11
TEST(Generate64BitKeys, LongerPassPhraseFoldsIntoFourSeedBytes) {
    const auto keys = Generate64BitKeys("abcde");
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ((*keys)[0].substr(0, 2), "11");
    EXPECT_EQ(*keys, (CKeys{"1167739413", "e2c1b3e03b", "ae3a9a6184", "23e3bb1dab"}));
    // Only the folded seed counts.
    EXPECT_EQ(*keys, *Generate64BitKeys(std::string("\x04"
                                                    "bcd")));
    EXPECT_EQ(*Generate64BitKeys("a"), *Generate64BitKeys(std::string("a\0\0\0\0\0", 6)));
}

// Bytes above 0x7F count as unsigned: "\xE9" gives x0 = 233,
//   x1 = 233 * 214013 + 2531011 = 52396040 = 0x031F8008            -> byte 0x1F
TEST(Generate64BitKeys, HighBytesAreUnsigned) {
    const auto keys = Generate64BitKeys("\xE9");
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ((*keys)[0].substr(0, 2), "1f");
}

TEST(Generate64BitKeys, EmptyPassPhraseGivesNothing) {
    EXPECT_FALSE(Generate64BitKeys("").has_value());
}

// Reference digests of the 64-byte blocks from coreutils md5sum, e.g.
//   printf 'a%.0s' $(seq 64) | md5sum  -> 014842d480b571495a4a0363793f7367
// The key is the first 13 bytes (26 digits).
TEST(Generate128BitKey, Md5OfThePassPhraseRepeatedTo64Bytes) {
    EXPECT_EQ(Generate128BitKey("a"), "014842d480b571495a4a036379");
    // "abc" repeated 21 times and cut after one more "a".
    EXPECT_EQ(Generate128BitKey("abc"), "efefeedae197ed614b582e1490");
    // A pass phrase longer than 64 bytes is cut at 64.
    std::string str70;
    for (int i = 0; i < 7; ++i) {
        str70 += "0123456789";
    }
    EXPECT_EQ(Generate128BitKey(str70), "7f7bfd348709deeaace19e3f53");
    EXPECT_EQ(Generate128BitKey(str70), Generate128BitKey(str70.substr(0, 64)));
    EXPECT_FALSE(Generate128BitKey("").has_value());
}

TEST(CheckKeyField, Table) {
    const struct {
        const char* pszText;
        bool bStore;
        bool bCorrected;
        const char* pszShown;
        const char* pszDigits;
    } cases[] = {
        {"", false, false, "", ""},     {"*", false, false, "*", ""},
        {"**", false, false, "**", ""}, {"aF", true, false, "aF", "aF"},
        {"7", true, false, "7", "07"}, // the field keeps showing the single digit
        {"G", true, true, "00", "00"},  {"G1", true, true, "01", "01"},
        {"1z", true, true, "10", "10"}, {"zz", true, true, "00", "00"},
        {"*1", true, true, "01", "01"}, {"abc", true, false, "abc", "ab"},
    };
    for (const auto& c : cases) {
        const CKeyFieldCheck check = CheckKeyField(c.pszText);
        EXPECT_EQ(check.m_bStore, c.bStore) << c.pszText;
        EXPECT_EQ(check.m_bCorrected, c.bCorrected) << c.pszText;
        EXPECT_EQ(check.m_nMessageId, c.bCorrected ? IDS_INVALID_KEY_CHARACTER : 0u) << c.pszText;
        EXPECT_EQ(check.m_strShown, c.pszShown) << c.pszText;
        EXPECT_EQ(check.m_strDigits, c.pszDigits) << c.pszText;
    }
}

TEST(KeyFields, LayoutsAndDigitPlacement) {
    std::string strKey = "0123456789";
    PutKeyDigits(strKey, 4, "ab");
    EXPECT_EQ(strKey, "0123ab6789");
    std::string strShort = "12";
    PutKeyDigits(strShort, 8, "ef");
    EXPECT_EQ(strShort, "12000000ef");

    EXPECT_EQ(KeyOfField(7), 1);
    EXPECT_EQ(PositionOfField(7), 4u);
    const CKeys keys{"0011223344", "5566778899", "aabbccddee", "f"};
    const auto fields64 = KeyFieldTexts64(keys);
    EXPECT_EQ(fields64[0], "00");
    EXPECT_EQ(fields64[9], "99");
    EXPECT_EQ(fields64[14], "ee");
    EXPECT_EQ(fields64[15], "f");
    EXPECT_EQ(fields64[16], "");

    const auto fields128 = KeyFieldTexts128("0123456789abcdefABCDEF0123");
    EXPECT_EQ(fields128[0], "01");
    EXPECT_EQ(fields128[5], "ab");
    EXPECT_EQ(fields128[12], "23");

    CKeys layout = ZeroKeys();
    PutKeyIn128BitLayout(layout, "0123456789abcdefABCDEF0123");
    EXPECT_EQ(layout, (CKeys{"0123456789", "abcdefABCD", "EF01230000", "0000000000"}));
}

// A key counts as given only when every field of it in the layout holds the user's digits.
TEST(KeyFields, KeysWholeInTheFieldsGiven) {
    std::bitset<WEP_KEY_FIELDS> given;
    for (std::size_t nField = 5; nField < 10; ++nField)
        given.set(nField); // key 2 whole
    given.set(0);          // one field of key 1
    EXPECT_EQ(KeysWholeInFields(given, false), (std::array<bool, 4>{false, true, false, false}));
    EXPECT_EQ(KeysWholeInFields(given, true), (std::array<bool, 4>{}));
    for (std::size_t nField = 0; nField < WEP128_LAYOUT_FIELDS; ++nField)
        given.set(nField);
    EXPECT_EQ(KeysWholeInFields(given, true), (std::array<bool, 4>{true, false, false, false}));
    given.reset(12);
    EXPECT_FALSE(KeysWholeInFields(given, true)[0]);
    EXPECT_TRUE(KeysWholeInFields(given, false)[0]);
}

TEST(PrepareApplyKeys, OffZeroesEveryKey) {
    CKeys keys{"0123456789", "abcdefabcd", "x", ""};
    const CWepApplyKeys result = PrepareApplyKeys(WEP_INDEX_OFF, true, "secret", keys);
    EXPECT_EQ(result.m_oWepMode, EWepMode::Off);
    EXPECT_EQ(result.m_eShow, EWepKeyShow::None);
    EXPECT_EQ(keys, ZeroKeys());
}

TEST(PrepareApplyKeys, SixtyFourBit) {
    CKeys keys = ZeroKeys();
    CWepApplyKeys result = PrepareApplyKeys(WEP_INDEX_64, true, "a", keys);
    EXPECT_EQ(result.m_oWepMode, EWepMode::Bits64);
    EXPECT_EQ(result.m_eShow, EWepKeyShow::Layout64);
    EXPECT_EQ(keys, *Generate64BitKeys("a"));

    // An empty pass phrase leaves the keys as they were.
    keys = {"1111111111", "2222222222", "3333333333", "4444444444"};
    const CKeys before = keys;
    result = PrepareApplyKeys(WEP_INDEX_64, true, "", keys);
    EXPECT_EQ(result.m_oWepMode, EWepMode::Bits64);
    EXPECT_EQ(keys, before);

    // By hand after a 128-bit Apply: the 10 digits the fields show are written.
    keys = {"0123456789abcdefABCDEF0123", "abcdefABCD0000000000000000",
            "EF01230000" + std::string(WEP128_KEY_PADDING),
            "0000000000" + std::string(WEP128_KEY_PADDING)};
    result = PrepareApplyKeys(WEP_INDEX_64, false, "ignored", keys);
    EXPECT_EQ(result.m_oWepMode, EWepMode::Bits64);
    EXPECT_EQ(keys, (CKeys{"0123456789", "abcdefABCD", "EF01230000", "0000000000"}));
}

TEST(PrepareApplyKeys, OneTwentyEightBitFromPassPhrase) {
    const std::string strKey1 = *Generate128BitKey("a"); // 014842d480b571495a4a036379
    CKeys keys = ZeroKeys();
    CWepApplyKeys result = PrepareApplyKeys(WEP_INDEX_128, true, "a", keys);
    EXPECT_EQ(result.m_oWepMode, EWepMode::Bits128);
    EXPECT_TRUE(result.m_bPassPhraseMode);
    EXPECT_EQ(result.m_eShow, EWepKeyShow::Layout128);
    const std::string strPad(WEP128_KEY_PADDING);
    EXPECT_EQ(keys, (CKeys{strKey1, "b571495a4a" + strPad, "0363790000" + strPad,
                           "0000000000" + strPad}));

    // A second Apply finds key 2 already 26 long and pads nothing again.
    result = PrepareApplyKeys(WEP_INDEX_128, true, "a", keys);
    EXPECT_EQ(result.m_oWepMode, EWepMode::Bits128);
    for (const std::string& strKey : keys) {
        EXPECT_EQ(strKey.size(), WEP128_KEY_DIGITS);
    }
    EXPECT_EQ(keys[0], strKey1);
}

TEST(PrepareApplyKeys, OneTwentyEightBitByHand) {
    const std::string strPad(WEP128_KEY_PADDING);

    // An empty pass phrase falls back to the fields: key 1 of 10 digits takes key 2
    // and the first 6 digits of key 3; keys 2 to 4 are padded.
    CKeys keys{"0123456789", "abcdefabcd", "ABCDEF9999", "5555555555"};
    CWepApplyKeys result = PrepareApplyKeys(WEP_INDEX_128, true, "", keys);
    EXPECT_EQ(result.m_oWepMode, EWepMode::Bits128);
    EXPECT_FALSE(result.m_bPassPhraseMode);
    EXPECT_EQ(result.m_eShow, EWepKeyShow::Layout64);
    EXPECT_EQ(keys, (CKeys{"0123456789abcdefabcdABCDEF", "abcdefabcd" + strPad,
                           "ABCDEF9999" + strPad, "5555555555" + strPad}));

    // Edited again in the 128-bit layout: key 1 is 26 long, so it is rebuilt from
    // the three keys' leading digits and nothing is padded.
    PutKeyIn128BitLayout(keys, "ffffffffffeeeeeeeeeedddddd");
    result = PrepareApplyKeys(WEP_INDEX_128, false, "unused", keys);
    EXPECT_EQ(result.m_eShow, EWepKeyShow::None);
    EXPECT_EQ(keys[0], "ffffffffffeeeeeeeeeedddddd");
    EXPECT_EQ(keys[1], "eeeeeeeeee" + strPad);
    EXPECT_EQ(keys[2], "dddddd9999" + strPad);

    // Keys too short for their pieces are filled with zeros: key 1 is always 26 digits.
    keys = {"12", "34", "", ""};
    PrepareApplyKeys(WEP_INDEX_128, false, "", keys);
    EXPECT_EQ(keys[0], "12000000003400000000000000");
}

TEST(PrepareApplyKeys, IndexOutsideTheListWritesNothing) {
    CKeys keys{"0123456789", "abcdefabcd", "ABCDEF9999", "5555555555"};
    const CKeys before = keys;
    const CWepApplyKeys result = PrepareApplyKeys(-1, true, "a", keys);
    EXPECT_FALSE(result.m_oWepMode);
    EXPECT_EQ(keys, before);
}

} // namespace
} // namespace orvan
