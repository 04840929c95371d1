// SPDX-License-Identifier: GPL-3.0-or-later
// Bad MAC address import files on disk: what an import takes from them. Word lengths, bad
// hexadecimal, 10000 words and files over the size limit are in tests/rules.

#include "support/TempFolder.h"

#include "rules/MacList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvan {
namespace {

struct CImportCase {
    const char* pszName;
    std::string strBytes;
    ERuleCheck eCheck;
    std::size_t nAdded;
};

void PrintTo(const CImportCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class BadImportFile : public testing::TestWithParam<CImportCase> {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }
    test::CTempFolder m_folder;
};

// A file with one bad word adds nothing; the list keeps the rows it had.
TEST_P(BadImportFile, TakesAllOrNothing) {
    const CImportCase& c = GetParam();
    CMacList list;
    ASSERT_EQ(list.Add("0090D1FFFFFF"), ERuleCheck::Ok);
    const CMacImportResult result = list.Import(m_folder.Write("macs.txt", c.strBytes));
    EXPECT_EQ(result.m_eCheck, c.eCheck);
    EXPECT_EQ(result.m_nAdded, c.nAdded);
    EXPECT_EQ(list.Count(), 1 + c.nAdded);
    EXPECT_TRUE(list.Contains("00-90-D1-FF-FF-FF"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadImportFile,
    testing::Values(
        CImportCase{"NulByteInsideAWord",
                    std::string("0090D1000102\n0090D1\0"
                                "00102\n",
                                20),
                    ERuleCheck::MacFileBadWord, 0},
        CImportCase{"NulBytesBetweenWords", std::string("0090D1000102\0\0\0", 15),
                    ERuleCheck::MacFileBadWord, 0},
        // A byte order mark makes the first word 15 bytes long.
        CImportCase{"Utf8ByteOrderMark",
                    "\xEF\xBB\xBF"
                    "0090D1000102\r\n",
                    ERuleCheck::MacFileBadWord, 0},
        CImportCase{"FullWidthDigits",
                    "\xEF\xBC\x90\xEF\xBC\x90"
                    "90D1000102\n",
                    ERuleCheck::MacFileBadWord, 0},
        CImportCase{"Latin1Letters", "0090D10001\xE9\xE9\n", ERuleCheck::MacFileBadWord, 0},
        CImportCase{"CrOnlyLineEnds", "0090D1000102\r0090D1000103\r", ERuleCheck::Ok, 2},
        CImportCase{"TabsVerticalTabsFormFeeds", "\t0090D1000102\v\f0090d1000103\f", ERuleCheck::Ok,
                    2},
        CImportCase{"AMegabyteOfBlanks", std::string(MAC_IMPORT_MAX_BYTES, ' '), ERuleCheck::Ok, 0},
        CImportCase{"WordsAfterAMegabyteOfBlanks",
                    std::string(MAC_IMPORT_MAX_BYTES, '\n') + "0090D1000102\n",
                    ERuleCheck::MacFileTooLarge, 0}),
    [](const testing::TestParamInfo<CImportCase>& testInfo) { return testInfo.param.pszName; });

// Imports a path on a thread of its own; a read that still waits after two seconds is
// let go by opening the pipe for writing, so the test ends either way.
CMacImportResult ImportWithin2Seconds(const std::filesystem::path& path, bool& bInTime) {
    CMacList list;
    CMacImportResult result;
    std::atomic<bool> bDone{false};
    std::thread reader([&] {
        result = list.Import(path);
        bDone = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!bDone && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    bInTime = bDone;
    for (int i = 0; i < 100 && !bDone; ++i) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reader.join();
    EXPECT_TRUE(list.IsEmpty());
    return result;
}

// Devices and named pipes are no address files: refused at once, nothing read from them
// and nobody waited for.
TEST(BadImportSource, DevicesAndPipesAreRefusedAtOnce) {
    test::CTempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const std::filesystem::path pipe = folder.Folder() / "macs.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::filesystem::path& path :
         {std::filesystem::path("/dev/zero"), std::filesystem::path("/dev/null"), pipe}) {
        bool bInTime = false;
        const CMacImportResult result = ImportWithin2Seconds(path, bInTime);
        EXPECT_TRUE(bInTime) << path;
        EXPECT_EQ(result.m_eCheck, ERuleCheck::MacFileOpenFailed) << path;
        EXPECT_EQ(ReadMacImportFile(path).m_error, std::errc::invalid_argument) << path;
    }
}

} // namespace
} // namespace orvan
