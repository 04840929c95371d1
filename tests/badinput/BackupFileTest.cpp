// SPDX-License-Identifier: GPL-3.0-or-later
// Bad backup files on disk, read the way a restore reads them: which keys the restore
// reports as missing or invalid, and that every other key still comes back whole.

#include "support/TempFolder.h"

#include "common/MacAddress.h"
#include "files/BackupFormat.h"
#include "files/BackupWriter.h"
#include "files/ConfigFile.h"
#include "files/MacTableLines.h"
#include "support/BackupSample.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvan {
namespace {

const std::vector<std::string> kAllKeys = {"AP_Name",
                                           "SSID",
                                           "Channel",
                                           "RTS_Threshold",
                                           "IP_Address",
                                           "Subnet_Mask",
                                           "Default_Gateway",
                                           "DHCP",
                                           "Accept_SSID_Broadcast",
                                           "MAC_Filter",
                                           "MAC_Table_Number",
                                           "Community_String"};

// The keys from strFirst on, in reading order.
std::vector<std::string> KeysFrom(const std::string& strFirst) {
    auto it = std::find(kAllKeys.begin(), kAllKeys.end(), strFirst);
    return std::vector<std::string>(it, kAllKeys.end());
}

const std::vector<CMacAddress> kTable = {{0x00, 0x90, 0xD1, 0x00, 0x01, 0x02},
                                         {0x00, 0x90, 0xD1, 0x0A, 0x0B, 0x0C}};

// A backup as the program writes it.
std::string SavedFile() {
    CBackupWriter writer;
    EXPECT_TRUE(test::WriteBackupLines(writer, test::SampleBackupConfig(), true, kTable, "vindle"));
    return writer.Text();
}

std::string Replace(std::string strText, const std::string& strFrom, const std::string& strTo) {
    const std::size_t nAt = strText.find(strFrom);
    EXPECT_NE(nAt, std::string::npos) << strFrom;
    if (nAt != std::string::npos)
        strText.replace(nAt, strFrom.size(), strTo);
    return strText;
}

std::string Without(const std::string& strText, char c) {
    std::string strResult;
    for (char ch : strText)
        if (ch != c)
            strResult += ch;
    return strResult;
}

std::string LfToCr(std::string strText) {
    strText = Without(strText, '\r');
    for (char& c : strText)
        if (c == '\n')
            c = '\r';
    return strText;
}

// Bytes of every value, in no order (a linear congruential sequence).
std::string Junk(std::size_t nSize, bool bNoLineEnds) {
    std::string strJunk(nSize, ' ');
    std::uint32_t nState = 1234;
    for (char& c : strJunk) {
        do {
            nState = nState * 1664525u + 1013904223u;
            c = static_cast<char>(nState >> 24);
        } while (bNoLineEnds && (c == '\r' || c == '\n' || c == '\0'));
    }
    return strJunk;
}

// What a plan restores, one text per key (the table as its entries).
std::map<std::string, std::string> Restored(const CRestorePlan& plan) {
    const CAPConfig& c = plan.m_config;
    std::string strTable = "-";
    if (plan.m_macTable.m_eAction == EMacTableAction::Write) {
        strTable.clear();
        for (const CMacAddress& mac : plan.m_macTable.m_entries)
            strTable += FormatMacListText(mac) + " ";
    }
    return {{"AP_Name", c.m_strApName},
            {"SSID", c.m_strEssid},
            {"Channel", std::to_string(c.m_nChannel)},
            {"RTS_Threshold", std::to_string(c.m_nRtsThreshold)},
            {"IP_Address", c.m_strIpAddress},
            {"Subnet_Mask", c.m_strIpMask},
            {"Default_Gateway", c.m_strGateway},
            {"DHCP", c.m_bDhcp ? "on" : "off"},
            {"Accept_SSID_Broadcast", c.m_bSsidBroadcast ? "on" : "off"},
            {"MAC_Filter", plan.m_obMacFilterOn ? (*plan.m_obMacFilterOn ? "1" : "2") : "-"},
            {"MAC_Table_Number", strTable},
            {"Community_String", plan.m_strPassword.value_or("-")}};
}

// What SavedFile() restores, written out.
const std::map<std::string, std::string> kAsSaved = {
    {"AP_Name", "Lobby"},
    {"SSID", "orvan-office"},
    {"Channel", "6"},
    {"RTS_Threshold", "2346"},
    {"IP_Address", "127.0.0.2"},
    {"Subnet_Mask", "255.0.0.0"},
    {"Default_Gateway", "127.0.0.1"},
    {"DHCP", "off"},
    {"Accept_SSID_Broadcast", "on"},
    {"MAC_Filter", "1"},
    {"MAC_Table_Number", "00-90-D1-00-01-02 00-90-D1-0A-0B-0C "},
    {"Community_String", "vindle"},
};

// What a key that is missing, invalid or reported leaves (see LeftAsItIsByKey).
const std::map<std::string, std::string>& kLeftAsItIs = test::LeftAsItIsByKey();

struct CBadFileCase {
    const char* pszName;
    std::string strBytes;
    // Reported, in reading order; each keeps its value of kLeftAsItIs.
    std::vector<std::string> invalidKeys;
    // Keys read with another value than kAsSaved's.
    std::map<std::string, std::string> changed = {};
    std::errc error = std::errc(); // why the file was refused; none when it was read
    std::size_t nJunkBytes = 0;    // instead of strBytes: this much junk, made when the test runs
};

// Test names show the case's name, not a dump of its bytes.
void PrintTo(const CBadFileCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class BadBackupFile : public testing::TestWithParam<CBadFileCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }
    test::CTempFolder m_folder;
};

