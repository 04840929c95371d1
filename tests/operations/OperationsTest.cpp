// SPDX-License-Identifier: GPL-3.0-or-later
// Every user operation against the simulator, through the operations layer that both
// front ends call: what each one writes, asks and reports.

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>

#include "operations/BackupRestore.h"
#include "operations/Firmware.h"
#include "operations/MacAccess.h"
#include "operations/OpenAccessPoint.h"
#include "operations/Privacy.h"
#include "operations/SessionAccess.h"
#include "operations/Settings.h"
#include "res/resource.h"
#include "sim/SimFirmware.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"

namespace orvan::test {
namespace {

// Folds every byte to lower case; the cast through unsigned char keeps std::tolower defined for
// bytes above 127, which a plain char may hold as negative values.
std::string Lower(std::string str) {
    for (char& c : str)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return str;
}

// A password source that answers from a list and counts the questions.
class CScriptedPasswords : public IPasswordSource {
public:
    // Keeps the scripted answers in order: the n-th question gets the n-th answer, and an answer
    // of nullopt acts out a prompt the user cancelled.
    explicit CScriptedPasswords(std::vector<std::optional<std::string>> answers = {})
        : m_answers(std::move(answers)) {}
    // Records every address asked about so a test can count the questions. With answers
    // {"vindle"}, the first call finds one ask against one answer and returns "vindle"; a second
    // call finds two asks against one answer and returns nullopt.
    std::optional<std::string> Password(const std::string& strAddress) override {
        m_asked.push_back(strAddress);
        if (m_asked.size() > m_answers.size())
            return std::nullopt;
        return m_answers[m_asked.size() - 1];
    }
    // A source without answers is one that has no password at all (no file, no terminal).
    bool CanGivePassword() const override { return !m_answers.empty(); }
    std::vector<std::optional<std::string>> m_answers;
    // One entry per call, pushed whether or not an answer was left for it.
    std::vector<std::string> m_asked;
};

// Starts the simulator with four access points on this test's own UDP ports, then a session on
// those ports with the fast timings; tests reach both through Session(), Open(), OpenWhenBack()
// and Read().
class Operations : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sim.Start({"--duration", "120", "--restart-ms", "200", "--ap",
                                 "127.0.0.2,firmware=1.3", "--ap", "127.0.0.3,firmware=1.4b.2",
                                 "--ap", "127.0.0.4,firmware=2.0", "--ap",
                                 "127.0.0.5,firmware=1.3,password=secret"},
                                m_nPort, m_nTftpPort));
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        settings.nTftpPort = m_nTftpPort;
        settings.strDiscoveryAddress = "127.255.255.255";
        m_pSession = std::make_unique<CSession>(m_frontEnd, settings, FastTimings(), TestMibPath());
        // A session that did not come up would make every later call fail for the wrong reason, so
        // the test stops here.
        ASSERT_TRUE(m_pSession->IsReady());
        ASSERT_TRUE(m_folder.IsValid());
        m_strDir = m_folder.Folder().string();
    }

    CSession& Session() { return *m_pSession; }
    // The manager's next request id grows by one per request, so the difference of two readings
    // counts what was sent between them; tests use it to show that a refusal sent nothing.
    long Requests() { return CSessionAccess::Manager(Session()).GetNextRequestId(); }

    // Opens with a one-answer password source: "vindle" unless told otherwise, nullopt to act out
    // a cancelled prompt, and write access unless read is asked for.
    COpenOutcome Open(const std::string& strAddress, std::optional<std::string> password = "vindle",
                      EAccess eAccess = EAccess::Write) {
        CScriptedPasswords passwords({std::move(password)});
        return OpenAccessPoint(Session(), {strAddress, eAccess, std::nullopt, {}}, passwords);
    }
    // Opens again once the access point answers after a restart.
    bool OpenWhenBack(const std::string& strAddress, const std::string& strPassword = "vindle") {
        // Up to 40 tries 50 ms apart, about two seconds plus the time of each try, for an access
        // point that is still restarting.
        for (int i = 0; i < 40; ++i) {
            if (Open(strAddress, strPassword).m_bOk)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // A failed read is recorded as a test failure, but the config that came back is still
    // returned, so the caller goes on and fails at its own checks.
    CAPConfig Read() {
        const CSettingsOutcome read = ReadSettings(Session());
        EXPECT_TRUE(read.m_bOk);
        return read.m_config;
    }

    // Both ports are chosen when the fixture is built, before SetUp hands them to the simulator
    // and to the session's network settings.
    int m_nPort = FreeUdpPort();
    int m_nTftpPort = FreeUdpPort();
    CSimProcess m_sim;
    CRecordingFrontEnd m_frontEnd;
    std::unique_ptr<CSession> m_pSession;
    CTempFolder m_folder;
    std::string m_strDir;
};

// --- open ---------------------------------------------------------------------------------

struct COpenCase {
    // The case's name, used both to print the parameter and as the generated test's name, so it
    // must stay a valid test identifier.
    const char* pszName;
    std::string strAddress;
    std::vector<std::optional<std::string>> passwords; // answers of the prompt
    bool bOk;
    // The string-resource id the refusal must carry; 0 where the open succeeds.
    unsigned nErrorId;
    int nSnmpError;
    // How many times the prompt must have been asked: 0 where the default community was enough or
    // the address was refused before any request.
    std::size_t nPasswordsAsked;
    // Whether the session must remember an entered password; checked only together with bOk.
    bool bPasswordEntered;
};

// gtest calls PrintTo for a parameter it has to show, so a failing case appears by its name rather
// than as raw bytes.
void PrintTo(const COpenCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

// Each COpenCase runs on a fresh Operations fixture, so no case sees a session another case left
// open.
class OpenCases : public Operations, public ::testing::WithParamInterface<COpenCase> {};

TEST_P(OpenCases, AsksForThePasswordByFirmwareAndReportsWhy) {
    const COpenCase& c = GetParam();
    CScriptedPasswords passwords(c.passwords);
    // Write access and no known firmware: the open has to find out the access point's version
    // itself before deciding whether to ask.
    const COpenOutcome outcome =
        OpenAccessPoint(Session(), {c.strAddress, EAccess::Write, std::nullopt, {}}, passwords);
    EXPECT_EQ(outcome.m_bOk, c.bOk);
    EXPECT_EQ(outcome.m_nErrorId, c.nErrorId);
    EXPECT_EQ(outcome.m_nSnmpError, c.nSnmpError);
    EXPECT_EQ(passwords.m_asked.size(), c.nPasswordsAsked);
    EXPECT_EQ(Session().IsOpen(), c.bOk);
    // A refused or cancelled open must leave no entered password behind, even where the prompt was
    // answered.
    EXPECT_EQ(Session().PasswordEntered(), c.bOk && c.bPasswordEntered);
    // A failed open leaves the session with no address at all.
    EXPECT_EQ(Session().Address(), c.bOk ? c.strAddress : "");
    // Refusals are outcomes, not messages of the core.
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

// The lambda at the end turns each case's pszName into the test's name; each case runs against its
// own simulator.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenCases,
    ::testing::Values(
        COpenCase{"OldFirmwareTakesTheDefaultCommunity", "127.0.0.2", {}, true, 0, 0, 0, false},
        COpenCase{"NewFirmwareAsksForThePassword", "127.0.0.4", {"vindle"}, true, 0, 0, 1, true},
        COpenCase{"BetaFirmwareIsNewFirmware", "127.0.0.3", {"vindle"}, true, 0, 0, 1, true},
        COpenCase{"WrongPasswordIsRefused",
                  "127.0.0.4",
                  {"wrong"},
                  false,
                  IDS_PASSWORD_REFUSED,
                  SNMP_RESULT_REFUSED,
                  1,
                  true},
        COpenCase{
            "CancelledPromptOpensNothing", "127.0.0.4", {std::nullopt}, false, 0, 0, 1, false},
        // The default community refused: its password was set, whatever the firmware says.
        COpenCase{
            "OldFirmwareWithAPasswordAsksForIt", "127.0.0.5", {"secret"}, true, 0, 0, 1, true},
        // Silence to the read community may be an agent without it: the password is tried.
        COpenCase{"SilentAddress",
                  "127.0.0.99",
                  {"vindle"},
                  false,
                  IDS_NO_ANSWER_WRONG_PASSWORD,
                  SNMP_RESULT_TIMEOUT,
                  1,
                  true},
        // With no password to be had the silence stays the outcome, and nobody is asked.
        COpenCase{"SilentAddressWithoutAPassword",
                  "127.0.0.99",
                  {},
                  false,
                  IDS_NO_ANSWER,
                  SNMP_RESULT_TIMEOUT,
                  0,
                  false},
        COpenCase{"NotAnAccessPointAddress",
                  "127.0.0.255",
                  {},
                  false,
                  IDS_INVALID_AP_ADDRESS,
                  0,
                  0,
                  false},
        COpenCase{
            "NotAnAddressAtAll", "ap.example", {}, false, IDS_INVALID_AP_ADDRESS, 0, 0, false}),
    [](const ::testing::TestParamInfo<COpenCase>& param) { return param.param.pszName; });

// Agents as many real ones are set up: "public" removed, or a community they do not know
// dropped without an answer.
class StrictAgents : public ::testing::Test {
protected:
    // Must be the first call of each test, because m_pSession stays null until it runs; the test's
    // flags are appended after the three access-point options.
    void Begin(const std::vector<std::string>& flags) {
        std::vector<std::string> args{"--duration", "120",
                                      "--ap",       "127.0.0.2,firmware=2.0",
                                      "--ap",       "127.0.0.3,firmware=1.3",
                                      "--ap",       "127.0.0.4,firmware=1.3,password=secret"};
        args.insert(args.end(), flags.begin(), flags.end());
        ASSERT_TRUE(m_sim.Start(args, m_nPort, FreeUdpPort()));
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        // The short timings: dropped requests cost a schedule each, and nothing here is timed.
        m_pSession =
            std::make_unique<CSession>(m_frontEnd, settings, ShortTimings(), TestMibPath());
        ASSERT_TRUE(m_pSession->IsReady());
    }

    int m_nPort = FreeUdpPort();
    CSimProcess m_sim;
    CRecordingFrontEnd m_frontEnd;
    std::unique_ptr<CSession> m_pSession;
};

TEST_F(StrictAgents, WithoutPublicThePasswordOpensAndAWrongOneMayGoUnanswered) {
    // Without public, old firmware too needs its password, so every case asks exactly once; a
    // wrong password is dropped unanswered, which comes back as a timeout reported as a silence
    // that a wrong password may explain.
    Begin({"--no-public", "--drop-bad-community"});
    struct Case {
        const char* pszName;
        const char* pszAddress;
        const char* pszPassword;
        unsigned nErrorId;
    };
    const Case cases[] = {
        {"new firmware", "127.0.0.2", "vindle", 0},
        {"old firmware", "127.0.0.3", "vindle", 0},
        {"old firmware with a password", "127.0.0.4", "secret", 0},
        {"wrong password", "127.0.0.2", "wrong", IDS_NO_ANSWER_WRONG_PASSWORD},
    };
    // SCOPED_TRACE tags each failure with the case's name; the one session opens the access points
    // one after another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CScriptedPasswords passwords({c.pszPassword});
        const COpenOutcome outcome = OpenAccessPoint(
            *m_pSession, {c.pszAddress, EAccess::Write, std::nullopt, {}}, passwords);
        EXPECT_EQ(outcome.m_bOk, c.nErrorId == 0);
        EXPECT_EQ(outcome.m_nErrorId, c.nErrorId);
        EXPECT_EQ(passwords.m_asked.size(), 1u);
        EXPECT_EQ(m_pSession->IsOpen(), c.nErrorId == 0);
        EXPECT_EQ(outcome.m_nSnmpError, c.nErrorId != 0 ? SNMP_RESULT_TIMEOUT : 0);
    }
}

TEST_F(StrictAgents, OldFirmwareThatDropsTheDefaultCommunityAsksForItsPassword) {
    Begin({"--drop-bad-community"});
    CScriptedPasswords passwords({"secret"});
    const COpenOutcome outcome =
        OpenAccessPoint(*m_pSession, {"127.0.0.4", EAccess::Write, std::nullopt, {}}, passwords);
    EXPECT_TRUE(outcome.m_bOk);
    EXPECT_EQ(passwords.m_asked.size(), 1u);
}

TEST_F(Operations, AListedFirmwareNeedsNoProbeAndACheckComesBeforeThePassword) {
    // A listed version (the third field) lets the open skip the probe, while connect and write
    // check are still confirmed and the version is reported as given.
    CScriptedPasswords passwords({"vindle"});
    COpenOutcome outcome = OpenAccessPoint(
        Session(), {"127.0.0.4", EAccess::Write, FirmwareVersionOf(2, 0), {}}, passwords);
    ASSERT_TRUE(outcome.m_bOk);
    EXPECT_FALSE(outcome.WasDone(EStep::Probe));
    EXPECT_TRUE(outcome.WasConfirmed(EStep::Connect));
    EXPECT_TRUE(outcome.WasConfirmed(EStep::WriteCheck));
    EXPECT_EQ(outcome.m_strFirmwareVersion, "2.0");

    // A command that needs new firmware is refused before any password is asked.
    CScriptedPasswords none;
    outcome = OpenAccessPoint(Session(),
                              {"127.0.0.2", EAccess::Write, std::nullopt,
                               [](const CFirmwareVersion& gates) { return !gates.m_bOldFirmware; }},
                              none);
    EXPECT_EQ(outcome.m_nErrorId, IDS_NEEDS_OTHER_FIRMWARE);
    EXPECT_EQ(outcome.m_strFirmwareVersion, "1.3");
    EXPECT_TRUE(none.m_asked.empty());
    EXPECT_FALSE(Session().IsOpen());
}

TEST_F(Operations, ReadAccessSkipsTheWriteCheckAndCloseForgetsThePassword) {
    // Read access needs no proof of writing, so the write check is never begun.
    const COpenOutcome outcome = Open("127.0.0.4", "vindle", EAccess::Read);
    ASSERT_TRUE(outcome.m_bOk);
    EXPECT_FALSE(outcome.WasDone(EStep::WriteCheck));
    EXPECT_TRUE(Session().Close());
    EXPECT_FALSE(Session().IsOpen());
    // Close clears the community the manager would send, so no later request carries the password.
    EXPECT_EQ(CSessionAccess::Manager(Session()).GetCommunity(), "");
    // After Close every operation is refused as not open.
    EXPECT_EQ(ReadSettings(Session()).m_nErrorId, IDS_NOT_OPEN);
}

// --- settings, password, restart, defaults ------------------------------------------------

TEST_F(Operations, ApplySettingsChecksEverythingBeforeItWrites) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    CAPConfig config = Read();
    const CAPConfig before = config;
    // None of the bad cases below may send a request; the count is compared once after the whole
    // loop.
    const long nRequests = Requests();
    // Each bad value is named by its field, so that a front end can say which to replace.
    const struct {
        // Spoils one field of a copy of the read settings; eCheck and eField are what the refusal
        // must name.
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
    // Each case starts from the untouched settings, so exactly one field is wrong at a time.
    for (const auto& c : cases) {
        CAPConfig bad = before;
        c.fnChange(bad);
        const CApplySettingsOutcome outcome = ApplySettings(Session(), bad);
        EXPECT_EQ(outcome.m_nErrorId, IDS_SETTINGS_INVALID);
        EXPECT_EQ(outcome.m_eRuleCheck, c.eCheck);
        EXPECT_EQ(outcome.m_eField, c.eField);
        // An empty m_done means no step was even begun.
        EXPECT_TRUE(outcome.m_done.empty());
    }
    EXPECT_EQ(Requests(), nRequests);

    // A valid change must confirm the write and then the restart; the access point then restarts,
    // so the check reads it through OpenWhenBack.
    config.m_strEssid = "lab";
    config.m_nChannel = 3;
    const CApplySettingsOutcome outcome = ApplySettings(Session(), config);
    ASSERT_TRUE(outcome.m_bOk);
    EXPECT_EQ(outcome.m_confirmed, (std::vector<EStep>{EStep::WriteSettings, EStep::Restart}));
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    EXPECT_EQ(Read().m_strEssid, "lab");
}

TEST_F(Operations, ChangePasswordChecksTheRuleAndTheFirmware) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    // Checked in turn: entries that differ, an empty one, 17 characters (too long) and a tab (a
    // bad character); each is refused by its own message id.
    EXPECT_EQ(ChangePassword(Session(), "one", "two").m_nErrorId, IDS_PASSWORDS_DIFFER);
    EXPECT_EQ(ChangePassword(Session(), "", "").m_nErrorId, IDS_PASSWORD_EMPTY);
    EXPECT_EQ(ChangePassword(Session(), std::string(17, 'p'), std::string(17, 'p')).m_nErrorId,
              IDS_PASSWORD_TOO_LONG);
    EXPECT_EQ(ChangePassword(Session(), "a\tb", "a\tb").m_nErrorId, IDS_PASSWORD_BAD_CHARACTER);
    const COutcome changed = ChangePassword(Session(), "caf\xE9", "caf\xE9");
    ASSERT_TRUE(changed.m_bOk);
    EXPECT_TRUE(changed.WasConfirmed(EStep::WritePassword));
    // The new password replaces the old at once: the old one is refused and the new one opens.
    EXPECT_EQ(Open("127.0.0.4", "vindle").m_nErrorId, IDS_PASSWORD_REFUSED);
    EXPECT_TRUE(Open("127.0.0.4", "caf\xE9").m_bOk);

    // Old firmware has no password to change: nothing is sent.
    ASSERT_TRUE(Open("127.0.0.2").m_bOk);
    // Old firmware is refused from its version alone, so the request count stays the same.
    const long nRequests = Requests();
    EXPECT_EQ(ChangePassword(Session(), "new", "new").m_nErrorId, IDS_NEEDS_OTHER_FIRMWARE);
    EXPECT_EQ(Requests(), nRequests);
}

