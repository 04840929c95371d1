// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ShowCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/TextOutput.h"
#include "cli/UpgradeCommand.h"
#include "domain/ApRecords.h"
#include "operations/Firmware.h"
#include "operations/MacAccess.h"
#include "operations/Privacy.h"
#include "operations/Settings.h"
#include "rules/RegDomain.h"

namespace orvan::cli {

namespace {

// The number JSON gives each WEP mode: 1 = 64-bit, 2 = off, 3 = 128-bit, and for another the
// number the access point reported.
int WepModeNumber(const CAPConfig& config) {
    switch (config.m_eWepMode) {
    case EWepMode::Bits64:
        return 1;
    case EWepMode::Off:
        return 2;
    case EWepMode::Bits128:
        return 3;
    case EWepMode::Unknown:
        break;
    }
    // An unknown mode returns the raw number the access point reported, so JSON keeps it even
    // though the wep field is null.
    return config.m_nUnknownWepMode;
}

std::string HexCode(int nCode) {
    std::ostringstream text;
    // Only the low byte is shown, in uppercase hex digits: 0x1234 gives "0x34", 58 gives "0x3A".
    text << "0x" << std::hex << std::uppercase << (nCode & 0xFF);
    return text.str();
}

// show's key for a setting, as set's JSON names it.
const char* SettingKey(ESettingField eField) {
    // These keys match set's JSON names, so capabilities.settings and set's "changed" list use the
    // same words. Password falls through to "password".
    switch (eField) {
    case ESettingField::Essid:
        return "ssid";
    case ESettingField::ApName:
        return "name";
    case ESettingField::Channel:
        return "channel";
    case ESettingField::RtsThreshold:
        return "rts_threshold";
    case ESettingField::IpAddress:
        return "ip";
    case ESettingField::IpMask:
        return "mask";
    case ESettingField::Gateway:
        return "gateway";
    case ESettingField::Dhcp:
        return "dhcp";
    case ESettingField::SsidBroadcast:
        return "ssid_broadcast";
    case ESettingField::Password:
        break;
    }
    return "password";
}

const char* AgeWord(EImageAge eAge) {
    switch (eAge) {
    case EImageAge::Newer:
        return "newer";
    case EImageAge::Same:
        return "same";
    case EImageAge::Older:
        return "older";
    case EImageAge::Unknown:
        break;
    }
    return "unknown";
}

// RefuseDowngrade and any value not listed give "refuse".
const char* ActionWord(EUpgradeAction eAction) {
    switch (eAction) {
    case EUpgradeAction::Send:
        return "send";
    case EUpgradeAction::SkipInstalled:
        return "skip";
    case EUpgradeAction::RefuseDowngrade:
        break;
    }
    return "refuse";
}

// The option of upgrade (as the Ansible module names it) that sends the image.
nlohmann::ordered_json SentWithWord(EUpgradeOption eOption) {
    // None, or any value not listed, gives JSON null: no option is needed to send the image.
    switch (eOption) {
    case EUpgradeOption::Force:
        return "force";
    case EUpgradeOption::AllowDowngrade:
        return "allow_downgrade";
    case EUpgradeOption::None:
        break;
    }
    return nullptr;
}

// What the firmware allows, as the core decides it: the collection reads this instead of
// knowing the firmware generations itself.
nlohmann::ordered_json CapabilitiesJson(const CFirmwareVersion& firmware, int nRegDomain,
                                        const std::optional<CUpgradePlan>& plan) {
    const CFirmwareCapabilities capabilities = CapabilitiesOf(firmware);
    nlohmann::ordered_json settings = nlohmann::ordered_json::object();
    // Each allowed flag is keyed by SettingKey; two fields with the same key would leave the later
    // one's value.
    for (const auto& [eField, bAllowed] : capabilities.m_settings)
        settings[SettingKey(eField)] = bAllowed;
    const CChannelRange channels = ChannelRangeOf(nRegDomain);
    nlohmann::ordered_json object = {
        {"settings", settings},
        {"channels", {{"min", channels.m_nMin}, {"max", channels.m_nMax}}},
        {"password", capabilities.m_bPassword},
        {"wep_128", capabilities.m_b128BitWep},
        {"mac_access_control", capabilities.m_bMacAccessControl},
        {"mac_entries_max", capabilities.m_bMacAccessControl
                                ? nlohmann::ordered_json(capabilities.m_nMacEntriesMax)
                                : nlohmann::ordered_json(nullptr)},
    };
    // The upgrade object appears only when --image was given.
    if (plan) {
        const CUpgradeDecision& decision = plan->m_decision;
        object["upgrade"] = {
            {"image_version", decision.m_strImageVersion},
            {"age", AgeWord(decision.m_eAge)},
            {"action", ActionWord(decision.m_eAction)},
            {"sent_with", SentWithWord(plan->m_eSentWith)},
            {"loses_protection", decision.m_bLosesProtection},
        };
    }
    return object;
}

} // namespace

// --image is optional; an empty m_strImage means no image.
CLI::App* CShowCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "show", "Show an access point's settings, WEP mode and default key (never the keys) "
                "and its MAC filter switch");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    pApp->add_option("--image", m_strImage,
                     "A firmware image file: also say what upgrade would do with it")
        ->type_name("FILE");
    return pApp;
}

