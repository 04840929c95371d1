// SPDX-License-Identifier: GPL-3.0-or-later
// What the simulator shows of the writes it gets: the set log (--set-log) and an access
// point that answers a write as taken without storing it (--ignore-writes).

#include <filesystem>

#include <gtest/gtest.h>

#include "sim/SimAccessPoint.h"
#include "sim/SimSetLog.h"
#include "snmp/SnmpManager.h"
#include "support/ProcessRunner.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"

using namespace orvan;
using namespace orvan::sim;
using namespace orvan::test;

namespace {

// The catalogue is loaded once, on first call, through a static initializer. Because the EXPECT
// runs on every call, each test that uses a catalogue which failed to load reports the failure.
const CSimCatalogue& Catalogue() {
    static CSimCatalogue catalogue;
    static bool bLoaded = [] {
        std::string strError;
        return catalogue.Load(TestMibPath(), strError);
    }();
    EXPECT_TRUE(bLoaded);
    return catalogue;
}

// The request id is fixed at 7; the expected log lines depend on "request_id":7.
CSnmpPdu SetRequest(const std::string& strCommunity, std::vector<CSnmpVarBind> vars) {
    CSnmpPdu pdu;
    pdu.nType = PDU_SET;
    pdu.nRequestId = 7;
    pdu.strCommunity = strCommunity;
    pdu.vars = std::move(vars);
    return pdu;
}

// A MAC table block: command, table size and index as little-endian words, then the address.
CSnmpVarBind MacBlock(uint16_t wCommand, uint16_t wCount, uint16_t wIndex,
                      const CMacAddress& mac = {}) {
    // Each word is two bytes, low byte first, with the high byte always 0, so only values below
    // 256 are represented. For example, MacBlock(2, 1, 1, mac) gives {2,0,1,0,1,0} followed by the
    // six address bytes, 12 bytes in all.
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(wCommand), 0,
                                  static_cast<uint8_t>(wCount),   0,
                                  static_cast<uint8_t>(wIndex),   0};
    bytes.insert(bytes.end(), mac.begin(), mac.end());
    return BytesVar(ObjectOid("AuthorizedMac"), bytes);
}

} // namespace

TEST(SimSetLog, LineFormat) {
    std::vector<uint32_t> macInstance = ObjectOid("AuthorizedMac");
    // Replacing the last sub-identifier with 3 gives a table instance, which the log names
    // "AuthorizedMac.3".
    macInstance.back() = 3;
    // An OID that is not in the catalogue, so the log names it by its dotted numbers.
    const std::vector<uint32_t> foreign = {1, 3, 6, 1, 4, 1, 99999, 1, 0};
    const CSnmpPdu request =
        SetRequest("vindle", {IntVar(ObjectOid("operChannelID"), 6),
                              TextVar(ObjectOid("operESSID"), "caf\xE9\x01\""),
                              AddressVar(ObjectOid("operIPAddress"), "127.0.0.9"),
                              BytesVar(ObjectOid("defaultWEPKey1"), {0x0A, 0xBC, 0x00, 0xFF, 0x12}),
                              TextVar(ObjectOid("AuthorizedAdminPass"), "s3cret"),
                              BytesVar(macInstance, {0x01, 0x00}), IntVar(foreign, -1)});
    CSnmpPdu response = request;
    response.nType = PDU_RESPONSE;
    EXPECT_EQ(SetLogLine("127.0.0.4", request, &response, {0}, Catalogue()),
              R"({"ap":"127.0.0.4","request_id":7,"status":0,"vars":[)"
              R"({"object":"operChannelID","type":"integer","value":"6","ignored":true},)"
              R"({"object":"operESSID","type":"octets","value":"caf\u00e9\u0001\""},)"
              R"({"object":"operIPAddress","type":"ipaddress","value":"127.0.0.9"},)"
              R"({"object":"defaultWEPKey1","type":"octets","value":"0abc00ff12"},)"
              R"({"object":"AuthorizedAdminPass","type":"octets","value":"s3cret"},)"
              R"({"object":"AuthorizedMac.3","type":"octets","value":"0100"},)"
              R"({"object":"1.3.6.1.4.1.99999.1.0","type":"integer","value":"-1"}]})");

    // Refused: the status and the variable it names; unanswered (a dropped community).
    response.nErrorStatus = SNMP_BAD_VALUE;
    // The error index is written as given; it is not checked against the request, which holds only
    // one variable here.
    response.nErrorIndex = 2;
    const CSnmpPdu one = SetRequest("x", {IntVar(ObjectOid("operDHCP"), 7)});
    EXPECT_EQ(SetLogLine("127.0.0.2", one, &response, {}, Catalogue()),
              R"({"ap":"127.0.0.2","request_id":7,"status":3,"error_index":2,"vars":[)"
              R"({"object":"operDHCP","type":"integer","value":"7"}]})");
    // With no response at all, the line carries status 16 and "answered":false.
    EXPECT_EQ(SetLogLine("127.0.0.2", one, nullptr, {}, Catalogue()),
              R"({"ap":"127.0.0.2","request_id":7,"status":16,"answered":false,"vars":[)"
              R"({"object":"operDHCP","type":"integer","value":"7"}]})");
}

