// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/MacList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <unistd.h>

namespace orvan {
namespace {

// The 12-digit word of address number n: 0090D1 followed by n in six digits.
std::string Word(unsigned n) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "0090D1%06X", n);
    return sz;
}

std::string ListText(unsigned n) {
    return FormatMacListText(*ParseMacDigits(Word(n)));
}

// A list of rows for addresses nFirst .. nFirst + nCount - 1.
CMacList ListOf(unsigned nFirst, unsigned nCount) {
    CMacList list;
    for (unsigned n = nFirst; n < nFirst + nCount; ++n) {
        EXPECT_EQ(list.Add(Word(n)), ERuleCheck::Ok);
    }
    return list;
}

// An endless stream of one character: a reader must stop by itself.
class CEndlessBuf : public std::streambuf {
public:
    explicit CEndlessBuf(char c) : m_c(c) {}
    std::size_t m_nServed = 0;

protected:
    int_type underflow() override {
        setg(&m_c, &m_c, &m_c + 1);
        ++m_nServed;
        return traits_type::to_int_type(m_c);
    }

private:
    char m_c;
};

class MacImportFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("orvanap-rules-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }
    std::filesystem::path Write(const std::string& strName, const std::string& strContent) {
        const std::filesystem::path path = m_dir / strName;
        std::ofstream(path, std::ios::binary) << strContent;
        return path;
    }

    std::filesystem::path m_dir;
};

TEST(MacText, ParseAndFormat) {
    EXPECT_EQ(ParseMacDigits("0090D1000102"), (CMacAddress{0x00, 0x90, 0xD1, 0x00, 0x01, 0x02}));
    EXPECT_EQ(ParseMacDigits("0090d10a0b0c"), (CMacAddress{0x00, 0x90, 0xD1, 0x0A, 0x0B, 0x0C}));
    for (const char* pszBad : {"", "0090D100010", "0090D10001020", "0090D100010G",
                               "00:90:D1:00:01:02", "00-90-D1-00-01-02", " 090D1000102"}) {
        EXPECT_FALSE(ParseMacDigits(pszBad).has_value()) << pszBad;
    }
    EXPECT_EQ(FormatMacListText({0x00, 0x90, 0xD1, 0x00, 0x01, 0x02}), "00-90-D1-00-01-02");
    EXPECT_EQ(ParseMacListText("00-90-d1-00-01-02"),
              (CMacAddress{0x00, 0x90, 0xD1, 0x00, 0x01, 0x02}));
    // Only the pairs count, not what separates them.
    EXPECT_EQ(ParseMacListText("00:90:D1:00:01:02"), ParseMacListText("00-90-D1-00-01-02"));
    EXPECT_FALSE(ParseMacListText("00-90-D1-00-01-0").has_value());
    EXPECT_FALSE(ParseMacListText("00-90-D1-00-0G-02").has_value());
    EXPECT_TRUE(SameMacText("00-90-d1-0a-0b-0c", "00-90-D1-0A-0B-0C"));
    EXPECT_FALSE(SameMacText("00-90-D1-0A-0B-0C", "00-90-D1-0A-0B-0D"));
}

TEST(MacText, TheFormsTheProgramsShowAndWhyOthersAreRefused) {
    const CMacAddress address{0x00, 0x90, 0xD1, 0x00, 0x01, 0x02};
    struct {
        const char* pszText;
        EMacTextFault eFault;
        char cRefused;
    } const cases[] = {
        {"0090D1000102", EMacTextFault::None, 0},
        {"0090d1000102", EMacTextFault::None, 0},
        {"00-90-D1-00-01-02", EMacTextFault::None, 0},
        {"00:90:d1:00:01:02", EMacTextFault::None, 0},
        {"", EMacTextFault::Digits, 0},
        {"0090D100010", EMacTextFault::Digits, 0},
        {"00-90-D1-00-01-0", EMacTextFault::Digits, 0},
        {"00A90BD1C00D01E02", EMacTextFault::Digits, 0},
        {"0090D100010G", EMacTextFault::Character, 'G'},
        {"00 90 D1 00 01 02", EMacTextFault::Character, ' '},
        {"00.90.D1.00.01.02", EMacTextFault::Character, '.'},
        {"00-90:D1-00-01-02", EMacTextFault::Separators, 0},
        // The last separator is checked as the others are.
        {"00-90-D1-00-01:02", EMacTextFault::Separators, 0},
        {"0090-D1000102", EMacTextFault::Separators, 0},
        {"009-0D1-000-102", EMacTextFault::Separators, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszText);
        const CMacTextRead read = ReadMacText(c.pszText);
        EXPECT_EQ(read.m_eFault, c.eFault);
        EXPECT_EQ(read.m_cRefused, c.cRefused);
        EXPECT_EQ(read.m_address.has_value(), c.eFault == EMacTextFault::None);
        if (read.m_address) {
            EXPECT_EQ(*read.m_address, address);
        }
    }
}

