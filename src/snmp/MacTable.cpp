// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/MacTable.h"

#include "rules/MacList.h"

namespace orvan {

// 0xFFFF is tested before the limit, so it always means an empty table and is never rejected. For
// example, 3 gives 3, and 0 or 0xFFFF gives 0.
std::optional<int> MacTableSizeFromCount(uint16_t wCount) {
    if (wCount == 0 || wCount == MAC_BLOCK_NO_ENTRIES)
        return 0;
    if (wCount > MAX_MAC_TABLE_ENTRIES)
        return std::nullopt;
    return static_cast<int>(wCount);
}

bool ReadMacTable(CSnmpManager& manager, std::vector<CMacAddress>& table, CMacTableDrops* pDrops,
                  std::vector<CMacAddress>* pAnswered) {
    // Both outputs are cleared first, so every return of false leaves them empty.
    table.clear();
    if (pAnswered)
        pAnswered->clear();
    std::vector<CMacAddress> answered;
    CMacTableDrops drops;
    // The read of entry 1 serves twice: its count gives the table size and its address is the
    // first entry.
    const std::optional<CMacBlock> first =
        manager.SendMacBlock(MakeMacBlock(MAC_BLOCK_READ, 0, 1, CMacAddress{}));
    if (!first)
        return false;
    const std::optional<int> nCount = MacTableSizeFromCount(MacBlockCount(*first));
    if (!nCount)
        return false;
    // An empty table writes zeroed drop counts and leaves *pAnswered empty.
    if (*nCount == 0) {
        if (pDrops)
            *pDrops = drops;
        return true;
    }
    // Whatever the count says, no more is asked for than the table holds.
    const int nRead = std::min(*nCount, static_cast<int>(MAC_LIST_MAX_ROWS));
    // Counts the entries reported but never read. For example, a count 6 above the cap gives
    // m_nPastCapacity 6.
    drops.m_nPastCapacity = *nCount - nRead;
    std::vector<CMacAddress> entries;
    entries.reserve(static_cast<std::size_t>(nRead));
    const CMacAddress broadcast = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Each answer is added to answered as it came, then falls into exactly one category, in this
    // order: empty slot, wrong index, broadcast, repeat, or kept. An empty slot is counted even
    // when its index is wrong.
    const auto take = [&](const CMacBlock& answer, uint16_t wIndex) {
        const CMacAddress address = MacBlockAddress(answer);
        answered.push_back(address);
        // An empty slot (left by a table write that stopped part-way) is no station.
        if (address == CMacAddress{}) {
            ++drops.m_nEmptySlots;
            return;
        }
        if (MacBlockIndex(answer) != wIndex)
            ++drops.m_nOtherIndex;
        else if (address == broadcast)
            ++drops.m_nBroadcast;
        else if (std::find(entries.begin(), entries.end(), address) != entries.end())
            ++drops.m_nRepeated;
        else
            entries.push_back(address);
    };
    // Entry 1 is already in hand from the first exchange, so the loop asks from entry 2 on.
    take(*first, 1);
    for (int nIndex = 2; nIndex <= nRead; ++nIndex) {
        const auto wIndex = static_cast<uint16_t>(nIndex);
        const std::optional<CMacBlock> answer =
            manager.SendMacBlock(MakeMacBlock(MAC_BLOCK_READ, 0, wIndex, CMacAddress{}));
        // A failure part-way throws away the entries read so far, and *pDrops is not written.
        if (!answer)
            return false;
        take(*answer, wIndex);
    }
    table = std::move(entries);
    if (pDrops)
        *pDrops = drops;
    if (pAnswered)
        *pAnswered = std::move(answered);
    return true;
}

std::vector<int> WriteMacTable(CSnmpManager& manager, const std::vector<CMacAddress>& table,
                               const std::function<void()>& fnAfterEach) {
    std::vector<int> failed;
    // An empty table is sent as one block with count 0 and index 0, and its failure is reported as
    // entry 0.
    if (table.empty()) {
        if (!manager.SendMacBlock(MakeMacBlock(MAC_BLOCK_WRITE, 0, 0, CMacAddress{})))
            failed.push_back(0);
        if (fnAfterEach)
            fnAfterEach();
        return failed;
    }
    // Entries beyond MAX_MAC_TABLE_ENTRIES are neither sent nor reported as failed.
    const auto wCount =
        static_cast<uint16_t>(std::min<std::size_t>(table.size(), MAX_MAC_TABLE_ENTRIES));
    for (uint16_t wIndex = 1; wIndex <= wCount; ++wIndex) {
        // Every block carries the total count and its own 1-based index, taken from table[wIndex -
        // 1].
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
