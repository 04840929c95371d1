// SPDX-License-Identifier: GPL-3.0-or-later
// orvanap-cli as a process: a signal during a backup leaves no temporary file and the
// old backup as it was; a signal during a restore of several access points leaves none
// half written; the running program can leave no core file.

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ReliabilitySupport.h"
#include "snmp/SnmpCodec.h"

namespace orvan::test {
namespace {

bool HoldsTemporaryFile(const std::string& strFolder) {
    for (const std::string& strName : FolderEntries(strFolder))
        if (strName.rfind(".orvanap-backup-", 0) == 0)
            return true;
    return false;
}

using InterruptedBackup = CTappedSimTest;

// The access point goes silent when the MAC filter switch is read: the temporary file
// is there and the program waits. It is held still while the signal is sent, so the
// signal certainly lands in the middle of the backup.
TEST_F(InterruptedBackup, SigintOrSigtermRemovesTheTemporaryFile) {
    const std::string strPort = std::to_string(m_pTap->SnmpPort());
    for (const int nSignal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(nSignal));
        const CTempFile old("a good old backup\r\n", "ap4.cfg");
        m_pTap->FreezeAt(RequestFor(PDU_GET, "AuthorizationMacEnable"));
        const pid_t nPid = StartCli({"--port", strPort, "backup", "127.0.0.4", old.Path()},
                                    {"ORVANAP_PASSWORD=vindle"});
        ASSERT_GT(nPid, 0);
        bool bInProgress = false;
        for (int i = 0; i < 4000 && !bInProgress; ++i) {
            bInProgress = m_pTap->Fired() && HoldsTemporaryFile(old.Folder());
            if (!bInProgress)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(nPid, SIGSTOP);
        kill(nPid, nSignal);
        kill(nPid, SIGCONT);
        const std::optional<int> nStatus = WaitForEnd(nPid, 20000);
        m_pTap->Thaw();
        ASSERT_TRUE(bInProgress);
        ASSERT_TRUE(nStatus.has_value());
        // Ended by the signal itself, as without a handler.
        EXPECT_TRUE(WIFSIGNALED(*nStatus));
        EXPECT_EQ(WIFSIGNALED(*nStatus) ? WTERMSIG(*nStatus) : 0, nSignal);
        EXPECT_EQ(FolderEntries(old.Folder()), std::vector<std::string>{"ap4.cfg"});
        EXPECT_EQ(ReadWholeFile(old.Path()), "a good old backup\r\n");
    }
}

// orvanap-cli started in the background with its output in two files.
pid_t StartCliLogged(const std::vector<std::string>& args, const std::string& strOut,
                     const std::string& strErr) {
    return StartCli(args, {"ORVANAP_PASSWORD=vindle"}, strOut, strErr);
}

class InterruptedFleet : public CTappedSimTest {
protected:
    void SetUp() override {
        CTappedSimTest::SetUp();
        // Three access points that all keep a MAC table, every answer a little late.
        RestartSim(
            {"--ap", "127.0.0.2", "--ap", "127.0.0.3", "--ap", "127.0.0.4", "--delay-ms", "20"});
        // Backups that switch the filter on with a table of two; the access points have it
        // off with an empty table.
        ASSERT_EQ(Cli({"backup", m_strAll, m_backups.Folder().string()}).nStatus, 0);
        for (const std::string& strName : FolderEntries(m_backups.Folder().string())) {
            if (!strName.ends_with(".cfg"))
                continue;
            const std::string strPath = m_backups.Path(strName);
            std::string strText = ReadWholeFile(strPath).value_or("");
            for (const auto& [strFrom, strTo] : std::vector<std::pair<std::string, std::string>>{
                     {"MAC_Filter = \"Disable\"", "MAC_Filter = \"Enable\""},
                     {"MAC_Table_Number = \"0\"", "1 = \"00-90-D1-0A-00-01\"\r\n2 = "
                                                  "\"00-90-D1-0A-00-02\"\r\nMAC_Table_Number "
                                                  "= \"2\""}}) {
                const std::size_t nAt = strText.find(strFrom);
                ASSERT_NE(nAt, std::string::npos) << strName << ": " << strFrom;
                strText.replace(nAt, strFrom.size(), strTo);
            }
            std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strText;
            ++m_nFiles;
        }
        ASSERT_EQ(m_nFiles, 3);
    }

