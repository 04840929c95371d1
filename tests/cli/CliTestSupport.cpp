// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliTestSupport.h"

#include <algorithm>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/Cli.h"
#include "snmp/SnmpManager.h"

namespace orvan::test {

// Each of the three report members is erased by key. Erasing a key the object lacks does nothing,
// so a result without any of them comes back unchanged. The parameter is taken by value, so the
// caller's JSON keeps its members.
nlohmann::json WithoutWriteReport(nlohmann::json value) {
    for (const char* pszKey : {"plan", "verify", "snapshot"})
        value.erase(pszKey);
    return value;
}

// A given environment is copied whole, and the password argument is then not used. Without one, a
// default environment carries only the password. Either way fast timings are switched on, and
// timings passed here replace whatever the environment held.
CCliResult RunCliInProcess(const std::vector<std::string>& args,
                           const std::optional<std::string>& password,
                           const cli::CCliEnvironment* pEnvironment,
                           const std::optional<CTimings>& oTimings) {
    cli::CCliEnvironment environment;
    if (pEnvironment)
        environment = *pEnvironment;
    else
        environment.oPassword = password;
    environment.bFastTimings = true;
    if (oTimings)
        environment.oTimings = oTimings;
    // The first entry is the program name, so the arguments start at index 1 as main would see
    // them. The pointers point into args, which lives until RunCli has returned.
    std::vector<const char*> argv = {"orvanap-cli"};
    for (const std::string& strArg : args)
        argv.push_back(strArg.c_str());
    std::ostringstream out;
    std::ostringstream err;
    CCliResult result;
    // Both streams are string streams, so each run's output and errors are captured apart from the
    // test process's own and from every other run.
    result.nStatus = cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err, environment);
    result.strOut = out.str();
    result.strErr = err.str();
    return result;
}

// The child's argument list starts with the built program's path. Its environment list holds a
// fixed PATH followed by each given variable as NAME=value.
CCliResult RunCliProgram(const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& environment, int nTimeoutMs) {
    std::vector<std::string> argv = {CliProgramPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envText = {"PATH=/usr/bin:/bin"};
    for (const auto& [strName, strValue] : environment)
        envText.push_back(strName + "=" + strValue);
    return RunProgram({argv, envText}, nTimeoutMs);
}

// The state home in use is saved before it is pointed at this test's temporary folder. The
// destructor puts it back.
CCliSimTest::CCliSimTest() : m_strOuterStateHome(TestStateHome()) {
    SetTestStateHome(m_state.Folder().string());
}

CCliSimTest::~CCliSimTest() {
    SetTestStateHome(m_strOuterStateHome);
}

// Any simulator already running is stopped first, so a test may call StartSim again with other
// arguments. Each start takes two newly chosen UDP ports.
void CCliSimTest::StartSim(const std::vector<std::string>& extraArgs, bool bSetLog) {
    m_sim.Stop();
    m_nPort = FreeUdpPort();
    m_nTftpPort = FreeUdpPort();
    std::vector<std::string> args = {"--duration", "240"};
    // A test's own restart time takes the place of the short one.
    if (std::ranges::find(extraArgs, "--restart-ms") == extraArgs.end())
        args.insert(args.end(), {"--restart-ms", "100"});
    // The test's own arguments come after the defaults.
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // ASSERT_TRUE returns from StartSim when the start fails. Called from SetUp, that fatal
    // failure keeps the test body from running.
    ASSERT_TRUE(bSetLog ? m_sim.StartWithSetLog(args, m_nPort, m_nTftpPort)
                        : m_sim.Start(args, m_nPort, m_nTftpPort));
}

CCliResult CCliSimTest::Cli(std::vector<std::string> args,
                            const std::optional<std::string>& password) {
    // The port goes first, in front of the subcommand, as a global option.
    args.insert(args.begin(), {"--port", std::to_string(m_nPort)});
    return RunCliInProcess(args, password, nullptr, m_oTimings);
}

CCliResult CCliSimTest::Cli(std::vector<std::string> args,
                            const cli::CCliEnvironment& environment) {
    args.insert(args.begin(), {"--port", std::to_string(m_nPort)});
    return RunCliInProcess(args, std::nullopt, &environment, m_oTimings);
}

// Any value that is not a string is stored as its JSON text, so channel 14 reads "14", true reads
// "true" and null reads "null". When show fails, the failure is recorded and an empty map comes
// back.
std::map<std::string, std::string> CCliSimTest::Show(const std::string& strAddress,
                                                     const std::string& strPassword) {
    const CCliResult result = Cli({"--json", "show", strAddress}, strPassword);
    std::map<std::string, std::string> fields;
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    if (result.nStatus != 0)
        return fields;
    const nlohmann::json object = nlohmann::json::parse(result.strOut);
    for (const auto& [strKey, value] : object.items())
        fields[strKey] = value.is_string() ? value.get<std::string>() : value.dump();
    return fields;
}

// Reads through CSnmpManager directly instead of the command line, so the WEP keys come back as
// the access point holds them and not as any command prints them. If the connection fails, a
// default-constructed value is returned after the recorded failures.
CPrivacySettings CCliSimTest::ReadPrivacy(const std::string& strAddress,
                                          const std::string& strPassword) {
    CRecordingFrontEnd frontEnd;
    CNetworkSettings settings;
    settings.nAgentPort = m_nPort;
    CSnmpManager manager(frontEnd, settings, FastTimings(), TestMibPath());
    CPrivacySettings privacy;
    EXPECT_TRUE(manager.ConnectToAgent(strAddress, strPassword));
    EXPECT_TRUE(Take(manager.GetPrivacySettings(), privacy));
    return privacy;
}

} // namespace orvan::test
