// SPDX-License-Identifier: GPL-3.0-or-later
// Every write runs from a plan: a dry run stops after it, a real one snapshots the access
// point into the journal first, reads back what it wrote, and can be undone.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <thread>

#include "OperationsFixture.h"
#include "operations/BackupRestore.h"
#include "operations/Firmware.h"
#include "operations/History.h"
#include "operations/Journal.h"
#include "operations/MacAccess.h"
#include "operations/Privacy.h"
#include "operations/Template.h"
#include "rules/PrivacyRules.h"
#include "sim/SimFirmware.h"
#include "support/SetLog.h"
#include "wep/WepKeys.h"

namespace orvan::test {
namespace {

namespace fs = std::filesystem;

// Fixture for the plan tests: it gives every test a journal of its own, plus helpers that list a
// plan's changed keys, read the journal, and fold every value a write may touch into one
// comparable text.
class Plans : public Operations {
protected:
    void SetUp() override {
        Operations::SetUp();
        // Both the journal's folder and the state folder lie under m_strDir, so a test starts with
        // whatever that folder holds and the dry-run test can check that the journal folder was
        // never made.
        m_journal = {true, m_strDir + "/state/orvanap/journal", 100, m_strDir + "/state"};
        // Installed before any test opens an access point, so each write a test makes is
        // journalled under these settings unless the test installs others.
        Session().SetJournal(m_journal);
    }

    // Collects the keys of the plan items marked changed, in plan order; callers compare the
    // result with an ordered vector, so order matters. An outcome with no plan gives an empty
    // list.
    std::vector<std::string> ChangedKeys(const COutcome& outcome) {
        std::vector<std::string> keys;
        if (outcome.m_pPlan)
            for (const CPlanItem& item : outcome.m_pPlan->m_items)
                if (item.m_bChanged)
                    keys.push_back(item.m_strKey);
        return keys;
    }
    // Reads every entry of this fixture's journal; the tests treat front() as the newest entry.
    std::vector<CJournalEntry> Journal() { return ReadJournal(m_journal).m_entries; }

    // Everything a write may change on the access point, as one text to compare.
    std::string State() {
        // Reads the settings, the privacy and the MAC access control in turn; two results compare
        // equal only when none of these changed between the reads.
        const CAPConfig config = Read();
        const CPrivacyReadOutcome privacy = ReadPrivacy(Session());
        const CMacAccessOutcome mac = ReadMacAccess(Session());
        // A filter whose state could not be read (an empty optional) reads as "off" here, so it
        // cannot be told apart from a filter that is off.
        std::string strState = config.m_strEssid + "|" + std::to_string(config.m_nChannel) + "|" +
                               config.m_strApName + "|" + config.m_strIpAddress + "|" +
                               std::string(WepModeWord(privacy.m_privacy.m_eWepMode)) + "|" +
                               (mac.m_obFilterOn.value_or(false) ? "on" : "off");
        // Table entries are appended in the order they were read, so a reordered table also counts
        // as a change.
        for (const CMacAddress& entry : mac.m_table)
            strState += "|" + FormatMacListText(entry);
        return strState;
    }

