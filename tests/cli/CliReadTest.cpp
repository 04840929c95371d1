// SPDX-License-Identifier: GPL-3.0-or-later
// discover and show on the simulator, and how opening an access point fails.

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"

namespace orvan::test {
namespace {

using CliRead = CCliSimTest;

TEST_F(CliRead, DiscoverListsTheThreeAccessPoints) {
    const CCliResult json =
        Cli({"--discovery-address", "127.255.255.255", "discover", "--polls", "1", "--json"});
    ASSERT_EQ(json.nStatus, 0) << json.strErr;
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"name": "", "mac": "00:90:D1:00:00:02", "ip": "127.0.0.2", "mask": "255.0.0.0",
         "firmware": "1.3", "interface": "lo"},
        {"name": "AP-3", "mac": "00:90:D1:00:00:03", "ip": "127.0.0.3", "mask": "255.0.0.0",
         "firmware": "1.4", "interface": "lo"},
        {"name": "AP-4", "mac": "00:90:D1:00:00:04", "ip": "127.0.0.4", "mask": "255.0.0.0",
         "firmware": "2.0", "interface": "lo"}])");
    EXPECT_EQ(nlohmann::json::parse(json.strOut), expected);

    const CCliResult table =
        Cli({"--discovery-address", "127.255.255.255", "discover", "--polls", "2"});
    ASSERT_EQ(table.nStatus, 0) << table.strErr;
    EXPECT_EQ(table.strOut, "Name  MAC                IP         Mask       Firmware  Interface\n"
                            "      00:90:D1:00:00:02  127.0.0.2  255.0.0.0  1.3       lo\n"
                            "AP-3  00:90:D1:00:00:03  127.0.0.3  255.0.0.0  1.4       lo\n"
                            "AP-4  00:90:D1:00:00:04  127.0.0.4  255.0.0.0  2.0       lo\n");
}

TEST_F(CliRead, DiscoverWithNobodyAnsweringListsNothing) {
    // When nobody answers, discover still succeeds with status 0 and an empty JSON array, unlike
    // show, which fails. --json works here before the subcommand as well as after it.
    const CCliResult result =
        Cli({"--discovery-address", "127.0.0.99", "--json", "discover", "--polls", "1"});
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(nlohmann::json::parse(result.strOut), nlohmann::json::array());
}

TEST_F(CliRead, ShowReadsEachFirmwareGeneration) {
    // Show gives each --json field as a string. Fields a firmware lacks come back as the text
    // null, which the 1.3 checks below rely on.
    std::map<std::string, std::string> ap4 = Show("127.0.0.4");
    const std::map<std::string, std::string> expected4 = {{"address", "127.0.0.4"},
                                                          {"name", "AP-4"},
                                                          {"ssid", "orvan-4"},
                                                          {"mac", "00:90:D1:00:00:04"},
                                                          {"firmware", "2.0"},
                                                          {"channel", "11"},
                                                          {"domain", "65"},
                                                          {"domain_name", "MKK"},
                                                          {"associated_stations", "0"},
                                                          {"ip", "127.0.0.4"},
                                                          {"mask", "255.0.0.0"},
                                                          {"gateway", "127.0.0.1"},
                                                          {"dhcp", "false"},
                                                          {"rts_threshold", "2346"},
                                                          {"ssid_broadcast", "true"},
                                                          {"wep", "off"},
                                                          {"wep_mode", "2"},
                                                          {"default_key", "1"},
                                                          {"mac_filter", "false"}};
    // capabilities is a nested object and has its own exact check, so it is removed before the
    // whole map is compared.
    ap4.erase("capabilities"); // ShowJsonSaysWhatEachFirmwareAllows
    EXPECT_EQ(ap4, expected4);

    // Firmware 1.3 has no name, gateway, DHCP, SSID broadcast switch or MAC filter.
    std::map<std::string, std::string> ap2 = Show("127.0.0.2");
    EXPECT_EQ(ap2["firmware"], "1.3");
    EXPECT_EQ(ap2["domain_name"], "FCC");
    for (const char* pszField : {"name", "gateway", "dhcp", "ssid_broadcast", "mac_filter"})
        EXPECT_EQ(ap2[pszField], "null") << pszField;

    // Without --json, show prints aligned text. The domain appears as its name and hex code, and
    // the firmware is the full string 1.4b.2, although discovery reported 1.4 for this address.
    const CCliResult text = Cli({"show", "127.0.0.3"});
    ASSERT_EQ(text.nStatus, 0) << text.strErr;
    EXPECT_NE(text.strOut.find("Regulatory domain:    ETSI (0x30)\n"), std::string::npos)
        << text.strOut;
    EXPECT_NE(text.strOut.find("Firmware:             1.4b.2\n"), std::string::npos);
}

