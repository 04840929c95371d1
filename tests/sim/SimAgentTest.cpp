// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator: its agent logic in process, and the real program against
// net-snmp's own command-line tools and our manager.

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "sim/SimAccessPoint.h"
#include "snmp/SnmpManager.h"
#include "support/ProcessRunner.h"
#include "support/TestSupport.h"

using namespace orvan;
using namespace orvan::sim;
using namespace orvan::test;

namespace {

// The catalogue is loaded once, on the first call, for all tests in the process. The EXPECT runs
// on every call, so each test that uses a catalogue that failed to load reports it.
const CSimCatalogue& Catalogue() {
    static CSimCatalogue catalogue;
    static bool bLoaded = [] {
        std::string strError;
        return catalogue.Load(TestMibPath(), strError);
    }();
    EXPECT_TRUE(bLoaded);
    return catalogue;
}

// Every request carries request id 42, which the GET test checks is echoed in the response.
CSnmpPdu Request(uint8_t nType, const std::string& strCommunity, std::vector<CSnmpVarBind> vars) {
    CSnmpPdu pdu;
    pdu.nType = nType;
    pdu.nRequestId = 42;
    pdu.strCommunity = strCommunity;
    pdu.vars = std::move(vars);
    return pdu;
}

// A varbind with only its name set, the form a GET request carries.
CSnmpVarBind Null(const std::string& strName) {
    CSnmpVarBind var;
    var.oid = ObjectOid(strName);
    return var;
}

// A shell command's output, standard error included; a stuck command ends after a minute.
std::string RunCommand(const std::string& strCommand) {
    // Running through /bin/sh lets one string hold the tool's arguments and shell syntax, such as
    // the brace group and $? used by the lab-mode test.
    CProgramCall call{{"/bin/sh", "-c", strCommand}};
    call.bMergeErr = true;
    // 60000 ms is the minute. Only the merged output is returned, so a caller that needs an exit
    // status has to print it into the text.
    return RunProgram(call, 60000).strOut;
}

} // namespace

TEST(SimAgent, GetAnswersWhatItHasInRequestOrder) {
    // The first default AP reports firmware 1.3 in its sysDescr. Objects it does not have are left
    // out of the answer instead of failing the whole GET.
    CSimAccessPoint oldAp(DefaultAccessPoints()[0], Catalogue());
    CSimEffects effects;
    auto response =
        oldAp.HandleRequest(Request(PDU_GET, "public",
                                    {Null("sysDescr"), Null("operIPMask"),
                                     Null("operEthernetAddress"), Null("operAccessPointName")}),
                            effects);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->nType, PDU_RESPONSE);
    EXPECT_EQ(response->nRequestId, 42);
    EXPECT_EQ(response->nErrorStatus, 0);
    // Firmware 1.3 has no name: three variables, no error.
    ASSERT_EQ(response->vars.size(), 3u);
    const auto& descr = response->vars[0].bytes;
    EXPECT_EQ(std::string(descr.begin(), descr.end()),
              "11Mbps Wireless Access Point (Version 1.3)");
    // The mask and the Ethernet address come back as raw octets, not as text.
    EXPECT_EQ(response->vars[1].bytes, (std::vector<uint8_t>{255, 0, 0, 0}));
    EXPECT_EQ(response->vars[2].bytes, (std::vector<uint8_t>{0x00, 0x90, 0xD1, 0, 0, 2}));

    // The second default AP has a name, so it answers both variables. sysDeviceInfo is checked
    // only at byte 12.
    CSimAccessPoint newAp(DefaultAccessPoints()[1], Catalogue());
    response = newAp.HandleRequest(
        Request(PDU_GET, "vindle", {Null("operAccessPointName"), Null("sysDeviceInfo")}), effects);
    ASSERT_EQ(response->vars.size(), 2u);
    EXPECT_EQ(std::string(response->vars[0].bytes.begin(), response->vars[0].bytes.end()), "AP-3");
    ASSERT_GT(response->vars[1].bytes.size(), 12u);
    EXPECT_EQ(response->vars[1].bytes[12], 0x30);
}

