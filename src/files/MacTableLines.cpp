#include "files/MacTableLines.h"

#include "common/TextScan.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "snmp/MacTable.h"
#include "snmp/SnmpManager.h"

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
    const std::string strSize = file.GetValue(MAC_TABLE_NUMBER_KEY, "");
    if (strSize.empty()) {
        plan.m_eAction = EMacTableAction::Missing;
        plan.m_strBadKey = MAC_TABLE_NUMBER_KEY;
        return plan;
    }
    if (strSize == "0") {
        plan.m_eAction = EMacTableAction::Keep;
        return plan;
    }
    const std::optional<int> nSize = ReadLeadingIntExact(strSize);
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
    for (int nIndex = 1; nIndex <= *nSize; ++nIndex) {
        const std::string strKey = std::to_string(nIndex);
        const std::optional<CMacAddress> mac = ParseMacListText(file.GetValue(strKey, ""));
        if (!mac) {
            // A made-up address in the access control table would be worse than none.
            plan.m_eAction = EMacTableAction::Invalid;
            plan.m_strBadKey = strKey;
            plan.m_entries.clear();
            return plan;
        }
        plan.m_entries.push_back(*mac);
    }
    plan.m_eAction = EMacTableAction::Write;
    return plan;
}

std::optional<std::vector<CMacAddress>> SaveMacTable(CSnmpManager& manager, CBackupWriter& writer) {
    std::vector<CMacAddress> entries;
    if (!ReadMacTable(manager, entries) || !AppendMacTableLines(writer, entries))
        return std::nullopt;
    return entries;
}

CMacTableWrite LoadMacTable(CSnmpManager& manager, const CMacTablePlan& plan) {
    CMacTableWrite result;
    std::vector<int> failed;
    if (plan.m_eAction == EMacTableAction::Empty) {
        // No entries: one write of an empty table (count 0 at index 0).
        failed = WriteMacTable(manager, {});
        result.m_nWritten = failed.empty() ? 1 : 0;
    } else if (plan.m_eAction == EMacTableAction::Write && !plan.m_entries.empty()) {
        failed = WriteMacTable(manager, plan.m_entries);
        const auto nSent = std::min<std::size_t>(plan.m_entries.size(), MAX_MAC_TABLE_ENTRIES);
        result.m_nWritten = static_cast<int>(nSent - failed.size());
    }
    result.m_nFailed = static_cast<int>(failed.size());
    for (std::size_t i = 0; i < failed.size(); ++i)
        manager.FrontEnd().MessageBox(LoadString(IDS_WRITE_MAC_ENTRY_FAILED),
                                      LoadString(IDS_APP_TITLE), MB_OK | MB_ICONEXCLAMATION);
    return result;
}

} // namespace orvan