    // Kept as a member so a test can change a field, such as m_nKeep, and install it again, and so
    // ReadJournal looks in the same folder the session writes to.
    CJournalSettings m_journal;
};

// A 64-bit WEP request whose keys come from a pass phrase; the four key texts are filled with
// WEP_OFF_KEY. Its plan changes WEP and all four keys but not the default key, which callers set
// themselves when they need it.
CPrivacyRequest Wep64FromPassPhrase() {
    CPrivacyRequest request;
    request.m_nModeIndex = WEP_INDEX_64;
    request.m_bPassPhraseMode = true;
    request.m_strPassPhrase = "orchard";
    request.m_keys.fill(std::string(WEP_OFF_KEY));
    return request;
}

// The object each plan item is written to.
std::string ObjectOf(const std::string& strKey) {
    // Maps plan keys to the object each is written to; a key with no entry, such as Firmware,
    // gives an empty string.
    static const std::map<std::string, std::string> objects = {
        {"SSID", "operESSID"},
        {"Channel", "operChannelID"},
        {"AP_Name", "operAccessPointName"},
        {"IP_Address", "operIPAddress"},
        {"Subnet_Mask", "operIPMask"},
        {"Default_Gateway", "operGateway"},
        {"DHCP", "operDHCP"},
        {"RTS_Threshold", "operRTSThreshold"},
        {"Accept_SSID_Broadcast", "operSSIDBroadcasting"},
        {"WEP", "privacyWEPEnable"},
        {"WEP_Default_Key", "privacyDefaultWEPKeyID"},
        {"WEP_Key_1", "defaultWEPKey1"},
        {"WEP_Key_2", "defaultWEPKey2"},
        {"WEP_Key_3", "defaultWEPKey3"},
        {"WEP_Key_4", "defaultWEPKey4"},
        {"Password", "AuthorizedAdminPass"},
        {"MAC_Filter", "AuthorizationMacEnable"},
        {"MAC_Table", "AuthorizedMac"},
        {"Factory_Defaults", "sysLoadDefaults"},
    };
    // find rather than at(), so an unknown key yields an empty name instead of throwing.
    const auto it = objects.find(strKey);
    return it == objects.end() ? std::string() : it->second;
}

// What a write sends besides its plan's items: the restart, the write check, the second
// password object, which go with every write of their kind.
bool IsPartOfEveryWrite(const std::string& strObject) {
    // Sets that go with every write of their kind; the read-back check skips them, because no plan
    // item stands for them.
    return strObject == "sysReset" || strObject == "sysUpload" || strObject == "operPreambleType" ||
           strObject == "AuthorizedManufactPass";
}

// The MAC table is read with set requests of its own (command 2): they change nothing.
bool IsTableRead(const CLoggedSet& set) {
    // Both prefixes are needed: a table write uses the same object name but a value with another
    // start, and must count as a write.
    return set.strObject.starts_with("AuthorizedMac") && set.strValue.starts_with("0200");
}

// The set requests that write, after the first nFrom of the log.
std::vector<CLoggedSet> Writes(const std::vector<CLoggedSet>& logged, std::size_t nFrom = 0) {
    // Starts at nFrom, so a caller can count only the sets logged after a mark it took; a mark at
    // or past the end gives an empty list.
    std::vector<CLoggedSet> writes;
    for (std::size_t i = nFrom; i < logged.size(); ++i)
        if (!IsTableRead(logged[i]))
            writes.push_back(logged[i]);
    return writes;
}

// One write to run against the access point, with what its plan and its read-back are expected to
// show.
struct CWriteCase {
    std::string strName;
    // Gets the session and the test's folder, for writes that need a file (a backup or a firmware
    // image).
    std::function<COutcome(CSession&, const std::string& strDir)> fnWrite;
    // Compared in order with ChangedKeys, so the order must match the plan's.
    std::vector<std::string> changed; // the plan's changed keys
    // Verified unless the write's read-back cannot check it, as with factory defaults.
    EVerify eVerify = EVerify::Verified;
};

// Built anew on each call; the journal-count check calls it again only for its size.
std::vector<CWriteCase> WriteCases() {
    // Dereferenced without a check: both texts are expected to parse.
    const std::vector<CMacAddress> table = {*ParseMacListText("00-90-D1-0A-0B-0C"),
                                            *ParseMacListText("00-90-D1-0A-0B-0D")};
    return {
        {"settings",
         [](CSession& session, const std::string&) {
             // Starts from what the access point holds, so only the channel and ESSID differ and
             // the plan marks just SSID and Channel as changed.
             CAPConfig config = ReadSettings(session).m_config;
             config.m_nChannel = 6;
             config.m_strEssid = "orchard";
             // Wrapping each specific outcome in COutcome lets every case share one function type.
             return COutcome(ApplySettings(session, config));
         },
         {"SSID", "Channel"}},
        {"privacy",
         [](CSession& session, const std::string&) {
             return COutcome(ApplyPrivacy(session, Wep64FromPassPhrase()));
         },
         {"WEP", "WEP_Key_1", "WEP_Key_2", "WEP_Key_3", "WEP_Key_4"}},
        {"mac",
         [table](CSession& session, const std::string&) {
             // true turns the filter on while writing the two-entry table, so both MAC_Filter and
             // MAC_Table change.
             return COutcome(ApplyMacAccess(session, true, table));
         },
         {"MAC_Filter", "MAC_Table"}},
        {"password",
         [](CSession& session, const std::string&) { return ChangePassword(session, "quince"); },
         {"Password"}},
        {"restore",
         [](CSession& session, const std::string& strDir) {
             // The backup holds only SSID and Channel, with CRLF line ends after its header, so
             // those two are the only keys a restore can change.
             const std::string strFile = strDir + "/other.cfg";
             std::ofstream(strFile) << "[Brisca Backup Configuration]\r\nSSID = \"pear\"\r\n"
                                       "Channel = \"9\"\r\n";
             return COutcome(RestoreConfiguration(session, strFile));
         },
         {"SSID", "Channel"}},
        {"defaults",
         [](CSession& session, const std::string&) { return LoadFactoryDefaults(session, true); },
         {"Factory_Defaults"},
         EVerify::Unchecked},
        {"upgrade",
         [](CSession& session, const std::string& strDir) {
             const std::string strImage = strDir + "/fw21.rom";
             std::string strError;
             // EXPECT rather than ASSERT: gtest's ASSERT returns void, which a lambda that returns
             // an outcome cannot do.
             EXPECT_TRUE(sim::WriteFirmwareImage("2.1", 1500, strImage, strError)) << strError;
             // The image is checked against the firmware the session reports, version 2.1 over the
             // access point's current one.
             const CImageOutcome image = LoadFirmwareImage(strImage, session.FirmwareVersion());
             // No options are passed; the plan's only item is Firmware.
             return COutcome(UpgradeFirmware(session, image, {}));
         },
         {"Firmware"}},
    };
}

// Runs every write case in plan-only mode and checks that each stops at its plan, asking nothing
// and sending no write.
TEST_F(Plans, ADryRunOfEveryWriteStopsAfterItsPlanAndChangesNothing) {
    // Set once for the whole loop; every case after this is a dry run.
    Session().SetPlanOnly(true);
    for (const CWriteCase& c : WriteCases()) {
        SCOPED_TRACE(c.strName);
        // A dry run opens to read: the write check is a set request too.
        ASSERT_TRUE(Open("127.0.0.4", "vindle", EAccess::Read).m_bOk);
        const std::string strBefore = State();
        // An answer is queued in case a question is asked; the checks below expect none to be
        // asked and nothing to be reviewed.
        m_frontEnd.m_answers = {IDOK};
        const COutcome outcome = c.fnWrite(Session(), m_strDir);
        EXPECT_TRUE(outcome.m_bOk);
        EXPECT_TRUE(outcome.m_bPlanOnly);
        EXPECT_FALSE(outcome.WroteAnything());
        ASSERT_TRUE(outcome.m_pPlan);
        // The plan is still built in full: its changed keys match those of a real write.
        EXPECT_EQ(ChangedKeys(outcome), c.changed);
        EXPECT_EQ(outcome.m_pPlan->m_strAddress, "127.0.0.4");
        // State() reads the access point again, so any write that slipped through would show here.
        EXPECT_EQ(State(), strBefore);
        EXPECT_TRUE(m_frontEnd.m_reviewed.empty());
        EXPECT_TRUE(m_frontEnd.m_questions.empty());
    }
    // No entry, and not even the journal's folder: a dry run never reaches the snapshot step.
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(fs::exists(m_journal.m_strFolder));
    // Checked over the whole log after all cases; only the MAC table reads may appear.
    EXPECT_TRUE(Writes(m_sim.LoggedSets()).empty()) << "a dry run wrote";
}

// Runs every write case for real and checks one review per write, the plan against the sets on the
// wire, the snapshot's file modes and the journal entry.
TEST_F(Plans, EveryWriteIsReviewedSnapshottedAndReadBack) {
    // The simulator's log grows across cases; this mark keeps each case to its own sets.
    std::size_t nLogged = 0;
    for (const CWriteCase& c : WriteCases()) {
        SCOPED_TRACE(c.strName);
        // The previous case may have restarted the access point, so this waits for it to answer
        // before opening.
        ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
        // Cleared so that a size of one below means exactly one review for this case.
        m_frontEnd.m_reviewed.clear();
        m_frontEnd.m_answers = {IDOK};
        const COutcome outcome = c.fnWrite(Session(), m_strDir);
        EXPECT_TRUE(outcome.m_bOk) << FailureCode(outcome.m_eFailure);
        ASSERT_EQ(m_frontEnd.m_reviewed.size(), 1u);
        EXPECT_EQ(ChangedKeys(outcome), c.changed);
        // Factory defaults expect Unchecked; every other case expects Verified.
        EXPECT_EQ(outcome.m_verify.m_eResult, c.eVerify);
        // On the wire: every object written is an item of the plan, every changed item was
        // written, with the plan's value where the log shows it as the plan does.
        const std::vector<CLoggedSet> logged = m_sim.LoggedSets();
        std::set<std::string> written;
        for (const CLoggedSet& set : Writes(logged, nLogged)) {
            // An object logged with a suffix after a dot counts under the name before it; a name
            // with no dot is taken whole, since find gives npos and substr then keeps everything.
            const std::string strObject = set.strObject.substr(0, set.strObject.find('.'));
            if (IsPartOfEveryWrite(strObject))
                continue;
            written.insert(strObject);
            // Finds the plan item behind a logged object; for example, SSID maps to operESSID, so
            // both operESSID and operESSIDLength match it.
            const auto item =
                std::ranges::find_if(outcome.m_pPlan->m_items, [&](const CPlanItem& p) {
                    // A text's length goes with it under a name of its own.
                    return ObjectOf(p.m_strKey) == strObject ||
                           ObjectOf(p.m_strKey) + "Length" == strObject;
                });
            // Any written object that no item accounts for fails the case.
            ASSERT_NE(item, outcome.m_pPlan->m_items.end()) << strObject << " is not in the plan";
            // Values are compared only for SSID and Channel on their main object, where the log
            // holds the value in the plan's own form.
            if ((item->m_strKey == "Channel" || item->m_strKey == "SSID") &&
                ObjectOf(item->m_strKey) == strObject) {
                EXPECT_EQ(set.strValue, item->m_strNew);
            }
        }
        // Moves the mark past everything logged so far, table reads included.
        nLogged = logged.size();
        // The reverse check: each changed item's object was written. Firmware has no object name,
        // so it is skipped.
        for (const std::string& strKey : c.changed)
            if (strKey != "Firmware") {
                EXPECT_TRUE(written.contains(ObjectOf(strKey))) << strKey << " was not written";
            }
        // The snapshot was taken before the first write: it holds the old values.
        ASSERT_FALSE(outcome.m_strSnapshot.empty());
        struct stat file {};
        ASSERT_EQ(::stat(outcome.m_strSnapshot.c_str(), &file), 0);
        // The snapshot file is readable and writable by its owner alone (0600), and its folder is
        // open to its owner alone (0700).
        EXPECT_EQ(file.st_mode & 0777, 0600u);
        struct stat folder {};
        ASSERT_EQ(::stat(fs::path(outcome.m_strSnapshot).parent_path().c_str(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        const std::vector<CJournalEntry> entries = Journal();
        ASSERT_FALSE(entries.empty());
        // front() is the newest entry, which is this case's; it names the snapshot the outcome
        // reports.
        EXPECT_EQ(entries.front().m_strOperation, c.strName);
        EXPECT_EQ(entries.front().m_strOutcome, "ok");
        EXPECT_EQ(entries.front().m_strSnapshot, outcome.m_strSnapshot);
        // The password case leaves "quince" behind; changing it back to "vindle" lets the next
        // case open with the usual password. That change is itself a journalled write.
        if (c.strName == "password") {
            ASSERT_TRUE(ChangePassword(Session(), "vindle").m_bOk);
        }
    }
    // One entry per case, plus the one from restoring the password.
    EXPECT_EQ(Journal().size(), WriteCases().size() + 1);
}

// Firmware that answers a write as taken but keeps its old value.
class PlansOnForgetfulFirmware : public Plans {
protected:
    // The fixture's own setup runs after the arguments are in place.
    void SetUp() override {
        // The access point acknowledges channel writes but keeps its old channel.
        m_simArgs = {"--ignore-writes", "operChannelID"};
        Plans::SetUp();
    }
};

// The channel and ESSID both change, and only the channel is ignored, so the read-back must name
// exactly one item and let the ESSID pass.
TEST_F(PlansOnForgetfulFirmware, TheReadBackNamesWhatTheAccessPointDidNotTake) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    CAPConfig config = Read();
    const int nChannel = config.m_nChannel;
    // Picks a channel that surely differs from the current one: 5 unless it is already 5, in which
    // case 6.
    config.m_nChannel = nChannel == 5 ? 6 : 5;
    config.m_strEssid = "taken";
    const CApplySettingsOutcome outcome = ApplySettings(Session(), config);
    EXPECT_FALSE(outcome.m_bOk);
    EXPECT_EQ(outcome.m_eFailure, EFailure::NotTaken);
    // The write itself was acknowledged; the failure comes from the read-back alone.
    EXPECT_TRUE(outcome.WasConfirmed(EStep::WriteSettings));
    ASSERT_EQ(outcome.m_verify.m_eResult, EVerify::NotTaken);
    ASSERT_EQ(outcome.m_verify.m_notTaken.size(), 1u);
    const CPlanItem& missed = outcome.m_verify.m_notTaken.front();
    EXPECT_EQ(missed.m_strKey, "Channel");
    EXPECT_EQ(missed.m_strNew, std::to_string(config.m_nChannel));
    // The item carries the value read back, which is the old channel, next to the one planned.
    EXPECT_EQ(missed.m_strCurrent, std::to_string(nChannel));
    ASSERT_FALSE(Journal().empty());
    // The journal records both the write's outcome and the read-back's result as not_taken.
    EXPECT_EQ(Journal().front().m_strOutcome, "not_taken");
    EXPECT_EQ(Journal().front().m_strVerify, "not_taken");
}

// Firmware that answers a write of one privacy value as taken and keeps the old one: from
// 127.0.0.6 on, each access point ignores one of them.
struct CForgottenPrivacyValue {
    // Address of a simulated access point that ignores pszObject.
    const char* pszAddress;
    const char* pszObject;
    const char* pszKey; // the plan item the read-back names
};
// One access point per privacy object, each ignoring just that object, so every case has exactly
// one value not taken.
constexpr CForgottenPrivacyValue FORGOTTEN_PRIVACY[] = {
    {"127.0.0.6", "defaultWEPKey1", "WEP_Key_1"},
    {"127.0.0.7", "defaultWEPKey2", "WEP_Key_2"},
    {"127.0.0.8", "defaultWEPKey3", "WEP_Key_3"},
    {"127.0.0.9", "defaultWEPKey4", "WEP_Key_4"},
    {"127.0.0.10", "privacyDefaultWEPKeyID", "WEP_Default_Key"},
    {"127.0.0.11", "privacyWEPEnable", "WEP"},
};

class PlansOnFirmwareForgettingSecrets : public Plans {
protected:
    void SetUp() override {
        for (const CForgottenPrivacyValue& c : FORGOTTEN_PRIVACY)
            m_simArgs.insert(m_simArgs.end(), {"--ap", std::string(c.pszAddress) +
                                                           ",firmware=2.0,ignore=" + c.pszObject});
        m_simArgs.insert(m_simArgs.end(),
                         {"--ap", "127.0.0.12,firmware=2.0,ignore=AuthorizedAdminPass"});
        Plans::SetUp();
    }
};

// Keys are secrets: the read-back compares them all the same, and names one the access point
// did not take without showing its value (the default key and the mode with theirs); the
// write fails and the journal says so.
TEST_F(PlansOnFirmwareForgettingSecrets, TheReadBackNamesEachPrivacyValueNotTaken) {
    // Applies the same WEP request to each access point and expects only the ignored value to be
    // named.
    for (const CForgottenPrivacyValue& c : FORGOTTEN_PRIVACY) {
        SCOPED_TRACE(c.pszAddress);
        ASSERT_TRUE(Open(c.pszAddress).m_bOk);
        CPrivacyRequest request = Wep64FromPassPhrase();
        // Default key 2, so the default key also changes (from 1 in the checks below) and is part
        // of the write.
        request.m_nDefaultKeyId = 2;
        const CPrivacyOutcome outcome = ApplyPrivacy(Session(), request);
        EXPECT_FALSE(outcome.m_bOk);
        EXPECT_EQ(outcome.m_eFailure, EFailure::NotTaken);
        EXPECT_TRUE(outcome.WasConfirmed(EStep::WriteKeys));
        EXPECT_STREQ(VerifyCode(outcome.m_verify.m_eResult), "not_taken");
        EXPECT_EQ(outcome.m_verify.m_notTaken.size(), 1u);
        // With zero or several items the checks below would misread the list, so this case stops
        // after the failure is recorded.
        if (outcome.m_verify.m_notTaken.size() != 1u)
            continue; // the next access point's case still tells its own
        const CPlanItem& missed = outcome.m_verify.m_notTaken.front();
        EXPECT_EQ(missed.m_strKey, c.pszKey);
        // WEP, WEP_Default_Key and the four keys were written; the others were held.
        EXPECT_EQ(outcome.m_verify.m_nItemsHeld, 5);
        // Secret items carry neither value; the WEP mode shows off to 64, and the default key
        // shows 1 to 2.
        if (missed.m_bSecret) {
            EXPECT_EQ(missed.m_strCurrent, "");
            EXPECT_EQ(missed.m_strNew, "");
        } else if (missed.m_strKey == "WEP") {
            EXPECT_EQ(missed.m_strCurrent, "off");
            EXPECT_EQ(missed.m_strNew, "64");
        } else {
            EXPECT_EQ(missed.m_strCurrent, "1");
            EXPECT_EQ(missed.m_strNew, "2");
        }
        const std::vector<CJournalEntry> entries = Journal();
        ASSERT_FALSE(entries.empty());
        // The journal's newest entry belongs to this case's access point.
        EXPECT_EQ(entries.front().m_strAddress, c.pszAddress);
        EXPECT_EQ(entries.front().m_strOutcome, "not_taken");
        EXPECT_EQ(entries.front().m_strVerify, "not_taken");
    }
}

// A password the access point did not take: it answers, refusing the new one. That is the
// read-back's answer, not silence.
TEST_F(PlansOnFirmwareForgettingSecrets, TheReadBackNamesAPasswordNotTaken) {
    ASSERT_TRUE(Open("127.0.0.12").m_bOk);
    const COutcome outcome = ChangePassword(Session(), "quince");
    EXPECT_FALSE(outcome.m_bOk);
    EXPECT_EQ(outcome.m_eFailure, EFailure::NotTaken);
    EXPECT_TRUE(outcome.WasConfirmed(EStep::WritePassword));
    EXPECT_STREQ(VerifyCode(outcome.m_verify.m_eResult), "not_taken");
    ASSERT_EQ(outcome.m_verify.m_notTaken.size(), 1u);
    EXPECT_EQ(outcome.m_verify.m_notTaken.front().m_strKey, "Password");
    // The password is a secret, so its new value is left empty in the read-back.
    EXPECT_TRUE(outcome.m_verify.m_notTaken.front().m_bSecret);
    EXPECT_EQ(outcome.m_verify.m_notTaken.front().m_strNew, "");
    ASSERT_FALSE(Journal().empty());
    EXPECT_EQ(Journal().front().m_strOutcome, "not_taken");
    // The old password still opens the access point, which shows that the change was not kept.
    EXPECT_TRUE(Open("127.0.0.12", "vindle").m_bOk);
}

// Firmware that restarts after five blocks of an image and forgets what it was sent.
class PlansOnFirmwareRestartingMidImage : public Plans {
protected:
    void SetUp() override {
        // The access point restarts after five blocks and drops what it had not saved.
        m_simArgs = {"--reboot-after-blocks", "5", "--forget-unsaved"};
        Plans::SetUp();
    }
};

// An upgrade cut off part-way: the read-back finds the old firmware, which differs from the
// image in its minor number only, and says so with how much of the image was taken.
TEST_F(PlansOnFirmwareRestartingMidImage, TheReadBackFindsTheOldFirmware) {
    // An image large enough to outlast five blocks, so the upgrade is cut off part-way.
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::string strImage = m_strDir + "/fw21.rom";
    std::string strError;
    ASSERT_TRUE(sim::WriteFirmwareImage("2.1", 6000, strImage, strError)) << strError;
    const CImageOutcome image = LoadFirmwareImage(strImage, Session().FirmwareVersion());
    ASSERT_TRUE(image.m_bOk);
    const CUpgradeOutcome outcome = UpgradeFirmware(Session(), image, {});
    EXPECT_FALSE(outcome.m_bOk);
    // The read-back ran even though the upgrade failed.
    EXPECT_TRUE(outcome.m_verify.m_bAfterFailure);
    EXPECT_STREQ(VerifyCode(outcome.m_verify.m_eResult), "not_taken");
    ASSERT_EQ(outcome.m_verify.m_notTaken.size(), 1u);
    const CPlanItem& missed = outcome.m_verify.m_notTaken.front();
    EXPECT_EQ(missed.m_strKey, "Firmware");
    EXPECT_EQ(missed.m_strNew, "2.1");
    EXPECT_EQ(missed.m_strCurrent, "2.0");
    // Only 2560 of the image's 6000 bytes were acknowledged before the restart.
    EXPECT_EQ(outcome.m_verify.m_nImageBytesAcknowledged, 2560);
    EXPECT_EQ(outcome.m_verify.m_nImageBytes, 6000);
}

// When the review is declined, the write stops before its snapshot and before any set.
TEST_F(Plans, ADeclinedReviewWritesNothingAndKeepsNoSnapshot) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::string strBefore = State();
    // Marks the log so that only sets sent after this point are checked.
    const std::size_t nLogged = m_sim.LoggedSets().size();
    // The front end turns down the plan it is shown.
    m_frontEnd.m_bApplyReviewed = false;
    CAPConfig config = Read();
    config.m_nChannel = 11;
    const CApplySettingsOutcome outcome = ApplySettings(Session(), config);
    // A cancelled write leaves no journal entry, and so no snapshot.
    EXPECT_TRUE(outcome.m_bCancelled);
    EXPECT_FALSE(outcome.WroteAnything());
    EXPECT_EQ(State(), strBefore);
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(Writes(m_sim.LoggedSets(), nLogged).empty());
}

// Makes two journalled writes, undoes the newer one and then the older one by its index, and shows
// which kinds of write cannot be undone.
TEST_F(Plans, UndoWritesTheSnapshotTakenBeforeTheLastChangeBack) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const CAPConfig before = Read();
    CAPConfig config = before;
    // A channel that surely differs: 3, or 4 if it is already 3.
    config.m_nChannel = before.m_nChannel == 3 ? 4 : 3;
    config.m_strEssid = "undone";
    ASSERT_TRUE(ApplySettings(Session(), config).m_bOk);
    const std::vector<CMacAddress> table = {*ParseMacListText("00-90-D1-0A-0B-0C")};
    // The write may have restarted the access point, so this waits for it before the next write.
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    ASSERT_TRUE(ApplyMacAccess(Session(), true, table).m_bOk);
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));

