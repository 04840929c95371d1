// SPDX-License-Identifier: GPL-3.0-or-later
// orvanap-cli on several access points at once against the simulator: results, exit
// status, inventories, password maps, backups by MAC address, questions and --jobs.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"

namespace orvan::test {
namespace {

class FleetCli : public CCliSimTest {
protected:
    void SetUp() override {
        CCliSimTest::SetUp();
        ASSERT_TRUE(m_folder.IsValid());
    }
    std::string Write(const std::string& strName, const std::string& strText, mode_t nMode = 0600) {
        const std::string strPath = m_folder.Write(strName, strText).string();
        ::chmod(strPath.c_str(), nMode);
        return strPath;
    }
    // The JSON array a fleet command printed, by address.
    static std::map<std::string, nlohmann::json> ByAddress(const CCliResult& result) {
        std::map<std::string, nlohmann::json> rows;
        const nlohmann::json array = nlohmann::json::parse(result.strOut, nullptr, false);
        EXPECT_TRUE(array.is_array()) << result.All();
        if (array.is_array())
            for (const nlohmann::json& row : array)
                rows[row["address"].is_string() ? row["address"].get<std::string>() : "-"] = row;
        return rows;
    }
    std::vector<std::string> Discovery(std::vector<std::string> args) {
        args.insert(args.begin(), {"--discovery-address", "127.255.255.255"});
        return args;
    }

    CTempFolder m_folder;
};

TEST_F(FleetCli, ShowOnSeveralAddressesGivesOneResultEachAndTheHighestStatus) {
    // Out of order and once twice: each once, in address order.
    const CCliResult table = Cli({"show", "127.0.0.4,127.0.0.2,127.0.0.99,127.0.0.4"});
    EXPECT_EQ(table.nStatus, 4) << table.All();
    EXPECT_TRUE(table.strOut.starts_with("Address     MAC                Outcome  "))
        << table.strOut;
    const std::size_t nAp2 = table.strOut.find("127.0.0.2   00:90:D1:00:00:02  settings read");
    const std::size_t nAp4 = table.strOut.find("127.0.0.4   00:90:D1:00:00:04  settings read");
    const std::size_t nAp99 = table.strOut.find("127.0.0.99  -                  The access point "
                                                "at 127.0.0.99 did not answer.");
    EXPECT_TRUE(nAp2 < nAp4 && nAp4 < nAp99 && nAp99 != std::string::npos) << table.strOut;

    const CCliResult json = Cli({"--json", "show", "127.0.0.3,127.0.0.4"});
    EXPECT_EQ(json.nStatus, 0) << json.All();
    std::map<std::string, nlohmann::json> rows = ByAddress(json);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows["127.0.0.3"]["mac"], "00:90:D1:00:00:03");
    EXPECT_EQ(rows["127.0.0.3"]["status"], 0);
    EXPECT_EQ(rows["127.0.0.3"]["name"], "AP-3");
    EXPECT_EQ(rows["127.0.0.4"]["ssid"], "orvan-4");
    EXPECT_EQ(rows["127.0.0.4"]["outcome"], "settings read");

    // A wrong password on one: its own status, the others go on.
    const CCliResult refused = Cli({"--json", "show", "127.0.0.2,127.0.0.3"}, "wrong-pass");
    rows = ByAddress(refused);
    EXPECT_EQ(refused.nStatus, 3) << refused.All();
    EXPECT_EQ(rows["127.0.0.2"]["status"], 0); // firmware 1.3 takes no password
    EXPECT_EQ(rows["127.0.0.3"]["status"], 3);

