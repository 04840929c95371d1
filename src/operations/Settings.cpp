// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Settings.h"

#include "operations/SessionAccess.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/DeviceText.h"
#include "rules/PasswordRules.h"
#include "rules/SettingsRules.h"
#include "snmp/NetInterfaces.h"

#include <algorithm>

namespace orvan {

namespace {

bool Ask(CSession& session, unsigned nQuestionId) {
    return session.FrontEnd().MessageBox(LoadString(nQuestionId), LoadString(IDS_CONFIRM_CAPTION),
                                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

unsigned NewPasswordMessageId(ENewPasswordCheck eCheck) {
    switch (eCheck) {
    case ENewPasswordCheck::Differ:
        return IDS_PASSWORDS_DIFFER;
    case ENewPasswordCheck::Empty:
        return IDS_PASSWORD_EMPTY;
    case ENewPasswordCheck::TooLong:
        return IDS_PASSWORD_TOO_LONG;
    case ENewPasswordCheck::BadChar:
        return IDS_PASSWORD_BAD_CHARACTER;
    case ENewPasswordCheck::Ok:
        break;
    }
    return 0;
}

} // namespace

CSettingsOutcome ReadSettings(CSession& session) {
    CSettingsOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(IDS_NOT_OPEN);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> config = manager.GetConfigurationValues();
    if (!outcome.Record(EStep::ReadSettings, config.has_value())) {
        outcome.Fail(IDS_READ_CONFIG_FAILED, manager.GetLastError());
        return outcome;
    }
    outcome.m_config = *config;
    outcome.Succeed();
    return outcome;
}

ERuleCheck CheckSettings(const CAPConfig& config) {
    return CheckSettingsFields(config).m_eCheck;
}

CSettingsCheck CheckSettingsFields(const CAPConfig& config) {
    const CSettingsCheck checks[] = {
        {CheckDeviceText(EDeviceTextField::Ssid, config.m_strEssid), ESettingField::Essid},
        {CheckDeviceText(EDeviceTextField::ApName, config.m_strApName), ESettingField::ApName},
        {CheckChannel(config.m_nChannel, ChannelRangeOf(config.m_nRegDomain)).m_eCheck,
         ESettingField::Channel},
        {CheckRtsThreshold(config.m_nRtsThreshold), ESettingField::RtsThreshold},
        {CheckAddress(config.m_strIpAddress, EAddressField::IpAddress), ESettingField::IpAddress},
        {CheckAddress(config.m_strIpMask, EAddressField::SubnetMask), ESettingField::IpMask},
        {CheckAddress(config.m_strGateway, EAddressField::Gateway), ESettingField::Gateway},
    };
    for (const CSettingsCheck& check : checks) {
        if (check.m_eCheck != ERuleCheck::Ok)
            return check;
    }
    return {};
}

CApplySettingsOutcome ApplySettings(CSession& session, const CAPConfig& config,
                                    bool bAskAddressChange) {
    CApplySettingsOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(IDS_NOT_OPEN);
        return outcome;
    }
    const CSettingsCheck check = CheckSettingsFields(config);
    outcome.m_eRuleCheck = check.m_eCheck;
    outcome.m_eField = check.m_eField;
    if (outcome.m_eRuleCheck != ERuleCheck::Ok) {
        outcome.Fail(IDS_SETTINGS_INVALID);
        return outcome;
    }
    // Old firmware has no DHCP: the address written is the one it takes.
    const bool bDhcp = config.m_bDhcp && CanChangeSetting(ESettingField::Dhcp, session.Firmware());
    const std::string strAddressAfter = bDhcp ? session.Address() : config.m_strIpAddress;
    // After the restart the access point answers only at its new address: a move is asked
    // about, naming the address, before anything is sent.
    if (bAskAddressChange && strAddressAfter != session.Address() &&
        session.FrontEnd().MessageBox(
            FormatString(IDS_CONFIRM_NEW_ADDRESS, {session.Address(), strAddressAfter}),
            LoadString(IDS_CONFIRM_CAPTION), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        outcome.Cancel();
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    if (!outcome.Record(EStep::WriteSettings, manager.SetConfiguration(config))) {
        outcome.Fail(IDS_WRITE_SETTINGS_FAILED, manager.GetLastError());
        return outcome;
    }
    outcome.m_strAddressAfterRestart = strAddressAfter;
    if (!outcome.Record(EStep::Restart, manager.ResetAccessPoint())) {
        outcome.Fail(IDS_RESET_FAILED, manager.GetLastError());
        return outcome;
    }
    outcome.Succeed();
    return outcome;
}

COutcome ChangePassword(CSession& session, const std::string& strNew,
                        const std::string& strConfirm) {
    COutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(IDS_NOT_OPEN);
        return outcome;
    }
    if (!SupportsPassword(session.Firmware())) {
        outcome.Fail(IDS_NEEDS_OTHER_FIRMWARE);
        return outcome;
    }
    if (const unsigned nId = NewPasswordMessageId(CheckNewPassword(strNew, strConfirm))) {
        outcome.Fail(nId);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    if (!outcome.Record(EStep::WritePassword, manager.SetPassword(strNew))) {
        outcome.Fail(IDS_SET_PASSWORD_FAILED, manager.GetLastError());
        return outcome;
    }
    outcome.Succeed();
    return outcome;
}

COutcome RestartAccessPoint(CSession& session, bool bConfirmed) {
    COutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(IDS_NOT_OPEN);
        return outcome;
    }
    if (!bConfirmed && !Ask(session, IDS_CONFIRM_RESET)) {
        outcome.Cancel();
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    if (!outcome.Record(EStep::Restart, manager.ResetAccessPoint())) {
        outcome.Fail(IDS_RESET_FAILED, manager.GetLastError());
        return outcome;
    }
    outcome.Succeed();
    return outcome;
}

COutcome LoadFactoryDefaults(CSession& session, bool bConfirmed) {
    COutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(IDS_NOT_OPEN);
        return outcome;
    }
    if (!bConfirmed && !Ask(session, IDS_CONFIRM_LOAD_DEFAULTS)) {
        outcome.Cancel();
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    if (!outcome.Record(EStep::LoadDefaults, manager.LoadDefaults())) {
        outcome.Fail(IDS_LOAD_DEFAULTS_FAILED, manager.GetLastError());
        return outcome;
    }
    outcome.Succeed();
    return outcome;
}

CDiscoveryOutcome DiscoverOnce(CSession& session, std::vector<CAPEntry>& entries,
                               std::size_t nMaxEntries, int nTimeoutMs,
                               const FnAccessPointFound& fnFound) {
    CSnmpManager& manager = CSessionAccess::Manager(session);
    CDiscoveryOutcome outcome;
    outcome.m_bSent = manager.DiscoverAccessPoints(entries, nTimeoutMs, fnFound, nMaxEntries);
    outcome.m_bLimitMet = outcome.m_bSent && manager.DiscoveryLimitMet();
    return outcome;
}

std::vector<std::string> UnusableDiscoveryInterfaces(const CNetworkSettings& settings) {
    std::vector<std::string> unusable;
    if (settings.strDiscoveryAddress != LIMITED_BROADCAST_ADDRESS)
        return unusable;
    const std::vector<CNetInterface> usable =
        BroadcastInterfaces(ListNetInterfaces(), settings.discoveryInterfaces);
    for (const std::string& strName : settings.discoveryInterfaces) {
        const bool bUsable = std::any_of(usable.begin(), usable.end(), [&](const CNetInterface& i) {
            return i.m_strName == strName;
        });
        if (!bUsable && std::find(unusable.begin(), unusable.end(), strName) == unusable.end())
            unusable.push_back(strName);
    }
    return unusable;
}

} // namespace orvan
