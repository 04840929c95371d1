#include "snmp/SnmpManager.h"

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
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/PrivacyRules.h"

namespace orvan {

namespace {

// A component failure that left no outcome code must not read as success.
inline constexpr int SNMP_RESULT_COMPONENT_FAILURE = -1;

} // namespace

// --- component holders -------------------------------------------------------------------

CSnmpControl::CSnmpControl() = default;
CSnmpControl::~CSnmpControl() {
    Disconnect();
}
void CSnmpControl::Disconnect() {
    if (m_pControl)
        m_pControl->Advise(nullptr);
    m_pControl.reset();
}

CMibControl::CMibControl() = default;
CMibControl::~CMibControl() {
    Disconnect();
}
void CMibControl::Disconnect() {
    m_pMib.reset();
}

// --- construction ------------------------------------------------------------------------

CSnmpManager::CSnmpManager(IFrontEnd& frontEnd, const CNetworkSettings& settings,
                           const CTimings& timings, const std::string& strMibPath)
    : m_frontEnd(frontEnd), m_settings(settings), m_timings(timings) {
    m_strCaption = LoadString(IDS_APP_TITLE);
    std::string strError;
    const bool bLibrary = StartSnmpLibrary(strError);
    if (!bLibrary)
        ShowMessage("Initialize SNMP library failed! " + strError, m_strCaption, MB_ICONERROR);

    m_pControl = std::make_unique<CSnmpManagerControl>();
    m_pControl->Advise(this);
    m_pControl->SetKeepAlive([this] { m_frontEnd.KeepAlive(); }, m_timings.nKeepAliveIntervalMs);

    if (!bLibrary) {
        ShowMessage(LoadString(IDS_SNMP_MIB_CREATE_FAILED), m_strCaption, MB_ICONERROR);
        return;
    }
    m_pMib = std::make_unique<CSnmpMib>();

    m_nState = SNMP_STATE_IDLE;
    try {
        m_pMib->LoadMib(strMibPath.empty() ? FindMibFile() : strMibPath);
        m_pControl->SetTimeout(m_timings.nRequestTimeoutStepMs);
        m_pControl->Open();
    } catch (const CSnmpException& e) {
        ShowComponentFailure(e);
        m_nState = SNMP_STATE_NO_COMPONENT;
    }
}

CSnmpManager::~CSnmpManager() {
    CSnmpControl::Disconnect();
    CMibControl::Disconnect();
}

// --- helpers -----------------------------------------------------------------------------

void CSnmpManager::ShowComponentFailure(const CSnmpException& e) {
    ShowMessage(e.Source() + e.Description(), m_strCaption, MB_OK | MB_ICONERROR);
}

void CSnmpManager::HandleRequestFailure(const CSnmpException& e) {
    if (m_nLastError != SNMP_RESULT_TIMEOUT)
        ShowComponentFailure(e);
    if (m_nLastError == SNMP_RESULT_OK)
        m_nLastError = SNMP_RESULT_COMPONENT_FAILURE;
}

void CSnmpManager::ShowMessage(const std::string& strText, const std::string& strCaption,
                               unsigned nStyle) {
    m_strMessage = strText;
    m_frontEnd.MessageBox(m_strMessage, strCaption.empty() ? m_strCaption : strCaption, nStyle);
}

std::string CSnmpManager::NameOid(const std::string& strName) const {
    if (!m_pMib)
        throw CSnmpException("SNMP MIB: ", "No MIB object.");
    // The MIB does not change while we run: each name is looked up once.
    auto it = m_oidCache.find(strName);
    if (it == m_oidCache.end())
        it = m_oidCache.emplace(strName, m_pMib->NameToOid(strName) + ".0").first;
    return it->second;
}

void CSnmpManager::AddGetVariable(const std::string& strName) {
    // A variable that cannot be made is left out; the request still goes.
    try {
        CSnmpVariable variable;
        variable.SetOid(NameOid(strName));
        m_pControl->Message().Variables().Add(variable);
    } catch (const CSnmpException& e) {
        ShowComponentFailure(e);
    }
}

CSnmpVariable CSnmpManager::MakeSetVariable(const std::string& strName, int nType,
                                            const std::string& strValue) const {
    CSnmpVariable variable;
    variable.SetOid(NameOid(strName));
    variable.SetType(nType);
    variable.SetValueText(strValue);
    return variable;
}

void CSnmpManager::AddSetVariableInt(const std::string& strName, int nValue) {
    m_pControl->Message().Variables().Add(
        MakeSetVariable(strName, SNMP_VAR_INTEGER, std::to_string(nValue)));
}

void CSnmpManager::AddSetVariableText(const std::string& strName, const std::string& strText) {
    m_pControl->Message().Variables().Add(MakeSetVariable(strName, SNMP_VAR_OCTETS, strText));
}

void CSnmpManager::AddSetVariableIp(const std::string& strName, const std::string& strAddress) {
    m_pControl->Message().Variables().Add(MakeSetVariable(strName, SNMP_VAR_IPADDRESS, strAddress));
}

void CSnmpManager::AddSetVariableOctets(const std::string& strName, const std::string& strHex) {
    constexpr std::size_t MAX_OCTETS = 2048;
    // Two digits a byte; an odd last digit is dropped.
    std::string strBytes;
    for (std::size_t i = 0; i + 1 < strHex.size() && strBytes.size() < MAX_OCTETS; i += 2) {
        const std::optional<uint8_t> byte = ParseHexPair(strHex[i], strHex[i + 1]);
        if (!byte)
            throw CSnmpException("SNMP variable: ", "A key or block value is not hexadecimal.");
        strBytes += static_cast<char>(*byte);
    }
    m_pControl->Message().Variables().Add(MakeSetVariable(strName, SNMP_VAR_OCTETS, strBytes));
}

bool CSnmpManager::GuardConnected() const {
    return m_nState == SNMP_STATE_CONNECTED && m_pControl &&
           m_pControl->GetState() != SNMP_CONTROL_SENDING && !m_bBusy;
}

bool CSnmpManager::GuardIdle() const {
    return m_nState != SNMP_STATE_NO_COMPONENT && m_pControl &&
           m_pControl->GetState() != SNMP_CONTROL_SENDING && !m_bBusy;
}

template <typename Fn> bool CSnmpManager::RunRequest(Fn fnAttempt) {
    m_nRetry = 0;
    for (;;) {
        m_frontEnd.BeginWaitCursor();
        try {
            fnAttempt();
        } catch (const CSnmpException& e) {
            HandleRequestFailure(e);
        }
        m_frontEnd.EndWaitCursor();
        m_bBusy = false;
        if (m_nLastError == SNMP_RESULT_OK)
            return true;
        if (m_nLastError == SNMP_RESULT_TIMEOUT && m_nRetry < m_timings.nMaxAttempts - 1) {
            ++m_nRetry;
            continue;
        }
        return false;
    }
}

template <typename Fn>
void CSnmpManager::SendRequest(const std::string& strHost, const std::string& strCommunity,
                               int nType, Fn fnVariables, Continuation pfnContinuation,
                               bool bClearLastError) {
    m_pControl->SetTimeout(m_timings.nRequestTimeoutStepMs * (m_nRetry + 1));
    m_pControl->SetRemoteHost(strHost);
    CSnmpMessage& message = m_pControl->Message();
    message.Clear();
    message.SetCommunity(strCommunity);
    message.SetType(nType);
    message.SetRequestId(m_nRequestId);
    fnVariables();
    ++m_nRequestId;
    m_pfnContinuation = pfnContinuation;
    if (bClearLastError)
        m_nLastError = SNMP_RESULT_OK;
    m_bBusy = true;
    m_pControl->Send();
}

const CSnmpMessage& CSnmpManager::Response() {
    return m_pControl->Message();
}

std::string CSnmpManager::VarText(int nIndex) {
    return Response().Variables().Item(nIndex).GetValueText();
}

unsigned long CSnmpManager::VarNumber(int nIndex) {
    const std::string strText = VarText(nIndex);
    if (strText.empty() || !(IsDecimalDigit(strText[0]) || strText[0] == '-'))
        throw CSnmpException("SNMP variable: ",
                             "Variable " + std::to_string(nIndex) + " is not a number.");
    // Read as an unsigned 32-bit number: -1 becomes 4294967295.
    return static_cast<uint32_t>(std::strtoll(strText.c_str(), nullptr, 10));
}

std::vector<uint8_t> CSnmpManager::VarBytes(int nIndex) {
    return Response().Variables().Item(nIndex).GetValue();
}

// --- events ------------------------------------------------------------------------------

void CSnmpManager::OnResponse() {
    if (Response().GetRequestId() == m_nRequestId - 1 && m_pfnContinuation)
        (this->*m_pfnContinuation)();
}

void CSnmpManager::OnError(int nNumber, const std::string&) {
    m_nLastError = nNumber;
}

// --- connect -----------------------------------------------------------------------------

bool CSnmpManager::ConnectToAgent(const std::string& strAddress, const std::string& strCommunity) {
    if (!GuardIdle())
        return false;
    m_pControl->SetRemotePort(m_settings.nAgentPort);
    const bool bOk = RunRequest([&] {
        SendRequest(
            strAddress, strCommunity, SNMP_MESSAGE_GET,
            [&] {
                AddGetVariable("sysDescr");
                AddGetVariable("operChannelID");
            },
            &CSnmpManager::OnConnectResponse);
    });
    if (bOk) {
        m_nState = SNMP_STATE_CONNECTED;
        WipeSecret(m_strCommunity);
        m_strCommunity = strCommunity;
        const CFirmwareVersion firmware = ParseFirmwareVersion(ExtractVersion(m_strSysDescr));
        m_bOldFirmware = firmware.m_bOldFirmware;
        m_bNoSsidBroadcast = firmware.m_bNoSsidBroadcast;
        return true;
    }
    return false;
}

void CSnmpManager::OnConnectResponse() {
    const long nStatus = Response().GetErrorStatus();
    if (nStatus == SNMP_NO_ERROR) {
        m_strAgent = m_pControl->GetRemoteHost();
        m_strSysDescr = VarText(1);
    } else if (nStatus == SNMP_AUTHORIZATION_ERROR) {
        m_nLastError = SNMP_RESULT_REFUSED;
    } else {
        // Without this the connection would count as open with no agent address.
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    }
}

// --- discovery ---------------------------------------------------------------------------

bool CSnmpManager::DiscoverAccessPoints(std::vector<CAPEntry>& entries) {
    if (m_nState == SNMP_STATE_NO_COMPONENT || m_nState == SNMP_STATE_DISCOVERING || !m_pControl ||
        m_pControl->GetState() == SNMP_CONTROL_SENDING || m_bBusy)
        return false;
    m_frontEnd.BeginWaitCursor();
    try {
        CSnmpMessage& message = m_pControl->Message();
        message.Clear();
        message.SetType(SNMP_MESSAGE_GET);
        message.SetRequestId(m_nRequestId);
        ++m_nRequestId;
        // Never an access point's password on a broadcast: the read community only.
        message.SetCommunity(m_settings.strDiscoveryCommunity);
        AddGetVariable("sysDescr");
        AddGetVariable("operIPMask");
        AddGetVariable("operEthernetAddress");
        AddGetVariable("operAccessPointName");
        m_pControl->SetTimeout(m_timings.nDiscoveryTimeoutMs);
        m_pControl->SetRemoteHost(m_settings.strDiscoveryAddress);
        m_pControl->SetRemotePort(m_settings.nAgentPort);
        m_pEntries = &entries;
        m_pfnContinuation = &CSnmpManager::OnDiscoveryResponse;
        m_nLastError = SNMP_RESULT_OK;
        m_nState = SNMP_STATE_DISCOVERING;
        m_bBusy = true;
        m_pControl->Send();
    } catch (const CSnmpException& e) {
        HandleRequestFailure(e);
    }
    m_frontEnd.EndWaitCursor();
    m_bBusy = false;
    m_nState = SNMP_STATE_IDLE;
    m_pEntries = nullptr;
    return m_nLastError == SNMP_RESULT_OK || m_nLastError == SNMP_RESULT_TIMEOUT;
}

void CSnmpManager::OnDiscoveryResponse() {
    if (!m_pEntries || Response().GetErrorStatus() != SNMP_NO_ERROR)
        return;
    std::vector<CAPEntry>& entries = *m_pEntries;
    const std::string strAddress = m_pControl->GetRemoteHost();
    for (const CAPEntry& known : entries)
        if (known.m_strIpAddress == strAddress)
            return;
    // A full table takes no more answers.
    if (entries.size() >= static_cast<std::size_t>(MAX_AP_ENTRIES))
        return;
    CAPEntry entry;
    entry.m_strIpAddress = strAddress;
    try {
        const CFirmwareVersion firmware = ParseFirmwareVersion(ExtractVersion(VarText(1)));
        entry.m_nVersionMajor = firmware.m_nMajor;
        entry.m_nVersionMinor = firmware.m_nMinor;
        entry.m_strSubnetMask = VarText(2);
        const std::vector<uint8_t> mac = VarBytes(3);
        entry.m_strMacAddress = FormatHexBytes(mac.data(), mac.size(), true);
        if (Response().Variables().GetCount() >= 4)
            entry.m_strName = VarText(4);
    } catch (const CSnmpException&) {
        // An answer we cannot read is not an access point we can list.
        return;
    }
    entries.push_back(std::move(entry));
}

// --- configuration -----------------------------------------------------------------------

std::optional<CAPConfig> CSnmpManager::GetConfigurationValues() {
    if (!GuardConnected())
        return std::nullopt;
    CAPConfig config;
    m_pConfig = &config;
    const bool bOk = RunRequest([&] {
        m_nLastError = SNMP_RESULT_OK;
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_GET,
            [&] {
                AddGetVariable("sysDeviceInfo");
                AddGetVariable("operIPAddress");
                AddGetVariable("operIPMask");
                AddGetVariable("operEthernetAddress");
                AddGetVariable("operChannelID");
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
                if (!m_bOldFirmware) {
                    AddGetVariable("operAccessPointName");
                    AddGetVariable("operDHCP");
                }
            },
            &CSnmpManager::GetConfiguration2Values, false);
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_GET,
            [&] {
                if (!m_bOldFirmware)
                    AddGetVariable("operSSIDBroadcasting");
            },
            &CSnmpManager::GetConfiguration3Values, false);
    });
    m_pConfig = nullptr;
    if (!bOk)
        return std::nullopt;
    config.m_strFirmwareVersion = ExtractVersion(m_strSysDescr);
    if (m_bOldFirmware) {
        config.m_strGateway = "0.0.0.0";
        config.m_strApName.clear();
        config.m_bDhcp = false;
    }
    return config;
}