    // The last change first: the MAC access control goes back, the settings stay.
    CRestoreOutcome undo = UndoChange(Session());
    // With no index given, undo takes the newest entry, which is the MAC write.
    ASSERT_TRUE(undo.m_bOk) << FailureCode(undo.m_eFailure);
    // The undo runs through a plan of its own, with its own read-back.
    EXPECT_EQ(undo.m_pPlan->m_eOperation, EPlanOperation::Undo);
    EXPECT_EQ(undo.m_verify.m_eResult, EVerify::Verified);
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    const CMacAccessOutcome mac = ReadMacAccess(Session());
    // Filter off and an empty table is the state before the MAC write.
    EXPECT_EQ(mac.m_obFilterOn, false);
    EXPECT_TRUE(mac.m_table.empty());
    // The settings written before stay as they are.
    EXPECT_EQ(Read().m_strEssid, "undone");

    // The settings' entry is the third now (the undo made one, the MAC write one).
    undo = UndoChange(Session(), 3);
    // Index 3 counts from the newest: the undo's own entry is first, the MAC write second, the
    // settings third.
    ASSERT_TRUE(undo.m_bOk) << FailureCode(undo.m_eFailure);
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    EXPECT_EQ(Read().m_strEssid, before.m_strEssid);
    EXPECT_EQ(Read().m_nChannel, before.m_nChannel);