    // One address prints what it always printed.
    const CCliResult single = Cli({"show", "127.0.0.3"});
    EXPECT_EQ(single.nStatus, 0);
    EXPECT_TRUE(single.strOut.starts_with("Address:              127.0.0.3\n")) << single.strOut;
}

TEST_F(FleetCli, SetChangesEveryAccessPointNamed) {
    const CCliResult result = Cli({"set", "127.0.0.3,127.0.0.4", "--ssid", "fleet", "--jobs", "2"});
    EXPECT_EQ(result.nStatus, 0) << result.All();
    // No MAC address: nobody told it, and set does not read it.
    EXPECT_NE(result.strOut.find("127.0.0.3  -    The settings of 127.0.0.3 were written"),
              std::string::npos)
        << result.strOut;
    for (const char* pszAddress : {"127.0.0.3", "127.0.0.4"}) {
        std::map<std::string, std::string> shown;
        for (int i = 0; i < 40 && (shown = Show(pszAddress))["ssid"] != "fleet"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(shown["ssid"], "fleet") << pszAddress;
    }
    EXPECT_EQ(Show("127.0.0.2")["ssid"], "orvan-2");
}

TEST_F(FleetCli, PasswdSetsTheNewPasswordOnEachAndPrintsNoSecret) {
    const std::string strNew = Write("new", "n3w-Pass\n");
    const CCliResult result =
        Cli({"--json", "passwd", "127.0.0.3,127.0.0.4", "--new-password-file", strNew});
    EXPECT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(ByAddress(result).size(), 2u);
    EXPECT_EQ(result.All().find("n3w-Pass"), std::string::npos);
    EXPECT_EQ(result.All().find("vindle"), std::string::npos);
    for (const char* pszAddress : {"127.0.0.3", "127.0.0.4"}) {
        EXPECT_EQ(Show(pszAddress, "n3w-Pass")["address"], pszAddress);
        EXPECT_EQ(Cli({"show", pszAddress}).nStatus, 3);
    }
}

TEST_F(FleetCli, InventoriesInBothFormsAndTheirErrors) {
    const CCliResult discovered = Cli(Discovery({"--json", "discover", "--polls", "1"}));
    ASSERT_EQ(discovered.nStatus, 0) << discovered.All();
    const std::string strJson = Write("aps.json", discovered.strOut);
    const std::string strLines = Write("aps.txt", "# lab\n\n  127.0.0.4\n127.0.0.2\n");
    const struct {
        std::string strFile;
        std::vector<std::string> addresses;
    } cases[] = {{strJson, {"127.0.0.2", "127.0.0.3", "127.0.0.4"}},
                 {strLines, {"127.0.0.2", "127.0.0.4"}}};
    for (const auto& inventory : cases) {
        const CCliResult result = Cli({"--json", "reset", "--inventory", inventory.strFile});
        EXPECT_EQ(result.nStatus, 0) << result.All();
        std::vector<std::string> addresses;
        for (const auto& [strAddress, row] : ByAddress(result)) {
            addresses.push_back(strAddress);
            EXPECT_EQ(row["restarted"], true);
        }
        EXPECT_EQ(addresses, inventory.addresses);
    }
    // The JSON inventory brings the MAC addresses with it.
    EXPECT_EQ(ByAddress(Cli({"--json", "reset", "--inventory=" + strJson}))["127.0.0.3"]["mac"],
              "00:90:D1:00:00:03");

    const struct {
        std::string strText;
        std::string strError;
    } bad[] = {
        {"127.0.0.2\n\n# fine\n127.0.0.300\n", "Line 4 of the inventory"},
        {"127.0.0.2 127.0.0.3\n", "Line 1 of the inventory"},
        {"[{\"ip\": \"127.0.0.2\"}, {\"mac\": \"00:90:D1:00:00:03\"}]", "Entry 2 of the inventory"},
        {"[{\"ip\": \"127.0.0.2\"}", "not valid JSON"},
        {"# nobody\n", "names no access point"}};
    for (const auto& inventory : bad) {
        const CCliResult result = Cli({"reset", "--inventory", Write("bad", inventory.strText)});
        EXPECT_EQ(result.nStatus, 2) << inventory.strText;
        EXPECT_NE(result.strErr.find(inventory.strError), std::string::npos) << result.strErr;
        EXPECT_EQ(result.strOut, "");
    }
    const CCliResult both = Cli({"reset", "--all", "--inventory", strLines});
    EXPECT_EQ(both.nStatus, 2) << both.All();
    const CCliResult badAddress = Cli({"reset", "127.0.0.2,secret-word"});
    EXPECT_EQ(badAddress.nStatus, 2);
    EXPECT_NE(badAddress.strErr.find("Address 2 of ADDR"), std::string::npos);
    EXPECT_EQ(badAddress.strErr.find("secret-word"), std::string::npos);
}

// 127.0.0.255 in 127.0.0.0/8 is an ordinary host: discover lists it, and both --all and
// discover's own --json output given to --inventory take it, judged by the mask it came
// with (the inventory once refused it as "not an access point address"). An address with
// no mask is judged as a typed one.
TEST_F(FleetCli, AnAddressIsJudgedByTheMaskItCameWith) {
    StartSim({"--ap", "127.0.0.255,firmware=2.0,name=AP-255", "--ap",
              "127.0.0.3,firmware=2.0,name=AP-3"});
    const CCliResult discovered = Cli(Discovery({"--json", "discover", "--polls", "2"}));
    ASSERT_EQ(discovered.nStatus, 0) << discovered.All();
    ASSERT_NE(discovered.strOut.find("\"127.0.0.255\""), std::string::npos) << discovered.strOut;
    const std::string strInventory = Write("aps.json", discovered.strOut);
    for (const std::vector<std::string>& args :
         {Discovery({"--json", "show", "--all"}),
          std::vector<std::string>{"--json", "show", "--inventory", strInventory}}) {
        const CCliResult result = Cli(args);
        EXPECT_EQ(result.nStatus, 0) << result.All();
        std::map<std::string, nlohmann::json> rows = ByAddress(result);
        EXPECT_EQ(rows.size(), 2u) << result.strOut;
        EXPECT_EQ(rows["127.0.0.255"]["status"], 0) << result.strOut;
        EXPECT_EQ(rows["127.0.0.255"]["name"], "AP-255") << result.strOut;
    }

    const struct {
        std::vector<std::string> args;
        std::string strError;
    } judgedAsTyped[] = {
        {{"show", "127.0.0.255"}, "ADDR is not an access point address"},
        {{"show", "--inventory", Write("aps.txt", "127.0.0.255\n")},
         "Line 1 of the inventory is not an access point address"},
        // Its mask makes it the subnet's broadcast address.
        {{"show", "--inventory",
          Write("narrow.json", R"([{"ip": "127.0.0.255", "mask": "255.255.255.0"}])")},
         "Entry 1 of the inventory has no"},
    };
    for (const auto& c : judgedAsTyped) {
        const CCliResult result = Cli(c.args);
        EXPECT_EQ(result.nStatus, 2) << result.All();
        EXPECT_NE(result.strErr.find(c.strError), std::string::npos) << result.strErr;
    }
}

// A run's --json output is the next run's inventory; --failed-only retries only what did
// not succeed, and once all have there is nothing left to do.
TEST_F(FleetCli, ARunsOutputRetriesWhatFailed) {
    const CCliResult first = Cli({"--json", "show", "127.0.0.3,127.0.0.99"});
    ASSERT_EQ(first.nStatus, 4) << first.All();
    const std::string strRun = Write("run.json", first.strOut);
    const CCliResult retry = Cli({"--json", "show", "--inventory", strRun, "--failed-only"});
    EXPECT_EQ(retry.nStatus, 4) << retry.All();
    std::map<std::string, nlohmann::json> rows = ByAddress(retry);
    ASSERT_EQ(rows.size(), 1u) << retry.strOut;
    EXPECT_EQ(rows.count("127.0.0.99"), 1u);
    // Without --failed-only every row of the run is named again.
    EXPECT_EQ(ByAddress(Cli({"--json", "show", "--inventory", strRun})).size(), 2u);

    const CCliResult good = Cli({"--json", "reset", "127.0.0.2,127.0.0.4"});
    ASSERT_EQ(good.nStatus, 0) << good.All();
    const std::string strGood = Write("good.json", good.strOut);
    const CCliResult none = Cli({"--json", "reset", "--inventory", strGood, "--failed-only"});
    EXPECT_EQ(none.nStatus, 0) << none.All();
    EXPECT_EQ(nlohmann::json::parse(none.strOut, nullptr, false), nlohmann::json::array());
    const CCliResult noneText = Cli({"reset", "--inventory", strGood, "--failed-only"});
    EXPECT_EQ(noneText.nStatus, 0) << noneText.All();
    EXPECT_NE(noneText.strOut.find("leaves none to do"), std::string::npos) << noneText.strOut;

    // --failed-only needs a run's outcomes, and an inventory to take them from.
    const CCliResult lines =
        Cli({"reset", "--inventory", Write("aps.txt", "127.0.0.2\n"), "--failed-only"});
    EXPECT_EQ(lines.nStatus, 2) << lines.All();
    EXPECT_NE(lines.strErr.find("holds no \"status\""), std::string::npos) << lines.strErr;
    EXPECT_EQ(Cli({"reset", "127.0.0.2,127.0.0.3", "--failed-only"}).nStatus, 2);
}

TEST_F(FleetCli, PasswordMapGivesEachAccessPointItsOwnPassword) {
    StartSim({"--ap", "127.0.0.3,firmware=2.0", "--ap", "127.0.0.4,firmware=2.0,password=other",
              "--ap", "127.0.0.5,firmware=2.0"});
    const std::string strMap = Write("map", "# lab passwords\n"
                                            "127.0.0.3 vindle\n"
                                            "00-90-d1-00-00-04   other\n"
                                            "127.0.0.5 not-its-password\n");
    const std::vector<std::string> args = {"--json", "show", "127.0.0.3,127.0.0.4,127.0.0.5",
                                           "--password-map", strMap};
    CCliResult result = Cli(args, std::nullopt);
    std::map<std::string, nlohmann::json> rows = ByAddress(result);
    EXPECT_EQ(rows["127.0.0.3"]["status"], 0) << result.All();
    // By MAC address only when the MAC is known beforehand: from discovery here.
    EXPECT_EQ(rows["127.0.0.4"]["status"], 2) << result.All();
    EXPECT_EQ(rows["127.0.0.4"]["error"], "password_missing");
    EXPECT_EQ(rows["127.0.0.5"]["status"], 3);
    EXPECT_EQ(rows["127.0.0.5"]["error"], "password_refused");
    EXPECT_EQ(result.nStatus, 3);

    // Discovery knows the MAC addresses; the common password serves whoever the map lacks.
    const std::string strPartial = Write("partial", "00:90:D1:00:00:04 other\n");
    result = Cli(Discovery({"--json", "show", "--all", "--password-map", strPartial}), "vindle");
    rows = ByAddress(result);
    EXPECT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(rows.size(), 3u);

    // A map its group or others may read is refused before anything is sent.
    for (const mode_t nMode : {0640, 0604}) {
        const CCliResult open = Cli({"reset", "127.0.0.3,127.0.0.5", "--password-map",
                                     Write("open", "127.0.0.3 vindle\n", nMode)});
        EXPECT_EQ(open.nStatus, 2) << nMode;
        EXPECT_NE(open.strErr.find("group or others may use it"), std::string::npos);
        EXPECT_EQ(open.strOut, "");
    }
    // Lines are named, never quoted: they hold passwords.
    const CCliResult badLine = Cli({"reset", "127.0.0.3,127.0.0.5", "--password-map",
                                    Write("bad", "127.0.0.3 vindle\nhush\n")});
    EXPECT_EQ(badLine.nStatus, 2);
    EXPECT_NE(badLine.strErr.find("Line 2 of the password map"), std::string::npos);
    EXPECT_EQ(badLine.strErr.find("hush"), std::string::npos);

    // One address takes its password from the map too, and prints as always.
    const CCliResult single = Cli({"reset", "127.0.0.4", "--password-map", strPartial}, "vindle");
    EXPECT_EQ(single.nStatus, 3) << single.All(); // its MAC is not known: the common password
    const CCliResult byIp = Cli({"reset", "127.0.0.3", "--password-map", strMap}, std::nullopt);
    EXPECT_EQ(byIp.nStatus, 0) << byIp.All();
    EXPECT_EQ(byIp.strOut, "The access point at 127.0.0.3 restarts.\n");
}

TEST_F(FleetCli, BackupAllNamesFilesByMacAndRestoreAllMatchesThem) {
    const std::string strDir = m_folder.Path("backups");
    std::filesystem::create_directory(strDir);
    CCliResult result = Cli(Discovery({"backup", "--all", strDir}));
    ASSERT_EQ(result.nStatus, 0) << result.All();
    for (const char* pszName : {"0090D1000002.cfg", "0090D1000003.cfg", "0090D1000004.cfg"}) {
        struct stat info {};
        ASSERT_EQ(::stat((strDir + "/" + pszName).c_str(), &info), 0) << pszName;
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    // Several addresses: the MAC address is asked first; a silent one has its own row.
    const std::string strOther = m_folder.Path("other");
    std::filesystem::create_directory(strOther);
    result = Cli({"--json", "backup", "127.0.0.4,127.0.0.99", strOther});
    EXPECT_EQ(result.nStatus, 4) << result.All();
    EXPECT_TRUE(std::filesystem::exists(strOther + "/0090D1000004.cfg"));
    EXPECT_EQ(ByAddress(result)["127.0.0.4"]["file"], strOther + "/0090D1000004.cfg");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(strOther), {}), 1);

    ASSERT_EQ(Cli({"set", "127.0.0.4", "--ssid", "changed"}).nStatus, 0);
    ASSERT_EQ(Cli({"set", "127.0.0.3", "--ssid", "changed"}).nStatus, 0);
    // A file for a MAC address nobody has, and one whose name holds none.
    std::filesystem::copy_file(strDir + "/0090D1000004.cfg", strDir + "/0090D10000AA.cfg");
    std::ofstream(strDir + "/notes.txt") << "not a backup\n";
    // Firmware 1.3 keeps no MAC filter: its file lacks one, and --yes restores the rest.
    result = Cli(Discovery({"--json", "restore", "--all", strDir, "--yes"}));
    EXPECT_EQ(result.nStatus, 1) << result.All();
    const nlohmann::json rows = nlohmann::json::parse(result.strOut);
    ASSERT_EQ(rows.size(), 5u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows[i]["status"], 0) << rows[i];
    EXPECT_EQ(rows[3]["file"], strDir + "/0090D10000AA.cfg");
    EXPECT_EQ(rows[3]["address"], nullptr);
    EXPECT_EQ(rows[3]["mac"], "00:90:D1:00:00:AA");
    EXPECT_EQ(rows[4]["file"], strDir + "/notes.txt");
    EXPECT_EQ(rows[4]["status"], 1);
    for (const char* pszAddress : {"127.0.0.3", "127.0.0.4"}) {
        std::map<std::string, std::string> shown;
        for (int i = 0; i < 40 && (shown = Show(pszAddress)).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(shown["ssid"], std::string("orvan-") + pszAddress[8]);
    }

    // FILE must be a folder for several access points.
    result = Cli({"backup", "127.0.0.2,127.0.0.3", strDir + "/0090D1000002.cfg"});
    EXPECT_EQ(result.nStatus, 2);
    EXPECT_EQ(result.strOut, "");
}

// Files named by MAC address are predictable: a link planted under such a name is never
// written through (that row fails, naming it; the others go on). A folder not made yet is
// made, owner only, when the folder it goes in exists.
TEST_F(FleetCli, BackupNeverWritesThroughALinkNamedByMacAndMakesItsFolder) {
    const std::string strDir = m_folder.Path("fleet");
    const std::string strPrecious = Write("precious.txt", "keep me\n");
    std::filesystem::create_directory(strDir);
    const std::string strPlanted = strDir + "/0090D1000004.cfg";
    std::filesystem::create_symlink(strPrecious, strPlanted);

    CCliResult result = Cli(Discovery({"--json", "backup", "--all", strDir}));
    EXPECT_EQ(result.nStatus, 2) << result.All();
    std::map<std::string, nlohmann::json> rows = ByAddress(result);
    ASSERT_EQ(rows.size(), 3u) << result.All();
    EXPECT_EQ(rows["127.0.0.2"]["status"], 0);
    EXPECT_EQ(rows["127.0.0.3"]["status"], 0);
    EXPECT_EQ(rows["127.0.0.4"]["status"], 2);
    EXPECT_EQ(rows["127.0.0.4"]["outcome"],
              "The backup file given cannot be written (" + strPlanted +
                  ": it is a symbolic link, and a backup named by MAC address is never written "
                  "through one); nothing was written.");
    EXPECT_EQ(CTempFolder::ReadBytes(strPrecious), "keep me\n");
    EXPECT_TRUE(std::filesystem::is_symlink(strPlanted));
    EXPECT_TRUE(std::filesystem::is_regular_file(strDir + "/0090D1000002.cfg"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(strDir), {}), 3);

    // A new folder: made, mode 0700, and filled.
    const std::string strNew = m_folder.Path("new");
    result = Cli({"backup", "127.0.0.2,127.0.0.3", strNew});
    EXPECT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(CTempFolder::Mode(strNew), 0700u);
    EXPECT_TRUE(std::filesystem::is_regular_file(strNew + "/0090D1000003.cfg"));

    // A folder whose parent is missing is refused before anything is sent, and restore
    // never makes one.
    const struct {
        std::string strCommand;
        std::string strFolder;
        std::string strSaid;
    } refused[] = {
        {"backup", m_folder.Path("missing/new"),
         m_folder.Path("missing/new") + " does not exist, nor does the folder it would be made in"},
        {"restore", m_folder.Path("gone"), "takes a folder in place of FILE"},
    };
    for (const auto& c : refused) {
        result = Cli({c.strCommand, "127.0.0.2,127.0.0.3", c.strFolder});
        EXPECT_EQ(result.nStatus, 2) << result.All();
        EXPECT_NE(result.strErr.find(c.strSaid), std::string::npos) << result.strErr;
        EXPECT_EQ(result.strOut, "");
        EXPECT_FALSE(std::filesystem::exists(c.strFolder));
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("missing")));
}

// Two access points that answer with one MAC address: one file would hold either, so
// neither is backed up or restored; each row names the other; the rest goes on.
TEST_F(FleetCli, OneMacAddressAtTwoAddressesIsBackedUpAndRestoredNowhere) {
    StartSim({"--ap", "127.0.0.2,firmware=2.0,name=HALL,mac=00:90:D1:00:00:09,ssid=hall", "--ap",
              "127.0.0.3,firmware=2.0,name=YARD,mac=00:90:D1:00:00:09,ssid=yard", "--ap",
              "127.0.0.4,firmware=2.0,ssid=gate"});
    const std::string strDir = m_folder.Path("backups");
    std::filesystem::create_directory(strDir);
    CCliResult result = Cli({"--json", "backup", "127.0.0.2,127.0.0.3,127.0.0.4", strDir});
    EXPECT_EQ(result.nStatus, 1) << result.All();
    std::map<std::string, nlohmann::json> rows = ByAddress(result);
    const struct {
        const char* pszAddress;
        const char* pszOther;
    } shared[] = {{"127.0.0.2", "127.0.0.3"}, {"127.0.0.3", "127.0.0.2"}};
    for (const auto& row : shared) {
        EXPECT_EQ(rows[row.pszAddress]["status"], 1) << row.pszAddress;
        EXPECT_EQ(rows[row.pszAddress]["mac"], "00:90:D1:00:00:09");
        EXPECT_EQ(rows[row.pszAddress]["outcome"],
                  std::string("nothing backed up: its MAC address 00:90:D1:00:00:09 answers at ") +
                      row.pszOther + " too");
        EXPECT_EQ(rows[row.pszAddress]["same_mac_at"], nlohmann::json::array({row.pszOther}));
        EXPECT_EQ(rows[row.pszAddress]["error"], "shared_mac");
    }
    EXPECT_EQ(rows["127.0.0.4"]["status"], 0) << result.All();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(strDir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"0090D1000004.cfg"});