TEST(MacList, AddSortsAndDropsDuplicates) {
    CMacList list;
    EXPECT_EQ(list.Add("000000000002"), ERuleCheck::Ok);
    EXPECT_EQ(list.Add("000000000001"), ERuleCheck::Ok);
    // Sorted: the later, smaller address takes row 1.
    EXPECT_EQ(list.Rows(), (std::vector<std::string>{"00-00-00-00-00-01", "00-00-00-00-00-02"}));

    EXPECT_EQ(list.Add("0090D1000102"), ERuleCheck::Ok);
    EXPECT_EQ(list.Add("0090d1000102"), ERuleCheck::MacDuplicate);
    EXPECT_EQ(list.Add("0090D100010G"), ERuleCheck::MacAddressInvalid);
    EXPECT_EQ(list.Add("0090D10001"), ERuleCheck::MacAddressInvalid);
    // As the settings show it, or as the list does: the same address.
    EXPECT_EQ(list.Add("00:90:D1:00:01:02"), ERuleCheck::MacDuplicate);
    EXPECT_EQ(list.Add("00-90-D1-00-01-03"), ERuleCheck::Ok);
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_TRUE(list.Contains("00-90-d1-00-01-02"));
}

TEST(MacList, SixtyFourRowsAtMost) {
    CMacList list = ListOf(0, 63);
    EXPECT_FALSE(list.IsFull());
    EXPECT_EQ(list.Add(Word(63)), ERuleCheck::Ok);
    EXPECT_TRUE(list.IsFull());
    // A full list is reported before the text is looked at.
    EXPECT_EQ(list.Add(Word(64)), ERuleCheck::MacListFull);
    EXPECT_EQ(list.Add("not an address"), ERuleCheck::MacListFull);
    EXPECT_EQ(list.Count(), 64u);
}

TEST(MacList, RemoveRowsRenumbers) {
    CMacList list = ListOf(1, 5);
    const std::size_t selected[] = {2, 1, 2, 99}; // rows 2 and 3, a repeat, one past the end
    EXPECT_EQ(list.RemoveRows(selected), 2u);
    EXPECT_EQ(list.Rows(), (std::vector<std::string>{ListText(1), ListText(4), ListText(5)}));
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(MacList, TableRoundTripKeepsTableOrder) {
    const std::vector<CMacAddress> table = {
        {0, 0, 0, 0, 0, 9}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 9}};
    CMacList list;
    list.SetFromTable(table);
    EXPECT_EQ(list.Rows().front(), "00-00-00-00-00-09"); // not sorted
    EXPECT_EQ(list.ToTable(), table);

    // Empty slots (all zeros), as a write stopped part-way leaves them, are no stations.
    const std::vector<CMacAddress> holes = {{0, 0, 0, 0, 0, 2}, {}, {0, 0, 0, 0, 0, 1}, {}};
    list.SetFromTable(holes);
    EXPECT_EQ(list.Rows(), (std::vector<std::string>{"00-00-00-00-00-02", "00-00-00-00-00-01"}));

    // An access point's table is taken up to its capacity.
    std::vector<CMacAddress> big(MAC_TABLE_CAPACITY + 1, CMacAddress{0, 0x90, 0xD1, 0, 0, 1});
    list.SetFromTable(big);
    EXPECT_EQ(list.Count(), MAC_TABLE_CAPACITY);
    EXPECT_EQ(list.Add(Word(1)), ERuleCheck::MacListFull);
}

