// SPDX-License-Identifier: GPL-3.0-or-later
// Every write as a plan on the simulator: --dry-run sends no write, the plan names what a
// real run writes, the journal's snapshot before it, history, diff, undo and apply.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>

#include "CliTestSupport.h"
#include "cli/ExitStatus.h"
#include "support/SetLog.h"

namespace orvan::test {
namespace {

class CliPlan : public CCliSimTest {
protected:
    void SetUp() override { StartSim({}, true); }

    // The journal's snapshot files, wherever they are.
    std::vector<std::string> Snapshots() const {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(JournalFolder(), error))
            if (entry.path().extension() == ".cfg")
                files.push_back(entry.path().string());
        return files;
    }

    // The set requests that write: reading the MAC table takes a set of its block's read
    // command (2), which changes nothing.
    std::vector<CLoggedSet> Writes() const {
        std::vector<CLoggedSet> writes;
        for (const CLoggedSet& set : m_sim.LoggedSets())
            if (!(set.strObject.starts_with("AuthorizedMac") && set.strValue.starts_with("02")))
                writes.push_back(set);
        return writes;
    }

    static std::map<std::string, nlohmann::json> ChangedItems(const nlohmann::json& plan) {
        std::map<std::string, nlohmann::json> changed;
        for (const nlohmann::json& item : plan.at("items"))
            if (item.at("changed").get<bool>())
                changed[item.at("key").get<std::string>()] = item;
        return changed;
    }

