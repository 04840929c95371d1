// SPDX-License-Identifier: GPL-3.0-or-later
// Times whole processes, the way a user or a script meets a tool: fork, exec, wait.
//   bench_exec --runs N [--warmup W] [--timeout-ms T] [--keep DIR] [--any-exit]
//              --job NAME -- CMD ARGS...
//   [--then CMD ARGS...]
//              [--job NAME -- CMD ...]
// A job is one command or several run one after another (--then); the jobs take turns
// run by run, so that a change in the machine's load falls on all of them alike.
// Standard output of each job's first run is kept in --keep DIR/NAME.out. Each run's peak
// memory is the largest resident set (ru_maxrss) of its processes. With --any-exit a run
// counts whatever its exit status (a fleet command with a silent access point ends with 1);
// only a run killed at its time-out is a failure then.

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchCommon.h"

using namespace orvan::bench;

namespace {

volatile std::sig_atomic_t g_bTimedOut = 0;
void OnAlarm(int) {
    g_bTimedOut = 1;
}

struct CJob {
    std::string strName;
    std::vector<std::vector<std::string>> commands;
    std::vector<double> samples;
    // Per counted run, the largest peak resident set of its processes, in KiB.
    std::vector<double> peakKib;
    int nFailures = 0;
};

// Runs one command to its end (killed after nTimeoutMs); true for exit status 0 (with
// bAnyExit, for any exit). nPeakKib is the process's peak resident set as the kernel reports
// it at the end.
bool RunCommand(const std::vector<std::string>& command, const std::string& strOutput,
                int nTimeoutMs, bool bAnyExit, long& nPeakKib) {
    nPeakKib = 0;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        const int nOut = strOutput.empty()
                             ? open("/dev/null", O_WRONLY)
                             : open(strOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (nOut >= 0) {
            dup2(nOut, STDOUT_FILENO);
            close(nOut);
        }
        const int nIn = open("/dev/null", O_RDONLY);
        if (nIn >= 0) {
            dup2(nIn, STDIN_FILENO);
            close(nIn);
        }
        std::vector<char*> argv;
        for (const auto& str : command)
            argv.push_back(const_cast<char*>(str.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // A blocking wait, cut short by a one-shot timer: no polling in the measured time.
    itimerval timer{};
    timer.it_value.tv_sec = nTimeoutMs / 1000;
    timer.it_value.tv_usec = (nTimeoutMs % 1000) * 1000;
    g_bTimedOut = 0;
    setitimer(ITIMER_REAL, &timer, nullptr);
    int nStatus = 0;
    rusage usage{};
    while (wait4(pid, &nStatus, 0, &usage) != pid) {
        if (errno != EINTR || g_bTimedOut) {
            kill(pid, SIGKILL);
            waitpid(pid, &nStatus, 0);
            timer = {};
            setitimer(ITIMER_REAL, &timer, nullptr);
            return false;
        }
    }
    timer = {};
    setitimer(ITIMER_REAL, &timer, nullptr);
    nPeakKib = usage.ru_maxrss;
    return WIFEXITED(nStatus) && (bAnyExit || WEXITSTATUS(nStatus) == 0);
}

} // namespace

int main(int argc, char** argv) {
    int nRuns = 20;
    int nTimeoutMs = 30000;
    int nWarmup = 0;
    bool bAnyExit = false;
    std::string strKeep;
    std::vector<CJob> jobs;
    for (int i = 1; i < argc; ++i) {
        const std::string str = argv[i];
        if (str == "--runs" && i + 1 < argc) {
            nRuns = std::atoi(argv[++i]);
        } else if (str == "--timeout-ms" && i + 1 < argc) {
            nTimeoutMs = std::atoi(argv[++i]);
        } else if (str == "--warmup" && i + 1 < argc) {
            nWarmup = std::atoi(argv[++i]);
        } else if (str == "--any-exit" && jobs.empty()) {
            bAnyExit = true;
        } else if (str == "--keep" && i + 1 < argc) {
            strKeep = argv[++i];
        } else if (str == "--job" && i + 2 < argc && std::string(argv[i + 2]) == "--") {
            jobs.push_back(CJob{argv[i + 1], {{}}, {}, {}, 0});
            i += 2;
        } else if (str == "--then" && !jobs.empty()) {
            jobs.back().commands.emplace_back();
        } else if (!jobs.empty()) {
            jobs.back().commands.back().push_back(str);
        } else {
            std::fprintf(stderr, "bench_exec: unexpected %s\n", str.c_str());
            return 2;
        }
    }
    if (jobs.empty() || nRuns < 1 || nRuns > 10000) {
        std::fprintf(stderr, "usage: bench_exec --runs N --job NAME -- CMD... [--then CMD...]\n");
        return 2;
    }
    for (const CJob& job : jobs)
        for (const auto& command : job.commands)
            if (command.empty()) {
                std::fprintf(stderr, "bench_exec: job %s has an empty command\n",
                             job.strName.c_str());
                return 2;
            }
    struct sigaction action {};
    action.sa_handler = OnAlarm;
    sigaction(SIGALRM, &action, nullptr); // no SA_RESTART: the wait returns on the alarm
    // Warm-up runs (not counted) bring the programs and libraries into the page cache.
    for (int nRun = -std::max(0, std::min(nWarmup, 100)); nRun < nRuns; ++nRun) {
        for (CJob& job : jobs) {
            bool bOk = true;
            long nRunPeakKib = 0;
            const Clock::time_point start = Clock::now();
            for (std::size_t c = 0; c < job.commands.size(); ++c) {
                std::string strOutput;
                if (nRun == 0 && !strKeep.empty())
                    strOutput = strKeep + "/" + job.strName + "." + std::to_string(c) + ".out";
                long nPeakKib = 0;
                bOk = RunCommand(job.commands[c], strOutput, nTimeoutMs, bAnyExit, nPeakKib) && bOk;
                nRunPeakKib = std::max(nRunPeakKib, nPeakKib);
            }
            const double dUs = MicrosecondsSince(start, Clock::now());
            if (nRun < 0)
                continue;
            if (bOk) {
                job.samples.push_back(dUs);
                job.peakKib.push_back(static_cast<double>(nRunPeakKib));
            } else
                ++job.nFailures;
        }
    }
    int nStatus = 0;
    for (const CJob& job : jobs) {
        const CStats peak = Summarise(job.peakKib);
        PrintStats(job.strName, "us", Summarise(job.samples),
                   "\"failures\": " + std::to_string(job.nFailures) +
                       ", \"processes\": " + std::to_string(job.commands.size()) +
                       ", \"peak_rss_kib_median\": " + std::to_string(peak.dMedian) +
                       ", \"peak_rss_kib_max\": " + std::to_string(peak.dMax));
        if (job.nFailures > 0)
            nStatus = 1;
    }
    return nStatus;
}
