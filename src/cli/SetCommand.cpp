#include "cli/SetCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/SettingsRules.h"

namespace orvan::cli {

namespace {

bool Given(const CLI::Option* pOption) {
    return pOption && pOption->count() > 0;
}

// Why an address option was refused.
std::string AddressSentence(const std::string& strOption, EAddressField eField, ERuleCheck eCheck) {
    if (eCheck == ERuleCheck::AddressMalformed)
        return "The value of " + strOption + " is not valid: expected a dotted IPv4 address.";
    std::string strRanges;
    const char* separators[] = {"", ", ", ", ", ", "};
    const auto ranges = OctetRangesOf(eField);
    for (std::size_t i = 0; i < ranges.size(); ++i)
        strRanges += separators[i] + std::to_string(ranges[i].m_nMin) + "-" +
                     std::to_string(ranges[i].m_nMax);
    return "The value of " + strOption + " has an octet outside the allowed ranges (" + strRanges +
           ").";
}

} // namespace

CLI::App* CSetCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "set", "Change an access point's settings, then restart it so that they take effect");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    m_pName = pApp->add_option("--name", m_strName,
                               "Access point name, at most " + std::to_string(AP_NAME_MAX_CHARS) +
                                   " printable Latin-1 characters (firmware 1.4 and later)");
    m_pSsid = pApp->add_option("--ssid", m_strSsid,
                               "Network name (SSID), 1 to " + std::to_string(SSID_MAX_CHARS) +
                                   " printable Latin-1 characters");
    m_pChannel = pApp->add_option("--channel", m_nChannel,
                                  "Radio channel, within the access point's regulatory domain");
    m_pRts = pApp->add_option("--rts", m_nRtsThreshold, "RTS threshold, 0 to 2346");
    m_pIpAddress = pApp->add_option("--ip", m_strIpAddress, "IP address");
    m_pIpMask = pApp->add_option("--mask", m_strIpMask, "Subnet mask");
    m_pGateway =
        pApp->add_option("--gateway", m_strGateway, "Default gateway (firmware 1.4 and later)");
    m_pDhcp = pApp->add_option("--dhcp", m_strDhcp, "DHCP client (firmware 1.4 and later)")
                  ->check(CLI::IsMember({"on", "off"}));
    m_pSsidBroadcast = pApp->add_option("--ssid-broadcast", m_strSsidBroadcast,
                                        "SSID broadcasting (firmware that can switch it)")
                           ->check(CLI::IsMember({"on", "off"}));
    return pApp;
}

