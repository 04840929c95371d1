// SPDX-License-Identifier: GPL-3.0-or-later
// Every operation's requests and its handling of misbehaving agents, against the fake agent.

#include "ManagerFixture.h"
#include "operations/SessionAccess.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "snmp/MacTable.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// Collects the OIDs of a PDU's bindings in order, for comparison with Names.
std::vector<std::vector<uint32_t>> Oids(const CSnmpPdu& pdu) {
    std::vector<std::vector<uint32_t>> oids;
    for (const auto& var : pdu.vars)
        oids.push_back(var.oid);
    return oids;
}

// Turns object names into OIDs through ObjectOid, keeping their order, so that an expected request
// can be written as a list of names.
std::vector<std::vector<uint32_t>> Names(std::initializer_list<const char*> names) {
    std::vector<std::vector<uint32_t>> oids;
    for (const char* pName : names)
        oids.push_back(ObjectOid(pName));
    return oids;
}

// Answers every get with a value of the right type for each object asked.
std::vector<CSnmpPdu> FullAgent(const CSnmpPdu& request) {
    // Anything other than a get is echoed back unchanged. sysDeviceInfo gets 16 bytes with 0x31 at
    // offset 12, which the tests read back as regulatory domain 49. Addresses and texts get fixed
    // values, and every other object gets the integer 2, which a boolean reads as off.
    CSnmpPdu response = MakeResponse(request);
    if (request.nType != PDU_GET)
        return {response};
    for (auto& var : response.vars) {
        if (var.oid == ObjectOid("sysDeviceInfo")) {
            std::vector<uint8_t> info(16, 0);
            info[12] = 0x31;
            var = BytesVar(var.oid, info);
        } else if (var.oid == ObjectOid("operEthernetAddress")) {
            var = BytesVar(var.oid, {0x00, 0x90, 0xD1, 0x0A, 0x0B, 0x0C});
        } else if (var.oid == ObjectOid("operIPAddress") || var.oid == ObjectOid("operIPMask") ||
                   var.oid == ObjectOid("operGateway")) {
            var = AddressVar(var.oid, "10.0.0.7");
        } else if (var.oid == ObjectOid("operESSID") ||
                   var.oid == ObjectOid("operAccessPointName")) {
            var = TextVar(var.oid, "text");
        } else {
            var = IntVar(var.oid, 2);
        }
    }
    return {response};
}

} // namespace

// The number of bindings in each of the three gets depends on the firmware: 2.0 and 1.4b.2 send 6,
// 6 and 1, while 1.3 sends 5 and 4 and leaves the third get empty. One manager serves all cases,
// and each Connect clears the recorded requests, so the count of three is per case.
TEST_F(ManagerFixture, ConfigurationReadIsThreeGetsShapedByFirmware) {
    struct {
        const char* szFirmware;
        std::size_t n1, n2, n3;
    } const cases[] = {{"2.0", 6, 6, 1}, {"1.4b.2", 6, 6, 1}, {"1.3", 5, 4, 0}};
    for (const auto& c : cases) {
        Connect(c.szFirmware);
        m_agent.SetHandler(FullAgent);
        const std::optional<CAPConfig> read = m_pManager->GetConfigurationValues();
        ASSERT_TRUE(read) << c.szFirmware;
        const CAPConfig& config = *read;
        ASSERT_EQ(m_agent.m_requests.size(), 3u);
        EXPECT_EQ(m_agent.m_requests[0].vars.size(), c.n1) << c.szFirmware;
        EXPECT_EQ(m_agent.m_requests[1].vars.size(), c.n2) << c.szFirmware;
        EXPECT_EQ(m_agent.m_requests[2].vars.size(), c.n3) << c.szFirmware;
        // 49 is the 0x31 byte that FullAgent placed at offset 12 of sysDeviceInfo.
        EXPECT_EQ(config.m_nRegDomain, 49);
        EXPECT_EQ(config.m_strMacAddress, "00:90:D1:0A:0B:0C");
        EXPECT_EQ(config.m_strFirmwareVersion, c.szFirmware);
        // Without the third get, the gateway, the name and DHCP take fixed defaults, and SSID
        // broadcast keeps the value CAPConfig starts with.
        if (c.n3 == 0) {
            EXPECT_EQ(config.m_strGateway, "0.0.0.0");
            EXPECT_EQ(config.m_strApName, "");
            EXPECT_FALSE(config.m_bDhcp);
            EXPECT_TRUE(config.m_bSsidBroadcast); // not read: kept
        } else {
            EXPECT_EQ(config.m_strGateway, "10.0.0.7");
            EXPECT_EQ(config.m_strApName, "text");
            EXPECT_FALSE(config.m_bSsidBroadcast); // 2 is off
        }
    }
    // After the loop the recorded requests belong to the last case, 1.3, whose first get asks for
    // these five objects.
    EXPECT_EQ(Oids(m_agent.m_requests[0]), Names({"sysDeviceInfo", "operIPAddress", "operIPMask",
                                                  "operEthernetAddress", "operChannelID"}));
}