    // A file for that MAC address (HALL's settings, say) goes to neither: not by address,
    // not by --all; the other access point's file is restored.
    std::string strText = CTempFolder::ReadBytes(strDir + "/0090D1000004.cfg");
    const std::string strSsid = "SSID = \"gate\"";
    ASSERT_NE(strText.find(strSsid), std::string::npos);
    strText.replace(strText.find(strSsid), strSsid.size(), "SSID = \"taken\"");
    std::ofstream(strDir + "/0090D1000009.cfg", std::ios::binary) << strText;
    ::chmod((strDir + "/0090D1000009.cfg").c_str(), 0600);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--json", "restore", "127.0.0.2,127.0.0.3", strDir, "--yes"},
          Discovery({"--json", "restore", "--all", strDir, "--yes"})}) {
        result = Cli(args);
        EXPECT_EQ(result.nStatus, 1) << result.All();
        rows = ByAddress(result);
        for (const auto& row : shared) {
            EXPECT_EQ(rows[row.pszAddress]["status"], 1) << result.All();
            EXPECT_NE(rows[row.pszAddress]["outcome"].get<std::string>().find(
                          std::string("nothing restored: its MAC address 00:90:D1:00:00:09 "
                                      "answers at ") +
                          row.pszOther),
                      std::string::npos)
                << result.All();
        }
        // No row for the file: the access points' rows say why it went nowhere.
        EXPECT_EQ(rows.count("-"), 0u) << result.All();
    }
    EXPECT_EQ(rows["127.0.0.4"]["status"], 0) << result.All();
    EXPECT_EQ(Show("127.0.0.2")["ssid"], "hall");
    EXPECT_EQ(Show("127.0.0.2")["address"], "127.0.0.2");
    EXPECT_EQ(Show("127.0.0.3")["ssid"], "yard");
    EXPECT_EQ(Show("127.0.0.3")["name"], "YARD");
}

