// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "common/HexText.h"
#include "common/MacAddress.h"
#include "domain/ApRecords.h"

// What the access point's objects hold, as they travel: truth values, WEP modes, the MAC
// table's command block. The records they fill are domain/'s.

namespace orvan {

// WEP modes on the wire.
inline constexpr int WEP_MODE_64 = 1;
inline constexpr int WEP_MODE_OFF = 2;
inline constexpr int WEP_MODE_128 = 3;

// The wire value of a mode; 0, which no firmware takes, for Unknown.
int WepModeToWire(EWepMode eMode);
// The mode a wire value stands for; Unknown for any value but 1, 2 and 3.
EWepMode WepModeOfWire(long nValue);

// Truth values on the wire.
inline constexpr int SNMP_TRUE = 1;
inline constexpr int SNMP_FALSE = 2;

// The value of AuthorizedMac: a 12-byte command block, 16-bit fields little-endian.
//   0 wCommand (1 write entry, 2 read entry), 2 wCount, 4 wIndex (from 1), 6 MAC address.
using CMacBlock = std::array<uint8_t, 12>;

inline constexpr uint16_t MAC_BLOCK_WRITE = 1;
inline constexpr uint16_t MAC_BLOCK_READ = 2;
// An access point answers a read of an empty table with a count of 0 or 0xFFFF.
inline constexpr uint16_t MAC_BLOCK_NO_ENTRIES = 0xFFFF;

CMacBlock MakeMacBlock(uint16_t wCommand, uint16_t wCount, uint16_t wIndex,
                       const CMacAddress& macAddress);
uint16_t MacBlockCommand(const CMacBlock& block);
uint16_t MacBlockCount(const CMacBlock& block);
uint16_t MacBlockIndex(const CMacBlock& block);
CMacAddress MacBlockAddress(const CMacBlock& block);

// FormatHexBytes, the "%02X" form of bytes, is common/HexText's; CMacAddress and
// MAX_MAC_TABLE_ENTRIES are common/MacAddress's.

} // namespace orvan
