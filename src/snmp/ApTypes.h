// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/HexText.h"
#include "common/MacAddress.h"

// Records shared by the manager, the front ends and the backup file.

namespace orvan {

// One access point as the list holds it.
struct CAPEntry {
    std::string m_strName;
    std::string m_strMacAddress; // hexadecimal pairs joined by ":"
    std::string m_strIpAddress;
    std::string m_strSubnetMask;
    int32_t m_nVersionMajor = 0;
    int32_t m_nVersionMinor = 0;
    // The interface its answer came in on; empty when not known (opened by address).
    std::string m_strInterface;
};

// The list holds at most this many access points.
inline constexpr int MAX_AP_ENTRIES = 128;

// The settings of one access point.
struct CAPConfig {
    int m_nChannel = 0;
    std::string m_strEssid;
    std::string m_strMacAddress;
    std::string m_strFirmwareVersion;
    std::string m_strApName;
    int m_nRegDomain = 0;
    int m_nAssociatedStations = 0;
    int m_nWepMode = 2;
    bool m_bDhcp = false;
    std::string m_strIpAddress;
    std::string m_strIpMask;
    std::string m_strGateway;
    int m_nRtsThreshold = 0;
    bool m_bSsidBroadcast = true;
};

// WEP privacy: keys as hexadecimal texts, default key 1 to 4,
// mode 1 = 64-bit, 2 = off, 3 = 128-bit.
struct CPrivacySettings {
    std::string m_strKey[4];
    int m_nDefaultKeyId = 1;
    int m_nWepMode = 2;
};

inline constexpr int WEP_MODE_64 = 1;
inline constexpr int WEP_MODE_OFF = 2;
inline constexpr int WEP_MODE_128 = 3;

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
