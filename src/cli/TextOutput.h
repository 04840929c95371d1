// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The one way text reaches standard output and standard error. Text an access point
// sent is untrusted Latin-1: tables show it on one line with control characters escaped
// and cut when long; JSON holds it whole, as UTF-8. Outside text (paths, arguments) is
// shown escaped on a terminal and made valid UTF-8 in JSON.

namespace orvan::cli {

// A cell of a table: text an access point sent, or one of our own.
class CCell {
public:
    // Latin-1 from the access point: escaped, cut with a mark when long.
    static CCell Device(std::string_view strLatin1);
    // Our own text, or a path or an argument (UTF-8 or not): escaped, whole.
    static CCell Own(std::string_view strText);

    const std::string& Shown() const { return m_strShown; }

private:
    explicit CCell(std::string strShown) : m_strShown(std::move(strShown)) {}
    std::string m_strShown;
};

using CTableRow = std::vector<CCell>;

// Columns padded to their widest cell, two spaces apart.
void PrintTable(std::ostream& out, const std::vector<CTableRow>& rows);

// Device text for JSON: the whole value as UTF-8.
nlohmann::ordered_json JsonDeviceText(std::string_view strLatin1);
// A path or an argument for JSON: valid UTF-8 (bytes of invalid sequences become U+FFFD).
nlohmann::ordered_json JsonOutsideText(std::string_view strText);

// A path, an argument or a whole message for a terminal: control characters and bytes
// that are not UTF-8 escaped.
std::string TerminalText(std::string_view strText);
// Device text inside a sentence for a terminal: escaped, cut when long.
std::string TerminalDeviceText(std::string_view strLatin1);

} // namespace orvan::cli
