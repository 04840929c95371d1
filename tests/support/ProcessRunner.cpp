// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ProcessRunner.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process's own environment, which EnvironmentWith copies entry by entry.
extern char** environ;

namespace orvan::test {
namespace {

// The pointers point into the strings, so `texts` must outlive them and must not be resized. The
// trailing null is the terminator that exec expects.
std::vector<char*> PointersOf(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& strText : texts)
        pointers.push_back(strText.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the child after fork: only async-signal-safe calls until exec.
[[noreturn]] void Exec(pid_t nTest, char* const* argv, char* const* envp, const char* pszWorkFolder,
                       int nIn, int nOut, int nErr) {
    // The child ends with the test however the test ends (an abort, a kill, a timeout): a
    // simulator left behind would hold the runner's output open until its --duration. The
    // signal comes when the forking thread ends, so children are started from the thread
    // that runs the test. A parent other than the test: it ended before the signal was set.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != nTest)
        _exit(125);
    // The descriptors passed in carry O_CLOEXEC. Their duplicates on 0 to 2 do not, so only
    // standard input, output and error survive the exec.
    dup2(nIn, STDIN_FILENO);
    dup2(nOut, STDOUT_FILENO);
    dup2(nErr, STDERR_FILENO);
    if (pszWorkFolder && chdir(pszWorkFolder) != 0)
        _exit(126);
    // A null envp means no environment was given, so the child inherits environ, which already
    // names the state folder.
    if (envp)
        execve(argv[0], argv, envp);
    else
        execv(argv[0], argv);
    // Reached only when the exec itself failed.
    _exit(127);
}

// The process's own state folder, made before any test runs.
class CStateHome {
public:
    CStateHome() : m_nOwner(getpid()) {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "orvanap-state-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so on success the template holds the new folder's
        // path.
        if (::mkdtemp(strTemplate.data()) != nullptr)
            m_strFolder = strTemplate;
        else
            m_strFolder = "/nonexistent/orvanap-test-state"; // writes fail, none go home
        // Set in this process, so the tests themselves and every child that inherits the
        // environment write state here.
        setenv("XDG_STATE_HOME", m_strFolder.c_str(), 1);
    }
    ~CStateHome() {
        // A forked child that exits runs this too: only the process that made it removes it.
        if (getpid() != m_nOwner || m_strFolder.starts_with("/nonexistent"))
            return;
        std::error_code error;
        // Owner permissions are added first, so folders a test made read-only can still be emptied
        // by remove_all. Errors are collected rather than thrown.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_strFolder, error))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_strFolder, error);
    }
    CStateHome(const CStateHome&) = delete;
    CStateHome& operator=(const CStateHome&) = delete;

private:
    pid_t m_nOwner;
    std::string m_strFolder;
};

// A global, so the folder exists and XDG_STATE_HOME is set before main and any test.
const CStateHome g_stateHome;

// A child's environment always names the test's state folder.
std::vector<std::string> WithStateHome(std::vector<std::string> environment) {
    // Any existing entry is dropped, so the child sees exactly one XDG_STATE_HOME.
    std::erase_if(environment, [](const std::string& strEntry) {
        return strEntry.starts_with("XDG_STATE_HOME=");
    });
    environment.push_back("XDG_STATE_HOME=" + TestStateHome());
    return environment;
}

} // namespace

std::string TestStateHome() {
    // Returns an empty string when the variable is unset.
    const char* pszFolder = std::getenv("XDG_STATE_HOME");
    return pszFolder ? pszFolder : "";
}

void SetTestStateHome(const std::string& strFolder) {
    setenv("XDG_STATE_HOME", strFolder.c_str(), 1);
}

std::vector<std::string>
EnvironmentWith(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> environment;
    for (char** ppEntry = environ; ppEntry && *ppEntry; ++ppEntry) {
        const std::string strEntry(*ppEntry);
        // A name present in `changes` is dropped whatever its value. For example, {"HOME":
        // nullopt, "LANG": "C"} drops HOME and any LANG, then appends LANG=C.
        if (!changes.contains(strEntry.substr(0, strEntry.find('='))))
            environment.push_back(strEntry);
    }
    for (const auto& [strName, value] : changes)
        if (value)
            environment.push_back(strName + "=" + *value);
    return environment;
}

CProgramRun RunProgram(const CProgramCall& call, int nTimeoutMs) {
    // On any setup failure, `run` is returned with its default fields.
    CProgramRun run;
    int outPipe[2];
    int errPipe[2];
    if (call.argv.empty() || pipe2(outPipe, O_CLOEXEC) != 0)
        return run;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return run;
    }
    std::vector<std::string> argvText = call.argv;
    std::vector<std::string> envText =
        WithStateHome(call.oEnvironment.value_or(std::vector<std::string>{}));
    const std::vector<char*> argv = PointersOf(argvText);
    const std::vector<char*> envp = PointersOf(envText);
    // Standard input is /dev/null, so the child never blocks waiting for input.
    const int nNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t nTest = getpid();
    const pid_t nPid = fork();
    if (nPid == 0)
        Exec(nTest, argv.data(), call.oEnvironment ? envp.data() : nullptr,
             call.strWorkFolder.empty() ? nullptr : call.strWorkFolder.c_str(), nNull, outPipe[1],
             call.bMergeErr ? outPipe[1] : errPipe[1]);
    // The parent closes its write ends. Otherwise the reads would never see end of file once the
    // child closes its own.
    close(nNull);
    close(outPipe[1]);
    close(errPipe[1]);
    if (nPid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }
    // A single deadline covers both reading the output and waiting for the exit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&run.strOut, &run.strErr};
    int nOpen = 2;
    while (nOpen > 0) {
        const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now())
                               .count();
        if (nLeft <= 0) {
            kill(nPid, SIGKILL);
            run.bTimedOut = true;
            break;
        }
        // A timeout or an interrupted poll just loops back, where the deadline is checked again.
        if (poll(fds, 2, static_cast<int>(nLeft)) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR count as readable. The read then returns 0 or fails, which
            // closes that pipe.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --nOpen;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    int nWaitStatus = 0;
    if (run.bTimedOut) {
        // The killed child is reaped, so no zombie is left. The status stays -1.
        waitpid(nPid, &nWaitStatus, 0);
        return run;
    }
    // Both outputs closed: the program ends soon, unless it closed them and went on.
    const std::optional<int> status = WaitForEnd(
        nPid,
        static_cast<int>(std::max<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 deadline - std::chrono::steady_clock::now())
                                                 .count(),
                                             10)));
    run.bTimedOut = !status;
    // -1 when the wait timed out or a signal ended the program.
    run.nStatus = status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    return run;
}

