// SPDX-License-Identifier: GPL-3.0-or-later
// Input nobody should send, and files nobody should trust: odd answers from an access point,
// backups of old firmware, secret files others may read, MAC files in every listed form.

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "snmp/SnmpCodec.h"

namespace orvan::test {
namespace {

class CliHostile : public CCliSimTest {
protected:
    using FnAlter = std::function<void(const CSnmpPdu& request, CSnmpPdu& answer)>;

    // orvanap-cli (the program) against 127.0.0.5: an agent that passes every request to the
    // simulator's 127.0.0.4 and hands its answer to fnAlter before sending it on.
    CCliResult ThroughAgent(std::vector<std::string> args, const FnAlter& fnAlter) {
        const int nPort = FreeUdpPort();
        CFakeAgent agent("127.0.0.5", nPort);
        CSimProxy proxy("127.0.0.4", m_nPort);
        agent.SetHandler([&](const CSnmpPdu& request) -> std::vector<CSnmpPdu> {
            std::optional<CSnmpPdu> answer = proxy.Ask(request);
            if (!answer)
                return {};
            fnAlter(request, *answer);
            return {*answer};
        });
        args.insert(args.begin(), {"--port", std::to_string(nPort)});
        std::future<CCliResult> run = std::async(std::launch::async, [&] {
            return RunCliProgram(args,
                                 {{"ORVANAP_FAST_TIMINGS", "1"},
                                  {"ORVANAP_PASSWORD", "vindle"},
                                  {"XDG_STATE_HOME", m_state.Path("state")}},
                                 60000);
        });
        for (int i = 0;
             i < 12000 && run.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready;
             ++i)
            agent.Serve();
        return run.get();
    }

    std::string Write(const std::string& strName, const std::string& strText, mode_t nMode) {
        const std::string strPath = m_files.Write(strName, strText).string();
        ::chmod(strPath.c_str(), nMode);
        return strPath;
    }