template <typename Fn>
void CSnmpManager::ReadConfigurationAnswer(const char* pszContinuation, Fn fnRead) {
    try {
        fnRead();
    } catch (const CSnmpException&) {
        ShowMessage(std::string("Unexpected Error on ") + pszContinuation, m_strCaption);
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
        return;
    }
    if (Response().GetErrorStatus() != SNMP_NO_ERROR)
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
}

void CSnmpManager::GetConfiguration1Values() {
    ReadConfigurationAnswer("GetConfiguration1Values", [this] {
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
        m_pConfig->m_nWepMode = static_cast<int>(VarNumber(2));
        m_pConfig->m_nAssociatedStations = static_cast<int>(VarNumber(3));
        m_pConfig->m_nRtsThreshold = static_cast<int>(VarNumber(4));
        if (Response().Variables().GetCount() >= 5) {
            m_pConfig->m_strApName = VarText(5);
            m_pConfig->m_bDhcp = VarNumber(6) == 1;
        }
    });
}

void CSnmpManager::GetConfiguration3Values() {
    ReadConfigurationAnswer("GetConfiguration3Values", [this] {
        if (Response().Variables().GetCount() >= 1)
            m_pConfig->m_bSsidBroadcast = VarNumber(1) != SNMP_FALSE;
    });
}