    // The MAC filter and table of an access point, read past its restart (bounded).
    nlohmann::json MacState(const std::string& strAddress) {
        nlohmann::json state;
        for (int i = 0; i < 50 && !state.is_object(); ++i) {
            state = nlohmann::json::parse(Cli({"--json", "mac", strAddress, "list"}).strOut,
                                          nullptr, false);
            if (!state.is_object())
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return state;
    }

    // Waits (bounded) until the file holds the text.
    static bool WaitForText(const std::string& strPath, const std::string& strText) {
        for (int i = 0; i < 2000; ++i) {
            if (ReadWholeFile(strPath).value_or("").find(strText) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    const std::string m_strAll = "127.0.0.2,127.0.0.3,127.0.0.4";
    const CTempFolder m_backups;
    const CTempFolder m_logs;
    int m_nFiles = 0;
};

// SIGINT while two of three access points are being restored (one of them held at its
// first MAC table entry, its filter already switched on): before, the program died at
// once, printing nothing, and that access point stayed with the filter on and an empty
// table, locking every station out. Now both finish, the third is not started, every row
// is printed and the program ends by the signal.
TEST_F(InterruptedFleet, AFirstSignalLetsTheRunningFinishAndPrintsEveryRow) {
    const std::string strOut = m_logs.Path("out");
    const std::string strErr = m_logs.Path("err");
    m_pTap->FreezeAt(MacEntryWrite(1), 300);
    const pid_t nPid =
        StartCliLogged({"--port", std::to_string(m_pTap->SnmpPort()), "--json", "restore", m_strAll,
                        m_backups.Folder().string(), "--jobs", "2"},
                       strOut, strErr);
    ASSERT_GT(nPid, 0);
    ASSERT_TRUE(m_pTap->WaitFired(30000));
    kill(nPid, SIGINT);
    const std::optional<int> nStatus = WaitForEnd(nPid, 60000);
    ASSERT_TRUE(nStatus.has_value());
    const std::string strErrText = ReadWholeFile(strErr).value_or("");
    EXPECT_TRUE(WIFSIGNALED(*nStatus) && WTERMSIG(*nStatus) == SIGINT) << *nStatus << strErrText;
    EXPECT_NE(strErrText.find("interrupted: no further access point is started; the 2 being "
                              "written finish their writes first"),
              std::string::npos)
        << strErrText;

    const nlohmann::json rows =
        nlohmann::json::parse(ReadWholeFile(strOut).value_or(""), nullptr, false);
    // Checked without stopping the test: what the access points hold is checked below too.
    EXPECT_TRUE(rows.is_array() && rows.size() == 3u)
        << ReadWholeFile(strOut).value_or("") << strErrText;
    if (rows.is_array() && rows.size() == 3u) {
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(rows[i]["status"], 0) << rows[i];
        EXPECT_EQ(rows[2]["address"], "127.0.0.4");
        EXPECT_EQ(rows[2]["status"], 128 + SIGINT);
        EXPECT_EQ(rows[2]["error"], "interrupted");
        EXPECT_NE(rows[2]["outcome"].get<std::string>().find("not started"), std::string::npos);
    }

    // No access point is left with the filter on and an empty table.
    for (const std::string strAddress : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
        const nlohmann::json state = MacState(strAddress);
        ASSERT_TRUE(state.is_object()) << strAddress;
        const bool bRestored = strAddress != "127.0.0.4";
        EXPECT_EQ(state["mac_filter"], bRestored) << strAddress << state;
        EXPECT_EQ(state["entries"].size(), bRestored ? 2u : 0u) << strAddress << state;
    }
}

// A second signal ends the program at once and names what may be written in part.
TEST_F(InterruptedFleet, ASecondSignalStopsAtOnceNamingWhatMayBeWrittenInPart) {
    const std::string strOut = m_logs.Path("out");
    const std::string strErr = m_logs.Path("err");
    m_pTap->FreezeAt(MacEntryWrite(1));
    const pid_t nPid = StartCliLogged({"--port", std::to_string(m_pTap->SnmpPort()), "restore",
                                       m_strAll, m_backups.Folder().string(), "--jobs", "3"},
                                      strOut, strErr);
    ASSERT_GT(nPid, 0);
    ASSERT_TRUE(m_pTap->WaitFired(30000));
    kill(nPid, SIGTERM);
    EXPECT_TRUE(WaitForText(strErr, "interrupt again to stop at once"));
    kill(nPid, SIGINT);
    const std::optional<int> nStatus = WaitForEnd(nPid, 20000);
    m_pTap->Thaw();
    ASSERT_TRUE(nStatus.has_value());
    const std::string strErrText = ReadWholeFile(strErr).value_or("");
    EXPECT_TRUE(WIFSIGNALED(*nStatus) && WTERMSIG(*nStatus) == SIGINT) << *nStatus << strErrText;
    EXPECT_NE(strErrText.find("stopped at once; these access points may be written in part: "
                              "127.0.0.2 (00:90:D1:00:00:02), 127.0.0.3 (00:90:D1:00:00:03), "
                              "127.0.0.4 (00:90:D1:00:00:04)."),
              std::string::npos)
        << strErrText;
    EXPECT_EQ(ReadWholeFile(strOut).value_or(""), "");
}

// SIGINT while --all's discovery still listens for answers: nothing has been sent to any
// access point, and the program says so and ends by the signal at once (it used to end
// without a word). A silent agent hears the broadcast, so the signal comes while it runs.
TEST(InterruptedDiscovery, ASignalDuringDiscoverySaysNothingWasWritten) {
    const int nPort = FreeUdpPort();
    CFakeAgent agent("127.0.0.2", nPort, true);
    agent.SetHandler([](const CSnmpPdu&) { return std::vector<CSnmpPdu>{}; });
    const CTempFolder folder;
    const std::string strOut = folder.Path("out");
    const std::string strErr = folder.Path("err");
    const std::string strBackups = folder.Path("backups");
    // The usual timings: ten broadcasts 700 ms apart, time enough for the signal.
    const pid_t nPid = StartCli({"--port", std::to_string(nPort), "--discovery-address",
                                 "127.255.255.255", "--json", "backup", "--all", strBackups},
                                {"ORVANAP_PASSWORD=vindle"}, strOut, strErr);
    ASSERT_GT(nPid, 0);
    for (int i = 0; i < 2000 && agent.m_requests.empty(); ++i) {
        agent.Serve();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(agent.m_requests.empty()) << ReadWholeFile(strErr).value_or("");
    kill(nPid, SIGINT);
    const std::optional<int> nStatus = WaitForEnd(nPid, 20000);
    ASSERT_TRUE(nStatus.has_value());
    const std::string strErrText = ReadWholeFile(strErr).value_or("");
    EXPECT_TRUE(WIFSIGNALED(*nStatus) && WTERMSIG(*nStatus) == SIGINT) << *nStatus << strErrText;
    EXPECT_EQ(strErrText, "orvanap-cli: interrupted while searching for access points: nothing "
                          "was sent to any, nothing was written.\n");
    EXPECT_EQ(ReadWholeFile(strOut).value_or(""), "");
    // Every request the agent heard was the search's: a get with the read community.
    agent.Serve();
    for (const CSnmpPdu& request : agent.m_requests)
        EXPECT_EQ(request.nType, PDU_GET);
    EXPECT_TRUE(FolderEntries(strBackups).empty());
}

// The line of /proc/<pid>/limits for core files: "<soft> <hard>".
std::string CoreLimitOf(pid_t nPid) {
    std::ifstream limits("/proc/" + std::to_string(nPid) + "/limits");
    for (std::string strLine; std::getline(limits, strLine);) {
        if (strLine.rfind("Max core file size", 0) != 0)
            continue;
        std::istringstream words(strLine.substr(18));
        std::string strSoft;
        std::string strHard;
        words >> strSoft >> strHard;
        return strSoft + " " + strHard;
    }
    return {};
}

// The owner of /proc/<pid>/status: root for a process that is not dumpable, whoever
// runs it.
uid_t ProcOwnerOf(pid_t nPid) {
    struct stat info {};
    return stat(("/proc/" + std::to_string(nPid) + "/status").c_str(), &info) == 0
               ? info.st_uid
               : static_cast<uid_t>(-1);
}

// orvanap-cli waiting on a silent access point, started by an ordinary user (root is
// every process's owner, so it could not tell) with core files of 1 MB allowed.
TEST(CoreDumps, TheRunningProgramCanLeaveNone) {
    const uid_t nUser = geteuid() == 0 ? 65534 : geteuid();
    const std::string strCli = std::string(ORVANAP_BIN_DIR) + "/orvanap-cli";
    const std::string strPort = std::to_string(FreeUdpPort());
    const pid_t nPid = fork();
    ASSERT_GE(nPid, 0);
    if (nPid == 0) {
        const rlimit core{1 << 20, 1 << 20};
        setrlimit(RLIMIT_CORE, &core);
        if (geteuid() == 0 && (setgid(nUser) != 0 || setuid(nUser) != 0))
            _exit(126);
        char szPassword[] = "ORVANAP_PASSWORD=vindle";
        char* const envp[] = {szPassword, nullptr};
        execle(strCli.c_str(), strCli.c_str(), "--port", strPort.c_str(), "show", "127.0.0.99",
               static_cast<char*>(nullptr), envp);
        _exit(127);
    }
    // Until main has run (bounded; the limit then reads "0 0").
    std::string strLimit;
    for (int i = 0; i < 500 && strLimit != "0 0"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        strLimit = CoreLimitOf(nPid);
    }
    const uid_t nOwner = ProcOwnerOf(nPid);
    kill(nPid, SIGKILL);
    int nStatus = 0;
    waitpid(nPid, &nStatus, 0);
    EXPECT_TRUE(WIFSIGNALED(nStatus)) << "the program ended by itself: " << nStatus;
    EXPECT_EQ(strLimit, "0 0");
    EXPECT_EQ(nOwner, 0u) << "dumpable: /proc/<pid>/status belongs to " << nOwner;
    EXPECT_NE(nUser, 0u);
}

} // namespace
} // namespace orvan::test
