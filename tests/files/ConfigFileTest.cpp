// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ConfigFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace orvan;
using orvan::test::CTempFolder;

namespace {

// This default differs from every storable value, including "", so a missing key can be told apart
// from an empty value.
const std::string kNone = "<none>";

struct CLookupCase {
    const char* pszName;
    std::string strText;
    std::string strKey;
    std::string strExpected;
};

const std::string kHeader = "[Brisca Backup Configuration]\r\n";

// The test framework prints the parameter through this, so a failing case shows its name instead
// of raw bytes.
void PrintTo(const CLookupCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class ConfigFileLookup : public testing::TestWithParam<CLookupCase> {};

TEST_P(ConfigFileLookup, FindsTheValueOrGivesTheDefault) {
    const CLookupCase& c = GetParam();
    // FromText parses a string directly, without any file or file error.
    const CConfigFile file = CConfigFile::FromText(c.strText);
    EXPECT_EQ(file.GetValue(c.strKey, kNone), c.strExpected);
}

// The name generator uses pszName, so each name must be unique and a valid identifier. In the
// length cases, "SSID =" has 6 characters and "\"abc\"" has 5: with 188 spaces the line is 199
// characters and is read, while with 189 it is 200 and is skipped in favour of the next SSID. In
// ZeroByteEndsTheText, 9 + 1 + 9 = 19 bytes keep the embedded zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigFileLookup,
    testing::Values(
        CLookupCase{"Plain", kHeader + "SSID = \"office\"\r\n", "SSID", "office"},
        CLookupCase{"LfOnlyLinesGiveNoKeys",
                    "[Brisca Backup Configuration]\nSSID = \"x\"\nChannel = \"6\"\n", "Channel",
                    kNone},
        CLookupCase{"FirstLineIsNeverAKeyLine", "SSID = \"first\"\r\nChannel = \"6\"\r\n", "SSID",
                    kNone},
        CLookupCase{"AnyHeaderWorks", "whatever\r\nChannel = \"6\"\r\n", "Channel", "6"},
        CLookupCase{"CommentLineSkipped", kHeader + ";SSID = \"hidden\"\r\nSSID = \"shown\"\r\n",
                    "SSID", "shown"},
        CLookupCase{"EmptyLinesSkipped", kHeader + "\r\n\r\nSSID = \"after\"\r\n", "SSID", "after"},
        CLookupCase{"NoQuotesCountsAsMissing", kHeader + "Channel = 6\r\n", "Channel", kNone},
        CLookupCase{"NoClosingQuote", kHeader + "Channel = \"6\r\n", "Channel", kNone},
        CLookupCase{"NoEqualsSignIsNotAKeyLine", kHeader + "Channel \"6\"\r\n", "Channel", kNone},
        CLookupCase{"FirstOfTwoLinesWins", kHeader + "SSID = \"one\"\r\nSSID = \"two\"\r\n", "SSID",
                    "one"},
        CLookupCase{"FirstLineDecidesEvenWhenBad", kHeader + "SSID = broken\r\nSSID = \"two\"\r\n",
                    "SSID", kNone},
        CLookupCase{"WholeKeyOnly", kHeader + "10 = \"00-00-00-00-00-0A\"\r\n", "1", kNone},
        CLookupCase{"WholeKeyAmongLongerKeys", kHeader + "10 = \"ten\"\r\n1 = \"one\"\r\n", "1",
                    "one"},
        CLookupCase{"LongerKeyDoesNotMatchPrefix", kHeader + "SSID_2 = \"x\"\r\nSSID = \"y\"\r\n",
                    "SSID", "y"},
        CLookupCase{"BlanksAroundEquals", kHeader + "SSID \t=\"x\"\r\n", "SSID", "x"},
        CLookupCase{"KeyCaseIsExact", kHeader + "ssid = \"x\"\r\n", "SSID", kNone},
        CLookupCase{"EmptyValue", kHeader + "AP_Name = \"\"\r\n", "AP_Name", ""},
        CLookupCase{"QuoteInsideValueKept", kHeader + "Community_String = \"a\"b\"\r\n",
                    "Community_String", "a\"b"},
        // A value ends with its line, also a line that ends in LF alone; the line after
        // such an end is no data line (lines end in CR LF), so its key is missing.
        CLookupCase{"LfOnlyEndStopsATextValue", kHeader + "SSID = \"orvan-3\"\nChannel = \"6\"\r\n",
                    "SSID", "orvan-3"},
        CLookupCase{"LineAfterAnLfOnlyEndIsNoDataLine",
                    kHeader + "SSID = \"orvan-3\"\nChannel = \"6\"\r\n", "Channel", kNone},
        CLookupCase{"LfOnlyEndStopsTheTableSize",
                    kHeader + "MAC_Table_Number = \"0\"\nCommunity_String = \"fy\"\r\n",
                    "MAC_Table_Number", "0"},
        CLookupCase{"QuoteInsideValueWithLfOnlyEnd",
                    kHeader + "Community_String = \"a\"b\"\nSSID = \"x\"\r\n", "Community_String",
                    "a\"b"},
        CLookupCase{"LinesAfterTheNextCrLfAreReadAgain",
                    kHeader + "SSID = \"a\"\nChannel = \"6\"\r\nRTS_Threshold = \"5\"\r\n",
                    "RTS_Threshold", "5"},
        CLookupCase{"EqualsInsideValue", kHeader + "SSID = \"a=b\"\r\n", "SSID", "a=b"},
        CLookupCase{"Value35", kHeader + "SSID = \"" + std::string(35, 'v') + "\"\r\n", "SSID",
                    std::string(35, 'v')},
        CLookupCase{"Value36CountsAsMissing",
                    kHeader + "SSID = \"" + std::string(36, 'v') + "\"\r\n", "SSID", kNone},
        CLookupCase{"Line199IsRead",
                    kHeader + "SSID =" + std::string(199 - 11, ' ') + "\"abc\"\r\n", "SSID", "abc"},
        CLookupCase{"Line200IsPassedOver",
                    kHeader + "SSID =" + std::string(200 - 11, ' ') + "\"abc\"\r\nSSID = \"b\"\r\n",
                    "SSID", "b"},
        CLookupCase{"Key36NeverFound", kHeader + std::string(36, 'k') + " = \"x\"\r\n",
                    std::string(36, 'k'), kNone},
        CLookupCase{"ZeroByteEndsTheText",
                    kHeader + std::string("A = \"1\"\r\n\0B = \"2\"\r\n", 19), "B", kNone},
        CLookupCase{"LastLineWithoutLineEnd", kHeader + "SSID = \"x\"", "SSID", "x"},
        CLookupCase{"LoneCrDoesNotEndALine", kHeader + "A = \"1\"\rSSID = \"x\"\r\n", "SSID",
                    kNone},
        CLookupCase{"EmptyText", "", "SSID", kNone}),
    [](const testing::TestParamInfo<CLookupCase>& testInfo) { return testInfo.param.pszName; });

TEST(ConfigFile, NextLineWalksTheDataLines) {
    // The text mixes data lines with a comment line and an empty line, all after the header.
    const CConfigFile file =
        CConfigFile::FromText(kHeader + "A = \"1\"\r\n;comment\r\n\r\nB = \"2\"\r\nC = \"3\"\r\n");
    std::vector<std::string> lines;
    std::string strLine;
    std::size_t nPos = 0;
    // NextLine returns the position to continue from, or npos at the end, and gives the line
    // without its CR LF. The header, the comment and the empty line are skipped. The limit of 10
    // only stops a loop that would never reach npos.
    for (int i = 0; i < 10 && (nPos = file.NextLine(nPos, strLine)) != CConfigFile::npos; ++i)
        lines.push_back(strLine);
    EXPECT_EQ(lines, (std::vector<std::string>{"A = \"1\"", "B = \"2\"", "C = \"3\""}));
}

TEST(ConfigFile, ScramblingIsItsOwnInverse) {
    const std::string strPassword = "vindle2\x80\xff";
    const std::string strScrambled = ScrambleCommunity(strPassword);
    // Scrambling keeps the length, and applying it twice gives the original back, high bytes 0x80
    // and 0xFF included.
    EXPECT_EQ(strScrambled.size(), strPassword.size());
    EXPECT_EQ(strScrambled, "fy~t|u\"\x90\xef");
    EXPECT_EQ(ScrambleCommunity(strScrambled), strPassword);
}

TEST(ConfigFile, StorableValuesAndKeys) {
    // A storable value has at most 35 bytes and contains no CR, LF or zero byte; quotes inside it
    // are allowed.
    EXPECT_TRUE(IsStorableValue(""));
    EXPECT_TRUE(IsStorableValue(std::string(35, 'x')));
    EXPECT_TRUE(IsStorableValue("say \"hi\""));
    EXPECT_FALSE(IsStorableValue(std::string(36, 'x')));
    EXPECT_FALSE(IsStorableValue("a\rb"));
    EXPECT_FALSE(IsStorableValue("a\nb"));
    EXPECT_FALSE(IsStorableValue(std::string("a\0b", 3)));
    // A storable key is non-empty, at most 35 characters, has no '=' or space, and does not start
    // with ';', which would make it a comment line. Digits-only keys such as MAC line numbers are
    // fine.
    EXPECT_TRUE(IsStorableKey("Accept_SSID_Broadcast"));
    EXPECT_TRUE(IsStorableKey("2000"));
    EXPECT_FALSE(IsStorableKey(""));
    EXPECT_FALSE(IsStorableKey("a=b"));
    EXPECT_FALSE(IsStorableKey("a b"));
    EXPECT_FALSE(IsStorableKey(";a"));
    EXPECT_FALSE(IsStorableKey(std::string(36, 'k')));
}

// Every value the writer accepts comes back unchanged, whatever bytes it holds.
TEST(ConfigFile, StorableValuesRoundTrip) {
    // A fixed seed makes every run test the same 300 values.
    std::mt19937 random(20240611);
    for (int nRound = 0; nRound < 300; ++nRound) {
        // Lengths run from 0 to 35, the whole storable range.
        std::string strValue(random() % 36, ' ');
        // The only bytes redrawn are the three that IsStorableValue rejects; every other byte
        // value may appear.
        for (char& c : strValue) {
            do
                c = static_cast<char>(random() % 256);
            while (c == '\r' || c == '\n' || c == '\0');
        }
        ASSERT_TRUE(IsStorableValue(strValue));
        const CConfigFile file =
            CConfigFile::FromText(kHeader + FormatKeyValueLine("Key", strValue));
        ASSERT_EQ(file.GetValue("Key", kNone), strValue) << "round " << nRound;
    }
}

// Arbitrary bytes never crash the reader and never give an over-long value.
TEST(ConfigFile, ArbitraryTextIsSafe) {
    std::mt19937 random(7);
    // Line ends, quotes, '=', ';', blanks and key letters make most random texts close to valid
    // lines. sizeof also counts the terminating zero, so zero bytes are drawn too.
    const char szAlphabet[] = "\r\n\r\n\";= \t1AB0S";
    const std::vector<std::string> keys = {"1", "10", "A", "AB", "S", "0"};
    for (int nRound = 0; nRound < 2000; ++nRound) {
        std::string strText(random() % 700, ' ');
        // About one byte in eight is fully random instead of taken from the alphabet.
        for (char& c : strText)
            c = random() % 8 == 0 ? static_cast<char>(random() % 256)
                                  : szAlphabet[random() % (sizeof szAlphabet)];
        const CConfigFile file = CConfigFile::FromText(strText);
        for (const std::string& strKey : keys) {
            const std::string strValue = file.GetValue(strKey, kNone);
            // Any value found stays within CONFIG_MAX_VALUE_LENGTH and never carries a CR from a
            // line end.
            ASSERT_TRUE(strValue == kNone || strValue.size() <= CONFIG_MAX_VALUE_LENGTH);
            ASSERT_EQ(strValue.find('\r'), std::string::npos);
        }
    }
}

// --- reading from files ------------------------------------------------------------------

class ConfigFileOnDisk : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }
    CTempFolder m_folder;
};

