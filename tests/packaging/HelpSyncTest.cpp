// SPDX-License-Identifier: GPL-3.0-or-later
// The man pages and orvanap-cli's shell completion against the programs' own --help: every
// option and command the help names is in them, and every option they name is in the help,
// so that neither can drift from the programs. The man pages pass mandoc's lint.

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/ProcessRunner.h"

namespace {

const std::string SOURCE_DIR = ORVANAP_SOURCE_DIR;
const std::string MAN_DIR = SOURCE_DIR + "/docs/man";
const std::string BASH_COMPLETION = SOURCE_DIR + "/packaging/completion/orvanap-cli.bash";
const std::string ZSH_COMPLETION = SOURCE_DIR + "/packaging/completion/_orvanap-cli";

struct CRun {
    int nStatus = -1;
    std::string strOut;
};

// A shell command's standard output and exit status; a stuck command ends after a minute.
CRun RunShell(const std::string& strCommand) {
    const orvan::test::CProgramRun program =
        orvan::test::RunProgram({{"/bin/sh", "-c", strCommand}}, 60000);
    // Standard error goes on to the test's, as a shell's would.
    std::cerr << program.strErr;
    return {program.nStatus, program.strOut};
}

std::string ReadFile(const std::string& strPath) {
    std::ifstream file(strPath);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& strText) {
    std::vector<std::string> lines;
    std::istringstream stream(strText);
    for (std::string strLine; std::getline(stream, strLine);)
        lines.push_back(strLine);
    return lines;
}

struct CHelp {
    std::set<std::string> options;
    std::vector<std::string> commands;
};

// CLI11's help: "  -h,--help ..." under "Options:", "  name  text" under "Subcommands:".
void AddCli11Help(const std::string& strText, CHelp& help) {
    static const std::regex option(R"(^  (?:(-[A-Za-z]),)?(--[a-z][a-z0-9-]*))");
    static const std::regex command(R"(^  ([a-z][a-z0-9-]*)  )");
    std::string strSection;
    for (const std::string& strLine : Lines(strText)) {
        std::smatch match;
        if (!strLine.empty() && strLine.back() == ':' && strLine[0] != ' ')
            strSection = strLine;
        else if (strSection == "Options:" && std::regex_search(strLine, match, option)) {
            if (match[1].matched)
                help.options.insert(match[1]);
            help.options.insert(match[2]);
        } else if (strSection == "Subcommands:" && std::regex_search(strLine, match, command))
            help.commands.push_back(match[1]);
    }
}

// Qt's help: "  -h, --help  text" and "  --port <N>  text".
CHelp QtHelp(const std::string& strText) {
    static const std::regex option(R"(^  (?:(-[A-Za-z]), )?(--[a-z][a-z0-9-]*))");
    CHelp help;
    for (const std::string& strLine : Lines(strText)) {
        std::smatch match;
        if (std::regex_search(strLine, match, option)) {
            if (match[1].matched)
                help.options.insert(match[1]);
            help.options.insert(match[2]);
        }
    }
    return help;
}

// A man page's options: the arguments of every Fl macro ("Fl -port" is --port, "Fl h"
// is -h, "Fl h | -help" both), and the words of every Cm macro.
struct CManPage {
    std::set<std::string> options;
    std::set<std::string> words;
};

CManPage ReadManPage(const std::string& strPath) {
    static const std::regex macro("^[A-Z][a-z][a-z]?$");
    CManPage page;
    for (const std::string& strLine : Lines(ReadFile(strPath))) {
        if (strLine.empty() || strLine[0] != '.')
            continue;
        std::istringstream tokens(strLine.substr(1));
        std::string strMacro;
        for (std::string strToken; tokens >> strToken;) {
            if (std::regex_match(strToken, macro)) {
                strMacro = strToken;
                continue;
            }
            // Punctuation after a macro's words is mdoc's delimiter, never an argument.
            if (strToken == "|" || strToken == "..." ||
                strToken.find_first_not_of(".,:;()[]?!") == std::string::npos)
                continue;
            if (strMacro == "Fl")
                page.options.insert("-" + strToken);
            else if (strMacro == "Cm")
                page.words.insert(strToken);
        }
    }
    return page;
}

// The long options a completion script names.
std::set<std::string> LongOptionsIn(const std::string& strText) {
    static const std::regex option(R"((?:^|[^A-Za-z0-9-])(--[a-z][a-z0-9-]*[a-z0-9]))");
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(strText.begin(), strText.end(), option);
         it != std::sregex_iterator(); ++it)
        options.insert((*it)[1]);
    return options;
}

// A word of a completion script, standing alone ("-y", "--yes", "discover").
bool NamesWord(const std::string& strText, const std::string& strWord) {
    // The words are letters and hyphens, nothing a pattern would read otherwise.
    const std::regex word("(?:^|[\\s\"'(){},|=])" + strWord + "(?=[\\s\"'(){},|\\[=:]|$)");
    return std::regex_search(strText, word);
}

