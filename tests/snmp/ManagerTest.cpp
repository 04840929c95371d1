// SPDX-License-Identifier: GPL-3.0-or-later
// CSnmpManager's request run and connect, against a fake agent on loopback.

#include <chrono>
#include <fstream>

#include "ManagerFixture.h"
#include "res/StringTable.h"
#include "res/resource.h"

using namespace orvan;
using namespace orvan::test;

TEST_F(ManagerFixture, ConnectReadsTheDescriptionAndSetsTheFirmwareFlags) {
    // The version "1.4b.2" counts as not old firmware yet still sets the no-SSID-broadcast flag.
    // The wait cursor must have been shown at least once, and every show must have been matched by
    // an end, so the depth is back to zero.
    EXPECT_EQ(m_pManager->GetState(), SNMP_STATE_IDLE);
    Connect("1.4b.2", "secret");
    EXPECT_EQ(m_pManager->GetState(), SNMP_STATE_CONNECTED);
    EXPECT_EQ(m_pManager->GetAgent(), "127.0.0.2");
    EXPECT_EQ(m_pManager->GetCommunity(), "secret");
    EXPECT_FALSE(m_pManager->IsOldFirmware());
    EXPECT_TRUE(m_pManager->IsNoSsidBroadcast());
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    EXPECT_GT(m_frontEnd.m_nWaitCursors, 0);
    EXPECT_EQ(m_frontEnd.m_nWaitDepth, 0);
}

TEST_F(ManagerFixture, ConnectAsksForDescriptionAndChannelWithThePassword) {
    Connect("2.0");
    // The second connection's description decides the flags: "Version 1.3" turns on both the
    // old-firmware and the no-SSID-broadcast flag.
    AnswerWith({{"sysDescr", Text("AP (Version 1.3)")}, {"operChannelID", Int(1)}});
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.2", "pw"));
    // The connect is a single GET carrying the password as its community, asking for the
    // description and then the channel, in that order.
    ASSERT_EQ(m_agent.m_requests.size(), 1u);
    const CSnmpPdu& request = m_agent.m_requests[0];
    EXPECT_EQ(request.nType, PDU_GET);
    EXPECT_EQ(request.strCommunity, "pw");
    ASSERT_EQ(request.vars.size(), 2u);
    EXPECT_EQ(request.vars[0].oid, ObjectOid("sysDescr"));
    EXPECT_EQ(request.vars[1].oid, ObjectOid("operChannelID"));
    EXPECT_TRUE(m_pManager->IsOldFirmware());
    EXPECT_TRUE(m_pManager->IsNoSsidBroadcast());
}

// A refusal is an outcome code, not a message: the open operation reports it.
TEST_F(ManagerFixture, RefusedCommunityGives10013AndNoMessage) {
    // An empty answer carrying the authorization-error status is how the fake agent refuses the
    // community.
    AnswerWith({}, SNMP_AUTHORIZATION_ERROR);
    EXPECT_FALSE(m_pManager->ConnectToAgent("127.0.0.2", "wrong"));
    EXPECT_EQ(m_pManager->GetLastError(), SNMP_RESULT_REFUSED);
    // A refused connect leaves the manager idle, with SNMP_RESULT_REFUSED as its last error.
    EXPECT_EQ(m_pManager->GetState(), SNMP_STATE_IDLE);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    // No retry after a refusal.
    EXPECT_EQ(m_agent.m_requests.size(), 1u);
}

