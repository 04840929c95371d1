#include "files/BackupWriter.h"
#include "files/BackupRestore.h"

#include "TempFolder.h"
#include "support/BackupSample.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orvan;

namespace {

CAPConfig SampleConfig() {
    CAPConfig config;
    config.m_strApName = "Lobby";
    config.m_strEssid = "office";
    config.m_nChannel = 11;
    config.m_nRtsThreshold = 2346;
    config.m_strIpAddress = "192.0.2.10";
    config.m_strIpMask = "255.255.255.0";
    config.m_strGateway = "192.0.2.1";
    config.m_bDhcp = false;
    config.m_bSsidBroadcast = true;
    return config;
}

// The whole file as a backup writes it, from the header to the community.
TEST(BackupWriter, WritesTheFileByteForByte) {
    CBackupWriter writer;
    ASSERT_TRUE(test::WriteBackupLines(
        writer, SampleConfig(), SNMP_TRUE,
        {{0x00, 0x90, 0xD1, 0x0A, 0x0B, 0x0C}, {0xFF, 0xEE, 0x01, 0x02, 0x03, 0x04}}, "vindle"));
    EXPECT_EQ(writer.Text(), "[Brisca Backup Configuration]\r\n"
                             "AP_Name = \"Lobby\"\r\n"
                             "SSID = \"office\"\r\n"
                             "Channel = \"11\"\r\n"
                             "RTS_Threshold = \"2346\"\r\n"
                             "IP_Address = \"192.0.2.10\"\r\n"
                             "Subnet_Mask = \"255.255.255.0\"\r\n"
                             "Default_Gateway = \"192.0.2.1\"\r\n"
                             "DHCP = \"Disable\"\r\n"
                             "Accept_SSID_Broadcast = \"YES\"\r\n"
                             "MAC_Filter = \"Enable\"\r\n"
                             "1 = \"00-90-D1-0A-0B-0C\"\r\n"
                             "2 = \"FF-EE-01-02-03-04\"\r\n"
                             "MAC_Table_Number = \"2\"\r\n"
                             "Community_String = \"fy~t|u\"\r\n");
}

TEST(BackupWriter, SwitchValuesAndTheirOpposites) {
    CAPConfig config = SampleConfig();
    config.m_bDhcp = true;
    config.m_bSsidBroadcast = false;
    CBackupWriter writer;
    ASSERT_TRUE(WriteSettingsLines(writer, config, nullptr));
    EXPECT_NE(writer.Text().find("DHCP = \"Enable\"\r\n"), std::string::npos);
    EXPECT_NE(writer.Text().find("Accept_SSID_Broadcast = \"NO\"\r\n"), std::string::npos);
    EXPECT_EQ(MacFilterValue(SNMP_FALSE), "Disable");
    EXPECT_EQ(MacFilterValue(0), "Disable");
    EXPECT_EQ(MacFilterValue(3), "Disable");
}

TEST(BackupWriter, RefusesValuesTheFileCannotHold) {
    CAPConfig config = SampleConfig();
    config.m_strEssid = "two\r\nlines";
    CBackupWriter writer;
    std::string strBadKey;
    EXPECT_FALSE(WriteSettingsLines(writer, config, &strBadKey));
    EXPECT_EQ(strBadKey, "SSID");
    EXPECT_EQ(writer.Text(), "AP_Name = \"Lobby\"\r\n");
    EXPECT_FALSE(writer.WriteKeyValue("AP_Name", std::string(36, 'n')));
    EXPECT_TRUE(writer.WriteKeyValue("AP_Name", std::string(35, 'n')));
}

// --- the file on disk --------------------------------------------------------------------

class BackupWriterOnDisk : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }
    std::size_t FileCount() const {
        std::size_t nCount = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(m_folder.Folder()))
            ++nCount;
        return nCount;
    }
    CTempFolder m_folder;
};

TEST_F(BackupWriterOnDisk, CommitReplacesTheFileWithAnOwnerOnlyOne) {
    const std::string strPath = m_folder.Path("backup.txt");
    CTempFolder::WriteBytes(strPath, "old contents");
    ASSERT_EQ(::chmod(strPath.c_str(), 0644), 0);
    CBackupWriter writer;
    ASSERT_TRUE(writer.Create(strPath)) << writer.GetError().message();
    writer.WriteHeader();
    ASSERT_TRUE(writer.WriteKeyValue("SSID", "new"));
    // Nothing reaches the target before the commit.
    EXPECT_EQ(CTempFolder::ReadBytes(strPath), "old contents");
    ASSERT_TRUE(writer.Commit()) << writer.GetError().message();
    EXPECT_EQ(CTempFolder::ReadBytes(strPath),
              "[Brisca Backup Configuration]\r\nSSID = \"new\"\r\n");
    EXPECT_EQ(CTempFolder::Mode(strPath), 0600u);
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(BackupWriterOnDisk, NewFileIsOwnerOnlyToo) {
    const std::string strPath = m_folder.Path("fresh.txt");
    const mode_t nOldMask = ::umask(0);
    CBackupWriter writer;
    const bool bCreated = writer.Create(strPath);
    ::umask(nOldMask);
    ASSERT_TRUE(bCreated);
    writer.WriteHeader();
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(CTempFolder::Mode(strPath), 0600u);
}

TEST_F(BackupWriterOnDisk, AnAbandonedBackupLeavesTheOldFileAndNoLeftovers) {
    const std::string strPath = m_folder.Path("backup.txt");
    CTempFolder::WriteBytes(strPath, "old contents");
    {
        CBackupWriter writer;
        ASSERT_TRUE(writer.Create(strPath));
        writer.WriteHeader();
        EXPECT_EQ(FileCount(), 2u);
    }
    EXPECT_EQ(CTempFolder::ReadBytes(strPath), "old contents");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(BackupWriterOnDisk, PlacesThatCannotTakeTheFileFailClearly) {
    const std::string strProtected = m_folder.Path("protected.txt");
    CTempFolder::WriteBytes(strProtected, "keep me");
    ASSERT_EQ(::chmod(strProtected.c_str(), 0444), 0);
    const bool bRoot = ::geteuid() == 0;

    struct CPlace {
        std::string strPath;
        std::errc error;
        bool bCheck;
    };
    const CPlace places[] = {
        {m_folder.Path("missing/backup.txt"), std::errc::no_such_file_or_directory, true},
        {m_folder.Folder().string(), std::errc::is_a_directory, true},
        {"", std::errc::no_such_file_or_directory, true},
        // Root may write anything; the protection is then not ours to enforce.
        {strProtected, std::errc::permission_denied, !bRoot},
    };
    for (const CPlace& place : places) {
        if (!place.bCheck)
            continue;
        CBackupWriter writer;
        EXPECT_FALSE(writer.Create(place.strPath)) << place.strPath;
        EXPECT_EQ(writer.GetError(), std::make_error_code(place.error)) << place.strPath;
        writer.WriteHeader();
        EXPECT_FALSE(writer.Commit());
    }
    EXPECT_EQ(CTempFolder::ReadBytes(strProtected), "keep me");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(BackupWriterOnDisk, CommitWithoutCreateFails) {
    CBackupWriter writer;
    writer.WriteHeader();
    EXPECT_FALSE(writer.Commit());
    EXPECT_TRUE(writer.GetError());
}

} // namespace
