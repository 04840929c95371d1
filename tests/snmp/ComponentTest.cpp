// SPDX-License-Identifier: GPL-3.0-or-later
// The SNMP component over real UDP on loopback, against a fake agent served from
// the keep-alive hook on this thread.

#include <functional>

#include <gtest/gtest.h>

#include "rules/SettingsRules.h"
#include "snmp/MibObjects.h"
#include "snmp/SnmpComponent.h"
#include "support/TestSupport.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// Each OnResponse records three things from the control while the event runs: the remote host, the
// message's request ID, and the request ID it answered. The optional hook lets a test act from
// inside the event, such as calling StopWaiting. OnError keeps only the error number.
class CEventLog : public ISnmpControlEvents {
public:
    // Holds a reference, so the control must outlive the log. In the fixture, m_control is
    // declared before m_events, so it is built first.
    explicit CEventLog(CSnmpManagerControl& control) : m_control(control) {}
    void OnResponse() override {
        m_hosts.push_back(m_control.GetRemoteHost());
        m_responses.push_back(m_control.Message().GetRequestId());
        m_answered.push_back(m_control.GetAnsweredRequestId());
        if (m_fnOnResponse)
            m_fnOnResponse();
    }
    void OnError(int nNumber, const std::string&) override { m_errors.push_back(nNumber); }
    CSnmpManagerControl& m_control;
    std::vector<std::string> m_hosts;
    // The ID each answer carried, and the request of the Send it was taken for.
    std::vector<long> m_responses;
    std::vector<long> m_answered;
    std::function<void()> m_fnOnResponse;
    std::vector<int> m_errors;
};

struct ComponentTest : ::testing::Test {
    // Members are initialised in declaration order. m_nPort must come before m_agent, which binds
    // to that port.
    int m_nPort = FreeUdpPort();
    CFakeAgent m_agent{"127.0.0.2", m_nPort};
    CSnmpManagerControl m_control;
    CEventLog m_events{m_control};

    void SetUp() override {
        // Advise comes first so that no event is raised before the log is registered. The
        // keep-alive runs m_agent.Serve on this thread while Send waits, because nothing else
        // serves the agent.
        m_control.Advise(&m_events);
        m_control.SetKeepAlive([this] { m_agent.Serve(); }, 2);
        m_control.Open();
        m_control.SetRemoteHost("127.0.0.2");
        m_control.SetRemotePort(m_nPort);
        m_control.SetTimeout(1000);
    }

    CSnmpVariable Var(const std::string& strOid, int nType, const std::string& strText) {
        CSnmpVariable v;
        v.SetOid(strOid);
        v.SetType(nType);
        v.SetValueText(strText);
        return v;
    }
};

} // namespace

