// SPDX-License-Identifier: GPL-3.0-or-later
// Every command that changes an access point, on the simulator, read back with show.

#include <algorithm>
#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "snmp/SnmpCodec.h"
#include "wep/WepKeys.h"

namespace orvan::test {
namespace {

using CliWrite = CCliSimTest;

// The character is cast to unsigned char first, because std::toupper is undefined for negative
// values other than EOF. The access point holds its keys in upper-case hexadecimal, so generated
// keys are upper-cased before they are compared.
std::string Upper(std::string strText) {
    for (char& c : strText)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return strText;
}

// Every option except --ip is given, so the address must stay as it was.
TEST_F(CliWrite, SetChangesEverySettingAndShowReadsItBack) {
    const CCliResult result =
        Cli({"set", "127.0.0.4", "--name", "Hall", "--ssid", "office", "--channel", "14", "--rts",
             "512", "--mask", "255.255.0.0", "--gateway", "127.0.0.254", "--dhcp", "on",
             "--ssid-broadcast", "off"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_TRUE(StartsWith(result.strOut,
                           "The settings of 127.0.0.4 were written; the access point restarts.\n"))
        << result.strOut;
    // Show returns text, so booleans are compared as "true"/"false" and numbers as their digits.
    std::map<std::string, std::string> shown = Show("127.0.0.4");
    EXPECT_EQ(shown["name"], "Hall");
    EXPECT_EQ(shown["ssid"], "office");
    EXPECT_EQ(shown["channel"], "14");
    EXPECT_EQ(shown["rts_threshold"], "512");
    EXPECT_EQ(shown["mask"], "255.255.0.0");
    EXPECT_EQ(shown["gateway"], "127.0.0.254");
    EXPECT_EQ(shown["dhcp"], "true");
    EXPECT_EQ(shown["ssid_broadcast"], "false");
    EXPECT_EQ(shown["ip"], "127.0.0.4");

    // What was not given keeps its value.
    ASSERT_EQ(Cli({"set", "127.0.0.4", "--dhcp", "off", "--json"}).nStatus, 0);
    shown = Show("127.0.0.4");
    EXPECT_EQ(shown["dhcp"], "false");
    EXPECT_EQ(shown["ssid"], "office");
    EXPECT_EQ(shown["ssid_broadcast"], "false");
}

// No password is passed: this firmware has no password of its own, as PasswdFromAFile shows. An
// RTS of 0 is the lowest value the range allows.
TEST_F(CliWrite, SetOnOldFirmwareWritesWhatItHas) {
    const CCliResult result =
        Cli({"set", "127.0.0.2", "--ssid", "legacy", "--channel", "3", "--rts", "0"}, std::nullopt);
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    std::map<std::string, std::string> shown = Show("127.0.0.2");
    EXPECT_EQ(shown["ssid"], "legacy");
    EXPECT_EQ(shown["channel"], "3");
    EXPECT_EQ(shown["rts_threshold"], "0");
}

// The access point answers at its new address with the name AP-4 that it had at 127.0.0.4.
TEST_F(CliWrite, SetMovesTheAccessPointToItsNewAddress) {
    const CCliResult result = Cli({"set", "127.0.0.4", "--ip", "127.0.0.9"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_NE(result.strOut.find("will answer at 127.0.0.9"), std::string::npos);
    EXPECT_EQ(Show("127.0.0.9")["name"], "AP-4");
}

// Refused with status 2 before anything is written, and no key typed into a file is
// quoted back.
TEST_F(CliWrite, RefusesWhatTheAccessPointCannotTake) {
    // A 64-bit key here has ten hexadecimal digits. shortKey has twelve, fiveKeys has one key more
    // than the four WEP keys, longPhrase is 33 characters, and key128 has the 26 digits of a
    // 128-bit key.
    const CTempFile shortKey("0123456789AB\n");
    const CTempFile fiveKeys("0000000001\n0000000002\n0000000003\n0000000004\n0000000005\n");
    const CTempFile longPhrase(std::string(33, 'p'));
    const CTempFile key128("00112233445566778899aabbcc\n");
    // By default a case sends the password "vindle". An empty strNotShown skips the check that the
    // text is left out.
    const struct {
        std::vector<std::string> args;
        std::string strMessage; // part of standard error
        std::optional<std::string> password = std::string("vindle");
        std::string strNotShown = {}; // never in standard error
    } cases[] = {
        {{"set", "127.0.0.2", "--channel", "12"}, "use a channel from 1 to 11"}, // FCC
        {{"set", "127.0.0.3", "--channel", "14"}, "regulatory domain ETSI"},     // 1-13
        {{"set", "127.0.0.2", "--name", "x"}, "firmware 1.3, which cannot change the access"},
        {{"set", "127.0.0.2", "--gateway", "127.0.0.1"}, "cannot change the gateway"},
        {{"set", "127.0.0.2", "--dhcp", "on"}, "cannot switch DHCP"},
        {{"set", "127.0.0.3", "--ssid-broadcast", "off"}, "1.4b.2, which cannot switch SSID"},
        {{"wep", "127.0.0.4", "64", "--keys-file", shortKey.Path()},
         "Key 1 in",
         std::string("vindle"),
         "0123456789AB"},
        {{"wep", "127.0.0.4", "64", "--keys-file", fiveKeys.Path()}, ""},
        {{"wep", "127.0.0.4", "64", "--passphrase-file", longPhrase.Path()}, "longer than 32"},
        {{"wep", "127.0.0.2", "128", "--keys-file", key128.Path()},
         "cannot use 128-bit WEP",
         std::nullopt},
        {{"mac", "127.0.0.2", "list"}, "cannot do MAC access control", std::nullopt},
    };
    // Every case has at least three words, so the trace names the command, the address and the
    // first option of the failing case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        const CCliResult result = Cli(c.args, c.password);
        EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << result.strErr;
        EXPECT_NE(result.strErr.find(c.strMessage), std::string::npos) << result.strErr;
        if (!c.strNotShown.empty()) {
            EXPECT_EQ(result.strErr.find(c.strNotShown), std::string::npos) << result.strErr;
        }
    }
    // The channels keep their defaults of 1 and 6 and WEP stays off, which shows the refused runs
    // wrote nothing.
    EXPECT_EQ(Show("127.0.0.2")["channel"], "1");
    EXPECT_EQ(Show("127.0.0.3")["channel"], "6");
    EXPECT_EQ(Show("127.0.0.2")["wep"], "off");
}

// --default-key 2 makes the second of the four generated keys the one that is sent with.
TEST_F(CliWrite, Wep64FromAPassPhraseWithADefaultKey) {
    const std::string strPhrase = "a pass phrase";
    const CTempFile phrase(strPhrase + "\n");
    const CCliResult result =
        Cli({"wep", "127.0.0.4", "64", "--passphrase-file", phrase.Path(), "--default-key", "2"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_TRUE(StartsWith(result.strOut, "WEP of 127.0.0.4 is now 64-bit with default key 2; "
                                          "the access point answered after its restart.\n"))
        << result.strOut;
    // The keys are secrets: the report says only that they changed.
    EXPECT_NE(result.strOut.find("  WEP_Key_1: (changed)\n"), std::string::npos) << result.strOut;
    std::map<std::string, std::string> shown = Show("127.0.0.4");
    EXPECT_EQ(shown["wep"], "64");
    EXPECT_EQ(shown["default_key"], "2");

    // The same phrase gives the same four keys, so the access point's keys can be checked one by
    // one. No key may appear in the command's output.
    const auto generated = Generate64BitKeys(strPhrase);
    ASSERT_TRUE(generated);
    const CPrivacySettings privacy = ReadPrivacy("127.0.0.4");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(privacy.m_strKey[i], Upper((*generated)[static_cast<std::size_t>(i)])) << i;
    for (const std::string& strKey : *generated)
        EXPECT_EQ(result.All().find(strKey), std::string::npos);
}

// The line starting with # is skipped, so the single key in the file becomes key 1.
TEST_F(CliWrite, Wep128FromTypedKeyAndFromPassPhrase) {
    const CTempFile keys("# key 1\n00112233445566778899aabbcc\n");
    CCliResult result = Cli({"wep", "127.0.0.3", "128", "--keys-file", keys.Path(), "--json"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    // The plan, the read-back and the snapshot are removed first, so only the write's own fields
    // are compared.
    EXPECT_EQ(WithoutWriteReport(nlohmann::json::parse(result.strOut)),
              nlohmann::json::parse(R"({"address": "127.0.0.3", "wep": "128",
                                        "default_key": 1, "restarted": true})"));
    // Only key 1 was given; keys 2 to 4 are checked against what the 128-bit layout left in them.
    CPrivacySettings privacy = ReadPrivacy("127.0.0.3");
    EXPECT_EQ(privacy.m_eWepMode, EWepMode::Bits128);
    EXPECT_EQ(privacy.m_strKey[0], "00112233445566778899AABBCC");
    // The other keys carry what the 128-bit layout put in them, padded to 26 digits.
    EXPECT_EQ(privacy.m_strKey[1], "5566778899" + std::string(16, '0'));
    EXPECT_EQ(privacy.m_strKey[2], "AABBCC" + std::string(20, '0'));
    EXPECT_EQ(privacy.m_strKey[3], std::string(26, '0'));
    EXPECT_EQ(Show("127.0.0.3")["wep"], "128");

    const CTempFile phrase("another phrase");
    result = Cli({"wep", "127.0.0.3", "128", "--passphrase-file", phrase.Path()});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    // The key made from the phrase is read back from key 1 and must not appear in the output.
    const auto key = Generate128BitKey("another phrase");
    ASSERT_TRUE(key);
    EXPECT_EQ(ReadPrivacy("127.0.0.3").m_strKey[0], Upper(*key));
    EXPECT_EQ(result.All().find(*key), std::string::npos);
}

// The file holds two keys, so after the first write keys 3 and 4 read as ten zeros.
TEST_F(CliWrite, WepOffWritesZeroKeysAndKeepsTheDefaultKey) {
    const CTempFile keys("0123456789\nABCDEF0123\n");
    ASSERT_EQ(Cli({"wep", "127.0.0.2", "64", "--keys-file", keys.Path(), "--default-key", "2"},
                  std::nullopt)
                  .nStatus,
              0);
    CPrivacySettings privacy = ReadPrivacy("127.0.0.2");
    EXPECT_EQ(privacy.m_strKey[1], "ABCDEF0123");
    EXPECT_EQ(privacy.m_strKey[2], "0000000000");

    // wep off writes zeros into all four keys and leaves the default key ID at 2.
    const CCliResult result = Cli({"wep", "127.0.0.2", "off"}, std::nullopt);
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    privacy = ReadPrivacy("127.0.0.2");
    EXPECT_EQ(privacy.m_eWepMode, EWepMode::Off);
    EXPECT_EQ(privacy.m_nDefaultKeyId, 2);
    for (const std::string& strKey : privacy.m_strKey)
        EXPECT_EQ(strKey, "0000000000");
}

// A keys file without the key WEP sends with once wrote that key as zeros: every station
// locked out, status 0. Now a usage error names the key; nothing is written.
TEST_F(CliWrite, WepRefusesToSendWithAKeyTheFileLeavesOut) {
    // Three runs follow: a default key the file lacks, refused; the access point's own default key
    // 3, refused; and a default key the file holds, written.
    const CTempFile twoKeys("0123456789\nABCDEF0123\n");
    // The default key given: refused before any request.
    CCliResult result =
        Cli({"wep", "127.0.0.4", "64", "--keys-file", twoKeys.Path(), "--default-key", "3"});
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    EXPECT_NE(result.strErr.find("would send with key 3 (--default-key), but the file given to "
                                 "--keys-file holds keys 1 to 2"),
              std::string::npos)
        << result.strErr;
    // WEP still off shows that the first refusal wrote nothing.
    EXPECT_EQ(Show("127.0.0.4")["wep"], "off");

    // The access point's own default key, read first, then refused before any write.
    const CTempFile phrase("a pass phrase\n");
    ASSERT_EQ(
        Cli({"wep", "127.0.0.4", "64", "--passphrase-file", phrase.Path(), "--default-key", "3"})
            .nStatus,
        0);
    // The keys are read before the refused run so that they can be compared with those after it.
    const CPrivacySettings before = ReadPrivacy("127.0.0.4");
    const CTempFile oneKey("0123456789\n");
    // No --default-key is given, so the access point's current default key 3 decides whether the
    // file is enough.
    result = Cli({"wep", "127.0.0.4", "64", "--keys-file", oneKey.Path()});
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    EXPECT_NE(result.strErr.find("would send with key 3 (the access point's default key now), "
                                 "but the file given to --keys-file holds key 1"),
              std::string::npos)
        << result.strErr;
    EXPECT_EQ(result.All().find("0123456789"), std::string::npos);
    const CPrivacySettings after = ReadPrivacy("127.0.0.4");
    // All four keys and the default key must be as they were before the refused run.
    for (std::size_t nKey = 0; nKey < WEP_KEY_COUNT; ++nKey)
        EXPECT_EQ(after.m_strKey[nKey], before.m_strKey[nKey]) << nKey;
    EXPECT_EQ(after.m_nDefaultKeyId, 3);

    // A key of the file chosen to send with is written.
    result = Cli({"wep", "127.0.0.4", "64", "--keys-file", twoKeys.Path(), "--default-key", "2"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(ReadPrivacy("127.0.0.4").m_strKey[1], "ABCDEF0123");
}

// "0090D1000102" and "0090d1000102" are one address, so the table gets two entries, sorted with
// 00-00-01 before 00-01-02.
TEST_F(CliWrite, MacTableFollowsTheDialogsRules) {
    // Added while the filter is off; a duplicate in either case is dropped; kept sorted.
    CCliResult result =
        Cli({"mac", "127.0.0.3", "add", "0090D1000102", "00-90-d1-00-00-01", "0090d1000102"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_TRUE(StartsWith(result.strOut, "MAC filter: off\n"
                                          "1   00-90-D1-00-00-01\n"
                                          "2   00-90-D1-00-01-02\n"
                                          "Written to 127.0.0.3; the access point restarts.\n"))
        << result.strOut;
    ASSERT_EQ(Cli({"mac", "127.0.0.3", "filter", "on"}).nStatus, 0);
    EXPECT_EQ(Show("127.0.0.3")["mac_filter"], "true");

    // The file mixes a tab, an empty line, leading spaces and one address already in the table.
    // After the import and the remove, the table holds 03, AA and 01-02, in sorted order.
    const CTempFile file("0090D10000AA\t0090d1000102\n\n  0090D1000003\n");
    ASSERT_EQ(Cli({"mac", "127.0.0.3", "import", file.Path()}).nStatus, 0);
    ASSERT_EQ(Cli({"mac", "127.0.0.3", "remove", "0090D1000001"}).nStatus, 0);
    result = Cli({"mac", "127.0.0.3", "list", "--json"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(nlohmann::json::parse(result.strOut), nlohmann::json::parse(R"({
        "address": "127.0.0.3", "mac_filter": true,
        "entries": ["00-90-D1-00-00-03", "00-90-D1-00-00-AA", "00-90-D1-00-01-02"]})"));

    // Removing an address that is not there changes nothing.
    result = Cli({"mac", "127.0.0.3", "remove", "0090D1000001"});
    // Removing an address the table does not hold is a usage error naming that address.
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    EXPECT_NE(result.strErr.find("00-90-D1-00-00-01 is not in"), std::string::npos);

    // An empty table with the filter on shuts every station out: asked first.
    result = Cli({"mac", "127.0.0.3", "clear"});
    // There is no terminal and no --yes, so the question is declined, the status is EXIT_FAILED
    // and the table keeps its entries.
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
    EXPECT_NE(result.strErr.find("give --yes"), std::string::npos) << result.strErr;
    EXPECT_EQ(Cli({"mac", "127.0.0.3", "list"}).strOut.find("No MAC addresses"), std::string::npos);
    ASSERT_EQ(Cli({"mac", "127.0.0.3", "clear", "--yes"}).nStatus, 0);
    result = Cli({"mac", "127.0.0.3", "list"});
    EXPECT_EQ(result.strOut, "MAC filter: on\nNo MAC addresses in the table.\n");

    // Switching the filter off writes only the switch.
    ASSERT_EQ(Cli({"mac", "127.0.0.3", "filter", "off"}).nStatus, 0);
    EXPECT_EQ(Show("127.0.0.3")["mac_filter"], "false");
}

// Seventy addresses 0090D1000000 to 0090D1000045 are made; six more than the table can hold.
TEST_F(CliWrite, MacListHoldsAtMost64Addresses) {
    std::string strFile;
    for (int i = 0; i < 70; ++i) {
        char szWord[16];
        // Twelve digits, the newline and the terminating zero take 14 of the 16 bytes.
        std::snprintf(szWord, sizeof(szWord), "0090D1%06X\n", i);
        strFile += szWord;
    }
    const CTempFile file(strFile);
    // What fits is written; the rest is named and the status says so.
    CCliResult result = Cli({"mac", "127.0.0.4", "import", file.Path(), "--json"});
    // A partial import ends with EXIT_FAILED, yet the JSON on standard output still lists the 64
    // entries written.
    ASSERT_EQ(result.nStatus, cli::EXIT_FAILED) << result.strErr;
    EXPECT_EQ(nlohmann::json::parse(result.strOut)["entries"].size(), 64u);
    // A full table refuses a single add as a usage error before anything is written.
    result = Cli({"mac", "127.0.0.4", "add", "0090D1FFFFFF"});
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    EXPECT_NE(result.strErr.find("already holds 64"), std::string::npos) << result.strErr;
    result = Cli({"mac", "127.0.0.4", "list", "--json"});
    EXPECT_EQ(nlohmann::json::parse(result.strOut)["entries"].size(), 64u);
}

TEST_F(CliWrite, PasswdFromAFile) {
    const CTempFile newPassword("n3w-Pass\n");
    // The newline at the end of the file is not part of the password, since "n3w-Pass" works
    // afterwards.
    CCliResult result = Cli({"passwd", "127.0.0.4", "--new-password-file", newPassword.Path()});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_TRUE(StartsWith(result.strOut, "The password of 127.0.0.4 was changed.\n  Password: "
                                          "(changed)\n"))
        << result.strOut;
    // The old password is now refused with its own exit status.
    EXPECT_EQ(Cli({"show", "127.0.0.4"}, std::string("vindle")).nStatus,
              cli::EXIT_PASSWORD_REFUSED);
    EXPECT_EQ(Show("127.0.0.4", "n3w-Pass")["name"], "AP-4");

    // Seventeen characters are refused. A file holding only a newline gives an empty password,
    // which is also refused.
    const CTempFile tooLong(std::string(17, 'x'));
    result = Cli({"passwd", "127.0.0.4", "--new-password-file", tooLong.Path()}, "n3w-Pass");
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    const CTempFile empty("\n");
    result = Cli({"passwd", "127.0.0.4", "--new-password-file", empty.Path()}, "n3w-Pass");
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    EXPECT_NE(result.strErr.find("cannot be empty"), std::string::npos);

    // The firmware 1.3 access point has no password of its own, so changing one is refused.
    result = Cli({"passwd", "127.0.0.2", "--new-password-file", newPassword.Path()});
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    EXPECT_NE(result.strErr.find("cannot have a password of its own"), std::string::npos);
}

TEST_F(CliWrite, PasswdTypedTwiceAtTheTerminal) {
    std::vector<std::string> typed;
    std::vector<std::string> prompts;
    cli::CCliEnvironment terminal;
    terminal.bTerminalInput = true;
    // The scripted reader returns the lines in order and nothing once they run out. The prompts
    // ask for the current password, then the new one twice.
    terminal.fnReadSecret = [&](const std::string& strPrompt) -> std::optional<std::string> {
        prompts.push_back(strPrompt);
        if (typed.empty())
            return std::nullopt;
        std::string strLine = typed.front();
        typed.erase(typed.begin());
        return strLine;
    };
    // The repetition differs only in letter case: refused, nothing sent.
    typed = {"vindle", "Second1", "second1"};
    CCliResult result = Cli({"passwd", "127.0.0.3"}, terminal);
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    EXPECT_NE(result.strErr.find("not the same"), std::string::npos) << result.strErr;
    EXPECT_EQ(prompts, (std::vector<std::string>{
                           "Password for 127.0.0.3: ", "New password: ", "New password again: "}));
    // The old password still works, which shows that nothing was sent.
    EXPECT_EQ(Show("127.0.0.3")["name"], "AP-3");

    typed = {"vindle", "Second1", "Second1"};
    result = Cli({"passwd", "127.0.0.3"}, terminal);
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(Show("127.0.0.3", "Second1")["name"], "AP-3");
}

TEST_F(CliWrite, ResetRestartsTheAccessPoint) {
    const CCliResult result = Cli({"reset", "127.0.0.4", "--json"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(nlohmann::json::parse(result.strOut),
              nlohmann::json::parse(R"({"address": "127.0.0.4", "restarted": true})"));
    EXPECT_EQ(Show("127.0.0.4")["name"], "AP-4");
}

// SSID, channel and password are changed first, so the factory settings can be seen coming back.
TEST_F(CliWrite, DefaultsAskFirstThenRestoreTheFactorySettings) {
    ASSERT_EQ(Cli({"set", "127.0.0.4", "--ssid", "changed", "--channel", "2"}).nStatus, 0);
    const CTempFile newPassword("Other1\n");
    ASSERT_EQ(Cli({"passwd", "127.0.0.4", "--new-password-file", newPassword.Path()}).nStatus, 0);

    // Nobody to ask and no --yes: No, and nothing is sent.
    CCliResult result = Cli({"defaults", "127.0.0.4"}, std::string("Other1"));
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
    EXPECT_NE(result.strErr.find("give --yes"), std::string::npos) << result.strErr;
    EXPECT_EQ(Show("127.0.0.4", "Other1")["ssid"], "changed");

    result = Cli({"defaults", "127.0.0.4", "--yes"}, std::string("Other1"));
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    // The defaults bring back the password "vindle", SSID "orvan-4" and channel 11.
    std::map<std::string, std::string> shown = Show("127.0.0.4", "vindle");
    EXPECT_EQ(shown["ssid"], "orvan-4");
    EXPECT_EQ(shown["channel"], "11");
}

// An answer that said channel 2^32 + 1 and DHCP 2^32 + 1 was read as channel 1 and DHCP on
// (net-snmp keeps the low 32 bits), and set --rts wrote them back with status 0. Now such
// an answer is dropped as malformed: the read fails and nothing is written.
TEST_F(CliWrite, AnAnswerWithNumbersWiderThan32BitsWritesNothing) {
    const std::map<std::string, std::string> before = Show("127.0.0.4");
    const int nPort = FreeUdpPort();
    CFakeAgent agent("127.0.0.5", nPort);
    CSimProxy proxy("127.0.0.4", m_nPort);
    const std::vector<uint32_t> channel = ObjectOid("operChannelID");
    const std::vector<uint32_t> dhcp = ObjectOid("operDHCP");
    int nWideAnswers = 0;
    // The handler alters only answers that hold an INTEGER channel or DHCP value. Such an answer
    // is encoded and sent raw, so the handler returns nothing to send.
    agent.SetHandler([&](const CSnmpPdu& request) -> std::vector<CSnmpPdu> {
        std::optional<CSnmpPdu> answer = proxy.Ask(request);
        if (!answer)
            return {};
        bool bWide = false;
        // Five octets in place of the value: an OCTET STRING first, so that every length
        // around it is right, then its tag made INTEGER's.
        for (CSnmpVarBind& var : answer->vars)
            if ((var.oid == channel || var.oid == dhcp) && var.nType == ASN_TYPE_INTEGER) {
                var.nType = ASN_TYPE_OCTET_STRING;
                var.bytes = {0x01, 0x00, 0x00, 0x00, 0x01};
                bWide = true;
            }
        if (!bWide)
            return {*answer};
        std::vector<uint8_t> bytes;
        std::string strError;
        EXPECT_TRUE(EncodeSnmpPdu(*answer, bytes, strError)) << strError;
        // The encoded placeholder is its tag, length 5 and the five octets. Each place where it
        // matches has its first byte, the tag, changed to INTEGER, which gives the five-octet
        // integer described above.
        const std::vector<uint8_t> value = {
            ASN_TYPE_OCTET_STRING, 0x05, 0x01, 0x00, 0x00, 0x00, 0x01};
        for (auto it = std::search(bytes.begin(), bytes.end(), value.begin(), value.end());
             it != bytes.end(); it = std::search(it + 1, bytes.end(), value.begin(), value.end()))
            *it = ASN_TYPE_INTEGER;
        agent.SendRaw(bytes);
        ++nWideAnswers;
        return {};
    });
    // The real program, so that this thread can serve the agent meanwhile.
    std::future<CCliResult> run = std::async(std::launch::async, [&] {
        return RunCliProgram({"--port", std::to_string(nPort), "set", "127.0.0.5", "--rts", "2000"},
                             {{"ORVANAP_FAST_TIMINGS", "1"}, {"ORVANAP_PASSWORD", "vindle"}},
                             30000);
    });
    // This thread serves the agent until the child finishes, at most 4000 waits of 5 ms. The
    // child's own kill comes after 30 s.
    for (int i = 0;
         i < 4000 && run.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready; ++i)
        agent.Serve();
    const CCliResult result = run.get();
    EXPECT_NE(result.nStatus, 0) << result.All();
    EXPECT_NE(result.nStatus, -1) << result.All();
    // At least one answer must really have been widened, or the test would prove nothing.
    EXPECT_GT(nWideAnswers, 0);
    const std::vector<uint32_t> rts = ObjectOid("operRTSThreshold");
    // No set request may carry the RTS threshold or the channel.
    for (const CSnmpPdu& request : agent.m_requests)
        for (const CSnmpVarBind& var : request.vars)
            EXPECT_FALSE(request.nType == PDU_SET && (var.oid == rts || var.oid == channel))
                << "a setting was sent";
    // The access point's whole show output must be what it was before.
    EXPECT_EQ(Show("127.0.0.4"), before);
}

// An upgrade whose access point went silent after the open, at the reads before the
// transfer, said "The transfer failed" (status 4) although no datagram of the transfer had
// gone out. It fails as every other command whose access point is silent: the access point
// did not answer, and nothing was sent.
TEST_F(CliWrite, AnUpgradeUnansweredBeforeItsTransferSaysTheAccessPointDidNotAnswer) {
    const int nPort = FreeUdpPort();
    CFakeAgent agent("127.0.0.5", nPort);
    CSimProxy proxy("127.0.0.4", m_nPort);
    const std::vector<uint32_t> ssid = ObjectOid("operESSID");
    bool bOpened = false;
    // Requests asking for the SSID are the settings reads. The first request without it marks the
    // open. Settings reads before the open are passed on; those after it go unanswered.
    agent.SetHandler([&](const CSnmpPdu& request) -> std::vector<CSnmpPdu> {
        const bool bSettings =
            std::any_of(request.vars.begin(), request.vars.end(),
                        [&](const CSnmpVarBind& var) { return var.oid == ssid; });
        if (bSettings && bOpened)
            return {};
        bOpened = bOpened || !bSettings;
        std::optional<CSnmpPdu> answer = proxy.Ask(request);
        return answer ? std::vector<CSnmpPdu>{*answer} : std::vector<CSnmpPdu>{};
    });
    const CTempFile folder("", "unused");
    const std::string strImage = folder.Folder() + "/fw.rom";
    ASSERT_TRUE(MakeImageFile("2.1", 1000, strImage));
    std::future<CCliResult> run = std::async(std::launch::async, [&] {
        return RunCliProgram(
            {"--port", std::to_string(nPort), "--tftp-port", std::to_string(m_nTftpPort), "--json",
             "upgrade", "127.0.0.5", strImage},
            {{"ORVANAP_FAST_TIMINGS", "1"}, {"ORVANAP_PASSWORD", "vindle"}}, 30000);
    });
    for (int i = 0;
         i < 4000 && run.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready; ++i)
        agent.Serve();
    const CCliResult result = run.get();
    // The open must have happened, so the silence came after it and not at the first request.
    ASSERT_TRUE(bOpened) << result.All();
    EXPECT_EQ(result.nStatus, cli::EXIT_NO_ANSWER) << result.All();
    EXPECT_EQ(result.strErr, "orvanap-cli: The access point at 127.0.0.5 did not answer.\n");
    // The JSON on standard output names the failed step as the settings read, not the transfer.
    EXPECT_EQ(nlohmann::json::parse(result.strOut)["error"], "read_settings_failed")
        << result.strOut;
    // The simulator's access point still reports firmware 2.0, so no image reached it.
    EXPECT_EQ(Show("127.0.0.4")["firmware"], "2.0");
}

// A WEP mode or a MAC filter switch that is none of the values firmware uses is shown as the
// number the access point sent, never as a mode or a switch position.
TEST_F(CliWrite, ShowNamesAWepModeAndASwitchNoFirmwareUsesByTheirNumbers) {
    const int nPort = FreeUdpPort();
    CFakeAgent agent("127.0.0.5", nPort);
    CSimProxy proxy("127.0.0.4", m_nPort);
    const std::vector<uint32_t> wepMode = ObjectOid("privacyWEPEnable");
    const std::vector<uint32_t> macSwitch = ObjectOid("AuthorizationMacEnable");
    // Every relayed answer gets WEP mode 7 and MAC switch 3 in place of the values the simulator
    // sent.
    agent.SetHandler([&](const CSnmpPdu& request) -> std::vector<CSnmpPdu> {
        std::optional<CSnmpPdu> answer = proxy.Ask(request);
        if (!answer)
            return {};
        for (CSnmpVarBind& var : answer->vars) {
            if (var.oid == wepMode)
                var.nInteger = 7;
            if (var.oid == macSwitch)
                var.nInteger = 3;
        }
        return {*answer};
    });
    // The same run is made once as text and once as JSON.
    for (const bool bJson : {false, true}) {
        SCOPED_TRACE(bJson ? "json" : "text");
        std::vector<std::string> args = {"--port", std::to_string(nPort)};
        if (bJson)
            args.push_back("--json");
        args.insert(args.end(), {"show", "127.0.0.5"});
        // The lambda takes args by reference. That works because run.get() is called before args
        // leaves scope in the same pass of the loop.
        std::future<CCliResult> run = std::async(std::launch::async, [&] {
            return RunCliProgram(
                args, {{"ORVANAP_FAST_TIMINGS", "1"}, {"ORVANAP_PASSWORD", "vindle"}}, 30000);
        });
        for (int i = 0;
             i < 4000 && run.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready;
             ++i)
            agent.Serve();
        const CCliResult result = run.get();
        ASSERT_EQ(result.nStatus, 0) << result.All();
        if (bJson) {
            const nlohmann::json shown = nlohmann::json::parse(result.strOut);
            // JSON keeps the raw number under wep_mode and gives null for the named WEP mode and
            // the filter switch.
            EXPECT_EQ(shown["wep_mode"], 7);
            EXPECT_TRUE(shown["wep"].is_null());
            EXPECT_TRUE(shown["mac_filter"].is_null());
        } else {
            EXPECT_NE(result.strOut.find("unknown (7)"), std::string::npos) << result.strOut;
            EXPECT_NE(result.strOut.find("unknown (3)"), std::string::npos) << result.strOut;
        }
    }
}

} // namespace
} // namespace orvan::test
