// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/MacTableLines.h"

#include "common/TextScan.h"

#include <gtest/gtest.h>

using namespace orvan;

namespace {

// Each text built by Lines begins with this header line, which ends in CR LF like every key line
// these tests expect.
const std::string kHeader = "[Brisca Backup Configuration]\r\n";

// Builds a whole file text: the header, then one FormatKeyValueLine per pair in the given order,
// so a case can put entry keys in any order or leave some out.
std::string Lines(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string strText = kHeader;
    for (const auto& [strKey, strValue] : lines)
        strText += FormatKeyValueLine(strKey, strValue);
    return strText;
}

TEST(MacTableLines, FormatsEntriesAsUpperCasePairs) {
    // Each of the six bytes becomes two uppercase hex digits, with the leading zero kept (0x00
    // gives 00), joined by hyphens and with no separator at either end.
    EXPECT_EQ(FormatMacListText({0x00, 0x90, 0xD1, 0x0A, 0x0B, 0xfc}), "00-90-D1-0A-0B-FC");
}

TEST(MacTableLines, WritesEntryLinesThenTheSize) {
    CBackupWriter writer;
    // The default entry {} writes as all zeros. Entries are numbered from 1 in table order, and
    // the size key comes after them, not before.
    ASSERT_TRUE(AppendMacTableLines(writer, {{1, 2, 3, 4, 5, 6}, {}, {0xAB, 0, 0, 0, 0, 1}}));
    EXPECT_EQ(writer.Text(), "1 = \"01-02-03-04-05-06\"\r\n"
                             "2 = \"00-00-00-00-00-00\"\r\n"
                             "3 = \"AB-00-00-00-00-01\"\r\n"
                             "MAC_Table_Number = \"3\"\r\n");
    CBackupWriter empty;
    // An empty table still writes the size line, with the value 0.
    ASSERT_TRUE(AppendMacTableLines(empty, {}));
    EXPECT_EQ(empty.Text(), "MAC_Table_Number = \"0\"\r\n");
}

TEST(MacTableLines, ParsesEntryValues) {
    const CMacAddress expected{0x00, 0x90, 0xD1, 0x0A, 0x0B, 0xFC};
    EXPECT_EQ(ParseMacListText("00-90-D1-0A-0B-FC"), expected);
    // Either letter case parses to the same bytes.
    EXPECT_EQ(ParseMacListText("00-90-d1-0a-0b-fc"), expected);
    // Any single character may stand between two byte pairs, not only a hyphen.
    EXPECT_EQ(ParseMacListText("00:90 d1x0a.0b/fc"), expected);
    // Text after the sixth pair is ignored.
    EXPECT_EQ(ParseMacListText("00-90-D1-0A-0B-FC and more"), expected);
    // Each rejected text breaks the layout of two hex digits then one separator: it is too short,
    // holds a non-hex digit (G, x, a leading space), has a doubled separator, or has its
    // separators off their places.
    for (const char* pszBad : {"", "00-90-D1-0A-0B-F", "00-90-D1-0A-0B-FG", "0x-90-D1-0A-0B-FC",
                               " 0-90-D1-0A-0B-FC", "00-90-D1-0A-0B--C", "009-0D1-0A0-B-FC-"}) {
        // Streaming the text names the failing input in the report.
        EXPECT_FALSE(ParseMacListText(pszBad)) << pszBad;
    }
}

TEST(MacTableLines, ReadsLeadingNumbersAsScanfWould) {
    EXPECT_EQ(ReadLeadingIntExact("42"), 42);
    // Leading blanks and a sign are skipped, and reading stops at the first non-digit, so " \t+7x"
    // gives 7.
    EXPECT_EQ(ReadLeadingIntExact(" \t+7x"), 7);
    EXPECT_EQ(ReadLeadingIntExact("-3"), -3);
    EXPECT_EQ(ReadLeadingIntExact("00"), 0);
    EXPECT_EQ(ReadLeadingIntExact("2147483647"), 2147483647);
    // -2147483647 - 1 spells the int minimum, because 2147483648 alone does not fit in int.
    EXPECT_EQ(ReadLeadingIntExact("-2147483648"), -2147483647 - 1);
    // A value just past the int range gives no result rather than wrapping.
    EXPECT_FALSE(ReadLeadingIntExact("2147483648"));
    EXPECT_FALSE(ReadLeadingIntExact("99999999999999999999999"));
    EXPECT_FALSE(ReadLeadingIntExact(""));
    EXPECT_FALSE(ReadLeadingIntExact("-"));
    EXPECT_FALSE(ReadLeadingIntExact("x1"));
}

// One ParseMacTable case: the file text, the expected action and entry count, the key reported as
// bad (empty when none) and, for a bad entry, the check it failed.
struct CTableCase {
    const char* pszName;
    std::string strText;
    EMacTableAction eAction;
    std::size_t nEntries;
    std::string strBadKey;
    ERuleCheck eBadEntry = ERuleCheck::Ok;
};

// gtest prints a parameter through this, so a failure names the case instead of dumping its
// fields.
void PrintTo(const CTableCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class MacTablePlanCases : public testing::TestWithParam<CTableCase> {};

TEST_P(MacTablePlanCases, DecidesWhatToWrite) {
    const CTableCase& c = GetParam();
    const CMacTablePlan plan = ParseMacTable(CConfigFile::FromText(c.strText));
    EXPECT_EQ(plan.m_eAction, c.eAction);
    EXPECT_EQ(plan.m_entries.size(), c.nEntries);
    EXPECT_EQ(plan.m_strBadKey, c.strBadKey);
    EXPECT_EQ(plan.m_eBadEntry, c.eBadEntry);
}

const std::string kEntry = "00-90-D1-00-00-01";

// "0" keeps the table while "00" empties it, though both read as zero. Key "10" does not count as
// entry "1", so "1" is reported. Each instance is named after its pszName.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacTablePlanCases,
    testing::Values(
        CTableCase{"NoSizeLine", Lines({{"1", kEntry}}), EMacTableAction::Missing, 0,
                   "MAC_Table_Number"},
        CTableCase{"ZeroKeepsTheTable", Lines({{"MAC_Table_Number", "0"}}), EMacTableAction::Keep,
                   0, ""},
        CTableCase{"DoubleZeroEmptiesIt", Lines({{"MAC_Table_Number", "00"}}),
                   EMacTableAction::Empty, 0, ""},
        CTableCase{"ThreeEntries",
                   Lines({{"1", kEntry}, {"2", kEntry}, {"3", kEntry}, {"MAC_Table_Number", "3"}}),
                   EMacTableAction::Write, 3, ""},
        // A size is a whole number: "1 entry" is none.
        CTableCase{"SizeWithTrailingText", Lines({{"1", kEntry}, {"MAC_Table_Number", "1 entry"}}),
                   EMacTableAction::Invalid, 0, "MAC_Table_Number"},
        CTableCase{"MissingEntryLine", Lines({{"1", kEntry}, {"MAC_Table_Number", "2"}}),
                   EMacTableAction::Invalid, 0, "2", ERuleCheck::MacAddressInvalid},
        CTableCase{"BadEntryValue",
                   Lines({{"1", kEntry}, {"2", "00-90-D1"}, {"MAC_Table_Number", "2"}}),
                   EMacTableAction::Invalid, 0, "2", ERuleCheck::MacAddressInvalid},
        // No station has these: the table's read would leave them out, unseen.
        CTableCase{"BroadcastEntry",
                   Lines({{"1", kEntry}, {"2", "FF-FF-FF-FF-FF-FF"}, {"MAC_Table_Number", "2"}}),
                   EMacTableAction::Invalid, 0, "2", ERuleCheck::MacNotStation},
        CTableCase{"ZeroEntry", Lines({{"1", "00-00-00-00-00-00"}, {"MAC_Table_Number", "1"}}),
                   EMacTableAction::Invalid, 0, "1", ERuleCheck::MacNotStation},
        CTableCase{"EntryOneNeverFoundInTen",
                   Lines({{"10", kEntry},
                          {"2", kEntry},
                          {"3", kEntry},
                          {"4", kEntry},
                          {"5", kEntry},
                          {"6", kEntry},
                          {"7", kEntry},
                          {"8", kEntry},
                          {"9", kEntry},
                          {"MAC_Table_Number", "10"}}),
                   EMacTableAction::Invalid, 0, "1", ERuleCheck::MacAddressInvalid},
        CTableCase{"NegativeSize", Lines({{"MAC_Table_Number", "-1"}}), EMacTableAction::Invalid, 0,
                   "MAC_Table_Number"},
        CTableCase{"TooManyEntries", Lines({{"MAC_Table_Number", "2001"}}),
                   EMacTableAction::Invalid, 0, "MAC_Table_Number"},
        CTableCase{"NotANumber", Lines({{"MAC_Table_Number", "many"}}), EMacTableAction::Invalid, 0,
                   "MAC_Table_Number"}),
    [](const testing::TestParamInfo<CTableCase>& testInfo) { return testInfo.param.pszName; });

TEST(MacTableLines, AFullTableRoundTrips) {
    std::vector<CMacAddress> table;
    // Bytes 3 and 4 carry the index, so every entry differs; for example, i = 300 gives 01-2C and
    // a last byte of 2100 mod 256 = 0x34. The 00-90-D1 start keeps every entry off the all-zero
    // and broadcast values the plan refuses.
    for (int i = 0; i < MAX_MAC_TABLE_ENTRIES; ++i)
        table.push_back({0x00, 0x90, 0xD1, static_cast<uint8_t>(i >> 8),
                         static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i * 7)});
    CBackupWriter writer;
    // The header goes first, as in a backup file, so the text parses as a whole file.
    writer.WriteHeader();
    ASSERT_TRUE(AppendMacTableLines(writer, table));
    const CMacTablePlan plan = ParseMacTable(CConfigFile::FromText(writer.Text()));
    EXPECT_EQ(plan.m_eAction, EMacTableAction::Write);
    // A full table reads back entry for entry, in the same order.
    EXPECT_EQ(plan.m_entries, table);
}

} // namespace