TEST(SimIgnoredWrites, AnsweredAsTakenButNotStored) {
    // The third default access point; its channel is 11, as checked below.
    CSimApConfig config = DefaultAccessPoints()[2];
    const CMacAddress stored{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    config.macTable = {stored};
    config.ignoredWrites = {"operChannelID", "AuthorizedAdminPass", "AuthorizedMac"};
    CSimAccessPoint ap(config, Catalogue());

    CSimEffects effects;
    // effects.ignoredVars holds positions in the request. Position 1 is the channel, so the answer
    // echoes 9 while the stored channel stays 11 and the ESSID in position 0 is stored.
    auto response = ap.HandleRequest(SetRequest("vindle", {TextVar(ObjectOid("operESSID"), "lab"),
                                                           IntVar(ObjectOid("operChannelID"), 9)}),
                                     effects);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->nErrorStatus, SNMP_NO_ERROR);
    EXPECT_EQ(response->vars[1].nInteger, 9);
    EXPECT_EQ(effects.ignoredVars, std::vector<std::size_t>{1});
    EXPECT_EQ(ap.Config().nChannel, 11);
    EXPECT_EQ(ap.Config().strSsid, "lab");

    // The firmware still checks what it is given.
    response =
        ap.HandleRequest(SetRequest("vindle", {IntVar(ObjectOid("operChannelID"), 99)}), effects);
    EXPECT_EQ(response->nErrorStatus, SNMP_BAD_VALUE);

    // A password it does not keep: the old one still opens it.
    response = ap.HandleRequest(
        SetRequest("vindle", {TextVar(ObjectOid("AuthorizedAdminPass"), "other")}), effects);
    EXPECT_EQ(response->nErrorStatus, SNMP_NO_ERROR);
    EXPECT_EQ(ap.Config().strPassword, "vindle");

    // MAC table writes are dropped; its reads (command 2) are still answered.
    CSimEffects macEffects;
    // Command 1 with count 0 and index 0 is a write. It is listed as ignored, and the table keeps
    // its single stored entry.
    response = ap.HandleRequest(SetRequest("vindle", {MacBlock(1, 0, 0)}), macEffects);
    EXPECT_EQ(macEffects.ignoredVars.size(), 1u);
    EXPECT_EQ(ap.Config().macTable.size(), 1u);
    CSimEffects readEffects;
    // A read of index 1 is answered as command 2, count 1, index 1 with the stored address. This
    // shows that index 1 names the first entry.
    response = ap.HandleRequest(SetRequest("vindle", {MacBlock(2, 0, 1)}), readEffects);
    ASSERT_TRUE(response);
    EXPECT_TRUE(readEffects.ignoredVars.empty());
    EXPECT_EQ(response->vars[0].bytes, MacBlock(2, 1, 1, stored).bytes);
}

