// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Command.h"
#include "common/MacAddress.h"

namespace orvan {
class CMacList;
struct CMacWriteOutcome;
} // namespace orvan

namespace orvan::cli {

class CAccessPoint;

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
    std::unique_ptr<CCommand> Clone() const override {
        return std::make_unique<CMacCommand>(*this);
    }
    void SetTarget(const std::string& strAddress, const std::string& strFile) override {
        m_strAddress = strAddress;
        (void)strFile;
    }

private:
    // The action's values (the switch, the addresses, the import file), read and checked
    // before the access point is opened; EXIT_DONE or the usage error reported.
    int CheckArguments(CCliContext& context);
    // The action applied to the table read; EXIT_DONE or the usage error reported. An
    // import's addresses that did not fit go to leftOut, as the list shows them.
    int EditList(CCliContext& context, const std::string& strAddress, CMacList& list,
                 std::vector<std::string>& leftOut) const;
    // Writes the switch and, when bWriteTable, the table; then the access point restarts.
    int WriteChange(CCliContext& context, CAccessPoint& accessPoint, bool bFilterOn,
                    const CMacList& list, bool bWriteTable) const;
    int ReportWriteFailure(CCliContext& context, CAccessPoint& accessPoint,
                           const CMacWriteOutcome& outcome, bool bWriteTable) const;

    std::string m_strAddress;
    std::string m_strAction;
    std::vector<std::string> m_values;
    bool m_bYes = false;

    std::optional<bool> m_obNewFilterOn;  // filter on|off
    std::vector<CMacAddress> m_addresses; // add, remove, import
};

} // namespace orvan::cli