TEST(SimAgent, CommunitiesAreChecked) {
    // On the third AP, "public" may read but not write, "vindle" may do both, and an unknown
    // community gets authorizationError for either kind of request.
    CSimAccessPoint ap(DefaultAccessPoints()[2], Catalogue());
    CSimEffects effects;
    struct {
        uint8_t nType;
        const char* szCommunity;
        long nStatus;
    } const cases[] = {
        {PDU_GET, "vindle", 0},
        {PDU_GET, "public", 0},
        {PDU_GET, "wrong", SNMP_AUTHORIZATION_ERROR},
        {PDU_SET, "vindle", 0},
        {PDU_SET, "public", SNMP_AUTHORIZATION_ERROR},
        {PDU_SET, "wrong", SNMP_AUTHORIZATION_ERROR},
    };
    for (const auto& c : cases) {
        auto response = ap.HandleRequest(
            Request(c.nType, c.szCommunity, {IntVar(ObjectOid("operChannelID"), 3)}), effects);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->nErrorStatus, c.nStatus) << c.szCommunity;
    }
    // A reader with the public community never sees a secret.
    auto response = ap.HandleRequest(Request(PDU_GET, "public", {Null("defaultWEPKey1")}), effects);
    // The secret object is answered, but with no bytes, so the reply keeps its place in the
    // variable list.
    EXPECT_TRUE(response->vars[0].bytes.empty());
}

// Agents as their operators set them up: "public" removed, unknown communities dropped.
TEST(SimAgent, CommunityBehavioursOfOtherAgents) {
    struct Case {
        bool bPublicReads;
        bool bDrop;
        uint8_t nType;
        const char* pszCommunity;
        std::optional<long> status; // nothing: dropped without an answer
    };
    // With dropping on, an unknown community gets no answer for GET, GETNEXT or SET. With public
    // reads off, "public" counts as unknown. A known reader asking to write is still refused with
    // an error.
    const Case cases[] = {
        {false, false, PDU_GET, "public", SNMP_AUTHORIZATION_ERROR},
        {false, true, PDU_GET, "public", std::nullopt},
        {false, true, PDU_GETNEXT, "public", std::nullopt},
        {false, true, PDU_GET, "vindle", 0},
        {true, true, PDU_GET, "wrong", std::nullopt},
        {true, true, PDU_GET, "public", 0},
        // A reader it knows that may not write is still told so.
        {true, true, PDU_SET, "public", SNMP_AUTHORIZATION_ERROR},
        {true, true, PDU_SET, "wrong", std::nullopt},
        {true, true, PDU_SET, "vindle", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszCommunity) + " type " + std::to_string(c.nType) +
                     (c.bPublicReads ? " public" : "") + (c.bDrop ? " drop" : ""));
        // Each row builds its own AP from the third default, so one row's settings never carry
        // into the next.
        CSimApConfig config = DefaultAccessPoints()[2];
        config.bPublicReads = c.bPublicReads;
        config.bDropUnknownCommunity = c.bDrop;
        CSimAccessPoint ap(config, Catalogue());
        CSimEffects effects;
        const auto response = ap.HandleRequest(
            Request(c.nType, c.pszCommunity, {IntVar(ObjectOid("operChannelID"), 3)}), effects);
        // A dropped request returns no PDU, so response and status must agree on presence before
        // status is dereferenced.
        ASSERT_EQ(response.has_value(), c.status.has_value());
        if (response) {
            EXPECT_EQ(response->nErrorStatus, *c.status);
        }
    }
}

TEST(SimAgent, GetNextWalksTheObjectsInOidOrder) {
    // The old AP (index 0) and the third default AP are walked from the private subtree's root
    // with GETNEXT.
    for (std::size_t nAp : {0u, 2u}) {
        SCOPED_TRACE(nAp);
        CSimAccessPoint ap(DefaultAccessPoints()[nAp], Catalogue());
        CSimEffects effects;
        std::vector<uint32_t> oid{1, 3, 6, 1, 4, 1, 32473};
        std::vector<std::vector<uint32_t>> walked;
        std::optional<CSnmpPdu> response;
        // 200 steps bound the loop in case the walk never reaches its end.
        for (int i = 0; i < 200; ++i) {
            CSnmpVarBind var;
            var.oid = oid;
            response = ap.HandleRequest(Request(PDU_GETNEXT, "public", {var}), effects);
            ASSERT_TRUE(response);
            if (response->nErrorStatus != 0)
                break;
            ASSERT_EQ(response->vars.size(), 1u);
            // Each answer must lie strictly after the OID asked for, so the walk can neither stall
            // nor go back.
            ASSERT_GT(response->vars[0].oid, oid);
            oid = response->vars[0].oid;
            walked.push_back(oid);
            // Secrets stay hidden from the read community on a walk too.
            if (oid == ObjectOid("defaultWEPKey1")) {
                EXPECT_TRUE(response->vars[0].bytes.empty());
            }
        }
        // The end of the MIB: noSuchName at the variable's index, the request's variables back.
        EXPECT_EQ(response->nErrorStatus, SNMP_NO_SUCH_NAME);
        // The error index 1 names the request's only variable, and that variable comes back with
        // the last OID walked.
        EXPECT_EQ(response->nErrorIndex, 1);
        EXPECT_EQ(response->vars[0].oid, oid);
        ASSERT_FALSE(walked.empty());
        // The walk starts at sysDescr, the subtree's first object.
        EXPECT_EQ(walked.front(), ObjectOid("sysDescr"));
        // Old firmware has no name object: the walk passes it by.
        const bool bHasName = std::find(walked.begin(), walked.end(),
                                        ObjectOid("operAccessPointName")) != walked.end();
        EXPECT_EQ(bHasName, nAp != 0);
    }
}