TEST_F(ManagerFixture, SilentAgentGetsFourAttemptsWithGrowingTimeouts) {
    // The gaps below are measured from the agent's arrival stamps, so the test stops here if the
    // stamps cannot be had.
    ASSERT_TRUE(m_agent.WaitForArrivalStamps());
    // The agent answers nothing, so every attempt runs out its full wait.
    m_agent.SetHandler([](const CSnmpPdu&) { return std::vector<CSnmpPdu>{}; });
    EXPECT_FALSE(m_pManager->ConnectToAgent("127.0.0.2", "vindle"));
    // The kernel's clock, as the arrivals are: when the requests were sent, not when the
    // keep-alive hook got to them on a busy machine.
    const auto end = std::chrono::system_clock::now();
    EXPECT_EQ(m_pManager->GetLastError(), SNMP_RESULT_TIMEOUT);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    // Four requests: the first send plus each retry, all left unanswered.
    ASSERT_EQ(m_agent.m_requests.size(), 4u);
    const auto& arrivals = m_agent.m_arrivals;
    ASSERT_EQ(arrivals.size(), 4u);
    // Each attempt takes the next request ID and waits 1, 2, 3 then 4 steps: never less
    // (the next request leaves only after the wait), and less than a step more.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_agent.m_requests[static_cast<std::size_t>(i)].nRequestId, i);
    using std::chrono::milliseconds;
    // The gap of an attempt runs from its arrival to the next request's arrival; the last ends at
    // `end`, since no fifth request follows. For example, attempt 3 must take at least 3 steps and
    // less than 4 steps.
    const milliseconds step(FastTimings().nRequestTimeoutStepMs);
    const milliseconds expected[] = {step, 2 * step, 3 * step, 4 * step};
    const std::chrono::system_clock::time_point ends[] = {arrivals[1], arrivals[2], arrivals[3],
                                                          end};
    for (int i = 0; i < 4; ++i) {
        const auto gap = ends[i] - arrivals[static_cast<std::size_t>(i)];
        EXPECT_GE(gap, expected[i]) << "attempt " << i + 1;
        EXPECT_LT(gap, expected[i] + step) << "attempt " << i + 1;
    }
}

namespace {

// Records what each wait is for, and asks to end the wait at the attempt given.
class CCancellingFrontEnd : public CRecordingFrontEnd {
public:
    // Each wait's progress is kept, so the test can check the attempt numbers and where each wait
    // is.
    void BeginWait(const CWaitProgress& progress) override { m_waits.push_back(progress); }
    void EndWait() override { ++m_nEnded; }
    bool IsCancelRequested() override {
        // A threshold of 0 turns cancelling off. With a threshold of 2, the first attempt waits
        // out its time, and the second is cancelled at its first poll.
        return m_nCancelAttempt > 0 && !m_waits.empty() &&
               m_waits.back().m_nAttempt >= m_nCancelAttempt;
    }

    // One entry per BeginWait, in call order. The last entry is the attempt in progress.
    std::vector<CWaitProgress> m_waits;
    // Counts EndWait calls, to check that every BeginWait has a matching end.
    int m_nEnded = 0;
    // The attempt number from which IsCancelRequested answers true; 0 means never.
    int m_nCancelAttempt = 0;
};

} // namespace

// Each attempt says where it waits and which it is; a cancel ends the run at once with a
// code of its own, and the next request runs as ever.
TEST(ManagerWait, AttemptsAreReportedAndACancelEndsTheRunAtOnce) {
    // This test builds its own manager rather than using the fixture, so it can set its own
    // timings and front end.
    const int nPort = FreeUdpPort();
    CCancellingFrontEnd frontEnd;
    CFakeAgent agent("127.0.0.2", nPort);
    // An agent that never answers, so only a timeout or a cancel can end a wait.
    agent.SetHandler([](const CSnmpPdu&) { return std::vector<CSnmpPdu>{}; });
    // The agent only reads its socket from the front end's idle hook, so requests are handled
    // while the manager waits.
    frontEnd.m_fnOnIdle = [&] { agent.Serve(); };
    CNetworkSettings settings;
    settings.nAgentPort = nPort;
    settings.strDiscoveryAddress = "127.255.255.255";
    CTimings timings = FastTimings();
    // Long enough that a wait run out cannot pass for a cancel.
    timings.nRequestTimeoutStepMs = 1000;
    CSnmpManager manager(frontEnd, settings, timings, TestMibPath());

    // The first attempt must run to its timeout, and the second must be cancelled.
    frontEnd.m_nCancelAttempt = 2;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(manager.ConnectToAgent("127.0.0.2", "vindle"));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(manager.GetLastError(), SNMP_RESULT_CANCELLED);
    // The first attempt's full second, and the second's first keep-alive.
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
    EXPECT_TRUE(frontEnd.m_messages.empty());
    // Serves once more, so a request sent but not yet read is still counted below.
    agent.Serve();
    // Two requests: after the cancel, no third attempt is sent.
    EXPECT_EQ(agent.m_requests.size(), 2u);
    ASSERT_EQ(frontEnd.m_waits.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const CWaitProgress& wait = frontEnd.m_waits[static_cast<std::size_t>(i)];
        EXPECT_EQ(wait.m_eKind, CWaitProgress::EKind::Answer);
        EXPECT_EQ(wait.m_strAddress, "127.0.0.2");
        EXPECT_EQ(wait.m_nAttempt, i + 1);
        // The total stays at the full attempt count even though the run stopped at the second
        // attempt.
        EXPECT_EQ(wait.m_nAttempts, 4);
        EXPECT_TRUE(wait.m_bCancellable);
    }
    // Every attempt ends its wait.
    EXPECT_EQ(frontEnd.m_nEnded, 2);
    EXPECT_EQ(frontEnd.m_nWaitDepth, 0);

    // The same manager, with cancelling off and an agent that answers, connects normally. This
    // shows that the cancelled run left no request out and no error behind.
    frontEnd.m_nCancelAttempt = 0;
    agent.SetHandler([](const CSnmpPdu& request) {
        CSnmpPdu response = MakeResponse(request);
        response.vars = {
            TextVar(ObjectOid("sysDescr"), "11Mbps Wireless Access Point (Version 2.0)"),
            IntVar(ObjectOid("operChannelID"), 6)};
        return std::vector<CSnmpPdu>{response};
    });
    EXPECT_TRUE(manager.ConnectToAgent("127.0.0.2", "vindle"));
    EXPECT_EQ(manager.GetLastError(), SNMP_RESULT_OK);
}

