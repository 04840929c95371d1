// SPDX-License-Identifier: GPL-3.0-or-later
// Access points that go silent: from the start, and at an exact step of every command
// (the simulator stopped with SIGSTOP by the fault tap). Each command ends with its exit
// status and one message within the retry schedule, and says what it wrote; the
// simulator, let go afterwards, shows that the message told the truth.
//
// With ORVANAP_FAST_TIMINGS a request that gets no answer costs 100 + 200 + 300 + 400 ms,
// a MAC table exchange 2 x 100 ms, a firmware block 10 x 100 ms.

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ReliabilitySupport.h"
#include "cli/ExitStatus.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "sim/SimFirmware.h"
#include "snmp/MacTable.h"
#include "snmp/SnmpCodec.h"
#include "snmp/SnmpManager.h"

namespace orvan::test {
namespace {

const std::string AP = "127.0.0.4";
const std::string NO_ANSWER = "The access point at 127.0.0.4 did not answer.";
// Opening one that is silent from the start: the password was tried too.
const std::string NO_ANSWER_TO_PASSWORD = NO_ANSWER + " Some access points do not answer a "
                                                      "wrong password at all: check the password "
                                                      "too.";
constexpr double ONE_REQUEST_SECONDS = 1.0;
// What a loaded machine may add to a schedule.
constexpr double SLACK_SECONDS = 2.5;

CMacAddress Mac(uint8_t nLast) {
    return {0x00, 0x90, 0xD1, 0x00, 0x00, nLast};
}

class SilentAccessPoint : public CTappedSimTest {
protected:
    void SetUp() override {
        CTappedSimTest::SetUp();
        m_strFolder = m_folder.Folder();
        m_strPassPhrase = m_strFolder + "/phrase";
        std::ofstream(m_strPassPhrase) << "correct horse\n";
        m_strNewPassword = m_strFolder + "/new-password";
        std::ofstream(m_strNewPassword) << "Changed1\n";
        // Secrets' files are read only when nobody but their owner may use them.
        ::chmod(m_strPassPhrase.c_str(), 0600);
        ::chmod(m_strNewPassword.c_str(), 0600);
        m_strImage = m_strFolder + "/fw.rom";
        std::string strError;
        ASSERT_TRUE(sim::WriteFirmwareImage("2.1", 6000, m_strImage, strError)) << strError;
    }

    // The simulator's MAC table of the access point, read directly.
    std::vector<CMacAddress> MacTable() {
        CRecordingFrontEnd frontEnd;
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        CSnmpManager manager(frontEnd, settings, FastTimings(), TestMibPath());
        std::vector<CMacAddress> table;
        EXPECT_TRUE(manager.ConnectToAgent(AP, "vindle"));
        EXPECT_TRUE(ReadMacTable(manager, table));
        return table;
    }

    // Lets the simulator go on and waits (bounded) until the access point answers again, so
    // that what is read next is what it holds, not a simulator that has not run yet.
    void ThawAndWaitForAnswer() {
        m_pTap->Thaw();
        CRecordingFrontEnd frontEnd;
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        CSnmpManager manager(frontEnd, settings, FastTimings(), TestMibPath());
        ASSERT_TRUE(ConnectWhenBack(manager, AP, "vindle", 20)) << "no answer after the thaw";
    }

    // A backup of the access point with the filter on and three addresses, then the
    // access point changed: SSID, filter off, table empty.
    std::string PrepareRestore() {
        EXPECT_EQ(Cli({"mac", AP, "add", "0090D1000001", "0090D1000002", "0090D1000003"}).nStatus,
                  0);
        EXPECT_EQ(Cli({"mac", AP, "filter", "on"}).nStatus, 0);
        const std::string strBackup = m_strFolder + "/ap4.cfg";
        EXPECT_EQ(Cli({"backup", AP, strBackup}).nStatus, 0);
        EXPECT_EQ(Cli({"set", AP, "--ssid", "changed"}).nStatus, 0);
        EXPECT_EQ(Cli({"mac", AP, "filter", "off"}).nStatus, 0);
        EXPECT_EQ(Cli({"mac", AP, "clear"}).nStatus, 0);
        return strBackup;
    }

