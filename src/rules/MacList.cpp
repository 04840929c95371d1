// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/MacList.h"

#include "common/RegularFile.h"
#include "common/TextScan.h"

#include <algorithm>
#include <istream>
#include <sstream>
#include <system_error>

namespace orvan {

namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// MacListFull before anything is read from the source, then ReadMacImportFile and
// AddImported.
template <typename Source> CMacImportResult ImportInto(CMacList& list, Source& source) {
    if (list.IsFull()) {
        CMacImportResult full;
        full.m_eCheck = ERuleCheck::MacListFull;
        return full;
    }
    const CMacFileRead read = ReadMacImportFile(source);
    if (read.m_eCheck != ERuleCheck::Ok) {
        CMacImportResult result;
        result.m_eCheck = read.m_eCheck;
        result.m_nBadLine = read.m_nBadLine;
        result.m_strBadWord = read.m_strBadWord;
        return result;
    }
    return list.AddImported(read.m_entries);
}

} // namespace

std::optional<CMacAddress> ParseMacDigits(std::string_view strText) {
    if (strText.size() != MAC_TYPED_DIGITS) {
        return std::nullopt;
    }
    return ParseMacPairs(strText, 2);
}

CMacTextRead ReadMacText(std::string_view strText) {
    const auto isHex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    const auto isSeparator = [](char c) { return c == '-' || c == ':'; };
    CMacTextRead read;
    std::size_t nDigits = 0;
    for (char c : strText) {
        if (isHex(c)) {
            ++nDigits;
        } else if (!isSeparator(c)) {
            read.m_eFault = EMacTextFault::Character;
            read.m_cRefused = c;
            return read;
        }
    }
    if (nDigits != MAC_TYPED_DIGITS) {
        read.m_eFault = EMacTextFault::Digits;
        return read;
    }
    if (strText.size() == MAC_TYPED_DIGITS) {
        read.m_address = ParseMacPairs(strText, 2);
        return read;
    }
    // The pairs joined by one separator throughout.
    const std::size_t nListed = FormatMacListText(CMacAddress{}).size();
    bool bJoined = strText.size() == nListed && isSeparator(strText[2]);
    for (std::size_t i = 2; bJoined && i < nListed; i += 3)
        bJoined = strText[i] == strText[2];
    if (!bJoined) {
        read.m_eFault = EMacTextFault::Separators;
        return read;
    }
    read.m_address = ParseMacListText(strText);
    return read;
}

bool IsStationMac(const CMacAddress& address) {
    constexpr CMacAddress BROADCAST = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return address != CMacAddress{} && address != BROADCAST;
}

bool SameMacText(std::string_view strA, std::string_view strB) {
    return std::ranges::equal(strA, strB,
                              [](char a, char b) { return UpperAscii(a) == UpperAscii(b); });
}

CMacFileRead ReadMacImportFile(std::istream& stream) {
    CMacFileRead result;
    std::string strWord;
    std::uintmax_t nBytes = 0;
    std::size_t nLine = 1;
    // The longest form a word may take: six pairs joined by "-" or ":".
    constexpr std::size_t MAX_WORD = 17;
    // Why takeWord refused a word.
    ERuleCheck eBadWord = ERuleCheck::MacFileBadWord;

    // False for a bad word: the whole file is refused then.
    auto takeWord = [&]() {
        if (strWord.empty()) {
            return true;
        }
        // Every form the programs show an address in; a pair that is no hexadecimal number
        // makes the word bad, rather than leaving a stale or zero byte in an address that
        // then passes the filter.
        const std::optional<CMacAddress> address = ReadMacText(strWord).m_address;
        if (!address || !IsStationMac(*address)) {
            result.m_nBadLine = nLine;
            result.m_strBadWord = strWord;
            eBadWord = address ? ERuleCheck::MacNotStation : ERuleCheck::MacFileBadWord;
            return false;
        }
        strWord.clear();
        result.m_entries.push_back(*address);
        return true;
    };
    auto refuse = [&](ERuleCheck eCheck) {
        result.m_eCheck = eCheck;
        result.m_entries.clear();
        return result;
    };

    char c = 0;
    while (result.m_entries.size() < MAC_TABLE_CAPACITY && stream.get(c)) {
        if (++nBytes > MAC_IMPORT_MAX_BYTES) {
            return refuse(ERuleCheck::MacFileTooLarge);
        }
        if (IsScanBlank(c)) {
            if (!takeWord()) {
                return refuse(eBadWord);
            }
            if (c == '\n')
                ++nLine;
        } else if (strWord.size() < MAX_WORD) {
            strWord += c;
        } else {
            // One character more than the longest form: the word cannot be an address.
            result.m_nBadLine = nLine;
            result.m_strBadWord = strWord + c;
            return refuse(ERuleCheck::MacFileBadWord);
        }
    }
    if (stream.bad()) {
        return refuse(ERuleCheck::MacFileOpenFailed);
    }
    if (result.m_entries.size() < MAC_TABLE_CAPACITY && !takeWord()) {
        return refuse(eBadWord);
    }
    return result;
}

