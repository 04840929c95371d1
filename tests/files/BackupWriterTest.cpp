// SPDX-License-Identifier: GPL-3.0-or-later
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
    // The writer is never given a path here. Only Text() is checked, so the expected bytes come
    // from formatting alone: each line ends in CR LF, each value sits in double quotes, and the
    // MAC lines are numbered from 1 with uppercase hex bytes joined by dashes. The MAC lines come
    // before the MAC_Table_Number count of 2, and the community "vindle" appears only in its
    // scrambled form.
    CBackupWriter writer;
    ASSERT_TRUE(test::WriteBackupLines(
        writer, test::SampleBackupConfig(), true,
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

// The sample writes DHCP = "Disable" and Accept_SSID_Broadcast = "YES", as the byte-for-byte test
// shows, so setting m_bDhcp and clearing m_bSsidBroadcast must produce the opposite words.
TEST(BackupWriter, SwitchValuesAndTheirOpposites) {
    CAPConfig config = test::SampleBackupConfig();
    config.m_bDhcp = true;
    config.m_bSsidBroadcast = false;
    CBackupWriter writer;
    // WriteSettingsLines returns the keys it had to leave out. An empty list means every setting
    // reached the writer.
    ASSERT_TRUE(WriteSettingsLines(writer, config).empty());
    EXPECT_NE(writer.Text().find("DHCP = \"Enable\"\r\n"), std::string::npos);
    EXPECT_NE(writer.Text().find("Accept_SSID_Broadcast = \"NO\"\r\n"), std::string::npos);
    // The sample only ever gives the "Enable" side, so the false side of the filter word is
    // checked directly.
    EXPECT_EQ(MacFilterValue(false), "Disable");
}

// A value the file cannot hold is left out and named; the lines after it are written.
TEST(BackupWriter, LeavesOutValuesTheFileCannotHold) {
    CAPConfig config = test::SampleBackupConfig();
    // A CR LF inside a value would split its line in the file, so the SSID must be refused rather
    // than written.
    config.m_strEssid = "two\r\nlines";
    // At 36 characters this is one past the 35-character limit that WriteKeyValue enforces below.
    config.m_strGateway = std::string(36, '1');
    CBackupWriter writer;
    // The left-out keys come back in the order their lines would have been written: SSID before
    // Default_Gateway.
    EXPECT_EQ(WriteSettingsLines(writer, config),
              (std::vector<std::string>{"SSID", "Default_Gateway"}));
    // rfind with position 0 is a starts-with test. The text must open directly with AP_Name
    // followed by Channel, so WriteSettingsLines writes no header and leaves no partial SSID line
    // behind.
    EXPECT_EQ(writer.Text().rfind("AP_Name = \"Lobby\"\r\nChannel = ", 0), 0u) << writer.Text();
    // A line written after the refused gateway proves that a refused value does not end the run.
    EXPECT_NE(writer.Text().find("Accept_SSID_Broadcast = "), std::string::npos);
    // Together with the next check, this fixes the value limit at 35 characters inclusive; 36 is
    // refused.
    EXPECT_FALSE(writer.WriteKeyValue("AP_Name", std::string(36, 'n')));
    EXPECT_TRUE(writer.WriteKeyValue("AP_Name", std::string(35, 'n')));
}

// --- the file on disk --------------------------------------------------------------------

class BackupWriterOnDisk : public testing::Test {
protected:
    // If the temporary folder could not be made, the test stops here instead of failing later on
    // confusing paths.
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }
    // The count covers top-level entries only and is not recursive. A temporary file left beside
    // the target shows up as one extra entry.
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
    // The old file is 0644, so a committed 0600 shows that the old permissions are not carried
    // over.
    ASSERT_EQ(::chmod(strPath.c_str(), 0644), 0);
    CBackupWriter writer;
    // Create must accept an existing regular file. On failure, the writer's own error text is
    // printed.
    ASSERT_TRUE(writer.Create(strPath)) << writer.GetError().message();
    writer.WriteHeader();
    ASSERT_TRUE(writer.WriteKeyValue("SSID", "new"));
    // Nothing reaches the target before the commit.
    EXPECT_EQ(CTempFolder::ReadBytes(strPath), "old contents");
    ASSERT_TRUE(writer.Commit()) << writer.GetError().message();
    // After Commit, only the header and the single new line remain, so the old contents were
    // replaced, not appended to.
    EXPECT_EQ(CTempFolder::ReadBytes(strPath),
              "[Brisca Backup Configuration]\r\nSSID = \"new\"\r\n");
    EXPECT_EQ(CTempFolder::Mode(strPath), 0600u);
    // A single entry means the data written before Commit left no separate file behind.
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(BackupWriterOnDisk, NewFileIsOwnerOnlyToo) {
    const std::string strPath = m_folder.Path("fresh.txt");
    // A umask of 0 would let any mode the process asks for through unchanged, so 0600 can only
    // come from the writer itself. The mask is restored right after Create and before any
    // assertion, so a failure cannot leave later tests running with mask 0.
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
        // While the writer is alive, it keeps a second file next to the target.
        EXPECT_EQ(FileCount(), 2u);
    }
    // The writer went out of scope without Commit: the target keeps its old bytes and the extra
    // file is gone.
    EXPECT_EQ(CTempFolder::ReadBytes(strPath), "old contents");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(BackupWriterOnDisk, PlacesThatCannotTakeTheFileFailClearly) {
    const std::string strProtected = m_folder.Path("protected.txt");
    CTempFolder::WriteBytes(strProtected, "keep me");
    ASSERT_EQ(::chmod(strProtected.c_str(), 0444), 0);
    // Root passes permission checks, so the read-only case can only be tested when not running as
    // root.
    const bool bRoot = ::geteuid() == 0;

    struct CPlace {
        std::string strPath;
        std::errc error;
        bool bCheck;
    };
    // An empty path reports no_such_file_or_directory, the same as a path whose folder is missing.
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
        // WriteHeader is still called after a failed Create, and Commit must then fail. A caller
        // that ignores Create's result therefore still writes nothing.
        writer.WriteHeader();
        EXPECT_FALSE(writer.Commit());
    }
    EXPECT_EQ(CTempFolder::ReadBytes(strProtected), "keep me");
    // Only protected.txt remains in the folder: no failed attempt created a file or left a
    // temporary behind.
    EXPECT_EQ(FileCount(), 1u);
}

// --- links and things that are not files --------------------------------------------------

bool IsLink(const std::string& strPath) {
    struct stat info {};
    // lstat examines the link itself, not what it names. A missing path gives false instead of an
    // error.
    return ::lstat(strPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// This is the shortest full backup: Create, then WriteHeader, then Commit. It returns at a failed
// Create so that GetError still holds Create's error.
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
    // The target starts at 0644 so that a 0600 result after each backup is the writer's doing.
    ASSERT_EQ(::chmod(strReal.c_str(), 0644), 0);
    const std::string strDangling = m_folder.Path("real/new.txt");

    struct CLink {
        std::string strLink;
        std::string strNames; // what the link holds
        std::string strFile;  // the file written in the end
    };
    // Relative link text is resolved from the folder holding the link. "../real/ap.txt" works from
    // links/, and "links/relative.cfg" works from the top folder.
    const CLink links[] = {
        {m_folder.Path("links/relative.cfg"), "../real/ap.txt", strReal},
        {m_folder.Path("links/absolute.cfg"), strReal, strReal},
        // A chain: a link to the relative link above.
        {m_folder.Path("chain.cfg"), "links/relative.cfg", strReal},
        // A link to nothing: the file it names is created.
        {m_folder.Path("links/dangling.cfg"), "../real/new.txt", strDangling},
    };
    // All links exist before the first backup, so the chain entry can pass through relative.cfg.
    for (const CLink& link : links)
        std::filesystem::create_symlink(link.strNames, link.strLink);
    for (const CLink& link : links) {
        SCOPED_TRACE(link.strLink);
        // Each earlier round replaced the file with the header, so its old contents are restored
        // before every round.
        CTempFolder::WriteBytes(strReal, "old contents");
        CBackupWriter writer;
        ASSERT_TRUE(Backup(link.strLink, writer)) << writer.GetError().message();
        // equivalent compares the files themselves, so TargetPath may spell the path differently
        // as long as it reaches the same file.
        EXPECT_TRUE(std::filesystem::equivalent(writer.TargetPath(), link.strFile));
        EXPECT_TRUE(IsLink(link.strLink));
        // The link keeps its exact text: the backup replaced the file at the end of the chain, not
        // the link.
        EXPECT_EQ(std::filesystem::read_symlink(link.strLink).string(), link.strNames);
        EXPECT_EQ(CTempFolder::ReadBytes(link.strFile), strHeader);
        EXPECT_EQ(CTempFolder::Mode(link.strFile), 0600u);
    }
    // No temporary file is left anywhere.
    std::size_t nEntries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::recursive_directory_iterator(m_folder.Folder()))
        ++nEntries;
    // The recursive walk lists links as entries without following them. It must find real and
    // links, ap.txt, the new.txt created through the dangling link, and the four links, with no
    // temporary file anywhere.
    EXPECT_EQ(nEntries, 2u + 2u + 4u); // two folders, two files, four links

    // A link to nothing in a folder that does not exist fails like a missing folder.
    const std::string strLost = m_folder.Path("lost.cfg");
    std::filesystem::create_symlink("missing/ap.txt", strLost);
    CBackupWriter lost;
    EXPECT_FALSE(Backup(strLost, lost));
    // A missing folder is an ordinary file system error, not a refused kind of target, so
    // IsTargetRefused stays false.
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
    // sun_path has a fixed size; the path plus its terminating zero must fit, and the memcpy
    // copies that zero too.
    ASSERT_LT(strSocket.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, strSocket.c_str(), strSocket.size() + 1);
    ASSERT_EQ(::bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string strFolder = m_folder.Path("folder");
    std::filesystem::create_directory(strFolder);
    // A device of its own, like /dev/null (only root may make one).
    const std::string strDevice = m_folder.Path("null");
    // Creating a character device needs privilege. When mknod fails, the device case is simply
    // left out of the table.
    const bool bDevice = ::mknod(strDevice.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    // A link to the pipe must be followed and then refused as a pipe. The two loop links name each
    // other, which gives too_many_symbolic_link_levels.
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
    // The count is taken after all the special entries exist, so each refused attempt must add
    // nothing to it.
    const std::size_t nBefore = FileCount();
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.strPath);
        // ResolveBackupTarget alone gives the same error as Create, so the refusal is decided
        // while the path is resolved.
        EXPECT_EQ(ResolveBackupTarget(c.strPath).m_error, c.error);
        CBackupWriter writer;
        EXPECT_FALSE(writer.Create(c.strPath));
        // Even the loop case, whose error is a standard errc rather than a backup-target error,
        // counts as a refused target.
        EXPECT_TRUE(writer.IsTargetRefused());
        EXPECT_EQ(writer.GetError(), c.error);
        // A non-empty message shows that the error category has text for every refusal code.
        EXPECT_FALSE(writer.GetError().message().empty());
        writer.WriteHeader();
        EXPECT_FALSE(writer.Commit());
        EXPECT_EQ(FileCount(), nBefore);
    }
    struct stat info {};
    // The refused pipe, socket and device are still there and still of their kind: refusal neither
    // removes nor replaces them.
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
    // The regular file is swapped for a pipe between Create and Commit, so Commit must check the
    // target again rather than trust what Create saw.
    std::filesystem::remove(strPath);
    ASSERT_EQ(::mkfifo(strPath.c_str(), 0600), 0);
    EXPECT_FALSE(writer.Commit());
    EXPECT_TRUE(writer.IsTargetRefused());
    EXPECT_EQ(writer.GetError(), MakeBackupTargetError(EBackupTargetError::NamedPipe));
    struct stat info {};
    ASSERT_EQ(::lstat(strPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // The pipe is the only entry left: the refused Commit also removed the writer's own file.
    EXPECT_EQ(FileCount(), 1u);
}

// A folder its user may not write into: the old file stays, no temporary file is left.
TEST_F(BackupWriterOnDisk, AFolderThatCannotBeWrittenFailsAndKeepsTheOldFile) {
    const std::string strFolder = m_folder.Path("closed");
    std::filesystem::create_directory(strFolder);
    const std::string strPath = strFolder + "/backup.txt";
    CTempFolder::WriteBytes(strPath, "old contents");
    ASSERT_EQ(::chmod(strPath.c_str(), 0600), 0);
    // The file itself stays writable, but its folder does not. The writer keeps its own file
    // beside the target, as the abandoned-backup test counts, so Create must fail here.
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
        // The temporary folder is opened up so that the unprivileged child can reach closed/ at
        // all.
        ASSERT_EQ(::chmod(m_folder.Folder().c_str(), 0755), 0);
        // The file is handed to the child's uid, so only the folder's mode stands between the
        // child and a write.
        ASSERT_EQ(::chown(strPath.c_str(), 65534, 65534), 0);
        const pid_t nChild = ::fork();
        ASSERT_GE(nChild, 0);
        if (nChild == 0) {
            // The gid must be dropped first: after setuid to a non-root user, setgid would no
            // longer be allowed. _exit skips the parent's destructors and test framework teardown
            // in the child.
            const bool bUser = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            ::_exit(bUser ? attempt() : 3);
        }
        int nStatus = 0;
        ASSERT_EQ(::waitpid(nChild, &nStatus, 0), nChild);
        ASSERT_TRUE(WIFEXITED(nStatus));
        // The child must end normally with status 0. Any other status is one of attempt's codes or
        // a crash.
        EXPECT_EQ(WEXITSTATUS(nStatus), 0);
    }
    EXPECT_EQ(CTempFolder::ReadBytes(strPath), "old contents");
    // The file keeps its bytes and its 0600 mode, and closed/ holds nothing but it.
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
    // A writer that was never created reports a non-empty error_code after Commit, which converts
    // to true.
    EXPECT_TRUE(writer.GetError());
}

// --- links another user may have planted -----------------------------------------------

// The kernel's protected-symlinks rule, case by case: only a link of someone else, in a
// folder that is sticky and writable by everyone and not that someone's own, is refused.
TEST(BackupLinkRule, FollowsWhatTheProtectedSymlinksRuleFollows) {
    constexpr uid_t ROOT = 0;
    constexpr uid_t NOBODY = 65534;
    constexpr uid_t USER = 1000;
    // Each row is evaluated without touching the disk. A link is refused only when its owner is
    // neither the user nor the folder's owner, and the folder is both sticky and writable by
    // others.
    const struct {
        uid_t nLinkOwner;
        mode_t nFolderMode;
        uid_t nFolderOwner;
        uid_t nUser;
        bool bFollow;
    } cases[] = {
        {NOBODY, S_IFDIR | 01777, ROOT, ROOT, false}, // /tmp, someone else's link
        {NOBODY, S_IFDIR | 01773, ROOT, ROOT, false}, // no read for others changes nothing
        {USER, S_IFDIR | 01777, ROOT, NOBODY, false},
        {ROOT, S_IFDIR | 01777, ROOT, ROOT, true}, // one's own link
        {NOBODY, S_IFDIR | 01777, ROOT, NOBODY, true},
        {NOBODY, S_IFDIR | 01777, NOBODY, ROOT, true}, // the folder's owner's link
        {NOBODY, S_IFDIR | 00777, ROOT, ROOT, true},   // not sticky
        {NOBODY, S_IFDIR | 01775, ROOT, ROOT, true},   // not writable by everyone
        {NOBODY, S_IFDIR | 00755, NOBODY, ROOT, true},
    };
    // The folder mode is printed in octal so that a failure shows the sticky and permission bits
    // readably; std::dec restores decimal for the uids after it.
    for (const auto& c : cases)
        EXPECT_EQ(MayFollowLink(c.nLinkOwner, c.nFolderMode, c.nFolderOwner, c.nUser), c.bFollow)
            << "link of " << c.nLinkOwner << ", folder " << std::oct << c.nFolderMode << std::dec
            << " of " << c.nFolderOwner << ", user " << c.nUser;
}

// A shared sticky folder like /tmp with links of user nobody in it, pointing at a file
// only root may write: each is refused, naming the link, and nothing is written.
TEST_F(BackupWriterOnDisk, RefusesALinkAnotherUserPlantedInASharedFolder) {
    // Only root may change a link's owner with lchown, so other users skip this test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user (lchown)";
    constexpr uid_t NOBODY = 65534;
    const std::string strSecret = m_folder.Path("secret");
    std::filesystem::create_directory(strSecret);
    // secret/ is root-only, so reaching important through a link planted by nobody would be the
    // only way for that link to matter.
    ASSERT_EQ(::chmod(strSecret.c_str(), 0700), 0);
    const std::string strImportant = strSecret + "/important";
    CTempFolder::WriteBytes(strImportant, "keep me");
    const std::string strShared = m_folder.Path("shared");
    std::filesystem::create_directory(strShared);
    ASSERT_EQ(::chmod(strShared.c_str(), 01777), 0);
    // lchown changes the owner of the link itself; chown would follow it and change the target.
    auto plant = [&](const std::string& strTarget, const std::string& strLink) {
        std::filesystem::create_symlink(strTarget, strLink);
        ASSERT_EQ(::lchown(strLink.c_str(), NOBODY, NOBODY), 0) << strLink;
    };
    const std::string strLink = strShared + "/ap4.cfg";
    plant(strImportant, strLink);
    const std::string strFolderLink = strShared + "/backups";
    // Paths through this folder link reach secret/. Both an existing file and a not-yet-existing
    // one are tested below.
    plant("../secret", strFolderLink);
    // Root's own link to nobody's: the chain is refused at nobody's link.
    const std::string strOwn = m_folder.Path("mine.cfg");
    std::filesystem::create_symlink("shared/ap4.cfg", strOwn);

    // strLink records which link gets blamed. For root's own chain, it is nobody's link inside it.
    // For paths through the folder link, it is that folder link, even for new.cfg, which does not
    // exist.
    const struct {
        std::string strPath;
        std::string strLink; // the link named
    } cases[] = {
        {strLink, strLink},
        {strOwn, strLink},
        {strFolderLink + "/important", strFolderLink},
        {strFolderLink + "/new.cfg", strFolderLink},
    };
    const std::error_code foreign = MakeBackupTargetError(EBackupTargetError::ForeignLink);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strPath);
        const CBackupTarget target = ResolveBackupTarget(c.strPath);
        EXPECT_EQ(target.m_error, foreign);
        EXPECT_EQ(target.m_strLink, c.strLink);
        CBackupWriter writer;
        EXPECT_FALSE(Backup(c.strPath, writer));
        EXPECT_TRUE(writer.IsTargetRefused());
        EXPECT_EQ(writer.GetError(), foreign);
        // IsLinkRefusal treats ForeignLink as a refusal about a link, and RefusedLink names the
        // same link that ResolveBackupTarget found.
        EXPECT_TRUE(IsLinkRefusal(writer.GetError()));
        EXPECT_EQ(writer.RefusedLink(), c.strLink);
        EXPECT_EQ(CTempFolder::ReadBytes(strImportant), "keep me");
        EXPECT_TRUE(IsLink(strLink));
    }
    // shared/ still holds just the two planted links and secret/ just important: no refused
    // attempt created anything.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(strShared), {}), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(strSecret), {}), 1);

    // The rule's other ways through, on disk: the folder's owner's link, a folder that is
    // not sticky, and a link of one's own.
    const std::string strHeader = "[Brisca Backup Configuration]\r\n";
    // Each run restores important and backs up through nobody's link. The link must be followed,
    // the header must land in important, and the link must stay in place.
    auto followed = [&](const char* pszWhy) {
        SCOPED_TRACE(pszWhy);
        CTempFolder::WriteBytes(strImportant, "keep me");
        CBackupWriter writer;
        EXPECT_TRUE(Backup(strLink, writer)) << writer.GetError().message();
        EXPECT_EQ(CTempFolder::ReadBytes(strImportant), strHeader);
        EXPECT_TRUE(IsLink(strLink));
    };
    // With nobody owning the folder, the link's owner is the folder's owner, which the rule
    // allows.
    ASSERT_EQ(::chown(strShared.c_str(), NOBODY, NOBODY), 0);
    followed("the folder is nobody's too");
    ASSERT_EQ(::chown(strShared.c_str(), 0, 0), 0);
    // With ownership back to root, removing the sticky bit is enough to make the link followable.
    ASSERT_EQ(::chmod(strShared.c_str(), 0777), 0);
    followed("the folder is not sticky");
    ASSERT_EQ(::chmod(strShared.c_str(), 01777), 0);
    // The folder is sticky again, but the link now belongs to the user running the backup.
    ASSERT_EQ(::lchown(strLink.c_str(), 0, 0), 0);
    followed("the link is root's own");
}

