// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "snmp/SnmpManager.h"
#include "support/TestSupport.h"

namespace orvan::test {

// A manager with short timings and a fake agent on 127.0.0.2 that the manager
// serves itself from its keep-alive hook.
struct ManagerFixture : ::testing::Test {
    int m_nPort = FreeUdpPort();
    CRecordingFrontEnd m_frontEnd;
    CFakeAgent m_agent{"127.0.0.2", m_nPort};
    std::unique_ptr<CSnmpManager> m_pManager;

    CNetworkSettings Settings() const {
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        settings.strDiscoveryAddress = "127.255.255.255";
        return settings;
    }

    void SetUp() override {
        m_frontEnd.m_fnOnIdle = [this] { m_agent.Serve(); };
        m_pManager =
            std::make_unique<CSnmpManager>(m_frontEnd, Settings(), FastTimings(), TestMibPath());
    }

    // An agent that answers gets from a table of values and echoes sets.
    void AnswerWith(std::map<std::string, CSnmpVarBind> values, long nErrorStatus = 0) {
        m_agent.SetHandler([values, nErrorStatus](const CSnmpPdu& request) {
            CSnmpPdu response = MakeResponse(request, nErrorStatus);
            if (request.nType == PDU_GET) {
                response.vars.clear();
                for (const auto& var : request.vars) {
                    for (const auto& [name, value] : values) {
                        if (ObjectOid(name) == var.oid) {
                            CSnmpVarBind answer = value;
                            answer.oid = var.oid;
                            response.vars.push_back(answer);
                        }
                    }
                }
            }
            return std::vector<CSnmpPdu>{response};
        });
    }

    static CSnmpVarBind Text(const std::string& s) { return TextVar({}, s); }
    static CSnmpVarBind Int(long n) { return IntVar({}, n); }

    // Connects to a fake access point of the given firmware.
    void Connect(const std::string& strFirmware, const std::string& strCommunity = "vindle") {
        AnswerWith(
            {{"sysDescr", Text("11Mbps Wireless Access Point (Version " + strFirmware + ")")},
             {"operChannelID", Int(6)}});
        ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.2", strCommunity));
        m_agent.m_requests.clear();
        m_agent.m_arrivals.clear();
    }
};

} // namespace orvan::test
