#include "files/BackupWriter.h"
#include "files/BackupFormat.h"

#include "support/BackupSample.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvan;
using orvan::test::CTempFolder;

namespace {

// The whole file as a backup writes it, from the header to the community.
TEST(BackupWriter, WritesTheFileByteForByte) {
    CBackupWriter writer;
    ASSERT_TRUE(test::WriteBackupLines(
        writer, test::SampleBackupConfig(), SNMP_TRUE,
        {{0x00, 0x90, 0xD1, 0x0A, 0x0B, 0x0C}, {0xFF, 0xEE, 0x01, 0x02, 0x03, 0x04}}, "vindle"));
    EXPECT_EQ(writer.Text(), "[Brisca Backup Configuration]\r\n"
                             "AP_Name = \"Lobby\"\r\n"
                             "SSID = \"orvan-office\"\r\n"
                             "Channel = \"6\"\r\n"
                             "RTS_Threshold = \"2346\"\r\n"
                             "IP_Address = \"127.0.0.2\"\r\n"
                             "Subnet_Mask = \"255.0.0.0\"\r\n"
                             "Default_Gateway = \"127.0.0.1\"\r\n"
                             "DHCP = \"Disable\"\r\n"
                             "Accept_SSID_Broadcast = \"YES\"\r\n"
                             "MAC_Filter = \"Enable\"\r\n"
                             "1 = \"00-90-D1-0A-0B-0C\"\r\n"
                             "2 = \"FF-EE-01-02-03-04\"\r\n"
                             "MAC_Table_Number = \"2\"\r\n"
                             "Community_String = \"fy~t|u\"\r\n");
}

TEST(BackupWriter, SwitchValuesAndTheirOpposites) {
    CAPConfig config = test::SampleBackupConfig();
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
    CAPConfig config = test::SampleBackupConfig();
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

// --- links and things that are not files --------------------------------------------------

bool IsLink(const std::string& strPath) {
    struct stat info {};
    return ::lstat(strPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool Backup(const std::string& strPath, CBackupWriter& writer) {
    if (!writer.Create(strPath))
        return false;
    writer.WriteHeader();
    return writer.Commit();
}

// The link stays and names what it named; the file at the end of the chain is replaced.
TEST_F(BackupWriterOnDisk, WritesThroughSymbolicLinksToTheFileTheyName) {
    const std::string strHeader = "[Brisca Backup Configuration]\r\n";
    std::filesystem::create_directory(m_folder.Path("real"));
    std::filesystem::create_directory(m_folder.Path("links"));
    const std::string strReal = m_folder.Path("real/ap.txt");
    CTempFolder::WriteBytes(strReal, "old contents");
    ASSERT_EQ(::chmod(strReal.c_str(), 0644), 0);
    const std::string strDangling = m_folder.Path("real/new.txt");

    struct CLink {
        std::string strLink;
        std::string strNames; // what the link holds
        std::string strFile;  // the file written in the end
    };
    const CLink links[] = {
        {m_folder.Path("links/relative.cfg"), "../real/ap.txt", strReal},
        {m_folder.Path("links/absolute.cfg"), strReal, strReal},
        // A chain: a link to the relative link above.
        {m_folder.Path("chain.cfg"), "links/relative.cfg", strReal},
        // A link to nothing: the file it names is created.
        {m_folder.Path("links/dangling.cfg"), "../real/new.txt", strDangling},
    };
    for (const CLink& link : links)
        std::filesystem::create_symlink(link.strNames, link.strLink);
    for (const CLink& link : links) {
        SCOPED_TRACE(link.strLink);
        CTempFolder::WriteBytes(strReal, "old contents");
        CBackupWriter writer;
        ASSERT_TRUE(Backup(link.strLink, writer)) << writer.GetError().message();
        EXPECT_TRUE(std::filesystem::equivalent(writer.TargetPath(), link.strFile));
        EXPECT_TRUE(IsLink(link.strLink));
        EXPECT_EQ(std::filesystem::read_symlink(link.strLink).string(), link.strNames);
        EXPECT_EQ(CTempFolder::ReadBytes(link.strFile), strHeader);
        EXPECT_EQ(CTempFolder::Mode(link.strFile), 0600u);
    }
    // No temporary file is left anywhere.
    std::size_t nEntries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::recursive_directory_iterator(m_folder.Folder()))
        ++nEntries;
    EXPECT_EQ(nEntries, 2u + 2u + 4u); // two folders, two files, four links

    // A link to nothing in a folder that does not exist fails like a missing folder.
    const std::string strLost = m_folder.Path("lost.cfg");
    std::filesystem::create_symlink("missing/ap.txt", strLost);
    CBackupWriter lost;
    EXPECT_FALSE(Backup(strLost, lost));
    EXPECT_FALSE(lost.IsTargetRefused());
    EXPECT_EQ(lost.GetError(), std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_TRUE(IsLink(strLost));
}

// Each is refused before anything is created, and is left as it was.
TEST_F(BackupWriterOnDisk, RefusesWhatIsNotARegularFile) {
    const std::string strFifo = m_folder.Path("pipe");
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    const std::string strSocket = m_folder.Path("socket");
    const int nSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(nSocket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(strSocket.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, strSocket.c_str(), strSocket.size() + 1);
    ASSERT_EQ(::bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string strFolder = m_folder.Path("folder");
    std::filesystem::create_directory(strFolder);
    // A device of its own, like /dev/null (only root may make one).
    const std::string strDevice = m_folder.Path("null");
    const bool bDevice = ::mknod(strDevice.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    std::filesystem::create_symlink("pipe", m_folder.Path("to-pipe.cfg"));
    std::filesystem::create_symlink("loop-b.cfg", m_folder.Path("loop-a.cfg"));
    std::filesystem::create_symlink("loop-a.cfg", m_folder.Path("loop-b.cfg"));

    struct CCase {
        std::string strPath;
        std::error_code error;
    };
    std::vector<CCase> cases = {
        {strFifo, MakeBackupTargetError(EBackupTargetError::NamedPipe)},
        {strSocket, MakeBackupTargetError(EBackupTargetError::Socket)},
        {strFolder, MakeBackupTargetError(EBackupTargetError::Folder)},
        {m_folder.Folder().string(), MakeBackupTargetError(EBackupTargetError::Folder)},
        {m_folder.Path("to-pipe.cfg"), MakeBackupTargetError(EBackupTargetError::NamedPipe)},
        {m_folder.Path("loop-a.cfg"),
         std::make_error_code(std::errc::too_many_symbolic_link_levels)},
    };
    if (bDevice)
        cases.push_back({strDevice, MakeBackupTargetError(EBackupTargetError::Device)});
    const std::size_t nBefore = FileCount();
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.strPath);
        EXPECT_EQ(ResolveBackupTarget(c.strPath).m_error, c.error);
        CBackupWriter writer;
        EXPECT_FALSE(writer.Create(c.strPath));
        EXPECT_TRUE(writer.IsTargetRefused());
        EXPECT_EQ(writer.GetError(), c.error);
        EXPECT_FALSE(writer.GetError().message().empty());
        writer.WriteHeader();
        EXPECT_FALSE(writer.Commit());
        EXPECT_EQ(FileCount(), nBefore);
    }
    struct stat info {};
    ASSERT_EQ(::lstat(strFifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(::lstat(strSocket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    if (bDevice) {
        ASSERT_EQ(::lstat(strDevice.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
    }
    ::close(nSocket);
}

// A file that turns into something else while the backup runs is not replaced either.
TEST_F(BackupWriterOnDisk, ATargetReplacedMeanwhileIsNotOverwritten) {
    const std::string strPath = m_folder.Path("backup.txt");
    CTempFolder::WriteBytes(strPath, "old contents");
    CBackupWriter writer;
    ASSERT_TRUE(writer.Create(strPath));
    writer.WriteHeader();
    std::filesystem::remove(strPath);
    ASSERT_EQ(::mkfifo(strPath.c_str(), 0600), 0);
    EXPECT_FALSE(writer.Commit());
    EXPECT_TRUE(writer.IsTargetRefused());
    EXPECT_EQ(writer.GetError(), MakeBackupTargetError(EBackupTargetError::NamedPipe));
    struct stat info {};
    ASSERT_EQ(::lstat(strPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(FileCount(), 1u);
}

// A folder its user may not write into: the old file stays, no temporary file is left.
TEST_F(BackupWriterOnDisk, AFolderThatCannotBeWrittenFailsAndKeepsTheOldFile) {
    const std::string strFolder = m_folder.Path("closed");
    std::filesystem::create_directory(strFolder);
    const std::string strPath = strFolder + "/backup.txt";
    CTempFolder::WriteBytes(strPath, "old contents");
    ASSERT_EQ(::chmod(strPath.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(strFolder.c_str(), 0555), 0);
    // Root writes anywhere: the writer then runs in a child as an ordinary user.
    auto attempt = [&]() -> int {
        CBackupWriter writer;
        if (writer.Create(strPath))
            return 1;
        return writer.GetError() == std::make_error_code(std::errc::permission_denied) &&
                       !writer.IsTargetRefused()
                   ? 0
                   : 2;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(attempt(), 0);
    } else {
        ASSERT_EQ(::chmod(m_folder.Folder().c_str(), 0755), 0);
        ASSERT_EQ(::chown(strPath.c_str(), 65534, 65534), 0);
        const pid_t nChild = ::fork();
        ASSERT_GE(nChild, 0);
        if (nChild == 0) {
            const bool bUser = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            ::_exit(bUser ? attempt() : 3);
        }
        int nStatus = 0;
        ASSERT_EQ(::waitpid(nChild, &nStatus, 0), nChild);
        ASSERT_TRUE(WIFEXITED(nStatus));
        EXPECT_EQ(WEXITSTATUS(nStatus), 0);
    }
    EXPECT_EQ(CTempFolder::ReadBytes(strPath), "old contents");
    EXPECT_EQ(CTempFolder::Mode(strPath), 0600u);
    std::size_t nEntries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(strFolder))
        ++nEntries;
    EXPECT_EQ(nEntries, 1u);
}

TEST_F(BackupWriterOnDisk, CommitWithoutCreateFails) {
    CBackupWriter writer;
    writer.WriteHeader();
    EXPECT_FALSE(writer.Commit());
    EXPECT_TRUE(writer.GetError());
}

} // namespace