TEST(SimAgent, SetStoresEchoesAndIsAllOrNothing) {
    CSimAccessPoint ap(DefaultAccessPoints()[2], Catalogue());
    CSimEffects effects;
    auto response = ap.HandleRequest(
        Request(PDU_SET, "vindle",
                {IntVar(ObjectOid("operChannelID"), 9), TextVar(ObjectOid("operESSID"), "lab"),
                 IntVar(ObjectOid("operAccessPointName"), 5),
                 TextVar(ObjectOid("operAccessPointName"), "Lab-1")}),
        effects);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->nErrorStatus, 0);
    // The response echoes all four varbinds with the values that were set.
    EXPECT_EQ(response->vars.size(), 4u);
    EXPECT_EQ(response->vars[0].nInteger, 9);
    EXPECT_EQ(ap.Config().nChannel, 9);
    EXPECT_EQ(ap.Config().strSsid, "lab");
    EXPECT_EQ(ap.Config().strName, "Lab-1");

    // One bad value: nothing is stored, and the index names it.
    response = ap.HandleRequest(
        Request(PDU_SET, "vindle",
                {IntVar(ObjectOid("operChannelID"), 2), IntVar(ObjectOid("operDHCP"), 7)}),
        effects);
    // Channel 2 is first and would pass alone, but operDHCP 7 fails. The error index is 2 and the
    // channel stays 9, so nothing from the request was stored.
    EXPECT_EQ(response->nErrorStatus, SNMP_BAD_VALUE);
    EXPECT_EQ(response->nErrorIndex, 2);
    EXPECT_EQ(ap.Config().nChannel, 9);
    // Read-only objects cannot be set.
    response = ap.HandleRequest(Request(PDU_SET, "vindle", {TextVar(ObjectOid("sysDescr"), "x")}),
                                effects);
    // A read-only object is reported as noSuchName, not as a bad value.
    EXPECT_EQ(response->nErrorStatus, SNMP_NO_SUCH_NAME);
}

TEST(SimAgent, AccessPointSpecifications) {
    CSimApConfig config;
    std::string strError;
    ASSERT_TRUE(ParseApSpec("127.0.0.9,firmware=1.4h.1,password=s3,name=Lab,"
                            "mac=00:11:22:33:44:55,domain=48,channel=6,ssid=net",
                            config, strError))
        << strError;
    EXPECT_EQ(config.strAddress, "127.0.0.9");
    EXPECT_EQ(config.strFirmware, "1.4h.1");
    EXPECT_EQ(config.strPassword, "s3");
    // The last byte of the MAC shows the colon-separated hex was read in order.
    EXPECT_EQ(config.mac[5], 0x55);
    EXPECT_EQ(config.nDomain, 48);
    for (const char* szBad :
         {"10.0.0.1", "127.0.0.9,colour=red", "127.0.0.9,mac=zz", "127.0.0.9,channel=x", ""}) {
        CSimApConfig other;
        EXPECT_FALSE(ParseApSpec(szBad, other, strError)) << szBad;
    }
    // The lab's ranges only for the lab, and never a private one or a subnet's own address.
    struct Case {
        const char* pszAddress;
        bool bLab;
    };
    const Case lab[] = {{"198.51.100.20", true},   {"203.0.113.7", true},  {"198.19.4.2", true},
                        {"198.51.100.255", false}, {"203.0.113.0", false}, {"192.168.1.2", false},
                        {"10.1.2.3", false},       {"8.8.8.8", false},     {"198.20.0.1", false}};
    // Without the lab flag, each of these addresses is refused. With it, only the rows marked true
    // pass; private, public and edge-of-subnet addresses stay refused.
    for (const Case& c : lab) {
        CSimApConfig other;
        EXPECT_FALSE(ParseApSpec(c.pszAddress, other, strError)) << c.pszAddress;
        EXPECT_EQ(ParseApSpec(c.pszAddress, other, strError, true), c.bLab) << c.pszAddress;
    }
}

