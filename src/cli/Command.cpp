// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Command.h"

#include <nlohmann/json.hpp>

#include "cli/CliContext.h"

namespace orvan::cli {

void PrintJson(CCliContext& context, const nlohmann::ordered_json& value) {
    // Every text is converted to UTF-8 before it gets here; should one slip through, its
    // bad bytes become U+FFFD rather than an exception.
    context.Out() << value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << '\n';
    context.JsonPrinted(value);
}

const char* OnOff(bool bOn) {
    return bOn ? "on" : "off";
}

} // namespace orvan::cli