TEST(MacList, ImportIsCutToTheRoomLeftBeforeDuplicatesAreSkipped) {
    std::string strFile;
    for (unsigned n = 100; n < 110; ++n) {
        strFile += Word(n) + "\n";
    }
    CMacList list = ListOf(0, 60);
    std::istringstream file(strFile);
    CMacImportResult result = list.Import(file);
    EXPECT_EQ(result.m_eCheck, ERuleCheck::Ok);
    EXPECT_EQ(result.m_nAdded, 4u);
    EXPECT_EQ(result.m_nLeftOut, 6u);
    EXPECT_EQ(list.Count(), 64u);
    EXPECT_TRUE(list.Contains(ListText(103)));
    EXPECT_FALSE(list.Contains(ListText(104)));

    // With two of the first four listed already, only two are added: later words do
    // not fill the gap.
    list = ListOf(0, 58);
    ASSERT_EQ(list.Add(Word(100)), ERuleCheck::Ok);
    ASSERT_EQ(list.Add(Word(102)), ERuleCheck::Ok);
    std::istringstream again(strFile);
    result = list.Import(again);
    EXPECT_EQ(result.m_nAdded, 2u);
    EXPECT_EQ(result.m_nLeftOut, 6u);
    EXPECT_EQ(list.Count(), 62u);

    std::istringstream none(strFile);
    list = ListOf(0, 64);
    EXPECT_EQ(list.Import(none).m_eCheck, ERuleCheck::MacListFull);
}

TEST(MacList, ImportSkipsDuplicatesWithinTheFileAndSorts) {
    CMacList list;
    std::istringstream file("0090D1000002\t0090d1000002\r\n  0090D1000001\n\n");
    const CMacImportResult result = list.Import(file);
    EXPECT_EQ(result.m_eCheck, ERuleCheck::Ok);
    EXPECT_EQ(result.m_nAdded, 2u);
    EXPECT_EQ(result.m_nLeftOut, 0u);
    EXPECT_EQ(list.Rows(), (std::vector<std::string>{"00-90-D1-00-00-01", "00-90-D1-00-00-02"}));
}

// FF-FF-FF-FF-FF-FF and 00-00-00-00-00-00 are no station: typed, imported or handed over,
// they are refused (an import whole), and a table holding them lists neither.
TEST(MacList, AddressesOfNoStationAreRefusedEveryWayIn) {
    CMacList list = ListOf(0, 2);
    for (const char* pszTyped : {"FFFFFFFFFFFF", "ff-ff-ff-ff-ff-ff", "00:00:00:00:00:00"})
        EXPECT_EQ(list.Add(pszTyped), ERuleCheck::MacNotStation) << pszTyped;
    std::istringstream file("0090D1000100\n\n0090D1000101 FF:FF:FF:FF:FF:FF\n");
    const CMacImportResult imported = list.Import(file);
    EXPECT_EQ(imported.m_eCheck, ERuleCheck::MacNotStation);
    EXPECT_EQ(imported.m_nBadLine, 3u);
    EXPECT_EQ(imported.m_strBadWord, "FF:FF:FF:FF:FF:FF");
    const std::vector<CMacAddress> handed = {{0, 0x90, 0xD1, 0, 1, 2}, {}};
    EXPECT_EQ(list.AddImported(handed).m_eCheck, ERuleCheck::MacNotStation);
    EXPECT_EQ(list.Count(), 2u);

    const std::vector<CMacAddress> table = {
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0, 0x90, 0xD1, 0, 1, 2}, {}};
    list.SetFromTable(table);
    EXPECT_EQ(list.Rows(), std::vector<std::string>{"00-90-D1-00-01-02"});
}

TEST(MacImportRead, BadWordsRefuseTheWholeFile) {
    const char* cases[] = {
        "0090D1000001 0090D100002",          // 11 characters
        "0090D1000001 0090D10000003",        // 13 characters
        "0090D1000001 0090D100000G",         // a pair that is not hexadecimal
        "0090D1000001 00:90:D1-00:00:02",    // mixed separators
        "0090D1000001 00-90-D1-00-00-0",     // a pair cut short
        "0090D1000001 00-90-D1-00-00-02-03", // a seventh pair
        "0090D1000001 z",                    // one character
        "0090D100000",                       // the last word, without a newline after it
    };
    for (const char* pszFile : cases) {
        std::istringstream file(pszFile);
        const CMacFileRead read = ReadMacImportFile(file);
        EXPECT_EQ(read.m_eCheck, ERuleCheck::MacFileBadWord) << pszFile;
        EXPECT_TRUE(read.m_entries.empty()) << pszFile;
    }
    CMacList list = ListOf(0, 3);
    std::istringstream file("0090D1000100\n\n 0090D10001");
    const CMacFileRead read = ReadMacImportFile(file);
    EXPECT_EQ(read.m_nBadLine, 3u);
    EXPECT_EQ(read.m_strBadWord, "0090D10001");
    file.clear();
    file.seekg(0);
    EXPECT_EQ(list.Import(file).m_eCheck, ERuleCheck::MacFileBadWord);
    EXPECT_EQ(list.Count(), 3u);
}

