// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

// Every number orvanap-cli takes on its command line is a decimal whole number as people
// write it. CLI11 alone would read 010 as octal 8 and 0x6 as 6, and take "+5" and " 5".

namespace orvan::cli {

// What the number check says when it refuses a value (after the option's name).
inline constexpr const char* NOT_A_DECIMAL_NUMBER = "not a decimal whole number";

// Whether the text is written as a decimal whole number: digits only, and no leading zero
// but in 0 itself (no sign, space, or prefix such as 0x).
bool IsDecimalNumber(std::string_view strText);

// The check every number option carries before any other.
CLI::Validator DecimalNumber();

// Adds a number option: its value must be a decimal whole number; range checks and the
// like follow on the option returned.
template <typename T>
CLI::Option* AddNumberOption(CLI::App& app, const std::string& strName, T& value,
                             const std::string& strDescription) {
    return app.add_option(strName, value, strDescription)->check(DecimalNumber());
}

// The value refused, quoted, when it is short and written as a number ("0100", "0x6",
// "+5"): anything else may be a password typed in the wrong place and is not shown.
std::string ShownNumberText(std::string_view strText);

} // namespace orvan::cli
