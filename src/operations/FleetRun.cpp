// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/FleetRun.h"

namespace orvan {

// The four statuses listed are ones a job sets itself when it leaves its access point alone, so
// they stand whatever the outcome says. Every other status, FLEET_REFUSED included, is replaced by
// the outcome's verdict: done, cancelled or failed.
int FleetJobStatus(const CFleetResult& result) {
    switch (result.m_nStatus) {
    case FLEET_NO_FILE:
    case FLEET_FILE_REFUSED:
    case FLEET_DECLINED_EMPTY_MAC_TABLE:
    case FLEET_DECLINED_INCOMPLETE:
        return result.m_nStatus;
    default:
        break;
    }
    if (result.m_outcome.m_bOk)
        return FLEET_DONE;
    return result.m_outcome.m_bCancelled ? FLEET_CANCELLED : FLEET_FAILED;
}

// Only done, cancelled and not started have a row state of their own. Any other status, such as
// FLEET_REFUSED (4) or FLEET_NO_FILE (5), shows as Failed.
EFleetRowState FleetRowState(int nJobStatus) {
    switch (nJobStatus) {
    case FLEET_DONE:
        return EFleetRowState::Done;
    case FLEET_CANCELLED:
        return EFleetRowState::Cancelled;
    case FLEET_NOT_STARTED:
        return EFleetRowState::NotStarted;
    default:
        return EFleetRowState::Failed;
    }
}

CFleetRunModel::CFleetRunModel(std::size_t nRows) : m_rows(nRows) {}

void CFleetRunModel::SetObserver(std::function<void(std::size_t nRow)> fnChanged) {
    m_fnChanged = std::move(fnChanged);
}

void CFleetRunModel::Started(std::size_t nRow) {
    // at() throws std::out_of_range for an index past the rows.
    CRow& row = m_rows.at(nRow);
    // A row that ended stays ended: a late start report changes nothing.
    if (row.m_eState != EFleetRowState::Waiting)
        return;
    row.m_eState = EFleetRowState::Running;
    if (m_fnChanged)
        m_fnChanged(nRow);
}

// Unlike Started, this overwrites whatever state the row had, even an ended one. The state comes
// from the result's m_nStatus as it stands; FleetJobStatus is not applied here.
void CFleetRunModel::Ended(std::size_t nRow, const CFleetResult& result) {
    CRow& row = m_rows.at(nRow);
    row.m_result = result;
    row.m_eState = FleetRowState(result.m_nStatus);
    if (m_fnChanged)
        m_fnChanged(nRow);
}

CFleetRunModel::CCounts CFleetRunModel::Counts() const {
    CCounts counts;
    for (const CRow& row : m_rows) {
        switch (row.m_eState) {
        case EFleetRowState::Waiting:
            ++counts.m_nWaiting;
            break;
        case EFleetRowState::Running:
            ++counts.m_nRunning;
            break;
        case EFleetRowState::Done:
            ++counts.m_nDone;
            break;
        case EFleetRowState::Failed:
            ++counts.m_nFailed;
            break;
        case EFleetRowState::Cancelled:
            ++counts.m_nCancelled;
            break;
        case EFleetRowState::NotStarted:
            ++counts.m_nNotStarted;
            break;
        }
    }
    return counts;
}

// With zero rows every count is zero, so an empty model is finished from the start.
bool CFleetRunModel::IsFinished() const {
    const CCounts counts = Counts();
    return counts.m_nWaiting == 0 && counts.m_nRunning == 0;
}

} // namespace orvan
