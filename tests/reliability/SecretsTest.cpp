// SPDX-License-Identifier: GPL-3.0-or-later
// Secrets: the discovery broadcast carries the read community only; no option takes a
// password, pass phrase or key; the process list of a running orvanap-cli, its JSON and
// its messages hold none; the backup file is its owner's alone, whatever the umask.
// (tests/cli/CliSecretsTest.cpp checks the output of the other commands.)

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ReliabilitySupport.h"
#include "cli/ExitStatus.h"
#include "snmp/SnmpCodec.h"
#include "snmp/SnmpManager.h"

namespace orvan::test {
namespace {

const std::string PASSWORD = "Sup3r-Secret";

bool HoldsBytes(const std::vector<uint8_t>& bytes, const std::string& strText) {
    return std::search(bytes.begin(), bytes.end(), strText.begin(), strText.end()) != bytes.end();
}

// An access point at 127.0.0.5 with firmware 2.0 that takes only PASSWORD for writes.
std::vector<CSnmpPdu> AnswerAsAccessPoint(const CSnmpPdu& request) {
    CSnmpPdu response = MakeResponse(request);
    if (request.nType == PDU_SET && request.strCommunity != PASSWORD)
        response.nErrorStatus = SNMP_AUTHORIZATION_ERROR;
    if (request.nType == PDU_GET && request.vars.size() == 2) {
        response.vars[0] = TextVar(request.vars[0].oid, "Fake AP (Version 2.0)");
        response.vars[1] = IntVar(request.vars[1].oid, 6);
    }
    return {response};
}

TEST(Secrets, DiscoveryBroadcastCarriesOnlyTheReadCommunity) {
    const int nPort = FreeUdpPort();
    CFakeAgent agent("127.0.0.5", nPort);
    agent.SetHandler(AnswerAsAccessPoint);
    // Hears the broadcast and answers nothing.
    CFakeAgent listener("127.0.0.6", nPort, true);
    listener.SetHandler([](const CSnmpPdu&) { return std::vector<CSnmpPdu>{}; });

    CRecordingFrontEnd frontEnd;
    frontEnd.m_fnOnIdle = [&] { agent.Serve(); };
    CNetworkSettings settings;
    settings.nAgentPort = nPort;
    settings.strDiscoveryAddress = "127.255.255.255";
    CSnmpManager manager(frontEnd, settings, FastTimings(), TestMibPath());
    ASSERT_TRUE(manager.ConnectToAgent("127.0.0.5", PASSWORD));
    ASSERT_TRUE(manager.CheckWriteAccess());
    // The write check's get and set go to the access point with its password.
    ASSERT_EQ(agent.m_requests.size(), 3u);
    EXPECT_EQ(agent.m_requests[1].strCommunity, PASSWORD);
    EXPECT_EQ(agent.m_requests[2].strCommunity, PASSWORD);

    std::vector<CAPEntry> entries;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(manager.DiscoverAccessPoints(entries));
    listener.Serve();
    // The same broadcast from orvanap-cli, with the password in a file and in the
    // environment.
    const CTempFile passwordFile(PASSWORD + "\n");
    const CCliResult result =
        RunCliProgram({"--port", std::to_string(nPort), "--discovery-address", "127.255.255.255",
                       "--password-file", passwordFile.Path(), "discover", "--polls", "2"},
                      {{"ORVANAP_FAST_TIMINGS", "1"}, {"ORVANAP_PASSWORD", PASSWORD}}, 20000);
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    listener.Serve();

    ASSERT_EQ(listener.m_requests.size(), 5u);
    for (const CSnmpPdu& request : listener.m_requests) {
        EXPECT_EQ(request.nType, PDU_GET);
        EXPECT_EQ(request.strCommunity, "public");
        for (const CSnmpVarBind& var : request.vars)
            EXPECT_FALSE(HoldsBytes(var.bytes, PASSWORD));
    }
}

// The option names a help text lists.
std::vector<std::string> OptionNames(const std::string& strHelp) {
    std::vector<std::string> names;
    const std::regex option(R"(^\s+(-[A-Za-z0-9]\s*,\s*)?(--[A-Za-z0-9-]+))");
    std::istringstream lines(strHelp);
    for (std::string strLine; std::getline(lines, strLine);) {
        std::smatch match;
        if (std::regex_search(strLine, match, option))
            names.push_back(match[2]);
    }
    return names;
}

TEST(Secrets, NoOptionTakesASecret) {
    std::vector<std::string> names;
    for (const char* pszCommand : {"", "discover", "show", "set", "wep", "mac", "passwd", "reset",
                                   "defaults", "backup", "restore", "upgrade"}) {
        std::vector<std::string> args;
        if (*pszCommand)
            args.push_back(pszCommand);
        args.push_back("--help");
        const CCliResult result = RunCliInProcess(args);
        ASSERT_EQ(result.nStatus, 0) << pszCommand;
        for (const std::string& strName : OptionNames(result.strOut))
            names.push_back(strName);
    }
    // The help texts were read: these options are there.
    for (const char* pszExpected : {"--password-file", "--passphrase-file", "--keys-file",
                                    "--new-password-file", "--default-key", "--ssid"})
        EXPECT_NE(std::find(names.begin(), names.end(), pszExpected), names.end()) << pszExpected;
    const std::regex secretWord("pass|key|secret|community|wep", std::regex::icase);
    for (const std::string& strName : names) {
        if (!std::regex_search(strName, secretWord))
            continue;
        // A file that holds the secret (the password map is a file of them), or the number
        // of the key to send with.
        EXPECT_TRUE(strName.ends_with("-file") || strName == "--password-map" ||
                    strName == "--default-key")
            << strName;
    }

    // Nothing listens on this port: a command that sent anything would end with 4, not 2.
    const std::string strPort = std::to_string(FreeUdpPort());
    const std::vector<std::vector<std::string>> attempts = {
        {"show", "127.0.0.5", "--password", PASSWORD},
        {"--password=" + PASSWORD, "show", "127.0.0.5"},
        {"show", "127.0.0.5", "-p", PASSWORD},
        {"show", "127.0.0.5", "--community", PASSWORD},
        {"show", "127.0.0.5", PASSWORD},
        {"wep", "127.0.0.5", "64", "--key", "C0FFEE1234"},
        {"wep", "127.0.0.5", "64", "--passphrase", "correct horse"},
        {"wep", "127.0.0.5", "64", "C0FFEE1234"},
        {"passwd", "127.0.0.5", "--new-password", PASSWORD},
        {"passwd", "127.0.0.5", PASSWORD},
    };
    for (std::vector<std::string> args : attempts) {
        args.insert(args.begin(), {"--port", strPort});
        const CCliResult result = RunCliInProcess(args, PASSWORD);
        EXPECT_EQ(result.nStatus, cli::EXIT_USAGE) << args[3] << "\n" << result.strErr;
        EXPECT_EQ(result.strOut, "");
        // The usage error names the unexpected options, never the words after them.
        for (const std::string& strSecret : {PASSWORD, std::string("C0FFEE1234"),
                                             std::string("correct horse"), std::string("correct")})
            EXPECT_EQ(result.strErr.find(strSecret), std::string::npos) << result.strErr;
    }
}

// Reads /proc/<pid>/cmdline, NULs as blanks.
std::string CommandLineOf(pid_t nPid) {
    std::ifstream file("/proc/" + std::to_string(nPid) + "/cmdline", std::ios::binary);
    std::string strText((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::replace(strText.begin(), strText.end(), '\0', ' ');
    return strText;
}

using SecretsOnTheSimulator = CTappedSimTest;

TEST_F(SecretsOnTheSimulator, ProcessListShowsNoSecretWhileTheCommandWaits) {
    const std::string strNew = "N3w-Secret";
    const std::string strPhrase = "correct horse battery";
    const std::string strKey = "DEADBEEF0123456789ABCDEF42";
    const CTempFile passwordFile("vindle\n");
    const CTempFile newPasswordFile(strNew + "\n");
    const CTempFile phraseFile(strPhrase + "\n");
    const CTempFile keysFile(strKey + "\n");
    const std::string strPort = std::to_string(m_pTap->SnmpPort());
    const std::vector<std::vector<std::string>> commands = {
        {"show", "127.0.0.4"},
        {"passwd", "127.0.0.4", "--new-password-file", newPasswordFile.Path()},
        {"wep", "127.0.0.4", "64", "--passphrase-file", phraseFile.Path()},
        {"wep", "127.0.0.4", "128", "--keys-file", keysFile.Path()},
    };
    for (std::vector<std::string> args : commands) {
        SCOPED_TRACE(args[0]);
        // The access point answers the read community, then goes silent when the
        // password comes: the command holds every secret it read while it waits.
        m_pTap->FreezeAt(RequestFor(PDU_GET, "sysDescr", 2));
        args.insert(args.begin(), {"--port", strPort, "--password-file", passwordFile.Path()});
        const pid_t nPid = StartCli(args);
        ASSERT_GT(nPid, 0);
        const bool bWaiting = m_pTap->WaitFired(10000);
        const std::string strCommandLine = CommandLineOf(nPid);
        EXPECT_EQ(WaitForExit(nPid, 20000), cli::EXIT_NO_ANSWER);
        m_pTap->Thaw();
        ASSERT_TRUE(bWaiting);
        EXPECT_NE(strCommandLine.find(passwordFile.Path()), std::string::npos) << strCommandLine;
        for (const std::string& strSecret : {std::string("vindle"), strNew, strPhrase, strKey})
            EXPECT_EQ(strCommandLine.find(strSecret), std::string::npos) << strCommandLine;
    }
}

class SecretsInJson : public CCliSimTest {
protected:
    void SetUp() override {
        StartSim({"--ap", "127.0.0.5,firmware=2.0,password=" + PASSWORD + ",name=Vault"});
    }
};

TEST_F(SecretsInJson, WritingCommandsPrintNoSecret) {
    const CTempFile folder("", "unused");
    const std::string strBackup = folder.Folder() + "/vault.cfg";
    const CTempFile newPasswordFile("N3w-Secret\n");
    const struct {
        std::vector<std::string> args;
        std::string strPassword;
    } runs[] = {
        {{"--json", "set", "127.0.0.5", "--ssid", "json"}, PASSWORD},
        {{"--json", "mac", "127.0.0.5", "add", "0090D1000001"}, PASSWORD},
        {{"--json", "backup", "127.0.0.5", strBackup}, PASSWORD},
        {{"--json", "passwd", "127.0.0.5", "--new-password-file", newPasswordFile.Path()},
         PASSWORD},
        {{"--json", "restore", "127.0.0.5", strBackup}, "N3w-Secret"},
        {{"--json", "reset", "127.0.0.5"}, PASSWORD},
        {{"--json", "defaults", "127.0.0.5", "--yes"}, PASSWORD},
    };
    for (const auto& run : runs) {
        const CCliResult result = Cli(run.args, run.strPassword);
        EXPECT_EQ(result.nStatus, 0) << run.args[1] << "\n" << result.strErr;
        EXPECT_FALSE(result.strOut.empty()) << run.args[1];
        for (const std::string& strSecret : {PASSWORD, std::string("N3w-Secret")})
            EXPECT_EQ(result.All().find(strSecret), std::string::npos) << strSecret << " in\n"
                                                                       << result.All();
    }
}

mode_t ModeOf(const std::string& strPath) {
    struct stat info {};
    return stat(strPath.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(BackupFileMode, OwnerOnlyWhateverTheUmaskAndTheOldFile) {
    CSimProcess sim;
    const int nPort = FreeUdpPort();
    ASSERT_TRUE(sim.Start({"--duration", "120"}, nPort));
    const CTempFile old("a good old backup\r\n", "ap4.cfg");
    ASSERT_EQ(chmod(old.Path().c_str(), 0644), 0);
    const std::map<std::string, std::string> environment = {{"ORVANAP_FAST_TIMINGS", "1"},
                                                            {"ORVANAP_PASSWORD", "vindle"}};

    // Silent: the old file keeps its bytes and its mode.
    const mode_t nOldMask = umask(0);
    CCliResult result = RunCliProgram(
        {"--port", std::to_string(nPort), "backup", "127.0.0.9", old.Path()}, environment, 20000);
    EXPECT_EQ(result.nStatus, cli::EXIT_NO_ANSWER) << result.strErr;
    EXPECT_EQ(ReadWholeFile(old.Path()), "a good old backup\r\n");
    EXPECT_EQ(ModeOf(old.Path()), 0644u);

    // Written with umask 000 over a file anyone could read: only its owner can now.
    result = RunCliProgram({"--port", std::to_string(nPort), "backup", "127.0.0.4", old.Path()},
                           environment, 20000);
    umask(nOldMask);
    EXPECT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_EQ(ModeOf(old.Path()), 0600u);
    EXPECT_EQ(ReadWholeFile(old.Path()).value_or("").rfind("[Brisca Backup Configuration]", 0), 0u);
    EXPECT_EQ(FolderEntries(old.Folder()), std::vector<std::string>{"ap4.cfg"});
}

} // namespace
} // namespace orvan::test
