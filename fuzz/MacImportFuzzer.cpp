// SPDX-License-Identifier: GPL-3.0-or-later
// The MAC address import file: any bytes as the file, imported into a list that already
// holds a few rows.

#include "FuzzInput.h"

#include "rules/MacList.h"

#include <algorithm>
#include <sstream>
#include <string>

using namespace orvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    fuzz::CFuzzInput input(pData, nSize);
    // The first byte says how full the list is before the import (0 to 64 rows).
    const std::size_t nRowsBefore = input.Byte() % (MAC_LIST_MAX_ROWS + 1);
    const std::vector<std::uint8_t> file = input.Rest();
    const std::string strFile(file.begin(), file.end());

    std::istringstream stream(strFile);
    const CMacFileRead read = ReadMacImportFile(stream);
    FUZZ_CHECK(read.m_entries.size() <= MAC_TABLE_CAPACITY);
    if (read.m_eCheck != ERuleCheck::Ok) {
        FUZZ_CHECK(read.m_entries.empty());
    }
    for (const CMacAddress& address : read.m_entries) {
        // The broadcast address and zeros would stay on the access point unseen.
        FUZZ_CHECK(IsStationMac(address));
        const std::string strText = FormatMacListText(address);
        FUZZ_CHECK(strText.size() == 17);
        FUZZ_CHECK(ParseMacListText(strText) == address);
    }

    CMacList list;
    std::vector<CMacAddress> before;
    for (std::size_t i = 0; i < nRowsBefore; ++i)
        before.push_back({0x00, 0x90, 0xD1, 0x00, static_cast<std::uint8_t>(i), 0x5A});
    list.SetFromTable(before);
    std::istringstream again(strFile);
    const CMacImportResult result = list.Import(again);
    FUZZ_CHECK(list.Count() <= MAC_LIST_MAX_ROWS);
    FUZZ_CHECK(list.Count() == nRowsBefore + result.m_nAdded);
    if (nRowsBefore >= MAC_LIST_MAX_ROWS)
        FUZZ_CHECK(result.m_eCheck == ERuleCheck::MacListFull);
    else
        FUZZ_CHECK(result.m_eCheck == read.m_eCheck);
    if (result.m_nAdded > 0) {
        // An import sorts the rows and never holds the same address twice.
        FUZZ_CHECK(std::is_sorted(list.Rows().begin(), list.Rows().end()));
        for (std::size_t i = 1; i < list.Count(); ++i)
            FUZZ_CHECK(!SameMacText(list.Rows()[i - 1], list.Rows()[i]));
    }
    for (const std::string& strRow : list.Rows())
        FUZZ_CHECK(ParseMacListText(strRow).has_value());
    FUZZ_CHECK(list.ToTable().size() == list.Count());
    return 0;
}
