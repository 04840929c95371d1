// SPDX-License-Identifier: GPL-3.0-or-later
// CSnmpManager: the settings, privacy and device actions of the connected access point.

#include "snmp/SnmpManagerRun.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>
#include <unistd.h>

#include "common/HexText.h"
#include "common/SecretMemory.h"
#include "common/TextScan.h"
#include "rules/PrivacyRules.h"

namespace orvan {

// --- configuration -----------------------------------------------------------------------

std::optional<CAPConfig> CSnmpManager::GetConfigurationValues() {
    // When GuardConnected refuses, no request is sent and the caller gets no configuration.
    if (!GuardConnected())
        return std::nullopt;
    CAPConfig config;
    // The answer handlers fill this local through m_pConfig. The pointer is cleared again once
    // RunRequest returns, so the member never outlives the object it points at.
    m_pConfig = &config;
    // Three GETs go out in this order, and each answer is read by its named handler. Variable
    // positions in each handler follow the order of the AddGetVariable calls here, so adding or
    // reordering a variable means changing the matching handler too.
    const bool bOk = RunRequest([&] {
        // Starts from SNMP_RESULT_OK, so only a failure marked by these three answers is left in
        // m_nLastError.
        m_nLastError = SNMP_RESULT_OK;
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_GET,
            [&] {
                AddGetVariable("sysDeviceInfo");
                AddGetVariable("operIPAddress");
                AddGetVariable("operIPMask");
                AddGetVariable("operEthernetAddress");
                AddGetVariable("operChannelID");
                // Old firmware is not asked for the gateway. The first answer then has five
                // variables, which is why GetConfiguration1Values checks for a sixth.
                if (!m_bOldFirmware)
                    AddGetVariable("operGateway");
            },
            &CSnmpManager::GetConfiguration1Values, false);
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_GET,
            [&] {
                AddGetVariable("operESSID");
                AddGetVariable("privacyWEPEnable");
                AddGetVariable("AssociatedSTAsNum");
                AddGetVariable("operRTSThreshold");
                // Without these two variables the second answer has four, and
                // GetConfiguration2Values skips the name and DHCP.
                if (!m_bOldFirmware) {
                    AddGetVariable("operAccessPointName");
                    AddGetVariable("operDHCP");
                }
            },
            &CSnmpManager::GetConfiguration2Values, false);
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_GET,
            [&] {
                // On old firmware this GET carries no variables at all. Its handler then finds
                // none and leaves m_bSsidBroadcast as it was.
                if (!m_bOldFirmware)
                    AddGetVariable("operSSIDBroadcasting");
            },
            &CSnmpManager::GetConfiguration3Values, false);
    });
    m_pConfig = nullptr;
    if (!bOk)
        return std::nullopt;
    // The version comes from the system description the manager already holds, not from these
    // three answers.
    config.m_strFirmwareVersion = ExtractVersion(m_strSysDescr);
    // These fields were never asked for on old firmware, so fixed values replace whatever the
    // structure held.
    if (m_bOldFirmware) {
        config.m_strGateway = "0.0.0.0";
        config.m_strApName.clear();
        config.m_bDhcp = false;
    }
    return config;
}

void CSnmpManager::GetConfiguration1Values() {
    ReadConfigurationAnswer("GetConfiguration1Values", [this] {
        // Variable 1 is sysDeviceInfo, read as raw octets rather than text.
        const std::vector<uint8_t> info = VarBytes(1);
        // Octet 12 is the regulatory domain; a shorter block names no domain.
        m_pConfig->m_nRegDomain = info.size() > 12 ? static_cast<int8_t>(info[12]) : 0;
        m_pConfig->m_strIpAddress = VarText(2);
        m_pConfig->m_strIpMask = VarText(3);
        const std::vector<uint8_t> mac = VarBytes(4);
        m_pConfig->m_strMacAddress = FormatHexBytes(mac.data(), mac.size(), true);
        m_pConfig->m_nChannel = static_cast<int>(VarNumber(5));
        if (Response().Variables().GetCount() >= 6)
            m_pConfig->m_strGateway = VarText(6);
    });
}

