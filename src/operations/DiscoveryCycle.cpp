// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/DiscoveryCycle.h"

#include <algorithm>

#include "operations/Settings.h"

namespace orvan {

CDiscoveryCycle::CDiscoveryCycle(CSession& session, std::function<int()> fnUntilTickMs)
    : m_session(session), m_fnUntilTickMs(std::move(fnUntilTickMs)) {}

void CDiscoveryCycle::Begin() {
    m_entries.clear();
    m_nTick = 1;
    m_bSearching = true;
    m_nPollsSent = 0;
    m_nPollsOwed = 0;
    m_bFinishPending = false;
    m_bListFull = false;
    if (m_observer.fnStatusChanged)
        m_observer.fnStatusChanged();
}

bool CDiscoveryCycle::Tick() {
    if (!m_bSearching)
        return false;
    const int nOldTick = m_nTick++;
    if (nOldTick < m_session.Timings().nDiscoveryPolls)
        return true;
    if (m_nPollDepth > 0)
        m_bFinishPending = true;
    else
        Finish();
    return false;
}

void CDiscoveryCycle::Poll() {
    // A tick that comes while our own poll waits: its poll follows that one at once.
    if (m_nPollDepth > 0) {
        ++m_nPollsOwed;
        return;
    }
    ++m_nPollDepth;
    SendPoll();
    while (m_nPollsOwed > 0 && m_bSearching) {
        --m_nPollsOwed;
        SendPoll();
    }
    m_nPollsOwed = 0;
    --m_nPollDepth;
    if (m_bFinishPending) {
        m_bFinishPending = false;
        Finish();
    }
}

void CDiscoveryCycle::SendPoll() {
    // The last poll waits the whole time-out for late answers; the others end before the
    // next tick, so that every tick finds the manager free and all polls go out.
    const bool bLast = ++m_nPollsSent >= m_session.Timings().nDiscoveryPolls;
    // A poll that finds nothing, or cannot be sent, leaves the list as it was.
    const CDiscoveryOutcome outcome =
        DiscoverOnce(m_session, m_entries, MAX_AP_ENTRIES, bLast ? 0 : PollWaitMs(),
                     [this](const CAPEntry& entry) {
                         // The list appended it: its slot is the last.
                         const int nSlot = static_cast<int>(m_entries.size()) - 1;
                         if (m_observer.fnFound && nSlot >= 0 && nSlot < MAX_AP_ENTRIES)
                             m_observer.fnFound(entry, nSlot);
                     });
    if (outcome.m_bLimitMet && !m_bListFull) {
        m_bListFull = true;
        if (m_observer.fnStatusChanged)
            m_observer.fnStatusChanged();
    }
}

int CDiscoveryCycle::PollWaitMs() const {
    const CTimings& timings = m_session.Timings();
    const int nUntilTick = m_fnUntilTickMs ? m_fnUntilTickMs() : timings.nDiscoveryTickMs;
    // However late a poll starts, it listens for a while.
    const int nLeast =
        std::max(1, std::min(timings.nDiscoveryTimeoutMs, timings.nDiscoveryTickMs / 4));
    return std::clamp(nUntilTick - timings.nDiscoveryPollMarginMs, nLeast,
                      std::max(nLeast, timings.nDiscoveryTimeoutMs));
}

void CDiscoveryCycle::Stop() {
    if (!m_bSearching)
        return;
    m_nPollsOwed = 0;
    // A poll that still waits ends the cycle when it returns.
    if (m_nPollDepth > 0)
        m_bFinishPending = true;
    else
        Finish();
}

void CDiscoveryCycle::Finish() {
    m_bSearching = false;
    m_nPollsOwed = 0;
    if (m_observer.fnStatusChanged)
        m_observer.fnStatusChanged();
    if (m_observer.fnFinished)
        m_observer.fnFinished();
}

} // namespace orvan