// Two files that name one MAC address: which to write back is not ours to guess, so neither
// is, by address or by --all, and both are named; nothing is sent to that access point.
TEST_F(FleetCli, TwoFilesNamingOneMacAddressRestoreNeither) {
    const std::string strDir = m_folder.Path("backups");
    std::filesystem::create_directory(strDir);
    ASSERT_EQ(Cli({"backup", "127.0.0.4,127.0.0.2", strDir}).nStatus, 0);
    std::filesystem::remove(strDir + "/0090D1000002.cfg");
    const std::string strOwn = strDir + "/0090D1000004.cfg";
    const std::string strCopy = strDir + "/00-90-D1-00-00-04.cfg";
    std::filesystem::copy_file(strOwn, strCopy);
    ASSERT_EQ(Cli({"set", "127.0.0.4", "--ssid", "changed"}).nStatus, 0);

    CCliResult result = Cli({"--json", "restore", "127.0.0.2,127.0.0.4", strDir, "--yes"});
    EXPECT_EQ(result.nStatus, 1) << result.All();
    std::map<std::string, nlohmann::json> rows = ByAddress(result);
    EXPECT_EQ(rows["127.0.0.4"]["status"], 1) << result.All();
    EXPECT_EQ(rows["127.0.0.4"]["outcome"],
              "nothing restored: the folder holds no single backup file named by its MAC address");
    EXPECT_EQ(rows["127.0.0.4"]["error"], "file_unmatched");

    result = Cli(Discovery({"--json", "restore", "--all", strDir, "--yes"}));
    EXPECT_EQ(result.nStatus, 1) << result.All();
    const nlohmann::json all = nlohmann::json::parse(result.strOut, nullptr, false);
    ASSERT_TRUE(all.is_array()) << result.All();
    std::vector<std::string> refused;
    for (const nlohmann::json& row : all) {
        EXPECT_EQ(row["address"], nullptr) << row;
        EXPECT_EQ(row["status"], 1) << row;
        EXPECT_EQ(row["mac"], "00:90:D1:00:00:04") << row;
        EXPECT_EQ(row["outcome"], "nothing restored: another file names the same MAC address")
            << row;
        EXPECT_EQ(row["error"], "file_unmatched") << row;
        refused.push_back(row["file"].get<std::string>());
    }
    EXPECT_EQ(refused, (std::vector<std::string>{strCopy, strOwn}));
    EXPECT_EQ(Show("127.0.0.4")["ssid"], "changed");
}

