// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/BackupFormat.h"
#include "support/BackupSample.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvan;

namespace {

const std::string kHeader = "[Brisca Backup Configuration]\r\n";

// A complete file in writing order; a test overrides or drops single keys.
using CKeyList = std::vector<std::pair<std::string, std::string>>;

CKeyList CompleteKeys() {
    return {
        {"AP_Name", "Lobby"},
        {"SSID", "office"},
        {"Channel", "11"},
        {"RTS_Threshold", "2346"},
        {"IP_Address", "192.0.2.10"},
        {"Subnet_Mask", "255.255.255.0"},
        {"Default_Gateway", "192.0.2.1"},
        {"DHCP", "Disable"},
        {"Accept_SSID_Broadcast", "YES"},
        {"MAC_Filter", "Enable"},
        {"1", "00-90-D1-0A-0B-0C"},
        {"2", "00-90-d1-0a-0b-0d"},
        {"MAC_Table_Number", "2"},
        {"Community_String", ScrambleCommunity("se2ret")},
    };
}

std::string FileText(const CKeyList& keys) {
    std::string strText = kHeader;
    for (const auto& [strKey, strValue] : keys)
        strText += FormatKeyValueLine(strKey, strValue);
    return strText;
}

CKeyList With(CKeyList keys, const std::string& strKey, const std::string& strValue) {
    for (auto& [strName, strOld] : keys)
        if (strName == strKey)
            strOld = strValue;
    return keys;
}

CKeyList Without(CKeyList keys, const std::string& strKey) {
    std::erase_if(keys, [&](const auto& line) { return line.first == strKey; });
    return keys;
}

CRestorePlan Plan(const CKeyList& keys) {
    return PlanRestore(CConfigFile::FromText(FileText(keys)), test::CurrentApConfig());
}

TEST(RestorePlan, ACompleteFileSetsEverything) {
    const CRestorePlan plan = Plan(CompleteKeys());
    EXPECT_TRUE(plan.IsComplete());
    EXPECT_EQ(plan.m_config.m_strApName, "Lobby");
    EXPECT_EQ(plan.m_config.m_strEssid, "office");
    EXPECT_EQ(plan.m_config.m_nChannel, 11);
    EXPECT_EQ(plan.m_config.m_nRtsThreshold, 2346);
    EXPECT_EQ(plan.m_config.m_strIpAddress, "192.0.2.10");
    EXPECT_EQ(plan.m_config.m_strIpMask, "255.255.255.0");
    EXPECT_EQ(plan.m_config.m_strGateway, "192.0.2.1");
    EXPECT_FALSE(plan.m_config.m_bDhcp);
    EXPECT_TRUE(plan.m_config.m_bSsidBroadcast);
    // Fields the file does not hold stay as read from the access point.
    EXPECT_EQ(plan.m_config.m_strMacAddress, "00:90:D1:01:02:03");
    EXPECT_EQ(plan.m_config.m_eWepMode, EWepMode::Bits64);
    EXPECT_EQ(plan.m_obMacFilterOn, true);
    EXPECT_EQ(plan.m_macTable.m_eAction, EMacTableAction::Write);
    EXPECT_EQ(plan.m_macTable.m_entries,
              (std::vector<CMacAddress>{{0x00, 0x90, 0xD1, 0x0A, 0x0B, 0x0C},
                                        {0x00, 0x90, 0xD1, 0x0A, 0x0B, 0x0D}}));
    // The password holds a '2', which scrambles to a double quote.
    EXPECT_EQ(plan.m_strPassword, "se2ret");
}

TEST(RestorePlan, TheOtherSwitchPositions) {
    CKeyList keys = CompleteKeys();
    keys = With(keys, "DHCP", "Enable");
    keys = With(keys, "Accept_SSID_Broadcast", "NO");
    keys = With(keys, "MAC_Filter", "Disable");
    const CRestorePlan plan = Plan(keys);
    EXPECT_TRUE(plan.IsComplete());
    EXPECT_TRUE(plan.m_config.m_bDhcp);
    EXPECT_FALSE(plan.m_config.m_bSsidBroadcast);
    EXPECT_EQ(plan.m_obMacFilterOn, false);
}

struct CBadKeyCase {
    const char* pszName;
    CKeyList keys;
    // Reported, in reading order; each keeps its value of kLeftAsItIs, every other key
    // takes its value of kFromTheFile.
    std::vector<std::string> invalidKeys;
};

void PrintTo(const CBadKeyCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class RestorePlanBadKeys : public testing::TestWithParam<CBadKeyCase> {};

// What a plan will write, one text per key of the file (the table under its size key).
std::map<std::string, std::string> Summary(const CRestorePlan& plan) {
    const CAPConfig& config = plan.m_config;
    const CMacTablePlan& table = plan.m_macTable;
    std::string strTable = "-";
    if (table.m_eAction == EMacTableAction::Keep)
        strTable = "keep";
    else if (table.m_eAction == EMacTableAction::Empty)
        strTable = "empty";
    else if (table.m_eAction == EMacTableAction::Write)
        strTable = "write " + std::to_string(table.m_entries.size());
    return {
        {"AP_Name", config.m_strApName},
        {"SSID", config.m_strEssid},
        {"Channel", std::to_string(config.m_nChannel)},
        {"RTS_Threshold", std::to_string(config.m_nRtsThreshold)},
        {"IP_Address", config.m_strIpAddress},
        {"Subnet_Mask", config.m_strIpMask},
        {"Default_Gateway", config.m_strGateway},
        {"DHCP", config.m_bDhcp ? "on" : "off"},
        {"Accept_SSID_Broadcast", config.m_bSsidBroadcast ? "on" : "off"},
        {"MAC_Filter", plan.m_obMacFilterOn ? (*plan.m_obMacFilterOn ? "1" : "2") : "-"},
        {"MAC_Table_Number", strTable},
        {"Community_String", plan.m_strPassword.value_or("-")},
    };
}

// What CompleteKeys() restores, written out.
const std::map<std::string, std::string> kFromTheFile = {
    {"AP_Name", "Lobby"},
    {"SSID", "office"},
    {"Channel", "11"},
    {"RTS_Threshold", "2346"},
    {"IP_Address", "192.0.2.10"},
    {"Subnet_Mask", "255.255.255.0"},
    {"Default_Gateway", "192.0.2.1"},
    {"DHCP", "off"},
    {"Accept_SSID_Broadcast", "on"},
    {"MAC_Filter", "1"},
    {"MAC_Table_Number", "write 2"},
    {"Community_String", "se2ret"},
};

// What a key that is missing, invalid or reported leaves (see LeftAsItIsByKey).
const std::map<std::string, std::string>& kLeftAsItIs = test::LeftAsItIsByKey();

// A missing or invalid key is reported and changes nothing: the current value stays
// (the switch, the table and the password are left alone); every other key is taken.
TEST_P(RestorePlanBadKeys, KeepTheCurrentValue) {
    const CBadKeyCase& c = GetParam();
    const CRestorePlan plan = Plan(c.keys);
    EXPECT_EQ(plan.m_invalidKeys, c.invalidKeys);
    EXPECT_FALSE(plan.IsComplete());
    auto expected = kFromTheFile;
    for (const std::string& strKey : c.invalidKeys) {
        // A table entry's key ("1", "2", ...) stands for the whole table.
        const std::string strField = expected.count(strKey) ? strKey : "MAC_Table_Number";
        expected[strField] = kLeftAsItIs.at(strField);
    }
    EXPECT_EQ(Summary(plan), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestorePlanBadKeys,
    testing::Values(
        CBadKeyCase{"MissingName", Without(CompleteKeys(), "AP_Name"), {"AP_Name"}},
        CBadKeyCase{"MissingSsid", Without(CompleteKeys(), "SSID"), {"SSID"}},
        CBadKeyCase{"ChannelNotANumber", With(CompleteKeys(), "Channel", "six"), {"Channel"}},
        CBadKeyCase{"RtsNotANumber", With(CompleteKeys(), "RTS_Threshold", "-"), {"RTS_Threshold"}},
        CBadKeyCase{"MissingAddress", Without(CompleteKeys(), "IP_Address"), {"IP_Address"}},
        CBadKeyCase{"DhcpLowerCase", With(CompleteKeys(), "DHCP", "enable"), {"DHCP"}},
        CBadKeyCase{"BroadcastLowerCase",
                    With(CompleteKeys(), "Accept_SSID_Broadcast", "yes"),
                    {"Accept_SSID_Broadcast"}},
        CBadKeyCase{"FilterUnknown", With(CompleteKeys(), "MAC_Filter", "On"), {"MAC_Filter"}},
        CBadKeyCase{
            "MissingTableSize", Without(CompleteKeys(), "MAC_Table_Number"), {"MAC_Table_Number"}},
        CBadKeyCase{"MissingEntry", Without(CompleteKeys(), "2"), {"2"}},
        CBadKeyCase{
            "MissingCommunity", Without(CompleteKeys(), "Community_String"), {"Community_String"}},
        // Values the settings dialog would refuse are found before anything is written.
        CBadKeyCase{"Channel99", With(CompleteKeys(), "Channel", "99"), {"Channel"}},
        CBadKeyCase{"Channel0", With(CompleteKeys(), "Channel", "0"), {"Channel"}},
        CBadKeyCase{"Rts9999", With(CompleteKeys(), "RTS_Threshold", "9999"), {"RTS_Threshold"}},
        CBadKeyCase{"RtsNegative", With(CompleteKeys(), "RTS_Threshold", "-1"), {"RTS_Threshold"}},
        CBadKeyCase{
            "IpOctetOver255", With(CompleteKeys(), "IP_Address", "300.0.0.3"), {"IP_Address"}},
        CBadKeyCase{"IpFirstOctetMulticast",
                    With(CompleteKeys(), "IP_Address", "224.0.0.3"),
                    {"IP_Address"}},
        CBadKeyCase{
            "IpNotDotted", With(CompleteKeys(), "IP_Address", "host.example"), {"IP_Address"}},
        CBadKeyCase{"MaskLastOctet255",
                    With(CompleteKeys(), "Subnet_Mask", "255.255.255.255"),
                    {"Subnet_Mask"}},
        // Leading zeros: the SNMP encoder refuses them, so the plan does too (before, they
        // passed here and failed after the MAC switch, the table and the password).
        CBadKeyCase{
            "IpLeadingZero", With(CompleteKeys(), "IP_Address", "127.0.0.04"), {"IP_Address"}},
        CBadKeyCase{"MaskLeadingZeros",
                    With(CompleteKeys(), "Subnet_Mask", "255.000.0.0"),
                    {"Subnet_Mask"}},
        CBadKeyCase{"GatewayLeadingZero",
                    With(CompleteKeys(), "Default_Gateway", "192.0.2.01"),
                    {"Default_Gateway"}},
        CBadKeyCase{"GatewayTrailingText",
                    With(CompleteKeys(), "Default_Gateway", "192.0.2.1 x"),
                    {"Default_Gateway"}},
        CBadKeyCase{"Ssid32", With(CompleteKeys(), "SSID", std::string(32, 's')), {"SSID"}},
        CBadKeyCase{"Name31", With(CompleteKeys(), "AP_Name", std::string(31, 'n')), {"AP_Name"}},
        CBadKeyCase{"SsidWithAnEscape", With(CompleteKeys(), "SSID", "a\x1B[2Jb"), {"SSID"}},
        // A password nobody could type at the open prompt is not set.
        CBadKeyCase{
            "Password17",
            With(CompleteKeys(), "Community_String", ScrambleCommunity(std::string(17, 'p'))),
            {"Community_String"}},
        CBadKeyCase{"PasswordWithATab",
                    With(CompleteKeys(), "Community_String", ScrambleCommunity("se\tcret")),
                    {"Community_String"}},
        CBadKeyCase{
            "SeveralInReadingOrder",
            Without(Without(With(CompleteKeys(), "DHCP", "on"), "Community_String"), "AP_Name"),
            {"AP_Name", "DHCP", "Community_String"}}),
    [](const testing::TestParamInfo<CBadKeyCase>& testInfo) { return testInfo.param.pszName; });

// The channel is checked against the access point's own regulatory domain.
TEST(RestorePlan, ChannelMustLieInTheAccessPointsDomain) {
    CAPConfig current = test::CurrentApConfig();
    current.m_nRegDomain = 0x40; // MKK-14: channel 14 only
    const CKeyList keys = With(CompleteKeys(), "Channel", "11");
    const CRestorePlan plan = PlanRestore(CConfigFile::FromText(FileText(keys)), current);
    EXPECT_EQ(plan.m_invalidKeys, std::vector<std::string>{"Channel"});
    EXPECT_EQ(plan.m_config.m_nChannel, current.m_nChannel);
    const CKeyList keys14 = With(CompleteKeys(), "Channel", "14");
    EXPECT_TRUE(PlanRestore(CConfigFile::FromText(FileText(keys14)), current).IsComplete());
}

// Both ends of the domain's range count, also for channels another domain allows: FCC
// ends at 11 where ETSI goes on to 13, Spain begins at 10.
TEST(RestorePlan, AChannelAnotherDomainAllowsIsRefusedOutsideTheAccessPointsOwn) {
    const struct {
        int nRegDomain;
        const char* pszChannel;
        bool bValid;
    } cases[] = {
        {0x10, "11", true}, {0x10, "12", false}, {0x10, "13", false},
        {0x30, "13", true}, {0x30, "14", false}, {0x31, "9", false},
        {0x31, "10", true}, {0x32, "13", true},  {0x41, "14", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nRegDomain) + " channel " + c.pszChannel);
        CAPConfig current = test::CurrentApConfig();
        current.m_nRegDomain = c.nRegDomain;
        const CRestorePlan plan = PlanRestore(
            CConfigFile::FromText(FileText(With(CompleteKeys(), "Channel", c.pszChannel))),
            current);
        EXPECT_EQ(plan.IsComplete(), c.bValid);
        EXPECT_EQ(plan.m_invalidKeys,
                  c.bValid ? std::vector<std::string>{} : std::vector<std::string>{"Channel"});
    }
}

// A file must hold at least one key of a backup, valid or not, to be restored at all.
TEST(RestorePlan, AFileWithoutBackupKeysIsNoBackup) {
    EXPECT_TRUE(HoldsBackupKeys(CConfigFile::FromText(FileText(CompleteKeys()))));
    EXPECT_TRUE(HoldsBackupKeys(CConfigFile::FromText(kHeader + "Channel = 99\r\n")));
    EXPECT_FALSE(HoldsBackupKeys(CConfigFile::FromText("")));
    EXPECT_FALSE(HoldsBackupKeys(CConfigFile::FromText(kHeader)));
    EXPECT_FALSE(HoldsBackupKeys(CConfigFile::FromText("[Section]\r\nname=value\r\n")));
    // Converted line ends leave no data line at all.
    std::string strLf = FileText(CompleteKeys());
    std::erase(strLf, '\r');
    EXPECT_FALSE(HoldsBackupKeys(CConfigFile::FromText(strLf)));
    EXPECT_FALSE(HoldsBackupKeys(CConfigFile(std::string("/nonexistent-orvanap-dir/x.txt"))));
}

// An empty table saved as size "0" followed by a line that ends in LF alone: the table
// is kept (before, the size ran on into the next line and read as an emptying "0...").
TEST(RestorePlan, TableSizeZeroBeforeAnLfOnlyEndKeepsTheTable) {
    std::string strText =
        FileText(With(Without(Without(CompleteKeys(), "1"), "2"), "MAC_Table_Number", "0"));
    const std::string strLine = "MAC_Table_Number = \"0\"\r\n";
    strText.replace(strText.find(strLine), strLine.size(), "MAC_Table_Number = \"0\"\n");
    const CRestorePlan plan = PlanRestore(CConfigFile::FromText(strText), test::CurrentApConfig());
    EXPECT_EQ(plan.m_macTable.m_eAction, EMacTableAction::Keep);
    EXPECT_EQ(plan.m_invalidKeys, std::vector<std::string>{"Community_String"});
    EXPECT_FALSE(plan.m_strPassword);
}

// An access point without a name is backed up with an empty name line, which restores
// the empty name; only a missing line is missing.
TEST(RestorePlan, AnEmptyNameLineRestoresNoName) {
    const CRestorePlan plan = Plan(With(CompleteKeys(), "AP_Name", ""));
    EXPECT_TRUE(plan.IsComplete());
    EXPECT_EQ(plan.m_config.m_strApName, "");
}

// A number is whole or it is none: "6x" is not channel 6, "1e1" not channel 1.
TEST(RestorePlan, NumbersAreWholeNumbersOnly) {
    for (const char* pszValue : {" 6x", "6x", "1e1", "11abc", "+6", "-0", "6 "}) {
        const CRestorePlan plan = Plan(With(CompleteKeys(), "Channel", pszValue));
        EXPECT_EQ(plan.m_config.m_nChannel, test::CurrentApConfig().m_nChannel) << pszValue;
        EXPECT_EQ(plan.m_invalidKeys, std::vector<std::string>{"Channel"}) << pszValue;
    }
    EXPECT_EQ(Plan(With(CompleteKeys(), "Channel", "06")).m_config.m_nChannel, 6);
}

TEST(RestorePlan, TwoSsidLinesRestoreTheFirst) {
    CKeyList keys = CompleteKeys();
    keys.push_back({"SSID", "second"});
    EXPECT_EQ(Plan(keys).m_config.m_strEssid, "office");
}

TEST(RestorePlan, UnreadableFileMakesEveryKeyMissing) {
    const CConfigFile file(std::string("/nonexistent-orvanap-dir/backup.txt"));
    const CRestorePlan plan = PlanRestore(file, test::CurrentApConfig());
    EXPECT_EQ(
        plan.m_invalidKeys,
        (std::vector<std::string>{"AP_Name", "SSID", "Channel", "RTS_Threshold", "IP_Address",
                                  "Subnet_Mask", "Default_Gateway", "DHCP", "Accept_SSID_Broadcast",
                                  "MAC_Filter", "MAC_Table_Number", "Community_String"}));
    EXPECT_EQ(plan.m_config.m_strEssid, test::CurrentApConfig().m_strEssid);
    EXPECT_FALSE(plan.m_obMacFilterOn);
    EXPECT_EQ(plan.m_macTable.m_eAction, EMacTableAction::Missing);
    EXPECT_FALSE(plan.m_strPassword);
}

// What a backup writes, a restore reads back as the same settings.
TEST(RestorePlan, BackupLinesRoundTrip) {
    CAPConfig config;
    config.m_strApName = "Name with \"quotes\" = 2";
    config.m_strEssid = std::string(31, 'S');
    config.m_nChannel = 14;
    config.m_nRtsThreshold = 0;
    config.m_strIpAddress = "192.0.2.3";
    config.m_strIpMask = "255.255.0.0";
    config.m_strGateway = "192.0.2.1";
    config.m_bDhcp = true;
    config.m_bSsidBroadcast = false;
    CBackupWriter writer;
    const std::string strPassword = "2222222222222222";
    ASSERT_TRUE(test::WriteBackupLines(writer, config, false, {}, strPassword));

    const CRestorePlan plan =
        PlanRestore(CConfigFile::FromText(writer.Text()), test::CurrentApConfig());
    EXPECT_TRUE(plan.IsComplete());
    EXPECT_EQ(plan.m_config.m_strApName, config.m_strApName);
    EXPECT_EQ(plan.m_config.m_strEssid, config.m_strEssid);
    EXPECT_EQ(plan.m_config.m_nChannel, 14);
    EXPECT_EQ(plan.m_config.m_nRtsThreshold, 0);
    EXPECT_EQ(plan.m_config.m_strIpAddress, config.m_strIpAddress);
    EXPECT_EQ(plan.m_config.m_strIpMask, config.m_strIpMask);
    EXPECT_EQ(plan.m_config.m_strGateway, config.m_strGateway);
    EXPECT_TRUE(plan.m_config.m_bDhcp);
    EXPECT_FALSE(plan.m_config.m_bSsidBroadcast);
    EXPECT_EQ(plan.m_obMacFilterOn, false);
    EXPECT_EQ(plan.m_macTable.m_eAction, EMacTableAction::Keep);
    EXPECT_EQ(plan.m_strPassword, strPassword);
}

} // namespace
