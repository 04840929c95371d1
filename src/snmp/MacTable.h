// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Front ends reach access points through src/operations only.
#ifdef ORVANAP_FRONT_END
#error "front ends call src/operations, not the manager's requests"
#endif

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "snmp/ApTypes.h"
#include "snmp/SnmpManager.h"

// The whole MAC access-control table moved one entry per exchange, as the
// dialog, the backup and the command line all need it.

namespace orvan {

// The table size an access point's answer to the first read gives: 0 for an empty table
// (count 0 or 0xFFFF), nothing for a count beyond MAX_MAC_TABLE_ENTRIES, which no table
// can hold and which would cost tens of thousands of exchanges to read.
std::optional<int> MacTableSizeFromCount(uint16_t wCount);

// Reads the entries, as many as the table holds (64): an empty slot (all zeros) is no
// station and is skipped; an answer for another entry than the one asked for, an address
// read before and the broadcast address are left out; each is counted in *pDrops. False
// when an exchange failed or the access point reports more entries than any table can hold;
// the table is then empty. *pAnswered gets every entry read as it was answered, what was left
// out included: what the access point holds, for a plan that replaces it.
bool ReadMacTable(CSnmpManager& manager, std::vector<CMacAddress>& table,
                  CMacTableDrops* pDrops = nullptr, std::vector<CMacAddress>* pAnswered = nullptr);

// Writes entries 1 to n (n = table size, at most MAX_MAC_TABLE_ENTRIES), or one
// write of an empty table when there are none. Returns the numbers (from 1) of
// the entries whose write was not confirmed; for an empty table, {0} on failure.
// fnAfterEach runs after every exchange (progress). A cancelled wait ends the writes: the
// entries after it count as not confirmed.
std::vector<int> WriteMacTable(CSnmpManager& manager, const std::vector<CMacAddress>& table,
                               const std::function<void()>& fnAfterEach = {});

} // namespace orvan
