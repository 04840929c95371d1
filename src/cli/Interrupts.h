// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <csignal>
#include <ostream>
#include <thread>

#include "operations/Fleet.h"

// Ctrl+C, a kill, a closed terminal while a command writes to several access points. The
// first of these signals starts no further access point and lets those being written finish
// their short write sequence, so that none is left half written; the results are printed
// and the program then ends by that signal. A second signal ends the program at once and
// names the access points that may be written in part.

namespace orvan::cli {

// Watches SIGINT, SIGTERM, SIGHUP and SIGQUIT while it lives: they are held back in the
// thread that makes it and in every thread started from there afterwards (the fleet's
// workers), and taken on a thread of its own. Only the first one alive at a time watches;
// a second made meanwhile does nothing.
class CFleetInterrupts {
public:
    CFleetInterrupts(CFleetStop& stop, std::ostream& err);
    ~CFleetInterrupts();
    CFleetInterrupts(const CFleetInterrupts&) = delete;
    CFleetInterrupts& operator=(const CFleetInterrupts&) = delete;

    // The first signal that came, or 0.
    int Signal() const { return m_nSignal; }

private:
    void Watch();

    CFleetStop& m_stop;
    std::ostream& m_err;
    bool m_bWatching = false;
    sigset_t m_previousMask{};
    std::atomic<bool> m_bDone{false};
    std::atomic<int> m_nSignal{0};
    std::thread m_watcher;
};

// While --all's discovery finds the access points of a run, nothing has been sent to any of
// them: a signal (the same four) ends the program at once, by that signal, saying that nothing
// was written. Watches as CFleetInterrupts does, and not while another watcher is alive.
class CDiscoveryInterrupts {
public:
    // bTerminal: err is a terminal, whose progress line the message replaces.
    CDiscoveryInterrupts(std::ostream& err, bool bTerminal);
    ~CDiscoveryInterrupts();
    CDiscoveryInterrupts(const CDiscoveryInterrupts&) = delete;
    CDiscoveryInterrupts& operator=(const CDiscoveryInterrupts&) = delete;

private:
    std::ostream& m_err;
    bool m_bTerminal = false;
    bool m_bWatching = false;
    sigset_t m_previousMask{};
    std::atomic<bool> m_bDone{false};
    std::thread m_watcher;
};

// The signal a command's run was interrupted by and that should end the program once what
// it has to say is printed (and forgets it); 0 when there is none.
int TakeExitSignal();

// Ends the program by nSignal, as the signal would have without a handler, so that the
// shell or script that started it sees it was interrupted (status 128 + nSignal).
[[noreturn]] void EndBySignal(int nSignal);

} // namespace orvan::cli