// Does not wait: the caller must end the child with WaitForEnd, WaitForExit or StopProgram.
pid_t StartProgram(const CProgramCall& call, const std::string& strOut, const std::string& strErr,
                   int* pStdout) {
    if (call.argv.empty())
        return -1;
    int outPipe[2] = {-1, -1};
    if (pStdout && pipe2(outPipe, O_CLOEXEC) != 0)
        return -1;
    std::vector<std::string> argvText = call.argv;
    std::vector<std::string> envText =
        WithStateHome(call.oEnvironment.value_or(std::vector<std::string>{}));
    const std::vector<char*> argv = PointersOf(argvText);
    const std::vector<char*> envp = PointersOf(envText);
    // An empty path means /dev/null. Otherwise the file is created or truncated with mode 0600.
    const auto outputTo = [](const std::string& strPath) {
        return strPath.empty()
                   ? open("/dev/null", O_WRONLY | O_CLOEXEC)
                   : open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    };
    const int nNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int nOut = pStdout ? outPipe[1] : outputTo(strOut);
    // Standard error is inherited through a duplicate marked close-on-exec, so the parent can
    // close its copy afterwards like the others.
    const int nErr = strErr.empty() && call.bInheritErr ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)
                                                        : outputTo(strErr);
    const pid_t nTest = getpid();
    const pid_t nPid = fork();
    if (nPid == 0)
        Exec(nTest, argv.data(), call.oEnvironment ? envp.data() : nullptr,
             call.strWorkFolder.empty() ? nullptr : call.strWorkFolder.c_str(), nNull, nOut, nErr);
    // The parent closes its copies, including the pipe's write end when output goes to the caller.
    for (const int nFd : {nNull, nOut, nErr})
        if (nFd >= 0)
            close(nFd);
    if (pStdout) {
        if (nPid < 0)
            close(outPipe[0]);
        else
            *pStdout = outPipe[0];
    }
    return nPid;
}

std::optional<int> WaitForEnd(pid_t nPid, int nTimeoutMs) {
    int nStatus = 0;
    // Polls every 10 ms. A 25 ms timeout checks at 0, 10 and 20 ms, then kills the child.
    for (int nWaited = 0; nWaited < nTimeoutMs; nWaited += 10) {
        if (waitpid(nPid, &nStatus, WNOHANG) == nPid)
            return nStatus;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On timeout the child is killed and reaped, and nullopt is returned.
    kill(nPid, SIGKILL);
    waitpid(nPid, &nStatus, 0);
    return std::nullopt;
}

int WaitForExit(pid_t nPid, int nTimeoutMs) {
    const std::optional<int> nStatus = WaitForEnd(nPid, nTimeoutMs);
    return nStatus && WIFEXITED(*nStatus) ? WEXITSTATUS(*nStatus) : -1;
}

void StopProgram(pid_t nPid, int nGraceMs) {
    if (nPid <= 0)
        return;
    // SIGTERM first, then SIGKILL through WaitForEnd if the program has not ended after the grace
    // time.
    kill(nPid, SIGTERM);
    WaitForEnd(nPid, nGraceMs);
}

std::string CliProgramPath() {
    return std::string(ORVANAP_BIN_DIR) + "/orvanap-cli";
}

std::string SimProgramPath() {
    return ORVANAP_SIM_PATH;
}

bool MakeImageFile(const std::string& strVersion, int nSize, const std::string& strPath) {
    // The simulator writes the image. Only an exit status of 0 within 20 seconds counts as
    // success.
    return RunProgram(
               {{SimProgramPath(), "--make-image", strVersion, std::to_string(nSize), strPath}},
               20000)
               .nStatus == 0;
}

} // namespace orvan::test