#ifdef ORVANAP_CLI_PATH
CHelp CliHelp() {
    CHelp help;
    const CRun top = RunShell(std::string(ORVANAP_CLI_PATH) + " --help");
    EXPECT_EQ(top.nStatus, 0);
    AddCli11Help(top.strOut, help);
    for (const std::string& strCommand : std::vector<std::string>(help.commands)) {
        const CRun run = RunShell(std::string(ORVANAP_CLI_PATH) + " " + strCommand + " --help");
        EXPECT_EQ(run.nStatus, 0) << strCommand;
        CHelp commandHelp;
        AddCli11Help(run.strOut, commandHelp);
        EXPECT_FALSE(commandHelp.options.empty()) << strCommand;
        help.options.insert(commandHelp.options.begin(), commandHelp.options.end());
    }
    return help;
}

#endif

void ExpectSameOptions(const std::set<std::string>& help, const std::set<std::string>& other,
                       const std::string& strWhere) {
    for (const std::string& strOption : help)
        EXPECT_TRUE(other.count(strOption)) << strOption << " is missing from " << strWhere;
    for (const std::string& strOption : other)
        EXPECT_TRUE(help.count(strOption))
            << strWhere << " names " << strOption << ", which --help does not";
}

} // namespace

#ifdef ORVANAP_CLI_PATH
TEST(HelpSync, CliManPageHasEveryCommandAndOption) {
    const CHelp help = CliHelp();
    ASSERT_GE(help.commands.size(), 11u);
    ASSERT_GE(help.options.size(), 20u);
    const CManPage page = ReadManPage(MAN_DIR + "/orvanap-cli.1");
    ExpectSameOptions(help.options, page.options, "orvanap-cli.1");
    for (const std::string& strCommand : help.commands)
        EXPECT_TRUE(page.words.count(strCommand)) << strCommand << " is missing from orvanap-cli.1";
}

TEST(HelpSync, CliCompletionsHaveEveryCommandAndOption) {
    const CHelp help = CliHelp();
    std::set<std::string> longOptions;
    for (const std::string& strOption : help.options)
        if (strOption.rfind("--", 0) == 0)
            longOptions.insert(strOption);
    for (const std::string& strPath : {BASH_COMPLETION, ZSH_COMPLETION}) {
        SCOPED_TRACE(strPath);
        const std::string strScript = ReadFile(strPath);
        ASSERT_FALSE(strScript.empty());
        ExpectSameOptions(longOptions, LongOptionsIn(strScript), strPath);
        for (const std::string& strOption : help.options)
            EXPECT_TRUE(NamesWord(strScript, strOption)) << strOption;
        for (const std::string& strCommand : help.commands)
            EXPECT_TRUE(NamesWord(strScript, strCommand)) << strCommand;
    }
}

#endif

TEST(HelpSync, SimulatorManPageHasEveryOption) {
    const CRun run = RunShell(std::string(ORVANAP_SIM_PATH) + " --help");
    ASSERT_EQ(run.nStatus, 0);
    CHelp help;
    AddCli11Help(run.strOut, help);
    ASSERT_GE(help.options.size(), 10u);
    ExpectSameOptions(help.options, ReadManPage(MAN_DIR + "/orvanap-sim.1").options,
                      "orvanap-sim.1");
}

#ifdef ORVANAP_GUI_PATH
TEST(HelpSync, DesktopProgramManPageHasEveryOption) {
    const CRun run = RunShell("env QT_QPA_PLATFORM=offscreen " + std::string(ORVANAP_GUI_PATH) +
                              " --help 2>/dev/null");
    ASSERT_EQ(run.nStatus, 0);
    const CHelp help = QtHelp(run.strOut);
    ASSERT_GE(help.options.size(), 6u);
    ExpectSameOptions(help.options, ReadManPage(MAN_DIR + "/orvanap.1").options, "orvanap.1");
}
#endif

TEST(ManPages, MandocLintIsClean) {
    // From their own folder, so that the pages' references to each other resolve. mandoc
    // also looks each reference up among the machine's manuals: where these pages are
    // installed as well, it calls its database outdated, which says nothing of the pages.
    const CRun run = RunShell("sh -c 'cd \"" + MAN_DIR +
                              "\" && mandoc -T lint orvanap.1 orvanap-cli.1 orvanap-sim.1' 2>&1");
    EXPECT_EQ(run.nStatus, 0);
    std::string strLint;
    for (const std::string& strLine : Lines(run.strOut))
        if (strLine.find("outdated mandoc.db lacks") == std::string::npos)
            strLint += strLine + "\n";
    EXPECT_EQ(strLint, "");
}

TEST(Completions, ScriptsParse) {
    EXPECT_EQ(RunShell("bash -n \"" + BASH_COMPLETION + "\" 2>&1").nStatus, 0);
    EXPECT_EQ(RunShell("zsh -n \"" + ZSH_COMPLETION + "\" 2>&1").nStatus, 0);
}