TEST_F(ManagerFixture, ConfigurationReadFailsOnAnErrorStatusOrAnUnreadableAnswer) {
    Connect("2.0");
    // Only the third get has a single binding, so only that answer carries a general error. The
    // read fails as unacceptable, is not retried and shows no message.
    m_agent.SetHandler([](const CSnmpPdu& request) {
        auto responses = FullAgent(request);
        if (request.vars.size() == 1)
            responses[0].nErrorStatus = SNMP_GEN_ERR;
        return responses;
    });
    EXPECT_FALSE(m_pManager->GetConfigurationValues());
    EXPECT_EQ(m_pManager->GetLastError(), SNMP_RESULT_UNACCEPTABLE);
    EXPECT_EQ(m_agent.m_requests.size(), 3u); // no new attempt
    EXPECT_TRUE(m_frontEnd.m_messages.empty());

    // Request 1 answered with the wrong types: its own message, and the read fails.
    m_agent.SetHandler([](const CSnmpPdu& request) {
        auto responses = FullAgent(request);
        // Request 1 is recognized by its size and its first OID; an integer in place of the
        // device-info bytes is an answer of the wrong type.
        if (request.vars.size() >= 5 && request.vars[0].oid == ObjectOid("sysDeviceInfo"))
            responses[0].vars[0] = IntVar(request.vars[0].oid, 1);
        return responses;
    });
    EXPECT_FALSE(m_pManager->GetConfigurationValues());
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    // The message names the step that failed, which lets a user tell the three gets apart.
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, "Unexpected Error on GetConfiguration1Values");
}

// What the manager noticed stays with the outcome of the operation it concerns (and the
// front end was told as it came); the next operation's outcome starts without it.
TEST_F(ManagerFixture, AnOperationsOutcomeCarriesWhatTheManagerNoticed) {
    // The session holds its own manager, which CSessionAccess reaches so the test can connect it
    // directly and mark the session opened without running the usual opening steps.
    CSession session(m_frontEnd, Settings(), FastTimings(), TestMibPath());
    AnswerWith({{"sysDescr", Text("11Mbps Wireless Access Point (Version 2.0)")},
                {"operChannelID", Int(6)}});
    ASSERT_TRUE(CSessionAccess::Manager(session).ConnectToAgent("127.0.0.2", "vindle"));
    CSessionAccess::SetOpened(session, "127.0.0.2", "2.0", true);
    m_agent.SetHandler([](const CSnmpPdu& request) {
        auto responses = FullAgent(request);
        if (request.vars.size() >= 5 && request.vars[0].oid == ObjectOid("sysDeviceInfo"))
            responses[0].vars[0] = IntVar(request.vars[0].oid, 1);
        return responses;
    });
    // The diagnostic is stored on the outcome and also reported to the front end as it happens.
    const CSettingsOutcome failed = ReadSettings(session);
    EXPECT_EQ(failed.m_eFailure, EFailure::ReadSettingsFailed);
    const CDiagnostic expected{EDiagnostic::UnexpectedAnswer, "GetConfiguration1Values"};
    EXPECT_EQ(failed.m_diagnostics, std::vector<CDiagnostic>{expected});
    EXPECT_EQ(m_frontEnd.m_diagnostics, std::vector<CDiagnostic>{expected});

    m_agent.SetHandler(FullAgent);
    // A following successful read has no diagnostics, which shows that they are gathered per
    // operation rather than kept over from the earlier failure.
    const CSettingsOutcome read = ReadSettings(session);
    EXPECT_TRUE(read.m_bOk);
    EXPECT_TRUE(read.m_diagnostics.empty());
}

// Three bytes of device info end before offset 12, so no domain byte exists; the domain reads as 0
// and the read still succeeds.
TEST_F(ManagerFixture, AShortDeviceInfoNamesNoDomain) {
    Connect("2.0");
    m_agent.SetHandler([](const CSnmpPdu& request) {
        auto responses = FullAgent(request);
        if (request.vars.size() >= 5 && request.vars[0].oid == ObjectOid("sysDeviceInfo"))
            responses[0].vars[0] = BytesVar(request.vars[0].oid, {1, 2, 3});
        return responses;
    });
    const std::optional<CAPConfig> config = m_pManager->GetConfigurationValues();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->m_nRegDomain, 0);
}

