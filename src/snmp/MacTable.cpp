#include "snmp/MacTable.h"

namespace orvan {

bool ReadMacTable(CSnmpManager& manager, std::vector<CMacAddress>& table) {
    table.clear();
    manager.m_macBlock = MakeMacBlock(MAC_BLOCK_READ, 0, 1, CMacAddress{});
    if (!manager.SendMacBlock(MAC_BLOCK_READ))
        return false;
    const uint16_t wCount = MacBlockCount(manager.m_macBlock);
    if (wCount == 0 || wCount == MAC_BLOCK_NO_ENTRIES)
        return true;
    if (wCount > MAX_MAC_TABLE_ENTRIES)
        return false;
    std::vector<CMacAddress> entries;
    entries.reserve(wCount);
    entries.push_back(MacBlockAddress(manager.m_macBlock));
    for (uint16_t wIndex = 2; wIndex <= wCount; ++wIndex) {
        manager.m_macBlock = MakeMacBlock(MAC_BLOCK_READ, 0, wIndex, CMacAddress{});
        if (!manager.SendMacBlock(MAC_BLOCK_READ))
            return false;
        entries.push_back(MacBlockAddress(manager.m_macBlock));
    }
    table = std::move(entries);
    return true;
}

std::vector<int> WriteMacTable(CSnmpManager& manager, const std::vector<CMacAddress>& table) {
    std::vector<int> failed;
    if (table.empty()) {
        manager.m_macBlock = MakeMacBlock(MAC_BLOCK_WRITE, 0, 0, CMacAddress{});
        if (!manager.SendMacBlock(MAC_BLOCK_WRITE))
            failed.push_back(0);
        return failed;
    }
    const auto wCount =
        static_cast<uint16_t>(std::min<std::size_t>(table.size(), MAX_MAC_TABLE_ENTRIES));
    for (uint16_t wIndex = 1; wIndex <= wCount; ++wIndex) {
        manager.m_macBlock = MakeMacBlock(MAC_BLOCK_WRITE, wCount, wIndex, table[wIndex - 1]);
        if (!manager.SendMacBlock(MAC_BLOCK_WRITE))
            failed.push_back(wIndex);
    }
    return failed;
}

} // namespace orvan