// Every form the list, the settings and discovery show an address in is read back.
TEST(MacImportRead, TakesEveryFormTheProgramsShow) {
    std::istringstream file("00-90-D1-00-00-01\n00:90:d1:00:00:02 0090D1000003");
    const CMacFileRead read = ReadMacImportFile(file);
    ASSERT_EQ(read.m_eCheck, ERuleCheck::Ok);
    EXPECT_EQ(read.m_entries, (std::vector<CMacAddress>{*ParseMacDigits("0090D1000001"),
                                                        *ParseMacDigits("0090D1000002"),
                                                        *ParseMacDigits("0090D1000003")}));
}

TEST(MacImportRead, TenThousandWordsStopAtTheCapacity) {
    std::string strFile;
    for (unsigned n = 0; n < 10000; ++n) {
        strFile += Word(n) + (n % 7 == 0 ? "\r\n" : " ");
    }
    // Words past the capacity are not read at all, bad or not.
    strFile += "bad";
    std::istringstream file(strFile);
    const CMacFileRead read = ReadMacImportFile(file);
    EXPECT_EQ(read.m_eCheck, ERuleCheck::Ok);
    ASSERT_EQ(read.m_entries.size(), MAC_TABLE_CAPACITY);
    EXPECT_EQ(read.m_entries.back(), *ParseMacDigits(Word(1999)));

    CMacList list;
    std::istringstream again(strFile);
    const CMacImportResult result = list.Import(again);
    EXPECT_EQ(result.m_nAdded, MAC_LIST_MAX_ROWS);
    EXPECT_EQ(list.Rows().front(), ListText(0));
    EXPECT_EQ(list.Rows().back(), ListText(63));
}

TEST(MacImportRead, EndlessInputStopsByItself) {
    // Blanks without end: refused once past the byte limit.
    CEndlessBuf blanks(' ');
    std::istream blankStream(&blanks);
    EXPECT_EQ(ReadMacImportFile(blankStream).m_eCheck, ERuleCheck::MacFileTooLarge);
    EXPECT_LE(blanks.m_nServed, MAC_IMPORT_MAX_BYTES + 1);

    // One endless word: refused one character past the longest form (six pairs and five
    // separators).
    CEndlessBuf word('A');
    std::istream wordStream(&word);
    EXPECT_EQ(ReadMacImportFile(wordStream).m_eCheck, ERuleCheck::MacFileBadWord);
    EXPECT_EQ(word.m_nServed, 18u);
}

TEST_F(MacImportFile, FromPath) {
    std::string strFile;
    for (unsigned n = 10; n > 0; --n) {
        strFile += Word(n) + "\n";
    }
    CMacList list;
    const CMacImportResult result = list.Import(Write("macs.txt", strFile));
    EXPECT_EQ(result.m_eCheck, ERuleCheck::Ok);
    EXPECT_EQ(result.m_nAdded, 10u);
    EXPECT_EQ(list.Rows().front(), ListText(1));

    EXPECT_EQ(list.Import(Write("empty.txt", "")).m_nAdded, 0u);
    EXPECT_EQ(list.Import(m_dir / "missing.txt").m_eCheck, ERuleCheck::MacFileOpenFailed);
    EXPECT_EQ(list.Import(m_dir).m_eCheck, ERuleCheck::MacFileOpenFailed);
}

TEST_F(MacImportFile, HugeFileRefusedBeforeReading) {
    // Valid words at the start: a stream would stop at the capacity, but a file this
    // size is no address file and is refused by its size alone.
    std::string strFile = Word(1) + "\n";
    strFile.resize(MAC_IMPORT_MAX_BYTES + 1, ' ');
    CMacList list;
    const CMacImportResult result = list.Import(Write("huge.txt", strFile));
    EXPECT_EQ(result.m_eCheck, ERuleCheck::MacFileTooLarge);
    EXPECT_TRUE(list.IsEmpty());

    strFile.resize(MAC_IMPORT_MAX_BYTES);
    EXPECT_EQ(list.Import(Write("limit.txt", strFile)).m_nAdded, 1u);
}

} // namespace
} // namespace orvan