// A name anyone can predict (a fleet's, by MAC address) is never a link, not even one's own;
// links among its folders follow the rule as usual.
TEST_F(BackupWriterOnDisk, ANamePickedByMacIsNeverWrittenThroughALink) {
    const std::string strReal = m_folder.Path("real.cfg");
    CTempFolder::WriteBytes(strReal, "old contents");
    const std::string strByMac = m_folder.Path("0090D1000004.cfg");
    std::filesystem::create_symlink("real.cfg", strByMac);
    const std::error_code link = MakeBackupTargetError(EBackupTargetError::Link);
    // NoneAtTheName refuses a link at the final name even when the link is one's own. The error
    // kind is Link, not ForeignLink.
    EXPECT_EQ(ResolveBackupTarget(strByMac, EBackupLinks::NoneAtTheName).m_error, link);
    CBackupWriter writer;
    EXPECT_FALSE(writer.Create(strByMac, EBackupLinks::NoneAtTheName));
    EXPECT_TRUE(writer.IsTargetRefused());
    EXPECT_EQ(writer.GetError(), link);
    EXPECT_EQ(writer.RefusedLink(), strByMac);
    EXPECT_FALSE(writer.GetError().message().empty());
    EXPECT_EQ(CTempFolder::ReadBytes(strReal), "old contents");
    // Only real.cfg and the link exist, so the refused Create left nothing behind.
    EXPECT_EQ(FileCount(), 2u);

    // Through a linked folder of one's own, to a plain file: written.
    std::filesystem::create_directory(m_folder.Path("fleet"));
    std::filesystem::create_symlink("fleet", m_folder.Path("to-fleet"));
    CBackupWriter inFolder;
    // NoneAtTheName only applies to the last name. The folder link to-fleet is one's own and is
    // followed as usual.
    ASSERT_TRUE(
        inFolder.Create(m_folder.Path("to-fleet/0090D1000004.cfg"), EBackupLinks::NoneAtTheName))
        << inFolder.GetError().message();
    inFolder.WriteHeader();
    ASSERT_TRUE(inFolder.Commit());
    EXPECT_TRUE(std::filesystem::is_regular_file(m_folder.Path("fleet/0090D1000004.cfg")));

    // A link put in the name's place while the backup ran is not written through either.
    const std::string strLater = m_folder.Path("0090D1000005.cfg");
    CBackupWriter later;
    // No link exists yet at Create time; one is planted before Commit, so Commit must check the
    // name again.
    ASSERT_TRUE(later.Create(strLater, EBackupLinks::NoneAtTheName));
    later.WriteHeader();
    std::filesystem::create_symlink("real.cfg", strLater);
    EXPECT_FALSE(later.Commit());
    EXPECT_EQ(later.GetError(), link);
    EXPECT_EQ(later.RefusedLink(), strLater);
    // The planted link is neither removed nor written through, and real.cfg keeps its bytes.
    EXPECT_TRUE(IsLink(strLater));
    EXPECT_EQ(CTempFolder::ReadBytes(strReal), "old contents");
}

