// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReliabilitySupport.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orvan::test {

// RestartSim with no options skips StartSim, so setup only puts a tap in front of the simulator
// the base fixture has just started.
void CTappedSimTest::SetUp() {
    CCliSimTest::SetUp();
    RestartSim({});
}

void CTappedSimTest::TearDown() {
    // The tap goes before the thaw, and the thaw runs so that a test ending with FreezeSim does
    // not leave the simulator stopped.
    m_pTap.reset();
    ThawSim();
}

void CTappedSimTest::RestartSim(const std::vector<std::string>& extraArgs) {
    // Any old tap is dropped and the simulator continued before a new start, so the new tap is
    // built against a running simulator and its current ports.
    m_pTap.reset();
    ThawSim();
    if (!extraArgs.empty())
        StartSim(extraArgs);
    m_pTap = std::make_unique<CFaultTap>(
        m_sim.Pid(), std::vector<std::string>{"127.0.0.2", "127.0.0.3", "127.0.0.4"}, m_nPort,
        m_nTftpPort);
    std::string strError;
    // The ASSERT returns only from RestartSim; on failure m_pTap stays set but not started.
    ASSERT_TRUE(m_pTap->Start(strError)) << strError;
}

CTimedResult CTappedSimTest::CliViaTap(std::vector<std::string> args,
                                       const std::optional<std::string>& password,
                                       const std::optional<CTimings>& oTimings) {
    // TimedCli then puts "--port" in front, so the command line begins "--port P --tftp-port T".
    args.insert(args.begin(), {"--tftp-port", std::to_string(m_pTap->TftpPort())});
    return TimedCli(m_pTap->SnmpPort(), std::move(args), password, oTimings);
}

void CTappedSimTest::FreezeSim() {
    // The simulator cannot catch SIGSTOP, so it stops answering until ThawSim; the flag is set
    // only when kill succeeded.
    ASSERT_EQ(kill(m_sim.Pid(), SIGSTOP), 0);
    m_bSimFrozen = true;
}

void CTappedSimTest::ThawSim() {
    // The signal is sent only while frozen, so calling ThawSim again does nothing.
    if (m_bSimFrozen)
        kill(m_sim.Pid(), SIGCONT);
    m_bSimFrozen = false;
}

CTimedResult TimedCli(int nPort, std::vector<std::string> args,
                      const std::optional<std::string>& password,
                      const std::optional<CTimings>& oTimings) {
    args.insert(args.begin(), {"--port", std::to_string(nPort)});
    const auto start = std::chrono::steady_clock::now();
    CTimedResult result;
    // Only the CCliResult part is assigned; dSeconds covers the whole in-process run.
    static_cast<CCliResult&>(result) = RunCliInProcess(args, password, nullptr, oTimings);
    result.dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

int MessageLines(const std::string& strErr) {
    std::istringstream lines(strErr);
    int nCount = 0;
    for (std::string strLine; std::getline(lines, strLine);)
        nCount += strLine.rfind("orvanap-cli:", 0) == 0 ? 1 : 0;
    return nCount;
}

void ExpectOneMessage(const CTimedResult& result, int nStatus, const std::string& strMessage) {
    EXPECT_EQ(result.nStatus, nStatus) << result.strErr;
    EXPECT_EQ(result.strErr, "orvanap-cli: " + strMessage + "\n");
    EXPECT_EQ(result.strOut, "");
}

void ExpectOneMessageWith(const CTimedResult& result, int nStatus,
                          const std::vector<std::string>& parts) {
    EXPECT_EQ(result.nStatus, nStatus) << result.strErr;
    EXPECT_EQ(MessageLines(result.strErr), 1) << result.strErr;
    EXPECT_EQ(result.strErr.rfind("orvanap-cli: ", 0), 0u) << result.strErr;
    // This also allows only one newline in all of standard error.
    EXPECT_EQ(std::count(result.strErr.begin(), result.strErr.end(), '\n'), 1) << result.strErr;
    std::size_t nFrom = 0;
    for (const std::string& strPart : parts) {
        // Each search starts after the last match, so the parts must come in order without
        // overlap; a missing part leaves nFrom where it was, and the later parts are still
        // checked.
        const std::size_t nAt = result.strErr.find(strPart, nFrom);
        EXPECT_NE(nAt, std::string::npos) << "\"" << strPart << "\" not in\n" << result.strErr;
        if (nAt != std::string::npos)
            nFrom = nAt + strPart.size();
    }
    EXPECT_EQ(result.strOut, "");
}

pid_t StartCli(const std::vector<std::string>& args, const std::vector<std::string>& environment,
               const std::string& strOut, const std::string& strErr) {
    std::vector<std::string> argv = {CliProgramPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    // The child gets only PATH and the given entries, none of the test's own environment.
    std::vector<std::string> envText = {"PATH=/usr/bin:/bin"};
    envText.insert(envText.end(), environment.begin(), environment.end());
    return StartProgram({argv, envText}, strOut, strErr);
}

std::optional<std::string> ReadWholeFile(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    if (!file)
        return std::nullopt;
    // An empty file gives an empty string, not nullopt.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> FolderEntries(const std::string& strFolder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(strFolder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace orvan::test
