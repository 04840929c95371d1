// SPDX-License-Identifier: GPL-3.0-or-later
// The orvanap-cli program itself: what main passes on, and the exit status a shell sees.

#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"

namespace orvan::test {
namespace {

// Runs the orvanap-cli program through RunCliProgram with an argument list and an environment map,
// and checks the exit status and the text on standard output and standard error that a shell would
// see. The help and usage cases need no access point. The silent cases aim at an address with
// nothing behind it. The last test starts a CSimProcess on its own port and runs discover and show
// against it. Failure statuses are compared with the constants from cli/ExitStatus.h; success is
// compared with 0.
TEST(CliProgram, HelpAndUsageErrors) {
    CCliResult result = RunCliProgram({"--help"}, {});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_NE(result.strOut.find("Usage: orvanap-cli"), std::string::npos) << result.strOut;
    result = RunCliProgram({"mac", "--help"}, {});
    EXPECT_EQ(result.nStatus, 0);
    // No simulator runs in this test, so EXIT_USAGE here, rather than EXIT_NO_ANSWER, shows that
    // --password on the command line is rejected as usage.
    result = RunCliProgram({"show", "127.0.0.5", "--password", "x"}, {});
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    EXPECT_FALSE(result.strErr.empty());
}

// One parameter of the silent suite: the test name, the environment the program runs with, and the
// exact standard error expected.
struct CSilentCase {
    const char* pszName;
    std::map<std::string, std::string> environment;
    std::string strErr;
};

// Lets gtest print a failing parameter by its name instead of as a dump of the struct's bytes.
void PrintTo(const CSilentCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class CliProgramSilent : public testing::TestWithParam<CSilentCase> {};

// A silent address with the short timings from the environment: status 4 and one sentence.
TEST_P(CliProgramSilent, AccessPointExitsWithStatus4) {
    const CSilentCase& c = GetParam();
    const CCliResult result = RunCliProgram(
        {"--port", std::to_string(FreeUdpPort()), "show", "127.0.0.99"}, c.environment, 20000);
    EXPECT_EQ(result.nStatus, cli::EXIT_NO_ANSWER) << result.strErr;
    EXPECT_EQ(result.strErr, c.strErr);
}

// The two cases differ only in ORVANAP_PASSWORD. With it set, the sentence adds the hint that a
// wrong password may go unanswered; without it, the hint is left off.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliProgramSilent,
    testing::Values(
        CSilentCase{"WithThePassword",
                    {{"ORVANAP_FAST_TIMINGS", "1"}, {"ORVANAP_PASSWORD", "vindle"}},
                    "orvanap-cli: The access point at 127.0.0.99 did not answer. Some access "
                    "points do not answer a wrong password at all: check the password too.\n"},
        // No password to be had: still reported as silent, not as one that needs its
        // password.
        CSilentCase{"WithoutAPassword",
                    {{"ORVANAP_FAST_TIMINGS", "1"}},
                    "orvanap-cli: The access point at 127.0.0.99 did not answer.\n"}),
    [](const testing::TestParamInfo<CSilentCase>& testInfo) { return testInfo.param.pszName; });

TEST(CliProgram, DiscoverAndShowOnTheSimulator) {
    CSimProcess sim;
    const int nPort = FreeUdpPort();
    ASSERT_TRUE(sim.Start({"--duration", "120"}, nPort));
    const std::string strPort = std::to_string(nPort);
    CCliResult result = RunCliProgram({"--discovery-address", "127.255.255.255", "--port", strPort,
                                       "discover", "--polls", "1", "--json"},
                                      {{"ORVANAP_FAST_TIMINGS", "1"}});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    const nlohmann::json found = nlohmann::json::parse(result.strOut);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[2]["name"], "AP-4");

    // The same address gives status 0 with vindle and EXIT_PASSWORD_REFUSED with nope, so show
    // takes its password from ORVANAP_PASSWORD.
    result = RunCliProgram({"--port", strPort, "show", "127.0.0.4"},
                           {{"ORVANAP_FAST_TIMINGS", "1"}, {"ORVANAP_PASSWORD", "vindle"}});
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_NE(result.strOut.find("Name:                 AP-4\n"), std::string::npos);
    result = RunCliProgram({"--port", strPort, "show", "127.0.0.4"},
                           {{"ORVANAP_FAST_TIMINGS", "1"}, {"ORVANAP_PASSWORD", "nope"}});
    EXPECT_EQ(result.nStatus, cli::EXIT_PASSWORD_REFUSED);
}

} // namespace
} // namespace orvan::test
