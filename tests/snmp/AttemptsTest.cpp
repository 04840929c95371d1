// SPDX-License-Identifier: GPL-3.0-or-later
// The request run's attempts against a fake agent that answers late: an answer to an
// earlier attempt of the request is taken, one to another request never is; and the probe
// and the password's connect sent in the same attempts.

#include <chrono>

#include "ManagerFixture.h"

using namespace orvan;
using namespace orvan::test;

namespace {

using Clock = std::chrono::steady_clock;

// Attempts of 100, 200, 300 and 400 ms: one round is 1 s.
CTimings StepTimings() {
    CTimings timings = FastTimings();
    timings.nRequestTimeoutStepMs = 100;
    return timings;
}

struct Attempts : ManagerFixture {
    void SetUp() override {
        ManagerFixture::SetUp();
        m_pManager =
            std::make_unique<CSnmpManager>(m_frontEnd, Settings(), StepTimings(), TestMibPath());
    }

    // An access point of firmware 2.0 that knows only strPassword (and "public" when
    // bPublic), dropping any other community; its answers come nDelayMs late.
    void AccessPoint(const std::string& strPassword, bool bPublic, int nDelayMs = 0) {
        m_agent.SetAnswerDelay(std::chrono::milliseconds(nDelayMs));
        m_agent.SetHandler([strPassword, bPublic](const CSnmpPdu& request) {
            if (request.strCommunity != strPassword &&
                !(bPublic && request.strCommunity == "public"))
                return std::vector<CSnmpPdu>{};
            CSnmpPdu response = MakeResponse(request);
            for (CSnmpVarBind& var : response.vars)
                var = PlausibleAnswer(var, "127.0.0.2");
            return std::vector<CSnmpPdu>{response};
        });
    }

    static double Since(Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

// Every answer comes 450 ms late: after the time-out of each attempt it answers (100, 200,
// 300, 400 ms), so that only an earlier attempt's answer can open it.
TEST_F(Attempts, AnAgentThatAnswersEveryAttemptLateOpensInAboutItsDelay) {
    AccessPoint("vindle", true, 450);
    const auto start = Clock::now();
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.2", "vindle"));
    const double dSeconds = Since(start);
    EXPECT_GE(dSeconds, 0.45);
    EXPECT_LT(dSeconds, 0.9);
    // The first attempt's answer, taken during the third.
    EXPECT_EQ(m_pManager->GetNextRequestId(), 3);
    EXPECT_EQ(m_pManager->GetSysDescr(), "11Mbps Wireless Access Point (Version 2.0)");

    // A read of three requests an attempt: each request takes only its own attempts' answers,
    // though the others' come late in its wait. A mix-up would read the wrong variables.
    AccessPoint("vindle", true, 150);
    const std::optional<CAPConfig> config = m_pManager->GetConfigurationValues();
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->m_strIpAddress, "127.0.0.2");
    EXPECT_EQ(config->m_strEssid, "orvan");
    EXPECT_EQ(config->m_nRtsThreshold, 2346);
    EXPECT_EQ(config->m_strMacAddress, "00:90:D1:00:00:02");
    EXPECT_TRUE(m_frontEnd.m_diagnostics.empty());
}

// An earlier request's answers, late or duplicated, arrive just before the next request's
// own answer: they are dropped, and the next request reads its own.
TEST_F(Attempts, AnEarlierRequestsAnswerIsNeverTakenForALaterOne) {
    std::vector<CSnmpPdu> unanswered;
    m_agent.SetHandler([&](const CSnmpPdu& request) {
        auto answer = [&](const CSnmpPdu& asked, const char* pszVersion) {
            CSnmpPdu response = MakeResponse(asked);
            response.vars[0] =
                TextVar(asked.vars[0].oid, std::string("AP (Version ") + pszVersion + ")");
            response.vars[1] = IntVar(asked.vars[1].oid, 1);
            return response;
        };
        // The first connect's first attempt goes unanswered; its second is answered.
        if (request.nRequestId == 0) {
            unanswered.push_back(request);
            return std::vector<CSnmpPdu>{};
        }
        if (request.nRequestId == 1)
            return std::vector<CSnmpPdu>{answer(request, "1.3")};
        // The second connect: both attempts of the first, then its own answer.
        CSnmpPdu duplicate = answer(request, "1.3");
        duplicate.nRequestId = 1;
        return std::vector<CSnmpPdu>{answer(unanswered.at(0), "1.3"), duplicate,
                                     answer(request, "2.0")};
    });
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.2", "vindle"));
    EXPECT_TRUE(m_pManager->IsOldFirmware());
    const int nDroppedBefore = m_pManager->Control()->DroppedDatagrams();
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.2", "vindle"));
    EXPECT_EQ(m_pManager->GetSysDescr(), "AP (Version 2.0)");
    EXPECT_FALSE(m_pManager->IsOldFirmware());
    EXPECT_EQ(m_pManager->Control()->DroppedDatagrams(), nDroppedBefore + 2);
}

// The first attempt's answer comes only after the retry (still with the old password) went
// out: the retry is refused, as the password changed, but the late answer confirms the change
// first, so no third set is needed.
TEST_F(Attempts, APasswordChangeWhoseFirstAnswerComesLateIsConfirmedByIt) {
    Connect("2.0");
    std::vector<CSnmpPdu> sets;
    m_agent.SetHandler([&](const CSnmpPdu& request) {
        sets.push_back(request);
        if (sets.size() == 1)
            return std::vector<CSnmpPdu>{};
        return std::vector<CSnmpPdu>{MakeResponse(sets[0]),
                                     MakeResponse(request, SNMP_AUTHORIZATION_ERROR)};
    });
    EXPECT_TRUE(m_pManager->SetPassword("Changed1"));
    EXPECT_EQ(m_pManager->GetCommunity(), "Changed1");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].strCommunity, "vindle");
}

