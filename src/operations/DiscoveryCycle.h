// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "domain/ApRecords.h"
#include "operations/Session.h"

// The discovery cycle as a model a front end drives with its own timer and observes:
// nDiscoveryPolls broadcast polls a tick apart, each access point in the list as soon as
// it answers (at most MAX_AP_ENTRIES), the last poll listening its whole time-out. A tick
// that comes while a poll waits (its keep-alive runs the front end's timers) is owed and
// polled right after; the cycle ends once the last poll returned. No toolkit.

namespace orvan {

class CDiscoveryCycle {
public:
    struct CObserver {
        // An access point answered: it is now Entries()[nSlot].
        std::function<void(const CAPEntry& entry, int nSlot)> fnFound;
        // Searching or not, the list full or not: what a status line says changed.
        std::function<void()> fnStatusChanged;
        // The cycle ended (its last poll returned, or it was stopped).
        std::function<void()> fnFinished;
    };

    // fnUntilTickMs: how long until the front end's timer ticks next (the tick time when
    // it does not run).
    CDiscoveryCycle(CSession& session, std::function<int()> fnUntilTickMs);

    void SetObserver(CObserver observer) { m_observer = std::move(observer); }

    // Empties the list and starts searching; the front end starts its timer and calls Poll.
    void Begin();
    // The front end's timer ticked: true when another poll is due (restart the timer, then
    // Poll); false when the cycle ended or ends as the poll under way returns.
    bool Tick();
    // Sends the poll due, and those owed by ticks that came while it waited.
    void Poll();
    // Stops searching: the cycle ends now, or when the poll under way returns.
    void Stop();

    bool IsSearching() const { return m_bSearching; }
    bool IsListFull() const { return m_bListFull; }
    // The access points found, in the order they answered (and those the front end added).
    std::vector<CAPEntry>& Entries() { return m_entries; }
    const std::vector<CAPEntry>& Entries() const { return m_entries; }

    // How long a poll that is not the last listens: until shortly before the next tick, but
    // never less than a while.
    int PollWaitMs() const;

private:
    void SendPoll();
    void Finish();

    CSession& m_session;
    std::function<int()> m_fnUntilTickMs;
    CObserver m_observer;
    std::vector<CAPEntry> m_entries;
    int m_nTick = 0;
    int m_nPollsSent = 0;
    int m_nPollDepth = 0;
    int m_nPollsOwed = 0;
    bool m_bSearching = false;
    bool m_bFinishPending = false;
    bool m_bListFull = false;
};

} // namespace orvan
