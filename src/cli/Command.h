// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace CLI {
class App;
}

// One command of orvanap-cli: its options, and what it does with them.

namespace orvan::cli {

class CCliContext;

class CCommand {
public:
    virtual ~CCommand() = default;

    // Adds the command and its options to the parser; returns the command's parser.
    virtual CLI::App* Register(CLI::App& app) = 0;
    // What the command reads and checks once, before any access point is asked anything
    // (for several, before the run begins); EXIT_DONE or the failure reported.
    virtual int Prepare(CCliContext& context) {
        (void)context;
        return 0;
    }
    // Runs the command with the options parsed; returns the exit status.
    virtual int Execute(CCliContext& context) = 0;

    // The commands that work on one access point, and so on several: a copy with the
    // options as parsed, which runs on the access point SetTarget names (ADDR, and FILE for
    // backup and restore). Nothing for the others.
    virtual std::unique_ptr<CCommand> Clone() const { return nullptr; }
    virtual void SetTarget(const std::string& strAddress, const std::string& strFile) {
        (void)strAddress;
        (void)strFile;
    }
};

// Prints a JSON value on standard output, two-space indented; never throws on text
// that is not UTF-8. Texts go in through JsonDeviceText and JsonOutsideText.
void PrintJson(CCliContext& context, const nlohmann::ordered_json& value);

// "on" / "off" texts of a switch and back.
const char* OnOff(bool bOn);

} // namespace orvan::cli
