#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "files/BackupWriter.h"
#include "files/ConfigFile.h"
#include "files/MacTableLines.h"
#include "snmp/ApTypes.h"

// Saving the opened access point's settings to a backup file and writing them back.
// The front ends show their own file dialogs, then call BackupConfiguration or
// RestoreConfiguration; messages and the one question go through the manager's front
// end. After a restore that wrote anything the caller starts a new discovery cycle.

namespace orvan {

class CSnmpManager;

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

// --- backup ------------------------------------------------------------------------------

// "Enable" for switch value 1, else "Disable".
std::string MacFilterValue(int nMacTableEnable);

// The settings lines, "AP_Name" to "Accept_SSID_Broadcast". False, with the key in
// *pstrBadKey, when a value cannot be stored in the file.
bool WriteSettingsLines(CBackupWriter& writer, const CAPConfig& config, std::string* pstrBadKey);

enum class EBackupResult {
    Done,       // the file is written; IDS_BACKUP_DONE was shown
    ReadFailed, // the settings could not be read; IDS_READ_CONFIG_FAILED was shown; no file touched
    FileError,  // the file could not be created or written (m_error); the old file is kept
    TargetRefused,    // the path names no file to replace (m_error): a folder, a device, a
                      // pipe, a socket, or links that do not end; nothing was written
    ValueNotStorable, // a value the file cannot hold (m_strBadKey); the old file is kept
};

struct CBackupOutcome {
    EBackupResult m_eResult = EBackupResult::ReadFailed;
    bool m_bMacFilterSaved = false; // false when the switch could not be read: line left out
    bool m_bMacTableSaved = false;  // false when the table could not be read: lines left out
    int m_nMacEntries = 0;          // entries saved
    std::error_code m_error;        // for FileError and TargetRefused
    std::string m_strBadKey;        // for ValueNotStorable
};

// A path that names no file to replace (ResolveBackupTarget) is refused before the access
// point is asked anything.
CBackupOutcome BackupConfiguration(CSnmpManager& manager, const std::string& strPath);

// --- restore -----------------------------------------------------------------------------

// Everything a restore will write, decided from the whole file before anything is sent.
struct CRestorePlan {
    CAPConfig m_config;                       // the current settings with the file's values
    std::vector<std::string> m_invalidKeys;   // missing or invalid keys, in reading order
    std::optional<int> m_nMacTableEnable;     // 1 or 2; empty leaves the switch alone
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
// RTS_Threshold 0 to 2346 (both need a leading decimal number), the addresses by the
// octet ranges of their fields. DHCP, MAC_Filter and Accept_SSID_Broadcast compare
// exactly.
CRestorePlan PlanRestore(const CConfigFile& file, const CAPConfig& current);

enum class ERestoreResult {
    Done,        // settings written and the access point restarted; IDS_RESTORE_DONE shown
    Cancelled,   // the file was incomplete and the user chose Cancel: nothing written
    ReadFailed,  // the current settings could not be read; IDS_READ_CONFIG_FAILED shown; nothing
                 // written
    WriteFailed, // the settings write failed; IDS_WRITE_SETTINGS_FAILED and IDS_RESTORE_DONE shown
    ResetFailed, // the settings were written but the restart failed; IDS_RESET_FAILED and
                 // IDS_RESTORE_DONE shown
    NotABackup,  // the file holds no key of a backup (or cannot be read: m_fileError);
                 // IDS_RESTORE_NOT_A_BACKUP shown; the access point was not touched
};

// How far each part of a restore got.
enum class EPartState {
    NotWritten, // left alone: missing or invalid in the file, or not reached
    Written,    // the access point confirmed it
    Failed,     // sent, not confirmed
};

struct CRestoreOutcome {
    ERestoreResult m_eResult = ERestoreResult::ReadFailed;
    std::error_code m_fileError;            // the file could not be read: every key missing
    std::vector<std::string> m_invalidKeys; // as in the plan
    EPartState m_eMacFilter = EPartState::NotWritten;
    EPartState m_eMacTable = EPartState::NotWritten;
    int m_nMacEntriesWritten = 0;
    int m_nMacEntriesFailed = 0;
    EPartState m_ePassword = EPartState::NotWritten;
    EPartState m_eSettings = EPartState::NotWritten;
    EPartState m_eReset = EPartState::NotWritten;
};

// Writes a plan: the MAC filter switch, the MAC table, the password, then the settings
// and the restart, with IDS_WRITE_MAC_ENTRY_FAILED, IDS_WRITE_SETTINGS_FAILED, IDS_RESET_FAILED and
// IDS_RESTORE_DONE.
CRestoreOutcome WriteRestorePlan(CSnmpManager& manager, const CRestorePlan& plan);

// Reads and checks the whole file (a file that holds no key of a backup is refused
// before the access point is asked anything), reads the current settings, asks
// (IDS_RESTORE_FILE_INCOMPLETE, OK/Cancel) when the file is incomplete, then writes the plan.
CRestoreOutcome RestoreConfiguration(CSnmpManager& manager, const std::string& strPath);

} // namespace orvan
