// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/MacTable.h"

namespace orvan {

std::optional<int> MacTableSizeFromCount(uint16_t wCount) {
    if (wCount == 0 || wCount == MAC_BLOCK_NO_ENTRIES)
        return 0;
    if (wCount > MAX_MAC_TABLE_ENTRIES)
        return std::nullopt;
    return static_cast<int>(wCount);
}

bool ReadMacTable(CSnmpManager& manager, std::vector<CMacAddress>& table) {
    table.clear();
    const std::optional<CMacBlock> first =
        manager.SendMacBlock(MakeMacBlock(MAC_BLOCK_READ, 0, 1, CMacAddress{}));
    if (!first)
        return false;
    const std::optional<int> nCount = MacTableSizeFromCount(MacBlockCount(*first));
    if (!nCount)
        return false;
    if (*nCount == 0)
        return true;
    const auto wCount = static_cast<uint16_t>(*nCount);
    std::vector<CMacAddress> entries;
    entries.reserve(wCount);
    entries.push_back(MacBlockAddress(*first));
    for (uint16_t wIndex = 2; wIndex <= wCount; ++wIndex) {
        const std::optional<CMacBlock> answer =
            manager.SendMacBlock(MakeMacBlock(MAC_BLOCK_READ, 0, wIndex, CMacAddress{}));
        if (!answer)
            return false;
        entries.push_back(MacBlockAddress(*answer));
    }
    table = std::move(entries);
    return true;
}

std::vector<int> WriteMacTable(CSnmpManager& manager, const std::vector<CMacAddress>& table,
                               const std::function<void()>& fnAfterEach) {
    std::vector<int> failed;
    if (table.empty()) {
        if (!manager.SendMacBlock(MakeMacBlock(MAC_BLOCK_WRITE, 0, 0, CMacAddress{})))
            failed.push_back(0);
        if (fnAfterEach)
            fnAfterEach();
        return failed;
    }
    const auto wCount =
        static_cast<uint16_t>(std::min<std::size_t>(table.size(), MAX_MAC_TABLE_ENTRIES));
    for (uint16_t wIndex = 1; wIndex <= wCount; ++wIndex) {
        if (!manager.SendMacBlock(MakeMacBlock(MAC_BLOCK_WRITE, wCount, wIndex, table[wIndex - 1])))
            failed.push_back(wIndex);
        if (fnAfterEach)
            fnAfterEach();
        // The user ended the wait: the entries not sent yet count as failed.
        if (manager.GetLastError() == SNMP_RESULT_CANCELLED) {
            for (uint16_t wRest = static_cast<uint16_t>(wIndex + 1); wRest <= wCount; ++wRest)
                failed.push_back(wRest);
            break;
        }
    }
    return failed;
}

} // namespace orvan
