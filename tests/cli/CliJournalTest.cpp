// SPDX-License-Identifier: GPL-3.0-or-later
// The journal and the files the command line reads, as root would meet them planted by
// another user, and undo, the read-back and restore --all as they end on the wire.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "files/BackupFormat.h"
#include "support/SetLog.h"

namespace orvan::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;

bool Contains(const std::string& strText, const std::string& strPart) {
    return strText.find(strPart) != std::string::npos;
}

class CliJournal : public CCliSimTest {
protected:
    void SetUp() override { StartSim({}, true); }

    // The set requests that write (a MAC table read is a set of command 2, changing nothing).
    std::size_t Writes() const {
        std::size_t nWrites = 0;
        for (const CLoggedSet& set : m_sim.LoggedSets())
            if (!(set.strObject.starts_with("AuthorizedMac") && set.strValue.starts_with("02")) &&
                set.strObject != "operPreambleType")
                ++nWrites;
        return nWrites;
    }

    CTempFolder m_files;
};

// Another user's folder in root's journal, with a snapshot and an index line of its own and
// dangling links named like snapshots: root's undo and set refuse it, say which folder and
// why, and send nothing.
TEST_F(CliJournal, AnotherUsersFolderInTheJournalIsRefusedAndNamed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user (chown)";
    const std::string strMacFolder = JournalFolder() + "/0090D1000004";
    fs::create_directories(strMacFolder);
    ASSERT_EQ(::chmod(JournalFolder().c_str(), 0700), 0);
    const std::string strEvil = strMacFolder + "/evil.cfg";
    std::ofstream(strEvil) << "[Brisca Backup Configuration]\r\nSSID = \"evil\"\r\n"
                           << "Community_String = \"" << ScrambleCommunity("planted") << "\"\r\n";
    std::ofstream(JournalFolder() + "/index.jsonl")
        << nlohmann::json{{"time", "2026-12-13T17:53:16.123Z"},
                          {"address", "127.0.0.4"},
                          {"mac", "00:90:D1:00:00:04"},
                          {"operation", "settings"},
                          {"snapshot", strEvil},
                          {"items", nlohmann::json::array()},
                          {"outcome", "ok"},
                          {"verify", "verified"}}
               .dump()
        << "\n";
    const std::string strTarget = m_files.Path("made-through-a-link");
    fs::create_symlink(strTarget, strMacFolder + "/20261214T000000000Z-settings.cfg");
    for (const auto& file : fs::recursive_directory_iterator(strMacFolder)) {
        ASSERT_EQ(::lchown(file.path().c_str(), NOBODY, NOBODY), 0);
    }
    ASSERT_EQ(::chown(strMacFolder.c_str(), NOBODY, NOBODY), 0);
    const std::string strSsid = Show("127.0.0.4").at("ssid");

    CCliResult result = Cli({"--json", "undo", "127.0.0.4", "--yes"});
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
    const nlohmann::json failure = nlohmann::json::parse(result.strOut);
    EXPECT_EQ(failure.at("error"), "journal_failed");
    EXPECT_TRUE(Contains(result.strErr, strMacFolder + ": it is owned by another user"))
        << result.strErr;
    result = Cli({"set", "127.0.0.4", "--ssid", "mine"});
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
    EXPECT_TRUE(Contains(result.strErr, strMacFolder + ": it is owned by another user"))
        << result.strErr;
    EXPECT_EQ(Writes(), 0u);
    EXPECT_FALSE(fs::exists(strTarget));
    EXPECT_EQ(Show("127.0.0.4").at("ssid"), strSsid);
    // The same with the check of the whole journal left to the writes' own folders: history
    // refuses to read it too.
    result = Cli({"history", "127.0.0.4"});
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
    EXPECT_TRUE(Contains(result.strErr, "owned by another user")) << result.strErr;
}

// restore --all takes no file through a link another user planted in a shared sticky folder:
// the row says which and why, and that access point keeps its settings.
TEST_F(CliJournal, RestoreAllTakesNoFileThroughAnotherUsersLink) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user (lchown)";
    const std::string strFolder = m_files.Path("shared");
    fs::create_directory(strFolder);
    ASSERT_EQ(::chmod(strFolder.c_str(), 01777), 0);
    // AP-4's settings, address included, behind a link named by AP-3's MAC address.
    const std::string strAp4 = m_files.Path("ap4.cfg");
    ASSERT_EQ(Cli({"backup", "127.0.0.4", strAp4}).nStatus, 0);
    const std::string strLink = strFolder + "/0090D1000003.cfg";
    fs::create_symlink(strAp4, strLink);
    ASSERT_EQ(::lchown(strLink.c_str(), NOBODY, NOBODY), 0);
    const std::map<std::string, std::string> before = Show("127.0.0.3");

    const CCliResult result = Cli({"--json", "--discovery-address", "127.255.255.255", "restore",
                                   "--all", strFolder, "--yes"});
    EXPECT_NE(result.nStatus, 0);
    EXPECT_TRUE(Contains(result.strOut + result.strErr, "another user put a link on the way to it"))
        << result.strOut << result.strErr;
    EXPECT_EQ(Show("127.0.0.3"), before);
    EXPECT_EQ(Writes(), 0u);
}

