// SPDX-License-Identifier: GPL-3.0-or-later
// The journal is its owner's alone: folders and files another user owns or may write are
// refused before a write sends anything; its entry is on the disk before the first set
// request; it is pruned by the index's order; and undo writes back only what a snapshot
// holds, of the access point it was taken of.

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "OperationsFixture.h"
#include "common/PathWalk.h"
#include "files/BackupFormat.h"
#include "operations/BackupRestore.h"
#include "operations/History.h"
#include "operations/Journal.h"
#include "operations/Privacy.h"
#include "operations/Template.h"
#include "rules/PrivacyRules.h"
#include "support/SetLog.h"

namespace orvan::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;

bool IsRoot() {
    return ::geteuid() == 0;
}

// The set requests that write (not those that read the MAC table), after the first nFrom.
std::size_t CountWrites(const std::vector<CLoggedSet>& logged, std::size_t nFrom = 0) {
    std::size_t nWrites = 0;
    for (std::size_t i = nFrom; i < logged.size(); ++i)
        if (!(logged[i].strObject.starts_with("AuthorizedMac") &&
              logged[i].strValue.starts_with("0200")))
            ++nWrites;
    return nWrites;
}

class Journals : public Operations {
protected:
    void SetUp() override {
        Operations::SetUp();
        m_strState = m_strDir + "/state";
        m_journal = {true, m_strState + "/orvanap/journal", 100, m_strState};
        Session().SetJournal(m_journal);
    }

    std::vector<CJournalEntry> Entries(const std::string& strMac = {}) {
        return ReadJournal(m_journal, strMac).m_entries;
    }
    // The opened access point's folder in the journal.
    std::string MacFolder() {
        return JournalFolderOf(m_journal, ReadSettings(Session()).m_config.m_strMacAddress);
    }
    // A write of the channel to the opened access point.
    CApplySettingsOutcome SetChannel(int nChannel) {
        CAPConfig config = Read();
        config.m_nChannel = nChannel;
        return ApplySettings(Session(), config);
    }
    void AppendIndexLine(const nlohmann::json& line) {
        fs::create_directories(m_journal.m_strFolder);
        std::ofstream(m_journal.m_strFolder + "/index.jsonl", std::ios::app) << line.dump() << "\n";
    }

    std::string m_strState;
    CJournalSettings m_journal;
};

// Another user's folder anywhere from the state home down, or one others may write: the
// write stops before its first set request and names the folder; nothing is created where
// links in it point.
TEST_F(Journals, AFolderAnotherUserOwnsOrMayWriteStopsTheWriteBeforeItsFirstSet) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::string strMacFolder = MacFolder();
    fs::create_directories(strMacFolder);
    const std::string strTarget = m_strDir + "/created-through-a-link";
    struct CCase {
        std::string strFolder;
        mode_t nMode;
        bool bNobody;
        EPathError eError;
    };
    const CCase cases[] = {
        {m_strState, 0700, true, EPathError::NotOwned},
        {m_strState + "/orvanap", 0700, true, EPathError::NotOwned},
        {m_journal.m_strFolder, 0700, true, EPathError::NotOwned},
        {strMacFolder, 0700, true, EPathError::NotOwned},
        {m_journal.m_strFolder, 0770, false, EPathError::WritableByOthers},
        {strMacFolder, 0707, false, EPathError::WritableByOthers},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.strFolder + (c.bNobody ? " (nobody's)" : " (shared)"));
        if (c.bNobody && !IsRoot())
            continue;
        // Links named like snapshots, as another user could leave them.
        for (const char* pszName : {"20261213T175316123Z-settings.cfg", "index.jsonl"})
            fs::create_symlink(strTarget, strMacFolder + "/" + pszName);
        ASSERT_EQ(::chmod(c.strFolder.c_str(), c.nMode), 0);
        if (c.bNobody) {
            ASSERT_EQ(::chown(c.strFolder.c_str(), NOBODY, NOBODY), 0);
        }
        ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
        const std::size_t nLogged = m_sim.LoggedSets().size();
        const std::string strSsid = Read().m_strEssid;
        const CApplySettingsOutcome outcome = SetChannel(Read().m_nChannel == 3 ? 4 : 3);
        EXPECT_EQ(outcome.m_eFailure, EFailure::JournalFailed);
        EXPECT_EQ(outcome.m_journalFault.m_strPath, c.strFolder);
        EXPECT_EQ(outcome.m_journalFault.m_error, MakePathError(c.eError));
        EXPECT_EQ(CountWrites(m_sim.LoggedSets(), nLogged), 0u) << "a write went out";
        EXPECT_FALSE(fs::exists(strTarget));
        ASSERT_EQ(::chmod(c.strFolder.c_str(), 0700), 0);
        if (c.bNobody) {
            ASSERT_EQ(::chown(c.strFolder.c_str(), 0, 0), 0);
        }
        for (const auto& file : fs::directory_iterator(strMacFolder))
            fs::remove(file.path());
    }
    // Its own folders again: the same write goes through and is journalled.
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    EXPECT_TRUE(SetChannel(Read().m_nChannel == 3 ? 4 : 3).m_bOk);
    EXPECT_EQ(Entries().size(), 1u);
}

