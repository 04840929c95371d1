// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"

#include <sstream>

#include <CLI/CLI.hpp>
#include <memory>
#include <regex>
#include <vector>

#include "cli/ApplyCommand.h"
#include "cli/BackupCommands.h"
#include "cli/CliContext.h"
#include "cli/Command.h"
#include "cli/DeviceCommands.h"
#include "cli/DiscoverCommand.h"
#include "cli/ExitStatus.h"
#include "cli/Fleet.h"
#include "cli/JournalCommands.h"
#include "cli/MacCommand.h"
#include "cli/NumberOption.h"
#include "cli/PasswdCommand.h"
#include "cli/SetCommand.h"
#include "cli/ShowCommand.h"
#include "cli/UpgradeCommand.h"
#include "cli/WepCommand.h"

namespace orvan::cli {

namespace {

// Printed at the end of --help through app.footer in RunCli; the exit statuses, password sources
// and journal paths it lists are what users rely on, so keep it in step with the code behind them.
const char* const FOOTER =
    "The password of an access point with firmware 1.4 or later comes from --password-file,\n"
    "else from the environment variable ORVANAP_PASSWORD, else from a prompt on the terminal;\n"
    "older firmware uses the default community. Passwords, pass phrases and keys are never\n"
    "taken from the command line and never printed.\n"
    "\n"
    "Exit status: 0 done; 1 the operation failed; 2 usage error (nothing was changed);\n"
    "3 the access point refused the password; 4 the access point did not answer (some\n"
    "access points do not answer a wrong password at all: then 4 may mean a wrong password).\n"
    "diff: 0 equal, 1 different, 2 or more trouble. A dry run whose plan would be refused: 2.\n"
    "With --json a failure prints an object whose \"error\" is a stable code; orvanap-cli(1)\n"
    "lists every code with its exit status.\n"
    "\n"
    "Numbers are whole numbers in decimal digits: 010, 0x8 and +8 are refused.\n"
    "\n"
    "Every write is planned first: --dry-run prints the plan (what changes, what cannot be\n"
    "written and why) and sends only reads. Before the first write the access point's\n"
    "settings are saved in the journal ($XDG_STATE_HOME/orvanap/journal, else\n"
    "~/.local/state/orvanap/journal; --no-journal writes without); afterwards they are read\n"
    "back. history, diff and undo use the journal.\n"
    "\n"
    "Every command but discover, history, diff and undo takes several addresses joined by\n"
    "commas, or --all or --inventory FILE in place of ADDR; the access points run in\n"
    "parallel (--jobs), each with its own result, and the exit status is the highest of\n"
    "theirs.\n"
    "\n"
    "For tests only: ORVANAP_FAST_TIMINGS=1 shortens every time-out and wait.";

// Builds one object of each command, in the order they are registered on the parser. RunCli calls
// it before app.parse, so the upgrade command is handed nTftpPort as the options stand at that
// point.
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
    commands.push_back(std::make_unique<CApplyCommand>());
    commands.push_back(std::make_unique<CHistoryCommand>());
    commands.push_back(std::make_unique<CDiffCommand>());
    commands.push_back(std::make_unique<CUndoCommand>());
    return commands;
}

// Whether --json is among the words, before a "--" that ends the options.
bool AsksForJson(const std::vector<std::string>& args) {
    // Starts at 1 to skip the program's own name. Stops at "--" because every later word is a
    // positional, so {"orvanap-cli", "show", "--", "--json"} gives false.
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i)
        if (args[i] == "--json")
            return true;
    return false;
}

// The commands that write to an access point, and so take --dry-run.
bool IsWritingCommand(const std::string& strName) {
    // These names must match the names the commands register. A writing command missing here gets
    // no --dry-run flag on its subcommand, so --dry-run after its name becomes a parse error.
    // reset is left out on purpose: RunCli refuses a dry run of it.
    static const char* const WRITING[] = {"set",      "wep",     "mac",  "passwd", "restore",
                                          "defaults", "upgrade", "undo", "apply"};
    for (const char* pszName : WRITING)
        if (strName == pszName)
            return true;
    return false;
}

} // namespace

