// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Interrupts.h"

#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <string>
#include <unistd.h>

#include "cli/CliContext.h"
#include "files/BackupWriter.h"

namespace orvan::cli {

namespace {

// The signals that end the program, as the backup writer's handlers know them.
constexpr int WATCHED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// How often the watcher looks whether it should stop: the longest a run's end waits for it.
constexpr long WATCH_SLICE_NS = 50'000'000;

// g_bWatching is true while any watcher of either class is alive; g_nExitSignal keeps a fleet
// run's signal until TakeExitSignal takes it.
std::atomic<bool> g_bWatching{false};
std::atomic<int> g_nExitSignal{0};

sigset_t WatchedSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int nSignal : WATCHED_SIGNALS)
        sigaddset(&signals, nSignal);
    return signals;
}

std::string Named(const std::vector<CFleetTarget>& targets) {
    std::string strNames;
    for (const CFleetTarget& target : targets) {
        strNames += strNames.empty() ? "" : ", ";
        strNames += target.m_strAddress;
        if (!target.m_strMac.empty())
            strNames += " (" + target.m_strMac + ")";
    }
    return strNames;
}

} // namespace

CFleetInterrupts::CFleetInterrupts(CFleetStop& stop, std::ostream& err) : m_stop(stop), m_err(err) {
    bool bIdle = false;
    // Only one constructor turns false into true; any other stays inert with m_bWatching false, so
    // its destructor does nothing.
    if (!g_bWatching.compare_exchange_strong(bIdle, true))
        return;
    m_bWatching = true;
    const sigset_t signals = WatchedSignals();
    // Blocking before the thread starts makes the watcher, and threads started later from here,
    // inherit the mask, so the signals wait for sigtimedwait instead of being delivered.
    pthread_sigmask(SIG_BLOCK, &signals, &m_previousMask);
    m_watcher = std::thread([this] { Watch(); });
}

CFleetInterrupts::~CFleetInterrupts() {
    if (!m_bWatching)
        return;
    // The loop sees m_bDone within one 50 ms slice; join waits for that.
    m_bDone = true;
    m_watcher.join();
    // The signal is kept only after the run, so TakeExitSignal can end the program once the
    // results are printed.
    if (const int nSignal = m_nSignal)
        g_nExitSignal = nSignal;
    // A signal that came after the watcher stopped is delivered now, as usual.
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    // Cleared last, after the mask is restored, so a new watcher cannot start while this one still
    // holds the signals.
    g_bWatching = false;
}

void CFleetInterrupts::Watch() {
    const sigset_t signals = WatchedSignals();
    const timespec slice{0, WATCH_SLICE_NS};
    while (!m_bDone) {
        // A timeout or an interrupted wait returns no signal and only rechecks m_bDone.
        const int nSignal = sigtimedwait(&signals, nullptr, &slice);
        if (nSignal <= 0)
            continue;
        // The first signal only asks the run to stop; the loop keeps watching for a second.
        if (m_nSignal == 0) {
            m_nSignal = nSignal;
            m_stop.Request();
            const std::size_t nRunning = m_stop.Running().size();
            m_err << PROGRAM_NAME << ": interrupted: no further access point is started";
            if (nRunning > 0)
                m_err << "; the " << nRunning << " being written finish their writes first "
                      << "(interrupt again to stop at once)";
            m_err << "." << std::endl;
            continue;
        }
        // A second signal ends the program here; EndBySignal does not return.
        const std::vector<CFleetTarget> running = m_stop.Running();
        m_err << PROGRAM_NAME << ": stopped at once; "
              << (running.empty()
                      ? std::string("no access point was being written.")
                      : "these access points may be written in part: " + Named(running) + ".")
              << std::endl;
        // Backups being written leave no temporary file, as on any signal.
        RemovePendingBackupFile();
        EndBySignal(nSignal);
    }
}

CDiscoveryInterrupts::CDiscoveryInterrupts(std::ostream& err, bool bTerminal)
    : m_err(err), m_bTerminal(bTerminal) {
    bool bIdle = false;
    if (!g_bWatching.compare_exchange_strong(bIdle, true))
        return;
    m_bWatching = true;
    const sigset_t signals = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &signals, &m_previousMask);
    m_watcher = std::thread([this] {
        const sigset_t watched = WatchedSignals();
        const timespec slice{0, WATCH_SLICE_NS};
        while (!m_bDone) {
            const int nSignal = sigtimedwait(&watched, nullptr, &slice);
            if (nSignal <= 0)
                continue;
            // "\r\x1b[K" returns to the line's start and clears it, erasing the progress line.
            if (m_bTerminal)
                m_err << "\r\x1b[K";
            m_err << PROGRAM_NAME
                  << ": interrupted while searching for access points: nothing was sent to any, "
                     "nothing was written."
                  << std::endl;
            // Every signal ends the program at once here: nothing has been sent, so there is
            // nothing to let finish.
            EndBySignal(nSignal);
        }
    });
}

CDiscoveryInterrupts::~CDiscoveryInterrupts() {
    if (!m_bWatching)
        return;
    m_bDone = true;
    m_watcher.join();
    // A signal that came after the watcher stopped is delivered now, as usual.
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
    g_bWatching = false;
}

int TakeExitSignal() {
    // exchange(0) returns the signal and forgets it, so a second call returns 0.
    return g_nExitSignal.exchange(0);
}

void EndBySignal(int nSignal) {
    struct sigaction action {};
    // The default disposition replaces any handler, so raise ends the program as the signal would.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(nSignal, &action, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, nSignal);
    // The signal is unblocked in this thread, where a watcher's mask may hold it back; raise then
    // delivers it, and _exit(128 + nSignal) is reached only when its default does not end the
    // program.
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(nSignal);
    // Only a signal whose default is not to end the program gets here.
    ::_exit(128 + nSignal);
}

} // namespace orvan::cli