    CTempFile m_folder{"", "unused"};
    std::string m_strFolder;
    std::string m_strPassPhrase;
    std::string m_strNewPassword;
    std::string m_strImage;
};

TEST_F(SilentAccessPoint, EveryCommandEndsWithStatus4AndOneMessage) {
    const std::string strBackup = m_strFolder + "/ap4.cfg";
    ASSERT_EQ(Cli({"backup", AP, strBackup}).nStatus, 0);
    const std::string strOld = m_strFolder + "/old.cfg";
    std::ofstream(strOld) << "a good old backup\r\n";
    FreezeSim();

    // Nothing answers, so steps shorter than the test timings' cost no answer: a schedule
    // of 20 + 40 + 60 + 80 ms.
    CTimings timings = ShortTimings();
    timings.nRequestTimeoutStepMs = 20;
    const double dSchedule = 10 * timings.nRequestTimeoutStepMs / 1000.0;

    const std::vector<std::vector<std::string>> commands = {
        {"show", AP},
        {"set", AP, "--ssid", "lobby"},
        {"wep", AP, "64", "--passphrase-file", m_strPassPhrase},
        {"mac", AP, "list"},
        {"mac", AP, "add", "0090D1000001"},
        {"passwd", AP, "--new-password-file", m_strNewPassword},
        {"reset", AP},
        {"defaults", AP, "--yes"},
        {"backup", AP, strOld},
        {"restore", AP, strBackup, "--yes"},
        {"upgrade", AP, m_strImage},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        const CTimedResult result = CliViaTap(args, std::string("vindle"), timings);
        // The read community and the password in the same attempts: one schedule.
        ExpectOneMessage(result, cli::EXIT_NO_ANSWER, NO_ANSWER_TO_PASSWORD);
        EXPECT_GE(result.dSeconds, 0.9 * dSchedule);
        EXPECT_LT(result.dSeconds, dSchedule + SLACK_SECONDS);
    }
    EXPECT_EQ(ReadWholeFile(strOld), "a good old backup\r\n");
    EXPECT_EQ(FolderEntries(m_strFolder),
              (std::vector<std::string>{"ap4.cfg", "fw.rom", "new-password", "old.cfg", "phrase",
                                        "unused"}));

    // Discovery lists nobody: three broadcasts of 200 ms, 50 ms apart.
    const CTimedResult found =
        CliViaTap({"--discovery-address", "127.255.255.255", "discover", "--polls", "3", "--json"});
    EXPECT_EQ(found.nStatus, 0) << found.strErr;
    EXPECT_EQ(found.strOut, "[]\n");
    EXPECT_EQ(found.strErr, "");
    EXPECT_LT(found.dSeconds, 0.8 + SLACK_SECONDS);
}

// One command that goes silent at one request: what it must say, how long it may take,
// and what the access point holds afterwards.
struct CSilentStep {
    const char* pszName;
    std::vector<std::string> args;
    CFaultTap::SnmpTrigger trigger;
    int nStatus;
    std::string strMessage;
    double dScheduleSeconds;
};

TEST_F(SilentAccessPoint, GoingSilentPartWaySaysSoOnce) {
    ASSERT_EQ(Cli({"set", AP, "--name", "Before"}).nStatus, 0);
    ASSERT_EQ(Cli({"mac", AP, "add", "0090D1000010", "0090D1000011", "0090D1000012"}).nStatus, 0);
    const std::string strFolder = m_strFolder;
    const std::string strNewPassword = m_strNewPassword;
    const CSilentStep steps[] = {
        {"show, at the privacy read", std::vector<std::string>{"show", AP},
         RequestFor(PDU_GET, "privacyDefaultWEPKeyID"), cli::EXIT_NO_ANSWER, NO_ANSWER,
         ONE_REQUEST_SECONDS},
        {"set, at the settings write", std::vector<std::string>{"set", AP, "--ssid", "lobby"},
         RequestFor(PDU_SET, "operChannelID"), cli::EXIT_NO_ANSWER, NO_ANSWER, ONE_REQUEST_SECONDS},
        {"passwd, at the password write",
         std::vector<std::string>{"passwd", AP, "--new-password-file", strNewPassword},
         RequestFor(PDU_SET, "AuthorizedAdminPass"), cli::EXIT_NO_ANSWER,
         "The access point at 127.0.0.4 did not answer while the password was changed: it may "
         "have taken it all the same. If the old password is refused, use the new one.",
         ONE_REQUEST_SECONDS},
        {"reset, at the restart", std::vector<std::string>{"reset", AP},
         RequestFor(PDU_SET, "sysUpload"), cli::EXIT_NO_ANSWER, NO_ANSWER, ONE_REQUEST_SECONDS},
        {"defaults, at the command", std::vector<std::string>{"defaults", AP, "--yes"},
         RequestFor(PDU_SET, "sysLoadDefaults"), cli::EXIT_NO_ANSWER, NO_ANSWER,
         ONE_REQUEST_SECONDS},
        {"mac list, at the second entry", std::vector<std::string>{"mac", AP, "list"},
         MacEntryRead(2), cli::EXIT_FAILED,
         "The MAC access control table of 127.0.0.4 could not be read.", 0.2},
        // The settings read sends three requests an attempt; from the second on they go
        // unanswered: 2 x 100 + 3 x (200 + 300 + 400) ms.
        {"backup, at the second settings read",
         std::vector<std::string>{"backup", AP, strFolder + "/old.cfg"},
         RequestFor(PDU_GET, "operESSID"), cli::EXIT_NO_ANSWER, NO_ANSWER, 2.9},
    };
    for (const CSilentStep& step : steps) {
        SCOPED_TRACE(step.pszName);
        std::ofstream(strFolder + "/old.cfg", std::ios::trunc) << "a good old backup\r\n";
        m_pTap->FreezeAt(step.trigger);
        const CTimedResult result = CliViaTap(step.args);
        EXPECT_TRUE(m_pTap->Fired());
        ExpectOneMessage(result, step.nStatus, step.strMessage);
        EXPECT_GE(result.dSeconds, 0.9 * step.dScheduleSeconds);
        EXPECT_LT(result.dSeconds, step.dScheduleSeconds + SLACK_SECONDS);
        ThawAndWaitForAnswer();
        ASSERT_FALSE(HasFatalFailure());
        // Nothing the command did not confirm was written.
        const auto shown = Show(AP);
        EXPECT_EQ(shown.at("ssid"), "orvan-4");
        EXPECT_EQ(shown.at("name"), "Before");
        EXPECT_EQ(MacTable(), (std::vector<CMacAddress>{Mac(0x10), Mac(0x11), Mac(0x12)}));
        EXPECT_EQ(ReadWholeFile(strFolder + "/old.cfg"), "a good old backup\r\n");
    }
    EXPECT_EQ(FolderEntries(strFolder),
              (std::vector<std::string>{"fw.rom", "new-password", "old.cfg", "phrase", "unused"}));
}

TEST_F(SilentAccessPoint, DiscoveryKeepsWhatTheFirstBroadcastFound) {
    m_pTap->FreezeAt(RequestFor(PDU_GET, "sysDescr", 2));
    const CTimedResult result =
        CliViaTap({"--discovery-address", "127.255.255.255", "discover", "--polls", "3", "--json"});
    EXPECT_TRUE(m_pTap->Fired());
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "");
    EXPECT_NE(result.strOut.find("\"ip\": \"127.0.0.2\""), std::string::npos) << result.strOut;
    EXPECT_NE(result.strOut.find("\"ip\": \"127.0.0.4\""), std::string::npos) << result.strOut;
    EXPECT_LT(result.dSeconds, 0.8 + SLACK_SECONDS);
}

TEST_F(SilentAccessPoint, WepWrittenHalfWaySaysWhatMayBeWritten) {
    const CPrivacySettings before = ReadPrivacy(AP);
    m_pTap->FreezeAt(RequestFor(PDU_SET, "defaultWEPKey4"));
    const CTimedResult result =
        CliViaTap({"wep", AP, "64", "--passphrase-file", m_strPassPhrase, "--default-key", "3"});
    ExpectOneMessage(result, cli::EXIT_NO_ANSWER,
                     "The access point at 127.0.0.4 did not answer while the privacy settings "
                     "were written: keys 1 to 3, or key 4 with the default key and the WEP mode, "
                     "may have been written without the other, and the access point was not "
                     "restarted. Run the command again.");
    // The second request goes unanswered in each of the four attempts, the first only from
    // the second attempt on: 100 + 2 x (200 + 300 + 400) ms.
    EXPECT_GE(result.dSeconds, 1.8);
    EXPECT_LT(result.dSeconds, 1.9 + SLACK_SECONDS);
    ThawAndWaitForAnswer();
    ASSERT_FALSE(HasFatalFailure());
    // Here the first request went through: keys 1 to 3 are new, the rest is not.
    const CPrivacySettings after = ReadPrivacy(AP);
    EXPECT_NE(after.m_strKey[0], before.m_strKey[0]);
    EXPECT_EQ(after.m_strKey[3], before.m_strKey[3]);
    EXPECT_EQ(after.m_nDefaultKeyId, before.m_nDefaultKeyId);
    EXPECT_EQ(after.m_eWepMode, before.m_eWepMode);
}

TEST_F(SilentAccessPoint, BackupThatCannotReadTheMacPartsSavesTheRestAndWarns) {
    ASSERT_EQ(Cli({"mac", AP, "add", "0090D1000001"}).nStatus, 0);
    const std::string strBackup = m_strFolder + "/ap4.cfg";
    m_pTap->FreezeAt(RequestFor(PDU_GET, "AuthorizationMacEnable"));
    const CTimedResult result = CliViaTap({"backup", AP, strBackup});
    // A settings backup without the MAC lines: a restore keeps the access point's table.
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(result.strErr,
              "orvanap-cli: warning: the MAC filter switch could not be read and is not in the "
              "file.\norvanap-cli: warning: the MAC access control table could not be read and "
              "is not in the file.\n");
    EXPECT_LT(result.dSeconds, ONE_REQUEST_SECONDS + 0.2 + SLACK_SECONDS);
    const std::string strFile = ReadWholeFile(strBackup).value_or("");
    EXPECT_NE(strFile.find("SSID = \"orvan-4\"\r\n"), std::string::npos);
    EXPECT_EQ(strFile.find("MAC_Filter"), std::string::npos);
    EXPECT_EQ(strFile.find("MAC_Table_Number"), std::string::npos);
    EXPECT_NE(strFile.find("Community_String"), std::string::npos);
}

// Where the tap stops the simulator.
using CFreeze = std::function<void(CFaultTap&)>;

CFreeze AtRequest(uint8_t nPduType, const std::string& strObject) {
    return [=](CFaultTap& tap) { tap.FreezeAt(RequestFor(nPduType, strObject)); };
}

CFreeze AtMacEntryWrite(int nIndex) {
    return [=](CFaultTap& tap) { tap.FreezeAt(MacEntryWrite(nIndex)); };
}

CFreeze AtTftpDataBlock(int nBlock) {
    return [=](CFaultTap& tap) { tap.FreezeAtTftp(TftpDataBlock(nBlock)); };
}

// A command that goes silent after it wrote part of what it writes: its one message, how
// long it may take, and what the access point holds once it answers again.
struct CPartWrittenCase {
    const char* pszName;
    std::vector<std::string> macsFirst; // added before, with the simulator answering
    bool bPrepareRestore;               // PrepareRestore() before
    CFreeze freeze;
    std::vector<std::string> args; // "@phrase", "@backup", "@image": the test's files
    int nStatus;
    std::string strMessage;
    double dAtLeastSeconds;                           // 0: no lower bound
    std::optional<double> oMostSeconds;               // before the slack; none: not timed
    std::map<std::string, std::string> shown;         // fields of show afterwards
    std::optional<std::vector<CMacAddress>> macTable; // the table afterwards
};

void PrintTo(const CPartWrittenCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class SilentAccessPointPartWay : public SilentAccessPoint,
                                 public testing::WithParamInterface<CPartWrittenCase> {};

TEST_P(SilentAccessPointPartWay, SaysWhatWasWritten) {
    const CPartWrittenCase& c = GetParam();
    if (!c.macsFirst.empty()) {
        std::vector<std::string> add = {"mac", AP, "add"};
        add.insert(add.end(), c.macsFirst.begin(), c.macsFirst.end());
        ASSERT_EQ(Cli(add).nStatus, 0);
    }
    const std::string strBackup = c.bPrepareRestore ? PrepareRestore() : "";
    const std::map<std::string, std::string> files = {
        {"@phrase", m_strPassPhrase}, {"@backup", strBackup}, {"@image", m_strImage}};
    std::vector<std::string> args;
    for (const std::string& strArg : c.args)
        args.push_back(files.count(strArg) ? files.at(strArg) : strArg);

    c.freeze(*m_pTap);
    const CTimedResult result = CliViaTap(args);
    ExpectOneMessage(result, c.nStatus, c.strMessage);
    if (c.dAtLeastSeconds > 0) {
        EXPECT_GE(result.dSeconds, c.dAtLeastSeconds);
    }
    if (c.oMostSeconds) {
        EXPECT_LT(result.dSeconds, *c.oMostSeconds + SLACK_SECONDS);
    }
    ThawAndWaitForAnswer();
    ASSERT_FALSE(HasFatalFailure());
    if (!c.shown.empty()) {
        const auto shown = Show(AP);
        for (const auto& [strField, strValue] : c.shown)
            EXPECT_EQ(shown.at(strField), strValue) << strField;
    }
    if (c.macTable) {
        EXPECT_EQ(MacTable(), *c.macTable);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilentAccessPointPartWay,
    testing::Values(
        CPartWrittenCase{"SetThatWroteButGotNoRestartSaysTheSettingsWereWritten",
                         {},
                         false,
                         AtRequest(PDU_SET, "sysUpload"),
                         {"set", AP, "--ssid", "lobby"},
                         cli::EXIT_NO_ANSWER,
                         "The settings of 127.0.0.4 were written, but the access point did not "
                         "answer the restart. Restart it by hand for the new settings to take "
                         "effect.",
                         0,
                         ONE_REQUEST_SECONDS,
                         {{"ssid", "lobby"}},
                         std::nullopt},
        CPartWrittenCase{"WepWrittenButNotRestartedSaysSo",
                         {},
                         false,
                         AtRequest(PDU_SET, "sysUpload"),
                         {"wep", AP, "64", "--passphrase-file", "@phrase", "--default-key", "3"},
                         cli::EXIT_NO_ANSWER,
                         "The privacy settings of 127.0.0.4 were written, but the access point "
                         "did not answer the restart. Restart it by hand for them to take effect.",
                         0,
                         ONE_REQUEST_SECONDS,
                         {{"wep", "64"}, {"default_key", "3"}},
                         std::nullopt},
        // Five rows after the addition, sorted: 01, 02, 03, 10, 11. Silent from row 3 on:
        // three entries of 2 x 100 ms, then the restart. The access point took the table's
        // new size with the first entry.
        CPartWrittenCase{"MacTableWrittenPartWayNamesTheEntries",
                         {"0090D1000010", "0090D1000011"},
                         false,
                         AtMacEntryWrite(3),
                         {"mac", AP, "add", "0090D1000001", "0090D1000002", "0090D1000003"},
                         cli::EXIT_NO_ANSWER,
                         "The MAC access control table of 127.0.0.4 was written only in part: the "
                         "filter switch and entries 1 to 2 of 5 were written; entries 3 to 5 were "
                         "not confirmed; the access point did not answer the restart.",
                         0.6 + ONE_REQUEST_SECONDS - 0.1,
                         0.6 + ONE_REQUEST_SECONDS,
                         {},
                         // Entries 3 to 5 were never written: empty slots, no station.
                         std::vector<CMacAddress>{Mac(0x01), Mac(0x02)}},
        CPartWrittenCase{"MacTableWrittenButNotRestartedSaysSo",
                         {},
                         false,
                         AtRequest(PDU_SET, "sysUpload"),
                         {"mac", AP, "add", "0090D1000001"},
                         cli::EXIT_NO_ANSWER,
                         "The MAC filter switch and table of 127.0.0.4 were written, but the "
                         "access point did not answer the restart. Restart it by hand for them to "
                         "take effect.",
                         0,
                         std::nullopt,
                         {},
                         std::vector<CMacAddress>{Mac(0x01)}},
        // The switch's runner cannot tell silence from a wrong echo: status 1.
        CPartWrittenCase{"MacFilterSwitchUnconfirmedWritesNothingElse",
                         {"0090D1000001"},
                         false,
                         AtRequest(PDU_SET, "AuthorizationMacEnable"),
                         {"mac", AP, "add", "0090D1000002"},
                         cli::EXIT_FAILED,
                         "The access point at 127.0.0.4 did not confirm the MAC filter switch; "
                         "nothing else was written and the access point was not restarted.",
                         0,
                         0.2,
                         {},
                         std::vector<CMacAddress>{Mac(0x01)}},
        // The password and the settings writes: one schedule each.
        CPartWrittenCase{"RestoreSilentAtThePasswordSaysWhatWasWritten",
                         {},
                         true,
                         AtRequest(PDU_SET, "AuthorizedAdminPass"),
                         {"restore", AP, "@backup"},
                         cli::EXIT_NO_ANSWER,
                         "The restore of 127.0.0.4 did not complete (the access point did not "
                         "answer): written: the MAC filter switch, the MAC table; not confirmed: "
                         "the password, the settings; the access point was not restarted.",
                         2 * ONE_REQUEST_SECONDS - 0.1,
                         2 * ONE_REQUEST_SECONDS,
                         {{"ssid", "changed"}, {"mac_filter", "true"}},
                         std::vector<CMacAddress>{Mac(0x01), Mac(0x02), Mac(0x03)}},
        CPartWrittenCase{"RestoreSilentInTheMacTableCountsTheEntries",
                         {},
                         true,
                         AtMacEntryWrite(2),
                         {"restore", AP, "@backup"},
                         cli::EXIT_NO_ANSWER,
                         "The restore of 127.0.0.4 did not complete (the access point did not "
                         "answer): written: the MAC filter switch, 1 of 3 MAC table entries; not "
                         "confirmed: 2 MAC table entries, the password, the settings; the access "
                         "point was not restarted.",
                         0,
                         0.4 + 2 * ONE_REQUEST_SECONDS,
                         {{"ssid", "changed"}},
                         std::vector<CMacAddress>{Mac(0x01)}},
        CPartWrittenCase{"RestoreSilentAtTheRestartWroteEverything",
                         {},
                         true,
                         AtRequest(PDU_SET, "sysUpload"),
                         {"restore", AP, "@backup"},
                         cli::EXIT_NO_ANSWER,
                         "The restore of 127.0.0.4 did not complete (the access point did not "
                         "answer): written: the MAC filter switch, the MAC table, the password, "
                         "the settings; the access point did not answer the restart.",
                         0,
                         ONE_REQUEST_SECONDS,
                         {{"ssid", "orvan-4"}},
                         std::vector<CMacAddress>{Mac(0x01), Mac(0x02), Mac(0x03)}},
        // Ten attempts of 100 ms at block 5.
        CPartWrittenCase{"UpgradeSilentMidTransferKeepsTheOldFirmware",
                         {},
                         false,
                         AtTftpDataBlock(5),
                         {"upgrade", AP, "@image"},
                         cli::EXIT_NO_ANSWER,
                         LoadString(IDS_TFTP_TRANSFER_FAILED),
                         0.9,
                         1.0,
                         {{"firmware", "2.0"}},
                         std::nullopt}),
    [](const testing::TestParamInfo<CPartWrittenCase>& testInfo) {
        return testInfo.param.pszName;
    });

// Silence shorter than the retry schedule costs time, not the operation.
TEST_F(SilentAccessPoint, ShortSilenceIsRiddenOut) {
    const std::string strBackup = m_strFolder + "/ap4.cfg";
    m_pTap->FreezeAt(RequestFor(PDU_GET, "operESSID"), 400);
    CTimedResult result = CliViaTap({"backup", AP, strBackup});
    EXPECT_TRUE(m_pTap->Fired());
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "");
    EXPECT_NE(ReadWholeFile(strBackup).value_or("").find("MAC_Table_Number = \"0\""),
              std::string::npos);

    m_pTap->FreezeAt(RequestFor(PDU_SET, "operChannelID"), 400);
    result = CliViaTap({"set", AP, "--ssid", "lobby"});
    EXPECT_TRUE(m_pTap->Fired());
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(Show(AP).at("ssid"), "lobby");

    m_pTap->FreezeAtTftp(TftpDataBlock(5), 400);
    result = CliViaTap({"upgrade", AP, m_strImage});
    EXPECT_TRUE(m_pTap->Fired());
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(Show(AP).at("firmware"), "2.1");

    // An access point silent after its restart for longer than the restart wait: the
    // privacy command polls until it answers.
    // The first read of the keys is the plan's; the second, the first poll after the restart.
    m_pTap->FreezeAt(RequestFor(PDU_GET, "defaultWEPKey1", 2), 1500);
    result =
        CliViaTap({"wep", AP, "64", "--passphrase-file", m_strPassPhrase, "--default-key", "2"});
    EXPECT_TRUE(m_pTap->Fired());
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(ReadPrivacy(AP).m_eWepMode, EWepMode::Bits64);
}

} // namespace
} // namespace orvan::test