// A snapshot another user planted, and an index line naming a file anywhere but the access
// point's own folder: never written back.
TEST_F(Journals, UndoWritesBackNothingThatIsNotTheJournalsOwn) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const CAPConfig before = Read();
    const std::string strMac = before.m_strMacAddress;
    const std::string strMacFolder = MacFolder();
    fs::create_directories(strMacFolder);
    ASSERT_EQ(::chmod(strMacFolder.c_str(), 0700), 0);
    const std::string strEvil = "[Brisca Backup Configuration]\r\nSSID = \"evil\"\r\n"
                                "Community_String = \"" +
                                ScrambleCommunity("planted") + "\"\r\n";
    const std::string strElsewhere = m_strDir + "/evil.cfg";
    std::ofstream(strElsewhere) << strEvil;
    std::ofstream(strMacFolder + "/evil.cfg") << strEvil;
    ASSERT_EQ(::chmod((strMacFolder + "/evil.cfg").c_str(), 0600), 0);
    const auto line = [&](const std::string& strSnapshot) {
        return nlohmann::json{{"time", "2026-12-13T17:53:16.123Z"},
                              {"address", "127.0.0.4"},
                              {"mac", strMac},
                              {"operation", "settings"},
                              {"snapshot", strSnapshot},
                              {"items", nlohmann::json::array()},
                              {"outcome", "ok"},
                              {"verify", "verified"}};
    };
    const std::size_t nLogged = m_sim.LoggedSets().size();
    // Named by a path outside its folder, or through "..": no snapshot at all.
    for (const std::string& strNamed :
         {strElsewhere,
          strMacFolder + "/../" + fs::path(strMacFolder).filename().string() + "/../../evil.cfg",
          std::string("../evil.cfg")}) {
        SCOPED_TRACE(strNamed);
        fs::remove(m_journal.m_strFolder + "/index.jsonl");
        AppendIndexLine(line(strNamed));
        ASSERT_EQ(Entries().size(), 1u);
        EXPECT_TRUE(Entries().front().m_strSnapshot.empty());
        EXPECT_EQ(UndoChange(Session()).m_eFailure, EFailure::JournalEmpty);
    }
    if (IsRoot()) {
        // In its folder, but another user's file: refused, named.
        fs::remove(m_journal.m_strFolder + "/index.jsonl");
        AppendIndexLine(line("evil.cfg"));
        ASSERT_EQ(::chown((strMacFolder + "/evil.cfg").c_str(), NOBODY, NOBODY), 0);
        const CRestoreOutcome undo = UndoChange(Session());
        EXPECT_EQ(undo.m_eFailure, EFailure::JournalFailed);
        EXPECT_EQ(undo.m_journalFault.m_strPath, strMacFolder + "/evil.cfg");
        EXPECT_EQ(undo.m_journalFault.m_error, MakePathError(EPathError::NotOwned));
    }
    EXPECT_EQ(CountWrites(m_sim.LoggedSets(), nLogged), 0u);
    EXPECT_EQ(Read().m_strEssid, before.m_strEssid);
}

