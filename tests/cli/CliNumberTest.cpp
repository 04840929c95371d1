// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers on the command line are decimal whole numbers as people write them: the parser
// alone read 0100 as octal 64 and 0x6 as 6. Any other form is a usage error before anything
// is sent.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "support/SetLog.h"

namespace orvan::test {
namespace {

class CliNumber : public CCliSimTest {
protected:
    void SetUp() override { StartSim({}, true); }

    CTempFolder m_files;
};

// The forms that were taken as another number (set --rts 0100 wrote 64 and said "Verified",
// --channel 010 planned 8, --journal 010 undid entry 8), and the other forms that are no
// decimal number: each refused with status 2, naming the option and the value, and no set
// request reached an access point.
TEST_F(CliNumber, NumbersInAnyOtherFormAreRefusedBeforeAnythingIsSent) {
    const std::string strKeys = m_files.Write("keys", "0123456789\n").string();
    const std::string strImage = m_files.Path("fw.rom");
    ASSERT_TRUE(MakeImageFile("2.1", 1000, strImage));
    // A change the journal keeps, so that undo and diff have entries to choose among.
    ASSERT_EQ(Cli({"set", "127.0.0.4", "--ssid", "before"}).nStatus, 0);
    const std::size_t nSetsBefore = m_sim.LoggedSets().size();
    const struct {
        std::vector<std::string> args;
        std::string strOption;
        std::string strShown; // the value as the message quotes it; empty when not shown
    } cases[] = {
        {{"set", "127.0.0.4", "--rts", "0100"}, "--rts", "\"0100\""},
        {{"--dry-run", "set", "127.0.0.4", "--channel", "010"}, "--channel", "\"010\""},
        {{"--dry-run", "set", "127.0.0.4", "--channel", "0x6"}, "--channel", "\"0x6\""},
        {{"undo", "127.0.0.4", "--journal", "010", "--yes"}, "--journal", "\"010\""},
        {{"diff", "127.0.0.4", "--journal=01"}, "--journal", "\"01\""},
        {{"--journal-keep", "0x10", "set", "127.0.0.4", "--ssid", "x"},
         "--journal-keep",
         "\"0x10\""},
        {{"set", "127.0.0.4", "--rts", "+5"}, "--rts", "\"+5\""},
        {{"set", "127.0.0.4", "--rts", " 5"}, "--rts", "\" 5\""},
        {{"set", "127.0.0.4", "--rts", "5 "}, "--rts", "\"5 \""},
        {{"set", "127.0.0.4", "--rts", "00"}, "--rts", "\"00\""},
        {{"set", "127.0.0.4", "--rts", "1e2"}, "--rts", ""},
        {{"set", "127.0.0.4", "--rts", "0b11"}, "--rts", "\"0b11\""},
        {{"wep", "127.0.0.4", "64", "--keys-file", strKeys, "--default-key", "01"},
         "--default-key",
         "\"01\""},
        {{"set", "127.0.0.3,127.0.0.4", "--ssid", "x", "--jobs", "010"}, "--jobs", "\"010\""},
        {{"upgrade", "127.0.0.4", strImage, "--tftp-port", "0x45"}, "--tftp-port", "\"0x45\""},
        // A word that may be a password typed in the wrong place is not quoted.
        {{"set", "127.0.0.4", "--rts", "s3cr3t-word"}, "--rts", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CCliResult result = Cli(c.args);
        EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << result.All();
        EXPECT_NE(result.strErr.find("The value of " + c.strOption), std::string::npos)
            << result.strErr;
        EXPECT_NE(result.strErr.find("decimal digits"), std::string::npos) << result.strErr;
        if (!c.strShown.empty()) {
            EXPECT_NE(result.strErr.find(c.strShown), std::string::npos) << result.strErr;
        }
        EXPECT_EQ(result.strErr.find("s3cr3t"), std::string::npos) << result.strErr;
    }
    EXPECT_EQ(m_sim.LoggedSets().size(), nSetsBefore);
    EXPECT_EQ(Show("127.0.0.4").at("rts_threshold"), "2346");

    // With --json the refusal is the usage failure's object.
    const CCliResult json = Cli({"--json", "set", "127.0.0.4", "--rts", "0100"});
    EXPECT_EQ(json.nStatus, cli::EXIT_USAGE);
    const nlohmann::json failure = nlohmann::json::parse(json.strOut, nullptr, false);
    ASSERT_TRUE(failure.is_object()) << json.All();
    EXPECT_EQ(failure["error"], "usage");
    EXPECT_EQ(failure["status"], cli::EXIT_USAGE);
    EXPECT_NE(failure["message"].get<std::string>().find("--rts, \"0100\""), std::string::npos);
}

// Plain decimal digits are taken as written, 0 too, and so are the options' own checks.
TEST_F(CliNumber, DecimalDigitsAreTakenAsWritten) {
    CCliResult result = Cli({"--journal-keep", "100", "set", "127.0.0.4", "--rts", "0"});
    ASSERT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(Show("127.0.0.4").at("rts_threshold"), "0");
    result = Cli({"set", "127.0.0.4", "--rts", "100"});
    ASSERT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(Show("127.0.0.4").at("rts_threshold"), "100");
    // Entry 2 is the change to 0: what it replaced (2346) differs from the access point (100).
    result = Cli({"--json", "diff", "127.0.0.4", "--journal", "2"});
    EXPECT_EQ(result.nStatus, 1) << result.All();
    // In decimal, and still within the option's range.
    result = Cli({"set", "127.0.0.4", "--rts", "2347"});
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    EXPECT_NE(result.strErr.find("between 0 and 2346"), std::string::npos) << result.strErr;
}

// What the help shows of every option of the program and its commands: "--name TYPE...".
std::map<std::string, std::string> OptionTypes(const std::string& strHelp) {
    static const std::regex option(R"(^  (?:-[A-Za-z],)?(--[a-z][a-z0-9-]*) ([A-Z]+)(?:[:= ]|$))");
    std::map<std::string, std::string> types;
    std::istringstream lines(strHelp);
    for (std::string strLine; std::getline(lines, strLine);) {
        std::smatch match;
        if (std::regex_search(strLine, match, option))
            types[match[1]] = match[2];
    }
    return types;
}

// Every option of every command that takes a value other than a text is a number, and every
// one of them refuses the other forms; a new number option cannot slip past the check.
TEST(CliNumbers, EveryNumberOptionOfEveryCommandRefusesOtherForms) {
    const std::set<std::string> texts = {"TEXT", "ADDR", "FILE", "NAME", "MODE"};
    const std::string strPort = std::to_string(FreeUdpPort());
    std::vector<std::string> commands = {""};
    {
        const CCliResult help = RunCliInProcess({"--help"});
        std::istringstream lines(help.strOut);
        bool bCommands = false;
        for (std::string strLine; std::getline(lines, strLine);) {
            if (strLine == "Subcommands:")
                bCommands = true;
            else if (bCommands && strLine.starts_with("  ") && strLine.size() > 2 &&
                     strLine[2] != ' ')
                commands.push_back(strLine.substr(2, strLine.find(' ', 2) - 2));
        }
    }
    ASSERT_GT(commands.size(), 10u);
    std::set<std::string> checked;
    for (const std::string& strCommand : commands) {
        std::vector<std::string> args;
        if (!strCommand.empty())
            args.push_back(strCommand);
        args.push_back("--help");
        for (const auto& [strOption, strType] : OptionTypes(RunCliInProcess(args).strOut)) {
            if (texts.contains(strType))
                continue;
            for (const char* pszValue : {"010", "0x8", "+8", " 8", "8.0"}) {
                std::vector<std::string> line = {"--port", strPort};
                if (!strCommand.empty())
                    line.push_back(strCommand);
                line.push_back(strOption);
                line.push_back(pszValue);
                const CCliResult result = RunCliInProcess(line);
                EXPECT_EQ(result.nStatus, cli::EXIT_USAGE)
                    << strCommand << " " << strOption << " " << pszValue << "\n"
                    << result.All();
                EXPECT_NE(result.strErr.find("The value of " + strOption), std::string::npos)
                    << strCommand << " " << strOption << " " << pszValue << "\n"
                    << result.All();
            }
            checked.insert(strOption);
        }
    }
    // The numbers the program has: a check that finds none checks nothing.
    for (const char* pszOption : {"--port", "--tftp-port", "--journal-keep", "--polls", "--channel",
                                  "--rts", "--default-key", "--journal", "--jobs"})
        EXPECT_TRUE(checked.contains(pszOption)) << pszOption;
}

} // namespace
} // namespace orvan::test
