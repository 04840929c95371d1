// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "firmware/FirmwareImage.h"
#include "firmware/TftpSocket.h"

using namespace orvan;
using namespace std::string_literals;

namespace {

// Turns text into the byte vector the image functions take, one byte per character.
std::vector<std::uint8_t> Bytes(const std::string& strText) {
    return std::vector<std::uint8_t>(strText.begin(), strText.end());
}

} // namespace

// The vectors pin the sum down: bytes are read in pairs as little-endian 16-bit words, and a
// trailing odd byte is ignored. A running total above 65535 has 65535 taken off, and the result is
// the complement. For {0x34, 0x12} the word is 0x1234, and its complement is 0xEDCB.
TEST(Checksum16, HandWorkedVectors) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint16_t nExpected;
    };
    const Case cases[] = {
        {{}, 0xFFFF},
        {{0x01}, 0xFFFF},
        {{0x01, 0x02}, 0xFDFE},       // word 0x0201
        {{0x01, 0x02, 0x03}, 0xFDFE}, // odd last byte left out
        {{0x34, 0x12}, 0xEDCB},
        {{0x00, 0x00}, 0xFFFF},
        {{0xFF, 0xFF}, 0x0000},                         // 65535 is not above 65535: no fold
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0x0000},             // 131070 - 65535 = 65535
        {{0xFF, 0xFF, 0x01, 0x00}, 0xFFFE},             // 65536 folds to 1
        {{0x10, 0x00, 0x20, 0x00, 0x30, 0x00}, 0xFF9F}, // 0x60
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Checksum16(c.bytes), c.nExpected) << "over " << c.bytes.size() << " bytes";
    }
    // A null pointer with a nonzero count gives the same 0xFFFF as no data at all.
    EXPECT_EQ(Checksum16(nullptr, 10), 0xFFFF);
}

TEST(Checksum16, FoldsAfterEveryAddition) {
    // 0xFFFF + 0xFFFF + 0x0002: folding each time gives 65535 then 65537 -> 2.
    const std::vector<std::uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00};
    // Folding once at the end would take 131072 down only to 65537, so the expected complement of
    // 2 holds only if the fold follows each word.
    EXPECT_EQ(Checksum16(bytes), static_cast<std::uint16_t>(~2u));
}

// The match is "802.11", any one byte, "AP", any two bytes, "Ver", any two bytes, a digit, any
// byte, a digit. Here the separators are control and high bytes. nOffset 4 is where "802.11"
// starts after "junk", not where the digits are, and the later well-formed text is not the one
// reported.
TEST(FindImageVersion, FindsTheFirstTextWithAnySeparatorBytes) {
    // The s suffix makes the joined literal a std::string of its full length, so the zero byte
    // after \xff stays in the image.
    const auto image = Bytes("junk802.11\x01"
                             "AP\xff\x00Ver\x02\x03"
                             "2\x7f"
                             "5 802.11 AP, Ver. 3.4"s);
    const auto version = FindImageVersion(image);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->nOffset, 4u);
    EXPECT_EQ(version->nMajor, 2);
    EXPECT_EQ(version->nMinor, 5);
}

// Each case breaks one piece of the pattern, and the empty image must simply give no match.
TEST(FindImageVersion, RefusesNearMisses) {
    const std::string cases[] = {
        "802.11 AP, Ver. x.1", // major not a digit
        "802.11 AP, Ver. 2.",  // minor missing: one byte short at the end
        "802.11 AP, Ver. 2.x", // minor not a digit
        "802.11 AB, Ver. 2.1", // "AP" wrong
        "802.11 AP, Var. 2.1", // "Ver" wrong
        "802.12 AP, Ver. 2.1", // "802.11" wrong
        "802.11AP, Ver. 2.1",  // a byte short between "802.11" and "AP"
        "",
    };
    for (const std::string& strCase : cases) {
        EXPECT_FALSE(FindImageVersion(Bytes(strCase))) << strCase;
    }
}

