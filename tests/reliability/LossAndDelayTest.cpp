// SPDX-License-Identifier: GPL-3.0-or-later
// Every command against a simulator that drops datagrams and answers late: each one
// succeeds, and then did what it said, or fails with its exit status and one message,
// within the retry schedule.

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ReliabilitySupport.h"
#include "cli/ExitStatus.h"
#include "sim/SimFirmware.h"

namespace orvan::test {
namespace {

const std::string AP = "127.0.0.4";

// Every line of standard error is a warning.
bool OnlyWarnings(const std::string& strErr) {
    std::istringstream lines(strErr);
    for (std::string strLine; std::getline(lines, strLine);)
        if (strLine.rfind("orvanap-cli: warning: ", 0) != 0)
            return false;
    return true;
}

// What every run must show, whatever the network did: success with at most warnings,
// or a documented failure status with exactly one message; never a hang.
void ExpectSucceededOrSaidWhy(const CTimedResult& result, const std::set<int>& failures,
                              double dMaxSeconds) {
    if (result.nStatus == 0) {
        EXPECT_TRUE(OnlyWarnings(result.strErr)) << result.strErr;
    } else {
        EXPECT_TRUE(failures.count(result.nStatus)) << result.nStatus << " " << result.strErr;
        EXPECT_EQ(MessageLines(result.strErr), 1) << result.strErr;
        EXPECT_EQ(std::count(result.strErr.begin(), result.strErr.end(), '\n'), 1) << result.strErr;
        EXPECT_EQ(result.strOut, "");
    }
    EXPECT_LT(result.dSeconds, dMaxSeconds);
}

struct CNetworkFaults {
    const char* pszLoss;     // of SNMP datagrams
    const char* pszTftpLoss; // of firmware datagrams
    const char* pszSeed;
};

// Answers come 30 ms late, within the first attempt's time-out (100 ms).
class LossAndDelay : public CCliSimTest, public ::testing::WithParamInterface<CNetworkFaults> {
protected:
    void SetUp() override {
        StartSim({"--loss", GetParam().pszLoss, "--tftp-loss", GetParam().pszTftpLoss, "--seed",
                  GetParam().pszSeed, "--delay-ms", "30"});
        m_strFolder = m_folder.Folder();
    }

    CTimedResult Run(std::vector<std::string> args) {
        return TimedCli(m_nPort, std::move(args), m_strPassword);
    }

    // A read that checks what a command did: the network may drop it, so it is tried
    // a few times.
    std::map<std::string, std::string> ShowWithRetries() {
        for (int nTry = 0; nTry < TRIES; ++nTry) {
            const CTimedResult result = Run({"--json", "show", AP});
            if (result.nStatus != 0)
                continue;
            std::map<std::string, std::string> fields;
            const nlohmann::json object = nlohmann::json::parse(result.strOut);
            for (const auto& [strKey, value] : object.items())
                fields[strKey] = value.is_string() ? value.get<std::string>() : value.dump();
            return fields;
        }
        ADD_FAILURE() << "show failed every time";
        return {};
    }

    std::string MacListWithRetries() {
        for (int nTry = 0; nTry < TRIES; ++nTry) {
            const CTimedResult result = Run({"mac", AP, "list"});
            if (result.nStatus == 0)
                return result.strOut;
        }
        ADD_FAILURE() << "mac list failed every time";
        return {};
    }

    // After a password change or a restore that may have failed part-way: the password
    // the access point takes now.
    void FindPassword() {
        for (int nTry = 0; nTry < TRIES; ++nTry) {
            for (const char* pszPassword : {"vindle", "Changed1"}) {
                if (TimedCli(m_nPort, {"show", AP}, std::string(pszPassword)).nStatus == 0) {
                    m_strPassword = pszPassword;
                    return;
                }
            }
        }
        ADD_FAILURE() << "neither password opens the access point";
    }

    // Reads that check what a command did may themselves be lost: tried this often.
    static constexpr int TRIES = 8;