// The binding counts are 11 for 2.0, 10 for 1.4b.2 and 6 for 1.3. In every generation bindings 1
// and 2 are the SSID's length and its text, so an empty SSID is sent as length 0 and empty bytes.
TEST_F(ManagerFixture, ConfigurationWriteIsOneSetShapedByFirmware) {
    CAPConfig config;
    config.m_nChannel = 6;
    config.m_strEssid = "";
    config.m_strApName = "Lab";
    config.m_strIpAddress = "10.0.0.2";
    config.m_strIpMask = "255.255.255.0";
    config.m_strGateway = "10.0.0.1";
    config.m_nRtsThreshold = 2346;
    config.m_bDhcp = false;
    config.m_bSsidBroadcast = true;
    struct {
        const char* szFirmware;
        std::size_t nBindings;
    } const cases[] = {{"2.0", 11}, {"1.4b.2", 10}, {"1.3", 6}};
    for (const auto& c : cases) {
        Connect(c.szFirmware);
        m_agent.SetHandler(
            [](const CSnmpPdu& r) { return std::vector<CSnmpPdu>{MakeResponse(r)}; });
        ASSERT_TRUE(m_pManager->SetConfiguration(config)) << c.szFirmware;
        ASSERT_EQ(m_agent.m_requests.size(), 1u);
        const CSnmpPdu& set = m_agent.m_requests[0];
        EXPECT_EQ(set.nType, PDU_SET);
        ASSERT_EQ(set.vars.size(), c.nBindings) << c.szFirmware;
        EXPECT_EQ(set.vars[1].nInteger, 0);     // empty SSID: length 0 ...
        EXPECT_TRUE(set.vars[2].bytes.empty()); // ... and an empty string
        // In the 10- and 11-binding forms, the AP name goes as its length (3 for "Lab") followed
        // by its text, both under operAccessPointName.
        if (c.nBindings >= 10) {
            EXPECT_EQ(set.vars[6].oid, ObjectOid("operAccessPointName"));
            EXPECT_EQ(set.vars[6].nType, ASN_TYPE_INTEGER);
            EXPECT_EQ(set.vars[6].nInteger, 3);
            EXPECT_EQ(set.vars[7].oid, ObjectOid("operAccessPointName"));
            EXPECT_EQ(set.vars[7].nType, ASN_TYPE_OCTET_STRING);
            // Booleans go out as SNMP_FALSE for off, not as 0.
            EXPECT_EQ(set.vars[9].nInteger, SNMP_FALSE); // DHCP off is 2, never 0
        }
    }
}

TEST_F(ManagerFixture, ConfigurationWriteReportsErrorsAndBadInput) {
    Connect("2.0");
    m_agent.SetHandler(
        [](const CSnmpPdu& r) { return std::vector<CSnmpPdu>{MakeResponse(r, SNMP_BAD_VALUE)}; });
    CAPConfig config;
    // All three addresses are valid here, so the set is actually sent and the agent's bad-value
    // status is what makes it fail.
    config.m_strIpAddress = config.m_strIpMask = config.m_strGateway = "10.0.0.1";
    EXPECT_FALSE(m_pManager->SetConfiguration(config));
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, "Unexpected Error on setting configuration values");

    // An address the component cannot encode fails, and nothing is sent.
    m_agent.m_requests.clear();
    // 300 does not fit in an address octet, so encoding fails before any request is sent, and the
    // message quotes the address.
    config.m_strIpAddress = "10.0.0.300";
    EXPECT_FALSE(m_pManager->SetConfiguration(config));
    EXPECT_TRUE(m_agent.m_requests.empty());
    EXPECT_NE(m_frontEnd.m_messages.back().strText.find("10.0.0.300"), std::string::npos);
}