// In the first call the minor digit is the image's last byte. In the second, a false "802." starts
// at offset 0, and the real match at 4 must still be found.
TEST(FindImageVersion, MatchesExactlyAtTheEndAndAfterAFalseStart) {
    EXPECT_TRUE(FindImageVersion(Bytes("802.11 AP, Ver. 2.1")));
    const auto version = FindImageVersion(Bytes("802.802.11 AP, Ver. 1.9"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->nOffset, 4u);
    EXPECT_EQ(version->nMinor, 9);
}

// Only names ending in ".cfg" or ".CFG" are refused, and a name shorter than the extension, such
// as "cf", is allowed.
TEST(IsSendableImagePath, ConfigurationFilesAreNotSent) {
    EXPECT_TRUE(IsSendableImagePath("/tmp/new.rom"));
    EXPECT_TRUE(IsSendableImagePath("cf"));
    EXPECT_FALSE(IsSendableImagePath("/tmp/oem.cfg"));
    EXPECT_FALSE(IsSendableImagePath("OEM.CFG"));
    EXPECT_TRUE(IsSendableImagePath("oem.Cfg")); // only the two spellings count
}

// Byte layout: 0-1 hold the opcode 0x00 0x02 and 2-13 the 12-character name, with a zero at 14.
// Byte 15 is 0x01, 16-20 hold "octet", and 21 is a zero. 22-23 hold the length's low 16 bits
// little-endian, 24-25 the checksum little-endian, and 26-29 the full length as 32 bits
// little-endian. 1000 is 0x03E8, hence E8 03 in both length fields.
TEST(BuildWriteRequest, Layout) {
    const std::vector<std::uint8_t> expected = {
        0x00, 0x02, 'q', 'z', 'b', 'r', 'f',  'i',  'r',  'm',  '.',  'b',  'i',  'n',  0x00,
        0x01, 'o',  'c', 't', 'e', 't', 0x00, 0xE8, 0x03, 0xEF, 0xBE, 0xE8, 0x03, 0x00, 0x00};
    EXPECT_EQ(BuildWriteRequest(TFTP_IMAGE_FIRMWARE, 1000, 0xBEEF), expected);
}

// For 188418 = 0x0002E002, the 16-bit field keeps only 0xE002 (bytes 02 E0), while the 32-bit
// field has 02 E0 02 00, so the two fields agree only below 65536.
TEST(BuildWriteRequest, LengthFieldsAcrossSixteenBits) {
    struct Case {
        std::uint32_t nLength;
        std::vector<std::uint8_t> tail; // bytes 22-29
    };
    const Case cases[] = {
        {65535, {0xFF, 0xFF, 0x34, 0x12, 0xFF, 0xFF, 0x00, 0x00}},
        {65536, {0x00, 0x00, 0x34, 0x12, 0x00, 0x00, 0x01, 0x00}},
        {188418, {0x02, 0xE0, 0x34, 0x12, 0x02, 0xE0, 0x02, 0x00}},
    };
    for (const Case& c : cases) {
        const auto packet = BuildWriteRequest(TFTP_IMAGE_FIRMWARE, c.nLength, 0x1234);
        ASSERT_EQ(packet.size(), kTftpWriteRequestSize);
        EXPECT_EQ(std::vector<std::uint8_t>(packet.begin() + 22, packet.end()), c.tail)
            << c.nLength;
    }
}

// Bytes 2-13 hold the name. Types 0 and 3 give an empty packet, which is read here as an empty
// name.
TEST(BuildWriteRequest, FileNamesByImageType) {
    auto name = [](int nType) {
        const auto packet = BuildWriteRequest(nType, 1, 0);
        return packet.empty() ? std::string()
                              : std::string(packet.begin() + 2, packet.begin() + 14);
    };
    EXPECT_EQ(name(1), "qzbrfirm.bin");
    EXPECT_EQ(name(2), "qzoemset.cfg");
    EXPECT_EQ(name(8), "qztftpfw.bin");
    EXPECT_EQ(name(0), "");
    EXPECT_EQ(name(3), "");
}
