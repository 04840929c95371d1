// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BackupSample.h"

#include "files/BackupFormat.h"
#include "files/BackupWriter.h"
#include "files/ConfigFile.h"
#include "files/MacTableLines.h"

namespace orvan::test {

CAPConfig SampleBackupConfig() {
    CAPConfig config;
    config.m_strApName = "Lobby";
    config.m_strEssid = "orvan-office";
    config.m_nChannel = 6;
    config.m_nRtsThreshold = 2346;
    // A loopback address with an 8-bit mask and a gateway on the same network, so the sample holds
    // valid addressing.
    config.m_strIpAddress = "127.0.0.2";
    config.m_strIpMask = "255.0.0.0";
    config.m_strGateway = "127.0.0.1";
    config.m_bDhcp = false;
    config.m_bSsidBroadcast = true;
    return config;
}

CAPConfig CurrentApConfig() {
    CAPConfig config;
    config.m_strApName = "current-name";
    config.m_strEssid = "current-ssid";
    // Not the lowest channel either: a bad channel must keep this, not become 1.
    config.m_nChannel = 3;
    config.m_nRtsThreshold = 100;
    config.m_strIpAddress = "192.0.2.99";
    config.m_strIpMask = "255.255.0.0";
    config.m_strGateway = "192.0.2.254";
    config.m_bDhcp = true;
    config.m_bSsidBroadcast = false;
    // The MAC address and WEP mode are set only here: a restore must leave them as they are.
    config.m_strMacAddress = "00:90:D1:01:02:03";
    config.m_eWepMode = EWepMode::Bits64;
    return config;
}

bool WriteBackupLines(CBackupWriter& writer, const CAPConfig& config, bool bMacFilterOn,
                      const std::vector<CMacAddress>& table, const std::string& strPassword) {
    writer.WriteHeader();
    // The && chain stops at the first line that cannot be written, so nothing after a failure is
    // written. WriteSettingsLines counts as success only when what it returns is empty.
    return WriteSettingsLines(writer, config).empty() &&
           writer.WriteKeyValue(KEY_MAC_FILTER, MacFilterValue(bMacFilterOn)) &&
           AppendMacTableLines(writer, table) &&
           writer.WriteKeyValue(KEY_COMMUNITY, ScrambleCommunity(strPassword));
}

const std::map<std::string, std::string>& LeftAsItIsByKey() {
    // These are CurrentApConfig's values as text, and they must be kept in step with it by hand.
    // "DHCP" is "on" because m_bDhcp is true, and "Accept_SSID_Broadcast" is "off" because
    // m_bSsidBroadcast is false.
    static const std::map<std::string, std::string> leftAsItIs = {
        {"AP_Name", "current-name"},
        {"SSID", "current-ssid"},
        {"Channel", "3"},
        {"RTS_Threshold", "100"},
        {"IP_Address", "192.0.2.99"},
        {"Subnet_Mask", "255.255.0.0"},
        {"Default_Gateway", "192.0.2.254"},
        {"DHCP", "on"},
        {"Accept_SSID_Broadcast", "off"},
        {"MAC_Filter", "-"},
        {"MAC_Table_Number", "-"},
        {"Community_String", "-"},
    };
    return leftAsItIs;
}

} // namespace orvan::test
