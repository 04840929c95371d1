// SPDX-License-Identifier: GPL-3.0-or-later
// WEP privacy through the operations layer: write, restart and the wait for the answer.

#include <cctype>
#include <csignal>

#include "OperationsFixture.h"
#include "operations/Privacy.h"
#include "res/resource.h"
#include "wep/WepKeys.h"

namespace orvan::test {
namespace {

std::string Lower(std::string str) {
    for (char& c : str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return str;
}

TEST_F(Operations, ApplyPrivacyWritesRestartsAndWaitsForTheAnswer) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    CPrivacyRequest request;
    request.m_nModeIndex = WEP_INDEX_128;
    request.m_bPassPhraseMode = true;
    request.m_strPassPhrase = "orvan lab";
    request.m_keys.fill("0000000000");
    std::vector<long long> polls;
    const CPrivacyOutcome outcome =
        ApplyPrivacy(Session(), request, [&](EStep eStep, long long nDone, long long) {
            EXPECT_EQ(eStep, EStep::WaitRestart);
            polls.push_back(nDone);
        });
    ASSERT_TRUE(outcome.m_bOk) << outcome.m_eFailure;
    EXPECT_EQ(outcome.m_confirmed,
              (std::vector<EStep>{EStep::ReadSettings, EStep::ReadPrivacy, EStep::WriteKeys,
                                  EStep::WriteWepMode, EStep::Restart, EStep::WaitRestart,
                                  EStep::Verify}));
    EXPECT_FALSE(polls.empty());
    EXPECT_EQ(outcome.m_applied.m_oWepMode, EWepMode::Bits128);
    EXPECT_EQ(Lower(outcome.m_keys[0]), *Generate128BitKey("orvan lab"));

    const CPrivacyReadOutcome read = ReadPrivacy(Session());
    ASSERT_TRUE(read.m_bOk);
    EXPECT_EQ(read.m_privacy.m_eWepMode, EWepMode::Bits128);

    // 128-bit WEP needs firmware 1.4: nothing is sent to older firmware.
    ASSERT_TRUE(Open("127.0.0.2").m_bOk);
    const long nRequests = Requests();
    EXPECT_EQ(ApplyPrivacy(Session(), request).m_eFailure, EFailure::NeedsOtherFirmware);
    EXPECT_EQ(Requests(), nRequests);
}

// An access point that stays silent after its restart: the wait gives up after its polls,
// and says that the new keys were written but the access point never answered.
TEST_F(Operations, ApplyPrivacyGivesUpWhenTheAccessPointStaysSilent) {
    CTimings timings = FastTimings();
    timings.nMaxAttempts = 1;
    timings.nRequestTimeoutStepMs = 50;
    timings.nPrivacyPolls = 3;
    timings.nPrivacyPollIntervalMs = 20;
    CSession session(m_frontEnd, Session().Settings(), timings, TestMibPath());
    CScriptedPasswords passwords({"vindle"});
    ASSERT_TRUE(OpenAccessPoint(session, {"127.0.0.4", EAccess::Write, FirmwareVersionOf(2, 0), {}},
                                passwords)
                    .m_bOk);
    CPrivacyRequest request;
    request.m_nModeIndex = WEP_INDEX_64;
    request.m_bPassPhraseMode = true;
    request.m_strPassPhrase = "orvan";
    request.m_keys.fill("0000000000");
    // Stopped once the restart was accepted; it runs on whatever the test's end.
    struct CResume {
        pid_t nPid;
        ~CResume() { kill(nPid, SIGCONT); }
    } resume{m_sim.Pid()};
    long long nLastPoll = 0;
    const CPrivacyOutcome outcome =
        ApplyPrivacy(session, request, [&](EStep, long long nDone, long long nTotal) {
            if (nDone == 1)
                kill(m_sim.Pid(), SIGSTOP);
            EXPECT_EQ(nTotal, 3);
            nLastPoll = nDone;
        });
    EXPECT_FALSE(outcome.m_bOk);
    EXPECT_EQ(outcome.m_eFailure, EFailure::WritePrivacyFailed);
    EXPECT_EQ(outcome.m_nSnmpError, SNMP_RESULT_TIMEOUT);
    EXPECT_TRUE(outcome.WasConfirmed(EStep::WriteWepMode));
    EXPECT_TRUE(outcome.WasConfirmed(EStep::Restart));
    EXPECT_TRUE(outcome.IsUnconfirmed(EStep::WaitRestart));
    EXPECT_EQ(outcome.m_nPolls, 3);
    EXPECT_EQ(nLastPoll, 3);
}

} // namespace
} // namespace orvan::test