bool CSnmpManager::SetConfiguration(const CAPConfig& config) {
    if (!GuardConnected())
        return false;
    m_pConfigOut = &config;
    const bool bOk = RunRequest([&] {
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_SET,
            [&] {
                const CAPConfig& c = *m_pConfigOut;
                AddSetVariableInt("operChannelID", c.m_nChannel);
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
                if (!m_bNoSsidBroadcast)
                    AddSetVariableInt("operSSIDBroadcasting",
                                      c.m_bSsidBroadcast ? SNMP_TRUE : SNMP_FALSE);
            },
            &CSnmpManager::ValidateConfigurationSetValues);
    });
    m_pConfigOut = nullptr;
    return bOk;
}

void CSnmpManager::ValidateConfigurationSetValues() {
    if (Response().GetErrorStatus() != SNMP_NO_ERROR) {
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
        ShowMessage("Unexpected Error on setting configuration values");
    }
}

// --- privacy -----------------------------------------------------------------------------

std::optional<CPrivacySettings> CSnmpManager::GetPrivacySettings() {
    if (!GuardConnected())
        return std::nullopt;
    CPrivacySettings privacy;
    m_pPrivacy = &privacy;
    const bool bOk = RunRequest([&] {
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_GET,
            [&] {
                AddGetVariable("defaultWEPKey1");
                AddGetVariable("defaultWEPKey2");
                AddGetVariable("defaultWEPKey3");
                AddGetVariable("defaultWEPKey4");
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
    auto fail = [this](unsigned nId) {
        ShowMessage(LoadString(nId), {}, MB_OK);
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    };
    try {
        CPrivacySettings& privacy = *m_pPrivacy;
        for (int i = 0; i < 4; ++i) {
            const std::vector<uint8_t> key = VarBytes(i + 1);
            privacy.m_strKey[i] = FormatHexBytes(key.data(), key.size(), false);
            // With a 128-bit key 1, keys 2 to 4 keep whatever they hold.
            if (const unsigned nId = CheckReadKeyLength(i + 1, privacy.m_strKey[i].size(),
                                                        privacy.m_strKey[0].size()))
                return fail(nId);
        }
        const unsigned long nDefaultKey = VarNumber(5);
        privacy.m_nDefaultKeyId = static_cast<int>(nDefaultKey);
        if (const unsigned nId = CheckReadDefaultKeyId(nDefaultKey))
            return fail(nId);
        privacy.m_nWepMode = static_cast<int>(VarNumber(6));
    } catch (const CSnmpException&) {
        ShowMessage("Unexpected Error on GetPrivacySettingsValues");
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
        return;
    }
    if (Response().GetErrorStatus() != SNMP_NO_ERROR) {
        ShowMessage("Unexpected Error on GetPrivacySettingsValues");
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    }
}

bool CSnmpManager::SetPrivacySettings(const CPrivacySettings& privacy) {
    if (!GuardConnected())
        return false;
    m_pPrivacyOut = &privacy;
    const bool bOk = RunRequest([&] {
        const CPrivacySettings& p = *m_pPrivacyOut;
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_SET,
            [&] {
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
                AddSetVariableInt("privacyWEPEnable", p.m_nWepMode);
            },
            &CSnmpManager::ValidatePrivacySetValues, false);
    });
    m_pPrivacyOut = nullptr;
    return bOk;
}

void CSnmpManager::ValidatePrivacySetValues() {
    if (Response().GetErrorStatus() != SNMP_NO_ERROR) {
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
        ShowMessage("Unexpected Error on setting privacy values");
    }
}

// --- device actions ----------------------------------------------------------------------

bool CSnmpManager::ResetAccessPoint() {
    if (!GuardConnected())
        return false;
    const bool bOk = RunRequest([&] {
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_SET,
            [&] { AddSetVariableInt(m_bOldFirmware ? "sysReset" : "sysUpload", 1); },
            &CSnmpManager::ValidateResetAPValue);
    });
    if (!bOk)
        return false;
    // The access point restarts: wait until the clock's seconds moved on, handling nothing.
    m_frontEnd.BeginWaitCursor();
    const std::time_t nStart = std::time(nullptr);
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::seconds(m_timings.nResetWaitSeconds + 1);
    while (std::time(nullptr) - nStart < m_timings.nResetWaitSeconds &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m_frontEnd.EndWaitCursor();
    return true;
}

bool CSnmpManager::LoadDefaults() {
    if (!GuardConnected())
        return false;
    return RunRequest([&] {
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_SET,
            [&] { AddSetVariableInt("sysLoadDefaults", 1); }, &CSnmpManager::ValidateResetAPValue);
    });
}

void CSnmpManager::ValidateResetAPValue() {
    try {
        if (VarNumber(1) != 1) {
            m_nLastError = SNMP_RESULT_UNACCEPTABLE;
            return;
        }
        if (Response().GetErrorStatus() != SNMP_NO_ERROR)
            ShowMessage("Unexpected Error on validate Reset AP value");
    } catch (const CSnmpException&) {
        ShowMessage("Unexpected Error on validate Reset AP value");
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    }
}

// --- passwords ---------------------------------------------------------------------------

bool CSnmpManager::CheckWriteAccess() {
    if (!m_pControl || m_pControl->GetState() == SNMP_CONTROL_SENDING || m_bBusy)
        return false;
    const bool bOk = RunRequest([&] {
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_SET,
            [&] { AddSetVariableInt("operPreambleType", 2); },
            &CSnmpManager::ValidatePreambleSetValue);
    });
    return bOk;
}