// An apply that switched WEP on cannot be undone whole: undo names WEP and writes nothing;
// --partial writes the rest back and names what stays.
TEST_F(CliJournal, UndoNamesWhatASnapshotCannotHoldAndPartialWritesTheRest) {
    const std::string strPhrase = m_files.Write("phrase", "orchard\n").string();
    const std::string strTemplate =
        m_files
            .Write("site.tpl", "SSID = \"templated\"\nWEP = \"64\"\nWEP_Passphrase_File = \"" +
                                   strPhrase + "\"\n")
            .string();
    const std::map<std::string, std::string> before = Show("127.0.0.4");
    CCliResult result = Cli({"apply", strTemplate, "127.0.0.4", "--yes"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    const std::size_t nWrites = Writes();

    result = Cli({"--json", "undo", "127.0.0.4", "--yes"});
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
    const nlohmann::json refused = nlohmann::json::parse(result.strOut);
    EXPECT_EQ(refused.at("error"), "undo_not_kept");
    ASSERT_FALSE(refused.at("not_undone").empty());
    EXPECT_EQ(refused.at("not_undone").front(), "WEP");
    EXPECT_TRUE(Contains(result.strErr, "--partial")) << result.strErr;
    EXPECT_EQ(Writes(), nWrites);

    result = Cli({"undo", "127.0.0.4", "--yes", "--partial"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_TRUE(Contains(result.strOut, "Verified")) << result.strOut;
    EXPECT_TRUE(
        Contains(result.strOut, "Not written back, since the snapshot does not hold it: WEP"))
        << result.strOut;
    const std::map<std::string, std::string> shown = Show("127.0.0.4");
    EXPECT_EQ(shown.at("ssid"), before.at("ssid"));
    EXPECT_NE(shown.at("wep_mode"), before.at("wep_mode"));
}

// Passes every datagram between one client and one simulated access point, as a forwarded
// port does: the access point is reached at another address than its own.
class CUdpRelay {
public:
    CUdpRelay(const std::string& strTarget, int nTargetPort)
        : m_front("127.0.0.1", 0), m_back("127.0.0.1", 0), m_strTarget(strTarget),
          m_nTargetPort(nTargetPort), m_thread([this] { Run(); }) {}
    ~CUdpRelay() {
        m_bStop = true;
        m_thread.join();
    }
    int Port() const { return m_front.Port(); }

private:
    void Run() {
        sockaddr_in client{};
        bool bClient = false;
        // Bounded: a test never takes a minute.
        for (int nTurn = 0; nTurn < 60'000 && !m_bStop; ++nTurn) {
            pollfd fds[2] = {{m_front.Fd(), POLLIN, 0}, {m_back.Fd(), POLLIN, 0}};
            if (::poll(fds, 2, 1) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                sockaddr_in from{};
                if (const auto bytes = m_front.Receive(0, &from)) {
                    client = from;
                    bClient = true;
                    m_back.SendTo(m_strTarget, m_nTargetPort, *bytes);
                }
            }
            if ((fds[1].revents & POLLIN) && bClient)
                if (const auto bytes = m_back.Receive(0))
                    ::sendto(m_front.Fd(), bytes->data(), bytes->size(), 0,
                             reinterpret_cast<const sockaddr*>(&client), sizeof client);
        }
    }

    CUdpSocket m_front;
    CUdpSocket m_back;
    std::string m_strTarget;
    int m_nTargetPort;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// Reached through a forwarded port, the access point is read back where it was reached:
// its own address is not where this machine reaches it.
TEST_F(CliJournal, TheReadBackAsksWhereTheAccessPointWasReached) {
    const CUdpRelay relay("127.0.0.4", m_nPort);
    const CCliResult result = RunCliInProcess(
        {"--port", std::to_string(relay.Port()), "set", "127.0.0.1", "--ssid", "forwarded"},
        std::string("vindle"), nullptr, m_oTimings);
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_TRUE(Contains(result.strOut, "Verified")) << result.strOut;
    EXPECT_EQ(Show("127.0.0.4").at("ssid"), "forwarded");
}

// The MAC table read back while the access point restarts by itself gets no answer: could
// not be checked, not "does not hold".
TEST_F(CliJournal, ATableUnreadAfterTheRestartCouldNotBeChecked) {
    const std::string strList = m_files.Write("stations.txt", "00-90-D1-0A-0B-0C\n").string();
    ASSERT_EQ(Cli({"mac", "127.0.0.4", "import", strList, "--yes"}).nStatus, 0);
    // Which request read the table back after the restart, counted as the simulator counts.
    long nTableRead = 0;
    bool bRestarted = false;
    for (const CLoggedSet& set : m_sim.LoggedSets()) {
        if (set.strAp != "127.0.0.4")
            continue;
        if (set.strObject == "sysReset" || set.strObject == "sysUpload")
            bRestarted = true;
        else if (bRestarted && set.strObject.starts_with("AuthorizedMac") &&
                 set.strValue.starts_with("02") && nTableRead == 0)
            nTableRead = set.nAnsweredCount;
    }
    ASSERT_GT(nTableRead, 1);
    // The same again on a fresh simulator that restarts by itself just before that read.
    StartSim({"--reboot-after-requests", std::to_string(nTableRead - 1), "--restart-ms", "4000"},
             true);
    const CCliResult result = Cli({"--json", "mac", "127.0.0.4", "import", strList, "--yes"});
    EXPECT_EQ(result.nStatus, cli::EXIT_NO_ANSWER) << result.strErr;
    const nlohmann::json json = nlohmann::json::parse(result.strOut);
    EXPECT_EQ(json.at("error"), "verify_no_answer");
    EXPECT_EQ(json.at("verify").at("unchecked"), nlohmann::json::array({"MAC_Table"}));
    EXPECT_TRUE(json.at("verify").at("not_taken").empty());
    EXPECT_TRUE(Contains(result.strErr, "MAC_Table was read back, so it could not be checked"))
        << result.strErr;
}

} // namespace
} // namespace orvan::test