TEST_F(Operations, DestructiveQuestionsDefaultToNoAndNoSendsNothing) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const long nRequests = Requests();
    // With no answer scripted the questions get no yes, so both operations are cancelled before
    // any request goes out.
    const COutcome reset = RestartAccessPoint(Session());
    const COutcome defaults = LoadFactoryDefaults(Session());
    EXPECT_TRUE(reset.m_bCancelled);
    EXPECT_TRUE(defaults.m_bCancelled);
    EXPECT_EQ(Requests(), nRequests);
    ASSERT_EQ(m_frontEnd.m_messages.size(), 2u);
    // Each question must have its second button, No, as the default, so that taking the default
    // sends nothing.
    for (const CShownMessage& question : m_frontEnd.m_messages)
        EXPECT_EQ(question.nStyle & MB_DEFAULT_MASK, static_cast<unsigned>(MB_DEFBUTTON2));

    // One yes is scripted before each call; the restart has to be waited out with OpenWhenBack
    // before the defaults can be loaded.
    m_frontEnd.m_answers = {IDYES};
    EXPECT_TRUE(RestartAccessPoint(Session()).WasConfirmed(EStep::Restart));
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    m_frontEnd.m_answers = {IDYES};
    EXPECT_TRUE(LoadFactoryDefaults(Session()).WasConfirmed(EStep::LoadDefaults));
}