TEST_F(ConfigFileOnDisk, ReadsAWriteProtectedFile) {
    const std::string strPath = m_folder.Path("backup.txt");
    CTempFolder::WriteBytes(strPath, kHeader + "SSID = \"kept\"\r\n");
    // The file is readable by its owner only, with no write bit, so loading must need read
    // permission alone.
    ASSERT_EQ(::chmod(strPath.c_str(), S_IRUSR), 0);
    const CConfigFile file(strPath);
    EXPECT_TRUE(file.IsLoaded());
    EXPECT_FALSE(file.GetError());
    EXPECT_EQ(file.GetValue("SSID", kNone), "kept");
}

TEST_F(ConfigFileOnDisk, RefusesWhatIsNotAReadableSmallFile) {
    const std::string strFifo = m_folder.Path("pipe");
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    const std::string strBig = m_folder.Path("big.txt");
    CTempFolder::WriteBytes(strBig,
                            kHeader + "SSID = \"x\"\r\n" + std::string(CONFIG_MAX_FILE_SIZE, ';'));
    struct CRefusal {
        std::string strPath;
        std::errc error;
    };
    const CRefusal refusals[] = {
        {m_folder.Path("absent.txt"), std::errc::no_such_file_or_directory},
        {m_folder.Folder().string(), std::errc::is_a_directory},
        {strFifo, std::errc::invalid_argument},
        {strBig, std::errc::file_too_large},
    };
    // A refused file behaves as empty: GetValue gives the default and NextLine gives npos right
    // away.
    for (const CRefusal& refusal : refusals) {
        const CConfigFile file(refusal.strPath);
        EXPECT_FALSE(file.IsLoaded()) << refusal.strPath;
        EXPECT_EQ(file.GetError(), std::make_error_code(refusal.error)) << refusal.strPath;
        EXPECT_EQ(file.GetValue("SSID", kNone), kNone);
        std::string strLine;
        EXPECT_EQ(file.NextLine(0, strLine), CConfigFile::npos);
    }
}

TEST_F(ConfigFileOnDisk, ReadsAFileOfExactlyTheLimit) {
    const std::string strPath = m_folder.Path("limit.txt");
    std::string strText = kHeader + "SSID = \"x\"\r\n";
    // The padding brings the text to exactly CONFIG_MAX_FILE_SIZE bytes, showing that the size
    // limit is inclusive.
    strText += std::string(CONFIG_MAX_FILE_SIZE - strText.size(), ';');
    CTempFolder::WriteBytes(strPath, strText);
    const CConfigFile file(strPath);
    EXPECT_TRUE(file.IsLoaded());
    EXPECT_EQ(file.GetValue("SSID", kNone), "x");
}

} // namespace