// What each firmware may change, as the core decides it, so that a script (the Ansible
// collection) need not know the firmware generations: 1.4b.2 has the name, gateway and
// DHCP of new firmware but no SSID broadcast switch.
TEST_F(CliRead, ShowJsonSaysWhatEachFirmwareAllows) {
    // Each address is paired with the exact capabilities object expected for it. The channel
    // maximum rises 11, 13, 14 across the three firmwares, and mac_entries_max is null where MAC
    // access control is false.
    const struct {
        const char* pszAddress;
        const char* pszCapabilities;
    } cases[] = {
        {"127.0.0.2", R"({"settings": {"ssid": true, "name": false, "channel": true,
            "rts_threshold": true, "ip": true, "mask": true, "gateway": false, "dhcp": false,
            "ssid_broadcast": false}, "channels": {"min": 1, "max": 11}, "password": false,
            "wep_128": false, "mac_access_control": false, "mac_entries_max": null})"},
        {"127.0.0.3", R"({"settings": {"ssid": true, "name": true, "channel": true,
            "rts_threshold": true, "ip": true, "mask": true, "gateway": true, "dhcp": true,
            "ssid_broadcast": false}, "channels": {"min": 1, "max": 13}, "password": true,
            "wep_128": true, "mac_access_control": true, "mac_entries_max": 64})"},
        {"127.0.0.4", R"({"settings": {"ssid": true, "name": true, "channel": true,
            "rts_threshold": true, "ip": true, "mask": true, "gateway": true, "dhcp": true,
            "ssid_broadcast": true}, "channels": {"min": 1, "max": 14}, "password": true,
            "wep_128": true, "mac_access_control": true, "mac_entries_max": 64})"},
    };
    for (const auto& c : cases) {
        const CCliResult result = Cli({"--json", "show", c.pszAddress});
        ASSERT_EQ(result.nStatus, 0) << result.strErr;
        EXPECT_EQ(nlohmann::json::parse(result.strOut)["capabilities"],
                  nlohmann::json::parse(c.pszCapabilities))
            << c.pszAddress;
    }
}

// Without a password old firmware opens with the default community; new firmware is
// refused with status 2.
TEST_F(CliRead, WithoutAPasswordOnlyOldFirmwareOpens) {
    const struct {
        std::string strAddress;
        int nStatus;
        std::string strMessage; // part of standard error
    } cases[] = {
        {"127.0.0.2", 0, ""},
        {"127.0.0.4", cli::EXIT_USAGE, "needs its password"},
    };
    for (const auto& c : cases) {
        // std::nullopt makes Cli run with no password at all, and the address selects the
        // firmware: 1.3 at .2, 2.0 at .4.
        const CCliResult result = Cli({"show", c.strAddress}, std::nullopt);
        EXPECT_EQ(result.nStatus, c.nStatus) << c.strAddress << result.strErr;
        EXPECT_NE(result.strErr.find(c.strMessage), std::string::npos) << result.strErr;
    }
}

