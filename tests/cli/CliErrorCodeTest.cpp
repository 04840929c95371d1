// SPDX-License-Identifier: GPL-3.0-or-later
// Every failure keeps its stable code: the manual's and the man page's tables against the
// program's own, the parser's refusals as JSON, and failures of every command with the code
// of their kind rather than "usage" or "failed".

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "CliTestSupport.h"
#include "cli/CliContext.h"
#include "cli/ExitStatus.h"

namespace orvan::test {
namespace {

const std::string SOURCE_DIR = ORVANAP_SOURCE_DIR;
const std::string MANUAL = SOURCE_DIR + "/docs/command-line.md";
const std::string MAN_PAGE = SOURCE_DIR + "/docs/man/orvanap-cli.1";

std::string ReadText(const std::string& strPath) {
    std::ifstream file(strPath);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A code's exit statuses as the tables write them: "2", "1, 3, 4", "128 + signal".
std::string StatusText(const std::vector<int>& statuses) {
    if (statuses == std::vector<int>{cli::EXIT_SIGNAL_BASE})
        return "128 + signal";
    std::string strText;
    for (const int nStatus : statuses)
        strText += (strText.empty() ? "" : ", ") + std::to_string(nStatus);
    return strText;
}

struct CProgramCode {
    std::string strStatus;
    std::string strKind; // which kind prints it, for the message of a missing row
};

// Every code the program can print, from its own tables: each kind of the core (counted up
// to the first number FailureCode has no kind for) and each of the command line's own.
std::map<std::string, CProgramCode> ProgramCodes() {
    std::map<std::string, CProgramCode> codes;
    constexpr int MAX_KINDS = 1000;
    for (int i = 1; i < MAX_KINDS; ++i) {
        const auto eFailure = static_cast<EFailure>(i);
        const std::string strCode = FailureCode(eFailure);
        // FailureCode's answer for a number that is no kind.
        if (strCode == "failed")
            continue;
        const bool bNew =
            codes
                .emplace(strCode, CProgramCode{StatusText(cli::ExitStatusesOf(eFailure)),
                                               "EFailure " + std::to_string(i)})
                .second;
        EXPECT_TRUE(bNew) << "two kinds print " << strCode;
    }
    for (int i = 0; i < MAX_KINDS; ++i) {
        const auto eFailure = static_cast<cli::ECliFailure>(i);
        const char* pszCode = cli::FailureCode(eFailure);
        if (pszCode == nullptr)
            continue;
        const bool bNew =
            codes
                .emplace(pszCode, CProgramCode{StatusText({cli::ExitStatusOf(eFailure)}),
                                               "ECliFailure " + std::to_string(i)})
                .second;
        EXPECT_TRUE(bNew) << "the command line's own code " << pszCode
                          << " is a code of the core too";
    }
    return codes;
}

// The rows of a table: code -> exit status, by a pattern whose first group is the code
// and second the status; between strStart and strEnd of the text.
std::map<std::string, std::string> TableRows(const std::string& strText,
                                             const std::string& strStart, const std::string& strEnd,
                                             const std::regex& row) {
    std::map<std::string, std::string> rows;
    const std::size_t nStart = strText.find(strStart);
    EXPECT_NE(nStart, std::string::npos) << strStart;
    if (nStart == std::string::npos)
        return rows;
    const std::size_t nEnd = strText.find(strEnd, nStart + strStart.size());
    std::istringstream lines(strText.substr(nStart, nEnd - nStart));
    for (std::string strLine; std::getline(lines, strLine);) {
        std::smatch match;
        if (std::regex_match(strLine, match, row)) {
            EXPECT_TRUE(rows.emplace(match[1], match[2]).second) << "twice: " << match[1];
        }
    }
    return rows;
}

void ExpectSameCodes(const std::map<std::string, CProgramCode>& program,
                     const std::map<std::string, std::string>& table, const std::string& strWhere) {
    for (const auto& [strCode, code] : program) {
        const auto it = table.find(strCode);
        if (it == table.end()) {
            ADD_FAILURE() << "The code " << strCode << " (" << code.strKind << ") has no row in "
                          << strWhere << ": add one with exit status " << code.strStatus << ".";
            continue;
        }
        EXPECT_EQ(it->second, code.strStatus)
            << "The exit status of " << strCode << " in " << strWhere;
    }
    for (const auto& [strCode, strStatus] : table)
        EXPECT_TRUE(program.contains(strCode))
            << strWhere << " lists " << strCode << ", which the program never prints.";
}

// The manual and the man page list every code the program can print, with the statuses its
// table gives it, and no other: a kind added without its row fails here, naming the code.
TEST(CliErrorCodes, TheManualAndTheManPageListEveryCodeWithItsExitStatus) {
    const std::map<std::string, CProgramCode> program = ProgramCodes();
    ASSERT_GT(program.size(), 60u);
    ExpectSameCodes(program,
                    TableRows(ReadText(MANUAL), "### Error codes", "\n### ",
                              std::regex(R"(^\| `([a-z_]+)` \| ([^|]*[^ |]) \| .+ \|$)")),
                    "docs/command-line.md's table of error codes");
    ExpectSameCodes(program,
                    TableRows(ReadText(MAN_PAGE), ".Sh DIAGNOSTICS", "\n.Sh ",
                              std::regex(R"(^\.It Er ([a-z_]+) Pq (.+)$)")),
                    "the DIAGNOSTICS of docs/man/orvanap-cli.1");
}

// What a failure of each kind prints with --json is its code, and its status one of the
// table's: the way through the command line's one report, for every kind there is.
TEST(CliErrorCodes, EveryKindReportsItsCodeAndAStatusOfItsRow) {
    std::vector<cli::CFailureKind> kinds;
    for (int i = 1; i < 1000; ++i)
        if (std::string(FailureCode(static_cast<EFailure>(i))) != "failed")
            kinds.emplace_back(static_cast<EFailure>(i));
    for (int i = 0; i < 1000; ++i)
        if (cli::FailureCode(static_cast<cli::ECliFailure>(i)) != nullptr)
            kinds.emplace_back(static_cast<cli::ECliFailure>(i));
    const std::map<std::string, CProgramCode> program = ProgramCodes();
    for (const cli::CFailureKind& kind : kinds) {
        std::ostringstream out;
        std::ostringstream err;
        cli::CCliEnvironment environment;
        cli::CCliContext context(out, err, environment);
        context.Options().bJson = true;
        const int nStatus = context.Fail(kind, "It failed.");
        const nlohmann::json failure = nlohmann::json::parse(out.str(), nullptr, false);
        ASSERT_TRUE(failure.is_object()) << kind.Code();
        EXPECT_EQ(failure["error"], kind.Code());
        EXPECT_EQ(failure["status"], nStatus);
        const std::string strStatuses = program.at(kind.Code()).strStatus;
        EXPECT_TRUE(strStatuses == "128 + signal" ||
                    std::regex_search(strStatuses,
                                      std::regex("(^|, )" + std::to_string(nStatus) + "(,|$)")))
            << kind.Code() << " ended with " << nStatus << ", its row says " << strStatuses;
    }
    // An outcome without a kind is the user's No, or a failure no kind names: never "none".
    COutcome declined;
    declined.Cancel();
    COutcome unnamed;
    for (const auto& [outcome, strCode] : {std::pair{declined, "declined"}, {unnamed, "failed"}}) {
        std::ostringstream out;
        std::ostringstream err;
        cli::CCliEnvironment environment;
        cli::CCliContext context(out, err, environment);
        context.Options().bJson = true;
        EXPECT_EQ(context.Fail(outcome, "No."), cli::EXIT_FAILED);
        EXPECT_EQ(nlohmann::json::parse(out.str())["error"], strCode);
    }
}

// The parser's refusals print the failure object too when --json is anywhere on the line,
// before or after the fault; without it standard output stays empty.
TEST(CliErrorCodes, ParserRefusalsPrintTheUsageObjectWithJson) {
    const std::string strPort = std::to_string(FreeUdpPort());
    const std::vector<std::vector<std::string>> lines = {
        {"--json"},                                      // no command
        {"--json", "frobnicate"},                        // an unknown command
        {"show", "127.0.0.5", "--bogus", "--json"},      // an unknown option, --json after it
        {"--json", "set"},                               // ADDR missing
        {"set", "127.0.0.5", "--rts", "0100", "--json"}, // a number in another form
        {"--json", "--dry-run", "reset", "127.0.0.5"},   // no plan to show
    };
    for (const std::vector<std::string>& args : lines) {
        std::vector<std::string> line = {"--port", strPort};
        line.insert(line.end(), args.begin(), args.end());
        const CCliResult result = RunCliInProcess(line);
        EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << result.All();
        const nlohmann::json failure = nlohmann::json::parse(result.strOut, nullptr, false);
        ASSERT_TRUE(failure.is_object()) << result.All();
        EXPECT_EQ(failure["error"], "usage");
        EXPECT_EQ(failure["status"], cli::EXIT_USAGE);
        EXPECT_TRUE(
            StartsWith(result.strErr, "orvanap-cli: " + failure["message"].get<std::string>()))
            << result.All();

        std::vector<std::string> withoutJson;
        for (const std::string& strArg : line)
            if (strArg != "--json")
                withoutJson.push_back(strArg);
        const CCliResult text = RunCliInProcess(withoutJson);
        EXPECT_EQ(text.nStatus, cli::EXIT_USAGE);
        EXPECT_EQ(text.strOut, "");
    }
}

class CliErrorCode : public CCliSimTest {
protected:
    CTempFolder m_files;
};

// Failures that printed "usage" or "failed" although the core or the command line has a kind
// for them: each prints its kind's code, with the status of its row, the address, and the
// sentence standard error says.
TEST_F(CliErrorCode, EveryFailurePrintsTheCodeOfItsKind) {
    const std::string strOld = m_files.Path("old.rom");
    ASSERT_TRUE(MakeImageFile("1.3", 1000, strOld));
    const std::string strNotes = m_files.Write("notes.txt", "nothing to restore\n").string();
    const std::string strTemplate = m_files.Write("bad.tpl", "Colour = \"red\"\n").string();
    const std::string strBadKeys = m_files.Write("bad-keys", "xyz\n").string();
    const std::string strOneKey = m_files.Write("one-key", "0123456789\n").string();
    const std::string strMissing = m_files.Path("missing/backup.cfg");
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> password;
        std::string strError;
        int nStatus;
    } cases[] = {
        // A refused downgrade, a backup into a missing folder, a password of 40 characters.
        {{"upgrade", "127.0.0.4", strOld}, "vindle", "image_older_firmware", 2},
        {{"backup", "127.0.0.4", strMissing}, "vindle", "backup_file_failed", 1},
        {{"show", "127.0.0.4"}, std::string(40, 'p'), "password_invalid", 2},
        {{"show", "127.0.0.4"}, std::nullopt, "password_missing", 2},
        {{"--password-file", strMissing, "show", "127.0.0.4"},
         std::nullopt,
         "secret_file_refused",
         2},
        {{"show", "127.0.0.255"}, "vindle", "invalid_address", 2},
        {{"show", "--inventory", strNotes}, "vindle", "inventory_invalid", 2},
        {{"apply", strTemplate, "127.0.0.4"}, "vindle", "template_invalid", 2},
        {{"restore", "127.0.0.4", strNotes}, "vindle", "restore_not_a_backup", 2},
        {{"set", "127.0.0.4", "--ssid", std::string(32, 's')}, "vindle", "settings_invalid", 2},
        {{"set", "127.0.0.2", "--name", "hall"}, "vindle", "needs_other_firmware", 2},
        {{"set", "127.0.0.4"}, "vindle", "usage", 2},
        {{"wep", "127.0.0.4", "64", "--keys-file", strBadKeys}, "vindle", "privacy_invalid", 2},
        {{"wep", "127.0.0.4", "64", "--keys-file", strOneKey, "--default-key", "2"},
         "vindle",
         "wep_key_missing",
         2},
        {{"mac", "127.0.0.4", "import", strMissing}, "vindle", "mac_file_invalid", 2},
        {{"mac", "127.0.0.4", "remove", "0090D1000102"}, "vindle", "mac_not_listed", 2},
        {{"defaults", "127.0.0.4"}, "vindle", "declined", 1},
        {{"undo", "127.0.0.3", "--yes"}, "vindle", "journal_empty", 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.strError);
        const CCliResult result = Cli(args, c.password);
        EXPECT_EQ(result.nStatus, c.nStatus) << result.All();
        const nlohmann::json failure = nlohmann::json::parse(result.strOut, nullptr, false);
        ASSERT_TRUE(failure.is_object()) << result.All();
        EXPECT_EQ(failure["error"], c.strError) << result.All();
        EXPECT_EQ(failure["status"], c.nStatus);
        EXPECT_EQ("orvanap-cli: " + failure["message"].get<std::string>() + "\n", result.strErr);
    }
    EXPECT_EQ(Show("127.0.0.4").at("firmware"), "2.0");
}

} // namespace
} // namespace orvan::test
