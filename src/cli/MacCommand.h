#pragma once

#include <string>
#include <vector>

#include "cli/Command.h"

namespace orvan::cli {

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
