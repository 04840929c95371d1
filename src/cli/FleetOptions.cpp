// SPDX-License-Identifier: GPL-3.0-or-later
#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/Fleet.h"
#include "cli/NumberOption.h"

// The fleet's side of the parser: which commands take several access points, their
// options, and ADDR's stand-in when --all or --inventory names them.

namespace orvan::cli {

namespace {

// IsFleetCommand and WithFleetStandIn both match command names against this list.
const char* const FLEET_COMMANDS[] = {"show",     "set",    "wep",     "mac",     "passwd", "reset",
                                      "defaults", "backup", "restore", "upgrade", "apply"};
// The program's options that take a value.
const char* const GLOBAL_VALUE_OPTIONS[] = {"--port",      "--tftp-port",     "--discovery-address",
                                            "--interface", "--password-file", "--journal-keep"};

// The match is on the whole word, so "--port=80" is not one of GLOBAL_VALUE_OPTIONS and
// CommandIndex skips it as a single option.
template <std::size_t N> bool IsOneOf(const std::string& strArg, const char* const (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* pszName) { return strArg == pszName; });
}

// Where the command's name stands: the first word that is neither an option of the
// program nor an option's value.
std::size_t CommandIndex(const std::vector<std::string>& args) {
    // The search starts at 1, past the program's name; "--" ends it with no command found.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& strArg = args[i];
        if (strArg == "--")
            break;
        // The word after one of these options is its value and is skipped: in "prog --port 8080
        // show --all", 8080 is skipped and "show" at index 3 is the command.
        if (IsOneOf(strArg, GLOBAL_VALUE_OPTIONS)) {
            ++i;
            continue;
        }
        // Any other word starting with '-' is taken as an option without a value; an empty word
        // counts as the command.
        if (!strArg.empty() && strArg[0] == '-')
            continue;
        return i;
    }
    return std::string::npos;
}

} // namespace

bool IsFleetCommand(const std::string& strName) {
    return IsOneOf(strName, FLEET_COMMANDS);
}

void RegisterFleetOptions(CLI::App& command, CFleetOptions& options) {
    // The _no_throw lookups leave commands without ADDR or FILE as they are.
    if (CLI::Option* pAddress = command.get_option_no_throw("ADDR"))
        pAddress->description("The access point's IP address, or several joined by commas");
    if (CLI::Option* pFile = command.get_option_no_throw("FILE"))
        pFile->description(pFile->get_description() +
                           "; for several access points a folder, with a file each named by its "
                           "MAC address");
    CLI::Option* pAll = command.add_flag(
        "--all", options.bAll,
        "Every access point discovery finds (in place of ADDR; the discovery options apply)");
    CLI::Option* pInventory =
        command
            .add_option("--inventory", options.strInventory,
                        "The access points in FILE (in place of ADDR): what discover --json "
                        "or a fleet run's --json prints, or one address a line")
            ->type_name("FILE");
    // The parser refuses --all and --inventory together.
    pAll->excludes(pInventory);
    // needs makes --failed-only without --inventory a parse error.
    command
        .add_flag("--failed-only", options.bFailedOnly,
                  "Of the --inventory a fleet run printed with --json, only the access points "
                  "that did not succeed (failed or not started)")
        ->needs(pInventory);
    // The parser refuses any --jobs outside 1 to FLEET_MAX_JOBS.
    AddNumberOption(command, "--jobs", options.nJobs,
                    "At most N access points at once (default " +
                        std::to_string(FLEET_DEFAULT_JOBS) + ")")
        ->type_name("N")
        ->check(CLI::Range(1, FLEET_MAX_JOBS));
    command
        .add_option("--password-map", options.strPasswordMap,
                    "Passwords by access point: lines \"MAC-or-IP password\" in FILE, which "
                    "only its owner may read")
        ->type_name("FILE");
}

std::vector<std::string> WithFleetStandIn(std::vector<std::string> args) {
    // Without a command word, or for a command that is not a fleet command, the arguments come
    // back unchanged.
    const std::size_t nCommand = CommandIndex(args);
    if (nCommand == std::string::npos || !IsFleetCommand(args[nCommand]))
        return args;
    for (std::size_t i = nCommand + 1; i < args.size(); ++i) {
        if (args[i] == "--")
            break;
        if (args[i] == "--all" || args[i] == "--inventory" || args[i].starts_with("--inventory=")) {
            // apply's ADDR follows its TEMPLATE: the stand-in goes last, where no option
            // takes it for its value.
            if (args[nCommand] == "apply")
                args.push_back(FLEET_STAND_IN);
            else
                args.insert(args.begin() + static_cast<std::ptrdiff_t>(nCommand) + 1,
                            FLEET_STAND_IN);
            break;
        }
    }
    return args;
}

} // namespace orvan::cli