// The entry is on the disk before the first set request goes out, so every write that sent
// anything has one; a write that never ended says so.
TEST_F(Journals, EveryWriteThatSendsAnythingHasItsEntryFirst) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::size_t nLogged = m_sim.LoggedSets().size();
    bool bSentWithoutEntry = false;
    bool bSeenSending = false;
    m_frontEnd.m_fnOnIdle = [&] {
        if (CountWrites(m_sim.LoggedSets(), nLogged) == 0)
            return;
        bSeenSending = true;
        if (Entries().empty())
            bSentWithoutEntry = true;
    };
    ASSERT_TRUE(SetChannel(Read().m_nChannel == 3 ? 4 : 3).m_bOk);
    m_frontEnd.m_fnOnIdle = nullptr;
    EXPECT_TRUE(bSeenSending);
    EXPECT_FALSE(bSentWithoutEntry) << "a set request went out before the journal's entry";
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries().front().m_strOutcome, "ok");
    EXPECT_EQ(Entries().front().m_strVerify, "verified");

    // A write stopped after its first line: its entry stays, outcome unknown.
    CJournalEntry begun = Entries().front();
    begun.m_strId.clear();
    begun.m_strTime = JournalTime();
    begun.m_strOutcome.clear();
    ASSERT_TRUE(AppendJournal(m_journal, begun));
    ASSERT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Entries().front().m_strOutcome, JOURNAL_OUTCOME_UNKNOWN);
    EXPECT_TRUE(Entries().front().m_strVerify.empty());
}

// Where the entry cannot be written, the write stops before its first set request and leaves
// no snapshot behind.
TEST_F(Journals, AnIndexThatCannotBeWrittenStopsTheWriteAndKeepsNoSnapshot) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    fs::create_directories(m_journal.m_strFolder + "/index.jsonl");
    const std::size_t nLogged = m_sim.LoggedSets().size();
    const CApplySettingsOutcome outcome = SetChannel(Read().m_nChannel == 3 ? 4 : 3);
    EXPECT_EQ(outcome.m_eFailure, EFailure::JournalFailed);
    EXPECT_EQ(outcome.m_journalFault.m_strPath, m_journal.m_strFolder + "/index.jsonl");
    EXPECT_EQ(CountWrites(m_sim.LoggedSets(), nLogged), 0u);
    std::size_t nSnapshots = 0;
    for (const auto& file : fs::recursive_directory_iterator(m_journal.m_strFolder))
        nSnapshots += file.path().extension() == ".cfg" ? 1 : 0;
    EXPECT_EQ(nSnapshots, 0u);
}

// The oldest entries go by the index's order, whatever their files are called; files the
// index does not name stay.
TEST_F(Journals, PruningGoesByTheIndexNeverByFileNames) {
    m_journal.m_nKeep = 1;
    Session().SetJournal(m_journal);
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::string strMacFolder = MacFolder();
    fs::create_directories(strMacFolder);
    // An older entry whose snapshot is named for the year 2999 (a clock that was wrong).
    const std::string strFuture = "29991231T235959999Z-settings-aaaaaa.cfg";
    std::ofstream(strMacFolder + "/" + strFuture) << "[Brisca Backup Configuration]\r\n";
    std::ofstream(strMacFolder + "/stray.cfg") << "[Brisca Backup Configuration]\r\n";
    AppendIndexLine({{"id", "old"},
                     {"time", "2999-12-31T23:59:59.999Z"},
                     {"address", "127.0.0.4"},
                     {"mac", Read().m_strMacAddress},
                     {"operation", "settings"},
                     {"snapshot", strFuture},
                     {"items", nlohmann::json::array()},
                     {"outcome", "ok"},
                     {"verify", "verified"}});
    const CApplySettingsOutcome outcome = SetChannel(Read().m_nChannel == 3 ? 4 : 3);
    ASSERT_TRUE(outcome.m_bOk) << FailureCode(outcome.m_eFailure);
    const std::vector<CJournalEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().m_strSnapshot, outcome.m_strSnapshot);
    EXPECT_EQ(entries.front().m_strOutcome, "ok");
    EXPECT_TRUE(fs::exists(outcome.m_strSnapshot));
    EXPECT_FALSE(fs::exists(strMacFolder + "/" + strFuture));
    EXPECT_TRUE(fs::exists(strMacFolder + "/stray.cfg"));
}

