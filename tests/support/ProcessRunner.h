// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// The one way tests run a program (orvanap-cli, orvanap-sim, the desktop program or a tool)
// in a child process: standard input from /dev/null, the outputs captured or sent to files,
// and always a time bound, after which the child is killed. The child is killed too when
// the thread that started it ends, the test process with it (an abort, a signal), so that
// nothing a test started outlives it.

namespace orvan::test {

struct CProgramRun {
    // The exit status; -1 when the program ended by a signal, could not be started or had to
    // be killed.
    int nStatus = -1;
    std::string strOut;
    std::string strErr;
    bool bTimedOut = false;

    std::string All() const { return strOut + strErr; }
};

// How the child is started. The environment is exactly oEnvironment ("NAME=value"
// entries); without one it is this process's own.
struct CProgramCall {
    CProgramCall() = default;
    CProgramCall(std::vector<std::string> programArgv,
                 std::optional<std::vector<std::string>> oProgramEnvironment = std::nullopt)
        : argv(std::move(programArgv)), oEnvironment(std::move(oProgramEnvironment)) {}

    std::vector<std::string> argv; // argv[0] is the program's path
    std::optional<std::vector<std::string>> oEnvironment;
    std::string strWorkFolder; // this process's when empty
    // Standard error joins standard output (RunProgram).
    bool bMergeErr = false;
    // Standard error stays this process's, where the test's own output goes (StartProgram
    // without a file for it).
    bool bInheritErr = false;
};

// This process's environment with some variables changed: a value sets one, nothing
// removes it.
std::vector<std::string>
EnvironmentWith(const std::map<std::string, std::optional<std::string>>& changes);

// Runs the program to its end with both outputs captured; killed after nTimeoutMs.
CProgramRun RunProgram(const CProgramCall& call, int nTimeoutMs = 60000);

// Starts the program in the background. Its outputs go to the files named (made 0600), or
// are thrown away when none is named. With pStdout, standard output is a pipe instead,
// whose reading end (close-on-exec) the caller gets and closes. -1 when it could not start.
pid_t StartProgram(const CProgramCall& call, const std::string& strOut = {},
                   const std::string& strErr = {}, int* pStdout = nullptr);
// The wait status once it ended; nothing when it had to be killed after nTimeoutMs.
std::optional<int> WaitForEnd(pid_t nPid, int nTimeoutMs);
// The exit status, or -1 when it ended by a signal or had to be killed after nTimeoutMs.
int WaitForExit(pid_t nPid, int nTimeoutMs);
// Asks it to end (SIGTERM), and kills it when it has not after nGraceMs.
void StopProgram(pid_t nPid, int nGraceMs = 2000);

// Where the programs a test runs keep their state (orvanap-cli's journal): a folder of this
// test process's own, which XDG_STATE_HOME names from the process's start (and every
// environment RunProgram and StartProgram give a child), removed when the process ends. No
// test writes to the real ~/.local/state. A test may name a folder of its own instead.
std::string TestStateHome();
void SetTestStateHome(const std::string& strFolder);

// The programs built beside the tests.
std::string CliProgramPath();
std::string SimProgramPath();

// A valid firmware image of this version and size at strPath, made by the simulator's
// image maker; false when it could not.
bool MakeImageFile(const std::string& strVersion, int nSize, const std::string& strPath);

} // namespace orvan::test
