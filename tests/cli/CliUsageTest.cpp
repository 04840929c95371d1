// SPDX-License-Identifier: GPL-3.0-or-later
// The command line without an access point: parsing, usage errors, help, and the
// pieces that decide what a person sees (questions, failures, secrets).

#include <chrono>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "CliTestSupport.h"
#include "cli/CliContext.h"
#include "cli/ExitStatus.h"
#include "cli/MacCommand.h"
#include "cli/PasswdCommand.h"
#include "cli/TerminalFrontEnd.h"

namespace orvan::test {
namespace {

using cli::CCliContext;
using cli::CCliEnvironment;
using cli::CTerminalFrontEnd;

// The empty name stands for the program's own help, so only --help is passed. Every case must exit
// 0 and print both the usage and the exit-status section on standard output.
TEST(CliUsage, HelpWorksForEveryCommand) {
    for (const char* pszCommand : {"", "discover", "show", "set", "wep", "mac", "passwd", "reset",
                                   "defaults", "backup", "restore", "upgrade"}) {
        const std::string strCommand = pszCommand;
        std::vector<std::string> args;
        if (!strCommand.empty())
            args.push_back(strCommand);
        args.push_back("--help");
        const CCliResult result = RunCliInProcess(args);
        EXPECT_EQ(result.nStatus, 0) << strCommand;
        EXPECT_NE(result.strOut.find("Usage:"), std::string::npos) << strCommand;
        EXPECT_NE(result.strOut.find("Exit status"), std::string::npos) << strCommand;
    }
}

// Every case is refused before anything is sent: the port has no simulator behind it,
// so a request would end in exit status 4, not 2.
TEST(CliUsage, BadCommandLinesExitWithStatus2) {
    // The port is free, so nothing answers there; see the comment above.
    const std::string strPort = std::to_string(FreeUdpPort());
    // An empty strMessage is found at position 0 of any text, so those cases check only the status
    // and the empty output.
    struct CCase {
        std::vector<std::string> args;
        std::string strMessage; // part of standard error
    };
    // Text limits are counted after conversion to Latin-1. Thirty 0xE9 bytes are not valid UTF-8.
    // The two UTF-8 bytes of é plus thirty letters make 31 characters, one more than the name
    // allows. In the same way, 32 SSID letters are one over 31 and 31 name letters are one over
    // 30.
    const CCase cases[] = {
        {{}, "subcommand is required"},
        {{"frobnicate"}, ""},
        {{"show"}, "ADDR is required"},
        {{"show", "127.0.0.5", "--bogus"}, ""},
        {{"--port", "0", "show", "127.0.0.5"}, "--port"},
        {{"show", "300.1.1.1"}, "is not an access point address"},
        {{"show", "127.255.255.255"}, "is not an access point address"},
        {{"show", "127.0.0"}, "is not an access point address"},
        {{"discover", "--polls", "0"}, "--polls"},
        {{"--discovery-address", "everywhere", "discover"}, "--discovery-address"},
        {{"set", "127.0.0.5"}, "Nothing to change"},
        {{"set", "127.0.0.5", "--ssid", ""}, "SSID cannot be empty"},
        {{"set", "127.0.0.5", "--ssid", std::string(32, 's')}, "longer than 31"},
        {{"set", "127.0.0.5", "--name", std::string(31, 'n')}, "longer than 30"},
        // Typed text is UTF-8 and must fit the Latin-1 an access point keeps.
        {{"set", "127.0.0.5", "--ssid", "Caf\xE9"}, "The SSID is not UTF-8 text."},
        {{"set", "127.0.0.5", "--name", "5 \xE2\x82\xAC"}, "holds the character U+20AC"},
        {{"set", "127.0.0.5", "--ssid", "a\x1B[2J"}, "The SSID holds a control character"},
        {{"set", "127.0.0.5", "--name", std::string(30, '\xE9')}, "not UTF-8"},
        {{"set", "127.0.0.5", "--name", "\xC3\xA9" + std::string(30, 'n')}, "longer than 30"},
        {{"set", "127.0.0.5", "--rts", "2347"}, "between 0 and 2346"},
        {{"set", "127.0.0.5", "--channel", "six"}, "--channel"},
        {{"set", "127.0.0.5", "--ip", "0.1.2.3"}, "outside the allowed ranges"},
        {{"set", "127.0.0.5", "--ip", "10.0.0.255"}, "outside the allowed ranges"},
        {{"set", "127.0.0.5", "--mask", "255.255.255"}, "expected a dotted IPv4 address"},
        {{"set", "127.0.0.5", "--gateway", "224.0.0.1"}, "outside the allowed ranges"},
        // Leading zeros: the SNMP encoder would refuse them once the request was under way.
        {{"set", "127.0.0.5", "--ip", "127.0.0.04"}, "without leading zeros"},
        {{"set", "127.0.0.5", "--mask", "255.000.0.0"}, "without leading zeros"},
        {{"set", "127.0.0.5", "--gateway", "127.0.0.01"}, "without leading zeros"},
        {{"set", "127.0.0.5", "--dhcp", "maybe"}, "--dhcp"},
        {{"wep", "127.0.0.5", "96"}, "MODE"},
        {{"wep", "127.0.0.5", "64"}, "needs --passphrase-file"},
        {{"wep", "127.0.0.5", "off", "--default-key", "2"}, "takes no keys"},
        {{"wep", "127.0.0.5", "128", "--keys-file", "/nonexistent", "--default-key", "2"},
         "always sends with key 1"},
        {{"wep", "127.0.0.5", "64", "--keys-file", "/a", "--passphrase-file", "/b"}, "excludes"},
        {{"wep", "127.0.0.5", "64", "--passphrase-file", "/nonexistent/pass"}, "could not be read"},
        {{"mac", "127.0.0.5", "add"}, "Usage: mac"},
        {{"mac", "127.0.0.5", "list", "extra"}, "Usage: mac"},
        {{"mac", "127.0.0.5", "filter", "maybe"}, "on or off"},
        {{"mac", "127.0.0.5", "add", "0090D100010G"}, "not a MAC address"},
        {{"mac", "127.0.0.5", "import", "/nonexistent/macs.txt"}, "could not be opened"},
        {{"passwd", "127.0.0.5"}, "typed at a terminal"},
        {{"defaults", "300.0.0.1"}, "is not an access point address"},
    };
    // Every case gets the same unanswered port in front of its own arguments, and the password
    // "vindle" in the environment.
    for (const CCase& c : cases) {
        std::vector<std::string> args = {"--port", strPort};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CCliResult result = RunCliInProcess(args, std::string("vindle"));
        std::string strArgs;
        for (const auto& s : c.args)
            strArgs += s + " ";
        // EXIT_USAGE is the status 2 that the test's name speaks of. The arguments and standard
        // error go into the failure message.
        EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << strArgs << "\n" << result.strErr;
        EXPECT_NE(result.strErr.find(c.strMessage), std::string::npos) << strArgs << "\n"
                                                                       << result.strErr;
        // A refused command line writes nothing to standard output.
        EXPECT_TRUE(result.strOut.empty()) << strArgs;
    }
}

// A secret typed where something else belongs is never shown back: every usage error
// names the option or argument and what it takes instead. Nothing listens on the port, so
// a command that sent anything would end with 4.
TEST(CliUsage, UsageErrorsNeverShowTheWordTyped) {
    const std::string strPort = std::to_string(FreeUdpPort());
    // S is the word a person might type in the wrong place. The check looks for its "MyPhrase"
    // prefix in everything the run printed.
    const std::string S = "MyPhrase12";
    struct CCase {
        std::vector<std::string> args;
        std::string strNamed; // what the message names instead
    };
    // Several cases hide S inside an otherwise well-formed word ("9" + S, "1" + S, "255.255.255."
    // + S, "--password=" + S), so a message that quoted just the bad part would still be caught.
    const CCase cases[] = {
        {{"wep", "127.0.0.5", S}, "MODE"},
        {{"wep", "127.0.0.5", "64", "--default-key", S}, "--default-key"},
        {{"wep", "127.0.0.5", "64", "--default-key", "9" + S}, "--default-key"},
        {{"wep", "127.0.0.5", "64", "--keys-file", S}, "--keys-file"},
        {{"wep", "127.0.0.5", "64", "--passphrase-file", S}, "--passphrase-file"},
        {{"mac", "127.0.0.5", S}, "ACTION"},
        {{"mac", "127.0.0.5", "add", "0090D1000102", S}, "Word 2 after add"},
        {{"mac", "127.0.0.5", "remove", S}, "Word 1 after remove"},
        {{"mac", "127.0.0.5", "filter", S}, "on or off"},
        {{"mac", "127.0.0.5", "import", S}, "could not be opened"},
        {{"set", "127.0.0.5", "--dhcp", S}, "--dhcp"},
        {{"set", "127.0.0.5", "--ssid-broadcast", S}, "--ssid-broadcast"},
        {{"set", "127.0.0.5", "--channel", S}, "--channel"},
        {{"set", "127.0.0.5", "--rts", "1" + S}, "--rts"},
        {{"set", "127.0.0.5", "--ip", S}, "--ip"},
        {{"set", "127.0.0.5", "--mask", "255.255.255." + S}, "--mask"},
        {{"set", "127.0.0.5", "--gateway", "10.0.0.255"}, "--gateway"},
        {{"set", "127.0.0.5", "--ssid", "x", "--ssid", S}, "--ssid"},
        {{"--port", S, "show", "127.0.0.5"}, "--port"},
        {{"--tftp-port", "70000", "show", "127.0.0.5"}, "--tftp-port"},
        {{"--discovery-address", S, "discover"}, "--discovery-address"},
        {{"discover", "--polls", S}, "--polls"},
        {{"--password-file", S, "passwd", "127.0.0.5", "--new-password-file", S},
         "--new-password-file"},
        {{"show", S}, "ADDR"},
        {{"show", "127.0.0.5", S}, "1 other word"},
        {{"show", "127.0.0.5", "-p" + S}, "1 other word"},
        {{"show", "127.0.0.5", "--" + S}, "1 other word"},
        {{"show", "127.0.0.5", "--password=" + S}, "1 other word"},
        {{"show", "127.0.0.5", "--json=" + S}, "--json takes no value"},
        {{"reset", "127.0.0.5", "--yes=" + S}, "--yes"},
        {{"passwd", "127.0.0.5", S}, "1 other word"},
        {{S, "127.0.0.5"}, "subcommand is required"},
        {{"restore", "127.0.0.5", S}, "backup file given"},
        {{"upgrade", "127.0.0.5", S}, "image file given"},
        {{"upgrade", "127.0.0.5", S + ".txt"}, "image file given"},
        {{"upgrade", "127.0.0.5", "image.rom", "--tftp-port", S}, "--tftp-port"},
    };
    // Same frame as the cases before: the unanswered port first, then the case's words.
    for (const CCase& c : cases) {
        std::vector<std::string> args = {"--port", strPort};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CCliResult result = RunCliInProcess(args, std::string("vindle"));
        std::string strArgs;
        for (const auto& s : c.args)
            strArgs += s + " ";
        EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << strArgs << "\n" << result.strErr;
        // All() covers both streams, so the word may appear in neither standard output nor
        // standard error.
        EXPECT_EQ(result.All().find("MyPhrase"), std::string::npos) << strArgs << "\n"
                                                                    << result.All();
        // Each message must name the option or position in place of the word.
        EXPECT_NE(result.strErr.find(c.strNamed), std::string::npos) << strArgs << "\n"
                                                                     << result.strErr;
    }
}

// The second word has ten hexadecimal digits instead of twelve, so the whole file is refused when
// it is read, before any request.
TEST(CliUsage, BadMacImportFilesAreRefusedBeforeAnythingIsSent) {
    const std::string strPort = std::to_string(FreeUdpPort());
    const CTempFile badWord("0090D1000102 0090D10001\n");
    CCliResult result = RunCliInProcess(
        {"--port", strPort, "mac", "127.0.0.5", "import", badWord.Path()}, std::string("x"));
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    EXPECT_NE(result.strErr.find("12 hexadecimal digits"), std::string::npos) << result.strErr;
}

// The two forms the help names, and the one discover shows; a mistyped number of 17
// digits or mixed separators is no address, not one read from every third character.
TEST(CliUsage, MacArgumentsTakeTheirFormsOnly) {
    // Every accepted form must parse to this same six-byte address.
    const CMacAddress address{0x00, 0x90, 0xD1, 0x00, 0x01, 0x02};
    const struct {
        const char* pszText;
        bool bAddress;
    } cases[] = {
        {"0090D1000102", true},
        {"0090d1000102", true},
        {"00-90-D1-00-01-02", true},
        {"00:90:d1:00:01:02", true},
        {"00A90BD1C00D01E02", false},
        {"00-90:D1-00-01-02", false},
        {"00 90 D1 00 01 02", false},
        {"00.90.D1.00.01.02", false},
        {"0090D100010", false},
        {"00-90-D1-00-01-0G", false},
        {"", false},
    };
    // The parsed value is compared only for the forms that are accepted.
    for (const auto& c : cases) {
        const std::optional<CMacAddress> parsed = cli::ParseMacArgument(c.pszText);
        EXPECT_EQ(parsed.has_value(), c.bAddress) << c.pszText;
        if (parsed) {
            EXPECT_EQ(*parsed, address) << c.pszText;
        }
    }
}

// A named pipe is no address file: the real program refuses it at once instead of
// waiting for a writer (it is killed after ten seconds if it waits).
TEST(CliUsage, MacImportOfAPipeIsRefusedAtOnce) {
    // The temporary file is made only for its folder, where the pipe is created.
    const CTempFile folder("", "unused");
    const std::string strPipe = folder.Folder() + "/macs.txt";
    // Opening a named pipe for reading waits until a writer opens it, so a program that opened the
    // pipe would sit there until it was killed.
    ASSERT_EQ(mkfifo(strPipe.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    // The real program runs as a child with a ten-second kill, so an open that blocked could not
    // hang the test.
    const CCliResult result = RunCliProgram(
        {"--port", std::to_string(FreeUdpPort()), "mac", "127.0.0.5", "import", strPipe},
        {{"ORVANAP_FAST_TIMINGS", "1"}, {"ORVANAP_PASSWORD", "vindle"}}, 10000);
    // Five seconds is half the kill timeout, so passing shows the program returned on its own.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The pipe is removed before the checks.
    unlink(strPipe.c_str());
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << result.strErr;
    EXPECT_NE(result.strErr.find("not a regular file"), std::string::npos) << result.strErr;
}

// With no terminal, every question gets the declining answer: No for yes/no, Cancel for OK/Cancel.
// SetAssumeYes turns both into the accepting answer.
TEST(CliFrontEnd, QuestionsAreAnsweredByYesTheTerminalOrNo) {
    std::ostringstream err;
    CCliEnvironment environment;
    CTerminalFrontEnd noTerminal(environment, err);
    EXPECT_EQ(noTerminal.MessageBox("Go?", "", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(noTerminal.QuestionDeclinedByDefault());
    EXPECT_EQ(noTerminal.MessageBox("Go?", "", MB_OKCANCEL), IDCANCEL);
    noTerminal.SetAssumeYes(true);
    EXPECT_EQ(noTerminal.MessageBox("Go?", "", MB_YESNO), IDYES);
    EXPECT_EQ(noTerminal.MessageBox("Go?", "", MB_OKCANCEL), IDOK);

    // The answers are used up in order, one per prompt. "y" and "YES" accept in either case, "n"
    // declines, and the empty line takes the default No that the [y/N] prompt shows.
    std::vector<std::string> answers = {"y", "YES", "n", ""};
    std::vector<std::string> prompts;
    environment.bTerminalInput = true;
    // The scripted reader records each prompt and hands out the front answer.
    environment.fnReadLine = [&](const std::string& strPrompt) -> std::optional<std::string> {
        prompts.push_back(strPrompt);
        std::string strAnswer = answers.front();
        answers.erase(answers.begin());
        return strAnswer;
    };
    CTerminalFrontEnd terminal(environment, err);
    EXPECT_EQ(terminal.MessageBox("Go?", "", MB_YESNO), IDYES);
    EXPECT_EQ(terminal.MessageBox("Go?", "", MB_OKCANCEL), IDOK);
    EXPECT_EQ(terminal.MessageBox("Go?", "", MB_YESNO), IDNO);
    EXPECT_EQ(terminal.MessageBox("Go?", "", MB_YESNO), IDNO);
    // The person was asked here, so even the empty answer that took the default does not count as
    // declined by default.
    EXPECT_FALSE(terminal.QuestionDeclinedByDefault());
    ASSERT_EQ(prompts.size(), 4u);
    EXPECT_EQ(prompts[0], "Go? [y/N] ");
    // A plain message is kept for the command's report, not answered by the person.
    EXPECT_EQ(terminal.MessageBox("Note", "", MB_OK), IDOK);
    EXPECT_EQ(prompts.size(), 4u);
}

// Core messages collected through MessageBox become the bracketed detail of the next Fail line.
// The informational "Saved." is left out of that detail. The registered key is printed as *** in
// the detail.
TEST(CliFrontEnd, FailureIsOneSentenceWithTheCoreDiagnosticsAndNoSecret) {
    std::ostringstream out;
    std::ostringstream err;
    CCliEnvironment environment;
    CCliContext context(out, err, environment);
    context.FrontEnd().AddSecret("0123456789");
    context.FrontEnd().MessageBox("\"0123456789\" is not a hexadecimal value.", "", MB_OK);
    context.FrontEnd().MessageBox("Saved.", "", MB_OK | MB_ICONINFORMATION);
    // Fail returns the exit status, so a command can return its result straight away.
    EXPECT_EQ(
        context.Fail(EFailure::WritePrivacyFailed, "The privacy settings could not be applied."),
        cli::EXIT_FAILED);
    EXPECT_EQ(err.str(), "orvanap-cli: The privacy settings could not be applied (\"***\" is not "
                         "a hexadecimal value).\n");

    // Every diagnostic of the core is detail, whatever the status; each is told once.
    err.str("");
    context.FrontEnd().MessageBox("Unexpected Error on GetPrivacySettingsValues", "",
                                  MB_OK | MB_ICONERROR);
    context.FrontEnd().MessageBox("Unexpected Error on setting privacy values.", "", MB_OK);
    // The two collected messages are joined with "; " in the order they came. The second Fail has
    // no detail, which shows the collected diagnostics are cleared once they have been printed.
    EXPECT_EQ(context.Fail(EFailure::NoAnswer, "The access point at 127.0.0.4 did not answer."),
              cli::EXIT_NO_ANSWER);
    context.Fail(EFailure::WritePrivacyFailed, "Then nothing more.");
    EXPECT_EQ(err.str(), "orvanap-cli: The access point at 127.0.0.4 did not answer (Unexpected "
                         "Error on GetPrivacySettingsValues; Unexpected Error on setting privacy "
                         "values).\norvanap-cli: Then nothing more.\n");
    // Failures go to standard error only.
    EXPECT_TRUE(out.str().empty());
}

// The two longer secrets are blanked where they stand as words. The two-letter secret is left
// alone both on its own and inside "about".
TEST(CliFrontEnd, ShortSecretsAreNotBlankedOutOfWords) {
    std::ostringstream err;
    CCliEnvironment environment;
    CTerminalFrontEnd frontEnd(environment, err);
    frontEnd.AddSecret("ab");
    frontEnd.AddSecret("abcd");
    frontEnd.AddSecret("abcdef");
    EXPECT_EQ(frontEnd.Redact("about abcdef abcd ab"), "about *** *** ab");
}

} // namespace
} // namespace orvan::test