    CTempFolder m_files;
};

// A MAC table exchange block: command, count, index (little-endian words), then the address.
std::vector<uint8_t> Block(uint16_t wCommand, uint16_t wCount, uint16_t wIndex,
                           const std::array<uint8_t, 6>& mac) {
    std::vector<uint8_t> bytes = {
        static_cast<uint8_t>(wCommand), static_cast<uint8_t>(wCommand >> 8),
        static_cast<uint8_t>(wCount),   static_cast<uint8_t>(wCount >> 8),
        static_cast<uint8_t>(wIndex),   static_cast<uint8_t>(wIndex >> 8)};
    bytes.insert(bytes.end(), mac.begin(), mac.end());
    return bytes;
}

// The index a MAC table read asks for; nothing for any other request.
std::optional<uint16_t> ReadIndexOf(const CSnmpPdu& request) {
    static const std::vector<uint32_t> block = ObjectOid("AuthorizedMac");
    if (request.nType != PDU_SET || request.vars.size() != 1 || request.vars[0].oid != block ||
        request.vars[0].bytes.size() < 6 || request.vars[0].bytes[0] != 2)
        return std::nullopt;
    return static_cast<uint16_t>(request.vars[0].bytes[4] | (request.vars[0].bytes[5] << 8));
}

// A backup of firmware without MAC access control has no MAC filter and no table: the
// firmware has neither, so nothing is missing and no question is asked.
TEST_F(CliHostile, ABackupOfOldFirmwareRestoresWithoutAQuestion) {
    const std::string strBackup = m_files.Path("ap2.cfg");
    ASSERT_EQ(Cli({"backup", "127.0.0.2", strBackup}).nStatus, 0);
    ASSERT_EQ(Cli({"set", "127.0.0.2", "--ssid", "moved"}).nStatus, 0);
    const CCliResult result = Cli({"restore", "127.0.0.2", strBackup});
    EXPECT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(result.strErr.find("kept the current"), std::string::npos) << result.strErr;
    EXPECT_EQ(Show("127.0.0.2")["ssid"], "orvan-2");
}

// A channel or threshold is a whole number: "1e1" is not 1, "11abc" is not 11.
TEST_F(CliHostile, ARestoreTakesWholeNumbersOnly) {
    const std::string strBackup = m_files.Path("ap4.cfg");
    ASSERT_EQ(Cli({"backup", "127.0.0.4", strBackup}).nStatus, 0);
    const std::string strGood = CTempFolder::ReadBytes(strBackup);
    for (const auto& [strLine, strKey] : std::vector<std::pair<std::string, std::string>>{
             {"Channel = \"1e1\"", "Channel"},
             {"Channel = \"11abc\"", "Channel"},
             {"Channel = \" 11\"", "Channel"},
             {"RTS_Threshold = \"2000x\"", "RTS_Threshold"}}) {
        std::string strText = strGood;
        const std::size_t nAt = strText.find(strKey + " = ");
        ASSERT_NE(nAt, std::string::npos);
        strText.replace(nAt, strText.find("\r\n", nAt) - nAt, strLine);
        CTempFolder::WriteBytes(strBackup, strText);
        const CCliResult result = Cli({"--dry-run", "--json", "restore", "127.0.0.4", strBackup});
        ASSERT_EQ(result.nStatus, 0) << result.All();
        nlohmann::json plan = nlohmann::json::parse(result.strOut);
        if (plan.contains("plan"))
            plan = plan["plan"];
        bool bKept = false;
        for (const nlohmann::json& item : plan["items"])
            if (item["key"] == strKey)
                bKept = item.value("refused", "") == "kept_as_is";
        EXPECT_TRUE(bKept) << strLine << "\n" << result.strOut;
    }
}

// One rule for every file that holds a secret: nobody but its owner may use it.
TEST_F(CliHostile, EverySecretFileIsRefusedWhenItsGroupOrOthersMayUseIt) {
    const std::string strPassword = Write("password", "vindle\n", 0644);
    const std::string strMap = Write("map", "127.0.0.4 vindle\n", 0602);
    const std::string strNew = Write("new", "Changed1\n", 0640);
    const std::string strPhrase = Write("phrase", "a pass phrase\n", 0604);
    const std::string strKeys = Write("keys", "0102030405\n", 0660);
    const struct {
        std::vector<std::string> args;
        std::string strOption;
    } cases[] = {
        {{"show", "127.0.0.4", "--password-file", strPassword}, "--password-file"},
        {{"show", "127.0.0.4,127.0.0.3", "--password-file", strPassword}, "--password-file"},
        {{"show", "127.0.0.4,127.0.0.3", "--password-map", strMap}, "--password-map"},
        {{"passwd", "127.0.0.4", "--new-password-file", strNew}, "--new-password-file"},
        {{"wep", "127.0.0.4", "64", "--passphrase-file", strPhrase}, "--passphrase-file"},
        {{"wep", "127.0.0.4", "64", "--keys-file", strKeys}, "--keys-file"},
    };
    for (const auto& c : cases) {
        const CCliResult result = Cli(c.args, std::nullopt);
        EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << result.All();
        EXPECT_NE(result.strErr.find("The file given to " + c.strOption +
                                     " is refused: its group or others may use it (chmod 600 "
                                     "it); nothing was sent."),
                  std::string::npos)
            << result.strErr;
    }
    EXPECT_EQ(
        Cli({"show", "127.0.0.4", "--password-file", Write("ok", "vindle\n", 0600)}, std::nullopt)
            .nStatus,
        0);
}

// A secret file another user owns could decide what root sends (a password, the keys):
// refused whatever its mode, as one its group or others may use, and so is a keys file a
// template names.
TEST_F(CliHostile, EverySecretFileIsRefusedWhenAnotherUserOwnsIt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user (chown)";
    const auto foreign = [&](const std::string& strName, const std::string& strText) {
        const std::string strPath = Write(strName, strText, 0600);
        EXPECT_EQ(::chown(strPath.c_str(), 65534, 65534), 0) << strPath;
        return strPath;
    };
    const std::string strPassword = foreign("password", "vindle\n");
    const struct {
        std::vector<std::string> args;
        std::string strOption;
    } cases[] = {
        {{"show", "127.0.0.4", "--password-file", strPassword}, "--password-file"},
        {{"show", "127.0.0.4,127.0.0.3", "--password-file", strPassword}, "--password-file"},
        {{"show", "127.0.0.4,127.0.0.3", "--password-map", foreign("map", "127.0.0.4 vindle\n")},
         "--password-map"},
        {{"passwd", "127.0.0.4", "--new-password-file", foreign("new", "Changed1\n")},
         "--new-password-file"},
        {{"wep", "127.0.0.4", "64", "--passphrase-file", foreign("phrase", "a pass phrase\n")},
         "--passphrase-file"},
        {{"wep", "127.0.0.4", "64", "--keys-file", foreign("keys", "0102030405\n")}, "--keys-file"},
    };
    for (const auto& c : cases) {
        const CCliResult result = Cli(c.args, std::nullopt);
        EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << result.All();
        EXPECT_NE(result.strErr.find("The file given to " + c.strOption +
                                     " is refused: it belongs to another user (uid 65534), not "
                                     "to you or root; nothing was sent."),
                  std::string::npos)
            << result.strErr;
    }
    const std::string strKeys = foreign("template-keys", "0102030405\n");
    const std::string strTemplate =
        Write("template.txt", "WEP = 64\nWEP_Keys_File = " + strKeys + "\n", 0600);
    const CCliResult applied = Cli({"apply", strTemplate, "127.0.0.4"});
    EXPECT_EQ(applied.nStatus, cli::EXIT_USAGE) << applied.All();
    EXPECT_NE(applied.strErr.find("The file " + strKeys +
                                  " (named by WEP_Keys_File) could not be read (it belongs to "
                                  "another user, neither you nor root); nothing was sent."),
              std::string::npos)
        << applied.strErr;
    EXPECT_EQ(Show("127.0.0.4")["wep"], "off");

    // The user's own file (root's, here) is taken as before.
    ASSERT_EQ(::chown(strPassword.c_str(), 0, 0), 0);
    EXPECT_EQ(Cli({"show", "127.0.0.4", "--password-file", strPassword}, std::nullopt).nStatus, 0);
}

// An import file in the forms the list shows, and one with more addresses than the table
// holds: what fits is written, and what was left out is named with status 1.
TEST_F(CliHostile, MacImportTakesTheListedFormsAndNamesWhatDidNotFit) {
    const std::string strForms =
        Write("forms.txt", "00-90-D1-00-02-01 00:90:d1:00:02:02\n0090D1000203\n", 0600);
    CCliResult result = Cli({"mac", "127.0.0.4", "import", strForms});
    ASSERT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(Cli({"mac", "127.0.0.4", "list"}).strOut.find("00-90-D1-00-02-0") !=
                  std::string::npos,
              true);
    ASSERT_EQ(Cli({"mac", "127.0.0.4", "clear", "--yes"}).nStatus, 0);

    std::string strMany;
    for (int i = 1; i <= 70; ++i) {
        char szWord[16];
        std::snprintf(szWord, sizeof szWord, "0090D1001%03X\n", i);
        strMany += szWord;
    }
    result = Cli({"mac", "127.0.0.4", "import", Write("many.txt", strMany, 0600)});
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED) << result.All();
    EXPECT_NE(result.strErr.find("6 addresses of the file were left out"), std::string::npos)
        << result.strErr;
    EXPECT_NE(result.strErr.find("00-90-D1-00-10-41"), std::string::npos) << result.strErr;
    EXPECT_NE(result.strErr.find("00-90-D1-00-10-46"), std::string::npos) << result.strErr;
    const CCliResult listed = Cli({"--json", "mac", "127.0.0.4", "list"});
    EXPECT_EQ(nlohmann::json::parse(listed.strOut)["entries"].size(), 64u) << listed.strOut;
}

// A MAC table answer that does not add up: only what the table can hold is taken, each
// address once, and what was dropped is said.
TEST_F(CliHostile, AMacTableAnswerIsTakenOnlyAsTheTableCanHoldIt) {
    const std::array<uint8_t, 6> broadcast = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const auto entry = [](uint16_t wNumber) {
        return std::array<uint8_t, 6>{0x00,
                                      0x90,
                                      0xD1,
                                      0x00,
                                      static_cast<uint8_t>(wNumber >> 8),
                                      static_cast<uint8_t>(wNumber)};
    };
    const struct {
        const char* pszName;
        std::function<std::vector<uint8_t>(uint16_t wIndex)> fnRow;
        std::size_t nKept;
        const char* pszSaid;
    } cases[] = {
        {"count 1000", [&](uint16_t w) { return Block(2, 1000, w, entry(w)); }, 64,
         "entries past the 64 the table holds: 936"},
        {"rows of other indexes",
         [&](uint16_t w) {
             return Block(2, 5, static_cast<uint16_t>(w == 1 ? 1 : w + 10), entry(w));
         },
         1, "rows answered for other entries: 4"},
        {"repeated rows and the broadcast address",
         [&](uint16_t w) { return Block(2, 4, w, w == 4 ? broadcast : entry(w == 3 ? 1 : w)); }, 2,
         "repeated addresses: 1; broadcast addresses: 1"},
    };
    for (const auto& c : cases) {
        const std::string strBackup = m_files.Path("table.cfg");
        std::filesystem::remove(strBackup);
        const CCliResult result = ThroughAgent(
            {"backup", "127.0.0.5", strBackup}, [&](const CSnmpPdu& request, CSnmpPdu& answer) {
                if (const std::optional<uint16_t> wIndex = ReadIndexOf(request)) {
                    answer.nErrorStatus = 0;
                    answer.vars = request.vars;
                    answer.vars[0].bytes = c.fnRow(*wIndex);
                }
            });
        EXPECT_EQ(result.nStatus, 0) << c.pszName << "\n" << result.All();
        EXPECT_NE(result.strErr.find(c.pszSaid), std::string::npos) << c.pszName << "\n"
                                                                    << result.strErr;
        const std::string strFile = CTempFolder::ReadBytes(strBackup);
        EXPECT_NE(strFile.find("MAC_Table_Number = \"" + std::to_string(c.nKept) + "\""),
                  std::string::npos)
            << c.pszName << "\n"
            << strFile;
        EXPECT_EQ(strFile.find("FF-FF-FF-FF-FF-FF"), std::string::npos) << c.pszName;
    }
}

// A restore file with a longer table than an access point holds: the table is no value it
// could take, so it is kept, after the question, as any other invalid value.
TEST_F(CliHostile, ARestoreNeverWritesATablePastItsRoom) {
    const std::string strBackup = m_files.Path("ap4.cfg");
    ASSERT_EQ(Cli({"backup", "127.0.0.4", strBackup}).nStatus, 0);
    std::string strText = CTempFolder::ReadBytes(strBackup);
    const std::size_t nAt = strText.find("MAC_Table_Number = ");
    ASSERT_NE(nAt, std::string::npos);
    std::string strTable;
    for (int i = 1; i <= 70; ++i) {
        char szLine[48];
        std::snprintf(szLine, sizeof szLine, "%d = \"00-90-D1-00-20-%02X\"\r\n", i, i);
        strTable += szLine;
    }
    strText.replace(nAt, strText.find("\r\n", nAt) + 2 - nAt,
                    strTable + "MAC_Table_Number = \"70\"\r\n");
    CTempFolder::WriteBytes(strBackup, strText);
    CCliResult result = Cli({"restore", "127.0.0.4", strBackup});
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED) << result.All();
    EXPECT_NE(result.strErr.find("MAC_Table_Number"), std::string::npos) << result.strErr;
    result = Cli({"restore", "127.0.0.4", strBackup, "--yes"});
    EXPECT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(nlohmann::json::parse(Cli({"--json", "mac", "127.0.0.4", "list"}).strOut)["entries"],
              nlohmann::json::array());
}

