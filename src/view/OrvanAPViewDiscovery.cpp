// The discovery cycle: ten broadcast polls, the list filled when the cycle ends, and
// the commands that empty the list.

#include <algorithm>

#include "dialogs/DialogSupport.h"
#include "operations/Session.h"
#include "operations/Settings.h"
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
    } else if (nId == TIMER_DISCOVERY) {
        const int nOldTick = m_nDiscoveryTick++;
        if (nOldTick < m_session.Timings().nDiscoveryPolls) {
            m_timerDiscovery.start(m_session.Timings().nDiscoveryTickMs);
            Poll();
        } else if (m_nPollDepth > 0) {
            m_bFillPending = true;
        } else {
            FillList();
        }
    }
}

void COrvanAPView::RefreshList() {
    ForgetOpenedAccessPoint();
    clear();
    m_bEnableOpen = true;
    SetGroups(false, false);
    m_nOpenedRow = ROW_NONE;
    m_nOpenState = STATE_NONE;
    m_nDiscoveryTick = 1;
    m_apTable.clear();
    m_bFillPending = false;
    m_timerDiscovery.start(m_session.Timings().nDiscoveryTickMs);
    emit StatusText(LoadQString(IDS_STATUS_SEARCHING));
    Poll();
}

void COrvanAPView::Poll() {
    ++m_nPollDepth;
    // A poll that finds nothing, or cannot be sent, leaves the table as it was.
    DiscoverOnce(m_session, m_apTable);
    --m_nPollDepth;
    if (m_nPollDepth == 0 && m_bFillPending) {
        m_bFillPending = false;
        FillList();
    }
}

void COrvanAPView::FillList() {
    emit StatusText(LoadQString(IDS_STATUS_SEARCH_DONE));
    const int nCount = std::min(AccessPointCount(), MAX_AP_ENTRIES);
    for (int i = 0; i < nCount; ++i) {
        const CAPEntry& entry = m_apTable[static_cast<std::size_t>(i)];
        InsertAccessPointRow(entry.m_strName, entry.m_strMacAddress, entry.m_strIpAddress,
                             entry.m_strSubnetMask, std::string(), i, entry.m_strInterface);
    }
    emit DiscoveryFinished();
}

void COrvanAPView::ClearList() {
    ForgetOpenedAccessPoint();
    clear();
    m_nOpenedRow = ROW_NONE;
    m_bEnableOpen = true;
    SetGroups(false, false);
}

void COrvanAPView::ForgetOpenedAccessPoint() {
    // Not while an open runs (a timer's search can come in its waits): it goes on with it.
    m_session.Close();
}

} // namespace orvan
