// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/FleetPlan.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/TextScan.h"
#include "rules/MacList.h"
#include "rules/RuleCheck.h"
#include "rules/SettingsRules.h"

namespace orvan {

namespace {

// m_nWhere is a 1-based part, line or entry number; 0 means the input as a whole.
CFleetInput Refused(EFleetInputError eError, std::size_t nWhere) {
    CFleetInput input;
    input.m_eError = eError;
    input.m_nWhere = nWhere;
    return input;
}

// The key a password map files an access point under.
std::string KeyOf(const std::string& strText) {
    // The "ip " and "mac " prefixes keep an address and a MAC in one map from ever colliding, and
    // both are normalized so two spellings of one access point give one key. Text that is neither
    // gives an empty key.
    if (const std::optional<CIpOctets> octets = ParseDottedAddress(strText))
        return "ip " + FormatDottedAddress(*octets);
    if (const std::optional<std::string> mac = FleetMac(strText))
        return "mac " + *mac;
    return {};
}

} // namespace

// The address must both parse and pass CheckAddressInSubnet for strMask; the result is the
// canonical dotted form.
std::optional<std::string> FleetAddress(const std::string& strText, const std::string& strMask) {
    const std::optional<CIpOctets> octets = ParseDottedAddress(strText);
    if (!octets || CheckAddressInSubnet(strText, strMask) != ERuleCheck::Ok)
        return std::nullopt;
    return FormatDottedAddress(*octets);
}

std::optional<std::string> FleetMac(const std::string& strText) {
    // Any form ReadMacText takes comes back in ReportedMacText form, which ParseReportedMac later
    // accepts.
    const std::optional<CMacAddress> mac = ReadMacText(strText).m_address;
    if (!mac)
        return std::nullopt;
    return ReportedMacText(*mac);
}

CFleetInput ParseAddressList(const std::string& strText) {
    CFleetInput input;
    std::size_t nIndex = 0;
    std::istringstream list(strText);
    // Parts are numbered from 1 and the first bad part refuses the whole list. "a," gives the
    // single part "a", "a,,b" is refused at part 2, and an empty text yields no targets without an
    // error.
    for (std::string strPart; std::getline(list, strPart, ',');) {
        ++nIndex;
        const std::optional<std::string> address = FleetAddress(TrimmedText(strPart));
        if (!address)
            return Refused(EFleetInputError::NotAnAddress, nIndex);
        input.m_targets.push_back({*address, {}});
    }
    return input;
}

CFleetInput ParseInventory(const std::vector<std::string>& lines, bool bFailedOnly) {
    std::string strText;
    for (const std::string& strLine : lines)
        strText += strLine + "\n";
    CFleetInput input;
    // The text is JSON only if it starts with "[" once trimmed.
    const bool bJson = TrimmedText(strText).starts_with("[");
    if (bFailedOnly && !bJson)
        return Refused(EFleetInputError::NoOutcome, 0);
    if (bJson) {
        // Parsing here throws no exception; bad JSON comes back discarded.
        const nlohmann::json inventory = nlohmann::json::parse(strText, nullptr, false);
        if (inventory.is_discarded() || !inventory.is_array())
            return Refused(EFleetInputError::NotJson, 0);
        bool bAnySucceeded = false;
        for (std::size_t i = 0; i < inventory.size(); ++i) {
            const nlohmann::json& entry = inventory[i];
            const bool bObject = entry.is_object();
            // discover names an access point by "ip", a fleet run's row by "address".
            const char* pszKey = bObject && entry.contains("address") ? "address" : "ip";
            const bool bRunRow =
                bObject && entry.contains("status") && entry["status"].is_number_integer();
            if (bFailedOnly && !bRunRow)
                return Refused(EFleetInputError::NoOutcome, i + 1);
            // A run's row for a file no access point was found for names none to retry.
            if (bRunRow && entry.contains("address") && entry["address"].is_null())
                continue;
            // The mask discover printed beside the address decides what is a host in its
            // subnet; a run's row carries none.
            std::string strMask;
            if (bObject && entry.contains("mask") && entry["mask"].is_string())
                strMask = entry["mask"].get<std::string>();
            std::optional<std::string> address;
            if (bObject && entry.contains(pszKey) && entry[pszKey].is_string())
                address = FleetAddress(entry[pszKey].get<std::string>(), strMask);
            if (!address)
                return Refused(EFleetInputError::EntryWithoutAddress, i + 1);
            // entry["status"] is read only when bFailedOnly is set, and that already required a
            // run row with an integer status.
            if (bFailedOnly && entry["status"].get<long long>() == 0) {
                bAnySucceeded = true;
                continue;
            }
            std::string strMac;
            // A MAC that does not parse becomes empty rather than refusing the entry.
            if (entry.contains("mac") && entry["mac"].is_string())
                strMac = FleetMac(entry["mac"].get<std::string>()).value_or(std::string());
            input.m_targets.push_back({*address, strMac, strMask});
        }
        // NothingFailed is reported only when some row succeeded and none remained; an inventory
        // with no usable rows falls through to NothingNamed.
        if (input.m_targets.empty() && bAnySucceeded)
            return Refused(EFleetInputError::NothingFailed, 0);
    } else {
        // Blank and "#" lines still count, so an error's number is the real line number.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string strLine = TrimmedText(lines[i]);
            if (strLine.empty() || strLine[0] == '#')
                continue;
            const std::optional<std::string> address = FleetAddress(strLine);
            if (!address)
                return Refused(EFleetInputError::NotAnAddress, i + 1);
            input.m_targets.push_back({*address, {}});
        }
    }
    if (input.m_targets.empty())
        return Refused(EFleetInputError::NothingNamed, 0);
    return input;
}