    // An index beyond the journal's entries fails with JournalEmpty.
    EXPECT_EQ(UndoChange(Session(), 40).m_eFailure, EFailure::JournalEmpty);

    // The password comes back too; WEP keys and firmware are not kept, and say so.
    ASSERT_TRUE(ChangePassword(Session(), "quince").m_bOk);
    undo = UndoChange(Session());
    ASSERT_TRUE(undo.m_bOk) << FailureCode(undo.m_eFailure);
    // Opening with "vindle" shows that the undo restored the old password.
    ASSERT_TRUE(OpenWhenBack("127.0.0.4", "vindle"));
    ASSERT_TRUE(ApplyPrivacy(Session(), Wep64FromPassPhrase()).m_bOk);
    // Marks the log so that the refused undo below can be shown to send nothing.
    const std::size_t nSets = m_sim.LoggedSets().size();
    // A WEP write keeps no undoable snapshot of the keys, so undo refuses and sends no set.
    EXPECT_EQ(UndoChange(Session()).m_eFailure, EFailure::UndoNotKept);
    EXPECT_EQ(m_sim.LoggedSets().size(), nSets);
}

// A journal folder that cannot be made must stop the write before anything is sent.
TEST_F(Plans, AJournalThatCannotBeWrittenStopsTheWriteBeforeItsFirstSet) {
    const std::string strBlocker = m_strDir + "/blocker";
    // A plain file sits where the journal's parent folder would be, so the folder cannot be
    // created.
    std::ofstream(strBlocker) << "a file where the journal's folder would be";
    Session().SetJournal({true, strBlocker + "/journal", 100, {}});
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::string strBefore = State();
    const std::size_t nLogged = m_sim.LoggedSets().size();
    CAPConfig config = Read();
    config.m_nChannel = 11;
    const CApplySettingsOutcome outcome = ApplySettings(Session(), config);
    // The write fails on the journal and never reaches the access point.
    EXPECT_EQ(outcome.m_eFailure, EFailure::JournalFailed);
    EXPECT_FALSE(outcome.WroteAnything());
    EXPECT_EQ(State(), strBefore);
    EXPECT_TRUE(Writes(m_sim.LoggedSets(), nLogged).empty());

    // Without the journal the same write goes through.
    Session().SetJournal({});
    // With no journal installed, the same write succeeds and reports no snapshot.
    const CApplySettingsOutcome unjournalled = ApplySettings(Session(), config);
    EXPECT_TRUE(unjournalled.m_bOk);
    EXPECT_TRUE(unjournalled.m_strSnapshot.empty());
}

