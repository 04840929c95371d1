// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/CliEnvironment.h"
#include "snmp/ApTypes.h"
#include "snmp/SnmpCodec.h"
#include "support/ProcessRunner.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"
#include "support/UdpSocket.h"

// Running orvanap-cli against the simulator: in this process through RunCli (the same
// code main runs, with captured streams), or as the real program in a child process.

namespace orvan::test {

using CCliResult = CProgramRun;

// A write's output begins with its own sentence; the plan's items, the read-back and the
// snapshot follow it. Its JSON result without those three members.
inline bool StartsWith(const std::string& strText, const std::string& strStart) {
    return strText.rfind(strStart, 0) == 0;
}
nlohmann::json WithoutWriteReport(nlohmann::json value);

// orvanap-cli in this process, short timings (or the ones given), no terminal, the
// password (if any) in the environment.
CCliResult RunCliInProcess(const std::vector<std::string>& args,
                           const std::optional<std::string>& password = std::nullopt,
                           const cli::CCliEnvironment* pEnvironment = nullptr,
                           const std::optional<CTimings>& oTimings = std::nullopt);

// The orvanap-cli program in a child process with these environment variables; killed
// after nTimeoutMs.
CCliResult RunCliProgram(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment,
                         int nTimeoutMs = 60000);

// Passes requests to one of the simulator's access points and brings its answers back,
// so that an answer can be changed on the way.
class CSimProxy {
public:
    CSimProxy(const std::string& strAddress, int nSimPort)
        : m_socket("127.0.0.1", 0, {.bNonBlocking = false}), m_strSim(strAddress),
          m_nSimPort(nSimPort) {}

    std::optional<CSnmpPdu> Ask(const CSnmpPdu& request) {
        std::vector<uint8_t> bytes;
        std::string strError;
        if (!EncodeSnmpPdu(request, bytes, strError) ||
            !m_socket.SendTo(m_strSim, m_nSimPort, bytes))
            return std::nullopt;
        const std::optional<std::vector<uint8_t>> received = m_socket.Receive(2000);
        CSnmpPdu answer;
        if (!received || received->empty() ||
            !DecodeSnmpPdu(received->data(), received->size(), answer))
            return std::nullopt;
        return answer;
    }

private:
    CUdpSocket m_socket;
    std::string m_strSim;
    int m_nSimPort = 0;
};

// The simulator with its three default access points (127.0.0.2 firmware 1.3,
// 127.0.0.3 1.4b.2 "AP-3", 127.0.0.4 2.0 "AP-4", password "vindle"), or the ones given,
// on a free port for each test, restarting in 100 ms.
class CCliSimTest : public ::testing::Test {
protected:
    // Each test keeps its journal in a folder of its own (m_state/orvanap/journal).
    CCliSimTest();
    ~CCliSimTest() override;

    // With bSetLog, the simulator logs every set request (m_sim.LoggedSets()).
    void StartSim(const std::vector<std::string>& extraArgs = {}, bool bSetLog = false);
    void SetUp() override { StartSim(); }

    // orvanap-cli --port <the simulator's port> args...
    CCliResult Cli(std::vector<std::string> args,
                   const std::optional<std::string>& password = std::string("vindle"));
    // The same with an environment of the test's own (a scripted terminal, say).
    CCliResult Cli(std::vector<std::string> args, const cli::CCliEnvironment& environment);
    // show --json, parsed field by field as text ("null" for null).
    std::map<std::string, std::string> Show(const std::string& strAddress,
                                            const std::string& strPassword = "vindle");
    // The privacy settings as the access point holds them, keys included.
    CPrivacySettings ReadPrivacy(const std::string& strAddress,
                                 const std::string& strPassword = "vindle");

    int m_nPort = 0;
    int m_nTftpPort = 0;
    CSimProcess m_sim;
    // Timings of the test's own for every Cli() run; the short ones when empty.
    std::optional<CTimings> m_oTimings;
    CTempFolder m_state;
    std::string JournalFolder() const { return m_state.Path("orvanap/journal"); }

private:
    std::string m_strOuterStateHome;
};

} // namespace orvan::test
