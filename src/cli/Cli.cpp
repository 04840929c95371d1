#include "cli/Cli.h"

#include <sstream>

#include <CLI/CLI.hpp>
#include <memory>
#include <vector>

#include "cli/BackupCommands.h"
#include "cli/CliContext.h"
#include "cli/Command.h"
#include "cli/DeviceCommands.h"
#include "cli/DiscoverCommand.h"
#include "cli/ExitStatus.h"
#include "cli/MacCommand.h"
#include "cli/PasswdCommand.h"
#include "cli/SetCommand.h"
#include "cli/ShowCommand.h"
#include "cli/UpgradeCommand.h"
#include "cli/WepCommand.h"

namespace orvan::cli {

namespace {

const char* const FOOTER =
    "The password of an access point with firmware 1.4 or later comes from --password-file,\n"
    "else from the environment variable ORVANAP_PASSWORD, else from a prompt on the terminal;\n"
    "older firmware uses the default community. Passwords, pass phrases and keys are never\n"
    "taken from the command line and never printed.\n"
    "\n"
    "Exit status: 0 done; 1 the operation failed; 2 usage error (nothing was changed);\n"
    "3 the access point refused the password; 4 the access point did not answer.\n"
    "\n"
    "For tests only: ORVANAP_FAST_TIMINGS=1 shortens every time-out and wait.";

std::vector<std::unique_ptr<CCommand>> AllCommands(CCliContext& context) {
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CDiscoverCommand>());
    commands.push_back(std::make_unique<CShowCommand>());
    commands.push_back(std::make_unique<CSetCommand>());
    commands.push_back(std::make_unique<CWepCommand>());
    commands.push_back(std::make_unique<CMacCommand>());
    commands.push_back(std::make_unique<CPasswdCommand>());
    commands.push_back(std::make_unique<CResetCommand>());
    commands.push_back(std::make_unique<CDefaultsCommand>());
    commands.push_back(std::make_unique<CBackupCommand>());
    commands.push_back(std::make_unique<CRestoreCommand>());
    commands.push_back(std::make_unique<CUpgradeCommand>(context.Options().nTftpPort));
    return commands;
}

} // namespace

namespace {

// Words the parser did not expect may be a secret typed on the command line: the
// sentence names the unexpected options only and counts the other words.
std::string UsageErrorSentence(const CLI::ParseError& e) {
    if (dynamic_cast<const CLI::ExtrasError*>(&e) == nullptr)
        return e.what();
    std::string strText = e.what();
    const std::size_t nColon = strText.find(": ");
    std::istringstream words(nColon == std::string::npos ? std::string()
                                                         : strText.substr(nColon + 2));
    std::string strWord;
    std::string strOptions;
    int nOthers = 0;
    while (words >> strWord) {
        if (strWord.size() > 1 && strWord[0] == '-') {
            strOptions += (strOptions.empty() ? "" : " ") + strWord.substr(0, strWord.find('='));
        } else {
            ++nOthers;
        }
    }
    std::string strSentence = "Unexpected arguments on the command line";
    if (!strOptions.empty())
        strSentence += ": " + strOptions;
    if (nOthers > 0)
        strSentence += (strOptions.empty() ? ": " : ", and ") + std::to_string(nOthers) +
                       (nOthers == 1 ? " other word (not shown)" : " other words (not shown)");
    return strSentence + ".";
}

} // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           const CCliEnvironment& environment) {
    CCliContext context(out, err, environment);
    CLI::App app{"Manage OrvanAP wireless access points over SNMP.", PROGRAM_NAME};
    app.require_subcommand(1);
    // Global options may also follow the command's name.
    app.fallthrough();
    app.footer(FOOTER);
    CGlobalOptions& options = context.Options();
    app.add_option("--port", options.nPort, "UDP port of the access points' SNMP agents")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    app.add_option("--tftp-port", options.nTftpPort,
                   "UDP port the access points take firmware images on")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    app.add_option("--discovery-address", options.strDiscoveryAddress,
                   "Where discover broadcasts its request")
        ->type_name("ADDR")
        ->capture_default_str();
    app.add_flag("--json", options.bJson, "Machine-readable output (JSON) on standard output");
    app.add_option("--password-file", options.strPasswordFile,
                   "File whose first line is the access point's password")
        ->type_name("FILE");

    std::vector<std::unique_ptr<CCommand>> commands = AllCommands(context);
    std::vector<std::pair<CLI::App*, CCommand*>> registered;
    for (const auto& pCommand : commands)
        registered.emplace_back(pCommand->Register(app), pCommand.get());

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help is a success; every other parse error is a usage error.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(e, out, err) == 0 ? EXIT_DONE : EXIT_USAGE;
        err << "orvanap-cli: " << UsageErrorSentence(e) << "\n"
            << "Run orvanap-cli --help (or COMMAND --help) for the options.\n";
        return EXIT_USAGE;
    }
    for (const auto& [pApp, pCommand] : registered)
        if (pApp->parsed())
            return pCommand->Execute(context);
    return EXIT_USAGE;
}

} // namespace orvan::cli
