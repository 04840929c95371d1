// SPDX-License-Identifier: GPL-3.0-or-later
// Access points that restart by themselves in the middle of a write (the simulator's
// --reboot-after-requests, --reboot-after-blocks and --forget-unsaved). Each command fails
// with its status, says what the access point holds afterwards as the simulator holds it,
// and the same command run again completes the write.
//
// The request a fault hits is found by a rehearsal: the same commands against a simulator
// without the fault, whose set log counts the requests each access point answered.

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "sim/SimFirmware.h"
#include "snmp/MacTable.h"
#include "snmp/SnmpManager.h"
#include "support/UdpSocket.h"

namespace orvan::test {
namespace {

const std::string AP = "127.0.0.4";

CMacAddress Mac(uint8_t nLast) {
    return {0x00, 0x90, 0xD1, 0x00, 0x00, nLast};
}

// The set at which the access point restarts: the nth logged variable of the object whose
// value begins with strValuePrefix.
struct CAim {
    std::string strObject;
    std::string strValuePrefix;
    int nOccurrence = 1;
};

struct CRestartCase {
    const char* pszName;
    std::vector<std::string> fault; // the simulator's fault options (no count)
    std::optional<CAim> aim;        // found by a rehearsal; none: the count is in fault
    int nRestartMs;
    std::vector<std::string> args; // "@import", "@backup", "@image": the test's files
    int nStatus;
    std::vector<std::string> message; // parts of the one message, in this order
    // What the access point holds after the failure, and after the run again.
    std::map<std::string, std::string> shownAfter;
    std::optional<std::vector<CMacAddress>> tableAfter;
    std::map<std::string, std::string> shownDone;
    std::optional<std::vector<CMacAddress>> tableDone;
};

void PrintTo(const CRestartCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class RestartMidOperation : public CCliSimTest, public testing::WithParamInterface<CRestartCase> {
protected:
    void SetUp() override {
        std::ofstream(m_folder.Path("import")) << "0090D1000001 0090D1000002 0090D1000003\n"
                                                  "0090D1000004 0090D1000005 0090D1000006\n"
                                                  "0090D1000007 0090D1000008 0090D1000009\n"
                                                  "0090D100000A\n";
        std::string strError;
        ASSERT_TRUE(sim::WriteFirmwareImage("2.1", 6000, m_folder.Path("fw.rom"), strError))
            << strError;
    }

    // The simulator alone (the fixture's own restarts in 100 ms and cannot take these).
    void StartFaultSim(const std::vector<std::string>& extra, bool bSetLog) {
        m_sim.Stop();
        m_nPort = FreeUdpPort();
        m_nTftpPort = FreeUdpPort();
        std::vector<std::string> args = {"--duration", "240"};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(bSetLog ? m_sim.StartWithSetLog(args, m_nPort, m_nTftpPort)
                            : m_sim.Start(args, m_nPort, m_nTftpPort));
    }

    // A backup of the access point with the SSID "restored", the filter on and three
    // addresses, made on a simulator of its own: the access points under test start with
    // the factory's settings, filter off and table empty.
    void MakeBackup() {
        StartFaultSim({"--restart-ms", "100"}, false);
        ASSERT_EQ(Cli({"mac", AP, "add", "0090D1000011", "0090D1000012", "0090D1000013"}).nStatus,
                  0);
        ASSERT_EQ(Cli({"mac", AP, "filter", "on"}).nStatus, 0);
        ASSERT_EQ(Cli({"set", AP, "--ssid", "restored"}).nStatus, 0);
        ASSERT_EQ(Cli({"backup", AP, m_folder.Path("ap4.cfg")}).nStatus, 0);
    }

    std::vector<std::string> Args(const std::vector<std::string>& args) {
        const std::map<std::string, std::string> files = {{"@import", m_folder.Path("import")},
                                                          {"@backup", m_folder.Path("ap4.cfg")},
                                                          {"@image", m_folder.Path("fw.rom")},
                                                          {"@tftp", std::to_string(m_nTftpPort)}};
        std::vector<std::string> out;
        for (const std::string& strArg : args)
            out.push_back(files.count(strArg) ? files.at(strArg) : strArg);
        return out;
    }

    // The request the fault must follow, counted as the simulator counts them.
    long RehearsedCount(const CRestartCase& c) {
        StartFaultSim({"--restart-ms", std::to_string(c.nRestartMs)}, true);
        EXPECT_EQ(Cli(Args(c.args)).nStatus, 0);
        int nSeen = 0;
        for (const CLoggedSet& set : m_sim.LoggedSets())
            if (set.strAp == AP && set.strObject == c.aim->strObject &&
                set.strValue.rfind(c.aim->strValuePrefix, 0) == 0 && ++nSeen == c.aim->nOccurrence)
                return set.nAnsweredCount;
        ADD_FAILURE() << "the rehearsal never set " << c.aim->strObject;
        return 0;
    }

    std::vector<CMacAddress> MacTable() {
        CRecordingFrontEnd frontEnd;
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        CSnmpManager manager(frontEnd, settings, FastTimings(), TestMibPath());
        std::vector<CMacAddress> table;
        EXPECT_TRUE(ConnectWhenBack(manager, AP, "vindle", 40));
        EXPECT_TRUE(ReadMacTable(manager, table));
        return table;
    }

    void ExpectHolds(const std::map<std::string, std::string>& shown,
                     const std::optional<std::vector<CMacAddress>>& table) {
        if (table) {
            EXPECT_EQ(MacTable(), *table);
        }
        if (!shown.empty()) {
            const auto now = Show(AP);
            for (const auto& [strField, strValue] : shown)
                EXPECT_EQ(now.at(strField), strValue) << strField;
        }
    }

    CTempFolder m_folder;
};

TEST_P(RestartMidOperation, SaysWhatItHoldsAndARunAgainCompletes) {
    const CRestartCase& c = GetParam();
    MakeBackup();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> fault = {"--restart-ms", std::to_string(c.nRestartMs)};
    fault.insert(fault.end(), c.fault.begin(), c.fault.end());
    if (c.aim) {
        const long nCount = RehearsedCount(c);
        ASSERT_FALSE(HasFailure());
        fault.insert(fault.end(), {"--reboot-after-requests", std::to_string(nCount)});
    }
    StartFaultSim(fault, false);
    ASSERT_FALSE(HasFatalFailure());

    const CCliResult failed = Cli(Args(c.args));
    EXPECT_EQ(failed.nStatus, c.nStatus) << failed.strErr;
    EXPECT_EQ(failed.strOut, "");
    std::size_t nAt = 0;
    for (const std::string& strPart : c.message) {
        const std::size_t nFound = failed.strErr.find(strPart, nAt);
        EXPECT_NE(nFound, std::string::npos) << "missing, or out of order: " << strPart << "\n"
                                             << failed.strErr;
        nAt = nFound == std::string::npos ? nAt : nFound + strPart.size();
    }
    ExpectHolds(c.shownAfter, c.tableAfter);

    // The fault fires once: the same command now goes through.
    const CCliResult again = Cli(Args(c.args));
    EXPECT_EQ(again.nStatus, 0) << again.strErr;
    ExpectHolds(c.shownDone, c.tableDone);
}

// The import's ten addresses, the backup's three.
std::vector<CMacAddress> Imported(int nCount) {
    std::vector<CMacAddress> table;
    for (int i = 1; i <= nCount; ++i)
        table.push_back(Mac(static_cast<uint8_t>(i)));
    return table;
}
const std::vector<CMacAddress> BACKUP_TABLE = {Mac(0x11), Mac(0x12), Mac(0x13)};

// A MAC block writing entry 8 of 10, and the first block of the password.
const CAim ENTRY_8{"AuthorizedMac", "01000a000800", 1};
const CAim PASSWORD{"AuthorizedAdminPass", "", 1};
const CAim SETTINGS{"operChannelID", "", 1};

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartMidOperation,
    testing::Values(
        // Entries 9 and 10 and the restart request go unanswered: 2 x 2 x 100 ms + 1 s.
        CRestartCase{"MacImportKeepsWhatWasWritten",
                     {},
                     ENTRY_8,
                     2000,
                     {"mac", AP, "import", "@import"},
                     cli::EXIT_NO_ANSWER,
                     {"The MAC access control table of 127.0.0.4 was written only in part: the "
                      "filter switch and entries 1 to 8 of 10 were written; entries 9 to 10 were "
                      "not confirmed; the access point did not answer the restart.",
                      " Read back afterwards, AP-4 (127.0.0.4) holds only part of the change. The "
                      "MAC table on AP-4 now holds 8 of 10 entries. Run the MAC access control "
                      "change again to complete it."},
                     {},
                     // Slots 9 and 10 stay empty: a read lists no station for them.
                     Imported(8),
                     {},
                     Imported(10)},
        CRestartCase{"MacImportForgotten",
                     {"--forget-unsaved"},
                     ENTRY_8,
                     2000,
                     {"mac", AP, "import", "@import"},
                     cli::EXIT_NO_ANSWER,
                     {"entries 1 to 8 of 10 were written",
                      " Read back afterwards, AP-4 (127.0.0.4) holds none of the new values: it "
                      "has what it had before. The MAC table on AP-4 still holds its old entries. "
                      "Run the MAC access control change again to complete it."},
                     {},
                     std::vector<CMacAddress>{},
                     {},
                     Imported(10)},
        // The settings' write goes unanswered: 1 s.
        CRestartCase{"RestoreStoppedBetweenItsWrites",
                     {},
                     PASSWORD,
                     1500,
                     {"restore", AP, "@backup"},
                     cli::EXIT_NO_ANSWER,
                     {"The restore of 127.0.0.4 did not complete (the access point did not "
                      "answer): written: the MAC filter switch, the MAC table, the password; not "
                      "confirmed: the settings; the access point was not restarted.",
                      " Read back afterwards, AP-4 (127.0.0.4) holds only part of the change. "
                      "SSID: still orvan-4, not restored. Run the restore again to complete it."},
                     {{"ssid", "orvan-4"}, {"mac_filter", "true"}},
                     BACKUP_TABLE,
                     {{"ssid", "restored"}, {"mac_filter", "true"}},
                     BACKUP_TABLE},
        CRestartCase{"RestoreStoppedBetweenItsWritesForgotten",
                     {"--forget-unsaved"},
                     PASSWORD,
                     1500,
                     {"restore", AP, "@backup"},
                     cli::EXIT_NO_ANSWER,
                     {"written: the MAC filter switch, the MAC table, the password;",
                      " Read back afterwards, AP-4 (127.0.0.4) holds none of the new values: it "
                      "has what it had before. SSID: still orvan-4, not restored.",
                      "The MAC table on AP-4 still holds its old entries. Run the restore again "
                      "to complete it."},
                     {{"ssid", "orvan-4"}, {"mac_filter", "false"}},
                     std::vector<CMacAddress>{},
                     {{"ssid", "restored"}, {"mac_filter", "true"}},
                     BACKUP_TABLE},
        // Its restart request goes unanswered: 1 s.
        CRestartCase{"SettingsStoppedBeforeTheRestartRequest",
                     {},
                     SETTINGS,
                     1500,
                     {"set", AP, "--ssid", "lobby"},
                     cli::EXIT_NO_ANSWER,
                     {"The settings of 127.0.0.4 were written, but the access point did not "
                      "answer the restart. Restart it by hand for the new settings to take "
                      "effect. Read back afterwards, AP-4 (127.0.0.4) holds every value that was "
                      "to be written.\n"},
                     {{"ssid", "lobby"}},
                     std::nullopt,
                     {{"ssid", "lobby"}},
                     std::nullopt},
        CRestartCase{"SettingsStoppedBeforeTheRestartRequestForgotten",
                     {"--forget-unsaved"},
                     SETTINGS,
                     1500,
                     {"set", AP, "--ssid", "lobby"},
                     cli::EXIT_NO_ANSWER,
                     {"The settings of 127.0.0.4 were written, but the access point did not "
                      "answer the restart. Read back afterwards, AP-4 (127.0.0.4) holds none of "
                      "the new values: it has what it had before. SSID: still orvan-4, not "
                      "lobby. Run the settings change again to complete it.\n"},
                     {{"ssid", "orvan-4"}},
                     std::nullopt,
                     {{"ssid", "lobby"}},
                     std::nullopt},
        // Block 6 goes unacknowledged ten times: 1 s. 5 blocks of 512 bytes were taken.
        CRestartCase{"UpgradeStoppedMidImage",
                     {"--reboot-after-blocks", "5", "--forget-unsaved"},
                     std::nullopt,
                     1500,
                     {"upgrade", AP, "@image", "--tftp-port", "@tftp"},
                     cli::EXIT_NO_ANSWER,
                     {LoadString(IDS_TFTP_TRANSFER_FAILED),
                      " Read back afterwards, AP-4 (127.0.0.4) holds none of the new values: it "
                      "has what it had before. The transfer stopped after 2560 of 6000 bytes of "
                      "the image: AP-4 still runs firmware 2.0. Run the upgrade again to "
                      "complete it.\n"},
                     {{"firmware", "2.0"}},
                     std::nullopt,
                     {{"firmware", "2.1"}},
                     std::nullopt}),
    [](const testing::TestParamInfo<CRestartCase>& testInfo) { return testInfo.param.pszName; });

} // namespace
} // namespace orvan::test
