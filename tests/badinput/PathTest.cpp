// SPDX-License-Identifier: GPL-3.0-or-later
// Backup, restore and MAC import files in places whose names have spaces, quotes, line
// breaks and non-ASCII characters, or are longer than the 99 characters the file dialogs
// of the first version held.

#include "support/TempFolder.h"

#include "files/BackupFormat.h"
#include "files/BackupWriter.h"
#include "files/ConfigFile.h"
#include "files/MacTableLines.h"
#include "rules/MacList.h"
#include "support/BackupSample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace orvan {
namespace {

namespace fs = std::filesystem;

CAPConfig Config() {
    CAPConfig config = test::SampleBackupConfig();
    config.m_bDhcp = true;
    config.m_bSsidBroadcast = false;
    return config;
}

// A backup written the way the program writes one.
bool WriteBackup(CBackupWriter& writer, const std::string& strPath) {
    if (!writer.Create(strPath))
        return false;
    EXPECT_TRUE(test::WriteBackupLines(writer, Config(), true,
                                       {{0x00, 0x90, 0xD1, 0x00, 0x01, 0x02}}, "vindle"));
    return writer.Commit();
}

std::string LongFolder() {
    std::string strPath;
    for (int i = 0; i < 8; ++i)
        strPath += "a folder whose name alone is longer than most " + std::to_string(i) + "/";
    return strPath;
}

class OddPaths : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }
    test::CTempFolder m_folder;
};

TEST_P(OddPaths, BackupRestoreAndImportWork) {
    const fs::path path = m_folder.Folder() / GetParam();
    ASSERT_TRUE(fs::create_directories(path.parent_path()));
    const std::string strPath = path.string();

    CBackupWriter writer;
    ASSERT_TRUE(WriteBackup(writer, strPath)) << writer.GetError().message();
    struct stat info {};
    ASSERT_EQ(::stat(strPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Only the backup itself is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()),
              1);

    const CConfigFile file(strPath);
    ASSERT_TRUE(file.IsLoaded()) << file.GetError().message();
    const CRestorePlan plan = PlanRestore(file, CAPConfig{});
    EXPECT_TRUE(plan.IsComplete());
    EXPECT_EQ(plan.m_config.m_strEssid, "orvan-office");
    EXPECT_TRUE(plan.m_config.m_bDhcp);
    EXPECT_EQ(plan.m_macTable.m_entries.size(), 1u);
    EXPECT_EQ(plan.m_strPassword, "vindle");

    // An import file beside it, named the same way.
    const fs::path macs = path.string() + " macs.txt";
    m_folder.Write(fs::relative(macs, m_folder.Folder()).string(), "0090D1000102 0090D1000103\n");
    CMacList list;
    const CMacImportResult result = list.Import(macs);
    EXPECT_EQ(result.m_eCheck, ERuleCheck::Ok);
    EXPECT_EQ(result.m_nAdded, 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, OddPaths,
                         testing::Values("with spaces/backup of the lobby.txt",
                                         "accents/sauvegarde d'\xC3\xA9t\xC3\xA9 \xE2\x80\x94 "
                                         "acc\xC3\xA8s.txt",
                                         "emoji/\xF0\x9F\x92\xBE backup \xE2\x9C\x93.txt",
                                         "not utf-8/caf\xE9 \xFF.txt",
                                         "quotes/\"quoted\" 'name' = x.txt", "dash/-backup.txt",
                                         "line break/first\nsecond.txt",
                                         LongFolder() + "backup.txt"));

// A file name the file system cannot hold fails clearly and leaves nothing behind.
TEST(OddPath, NameTooLongForTheFileSystem) {
    test::CTempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const std::string strPath = (folder.Folder() / (std::string(300, 'b') + ".txt")).string();
    CBackupWriter writer;
    EXPECT_FALSE(WriteBackup(writer, strPath));
    EXPECT_EQ(writer.GetError(), std::make_error_code(std::errc::filename_too_long));
    EXPECT_EQ(folder.EntryCount(), 0u);

    const CConfigFile file(strPath);
    EXPECT_EQ(file.GetError(), std::make_error_code(std::errc::filename_too_long));
    CMacList list;
    EXPECT_EQ(list.Import(fs::path(strPath)).m_eCheck, ERuleCheck::MacFileOpenFailed);
}

} // namespace
} // namespace orvan