void CSnmpManager::ValidatePreambleSetValue() {
    if (Response().GetErrorStatus() == SNMP_AUTHORIZATION_ERROR)
        m_nLastError = SNMP_RESULT_REFUSED;
}

bool CSnmpManager::SetPassword(const std::string& strNewPassword) {
    if (!m_pControl || m_pControl->GetState() == SNMP_CONTROL_SENDING || m_bBusy)
        return false;
    auto setWith = [&](const std::string& strCommunity) {
        return RunRequest([&] {
            SendRequest(
                m_strAgent, strCommunity, SNMP_MESSAGE_SET,
                [&] {
                    AddSetVariableText("AuthorizedAdminPass", strNewPassword);
                    AddSetVariableText("AuthorizedManufactPass", strNewPassword);
                    m_strNewCommunity = strNewPassword;
                },
                &CSnmpManager::ValidateAuthorizedSetValue);
        });
    };
    bool bOk = setWith(m_strCommunity);
    // An attempt whose answer was lost may have changed the password already; the next
    // attempt, still with the old one, is then refused. Setting it once more with the new
    // password tells the two apart instead of reporting a change that took place as failed.
    if (!bOk && m_nRetry > 0 && m_nLastError == SNMP_RESULT_UNACCEPTABLE &&
        Response().GetErrorStatus() == SNMP_AUTHORIZATION_ERROR && strNewPassword != m_strCommunity)
        bOk = setWith(strNewPassword);
    if (bOk)
        m_strCommunity = m_strNewCommunity;
    return bOk;
}