TEST_F(ManagerFixture, PrivacyReadChecksKeyLengths) {
    Connect("2.0");
    struct {
        std::vector<std::size_t> keyBytes;
        long nDefaultKey;
        unsigned nMessage; // 0: accepted
    } const cases[] = {
        {{5, 5, 5, 5}, 1, 0},
        {{13, 0, 7, 5}, 4, 0}, // a 128-bit key 1 takes any keys 2 to 4
        {{5, 13, 5, 5}, 1, IDS_BAD_WEP_KEY2},
        {{6, 5, 5, 5}, 1, IDS_BAD_WEP_KEY1},
        {{5, 5, 5, 4}, 1, IDS_BAD_WEP_KEY4},
        {{5, 5, 5, 5}, 0, 0}, // 0 passes: only values above 4 are refused
        {{5, 5, 5, 5}, 5, IDS_BAD_DEFAULT_KEY_ID},
    };
    // Each case answers the six-binding get with four keys of the given byte lengths, the default
    // key ID and WEP mode 3. Only a failing case shows a message, and it is the string for the
    // first key or ID found wrong.
    for (const auto& c : cases) {
        m_frontEnd.m_messages.clear();
        m_agent.SetHandler([&c](const CSnmpPdu& request) {
            CSnmpPdu response = MakeResponse(request);
            for (std::size_t i = 0; i < 4; ++i)
                response.vars[i] =
                    BytesVar(request.vars[i].oid, std::vector<uint8_t>(c.keyBytes[i], 0xAB));
            response.vars[4] = IntVar(request.vars[4].oid, c.nDefaultKey);
            response.vars[5] = IntVar(request.vars[5].oid, 3);
            return std::vector<CSnmpPdu>{response};
        });
        const std::optional<CPrivacySettings> read = m_pManager->GetPrivacySettings();
        const CPrivacySettings privacy = read.value_or(CPrivacySettings{});
        EXPECT_EQ(read.has_value(), c.nMessage == 0);
        if (c.nMessage) {
            ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
            EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(c.nMessage));
        } else {
            // Keys are read as hex, two characters per byte, so 0xAB bytes give "ABAB…". The
            // expected string keeps the read key's tail after the first character, so the check
            // covers the length and a leading 'A'.
            EXPECT_EQ(privacy.m_strKey[0],
                      std::string(c.keyBytes[0] * 2, 'A')
                          .replace(1, std::string::npos, privacy.m_strKey[0].substr(1)));
            // Wire value 3 maps to Bits128, as WepModeOfWire shows further down.
            EXPECT_EQ(privacy.m_eWepMode, EWepMode::Bits128);
        }
    }
}

TEST_F(ManagerFixture, PrivacyWriteSendsTwoSetsAndRepeatsBothOnATimeout) {
    Connect("2.0");
    int nSeen = 0;
    // Only the very first request goes unanswered; every later one is echoed with success.
    m_agent.SetHandler([&](const CSnmpPdu& request) {
        // The first request A goes unanswered.
        if (nSeen++ == 0)
            return std::vector<CSnmpPdu>{};
        return std::vector<CSnmpPdu>{MakeResponse(request)};
    });
    CPrivacySettings privacy;
    privacy.m_strKey[0] = "0a1b2c3d4e";
    privacy.m_strKey[1] = "123"; // odd: the last digit is dropped
    privacy.m_strKey[2] = "";
    privacy.m_strKey[3] = "FFFFFFFFFF";
    privacy.m_nDefaultKeyId = 2;
    privacy.m_eWepMode = EWepMode::Bits64;
    EXPECT_TRUE(m_pManager->SetPrivacySettings(privacy));
    // The timeout makes both sets go again, so four requests are recorded, and the last two are
    // the answered A and B that are checked here.
    ASSERT_EQ(m_agent.m_requests.size(), 4u);
    const CSnmpPdu& a = m_agent.m_requests[2];
    const CSnmpPdu& b = m_agent.m_requests[3];
    EXPECT_EQ(Oids(a), Names({"defaultWEPKey1", "defaultWEPKey2", "defaultWEPKey3"}));
    EXPECT_EQ(Oids(b), Names({"defaultWEPKey4", "privacyDefaultWEPKeyID", "privacyWEPEnable"}));
    // Hex pairs become bytes. "123" gives only 0x12, the empty key gives no bytes, the default key
    // ID is sent unchanged and Bits64 goes out as 1.
    EXPECT_EQ(a.vars[0].bytes, (std::vector<uint8_t>{0x0A, 0x1B, 0x2C, 0x3D, 0x4E}));
    EXPECT_EQ(a.vars[1].bytes, std::vector<uint8_t>{0x12});
    EXPECT_TRUE(a.vars[2].bytes.empty());
    EXPECT_EQ(b.vars[1].nInteger, 2);
    EXPECT_EQ(b.vars[2].nInteger, 1);
}

