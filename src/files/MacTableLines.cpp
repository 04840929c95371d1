#include "files/MacTableLines.h"

#include "res/StringTable.h"
#include "res/resource.h"
#include "snmp/SnmpManager.h"

#include <cctype>
#include <limits>

namespace orvan {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string FormatMacEntry(const CMacAddress& mac) {
    std::string strText;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i > 0)
            strText += '-';
        strText += FormatHexBytes(&mac[i], 1, false);
    }
    return strText;
}

std::optional<CMacAddress> ParseMacEntry(const std::string& strValue) {
    if (strValue.size() < 17)
        return std::nullopt;
    CMacAddress mac{};
    for (std::size_t i = 0; i < mac.size(); ++i) {
        const int nHigh = HexDigit(strValue[i * 3]);
        const int nLow = HexDigit(strValue[i * 3 + 1]);
        if (nHigh < 0 || nLow < 0)
            return std::nullopt;
        mac[i] = static_cast<uint8_t>(nHigh * 16 + nLow);
    }
    return mac;
}

bool AppendMacTableLines(CBackupWriter& writer, const std::vector<CMacAddress>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!writer.WriteKeyValue(std::to_string(i + 1), FormatMacEntry(entries[i])))
            return false;
    return writer.WriteKeyValue(MAC_TABLE_NUMBER_KEY, std::to_string(entries.size()));
}

std::optional<int> MacTableSizeFromCount(uint16_t wCount) {
    if (wCount == 0 || wCount == MAC_BLOCK_NO_ENTRIES)
        return 0;
    if (wCount > MAX_MAC_TABLE_ENTRIES)
        return std::nullopt;
    return static_cast<int>(wCount);
}

std::optional<int> ParseLeadingInt(const std::string& strText) {
    std::size_t nPos = 0;
    while (nPos < strText.size() && std::isspace(static_cast<unsigned char>(strText[nPos])))
        ++nPos;
    bool bNegative = false;
    if (nPos < strText.size() && (strText[nPos] == '+' || strText[nPos] == '-')) {
        bNegative = strText[nPos] == '-';
        ++nPos;
    }
    const std::size_t nDigits = nPos;
    long long nValue = 0;
    while (nPos < strText.size() && strText[nPos] >= '0' && strText[nPos] <= '9') {
        nValue = nValue * 10 + (strText[nPos] - '0');
        if (nValue > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
        ++nPos;
    }
    if (nPos == nDigits)
        return std::nullopt;
    if (bNegative)
        nValue = -nValue;
    if (nValue > std::numeric_limits<int>::max() || nValue < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(nValue);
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
    const std::optional<int> nSize = ParseLeadingInt(strSize);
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
        const std::optional<CMacAddress> mac = ParseMacEntry(file.GetValue(strKey, ""));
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
    const CMacAddress zero{};
    manager.m_macBlock = MakeMacBlock(MAC_BLOCK_READ, 0, 1, zero);
    if (!manager.SendMacBlock(MAC_BLOCK_READ))
        return std::nullopt;
    const std::optional<int> nSize = MacTableSizeFromCount(MacBlockCount(manager.m_macBlock));
    if (!nSize)
        return std::nullopt;
    std::vector<CMacAddress> entries;
    if (*nSize > 0) {
        entries.reserve(static_cast<std::size_t>(*nSize));
        entries.push_back(MacBlockAddress(manager.m_macBlock));
        for (int nIndex = 2; nIndex <= *nSize; ++nIndex) {
            manager.m_macBlock =
                MakeMacBlock(MAC_BLOCK_READ, 0, static_cast<uint16_t>(nIndex), zero);
            if (!manager.SendMacBlock(MAC_BLOCK_READ))
                return std::nullopt;
            entries.push_back(MacBlockAddress(manager.m_macBlock));
        }
    }
    if (!AppendMacTableLines(writer, entries))
        return std::nullopt;
    return entries;
}

CMacTableWrite LoadMacTable(CSnmpManager& manager, const CMacTablePlan& plan) {
    CMacTableWrite result;
    auto reportFailure = [&] {
        ++result.m_nFailed;
        manager.FrontEnd().MessageBox(LoadString(IDS_WRITE_MAC_ENTRY_FAILED),
                                      LoadString(IDS_APP_TITLE), MB_OK | MB_ICONEXCLAMATION);
    };
    if (plan.m_eAction == EMacTableAction::Empty) {
        // Count 0 at index 0 empties the table; the address does not matter.
        manager.m_macBlock =
            MakeMacBlock(MAC_BLOCK_WRITE, 0, 0, MacBlockAddress(manager.m_macBlock));
        if (manager.SendMacBlock(MAC_BLOCK_WRITE))
            ++result.m_nWritten;
        else
            reportFailure();
        return result;
    }
    if (plan.m_eAction != EMacTableAction::Write)
        return result;
    const auto wCount = static_cast<uint16_t>(plan.m_entries.size());
    for (std::size_t i = 0; i < plan.m_entries.size(); ++i) {
        manager.m_macBlock =
            MakeMacBlock(MAC_BLOCK_WRITE, wCount, static_cast<uint16_t>(i + 1), plan.m_entries[i]);
        if (manager.SendMacBlock(MAC_BLOCK_WRITE))
            ++result.m_nWritten;
        else
            reportFailure();
    }
    return result;
}

} // namespace orvan
