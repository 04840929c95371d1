// SPDX-License-Identifier: GPL-3.0-or-later
// Folders and files of the program's own are trusted only when the user (or root) owns them
// and nobody else may write to them; links are followed only as the protected-symlinks rule
// follows them, for reading as for writing.

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/PathWalk.h"
#include "common/RegularFile.h"
#include "support/TempFolder.h"

namespace orvan::test {
namespace {

namespace fs = std::filesystem;

// User id the cases hand folders, files and links to when they must belong to someone else; only
// root may chown to it, so the cases that need it check IsRoot first.
constexpr uid_t NOBODY = 65534;

// Effective uid 0 is what lets chown and lchown give a path to another user, so the tests use it
// to decide whether to run or skip those cases.
bool IsRoot() {
    return ::geteuid() == 0;
}

// Builds state/orvanap/journal inside a fresh temporary folder, each level at 0700, so every
// ownership and mode check passes until a case loosens exactly one level.
class OwnedFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temp.IsValid());
        m_strRoot = m_temp.Path("state");
        // create_directories makes all three levels in one call; the chmod loop then sets each one
        // to exactly 0700, whatever the umask left.
        fs::create_directories(m_strRoot + "/orvanap/journal");
        for (const std::string& strFolder :
             {m_strRoot, m_strRoot + "/orvanap", m_strRoot + "/orvanap/journal"})
            ASSERT_EQ(::chmod(strFolder.c_str(), 0700), 0);
    }
    std::string Journal() const { return m_strRoot + "/orvanap/journal"; }

    CTempFolder m_temp;
    std::string m_strRoot;
};

TEST_F(OwnedFolders, EveryFolderFromTheRootDownMustBeTheUsersAndWritableByNobodyElse) {
    struct CCase {
        const char* pszName;
        // Root, middle folder or journal: whichever one is changed must come back as strFault,
        // which tells the three levels apart.
        std::string strFolder; // changed before the open, back after it
        mode_t nMode;
        bool bNobody; // owned by user nobody (only root can do that)
        EPathError eError;
    };
    const CCase cases[] = {
        {"group may write the root", m_strRoot, 0770, false, EPathError::WritableByOthers},
        {"everyone may write a folder below", m_strRoot + "/orvanap", 0757, false,
         EPathError::WritableByOthers},
        {"sticky and everyone's", Journal(), 01777, false, EPathError::WritableByOthers},
        {"another user's root", m_strRoot, 0700, true, EPathError::NotOwned},
        {"another user's folder below", m_strRoot + "/orvanap", 0755, true, EPathError::NotOwned},
        {"another user's journal", Journal(), 0700, true, EPathError::NotOwned},
    };
    // Each case changes one folder, opens, then puts back 0700 (and root as owner where it
    // chowned), so the next case starts from the fixture's state again.
    for (const CCase& c : cases) {
        if (c.bNobody && !IsRoot())
            continue;
        ASSERT_EQ(::chmod(c.strFolder.c_str(), c.nMode), 0);
        if (c.bNobody) {
            ASSERT_EQ(::chown(c.strFolder.c_str(), NOBODY, NOBODY), 0);
        }
        // A failure from any level from the root down to the journal makes the whole open fail,
        // even though the journal is the only folder asked for.
        const COwnedFolder folder = OpenOwnedFolder(m_strRoot, Journal(), true);
        EXPECT_FALSE(folder) << c.pszName;
        EXPECT_EQ(folder.error, MakePathError(c.eError)) << c.pszName;
        EXPECT_EQ(folder.strFault, c.strFolder) << c.pszName;
        ASSERT_EQ(::chmod(c.strFolder.c_str(), 0700), 0);
        if (c.bNobody) {
            ASSERT_EQ(::chown(c.strFolder.c_str(), 0, 0), 0);
        }
    }
    // With every folder restored, the same open succeeds again, which shows each failure came from
    // that case's single change.
    EXPECT_TRUE(OpenOwnedFolder(m_strRoot, Journal(), true));
    // Above the root nothing is asked: /tmp is everyone's.
    EXPECT_TRUE(OpenOwnedFolder(m_strRoot, Journal(), false));
}

