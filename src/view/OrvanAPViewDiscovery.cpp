// SPDX-License-Identifier: GPL-3.0-or-later
// The discovery cycle as the main window drives it (its timer ticks operations/
// DiscoveryCycle, whose findings become rows), and the commands that empty the list.

#include "dialogs/DialogSupport.h"
#include "operations/Session.h"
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
    } else if (nId == TIMER_DISCOVERY && m_discovery.Tick()) {
        m_timerDiscovery.start(m_session.Timings().nDiscoveryTickMs);
        m_discovery.Poll();
    }
}

void COrvanAPView::RefreshList() {
    ForgetOpenedAccessPoint();
    clear();
    m_bEnableOpen = true;
    SetGroups(false, false);
    m_nOpenedSlot = ROW_NONE;
    m_nOpenState = STATE_NONE;
    m_timerDiscovery.start(m_session.Timings().nDiscoveryTickMs);
    m_discovery.Begin();
    m_discovery.Poll();
}

void COrvanAPView::OnAccessPointFound(const CAPEntry& entry, int nSlot) {
    InsertAccessPointRow(entry.m_strName, entry.m_strMacAddress, entry.m_strIpAddress,
                         entry.m_strSubnetMask, std::string(), nSlot, entry.m_strInterface);
    ShowSearchStatus();
}

void COrvanAPView::ShowSearchStatus() {
    const bool bSearching = m_discovery.IsSearching();
    if (m_discovery.IsListFull())
        ShowStatus(
            FormatString(bSearching ? IDS_STATUS_SEARCHING_FULL : IDS_STATUS_SEARCH_DONE_FULL,
                         {std::to_string(MAX_AP_ENTRIES)}));
    else
        ShowStatus(FormatString(bSearching ? IDS_STATUS_SEARCHING : IDS_STATUS_SEARCH_DONE,
                                {std::to_string(AccessPointCount())}));
}

void COrvanAPView::FinishCycle() {
    m_timerDiscovery.stop();
    emit DiscoveryFinished();
}

void COrvanAPView::StopCycle() {
    if (!m_discovery.IsSearching())
        return;
    m_timerDiscovery.stop();
    // A poll that still waits ends the cycle when it returns.
    m_discovery.Stop();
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