// A value a backup file cannot hold is left out and named; everything else is saved, and a
// restore of the file treats the value as missing.
TEST_F(CliHostile, AValueTheFileCannotHoldIsLeftOutOfTheBackupAndNamed) {
    static const std::vector<uint32_t> ssid = ObjectOid("operESSID");
    for (const std::string& strValue :
         {std::string("two\r\nlines"), std::string(36, 'x'), std::string("caf\xFF")}) {
        const std::string strBackup = m_files.Path("odd.cfg");
        std::filesystem::remove(strBackup);
        const CCliResult result = ThroughAgent(
            {"backup", "127.0.0.5", strBackup}, [&](const CSnmpPdu&, CSnmpPdu& answer) {
                for (CSnmpVarBind& var : answer.vars)
                    if (var.oid == ssid)
                        var.bytes.assign(strValue.begin(), strValue.end());
            });
        EXPECT_EQ(result.nStatus, 0) << result.All();
        const std::string strFile = CTempFolder::ReadBytes(strBackup);
        EXPECT_NE(strFile.find("AP_Name = \"AP-4\""), std::string::npos) << strFile;
        EXPECT_NE(strFile.find("Community_String = "), std::string::npos) << strFile;
        if (strValue.size() > 35 || strValue.find('\n') != std::string::npos) {
            EXPECT_EQ(strFile.find("SSID = "), std::string::npos) << strFile;
            EXPECT_NE(result.strErr.find("as a backup file cannot hold their values: SSID."),
                      std::string::npos)
                << result.strErr;
        }
    }
}

