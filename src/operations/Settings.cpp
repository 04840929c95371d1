// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Settings.h"

#include "operations/SessionAccess.h"
#include "rules/DeviceText.h"
#include "rules/PasswordRules.h"
#include "rules/SettingsRules.h"
#include "snmp/NetInterfaces.h"

#include <algorithm>

namespace orvan {

namespace {

bool Ask(CSession& session, EQuestion eQuestion) {
    return session.FrontEnd().Confirm({eQuestion, session.Address(), {}, {}});
}

} // namespace

CSettingsOutcome ReadSettings(CSession& session) {
    CSettingsOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> config = manager.GetConfigurationValues();
    if (!outcome.Record(EStep::ReadSettings, config.has_value())) {
        outcome.Fail(EFailure::ReadSettingsFailed, manager.GetLastError());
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
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    const CSettingsCheck check = CheckSettingsFields(config);
    outcome.m_eRuleCheck = check.m_eCheck;
    outcome.m_eField = check.m_eField;
    if (outcome.m_eRuleCheck != ERuleCheck::Ok) {
        outcome.Fail(EFailure::SettingsInvalid);
        return outcome;
    }
    // Old firmware has no DHCP: the address written is the one it takes.
    const bool bDhcp = config.m_bDhcp && CanChangeSetting(ESettingField::Dhcp, session.Firmware());
    const std::string strAddressAfter = bDhcp ? session.Address() : config.m_strIpAddress;
    // After the restart the access point answers only at its new address: a move is asked
    // about, naming the address, before anything is sent.
    if (bAskAddressChange && strAddressAfter != session.Address() &&
        !session.FrontEnd().Confirm({EQuestion::NewAddress, session.Address(), strAddressAfter, {}})) {
        outcome.Cancel();
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    if (!outcome.Record(EStep::WriteSettings, manager.SetConfiguration(config))) {
        outcome.Fail(EFailure::WriteSettingsFailed, manager.GetLastError());
        return outcome;
    }
    outcome.m_strAddressAfterRestart = strAddressAfter;
    if (!outcome.Record(EStep::Restart, manager.ResetAccessPoint())) {
        outcome.Fail(EFailure::RestartFailed, manager.GetLastError());
        return outcome;
    }
    outcome.Succeed();
    return outcome;
}

CPasswordOutcome ChangePassword(CSession& session, const std::string& strNew,
                                const std::string& strConfirm) {
    CPasswordOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    if (!SupportsPassword(session.Firmware())) {
        outcome.Fail(EFailure::NeedsOtherFirmware);
        return outcome;
    }
    outcome.m_eCheck = CheckNewPassword(strNew, strConfirm);
    if (outcome.m_eCheck != ENewPasswordCheck::Ok) {
        outcome.Fail(outcome.m_eCheck == ENewPasswordCheck::Differ ? EFailure::PasswordsDiffer
                                                                   : EFailure::PasswordInvalid);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    if (!outcome.Record(EStep::WritePassword, manager.SetPassword(strNew))) {
        outcome.Fail(EFailure::WritePasswordFailed, manager.GetLastError());
        return outcome;
    }
    outcome.Succeed();
    return outcome;
}

COutcome RestartAccessPoint(CSession& session, bool bConfirmed) {
    COutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    if (!bConfirmed && !Ask(session, EQuestion::Restart)) {
        outcome.Cancel();
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    if (!outcome.Record(EStep::Restart, manager.ResetAccessPoint())) {
        outcome.Fail(EFailure::RestartFailed, manager.GetLastError());
        return outcome;
    }
    outcome.Succeed();
    return outcome;
}

COutcome LoadFactoryDefaults(CSession& session, bool bConfirmed) {
    COutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    if (!bConfirmed && !Ask(session, EQuestion::LoadDefaults)) {
        outcome.Cancel();
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    if (!outcome.Record(EStep::LoadDefaults, manager.LoadDefaults())) {
        outcome.Fail(EFailure::LoadDefaultsFailed, manager.GetLastError());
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