TEST_F(ManagerFixture, AnAnswerToTheThirdAttemptSucceeds) {
    int nSeen = 0;
    m_agent.SetHandler([&](const CSnmpPdu& request) {
        // The first two requests go unanswered, so only the third attempt gets a reply.
        if (++nSeen < 3)
            return std::vector<CSnmpPdu>{};
        CSnmpPdu response = MakeResponse(request);
        // Writes over the response's two variables in place, keeping the OIDs the request asked
        // for.
        response.vars[0] = TextVar(request.vars[0].oid, "AP (Version 2.0)");
        response.vars[1] = IntVar(request.vars[1].oid, 1);
        return std::vector<CSnmpPdu>{response};
    });
    EXPECT_TRUE(m_pManager->ConnectToAgent("127.0.0.2", "vindle"));
    // Exactly three requests reached the agent: none is sent after the answer.
    EXPECT_EQ(nSeen, 3);
}

TEST_F(ManagerFixture, ASecondRequestIsRefusedWhileOneIsOut) {
    Connect("2.0");
    std::vector<bool> nested;
    // The fixture's hook is kept and still called, so the agent goes on being served during the
    // nested calls.
    auto serve = m_frontEnd.m_fnOnIdle;
    m_frontEnd.m_fnOnIdle = [&] {
        // The idle hook runs many times while the outer request waits. The nested calls are made
        // only on its first run.
        if (nested.empty()) {
            std::vector<CAPEntry> entries;
            // Every kind of request is tried while GetMacTableEnable's request is out.
            nested.push_back(m_pManager->ConnectToAgent("127.0.0.2", "vindle"));
            nested.push_back(m_pManager->DiscoverAccessPoints(entries));
            nested.push_back(m_pManager->GetConfigurationValues().has_value());
            nested.push_back(m_pManager->CheckWriteAccess());
            nested.push_back(m_pManager->SetMacTableEnable(SNMP_TRUE));
        }
        serve();
    };
    AnswerWith({{"AuthorizationMacEnable", Int(1)}});
    EXPECT_TRUE(m_pManager->GetMacTableEnable());
    // All five nested calls fail, and only the outer request reached the agent.
    EXPECT_EQ(nested, std::vector<bool>(5, false));
    EXPECT_EQ(m_agent.m_requests.size(), 1u);
}

TEST_F(ManagerFixture, AnsweringWithAnotherErrorStatusDoesNotOpenAConnection) {
    // Any error status other than the authorization error makes the connect fail as unacceptable,
    // not as refused.
    AnswerWith({}, SNMP_NO_SUCH_NAME);
    EXPECT_FALSE(m_pManager->ConnectToAgent("127.0.0.2", "vindle"));
    EXPECT_EQ(m_pManager->GetState(), SNMP_STATE_IDLE);
    EXPECT_EQ(m_pManager->GetLastError(), SNMP_RESULT_UNACCEPTABLE);
}

TEST_F(ManagerFixture, ConnectedOperationsNeedAConnection) {
    // With no connection, each operation fails before anything is sent.
    EXPECT_FALSE(m_pManager->GetConfigurationValues());
    EXPECT_FALSE(m_pManager->SetConfiguration(CAPConfig{}));
    EXPECT_FALSE(m_pManager->GetPrivacySettings());
    EXPECT_FALSE(m_pManager->ResetAccessPoint());
    EXPECT_FALSE(m_pManager->LoadDefaults());
    EXPECT_FALSE(m_pManager->GetMacTableEnable());
    EXPECT_FALSE(m_pManager->SendMacBlock(MakeMacBlock(MAC_BLOCK_READ, 0, 1, {})));
    EXPECT_TRUE(m_agent.m_requests.empty());
}

