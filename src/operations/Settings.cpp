// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Settings.h"

#include "operations/PlanSupport.h"
#include "operations/SessionAccess.h"
#include "rules/DeviceText.h"
#include "rules/PasswordRules.h"
#include "rules/SettingsRules.h"
#include "snmp/NetInterfaces.h"

#include <algorithm>

namespace orvan {

namespace {

// Asks the front end the question about the opened address and nothing else; true means go on.
bool Ask(CSession& session, EQuestion eQuestion) {
    return session.FrontEnd().Confirm({eQuestion, session.Address(), {}, {}});
}

// The order of this list is the order the checks report in: the first broken field in it is the
// one returned. Dhcp, SsidBroadcast and Password have no check here.
constexpr ESettingField CHECKED_FIELDS[] = {
    ESettingField::Essid,        ESettingField::ApName,    ESettingField::Channel,
    ESettingField::RtsThreshold, ESettingField::IpAddress, ESettingField::IpMask,
    ESettingField::Gateway,
};

// A range is added only for an octet out of range, and only when the text parses as a dotted
// address and FindOctetOutOfRange names the octet. m_nPart is that octet's index as it gives it.
CFieldFact AddressFact(ESettingField eField, const std::string& strText, EAddressField eAddress) {
    CFieldFact fact{CheckAddress(strText, eAddress), eField};
    if (fact.m_eCheck != ERuleCheck::OctetOutOfRange)
        return fact;
    if (const auto octets = ParseDottedAddress(strText)) {
        if (const auto fault = FindOctetOutOfRange(*octets, eAddress)) {
            fact.m_bHasRange = true;
            fact.m_nMin = fault->m_range.m_nMin;
            fact.m_nMax = fault->m_range.m_nMax;
            fact.m_nPart = static_cast<int>(fault->m_nOctet);
        }
    }
    return fact;
}

CFieldFact CheckField(const CAPConfig& config, ESettingField eField) {
    switch (eField) {
    case ESettingField::Essid:
        return {CheckDeviceText(EDeviceTextField::Ssid, config.m_strEssid), eField};
    case ESettingField::ApName:
        return {CheckDeviceText(EDeviceTextField::ApName, config.m_strApName), eField};
    // The allowed channels depend on the regulatory domain the same config holds, so the fact
    // reports that domain's minimum and maximum.
    case ESettingField::Channel: {
        const CChannelRange range = ChannelRangeOf(config.m_nRegDomain);
        return {CheckChannel(config.m_nChannel, range).m_eCheck, eField, true, range.m_nMin,
                range.m_nMax};
    }
    case ESettingField::RtsThreshold:
        return {CheckRtsThreshold(config.m_nRtsThreshold), eField, true, RTS_THRESHOLD_MIN,
                RTS_THRESHOLD_MAX};
    case ESettingField::IpAddress:
        return AddressFact(eField, config.m_strIpAddress, EAddressField::IpAddress);
    case ESettingField::IpMask:
        return AddressFact(eField, config.m_strIpMask, EAddressField::SubnetMask);
    case ESettingField::Gateway:
        return AddressFact(eField, config.m_strGateway, EAddressField::Gateway);
    // Fields without a check here, and any other value, give an empty fact.
    case ESettingField::Dhcp:
    case ESettingField::SsidBroadcast:
    case ESettingField::Password:
        break;
    }
    return {};
}

} // namespace

// Reads the settings through ReadForPlan, so this read records the same step and failure a write's
// plan does.
static CSettingsOutcome ReadSettingsUnnoted(CSession& session) {
    CSettingsOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> config = ReadForPlan(manager, outcome);
    if (!config)
        return outcome;
    outcome.m_config = *config;
    outcome.Succeed();
    return outcome;
}

ERuleCheck CheckSettings(const CAPConfig& config) {
    return CheckSettingsFields(config).m_eCheck;
}

CFieldFact CheckSettingsFields(const CAPConfig& config) {
    return CheckSettingsFields(config, CHECKED_FIELDS);
}

// The loop runs over CHECKED_FIELDS, not over fields. The order is fixed whatever the caller
// passes, names outside the list are ignored, and a duplicate changes nothing.
CFieldFact CheckSettingsFields(const CAPConfig& config, std::span<const ESettingField> fields) {
    for (const ESettingField eField : CHECKED_FIELDS) {
        if (std::find(fields.begin(), fields.end(), eField) == fields.end())
            continue;
        const CFieldFact fact = CheckField(config, eField);
        // The range is part of the fact only when the value broke the rule.
        if (fact.Broken())
            return fact;
    }
    // Every chosen field passed: an empty fact.
    return {};
}

static CApplySettingsOutcome ApplySettingsUnnoted(CSession& session, const CAPConfig& config,
                                                  bool bAskAddressChange) {
    CApplySettingsOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    // The wanted settings are judged before any request, so broken ones send nothing and name the
    // field.
    outcome.m_field = CheckSettingsFields(config);
    if (outcome.m_field.Broken()) {
        outcome.Fail(EFailure::SettingsInvalid);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> current = ReadForPlan(manager, outcome);
    if (!current)
        return outcome;
    // Where it will answer is worked out from what it reports now against what is wanted, before
    // the plan is made.
    const std::string strAddressAfter = AddressAfter(session, *current, config);
    CPlan plan = NewPlan(session, EPlanOperation::Settings, *current);
    // Refusing fixed fields makes a change the firmware cannot take refuse the plan; Begin then
    // fails with NeedsOtherFirmware.
    AddSettingsItems(plan, *current, config, session.Firmware(), true);
    AddRestart(plan, strAddressAfter);
    CPlannedWrite write(session, std::move(plan));
    // After the restart the access point answers only at its new address: a move is asked
    // about, naming the address, before anything is sent.
    if (bAskAddressChange && !session.PlanOnly() && strAddressAfter != session.Address() &&
        !session.FrontEnd().Confirm(
            {EQuestion::NewAddress, session.Address(), strAddressAfter, {}, &write.Plan()})) {
        // A cancelled move still returns the plan, so the front end can show what would have been
        // sent. Plan-only skips the question because Begin stops there anyway.
        outcome.m_pPlan = std::make_shared<CPlan>(write.Plan());
        outcome.Cancel();
        return outcome;
    }
    if (!write.Begin(outcome, EFailure::NeedsOtherFirmware))
        return outcome;
    if (!outcome.Record(EStep::WriteSettings, manager.SetConfiguration(config))) {
        outcome.Fail(EFailure::WriteSettingsFailed, manager.GetLastError());
        // No restart was sent, so the read-back needs no wait, and it can still see what the
        // access point holds after a partial write.
        write.Finish(outcome, EReadBackWait::None);
        return outcome;
    }
    // The new address is reported only once the settings were taken.
    outcome.m_strAddressAfterRestart = strAddressAfter;
    if (!outcome.Record(EStep::Restart, manager.ResetAccessPoint())) {
        outcome.Fail(EFailure::RestartFailed, manager.GetLastError());
        write.Finish(outcome, EReadBackWait::None);
        return outcome;
    }
    // Succeed comes before Finish, so the read-back after the restart judges a write that went
    // through and waits for the access point to answer.
    outcome.Succeed();
    write.Finish(outcome, EReadBackWait::AfterRestart);
    return outcome;
}

// A password change is one request with no restart, so its read-back waits for nothing.
static COutcome ChangePasswordUnnoted(CSession& session, const std::string& strNewPassword) {
    COutcome outcome;
    // The password typed is judged first, whatever the state: a front end answers it in
    // the field it was typed in.
    if (const ERuleCheck eCheck = CheckNewPassword(strNewPassword); eCheck != ERuleCheck::Ok) {
        outcome.m_field = {eCheck, ESettingField::Password};
        outcome.Fail(EFailure::PasswordInvalid);
        return outcome;
    }
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    if (!SupportsPassword(session.Firmware())) {
        outcome.Fail(EFailure::NeedsOtherFirmware);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> current = ReadForPlan(manager, outcome);
    if (!current)
        return outcome;
    CPlan plan = NewPlan(session, EPlanOperation::Password, *current);
    // Compared with the community the manager holds now. The same password gives an unchanged item
    // and no PasswordChanged flag, yet the write is still sent.
    const bool bChanged = strNewPassword != manager.GetCommunity();
    plan.m_items.push_back(SecretItem(ITEM_PASSWORD, bChanged));
    if (bChanged)
        plan.m_flags.push_back(EPlanFlag::PasswordChanged);
    CPlannedWrite write(session, std::move(plan));
    write.ExpectSecret(ITEM_PASSWORD, strNewPassword);
    if (!write.Begin(outcome, EFailure::None))
        return outcome;
    if (!outcome.Record(EStep::WritePassword, manager.SetPassword(strNewPassword)))
        outcome.Fail(EFailure::WritePasswordFailed, manager.GetLastError());
    else
        outcome.Succeed();
    write.Finish(outcome, EReadBackWait::None);
    return outcome;
}

// A restart has no plan, journal snapshot or read-back; bConfirmed skips the question.
static COutcome RestartAccessPointUnnoted(CSession& session, bool bConfirmed) {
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

static COutcome LoadFactoryDefaultsUnnoted(CSession& session, bool bConfirmed) {
    COutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> current = ReadForPlan(manager, outcome);
    if (!current)
        return outcome;
    CPlan plan = NewPlan(session, EPlanOperation::LoadDefaults, *current);
    // Both texts are empty, so the item is marked changed here to show the reset as a change.
    CPlanItem reset = PlanItem(ITEM_FACTORY_DEFAULTS, {}, {});
    reset.m_bChanged = true;
    plan.m_items.push_back(std::move(reset));
    // The flags are set outright; no AddRestart, so no address after is given.
    plan.m_flags = {EPlanFlag::FactoryReset, EPlanFlag::Restart};
    CPlannedWrite write(session, std::move(plan));
    // The question is skipped when the caller already confirmed, and in plan-only, where Begin
    // stops before any write.
    if (!bConfirmed && !session.PlanOnly() &&
        !session.FrontEnd().Confirm(
            {EQuestion::LoadDefaults, session.Address(), {}, {}, &write.Plan()})) {
        outcome.Cancel();
        return outcome;
    }
    if (!write.Begin(outcome, EFailure::None))
        return outcome;
    if (!outcome.Record(EStep::LoadDefaults, manager.LoadDefaults()))
        outcome.Fail(EFailure::LoadDefaultsFailed, manager.GetLastError());
    else
        outcome.Succeed();
    write.Finish(outcome, EReadBackWait::None);
    return outcome;
}

// Works without an opened access point. The limit counts as met only when the discovery was sent.
CDiscoveryOutcome DiscoverOnce(CSession& session, std::vector<CAPEntry>& entries,
                               std::size_t nMaxEntries, int nTimeoutMs,
                               const FnAccessPointFound& fnFound) {
    CSnmpManager& manager = CSessionAccess::Manager(session);
    CDiscoveryOutcome outcome;
    outcome.m_bSent = manager.DiscoverAccessPoints(entries, nTimeoutMs, fnFound, nMaxEntries);
    outcome.m_bLimitMet = outcome.m_bSent && manager.DiscoveryLimitMet();
    return outcome;
}

// Only the limited broadcast address depends on local interfaces; for any other discovery address
// the list stays empty.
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
        // Each configured name that has no usable broadcast interface is listed once, in the order
        // the settings give.
        if (!bUsable && std::find(unusable.begin(), unusable.end(), strName) == unusable.end())
            unusable.push_back(strName);
    }
    return unusable;
}

CSettingsOutcome ReadSettings(CSession& session) {
    return Noted(session, ReadSettingsUnnoted(session));
}

CApplySettingsOutcome ApplySettings(CSession& session, const CAPConfig& config,
                                    bool bAskAddressChange) {
    return Noted(session, ApplySettingsUnnoted(session, config, bAskAddressChange));
}

COutcome ChangePassword(CSession& session, const std::string& strNewPassword) {
    return Noted(session, ChangePasswordUnnoted(session, strNewPassword));
}

COutcome RestartAccessPoint(CSession& session, bool bConfirmed) {
    return Noted(session, RestartAccessPointUnnoted(session, bConfirmed));
}

COutcome LoadFactoryDefaults(CSession& session, bool bConfirmed) {
    return Noted(session, LoadFactoryDefaultsUnnoted(session, bConfirmed));
}

} // namespace orvan