    CTempFile m_folder{"", "unused"};
    std::string m_strFolder;
    std::string m_strPassword = "vindle";
};

TEST_P(LossAndDelay, EveryCommandSucceedsOrSaysWhyOnce) {
    const std::set<int> failures = {cli::EXIT_FAILED, cli::EXIT_NO_ANSWER};
    const std::string strPhrase = m_strFolder + "/phrase";
    std::ofstream(strPhrase) << "correct horse\n";
    const std::string strNewPassword = m_strFolder + "/new-password";
    std::ofstream(strNewPassword) << "Changed1\n";
    ::chmod(strPhrase.c_str(), 0600);
    ::chmod(strNewPassword.c_str(), 0600);
    const std::string strImage = m_strFolder + "/fw.rom";
    std::string strError;
    ASSERT_TRUE(sim::WriteFirmwareImage("2.1", 3000, strImage, strError)) << strError;
    const std::string strBackup = m_strFolder + "/ap4.cfg";
    std::ofstream(strBackup) << "a good old backup\r\n";

    CTimedResult result =
        Run({"--discovery-address", "127.255.255.255", "discover", "--polls", "3", "--json"});
    ExpectSucceededOrSaidWhy(result, {}, 3.0);
    for (const auto& entry : nlohmann::json::parse(result.strOut))
        EXPECT_TRUE(entry["ip"] == "127.0.0.2" || entry["ip"] == "127.0.0.3" ||
                    entry["ip"] == "127.0.0.4")
            << entry;

    // show: at most eight requests, each at most one schedule (1 s).
    result = Run({"show", AP});
    ExpectSucceededOrSaidWhy(result, failures, 8.0);

    result = Run({"set", AP, "--ssid", "lossy", "--channel", "3"});
    ExpectSucceededOrSaidWhy(result, failures, 9.0);
    if (result.nStatus == 0) {
        const auto shown = ShowWithRetries();
        EXPECT_EQ(shown.at("ssid"), "lossy");
        EXPECT_EQ(shown.at("channel"), "3");
    }

    result = Run({"wep", AP, "64", "--passphrase-file", strPhrase, "--default-key", "2"});
    ExpectSucceededOrSaidWhy(result, failures, 12.0);
    if (result.nStatus == 0) {
        EXPECT_EQ(ShowWithRetries().at("wep"), "64");
    }

    result = Run({"mac", AP, "add", "0090D1000001", "0090D1000002", "0090D1000003"});
    ExpectSucceededOrSaidWhy(result, failures, 10.0);
    if (result.nStatus == 0) {
        EXPECT_NE(MacListWithRetries().find("1   00-90-D1-00-00-01\n2   00-90-D1-00-00-02\n"
                                            "3   00-90-D1-00-00-03\n"),
                  std::string::npos);
    }

    result = Run({"mac", AP, "list"});
    ExpectSucceededOrSaidWhy(result, failures, 8.0);

    result = Run({"backup", AP, strBackup});
    ExpectSucceededOrSaidWhy(result, failures, 12.0);
    const std::string strFile = ReadWholeFile(strBackup).value_or("");
    if (result.nStatus == 0) {
        EXPECT_NE(strFile.find("Community_String = \"fy~t|u\"\r\n"), std::string::npos);
    } else {
        EXPECT_EQ(strFile, "a good old backup\r\n");
    }

    result = Run({"passwd", AP, "--new-password-file", strNewPassword});
    ExpectSucceededOrSaidWhy(result, failures, 7.0);
    FindPassword();
    if (result.nStatus == 0) {
        EXPECT_EQ(m_strPassword, "Changed1");
    }

    if (strFile != "a good old backup\r\n") {
        // The backup holds "vindle": the restore writes it back.
        result = Run({"restore", AP, strBackup, "--yes"});
        ExpectSucceededOrSaidWhy(result, failures, 15.0);
        FindPassword();
        if (result.nStatus == 0) {
            EXPECT_EQ(m_strPassword, "vindle");
        }
    }

    result = Run({"reset", AP});
    ExpectSucceededOrSaidWhy(result, failures, 7.0);

    result = Run({"--tftp-port", std::to_string(m_nTftpPort), "upgrade", AP, strImage});
    ExpectSucceededOrSaidWhy(result, failures, 12.0);
    if (result.nStatus == 0) {
        EXPECT_EQ(ShowWithRetries().at("firmware"), "2.1");
    }

    result = Run({"defaults", AP, "--yes"});
    ExpectSucceededOrSaidWhy(result, failures, 7.0);
}

void PrintTo(const CNetworkFaults& faults, std::ostream* pOut) {
    *pOut << "--loss " << faults.pszLoss << " --tftp-loss " << faults.pszTftpLoss << " --seed "
          << faults.pszSeed;
}

std::string Percent(const char* pszFraction) {
    return std::to_string(static_cast<int>(std::stod(pszFraction) * 100 + 0.5));
}

INSTANTIATE_TEST_SUITE_P(Faults, LossAndDelay,
                         ::testing::Values(CNetworkFaults{"0.2", "0.2", "11"},
                                           CNetworkFaults{"0.5", "0.3", "5"}),
                         [](const auto& testInfo) {
                             return "Loss" + Percent(testInfo.param.pszLoss) + "Tftp" +
                                    Percent(testInfo.param.pszTftpLoss);
                         });

// Every answer comes 300 ms late: after the first attempt's time-out (200 ms with these
// timings), within the second's (400 ms), 100 ms from either, so that a busy machine does
// not move an answer across a time-out. The first attempt's answer, coming during the
// retry, answers the request. The MAC exchanges wait 100 ms twice, 200 ms short of their
// answers.
class LateAnswers : public CCliSimTest {
protected:
    void SetUp() override {
        StartSim({"--delay-ms", "300"});
        m_oTimings = ShortTimings();
        m_oTimings->nRequestTimeoutStepMs = 200;
        m_strFolder = m_folder.Folder();
    }
    CTimedResult Run(std::vector<std::string> args, const std::string& strPassword = "vindle") {
        return TimedCli(m_nPort, std::move(args), strPassword, m_oTimings);
    }
    CTempFile m_folder{"", "unused"};
    std::string m_strFolder;
};

TEST_F(LateAnswers, RequestsRetryIntoTheirAnswersMacExchangesGiveUp) {
    CTimedResult result = Run({"set", AP, "--ssid", "late"});
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "");
    EXPECT_EQ(Show(AP).at("ssid"), "late");