void CSnmpManager::GetConfiguration2Values() {
    ReadConfigurationAnswer("GetConfiguration2Values", [this] {
        m_pConfig->m_strEssid = VarText(1);
        const int nWepMode = static_cast<int>(VarNumber(2));
        m_pConfig->m_eWepMode = WepModeOfWire(nWepMode);
        // The raw wire number is kept only when WepModeOfWire cannot map it; for any known mode
        // this field is 0.
        m_pConfig->m_nUnknownWepMode = m_pConfig->m_eWepMode == EWepMode::Unknown ? nWepMode : 0;
        m_pConfig->m_nAssociatedStations = static_cast<int>(VarNumber(3));
        m_pConfig->m_nRtsThreshold = static_cast<int>(VarNumber(4));
        // Five or more variables means the access point name and DHCP were asked for, so variables
        // 5 and 6 are read together.
        if (Response().Variables().GetCount() >= 5) {
            m_pConfig->m_strApName = VarText(5);
            // Only the exact value 1 reads as DHCP on; any other number reads as off.
            m_pConfig->m_bDhcp = VarNumber(6) == 1;
        }
    });
}

void CSnmpManager::GetConfiguration3Values() {
    ReadConfigurationAnswer("GetConfiguration3Values", [this] {
        // Any value other than SNMP_FALSE reads as broadcasting on.
        if (Response().Variables().GetCount() >= 1)
            m_pConfig->m_bSsidBroadcast = VarNumber(1) != SNMP_FALSE;
    });
}

bool CSnmpManager::SetConfiguration(const CAPConfig& config) {
    if (!GuardConnected())
        return false;
    // Same pattern as the read: the builder lambda reads the settings through m_pConfigOut, which
    // is reset before returning.
    m_pConfigOut = &config;
    const bool bOk = RunRequest([&] {
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_SET,
            [&] {
                const CAPConfig& c = *m_pConfigOut;
                AddSetVariableInt("operChannelID", c.m_nChannel);
                // The ESSID's length is sent ahead of its text, within the same SET.
                AddSetVariableInt("operESSIDLength", static_cast<int>(c.m_strEssid.size()));
                AddSetVariableText("operESSID", c.m_strEssid);
                AddSetVariableIp("operIPAddress", c.m_strIpAddress);
                AddSetVariableIp("operIPMask", c.m_strIpMask);
                AddSetVariableInt("operRTSThreshold", c.m_nRtsThreshold);
                if (!m_bOldFirmware) {
                    // The name's length goes under the name's own OID, then the name.
                    AddSetVariableInt("operAccessPointName",
                                      static_cast<int>(c.m_strApName.size()));
                    AddSetVariableText("operAccessPointName", c.m_strApName);
                    AddSetVariableIp("operGateway", c.m_strGateway);
                    AddSetVariableInt("operDHCP", c.m_bDhcp ? SNMP_TRUE : SNMP_FALSE);
                }
                // This is governed by m_bNoSsidBroadcast, not by the firmware check above, so new
                // firmware can still leave broadcasting out.
                if (!m_bNoSsidBroadcast)
                    AddSetVariableInt("operSSIDBroadcasting",
                                      c.m_bSsidBroadcast ? SNMP_TRUE : SNMP_FALSE);
            },
            &CSnmpManager::ValidateConfigurationSetValues);
    });
    // Cleared whether or not the SET succeeded.
    m_pConfigOut = nullptr;
    return bOk;
}

void CSnmpManager::ValidateConfigurationSetValues() {
    // Only the answer's error status is checked; the echoed variables are not compared with what
    // was sent.
    if (Response().GetErrorStatus() != SNMP_NO_ERROR) {
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
        Notice(EDiagnostic::UnexpectedAnswer, "setting configuration values");
    }
}

// --- privacy -----------------------------------------------------------------------------