// Every key the restore does not report comes back as it was saved; every key it reports
// keeps the access point's current value, so a bad file loses nothing silently.
TEST_P(BadBackupFile, ReportsWhatItCannotReadAndRestoresTheRest) {
    const CBadFileCase& c = GetParam();
    const std::string strBytes = c.nJunkBytes ? Junk(c.nJunkBytes, false) : c.strBytes;
    const CConfigFile file(m_folder.Write("backup.txt", strBytes).string());
    EXPECT_EQ(file.IsLoaded(), c.error == std::errc());
    EXPECT_EQ(file.GetError(),
              c.error == std::errc() ? std::error_code() : std::make_error_code(c.error));

    const CRestorePlan plan = PlanRestore(file, test::CurrentApConfig());
    EXPECT_EQ(plan.m_invalidKeys, c.invalidKeys);

    auto expected = kAsSaved;
    for (const std::string& strKey : c.invalidKeys)
        expected[strKey] = kLeftAsItIs.at(strKey);
    for (const auto& [strKey, strValue] : c.changed)
        expected[strKey] = strValue;
    EXPECT_EQ(Restored(plan), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBackupFile,
    testing::Values(
        CBadFileCase{"AsSaved", SavedFile(), {}},
        CBadFileCase{"LineOf250Characters",
                     Replace(SavedFile(), "SSID = \"", "SSID =" + std::string(240, ' ') + "\""),
                     {"SSID"}},
        CBadFileCase{"LineOf100000CharactersPassedOver",
                     Replace(SavedFile(), "AP_Name", std::string(100000, 'x') + "\r\nAP_Name"),
                     {}},
        CBadFileCase{"KeyOf40CharactersIsNoneOfOurs",
                     Replace(SavedFile(), "SSID", std::string(40, 'S') + " = \"x\"\r\nSSID"),
                     {}},
        CBadFileCase{"ValueOf36Characters",
                     Replace(SavedFile(), "orvan-office", std::string(36, 'v')),
                     {"SSID"}},
        CBadFileCase{"ValueOf200Characters",
                     Replace(SavedFile(), "orvan-office", std::string(200, 'v')),
                     {"SSID"}},
        CBadFileCase{"MissingClosingQuote",
                     Replace(SavedFile(), "\"orvan-office\"", "\"orvan-office"),
                     {"SSID"}},
        CBadFileCase{"MissingQuotes", Replace(SavedFile(), "\"6\"", "6"), {"Channel"}},
        CBadFileCase{"NulByteBeforeALine",
                     Replace(SavedFile(), "DHCP", std::string(1, '\0') + "DHCP"), KeysFrom("DHCP")},
        CBadFileCase{"NulByteInsideAValue",
                     Replace(SavedFile(), "orvan-office", std::string("orvan\0-office", 13)),
                     KeysFrom("SSID")},
        CBadFileCase{"LfOnlyLineEnds", Without(SavedFile(), '\r'), kAllKeys},
        CBadFileCase{"CrOnlyLineEnds", LfToCr(SavedFile()), kAllKeys},
        // A line ending in LF alone keeps its value; the next line is no data line, so
        // its key is reported and keeps the access point's value.
        CBadFileCase{
            "OneLfOnlyLineEnd", Replace(SavedFile(), "\"6\"\r\n", "\"6\"\n"), {"RTS_Threshold"}},
        CBadFileCase{"LfOnlyEndAfterTheSsid",
                     Replace(SavedFile(), "orvan-office\"\r\n", "orvan-office\"\n"),
                     {"Channel"}},
        CBadFileCase{
            "LfOnlyEndAfterTheTableSize",
            Replace(SavedFile(), "MAC_Table_Number = \"2\"\r\n", "MAC_Table_Number = \"2\"\n"),
            {"Community_String"}},
        CBadFileCase{"TruncatedInTheLastValue",
                     SavedFile().substr(0, SavedFile().size() - 5),
                     {"Community_String"}},
        CBadFileCase{"BinaryJunkBeforeTheLines", Junk(64 * 1024, true) + "\r\n" + SavedFile(), {}},
        CBadFileCase{
            "TenMegabytesOfJunk", "", kAllKeys, {}, std::errc::file_too_large, 10 * 1024 * 1024},
        CBadFileCase{"Utf8MarkAndValues",
                     "\xEF\xBB\xBF" + Replace(SavedFile(), "orvan-office", "Caf\xC3\xA9"),
                     {},
                     {{"SSID", "Caf\xC3\xA9"}}},
        // Read as Latin-1, the bytes of U+2713 hold a C1 control, which no SSID may hold.
        CBadFileCase{"ControlByteInAValue",
                     Replace(SavedFile(), "orvan-office", "Caf\xC3\xA9 \xE2\x9C\x93"),
                     {"SSID"}},
        CBadFileCase{"Latin1Value",
                     Replace(SavedFile(), "Lobby", "Entr\xE9\xE9"),
                     {},
                     {{"AP_Name", "Entr\xE9\xE9"}}},
        CBadFileCase{"HeaderOnly", "[Brisca Backup Configuration]\r\n", kAllKeys},
        CBadFileCase{"Empty", "", kAllKeys}),
    [](const testing::TestParamInfo<CBadFileCase>& testInfo) { return testInfo.param.pszName; });

// Devices that never end are refused before anything is read from them.
TEST(BadBackupSource, EndlessDevicesAreRefusedAtOnce) {
    for (const char* pszDevice : {"/dev/zero", "/dev/urandom"}) {
        const auto start = std::chrono::steady_clock::now();
        const CConfigFile file{std::string(pszDevice)};
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << pszDevice;
        EXPECT_FALSE(file.IsLoaded()) << pszDevice;
        EXPECT_EQ(file.GetError(), std::make_error_code(std::errc::invalid_argument)) << pszDevice;
    }
}

} // namespace
} // namespace orvan