    CTempFolder m_files;
};

// Each writing command with --dry-run: status 0, a plan with something to change, and the
// access point exactly as it was, with no snapshot taken.
TEST_F(CliPlan, DryRunOfEveryWriteSendsNoWrite) {
    const std::string strKeys = m_files.Write("keys", "0123456789\n").string();
    const std::string strPassword = m_files.Write("new-pass", "n3w-pass\n").string();
    const std::string strImage = m_files.Path("fw.rom");
    ASSERT_TRUE(MakeImageFile("2.1", 1000, strImage));
    const std::string strBackup = m_files.Path("ap4.cfg");
    ASSERT_EQ(Cli({"backup", "127.0.0.4", strBackup}).nStatus, 0);
    ASSERT_EQ(Cli({"--no-journal", "set", "127.0.0.4", "--ssid", "elsewhere"}).nStatus, 0);
    const std::string strTemplate = m_files.Write("t.cfg", "SSID = \"shared\"\r\n").string();

    const struct {
        const char* pszOperation;
        std::vector<std::string> args;
    } cases[] = {
        {"settings", {"set", "127.0.0.4", "--ssid", "dry", "--channel", "6"}},
        {"privacy", {"wep", "127.0.0.4", "64", "--keys-file", strKeys}},
        {"mac", {"mac", "127.0.0.4", "add", "0090D1000009"}},
        {"mac", {"mac", "127.0.0.4", "filter", "on", "--yes"}},
        {"password", {"passwd", "127.0.0.4", "--new-password-file", strPassword}},
        {"restore", {"restore", "127.0.0.4", strBackup, "--yes"}},
        {"defaults", {"defaults", "127.0.0.4"}},
        {"upgrade", {"--tftp-port", std::to_string(m_nTftpPort), "upgrade", "127.0.0.4", strImage}},
        {"apply", {"apply", strTemplate, "127.0.0.4"}},
    };
    const std::size_t nSetsBefore = Writes().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> args = {"--json", "--dry-run"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CCliResult result = Cli(args);
        ASSERT_EQ(result.nStatus, 0) << result.strErr << result.strOut;
        const nlohmann::json plan = nlohmann::json::parse(result.strOut);
        EXPECT_EQ(plan["operation"], c.pszOperation);
        EXPECT_EQ(plan["address"], "127.0.0.4");
        EXPECT_TRUE(plan["changes"].get<bool>()) << result.strOut;
        EXPECT_TRUE(plan["writable"].get<bool>()) << result.strOut;
        // Only reads went out: the simulator logged no set request.
        EXPECT_EQ(Writes().size(), nSetsBefore);
        EXPECT_TRUE(Snapshots().empty());
    }
}

// The plan of a dry run names exactly what the real run then writes, and what the access
// point holds afterwards; the real run reports it with the read-back and its snapshot.
TEST_F(CliPlan, PlanNamesWhatTheRunWrites) {
    const std::vector<std::string> set = {"set",       "127.0.0.4", "--ssid", "planned",
                                          "--channel", "6",         "--rts",  "2346"};
    std::vector<std::string> args = {"--json", "--dry-run"};
    args.insert(args.end(), set.begin(), set.end());
    const CCliResult dry = Cli(args);
    ASSERT_EQ(dry.nStatus, 0) << dry.strErr;
    const auto planned = ChangedItems(nlohmann::json::parse(dry.strOut));
    // The RTS threshold keeps its value: not a change.
    ASSERT_EQ(planned.size(), 2u) << dry.strOut;
    EXPECT_EQ(planned.at("SSID")["new"], "planned");
    EXPECT_EQ(planned.at("Channel")["new"], "6");
    EXPECT_EQ(nlohmann::json::parse(dry.strOut)["flags"], nlohmann::json({"restart"}));

    args.erase(args.begin() + 1);
    ASSERT_TRUE(Writes().empty());
    const CCliResult real = Cli(args);
    ASSERT_EQ(real.nStatus, 0) << real.strErr;
    const nlohmann::json written = nlohmann::json::parse(real.strOut);
    EXPECT_EQ(ChangedItems(written["plan"]), planned);
    // On the wire: every settings value sent is the plan's new value for its key, and the
    // changed ones are among them.
    const std::map<std::string, std::string> objects = {{"SSID", "operESSID"},
                                                        {"Channel", "operChannelID"},
                                                        {"RTS_Threshold", "operRTSThreshold"},
                                                        {"IP_Address", "operIPAddress"},
                                                        {"Subnet_Mask", "operIPMask"},
                                                        {"AP_Name", "operAccessPointName"}};
    const std::vector<CLoggedSet> sets = m_sim.LoggedSets();
    std::set<std::string> sent;
    for (const nlohmann::json& item : written["plan"]["items"]) {
        const auto object = objects.find(item["key"].get<std::string>());
        if (object == objects.end())
            continue;
        const std::vector<CLoggedSet> logged = LoggedSetsOf(sets, object->second, "127.0.0.4");
        // The last one: opening writes the name back as it is, to check the password may write.
        ASSERT_FALSE(logged.empty()) << object->second;
        EXPECT_EQ(logged.back().strValue, item["new"].get<std::string>()) << object->second;
        sent.insert(object->first);
    }
    for (const auto& [strKey, item] : planned)
        EXPECT_TRUE(sent.contains(strKey)) << strKey;
    EXPECT_EQ(written["verify"],
              nlohmann::json::parse(R"({"result": "verified", "not_taken": []})"));
    const std::map<std::string, std::string> shown = Show("127.0.0.4");
    EXPECT_EQ(shown.at("ssid"), "planned");
    EXPECT_EQ(shown.at("channel"), "6");
    // The snapshot holds what was there before, for the owner only.
    const std::string strSnapshot = written["snapshot"];
    ASSERT_EQ(Snapshots(), std::vector<std::string>{strSnapshot});
    struct stat status {};
    ASSERT_EQ(stat(strSnapshot.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    std::ifstream file(strSnapshot, std::ios::binary);
    const std::string strSaved((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    EXPECT_NE(strSaved.find("SSID = \"orvan-4\""), std::string::npos) << strSaved;

    // The text shows the items written and what the read-back found.
    const CCliResult text = Cli({"set", "127.0.0.4", "--ssid", "again"});
    ASSERT_EQ(text.nStatus, 0) << text.strErr;
    EXPECT_NE(text.strOut.find("  SSID: planned -> again\n"), std::string::npos) << text.strOut;
    EXPECT_NE(text.strOut.find("Verified: the access point holds what was written.\n"),
              std::string::npos)
        << text.strOut;
}

TEST_F(CliPlan, DryRunTextShowsChangesFirstAndTheFlagsInWords) {
    const CCliResult result = Cli(
        {"--dry-run", "set", "127.0.0.4", "--ssid", "dry", "--ip", "127.0.0.9", "--channel", "1"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    const std::string& strOut = result.strOut;
    EXPECT_EQ(strOut.rfind("These changes will be written to AP-4 (127.0.0.4):\n", 0), 0u)
        << strOut;
    EXPECT_LT(strOut.find("  SSID "), strOut.find("other values stay as they are")) << strOut;
    EXPECT_NE(strOut.find("127.0.0.9"), std::string::npos);
    // Unchanged values are counted, not listed.
    EXPECT_EQ(strOut.find("RTS_Threshold"), std::string::npos) << strOut;
    EXPECT_NE(strOut.find("will answer at 127.0.0.9"), std::string::npos) << strOut;
    EXPECT_EQ(Show("127.0.0.4").at("ssid"), "orvan-4");

    const CCliResult nothing = Cli({"--dry-run", "set", "127.0.0.4", "--ssid", "orvan-4"});
    ASSERT_EQ(nothing.nStatus, 0);
    EXPECT_EQ(nothing.strOut, "Nothing will change on AP-4 (127.0.0.4).\n");
}

// A plan that would fail is shown whole with its refusals, and the dry run then fails as the
// real run does (it exited 0, so that a script took the prediction for a go): status 2, the
// refusal's code on standard error and the plan as the one JSON value.
TEST_F(CliPlan, RefusedPlanIsShownAndFailsAsTheRealRunDoes) {
    const std::string strImage = m_files.Path("old.rom");
    ASSERT_TRUE(MakeImageFile("1.3", 1000, strImage));
    const std::vector<std::string> upgrade = {"--tftp-port", std::to_string(m_nTftpPort), "upgrade",
                                              "127.0.0.4", strImage};
    std::vector<std::string> args = {"--json", "--dry-run"};
    args.insert(args.end(), upgrade.begin(), upgrade.end());
    const CCliResult dry = Cli(args);
    EXPECT_EQ(dry.nStatus, cli::EXIT_USAGE) << dry.strErr;
    // at(): a key missing fails the test, where [] on a const object would end the process.
    const nlohmann::json plan = nlohmann::json::parse(dry.strOut);
    EXPECT_FALSE(plan.at("writable").get<bool>());
    EXPECT_EQ(plan.at("items").at(0).at("refused"), "downgrade_refused");
    EXPECT_EQ(plan.at("removed"), nlohmann::json({"password", "mac_access_control"}));
    EXPECT_TRUE(StartsWith(dry.strErr, "orvanap-cli: The plan for 127.0.0.4 would be refused: "
                                       "nothing would be written (Firmware: not sent: "))
        << dry.strErr;

    const CCliResult text = Cli({"--dry-run", "--tftp-port", std::to_string(m_nTftpPort), "upgrade",
                                 "127.0.0.4", strImage});
    EXPECT_EQ(text.nStatus, cli::EXIT_USAGE);
    EXPECT_NE(text.strOut.find("Nothing would be written (Firmware: not sent: "), std::string::npos)
        << text.strOut;
    const CCliResult real = Cli(upgrade);
    EXPECT_EQ(real.nStatus, cli::EXIT_USAGE);
    args.erase(args.begin() + 1);
    EXPECT_EQ(nlohmann::json::parse(Cli(args).strOut)["error"], "image_older_firmware");
    EXPECT_EQ(Show("127.0.0.4").at("firmware"), "2.0");
}

// Several access points: each plan is shown, the refused one with its refusal; that row fails
// with status 2 and the code the real run gives it, the others stand.
TEST_F(CliPlan, ADryRunOnSeveralFailsTheRowWhosePlanWouldBeRefused) {
    const std::string strTemplate = m_files.Write("ch13.tpl", "Channel = 13\n").string();
    const CCliResult json =
        Cli({"--json", "--dry-run", "apply", strTemplate, "127.0.0.2,127.0.0.4"});
    EXPECT_EQ(json.nStatus, cli::EXIT_USAGE) << json.All();
    const nlohmann::json rows = nlohmann::json::parse(json.strOut, nullptr, false);
    ASSERT_TRUE(rows.is_array() && rows.size() == 2u) << json.All();
    EXPECT_EQ(rows[0]["address"], "127.0.0.2");
    EXPECT_EQ(rows[0]["status"], cli::EXIT_USAGE);
    EXPECT_EQ(rows[0]["error"], "settings_invalid");
    EXPECT_EQ(rows[0]["plan"]["items"][0]["refused"], "channel_outside_domain");
    EXPECT_EQ(rows[1]["status"], 0);
    EXPECT_TRUE(rows[1]["plan"]["writable"].get<bool>());

    const CCliResult text = Cli({"--dry-run", "apply", strTemplate, "127.0.0.2,127.0.0.4"});
    EXPECT_EQ(text.nStatus, cli::EXIT_USAGE);
    EXPECT_NE(text.strOut.find("127.0.0.2  Channel  1        13   not written: the access "
                               "point's domain allows channels 1 to 11"),
              std::string::npos)
        << text.strOut;
    EXPECT_NE(text.strOut.find("127.0.0.2: nothing would be written (Channel)."), std::string::npos)
        << text.strOut;
    const CCliResult real = Cli({"--json", "apply", strTemplate, "127.0.0.2"});
    EXPECT_EQ(real.nStatus, cli::EXIT_USAGE);
    EXPECT_EQ(nlohmann::json::parse(real.strOut)["error"], "settings_invalid");
    EXPECT_EQ(Show("127.0.0.2").at("channel"), "1");
    EXPECT_EQ(Show("127.0.0.4").at("channel"), "11");
}

TEST_F(CliPlan, HistoryListsTheWritesNewestFirst) {
    CCliResult result = Cli({"history", "127.0.0.4"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_NE(result.strOut.find("no change"), std::string::npos) << result.strOut;

    ASSERT_EQ(Cli({"set", "127.0.0.4", "--channel", "3"}).nStatus, 0);
    ASSERT_EQ(Cli({"mac", "127.0.0.4", "add", "0090D1000009"}).nStatus, 0);
    result = Cli({"--json", "history", "127.0.0.4"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    const nlohmann::json entries = nlohmann::json::parse(result.strOut);
    ASSERT_EQ(entries.size(), 2u) << result.strOut;
    EXPECT_EQ(entries[0]["n"], 1);
    EXPECT_EQ(entries[0]["operation"], "mac");
    EXPECT_EQ(entries[1]["operation"], "settings");
    EXPECT_EQ(entries[1]["outcome"], "ok");
    EXPECT_EQ(entries[1]["verify"], "verified");
    EXPECT_EQ(ChangedItems(entries[1]).count("Channel"), 1u);
    // Another access point's writes are not its history.
    EXPECT_EQ(nlohmann::json::parse(Cli({"--json", "history", "127.0.0.3"}).strOut).size(), 0u);

    result = Cli({"history", "127.0.0.4"});
    EXPECT_NE(result.strOut.find("settings"), std::string::npos) << result.strOut;
    EXPECT_NE(result.strOut.find("Channel"), std::string::npos) << result.strOut;
}

TEST_F(CliPlan, DiffSaysEqualOrDifferentAsDiffDoes) {
    const std::string strBackup = m_files.Path("ap4.cfg");
    ASSERT_EQ(Cli({"backup", "127.0.0.4", strBackup}).nStatus, 0);
    CCliResult result = Cli({"diff", "127.0.0.4", strBackup});
    EXPECT_EQ(result.nStatus, 0) << result.strErr << result.strOut;

    ASSERT_EQ(Cli({"set", "127.0.0.4", "--ssid", "moved"}).nStatus, 0);
    result = Cli({"diff", "127.0.0.4", strBackup});
    EXPECT_EQ(result.nStatus, 1) << result.strErr;
    EXPECT_NE(result.strOut.find("- SSID: orvan-4 (file)\n+ SSID: moved (access point)\n"),
              std::string::npos)
        << result.strOut;
    // The snapshot before the last change holds the old SSID too.
    result = Cli({"--json", "diff", "127.0.0.4"});
    EXPECT_EQ(result.nStatus, 1) << result.strErr;
    const nlohmann::json diff = nlohmann::json::parse(result.strOut);
    EXPECT_FALSE(diff["equal"].get<bool>());
    for (const nlohmann::json& line : diff["lines"])
        EXPECT_EQ(line["same"].get<bool>(), line["key"] != "SSID") << line;

    // Trouble is never "different".
    EXPECT_EQ(Cli({"diff", "127.0.0.4", "--journal", "5"}).nStatus, 2);
    EXPECT_EQ(Cli({"diff", "127.0.0.4", m_files.Path("missing.cfg")}).nStatus, 2);
    EXPECT_EQ(Cli({"diff", "127.0.0.9", strBackup}).nStatus, cli::EXIT_NO_ANSWER);
}

TEST_F(CliPlan, UndoBringsThePreviousValuesBack) {
    ASSERT_EQ(Cli({"set", "127.0.0.4", "--ssid", "wrong", "--channel", "2"}).nStatus, 0);
    const std::size_t nSets = Writes().size();
    CCliResult result = Cli({"--json", "--dry-run", "undo", "127.0.0.4"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    const nlohmann::json plan = nlohmann::json::parse(result.strOut);
    EXPECT_EQ(plan["operation"], "undo");
    EXPECT_EQ(ChangedItems(plan).at("SSID")["new"], "orvan-4");
    EXPECT_EQ(Writes().size(), nSets);

    result = Cli({"undo", "127.0.0.4", "--yes"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    std::map<std::string, std::string> shown = Show("127.0.0.4");
    EXPECT_EQ(shown.at("ssid"), "orvan-4");
    EXPECT_EQ(shown.at("channel"), "11");
    // The undo is a change of its own: undoing it brings the wrong values back.
    ASSERT_EQ(Cli({"undo", "127.0.0.4", "--yes"}).nStatus, 0);
    EXPECT_EQ(Show("127.0.0.4").at("ssid"), "wrong");

    result = Cli({"undo", "127.0.0.3", "--yes"});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.strErr.find("holds no entry 1"), std::string::npos) << result.strErr;
}

// reset writes nothing a plan could show: a dry run of it is refused, not run.
TEST_F(CliPlan, ResetTakesNoDryRun) {
    const CCliResult result = Cli({"--dry-run", "reset", "127.0.0.4"});
    EXPECT_EQ(result.nStatus, cli::EXIT_USAGE);
    EXPECT_TRUE(m_sim.LoggedSets().empty());
}

TEST_F(CliPlan, NoJournalWritesWithoutASnapshot) {
    const CCliResult result = Cli({"--json", "--no-journal", "set", "127.0.0.4", "--ssid", "x"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_TRUE(nlohmann::json::parse(result.strOut)["snapshot"].is_null());
    EXPECT_TRUE(Snapshots().empty());
    EXPECT_EQ(Show("127.0.0.4").at("ssid"), "x");
}

// A journal that cannot be written stops the write before anything is sent.
TEST_F(CliPlan, UnwritableJournalStopsTheWrite) {
    // A file where the journal's folder would be made: no one, root included, can make it.
    m_state.Write("orvanap", "not a folder");
    CCliResult result = Cli({"set", "127.0.0.4", "--ssid", "blocked"});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_NE(result.strErr.find("use --no-journal to write without a snapshot"), std::string::npos)
        << result.strErr;
    // Nothing but the password's write check went out.
    EXPECT_TRUE(LoggedSetsOf(m_sim.LoggedSets(), "operESSID").empty());
    result = Cli({"--json", "set", "127.0.0.4", "--ssid", "blocked"});
    EXPECT_EQ(nlohmann::json::parse(result.strOut)["error"], "journal_failed");
    EXPECT_EQ(Cli({"--no-journal", "set", "127.0.0.4", "--ssid", "free"}).nStatus, 0);
}

// Several access points: one plan each, in one table or one array; nothing written.
TEST_F(CliPlan, FleetDryRunShowsAPlanPerAccessPoint) {
    CCliResult result =
        Cli({"--json", "--dry-run", "set", "127.0.0.3,127.0.0.4", "--ssid", "shared"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    const nlohmann::json rows = nlohmann::json::parse(result.strOut);
    ASSERT_EQ(rows.size(), 2u);
    for (const nlohmann::json& row : rows) {
        EXPECT_EQ(row["plan"]["address"], row["address"]);
        EXPECT_EQ(ChangedItems(row["plan"]).at("SSID")["new"], "shared");
    }
    result = Cli({"--dry-run", "set", "127.0.0.3,127.0.0.4", "--ssid", "shared"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    EXPECT_NE(result.strOut.find("127.0.0.3  SSID"), std::string::npos) << result.strOut;
    EXPECT_NE(result.strOut.find("127.0.0.4  SSID"), std::string::npos) << result.strOut;
    EXPECT_TRUE(Writes().empty());
}

TEST_F(CliPlan, ApplyWritesWhereTheTemplateDiffers) {
    ASSERT_EQ(Cli({"set", "127.0.0.4", "--ssid", "shared", "--channel", "11"}).nStatus, 0);
    const std::string strTemplate =
        m_files.Write("t.cfg", "SSID = \"shared\"\r\nChannel = \"11\"\r\n").string();
    const CCliResult result = Cli({"--json", "apply", strTemplate, "127.0.0.3,127.0.0.4"});
    ASSERT_EQ(result.nStatus, 0) << result.strErr;
    const nlohmann::json rows = nlohmann::json::parse(result.strOut);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["outcome"], "ok");
    EXPECT_EQ(rows[1]["outcome"], "unchanged");
    EXPECT_FALSE(rows[0]["unchanged"].get<bool>()) << rows[0];
    EXPECT_EQ(rows[0]["verify"]["result"], "verified");
    EXPECT_TRUE(rows[1]["unchanged"].get<bool>()) << rows[1];
    EXPECT_EQ(Show("127.0.0.3").at("ssid"), "shared");
    EXPECT_EQ(Show("127.0.0.3").at("channel"), "11");

    // A template that cannot be used: status 2 naming key and file, nothing asked or sent.
    // A key of what makes each access point itself is as foreign to a template as one of
    // no access point at all.
    const std::size_t nWrites = Writes().size();
    for (const char* pszKey : {"Colour", "AP_Name", "IP_Address"}) {
        const std::string strBad =
            m_files.Write("bad.cfg", "Channel = \"11\"\r\n" + std::string(pszKey) + " = \"1\"\r\n")
                .string();
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"apply", strBad, "--all", "--discovery-address",
                                       "127.0.0.1"},
              std::vector<std::string>{"apply", strBad, "127.0.0.3,127.0.0.4"}}) {
            const CCliResult refused = Cli(args);
            EXPECT_EQ(refused.nStatus, cli::EXIT_USAGE);
            EXPECT_EQ(refused.strErr, "orvanap-cli: The template " + strBad + " holds the key " +
                                          pszKey +
                                          ", which a template cannot hold; nothing was "
                                          "sent.\n");
        }
    }
    EXPECT_EQ(Writes().size(), nWrites);
}

// An access point that answers a write as taken but keeps its values: the read-back names
// each, one per line (they once ran together on one).
TEST_F(CliPlan, ValuesNotTakenAreNamedOnePerLineAndFail) {
    StartSim(
        {"--ap", "127.0.0.4,firmware=2.0,name=AP-4,ignore=operChannelID,ignore=operRTSThreshold"});
    CCliResult result =
        Cli({"set", "127.0.0.4", "--channel", "6", "--rts", "100", "--ssid", "taken"});
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
    EXPECT_EQ(result.strErr, "orvanap-cli: The access point confirmed the write but does not "
                             "hold every value written.\n"
                             "  Channel: written 6, reads 1\n"
                             "  RTS_Threshold: written 100, reads 2346\n");
    result = Cli({"--json", "set", "127.0.0.4", "--channel", "6"});
    EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
    const nlohmann::json failure = nlohmann::json::parse(result.strOut);
    EXPECT_EQ(failure["error"], "not_taken");
    EXPECT_EQ(failure["verify"]["result"], "not_taken");
    ASSERT_EQ(failure["verify"]["not_taken"].size(), 1u);
    EXPECT_EQ(failure["verify"]["not_taken"][0]["key"], "Channel");
    EXPECT_EQ(failure["plan"]["operation"], "settings");
}

// The same for secrets, whose values are never shown: the key or the password the access
// point did not take is named, the run fails, and the journal records it so.
TEST_F(CliPlan, ASecretNotTakenIsNamedAndFails) {
    StartSim({"--ap", "127.0.0.4,firmware=2.0,name=AP-4,ignore=defaultWEPKey1", "--ap",
              "127.0.0.3,firmware=2.0,ignore=AuthorizedAdminPass"});
    const std::string strKeys = m_files.Write("keys", "0123456789\n").string();
    const std::string strPassword = m_files.Write("new-pass", "n3w-pass\n").string();
    const struct {
        std::vector<std::string> args;
        const char* pszAddress;
        const char* pszKey;
    } cases[] = {
        {{"wep", "127.0.0.4", "64", "--keys-file", strKeys, "--default-key", "1"},
         "127.0.0.4",
         "WEP_Key_1"},
        {{"passwd", "127.0.0.3", "--new-password-file", strPassword}, "127.0.0.3", "Password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszKey);
        const CCliResult result = Cli(c.args);
        EXPECT_EQ(result.nStatus, cli::EXIT_FAILED);
        EXPECT_EQ(result.strErr, std::string("orvanap-cli: The access point confirmed the write "
                                             "but does not hold every value written.\n  ") +
                                     c.pszKey + ": not taken\n");
        EXPECT_EQ(result.strOut, "");
        const CCliResult history = Cli({"--json", "history", c.pszAddress});
        ASSERT_EQ(history.nStatus, 0) << history.All();
        const nlohmann::json entries = nlohmann::json::parse(history.strOut);
        ASSERT_EQ(entries.size(), 1u) << history.strOut;
        EXPECT_EQ(entries.at(0).at("outcome").get<std::string>(), "not_taken");
        EXPECT_EQ(entries.at(0).at("verify").get<std::string>(), "not_taken");
    }
    const CCliResult json =
        Cli({"--json", "wep", "127.0.0.4", "64", "--keys-file", strKeys, "--default-key", "1"});
    EXPECT_EQ(json.nStatus, cli::EXIT_FAILED);
    EXPECT_EQ(nlohmann::json::parse(json.strOut).at("verify"), nlohmann::json::parse(R"(
        {"result": "not_taken",
         "not_taken": [{"key": "WEP_Key_1", "secret": true, "changed": true}]})"));
    EXPECT_EQ(json.All().find("0123456789"), std::string::npos) << json.All();
}

// A journal entry whose snapshot cannot be read (grown past what a backup file may be): diff
// and undo name the snapshot (diff once said "The backup file  could not be read", its name
// left out).
TEST_F(CliPlan, DiffAndUndoNameTheSnapshotTheyCannotRead) {
    ASSERT_EQ(Cli({"set", "127.0.0.4", "--channel", "3"}).nStatus, 0);
    const std::vector<std::string> snapshots = Snapshots();
    ASSERT_EQ(snapshots.size(), 1u);
    std::filesystem::resize_file(snapshots[0], 2 * 1024 * 1024);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"diff", "127.0.0.4"},
          std::vector<std::string>{"undo", "127.0.0.4", "--yes"}}) {
        const CCliResult result = Cli(args);
        EXPECT_NE(result.nStatus, 0) << result.All();
        EXPECT_NE(result.strErr.find("could not be read (" + snapshots[0] + ": "),
                  std::string::npos)
            << result.strErr;
        EXPECT_EQ(result.strErr.find("  "), std::string::npos) << result.strErr;
    }
    // Only the set wrote the channel: the undo wrote nothing.
    EXPECT_EQ(LoggedSetsOf(m_sim.LoggedSets(), "operChannelID").size(), 1u);
}

// Opening for writing checks the password with a set of the preamble type: the value the
// access point holds is written back, so a backup or a write leaves it as it was (the check
// wrote 2 into each), and a password that may only read is still refused.
TEST_F(CliPlan, TheWriteCheckLeavesThePreambleTypeAsItWas) {
    StartSim({"--ap", "127.0.0.3,firmware=2.0", "--ap", "127.0.0.4,firmware=2.0,preamble=2"}, true);
    ASSERT_EQ(Cli({"backup", "127.0.0.3", m_files.Path("ap3.cfg")}).nStatus, 0);
    ASSERT_EQ(Cli({"set", "127.0.0.4", "--channel", "3"}).nStatus, 0);
    const CCliResult readOnly =
        Cli({"backup", "127.0.0.3", m_files.Path("public.cfg")}, std::string("public"));
    EXPECT_EQ(readOnly.nStatus, cli::EXIT_PASSWORD_REFUSED) << readOnly.All();
    EXPECT_FALSE(std::filesystem::exists(m_files.Path("public.cfg")));

    const std::vector<CLoggedSet> sets = m_sim.LoggedSets();
    const std::vector<CLoggedSet> ap3 = LoggedSetsOf(sets, "operPreambleType", "127.0.0.3");
    const std::vector<CLoggedSet> ap4 = LoggedSetsOf(sets, "operPreambleType", "127.0.0.4");
    ASSERT_EQ(ap3.size(), 2u);
    EXPECT_EQ(ap3[0].nStatus, 0);
    EXPECT_EQ(ap3[1].nStatus, SNMP_AUTHORIZATION_ERROR);
    ASSERT_EQ(ap4.size(), 1u);
    EXPECT_EQ(ap4[0].nStatus, 0);
    for (const CLoggedSet& set : ap3)
        EXPECT_EQ(set.strValue, "1");
    EXPECT_EQ(ap4[0].strValue, "2");
}

TEST(CliExitStatus, JournalAndReadBackFailures) {
    const std::pair<EFailure, int> cases[] = {
        {EFailure::JournalFailed, cli::EXIT_FAILED},
        {EFailure::NotTaken, cli::EXIT_FAILED},
        {EFailure::VerifyNoAnswer, cli::EXIT_NO_ANSWER},
        {EFailure::JournalEmpty, cli::EXIT_FAILED},
    };
    for (const auto& [eFailure, nStatus] : cases) {
        COutcome outcome;
        outcome.Fail(eFailure);
        EXPECT_EQ(cli::ExitStatusOf(outcome), nStatus) << eFailure;
    }
}

} // namespace
} // namespace orvan::test