// --- privacy ------------------------------------------------------------------------------

TEST_F(Operations, ApplyPrivacyWritesRestartsAndWaitsForTheAnswer) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    CPrivacyRequest request;
    request.m_nModeIndex = WEP_INDEX_128;
    request.m_bPassPhraseMode = true;
    request.m_strPassPhrase = "orvan lab";
    request.m_keys.fill("0000000000");
    std::vector<long long> polls;
    // The progress callback may only be reached while waiting for the restart, once per poll; any
    // other step reaching it fails the test.
    const CPrivacyOutcome outcome =
        ApplyPrivacy(Session(), request, [&](EStep eStep, long long nDone, long long) {
            EXPECT_EQ(eStep, EStep::WaitRestart);
            polls.push_back(nDone);
        });
    ASSERT_TRUE(outcome.m_bOk) << outcome.m_nErrorId;
    EXPECT_EQ(outcome.m_confirmed, (std::vector<EStep>{EStep::WriteKeys, EStep::WriteWepMode,
                                                       EStep::Restart, EStep::WaitRestart}));
    EXPECT_FALSE(polls.empty());
    EXPECT_EQ(outcome.m_applied.m_oWepMode, EWepMode::Bits128);
    // The first written key must be the one generated from the pass phrase; the outcome's key is
    // lowered first, so the comparison ignores its case.
    EXPECT_EQ(Lower(outcome.m_keys[0]), *Generate128BitKey("orvan lab"));

    const CPrivacyReadOutcome read = ReadPrivacy(Session());
    ASSERT_TRUE(read.m_bOk);
    EXPECT_EQ(read.m_privacy.m_eWepMode, EWepMode::Bits128);

    // 128-bit WEP needs firmware 1.4: nothing is sent to older firmware.
    ASSERT_TRUE(Open("127.0.0.2").m_bOk);
    const long nRequests = Requests();
    EXPECT_EQ(ApplyPrivacy(Session(), request).m_nErrorId, IDS_NEEDS_OTHER_FIRMWARE);
    EXPECT_EQ(Requests(), nRequests);
}

