// SPDX-License-Identifier: GPL-3.0-or-later
// The discovery cycle: ten broadcast polls a tick apart, a row for each access point as
// soon as it answers, and the commands that empty the list.

#include <algorithm>

#include "dialogs/DialogSupport.h"
#include "operations/Session.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "view/OrvanAPView.h"

namespace orvan {

void COrvanAPView::OnTimer(int nId) {
    if (nId == TIMER_DISCOVERY)
        m_timerDiscovery.stop();
    else if (nId == TIMER_FIRST_DISCOVERY)
        m_timerFirstDiscovery.stop();

    if (nId == TIMER_FIRST_DISCOVERY) {
        RefreshList();
    } else if (nId == TIMER_DISCOVERY && m_bSearching) {
        const int nOldTick = m_nDiscoveryTick++;
        if (nOldTick < m_session.Timings().nDiscoveryPolls) {
            m_timerDiscovery.start(m_session.Timings().nDiscoveryTickMs);
            Poll();
        } else if (m_nPollDepth > 0) {
            m_bFinishPending = true;
        } else {
            FinishCycle();
        }
    }
}

void COrvanAPView::RefreshList() {
    ForgetOpenedAccessPoint();
    clear();
    m_bEnableOpen = true;
    SetGroups(false, false);
    m_nOpenedSlot = ROW_NONE;
    m_nOpenState = STATE_NONE;
    m_nDiscoveryTick = 1;
    m_apTable.clear();
    m_bSearching = true;
    m_nPollsSent = 0;
    m_nPollsOwed = 0;
    m_bFinishPending = false;
    m_bListFull = false;
    m_timerDiscovery.start(m_session.Timings().nDiscoveryTickMs);
    ShowSearchStatus();
    Poll();
}

void COrvanAPView::Poll() {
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
        FinishCycle();
    }
}

void COrvanAPView::SendPoll() {
    // The last poll waits the whole time-out for late answers; the others end before the
    // next tick, so that every tick finds the manager free and all polls go out.
    const bool bLast = ++m_nPollsSent >= m_session.Timings().nDiscoveryPolls;
    // A poll that finds nothing, or cannot be sent, leaves the table as it was.
    const CDiscoveryOutcome outcome =
        DiscoverOnce(m_session, m_apTable, MAX_AP_ENTRIES, bLast ? 0 : PollWaitMs(),
                     [this](const CAPEntry& entry) { OnAccessPointFound(entry); });
    if (outcome.m_bLimitMet && !m_bListFull) {
        m_bListFull = true;
        ShowSearchStatus();
    }
}

int COrvanAPView::PollWaitMs() const {
    const CTimings& timings = m_session.Timings();
    const int nUntilTick =
        m_timerDiscovery.isActive() ? m_timerDiscovery.remainingTime() : timings.nDiscoveryTickMs;
    // However late a poll starts, it listens for a while.
    const int nLeast =
        std::max(1, std::min(timings.nDiscoveryTimeoutMs, timings.nDiscoveryTickMs / 4));
    return std::clamp(nUntilTick - timings.nDiscoveryPollMarginMs, nLeast,
                      std::max(nLeast, timings.nDiscoveryTimeoutMs));
}

void COrvanAPView::OnAccessPointFound(const CAPEntry& entry) {
    // The manager appended it to the table: its slot is the last.
    const int nSlot = AccessPointCount() - 1;
    if (nSlot < 0 || nSlot >= MAX_AP_ENTRIES)
        return;
    InsertAccessPointRow(entry.m_strName, entry.m_strMacAddress, entry.m_strIpAddress,
                         entry.m_strSubnetMask, std::string(), nSlot, entry.m_strInterface);
    ShowSearchStatus();
}

void COrvanAPView::ShowSearchStatus() {
    if (m_bListFull)
        ShowStatus(
            FormatString(m_bSearching ? IDS_STATUS_SEARCHING_FULL : IDS_STATUS_SEARCH_DONE_FULL,
                         {std::to_string(MAX_AP_ENTRIES)}));
    else
        ShowStatus(FormatString(m_bSearching ? IDS_STATUS_SEARCHING : IDS_STATUS_SEARCH_DONE,
                                {std::to_string(AccessPointCount())}));
}

void COrvanAPView::FinishCycle() {
    m_timerDiscovery.stop();
    m_bSearching = false;
    m_nPollsOwed = 0;
    ShowSearchStatus();
    emit DiscoveryFinished();
}

void COrvanAPView::StopCycle() {
    if (!m_bSearching)
        return;
    m_timerDiscovery.stop();
    m_nPollsOwed = 0;
    // A poll that still waits ends the cycle when it returns.
    if (m_nPollDepth > 0)
        m_bFinishPending = true;
    else
        FinishCycle();
}

void COrvanAPView::ClearList() {
    ForgetOpenedAccessPoint();
    clear();
    m_nOpenedSlot = ROW_NONE;
    m_bEnableOpen = true;
    SetGroups(false, false);
}

void COrvanAPView::ForgetOpenedAccessPoint() {
    // Not while an open runs (a timer's search can come in its waits): it goes on with it.
    m_session.Close();
}

} // namespace orvan