    const std::string strBackup = m_strFolder + "/ap4.cfg";
    std::ofstream(strBackup) << "a good old backup\r\n";
    // The MAC exchanges wait 100 ms twice, never the 300 ms: the backup keeps the
    // settings and says what it left out.
    result = Run({"backup", AP, strBackup});
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "orvanap-cli: warning: the MAC access control table could not be "
                             "read and is not in the file.\n");

    result = Run({"mac", AP, "list"});
    ExpectOneMessage(result, cli::EXIT_FAILED,
                     "The MAC access control table of 127.0.0.4 could not be read.");
    EXPECT_LT(result.dSeconds, 8.0);
}

// A restore's switch write gets its answer too late, though the access point took it:
// the message says "not confirmed", not "not written".
TEST_F(LateAnswers, RestoreCallsALateSwitchNotConfirmed) {
    const std::string strBackup = m_strFolder + "/ap4.cfg";
    std::ofstream(strBackup)
        << "[Brisca Backup Configuration]\r\nAP_Name = \"AP-4\"\r\nSSID = \"restored\"\r\n"
           "Channel = \"11\"\r\nRTS_Threshold = \"2346\"\r\nIP_Address = \"127.0.0.4\"\r\n"
           "Subnet_Mask = \"255.0.0.0\"\r\nDefault_Gateway = \"127.0.0.1\"\r\n"
           "DHCP = \"Disable\"\r\nAccept_SSID_Broadcast = \"YES\"\r\nMAC_Filter = \"Enable\"\r\n"
           "MAC_Table_Number = \"0\"\r\nCommunity_String = \"fy~t|u\"\r\n";
    const CTimedResult result = Run({"restore", AP, strBackup});
    ExpectOneMessage(result, cli::EXIT_FAILED,
                     "The restore of 127.0.0.4 did not complete: written: the password, the "
                     "settings; not confirmed: the MAC filter switch; the access point restarts. "
                     "Read back afterwards, AP-4 (127.0.0.4) holds every value that was to be "
                     "written.");
    EXPECT_LT(result.dSeconds, 20.0);
    const auto shown = Show(AP);
    EXPECT_EQ(shown.at("ssid"), "restored");
    EXPECT_EQ(shown.at("mac_filter"), "true");
}

// The first attempt changes the password; its answer comes after the retry, sent with the
// old password, went out (and is refused, later still): the first answer confirms the change.
TEST_F(LateAnswers, PasswordChangeWhoseAnswerCameLateIsConfirmed) {
    const CTempFile newPassword("Changed1\n");
    const CTimedResult result = Run({"passwd", AP, "--new-password-file", newPassword.Path()});
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(Run({"show", AP}, "vindle").nStatus, cli::EXIT_PASSWORD_REFUSED);
    EXPECT_EQ(Run({"show", AP}, "Changed1").nStatus, 0);
}

// Every answer comes later than any attempt waits (100, 200, 300 and 400 ms): only an
// earlier attempt's answer, taken during a later attempt, can answer a request.
TEST(LaterThanEveryAttempt, AnAccessPointThatAnswersLateStillOpensAndIsRead) {
    const int nPort = FreeUdpPort();
    CSimProcess sim;
    ASSERT_TRUE(sim.Start({"--duration", "120", "--delay-ms", "450"}, nPort, FreeUdpPort()));
    CTimings timings = ShortTimings();
    timings.nRequestTimeoutStepMs = 100;
    const CTimedResult result = TimedCli(nPort, {"--json", "show", AP}, "vindle", timings);
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "");
    EXPECT_NE(result.strOut.find("\"name\": \"AP-4\""), std::string::npos) << result.strOut;
    EXPECT_LT(result.dSeconds, 10.0);
}

} // namespace
} // namespace orvan::test
