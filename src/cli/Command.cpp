#include "cli/Command.h"

#include <nlohmann/json.hpp>

#include "cli/CliContext.h"

namespace orvan::cli {

void PrintJson(CCliContext& context, const nlohmann::ordered_json& value) {
    context.Out() << value.dump(2) << '\n';
}

const char* OnOff(bool bOn) {
    return bOn ? "on" : "off";
}

} // namespace orvan::cli
