#pragma once

#include "cli/Command.h"

namespace orvan::cli {

// discover [--polls N]: the list view's discovery cycle; a table or a JSON array.
class CDiscoverCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;

private:
    int m_nPolls = 0; // 0: the list view's number of polls
};

} // namespace orvan::cli
