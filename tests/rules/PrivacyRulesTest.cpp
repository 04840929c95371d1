#include "rules/PrivacyRules.h"

#include "res/resource.h"

#include <gtest/gtest.h>

namespace orvan {
namespace {

TEST(WepModes, IndexAndTextMapping) {
    EXPECT_EQ(WepModeIndex(2), WEP_INDEX_OFF);
    EXPECT_EQ(WepModeIndex(1), WEP_INDEX_64);
    EXPECT_EQ(WepModeIndex(3), WEP_INDEX_128);
    EXPECT_EQ(WepModeIndex(0), -1);
    for (int nMode = 1; nMode <= 3; ++nMode) {
        EXPECT_EQ(WepModeOfIndex(WepModeIndex(nMode)), nMode);
    }
    EXPECT_EQ(WepModeOfIndex(3), 0);
    EXPECT_EQ(WepModeTextId(2), IDS_DISABLED);
    EXPECT_EQ(WepModeTextId(1), IDS_WEP_64BIT);
    EXPECT_EQ(WepModeTextId(3), IDS_WEP_128BIT);
    EXPECT_EQ(WepModeTextId(4), 0u);
}

TEST(WholeKeys, HexAndReadBackLengths) {
    EXPECT_TRUE(IsHexDigits("0123456789abcdefABCDEF"));
    EXPECT_TRUE(IsHexDigits(""));
    EXPECT_FALSE(IsHexDigits("12 4"));
    EXPECT_FALSE(IsHexDigits("g"));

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
    for (const auto& c : cases) {
        EXPECT_EQ(CheckReadKeyLength(c.nKey, c.nLength, c.nKey1Length), c.nExpected)
            << "key " << c.nKey << " length " << c.nLength;
    }
    EXPECT_EQ(CheckReadDefaultKeyId(0), 0u);
    EXPECT_EQ(CheckReadDefaultKeyId(4), 0u);
    EXPECT_EQ(CheckReadDefaultKeyId(5), IDS_BAD_DEFAULT_KEY_ID);
}

} // namespace
} // namespace orvan
