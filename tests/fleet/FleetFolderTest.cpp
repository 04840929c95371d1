// SPDX-License-Identifier: GPL-3.0-or-later
// The restore folder of a fleet: which file each MAC address gets, and which files no access
// point gets, for the command line and the desktop program alike.

#include <filesystem>

#include <gtest/gtest.h>

#include "operations/Fleet.h"
#include "support/TempFolder.h"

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

} // namespace
} // namespace orvan::test
