// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/MacTableLines.h"

#include "common/TextScan.h"
#include "rules/MacList.h"

#include <algorithm>

namespace orvan {

bool AppendMacTableLines(CBackupWriter& writer, const std::vector<CMacAddress>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!writer.WriteKeyValue(std::to_string(i + 1), FormatMacListText(entries[i])))
            return false;
    return writer.WriteKeyValue(MAC_TABLE_NUMBER_KEY, std::to_string(entries.size()));
}

CMacTablePlan ParseMacTable(const CConfigFile& file) {
    CMacTablePlan plan;
    // An empty result covers a missing size line, one without a quoted value, one with an
    // over-long value and an empty quoted value; all count as Missing.
    const std::string strSize = file.GetValue(MAC_TABLE_NUMBER_KEY, "");
    if (strSize.empty()) {
        plan.m_eAction = EMacTableAction::Missing;
        plan.m_strBadKey = MAC_TABLE_NUMBER_KEY;
        return plan;
    }
    // Only the exact text "0" means Keep; "00" or "+0" reaches the zero check below and empties
    // the table instead.
    if (strSize == "0") {
        plan.m_eAction = EMacTableAction::Keep;
        return plan;
    }
    const std::optional<int> nSize = ReadWholeNumber(strSize);
    if (!nSize || *nSize < 0 || *nSize > MAX_MAC_TABLE_ENTRIES) {
        plan.m_eAction = EMacTableAction::Invalid;
        plan.m_strBadKey = MAC_TABLE_NUMBER_KEY;
        return plan;
    }
    if (*nSize == 0) {
        plan.m_eAction = EMacTableAction::Empty;
        return plan;
    }
    plan.m_entries.reserve(static_cast<std::size_t>(*nSize));
    // Keys run from "1" to the size, so size 3 reads "1", "2" and "3"; entry lines beyond the size
    // are ignored.
    for (int nIndex = 1; nIndex <= *nSize; ++nIndex) {
        const std::string strKey = std::to_string(nIndex);
        const std::optional<CMacAddress> mac = ParseMacListText(file.GetValue(strKey, ""));
        // A made-up address in the access control table would be worse than none, and one
        // no station has would stay there unseen.
        if (!mac || !IsStationMac(*mac)) {
            plan.m_eAction = EMacTableAction::Invalid;
            plan.m_strBadKey = strKey;
            // Entries already read are dropped, so an Invalid plan never carries a partial table.
            plan.m_eBadEntry = mac ? ERuleCheck::MacNotStation : ERuleCheck::MacAddressInvalid;
            plan.m_entries.clear();
            return plan;
        }
        plan.m_entries.push_back(*mac);
    }
    // Write is set only once every entry has been read and checked.
    plan.m_eAction = EMacTableAction::Write;
    return plan;
}

} // namespace orvan
