// SPDX-License-Identifier: GPL-3.0-or-later
// Text an access point keeps, on its way in and out of orvanap-cli: what a device sends
// never aborts the output, never reaches the terminal raw, and what is typed in UTF-8 is
// sent as the Latin-1 the access point keeps.

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "snmp/SnmpManager.h"

namespace orvan::test {
namespace {

// Latin-1 "Café", then a terminal title, a screen clear and a forged table row.
const std::string kHostileName = "Caf\xE9 \x1B]0;owned\x07\x1B[2J\r\nAP-9  forged row";
const std::string kHostileSsid = "Caf\xE9\x1B[2J";
const std::string kLongName(30000, 'N');
const std::string kHostileFirmware = "1.3\x1B]0;owned\x07";

// The same text as UTF-8, which JSON holds.
std::string Utf8(const std::string& strLatin1) {
    std::string strOut;
    for (const char c : strLatin1) {
        const auto n = static_cast<unsigned char>(c);
        if (n < 0x80) {
            strOut.push_back(c);
        } else {
            strOut.push_back(static_cast<char>(0xC0 | (n >> 6)));
            strOut.push_back(static_cast<char>(0x80 | (n & 0x3F)));
        }
    }
    return strOut;
}

// Nothing a terminal acts on: no C0 control but the line ends, no DEL, no C1 control
// (as UTF-8), and no line longer than nMaxLine.
void ExpectTerminalSafe(const std::string& strText, std::size_t nMaxLine = 200) {
    for (std::size_t i = 0; i < strText.size(); ++i) {
        const auto c = static_cast<unsigned char>(strText[i]);
        EXPECT_FALSE((c < 0x20 && c != '\n') || c == 0x7F) << "byte " << int(c) << " at " << i;
        if (c == 0xC2 && i + 1 < strText.size()) {
            const auto next = static_cast<unsigned char>(strText[i + 1]);
            EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << "C1 control at " << i;
        }
    }
    std::istringstream lines(strText);
    for (std::string strLine; std::getline(lines, strLine);)
        EXPECT_LE(strLine.size(), nMaxLine) << strLine.substr(0, 80);
}

std::size_t CountLines(const std::string& strText) {
    return static_cast<std::size_t>(std::count(strText.begin(), strText.end(), '\n'));
}

class CliDeviceText : public CCliSimTest {
protected:
    void SetUp() override {
        StartSim({"--ap", "127.0.0.4,firmware=2.0,name=AP-4", "--ap",
                  "127.0.0.5,firmware=2.0,name=" + kHostileName + ",ssid=" + kHostileSsid, "--ap",
                  "127.0.0.6,firmware=2.0,name=" + kLongName, "--ap",
                  "127.0.0.7,firmware=" + kHostileFirmware});
    }

    // The access point's own bytes, read apart from orvanap-cli.
    CAPConfig ReadConfig(const std::string& strAddress, const std::string& strPassword) {
        CRecordingFrontEnd frontEnd;
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        CSnmpManager manager(frontEnd, settings, FastTimings(), TestMibPath());
        CAPConfig config;
        EXPECT_TRUE(ConnectWhenBack(manager, strAddress, strPassword));
        EXPECT_TRUE(Take(manager.GetConfigurationValues(), config));
        return config;
    }

    bool PasswordOpens(const std::string& strAddress, const std::string& strPassword) {
        CRecordingFrontEnd frontEnd;
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        CSnmpManager manager(frontEnd, settings, FastTimings(), TestMibPath());
        return ConnectWhenBack(manager, strAddress, strPassword) && manager.CheckWriteAccess();
    }
};

TEST_F(CliDeviceText, DiscoverHoldsEveryNameWholeInJsonAndEscapedInTheTable) {
    const CCliResult json =
        Cli({"--discovery-address", "127.255.255.255", "--json", "discover", "--polls", "1"});
    ASSERT_EQ(json.nStatus, 0) << json.strErr;
    const nlohmann::json found = nlohmann::json::parse(json.strOut);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[1]["name"], Utf8(kHostileName));
    EXPECT_EQ(found[2]["name"], kLongName);

