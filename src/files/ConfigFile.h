// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

// The backup configuration file: a header line, then one line per setting,
//   key = "value"<CR><LF>
// with no escaping. CConfigFile is the key look-up reader; CBackupWriter (BackupWriter.h)
// writes the same format.

namespace orvan {

inline constexpr const char* BACKUP_FILE_HEADER = "[Brisca Backup Configuration]";

// Limits of the format. A longer line is skipped by the reader as if it were a comment;
// a longer key is never found; a longer value counts as missing (a cut-off password or
// SSID would be restored wrong without anyone noticing). The writer refuses what the
// reader could not give back.
inline constexpr std::size_t CONFIG_MAX_LINE_LENGTH = 199;
inline constexpr std::size_t CONFIG_MAX_KEY_LENGTH = 35;
inline constexpr std::size_t CONFIG_MAX_VALUE_LENGTH = 35;
// A real backup is well under 100 KiB (2000 table lines); anything bigger is not one.
inline constexpr std::uintmax_t CONFIG_MAX_FILE_SIZE = 1024 * 1024;

// The community is stored with every byte XORed with 0x10; the same call undoes it.
std::string ScrambleCommunity(const std::string& strText);

// Whether the reader gives this key / value back unchanged: keys of 1 to 35 characters
// without '=', blanks, line ends or zero bytes; values of at most 35 characters without
// line ends or zero bytes. Double quotes inside a value are fine: the reader takes the
// value up to the last quote of its line (a scrambled '2' is a double quote).
bool IsStorableKey(const std::string& strKey);
bool IsStorableValue(const std::string& strValue);

// One line of the file: key, " = ", the value in double quotes, CR LF.
std::string FormatKeyValueLine(const std::string& strKey, const std::string& strValue);

class CConfigFile {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Reads the whole file, opened for reading only. A file that cannot be opened or
    // read, that is not a regular file, or that is larger than CONFIG_MAX_FILE_SIZE is
    // refused: the reader then holds no text, every look-up gives its default, and
    // GetError says why.
    explicit CConfigFile(const std::string& strPath);
    // A reader over text already in memory (the same rules as for a file's bytes).
    static CConfigFile FromText(std::string strText);

    bool IsLoaded() const { return m_bLoaded; }
    std::error_code GetError() const { return m_error; }

    // The value of the first data line whose key is strKey: the line must begin with the
    // key, then optional blanks, then '=' (so key "1" never finds line "10"). The value
    // runs from the first double quote after the '=' to the last double quote of the
    // line. strDefault when there is no such line, when the first such line has no
    // quoted value, or when the value is longer than CONFIG_MAX_VALUE_LENGTH.
    std::string GetValue(const std::string& strKey, const std::string& strDefault) const;

    // Whether a data line for strKey exists, whatever its value holds.
    bool HasKey(const std::string& strKey) const;

    // Moves past the line at nPos to the next data line (lines end with CR LF; comment
    // lines beginning with ';', empty lines, lines longer than CONFIG_MAX_LINE_LENGTH and
    // a line after one that ends in LF alone are passed over), copies it without its line
    // end (CR, or LF alone) to strLine and returns the position of the byte that ended
    // it; npos at the end of the text. Starting at 0 never yields the first line of the
    // text.
    std::size_t NextLine(std::size_t nPos, std::string& strLine) const;

private:
    CConfigFile() = default;
    void SetText(std::string strText);

    bool m_bLoaded = false;
    std::string m_strText; // up to its first zero byte, which ends the text
    std::error_code m_error;
};

} // namespace orvan
