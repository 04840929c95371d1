// SPDX-License-Identifier: GPL-3.0-or-later
// backup, restore and upgrade on the simulator.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "files/ConfigFile.h"
#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan::test {
namespace {

using CliFiles = CCliSimTest;

// Opens in binary mode so the CRLF line ends of a backup are compared byte for byte; a path that
// cannot be opened yields an empty string rather than an error.
std::string ReadWholeFile(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One round trip: settings, MAC table, filter switch and password are saved, then all changed,
// then restored, and each must match its state at backup time.
TEST_F(CliFiles, BackupChangeRestoreBringsEveryValueBack) {
    // Each value here differs from the one set after the backup, so a value the restore left out
    // would show up in the comparison with before.
    ASSERT_EQ(Cli({"set", "127.0.0.4", "--name", "Lobby", "--ssid", "guests", "--channel", "4",
                   "--rts", "1024", "--dhcp", "on", "--ssid-broadcast", "off"})
                  .nStatus,
              0);
    // The three addresses are added out of order, and the list text captured below is later
    // compared verbatim, so the restore must rebuild the table exactly as it is listed.
    ASSERT_EQ(
        Cli({"mac", "127.0.0.4", "add", "0090D1000003", "0090D1000001", "0090D1000002"}).nStatus,
        0);
    ASSERT_EQ(Cli({"mac", "127.0.0.4", "filter", "on"}).nStatus, 0);
    const std::map<std::string, std::string> before = Show("127.0.0.4");
    const std::string strMacBefore = Cli({"mac", "127.0.0.4", "list"}).strOut;

    // The temporary file is made only for its folder; the backup goes to a new name in that
    // folder, so the command has to create the file.
    const CTempFile folder("", "unused");
    const std::string strBackup = folder.Folder() + "/ap4.cfg";
    CCliResult result = Cli({"backup", "127.0.0.4", strBackup});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    // The count of 3 matches the three addresses added above.
    EXPECT_EQ(result.strOut,
              "The settings of 127.0.0.4 were saved to " + strBackup + " with 3 MAC addresses.\n");
    // The file keeps the password only scrambled, and only its owner may read it.
    const std::string strFile = ReadWholeFile(strBackup);
    // rfind with position 0 is a starts-with test: the section header must be the very first line,
    // with AP_Name right after it, both ending in CRLF.
    EXPECT_EQ(strFile.rfind("[Brisca Backup Configuration]\r\nAP_Name = \"Lobby\"\r\n", 0), 0u);
    EXPECT_NE(strFile.find("Community_String = \"fy~t|u\"\r\n"), std::string::npos);
    EXPECT_EQ(strFile.find("vindle"), std::string::npos);
    struct stat status {};
    ASSERT_EQ(stat(strBackup.c_str(), &status), 0);
    // Only the permission bits are kept by the mask; 0600 means read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Every value saved above is changed here, one MAC address is dropped and the filter is
    // switched off, so the restore has something to undo in each part.
    ASSERT_EQ(Cli({"set", "127.0.0.4", "--name", "Other", "--ssid", "x", "--channel", "9", "--rts",
                   "0", "--dhcp", "off", "--ssid-broadcast", "on"})
                  .nStatus,
              0);
    ASSERT_EQ(Cli({"mac", "127.0.0.4", "remove", "0090D1000002"}).nStatus, 0);
    ASSERT_EQ(Cli({"mac", "127.0.0.4", "filter", "off"}).nStatus, 0);
    const CTempFile newPassword("Changed1\n");
    // After this the access point answers only to Changed1, which is why every later command
    // against it must give that password until the restore.
    ASSERT_EQ(Cli({"passwd", "127.0.0.4", "--new-password-file", newPassword.Path()}).nStatus, 0);
    // Shown with the new password, the settings must differ from the snapshot; otherwise the
    // restore below would prove nothing.
    ASSERT_NE(Show("127.0.0.4", "Changed1"), before);

    // The current password is passed as the command's password, because the access point no longer
    // accepts the one the fixture uses by default.
    result = Cli({"restore", "127.0.0.4", strBackup}, std::string("Changed1"));
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_TRUE(StartsWith(result.strOut, "The settings of 127.0.0.4 were restored from " +
                                              strBackup + "; the access point restarts.\n"))
        << result.strOut;
    // An empty error stream means no warnings: nothing in the file was skipped or kept at its
    // current value.
    EXPECT_TRUE(result.strErr.empty()) << result.strErr;
    // The password came back with the rest.
    EXPECT_EQ(Show("127.0.0.4", "vindle"), before);
    // The list must again hold the address removed above, in the same order.
    EXPECT_EQ(Cli({"mac", "127.0.0.4", "list"}).strOut, strMacBefore);
}

// A backup from an address that never answers must leave an existing file at that path byte for
// byte as it was.
TEST_F(CliFiles, BackupNeverTouchesAFileBeforeTheAccessPointAnswers) {
    const CTempFile existing("a good old backup\r\n", "ap.cfg");
    CCliResult result = Cli({"backup", "127.0.0.99", existing.Path()});
    EXPECT_EQ(result.nStatus, cli::EXIT_NO_ANSWER);
    EXPECT_EQ(ReadWholeFile(existing.Path()), "a good old backup\r\n");

    // A folder that cannot exist: the file cannot be created.
    result = Cli({"backup", "127.0.0.4", existing.Path() + "/inside.cfg"});
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
    EXPECT_NE(result.strErr.find("could not be written"), std::string::npos) << result.strErr;
    EXPECT_EQ(ReadWholeFile(existing.Path()), "a good old backup\r\n");
}

// The link stays; the file it names gets the backup. A path that names a pipe, a
// device or a folder (directly or through a link) is a usage error, before anything is
// sent, and stays as it was.
TEST_F(CliFiles, BackupWritesThroughALinkAndRefusesWhatIsNoFile) {
    const CTempFile real("a good old backup\r\n", "real.cfg");
    const std::string strFolder = real.Folder();
    const std::string strLink = strFolder + "/link.cfg";
    // The link target is relative, so it resolves inside the link's own folder to real.cfg.
    std::filesystem::create_symlink("real.cfg", strLink);
    CCliResult result = Cli({"backup", "127.0.0.4", strLink});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    // The link must survive as a link with the same target, and the real file, not a new file in
    // the link's place, must now start with the backup header.
    EXPECT_TRUE(std::filesystem::is_symlink(strLink));
    EXPECT_EQ(std::filesystem::read_symlink(strLink), "real.cfg");
    EXPECT_EQ(ReadWholeFile(real.Path()).rfind("[Brisca Backup Configuration]\r\n", 0), 0u);

    const std::string strPipe = strFolder + "/pipe.cfg";
    // A named pipe; ASSERT because the refusal checks below are meaningless without it.
    ASSERT_EQ(mkfifo(strPipe.c_str(), 0600), 0);
    std::filesystem::create_symlink("pipe.cfg", strFolder + "/to-pipe.cfg");
    // Three paths to refuse: the pipe itself, a link to it, and the folder.
    std::vector<std::string> refused = {strPipe, strFolder + "/to-pipe.cfg", strFolder};
    // A device of the test's own, like /dev/null (only root may make one).
    const std::string strDevice = strFolder + "/null";
    // mknod succeeds only for root; otherwise the device case is left out and refused keeps three
    // entries, which the size checks further down rely on.
    if (mknod(strDevice.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        refused.push_back(strDevice);
    // Snapshot of the access point, compared at the end to show none of the refused paths led to a
    // write there.
    const std::map<std::string, std::string> before = Show("127.0.0.4");
    for (const std::string& strPath : refused) {
        // Nothing listens on this port: a command that sent anything would end with 4.
        result = RunCliInProcess(
            {"--port", std::to_string(FreeUdpPort()), "backup", "127.0.0.4", strPath},
            std::string("vindle"));
        EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << strPath << "\n" << result.strErr;
        EXPECT_NE(result.strErr.find("cannot be written"), std::string::npos) << result.strErr;
        EXPECT_NE(result.strErr.find("nothing was written"), std::string::npos) << result.strErr;
        // A refusal prints nothing on standard output.
        EXPECT_EQ(result.strOut, "");
    }
    struct stat info {};
    // lstat, not stat, so the pipe entry itself is checked: it must still be a FIFO and not
    // replaced by a regular file.
    ASSERT_EQ(lstat(strPipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    if (refused.size() == 4) {
        ASSERT_EQ(lstat(strDevice.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
    }
    // The folder must hold exactly the original entries afterwards, with no temporary or partly
    // written file left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"link.cfg", "pipe.cfg", "real.cfg", "to-pipe.cfg"};
    // After sorting, "null" falls between "link.cfg" and "pipe.cfg", so it goes in at index 1.
    if (refused.size() == 4)
        expected.insert(expected.begin() + 1, "null");
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Show("127.0.0.4"), before);
}

// User nobody plants a link in a shared sticky folder (as /tmp is) to a file only root may
// write, or to a folder of root's on the way to one: root's backup through it is refused as
// a usage error naming the link, before the access point is asked, and the file keeps its
// bytes.
TEST_F(CliFiles, BackupRefusesALinkAnotherUserPlantedInASharedFolder) {
    // Only root can hand a link to another user with lchown, so the test is skipped for anyone
    // else.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user (lchown)";
    const CTempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const std::string strImportant = folder.Write("important", "root's own\n").string();
    const std::string strShared = folder.Path("shared");
    std::filesystem::create_directory(strShared);
    // 01777 sets the sticky bit and lets everyone write, the mode of a shared folder such as /tmp.
    ASSERT_EQ(chmod(strShared.c_str(), 01777), 0);
    const std::string strLink = strShared + "/ap4.cfg";
    std::filesystem::create_symlink(strImportant, strLink);
    // lchown changes the owner of the link itself, not of the file it points to.
    ASSERT_EQ(lchown(strLink.c_str(), 65534, 65534), 0);
    const std::string strFolderLink = strShared + "/backups";
    // A second link, to the folder that holds the important file, so a path can pass through a
    // planted link on its way rather than end in one.
    std::filesystem::create_symlink(folder.Folder(), strFolderLink);
    ASSERT_EQ(lchown(strFolderLink.c_str(), 65534, 65534), 0);

    // Each case pairs the path given to backup with the link the error must name: for the path
    // through the folder link, that is the folder link, not the full path.
    const struct {
        std::string strPath;
        std::string strLink; // the link named
    } cases[] = {{strLink, strLink}, {strFolderLink + "/important", strFolderLink}};
    for (const auto& c : cases) {
        const CCliResult result = Cli({"backup", "127.0.0.4", c.strPath});
        EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << result.All();
        // The exact error text is compared, so the wording, the path named and the final newline
        // all matter.
        EXPECT_EQ(result.strErr, "orvanap-cli: The backup file given cannot be written (" +
                                     c.strLink +
                                     ": it is a symbolic link another user owns in a shared "
                                     "folder that everyone may write to); nothing was written.\n");
        EXPECT_EQ(result.strOut, "");
        EXPECT_EQ(ReadWholeFile(strImportant), "root's own\n");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(strLink));
    // The shared folder still holds only the two links; the refused backup created nothing there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(strShared), {}), 2);

    // Once the link is root's own, it is followed as before.
    ASSERT_EQ(lchown(strLink.c_str(), 0, 0), 0);
    ASSERT_EQ(Cli({"backup", "127.0.0.4", strLink}).nStatus, 0);
    EXPECT_EQ(ReadWholeFile(strImportant).rfind("[Brisca Backup Configuration]\r\n", 0), 0u);
}

// A backup missing a setting is not restored silently: without --yes the command fails and writes
// nothing; with --yes the missing setting keeps its current value.
TEST_F(CliFiles, RestoreOfAnIncompleteFileAsksFirst) {
    const CTempFile folder("", "unused");
    const std::string strBackup = folder.Folder() + "/ap3.cfg";
    ASSERT_EQ(Cli({"backup", "127.0.0.3", strBackup}).nStatus, 0);
    // Drop the SSID line.
    std::string strFile = ReadWholeFile(strBackup);
    const std::size_t nSsid = strFile.find("SSID = ");
    ASSERT_NE(nSsid, std::string::npos);
    // The erased length runs from the start of the SSID line through its CRLF: if "SSID = " starts
    // at 40 and its CRLF at 60, 60 + 2 - 40 = 22 bytes go, positions 40 to 61.
    strFile.erase(nSsid, strFile.find("\r\n", nSsid) + 2 - nSsid);
    // The temporary stream truncates the file and is closed at the end of the statement, so the
    // edited bytes are on disk before the next command reads them.
    std::ofstream(strBackup, std::ios::binary | std::ios::trunc) << strFile;
    // New SSID and channel values, so the test can tell what the restore wrote from what it kept.
    ASSERT_EQ(Cli({"set", "127.0.0.3", "--ssid", "later", "--channel", "11"}).nStatus, 0);

    CCliResult result = Cli({"restore", "127.0.0.3", strBackup});
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
    EXPECT_NE(result.strErr.find("lacks valid values for SSID (give --yes"), std::string::npos)
        << result.strErr;
    // The channel is still the value set after the backup, proving the refused restore wrote
    // nothing.
    EXPECT_EQ(Show("127.0.0.3")["channel"], "11");

    result = Cli({"restore", "127.0.0.3", strBackup, "--yes"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_NE(result.strErr.find("kept the current values of SSID"), std::string::npos);
    std::map<std::string, std::string> shown = Show("127.0.0.3");
    // With --yes the channel comes back from the backup while the SSID, missing from the file,
    // keeps the value set before.
    EXPECT_EQ(shown["channel"], "6");
    EXPECT_EQ(shown["ssid"], "later");

    // A backup file that does not exist is a usage error.
    result = Cli({"restore", "127.0.0.3", folder.Folder() + "/missing.cfg"});
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
}

// The text is taken by value and its first match replaced; a missing strFrom is a non-fatal test
// failure and the text comes back unchanged so the test can go on.
std::string ReplaceOnce(std::string strText, const std::string& strFrom, const std::string& strTo) {
    const std::size_t nAt = strText.find(strFrom);
    EXPECT_NE(nAt, std::string::npos) << strFrom;
    if (nAt != std::string::npos)
        strText.replace(nAt, strFrom.size(), strTo);
    return strText;
}

// Hand-edited files: a line that ends in LF alone never runs into the next line's value,
// and values the settings dialog would refuse are found before anything is written.
TEST_F(CliFiles, RestoreOfAnEditedFileWritesOnlyWhatItCanTrust) {
    const CTempFile folder("", "unused");
    const std::string strBackup = folder.Folder() + "/ap4.cfg";
    ASSERT_EQ(Cli({"backup", "127.0.0.4", strBackup}).nStatus, 0);
    const std::string strSaved = ReadWholeFile(strBackup);
    // The fresh backup records an empty MAC table.
    ASSERT_NE(strSaved.find("MAC_Table_Number = \"0\"\r\n"), std::string::npos);
    // An address is added after the backup, so a restore that keeps the table is distinguishable
    // from one that empties it.
    ASSERT_EQ(Cli({"mac", "127.0.0.4", "add", "0090D1000003"}).nStatus, 0);
    const std::string strTable = Cli({"mac", "127.0.0.4", "list"}).strOut;

    // "0" keeps the table; the password line after the LF alone is reported as kept.
    std::ofstream(strBackup, std::ios::binary | std::ios::trunc)
        << ReplaceOnce(strSaved, "MAC_Table_Number = \"0\"\r\n", "MAC_Table_Number = \"0\"\n");
    // The JSON report lists under "kept" the keys whose current values stayed on the access point.
    CCliResult result = Cli({"--json", "restore", "127.0.0.4", strBackup, "--yes"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(nlohmann::json::parse(result.strOut)["kept"],
              nlohmann::json::parse(R"(["Community_String"])"));
    // The table added after the backup is still there, as the "0" line asks.
    EXPECT_EQ(Cli({"mac", "127.0.0.4", "list"}).strOut, strTable);

    // The SSID stays whole; the channel after it is kept.
    const std::string strSsidLine = "SSID = \"" + Show("127.0.0.4")["ssid"] + "\"\r\n";
    ASSERT_EQ(Cli({"set", "127.0.0.4", "--channel", "3"}).nStatus, 0);
    std::ofstream(strBackup, std::ios::binary | std::ios::trunc)
        << ReplaceOnce(strSaved, strSsidLine, strSsidLine.substr(0, strSsidLine.size() - 2) + "\n");
    result = Cli({"--json", "restore", "127.0.0.4", strBackup, "--yes"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(nlohmann::json::parse(result.strOut)["kept"],
              nlohmann::json::parse(R"(["Channel"])"));
    std::map<std::string, std::string> shown = Show("127.0.0.4");
    // The channel set to 3 after the backup stays, since the line after the LF-ended SSID line is
    // kept.
    EXPECT_EQ(shown["channel"], "3");
    // A backup of the access point still works (a line end in the SSID would break it).
    EXPECT_EQ(Cli({"backup", "127.0.0.4", strBackup}).nStatus, 0);

    // Out of range: asked about before anything is written; No writes nothing at all.
    for (const auto& [strFrom, strTo] : std::vector<std::pair<std::string, std::string>>{
             {"Channel = \"", "Channel = \"99"},
             {"RTS_Threshold = \"", "RTS_Threshold = \"9999"},
             {"IP_Address = \"", "IP_Address = \"300.0.0.3\"\r\nX = \""}}) {
        // Switching the filter on gives each file one more change to write; the unchanged list
        // afterwards shows it was not written.
        std::string strFile =
            ReplaceOnce(strSaved, "MAC_Filter = \"Disable\"", "MAC_Filter = \"Enable\"");
        const std::size_t nAt = strFile.find(strFrom);
        ASSERT_NE(nAt, std::string::npos);
        // The value up to its closing quote is replaced.
        strFile.replace(nAt, strFile.find('"', nAt + strFrom.size()) - nAt, strTo);
        std::ofstream(strBackup, std::ios::binary | std::ios::trunc) << strFile;
        // No --yes and no terminal: the invalid value can only be refused.
        result = Cli({"restore", "127.0.0.4", strBackup});
        EXPECT_EQ(result.nStatus, cli::EXIT_FAILED) << strTo;
        EXPECT_NE(result.strErr.find("lacks valid values for"), std::string::npos) << result.strErr;
        EXPECT_EQ(Cli({"mac", "127.0.0.4", "list"}).strOut, strTable);
        // The access point matches the state recorded after the channel was set to 3, so none of
        // the file's other values were written either.
        EXPECT_EQ(Show("127.0.0.4"), shown);
    }
}

// The restore plan checks each address with the rule the SNMP encoder applies. Before, a
// leading zero passed the plan and the encoder refused it only after the MAC filter switch,
// the table and the password were written: the access point kept a new password and its
// old settings, not restarted.
TEST_F(CliFiles, RestoreChecksAddressesAsTheEncoderDoesBeforeTheFirstWrite) {
    const CTempFile folder("", "unused");
    const std::string strBackup = folder.Folder() + "/ap4.cfg";
    ASSERT_EQ(Cli({"backup", "127.0.0.4", strBackup}).nStatus, 0);
    std::string strSaved = ReadWholeFile(strBackup);
    // A new password, the filter on with a table of one: what would be written first.
    strSaved = ReplaceOnce(strSaved, "MAC_Filter = \"Disable\"", "MAC_Filter = \"Enable\"");
    // One table entry is put in front of a count of 1, so the restore would write the filter and a
    // non-empty table.
    strSaved = ReplaceOnce(strSaved, "MAC_Table_Number = \"0\"",
                           "1 = \"00-90-D1-00-00-03\"\r\nMAC_Table_Number = \"1\"");
    const std::string strCommunity = "Community_String = \"";
    const std::size_t nCommunity = strSaved.find(strCommunity) + strCommunity.size();
    // The password in the file is given in its scrambled form, as backup writes it, so restore
    // reads back newpass.
    strSaved.replace(nCommunity, strSaved.find('"', nCommunity) - nCommunity,
                     ScrambleCommunity("newpass"));
    const std::map<std::string, std::string> shown = Show("127.0.0.4");
    const std::string strTable = Cli({"mac", "127.0.0.4", "list"}).strOut;
    // Confirms the access point's table starts empty, so any written entry would be visible.
    ASSERT_NE(strTable.find("No MAC addresses"), std::string::npos) << strTable;

    // Each address holds an octet with a leading zero; each is tried in its own copy of the file,
    // one at a time.
    for (const auto& [strKey, strValue] :
         std::vector<std::pair<std::string, std::string>>{{"IP_Address", "127.0.0.04"},
                                                          {"Subnet_Mask", "255.000.0.0"},
                                                          {"Default_Gateway", "127.0.0.01"}}) {
        const std::string strLine = strKey + " = \"";
        std::string strFile = strSaved;
        // The value starts right after the key's opening quote and runs to the next quote.
        const std::size_t nAt = strFile.find(strLine) + strLine.size();
        strFile.replace(nAt, strFile.find('"', nAt) - nAt, strValue);
        std::ofstream(strBackup, std::ios::binary | std::ios::trunc) << strFile;
        const CCliResult result = Cli({"restore", "127.0.0.4", strBackup});
        EXPECT_EQ(result.nStatus, cli::EXIT_FAILED) << strValue;
        EXPECT_NE(result.strErr.find("lacks valid values for " + strKey + " (give --yes"),
                  std::string::npos)
            << result.strErr;
        // Nothing written: the old password still opens it, the filter and table as they were.
        EXPECT_EQ(Show("127.0.0.4"), shown) << strValue;
        EXPECT_EQ(Cli({"mac", "127.0.0.4", "list"}).strOut, strTable) << strValue;
    }

    // --yes restores the rest and keeps the access point's own address.
    std::ofstream(strBackup, std::ios::binary | std::ios::trunc)
        << ReplaceOnce(strSaved, "IP_Address = \"127.0.0.4\"", "IP_Address = \"127.0.0.04\"");
    const CCliResult result = Cli({"--json", "restore", "127.0.0.4", strBackup, "--yes"});
    ASSERT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(nlohmann::json::parse(result.strOut)["kept"],
              nlohmann::json::parse(R"(["IP_Address"])"));
    std::map<std::string, std::string> restored;
    // Up to 40 tries 100 ms apart, about four seconds, while the access point restarts; Show gives
    // an empty map while it does not answer, and must finally answer to newpass.
    for (int i = 0; i < 40 && (restored = Show("127.0.0.4", "newpass")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The invalid address was kept, so the access point still has its own address.
    EXPECT_EQ(restored["ip"], "127.0.0.4");
}

// A restore that would leave MAC filtering on with an empty list locks every station out:
// it asks first, as the mac command does (default No; --yes answers it).
TEST_F(CliFiles, RestoreThatLocksEveryStationOutAsksFirst) {
    const CTempFile folder("", "unused");
    const std::string strBackup = folder.Folder() + "/ap4.cfg";
    ASSERT_EQ(Cli({"backup", "127.0.0.4", strBackup}).nStatus, 0);
    std::string strSaved = ReadWholeFile(strBackup);
    strSaved = ReplaceOnce(strSaved, "MAC_Filter = \"Disable\"", "MAC_Filter = \"Enable\"");
    // A new SSID marks whether the restore went through: it stays "orvan-4" whenever nothing was
    // restored.
    strSaved = ReplaceOnce(strSaved, "SSID = \"orvan-4\"", "SSID = \"locked\"");
    auto filter = [&] {
        // Discarded (no object) while the access point restarts.
        return nlohmann::json::parse(Cli({"--json", "mac", "127.0.0.4", "list"}).strOut, nullptr,
                                     false);
    };
    // The filter starts off, so a restore that turns it on is observable.
    ASSERT_EQ(filter()["mac_filter"], false);

    // "00" empties the table; "0" keeps the access point's, which is empty too.
    for (const char* pszSize : {"00", "0"}) {
        SCOPED_TRACE(pszSize);
        std::ofstream(strBackup, std::ios::binary | std::ios::trunc)
            << ReplaceOnce(strSaved, "MAC_Table_Number = \"0\"",
                           std::string("MAC_Table_Number = \"") + pszSize + "\"");
        CCliResult result = Cli({"restore", "127.0.0.4", strBackup});
        EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
        EXPECT_NE(result.strErr.find("Nothing was restored: afterwards MAC filtering would be on "
                                     "with an empty MAC address list, and no station could "
                                     "connect (give --yes to restore it anyway)."),
                  std::string::npos)
            << result.strErr;
        // The SSID and the filter state are unchanged, so the refused restore wrote nothing.
        EXPECT_EQ(Show("127.0.0.4")["ssid"], "orvan-4");
        EXPECT_EQ(filter()["mac_filter"], false);

        // At a terminal: asked once, No.
        std::vector<std::string> prompts;
        // A simulated terminal whose answer to every question is "n", recording each prompt it is
        // shown.
        cli::CCliEnvironment terminal;
        terminal.oPassword = "vindle";
        terminal.bTerminalInput = true;
        terminal.fnReadLine = [&](const std::string& strPrompt) -> std::optional<std::string> {
            prompts.push_back(strPrompt);
            return "n";
        };
        result = Cli({"restore", "127.0.0.4", strBackup}, terminal);
        EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_EQ(prompts[0], "After this restore MAC filtering is on and the MAC address list is "
                              "empty: no station will be able to connect. Restore anyway? [y/N] ");
        // At a terminal the question takes the place of the --yes hint, so the hint is absent.
        EXPECT_EQ(result.strErr.find("give --yes"), std::string::npos) << result.strErr;
        // The question comes after the plan it is about.
        EXPECT_EQ(result.strErr.rfind("These changes will be written to AP-4 (127.0.0.4):\n", 0),
                  0u)
            << result.strErr;
        // The plan printed before the question mentions the MAC filtering change.
        EXPECT_NE(result.strErr.find("MAC filtering"), std::string::npos) << result.strErr;
        EXPECT_EQ(Show("127.0.0.4")["ssid"], "orvan-4");
    }

    // With an entry on the access point "0" keeps a table that is not empty: not asked.
    ASSERT_EQ(Cli({"mac", "127.0.0.4", "add", "0090D1000003"}).nStatus, 0);
    CCliResult result = Cli({"restore", "127.0.0.4", strBackup});
    ASSERT_EQ(result.nStatus, 0) << result.All();
    std::map<std::string, std::string> shown;
    // Polls, as above, until the restarted access point answers again.
    for (int i = 0; i < 40 && (shown = Show("127.0.0.4")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(shown["ssid"], "locked");
    EXPECT_EQ(filter()["mac_filter"], true);

    // --yes answers the question: the filter goes on with the emptied table.
    std::ofstream(strBackup, std::ios::binary | std::ios::trunc)
        << ReplaceOnce(strSaved, "MAC_Table_Number = \"0\"", "MAC_Table_Number = \"00\"");
    result = Cli({"restore", "127.0.0.4", strBackup, "--yes"});
    ASSERT_EQ(result.nStatus, 0) << result.All();
    nlohmann::json state;
    // Polls until the list comes back as a JSON object, which it does not while the access point
    // restarts.
    for (int i = 0; i < 40 && !(state = filter()).is_object(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(state["mac_filter"], true);
    // The filter is on and the table empty, exactly the state the question warned about.
    EXPECT_TRUE(state["entries"].empty()) << state;
}

TEST_F(CliFiles, RestoreRefusesAFileThatIsNoBackup) {
    // Three files to refuse: a header with nothing under it, text with no header, and a header
    // whose lines end in LF alone; even with SSID and Channel lines, that last file counts as
    // holding no settings.
    for (const std::string& strBytes :
         {std::string("[Brisca Backup Configuration]\r\n"), std::string("notes\r\nabc = 1\r\n"),
          std::string("[Brisca Backup Configuration]\nSSID = \"x\"\nChannel = \"6\"\n")}) {
        const CTempFile notes(strBytes, "notes.txt");
        // --yes does not help here: the file is refused as a usage error before any question.
        const CCliResult result = Cli({"restore", "127.0.0.4", notes.Path(), "--yes"});
        EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
        EXPECT_NE(result.strErr.find("holds none of the settings of a backup"), std::string::npos)
            << result.strErr;
    }
}

TEST_F(CliFiles, UpgradeSendsTheImageAndTheAccessPointTakesItsVersion) {
    const CTempFile folder("", "unused");
    const std::string strImage = folder.Folder() + "/fw.rom";
    // An image file of 1000 bytes claiming version 2.1, made by the fixture's helper.
    ASSERT_TRUE(MakeImageFile("2.1", 1000, strImage));
    const CCliResult result = Cli(
        {"--tftp-port", std::to_string(m_nTftpPort), "--json", "upgrade", "127.0.0.4", strImage});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    // The report lists the old firmware 2.0, the image's 2.1 and all 1000 bytes sent.
    EXPECT_EQ(WithoutWriteReport(nlohmann::json::parse(result.strOut)),
              nlohmann::json::parse(R"({"address": "127.0.0.4", "image": ")" + strImage +
                                    R"(", "version": "2.1", "firmware": "2.0", "bytes": 1000,
                                    "completed": true, "already_installed": false})"));
    // The access point now reports the version the image carried.
    EXPECT_EQ(Show("127.0.0.4")["firmware"], "2.1");
}

// show --image says what upgrade would do with an image, for each option, without sending
// it; an image upgrade refuses is refused by show before the access point is asked.
TEST_F(CliFiles, ShowWithAnImageSaysWhatUpgradeWouldDo) {
    const CTempFile folder("", "unused");
    const std::string strDir = folder.Folder();
    // One image per version, so each case below picks its file by version.
    for (const char* pszVersion : {"1.2", "1.3", "2.0", "2.1"})
        ASSERT_TRUE(MakeImageFile(pszVersion, 1000, strDir + "/fw" + pszVersion + ".rom"));
    const struct {
        const char* pszAddress;
        const char* pszImage;
        const char* pszUpgrade;
    } cases[] = {
        {"127.0.0.4", "2.1", R"({"image_version": "2.1", "age": "newer", "action": "send",
            "sent_with": null, "loses_protection": false})"},
        {"127.0.0.4", "2.0", R"({"image_version": "2.0", "age": "same", "action": "skip",
            "sent_with": "force", "loses_protection": false})"},
        {"127.0.0.4", "1.3", R"({"image_version": "1.3", "age": "older", "action": "refuse",
            "sent_with": "allow_downgrade", "loses_protection": true})"},
        {"127.0.0.3", "1.3", R"({"image_version": "1.3", "age": "older", "action": "refuse",
            "sent_with": "allow_downgrade", "loses_protection": true})"},
        {"127.0.0.2", "1.2", R"({"image_version": "1.2", "age": "older", "action": "refuse",
            "sent_with": "allow_downgrade", "loses_protection": false})"},
    };
    // Each case compares the upgrade entry under capabilities in show's JSON with what upgrade
    // itself would do for that image on that access point.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszAddress) + " " + c.pszImage);
        const std::string strImage = strDir + "/fw" + c.pszImage + ".rom";
        const CCliResult result = Cli({"--json", "show", c.pszAddress, "--image", strImage});
        ASSERT_EQ(result.nStatus, 0) << result.strErr;
        EXPECT_EQ(nlohmann::json::parse(result.strOut)["capabilities"]["upgrade"],
                  nlohmann::json::parse(c.pszUpgrade));
    }
    // The firmware is still 2.0 after every case, so show sent nothing.
    EXPECT_EQ(Show("127.0.0.4")["firmware"], "2.0");

    const CCliResult text = Cli({"show", "127.0.0.4", "--image", strDir + "/fw1.3.rom"});
    ASSERT_EQ(text.nStatus, 0) << text.strErr;
    // The text form gives the same answer for an older image in one line.
    EXPECT_NE(text.strOut.find("Upgrade:              refuses it (older); --allow-downgrade "
                               "sends it\n"),
              std::string::npos)
        << text.strOut;

    const CTempFile notAnImage("no image here\n");
    const CCliResult refused = Cli({"--json", "show", "127.0.0.99", "--image", notAnImage.Path()});
    EXPECT_EQ(refused.nStatus, cli::EXIT_USAGE);
    EXPECT_NE(refused.strErr.find("no firmware image"), std::string::npos) << refused.strErr;
    // Nothing about the access point: only the failure, as an object.
    EXPECT_EQ(nlohmann::json::parse(refused.strOut)["error"], "image_no_version") << refused.strOut;
}

TEST_F(CliFiles, UpgradeGoesThroughWhenDatagramsAreLost) {
    // The simulator is started again losing about a fifth of its firmware datagrams, with a fixed
    // seed so the losses repeat from run to run.
    StartSim({"--tftp-loss", "0.2", "--seed", "7"});
    const CTempFile folder("", "unused");
    const std::string strImage = folder.Folder() + "/fw.rom";
    // A 20000-byte image needs many more datagrams than the 1000-byte ones elsewhere, so some are
    // sure to be lost.
    ASSERT_TRUE(MakeImageFile("2.4", 20000, strImage));
    const CCliResult result =
        Cli({"upgrade", "127.0.0.3", strImage, "--tftp-port", std::to_string(m_nTftpPort)});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(Show("127.0.0.3")["firmware"], "2.4");
}

TEST_F(CliFiles, UpgradeRefusesWhatTheDialogRefuses) {
    const CTempFile folder("", "unused");
    const std::string strDir = folder.Folder();
    ASSERT_TRUE(MakeImageFile("2.1", 1000, strDir + "/good.rom"));
    ASSERT_TRUE(MakeImageFile("1.5", 1000, strDir + "/newer.rom"));
    // settings.cfg holds a valid image byte for byte, so its refusal as a configuration file does
    // not depend on its contents.
    std::filesystem::copy_file(strDir + "/good.rom", strDir + "/settings.cfg");
    std::string strDamaged = ReadWholeFile(strDir + "/good.rom");
    // Flipping bits in one byte inside the image breaks its checksum and nothing else.
    strDamaged[600] = static_cast<char>(strDamaged[600] ^ 0x5A);
    std::ofstream(strDir + "/damaged.rom", std::ios::binary) << strDamaged;
    // 100 zero bytes, which hold no version text.
    std::ofstream(strDir + "/blank.rom", std::ios::binary) << std::string(100, '\0');
    const std::string strTftp = std::to_string(m_nTftpPort);

    const struct {
        std::string strAddress;
        std::string strImage;
        int nStatus;
        std::string strMessage;
    } cases[] = {
        {"127.0.0.4", "settings.cfg", cli::EXIT_USAGE, "is a configuration file"},
        {"127.0.0.4", "damaged.rom", cli::EXIT_USAGE, "checksum does not match"},
        {"127.0.0.4", "blank.rom", cli::EXIT_USAGE, "holds no firmware version text"},
        {"127.0.0.4", "missing.rom", cli::EXIT_USAGE, "cannot be sent"},
        {"127.0.0.2", "newer.rom", cli::EXIT_USAGE, "earlier version"},
    };
    // The password is given with each command, so each refusal comes with no question asked.
    for (const auto& c : cases) {
        const CCliResult result =
            Cli({"--tftp-port", strTftp, "upgrade", c.strAddress, strDir + "/" + c.strImage},
                std::string("vindle"));
        EXPECT_EQ(result.nStatus, c.nStatus) << c.strImage << result.strErr;
        EXPECT_NE(result.strErr.find(c.strMessage), std::string::npos)
            << c.strImage << result.strErr;
    }
    EXPECT_EQ(Show("127.0.0.2")["firmware"], "1.3");

    // Nothing listens on this port: the write request goes unanswered ten times.
    const CCliResult result = Cli({"--tftp-port", std::to_string(FreeUdpPort()), "upgrade",
                                   "127.0.0.4", strDir + "/good.rom"});
    // With nobody on the firmware port, a valid image ends as no answer.
    EXPECT_EQ(result.nStatus, cli::EXIT_NO_ANSWER) << result.strErr;
    // The firmware is unchanged when the transfer got no answer.
    EXPECT_EQ(Show("127.0.0.4")["firmware"], "2.0");
}

// Older firmware is refused without --allow-downgrade and the version the access point runs
// is skipped without --force, with a terminal or without. "Nothing sent" is shown by a
// firmware port where nobody listens: a transfer there would end with status 4.
TEST_F(CliFiles, UpgradeRefusesOlderFirmwareAndSkipsTheInstalledVersionUnlessAllowed) {
    const CTempFile folder("", "unused");
    const std::string strDir = folder.Folder();
    for (const char* szVersion : {"1.3", "1.9", "2.0"})
        ASSERT_TRUE(MakeImageFile(szVersion, 1000, strDir + "/fw" + szVersion + ".rom"));
    const std::string strNobody = std::to_string(FreeUdpPort());
    const std::string strTftp = std::to_string(m_nTftpPort);
    // A person at the terminal who would answer Yes to any question.
    cli::CCliEnvironment terminal;
    // The same simulated person answers every question; the counter shows whether any question was
    // asked at all.
    terminal.oPassword = "vindle";
    terminal.bTerminalInput = true;
    int nAsked = 0;
    terminal.fnReadLine = [&](const std::string&) -> std::optional<std::string> {
        ++nAsked;
        return "y";
    };

    const struct {
        const char* szImage;
        bool bLosesProtection;
    } older[] = {{"1.3", true}, {"1.9", false}};
    for (const auto& c : older) {
        SCOPED_TRACE(c.szImage);
        const std::string strImage = strDir + "/fw" + c.szImage + ".rom";
        // Each image is tried twice, without a terminal and with one; both must be refused with
        // the same messages.
        for (const CCliResult& result :
             {Cli({"--tftp-port", strNobody, "upgrade", "127.0.0.4", strImage}),
              Cli({"--tftp-port", strNobody, "upgrade", "127.0.0.4", strImage}, terminal)}) {
            EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << result.All();
            EXPECT_NE(result.strErr.find("The image holds firmware " + std::string(c.szImage) +
                                         ", older than the firmware 2.0 the access point runs."),
                      std::string::npos)
                << result.strErr;
            // The warning must appear exactly when the case says the image loses protection, and
            // be absent otherwise.
            EXPECT_EQ(result.strErr.find("no password and no MAC access control: after the "
                                         "downgrade the access point answers anyone") !=
                          std::string::npos,
                      c.bLosesProtection)
                << result.strErr;
            EXPECT_NE(result.strErr.find("Nothing was sent: --allow-downgrade sends it."),
                      std::string::npos)
                << result.strErr;
            EXPECT_EQ(result.strOut, "");
        }
    }
    // No question was asked in any of the four refusals, even at a terminal that would answer yes.
    EXPECT_EQ(nAsked, 0);
    EXPECT_EQ(Show("127.0.0.4")["firmware"], "2.0");

    // The version it runs: done, nothing sent.
    const std::string strSame = strDir + "/fw2.0.rom";
    // The installed version ends with status 0, not 4: nothing went to the unanswered port.
    CCliResult result = Cli({"--tftp-port", strNobody, "upgrade", "127.0.0.4", strSame}, terminal);
    EXPECT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(result.strOut, "The image holds firmware 2.0, and the access point already runs it "
                             "(2.0). Nothing was sent: --force sends it again.\n");
    result = Cli({"--tftp-port", strNobody, "--json", "upgrade", "127.0.0.4", strSame});
    ASSERT_EQ(result.nStatus, 0) << result.All();
    // The JSON form shows 0 bytes, not completed and already installed.
    EXPECT_EQ(WithoutWriteReport(nlohmann::json::parse(result.strOut)),
              nlohmann::json::parse(R"({"address": "127.0.0.4", "image": ")" + strSame +
                                    R"(", "version": "2.0", "firmware": "2.0", "bytes": 0,
                                    "completed": false, "already_installed": true})"));
    EXPECT_EQ(nAsked, 0);

    // With leave they go.
    result = Cli({"--tftp-port", strTftp, "--json", "upgrade", "127.0.0.4", strSame, "--force"});
    ASSERT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(nlohmann::json::parse(result.strOut)["bytes"], 1000);
    EXPECT_EQ(nlohmann::json::parse(result.strOut)["already_installed"], false);
    ASSERT_EQ(Show("127.0.0.4")["firmware"], "2.0");
    result = Cli({"--tftp-port", strTftp, "upgrade", "127.0.0.4", strDir + "/fw1.3.rom",
                  "--allow-downgrade"});
    ASSERT_EQ(result.nStatus, 0) << result.All();
    // The completion text comes from the program's string table, followed by the old and new
    // firmware and a verification line.
    EXPECT_TRUE(StartsWith(result.strOut, LoadString(IDS_UPGRADE_COMPLETE) +
                                              "\n  Firmware: 2.0 -> 1.3\nVerified: "))
        << result.strOut;
    EXPECT_EQ(Show("127.0.0.4")["firmware"], "1.3");
}

TEST_F(CliFiles, FleetUpgradeRefusesOlderFirmwareOnEachAccessPointThatRunsNewer) {
    const CTempFile folder("", "unused");
    const std::string strImage = folder.Folder() + "/fw1.4.rom";
    ASSERT_TRUE(MakeImageFile("1.4", 1000, strImage));
    const std::string strTftp = std::to_string(m_nTftpPort);

    // 127.0.0.3 runs 1.4b.2 (installed), 127.0.0.4 runs 2.0 (older).
    CCliResult result =
        Cli({"--tftp-port", strTftp, "--json", "upgrade", "127.0.0.3,127.0.0.4", strImage});
    // The overall status is a usage error because one of the two rows was refused.
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << result.All();
    std::map<std::string, nlohmann::json> rows;
    // Rows are keyed by address, so their order in the output does not matter.
    for (const nlohmann::json& row : nlohmann::json::parse(result.strOut))
        rows[row["address"].get<std::string>()] = row;
    ASSERT_EQ(rows.size(), 2u) << result.strOut;
    EXPECT_EQ(rows["127.0.0.3"]["status"], 0);
    EXPECT_EQ(rows["127.0.0.3"]["already_installed"], true);
    EXPECT_EQ(rows["127.0.0.4"]["status"], cli::EXIT_USAGE);
    EXPECT_EQ(rows["127.0.0.4"]["outcome"],
              "The image holds firmware 1.4, older than the firmware 2.0 the access point runs. "
              "Nothing was sent: --allow-downgrade sends it.");
    EXPECT_EQ(Show("127.0.0.3")["firmware"], "1.4b.2");
    EXPECT_EQ(Show("127.0.0.4")["firmware"], "2.0");

    result = Cli(
        {"--tftp-port", strTftp, "upgrade", "127.0.0.3,127.0.0.4", strImage, "--allow-downgrade"});
    EXPECT_EQ(result.nStatus, 0) << result.All();
    EXPECT_NE(result.strOut.find("already runs it (1.4b.2)"), std::string::npos) << result.strOut;
    EXPECT_EQ(Show("127.0.0.3")["firmware"], "1.4b.2");
    EXPECT_EQ(Show("127.0.0.4")["firmware"], "1.4");
}

} // namespace
} // namespace orvan::test