TEST_F(ComponentTest, SetRequestCarriesEveryEncoding) {
    CSnmpMessage& message = m_control.Message();
    message.Clear();
    message.SetCommunity("secret");
    message.SetType(SNMP_MESSAGE_SET);
    message.SetRequestId(7);
    message.Variables().Add(Var("1.3.6.1.4.1.32473.2.1.0", SNMP_VAR_INTEGER, "11"));
    message.Variables().Add(Var("1.3.6.1.4.1.32473.2.2.0", SNMP_VAR_OCTETS, "my net"));
    message.Variables().Add(Var("1.3.6.1.4.1.32473.2.6.0", SNMP_VAR_IPADDRESS, "10.1.2.3"));
    CSnmpVariable octets;
    octets.SetOid("1.3.6.1.4.1.32473.4.3.0");
    octets.SetType(SNMP_VAR_OCTETS);
    octets.SetValue({0x00, 0x1A, 0x00, 0xFF});
    message.Variables().Add(octets);
    // The same object twice in one request, with two types.
    message.Variables().Add(Var("1.3.6.1.4.1.32473.2.4.0", SNMP_VAR_INTEGER, "4"));
    message.Variables().Add(Var("1.3.6.1.4.1.32473.2.4.0", SNMP_VAR_OCTETS, "AP-9"));
    // Send waits until the answer arrives, serving the agent along the way, so by the time it
    // returns, m_requests already holds the decoded request.
    m_control.Send();

    ASSERT_EQ(m_agent.m_requests.size(), 1u);
    const CSnmpPdu& r = m_agent.m_requests[0];
    EXPECT_EQ(r.nType, PDU_SET);
    EXPECT_EQ(r.nRequestId, 7);
    EXPECT_EQ(r.strCommunity, "secret");
    ASSERT_EQ(r.vars.size(), 6u);
    EXPECT_EQ(r.vars[0].nType, ASN_TYPE_INTEGER);
    EXPECT_EQ(r.vars[0].nInteger, 11);
    EXPECT_EQ(r.vars[1].nType, ASN_TYPE_OCTET_STRING);
    EXPECT_EQ(std::string(r.vars[1].bytes.begin(), r.vars[1].bytes.end()), "my net");
    EXPECT_EQ(r.vars[2].nType, ASN_TYPE_IPADDRESS);
    EXPECT_EQ(r.vars[2].bytes, (std::vector<uint8_t>{10, 1, 2, 3}));
    EXPECT_EQ(r.vars[3].bytes, (std::vector<uint8_t>{0x00, 0x1A, 0x00, 0xFF}));
    // Both variables keep their own type and value under the same OID: the request is not merged
    // by object.
    EXPECT_EQ(r.vars[4].oid, r.vars[5].oid);
    EXPECT_EQ(r.vars[4].nInteger, 4);
    EXPECT_EQ(r.vars[5].nType, ASN_TYPE_OCTET_STRING);

    // The echo comes back as the message, variables in request order.
    EXPECT_EQ(m_events.m_responses, std::vector<long>{7});
    EXPECT_TRUE(m_events.m_errors.empty());
    EXPECT_EQ(m_events.m_hosts, std::vector<std::string>{"127.0.0.2"});
    const CSnmpVariables& vars = m_control.Message().Variables();
    ASSERT_EQ(vars.GetCount(), 6);
    // Item counts from 1. With six variables, Item(0) and Item(7) are both out of range and throw.
    EXPECT_EQ(vars.Item(1).GetValueText(), "11");
    EXPECT_EQ(vars.Item(2).GetValueText(), "my net");
    EXPECT_EQ(vars.Item(3).GetValueText(), "10.1.2.3");
    EXPECT_EQ(vars.Item(4).GetValue(), (std::vector<uint8_t>{0x00, 0x1A, 0x00, 0xFF}));
    EXPECT_THROW(vars.Item(7), CSnmpException);
    EXPECT_THROW(vars.Item(0), CSnmpException);
}

TEST_F(ComponentTest, GetRequestSendsNullValues) {
    CSnmpMessage& message = m_control.Message();
    message.Clear();
    message.SetCommunity("public");
    message.SetType(SNMP_MESSAGE_GET);
    message.SetRequestId(0);
    CSnmpVariable v;
    v.SetOid("1.3.6.1.4.1.32473.1.1.0");
    message.Variables().Add(v);
    // The variable had only its OID set. The agent sees it as NULL in the GET, and the answer's
    // text replaces it in Message().
    m_agent.SetHandler([](const CSnmpPdu& request) {
        CSnmpPdu response = MakeResponse(request);
        response.vars[0] = TextVar(request.vars[0].oid, "AP (Version 2.0)");
        return std::vector<CSnmpPdu>{response};
    });
    m_control.Send();
    ASSERT_EQ(m_agent.m_requests.size(), 1u);
    EXPECT_EQ(m_agent.m_requests[0].nType, PDU_GET);
    EXPECT_EQ(m_agent.m_requests[0].vars[0].nType, ASN_TYPE_NULL);
    EXPECT_EQ(m_control.Message().Variables().Item(1).GetValueText(), "AP (Version 2.0)");
}