// Two snapshots of one access point in a row get names of their own; the index names them
// by their file names alone.
TEST_F(Journals, SnapshotsNeverShareANameAndTheIndexNamesThemByFileName) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const CSnapshotOutcome first = TakeSnapshot(Session(), EPlanOperation::Settings);
    const CSnapshotOutcome second = TakeSnapshot(Session(), EPlanOperation::Settings);
    ASSERT_TRUE(first.m_bOk && second.m_bOk);
    EXPECT_NE(first.m_strPath, second.m_strPath);
    EXPECT_EQ(CConfigFile(second.m_strPath).GetValue(KEY_SNAPSHOT_MAC, ""), Read().m_strMacAddress);
    ASSERT_TRUE(SetChannel(Read().m_nChannel == 3 ? 4 : 3).m_bOk);
    std::ifstream index(m_journal.m_strFolder + "/index.jsonl");
    std::string strLine;
    ASSERT_TRUE(std::getline(index, strLine));
    const nlohmann::json json = nlohmann::json::parse(strLine);
    EXPECT_EQ(json.at("snapshot").get<std::string>().find('/'), std::string::npos);
}

CPrivacyRequest Wep64() {
    CPrivacyRequest request;
    request.m_nModeIndex = WEP_INDEX_64;
    request.m_bPassPhraseMode = true;
    request.m_strPassPhrase = "orchard";
    request.m_keys.fill(std::string(WEP_OFF_KEY));
    return request;
}

// Undo of a change that also switched WEP on: the snapshot holds no WEP, so undo refuses by
// name; partly, it writes the rest back, names what stays, and verifies only what it wrote.
TEST_F(Journals, UndoWritesBackWhatTheSnapshotHoldsAndNamesWhatItCannot) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::string strSsid = Read().m_strEssid;
    CSettingsTemplate settings;
    settings.m_strSsid = "templated";
    settings.m_privacy = Wep64();
    ASSERT_TRUE(ApplyTemplate(Session(), settings).m_bOk);
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    const std::size_t nLogged = m_sim.LoggedSets().size();

    const CRestoreOutcome refused = UndoChange(Session());
    EXPECT_EQ(refused.m_eFailure, EFailure::UndoNotKept);
    EXPECT_FALSE(refused.WroteAnything());
    ASSERT_FALSE(refused.m_notUndone.empty());
    EXPECT_EQ(refused.m_notUndone.front(), "WEP");
    EXPECT_EQ(CountWrites(m_sim.LoggedSets(), nLogged), 0u);

    const CRestoreOutcome partial = UndoChange(Session(), 1, true);
    ASSERT_TRUE(partial.m_bOk) << FailureCode(partial.m_eFailure);
    EXPECT_EQ(partial.m_notUndone, refused.m_notUndone);
    EXPECT_EQ(partial.m_verify.m_eResult, EVerify::Verified);
    for (const CPlanItem& item : partial.m_pPlan->m_items) {
        EXPECT_FALSE(item.m_strKey.starts_with("WEP")) << item.m_strKey << " was planned";
    }
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    EXPECT_EQ(Read().m_strEssid, strSsid);
    EXPECT_EQ(ReadPrivacy(Session()).m_privacy.m_eWepMode, EWepMode::Bits64);
}