TEST_F(CliRead, ARefusedPasswordExitsWithStatus3) {
    // "public" reads but may not write: the write check refuses it.
    const struct {
        std::vector<std::string> args;
        std::string strPassword;
    } cases[] = {
        {{"show", "127.0.0.4"}, "wrong"},
        {{"set", "127.0.0.3", "--ssid", "x"}, "wrong"},
        {{"reset", "127.0.0.4"}, "public"},
        {{"mac", "127.0.0.3", "clear", "--yes"}, "public"},
    };
    for (const auto& c : cases) {
        const CCliResult result = Cli(c.args, c.strPassword);
        EXPECT_EQ(result.nStatus, cli::EXIT_PASSWORD_REFUSED) << c.args[0] << result.strErr;
        EXPECT_EQ(result.strErr, "orvanap-cli: The access point refused the password. Check the "
                                 "password and try again.\n");
    }
    EXPECT_EQ(Show("127.0.0.3")["ssid"], "orvan-3");
}

TEST_F(CliRead, ASilentAccessPointExitsWithStatus4WithinTheRetrySchedule) {
    // Four attempts of 100, 200, 300 and 400 ms with the test timings, each with the read
    // community and the password side by side (an agent may just not know "public"): one
    // round of 1 s, not one for each.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", "127.0.0.99"},
          std::vector<std::string>{"set", "127.0.0.99", "--ssid", "x"}}) {
        const auto start = std::chrono::steady_clock::now();
        // Cli with no password argument still supplies one, as the password hint in the expected
        // sentence shows.
        const CCliResult result = Cli(args);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result.nStatus, cli::EXIT_NO_ANSWER) << result.strErr;
        EXPECT_EQ(
            result.strErr,
            "orvanap-cli: The access point at 127.0.0.99 did not answer. Some access points do not "
            "answer a wrong password at all: check the password too.\n");
        // 1000 ms is the sum of the four attempts, 100 + 200 + 300 + 400. The 1900 ms bound fails
        // if the read community and the password are tried one after the other, which would take
        // two rounds, 2000 ms or more.
        EXPECT_GE(elapsed, std::chrono::milliseconds(1000));
        EXPECT_LT(elapsed, std::chrono::milliseconds(1900));
    }
}

// With --json a failure is an object on standard output too, with the kind's stable code,
// so that scripts never read the sentence; the sentence stays on standard error.
TEST_F(CliRead, WithJsonAFailureIsAnObjectWithAStableErrorCode) {
    const struct {
        std::vector<std::string> args;
        std::string strPassword;
        int nStatus;
        std::string strError;
        nlohmann::json address;
    } cases[] = {
        {{"--json", "show", "127.0.0.99"},
         "vindle",
         cli::EXIT_NO_ANSWER,
         "no_answer_with_password",
         "127.0.0.99"},
        {{"--json", "show", "127.0.0.4"},
         "wrong",
         cli::EXIT_PASSWORD_REFUSED,
         "password_refused",
         "127.0.0.4"},
        {{"--json", "show", "127.0.0.255"},
         "vindle",
         cli::EXIT_USAGE,
         "invalid_address",
         "127.0.0.255"},
    };
    for (const auto& c : cases) {
        // args[2] is the address in every case, so each failure is labelled with the address that
        // produced it.
        SCOPED_TRACE(c.args[2]);
        const CCliResult result = Cli(c.args, c.strPassword);
        EXPECT_EQ(result.nStatus, c.nStatus) << result.strErr;
        // Parsing with exceptions off turns output that is not JSON into a discarded value. That
        // value fails is_object instead of throwing out of the test.
        const nlohmann::json failure = nlohmann::json::parse(result.strOut, nullptr, false);
        ASSERT_TRUE(failure.is_object()) << result.strOut;
        EXPECT_EQ(failure["error"], c.strError);
        EXPECT_EQ(failure["address"], c.address);
        EXPECT_EQ(failure["status"], c.nStatus);
        EXPECT_FALSE(result.strErr.empty());
        // The object's message is the standard error sentence without the orvanap-cli: prefix and
        // the trailing newline, so both channels carry one wording.
        EXPECT_EQ("orvanap-cli: " + failure["message"].get<std::string>() + "\n", result.strErr);
    }
}

} // namespace
} // namespace orvan::test
