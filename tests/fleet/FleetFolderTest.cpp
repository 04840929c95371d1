// SPDX-License-Identifier: GPL-3.0-or-later
// The restore folder of a fleet: which file each MAC address gets, and which files no access
// point gets, for the command line and the desktop program alike.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "operations/Fleet.h"
#include "support/TempFolder.h"
#include "words/Words.h"

namespace orvan::test {
namespace {

constexpr CMacAddress MAC_03{0x00, 0x90, 0xD1, 0x00, 0x00, 0x03};
constexpr CMacAddress MAC_04{0x00, 0x90, 0xD1, 0x00, 0x00, 0x04};
constexpr CMacAddress MAC_05{0x00, 0x90, 0xD1, 0x00, 0x00, 0x05};
constexpr CMacAddress MAC_06{0x00, 0x90, 0xD1, 0x00, 0x00, 0x06};

TEST(FleetFolder, EachMacAddressGetsTheOneFileNamedByItAndTwoFilesNamingOneGetNeither) {
    CTempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const std::string strOwn = folder.Write("0090D1000003.cfg", "a").string();
    // Another spelling of the name counts as naming the address too.
    const std::string strListed = folder.Write("00-90-d1-00-00-04.txt", "b").string();
    const std::string strFirst = folder.Write("0090D1000005.cfg", "c").string();
    const std::string strSecond = folder.Write("00:90:D1:00:00:05.cfg", "d").string();
    const std::string strNotes = folder.Write("notes.txt", "e").string();
    // Separators that change half-way name no address.
    const std::string strMixed = folder.Write("00-90-D1-00-00:06.cfg", "f").string();
    std::filesystem::create_directory(folder.Folder() / "0090D1000006.cfg");

    const CFleetFolderIndex index = IndexFleetFolder(folder.Folder().string());
    EXPECT_EQ(index.FileOf(MAC_03), strOwn);
    EXPECT_EQ(index.FileOf(MAC_04), strListed);
    // Which of the two to write back is not ours to guess: neither is used, both are named.
    EXPECT_EQ(index.FileOf(MAC_05), std::nullopt);
    ASSERT_TRUE(index.m_byMac.contains(MAC_05));
    EXPECT_EQ(index.m_byMac.at(MAC_05), (std::vector<std::string>{strFirst, strSecond}));
    EXPECT_EQ(index.FileOf(MAC_06), std::nullopt);
    EXPECT_FALSE(index.m_byMac.contains(MAC_06));
    EXPECT_EQ(index.m_withoutMac, (std::vector<std::string>{strMixed, strNotes}));

    EXPECT_TRUE(IndexFleetFolder(folder.Path("gone")).m_byMac.empty());
}

// A refusal as the rows word it; "restored from" for none.
std::string Shown(std::optional<EFleetFileRefusal> eRefusal) {
    return eRefusal ? FleetFileRefusalText(*eRefusal) : "restored from";
}

// What the index made of the one file named by MAC_03 in strFolder.
std::string FateOfFile(const std::string& strFolder) {
    const CFleetFolderIndex index = IndexFleetFolder(strFolder);
    if (index.FileOf(MAC_03))
        return Shown(std::nullopt);
    if (index.m_refused.size() != 1u)
        return std::to_string(index.m_refused.size()) + " refused";
    return Shown(index.m_refused[0].m_eRefusal);
}

// A file is restored from only when nobody else could have written it: its group and
// others may not write it, nor the folder it is in unless the sticky bit keeps everyone to
// their own files. Reading is no writing.
TEST(FleetFolder, RefusesAFileItsGroupOrOthersCouldHaveWritten) {
    using enum EFleetFileRefusal;
    const struct {
        mode_t nFolderMode;
        mode_t nFileMode;
        std::optional<EFleetFileRefusal> eRefusal;
    } cases[] = {
        {0700, 0600, std::nullopt},  {0755, 0644, std::nullopt},  {0770, 0600, SharedFolder},
        {0730, 0600, SharedFolder},  {0702, 0600, SharedFolder},  {0777, 0600, SharedFolder},
        {01777, 0600, std::nullopt}, {01770, 0600, std::nullopt}, {0700, 0620, Writable},
        {0700, 0660, Writable},      {0700, 0602, Writable},      {0700, 0666, Writable},
        {0777, 0660, Writable}, // the file's own fault is named first
    };
    for (const auto& c : cases) {
        CTempFolder folder;
        ASSERT_TRUE(folder.IsValid());
        const std::string strFile = folder.Write("0090D1000003.cfg", "a").string();
        ASSERT_EQ(::chmod(strFile.c_str(), c.nFileMode), 0);
        ASSERT_EQ(::chmod(folder.Folder().c_str(), c.nFolderMode), 0);
        EXPECT_EQ(FateOfFile(folder.Folder().string()), Shown(c.eRefusal))
            << "folder " << std::oct << c.nFolderMode << ", file " << c.nFileMode;
    }
}

// Who owns what on the way: a file or a folder of another user is theirs to change, and a
// link another user planted in a shared sticky folder is theirs to point anywhere, at
// another access point's file of ours say.
TEST(FleetFolder, RefusesWhatAnotherUserOwnsOnTheWay) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file, folder or link to another user";
    using enum EFleetFileRefusal;
    constexpr uid_t NOBODY = 65534;
    CTempFolder root;
    ASSERT_TRUE(root.IsValid());
    // Root's own backups, and a shared folder like /tmp.
    const std::string strOwn = root.Path("own");
    std::filesystem::create_directory(strOwn);
    ASSERT_EQ(::chmod(strOwn.c_str(), 0700), 0);
    const std::string strOther = root.Write("own/0090D1000004.cfg", "b").string();
    const std::string strShared = root.Path("shared");
    std::filesystem::create_directory(strShared);
    ASSERT_EQ(::chmod(strShared.c_str(), 01777), 0);
    const auto make = [&](const std::string& strName, mode_t nMode, uid_t nOwner) {
        const std::string strFolder = root.Path(strName);
        std::filesystem::create_directory(strFolder);
        EXPECT_EQ(::chmod(strFolder.c_str(), nMode), 0);
        EXPECT_EQ(::chown(strFolder.c_str(), nOwner, nOwner), 0);
        return strFolder;
    };
    const auto plant = [](const std::string& strTarget, const std::string& strLink, uid_t nOwner) {
        std::filesystem::create_symlink(strTarget, strLink);
        EXPECT_EQ(::lchown(strLink.c_str(), nOwner, nOwner), 0) << strLink;
    };