    const CCliResult table =
        Cli({"--discovery-address", "127.255.255.255", "discover", "--polls", "1"});
    ASSERT_EQ(table.nStatus, 0) << table.strErr;
    ExpectTerminalSafe(table.strOut);
    // A header and four rows: no row forged by a line break in a name.
    EXPECT_EQ(CountLines(table.strOut), 5u) << table.strOut;
    EXPECT_NE(table.strOut.find("Caf\xC3\xA9 \\x1B]0;owned\\x07\\x1B[2J\\r\\nAP-9"),
              std::string::npos)
        << table.strOut;
    // The long name is cut, with a mark.
    EXPECT_NE(table.strOut.find(std::string(39, 'N') + "\xE2\x80\xA6"), std::string::npos);
    EXPECT_EQ(table.strOut.find(std::string(40, 'N')), std::string::npos);
}

TEST_F(CliDeviceText, ShowHoldsDeviceTextWholeInJsonAndEscapedInTheTable) {
    const CCliResult json = Cli({"--json", "show", "127.0.0.5"});
    ASSERT_EQ(json.nStatus, 0) << json.strErr;
    const nlohmann::json shown = nlohmann::json::parse(json.strOut);
    EXPECT_EQ(shown["name"], Utf8(kHostileName));
    EXPECT_EQ(shown["ssid"], Utf8(kHostileSsid));

    const CCliResult longJson = Cli({"--json", "show", "127.0.0.6"});
    ASSERT_EQ(longJson.nStatus, 0) << longJson.strErr;
    EXPECT_EQ(nlohmann::json::parse(longJson.strOut)["name"], kLongName);

    for (const char* pszAddress : {"127.0.0.5", "127.0.0.6"}) {
        const CCliResult table = Cli({"show", pszAddress});
        ASSERT_EQ(table.nStatus, 0) << table.strErr;
        ExpectTerminalSafe(table.strOut);
        EXPECT_EQ(CountLines(table.strOut), 17u) << table.strOut;
    }
    const CCliResult table = Cli({"show", "127.0.0.5"});
    EXPECT_NE(table.strOut.find(" Caf\xC3\xA9\\x1B[2J\n"), std::string::npos) << table.strOut;
}

TEST_F(CliDeviceText, MessagesQuotingDeviceTextAreEscaped) {
    const CCliResult result = Cli({"mac", "127.0.0.7", "list"}, std::nullopt);
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    ExpectTerminalSafe(result.strErr);
    EXPECT_NE(result.strErr.find("has firmware 1.3\\x1B]0;owned\\x07, which cannot"),
              std::string::npos)
        << result.strErr;
}

// Text the access point holds but could not take back (a control character) is not
// written back: set names the option that replaces it and sends nothing; with those
// options the settings go through.
TEST_F(CliDeviceText, SetDoesNotWriteBackTextTheAccessPointCouldNotTake) {
    CCliResult result = Cli({"set", "127.0.0.5", "--channel", "3"});
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    EXPECT_EQ(result.strErr, "orvanap-cli: The SSID that 127.0.0.5 holds now cannot be written "
                             "back (text_bad_character): give --ssid with a new value. Nothing "
                             "was changed.\n");
    result = Cli({"set", "127.0.0.5", "--channel", "3", "--ssid", "clean"});
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    // The name is too long as well as hostile: the first rule it breaks is named.
    EXPECT_NE(result.strErr.find("The access point name that 127.0.0.5 holds now cannot be "
                                 "written back (name_too_long): give --name"),
              std::string::npos)
        << result.strErr;
    CAPConfig config = ReadConfig("127.0.0.5", "vindle");
    EXPECT_EQ(config.m_strApName, kHostileName);
    EXPECT_EQ(config.m_strEssid, kHostileSsid);

    // A name with a line break cannot be kept in a backup file, so neither in the journal's
    // snapshot: the write stops, saying how to go without one.
    result = Cli({"set", "127.0.0.5", "--channel", "3", "--name", "Clean", "--ssid", "clean"});
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
    EXPECT_NE(result.strErr.find("use --no-journal"), std::string::npos) << result.strErr;
    EXPECT_EQ(ReadConfig("127.0.0.5", "vindle").m_strApName, kHostileName);
    result = Cli({"--no-journal", "set", "127.0.0.5", "--channel", "3", "--name", "Clean", "--ssid",
                  "clean"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    config = ReadConfig("127.0.0.5", "vindle");
    EXPECT_EQ(config.m_strApName, "Clean");
    EXPECT_EQ(config.m_strEssid, "clean");
    EXPECT_EQ(config.m_nChannel, 3);
}

TEST_F(CliDeviceText, TextTypedInUtf8IsSentAsLatin1) {
    CCliResult result =
        Cli({"set", "127.0.0.4", "--ssid", "Caf\xC3\xA9", "--name", "\xC3\x85s \xC3\xBF"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    const CAPConfig config = ReadConfig("127.0.0.4", "vindle");
    EXPECT_EQ(config.m_strEssid, "Caf\xE9");
    EXPECT_EQ(config.m_strApName, "\xC5s \xFF");
    EXPECT_EQ(Show("127.0.0.4")["ssid"], "Caf\xC3\xA9");

    // The new password from a UTF-8 file: the access point gets its Latin-1 bytes.
    const CTempFile newPassword("caf\xC3\xA9\n");
    result = Cli({"passwd", "127.0.0.4", "--new-password-file", newPassword.Path()});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_TRUE(PasswordOpens("127.0.0.4", "caf\xE9"));
    // Typed in UTF-8 again, from the environment or a file, it opens the access point.
    EXPECT_EQ(Cli({"show", "127.0.0.4"}, std::string("caf\xC3\xA9")).nStatus, 0);
    const CTempFile password("caf\xC3\xA9\n");
    EXPECT_EQ(Cli({"--password-file", password.Path(), "show", "127.0.0.4"}, std::nullopt).nStatus,
              0);

    // Input that is not UTF-8, or holds what Latin-1 lacks, is refused before it is sent.
    const CTempFile latin1Password("caf\xE9\n");
    const CTempFile euroPhrase("5 \xE2\x82\xAC a week\n");
    const CTempFile tabPassword("a\tb\n");
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> password;
        std::string strMessage;
    } refused[] = {
        {{"--password-file", latin1Password.Path(), "show", "127.0.0.4"},
         std::nullopt,
         "The password in " + latin1Password.Path() + " is not UTF-8 text."},
        {{"show", "127.0.0.4"}, std::string("caf\xE9"), "ORVANAP_PASSWORD is not UTF-8 text."},
        {{"passwd", "127.0.0.4", "--new-password-file", latin1Password.Path()},
         std::string("caf\xC3\xA9"),
         "is not UTF-8 text."},
        {{"passwd", "127.0.0.4", "--new-password-file", tabPassword.Path()},
         std::string("caf\xC3\xA9"),
         "The new password holds a control character"},
        {{"wep", "127.0.0.4", "64", "--passphrase-file", euroPhrase.Path()},
         std::string("caf\xC3\xA9"),
         "holds the character U+20AC"},
    };
    for (const auto& c : refused) {
        result = Cli(c.args, c.password);
        EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << c.strMessage;
        EXPECT_NE(result.strErr.find(c.strMessage), std::string::npos) << result.strErr;
        ExpectTerminalSafe(result.strErr);
    }
    EXPECT_TRUE(PasswordOpens("127.0.0.4", "caf\xE9"));
    EXPECT_EQ(ReadPrivacy("127.0.0.4", "caf\xE9").m_eWepMode, EWepMode::Off);
}

TEST_F(CliDeviceText, APathThatIsNotUtf8StaysValidInJsonAndEscapedOnTheTerminal) {
    const CTempFile folder("");
    const std::string strPath = folder.Folder() + "/backup-\xFF.txt";
    CCliResult result = Cli({"--json", "backup", "127.0.0.4", strPath});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_TRUE(std::ifstream(strPath).good());
    const nlohmann::json written = nlohmann::json::parse(result.strOut);
    EXPECT_EQ(written["file"], folder.Folder() + "/backup-\xEF\xBF\xBD.txt");

    result = Cli({"backup", "127.0.0.4", strPath});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_NE(result.strOut.find("/backup-\\xFF.txt"), std::string::npos) << result.strOut;
}

} // namespace
} // namespace orvan::test
