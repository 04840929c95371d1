// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/MacAddress.h"
#include "rules/RuleCheck.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The MAC access-control list as the user edits it: addresses typed or imported as
// 12 hexadecimal digits, shown as "00-90-D1-00-01-02", at most 64 rows added, no
// duplicates, kept sorted; and the import file, whitespace-separated addresses in any form
// ReadMacText takes.

namespace orvan {

// Adding and importing stop at this many rows.
inline constexpr std::size_t MAC_LIST_MAX_ROWS = 64;
// Digits of an address as typed or imported.
inline constexpr std::size_t MAC_TYPED_DIGITS = 12;
// An access point's table holds at most this many entries; an import reads no more
// words than that.
inline constexpr std::size_t MAC_TABLE_CAPACITY = MAX_MAC_TABLE_ENTRIES;
// An import file above this size is refused before it is read: a real address file
// of 2000 words is a few tens of kilobytes.
inline constexpr std::uintmax_t MAC_IMPORT_MAX_BYTES = 1024 * 1024;

// Exactly 12 hexadecimal digits, either case, no separators; nullopt otherwise.
std::optional<CMacAddress> ParseMacDigits(std::string_view strText);

// Why a typed MAC address is refused.
enum class EMacTextFault {
    None,
    Digits,     // not 12 hexadecimal digits
    Character,  // a character that is neither a hexadecimal digit nor "-" or ":"
    Separators, // 12 digits, but not six pairs joined all by "-" or all by ":"
};

struct CMacTextRead {
    std::optional<CMacAddress> m_address;
    EMacTextFault m_eFault = EMacTextFault::None;
    // Character: the first such character.
    char m_cRefused = 0;
};

// A MAC address in each form the programs show one: 12 hexadecimal digits (0090D1000102),
// or six pairs joined throughout by "-" (00-90-D1-00-01-02, the list's form) or ":"
// (00:90:D1:00:01:02, the settings' form); either case, nothing around it. Otherwise why not.
CMacTextRead ReadMacText(std::string_view strText);

// The list's form, "00-90-D1-00-01-02", is FormatMacListText and ParseMacListText
// (common/MacAddress.h), shared with the backup file.

// Equal ignoring case.
bool SameMacText(std::string_view strA, std::string_view strB);

// Whether the address can be a station's: the broadcast address FF-FF-FF-FF-FF-FF and
// 00-00-00-00-00-00 (an empty slot) are none. The table's read leaves both out, so one
// written would stay on the access point unseen: every way into the list refuses them.
bool IsStationMac(const CMacAddress& address);

struct CMacFileRead {
    // Ok; MacFileOpenFailed (could not open or read: the caller appends the path);
    // MacFileBadWord (a word that is no address in a form ReadMacText takes: nothing is
    // taken); MacNotStation (a word that is no station's address, IsStationMac: nothing is
    // taken); MacFileTooLarge.
    ERuleCheck m_eCheck = ERuleCheck::Ok;
    // The addresses in file order; at most MAC_TABLE_CAPACITY (words past it are not
    // read).
    std::vector<CMacAddress> m_entries;
    // Why the file could not be read, for MacFileOpenFailed (and MacFileTooLarge) from a path.
    std::error_code m_error;
    // MacFileBadWord, MacNotStation: the line (from 1) and the word (at most 18
    // characters) refused.
    std::size_t m_nBadLine = 0;
    std::string m_strBadWord;
};

// Reads an import file's words. A stream gets the byte limit as it is read: past
// MAC_IMPORT_MAX_BYTES without reaching the capacity, it is MacFileTooLarge.
CMacFileRead ReadMacImportFile(std::istream& stream);
// A file above MAC_IMPORT_MAX_BYTES is refused before it is read; so is anything that is
// not a regular file (MacFileOpenFailed): a folder, a device, a named pipe.
CMacFileRead ReadMacImportFile(const std::filesystem::path& path);

struct CMacImportResult {
    ERuleCheck m_eCheck = ERuleCheck::Ok; // MacListFull or a CMacFileRead outcome
    std::size_t m_nAdded = 0;
    // The file's addresses never looked at because the list filled up first.
    std::size_t m_nLeftOut = 0;
    // Of those, the addresses the list does not hold, each once, in file order.
    std::vector<CMacAddress> m_leftOutEntries;
    // MacFileBadWord, MacNotStation: the line (from 1) and the word refused, as
    // CMacFileRead has them.
    std::size_t m_nBadLine = 0;
    std::string m_strBadWord;
};

class CMacList {
public:
    std::size_t Count() const { return m_rows.size(); }
    bool IsEmpty() const { return m_rows.empty(); }
    // Adding and importing are refused from 64 rows on.
    bool IsFull() const { return m_rows.size() >= MAC_LIST_MAX_ROWS; }

    // The address texts in row order; row i (from 0) is numbered i + 1.
    const std::vector<std::string>& Rows() const { return m_rows; }

    // A row holds the text, ignoring case.
    bool Contains(std::string_view strMacText) const;

    // The typed address: MacListFull when the list holds 64 rows or more;
    // MacAddressInvalid when ReadMacText refuses the text; MacNotStation for an address
    // no station has (IsStationMac); MacDuplicate (the
    // address is dropped silently) when a row holds it already; Ok when it was added,
    // the rows sorted again.
    ERuleCheck Add(std::string_view strTyped);

    // Removes the rows at these indexes (from 0, any order, repeats and indexes past
    // the end ignored); the rows below move up. Returns how many went.
    std::size_t RemoveRows(std::span<const std::size_t> rows);

    void Clear() { m_rows.clear(); }

    // The list as the access point holds it, in table order, not sorted (at most
    // MAC_TABLE_CAPACITY entries are taken); what is no station (IsStationMac) is left out.
    void SetFromTable(std::span<const CMacAddress> table);

    // The rows as addresses, in row order: what is written back.
    std::vector<CMacAddress> ToTable() const;

    // Adds imported addresses: MacListFull when the list holds 64 rows or more;
    // MacNotStation (nothing added) when one of them is no station's address; otherwise only the
    // first 64 - Count() entries are looked at, those whose text a row holds already (ignoring
    // case) are skipped, the rest appended in file order, and the rows sorted.
    CMacImportResult AddImported(std::span<const CMacAddress> entries);

    // MacListFull before anything is read, then ReadMacImportFile and AddImported.
    CMacImportResult Import(std::istream& stream);
    CMacImportResult Import(const std::filesystem::path& path);

private:
    // Ascending byte order of the texts; numbers stay 1 to n in row order.
    void Sort();

    std::vector<std::string> m_rows;
};

} // namespace orvan