TEST(ManagerMib, AMibThatFailsToLoadGivesOneMessageThenNothingRuns) {
    const std::string strPath = ::testing::TempDir() + "/broken.mib";
    {
        std::ofstream file(strPath);
        // A MIB that names an undefined parent "nowhere" and ends partway through a definition, so
        // it cannot load.
        file << "BROKEN-MIB DEFINITIONS ::= BEGIN\n thing OBJECT IDENTIFIER ::= { nowhere }\n"
                "other OBJECT-TYPE SYNTAX INTEGER ::= \n";
    }
    CRecordingFrontEnd frontEnd;
    CNetworkSettings settings;
    settings.nAgentPort = FreeUdpPort();
    settings.strDiscoveryAddress = "127.255.255.255";
    // The MIB is loaded in the constructor, so the message is reported there.
    CSnmpManager manager(frontEnd, settings, FastTimings(), strPath);
    ASSERT_EQ(frontEnd.m_messages.size(), 1u);
    // An rfind from position 0 returning 0 means the text starts with "SNMP MIB: ".
    EXPECT_EQ(frontEnd.m_messages[0].strText.rfind("SNMP MIB: ", 0), 0u);
    EXPECT_NE(frontEnd.m_messages[0].strText.find("broken.mib"), std::string::npos);
    // A failed load leaves the manager in SNMP_STATE_NO_COMPONENT. From then on, operations fail
    // without reporting further messages.
    EXPECT_EQ(manager.GetState(), SNMP_STATE_NO_COMPONENT);
    std::vector<CAPEntry> entries;
    EXPECT_FALSE(manager.ConnectToAgent("127.0.0.2", "vindle"));
    EXPECT_FALSE(manager.DiscoverAccessPoints(entries));
    EXPECT_FALSE(manager.GetConfigurationValues());
    EXPECT_EQ(frontEnd.m_messages.size(), 1u);
}

TEST(ManagerMib, AMissingMibFileIsReportedWithItsPath) {
    CRecordingFrontEnd frontEnd;
    // The settings are left at their defaults: the load fails before any network use.
    CSnmpManager manager(frontEnd, {}, FastTimings(), "/nonexistent/KV93L204.mib");
    ASSERT_EQ(frontEnd.m_messages.size(), 1u);
    EXPECT_NE(frontEnd.m_messages[0].strText.find("/nonexistent/KV93L204.mib"), std::string::npos);
    EXPECT_EQ(manager.GetState(), SNMP_STATE_NO_COMPONENT);
}

// Pins every default timing and network setting. Changing any default fails this test.
TEST(Timings, DefaultsAreTheRealValues) {
    const CTimings& t = DefaultTimings();
    EXPECT_EQ(t.nRequestTimeoutStepMs, 1000);
    EXPECT_EQ(t.nMaxAttempts, 4);
    EXPECT_EQ(t.nDiscoveryTimeoutMs, 1000);
    EXPECT_EQ(t.nDiscoveryStartDelayMs, 500);
    EXPECT_EQ(t.nDiscoveryTickMs, 700);
    EXPECT_EQ(t.nDiscoveryPolls, 10);
    EXPECT_EQ(t.nMacSwitchTimeoutMs, 1000);
    EXPECT_EQ(t.nMacBlockTimeoutMs, 500);
    EXPECT_EQ(t.nMacAttempts, 2);
    EXPECT_EQ(t.nMacPumpPasses, 65535);
    EXPECT_EQ(t.nResetWaitSeconds, 3);
    EXPECT_EQ(t.nShortRefreshDelayMs, 750);
    EXPECT_EQ(t.nLongRefreshDelayMs, 2000);
    EXPECT_EQ(t.nPrivacyPollIntervalMs, 3000);
    EXPECT_EQ(t.nPrivacyPolls, 10);
    EXPECT_EQ(t.nTftpRetryMs, 2000);
    EXPECT_EQ(t.nTftpFinishMs, 6000);
    const CNetworkSettings n;
    EXPECT_EQ(n.nAgentPort, 161);
    EXPECT_EQ(n.nTftpPort, 69);
    EXPECT_EQ(n.strDefaultCommunity, "vindle");
    EXPECT_EQ(n.strDiscoveryCommunity, "public");
}
