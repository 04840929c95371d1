#pragma once

#include <algorithm>
#include <vector>

#include "snmp/ApTypes.h"
#include "snmp/SnmpManager.h"

// The whole MAC access-control table moved one entry per exchange, as the
// dialog, the backup and the command line all need it.

namespace orvan {

// Reads every entry. False when an exchange failed or the access point reports
// more entries than a table can hold; the table is then empty.
bool ReadMacTable(CSnmpManager& manager, std::vector<CMacAddress>& table);

// Writes entries 1 to n (n = table size, at most MAX_MAC_TABLE_ENTRIES), or one
// write of an empty table when there are none. Returns the numbers (from 1) of
// the entries whose write was not confirmed; for an empty table, {0} on failure.
std::vector<int> WriteMacTable(CSnmpManager& manager, const std::vector<CMacAddress>& table);

} // namespace orvan