// restore --all gives every entry named by a MAC address its row: a folder, a named pipe and
// a broken link, and a file another user could have written, which is refused, not restored.
TEST_F(FleetCli, RestoreAllGivesEveryEntryItsRowAndRefusesFilesOthersCouldHaveWritten) {
    const std::string strDir = m_folder.Path("backups");
    std::filesystem::create_directory(strDir);
    ::chmod(strDir.c_str(), 0700);
    ASSERT_EQ(Cli({"backup", "127.0.0.4,127.0.0.3", strDir}).nStatus, 0);
    ASSERT_EQ(Cli({"set", "127.0.0.4", "--ssid", "changed"}).nStatus, 0);
    ASSERT_EQ(Cli({"set", "127.0.0.3", "--ssid", "changed"}).nStatus, 0);
    std::filesystem::create_directory(strDir + "/0090D1000002.cfg");
    ASSERT_EQ(::mkfifo((strDir + "/0090D10000A1.cfg").c_str(), 0600), 0);
    std::filesystem::create_symlink(strDir + "/gone.cfg", strDir + "/0090D10000A2.cfg");
    ::chmod((strDir + "/0090D1000003.cfg").c_str(), 0620);
    const struct {
        std::string strFile;
        std::string strWhy;
    } expected[] = {
        {"0090D1000002.cfg", "it is a folder, not a backup file"},
        {"0090D1000003.cfg", "its group or others may write it (chmod 600 it)"},
        {"0090D10000A1.cfg", "it is a named pipe, socket or device, not a file"},
        {"0090D10000A2.cfg", "it is a link to nothing"},
    };
    CCliResult result = Cli(Discovery({"--json", "restore", "--all", strDir, "--yes"}));
    EXPECT_EQ(result.nStatus, 1) << result.All();
    std::map<std::string, nlohmann::json> byFile;
    const nlohmann::json rows = nlohmann::json::parse(result.strOut, nullptr, false);
    ASSERT_TRUE(rows.is_array()) << result.All();
    for (const nlohmann::json& row : rows)
        byFile[row["file"].is_string()
                   ? std::filesystem::path(row["file"].get<std::string>()).filename().string()
                   : "-"] = row;
    EXPECT_EQ(byFile["0090D1000004.cfg"]["status"], 0) << result.strOut;
    for (const auto& e : expected) {
        EXPECT_EQ(byFile[e.strFile]["status"], 1) << e.strFile << "\n" << result.strOut;
        EXPECT_EQ(byFile[e.strFile]["outcome"], "nothing restored: " + e.strWhy) << e.strFile;
        EXPECT_EQ(byFile[e.strFile]["error"], "file_untrusted") << e.strFile;
    }
    EXPECT_EQ(Show("127.0.0.3")["ssid"], "changed");

    // Only the user or root may own a file restored from; and not in a folder others may
    // write (without the sticky bit).
    ::chmod((strDir + "/0090D1000003.cfg").c_str(), 0600);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((strDir + "/0090D1000003.cfg").c_str(), 65534, 65534), 0);
        result = Cli(Discovery({"--json", "restore", "--all", strDir, "--yes"}));
        EXPECT_NE(result.strOut.find("another user owns it"), std::string::npos) << result.All();
        ASSERT_EQ(::chown((strDir + "/0090D1000003.cfg").c_str(), 0, 0), 0);
    }
    ::chmod(strDir.c_str(), 0777);
    result = Cli(Discovery({"--json", "restore", "--all", strDir, "--yes"}));
    EXPECT_NE(result.strOut.find("others may write the folder it is in"), std::string::npos)
        << result.All();
    EXPECT_EQ(Show("127.0.0.3")["ssid"], "changed");
    ::chmod(strDir.c_str(), 01777);
    result = Cli(Discovery({"--json", "restore", "--all", strDir, "--yes"}));
    EXPECT_EQ(ByAddress(result)["127.0.0.3"]["status"], 0) << result.All();
}