// The spec is an address followed by key=value items. ignore= may repeat, with other keys between,
// and the names gather into a set. The name must match an object exactly: "operChannel", a prefix
// of operChannelID, is rejected, and the error quotes it.
TEST(SimIgnoredWrites, PerAccessPointSpecification) {
    CSimApConfig config;
    std::string strError;
    ASSERT_TRUE(
        ParseApSpec("127.0.0.9,ignore=operChannelID,channel=3,ignore=operESSID", config, strError))
        << strError;
    EXPECT_EQ(config.ignoredWrites, (std::set<std::string>{"operChannelID", "operESSID"}));
    EXPECT_FALSE(ParseApSpec("127.0.0.9,ignore=operChannel", config, strError));
    EXPECT_NE(strError.find("\"operChannel\""), std::string::npos) << strError;
}

namespace {

// Like SimOperations, but the simulator writes a set log and restarts in 100 ms. There is no
// SetUp, so each test calls StartSim with its own arguments.
struct SimSetLogProcess : ::testing::Test {
    int m_nPort = FreeUdpPort();
    CSimProcess m_sim;
    CRecordingFrontEnd m_frontEnd;
    std::unique_ptr<CSnmpManager> m_pManager;

    void StartSim(std::vector<std::string> args) {
        args.insert(args.end(), {"--duration", "120", "--restart-ms", "100"});
        ASSERT_TRUE(m_sim.StartWithSetLog(args, m_nPort));
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        settings.strDiscoveryAddress = "127.255.255.255";
        m_pManager =
            std::make_unique<CSnmpManager>(m_frontEnd, settings, FastTimings(), TestMibPath());
    }
};

} // namespace

TEST_F(SimSetLogProcess, TheCommandLinesWritesAreLoggedAsSent) {
    StartSim({});
    // The command-line program runs as its own process and receives the password through
    // ORVANAP_PASSWORD, not as an argument.
    const CProgramRun run = RunProgram({{CliProgramPath(), "--port", std::to_string(m_nPort), "set",
                                         "127.0.0.4", "--ssid", "office", "--channel", "6"},
                                        EnvironmentWith({{"ORVANAP_PASSWORD", "vindle"}})});
    ASSERT_EQ(run.nStatus, 0) << run.All();
    // Private from the start: it holds passwords.
    EXPECT_EQ(CTempFolder::Mode(m_sim.SetLogPath()), 0600u);

    const std::vector<CLoggedSet> sets = m_sim.LoggedSets();
    const auto channel = LoggedSetsOf(sets, "operChannelID");
    ASSERT_EQ(channel.size(), 1u);
    EXPECT_EQ(channel[0].strAp, "127.0.0.4");
    EXPECT_EQ(channel[0].strValue, "6");
    EXPECT_EQ(channel[0].nStatus, 0);
    EXPECT_FALSE(channel[0].bIgnored);
    const auto ssid = LoggedSetsOf(sets, "operESSID", "127.0.0.4");
    ASSERT_EQ(ssid.size(), 1u);
    EXPECT_EQ(ssid[0].strValue, "office");
    // The reads before and after are not logged.
    EXPECT_TRUE(LoggedSetsOf(sets, "sysDescr").empty());
    for (const CLoggedSet& set : sets)
        EXPECT_EQ(set.strAp, "127.0.0.4") << set.strObject;
}

