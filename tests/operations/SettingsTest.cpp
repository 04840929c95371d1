// SPDX-License-Identifier: GPL-3.0-or-later
// Settings, restart and factory defaults through the operations layer: what is checked
// before anything is written, what is asked, and a wait the user ends.

#include <chrono>
#include <csignal>
#include <functional>

#include "OperationsFixture.h"
#include "res/resource.h"

namespace orvan::test {
namespace {

TEST_F(Operations, ApplySettingsChecksEverythingBeforeItWrites) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    CAPConfig config = Read();
    const CAPConfig before = config;
    const long nRequests = Requests();
    // Each bad value is named by its field, so that a front end can say which to replace.
    const struct {
        std::function<void(CAPConfig&)> fnChange;
        ERuleCheck eCheck;
        ESettingField eField;
    } cases[] = {
        {[](CAPConfig& c) { c.m_nChannel = 99; }, ERuleCheck::ChannelOutOfRange,
         ESettingField::Channel},
        {[](CAPConfig& c) { c.m_strEssid.clear(); }, ERuleCheck::SsidEmpty, ESettingField::Essid},
        {[](CAPConfig& c) { c.m_nRtsThreshold = 2347; }, ERuleCheck::RtsOutOfRange,
         ESettingField::RtsThreshold},
        {[](CAPConfig& c) { c.m_strIpAddress = "300.0.0.3"; }, ERuleCheck::AddressMalformed,
         ESettingField::IpAddress},
        {[](CAPConfig& c) { c.m_strIpMask = "255.255.255.255"; }, ERuleCheck::OctetOutOfRange,
         ESettingField::IpMask},
        {[](CAPConfig& c) { c.m_strGateway = "224.0.0.1"; }, ERuleCheck::OctetOutOfRange,
         ESettingField::Gateway},
        {[](CAPConfig& c) { c.m_strApName = std::string(31, 'n'); }, ERuleCheck::ApNameTooLong,
         ESettingField::ApName},
        {[](CAPConfig& c) { c.m_strApName = "a\x1B[2J"; }, ERuleCheck::DeviceTextBadChar,
         ESettingField::ApName},
    };
    for (const auto& c : cases) {
        CAPConfig bad = before;
        c.fnChange(bad);
        const CApplySettingsOutcome outcome = ApplySettings(Session(), bad);
        EXPECT_EQ(outcome.m_eFailure, EFailure::SettingsInvalid);
        EXPECT_EQ(outcome.m_field.m_eCheck, c.eCheck);
        EXPECT_EQ(outcome.m_field.m_eField, c.eField);
        EXPECT_TRUE(outcome.m_done.empty());
    }
    EXPECT_EQ(Requests(), nRequests);

    config.m_strEssid = "lab";
    config.m_nChannel = 3;
    const CApplySettingsOutcome outcome = ApplySettings(Session(), config);
    ASSERT_TRUE(outcome.m_bOk);
    EXPECT_EQ(outcome.m_confirmed, (std::vector<EStep>{EStep::ReadSettings, EStep::WriteSettings,
                                                       EStep::Restart, EStep::Verify}));
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    EXPECT_EQ(Read().m_strEssid, "lab");
}

TEST_F(Operations, DestructiveQuestionsDefaultToNoAndNoSendsNothing) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::size_t nLogged = m_sim.LoggedSets().size();
    const COutcome reset = RestartAccessPoint(Session());
    const COutcome defaults = LoadFactoryDefaults(Session());
    EXPECT_TRUE(reset.m_bCancelled);
    EXPECT_TRUE(defaults.m_bCancelled);
    // The defaults' plan read the settings; nothing was written.
    EXPECT_EQ(m_sim.LoggedSets().size(), nLogged);
    EXPECT_FALSE(defaults.WroteAnything());
    ASSERT_EQ(m_frontEnd.m_messages.size(), 2u);
    for (const CShownMessage& question : m_frontEnd.m_messages)
        EXPECT_EQ(question.nStyle & MB_DEFAULT_MASK, static_cast<unsigned>(MB_DEFBUTTON2));

    m_frontEnd.m_answers = {IDYES};
    EXPECT_TRUE(RestartAccessPoint(Session()).WasConfirmed(EStep::Restart));
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    m_frontEnd.m_answers = {IDYES};
    EXPECT_TRUE(LoadFactoryDefaults(Session()).WasConfirmed(EStep::LoadDefaults));
}

