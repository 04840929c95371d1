// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs look for their data: beside themselves (a build tree), in
// share/orvanap beside their folder (an installed or unpacked package), then in the folder
// the build was configured to install to; and what they say when the MIB is in none.

#include <filesystem>

#include <gtest/gtest.h>

#include "common/Platform.h"
#include "snmp/SnmpComponent.h"

using namespace orvan;
namespace fs = std::filesystem;

namespace {

fs::path BinFolder() {
    return fs::canonical(ORVANAP_BIN_DIR);
}

} // namespace

TEST(DataFolders, BesideTheProgramThenShareBesideItsFolderThenTheInstallFolder) {
    EXPECT_EQ(ExecutableFolder(), BinFolder());
    const std::vector<fs::path> expected{BinFolder(),
                                         BinFolder().parent_path() / "share" / "orvanap",
                                         fs::path(ORVANAP_DATA_INSTALL_DIR)};
    EXPECT_EQ(DataFolders(), expected);
}

TEST(MibLookup, LookedForInEveryDataFolderAndFoundBesideTheProgram) {
    const std::vector<std::string> candidates = MibFileCandidates();
    ASSERT_EQ(candidates.size(), DataFolders().size());
    for (std::size_t i = 0; i < candidates.size(); ++i)
        EXPECT_EQ(candidates[i], (DataFolders()[i] / "KV93L204.mib").string());
    EXPECT_EQ(FindMibFile(), (BinFolder() / "KV93L204.mib").string());
}

TEST(MibLookup, NoneFoundNamesEveryPlaceLookedIn) {
    CSnmpMib mib;
    try {
        mib.LoadMib(std::string());
        FAIL() << "an empty path loaded";
    } catch (const CSnmpException& e) {
        EXPECT_EQ(e.Source(), "SNMP MIB: ");
        EXPECT_NE(e.Description().find("Cannot find the MIB file KV93L204.mib"), std::string::npos);
        for (const std::string& strCandidate : MibFileCandidates())
            EXPECT_NE(e.Description().find(strCandidate), std::string::npos) << strCandidate;
    }
    EXPECT_FALSE(mib.IsLoaded());
}
