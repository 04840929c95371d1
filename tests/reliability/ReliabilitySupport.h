// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "FaultTap.h"

// The simulator with a fault tap in front of it, orvanap-cli runs timed, and the check
// that a failed command says one thing once.

namespace orvan::test {

struct CTimedResult : CCliResult {
    double dSeconds = 0;
};

// The simulator's three access points (restarting in 100 ms) behind a tap; Cli() talks
// to the simulator directly, CliViaTap() through the tap.
class CTappedSimTest : public CCliSimTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the simulator again with these options, and a new tap in front of it.
    void RestartSim(const std::vector<std::string>& extraArgs);

    // orvanap-cli in process, through the tap, timed; the short test timings unless others
    // are given.
    CTimedResult CliViaTap(std::vector<std::string> args,
                           const std::optional<std::string>& password = std::string("vindle"),
                           const std::optional<CTimings>& oTimings = std::nullopt);
    // SIGSTOP / SIGCONT of the simulator itself.
    void FreezeSim();
    void ThawSim();

    std::unique_ptr<CFaultTap> m_pTap;
    bool m_bSimFrozen = false;
};

// orvanap-cli in process on this port, timed; the short test timings unless others are given.
CTimedResult TimedCli(int nPort, std::vector<std::string> args,
                      const std::optional<std::string>& password,
                      const std::optional<CTimings>& oTimings = std::nullopt);

// Exactly one line on standard error, "orvanap-cli: " + strMessage, and nothing on
// standard output.
void ExpectOneMessage(const CTimedResult& result, int nStatus, const std::string& strMessage);
// The same with a message that holds every part, in this order.
void ExpectOneMessageWith(const CTimedResult& result, int nStatus,
                          const std::vector<std::string>& parts);
// The lines of standard error that begin with "orvanap-cli:".
int MessageLines(const std::string& strErr);

// orvanap-cli started in the background with PATH and these environment variables; its
// output goes to the files named (made 0600), or is thrown away when none is named.
pid_t StartCli(const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {"ORVANAP_FAST_TIMINGS=1"},
               const std::string& strOut = {}, const std::string& strErr = {});
// WaitForEnd and WaitForExit (support/ProcessRunner.h) wait for it.

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& strPath);
// File names in a folder.
std::vector<std::string> FolderEntries(const std::string& strFolder);

} // namespace orvan::test