TEST_F(OwnedFolders, NoLinkIsFollowedBelowTheRootAndWhatIsMissingIsMadePrivate) {
    const std::string strElsewhere = m_temp.Path("elsewhere");
    fs::create_directory(strElsewhere);
    ASSERT_EQ(::chmod(strElsewhere.c_str(), 0700), 0);
    // The link leads to a private folder of the user's own, yet it is still refused: what matters
    // is that the name is a link, not where it points.
    fs::create_directory_symlink(strElsewhere, Journal() + "/0090D1000004");
    const COwnedFolder journal = OpenOwnedFolder(m_strRoot, Journal(), false);
    ASSERT_TRUE(journal);
    const COwnedFolder linked = OpenOwnedSubfolder(journal, "0090D1000004", true);
    EXPECT_EQ(linked.error, MakePathError(EPathError::Link));
    EXPECT_EQ(linked.strFault, Journal() + "/0090D1000004");

    // A name that does not exist yet is made, and it must come out 0700.
    const COwnedFolder made = OpenOwnedSubfolder(journal, "0090D1000003", true);
    ASSERT_TRUE(made);
    struct stat info {};
    ASSERT_EQ(::stat((Journal() + "/0090D1000003").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // A name of ".." would climb out of the journal; it is turned down as invalid_argument, not as
    // one of the path errors.
    EXPECT_EQ(OpenOwnedSubfolder(journal, "..", true).error, std::errc::invalid_argument);
    // A state home that is not there yet is made, 0700 all the way down.
    const std::string strFresh = m_temp.Path("home/.local/state");
    // Every missing level down to the journal is made; the stat below checks a middle level to
    // show that the levels above the leaf are made 0700 too.
    ASSERT_TRUE(OpenOwnedFolder(strFresh, strFresh + "/orvanap/journal", true));
    ASSERT_EQ(::stat((strFresh + "/orvanap").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(OwnedFolders, AFileMustBeAPlainFileOfTheUsersThatNobodyElseMayWrite) {
    const COwnedFolder journal = OpenOwnedFolder(m_strRoot, Journal(), false);
    ASSERT_TRUE(journal);
    const std::string strFile = Journal() + "/index.jsonl";
    CTempFolder::WriteBytes(strFile, "{}\n");
    std::error_code error;
    // Opens read-only and closes at once, so no descriptor is left open; only success is returned,
    // and the reason for a failure lands in error, which is captured by reference.
    auto open = [&] {
        const int fd = OpenOwnedFile(journal, "index.jsonl", O_RDONLY, error);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    };
    ASSERT_EQ(::chmod(strFile.c_str(), 0600), 0);
    EXPECT_TRUE(open());
    // 0620 lets the group write, so the file is refused although its owner and type are right.
    ASSERT_EQ(::chmod(strFile.c_str(), 0620), 0);
    EXPECT_FALSE(open());
    EXPECT_EQ(error, MakePathError(EPathError::WritableByOthers));
    ASSERT_EQ(::chmod(strFile.c_str(), 0600), 0);
    if (IsRoot()) {
        ASSERT_EQ(::chown(strFile.c_str(), NOBODY, NOBODY), 0);
        EXPECT_FALSE(open());
        EXPECT_EQ(error, MakePathError(EPathError::NotOwned));
        ASSERT_EQ(::chown(strFile.c_str(), 0, 0), 0);
    }
    fs::remove(strFile);
    // A dangling link named like the file: never created where it points.
    const std::string strTarget = m_temp.Path("planted");
    fs::create_symlink(strTarget, strFile);
    // With O_CREAT, an open that followed the dangling link would create strTarget; the exists
    // check below shows the refusal came before anything was made.
    EXPECT_LT(OpenOwnedFile(journal, "index.jsonl", O_WRONLY | O_CREAT | O_APPEND, error), 0);
    EXPECT_EQ(error, MakePathError(EPathError::Link));
    EXPECT_FALSE(fs::exists(strTarget));
    fs::remove(strFile);
    // An O_RDONLY open of a FIFO with no writer would block, so the test would hang unless the
    // FIFO is refused without waiting.
    ASSERT_EQ(::mkfifo(strFile.c_str(), 0600), 0);
    EXPECT_FALSE(open()); // and never waited on
    EXPECT_EQ(error, MakePathError(EPathError::NotRegularFile));
}

// Reading follows links as writing does: one another user planted in a shared sticky folder
// is not followed, one in a folder only its owner may write is.
TEST(ReadingThroughLinks, FollowsOnlyWhatTheProtectedSymlinksRuleFollows) {
    if (!IsRoot())
        GTEST_SKIP() << "only root can give a link to another user (lchown)";
    CTempFolder temp;
    const std::string strFile = temp.Path("ap2.cfg");
    CTempFolder::WriteBytes(strFile, "[Brisca Backup Configuration]\r\n");
    const std::string strShared = temp.Path("shared");
    const std::string strPrivate = temp.Path("private");
    fs::create_directory(strShared);
    fs::create_directory(strPrivate);
    // The shared folder is sticky and everyone's, as /tmp is; the private one only its owner,
    // root, may write.
    ASSERT_EQ(::chmod(strShared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(strPrivate.c_str(), 0755), 0);
    for (const std::string& strFolder : {strShared, strPrivate}) {
        fs::create_symlink(strFile, strFolder + "/0090D1000004.cfg");
        // lchown changes the owner of the link itself, not of ap2.cfg, so in both folders the link
        // belongs to another user.
        ASSERT_EQ(::lchown((strFolder + "/0090D1000004.cfg").c_str(), NOBODY, NOBODY), 0);
    }
    std::string strText;
    // In the sticky, world-writable folder, a link owned by neither the folder's owner nor the
    // reader is not followed.
    EXPECT_EQ(ReadRegularFile(strShared + "/0090D1000004.cfg", 4096, strText),
              MakePathError(EPathError::ForeignLink));
    // A refused read leaves the output string empty.
    EXPECT_TRUE(strText.empty());
    // The same kind of link in a folder only root may write is followed, and the whole file comes
    // back, well inside the 4096-byte limit.
    EXPECT_EQ(ReadRegularFile(strPrivate + "/0090D1000004.cfg", 4096, strText), std::error_code());
    EXPECT_EQ(strText, "[Brisca Backup Configuration]\r\n");
}

} // namespace
} // namespace orvan::test
