// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/NumberOption.h"

#include <algorithm>
#include <regex>

namespace orvan::cli {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Longer than any number an option takes, with a sign and a prefix.
constexpr std::size_t MAX_SHOWN_CHARS = 9;

} // namespace

bool IsDecimalNumber(std::string_view strText) {
    if (strText.empty() || !std::all_of(strText.begin(), strText.end(), IsDigit))
        return false;
    return strText == "0" || strText.front() != '0';
}

CLI::Validator DecimalNumber() {
    // No description: the option's type name stays as its range check words it.
    return CLI::Validator(
        [](std::string& strValue) {
            return IsDecimalNumber(strValue) ? std::string() : std::string(NOT_A_DECIMAL_NUMBER);
        },
        std::string(), "DECIMAL");
}

std::string ShownNumberText(std::string_view strText) {
    static const std::regex number(R"(^[ \t]*[+-]?(0[xXoObB][0-9A-Fa-f]+|[0-9]+)[ \t]*$)");
    const std::string strValue(strText);
    if (strValue.size() > MAX_SHOWN_CHARS || !std::regex_match(strValue, number))
        return {};
    return "\"" + strValue + "\"";
}

} // namespace orvan::cli
