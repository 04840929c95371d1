// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/MacAddress.h"
#include "snmp/ApTypes.h"

// A backup file built by the program's own writer, for the tests and the fuzz seeds.
// Needs only the core: no test framework.

namespace orvan {
class CBackupWriter;
}

namespace orvan::test {

// Typical saved settings: "Lobby" on "orvan-office", channel 6, a fixed loopback address.
CAPConfig SampleBackupConfig();

// An access point's settings before a restore: different from the sample in every field the
// file holds; its MAC address and WEP mode are fields no backup holds.
CAPConfig CurrentApConfig();

// What a restore leaves for a key of the file that is missing or invalid, by key:
// CurrentApConfig()'s value as a backup writes it, or "-" where nothing is written (the MAC
// filter switch, the table and the password). Written out, so tests need not ask the code.
const std::map<std::string, std::string>& LeftAsItIsByKey();

// A whole backup in the order the program writes one: the header, the settings, the MAC
// filter switch, the MAC table and the scrambled community. False when a line cannot be
// written (a value the file cannot hold, or too many table entries).
bool WriteBackupLines(CBackupWriter& writer, const CAPConfig& config, bool bMacFilterOn,
                      const std::vector<CMacAddress>& table, const std::string& strPassword);

} // namespace orvan::test