// Restore by address: an access point whose file is there but refused gets a row that
// names the file and why, as restore --all's rows do; nothing is restored from it.
TEST_F(FleetCli, RestoreByAddressNamesTheRefusedFileAndWhy) {
    const std::string strDir = m_folder.Path("backups");
    std::filesystem::create_directory(strDir);
    ::chmod(strDir.c_str(), 0700);
    ASSERT_EQ(Cli({"backup", "127.0.0.4,127.0.0.3", strDir}).nStatus, 0);
    const std::string strFile = strDir + "/0090D1000003.cfg";
    const std::string strSaved = CTempFolder::ReadBytes(strFile);
    const std::string strShared =
        "nothing restored: others may write the folder it is in, so it may not hold what you "
        "saved";
    const struct {
        const char* pszCase;
        mode_t nFolderMode;
        std::function<void()> fnMake; // what becomes of 127.0.0.3's file
        std::string strOutcome;       // 127.0.0.3's row
        bool bOtherRestored;          // 127.0.0.4's file is restored from
    } cases[] = {
        {"a folder its group may write", 0770, [] {}, strShared, false},
        {"a folder others may write", 0703, [] {}, strShared, false},
        {"a file its group may write", 0700, [&] { ::chmod(strFile.c_str(), 0660); },
         "nothing restored: its group or others may write it (chmod 600 it)", true},
        {"a folder in the file's place", 0700,
         [&] {
             std::filesystem::remove(strFile);
             std::filesystem::create_directory(strFile);
         },
         "nothing restored: it is a folder, not a backup file", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        for (const char* pszAddress : {"127.0.0.3", "127.0.0.4"})
            ASSERT_EQ(Cli({"set", pszAddress, "--ssid", "changed"}).nStatus, 0);
        std::filesystem::remove_all(strFile);
        CTempFolder::WriteBytes(strFile, strSaved);
        ::chmod(strFile.c_str(), 0600);
        c.fnMake();
        ::chmod(strDir.c_str(), c.nFolderMode);
        const CCliResult result =
            Cli({"--json", "restore", "127.0.0.3,127.0.0.4", strDir, "--yes"});
        EXPECT_EQ(result.nStatus, 1) << result.All();
        std::map<std::string, nlohmann::json> rows = ByAddress(result);
        EXPECT_EQ(rows["127.0.0.3"]["status"], 1) << result.All();
        EXPECT_EQ(rows["127.0.0.3"]["outcome"], c.strOutcome) << result.All();
        EXPECT_EQ(rows["127.0.0.3"]["file"], strFile) << result.All();
        EXPECT_EQ(rows["127.0.0.4"]["status"], c.bOtherRestored ? 0 : 1) << result.All();
        EXPECT_EQ(Show("127.0.0.3")["ssid"], "changed");
    }
    // The table puts the file before the outcome, as for restore --all.
    const CCliResult table = Cli({"restore", "127.0.0.3,127.0.0.4", strDir, "--yes"});
    EXPECT_NE(table.strOut.find(strFile + ": nothing restored: it is a folder, not a backup file"),
              std::string::npos)
        << table.All();
}

// An inventory whose address and MAC pairs went stale (two access points swapped their
// addresses): no row takes the other's file, each names both MAC addresses.
TEST_F(FleetCli, AStaleInventoryCrossWritesNothing) {
    const std::string strDir = m_folder.Path("backups");
    std::filesystem::create_directory(strDir);
    ASSERT_EQ(Cli({"backup", "127.0.0.3,127.0.0.4", strDir}).nStatus, 0);
    for (const char* pszAddress : {"127.0.0.3", "127.0.0.4"})
        ASSERT_EQ(Cli({"set", pszAddress, "--ssid", "changed"}).nStatus, 0);
    const std::string strStale = Write("stale.json", R"([
        {"ip": "127.0.0.3", "mac": "00:90:D1:00:00:04"},
        {"ip": "127.0.0.4", "mac": "00-90-d1-00-00-03"}])");

    const std::string strOther = m_folder.Path("other");
    std::filesystem::create_directory(strOther);
    const CCliResult backup = Cli({"--json", "backup", "--inventory", strStale, strOther});
    EXPECT_EQ(backup.nStatus, 1) << backup.All();
    EXPECT_TRUE(std::filesystem::is_empty(strOther));
    const CCliResult restore = Cli({"--json", "restore", "--inventory", strStale, strDir, "--yes"});
    EXPECT_EQ(restore.nStatus, 1) << restore.All();
    for (const CCliResult* pResult : {&backup, &restore}) {
        std::map<std::string, nlohmann::json> rows = ByAddress(*pResult);
        const std::string strVerb = pResult == &backup ? "backed up" : "restored";
        EXPECT_EQ(rows["127.0.0.3"]["outcome"],
                  "nothing " + strVerb +
                      ": it reports the MAC address 00:90:D1:00:00:03, but "
                      "the inventory names 00:90:D1:00:00:04 for it");
        EXPECT_EQ(rows["127.0.0.3"]["expected_mac"], "00:90:D1:00:00:04");
        EXPECT_EQ(rows["127.0.0.3"]["error"], "mac_changed");
        EXPECT_EQ(rows["127.0.0.3"]["mac"], "00:90:D1:00:00:03");
        EXPECT_EQ(rows["127.0.0.4"]["status"], 1);
        EXPECT_NE(rows["127.0.0.4"]["outcome"].get<std::string>().find(
                      "00:90:D1:00:00:04, but the inventory names 00:90:D1:00:00:03"),
                  std::string::npos);
    }
    // Read back: each keeps its own settings, name and address.
    for (const char* pszAddress : {"127.0.0.3", "127.0.0.4"}) {
        std::map<std::string, std::string> shown = Show(pszAddress);
        EXPECT_EQ(shown["ssid"], "changed") << pszAddress;
        EXPECT_EQ(shown["name"], std::string("AP-") + pszAddress[8]);
        EXPECT_EQ(shown["address"], pszAddress);
    }
    // The inventory put right: each takes its own file back.
    const std::string strRight =
        Write("right.json", R"([{"ip": "127.0.0.3", "mac": "00:90:D1:00:00:03"},
                                {"ip": "127.0.0.4", "mac": "00:90:D1:00:00:04"}])");
    EXPECT_EQ(Cli({"restore", "--inventory", strRight, strDir, "--yes"}).nStatus, 0);
    for (const char* pszAddress : {"127.0.0.3", "127.0.0.4"}) {
        std::map<std::string, std::string> shown;
        for (int i = 0; i < 40 && (shown = Show(pszAddress))["ssid"] != "changed" &&
                        shown["ssid"] != std::string("orvan-") + pszAddress[8];
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int i = 0; i < 40 && shown["ssid"] == "changed"; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            shown = Show(pszAddress);
        }
        EXPECT_EQ(shown["ssid"], std::string("orvan-") + pszAddress[8]);
    }
}