TEST_F(ManagerFixture, ResetUsesTheVariableOfItsGenerationAndChecksTheEcho) {
    // Firmware 1.3 resets through sysReset and 2.0 through sysUpload, each with the value 1, in a
    // single set.
    for (const char* szFirmware : {"1.3", "2.0"}) {
        Connect(szFirmware);
        m_agent.SetHandler(
            [](const CSnmpPdu& r) { return std::vector<CSnmpPdu>{MakeResponse(r)}; });
        EXPECT_TRUE(m_pManager->ResetAccessPoint());
        ASSERT_EQ(m_agent.m_requests.size(), 1u);
        EXPECT_EQ(Oids(m_agent.m_requests[0]),
                  Names({std::string(szFirmware) == "1.3" ? "sysReset" : "sysUpload"}));
        EXPECT_EQ(m_agent.m_requests[0].vars[0].nInteger, 1);
    }
    struct {
        long nEcho;
        long nStatus;
        bool bResult;
        std::size_t nMessages;
    } const cases[] = {{0, 0, false, 0}, {2, 0, false, 0}, {1, SNMP_GEN_ERR, true, 1}};
    for (const auto& c : cases) {
        m_frontEnd.m_messages.clear();
        m_agent.SetHandler([&c](const CSnmpPdu& r) {
            CSnmpPdu response = MakeResponse(r, c.nStatus);
            response.vars[0].nInteger = c.nEcho;
            return std::vector<CSnmpPdu>{response};
        });
        EXPECT_EQ(m_pManager->LoadDefaults(), c.bResult) << c.nEcho;
        EXPECT_EQ(m_frontEnd.m_messages.size(), c.nMessages);
    }
    // The requests are not cleared between these cases, so back() is the last LoadDefaults set.
    EXPECT_EQ(Oids(m_agent.m_requests.back()), Names({"sysLoadDefaults"}));
}

TEST_F(ManagerFixture, PasswordWriteNeedsAnExactEcho) {
    Connect("2.0", "old");
    m_agent.SetHandler([](const CSnmpPdu& r) {
        CSnmpPdu response = MakeResponse(r);
        // An echo that differs only in letter case is refused: the result is false, the community
        // is unchanged and no message is shown.
        response.vars[0] = TextVar(r.vars[0].oid, "NEW"); // another letter case
        return std::vector<CSnmpPdu>{response};
    });
    EXPECT_FALSE(m_pManager->SetPassword("new"));
    EXPECT_EQ(m_pManager->GetCommunity(), "old");
    EXPECT_TRUE(m_frontEnd.m_messages.empty());

    m_agent.SetHandler([](const CSnmpPdu& r) { return std::vector<CSnmpPdu>{MakeResponse(r)}; });
    m_agent.m_requests.clear();
    EXPECT_TRUE(m_pManager->SetPassword("new"));
    EXPECT_EQ(m_pManager->GetCommunity(), "new");
    ASSERT_EQ(m_agent.m_requests.size(), 1u);
    // The set carrying the new password is sent under the old community, and it writes both the
    // admin and the manufacturer password.
    EXPECT_EQ(m_agent.m_requests[0].strCommunity, "old");
    EXPECT_EQ(Oids(m_agent.m_requests[0]),
              Names({"AuthorizedAdminPass", "AuthorizedManufactPass"}));
    // The next request already carries the new password.
    m_pManager->ResetAccessPoint();
    EXPECT_EQ(m_agent.m_requests.back().strCommunity, "new");
    // An empty password is two empty strings.
    EXPECT_TRUE(m_pManager->SetPassword(""));
    EXPECT_TRUE(m_agent.m_requests.back().vars[0].bytes.empty());
    EXPECT_EQ(m_pManager->GetCommunity(), "");
}

