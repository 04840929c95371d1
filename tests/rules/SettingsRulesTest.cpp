// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/SettingsRules.h"
#include "rules/FirmwareRules.h"
#include "rules/PrivacyRules.h"
#include "rules/RegDomain.h"
#include "rules/RuleCheck.h"

#include "res/StringTable.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orvan {
namespace {

// Checks every regulatory domain by code, with its name and the channel range it allows.
TEST(RegDomain, TableAndUnknownCodes) {
    const struct {
        int nCode;
        const char* pszName;
        int nMin;
        int nMax;
    } cases[] = {
        {0x10, "FCC", 1, 11},    {0x20, "DOC", 1, 11},     {0x30, "ETSI", 1, 13},
        {0x31, "SPAIN", 10, 11}, {0x32, "FRANCE", 10, 13}, {0x40, "MKK-14", 14, 14},
        {0x41, "MKK", 1, 14},
    };
    // The size is asserted first, so a row added to the table without a case here fails instead of
    // going untested.
    ASSERT_EQ(RegDomainTable().size(), std::size(cases));
    for (const auto& c : cases) {
        const CRegDomain* pDomain = FindRegDomain(c.nCode);
        ASSERT_NE(pDomain, nullptr) << c.nCode;
        EXPECT_EQ(pDomain->m_strName, c.pszName);
        EXPECT_EQ(RegDomainName(c.nCode), c.pszName);
        EXPECT_EQ(ChannelRangeOf(c.nCode).m_nMin, c.nMin) << c.pszName;
        EXPECT_EQ(ChannelRangeOf(c.nCode).m_nMax, c.nMax) << c.pszName;
    }
    // A code outside the table gives no name, and the range of every domain.
    for (int nCode : {0, 0x11, 0x42, -1}) {
        EXPECT_EQ(FindRegDomain(nCode), nullptr);
        EXPECT_EQ(RegDomainName(nCode), "");
        EXPECT_EQ(ChannelRangeOf(nCode).m_nMin, 1);
        EXPECT_EQ(ChannelRangeOf(nCode).m_nMax, 14);
    }
}

// How a version text is read and which generation it is: tests/common/FirmwareVersionTest.cpp.
TEST(FirmwareRules, WhichSettingsEachGenerationChanges) {
    // Three generations: 1.3, 1.4b.2, which changes the newer fields but has no broadcast switch,
    // and 2.0.
    const CFirmwareVersion old = ParseFirmwareVersion("1.3");
    const CFirmwareVersion newNoBroadcast = ParseFirmwareVersion("1.4b.2");
    const CFirmwareVersion newest = ParseFirmwareVersion("2.0");
    // These basic fields are checked on 1.3, the oldest generation here, so they are changeable on
    // every generation.
    for (ESettingField eField :
         {ESettingField::Essid, ESettingField::Channel, ESettingField::RtsThreshold,
          ESettingField::IpAddress, ESettingField::IpMask}) {
        EXPECT_EQ(CheckSettingChange(eField, old), ERuleCheck::Ok);
    }
    // Name, gateway and DHCP are refused on 1.3 with NeedsNewFirmware and accepted from 1.4b.2 on.
    for (ESettingField eField :
         {ESettingField::ApName, ESettingField::Gateway, ESettingField::Dhcp}) {
        EXPECT_EQ(CheckSettingChange(eField, old), ERuleCheck::NeedsNewFirmware);
        EXPECT_EQ(CheckSettingChange(eField, newNoBroadcast), ERuleCheck::Ok);
    }
    // The SSID broadcast switch is refused up to 1.4b.2 with its own verdict, not
    // NeedsNewFirmware, and accepted on 2.0.
    EXPECT_EQ(CheckSettingChange(ESettingField::SsidBroadcast, old),
              ERuleCheck::NoSsidBroadcastSwitch);
    EXPECT_EQ(CheckSettingChange(ESettingField::SsidBroadcast, newNoBroadcast),
              ERuleCheck::NoSsidBroadcastSwitch);
    EXPECT_EQ(CheckSettingChange(ESettingField::SsidBroadcast, newest), ERuleCheck::Ok);
    // 128-bit WEP is off on 1.3 and on from 1.4b.2. MAC access control is checked only on 2.0, and
    // the password only as missing on 1.3.
    EXPECT_FALSE(Supports128BitWep(old));
    EXPECT_TRUE(Supports128BitWep(newNoBroadcast));
    EXPECT_TRUE(SupportsMacAccessControl(newest));
    EXPECT_FALSE(SupportsPassword(old));
}

// One table of the settings checks: what the user gave, and the verdict.
TEST(SettingsRules, ChecksTable) {
    // Taken from the domain table instead of written by hand, so the range under test is the one
    // the program uses.
    const CChannelRange france = ChannelRangeOf(0x32); // 10 to 13
    // The rows show several rules. Channel text is judged by its leading number, so "11x" passes.
    // RTS text may be empty while typing but otherwise holds only digits. A host's first octet
    // runs 1 to 223 and its last 1 to 254. A mask of all ones is refused. A gateway may be all
    // zeros.
    const struct {
        const char* pszWhat;
        ERuleCheck eActual;
        ERuleCheck eExpected;
    } cases[] = {
        {"channel in range", CheckChannelText("12", france).m_eCheck, ERuleCheck::Ok},
        {"first digit below range", CheckChannelText("1", france).m_eCheck,
         ERuleCheck::ChannelOutOfRange},
        {"channel above range", CheckChannelText("14", france).m_eCheck,
         ERuleCheck::ChannelOutOfRange},
        {"empty channel", CheckChannelText("", france).m_eCheck, ERuleCheck::ChannelNotNumeric},
        {"channel number first", CheckChannelText("11x", france).m_eCheck, ERuleCheck::Ok},
        {"RTS digits", CheckRtsText("2346"), ERuleCheck::Ok},
        {"RTS empty while typing", CheckRtsText(""), ERuleCheck::Ok},
        {"RTS letter", CheckRtsText("12a"), ERuleCheck::RtsNotNumeric},
        {"RTS sign", CheckRtsText("-5"), ERuleCheck::RtsNotNumeric},
        {"IP address", CheckAddress("192.168.1.10", EAddressField::IpAddress), ERuleCheck::Ok},
        {"IP first octet 0", CheckAddress("0.1.2.3", EAddressField::IpAddress),
         ERuleCheck::OctetOutOfRange},
        {"IP first octet 224", CheckAddress("224.0.0.1", EAddressField::IpAddress),
         ERuleCheck::OctetOutOfRange},
        {"IP first octet 223", CheckAddress("223.0.0.1", EAddressField::IpAddress), ERuleCheck::Ok},
        {"IP last octet 255", CheckAddress("10.0.0.255", EAddressField::IpAddress),
         ERuleCheck::OctetOutOfRange},
        {"IP last octet 0", CheckAddress("10.0.0.0", EAddressField::IpAddress),
         ERuleCheck::OctetOutOfRange},
        {"mask", CheckAddress("255.255.255.0", EAddressField::SubnetMask), ERuleCheck::Ok},
        {"mask all ones",
         CheckAddress(FormatDottedAddress({255, 255, 255, 255}), EAddressField::SubnetMask),
         ERuleCheck::OctetOutOfRange},
        {"gateway zero", CheckAddress("0.0.0.0", EAddressField::Gateway), ERuleCheck::Ok},
        {"gateway first octet 224", CheckAddress("224.0.0.1", EAddressField::Gateway),
         ERuleCheck::OctetOutOfRange},
        {"open address", CheckAddress("127.0.0.2", EAddressField::OpenAddress), ERuleCheck::Ok},
        {"open address last 255", CheckAddress("127.0.0.255", EAddressField::OpenAddress),
         ERuleCheck::OctetOutOfRange},
        {"three octets", CheckAddress("10.0.1", EAddressField::IpAddress),
         ERuleCheck::AddressMalformed},
        {"octet 256", CheckAddress("10.0.1.256", EAddressField::SubnetMask),
         ERuleCheck::AddressMalformed},
        {"WEP 64 key", CheckTypedWepKey("0123456789", EWepMode::Bits64), ERuleCheck::Ok},
        {"WEP 64 key of 26", CheckTypedWepKey("0123456789abcdef0123456789", EWepMode::Bits64),
         ERuleCheck::WepKeyBadLength},
        {"WEP 128 key", CheckTypedWepKey("0123456789abcdefABCDEF0123", EWepMode::Bits128),
         ERuleCheck::Ok},
        {"WEP 128 key of 10", CheckTypedWepKey("0123456789", EWepMode::Bits128),
         ERuleCheck::WepKeyBadLength},
        {"WEP key letter", CheckTypedWepKey("012345678g", EWepMode::Bits64),
         ERuleCheck::WepKeyNotHex},
        {"WEP off ignores keys", CheckTypedWepKey("zz", EWepMode::Off), ERuleCheck::Ok},
    };
    // Each row's check already ran when the array was built, so the loop only compares the results
    // and names the failing row.
    for (const auto& c : cases) {
        EXPECT_EQ(c.eActual, c.eExpected) << c.pszWhat;
    }
}

// An address that came with a mask is a host unless it is its subnet's own or broadcast
// address; without a usable mask it is judged as the open prompt judges it.
TEST(SettingsRules, AnAddressIsJudgedByTheMaskItCameWith) {
    // Each row gives an address, the mask it came with, and the verdict.
    const struct {
        const char* pszAddress;
        const char* pszMask;
        ERuleCheck eExpected;
    } cases[] = {
        {"127.0.0.255", "255.0.0.0", ERuleCheck::Ok},
        {"127.0.0.0", "255.0.0.0", ERuleCheck::OctetOutOfRange},
        {"127.255.255.255", "255.0.0.0", ERuleCheck::OctetOutOfRange},
        {"127.0.0.0", "255.255.255.0", ERuleCheck::OctetOutOfRange},
        {"127.0.0.255", "255.255.255.0", ERuleCheck::OctetOutOfRange},
        {"198.51.100.127", "255.255.255.128", ERuleCheck::OctetOutOfRange},
        {"198.51.100.128", "255.255.254.0", ERuleCheck::Ok},
        {"198.51.100.1", "255.255.255.254", ERuleCheck::Ok}, // a /31 has neither
        {"198.51.100.255", "255.255.255.255", ERuleCheck::Ok},
        {"224.0.0.1", "255.0.0.0", ERuleCheck::OctetOutOfRange},
        {"0.0.0.1", "255.0.0.0", ERuleCheck::OctetOutOfRange},
        {"127.0.0.256", "255.0.0.0", ERuleCheck::AddressMalformed},
        // No mask, or none a subnet has: the open prompt's ranges.
        {"127.0.0.255", "", ERuleCheck::OctetOutOfRange},
        {"127.0.0.255", "255.0.255.0", ERuleCheck::OctetOutOfRange},
        {"127.0.0.255", "0.0.0.0", ERuleCheck::OctetOutOfRange},
        {"127.0.0.255", "mask", ERuleCheck::OctetOutOfRange},
        {"127.0.0.0", "", ERuleCheck::Ok},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckAddressInSubnet(c.pszAddress, c.pszMask), c.eExpected)
            << c.pszAddress << " / " << c.pszMask;
}

// A channel outside the domain is brought to the nearer end, 10 or 13 here, and text with no
// leading number gives no channel at all.
TEST(SettingsRules, ChannelTakesTheNearestAllowed) {
    const CChannelRange france{10, 13};
    EXPECT_EQ(CheckChannelText("1", france).m_nChannel, 10);
    EXPECT_EQ(CheckChannelText("99", france).m_nChannel, 13);
    EXPECT_EQ(CheckChannelText("11", france).m_nChannel, 11);
    EXPECT_FALSE(CheckChannelText("x", france).m_nChannel.has_value());
    EXPECT_EQ(CheckChannel(-5, france).m_nChannel, 10);
    // A value far wider than int is still brought to the top of the range, so CheckChannel takes
    // 64-bit input.
    EXPECT_EQ(CheckChannel(1LL << 40, france).m_nChannel, 13);
    // The leading integer is read after spaces and a plus sign and stops at the first non-digit.
    // An overflow saturates at the largest int.
    EXPECT_EQ(ReadLeadingInt(" +7x"), 7);
    EXPECT_EQ(ReadLeadingInt("99999999999"), 2147483647);
}

TEST(SettingsRules, RtsThresholdValues) {
    // What may be written: outside 0 to 2346 is refused, never brought into the range.
    for (long long nValue : {0LL, 1LL, 2345LL, 2346LL})
        EXPECT_EQ(CheckRtsThreshold(nValue), ERuleCheck::Ok) << nValue;
    for (long long nValue : {-1LL, 2347LL, 9999LL, 1LL << 40})
        EXPECT_EQ(CheckRtsThreshold(nValue), ERuleCheck::RtsOutOfRange) << nValue;
    // One click of the up-down is 64, kept within 0 to 2346.
    EXPECT_EQ(StepRtsThreshold(100, 1), 164);
    // One click is 64: 100 minus 64 is 36. 30 minus 64 stops at 0, 2300 plus 64 stops at 2346, and
    // two clicks down from 2346 gives 2346 minus 128, which is 2218.
    EXPECT_EQ(StepRtsThreshold(100, -1), 36);
    EXPECT_EQ(StepRtsThreshold(30, -1), 0);
    EXPECT_EQ(StepRtsThreshold(2300, 1), 2346);
    EXPECT_EQ(StepRtsThreshold(2346, -2), 2218);
}

TEST(SettingsRules, DottedAddresses) {
    // The strict parser takes exactly four decimal octets of 0 to 255, with no sign, spaces, empty
    // parts or trailing dot.
    EXPECT_EQ(ParseDottedAddress("192.168.1.10"), (CIpOctets{192, 168, 1, 10}));
    EXPECT_EQ(ParseDottedAddress("0.0.0.0"), (CIpOctets{0, 0, 0, 0}));
    EXPECT_EQ(ParseDottedAddress("255.255.255.255"), (CIpOctets{255, 255, 255, 255}));
    // Leading zeros are refused: some parsers read them as octal, and the SNMP encoder
    // (which takes this very rule) never sends them.
    for (const char* pszBad : {"", "1.2.3", "1.2.3.4.5", "1.2.3.256", " 1.2.3.4", "1.2.3.4 ",
                               "1..2.3", "a.b.c.d", "1.2.3.0004", "+1.2.3.4", "1.2.3.4.",
                               "192.168.001.10", "127.0.0.04", "255.000.0.0", "00.1.2.3"}) {
        // Any single fault refuses the whole text, including a leading zero on an octet whose
        // value would fit, as in 00.1.2.3.
        EXPECT_FALSE(ParseDottedAddress(pszBad).has_value()) << pszBad;
    }
    // What the dialog puts into its address fields from a text it was given.
    EXPECT_EQ(ScanDottedAddress("10.0.1.254"), (CIpOctets{10, 0, 1, 254}));
    // The lenient scan never fails: an empty text gives all zeros and missing octets become 0.
    EXPECT_EQ(ScanDottedAddress(""), (CIpOctets{0, 0, 0, 0}));
    EXPECT_EQ(ScanDottedAddress("10.20"), (CIpOctets{10, 20, 0, 0}));
    // Out-of-range octets are clamped into 0 to 255, so 300 becomes 255 and -4 becomes 0.
    EXPECT_EQ(ScanDottedAddress("300.1.-4.1"), (CIpOctets{255, 1, 0, 1}));
    EXPECT_EQ(FormatDottedAddress({223, 0, 0, 1}), "223.0.0.1");
    EXPECT_EQ(OctetRangesOf(EAddressField::IpAddress)[3].m_nMin, 1);
}

// The first octet outside its field's range, with the range, so that a front end can name
// both; octets as typed, 999 included.
TEST(SettingsRules, OctetOutOfRangeNamesItsPlaceAndRange) {
    const struct {
        CIpOctets octets;
        EAddressField eField;
        int nOctet; // -1: none
        int nMin;
        int nMax;
    } cases[] = {
        {{127, 0, 0, 999}, EAddressField::IpAddress, 3, 1, 254},
        {{0, 0, 0, 1}, EAddressField::IpAddress, 0, 1, 223},
        {{224, 0, 0, 1}, EAddressField::IpAddress, 0, 1, 223},
        {{127, 256, 0, 1}, EAddressField::IpAddress, 1, 0, 255},
        {{255, 255, 255, 255}, EAddressField::SubnetMask, 3, 0, 254},
        {{0, 0, 0, 0}, EAddressField::Gateway, -1, 0, 0},
        {{127, 0, 0, 9}, EAddressField::IpAddress, -1, 0, 0},
    };
    for (const auto& c : cases) {
        const auto fault = FindOctetOutOfRange(c.octets, c.eField);
        const std::string strWhat = FormatDottedAddress(c.octets);
        // Asserted, so a row expecting a fault stops here before fault is dereferenced below.
        ASSERT_EQ(fault.has_value(), c.nOctet >= 0) << strWhat;
        if (!fault)
            continue;
        EXPECT_EQ(fault->m_nOctet, static_cast<std::size_t>(c.nOctet)) << strWhat;
        EXPECT_EQ(fault->m_range.m_nMin, c.nMin) << strWhat;
        EXPECT_EQ(fault->m_range.m_nMax, c.nMax) << strWhat;
    }
}

// Addresses compare octet by octet as numbers, so .9 sorts before .10, which text order would not
// do. A valid address sorts before an invalid one, and two invalid texts fall back to string
// order.
TEST(SettingsRules, DottedAddressOrderIsNumeric) {
    const struct {
        const char* szA;
        const char* szB;
        bool bLess;
    } cases[] = {
        {"127.0.0.9", "127.0.0.10", true},
        {"127.0.0.10", "127.0.0.9", false},
        {"127.0.0.2", "127.0.0.2", false},
        {"10.0.0.1", "9.255.255.255", false},
        {"127.0.0.2", "not an address", true},
        {"not an address", "127.0.0.2", false},
        {"abc", "abd", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DottedAddressLess(c.szA, c.szB), c.bLess) << c.szA << " < " << c.szB;
    }
    // The minor number is printed in decimal without padding, so 1 and 10 give "1.10", not "1.1".
    EXPECT_EQ(ListedFirmwareText(1, 10), "1.10");
    EXPECT_EQ(ListedFirmwareText(2, 0), "2.0");
}

TEST(RuleCheck, MessagesAndCodes) {
    // Ok and MacDuplicate have no message and give 0; the other verdicts listed each map to their
    // own string id.
    EXPECT_EQ(RuleMessageId(ERuleCheck::Ok), 0u);
    EXPECT_EQ(RuleMessageId(ERuleCheck::SsidEmpty), IDS_SSID_EMPTY);
    EXPECT_EQ(RuleMessageId(ERuleCheck::ChannelOutOfRange), IDS_CHANNEL_OUT_OF_RANGE);
    EXPECT_EQ(RuleMessageId(ERuleCheck::RtsNotNumeric), IDS_RTS_NOT_NUMERIC);
    EXPECT_EQ(RuleMessageId(ERuleCheck::MacListFull), IDS_MAC_LIST_FULL);
    EXPECT_EQ(RuleMessageId(ERuleCheck::MacFileOpenFailed), IDS_MAC_FILE_OPEN_FAILED);
    EXPECT_EQ(RuleMessageId(ERuleCheck::MacFileBadWord), IDS_MAC_FILE_BAD_WORD);
    EXPECT_EQ(RuleMessageId(ERuleCheck::MacDuplicate), 0u);

    std::set<std::string_view> codes;
    // This covers every verdict only while MacFileTooLarge is the last enumerator and the values
    // run from 0 without gaps.
    for (int n = 0; n <= static_cast<int>(ERuleCheck::MacFileTooLarge); ++n) {
        const auto eCheck = static_cast<ERuleCheck>(n);
        const std::string_view strCode = RuleCheckCode(eCheck);
        // Each verdict must have a named code, distinct because a duplicate insertion into the set
        // fails, and any message id it has must load non-empty text.
        EXPECT_NE(strCode, "unknown") << n;
        EXPECT_TRUE(codes.insert(strCode).second) << strCode;
        if (const unsigned nId = RuleMessageId(eCheck)) {
            EXPECT_FALSE(LoadString(nId).empty()) << strCode;
        }
    }
}

} // namespace
} // namespace orvan
