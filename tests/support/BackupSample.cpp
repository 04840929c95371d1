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
    config.m_strIpAddress = "127.0.0.2";
    config.m_strIpMask = "255.0.0.0";
    config.m_strGateway = "127.0.0.1";
    config.m_bDhcp = false;
    config.m_bSsidBroadcast = true;
    return config;
}

bool WriteBackupLines(CBackupWriter& writer, const CAPConfig& config, int nMacTableEnable,
                      const std::vector<CMacAddress>& table, const std::string& strPassword) {
    writer.WriteHeader();
    return WriteSettingsLines(writer, config, nullptr) &&
           writer.WriteKeyValue(KEY_MAC_FILTER, MacFilterValue(nMacTableEnable)) &&
           AppendMacTableLines(writer, table) &&
           writer.WriteKeyValue(KEY_COMMUNITY, ScrambleCommunity(strPassword));
}

} // namespace orvan::test