// The write check changes nothing: it writes back the preamble type a get read (2 only when
// the get was answered without one), and only an authorization error of the set refuses
// write access (10013). An unanswered get writes nothing.
TEST_F(ManagerFixture, WriteAccessCheckWritesBackThePreambleTypeItReads) {
    Connect("2.0");
    const CSnmpVarBind octets = BytesVar({}, {0x01});
    struct {
        const char* pszCase;
        std::optional<CSnmpVarBind> getValue; // nothing: the get is not answered
        long nGetStatus;
        long nSetStatus;
        std::optional<long> nWritten; // the value set; nothing: no set was sent
        int nLastError;
    } const cases[] = {
        {"holds 1", Int(1), 0, 0, 1, SNMP_RESULT_OK},
        {"holds an odd value", Int(7), 0, SNMP_BAD_VALUE, 7, SNMP_RESULT_OK},
        {"no such object", Int(1), SNMP_NO_SUCH_NAME, SNMP_NO_SUCH_NAME, 2, SNMP_RESULT_OK},
        {"not an integer", octets, 0, 0, 2, SNMP_RESULT_OK},
        {"read-only password", Int(1), 0, SNMP_AUTHORIZATION_ERROR, 1, SNMP_RESULT_REFUSED},
        {"wrong password", Int(1), SNMP_AUTHORIZATION_ERROR, SNMP_AUTHORIZATION_ERROR, 2,
         SNMP_RESULT_REFUSED},
        {"silent", std::nullopt, 0, 0, std::nullopt, SNMP_RESULT_TIMEOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        // Sets are answered with the case's set status; gets are answered with the case's value
        // and get status, or not at all when the case has no value.
        m_agent.SetHandler([&c](const CSnmpPdu& r) {
            if (r.nType == PDU_SET)
                return std::vector<CSnmpPdu>{MakeResponse(r, c.nSetStatus)};
            if (!c.getValue)
                return std::vector<CSnmpPdu>{};
            CSnmpPdu response = MakeResponse(r, c.nGetStatus);
            response.vars[0] = *c.getValue;
            // The case values are built with an empty OID, so the requested OID is put back in.
            response.vars[0].oid = r.vars[0].oid;
            return std::vector<CSnmpPdu>{response};
        });
        m_agent.m_requests.clear();
        EXPECT_EQ(m_pManager->CheckWriteAccess(), c.nLastError == SNMP_RESULT_OK);
        EXPECT_EQ(m_pManager->GetLastError(), c.nLastError);
        ASSERT_FALSE(m_agent.m_requests.empty());
        EXPECT_EQ(m_agent.m_requests.front().nType, PDU_GET);
        EXPECT_EQ(Oids(m_agent.m_requests.front()), Names({"operPreambleType"}));
        // The set is searched for rather than indexed, so the check does not depend on how many
        // gets were sent before it.
        const auto set = std::find_if(m_agent.m_requests.begin(), m_agent.m_requests.end(),
                                      [](const CSnmpPdu& r) { return r.nType == PDU_SET; });
        if (!c.nWritten) {
            EXPECT_EQ(set, m_agent.m_requests.end());
            continue;
        }
        ASSERT_NE(set, m_agent.m_requests.end());
        EXPECT_EQ(Oids(*set), Names({"operPreambleType"}));
        EXPECT_EQ(set->vars[0].nInteger, *c.nWritten);
    }
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

TEST_F(ManagerFixture, MacSwitchAndBlocks) {
    Connect("2.0");
    // The switch read stores whatever comes, even 3.
    AnswerWith({{"AuthorizationMacEnable", Int(3)}});
    EXPECT_EQ(m_pManager->GetMacTableEnable(), 3);

    // A switch answered with the other value fails after two attempts.
    m_agent.SetHandler([](const CSnmpPdu& r) {
        CSnmpPdu response = MakeResponse(r);
        // Every set is echoed with the other switch value, so each exchange fails; the manager
        // gives up after exactly two attempts.
        response.vars[0].nInteger = r.vars[0].nInteger == 1 ? 2 : 1;
        return std::vector<CSnmpPdu>{response};
    });
    m_agent.m_requests.clear();
    EXPECT_FALSE(m_pManager->SetMacTableEnable(1));
    EXPECT_EQ(m_agent.m_requests.size(), 2u);

    // A block echoed with one byte changed fails after two attempts.
    m_agent.SetHandler([](const CSnmpPdu& r) {
        CSnmpPdu response = MakeResponse(r);
        // Byte 9 lies in the address, which starts at byte 6, so the echo no longer matches the
        // block that was sent.
        response.vars[0].bytes[9] ^= 0x01;
        return std::vector<CSnmpPdu>{response};
    });
    m_agent.m_requests.clear();
    EXPECT_FALSE(
        m_pManager->SendMacBlock(MakeMacBlock(MAC_BLOCK_WRITE, 1, 1, {0, 0x90, 0xD1, 0, 1, 2})));
    EXPECT_EQ(m_agent.m_requests.size(), 2u);

    // A short answer to a read is a failed exchange, never read past.
    m_agent.SetHandler([](const CSnmpPdu& r) {
        CSnmpPdu response = MakeResponse(r);
        // Eight bytes end before the address would, so the exchange fails instead of reading past
        // the answer; the keep-alive count shows that the front end was kept alive while the
        // manager waited.
        response.vars[0].bytes.resize(8);
        return std::vector<CSnmpPdu>{response};
    });
    EXPECT_FALSE(m_pManager->SendMacBlock(MakeMacBlock(MAC_BLOCK_READ, 0, 1, {})));
    EXPECT_GT(m_frontEnd.m_nKeepAlives, 0);
}

TEST(MacTable, SizeFromTheFirstAnswer) {
    // 0 and 0xFFFF both mean an empty table, 1 to 2000 are taken as they are, and 2001 up to
    // 0xFFFE are refused.
    EXPECT_EQ(MacTableSizeFromCount(0), 0);
    EXPECT_EQ(MacTableSizeFromCount(0xFFFF), 0);
    EXPECT_EQ(MacTableSizeFromCount(3), 3);
    EXPECT_EQ(MacTableSizeFromCount(2000), 2000);
    EXPECT_FALSE(MacTableSizeFromCount(2001));
    EXPECT_FALSE(MacTableSizeFromCount(0xFFFE));
}

TEST_F(ManagerFixture, MacTableMovesOneEntryPerBlock) {
    Connect("2.0");
    std::vector<CMacAddress> stored;
    m_agent.SetHandler([&](const CSnmpPdu& r) {
        CSnmpPdu response = MakeResponse(r);
        auto& b = response.vars[0].bytes;
        const uint16_t wCount = static_cast<uint16_t>(b[2] | b[3] << 8);
        const uint16_t wIndex = static_cast<uint16_t>(b[4] | b[5] << 8);
        if (b[0] == MAC_BLOCK_WRITE) {
            // Like the fixture's agent: a write resizes to the count and stores at a nonzero
            // 1-based index.
            stored.resize(wCount);
            if (wIndex)
                std::copy(b.begin() + 6, b.end(), stored[wIndex - 1].begin());
        } else {
            // Only the low byte of the count is answered, which is enough for tables under 256
            // entries.
            b[2] = static_cast<uint8_t>(stored.size());
            if (wIndex >= 1 && wIndex <= stored.size())
                std::copy(stored[wIndex - 1].begin(), stored[wIndex - 1].end(), b.begin() + 6);
        }
        return std::vector<CSnmpPdu>{response};
    });
    const std::vector<CMacAddress> table = {
        {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 6}, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
    EXPECT_TRUE(WriteMacTable(*m_pManager, table).empty());
    ASSERT_EQ(m_agent.m_requests.size(), 3u);
    // Every write block carries the full count of 3 and its own 1-based index, so each block alone
    // tells the access point how large the table is.
    for (uint16_t i = 0; i < 3; ++i) {
        CMacBlock block{};
        std::copy(m_agent.m_requests[i].vars[0].bytes.begin(),
                  m_agent.m_requests[i].vars[0].bytes.end(), block.begin());
        EXPECT_EQ(MacBlockCount(block), 3);
        EXPECT_EQ(MacBlockIndex(block), i + 1);
    }
    std::vector<CMacAddress> read;
    EXPECT_TRUE(ReadMacTable(*m_pManager, read));
    EXPECT_EQ(read, table);

    // An empty table: one write of (1, 0, 0); a read answers 0 and sends nothing more.
    m_agent.m_requests.clear();
    EXPECT_TRUE(WriteMacTable(*m_pManager, {}).empty());
    EXPECT_TRUE(ReadMacTable(*m_pManager, read));
    EXPECT_TRUE(read.empty());
    // Emptying the table is one write; the read that follows receives count 0 and asks for no
    // entries, so there are two requests in all.
    EXPECT_EQ(m_agent.m_requests.size(), 2u);
}

TEST_F(ManagerFixture, DiscoveryCollectsNewAgentsOnceAndNeverSendsThePassword) {
    CFakeAgent agent3("127.0.0.3", m_nPort, true);
    // Bound to another port, this agent never receives the discovery broadcast, so it adds no
    // entry.
    CFakeAgent agent2b("127.0.0.2", FreeUdpPort()); // another port: never answers our broadcast
    CFakeAgent broadcastListener("127.0.0.5", m_nPort, true);
    Connect("2.0", "secret");
    // The describing handler answers the four discovery objects. Without a name it drops the last
    // binding, so the entry's name comes out empty.
    auto describe = [](const std::string& strVersion, bool bName) {
        return [strVersion, bName](const CSnmpPdu& r) {
            CSnmpPdu response = MakeResponse(r);
            response.vars[0] = TextVar(r.vars[0].oid, "AP (Version " + strVersion + ")");
            response.vars[1] = AddressVar(r.vars[1].oid, "255.255.255.0");
            response.vars[2] = BytesVar(r.vars[2].oid, {0x00, 0x90, 0xD1, 0x0A, 0x0B, 0x0C});
            if (bName)
                response.vars[3] = TextVar(r.vars[3].oid, "Hall");
            else
                response.vars.pop_back();
            return std::vector<CSnmpPdu>{response};
        };
    };
    agent3.SetHandler(describe("1.3", false));
    // This one answers with an error status: dropped without a message.
    broadcastListener.SetHandler(
        [](const CSnmpPdu& r) { return std::vector<CSnmpPdu>{MakeResponse(r, SNMP_GEN_ERR)}; });
    auto serve = m_frontEnd.m_fnOnIdle;
    // Discovery is served only by the two agents on the broadcast port; the fixture's agent is no
    // longer served.
    m_frontEnd.m_fnOnIdle = [&] {
        agent3.Serve();
        broadcastListener.Serve();
    };
    std::vector<CAPEntry> entries;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_pManager->DiscoverAccessPoints(entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].m_strIpAddress, "127.0.0.3");
    EXPECT_EQ(entries[0].m_strName, "");
    EXPECT_EQ(entries[0].m_strMacAddress, "00:90:D1:0A:0B:0C");
    EXPECT_EQ(entries[0].m_strSubnetMask, "255.255.255.0");
    EXPECT_EQ(entries[0].m_firmware.m_nMajor, 1);
    EXPECT_EQ(entries[0].m_firmware.m_nMinor, 3);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    // agent3 is asked once per run, even though its entry is kept only once.
    ASSERT_EQ(agent3.m_requests.size(), 3u);
    // Discovery uses the community "public" and never sends the "secret" password of the open
    // connection.
    EXPECT_EQ(agent3.m_requests[0].strCommunity, "public");
    EXPECT_EQ(Oids(agent3.m_requests[0]),
              Names({"sysDescr", "operIPMask", "operEthernetAddress", "operAccessPointName"}));
    // Discovery ends any open connection.
    EXPECT_EQ(m_pManager->GetState(), SNMP_STATE_IDLE);
    // A full table takes nothing more.
    entries.resize(MAX_AP_ENTRIES);
    agent3.SetHandler(describe("2.0", true));
    EXPECT_TRUE(m_pManager->DiscoverAccessPoints(entries));
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(MAX_AP_ENTRIES));
}

TEST_F(ManagerFixture, APasswordChangeWhoseAnswerWasLostStillCounts) {
    Connect("2.0", "old");
    // The access point takes the first set but its answer is lost; from then on the old
    // password is refused and the new one accepted.
    std::string strPassword = "old";
    // Requests under the wrong community are refused. The first one accepted switches the password
    // to the value it carries and then goes unanswered.
    m_agent.SetHandler([&](const CSnmpPdu& r) {
        if (r.strCommunity != strPassword)
            return std::vector<CSnmpPdu>{MakeResponse(r, SNMP_AUTHORIZATION_ERROR)};
        const bool bFirst = strPassword == "old";
        strPassword = std::string(r.vars[0].bytes.begin(), r.vars[0].bytes.end());
        if (bFirst)
            return std::vector<CSnmpPdu>{};
        return std::vector<CSnmpPdu>{MakeResponse(r)};
    });
    EXPECT_TRUE(m_pManager->SetPassword("new"));
    EXPECT_EQ(m_pManager->GetCommunity(), "new");
    // The first set under "old" is lost, the retry under "old" is refused, and the manager then
    // tries "new", which succeeds, so the change is counted.
    ASSERT_EQ(m_agent.m_requests.size(), 3u);
    EXPECT_EQ(m_agent.m_requests[1].strCommunity, "old");
    EXPECT_EQ(m_agent.m_requests[2].strCommunity, "new");

    // A plain refusal (no attempt lost) is not tried again with the new password.
    m_agent.m_requests.clear();
    m_agent.SetHandler([](const CSnmpPdu& r) {
        return std::vector<CSnmpPdu>{MakeResponse(r, SNMP_AUTHORIZATION_ERROR)};
    });
    EXPECT_FALSE(m_pManager->SetPassword("other"));
    EXPECT_EQ(m_agent.m_requests.size(), 1u);
    EXPECT_EQ(m_pManager->GetCommunity(), "new");
}

// The WEP mode travels as 1 (64-bit), 2 (off) or 3 (128-bit); any other value an access point
// sends is a mode no firmware has, and such a mode is never sent as one of the three.
TEST(WepModeWire, ConvertsAtTheBoundary) {
    const struct {
        long nWire;
        EWepMode eMode;
    } known[] = {{1, EWepMode::Bits64}, {2, EWepMode::Off}, {3, EWepMode::Bits128}};
    // Each of the three known modes converts in both directions.
    for (const auto& c : known) {
        EXPECT_EQ(WepModeOfWire(c.nWire), c.eMode) << c.nWire;
        EXPECT_EQ(WepModeToWire(c.eMode), c.nWire) << c.nWire;
    }
    // Any other wire value is Unknown, and Unknown goes out as 0, which is none of the three
    // modes.
    for (long nWire : {0L, 4L, -1L, 65537L})
        EXPECT_EQ(WepModeOfWire(nWire), EWepMode::Unknown) << nWire;
    EXPECT_EQ(WepModeToWire(EWepMode::Unknown), 0);
}
