// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SetCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/NumberOption.h"
#include "cli/PlanOutput.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/SettingsRules.h"

namespace orvan::cli {

namespace {

// True only when the option exists and appeared on the command line at least once; a null pointer
// (Register not yet run) counts as not given.
bool Given(const CLI::Option* pOption) {
    return pOption && pOption->count() > 0;
}

// Why an address option was refused.
std::string AddressSentence(const std::string& strOption, EAddressField eField, ERuleCheck eCheck) {
    // A malformed address gets one fixed sentence; any other refusal is taken to be an octet range
    // problem and lists the ranges OctetRangesOf gives for the field.
    if (eCheck == ERuleCheck::AddressMalformed)
        return "The value of " + strOption +
               " is not valid: expected a dotted IPv4 address, four numbers 0 to 255 without "
               "leading zeros.";
    std::string strRanges;
    // The first range gets no prefix and each later one ", ", so indexing relies on at most four
    // ranges. With the ranges 1-223 and 0-255, for example, the text reads "(1-223, 0-255)".
    const char* separators[] = {"", ", ", ", ", ", "};
    const auto ranges = OctetRangesOf(eField);
    for (std::size_t i = 0; i < ranges.size(); ++i)
        strRanges += separators[i] + std::to_string(ranges[i].m_nMin) + "-" +
                     std::to_string(ranges[i].m_nMax);
    return "The value of " + strOption + " has an octet outside the allowed ranges (" + strRanges +
           ").";
}

// Uses the domain's name when RegDomainName knows it, otherwise a generic phrase. Channel 14 with
// an unnamed domain and a fact of 1 to 11 gives "Channel 14 is not allowed on this access point:
// use a channel from 1 to 11."
std::string ChannelSentence(long long nChannel, int nRegDomain, const CFieldFact& fact) {
    const std::string strDomain(RegDomainName(nRegDomain));
    return "Channel " + std::to_string(nChannel) + " is not allowed " +
           (strDomain.empty() ? std::string("on this access point")
                              : "in the access point's regulatory domain " + strDomain) +
           ": use a channel from " + std::to_string(fact.m_nMin) + " to " +
           std::to_string(fact.m_nMax) + ".";
}

// A number typed for an int setting, kept beyond the int range as the nearest end: still
// outside every range the rules allow, so the check refuses it as typed.
int SaturatedInt(long long nValue) {
    // 5000000000 becomes 2147483647 rather than wrapping, so an RTS threshold checked against 0 to
    // 2346 is still refused instead of wrapping into an allowed value.
    return static_cast<int>(std::clamp<long long>(nValue, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// The settings restart the access point: when the restart failed, they are written but
// not in effect.
std::string RestartSentence(const std::string& strAddress, const COutcome& outcome) {
    // IsNoAnswer picks the verb: "did not answer" when the access point was silent, "did not
    // accept" when it replied with a refusal.
    const std::string strSentence = "The settings of " + strAddress +
                                    " were written, but the access point did not " +
                                    (outcome.IsNoAnswer() ? "answer" : "accept") + " the restart.";
    // Read back afterwards without them (restarted meanwhile, say): restarting by hand
    // would not bring them.
    if (!HeldEverything(outcome))
        return WithHeld(strSentence, outcome);
    // The hint to restart by hand is added only when the read-back still held every value written.
    return WithHeld(strSentence + " Restart it by hand for the new settings to take effect.",
                    outcome);
}

} // namespace

// Each option writes into a member, and its pointer is kept so Given can later tell typed options
// apart. The numbers go into long long members so out-of-int values reach SaturatedInt.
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
    m_pChannel = AddNumberOption(*pApp, "--channel", m_nChannel,
                                 "Radio channel, within the access point's regulatory domain");
    m_pRts = AddNumberOption(*pApp, "--rts", m_nRtsThreshold, "RTS threshold, 0 to 2346");
    m_pIpAddress = pApp->add_option("--ip", m_strIpAddress, "IP address");
    m_pIpMask = pApp->add_option("--mask", m_strIpMask, "Subnet mask");
    m_pGateway =
        pApp->add_option("--gateway", m_strGateway, "Default gateway (firmware 1.4 and later)");
    // IsMember limits the value to on or off, so PutGiven can treat anything other than "on" as
    // off.
    m_pDhcp = pApp->add_option("--dhcp", m_strDhcp, "DHCP client (firmware 1.4 and later)")
                  ->check(CLI::IsMember({"on", "off"}));
    m_pSsidBroadcast = pApp->add_option("--ssid-broadcast", m_strSsidBroadcast,
                                        "SSID broadcasting (firmware that can switch it)")
                           ->check(CLI::IsMember({"on", "off"}));
    return pApp;
}

// Built afresh on each call from the current option pointers. Its order sets the order of the JSON
// "changed" list and which unsupported field the firmware callback in Execute names first.
std::vector<CSetCommand::CFieldOption> CSetCommand::Fields() const {
    return {
        {m_pName, ESettingField::ApName, "name", "access point name",
         "change the access point name"},
        {m_pSsid, ESettingField::Essid, "ssid", "SSID", "change the SSID"},
        {m_pChannel, ESettingField::Channel, "channel", "channel", "change the channel"},
        {m_pRts, ESettingField::RtsThreshold, "rts_threshold", "RTS threshold",
         "change the RTS threshold"},
        {m_pIpAddress, ESettingField::IpAddress, "ip", "IP address", "change the IP address"},
        {m_pIpMask, ESettingField::IpMask, "mask", "subnet mask", "change the subnet mask"},
        {m_pGateway, ESettingField::Gateway, "gateway", "gateway", "change the gateway"},
        {m_pDhcp, ESettingField::Dhcp, "dhcp", "DHCP switch", "switch DHCP"},
        {m_pSsidBroadcast, ESettingField::SsidBroadcast, "ssid_broadcast", "SSID broadcast switch",
         "switch SSID broadcasting"},
    };
}

// The Latin-1 conversions must run before PutGiven, which reads only m_oSsidLatin1 and
// m_oNameLatin1 and never the raw strings. The SSID is converted first, so its error wins when
// both fail.
int CSetCommand::CheckTypedValues(CCliContext& context) {
    // Typed in UTF-8, kept by the access point in Latin-1.
    int nStatus = EXIT_DONE;
    // On failure Latin1Input leaves the status in nStatus, and that status is returned as it is.
    if (Given(m_pSsid) && !(m_oSsidLatin1 = context.Latin1Input(
                                m_strSsid, "The SSID", EFailure::SettingsInvalid, nStatus)))
        return nStatus;
    if (Given(m_pName) &&
        !(m_oNameLatin1 = context.Latin1Input(m_strName, "The access point name",
                                              EFailure::SettingsInvalid, nStatus)))
        return nStatus;
    // The settings' own check, on the values given; the channel waits for the access
    // point's domain (ApplySettings checks it).
    CAPConfig typed;
    // Only given fields are checked, so the defaults of the empty record for the others never
    // matter.
    std::vector<ESettingField> fields;
    for (const CFieldOption& field : Fields())
        if (Given(field.pOption) && field.eField != ESettingField::Channel)
            fields.push_back(field.eField);
    // The channel is put into the record too, but it is left out of the checked fields.
    PutGiven(typed);
    const CFieldFact fact = CheckSettingsFields(typed, fields);
    if (fact.Broken())
        return context.Fail(EFailure::SettingsInvalid, FieldSentence(fact, typed));
    return EXIT_DONE;
}

// The address fields name their option as registered, for example "--ip". DHCP, SSID broadcast and
// password have no sentence of their own and fall through to the bare rule code.
std::string CSetCommand::FieldSentence(const CFieldFact& fact, const CAPConfig& config) const {
    switch (fact.m_eField) {
    case ESettingField::Essid:
        return DeviceTextSentence(EDeviceTextField::Ssid, fact.m_eCheck, "The SSID");
    case ESettingField::ApName:
        return DeviceTextSentence(EDeviceTextField::ApName, fact.m_eCheck, "The access point name");
    case ESettingField::Channel:
        // Uses m_nChannel as typed, not its saturated int, so the sentence shows the number the
        // user entered.
        return ChannelSentence(m_nChannel, config.m_nRegDomain, fact);
    case ESettingField::RtsThreshold:
        return "The RTS threshold must be between " + std::to_string(fact.m_nMin) + " and " +
               std::to_string(fact.m_nMax) + ".";
    case ESettingField::IpAddress:
        return AddressSentence(m_pIpAddress->get_name(), EAddressField::IpAddress, fact.m_eCheck);
    case ESettingField::IpMask:
        return AddressSentence(m_pIpMask->get_name(), EAddressField::SubnetMask, fact.m_eCheck);
    case ESettingField::Gateway:
        return AddressSentence(m_pGateway->get_name(), EAddressField::Gateway, fact.m_eCheck);
    case ESettingField::Dhcp:
    case ESettingField::SsidBroadcast:
    case ESettingField::Password:
        break;
    }
    return std::string(RuleCheckCode(fact.m_eCheck));
}

// Only given options overwrite; every other field keeps what the record already held, which in
// Execute is the value read from the access point.
void CSetCommand::PutGiven(CAPConfig& config) const {
    if (Given(m_pChannel))
        config.m_nChannel = SaturatedInt(m_nChannel);
    if (m_oNameLatin1)
        config.m_strApName = *m_oNameLatin1;
    if (m_oSsidLatin1)
        config.m_strEssid = *m_oSsidLatin1;
    if (Given(m_pRts))
        config.m_nRtsThreshold = SaturatedInt(m_nRtsThreshold);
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
}

// Order: nothing given is a usage error; offline checks; open with a firmware check; read the
// current settings; overlay the given values; apply (write and restart); then map the outcome to a
// message.
int CSetCommand::Execute(CCliContext& context) {
    const std::vector<CFieldOption> fields = Fields();
    // These pointers point into fields, which is neither resized nor destroyed before Execute
    // returns, so the lambda below may use them.
    std::vector<const CFieldOption*> given;
    for (const CFieldOption& field : fields)
        if (Given(field.pOption))
            given.push_back(&field);
    if (given.empty())
        return context.Fail(ECliFailure::Usage, "Nothing to change: give at least one setting "
                                                "(see orvanap-cli set --help).");
    // Everything that can be checked without the access point is checked first.
    if (const int nStatus = CheckTypedValues(context); nStatus != EXIT_DONE)
        return nStatus;

    CAccessPoint accessPoint(context);
    // The callback names the first given field, in Fields order, that this firmware cannot change
    // (its pszWhat), or nullopt when all are allowed.
    int nStatus =
        accessPoint.Open(m_strAddress, EAccess::Write,
                         [&](const CFirmwareVersion& firmware) -> std::optional<std::string> {
                             for (const CFieldOption* pField : given)
                                 if (CheckSettingChange(pField->eField, firmware) != ERuleCheck::Ok)
                                     return pField->pszWhat;
                             return std::nullopt;
                         });
    if (nStatus != EXIT_DONE)
        return nStatus;
    const std::string& strAddress = accessPoint.Address();

    // The whole record is read first so the write carries every setting that was not given back
    // unchanged.
    CSettingsOutcome read = ReadSettings(accessPoint.Session());
    if (!read.m_bOk)
        return accessPoint.Fail(read);
    PutGiven(read.m_config);

    const CApplySettingsOutcome outcome = ApplySettings(accessPoint.Session(), read.m_config);
    // When PlannedOutcome yields a status, it ends the command before any failure below is
    // examined.
    if (const std::optional<int> nPlanned = PlannedOutcome(context, accessPoint, outcome))
        return *nPlanned;
    // Password is not in Fields, so a broken password field gives fields.end(); that case is sent
    // to FieldSentence before field is dereferenced.
    if (const CFieldFact& fact = outcome.m_field; fact.Broken()) {
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const CFieldOption& f) {
            return f.eField == fact.m_eField;
        });
        // A value given is named as typed (the channel is checked here, against the
        // access point's domain).
        if (field == fields.end() || Given(field->pOption))
            return context.Fail(outcome, FieldSentence(fact, read.m_config));
        // A value read from the access point, which the settings dialog would not write
        // back either.
        if (fact.m_eCheck == ERuleCheck::SsidEmpty)
            return context.Fail(outcome, LoadString(IDS_SSID_EMPTY));
        // For example: "The gateway that ADDR holds now cannot be written back (CODE): give
        // --gateway with a new value. Nothing was changed."
        return context.Fail(outcome, "The " + std::string(field->pszLabel) + " that " + strAddress +
                                         " holds now cannot be written back (" +
                                         std::string(RuleCheckCode(fact.m_eCheck)) + "): give " +
                                         field->pOption->get_name() +
                                         " with a new value. Nothing was changed.");
    }
    // The write is checked before the restart, so the restart sentence, which says the settings
    // were written, is used only when the write itself is not unconfirmed.
    if (outcome.IsUnconfirmed(EStep::WriteSettings))
        return accessPoint.Fail(outcome);
    if (outcome.IsUnconfirmed(EStep::Restart))
        return context.Fail(outcome, RestartSentence(strAddress, outcome), HeldReport(outcome));
    if (!outcome.m_bOk)
        return accessPoint.Fail(outcome);
    context.ReportWarnings();

    if (context.Json()) {
        // "changed" lists the JSON names of the given options in Fields order. "restarted" is a
        // literal true because every failure branch above has already returned.
        nlohmann::ordered_json changed = nlohmann::ordered_json::array();
        for (const CFieldOption* pField : given)
            changed.push_back(pField->pszJsonName);
        nlohmann::ordered_json object = {
            {"address", strAddress}, {"changed", changed}, {"restarted", true}};
        AddWriteReport(object, outcome);
        PrintJson(context, object);
    } else {
        context.Out() << "The settings of " << strAddress
                      << " were written; the access point restarts";
        // The new address is mentioned only when --ip differs from the address used to reach the
        // access point.
        if (Given(m_pIpAddress) && m_strIpAddress != strAddress)
            context.Out() << " and will answer at " << m_strIpAddress;
        context.Out() << ".\n";
        PrintWriteReport(context, outcome);
    }
    return EXIT_DONE;
}

} // namespace orvan::cli