bool CSnmpManager::ForgetCommunity() {
    if (m_bBusy || (m_pControl && m_pControl->GetState() == SNMP_CONTROL_SENDING))
        return false;
    WipeSecret(m_strCommunity);
    WipeSecret(m_strNewCommunity);
    if (m_pControl)
        m_pControl->ForgetSecrets();
    if (m_nState == SNMP_STATE_CONNECTED)
        m_nState = SNMP_STATE_IDLE;
    return true;
}

void CSnmpManager::ValidateAuthorizedSetValue() {
    try {
        if (VarText(1) != m_strNewCommunity)
            m_nLastError = SNMP_RESULT_UNACCEPTABLE;
        if (Response().GetErrorStatus() != SNMP_NO_ERROR)
            m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    } catch (const CSnmpException&) {
        ShowMessage("Unexpected Error on ValidateAuthorizedSetValue");
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    }
}

// --- MAC access control ------------------------------------------------------------------

std::optional<int> CSnmpManager::GetMacTableEnable() {
    if (!GuardConnected())
        return std::nullopt;
    const bool bOk = RunRequest([&] {
        SendRequest(
            m_strAgent, m_strCommunity, SNMP_MESSAGE_GET,
            [&] { AddGetVariable("AuthorizationMacEnable"); },
            &CSnmpManager::GetAuthorizationTableEnableValues);
    });
    if (!bOk)
        return std::nullopt;
    return m_nMacTableEnable;
}