namespace {

// Every option of the program and its commands, positionals included.
std::vector<const CLI::Option*> AllOptions(const CLI::App& app) {
    // get_subcommands with an empty filter returns every command. Only one level is walked, so
    // options of subcommands nested inside a command are not collected.
    std::vector<const CLI::Option*> options = app.get_options();
    for (const CLI::App* pCommand : app.get_subcommands({}))
        for (const CLI::Option* pOption : pCommand->get_options())
            options.push_back(pOption);
    return options;
}

// Whether strWord (up to a '=') is the name of an option of the program.
bool IsOptionName(const std::vector<const CLI::Option*>& options, const std::string& strWord) {
    // With no '=' present, find returns npos and the whole word is kept; "--port=80" becomes
    // "--port".
    const std::string strName = strWord.substr(0, strWord.find('='));
    for (const CLI::Option* pOption : options) {
        // Long names are stored without dashes, so the comparison adds "--" for long names and "-"
        // for short ones.
        for (const std::string& strLong : pOption->get_lnames())
            if (strName == "--" + strLong)
                return true;
        for (const std::string& strShort : pOption->get_snames())
            if (strName == "-" + strShort)
                return true;
    }
    return false;
}

// What an option takes, from its type name ("INT:INT in [1 - 65535]", "MODE:{off,64,128}").
std::string ExpectedValue(const CLI::Option& option) {
    // The part before the first colon is the base type and the part after it is the check. With no
    // colon, the check is empty and only the base is matched below.
    const std::string strType = option.get_type_name();
    const std::size_t nColon = strType.find(':');
    const std::string strBase = strType.substr(0, nColon);
    const std::string strCheck = nColon == std::string::npos ? "" : strType.substr(nColon + 1);
    std::smatch range;
    // Matches the description CLI::Range gives, so "INT in [1 - 65535]" gives "a whole number from
    // 1 to 65535".
    static const std::regex rangeCheck(R"(^INT in \[(-?\d+) - (-?\d+)\]$)");
    if (std::regex_match(strCheck, range, rangeCheck))
        return "a whole number from " + range[1].str() + " to " + range[2].str();
    // The size > 2 test leaves out "{}", which has no choices to list.
    if (strCheck.size() > 2 && strCheck.front() == '{' && strCheck.back() == '}') {
        std::string strChoices = strCheck.substr(1, strCheck.size() - 2);
        // Each step restarts two characters past the comma just replaced, which skips the inserted
        // ", ". So "off,64,128" becomes "off, 64, 128".
        for (std::size_t nComma = strChoices.find(','); nComma != std::string::npos;
             nComma = strChoices.find(',', nComma + 2))
            strChoices.replace(nComma, 1, ", ");
        return "one of " + strChoices;
    }
    // "N" is the type name given to --journal-keep.
    if (strBase == "INT" || strBase == "N")
        return "a whole number";
    if (strBase == "TEXT")
        return "a text";
    // Any other base type is shown as it stands; an empty type name gives "a value".
    return strBase.empty() ? "a value" : strBase;
}

// The option a parse error is about: CLI11 puts its name first ("NAME: ..."), or after
// "Could not convert: " or " for ", or "arguments to ".
const CLI::Option* OptionOfError(const std::vector<const CLI::Option*>& options,
                                 const std::string& strError) {
    // The first matching option is returned. Top-level options come first because AllOptions
    // collects them first. Options with an empty name are skipped, because an empty name would
    // match the start of every message.
    for (const CLI::Option* pOption : options) {
        const std::string strName = pOption->get_name();
        if (strName.empty())
            continue;
        if (strError.starts_with(strName + ":") ||
            strError.starts_with("Could not convert: " + strName + " = ") ||
            strError.ends_with(" for " + strName) ||
            strError.find(" arguments to " + strName + ",") != std::string::npos)
            return pOption;
    }
    return nullptr;
}

// What the parser refused, said without a word the user typed there: any word may be a
// password typed in the wrong place. Options of the program are named; other words are
// counted.
std::string UsageErrorSentence(const CLI::App& app, const CLI::ParseError& e) {
    // The raw CLI11 message is returned only for the three error kinds that carry names and no
    // user words. For every other kind, the sentence is rebuilt from the option the error is
    // about.
    const std::vector<const CLI::Option*> options = AllOptions(app);
    const std::string strError = e.what();
    // An ExtrasError lists the unmatched words after ": ". For example, extras "--port=80 hunter"
    // give "Unexpected arguments on the command line: --port, and 1 other word (not shown)." A
    // lone "-" counts as another word.
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        const std::size_t nColon = strError.find(": ");
        std::istringstream words(nColon == std::string::npos ? std::string()
                                                             : strError.substr(nColon + 2));
        std::string strWord;
        std::string strOptions;
        int nOthers = 0;
        while (words >> strWord) {
            if (strWord.size() > 1 && strWord[0] == '-' && IsOptionName(options, strWord))
                strOptions +=
                    (strOptions.empty() ? "" : " ") + strWord.substr(0, strWord.find('='));
            else
                ++nOthers;
        }
        std::string strSentence = "Unexpected arguments on the command line";
        if (!strOptions.empty())
            strSentence += ": " + strOptions;
        if (nOthers > 0)
            strSentence += (strOptions.empty() ? ": " : ", and ") + std::to_string(nOthers) +
                           (nOthers == 1 ? " other word (not shown)" : " other words (not shown)");
        return strSentence + ".";
    }
    // These name options and commands only.
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr ||
        dynamic_cast<const CLI::ExcludesError*>(&e) != nullptr ||
        dynamic_cast<const CLI::RequiresError*>(&e) != nullptr)
        return strError;
    // When no option can be found, nothing of the parser's message is shown.
    const CLI::Option* pOption = OptionOfError(options, strError);
    if (pOption == nullptr)
        return "The command line is not valid.";
    const std::string strName = pOption->get_name();
    // An option that takes no values, such as a flag, was given one.
    if (pOption->get_items_expected_max() == 0)
        return strName + " takes no value.";
    // A number in another form than decimal digits: named when it is written as a number.
    if (strError == strName + ": " + NOT_A_DECIMAL_NUMBER) {
        // Several commands have an option of that name: the value is the one refused.
        std::string strShown;
        // Looks at every option with this name, across the program and its commands, and shows the
        // first stored result that is not a decimal number.
        for (const CLI::Option* pNamed : options)
            if (pNamed->get_name() == strName)
                for (const std::string& strResult : pNamed->results())
                    if (strShown.empty() && !IsDecimalNumber(strResult))
                        strShown = ShownNumberText(strResult);
        return "The value of " + strName + (strShown.empty() ? "" : ", " + strShown + ",") +
               " is not valid: expected " + ExpectedValue(*pOption) +
               " in decimal digits, without a leading zero, sign, space or prefix such as 0x.";
    }
    // Options that take several values get "A value of", since only one of them may be wrong.
    const bool bValues = pOption->get_expected_max() > 1;
    // ArgumentMismatch means the wrong number of values was given, not a wrong value.
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr)
        return strName + (bValues ? " takes " : " takes one value, ") + ExpectedValue(*pOption) +
               ".";
    return std::string(bValues ? "A value of " : "The value of ") + strName +
           " is not valid: expected " + ExpectedValue(*pOption) + ".";
}

} // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           const CCliEnvironment& environment) {
    CCliContext context(out, err, environment);
    CLI::App app{"Manage OrvanAP wireless access points over SNMP.", PROGRAM_NAME};
    // Exactly one command must be given; without one, parse throws and the run ends as a usage
    // error.
    app.require_subcommand(1);
    // Global options may also follow the command's name.
    app.fallthrough();
    app.footer(FOOTER);
    app.set_version_flag("--version", std::string(PROGRAM_NAME) + " " + ORVANAP_VERSION,
                         "Show the version and exit");
    CGlobalOptions& options = context.Options();
    // AddNumberOption accepts decimal digits only, and the range check then bounds the value.
    // capture_default_str shows the default in --help.
    AddNumberOption(app, "--port", options.nPort, "UDP port of the access points' SNMP agents")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    AddNumberOption(app, "--tftp-port", options.nTftpPort,
                    "UDP port the access points take firmware images on")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    app.add_option("--discovery-address", options.strDiscoveryAddress,
                   "Where discover broadcasts its request")
        ->type_name("ADDR")
        ->capture_default_str();
    // With allow_extra_args(false), each --interface takes exactly one name; to give several
    // interfaces, repeat the option.
    app.add_option("--interface", options.interfaces,
                   "Send the default discovery broadcast out of this interface only (repeatable; "
                   "default: every interface that can broadcast)")
        ->type_name("NAME")
        ->allow_extra_args(false);
    app.add_flag("--json", options.bJson, "Machine-readable output (JSON) on standard output");
    app.add_option("--password-file", options.strPasswordFile,
                   "File whose first line is the access point's password")
        ->type_name("FILE");
    app.add_flag("--dry-run", options.bDryRun,
                 "Writing commands: print the plan and send only reads");
    app.add_flag("--no-journal", options.bNoJournal,
                 "Write without saving the access point's settings in the journal first");
    AddNumberOption(app, "--journal-keep", options.nJournalKeep,
                    "Snapshots the journal keeps per access point")
        ->type_name("N")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();

    // commands owns the command objects, and registered keeps raw pointers into it. Both live
    // until RunCli returns.
    std::vector<std::unique_ptr<CCommand>> commands = AllCommands(context);
    std::vector<std::pair<CLI::App*, CCommand*>> registered;
    CFleetOptions fleetOptions;
    for (const auto& pCommand : commands) {
        CLI::App* pCommandApp = pCommand->Register(app);
        // The flag is bound to the same options.bDryRun as the global --dry-run, so it takes
        // effect whether given before or after the command's name.
        if (IsWritingCommand(pCommandApp->get_name()))
            pCommandApp->add_flag("--dry-run", options.bDryRun,
                                  "Print the plan (what would change, what cannot be written "
                                  "and why) and send only reads; exit 0 even when the plan is "
                                  "refused");
        // All fleet commands share one CFleetOptions; only the parsed command's values are used.
        if (IsFleetCommand(pCommandApp->get_name()))
            RegisterFleetOptions(*pCommandApp, fleetOptions);
        registered.emplace_back(pCommandApp, pCommand.get());
    }

    // std::max keeps a negative argc from building a vector with a bad range. fleetArgv holds
    // c_str pointers into args, so args must stay unchanged until parsing is over.
    const std::vector<std::string> args =
        WithFleetStandIn(std::vector<std::string>(argv, argv + std::max(argc, 0)));
    std::vector<const char*> fleetArgv;
    for (const std::string& strArg : args)
        fleetArgv.push_back(strArg.c_str());
    try {
        app.parse(static_cast<int>(fleetArgv.size()), fleetArgv.data());
    } catch (const CLI::ParseError& e) {
        // Help and the version are a success; every other parse error is a usage error.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
            return app.exit(e, out, err) == 0 ? EXIT_DONE : EXIT_USAGE;
        // The parser stopped where it found the fault: --json after it counts as well.
        options.bJson = options.bJson || AsksForJson(args);
        // The usage failure goes through context.Fail, so with --json an error object is printed
        // as well.
        const int nStatus = context.Fail(ECliFailure::Usage, UsageErrorSentence(app, e));
        err << "Run orvanap-cli --help (or COMMAND --help) for the options.\n";
        return nStatus;
    }
    // The first subcommand that was parsed runs, and its result ends RunCli; subcommands that were
    // not parsed are skipped.
    for (const auto& [pApp, pCommand] : registered) {
        if (!pApp->parsed())
            continue;
        // A restart has no plan to show: a dry run of it would restart the access point.
        if (options.bDryRun && pApp->get_name() == "reset")
            return context.Fail(ECliFailure::Usage, "reset has no plan to show, so it takes no "
                                                    "--dry-run; nothing was sent.");
        // Prepare runs before any fleet dispatch. A status other than EXIT_DONE stops the run
        // before anything is sent.
        if (const int nPrepared = pCommand->Prepare(context); nPrepared != EXIT_DONE)
            return nPrepared;
        // When RunFleetCommand gives no status, the command runs once through Execute below.
        if (IsFleetCommand(pApp->get_name()))
            if (const std::optional<int> nFleetStatus =
                    RunFleetCommand(context, *pApp, *pCommand, fleetOptions))
                return *nFleetStatus;
        return pCommand->Execute(context);
    }
    // Reached only when no registered command was parsed.
    return context.Fail(ECliFailure::Usage, "The command line is not valid.");
}

} // namespace orvan::cli