int CSetCommand::Execute(CCliContext& context) {
    struct CFieldOption {
        const CLI::Option* pOption;
        ESettingField eField;
        const char* pszJsonName;
        const char* pszWhat;
    };
    const CFieldOption fields[] = {
        {m_pName, ESettingField::ApName, "name", "change the access point name"},
        {m_pSsid, ESettingField::Essid, "ssid", "change the SSID"},
        {m_pChannel, ESettingField::Channel, "channel", "change the channel"},
        {m_pRts, ESettingField::RtsThreshold, "rts_threshold", "change the RTS threshold"},
        {m_pIpAddress, ESettingField::IpAddress, "ip", "change the IP address"},
        {m_pIpMask, ESettingField::IpMask, "mask", "change the subnet mask"},
        {m_pGateway, ESettingField::Gateway, "gateway", "change the gateway"},
        {m_pDhcp, ESettingField::Dhcp, "dhcp", "switch DHCP"},
        {m_pSsidBroadcast, ESettingField::SsidBroadcast, "ssid_broadcast",
         "switch SSID broadcasting"},
    };
    std::vector<const CFieldOption*> given;
    for (const CFieldOption& field : fields)
        if (Given(field.pOption))
            given.push_back(&field);
    if (given.empty())
        return context.Fail(EXIT_USAGE, "Nothing to change: give at least one setting "
                                        "(see orvanap-cli set --help).");

    // Everything that can be checked without the access point is checked first. The
    // name and the SSID are typed in UTF-8 and kept by the access point in Latin-1.
    int nStatus = EXIT_DONE;
    std::optional<std::string> ssid;
    std::optional<std::string> name;
    if (Given(m_pSsid) &&
        !(ssid = context.DeviceTextInput(EDeviceTextField::Ssid, m_strSsid, "The SSID", nStatus)))
        return nStatus;
    if (Given(m_pName) && !(name = context.DeviceTextInput(EDeviceTextField::ApName, m_strName,
                                                           "The access point name", nStatus)))
        return nStatus;
    if (Given(m_pRts) && ClampRtsThreshold(m_nRtsThreshold) != m_nRtsThreshold)
        return context.Fail(EXIT_USAGE, "The RTS threshold must be between 0 and " +
                                            std::to_string(RTS_THRESHOLD_MAX) + ".");
    const struct {
        const CLI::Option* pOption;
        const std::string& strValue;
        EAddressField eField;
    } addresses[] = {{m_pIpAddress, m_strIpAddress, EAddressField::IpAddress},
                     {m_pIpMask, m_strIpMask, EAddressField::SubnetMask},
                     {m_pGateway, m_strGateway, EAddressField::Gateway}};
    for (const auto& address : addresses) {
        if (!Given(address.pOption))
            continue;
        const ERuleCheck eCheck = CheckAddress(address.strValue, address.eField);
        if (eCheck != ERuleCheck::Ok)
            return context.Fail(
                EXIT_USAGE, AddressSentence(address.pOption->get_name(), address.eField, eCheck));
    }

    CAccessPoint accessPoint(context);
    nStatus = accessPoint.Open(m_strAddress, EAccess::Write, [&](const CFirmwareVersion& firmware) {
        for (const CFieldOption* pField : given)
            if (CheckSettingChange(pField->eField, firmware) != ERuleCheck::Ok)
                return context.Fail(EXIT_USAGE, accessPoint.FirmwareSentence(pField->pszWhat));
        return static_cast<int>(EXIT_DONE);
    });
    if (nStatus != EXIT_DONE)
        return nStatus;
    CSnmpManager& manager = accessPoint.Manager();

    CAPConfig config;
    if (!manager.GetConfigurationValues(&config))
        return accessPoint.FailOperation(LoadString(IDS_READ_CONFIG_FAILED));

    if (Given(m_pChannel)) {
        const CChannelRange range = ChannelRangeOf(config.m_nRegDomain);
        if (CheckChannel(m_nChannel, range).m_eCheck != ERuleCheck::Ok) {
            const std::string strDomain(RegDomainName(config.m_nRegDomain));
            return context.Fail(EXIT_USAGE,
                                "Channel " + std::to_string(m_nChannel) + " is not allowed " +
                                    (strDomain.empty()
                                         ? std::string("on this access point")
                                         : "in the access point's regulatory domain " + strDomain) +
                                    ": use a channel from " + std::to_string(range.m_nMin) +
                                    " to " + std::to_string(range.m_nMax) + ".");
        }
        config.m_nChannel = static_cast<int>(m_nChannel);
    }
    if (name)
        config.m_strApName = *name;
    if (ssid)
        config.m_strEssid = *ssid;
    if (Given(m_pRts))
        config.m_nRtsThreshold = static_cast<int>(m_nRtsThreshold);
    if (Given(m_pIpAddress))
        config.m_strIpAddress = m_strIpAddress;
    if (Given(m_pIpMask))
        config.m_strIpMask = m_strIpMask;
    if (Given(m_pGateway))
        config.m_strGateway = m_strGateway;
    if (Given(m_pDhcp))
        config.m_bDhcp = m_strDhcp == "on";
    if (Given(m_pSsidBroadcast))
        config.m_bSsidBroadcast = m_strSsidBroadcast == "on";
    // The dialog never writes an empty SSID, whether typed or read.
    if (CheckDeviceText(EDeviceTextField::Ssid, config.m_strEssid) == ERuleCheck::SsidEmpty)
        return context.Fail(EXIT_USAGE, LoadString(IDS_SSID_EMPTY));

    if (!manager.SetConfiguration(config))
        return accessPoint.FailOperation(LoadString(IDS_WRITE_SETTINGS_FAILED));
    // The settings are in whatever became of the restart: the message says so.
    if (!manager.ResetAccessPoint())
        return context.Fail(
            ExitStatusOfSnmpError(manager.GetLastError()),
            "The settings of " + accessPoint.Address() +
                " were written, but the access point did not " +
                (manager.GetLastError() == SNMP_RESULT_TIMEOUT ? "answer" : "accept") +
                " the restart. Restart it by hand for the new settings to take "
                "effect.");
    context.ReportWarnings();

    if (context.Json()) {
        nlohmann::ordered_json changed = nlohmann::ordered_json::array();
        for (const CFieldOption* pField : given)
            changed.push_back(pField->pszJsonName);
        PrintJson(context,
                  {{"address", accessPoint.Address()}, {"changed", changed}, {"restarted", true}});
    } else {
        context.Out() << "The settings of " << accessPoint.Address()
                      << " were written; the access point restarts";
        if (Given(m_pIpAddress) && m_strIpAddress != accessPoint.Address())
            context.Out() << " and will answer at " << m_strIpAddress;
        context.Out() << ".\n";
    }
    return EXIT_DONE;
}

} // namespace orvan::cli