std::optional<CPrivacySettings> CSnmpManager::GetPrivacySettings(bool bKeys) {
    if (!GuardConnected())
        return std::nullopt;
    // The local is filled by GetPrivacySettingsValues through m_pPrivacy, and the pointer is
    // cleared after RunRequest.
    CPrivacySettings privacy;
    m_pPrivacy = &privacy;
    // This tells the handler whether four key variables come before the key ID and WEP mode in the
    // answer.
    m_bPrivacyKeys = bKeys;
    const bool bOk = RunRequest([&] {
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_GET,
            [&] {
                // With keys, the answer holds keys 1 to 4 as variables 1 to 4, the key ID as 5 and
                // the WEP mode as 6. Without keys, the key ID and WEP mode are variables 1 and 2.
                if (bKeys) {
                    AddGetVariable("defaultWEPKey1");
                    AddGetVariable("defaultWEPKey2");
                    AddGetVariable("defaultWEPKey3");
                    AddGetVariable("defaultWEPKey4");
                }
                AddGetVariable("privacyDefaultWEPKeyID");
                AddGetVariable("privacyWEPEnable");
            },
            &CSnmpManager::GetPrivacySettingsValues);
    });
    m_pPrivacy = nullptr;
    if (!bOk)
        return std::nullopt;
    return privacy;
}

void CSnmpManager::GetPrivacySettingsValues() {
    // Notices first, then marks the answer unacceptable. The lambda returns void, so `return
    // fail(...)` ends the handler at once.
    auto fail = [this](EDiagnostic eKind, const std::string& strDetail = {}) {
        Notice(eKind, strDetail);
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    };
    try {
        CPrivacySettings& privacy = *m_pPrivacy;
        // The count must match the GET built in GetPrivacySettings, or every later position
        // shifts.
        const int nKeys = m_bPrivacyKeys ? 4 : 0;
        for (int i = 0; i < nKeys; ++i) {
            // Key i (counted from 0) is variable i + 1.
            const std::vector<uint8_t> key = VarBytes(i + 1);
            privacy.m_strKey[i] = FormatHexBytes(key.data(), key.size(), false);
            // With a 128-bit key 1, keys 2 to 4 keep whatever they hold.
            if (CheckReadKeyLength(i + 1, privacy.m_strKey[i].size(), privacy.m_strKey[0].size()))
                return fail(EDiagnostic::BadKeyLength, std::to_string(i + 1));
        }
        // For example, with keys the key ID is variable 5 (nKeys 4 + 1); without keys it is
        // variable 1.
        const unsigned long nDefaultKey = VarNumber(nKeys + 1);
        privacy.m_nDefaultKeyId = static_cast<int>(nDefaultKey);
        // The ID is already stored when this check fails, so the structure holds the value that
        // was refused.
        if (CheckReadDefaultKeyId(nDefaultKey))
            return fail(EDiagnostic::BadDefaultKey);
        privacy.m_eWepMode = WepModeOfWire(static_cast<int>(VarNumber(nKeys + 2)));
    } catch (const CSnmpException&) {
        // Any CSnmpException from a variable read lands here. It marks the answer unacceptable and
        // skips the error-status check below.
        Notice(EDiagnostic::UnexpectedAnswer, "GetPrivacySettingsValues");
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
        return;
    }
    // The error status is looked at only after every value was read and accepted.
    if (Response().GetErrorStatus() != SNMP_NO_ERROR) {
        Notice(EDiagnostic::UnexpectedAnswer, "GetPrivacySettingsValues");
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    }
}

bool CSnmpManager::SetPrivacySettings(const CPrivacySettings& privacy) {
    if (!GuardConnected())
        return false;
    m_pPrivacyOut = &privacy;
    const bool bOk = RunRequest([&] {
        // Both SETs read the same settings through this reference while m_pPrivacyOut still points
        // at them.
        const CPrivacySettings& p = *m_pPrivacyOut;
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_SET,
            [&] {
                // The first SET carries keys 1 to 3 only; key 4 goes with the key ID and the mode
                // in the second.
                AddSetVariableOctets("defaultWEPKey1", p.m_strKey[0]);
                AddSetVariableOctets("defaultWEPKey2", p.m_strKey[1]);
                AddSetVariableOctets("defaultWEPKey3", p.m_strKey[2]);
            },
            &CSnmpManager::ValidatePrivacySetValues, true);
        // B goes whatever A's outcome; an error A left stands unless B overwrites it.
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_SET,
            [&] {
                AddSetVariableOctets("defaultWEPKey4", p.m_strKey[3]);
                AddSetVariableInt("privacyDefaultWEPKeyID", p.m_nDefaultKeyId);
                // The mode goes out as its wire number, the reverse direction of the WepModeOfWire
                // mapping used when reading.
                AddSetVariableInt("privacyWEPEnable", WepModeToWire(p.m_eWepMode));
            },
            &CSnmpManager::ValidatePrivacySetValues, false);
    });
    // Reset whatever bOk is, so no pointer to the caller's settings remains.
    m_pPrivacyOut = nullptr;
    return bOk;
}