TEST_F(SimSetLogProcess, IgnoredWriteIsAnsweredButTheOldValueStays) {
    // Here the ignored object is given to the whole simulator with --ignore-writes rather than per
    // access point with ignore=.
    StartSim({"--ignore-writes", "operChannelID"});
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.4", "vindle"));
    CAPConfig config;
    ASSERT_TRUE(Take(m_pManager->GetConfigurationValues(), config));
    ASSERT_EQ(config.m_nChannel, 11);
    config.m_nChannel = 3;
    config.m_strEssid = "lab-net";
    ASSERT_TRUE(m_pManager->SetConfiguration(config));
    CAPConfig readBack;
    ASSERT_TRUE(Take(m_pManager->GetConfigurationValues(), readBack));
    EXPECT_EQ(readBack.m_nChannel, 11);
    EXPECT_EQ(readBack.m_strEssid, "lab-net");

    auto sets = m_sim.LoggedSets();
    auto channel = LoggedSetsOf(sets, "operChannelID");
    ASSERT_EQ(channel.size(), 1u);
    EXPECT_EQ(channel[0].strValue, "3");
    EXPECT_EQ(channel[0].nStatus, 0);
    EXPECT_TRUE(channel[0].bIgnored);
    const auto ssid = LoggedSetsOf(sets, "operESSID");
    ASSERT_EQ(ssid.size(), 1u);
    EXPECT_FALSE(ssid[0].bIgnored);

    // A refused set is logged with its status.
    config.m_nChannel = 99;
    EXPECT_FALSE(m_pManager->SetConfiguration(config));
    sets = m_sim.LoggedSets();
    channel = LoggedSetsOf(sets, "operChannelID");
    ASSERT_EQ(channel.size(), 2u);
    EXPECT_EQ(channel[1].strValue, "99");
    EXPECT_EQ(channel[1].nStatus, SNMP_BAD_VALUE);
    EXPECT_NE(channel[1].nRequestId, channel[0].nRequestId);
}

TEST(SimSetLogProgram, StartErrors) {
    CTempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const std::string strTarget = folder.Write("target", "kept\n").string();
    const std::string strLink = folder.Path("link.jsonl");
    std::filesystem::create_symlink(strTarget, strLink);
    struct Case {
        std::vector<std::string> args;
        int nStatus;
        const char* pszSays;
    };
    // Misspelled object names end the simulator with status 2. Set-log paths that cannot be
    // opened, or that are a symbolic link, end it with status 1. Each case is identified by the
    // message it prints.
    const Case cases[] = {
        {{"--ignore-writes", "operESSID,operChanelID"}, 2, "unknown object \"operChanelID\""},
        {{"--ap", "127.0.0.9,ignore=operPower"}, 2, "unknown object \"operPower\""},
        {{"--set-log", strLink}, 1, "it is a symbolic link"},
        {{"--set-log", folder.Path("none/sets.jsonl")}, 1, "cannot open the set log"},
        {{"--set-log", folder.Folder().string()}, 1, "cannot open the set log"},
    };
    for (const Case& c : cases) {
        // Each run gets fresh free ports and a 0.2 duration, so a run that starts anyway ends on
        // its own.
        std::vector<std::string> argv = {SimProgramPath(),
                                         "--snmp-port",
                                         std::to_string(FreeUdpPort()),
                                         "--tftp-port",
                                         std::to_string(FreeUdpPort()),
                                         "--duration",
                                         "0.2"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CProgramRun run = RunProgram({argv}, 30000);
        // The case's last argument is printed so a failing case can be identified.
        EXPECT_EQ(run.nStatus, c.nStatus) << c.args.back() << ": " << run.All();
        EXPECT_NE(run.strErr.find(c.pszSays), std::string::npos) << run.All();
    }
    // The file the link points at is unchanged and the link is still a link, so the refused log
    // neither wrote through the link nor replaced it.
    EXPECT_EQ(CTempFolder::ReadBytes(strTarget), "kept\n");
    EXPECT_TRUE(std::filesystem::is_symlink(strLink));

    // A log that is there already is appended to, and made private.
    const std::string strOld = folder.Write("old.jsonl", "").string();
    // An existing log starts out readable by others; after a run that exits 0, its mode is 0600.
    std::filesystem::permissions(strOld, std::filesystem::perms(0644));
    const CProgramRun run =
        RunProgram({{SimProgramPath(), "--snmp-port", std::to_string(FreeUdpPort()), "--tftp-port",
                     std::to_string(FreeUdpPort()), "--duration", "0.2", "--set-log", strOld}},
                   30000);
    EXPECT_EQ(run.nStatus, 0) << run.All();
    EXPECT_EQ(CTempFolder::Mode(strOld), 0600u);
}