// The sort is stable and unique keeps the first of each run, so of two targets with one address
// the earlier one, with its MAC and mask, survives.
void SortTargets(std::vector<CFleetTarget>& targets) {
    std::stable_sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) {
        return DottedAddressLess(a.m_strAddress, b.m_strAddress);
    });
    targets.erase(
        std::unique(targets.begin(), targets.end(),
                    [](const auto& a, const auto& b) { return a.m_strAddress == b.m_strAddress; }),
        targets.end());
}

// A line is a key, then blanks, then a password that runs to the end of the line with trailing
// blanks kept; a key alone is NoPassword. Parsing stops at the first bad line, and entries added
// before it stay in m_entries. Success returns a default-built CFleetInput.
CFleetInput CFleetPasswordMap::Parse(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& strLine = lines[i];
        const std::size_t nStart = strLine.find_first_not_of(" \t");
        if (nStart == std::string::npos || strLine[nStart] == '#')
            continue;
        const std::size_t nKeyEnd = strLine.find_first_of(" \t", nStart);
        const std::size_t nPassword =
            nKeyEnd == std::string::npos ? nKeyEnd : strLine.find_first_not_of(" \t", nKeyEnd);
        if (nPassword == std::string::npos)
            return Refused(EFleetInputError::NoPassword, i + 1);
        const std::string strKey = KeyOf(strLine.substr(nStart, nKeyEnd - nStart));
        if (strKey.empty())
            return Refused(EFleetInputError::NoKey, i + 1);
        // Keys are compared after KeyOf, so two spellings of one address on different lines are
        // refused as KeyNamedBefore.
        if (!m_entries.emplace(strKey, CEntry{strLine.substr(nPassword), i + 1}).second)
            return Refused(EFleetInputError::KeyNamedBefore, i + 1);
    }
    return {};
}

// A match on the MAC wins over one on the address; an empty MAC is not looked up.
const CFleetPasswordMap::CEntry* CFleetPasswordMap::Find(const CFleetTarget& target) const {
    if (!target.m_strMac.empty())
        if (auto it = m_entries.find(KeyOf(target.m_strMac)); it != m_entries.end())
            return &it->second;
    if (auto it = m_entries.find(KeyOf(target.m_strAddress)); it != m_entries.end())
        return &it->second;
    return nullptr;
}

} // namespace orvan