// A password of the map that no access point could take names the map and its line, and
// the map is refused before anything is sent.
TEST_F(FleetCli, APasswordMapLineThatBreaksTheRuleIsNamed) {
    const std::string strMap = Write("map", "127.0.0.3 vindle\n"
                                            "127.0.0.4 " +
                                                std::string(17, 'x') + "\n");
    for (const char* pszAddresses : {"127.0.0.3,127.0.0.4", "127.0.0.4"}) {
        const CCliResult result =
            Cli({"reset", pszAddresses, "--password-map", strMap}, std::nullopt);
        EXPECT_EQ(result.nStatus, 2) << result.All();
        EXPECT_EQ(result.strErr, "orvanap-cli: The password on line 2 of the password map " +
                                     strMap + " is longer than 16 characters.\n");
        EXPECT_EQ(result.strOut, "");
    }
    // The common password of the workers is named by where it came from too.
    const std::string strLong = Write("long", std::string(17, 'y') + "\n");
    const CCliResult file =
        Cli({"--json", "--password-file", strLong, "reset", "127.0.0.3,127.0.0.4"});
    EXPECT_EQ(file.nStatus, 2) << file.All();
    EXPECT_EQ(ByAddress(file)["127.0.0.3"]["outcome"],
              "The password in " + strLong + " is longer than 16 characters.");
    EXPECT_EQ(file.All().find("ORVANAP_PASSWORD"), std::string::npos);
}