// FF-FF-FF-FF-FF-FF and 00-00-00-00-00-00 are no station: mac import took both and wrote
// them, the table's read left them out, and mac clear then said "Nothing to change" while
// the access point kept them. Every way into the table refuses them now, saying why, and
// clear empties a table that holds only such entries.
TEST_F(CliHostile, AddressesOfNoStationAreRefusedAndClearEmptiesATableHoldingThem) {
    const std::string strRestoreBase = m_files.Path("ap4.cfg");
    ASSERT_EQ(Cli({"backup", "127.0.0.4", strRestoreBase}).nStatus, 0);
    std::string strBackup = CTempFolder::ReadBytes(strRestoreBase);
    const std::size_t nAt = strBackup.find("MAC_Table_Number = ");
    ASSERT_NE(nAt, std::string::npos);
    strBackup.replace(nAt, strBackup.find("\r\n", nAt) + 2 - nAt,
                      "1 = \"00-90-D1-00-20-01\"\r\n2 = \"FF-FF-FF-FF-FF-FF\"\r\n"
                      "MAC_Table_Number = \"2\"\r\n");
    const std::string strRestore = Write("restore.cfg", strBackup, 0600);
    const std::string strTemplate =
        Write("template.txt", "MAC_Filter = Disable\n1 = 00-00-00-00-00-00\nMAC_Table_Number = 1\n",
              0600);
    const std::string strWhy = "FF-FF-FF-FF-FF-FF (broadcast) and 00-00-00-00-00-00 name no "
                               "station: the MAC table takes neither.";
    const struct {
        std::vector<std::string> args;
        int nStatus;
        std::string strSaid;
    } refused[] = {
        {{"mac", "127.0.0.4", "add", "0090D1002001", "ffffffffffff"},
         cli::EXIT_USAGE,
         "Word 2 after add: " + strWhy},
        {{"mac", "127.0.0.4", "import",
          Write("import.txt", "0090D1002001\n00:00:00:00:00:00\n", 0600)},
         cli::EXIT_USAGE,
         strWhy + " No addresses were added. Line 2: \"00:00:00:00:00:00\"."},
        {{"apply", strTemplate, "127.0.0.4"},
         cli::EXIT_USAGE,
         "The value of 1 in the template " + strTemplate +
             " (a MAC table line) is not valid: " + strWhy},
        {{"restore", "127.0.0.4", strRestore},
         cli::EXIT_FAILED,
         "the file lacks valid values for 2 (a MAC table line: " + strWhy + ")"},
    };
    for (const auto& c : refused) {
        const CCliResult result = Cli(c.args);
        EXPECT_EQ(result.nStatus, c.nStatus) << result.All();
        EXPECT_NE(result.strErr.find(c.strSaid), std::string::npos) << result.strErr;
    }
    EXPECT_EQ(nlohmann::json::parse(Cli({"--json", "mac", "127.0.0.4", "list"}).strOut)["entries"],
              nlohmann::json::array());

    // A table such entries got into before: both are left out of what is listed, and clear
    // writes the empty table rather than finding nothing to change.
    CSimProxy proxy("127.0.0.4", m_nPort);
    const std::array<std::array<uint8_t, 6>, 2> planted = {
        std::array<uint8_t, 6>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, std::array<uint8_t, 6>{}};
    for (uint16_t wIndex = 1; wIndex <= planted.size(); ++wIndex) {
        CSnmpPdu request;
        request.nType = PDU_SET;
        request.strCommunity = "vindle";
        request.nRequestId = 900 + wIndex;
        request.vars = {
            BytesVar(ObjectOid("AuthorizedMac"),
                     Block(1, static_cast<uint16_t>(planted.size()), wIndex, planted[wIndex - 1]))};
        const std::optional<CSnmpPdu> answer = proxy.Ask(request);
        ASSERT_TRUE(answer && answer->nErrorStatus == 0) << wIndex;
    }
    CCliResult result = Cli({"mac", "127.0.0.4", "list"});
    EXPECT_EQ(result.strOut, "MAC filter: off\nNo MAC addresses in the table.\n");
    EXPECT_NE(result.strErr.find("broadcast addresses: 1"), std::string::npos) << result.strErr;
    result = Cli({"--json", "mac", "127.0.0.4", "clear"});
    ASSERT_EQ(result.nStatus, 0) << result.All();
    const nlohmann::json cleared = nlohmann::json::parse(result.strOut);
    EXPECT_EQ(cleared["restarted"], true) << cleared;
    EXPECT_EQ(cleared["verify"]["result"], "verified") << cleared;
    // The table's count is 0 now: nothing hidden is left.
    CSnmpPdu read;
    read.nType = PDU_SET;
    read.strCommunity = "vindle";
    read.nRequestId = 910;
    read.vars = {BytesVar(ObjectOid("AuthorizedMac"), Block(2, 0, 1, {}))};
    std::optional<CSnmpPdu> answer;
    for (int i = 0; i < 50 && !answer; ++i)
        answer = proxy.Ask(read);
    ASSERT_TRUE(answer && !answer->vars.empty() && answer->vars[0].bytes.size() >= 4);
    const uint16_t wCount =
        static_cast<uint16_t>(answer->vars[0].bytes[2] | (answer->vars[0].bytes[3] << 8));
    EXPECT_TRUE(wCount == 0 || wCount == 0xFFFF) << wCount;
    result = Cli({"mac", "127.0.0.4", "clear"});
    EXPECT_EQ(result.nStatus, 0) << result.All();
    EXPECT_NE(result.strOut.find("Nothing to change"), std::string::npos) << result.strOut;
}

// show never shows the keys: a key answer of 1400 bytes does not stop it.
TEST_F(CliHostile, ShowIgnoresWhatItDoesNotShow) {
    static const std::vector<uint32_t> key = ObjectOid("defaultWEPKey1");
    const CCliResult result =
        ThroughAgent({"--json", "show", "127.0.0.5"}, [&](const CSnmpPdu&, CSnmpPdu& answer) {
            for (CSnmpVarBind& var : answer.vars)
                if (var.oid == key)
                    var.bytes.assign(1400, 0x41);
        });
    EXPECT_EQ(result.nStatus, 0) << result.All();
    EXPECT_EQ(nlohmann::json::parse(result.strOut, nullptr, false)["name"], "AP-4")
        << result.strOut;
}

} // namespace
} // namespace orvan::test