TEST_F(ComponentTest, OnlyTheAnswerToThisRequestIsDelivered) {
    // A stale ID, another community and garbage come first; then the real answer.
    m_agent.SetHandler([this](const CSnmpPdu& request) {
        CSnmpPdu stale = MakeResponse(request);
        stale.nRequestId = request.nRequestId - 1;
        CSnmpPdu otherCommunity = MakeResponse(request);
        otherCommunity.strCommunity = "other";
        m_agent.SendRaw({0x30, 0x03, 0x02, 0x01});
        return std::vector<CSnmpPdu>{stale, otherCommunity, MakeResponse(request)};
    });
    CSnmpMessage& message = m_control.Message();
    message.Clear();
    message.SetCommunity("public");
    message.SetType(SNMP_MESSAGE_GET);
    message.SetRequestId(5);
    m_control.Send();
    EXPECT_EQ(m_events.m_responses, std::vector<long>{5});
    EXPECT_EQ(m_control.DroppedDatagrams(), 3);
}

// An answer to an earlier attempt of the request is its answer; one to any other request
// (an earlier request's, late or duplicated) never is.
TEST_F(ComponentTest, AnEarlierAttemptsAnswerIsTakenAnotherRequestsIsNot) {
    m_agent.SetHandler([](const CSnmpPdu& request) {
        CSnmpPdu previousRequest = MakeResponse(request);
        previousRequest.nRequestId = 4;
        CSnmpPdu earlierAttempt = MakeResponse(request);
        earlierAttempt.nRequestId = 5;
        return std::vector<CSnmpPdu>{previousRequest, earlierAttempt, MakeResponse(request)};
    });
    CSnmpMessage& message = m_control.Message();
    message.Clear();
    message.SetCommunity("public");
    message.SetType(SNMP_MESSAGE_GET);
    message.SetRequestId(7);
    // Lets the Send of request 7 also take an answer to ID 5. The answer to 4 comes first and is
    // dropped. The answer to 5 is delivered and ends the Send, with m_answered recording 7 as the
    // request it stood for.
    m_control.AcceptEarlierAttempt(7, 5);
    m_control.Send();
    EXPECT_EQ(m_events.m_responses, std::vector<long>{5});
    EXPECT_EQ(m_events.m_answered, std::vector<long>{7});
    EXPECT_TRUE(m_events.m_errors.empty());
    EXPECT_EQ(m_control.DroppedDatagrams(), 1);

    // What was accepted held for that Send only: the next one takes its own ID alone.
    m_events.m_responses.clear();
    message.SetRequestId(8);
    m_control.Send();
    // Dropped: 7's own answer, left from the first Send, then 4 and 5.
    EXPECT_EQ(m_events.m_responses, std::vector<long>{8});
    // 1 dropped from before, plus 7's own leftover answer and the new answers to 4 and 5, gives 4.
    EXPECT_EQ(m_control.DroppedDatagrams(), 4);
}

