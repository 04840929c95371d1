// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "common/FirmwareVersion.h"

using namespace orvan;

// The generation of each version text: old firmware (before 1.4) and no SSID broadcast
// switch; the list's rule on the two numbers alone gives the same generation.
TEST(VersionRules, FirmwareGenerationFlags) {
    const struct {
        const char* pszText;
        bool bOld;
        bool bNoSsidBroadcast;
    } cases[] = {
        {"1.4b.2", false, true},  // c = 'b' below 'g', d = 2
        {"1.4h.1", false, false}, // c = 'h'
        {"1.4a.7", false, false}, // d = 7
        {"1.4g.4", false, false}, // 'g' is not below 'g'
        {"1.4f.4", false, true},
        {"1.4f.5", false, false},
        {"1.4b.x", false, true}, // a last character that is no digit counts as 0
        {"1.4", false, true},
        {"1.5", false, false},
        {"1.3", true, true},
        {"1.3h.9", true, true},
        {"0.9", true, true},
        {"2.0", false, false},
        {"", true, true},
        {"99999999999.0", false, false}, // a saturated major is new firmware
    };
    for (const auto& c : cases) {
        const CFirmwareVersion firmware = ParseFirmwareVersion(c.pszText);
        EXPECT_EQ(firmware.m_bOldFirmware, c.bOld) << c.pszText;
        EXPECT_EQ(firmware.m_bNoSsidBroadcast, c.bNoSsidBroadcast) << c.pszText;
        EXPECT_EQ(firmware.IsNew(), !c.bOld) << c.pszText;
        EXPECT_EQ(IsOldFirmware(firmware.m_nMajor, firmware.m_nMinor), c.bOld) << c.pszText;
    }
}

TEST(VersionRules, ExtractVersion) {
    EXPECT_EQ(ExtractVersion("AP (Version 1.4b.2)"), "1.4b.2");
    EXPECT_EQ(ExtractVersion("11Mbps Wireless Access Point (Version 2.0)"), "2.0");
    EXPECT_EQ(ExtractVersion("no parenthesis"), "");
    EXPECT_EQ(ExtractVersion("(Version 1.4) at the start"), "");
    EXPECT_EQ(ExtractVersion("AP (Version)"), "");
    EXPECT_EQ(ExtractVersion("AP (Version   1.3) (Other 9.9)"), "1.3");
    // No fixed-size word buffers: long words come through whole.
    const std::string strLong(300, 'x');
    EXPECT_EQ(ExtractVersion("AP (" + strLong + " 1.4" + strLong + ")"), "1.4" + strLong);
}

TEST(VersionRules, VersionNumbers) {
    // Read like "%d.%d", without overflow: leading blanks and a sign are taken, a number too
    // large for an int saturates, and a number that is missing reads as 0 and leaves
    // m_bHasNumbers false.
    const struct {
        const char* pszText;
        bool bBoth;
        int nMajor;
        int nMinor;
    } cases[] = {
        {"1.4b.2", true, 1, 4},
        {"2.0", true, 2, 0},
        {" 1.3", true, 1, 3},
        {"1. 5", true, 1, 5},
        {"-1.9", true, -1, 9},
        {"99999999999.1", true, 2147483647, 1},
        {"1.-99999999999", true, 1, -2147483647 - 1},
        {"1", false, 1, 0},
        {"1.x", false, 1, 0},
        {"", false, 0, 0},
        {"abc", false, 0, 0},
        {"beta", false, 0, 0},
    };
    for (const auto& c : cases) {
        const CFirmwareVersion firmware = ParseFirmwareVersion(c.pszText);
        EXPECT_EQ(firmware.m_bHasNumbers, c.bBoth) << c.pszText;
        EXPECT_EQ(firmware.m_nMajor, c.nMajor) << c.pszText;
        EXPECT_EQ(firmware.m_nMinor, c.nMinor) << c.pszText;
    }
}

// A list row's two numbers give what the text "major.minor" would.
TEST(VersionRules, NumbersOfAListRowReadAsTheirText) {
    for (int nMajor = -2; nMajor <= 12; ++nMajor) {
        for (int nMinor = -2; nMinor <= 12; ++nMinor) {
            const CFirmwareVersion fromText =
                ParseFirmwareVersion(std::to_string(nMajor) + "." + std::to_string(nMinor));
            const CFirmwareVersion fromNumbers = FirmwareVersionOf(nMajor, nMinor);
            EXPECT_EQ(fromNumbers.m_nMajor, fromText.m_nMajor);
            EXPECT_EQ(fromNumbers.m_nMinor, fromText.m_nMinor);
            EXPECT_EQ(fromNumbers.m_bHasNumbers, fromText.m_bHasNumbers);
            EXPECT_EQ(fromNumbers.m_bOldFirmware, fromText.m_bOldFirmware)
                << nMajor << "." << nMinor;
            EXPECT_EQ(fromNumbers.m_bNoSsidBroadcast, fromText.m_bNoSsidBroadcast)
                << nMajor << "." << nMinor;
        }
    }
}