void CSnmpManager::GetAuthorizationTableEnableValues() {
    try {
        const unsigned long nValue = VarNumber(1);
        m_nMacTableEnable = static_cast<int>(nValue);
        if ((nValue == SNMP_TRUE || nValue == SNMP_FALSE) &&
            Response().GetErrorStatus() != SNMP_NO_ERROR)
            m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    } catch (const CSnmpException&) {
        ShowMessage("Unexpected Error on GetAuthorizationTableEnableValues");
        m_nLastError = SNMP_RESULT_UNACCEPTABLE;
    }
}

template <typename Fn> bool CSnmpManager::RunMacExchange(Fn fnRequest) {
    m_nCheckResult = 0;
    if (m_nState != SNMP_STATE_CONNECTED)
        return false;
    for (int nAttempt = 0; nAttempt < m_timings.nMacAttempts; ++nAttempt) {
        if (nAttempt > 0 && m_nState != SNMP_STATE_CONNECTED)
            return false;
        if (!m_pControl || m_pControl->GetState() == SNMP_CONTROL_SENDING || m_bBusy)
            return false;
        m_bBusy = true;
        try {
            fnRequest();
        } catch (const CSnmpException&) {
            // A request that could not be made or sent fails this attempt, silently.
            m_nCheckResult = 0;
        }
        m_frontEnd.PumpMessages(m_timings.nMacPumpPasses);
        m_bBusy = false;
        if (m_nCheckResult != 0)
            return true;
    }
    return false;
}