TEST_F(ComponentTest, RequestsSentTogetherEachTakeOneAnswer) {
    // beside is a copy of the main message, so changing its community and ID leaves Message() as
    // request 7 from "public". Each call also clears the logs so that each phase counts only its
    // own events.
    auto prepare = [this] {
        CSnmpMessage& message = m_control.Message();
        message.Clear();
        message.SetCommunity("public");
        message.SetType(SNMP_MESSAGE_GET);
        message.SetRequestId(7);
        CSnmpMessage beside = message;
        beside.SetCommunity("secret");
        beside.SetRequestId(8);
        m_control.AddRequest(beside);
        m_events.m_responses.clear();
        m_events.m_errors.clear();
        m_agent.m_requests.clear();
    };
    // Answered in reverse, the second one twice: both delivered once, then Send returns.
    m_agent.SetHandler([](const CSnmpPdu& request) {
        // Request 7 gets nothing. Request 8 gets its own answer twice, then a made-up answer to 7.
        // The second copy of 8 is not delivered again, so the log reads 8 then 7.
        if (request.nRequestId == 7)
            return std::vector<CSnmpPdu>{};
        CSnmpPdu first = MakeResponse(request);
        first.nRequestId = 7;
        first.strCommunity = "public";
        return std::vector<CSnmpPdu>{MakeResponse(request), MakeResponse(request), first};
    });
    prepare();
    m_control.Send();
    ASSERT_EQ(m_agent.m_requests.size(), 2u);
    // The main message goes out first and the request beside it second.
    EXPECT_EQ(m_agent.m_requests[0].strCommunity, "public");
    EXPECT_EQ(m_agent.m_requests[1].strCommunity, "secret");
    EXPECT_EQ(m_events.m_responses, (std::vector<long>{8, 7}));
    EXPECT_TRUE(m_events.m_errors.empty());

    // One left unanswered: the time-out ends the Send after the other's answer.
    m_agent.SetHandler([](const CSnmpPdu& request) {
        return request.strCommunity == "secret" ? std::vector<CSnmpPdu>{MakeResponse(request)}
                                                : std::vector<CSnmpPdu>{};
    });
    m_control.SetTimeout(150);
    prepare();
    const auto start = std::chrono::steady_clock::now();
    m_control.Send();
    // The Send lasts at least the 150 ms time-out, because request 7 is never answered. It still
    // delivers 8, then raises one time-out error.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_EQ(m_events.m_responses, std::vector<long>{8});
    EXPECT_EQ(m_events.m_errors, std::vector<int>{SNMP_ERROR_TIMEOUT});

    // An event that has what it needs ends the wait at once.
    prepare();
    // StopWaiting, called from inside OnResponse, ends the Send once 8 is in, well before the 1000
    // ms time-out, and no time-out error follows.
    m_events.m_fnOnResponse = [this] { m_control.StopWaiting(); };
    m_control.SetTimeout(1000);
    const auto stopped = std::chrono::steady_clock::now();
    m_control.Send();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::milliseconds(500));
    EXPECT_EQ(m_events.m_responses, std::vector<long>{8});
    EXPECT_TRUE(m_events.m_errors.empty());

    // The request beside went with that Send only.
    m_events.m_fnOnResponse = nullptr;
    m_agent.m_requests.clear();
    m_control.SetTimeout(150);
    // prepare is not called here. Only the main message goes out, which shows that AddRequest held
    // for one Send only.
    m_control.Send();
    EXPECT_EQ(m_agent.m_requests.size(), 1u);
}

TEST_F(ComponentTest, SilentAgentEndsWithTimeoutEvent) {
    m_agent.SetHandler([](const CSnmpPdu&) { return std::vector<CSnmpPdu>{}; });
    // Only the type is set. The request still goes out and times out, and afterwards the control
    // is back to SNMP_CONTROL_IDLE.
    m_control.SetTimeout(150);
    m_control.Message().SetType(SNMP_MESSAGE_GET);
    const auto start = std::chrono::steady_clock::now();
    m_control.Send();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(m_events.m_errors, std::vector<int>{SNMP_ERROR_TIMEOUT});
    EXPECT_GE(elapsed, std::chrono::milliseconds(150));
    EXPECT_LT(elapsed, std::chrono::milliseconds(1000));
    EXPECT_EQ(m_control.GetState(), SNMP_CONTROL_IDLE);
}