// A snapshot names the access point it was taken of: one of another is never written back.
TEST_F(Journals, UndoRefusesASnapshotOfAnotherAccessPointNamingBoth) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::string strMac = Read().m_strMacAddress;
    const CApplySettingsOutcome write = SetChannel(Read().m_nChannel == 3 ? 4 : 3);
    ASSERT_TRUE(write.m_bOk);
    std::string strText;
    {
        std::ifstream in(write.m_strSnapshot, std::ios::binary);
        strText.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string strOther = "00:90:D1:0F:0F:0F";
    const std::size_t nAt = strText.find(strMac);
    ASSERT_NE(nAt, std::string::npos);
    strText.replace(nAt, strMac.size(), strOther);
    std::ofstream(write.m_strSnapshot, std::ios::binary | std::ios::trunc) << strText;
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    const std::size_t nLogged = m_sim.LoggedSets().size();
    const CRestoreOutcome undo = UndoChange(Session());
    EXPECT_EQ(undo.m_eFailure, EFailure::MacChanged);
    EXPECT_EQ(undo.m_strExpectedMac, strOther);
    EXPECT_EQ(undo.m_strReportedMac, strMac);
    EXPECT_EQ(CountWrites(m_sim.LoggedSets(), nLogged), 0u);
}

// One MAC address at two addresses (two access points with the same one): each address sees
// only the entries made at it, and undo writes nothing at either.
class JournalsOfOneMacAtTwoAddresses : public Journals {
protected:
    void SetUp() override {
        m_simArgs = {"--ap", "127.0.0.6,firmware=2.0,name=HALL,mac=00:90:D1:0C:0C:0C", "--ap",
                     "127.0.0.7,firmware=2.0,name=YARD,mac=00:90:D1:0C:0C:0C"};
        Journals::SetUp();
    }
};

TEST_F(JournalsOfOneMacAtTwoAddresses, HistoryIsTheAddresssOwnAndUndoWritesNothing) {
    ASSERT_TRUE(Open("127.0.0.6").m_bOk);
    ASSERT_TRUE(SetChannel(Read().m_nChannel == 3 ? 4 : 3).m_bOk);
    ASSERT_TRUE(OpenWhenBack("127.0.0.7"));
    const std::string strYard = Read().m_strApName;
    const std::size_t nLogged = m_sim.LoggedSets().size();
    const CHistoryOutcome history = ReadHistory(Session());
    ASSERT_TRUE(history.m_bOk);
    EXPECT_TRUE(history.m_entries.empty());
    EXPECT_EQ(history.m_otherAddresses, std::vector<std::string>{"127.0.0.6"});
    const CRestoreOutcome undo = UndoChange(Session());
    EXPECT_EQ(undo.m_eFailure, EFailure::SharedMac);
    EXPECT_EQ(undo.m_otherAddresses, std::vector<std::string>{"127.0.0.6"});
    EXPECT_EQ(CountWrites(m_sim.LoggedSets(), nLogged), 0u);
    EXPECT_EQ(Read().m_strApName, strYard);

    // Its own entry too: still nobody can tell whose the MAC address's entries are.
    ASSERT_TRUE(SetChannel(Read().m_nChannel == 3 ? 4 : 3).m_bOk);
    ASSERT_TRUE(OpenWhenBack("127.0.0.7"));
    EXPECT_EQ(ReadHistory(Session()).m_entries.size(), 1u);
    EXPECT_EQ(UndoChange(Session()).m_eFailure, EFailure::SharedMac);
    EXPECT_EQ(DiffWithJournal(Session(), 1).m_otherAddresses,
              std::vector<std::string>{"127.0.0.6"});
}

// An access point moved by one of our writes keeps its history: the entries before the move
// are at the address it came from.
TEST_F(Journals, AnAccessPointMovedByAWriteKeepsItsHistory) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    ASSERT_TRUE(SetChannel(Read().m_nChannel == 3 ? 4 : 3).m_bOk);
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    CAPConfig config = Read();
    config.m_strIpAddress = "127.0.0.8";
    m_frontEnd.m_answers = {IDYES};
    const CApplySettingsOutcome moved = ApplySettings(Session(), config);
    ASSERT_TRUE(moved.m_bOk) << FailureCode(moved.m_eFailure);
    ASSERT_TRUE(OpenWhenBack("127.0.0.8"));
    const CHistoryOutcome history = ReadHistory(Session());
    ASSERT_TRUE(history.m_bOk);
    EXPECT_EQ(history.m_entries.size(), 2u);
    EXPECT_TRUE(history.m_otherAddresses.empty());
}

} // namespace
} // namespace orvan::test
