// orvanap-cli as a process: a signal during a backup leaves no temporary file and the
// old backup as it was; the running program can leave no core file.

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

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