// Keeps only the newest two snapshots and removes the older ones together with their entries.
TEST_F(Plans, TheJournalKeepsTheNewestSnapshotsOfEachAccessPoint) {
    // The limit drops to 2 and the settings are installed again so the session writes under it.
    m_journal.m_nKeep = 2;
    Session().SetJournal(m_journal);
    // Three writes, each to a different channel, so each one is journalled.
    for (int nChannel : {2, 3, 4}) {
        ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
        CAPConfig config = Read();
        config.m_nChannel = nChannel;
        ASSERT_TRUE(ApplySettings(Session(), config).m_bOk);
    }
    const std::vector<CJournalEntry> entries = Journal();
    // Three entries were made and two kept.
    ASSERT_EQ(entries.size(), 2u);
    // The kept entries' snapshot files still exist.
    for (const CJournalEntry& entry : entries)
        EXPECT_TRUE(fs::exists(entry.m_strSnapshot));
    // The newest first: the write to channel 4 changed channel 3.
    ASSERT_FALSE(entries.front().m_items.empty());
    // The channel is the plan's third item; the newest write set it to 4, from 3.
    EXPECT_EQ(entries.front().m_items[2].m_strKey, "Channel");
    EXPECT_EQ(entries.front().m_items[2].m_strNew, "4");
    // The folder holds only the two kept snapshots: the oldest one's file went with its entry.
    std::size_t nFiles = 0;
    for ([[maybe_unused]] const auto& file :
         fs::directory_iterator(fs::path(entries.front().m_strSnapshot).parent_path()))
        ++nFiles;
    EXPECT_EQ(nFiles, 2u);
}