// An access point that stays silent after its restart: the wait gives up after its polls,
// and says that the new keys were written but the access point never answered.
TEST_F(Operations, ApplyPrivacyGivesUpWhenTheAccessPointStaysSilent) {
    // One attempt with a 50 ms step, and three polls 20 ms apart, keep the give-up quick; a
    // separate session carries these timings on the same network settings.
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
        // Its destructor resumes the simulator however the test body ends, a failed ASSERT
        // included, so a stopped simulator never outlives this test.
        ~CResume() { kill(nPid, SIGCONT); }
    } resume{m_sim.Pid()};
    long long nLastPoll = 0;
    const CPrivacyOutcome outcome =
        ApplyPrivacy(session, request, [&](EStep, long long nDone, long long nTotal) {
            // The simulator is stopped on the first poll, so the polls after it meet silence;
            // every report still gives a total of 3.
            if (nDone == 1)
                kill(m_sim.Pid(), SIGSTOP);
            EXPECT_EQ(nTotal, 3);
            nLastPoll = nDone;
        });
    EXPECT_FALSE(outcome.m_bOk);
    EXPECT_EQ(outcome.m_nErrorId, IDS_PRIVACY_WRITE_FAILED);
    EXPECT_EQ(outcome.m_nSnmpError, SNMP_RESULT_TIMEOUT);
    // The writes and the restart stay confirmed; only the wait is unconfirmed, after all three
    // polls, with a timeout as the SNMP error.
    EXPECT_TRUE(outcome.WasConfirmed(EStep::WriteWepMode));
    EXPECT_TRUE(outcome.WasConfirmed(EStep::Restart));
    EXPECT_TRUE(outcome.IsUnconfirmed(EStep::WaitRestart));
    EXPECT_EQ(outcome.m_nPolls, 3);
    EXPECT_EQ(nLastPoll, 3);
}

