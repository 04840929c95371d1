// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TextOutput.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "rules/DeviceText.h"

namespace orvan::cli {

// The shown form comes from DisplayDeviceText, which escapes and cuts; the cell keeps only that
// result.
CCell CCell::Device(std::string_view strLatin1) {
    return CCell(DisplayDeviceText(strLatin1));
}

// DisplayOutsideText escapes the text but keeps it whole, so a long path is never cut.
CCell CCell::Own(std::string_view strText) {
    return CCell(DisplayOutsideText(strText));
}

// Two passes: the first finds each column's widest cell, measured with Utf8Length rather than in
// bytes. Rows may differ in length, so the widths grow to match the longest row.
void PrintTable(std::ostream& out, const std::vector<CTableRow>& rows) {
    std::vector<std::size_t> widths;
    for (const CTableRow& row : rows) {
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], Utf8Length(row[i].Shown()));
    }
    for (const CTableRow& row : rows) {
        std::string strLine;
        for (std::size_t i = 0; i < row.size(); ++i) {
            strLine += row[i].Shown();
            // The last cell of a row is not padded, so lines have no trailing spaces. Otherwise a
            // 2-character cell in a column 5 wide gets 5 - 2 + 2 = 5 spaces.
            if (i + 1 < row.size())
                strLine += std::string(widths[i] - Utf8Length(row[i].Shown()) + 2, ' ');
        }
        out << strLine << '\n';
    }
}

nlohmann::ordered_json JsonDeviceText(std::string_view strLatin1) {
    return Utf8FromLatin1(strLatin1);
}

nlohmann::ordered_json JsonOutsideText(std::string_view strText) {
    return ValidUtf8(strText);
}

std::string TerminalText(std::string_view strText) {
    return DisplayOutsideText(strText);
}

std::string TerminalDeviceText(std::string_view strLatin1) {
    return DisplayDeviceText(strLatin1);
}

} // namespace orvan::cli