struct CProbeCase {
    const char* pszName;
    bool bPublic;           // the agent knows "public"
    std::string strAnswers; // the community the agent knows
    int nDelayMs;
    bool bConnected;
    int nProbeResult;
    int nConnectResult;
    double dMinSeconds, dMaxSeconds;
};

// The probe and the password's connect go out together in every attempt; what they heard.
TEST_F(Attempts, ProbeAndConnectSendBothInEachAttempt) {
    const CProbeCase cases[] = {
        {"answers both", true, "vindle", 0, true, SNMP_RESULT_OK, SNMP_RESULT_OK, 0, 0.5},
        {"drops public", false, "vindle", 0, true, SNMP_RESULT_TIMEOUT, SNMP_RESULT_OK, 0, 0.5},
        // A wrong password dropped: the probe tells the firmware, the password goes on
        // alone and fails after one round.
        {"drops the password", true, "other", 0, false, SNMP_RESULT_OK, SNMP_RESULT_TIMEOUT, 1.0,
         1.5},
        {"silent", false, "other", 0, false, SNMP_RESULT_TIMEOUT, SNMP_RESULT_TIMEOUT, 1.0, 1.5},
        // Late by more than any attempt waits: the first attempt's answers open it.
        {"late", true, "vindle", 450, true, SNMP_RESULT_OK, SNMP_RESULT_OK, 0.45, 0.9},
    };
    for (const CProbeCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        AccessPoint(c.strAnswers, c.bPublic, c.nDelayMs);
        m_agent.m_requests.clear();
        CSnmpManager::CProbeAndConnect result;
        const auto start = Clock::now();
        const bool bConnected = m_pManager->ProbeAndConnect(
            "127.0.0.2", "public", "vindle", [](const std::string&) { return false; }, result);
        const double dSeconds = Since(start);
        EXPECT_EQ(bConnected, c.bConnected);
        EXPECT_EQ(result.nProbeResult, c.nProbeResult);
        EXPECT_EQ(result.nConnectResult, c.nConnectResult);
        EXPECT_EQ(m_pManager->GetLastError(), c.nConnectResult);
        EXPECT_EQ(m_pManager->GetState(), c.bConnected ? SNMP_STATE_CONNECTED : SNMP_STATE_IDLE);
        EXPECT_GE(dSeconds, c.dMinSeconds);
        EXPECT_LT(dSeconds, c.dMaxSeconds);
        ASSERT_GE(m_agent.m_requests.size(), 2u);
        // The probe first, the password beside it, each its own request.
        EXPECT_EQ(m_agent.m_requests[0].strCommunity, "public");
        EXPECT_EQ(m_agent.m_requests[1].strCommunity, "vindle");
        EXPECT_NE(m_agent.m_requests[0].nRequestId, m_agent.m_requests[1].nRequestId);
        if (c.bConnected) {
            EXPECT_EQ(m_pManager->GetCommunity(), "vindle");
            EXPECT_FALSE(m_pManager->IsOldFirmware());
        }
        if (std::string(c.pszName) == "drops the password") {
            // Answered once, the probe is not sent again: 2 + 3 requests.
            EXPECT_EQ(m_agent.m_requests.size(), 5u);
        }
        if (std::string(c.pszName) == "silent") {
            EXPECT_EQ(m_agent.m_requests.size(), 8u);
        }
        m_pManager->ForgetCommunity();
    }
}

// Each attempt is shown as the attempt it is, and a probe that settles the open ends the
// attempts at once, without the password's answer.
TEST_F(Attempts, ProbeAndConnectShowsEachAttemptAndEndsWhenTheProbeSettles) {
    AccessPoint("other", true);
    CSnmpManager::CProbeAndConnect result;
    std::vector<std::string> seen;
    const auto start = Clock::now();
    EXPECT_FALSE(m_pManager->ProbeAndConnect(
        "127.0.0.2", "public", "vindle",
        [&](const std::string& strSysDescr) {
            seen.push_back(strSysDescr);
            return true;
        },
        result));
    EXPECT_LT(Since(start), 0.3);
    EXPECT_TRUE(result.bProbeSettled);
    EXPECT_EQ(result.nProbeResult, SNMP_RESULT_OK);
    EXPECT_EQ(result.nConnectResult, SNMP_RESULT_TIMEOUT);
    EXPECT_EQ(seen, std::vector<std::string>{"11Mbps Wireless Access Point (Version 2.0)"});
    EXPECT_EQ(result.strProbeSysDescr, seen[0]);

    struct CWaitLog : CRecordingFrontEnd {
        void BeginWait(const CWaitProgress& progress) override { m_waits.push_back(progress); }
        std::vector<CWaitProgress> m_waits;
    } frontEnd;
    frontEnd.m_fnOnIdle = [this] { m_agent.Serve(); };
    CSnmpManager manager(frontEnd, Settings(), StepTimings(), TestMibPath());
    AccessPoint("other", false);
    EXPECT_FALSE(manager.ProbeAndConnect(
        "127.0.0.2", "public", "vindle", [](const std::string&) { return false; }, result));
    ASSERT_EQ(frontEnd.m_waits.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(frontEnd.m_waits[i].m_strAddress, "127.0.0.2");
        EXPECT_EQ(frontEnd.m_waits[i].m_nAttempt, static_cast<int>(i) + 1);
        EXPECT_EQ(frontEnd.m_waits[i].m_nAttempts, 4);
    }
}

} // namespace