// A wait the user ends stops the operation at once: what was begun is said, nothing after
// it is sent, and nothing unconfirmed passes for done.
TEST_F(Operations, ACancelledWriteStopsBeforeTheRestart) {
    CTimings timings = FastTimings();
    // A one-second step makes each unanswered request wait long, so finishing under 500 ms can
    // come only from the cancel.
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
    // Stopped before the write, so the settings request goes out but is never answered.
    ASSERT_EQ(kill(m_sim.Pid(), SIGSTOP), 0);
    int nKeepAlives = 0;
    // The front end is asked during the wait; the fifth call answers cancel.
    m_frontEnd.m_fnCancel = [&] { return ++nKeepAlives >= 5; };
    const auto start = std::chrono::steady_clock::now();
    const CApplySettingsOutcome outcome = ApplySettings(session, config);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // Cleared before resuming, so nothing calls the callback after nKeepAlives, which it captures
    // by reference, goes out of scope.
    m_frontEnd.m_fnCancel = nullptr;
    kill(m_sim.Pid(), SIGCONT);
    EXPECT_FALSE(outcome.m_bOk);
    EXPECT_TRUE(outcome.m_bCancelled);
    EXPECT_TRUE(outcome.IsWaitCancelled());
    // The request left the host, so WroteAnything holds although it was never confirmed; nothing
    // after it, the restart included, was begun.
    EXPECT_TRUE(outcome.WroteAnything());
    EXPECT_TRUE(outcome.IsUnconfirmed(EStep::WriteSettings));
    EXPECT_FALSE(outcome.WasDone(EStep::Restart));
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

// After a restart the session opens the access point again with the password it had; one
// that stays silent is given up after the wait, and the session is closed.
TEST_F(Operations, ReopenAfterARestartKeepsThePasswordAndGivesUpOnSilence) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    // With true the restart succeeds without any scripted yes, unlike the unanswered restart of
    // the destructive-questions test.
    ASSERT_TRUE(RestartAccessPoint(Session(), true).m_bOk);
    // The reopen uses the password of the open before, confirms connect and write check, and
    // learns the firmware again (major 2).
    const COpenOutcome reopened = ReopenAccessPoint(Session());
    ASSERT_TRUE(reopened.m_bOk);
    EXPECT_EQ(reopened.m_confirmed, (std::vector<EStep>{EStep::Connect, EStep::WriteCheck}));
    EXPECT_TRUE(reopened.m_bPasswordEntered);
    EXPECT_EQ(reopened.m_firmware.m_nMajor, 2);
    EXPECT_TRUE(Session().IsOpen());
    EXPECT_EQ(Session().Address(), "127.0.0.4");
    EXPECT_TRUE(Session().PasswordEntered());

    struct CResume {
        pid_t nPid;
        ~CResume() { kill(nPid, SIGCONT); }
    } resume{m_sim.Pid()};
    ASSERT_EQ(kill(m_sim.Pid(), SIGSTOP), 0);
    const auto start = std::chrono::steady_clock::now();
    // With the simulator stopped the reopen waits at least its reopen wait, then gives up and
    // closes the session.
    const COpenOutcome silent = ReopenAccessPoint(Session());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    kill(m_sim.Pid(), SIGCONT);
    EXPECT_FALSE(silent.m_bOk);
    EXPECT_EQ(silent.m_nErrorId, IDS_NO_ANSWER);
    EXPECT_FALSE(Session().IsOpen());
    // The wait, and the connect under way when it ran out (four attempts of the short timings).
    const CTimings& timings = Session().Timings();
    EXPECT_GE(elapsed, std::chrono::milliseconds(timings.nReopenWaitMs));
    // The upper bound allows the connect still running when the wait ended, eleven request-timeout
    // steps, plus 500 ms of slack.
    EXPECT_LT(elapsed, std::chrono::milliseconds(timings.nReopenWaitMs +
                                                 11 * timings.nRequestTimeoutStepMs + 500));
    // With the session closed there is nothing left to reopen.
    EXPECT_EQ(ReopenAccessPoint(Session()).m_nErrorId, IDS_NOT_OPEN);
}

// --- MAC access control -------------------------------------------------------------------