// A wait the user ends stops the operation at once: what was begun is said, nothing after
// it is sent, and nothing unconfirmed passes for done.
TEST_F(Operations, ACancelledWriteStopsBeforeTheRestart) {
    CTimings timings = FastTimings();
    timings.nRequestTimeoutStepMs = 1000;
    CSession session(m_frontEnd, Session().Settings(), timings, TestMibPath());
    CScriptedPasswords passwords({"vindle"});
    ASSERT_TRUE(OpenAccessPoint(session, {"127.0.0.4", EAccess::Write, FirmwareVersionOf(2, 0), {}},
                                passwords)
                    .m_bOk);
    const CSettingsOutcome read = ReadSettings(session);
    ASSERT_TRUE(read.m_bOk);
    CAPConfig config = read.m_config;
    config.m_strEssid = "never";
    struct CResume {
        pid_t nPid;
        ~CResume() { kill(nPid, SIGCONT); }
    } resume{m_sim.Pid()};
    // Silent from the first write on: the plan's read was answered.
    m_frontEnd.m_fnOnReview = [&] { kill(m_sim.Pid(), SIGSTOP); };
    int nKeepAlives = 0;
    m_frontEnd.m_fnCancel = [&] { return !m_frontEnd.m_reviewed.empty() && ++nKeepAlives >= 5; };
    const auto start = std::chrono::steady_clock::now();
    const CApplySettingsOutcome outcome = ApplySettings(session, config);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    m_frontEnd.m_fnCancel = nullptr;
    kill(m_sim.Pid(), SIGCONT);
    EXPECT_FALSE(outcome.m_bOk);
    EXPECT_TRUE(outcome.m_bCancelled);
    EXPECT_TRUE(outcome.IsWaitCancelled());
    EXPECT_TRUE(outcome.WroteAnything());
    EXPECT_TRUE(outcome.IsUnconfirmed(EStep::WriteSettings));
    EXPECT_FALSE(outcome.WasDone(EStep::Restart));
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

// The settings check names the field and, where the rule has one, the range it must keep;
// given a list of fields it looks at those only (what a front end was given).
TEST(SettingsCheck, TheFactNamesTheFieldAndTheRangeItMustKeep) {
    CAPConfig good;
    good.m_strEssid = "orvan";
    good.m_nRegDomain = 0x10; // FCC: channels 1 to 11
    good.m_nChannel = 6;
    good.m_nRtsThreshold = 2346;
    good.m_strIpAddress = "127.0.0.4";
    good.m_strIpMask = "255.0.0.0";
    good.m_strGateway = "127.0.0.1";
    ASSERT_FALSE(CheckSettingsFields(good).Broken());

    const struct {
        const char* pszWhat;
        std::function<void(CAPConfig&)> fnBreak;
        CFieldFact expected;
    } cases[] = {
        {"channel",
         [](CAPConfig& c) { c.m_nChannel = 12; },
         {ERuleCheck::ChannelOutOfRange, ESettingField::Channel, true, 1, 11}},
        {"RTS",
         [](CAPConfig& c) { c.m_nRtsThreshold = -1; },
         {ERuleCheck::RtsOutOfRange, ESettingField::RtsThreshold, true, 0, 2346}},
        {"mask part 4",
         [](CAPConfig& c) { c.m_strIpMask = "255.255.255.255"; },
         {ERuleCheck::OctetOutOfRange, ESettingField::IpMask, true, 0, 254, 3}},
        {"gateway part 1",
         [](CAPConfig& c) { c.m_strGateway = "224.0.0.1"; },
         {ERuleCheck::OctetOutOfRange, ESettingField::Gateway, true, 0, 223, 0}},
        {"malformed address",
         [](CAPConfig& c) { c.m_strIpAddress = "127.0.0.04"; },
         {ERuleCheck::AddressMalformed, ESettingField::IpAddress}},
        {"SSID first",
         [](CAPConfig& c) {
             c.m_strEssid.clear();
             c.m_nChannel = 99;
         },
         {ERuleCheck::SsidEmpty, ESettingField::Essid}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CAPConfig bad = good;
        c.fnBreak(bad);
        const CFieldFact fact = CheckSettingsFields(bad);
        EXPECT_EQ(fact.m_eCheck, c.expected.m_eCheck);
        EXPECT_EQ(fact.m_eField, c.expected.m_eField);
        EXPECT_EQ(fact.m_bHasRange, c.expected.m_bHasRange);
        EXPECT_EQ(fact.m_nMin, c.expected.m_nMin);
        EXPECT_EQ(fact.m_nMax, c.expected.m_nMax);
        EXPECT_EQ(fact.m_nPart, c.expected.m_nPart);
    }

    // Only the fields given: an empty SSID and a stray channel are not looked at.
    CAPConfig typed;
    typed.m_nChannel = 99;
    typed.m_strGateway = "224.0.0.1";
    const ESettingField gateway[] = {ESettingField::Gateway};
    EXPECT_EQ(CheckSettingsFields(typed, gateway).m_eField, ESettingField::Gateway);
    const ESettingField rts[] = {ESettingField::RtsThreshold};
    EXPECT_FALSE(CheckSettingsFields(typed, rts).Broken());
}

} // namespace
} // namespace orvan::test