    const std::string strTheirs = make("theirs", 0755, NOBODY);
    root.Write("theirs/0090D1000003.cfg", "a");
    const std::string strTheirsSticky = make("theirs-sticky", 01777, NOBODY);
    root.Write("theirs-sticky/0090D1000003.cfg", "a");
    const std::string strTheirFile = make("their-file", 0700, 0);
    ASSERT_EQ(::chown(root.Write("their-file/0090D1000003.cfg", "a").c_str(), NOBODY, NOBODY), 0);
    // In the shared folder: nobody's link to root's file of another access point, and
    // root's own link to it.
    const std::string strPlanted = make("planted", 01777, 0);
    plant(strOther, strPlanted + "/0090D1000003.cfg", NOBODY);
    const std::string strOwnLink = make("own-link", 01777, 0);
    plant(strOther, strOwnLink + "/0090D1000003.cfg", 0);
    // A folder reached through nobody's link in the shared folder.
    const std::string strMine = make("mine", 0700, 0);
    root.Write("mine/0090D1000003.cfg", "a");
    const std::string strWay = strShared + "/backups";
    plant(strMine, strWay, NOBODY);

    // Where the kernel refuses such links itself (fs.protected_symlinks), the folder behind
    // one cannot even be listed.
    std::ifstream protectedLinks("/proc/sys/fs/protected_symlinks");
    int nProtected = 0;
    const bool bKernelRefuses = (protectedLinks >> nProtected) && nProtected != 0;

    const struct {
        std::string strFolder;
        std::string strFate;
    } cases[] = {
        {strTheirs, Shown(SharedFolder)},
        {strTheirsSticky, Shown(SharedFolder)},
        {strTheirFile, Shown(OtherOwner)},
        {strPlanted, Shown(ForeignLink)},
        {strOwnLink, Shown(std::nullopt)},
        {strMine, Shown(std::nullopt)},
        {strWay, bKernelRefuses ? "0 refused" : Shown(ForeignLink)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FateOfFile(c.strFolder), c.strFate) << c.strFolder;
}

} // namespace
} // namespace orvan::test