// More access points than the desktop list holds: discover and --all keep every answer. A
// search that meets its limit (a lower one here, so that the test needs no thousands)
// says so and fails; --all then sends nothing.
TEST_F(FleetCli, AllKeepsEveryAccessPointThatAnswersOrSendsNothing) {
    StartSim({"--count", "250"});
    const CCliResult discovered = Cli(Discovery({"--json", "discover"}));
    EXPECT_EQ(discovered.nStatus, 0) << discovered.strErr;
    EXPECT_EQ(nlohmann::json::parse(discovered.strOut).size(), 250u);
    const std::string strDir = m_folder.Path("all");
    std::filesystem::create_directory(strDir);
    const CCliResult backup = Cli(Discovery({"backup", "--all", strDir, "--jobs", "32"}));
    EXPECT_EQ(backup.nStatus, 0) << backup.strErr;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(strDir), {}), 250);
    EXPECT_TRUE(std::filesystem::exists(strDir + "/0090D10000FB.cfg"));

    cli::CCliEnvironment limited;
    limited.oPassword = "vindle";
    limited.oDiscoveryLimit = 200;
    const CCliResult cut = Cli(Discovery({"--json", "discover"}), limited);
    EXPECT_EQ(cut.nStatus, 1);
    EXPECT_EQ(nlohmann::json::parse(cut.strOut).size(), 200u);
    EXPECT_EQ(cut.strErr, "orvanap-cli: More access points answered than one search keeps "
                          "(200): the list holds the first to answer only. Search smaller parts "
                          "of the network with --discovery-address or --interface.\n");
    const std::string strNone = m_folder.Path("none");
    std::filesystem::create_directory(strNone);
    const CCliResult refused = Cli(Discovery({"backup", "--all", strNone}), limited);
    EXPECT_EQ(refused.nStatus, 1);
    EXPECT_EQ(refused.strOut, "");
    EXPECT_NE(refused.strErr.find("so --all would leave some of them out: nothing was sent"),
              std::string::npos)
        << refused.strErr;
    EXPECT_TRUE(std::filesystem::is_empty(strNone));
}

TEST_F(FleetCli, QuestionsAreAskedOnceForTheFleet) {
    std::vector<std::string> prompts;
    cli::CCliEnvironment terminal;
    terminal.oPassword = "vindle";
    terminal.bTerminalInput = true;
    terminal.fnReadLine = [&](const std::string& strPrompt) -> std::optional<std::string> {
        prompts.push_back(strPrompt);
        return "n";
    };
    CCliResult result = Cli({"defaults", "127.0.0.2,127.0.0.3,127.0.0.4"}, terminal);
    EXPECT_EQ(result.nStatus, 1) << result.All();
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_NE(result.strOut.find("Nothing was changed"), std::string::npos);
    EXPECT_EQ(Show("127.0.0.4")["name"], "AP-4");

    // Without a terminal: No, with the hint; --yes answers for all.
    result = Cli({"defaults", "127.0.0.3,127.0.0.4"});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.strOut.find("give --yes"), std::string::npos) << result.strOut;
    result = Cli({"--json", "defaults", "127.0.0.3,127.0.0.4", "--yes"});
    EXPECT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(ByAddress(result)["127.0.0.4"]["defaults_loaded"], true);
}

TEST_F(FleetCli, WhatCannotGoToSeveralAccessPointsIsRefused) {
    const struct {
        std::vector<std::string> args;
        std::string strError;
    } cases[] = {
        {{"set", "127.0.0.3,127.0.0.4", "--ip", "127.0.0.9"}, "--ip cannot be given"},
        {{"passwd", "127.0.0.3,127.0.0.4"}, "--new-password-file"},
        {{"show", "127.0.0.3", "--all"}, "Unexpected arguments"},
        {{"show", "--jobs", "0", "127.0.0.3,127.0.0.4"}, "--jobs"},
    };
    for (const auto& refused : cases) {
        const CCliResult result = Cli(refused.args);
        EXPECT_EQ(result.nStatus, 2) << refused.args[0];
        EXPECT_NE(result.strErr.find(refused.strError), std::string::npos) << result.strErr;
        EXPECT_EQ(result.strOut, "");
    }
}

TEST_F(FleetCli, JobsRunSilentAccessPointsSideBySide) {
    using Clock = std::chrono::steady_clock;
    auto secondsOf = [&](const std::vector<std::string>& args) {
        const Clock::time_point start = Clock::now();
        const CCliResult result = Cli(args);
        EXPECT_EQ(result.nStatus, 4) << result.All();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const std::string strEight =
        "127.0.0.90,127.0.0.91,127.0.0.92,127.0.0.93,127.0.0.94,127.0.0.95,127.0.0.96,127.0.0.97";
    const double dOne = secondsOf({"show", "127.0.0.90"});
    const double dEightAtOnce = secondsOf({"show", strEight, "--jobs", "8"});
    const double dFourByTwo = secondsOf({"show", strEight.substr(0, 43), "--jobs", "2"});
    EXPECT_LT(dEightAtOnce, dOne * 2.5) << dOne;
    EXPECT_GT(dFourByTwo, dOne * 1.6) << dOne;
}

} // namespace
} // namespace orvan::test