// Diffs the access point with a backup taken just before, and then after one changed channel, key
// by key.
TEST_F(Plans, DiffComparesTheAccessPointWithABackupKeyByKey) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::string strFile = m_strDir + "/now.cfg";
    // A backup taken just now, so the first diff must show no difference.
    ASSERT_TRUE(BackupConfiguration(Session(), strFile).m_bOk);
    CDiffOutcome diff = DiffWithFile(Session(), strFile);
    ASSERT_TRUE(diff.m_bOk);
    EXPECT_TRUE(diff.Equal());

    CAPConfig config = Read();
    // A channel that surely differs: 7, or 8 if it is already 7.
    config.m_nChannel = config.m_nChannel == 7 ? 8 : 7;
    ASSERT_TRUE(ApplySettings(Session(), config).m_bOk);
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    diff = DiffWithFile(Session(), strFile);
    ASSERT_TRUE(diff.m_bOk);
    EXPECT_FALSE(diff.Equal());
    std::vector<std::string> differing;
    // Only lines present in the file and differing count; the channel is the only one.
    for (const CDiffLine& line : diff.m_lines)
        if (line.m_bInFile && !line.m_bSame)
            differing.push_back(line.m_strKey);
    EXPECT_EQ(differing, std::vector<std::string>{"Channel"});
    // The journal's last snapshot is the access point before that write: the same difference.
    const CDiffOutcome journal = DiffWithJournal(Session(), 1);
    ASSERT_TRUE(journal.m_bOk);
    EXPECT_FALSE(journal.Equal());
    // A file that does not exist is reported as not a backup.
    EXPECT_EQ(DiffWithFile(Session(), m_strDir + "/missing.cfg").m_eFailure,
              EFailure::RestoreNotABackup);
}

