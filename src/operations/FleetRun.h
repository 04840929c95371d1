// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "operations/Fleet.h"

// A fleet run as a list of rows that a front end observes: each access point's state and
// result, and what the run adds up to. No toolkit: the desktop program's progress window
// draws it, the tests read it.

namespace orvan {

// What a job of the desktop program's runs reports in CFleetResult::m_nStatus: the
// outcome's verdict, or why it left its access point alone where the outcome cannot say.
enum EFleetJobStatus : int {
    FLEET_DONE = 0,
    FLEET_FAILED = 1,
    FLEET_CANCELLED = 2,
    FLEET_NOT_STARTED = 3,
    FLEET_REFUSED = 4,                  // by the MAC address rule: m_identity says why
    FLEET_NO_FILE = 5,                  // the folder holds no single file for its MAC address
    FLEET_DECLINED_EMPTY_MAC_TABLE = 6, // a restore's question declined by its default
    FLEET_DECLINED_INCOMPLETE = 7,
    FLEET_FILE_REFUSED = 8, // its file is no file to trust: m_strText names it, then why
};

// The job's status after its work: one it set itself stands, else the outcome's verdict.
int FleetJobStatus(const CFleetResult& result);

enum class EFleetRowState { Waiting, Running, Done, Failed, Cancelled, NotStarted };

EFleetRowState FleetRowState(int nJobStatus);

class CFleetRunModel {
public:
    struct CCounts {
        std::size_t m_nWaiting = 0;
        std::size_t m_nRunning = 0;
        std::size_t m_nDone = 0;
        std::size_t m_nFailed = 0;
        std::size_t m_nCancelled = 0;
        std::size_t m_nNotStarted = 0;
    };

    explicit CFleetRunModel(std::size_t nRows = 0);

    // Called with the row's index whenever a row changes.
    void SetObserver(std::function<void(std::size_t nRow)> fnChanged);

    std::size_t Rows() const { return m_rows.size(); }
    void Started(std::size_t nRow);
    void Ended(std::size_t nRow, const CFleetResult& result);

    EFleetRowState State(std::size_t nRow) const { return m_rows.at(nRow).m_eState; }
    const CFleetResult& Result(std::size_t nRow) const { return m_rows.at(nRow).m_result; }
    CCounts Counts() const;
    // Every row has ended (done, failed, cancelled or not started).
    bool IsFinished() const;

private:
    struct CRow {
        EFleetRowState m_eState = EFleetRowState::Waiting;
        CFleetResult m_result;
    };
    std::vector<CRow> m_rows;
    std::function<void(std::size_t)> m_fnChanged;
};

} // namespace orvan
