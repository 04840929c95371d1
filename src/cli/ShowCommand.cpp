// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ShowCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/TextOutput.h"
#include "domain/ApRecords.h"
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
    return config.m_nUnknownWepMode;
}

std::string HexCode(int nCode) {
    std::ostringstream text;
    text << "0x" << std::hex << std::uppercase << (nCode & 0xFF);
    return text.str();
}

} // namespace

CLI::App* CShowCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "show", "Show an access point's settings, WEP mode and default key (never the keys) "
                "and its MAC filter switch");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    return pApp;
}

int CShowCommand::Execute(CCliContext& context) {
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
    const CPrivacyReadOutcome privacyRead = ReadPrivacy(session);
    if (!privacyRead.m_bOk)
        return accessPoint.Fail(privacyRead);
    const CPrivacySettings& privacy = privacyRead.m_privacy;
    // Read only where the firmware has the switch; empty when it reads as neither on nor off.
    const bool bHasMacFilter = SupportsMacAccessControl(firmware);
    std::optional<bool> obMacFilterOn;
    int nUnknownSwitch = 0;
    if (bHasMacFilter) {
        const CMacAccessOutcome filter = ReadMacFilter(session);
        if (!filter.m_bOk)
            return accessPoint.Fail(filter);
        obMacFilterOn = filter.m_obFilterOn;
        nUnknownSwitch = filter.m_nUnknownSwitch;
    }
    context.ReportWarnings();

    // What the firmware does not have is shown as not available, not as a made-up value.
    const bool bNew = firmware.IsNew();
    const std::string strDomain(RegDomainName(config.m_nRegDomain));
    // "off", "64" or "128", as the wep command takes them; empty for an unknown mode.
    const std::string wep(WepModeWord(config.m_eWepMode));
    const int nDefaultKey = privacy.m_nDefaultKeyId == 0 ? 1 : privacy.m_nDefaultKeyId;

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
        };
        PrintJson(context, object);
        return EXIT_DONE;
    }

    // The same table as discover's: one row a setting.
    const CCell missing = CCell::Own("not available");
    std::vector<CTableRow> rows;
    auto line = [&](const std::string& strLabel, const CCell& value) {
        rows.push_back({CCell::Own(strLabel + ":"), value});
    };
    line("Address", CCell::Own(accessPoint.Address()));
    line("Name", bNew ? CCell::Device(config.m_strApName) : missing);
    line("SSID", CCell::Device(config.m_strEssid));
    line("MAC address", CCell::Device(config.m_strMacAddress));
    line("Firmware", CCell::Device(config.m_strFirmwareVersion));
    line("Channel", CCell::Own(std::to_string(config.m_nChannel)));
    line("Regulatory domain", CCell::Own((strDomain.empty() ? std::string("unknown") : strDomain) +
                                         " (" + HexCode(config.m_nRegDomain) + ")"));
    line("Associated stations", CCell::Own(std::to_string(config.m_nAssociatedStations)));
    line("IP address", CCell::Device(config.m_strIpAddress));
    line("Subnet mask", CCell::Device(config.m_strIpMask));
    line("Gateway", bNew ? CCell::Device(config.m_strGateway) : missing);
    line("DHCP", bNew ? CCell::Own(OnOff(config.m_bDhcp)) : missing);
    line("RTS threshold", CCell::Own(std::to_string(config.m_nRtsThreshold)));
    line("SSID broadcast", bNew ? CCell::Own(OnOff(config.m_bSsidBroadcast)) : missing);
    line("WEP", CCell::Own(wep.empty() ? "unknown (" + std::to_string(WepModeNumber(config)) + ")"
                           : wep == "off" ? wep
                                          : wep + "-bit"));
    line("Default key", CCell::Own(std::to_string(nDefaultKey)));
    if (!bHasMacFilter)
        line("MAC filter", missing);
    else if (obMacFilterOn)
        line("MAC filter", CCell::Own(OnOff(*obMacFilterOn)));
    else
        line("MAC filter", CCell::Own("unknown (" + std::to_string(nUnknownSwitch) + ")"));
    PrintTable(context.Out(), rows);
    return EXIT_DONE;
}

} // namespace orvan::cli