void CSnmpManager::SendMacRequest(int nTimeoutMs, const CSnmpVariable& variable,
                                  Continuation pfnContinuation) {
    m_pControl->SetRemoteHost(m_strAgent);
    m_pControl->SetTimeout(nTimeoutMs);
    CSnmpMessage& message = m_pControl->Message();
    message.Clear();
    message.SetCommunity(m_strCommunity);
    message.SetType(SNMP_MESSAGE_SET);
    message.SetRequestId(m_nRequestId);
    ++m_nRequestId;
    message.Variables().Add(variable);
    m_pfnContinuation = pfnContinuation;
    // The runner decides by m_nCheckResult; the outcome code only tells callers whether
    // the last exchange went unanswered (10060) or was answered.
    m_nLastError = SNMP_RESULT_OK;
    m_pControl->Send();
}

bool CSnmpManager::SetMacTableEnable(int nEnable) {
    m_nMacTableEnable = nEnable;
    return RunMacExchange([&] {
        SendMacRequest(m_timings.nMacSwitchTimeoutMs,
                       MakeSetVariable("AuthorizationMacEnable", SNMP_VAR_INTEGER,
                                       std::to_string(m_nMacTableEnable)),
                       &CSnmpManager::ValidateAuthorizedTableEnableValues);
    });
}

void CSnmpManager::ValidateAuthorizedTableEnableValues() {
    try {
        m_nCheckResult = VarNumber(1) == static_cast<uint32_t>(m_nMacTableEnable) &&
                                 Response().GetErrorStatus() == SNMP_NO_ERROR
                             ? 1
                             : 0;
    } catch (const CSnmpException&) {
        m_nCheckResult = 0;
    }
}

std::optional<CMacBlock> CSnmpManager::SendMacBlock(const CMacBlock& block) {
    const uint16_t nCommand = MacBlockCommand(block);
    if (nCommand != MAC_BLOCK_WRITE && nCommand != MAC_BLOCK_READ) {
        m_nCheckResult = 0;
        return std::nullopt;
    }
    m_macBlock = block;
    const bool bOk = RunMacExchange([&] {
        m_frontEnd.BeginWaitCursor();
        struct CEndWait {
            IFrontEnd& frontEnd;
            ~CEndWait() { frontEnd.EndWaitCursor(); }
        } endWait{m_frontEnd};
        m_nCheckResult = 0;
        SendMacRequest(m_timings.nMacBlockTimeoutMs,
                       MakeSetVariable("AuthorizedMac", SNMP_VAR_OCTETS,
                                       std::string(m_macBlock.begin(), m_macBlock.end())),
                       nCommand == MAC_BLOCK_WRITE
                           ? &CSnmpManager::ValidateAuthorizedMacBlockSetValues
                           : &CSnmpManager::GetAuthorizedMacBlockValues);
    });
    if (!bOk)
        return std::nullopt;
    return m_macBlock;
}

void CSnmpManager::ValidateAuthorizedMacBlockSetValues() {
    try {
        const std::vector<uint8_t> echo = VarBytes(1);
        // A short echo cannot confirm the block.
        if (echo.size() < m_macBlock.size() ||
            !std::equal(m_macBlock.begin(), m_macBlock.end(), echo.begin())) {
            m_nCheckResult = 0;
            return;
        }
        m_nCheckResult = Response().GetErrorStatus() == SNMP_NO_ERROR ? 1 : 0;
    } catch (const CSnmpException&) {
        m_nCheckResult = 0;
    }
}

void CSnmpManager::GetAuthorizedMacBlockValues() {
    try {
        const std::vector<uint8_t> answer = VarBytes(1);
        if (answer.size() < m_macBlock.size()) {
            m_nCheckResult = 0;
            return;
        }
        std::copy(answer.begin(), answer.begin() + static_cast<long>(m_macBlock.size()),
                  m_macBlock.begin());
        m_nCheckResult = 1;
    } catch (const CSnmpException&) {
        m_nCheckResult = 0;
    }
}

} // namespace orvan
