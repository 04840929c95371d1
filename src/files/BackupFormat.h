// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/ApRecords.h"
#include "files/BackupWriter.h"
#include "files/ConfigFile.h"
#include "files/MacTableLines.h"

// What a backup file holds and how its keys are read back: the lines of the settings, and
// the plan of a restore, decided from the whole file before anything is written.

namespace orvan {

// Keys of the file, in the order they are written.
inline constexpr const char* KEY_AP_NAME = "AP_Name";
inline constexpr const char* KEY_SSID = "SSID";
inline constexpr const char* KEY_CHANNEL = "Channel";
inline constexpr const char* KEY_RTS_THRESHOLD = "RTS_Threshold";
inline constexpr const char* KEY_IP_ADDRESS = "IP_Address";
inline constexpr const char* KEY_SUBNET_MASK = "Subnet_Mask";
inline constexpr const char* KEY_DEFAULT_GATEWAY = "Default_Gateway";
inline constexpr const char* KEY_DHCP = "DHCP";
inline constexpr const char* KEY_SSID_BROADCAST = "Accept_SSID_Broadcast";
inline constexpr const char* KEY_MAC_FILTER = "MAC_Filter";
inline constexpr const char* KEY_COMMUNITY = "Community_String";

// "Enable" for the filter on, "Disable" for off.
std::string MacFilterValue(bool bFilterOn);

// The settings' keys and values as the file holds them, "AP_Name" to
// "Accept_SSID_Broadcast".
std::vector<std::pair<const char*, std::string>> SettingsLines(const CAPConfig& config);
// A MAC table as one text: the entries as the file writes them, in order, space-separated.
std::string MacTableValue(const std::vector<CMacAddress>& entries);

// The settings lines, "AP_Name" to "Accept_SSID_Broadcast". A value the file cannot hold is
// left out; the keys left out are returned.
std::vector<std::string> WriteSettingsLines(CBackupWriter& writer, const CAPConfig& config);

// Everything a restore will write, decided from the whole file before anything is sent.
struct CRestorePlan {
    CAPConfig m_config;                       // the current settings with the file's values
    std::vector<std::string> m_invalidKeys;   // missing or invalid keys, in reading order
    std::optional<bool> m_obMacFilterOn;      // empty leaves the switch alone
    CMacTablePlan m_macTable;                 // what happens to the table
    std::optional<std::string> m_strPassword; // unscrambled; empty leaves the password alone

    // Whether every key was present and valid; if not, the user is asked first.
    bool IsComplete() const { return m_invalidKeys.empty(); }
};

// Whether the file holds a line for at least one key of a backup (valid or not). A file
// with none is no backup, or one whose line ends were converted: it is refused whole.
bool HoldsBackupKeys(const CConfigFile& file);

// Reads every key of a backup file over the current settings. A missing key (or an empty
// value) or an invalid one keeps the current value, adds the key to m_invalidKeys and
// writes nothing for it. Values are checked as the settings dialog checks them: the SSID
// and the name by their rules, Channel within the access point's regulatory domain,
// RTS_Threshold 0 to 2346 (both whole numbers, digits only), the addresses by the
// address rule the SNMP encoder applies (no leading zeros) and the octet ranges of their
// fields. DHCP, MAC_Filter and Accept_SSID_Broadcast compare exactly.
CRestorePlan PlanRestore(const CConfigFile& file, const CAPConfig& current);

} // namespace orvan
