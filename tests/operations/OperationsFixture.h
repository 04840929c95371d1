// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The simulator with four access points and a session on it, shared by the operation tests.

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "operations/OpenAccessPoint.h"
#include "operations/SessionAccess.h"
#include "operations/Settings.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"

namespace orvan::test {

// A password source that answers from a list and counts the questions.
class CScriptedPasswords : public IPasswordSource {
public:
    explicit CScriptedPasswords(std::vector<std::optional<std::string>> answers = {})
        : m_answers(std::move(answers)) {}
    std::optional<std::string> Password(const std::string& strAddress) override {
        m_asked.push_back(strAddress);
        if (m_asked.size() > m_answers.size())
            return std::nullopt;
        return m_answers[m_asked.size() - 1];
    }
    // A source without answers is one that has no password at all (no file, no terminal).
    bool CanGivePassword() const override { return !m_answers.empty(); }
    // Set: a file or the environment, not a prompt.
    bool KnowsPasswordWithoutAsking() const override { return m_bKnown; }
    std::vector<std::optional<std::string>> m_answers;
    bool m_bKnown = false;
    std::vector<std::string> m_asked;
};

class Operations : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> args = {"--duration",   "120",
                                         "--restart-ms", "200",
                                         "--ap",         "127.0.0.2,firmware=1.3",
                                         "--ap",         "127.0.0.3,firmware=1.4b.2",
                                         "--ap",         "127.0.0.4,firmware=2.0",
                                         "--ap",         "127.0.0.5,firmware=1.3,password=secret"};
        args.insert(args.end(), m_simArgs.begin(), m_simArgs.end());
        // Every set request is logged: tests compare what was written with what was planned.
        ASSERT_TRUE(m_sim.StartWithSetLog(args, m_nPort, m_nTftpPort));
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        settings.nTftpPort = m_nTftpPort;
        settings.strDiscoveryAddress = "127.255.255.255";
        m_pSession = std::make_unique<CSession>(m_frontEnd, settings, FastTimings(), TestMibPath());
        ASSERT_TRUE(m_pSession->IsReady());
        ASSERT_TRUE(m_folder.IsValid());
        m_strDir = m_folder.Folder().string();
    }

    CSession& Session() { return *m_pSession; }
    long Requests() { return CSessionAccess::Manager(Session()).GetNextRequestId(); }

    COpenOutcome Open(const std::string& strAddress, std::optional<std::string> password = "vindle",
                      EAccess eAccess = EAccess::Write) {
        CScriptedPasswords passwords({std::move(password)});
        return OpenAccessPoint(Session(), {strAddress, eAccess, std::nullopt, {}}, passwords);
    }
    // Opens again once the access point answers after a restart.
    bool OpenWhenBack(const std::string& strAddress, const std::string& strPassword = "vindle") {
        for (int i = 0; i < 40; ++i) {
            if (Open(strAddress, strPassword).m_bOk)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    CAPConfig Read() {
        const CSettingsOutcome read = ReadSettings(Session());
        EXPECT_TRUE(read.m_bOk);
        return read.m_config;
    }

    // More simulator options, set by a fixture before this SetUp runs.
    std::vector<std::string> m_simArgs;
    int m_nPort = FreeUdpPort();
    int m_nTftpPort = FreeUdpPort();
    CSimProcess m_sim;
    CRecordingFrontEnd m_frontEnd;
    std::unique_ptr<CSession> m_pSession;
    CTempFolder m_folder;
    std::string m_strDir;
};

// Agents as many real ones are set up: "public" removed, or a community they do not know
// dropped without an answer.
class StrictAgents : public ::testing::Test {
protected:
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

} // namespace orvan::test