// Relative paths are walked from the current folder, "." and ".." included.
TEST_F(BackupWriterOnDisk, RelativePathsStartAtTheCurrentFolder) {
    // The previous folder is restored right after Backup and before any assertion, so a failure
    // cannot leave later tests in sub/.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::create_directory(m_folder.Path("sub"));
    std::filesystem::current_path(m_folder.Path("sub"));
    CBackupWriter writer;
    // Walked from sub/: "." stays in sub/, ".." goes up, "sub" goes back in, and ".." goes up
    // again, so the file lands as up.cfg in the temporary folder.
    const bool bWritten = Backup("./../sub/../up.cfg", writer);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(bWritten) << writer.GetError().message();
    // TargetPath stays relative to the current folder: the "." and the "sub/.." pair are dropped,
    // leaving "../up.cfg".
    EXPECT_EQ(writer.TargetPath(), "../up.cfg");
    EXPECT_EQ(CTempFolder::ReadBytes(m_folder.Path("up.cfg")), "[Brisca Backup Configuration]\r\n");
    // The two entries are sub/ and up.cfg; no temporary file remains.
    EXPECT_EQ(FileCount(), 2u);
}

// --- the folder of a fleet backup --------------------------------------------------------

TEST_F(BackupWriterOnDisk, AFleetFolderIsMadeOwnerOnlyWhenItsParentIsThere) {
    // With the umask at 0, a 0700 result can only come from MakeBackupFolder itself. The mask is
    // restored before the checks.
    const mode_t nOldMask = ::umask(0);
    bool bCreated = false;
    const std::string strNew = m_folder.Path("new");
    // The returned error_code is empty on success, and bCreated tells whether the folder was newly
    // made.
    const std::error_code made = MakeBackupFolder(strNew, bCreated);
    ::umask(nOldMask);
    EXPECT_FALSE(made) << made.message();
    EXPECT_TRUE(bCreated);
    EXPECT_TRUE(std::filesystem::is_directory(strNew));
    EXPECT_EQ(CTempFolder::Mode(strNew), 0700u);

    // There already: taken as it is.
    ASSERT_EQ(::chmod(strNew.c_str(), 0750), 0);
    // An existing folder is accepted untouched: its 0750 stays and bCreated is false.
    EXPECT_FALSE(MakeBackupFolder(strNew, bCreated));
    EXPECT_FALSE(bCreated);
    EXPECT_EQ(CTempFolder::Mode(strNew), 0750u);

    const std::string strFile = m_folder.Path("file");
    CTempFolder::WriteBytes(strFile, "x");
    std::filesystem::create_symlink("nowhere", m_folder.Path("dangling"));
    const struct {
        std::string strPath;
        std::errc error;
    } refused[] = {
        {m_folder.Path("missing/new"), std::errc::no_such_file_or_directory},
        {"", std::errc::no_such_file_or_directory},
        {strFile, std::errc::not_a_directory},
        {m_folder.Path("dangling"), std::errc::not_a_directory},
    };
    // Each failure also resets bCreated to false. A missing parent is not created, as the final
    // check on missing/ confirms.
    for (const auto& c : refused) {
        EXPECT_EQ(MakeBackupFolder(c.strPath, bCreated), std::make_error_code(c.error))
            << c.strPath;
        EXPECT_FALSE(bCreated);
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("missing")));
}

} // namespace