TEST_F(Operations, AnEmptyTableWithTheFilterOnIsAskedBeforeAnythingIsWritten) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const long nRequests = Requests();
    // An empty table with the filter on is asked about first; with no scripted yes it is cancelled
    // before any step or request.
    CMacWriteOutcome outcome = ApplyMacAccess(Session(), true, std::vector<CMacAddress>{});
    EXPECT_TRUE(outcome.m_bCancelled);
    EXPECT_TRUE(outcome.m_done.empty());
    EXPECT_EQ(Requests(), nRequests);
    EXPECT_EQ(ReadMacAccess(Session()).m_obFilterOn, false);

    const std::vector<CMacAddress> table = {{0x00, 0x90, 0xD1, 0x00, 0x00, 0x31},
                                            {0x00, 0x90, 0xD1, 0x00, 0x00, 0x32}};
    std::vector<long long> progress;
    // The progress callback counts table entries written: two entries give 1, then 2.
    outcome = ApplyMacAccess(Session(), true, table,
                             [&](EStep, long long nDone, long long) { progress.push_back(nDone); });
    ASSERT_TRUE(outcome.m_bOk);
    EXPECT_EQ(progress, (std::vector<long long>{1, 2}));
    // Confirmed in order: the switch, the table, then the restart.
    EXPECT_EQ(outcome.m_confirmed,
              (std::vector<EStep>{EStep::WriteMacSwitch, EStep::WriteMacTable, EStep::Restart}));
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    const CMacAccessOutcome read = ReadMacAccess(Session());
    ASSERT_TRUE(read.m_bOk);
    EXPECT_EQ(read.m_obFilterOn, true);
    EXPECT_EQ(read.m_table, table);

    // Only the switch: the table stays.
    ASSERT_TRUE(ApplyMacAccess(Session(), false, std::nullopt).m_bOk);
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    EXPECT_EQ(ReadMacAccess(Session()).m_table, table);

    // The switch alone is one request; the table is not read.
    const long nBeforeFilter = Requests();
    const CMacAccessOutcome filter = ReadMacFilter(Session());
    ASSERT_TRUE(filter.m_bOk);
    EXPECT_EQ(filter.m_obFilterOn, false);
    EXPECT_TRUE(filter.m_table.empty());
    EXPECT_EQ(filter.m_confirmed, std::vector<EStep>{EStep::ReadMacSwitch});
    EXPECT_EQ(Requests(), nBeforeFilter + 1);

    ASSERT_TRUE(Open("127.0.0.2").m_bOk);
    EXPECT_EQ(ReadMacAccess(Session()).m_nErrorId, IDS_NEEDS_OTHER_FIRMWARE);
    EXPECT_EQ(ReadMacFilter(Session()).m_nErrorId, IDS_NEEDS_OTHER_FIRMWARE);
}

// --- backup and restore -------------------------------------------------------------------

TEST_F(Operations, BackupThenRestoreBringsTheSettingsBackAndRefusesANonBackup) {
    ASSERT_TRUE(Open("127.0.0.3").m_bOk);
    const CAPConfig before = Read();
    const std::string strFile = m_strDir + "/ap3.txt";
    const CBackupOutcome backup = BackupConfiguration(Session(), strFile);
    ASSERT_TRUE(backup.m_bOk) << backup.m_nErrorId;
    EXPECT_TRUE(backup.m_bMacFilterSaved);
    EXPECT_TRUE(backup.m_bMacTableSaved);
    EXPECT_TRUE(backup.WasConfirmed(EStep::WriteFile));
    struct stat info {};
    ASSERT_EQ(stat(strFile.c_str(), &info), 0);
    // Only the owner may read or write the backup file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    CAPConfig changed = before;
    changed.m_strEssid = "elsewhere";
    ASSERT_TRUE(ApplySettings(Session(), changed).m_bOk);
    ASSERT_TRUE(OpenWhenBack("127.0.0.3"));

    // Every key of this backup is valid, so the restore writes and restarts without showing a
    // question.
    const CRestoreOutcome restore = RestoreConfiguration(Session(), strFile);
    ASSERT_TRUE(restore.m_bOk) << restore.m_nErrorId << " "
                               << (restore.m_invalidKeys.empty() ? "" : restore.m_invalidKeys[0]);
    EXPECT_TRUE(restore.m_invalidKeys.empty());
    EXPECT_TRUE(restore.WasConfirmed(EStep::WriteSettings));
    EXPECT_TRUE(restore.WasConfirmed(EStep::Restart));
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    ASSERT_TRUE(OpenWhenBack("127.0.0.3"));
    EXPECT_EQ(Read().m_strEssid, before.m_strEssid);

    const std::string strNotes = m_strDir + "/notes.txt";
    // Key = value lines without the backup header are refused before any request.
    std::ofstream(strNotes) << "shopping list\r\nmilk = \"2\"\r\n";
    const long nRequests = Requests();
    EXPECT_EQ(RestoreConfiguration(Session(), strNotes).m_nErrorId, IDS_RESTORE_NOT_A_BACKUP);
    EXPECT_EQ(Requests(), nRequests);

    // A backup onto a folder is refused before the access point is asked anything.
    EXPECT_EQ(BackupConfiguration(Session(), m_strDir).m_nErrorId, IDS_BACKUP_TARGET_REFUSED);
    EXPECT_EQ(Requests(), nRequests);
}

// A fleet's run names and matches files by the MAC address it asked for: an access point
// that reports another when the backup or restore reads it gets no file and no write.
TEST_F(Operations, AnotherMacAddressThanTheRunAskedWritesNothing) {
    ASSERT_TRUE(Open("127.0.0.3").m_bOk);
    const std::string strFile = m_strDir + "/0090D1000003.cfg";
    // The expected MAC is given in lower case and still matches the upper-case address reported,
    // so the match ignores case.
    ASSERT_TRUE(
        BackupConfiguration(Session(), strFile, EBackupLinks::Protected, "00:90:d1:00:00:03")
            .m_bOk);

    const std::string strOther = m_strDir + "/0090D1000004.cfg";
    // Asking for another MAC: the reported one comes back in the outcome and no file is created.
    const CBackupOutcome backup =
        BackupConfiguration(Session(), strOther, EBackupLinks::Protected, "00:90:D1:00:00:04");
    EXPECT_EQ(backup.m_nErrorId, IDS_ACCESS_POINT_MAC_CHANGED);
    EXPECT_EQ(backup.m_strReportedMac, "00:90:D1:00:00:03");
    EXPECT_FALSE(std::filesystem::exists(strOther));

    CAPConfig changed = Read();
    changed.m_strEssid = "elsewhere";
    ASSERT_TRUE(ApplySettings(Session(), changed).m_bOk);
    ASSERT_TRUE(OpenWhenBack("127.0.0.3"));
    // The restore checks the address before writing: nothing goes out, and the ESSID keeps the
    // value set just before.
    const CRestoreOutcome restore = RestoreConfiguration(Session(), strFile, "00:90:D1:00:00:04");
    EXPECT_EQ(restore.m_nErrorId, IDS_ACCESS_POINT_MAC_CHANGED);
    EXPECT_EQ(restore.m_strReportedMac, "00:90:D1:00:00:03");
    EXPECT_FALSE(restore.WroteAnything());
    EXPECT_EQ(Read().m_strEssid, "elsewhere");
}