// Each test gets a fresh simulator on a free UDP port, capped at 60 seconds. Target appends that
// port to an address.
struct SimProcessTest : ::testing::Test {
    // The port is picked at construction, before SetUp starts the simulator on it.
    int m_nPort = FreeUdpPort();
    CSimProcess m_sim;
    void SetUp() override { ASSERT_TRUE(m_sim.Start({"--duration", "60"}, m_nPort)); }
    std::string Target(const std::string& strAddress) const {
        return strAddress + ":" + std::to_string(m_nPort);
    }
};

// Whether the process has ended: gone, or only waiting for its parent to collect it.
bool HasEnded(pid_t nPid) {
    // A missing /proc entry means the process is gone. The state field follows the last ')',
    // because the command name inside the brackets may itself contain one. Z or X counts as ended,
    // as does a line too short to hold the state.
    std::ifstream stat("/proc/" + std::to_string(nPid) + "/stat");
    std::string strStat;
    if (!std::getline(stat, strStat))
        return true;
    const std::size_t nEnd = strStat.rfind(')');
    return nEnd == std::string::npos || nEnd + 2 >= strStat.size() || strStat[nEnd + 2] == 'Z' ||
           strStat[nEnd + 2] == 'X';
}

// A test that aborts (a library's assertion, say) takes its simulator along: left behind,
// it would hold the runner's output open until its --duration ended.
TEST(SimProcess, EndsWithATestThatAborts) {
    int told[2];
    // The pipe carries the simulator's pid from the forked test back to the parent, and O_CLOEXEC
    // keeps it from being inherited across exec.
    ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
    const pid_t nTest = ::fork();
    ASSERT_GE(nTest, 0);
    // The child starts a simulator meant to live 240 s, reports its pid or -1, then aborts as a
    // failing test would.
    if (nTest == 0) {
        ::close(told[0]);
        CSimProcess sim;
        const pid_t nSim = sim.Start({"--duration", "240"}, FreeUdpPort()) ? sim.Pid() : -1;
        // A short write exits with status 3, which the parent's SIGABRT check tells apart from the
        // abort.
        if (::write(told[1], &nSim, sizeof nSim) != static_cast<ssize_t>(sizeof nSim))
            ::_exit(3);
        std::abort();
    }
    ::close(told[1]);
    pid_t nSim = -1;
    pollfd fd{told[0], POLLIN, 0};
    // Waits up to 30 s for the pid, and reads only if poll reports data.
    const bool bTold = ::poll(&fd, 1, 30000) == 1 &&
                       ::read(told[0], &nSim, sizeof nSim) == static_cast<ssize_t>(sizeof nSim);
    ::close(told[0]);
    // The child must have ended by SIGABRT, not by a normal exit.
    const std::optional<int> status = WaitForEnd(nTest, 30000);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGABRT) << *status;
    ASSERT_TRUE(bTold && nSim > 0) << "the simulator did not start";
    bool bEnded = HasEnded(nSim);
    // Up to 100 more checks 50 ms apart give the 5 seconds named in the message.
    for (int i = 0; i < 100 && !bEnded; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bEnded = HasEnded(nSim);
    }
    EXPECT_TRUE(bEnded) << "the simulator outlived its test by 5 s";
    // Killed so that a failing run does not leave its simulator running for the rest of the 240 s.
    if (!bEnded)
        ::kill(nSim, SIGKILL);
}