TEST_F(ComponentTest, FailuresCarrySourceAndDescription) {
    CSnmpVariable v;
    // The errors come from three places: a malformed OID text, an address with an octet over 255,
    // and Send. The last fails both to an unparsable host and on a control that was never opened.
    // The address error carries a non-empty source and names the rejected text.
    EXPECT_THROW(v.SetOid("not.an.oid"), CSnmpException);
    v.SetType(SNMP_VAR_IPADDRESS);
    try {
        v.SetValueText("300.1.1.1");
        FAIL() << "a bad address must fail";
    } catch (const CSnmpException& e) {
        EXPECT_FALSE(e.Source().empty());
        EXPECT_NE(e.Description().find("300.1.1.1"), std::string::npos);
    }
    m_control.SetRemoteHost("not-an-address");
    EXPECT_THROW(m_control.Send(), CSnmpException);
    CSnmpManagerControl closed;
    EXPECT_THROW(closed.Send(), CSnmpException);
}

// The encoder takes an address exactly when the rule of every check before a write takes
// it, so that a value those checks let through is never refused half-way through a write.
TEST(ComponentAddresses, TheEncoderTakesWhatTheAddressRuleTakes) {
    // The list mixes leading zeros, too few parts, an octet over 255, a trailing space or dot, and
    // hex. The test fixes no verdict for any of them. It only requires that the encoder agree with
    // ParseDottedAddress, and that text it accepts reads back unchanged.
    for (const char* pszText :
         {"127.0.0.4", "0.0.0.0", "255.255.255.255", "198.51.100.10", "127.0.0.04", "255.000.0.0",
          "00.0.0.0", "1.2.3", "1.2.3.256", "1.2.3.4 ", "127.1", "0x7f.0.0.1", "1.2.3.4."}) {
        CSnmpVariable v;
        v.SetType(SNMP_VAR_IPADDRESS);
        bool bTaken = true;
        try {
            v.SetValueText(pszText);
        } catch (const CSnmpException&) {
            bTaken = false;
        }
        EXPECT_EQ(bTaken, ParseDottedAddress(pszText).has_value()) << pszText;
        if (bTaken) {
            EXPECT_EQ(v.GetValueText(), pszText);
        }
    }
}

TEST(ComponentBroadcast, CollectsEveryAnswerUntilTheTimeout) {
    const int nPort = FreeUdpPort();
    // Both fake agents listen on the same port and are served from one keep-alive.
    CFakeAgent agent2("127.0.0.2", nPort, true);
    CFakeAgent agent3("127.0.0.3", nPort, true);
    CSnmpManagerControl control;
    CEventLog events(control);
    control.Advise(&events);
    control.SetKeepAlive(
        [&] {
            agent2.Serve();
            agent3.Serve();
        },
        2);
    control.Open();
    control.SetRemoteHost("127.255.255.255");
    control.SetRemotePort(nPort);
    control.SetTimeout(300);
    control.Message().SetCommunity("public");
    control.Message().SetType(SNMP_MESSAGE_GET);
    // A broadcast Send keeps collecting until the 300 ms time-out. It therefore ends with a
    // time-out error even though both agents answered. The hosts are sorted because the order the
    // answers arrive in is not fixed.
    control.Send();
    std::vector<std::string> hosts = events.m_hosts;
    std::sort(hosts.begin(), hosts.end());
    EXPECT_EQ(hosts, (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
    EXPECT_EQ(events.m_errors, std::vector<int>{SNMP_ERROR_TIMEOUT});
    // Outside the answer, RemoteHost is the destination again.
    EXPECT_EQ(control.GetRemoteHost(), "127.255.255.255");
}

TEST(ComponentMib, ResolvesEveryCatalogueName) {
    CSnmpMib mib;
    mib.LoadMib(TestMibPath());
    // Every object the manager and the simulator use, none left out.
    EXPECT_EQ(MibObjectNames().size(), 28u);
    for (const char* pName : MibObjectNames()) {
        const std::string strOid = mib.NameToOid(pName);
        EXPECT_EQ(strOid.rfind("1.3.6.1.4.1.32473.", 0), 0u) << pName;
    }
    EXPECT_EQ(mib.NameToOid("sysDescr"), "1.3.6.1.4.1.32473.1.1");
    EXPECT_THROW(mib.NameToOid("noSuchObject"), CSnmpException);
}