// Files that are no backup are refused before the access point is asked anything; so are
// backup targets that are no file.
TEST_F(Operations, WhatIsNoBackupIsRefusedBeforeTheAccessPointIsAsked) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const long nRequests = Requests();
    // Empty bytes, the header alone, a backup with LF line endings and notes without the header
    // are each refused as no backup.
    for (const std::string& strBytes :
         {std::string(), std::string("[Brisca Backup Configuration]\r\n"),
          std::string("[Brisca Backup Configuration]\nSSID = \"x\"\nChannel = \"6\"\n"),
          std::string("just some notes\r\nabout = \"nothing\"\r\n")}) {
        const std::string strPath = m_strDir + "/notes.txt";
        std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strBytes;
        EXPECT_EQ(RestoreConfiguration(Session(), strPath).m_nErrorId, IDS_RESTORE_NOT_A_BACKUP);
    }
    // A missing file is no backup either, and the outcome keeps the system error, no such file or
    // directory.
    const CRestoreOutcome missing = RestoreConfiguration(Session(), m_strDir + "/none.txt");
    EXPECT_EQ(missing.m_nErrorId, IDS_RESTORE_NOT_A_BACKUP);
    EXPECT_EQ(missing.m_fileError, std::make_error_code(std::errc::no_such_file_or_directory));

    const std::string strPipe = m_strDir + "/pipe.txt";
    // A FIFO is not a regular file, so it is refused as a backup target with the file error kept,
    // before the access point is asked.
    ASSERT_EQ(mkfifo(strPipe.c_str(), 0600), 0);
    const CBackupOutcome pipe = BackupConfiguration(Session(), strPipe);
    EXPECT_EQ(pipe.m_nErrorId, IDS_BACKUP_TARGET_REFUSED);
    EXPECT_TRUE(pipe.m_fileError);
    EXPECT_EQ(Requests(), nRequests);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