// Drives the simulator with net-snmp's own snmpget, snmpset and snmpwalk. Each loopback address it
// serves is one AP, and -r 1 -t 2 bound a lost reply to one retry of two seconds.
TEST_F(SimProcessTest, AnswersNetSnmpCommandLineTools) {
    const std::string strDescr = "1.3.6.1.4.1.32473.1.1.0";
    std::string strOutput =
        RunCommand("snmpget -v1 -c public -r 1 -t 2 " + Target("127.0.0.3") + " " + strDescr);
    EXPECT_NE(strOutput.find("(Version 1.4b.2)"), std::string::npos) << strOutput;

    const std::string strChannel = "1.3.6.1.4.1.32473.2.1.0";
    strOutput = RunCommand("snmpset -v1 -c wrong -r 1 -t 2 " + Target("127.0.0.3") + " " +
                           strChannel + " i 3");
    EXPECT_NE(strOutput.find("authorizationError"), std::string::npos) << strOutput;

    // The set is read back on the next command to show the value was stored, not only echoed.
    strOutput = RunCommand("snmpset -v1 -c vindle -r 1 -t 2 " + Target("127.0.0.4") + " " +
                           strChannel + " i 3");
    EXPECT_NE(strOutput.find("INTEGER: 3"), std::string::npos) << strOutput;
    strOutput =
        RunCommand("snmpget -v1 -c vindle -r 1 -t 2 " + Target("127.0.0.4") + " " + strChannel);
    EXPECT_NE(strOutput.find("INTEGER: 3"), std::string::npos) << strOutput;

    // A walk of the private MIB ends at its last object, without a loop or an error.
    strOutput = RunCommand("snmpwalk -v1 -c public -r 1 -t 2 -On " + Target("127.0.0.4") +
                           " 1.3.6.1.4.1.32473");
    // -On prints numeric OIDs, so the walk's first line must be sysDescr. Searching for "rror"
    // catches both "Error" and "error".
    EXPECT_EQ(strOutput.find(".1.3.6.1.4.1.32473.1.1.0 = STRING: \"11Mbps"), 0u) << strOutput;
    EXPECT_NE(strOutput.find(".1.3.6.1.4.1.32473.2.1.0 = INTEGER: 3"), std::string::npos);
    EXPECT_EQ(strOutput.find("rror"), std::string::npos) << strOutput;
}

// Outside a network namespace of its own the lab mode binds nothing.
TEST(SimProgram, LabModeRefusesTheMachinesOwnNetwork) {
    // The brace group runs the simulator and then prints its exit status into the same output,
    // since RunCommand returns text only.
    const std::string strOutput = RunCommand("{ " + std::string(ORVANAP_SIM_PATH) +
                                             " --lab --ap 198.51.100.20 --duration 1; echo status "
                                             "$?; }");
    EXPECT_NE(strOutput.find("--lab refuses to start"), std::string::npos) << strOutput;
    EXPECT_NE(strOutput.find("status 1"), std::string::npos) << strOutput;
}

TEST_F(SimProcessTest, ManagerConnectsToEachGeneration) {
    CRecordingFrontEnd frontEnd;
    CNetworkSettings settings;
    // The manager is pointed at the simulator's port, and discovery at the loopback broadcast
    // address.
    settings.nAgentPort = m_nPort;
    settings.strDiscoveryAddress = "127.255.255.255";
    CSnmpManager manager(frontEnd, settings, FastTimings(), TestMibPath());
    struct {
        const char* szAddress;
        bool bOld;
        bool bNoSsid;
    } const cases[] = {
        {"127.0.0.2", true, true}, {"127.0.0.3", false, true}, {"127.0.0.4", false, false}};
    // One manager connects to each AP in turn, so every connection must replace the previous AP's
    // firmware flags and write access.
    for (const auto& c : cases) {
        ASSERT_TRUE(manager.ConnectToAgent(c.szAddress, "vindle")) << c.szAddress;
        EXPECT_EQ(manager.GetAgent(), c.szAddress);
        EXPECT_EQ(manager.IsOldFirmware(), c.bOld) << c.szAddress;
        EXPECT_EQ(manager.IsNoSsidBroadcast(), c.bNoSsid) << c.szAddress;
        EXPECT_TRUE(manager.CheckWriteAccess());
    }
    // A wrong community fails to connect and leaves SNMP_RESULT_REFUSED as the last error.
    EXPECT_FALSE(manager.ConnectToAgent("127.0.0.3", "wrong"));
    EXPECT_EQ(manager.GetLastError(), SNMP_RESULT_REFUSED);
    // The refusal is the outcome code; the manager shows nothing.
    EXPECT_TRUE(frontEnd.m_messages.empty());
}

TEST(MibFile, NetSnmpToolsResolveEveryName) {
    // The MIB file is read from the source tree, the same one the simulator's catalogue is checked
    // against through net-snmp's own parser.
    const std::string strMib = std::string(ORVANAP_SOURCE_DIR) + "/mibs/KV93L204.mib";
    for (const char* szName : {"sysDescr", "sysDeviceInfo", "operAccessPointName",
                               "AssociatedSTAsNum", "defaultWEPKey4", "AuthorizationMacEnable"}) {
        const std::string strOutput =
            RunCommand("snmptranslate -m " + strMib + " -IR -On " + std::string(szName));
        // rfind from position 0 is a prefix test: each name must resolve to an OID under the
        // private subtree.
        EXPECT_EQ(strOutput.rfind(".1.3.6.1.4.1.32473.", 0), 0u) << szName << ": " << strOutput;
    }
}