int CShowCommand::Execute(CCliContext& context) {
    // An image is checked before the access point is asked anything, as upgrade does.
    const bool bImage = !m_strImage.empty();
    if (bImage) {
        // The first load passes an empty firmware version ({}) so that a bad file is refused
        // before contacting the access point. The second load below compares the image with the
        // installed version.
        if (const CImageOutcome checked = LoadFirmwareImage(m_strImage, {}); !checked.m_bOk)
            return RefuseImage(context, checked);
    }
    CAccessPoint accessPoint(context);
    const int nStatus = accessPoint.Open(m_strAddress, EAccess::Read);
    if (nStatus != EXIT_DONE)
        return nStatus;
    CSession& session = accessPoint.Session();
    const CFirmwareVersion firmware = accessPoint.Firmware();

    const CSettingsOutcome settings = ReadSettings(session);
    if (!settings.m_bOk)
        return accessPoint.Fail(settings);
    const CAPConfig& config = settings.m_config;
    // WithoutKeys: only the WEP mode and the default key id are used, and the keys are not
    // requested.
    const CPrivacyReadOutcome privacyRead = ReadPrivacy(session, EPrivacyRead::WithoutKeys);
    if (!privacyRead.m_bOk)
        return accessPoint.Fail(privacyRead);
    const CPrivacySettings& privacy = privacyRead.m_privacy;
    // Read only where the firmware has the switch; empty when it reads as neither on nor off.
    const bool bHasMacFilter = SupportsMacAccessControl(firmware);
    std::optional<bool> obMacFilterOn;
    int nUnknownSwitch = 0;
    // Without the switch, obMacFilterOn stays empty and nUnknownSwitch stays 0. The table tells
    // that case apart through bHasMacFilter, while JSON shows null for both.
    if (bHasMacFilter) {
        const CMacAccessOutcome filter = ReadMacFilter(session);
        if (!filter.m_bOk)
            return accessPoint.Fail(filter);
        obMacFilterOn = filter.m_obFilterOn;
        nUnknownSwitch = filter.m_nUnknownSwitch;
    }
    std::optional<CUpgradePlan> plan;
    if (bImage) {
        const CImageOutcome image = LoadFirmwareImage(m_strImage, session.FirmwareVersion());
        if (!image.m_bOk)
            return RefuseImage(context, image);
        // The plan gives the decision (action, age, image version) and the option, if any, that
        // would send the image anyway.
        plan = PlanUpgrade(image, session.FirmwareVersion());
    }
    context.ReportWarnings();

    // What the firmware does not have is shown as not available, not as a made-up value.
    const bool bNew = firmware.IsNew();
    const std::string strDomain(RegDomainName(config.m_nRegDomain));
    // "off", "64" or "128", as the wep command takes them; empty for an unknown mode.
    const std::string wep(WepModeWord(config.m_eWepMode));
    // A default key id of 0 is shown as 1; any other id is shown as reported, so 0 gives 1 and 3
    // gives 3.
    const int nDefaultKey = privacy.m_nDefaultKeyId == 0 ? 1 : privacy.m_nDefaultKeyId;

    // Fields that older firmware lacks (bNew false) become null rather than the values the record
    // holds; "wep" is null for an unknown mode while "wep_mode" carries the raw number.
    if (context.Json()) {
        nlohmann::ordered_json object = {
            {"address", accessPoint.Address()},
            {"name", bNew ? JsonDeviceText(config.m_strApName) : nlohmann::ordered_json(nullptr)},
            {"ssid", JsonDeviceText(config.m_strEssid)},
            {"mac", JsonDeviceText(config.m_strMacAddress)},
            {"firmware", JsonDeviceText(config.m_strFirmwareVersion)},
            {"channel", config.m_nChannel},
            {"domain", config.m_nRegDomain},
            {"domain_name", strDomain.empty() ? nlohmann::ordered_json(nullptr)
                                              : nlohmann::ordered_json(strDomain)},
            {"associated_stations", config.m_nAssociatedStations},
            {"ip", JsonDeviceText(config.m_strIpAddress)},
            {"mask", JsonDeviceText(config.m_strIpMask)},
            {"gateway",
             bNew ? JsonDeviceText(config.m_strGateway) : nlohmann::ordered_json(nullptr)},
            {"dhcp",
             bNew ? nlohmann::ordered_json(config.m_bDhcp) : nlohmann::ordered_json(nullptr)},
            {"rts_threshold", config.m_nRtsThreshold},
            {"ssid_broadcast", bNew ? nlohmann::ordered_json(config.m_bSsidBroadcast)
                                    : nlohmann::ordered_json(nullptr)},
            {"wep", !wep.empty() ? nlohmann::ordered_json(wep) : nlohmann::ordered_json(nullptr)},
            {"wep_mode", WepModeNumber(config)},
            {"default_key", nDefaultKey},
            {"mac_filter", obMacFilterOn ? nlohmann::ordered_json(*obMacFilterOn)
                                         : nlohmann::ordered_json(nullptr)},
            {"capabilities", CapabilitiesJson(firmware, config.m_nRegDomain, plan)},
        };
        PrintJson(context, object);
        return EXIT_DONE;
    }

    // The same table as discover's: one row a setting.
    const CCell missing = CCell::Own("not available");
    std::vector<CTableRow> rows;
    // Each row is the label with a colon, then its cell.
    auto line = [&](const std::string& strLabel, const CCell& value) {
        rows.push_back({CCell::Own(strLabel + ":"), value});
    };
    line("Address", CCell::Own(accessPoint.Address()));
    line("Name", bNew ? CCell::Device(config.m_strApName) : missing);
    line("SSID", CCell::Device(config.m_strEssid));
    line("MAC address", CCell::Device(config.m_strMacAddress));
    line("Firmware", CCell::Device(config.m_strFirmwareVersion));
    line("Channel", CCell::Own(std::to_string(config.m_nChannel)));
    // A domain RegDomainName does not know shows as "unknown" followed by its hex code, for
    // example "unknown (0x34)".
    line("Regulatory domain", CCell::Own((strDomain.empty() ? std::string("unknown") : strDomain) +
                                         " (" + HexCode(config.m_nRegDomain) + ")"));
    line("Associated stations", CCell::Own(std::to_string(config.m_nAssociatedStations)));
    line("IP address", CCell::Device(config.m_strIpAddress));
    line("Subnet mask", CCell::Device(config.m_strIpMask));
    line("Gateway", bNew ? CCell::Device(config.m_strGateway) : missing);
    line("DHCP", bNew ? CCell::Own(OnOff(config.m_bDhcp)) : missing);
    line("RTS threshold", CCell::Own(std::to_string(config.m_nRtsThreshold)));
    line("SSID broadcast", bNew ? CCell::Own(OnOff(config.m_bSsidBroadcast)) : missing);
    // Gives "64-bit", "128-bit", "off", or for an unknown mode "unknown (n)" with the reported
    // number.
    line("WEP", CCell::Own(wep.empty() ? "unknown (" + std::to_string(WepModeNumber(config)) + ")"
                           : wep == "off" ? wep
                                          : wep + "-bit"));
    line("Default key", CCell::Own(std::to_string(nDefaultKey)));
    // Three cases: no switch on this firmware, a switch read as on or off, or a reading that was
    // neither, shown with its raw value.
    if (!bHasMacFilter)
        line("MAC filter", missing);
    else if (obMacFilterOn)
        line("MAC filter", CCell::Own(OnOff(*obMacFilterOn)));
    else
        line("MAC filter", CCell::Own("unknown (" + std::to_string(nUnknownSwitch) + ")"));
    if (plan) {
        const CUpgradeDecision& decision = plan->m_decision;
        line("Image",
             CCell::Own(decision.m_strImageVersion + " (" + AgeWord(decision.m_eAge) + ")"));
        // Any action other than Send or SkipInstalled is shown as a refusal of an older image.
        std::string strUpgrade = decision.m_eAction == EUpgradeAction::Send ? "sends it"
                                 : decision.m_eAction == EUpgradeAction::SkipInstalled
                                     ? "skips it (installed)"
                                     : "refuses it (older)";
        // The suffix names the upgrade option that would send the image anyway; with no such
        // option there is no suffix.
        if (plan->m_eSentWith == EUpgradeOption::Force)
            strUpgrade += "; --force sends it";
        else if (plan->m_eSentWith == EUpgradeOption::AllowDowngrade)
            strUpgrade += "; --allow-downgrade sends it";
        line("Upgrade", CCell::Own(strUpgrade));
    }
    PrintTable(context.Out(), rows);
    return EXIT_DONE;
}

} // namespace orvan::cli