// A backup that cannot read the settings leaves the old file as it was.
TEST_F(Operations, AFailedReadLeavesTheOldBackup) {
    // The short timings: the silent reads cost a schedule each, and nothing here is timed.
    CSession session(m_frontEnd, Session().Settings(), ShortTimings(), TestMibPath());
    CScriptedPasswords passwords({"vindle"});
    ASSERT_TRUE(
        OpenAccessPoint(session, {"127.0.0.4", EAccess::Write, std::nullopt, {}}, passwords).m_bOk);
    const std::string strFile = m_strDir + "/old.txt";
    std::ofstream(strFile) << "old contents";
    // Stopping the simulator makes the settings read time out.
    ASSERT_EQ(kill(m_sim.Pid(), SIGSTOP), 0);
    const CBackupOutcome outcome = BackupConfiguration(session, strFile);
    kill(m_sim.Pid(), SIGCONT);
    EXPECT_EQ(outcome.m_nErrorId, IDS_READ_CONFIG_FAILED);
    EXPECT_EQ(outcome.m_nSnmpError, SNMP_RESULT_TIMEOUT);
    EXPECT_TRUE(outcome.IsUnconfirmed(EStep::ReadSettings));
    std::ifstream in(strFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old contents");
    // The folder still holds one entry, the old file, so the failed backup left no partial or
    // temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_strDir),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(Operations, AnIncompleteRestoreAsksWithCancelAsTheDefault) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::string strFile = m_strDir + "/part.txt";
    // The file holds only an SSID and a channel of 99.
    std::ofstream(strFile, std::ios::binary)
        << "[Brisca Backup Configuration]\r\nSSID = \"half\"\r\nChannel = \"99\"\r\n";
    const long nRequests = Requests();
    const CRestoreOutcome outcome = RestoreConfiguration(Session(), strFile);
    EXPECT_TRUE(outcome.m_bCancelled);
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    // The default is the second button, Cancel, so taking the default writes nothing.
    EXPECT_EQ(m_frontEnd.m_messages[0].nStyle & MB_DEFAULT_MASK,
              static_cast<unsigned>(MB_DEFBUTTON2));
    // Only the current settings were read.
    EXPECT_EQ(Requests(), nRequests + 3);
    // The keys found wanting are listed; the first is AP_Name, which this file does not hold.
    EXPECT_EQ(outcome.m_invalidKeys.front(), "AP_Name");
}

// --- firmware -----------------------------------------------------------------------------

TEST_F(Operations, AnImageIsReadCheckedAndSent) {
    const std::string strImage = m_strDir + "/fw.rom";
    std::string strError;
    // A valid 2.1 image of 1500 bytes; the failing cases below are built from it.
    ASSERT_TRUE(sim::WriteFirmwareImage("2.1", 1500, strImage, strError)) << strError;

    struct CImageCase {
        std::string strPath;
        std::string strApFirmware;
        unsigned nErrorId;
    };
    const std::string strLater = m_strDir + "/fw15.rom";
    ASSERT_TRUE(sim::WriteFirmwareImage("1.5", 1500, strLater, strError)) << strError;
    const std::string strCfg = m_strDir + "/settings.cfg";
    // The same bytes under a .cfg name are refused as a configuration file, so the name alone
    // decides that case.
    std::filesystem::copy_file(strImage, strCfg);
    const std::string strPipe = m_strDir + "/pipe.rom";
    ASSERT_EQ(mkfifo(strPipe.c_str(), 0600), 0);
    const std::string strEmpty = m_strDir + "/empty.rom";
    // Flushing the unnamed stream creates the file with no bytes at all.
    std::ofstream(strEmpty).flush();
    const std::string strText = m_strDir + "/notes.rom";
    std::ofstream(strText) << "not firmware at all";
    std::string strBytes;
    {
        std::ifstream in(strImage, std::ios::binary);
        strBytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string strBadSum = m_strDir + "/badsum.rom";
    // Flipping the lowest bit of the last byte keeps the size but breaks the checksum.
    strBytes.back() = static_cast<char>(strBytes.back() ^ 1);
    std::ofstream(strBadSum, std::ios::binary) << strBytes;
    // Each case expects its own error id; the 1.5 image is refused for an access point running
    // 1.3, while the good image is accepted for 2.0.
    for (const CImageCase& c : std::vector<CImageCase>{{strCfg, "2.0", IDS_IMAGE_IS_CONFIGURATION},
                                                       {strPipe, "2.0", IDS_IMAGE_FILE_UNREADABLE},
                                                       {m_strDir, "2.0", IDS_IMAGE_FILE_UNREADABLE},
                                                       {strEmpty, "2.0", IDS_IMAGE_BAD_SIZE},
                                                       {strText, "2.0", IDS_IMAGE_NO_VERSION},
                                                       {strBadSum, "2.0", IDS_IMAGE_BAD_CHECKSUM},
                                                       {strLater, "1.3", IDS_IMAGE_VERSION_REFUSED},
                                                       {strImage, "2.0", 0}}) {
        SCOPED_TRACE(c.strPath);
        const CImageOutcome image = LoadFirmwareImage(c.strPath, c.strApFirmware);
        EXPECT_EQ(image.m_nErrorId, c.nErrorId);
        EXPECT_EQ(image.m_bOk, c.nErrorId == 0);
    }

    // The rule with both versions for the front ends' words; an unknown version is sent.
    const CImageOutcome loaded = LoadFirmwareImage(strImage, "2.0");
    EXPECT_EQ(ImageVersionText(loaded), "2.1");
    // DecideUpgrade compares the image's version with the running one: an older image is a
    // downgrade, the same version is skipped, and an unknown running version or an image without a
    // version is sent.
    const CUpgradeDecision older = DecideUpgrade(loaded, "2.2", {});
    EXPECT_EQ(older.m_eAction, EUpgradeAction::RefuseDowngrade);
    EXPECT_EQ(older.m_strImageVersion, "2.1");
    EXPECT_EQ(older.m_strApFirmware, "2.2");
    EXPECT_EQ(DecideUpgrade(loaded, "2.1", {}).m_eAction, EUpgradeAction::SkipInstalled);
    EXPECT_EQ(DecideUpgrade(loaded, "", {}).m_eAction, EUpgradeAction::Send);
    EXPECT_EQ(DecideUpgrade(LoadFirmwareImage(strText, "2.0"), "9.9", {}).m_eAction,
              EUpgradeAction::Send);
    // An image without a version gives empty text.
    EXPECT_EQ(ImageVersionText(LoadFirmwareImage(strText, "2.0")), "");

    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    // Older firmware and the version the access point runs are not sent without leave.
    const std::string strOlder = m_strDir + "/fw13.rom";
    const std::string strSame = m_strDir + "/fw20.rom";
    ASSERT_TRUE(sim::WriteFirmwareImage("1.3", 1500, strOlder, strError)) << strError;
    ASSERT_TRUE(sim::WriteFirmwareImage("2.0", 1500, strSame, strError)) << strError;
    // On the opened 2.0 access point a 1.3 image is refused before any step, and its decision is
    // marked as losing protection.
    const CUpgradeOutcome refused =
        UpgradeFirmware(Session(), LoadFirmwareImage(strOlder, Session().FirmwareVersion()), {});
    EXPECT_FALSE(refused.m_bOk);
    EXPECT_EQ(refused.m_nErrorId, IDS_IMAGE_OLDER_FIRMWARE);
    EXPECT_EQ(refused.m_decision.m_eAction, EUpgradeAction::RefuseDowngrade);
    EXPECT_TRUE(refused.m_decision.m_bLosesProtection);
    EXPECT_EQ(refused.m_decision.m_strApFirmware, "2.0");
    EXPECT_TRUE(refused.m_done.empty());
    // The installed version counts as success with no step done.
    const CUpgradeOutcome installed =
        UpgradeFirmware(Session(), LoadFirmwareImage(strSame, Session().FirmwareVersion()), {});
    EXPECT_TRUE(installed.m_bOk);
    EXPECT_EQ(installed.m_decision.m_eAction, EUpgradeAction::SkipInstalled);
    EXPECT_TRUE(installed.m_done.empty());

    const CImageOutcome image = LoadFirmwareImage(strImage, Session().FirmwareVersion());
    ASSERT_TRUE(image.m_bOk);
    ASSERT_TRUE(image.m_version);
    EXPECT_EQ(image.m_version->nMinor, 1);
    long long nLastProgress = 0;
    const CUpgradeOutcome upgrade =
        UpgradeFirmware(Session(), image, {}, [&](EStep, long long nDone, long long nTotal) {
            EXPECT_EQ(nTotal, 1500);
            nLastProgress = nDone;
        });
    ASSERT_TRUE(upgrade.m_bOk) << upgrade.m_nErrorId;
    EXPECT_EQ(nLastProgress, 1500);
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    // After the restart the reopened session reports the new version.
    EXPECT_EQ(Session().FirmwareVersion(), "2.1");
}

} // namespace
} // namespace orvan::test
