#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Command.h"
#include "common/MacAddress.h"

namespace orvan::cli {

// A MAC address argument: 12 hexadecimal digits (0090D1000102), or the pairs joined by
// "-" as listed (00-90-D1-00-01-02) or by ":" as discover shows them; either case.
std::optional<CMacAddress> ParseMacArgument(std::string_view strText);

// mac ADDR list | filter on|off | add MAC... | remove MAC... | import FILE | clear:
// the MAC access control dialog's rules; a change writes the switch and the table and
// restarts the access point.
class CMacCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;

private:
    std::string m_strAddress;
    std::string m_strAction;
    std::vector<std::string> m_values;
    bool m_bYes = false;
};

} // namespace orvan::cli
