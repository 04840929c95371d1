// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "common/FirmwareVersion.h"

using namespace orvan;

TEST(VersionRules, FirmwareGenerationFlags) {
    struct {
        const char* szVersion;
        bool bOld;
        bool bNoSsidBroadcast;
    } const cases[] = {
        {"1.4b.2", false, true}, {"1.4h.1", false, false}, {"1.4a.7", false, false},
        {"1.4", false, true},    {"1.3", true, true},      {"2.0", false, false},
        {"0.9", true, true},     {"1.4f.4", false, true},  {"1.4g.4", false, false},
        {"1.5", false, false},
    };
    for (const auto& c : cases) {
        const CFirmwareVersion firmware = ParseFirmwareVersion(c.szVersion);
        EXPECT_EQ(firmware.m_bOldFirmware, c.bOld) << c.szVersion;
        EXPECT_EQ(firmware.m_bNoSsidBroadcast, c.bNoSsidBroadcast) << c.szVersion;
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
    // Read without overflow: a number too large for an int saturates; a number that is
    // missing reads as 0 and leaves m_bHasNumbers false.
    const struct {
        const char* szVersion;
        bool bBoth;
        int nMajor;
        int nMinor;
    } cases[] = {
        {"99999999999.1", true, 2147483647, 1},
        {"1.-99999999999", true, 1, -2147483647 - 1},
        {"1", false, 1, 0},
        {"1.x", false, 1, 0},
        {"", false, 0, 0},
        {"1.4b.2", true, 1, 4},
        {"beta", false, 0, 0},
    };
    for (const auto& c : cases) {
        const CFirmwareVersion firmware = ParseFirmwareVersion(c.szVersion);
        EXPECT_EQ(firmware.m_bHasNumbers, c.bBoth) << c.szVersion;
        EXPECT_EQ(firmware.m_nMajor, c.nMajor) << c.szVersion;
        EXPECT_EQ(firmware.m_nMinor, c.nMinor) << c.szVersion;
    }
    EXPECT_FALSE(ParseFirmwareVersion("99999999999.0").m_bOldFirmware);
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
