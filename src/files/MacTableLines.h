// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/MacAddress.h"
#include "files/BackupWriter.h"
#include "files/ConfigFile.h"
#include "rules/RuleCheck.h"

// The MAC access-control table inside the backup file: one line per entry, keys "1",
// "2", ... in order, each value the address as "00-90-D1-0A-0B-0C" (FormatMacListText
// and ParseMacListText of common/MacAddress.h), then the line "MAC_Table_Number" with the
// table size. An empty table is the single size line "0".

namespace orvan {

inline constexpr const char* MAC_TABLE_NUMBER_KEY = "MAC_Table_Number";

// The entry lines, then the size line. False when a line could not be written.
bool AppendMacTableLines(CBackupWriter& writer, const std::vector<CMacAddress>& entries);

// What the file says about the table.
enum class EMacTableAction {
    Missing, // no size line: the table is not written
    Invalid, // a bad size or a missing or bad entry: the table is not written
    Keep,    // size "0": the access point keeps its table
    Empty,   // a size whose number is 0 ("00"): the table is emptied
    Write,   // the entries are written
};

struct CMacTablePlan {
    EMacTableAction m_eAction = EMacTableAction::Missing;
    std::vector<CMacAddress> m_entries; // for Write, in entry order
    std::string m_strBadKey;            // for Missing and Invalid: the key at fault
    // For Invalid because of an entry line: MacAddressInvalid (missing or unreadable) or
    // MacNotStation (IsStationMac); Ok otherwise.
    ERuleCheck m_eBadEntry = ERuleCheck::Ok;
};

// Reads the table lines of a backup file. The size is its leading decimal number, which
// must lie in the int range; sizes below 0 or above MAX_MAC_TABLE_ENTRIES and any missing
// or unreadable entry line make the table invalid, and so does an entry that is no
// station's address.
CMacTablePlan ParseMacTable(const CConfigFile& file);

} // namespace orvan