CMacFileRead ReadMacImportFile(const std::filesystem::path& path) {
    // A regular file only: a device would be read to the limit and a named pipe would
    // wait for a writer that may never come.
    std::string strText;
    const std::error_code error = ReadRegularFile(path.string(), MAC_IMPORT_MAX_BYTES, strText);
    if (error == std::errc::file_too_large) {
        return CMacFileRead{ERuleCheck::MacFileTooLarge, {}, error, 0, {}};
    }
    if (error) {
        return CMacFileRead{ERuleCheck::MacFileOpenFailed, {}, error, 0, {}};
    }
    std::istringstream stream(std::move(strText));
    return ReadMacImportFile(stream);
}

bool CMacList::Contains(std::string_view strMacText) const {
    return std::ranges::any_of(
        m_rows, [&](const std::string& strRow) { return SameMacText(strRow, strMacText); });
}

ERuleCheck CMacList::Add(std::string_view strTyped) {
    if (IsFull()) {
        return ERuleCheck::MacListFull;
    }
    const std::optional<CMacAddress> address = ReadMacText(strTyped).m_address;
    if (!address) {
        return ERuleCheck::MacAddressInvalid;
    }
    if (!IsStationMac(*address))
        return ERuleCheck::MacNotStation;
    std::string strText = FormatMacListText(*address);
    if (Contains(strText)) {
        return ERuleCheck::MacDuplicate;
    }
    m_rows.push_back(std::move(strText));
    Sort();
    return ERuleCheck::Ok;
}

std::size_t CMacList::RemoveRows(std::span<const std::size_t> rows) {
    std::vector<std::size_t> indexes(rows.begin(), rows.end());
    std::ranges::sort(indexes, std::greater<>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::size_t nRemoved = 0;
    for (std::size_t nIndex : indexes) {
        if (nIndex < m_rows.size()) {
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(nIndex));
            ++nRemoved;
        }
    }
    return nRemoved;
}

void CMacList::SetFromTable(std::span<const CMacAddress> table) {
    m_rows.clear();
    const std::size_t nCount = std::min(table.size(), MAC_TABLE_CAPACITY);
    m_rows.reserve(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        // An entry of zeros is no station (a slot a write stopped part-way left empty), nor
        // is the broadcast address. Kept, either would be written back as a station (and a
        // run again would never complete).
        if (!IsStationMac(table[i]))
            continue;
        m_rows.push_back(FormatMacListText(table[i]));
    }
}

std::vector<CMacAddress> CMacList::ToTable() const {
    std::vector<CMacAddress> table;
    table.reserve(m_rows.size());
    for (const std::string& strRow : m_rows) {
        // Every row was made by FormatMacListText, so it always reads back.
        table.push_back(ParseMacListText(strRow).value_or(CMacAddress{}));
    }
    return table;
}

CMacImportResult CMacList::AddImported(std::span<const CMacAddress> entries) {
    if (IsFull()) {
        CMacImportResult full;
        full.m_eCheck = ERuleCheck::MacListFull;
        return full;
    }
    // Refused whole, as a file with such a word is: none of it reaches the table.
    if (!std::ranges::all_of(entries, IsStationMac)) {
        CMacImportResult refused;
        refused.m_eCheck = ERuleCheck::MacNotStation;
        return refused;
    }
    // The cut comes before duplicates are skipped: later words never fill a gap.
    const std::size_t nLooked = std::min(entries.size(), MAC_LIST_MAX_ROWS - m_rows.size());
    CMacImportResult result;
    result.m_nLeftOut = entries.size() - nLooked;
    for (std::size_t i = 0; i < nLooked; ++i) {
        std::string strText = FormatMacListText(entries[i]);
        if (!Contains(strText)) {
            m_rows.push_back(std::move(strText));
            ++result.m_nAdded;
        }
    }
    for (std::size_t i = nLooked; i < entries.size(); ++i)
        if (!Contains(FormatMacListText(entries[i])) &&
            std::find(result.m_leftOutEntries.begin(), result.m_leftOutEntries.end(), entries[i]) ==
                result.m_leftOutEntries.end())
            result.m_leftOutEntries.push_back(entries[i]);
    Sort();
    return result;
}

CMacImportResult CMacList::Import(std::istream& stream) {
    return ImportInto(*this, stream);
}

CMacImportResult CMacList::Import(const std::filesystem::path& path) {
    return ImportInto(*this, path);
}

void CMacList::Sort() {
    // Insertion order among equal texts is kept, like the dialog's insertion sort.
    std::ranges::stable_sort(m_rows);
}

} // namespace orvan
