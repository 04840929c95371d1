// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/BackupFormat.h"

#include <algorithm>
#include <functional>

#include "common/TextScan.h"
#include "rules/DeviceText.h"
#include "rules/PasswordRules.h"
#include "rules/SettingsRules.h"

namespace orvan {

// These are the same words DHCP uses, so PlanRestore reads the switch back with the same exact
// Enable/Disable comparison.
std::string MacFilterValue(bool bFilterOn) {
    return bFilterOn ? "Enable" : "Disable";
}

std::vector<std::pair<const char*, std::string>> SettingsLines(const CAPConfig& config) {
    // The order of this list is the order in which the file is written. Numbers are plain decimal
    // from std::to_string, so channel 6 becomes "6", which PlanRestore reads back as a whole
    // number. DHCP is written as Enable/Disable but broadcast as YES/NO, matching the exact pairs
    // PlanRestore expects.
    return {
        {KEY_AP_NAME, config.m_strApName},
        {KEY_SSID, config.m_strEssid},
        {KEY_CHANNEL, std::to_string(config.m_nChannel)},
        {KEY_RTS_THRESHOLD, std::to_string(config.m_nRtsThreshold)},
        {KEY_IP_ADDRESS, config.m_strIpAddress},
        {KEY_SUBNET_MASK, config.m_strIpMask},
        {KEY_DEFAULT_GATEWAY, config.m_strGateway},
        {KEY_DHCP, config.m_bDhcp ? "Enable" : "Disable"},
        {KEY_SSID_BROADCAST, config.m_bSsidBroadcast ? "YES" : "NO"},
    };
}

std::string MacTableValue(const std::vector<CMacAddress>& entries) {
    std::string strValue;
    for (const CMacAddress& entry : entries)
        strValue += (strValue.empty() ? "" : " ") + FormatMacListText(entry);
    return strValue;
}

std::vector<std::string> WriteSettingsLines(CBackupWriter& writer, const CAPConfig& config) {
    std::vector<std::string> leftOut;
    // Writing goes on past a value the writer refuses, so the other lines are still written. The
    // result lists the refused keys in line order and is empty when every line was written.
    for (const auto& [pszKey, strValue] : SettingsLines(config))
        if (!writer.WriteKeyValue(pszKey, strValue))
            leftOut.emplace_back(pszKey);
    return leftOut;
}

bool HoldsBackupKeys(const CConfigFile& file) {
    const char* const keys[] = {
        KEY_AP_NAME,        KEY_SSID,        KEY_CHANNEL,          KEY_RTS_THRESHOLD,
        KEY_IP_ADDRESS,     KEY_SUBNET_MASK, KEY_DEFAULT_GATEWAY,  KEY_DHCP,
        KEY_SSID_BROADCAST, KEY_MAC_FILTER,  MAC_TABLE_NUMBER_KEY, KEY_COMMUNITY};
    // Only the presence of a key counts, not its validity: a file with one malformed key passes,
    // and PlanRestore then reports the rest as invalid.
    return std::ranges::any_of(keys, [&](const char* pszKey) { return file.HasKey(pszKey); });
}

CRestorePlan PlanRestore(const CConfigFile& file, const CAPConfig& current) {
    CRestorePlan plan;
    // The plan starts from the current settings, so each rejected key leaves the access point's
    // own value in place.
    plan.m_config = current;
    auto invalid = [&](const char* pszKey) { plan.m_invalidKeys.emplace_back(pszKey); };
    // A value the settings dialog would not take counts as missing: the access point keeps
    // its own, and nothing is written before the user has been asked about it.
    auto readText = [&](const char* pszKey, std::string& strField,
                        const std::function<bool(const std::string&)>& fnValid) {
        const std::string strValue = file.GetValue(pszKey, "");
        // A missing key and an empty value both come back as "", so both are rejected.
        if (strValue.empty() || !fnValid(strValue))
            invalid(pszKey);
        else
            strField = strValue;
    };
    auto readNumber = [&](const char* pszKey, int& nField, int nMin, int nMax) {
        const std::optional<int> nValue = ReadWholeNumber(file.GetValue(pszKey, ""));
        // A value is taken only if it parses and lies in nMin..nMax inclusive. For example, with a
        // range of 1 to 11, "12" is rejected and the current channel stays.
        if (nValue && *nValue >= nMin && *nValue <= nMax)
            nField = *nValue;
        else
            invalid(pszKey);
    };
    // Builds a check for one address field so that readText can take it like any other validator.
    auto addressOf = [](EAddressField eField) {
        return [eField](const std::string& strValue) {
            return CheckAddress(strValue, eField) == ERuleCheck::Ok;
        };
    };
    // Exact two-way choice: true for strOn, false for strOff, nothing otherwise.
    auto readChoice = [&](const char* pszKey, const char* pszOn,
                          const char* pszOff) -> std::optional<bool> {
        const std::string strValue = file.GetValue(pszKey, "");
        // The comparison is case-sensitive: "enable" matches neither word, so it is recorded as
        // invalid, and the empty result leaves the field as it is.
        if (strValue == pszOn)
            return true;
        if (strValue == pszOff)
            return false;
        invalid(pszKey);
        return std::nullopt;
    };

    // The SSID goes through this check. The name is checked directly below instead, because
    // readText rejects an empty value. The "\n" default tells a missing name line apart from a
    // present, empty one.
    auto deviceText = [](EDeviceTextField eField) {
        return [eField](const std::string& strValue) {
            return CheckDeviceText(eField, strValue) == ERuleCheck::Ok;
        };
    };
    // An access point may have no name: a name line with an empty value restores that.
    if (const std::string strName = file.GetValue(KEY_AP_NAME, "\n");
        strName == "\n" || CheckDeviceText(EDeviceTextField::ApName, strName) != ERuleCheck::Ok)
        invalid(KEY_AP_NAME);
    else
        plan.m_config.m_strApName = strName;
    readText(KEY_SSID, plan.m_config.m_strEssid, deviceText(EDeviceTextField::Ssid));
    // The range comes from the current access point's regulatory domain, not from the file, so a
    // channel saved under another domain may be rejected.
    const CChannelRange channels = ChannelRangeOf(current.m_nRegDomain);
    readNumber(KEY_CHANNEL, plan.m_config.m_nChannel, channels.m_nMin, channels.m_nMax);
    readNumber(KEY_RTS_THRESHOLD, plan.m_config.m_nRtsThreshold, 0, RTS_THRESHOLD_MAX);
    readText(KEY_IP_ADDRESS, plan.m_config.m_strIpAddress, addressOf(EAddressField::IpAddress));
    readText(KEY_SUBNET_MASK, plan.m_config.m_strIpMask, addressOf(EAddressField::SubnetMask));
    readText(KEY_DEFAULT_GATEWAY, plan.m_config.m_strGateway, addressOf(EAddressField::Gateway));
    if (const auto bDhcp = readChoice(KEY_DHCP, "Enable", "Disable"))
        plan.m_config.m_bDhcp = *bDhcp;
    if (const auto bBroadcast = readChoice(KEY_SSID_BROADCAST, "YES", "NO"))
        plan.m_config.m_bSsidBroadcast = *bBroadcast;
    if (const auto bFilter = readChoice(KEY_MAC_FILTER, "Enable", "Disable"))
        plan.m_obMacFilterOn = *bFilter;

    // Only the Missing and Invalid actions add the table's bad key; every other action leaves
    // m_invalidKeys alone.
    plan.m_macTable = ParseMacTable(file);
    if (plan.m_macTable.m_eAction == EMacTableAction::Missing ||
        plan.m_macTable.m_eAction == EMacTableAction::Invalid)
        plan.m_invalidKeys.push_back(plan.m_macTable.m_strBadKey);

    // A password nobody could type at the open prompt would lock the user out.
    const std::string strPassword = ScrambleCommunity(file.GetValue(KEY_COMMUNITY, ""));
    // The file holds the password scrambled, and it is read back through the same
    // ScrambleCommunity call the backup writes with. An empty result is rejected before the
    // password rules are consulted.
    if (strPassword.empty() || CheckNewPassword(strPassword) != ERuleCheck::Ok)
        invalid(KEY_COMMUNITY);
    else
        plan.m_strPassword = strPassword;
    // m_config is always filled, whether or not any key was rejected; IsComplete tells the caller
    // whether to ask the user first.
    return plan;
}

} // namespace orvan