// A template plans only its own keys, writes them, is a no-op where already applied, and writes
// nothing where the firmware cannot take one of its keys.
TEST_F(Plans, ATemplatePlansWhatItHoldsAndLeavesAnAccessPointThatHasItAlone) {
    const std::string strTemplate = m_strDir + "/office.cfg";
    // A comment line, unquoted values and a quoted one: the parser accepts each form.
    std::ofstream(strTemplate) << "# the office's radio\nSSID = office\nChannel = 6\n"
                                  "MAC_Filter = \"Disable\"\n";
    const CTemplateRead read = ReadSettingsTemplate(strTemplate);
    // On failure m_strKey names the key at fault.
    ASSERT_TRUE(read.Ok()) << read.m_strKey;

    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    CTemplateOutcome outcome = ApplyTemplate(Session(), read.m_template);
    ASSERT_TRUE(outcome.m_bOk) << FailureCode(outcome.m_eFailure);
    std::vector<std::string> keys;
    for (const CPlanItem& item : outcome.m_pPlan->m_items)
        keys.push_back(item.m_strKey);
    // The plan holds exactly the template's three keys, in this order, and nothing else.
    EXPECT_EQ(keys, (std::vector<std::string>{"SSID", "Channel", "MAC_Filter"}));
    EXPECT_EQ(outcome.m_verify.m_eResult, EVerify::Verified);
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    EXPECT_EQ(Read().m_strEssid, "office");
    EXPECT_EQ(Read().m_nChannel, 6);

    // A second apply on the same access point finds every value already in place.
    const std::size_t nEntries = Journal().size();
    outcome = ApplyTemplate(Session(), read.m_template);
    EXPECT_TRUE(outcome.m_bOk);
    EXPECT_TRUE(outcome.m_bUnchanged);
    EXPECT_FALSE(outcome.WroteAnything());
    // A template that changes nothing adds no journal entry.
    EXPECT_EQ(Journal().size(), nEntries);

    // Firmware without MAC access control cannot take the template: nothing is written.
    ASSERT_TRUE(Open("127.0.0.2").m_bOk);
    const std::string strBefore = Read().m_strEssid;
    outcome = ApplyTemplate(Session(), read.m_template);
    EXPECT_EQ(outcome.m_eFailure, EFailure::NeedsOtherFirmware);
    EXPECT_FALSE(outcome.WroteAnything());
    // The ESSID is unchanged as well: nothing is written piecemeal.
    EXPECT_EQ(Read().m_strEssid, strBefore);
}

