// SPDX-License-Identifier: GPL-3.0-or-later
// Backup, restore and firmware upgrade end to end against the simulator.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>

#include "firmware/TftpPollDriver.h"
#include "operations/BackupRestore.h"
#include "operations/OpenAccessPoint.h"
#include "operations/SessionAccess.h"
#include "res/resource.h"
#include "sim/SimFirmware.h"
#include "snmp/MacTable.h"
#include "snmp/SnmpManager.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// The whole file is read as bytes, including CR LF pairs, so layouts can be compared exactly.
std::string ReadAll(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each test starts its own simulator on two free UDP ports, one for the agent and one for TFTP,
// and builds a session aimed at them.
struct EndToEnd : ::testing::Test {
    int m_nPort = FreeUdpPort();
    int m_nTftpPort = FreeUdpPort();
    CSimProcess m_sim;
    CRecordingFrontEnd m_frontEnd;
    std::unique_ptr<CSession> m_pSession;
    CSnmpManager* m_pManager = nullptr;
    CTempFolder m_folder;
    std::string m_strDir;

    // This value is passed to the simulator as --restart-ms in SetUp, so a subclass changes how
    // long a reset access point stays silent.
    virtual int RestartMs() const { return 300; }

    void SetUp() override {
        ASSERT_TRUE(m_sim.Start({"--duration", "120", "--restart-ms", std::to_string(RestartMs())},
                                m_nPort, m_nTftpPort));
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        settings.nTftpPort = m_nTftpPort;
        // The discovery broadcast stays on the loopback network where the simulator listens.
        settings.strDiscoveryAddress = "127.255.255.255";
        m_pSession = std::make_unique<CSession>(m_frontEnd, settings, FastTimings(), TestMibPath());
        // The manager is taken from the session so tests can change values directly, outside the
        // backup and restore operations.
        m_pManager = &CSessionAccess::Manager(*m_pSession);
        ASSERT_TRUE(m_folder.IsValid());
        m_strDir = m_folder.Folder().string();
    }

    // Opens the access point as the front ends do, trying again while it restarts.
    bool Open(const std::string& strAddress, const std::string& strPassword = "vindle") {
        // CPassword hands out the same password whatever address it is asked for.
        class CPassword : public IPasswordSource {
        public:
            explicit CPassword(std::string str) : m_str(std::move(str)) {}
            std::optional<std::string> Password(const std::string&) override { return m_str; }
            std::string m_str;
        } password(strPassword);
        // Up to 40 attempts, 50 ms apart, plus the time each attempt takes, cover a restart of the
        // default 300 ms.
        for (int i = 0; i < 40; ++i) {
            if (OpenAccessPoint(*m_pSession, {strAddress, EAccess::Write, std::nullopt, {}},
                                password)
                    .m_bOk)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool Reconnect(const std::string& strAddress, const std::string& strPassword) {
        return Open(strAddress, strPassword);
    }
};

// Restarts outlast the whole retry schedule of a request.
struct EndToEndSlowRestart : EndToEnd {
    // At 5000 ms the restart outlasts Open's retries and a request's whole retry schedule, so work
    // begun during it fails.
    int RestartMs() const override { return 5000; }
};

} // namespace

TEST_F(EndToEnd, BackupHasTheExactLayoutAndRestoreBringsEveryValueBack) {
    ASSERT_TRUE(Open("127.0.0.3"));
    const std::string strPath = m_strDir + "/ap3 backup.txt";
    const CBackupOutcome backup = BackupConfiguration(*m_pSession, strPath);
    ASSERT_TRUE(backup.m_bOk);
    // The layout has one section header, then one quoted key per line, each ending in CR LF.
    EXPECT_EQ(ReadAll(strPath), "[Brisca Backup Configuration]\r\n"
                                "AP_Name = \"AP-3\"\r\n"
                                "SSID = \"orvan-3\"\r\n"
                                "Channel = \"6\"\r\n"
                                "RTS_Threshold = \"2346\"\r\n"
                                "IP_Address = \"127.0.0.3\"\r\n"
                                "Subnet_Mask = \"255.0.0.0\"\r\n"
                                "Default_Gateway = \"127.0.0.1\"\r\n"
                                "DHCP = \"Disable\"\r\n"
                                "Accept_SSID_Broadcast = \"YES\"\r\n"
                                "MAC_Filter = \"Disable\"\r\n"
                                "MAC_Table_Number = \"0\"\r\n"
                                "Community_String = \"fy~t|u\"\r\n");
    struct stat info {};
    ASSERT_EQ(stat(strPath.c_str(), &info), 0);
    // The backup is created readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Change everything the file holds.
    CAPConfig config;
    ASSERT_TRUE(Take(m_pManager->GetConfigurationValues(), config));
    config.m_strApName = "Changed";
    config.m_strEssid = "other-net";
    config.m_nChannel = 2;
    config.m_nRtsThreshold = 100;
    config.m_bDhcp = true;
    ASSERT_TRUE(m_pManager->SetConfiguration(config));
    ASSERT_TRUE(m_pManager->SetMacTableEnable(SNMP_TRUE));
    ASSERT_TRUE(WriteMacTable(*m_pManager, {{0, 1, 2, 3, 4, 5}}).empty());
    // Restore must undo the password change too: the reconnect below succeeds only with the
    // original password.
    ASSERT_TRUE(m_pManager->SetPassword("changed-pw"));

    const CRestoreOutcome restore = RestoreConfiguration(*m_pSession, strPath);
    ASSERT_TRUE(restore.m_bOk) << restore.m_eFailure;
    ASSERT_TRUE(Reconnect("127.0.0.3", "vindle"));
    CAPConfig restored;
    ASSERT_TRUE(Take(m_pManager->GetConfigurationValues(), restored));
    EXPECT_EQ(restored.m_strApName, "AP-3");
    EXPECT_EQ(restored.m_strEssid, "orvan-3");
    EXPECT_EQ(restored.m_nChannel, 6);
    EXPECT_EQ(restored.m_nRtsThreshold, 2346);
    EXPECT_FALSE(restored.m_bDhcp);
    // The filter setting comes back from the file as disabled.
    EXPECT_EQ(m_pManager->GetMacTableEnable(), SNMP_FALSE);
    // "0" entries keeps the table the access point has.
    std::vector<CMacAddress> table;
    ASSERT_TRUE(ReadMacTable(*m_pManager, table));
    EXPECT_EQ(table.size(), 1u);
}

TEST_F(EndToEnd, AMacTableRoundTripsThroughTheFile) {
    ASSERT_TRUE(Open("127.0.0.4"));
    const std::vector<CMacAddress> original = {{0x00, 0x90, 0xD1, 0x00, 0x01, 0x02},
                                               {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF},
                                               {0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
    ASSERT_TRUE(m_pManager->SetMacTableEnable(SNMP_TRUE));
    ASSERT_TRUE(WriteMacTable(*m_pManager, original).empty());
    const std::string strPath = m_strDir + "/ap4.txt";
    ASSERT_TRUE(BackupConfiguration(*m_pSession, strPath).m_bOk);
    const std::string strText = ReadAll(strPath);
    // Entries are numbered from 1 and placed between MAC_Filter and MAC_Table_Number, as
    // dash-separated uppercase hex.
    EXPECT_NE(strText.find("MAC_Filter = \"Enable\"\r\n1 = \"00-90-D1-00-01-02\"\r\n"
                           "2 = \"AA-BB-CC-DD-EE-FF\"\r\n3 = \"00-00-00-00-00-01\"\r\n"
                           "MAC_Table_Number = \"3\"\r\n"),
              std::string::npos)
        << strText;

    // The table is emptied so the restore has to write every entry back.
    ASSERT_TRUE(WriteMacTable(*m_pManager, {}).empty());
    ASSERT_TRUE(RestoreConfiguration(*m_pSession, strPath).m_bOk);
    ASSERT_TRUE(Reconnect("127.0.0.4", "vindle"));
    std::vector<CMacAddress> table;
    ASSERT_TRUE(ReadMacTable(*m_pManager, table));
    // All three entries come back in their original order.
    EXPECT_EQ(table, original);
}

TEST_F(EndToEndSlowRestart, AFailedBackupLeavesTheOldFileAlone) {
    const std::string strPath = m_strDir + "/keep.txt";
    {
        std::ofstream file(strPath);
        file << "precious";
    }
    // Not open: nothing is read or written.
    EXPECT_EQ(BackupConfiguration(*m_pSession, strPath).m_eFailure, EFailure::NotOpen);
    EXPECT_EQ(ReadAll(strPath), "precious");
    // The access point goes silent in the middle: still nothing lost.
    ASSERT_TRUE(Open("127.0.0.4"));
    // The reset keeps the access point silent for 5000 ms, long enough for the backup below to
    // fail.
    ASSERT_TRUE(m_pManager->ResetAccessPoint()); // silent for its restart
    EXPECT_FALSE(BackupConfiguration(*m_pSession, strPath).m_bOk);
    EXPECT_EQ(ReadAll(strPath), "precious");
    // Only the original file remains: a failed backup leaves no partial or temporary file in the
    // folder.
    for (const auto& entry : std::filesystem::directory_iterator(m_strDir))
        EXPECT_EQ(entry.path().filename(), "keep.txt");
}

TEST_F(EndToEnd, FirmwareUpgradeChangesTheReportedVersion) {
    std::vector<uint8_t> image;
    std::string strError;
    ASSERT_TRUE(sim::BuildFirmwareImage("2.1", 1000, image, strError)) << strError;
    CTftpPollDriver driver(FastTimings());
    // The driver is bound to the loopback address from which it serves the image.
    ASSERT_TRUE(driver.Open("127.0.0.1", strError)) << strError;
    std::vector<std::pair<uint32_t, uint32_t>> progress;
    driver.SetProgressHandler(
        [&](uint32_t nDone, uint32_t nTotal) { progress.emplace_back(nDone, nTotal); });
    // The access point's version is given as 2.0, so the 2.1 image is newer and is accepted.
    ASSERT_TRUE(driver.LoadImage(image, "2.0"));
    const CTftpRunResult result = driver.Run("127.0.0.4", m_nTftpPort, 20000);
    ASSERT_TRUE(result.Completed())
        << result.strError << " " << static_cast<int>(driver.LastEvent().m_eEvent);
    ASSERT_FALSE(progress.empty());
    // The last progress report has done equal to total, meaning every byte was sent.
    EXPECT_EQ(progress.back().first, progress.back().second);
    // The access point restarts after the upgrade, so Reconnect retries until it answers again.
    ASSERT_TRUE(Reconnect("127.0.0.4", "vindle"));
    EXPECT_NE(m_pManager->GetSysDescr().find("(Version 2.1)"), std::string::npos)
        << m_pManager->GetSysDescr();
}