void CSnmpManager::ValidatePrivacySetValues() {
    if (Response().GetErrorStatus() != SNMP_NO_ERROR) {
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
        Notice(EDiagnostic::UnexpectedAnswer, "setting privacy values");
    }
}

// --- device actions ----------------------------------------------------------------------

bool CSnmpManager::ResetAccessPoint() {
    if (!GuardConnected())
        return false;
    const bool bOk = RunRequest([&] {
        // Old firmware restarts through sysReset, newer firmware through sysUpload; both get the
        // value 1.
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_SET,
            [&] { AddSetVariableInt(m_bOldFirmware ? "sysReset" : "sysUpload", 1); },
            &CSnmpManager::ValidateResetAPValue);
    });
    // When the SET failed, nothing is waited for and the front end is left as it was.
    if (!bOk)
        return false;
    // The access point restarts: wait until the clock's seconds moved on. The window stays
    // painted meanwhile, and the manager busy, so that no request starts in the wait.
    m_frontEnd.BeginBlocking();
    m_frontEnd.BeginWait({CWaitProgress::EKind::Restart, m_strAgent, 0, 0, false});
    m_bBusy = true;
    // Wall-clock seconds decide the end. The steady-clock limit, one second longer, still ends the
    // loop if the wall clock is set back.
    const std::time_t nStart = std::time(nullptr);
    // For example, with nResetWaitSeconds 5 the loop ends once time() has moved on 5 seconds, and
    // after 6 seconds of steady time at the latest.
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::seconds(m_timings.nResetWaitSeconds + 1);
    // At least 1 ms, so a zero or negative setting still sleeps between keep-alives instead of
    // spinning.
    const auto interval = std::chrono::milliseconds(std::max(1, m_timings.nKeepAliveIntervalMs));
    while (std::time(nullptr) - nStart < m_timings.nResetWaitSeconds &&
           std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(interval);
        m_frontEnd.KeepAlive();
    }
    // These undo the three steps before the loop, in reverse order.
    m_bBusy = false;
    m_frontEnd.EndWait();
    m_frontEnd.EndBlocking();
    // Returns true once the wait ends; whether the access point answers again is not checked here.
    return true;
}

bool CSnmpManager::LoadDefaults() {
    if (!GuardConnected())
        return false;
    // Unlike ResetAccessPoint, nothing is waited for after the SET; the answer is checked by the
    // same validator.
    return RunRequest([&] {
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_SET,
            [&] { AddSetVariableInt("sysLoadDefaults", 1); }, &CSnmpManager::ValidateResetAPValue);
    });
}

void CSnmpManager::ValidateResetAPValue() {
    try {
        // The answer must echo 1 in its first variable. Any other value marks it unacceptable with
        // no notice.
        if (VarNumber(1) != 1) {
            m_nLastError = SNMP_RESULT_UNACCEPTABLE;
            return;
        }
        // A nonzero error status only adds a notice here; m_nLastError is not changed.
        if (Response().GetErrorStatus() != SNMP_NO_ERROR)
            Notice(EDiagnostic::UnexpectedAnswer, "validate Reset AP value");
    } catch (const CSnmpException&) {
        // A CSnmpException from reading the variable counts as an unacceptable answer.
        Notice(EDiagnostic::UnexpectedAnswer, "validate Reset AP value");
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    }
}

} // namespace orvan
