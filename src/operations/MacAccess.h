// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "common/MacAddress.h"
#include "operations/Outcome.h"
#include "operations/Session.h"

// The MAC access control of the opened access point (firmware 1.4 and later): the
// filter switch and the table of station addresses it accepts.

namespace orvan {

struct CMacAccessOutcome : COutcome {
    // The filter switch; empty when the access point reported neither on nor off.
    std::optional<bool> m_obFilterOn = false;
    int m_nUnknownSwitch = 0; // with m_obFilterOn empty: the value reported, for the message
    std::vector<CMacAddress> m_table; // in entry order
};

// Steps ReadMacSwitch and ReadMacTable.
CMacAccessOutcome ReadMacAccess(CSession& session);
// Step ReadMacSwitch alone, for what shows the switch without the table (m_table empty).
CMacAccessOutcome ReadMacFilter(CSession& session);

struct CMacWriteOutcome : COutcome {
    int m_nEntries = 0;               // entries sent (0 for an emptied table)
    std::vector<int> m_failedEntries; // numbers (from 1) not confirmed; {0}: the emptying
};

// Writes the switch (on or off) and, when given, the whole table,
// then restarts the access point. The filter on with an empty table asks first (default
// No): No writes nothing. Steps: WriteMacSwitch (a switch not confirmed ends the
// operation: nothing else is written, no restart), WriteMacTable (every entry is sent even
// when one fails), Restart.
CMacWriteOutcome ApplyMacAccess(CSession& session, bool bFilterOn,
                                const std::optional<std::vector<CMacAddress>>& table,
                                const FnProgress& fnProgress = {});

} // namespace orvan