// Feeds each text to the template reader and checks the error and the key it names.
TEST(TemplateFile, ATemplateHoldsOnlySharedSettingsWithValuesThatKeepTheirRules) {
    CTempFolder folder;
    const std::string strDir = folder.Folder().string();
    // Ten hex digits is the key length of 64-bit WEP, so this file passes for WEP = 64 and fails
    // for 128.
    std::ofstream(strDir + "/keys.txt") << "0123456789\n";
    struct CCase {
        std::string strText;
        ETemplateError eError;
        std::string strKey;
    };
    // Per case, the reader reports the first key at fault; the last case names "2", a table number
    // with no entry 2.
    for (const CCase& c : std::vector<CCase>{
             {"SSID = lab\nRTS_Threshold = 2346\n", ETemplateError::None, ""},
             {"WEP = 64\nWEP_Keys_File = keys.txt\nWEP_Default_Key = 1\n", ETemplateError::None,
              ""},
             {"WEP = off\n", ETemplateError::None, ""},
             {"1 = 00-90-D1-0A-0B-0C\nMAC_Table_Number = 1\n", ETemplateError::None, ""},
             {"# nothing\n", ETemplateError::Empty, ""},
             // What makes each access point itself is never shared.
             {"IP_Address = 127.0.0.9\n", ETemplateError::UnknownKey, "IP_Address"},
             {"SSID = lab\nAP_Name = LAB\n", ETemplateError::UnknownKey, "AP_Name"},
             {"Subnet_Mask = 255.0.0.0\n", ETemplateError::UnknownKey, "Subnet_Mask"},
             {"Default_Gateway = 127.0.0.1\n", ETemplateError::UnknownKey, "Default_Gateway"},
             {"DHCP = Enable\n", ETemplateError::UnknownKey, "DHCP"},
             {"Community_String = secret\n", ETemplateError::UnknownKey, "Community_String"},
             {"Channel = 1e1\n", ETemplateError::InvalidValue, "Channel"},
             {"RTS_Threshold = 5000\n", ETemplateError::InvalidValue, "RTS_Threshold"},
             {"Accept_SSID_Broadcast = maybe\n", ETemplateError::InvalidValue,
              "Accept_SSID_Broadcast"},
             {"WEP = 64\n", ETemplateError::WepWithoutKeys, "WEP"},
             {"WEP = 64\nWEP_Keys_File = absent.txt\n", ETemplateError::Unreadable,
              "WEP_Keys_File"},
             {"WEP = 128\nWEP_Keys_File = keys.txt\n", ETemplateError::InvalidValue,
              "WEP_Keys_File"},
             {"WEP_Default_Key = 2\n", ETemplateError::InvalidValue, "WEP_Default_Key"},
             {"MAC_Table_Number = 2\n1 = 00-90-D1-0A-0B-0C\n", ETemplateError::InvalidValue, "2"},
         }) {
        SCOPED_TRACE(c.strText);
        // Each case overwrites the same file.
        const std::string strPath = strDir + "/t.cfg";
        std::ofstream(strPath) << c.strText;
        const CTemplateRead read = ReadSettingsTemplate(strPath);
        // Successful cases must also report an empty key.
        EXPECT_EQ(read.m_eError, c.eError);
        EXPECT_EQ(read.m_strKey, c.strKey);
    }
}

// A fleet's jobs end their writes side by side: the journal's folders are made by whichever
// comes first, and no line is lost.
TEST(JournalFile, WritesEndingSideBySideKeepEveryLine) {
    // Two threads append to a journal whose folders do not exist yet, and no line may be lost.
    CTempFolder folder;
    const CJournalSettings journal{true, folder.Folder().string() + "/state/orvanap/journal", 100,
                                   folder.Folder().string() + "/state"};
    // Entries per thread, 80 in all.
    constexpr int ENTRIES = 40;
    // Atomic because both threads count failures.
    std::atomic<int> nFailed = 0;
    auto writer = [&](const std::string& strMac) {
        for (int i = 0; i < ENTRIES; ++i) {
            CJournalEntry entry;
            entry.m_strTime = JournalTime();
            entry.m_strMacAddress = strMac;
            entry.m_strOperation = "settings";
            entry.m_strOutcome = "ok";
            // Each append either succeeds or counts a failure; none is expected.
            if (!AppendJournal(journal, entry))
                ++nFailed;
        }
    };
    // Two access point addresses, so the journal can be read back per address.
    std::thread first(writer, "00:90:D1:00:00:02");
    std::thread second(writer, "00:90:D1:00:00:03");
    first.join();
    second.join();
    EXPECT_EQ(nFailed, 0);
    // Every line of both threads is present.
    EXPECT_EQ(ReadJournal(journal).m_entries.size(), 2u * ENTRIES);
    // Reading by one address gives just that thread's 40 entries.
    EXPECT_EQ(ReadJournal(journal, "00:90:D1:00:00:03").m_entries.size(), std::size_t{ENTRIES});
    // An address no entry holds gives an empty list.
    EXPECT_TRUE(ReadJournal(journal, "no address").m_entries.empty());
}

} // namespace
} // namespace orvan::test
