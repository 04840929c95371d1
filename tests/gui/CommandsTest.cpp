// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the Access Point menu that run a configuration dialog or a file
// dialog, end to end from the main window against the simulator: what each reads
// before its dialog, what the access point holds afterwards (read back with a
// manager of its own), and the search that follows.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

#include "GuiTestSupport.h"
#include "app/HelpWindow.h"
#include "dialogs/APSettingsDlg.h"
#include "dialogs/HistoryDlg.h"
#include "dialogs/IpAddressCtrl.h"
#include "dialogs/MacAccessDlg.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/PrivacyDlg.h"
#include "dialogs/UpDownEdit.h"
#include "dialogs/UpgradeDlg.h"
#include "files/BackupWriter.h"
#include "files/ConfigFile.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "snmp/MacTable.h"
#include "support/ProcessRunner.h"
#include "support/TempFolder.h"
#include "wep/WepKeys.h"

using namespace orvan;
using namespace orvan::test;

namespace {

constexpr unsigned kNewCommands[] = {ID_SETTINGS,        ID_FIRMWARE_UPGRADE, ID_MAC_ACCESS_CONTROL,
                                     ID_CHANGE_PASSWORD, ID_BACKUP,           ID_RESTORE};

template <typename T> T* Child(QWidget& dialog, const char* szName) {
    T* pChild = dialog.findChild<T*>(QLatin1String(szName));
    EXPECT_NE(pChild, nullptr) << szName;
    return pChild;
}

void ClickButton(QWidget& dialog, const char* szName) {
    if (auto* pButton = Child<QPushButton>(dialog, szName))
        pButton->click();
}

// The simulator's three access points, the program pointed at them, the list filled
// and the file dialogs scripted.
class CommandsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(m_files.isValid());
        StartSim(SimArgs());
        StartApp({}, Timings());
        ASSERT_TRUE(WaitForList(ListedAccessPoints()));
        View().SetFileChooser(m_pChooser);
    }
    virtual std::vector<std::string> SimArgs() const { return {}; }
    virtual int ListedAccessPoints() const { return 3; }
    virtual CTimings Timings() const { return FastTimings(); }

    // The next modal dialog must be a Dialog; the script plays the user.
    template <typename Dialog> void Script(std::function<void(Dialog&)> fnScript) {
        m_frontEnd.m_dialogScripts.push_back([fnScript](QDialog& dialog) {
            auto* pDialog = dynamic_cast<Dialog*>(&dialog);
            ASSERT_NE(pDialog, nullptr) << dialog.metaObject()->className();
            fnScript(*pDialog);
        });
    }
    void Run(unsigned nId) { Frame().Action(nId)->trigger(); }
    std::string File(const char* szName) const { return m_files.filePath(szName).toStdString(); }
    CAPConfig ReadBack(const std::string& strIp, const std::string& strPassword = "vindle") {
        CAPConfig config;
        EXPECT_TRUE(m_reader.Connect(strIp, strPassword)) << strIp;
        EXPECT_TRUE(Take(m_reader.Manager().GetConfigurationValues(), config)) << strIp;
        return config;
    }

    std::shared_ptr<CScriptedFileChooser> m_pChooser = std::make_shared<CScriptedFileChooser>();
    CSimReader m_reader{m_nPort};
    QTemporaryDir m_files;
};

} // namespace

TEST_F(CommandsTest, SettingsChangeSsidAndChannelThenTheAccessPointIsOpenAgainAfterTheShortWait) {
    // Waits long enough to be told apart.
    CTimings timings = FastTimings();
    timings.nShortRefreshDelayMs = 400;
    timings.nLongRefreshDelayMs = 6000;
    m_pApp->ExitInstance(0);
    m_pApp.reset();
    StartApp({}, timings);
    ASSERT_TRUE(WaitForList(3));

    OpenRow("127.0.0.4", "vindle");
    bool bRan = false;
    Script<CAPSettingsDlg>([&](CAPSettingsDlg& dlg) {
        bRan = true;
        dlg.InitDialog();
        // Filled from what was read before it opened, the domain's name included.
        EXPECT_EQ(Child<QLineEdit>(dlg, "essid")->text(), "orvan-4");
        EXPECT_EQ(Child<QLineEdit>(dlg, "firmwareVersion")->text(), "2.0");
        EXPECT_EQ(Child<QLineEdit>(dlg, "regDomain")->text(), "MKK");
        Child<QLineEdit>(dlg, "essid")->setText("lab-net");
        auto* pChannel = Child<CUpDownEdit>(dlg, "channel");
        pChannel->Edit()->clear();
        QTest::keyClicks(pChannel, "3");
        ClickButton(dlg, "applyButton");
    });
    QElapsedTimer elapsed;
    elapsed.start();
    Run(ID_SETTINGS);
    const qint64 nElapsedMs = elapsed.elapsed();
    ASSERT_TRUE(bRan);
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    EXPECT_GE(nElapsedMs, 400);
    EXPECT_LT(nElapsedMs, 5000);
    // The row and its state stay, and the status bar says what was done.
    EXPECT_EQ(View().topLevelItemCount(), 3);
    EXPECT_EQ(Item(RowOf("127.0.0.4"))->text(COrvanAPView::COLUMN_STATUS).toStdString(),
              "Connected");
    EXPECT_TRUE(View().IsCommandEnabled(ID_SETTINGS));
    EXPECT_EQ(Frame().StatusText().toStdString(),
              "The settings were written and 127.0.0.4 restarted with them. Verified: the access "
              "point holds what was written. It is open again.");
    // One review page before the write: what changes, first, and the restart.
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    const auto& review = m_frontEnd.m_reviews[0];
    EXPECT_EQ(review.strHeading, "These changes will be written to AP-4 (127.0.0.4):");
    EXPECT_EQ(review.changedRows,
              (std::vector<std::string>{"SSID: orvan-4 -> lab-net", "Channel: 11 -> 3"}));
    EXPECT_GT(review.allRows.size(), review.changedRows.size());
    EXPECT_EQ(review.flags, std::vector<std::string>{"The access point restarts."});
    EXPECT_TRUE(review.bApplied);

    const CAPConfig config = ReadBack("127.0.0.4");
    EXPECT_EQ(config.m_strEssid, "lab-net");
    EXPECT_EQ(config.m_nChannel, 3);
    EXPECT_EQ(config.m_strApName, "AP-4");
}

// Settings that move the access point to another address ask first, naming it: No (the
// default) writes nothing. After Yes the status bar and the reopened row name the new address.
TEST_F(CommandsTest, SettingsThatMoveTheAccessPointAskFirstAndNameTheNewAddress) {
    OpenRow("127.0.0.4", "vindle");
    const auto moveTo9 = [this](CAPSettingsDlg& dlg) {
        dlg.InitDialog();
        Child<CIpAddressCtrl>(dlg, "ipAddress")->Field(3)->setText("9");
        ClickButton(dlg, "applyButton");
        // After No the dialog stays, as typed: Close ends it.
        if (dlg.result() != QDialog::Accepted)
            ClickButton(dlg, "closeButton");
    };
    const std::string strQuestion =
        FormatString(IDS_CONFIRM_NEW_ADDRESS, {"127.0.0.4", "127.0.0.9"});
    const long nRequests = Manager().GetNextRequestId();
    Script<CAPSettingsDlg>(moveTo9);
    Run(ID_SETTINGS);
    // Asked on the review page, above the plan; unanswered it declines.
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_reviews[0].strQuestion, strQuestion);
    EXPECT_FALSE(m_frontEnd.m_reviews[0].bApplyDefault);
    EXPECT_FALSE(m_frontEnd.m_reviews[0].bApplied);
    EXPECT_EQ(m_frontEnd.m_reviews[0].changedRows,
              std::vector<std::string>{"IP_Address: 127.0.0.4 -> 127.0.0.9"});
    EXPECT_EQ(m_frontEnd.m_reviews[0].flags,
              (std::vector<std::string>{"The access point restarts.",
                                        "The access point will answer at 127.0.0.9."}));
    // The configuration read only (three requests before the dialog, three for the plan), no
    // write.
    EXPECT_EQ(Manager().GetNextRequestId(), nRequests + 6);
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.4");
    EXPECT_EQ(ReadBack("127.0.0.4").m_strIpAddress, "127.0.0.4");

    // Apply on the page: the plan is not shown a second time.
    m_frontEnd.m_reviewAnswers = {true};
    Script<CAPSettingsDlg>(moveTo9);
    Run(ID_SETTINGS);
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 2u);
    EXPECT_EQ(m_frontEnd.m_reviews[1].strQuestion, strQuestion);
    EXPECT_EQ(Frame().StatusText().toStdString(),
              "The settings were written and the access point restarted with them at its new "
              "address 127.0.0.9 (it was 127.0.0.4). Verified: the access point holds what was "
              "written. It is open again.");
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.9");
    EXPECT_GE(RowOf("127.0.0.9"), 0);
    EXPECT_EQ(RowOf("127.0.0.4"), -1);
    EXPECT_EQ(ReadBack("127.0.0.9").m_strIpAddress, "127.0.0.9");
}

// Cancel on the review page writes nothing and leaves nothing in the journal; Apply writes,
// and History shows that change beside the access point as it is now and gives it back what
// it held before, through the same review.
TEST_F(CommandsTest, ACancelledReviewWritesNothingAndHistoryRestoresWhatAChangeReplaced) {
    OpenRow("127.0.0.4", "vindle");
    const auto setSsid = [](const char* szSsid) {
        return [szSsid](CAPSettingsDlg& dlg) {
            dlg.InitDialog();
            Child<QLineEdit>(dlg, "essid")->setText(szSsid);
            ClickButton(dlg, "applyButton");
            if (dlg.result() != QDialog::Accepted)
                ClickButton(dlg, "closeButton");
        };
    };
    m_frontEnd.m_reviewAnswers = {false};
    Script<CAPSettingsDlg>(setSsid("never"));
    Run(ID_SETTINGS);
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_reviews[0].changedRows,
              std::vector<std::string>{"SSID: orvan-4 -> never"});
    EXPECT_EQ(ReadBack("127.0.0.4").m_strEssid, "orvan-4");

    Script<CAPSettingsDlg>(setSsid("lab-net"));
    Run(ID_SETTINGS);
    ASSERT_EQ(ReadBack("127.0.0.4").m_strEssid, "lab-net");

    bool bShown = false;
    Script<CHistoryDlg>([&](CHistoryDlg& dlg) {
        bShown = true;
        // The cancelled write is not there: one entry, the applied one.
        ASSERT_EQ(dlg.m_ctlEntries->topLevelItemCount(), 1);
        QTreeWidgetItem* pEntry = dlg.m_ctlEntries->topLevelItem(0);
        EXPECT_EQ(pEntry->text(CHistoryDlg::COLUMN_OPERATION), "Settings");
        EXPECT_EQ(pEntry->text(CHistoryDlg::COLUMN_OUTCOME), "Done");
        EXPECT_EQ(pEntry->text(CHistoryDlg::COLUMN_VERIFY), "Verified");
        EXPECT_EQ(pEntry->text(CHistoryDlg::COLUMN_CHANGED), "SSID");
        EXPECT_FALSE(dlg.m_btnRestore->isEnabled());
        dlg.m_ctlEntries->setCurrentItem(pEntry);
        EXPECT_EQ(dlg.ShownEntry(), 1);
        // Side by side: only the SSID differs.
        QStringList marked;
        for (int i = 0; i < dlg.m_ctlDiff->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* pLine = dlg.m_ctlDiff->topLevelItem(i);
            if (!pLine->text(CHistoryDlg::DIFF_MARK).isEmpty())
                marked << pLine->text(CHistoryDlg::DIFF_KEY) + ": " +
                              pLine->text(CHistoryDlg::DIFF_SNAPSHOT) + " / " +
                              pLine->text(CHistoryDlg::DIFF_NOW);
        }
        EXPECT_EQ(marked, QStringList{"SSID: orvan-4 / lab-net"});
        ClickButton(dlg, "restoreButton");
    });
    m_frontEnd.m_reviewAnswers = {true};
    Run(ID_HISTORY);
    ASSERT_TRUE(bShown);
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 3u);
    EXPECT_EQ(m_frontEnd.m_reviews[2].changedRows,
              std::vector<std::string>{"SSID: lab-net -> orvan-4"});
    ASSERT_TRUE(WaitForList(3));
    EXPECT_EQ(ReadBack("127.0.0.4").m_strEssid, "orvan-4");
    EXPECT_NE(Frame().StatusText().toStdString().find(LoadString(IDS_VERIFY_DONE)),
              std::string::npos)
        << Frame().StatusText().toStdString();
}

// With the journal switched off (View menu, kept in the settings) a write keeps no snapshot.
TEST_F(CommandsTest, TheJournalSwitchedOffKeepsNoSnapshot) {
    QAction* pJournal = Frame().JournalAction();
    ASSERT_NE(pJournal, nullptr);
    EXPECT_TRUE(pJournal->isChecked());
    pJournal->setChecked(false);
    EXPECT_FALSE(View().Session().Journal().m_bEnabled);
    EXPECT_EQ(QSettings(SettingsFile(), QSettings::IniFormat).value("Journal/Enabled").toString(),
              "false");
    OpenRow("127.0.0.4", "vindle");
    Script<CAPSettingsDlg>([](CAPSettingsDlg& dlg) {
        dlg.InitDialog();
        Child<QLineEdit>(dlg, "essid")->setText("unjournalled");
        ClickButton(dlg, "applyButton");
    });
    Run(ID_SETTINGS);
    ASSERT_EQ(ReadBack("127.0.0.4").m_strEssid, "unjournalled");
    const std::filesystem::path journal =
        std::filesystem::path(m_strJournalHome.toStdString()) / "orvanap" / "journal";
    EXPECT_FALSE(std::filesystem::exists(journal / "index.jsonl"));
}

TEST_F(CommandsTest, SettingsClosedWithoutApplyWritesNothingAndKeepsTheList) {
    OpenRow("127.0.0.3", "vindle");
    const long nRequests = Manager().GetNextRequestId();
    Script<CAPSettingsDlg>([](CAPSettingsDlg& dlg) {
        dlg.InitDialog();
        Child<QLineEdit>(dlg, "essid")->setText("not-written");
        ClickButton(dlg, "closeButton");
    });
    Run(ID_SETTINGS);
    // The configuration read only (three requests), no write.
    EXPECT_EQ(Manager().GetNextRequestId(), nRequests + 3);
    EXPECT_EQ(View().topLevelItemCount(), 3);
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.3");
    EXPECT_EQ(Item(RowOf("127.0.0.3"))->text(COrvanAPView::COLUMN_STATUS).toStdString(),
              "Connected");
    EXPECT_EQ(ReadBack("127.0.0.3").m_strEssid, "orvan-3");
}

TEST_F(CommandsTest, PrivacyFromTheSettingsSets128BitWepFromAPassPhrase) {
    OpenRow("127.0.0.4", "vindle");
    bool bWaited = false;
    Script<CAPSettingsDlg>([&](CAPSettingsDlg& settings) {
        settings.InitDialog();
        ClickButton(settings, "privacyButton");
        EXPECT_EQ(settings.PrivacyText(), LoadString(IDS_WEP_128BIT));
        ClickButton(settings, "closeButton");
    });
    Script<CPrivacyDlg>([&](CPrivacyDlg& privacy) {
        privacy.InitDialog();
        Child<QComboBox>(privacy, "wepMode")->setCurrentIndex(WEP_INDEX_128);
        Child<QLineEdit>(privacy, "passPhrase")->setText("orvan lab");
        ClickButton(privacy, "applyButton");
        bWaited = QTest::qWaitFor([&] { return !privacy.IsWaitingForRestart(); }, 15000);
        privacy.reject();
    });
    Run(ID_SETTINGS);
    ASSERT_TRUE(bWaited);
    EXPECT_TRUE(m_frontEnd.m_dialogScripts.empty());
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    // Written by Apply though the settings were closed: the status bar says so.
    const std::string strStatus = Frame().StatusText().toStdString();
    EXPECT_EQ(strStatus.rfind("The privacy settings of 127.0.0.4 were written.", 0), 0u)
        << strStatus;

    ASSERT_TRUE(m_reader.Connect("127.0.0.4"));
    CPrivacySettings privacy;
    ASSERT_TRUE(Take(m_reader.Manager().GetPrivacySettings(), privacy));
    EXPECT_EQ(privacy.m_eWepMode, EWepMode::Bits128);
    EXPECT_EQ(privacy.m_nDefaultKeyId, 1);
    EXPECT_EQ(QString::fromStdString(privacy.m_strKey[0]).toLower().toStdString(),
              *Generate128BitKey("orvan lab"));
}

TEST_F(CommandsTest, MacAccessControlAddsTwoAddressesAndSwitchesTheFilterOn) {
    OpenRow("127.0.0.4", "vindle");
    const QString strFolder = QDir::currentPath();
    const std::size_t nDialogsBefore = m_frontEnd.m_shownDialogs.size();
    Script<CMacAccessDlg>([&](CMacAccessDlg& dlg) {
        dlg.InitDialog();
        EXPECT_FALSE(dlg.IsFilterOn());
        // Busy for the whole dialog: another command does nothing and says nothing.
        EXPECT_TRUE(View().IsOperationBusy());
        const long nRequests = Manager().GetNextRequestId();
        View().OnCommand(ID_SETTINGS);
        View().OnCommand(ID_FIRMWARE_UPGRADE);
        View().OnCommand(ID_MAC_ACCESS_CONTROL);
        EXPECT_EQ(Manager().GetNextRequestId(), nRequests);
        EXPECT_EQ(m_frontEnd.m_shownDialogs.size(), nDialogsBefore + 1);

        Child<QComboBox>(dlg, "filterSwitch")->setCurrentIndex(0);
        EXPECT_TRUE(dlg.IsFilterOn());
        for (const char* szMac : {"0090D1AABB02", "0090d1aabb01"}) {
            Child<QLineEdit>(dlg, "macEdit")->setText(QLatin1String(szMac));
            ClickButton(dlg, "addButton");
        }
        EXPECT_EQ(dlg.List().Rows().size(), 2u);
        // As a system file dialog may do.
        QDir::setCurrent(m_files.path());
        ClickButton(dlg, "okButton");
    });
    Run(ID_MAC_ACCESS_CONTROL);
    EXPECT_TRUE(m_frontEnd.m_dialogScripts.empty());
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    EXPECT_FALSE(View().IsOperationBusy());
    EXPECT_EQ(QDir::currentPath(), strFolder);
    EXPECT_TRUE(View().IsSearching());
    ASSERT_TRUE(WaitForList(3));
    const std::string strStatus = Frame().StatusText().toStdString();
    EXPECT_EQ(strStatus.rfind(FormatString(IDS_STATUS_MAC_ACCESS_DONE, {"127.0.0.4"}), 0), 0u)
        << strStatus;

    ASSERT_TRUE(m_reader.Connect("127.0.0.4"));
    EXPECT_EQ(m_reader.Manager().GetMacTableEnable(), SNMP_TRUE);
    std::vector<CMacAddress> table;
    ASSERT_TRUE(ReadMacTable(m_reader.Manager(), table));
    const std::set<CMacAddress> entries(table.begin(), table.end());
    EXPECT_EQ(entries, (std::set<CMacAddress>{{0x00, 0x90, 0xD1, 0xAA, 0xBB, 0x01},
                                              {0x00, 0x90, 0xD1, 0xAA, 0xBB, 0x02}}));
    EXPECT_EQ(table.size(), 2u);
}

TEST_F(CommandsTest, ChangePasswordSendsTheConfirmedPassword) {
    OpenRow("127.0.0.3", "vindle");
    // Cancel: nothing is sent.
    const long nRequests = Manager().GetNextRequestId();
    CancelNextDialog();
    Run(ID_CHANGE_PASSWORD);
    EXPECT_EQ(m_frontEnd.m_shownDialogs.back(), "orvan::CPasswordDlg");
    EXPECT_EQ(Manager().GetNextRequestId(), nRequests);
    EXPECT_EQ(View().topLevelItemCount(), 3);

    Script<CPasswordDlg>([](CPasswordDlg& dlg) {
        Child<QLineEdit>(dlg, "newPassword")->setText("s3cret");
        Child<QLineEdit>(dlg, "confirmPassword")->setText("s3cret");
        ClickButton(dlg, "okButton");
    });
    Run(ID_CHANGE_PASSWORD);
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    // It stays open with the new password, and the status bar says so.
    EXPECT_EQ(Manager().GetCommunity(), "s3cret");
    EXPECT_EQ(View().topLevelItemCount(), 3);
    EXPECT_EQ(Item(RowOf("127.0.0.3"))->text(COrvanAPView::COLUMN_STATUS).toStdString(),
              "Connected");
    EXPECT_EQ(Frame().StatusText().toStdString(),
              "The password of 127.0.0.3 was changed; it stays open. Verified: the access point "
              "holds what was written.");
    // The review shows that the password changes, never what it is.
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_reviews[0].changedRows,
              std::vector<std::string>{"Password: (hidden) -> (changed)"});

    ASSERT_TRUE(m_reader.Connect("127.0.0.3", "s3cret"));
    EXPECT_EQ(m_reader.Manager().CheckWriteAccess(), 1);
    EXPECT_FALSE(m_reader.Manager().ConnectToAgent("127.0.0.3", "vindle"));
}

// The change password dialog and the open prompt read an accented letter alike, as the
// access point keeps it (Latin-1): a password set in one opens from the other.
TEST_F(CommandsTest, ALatin1PasswordFromThePasswordDialogOpensFromThePrompt) {
    OpenRow("127.0.0.3", "vindle");
    Script<CPasswordDlg>([](CPasswordDlg& dlg) {
        Child<QLineEdit>(dlg, "newPassword")->setText(QString::fromUtf8("caf\xC3\xA9"));
        Child<QLineEdit>(dlg, "confirmPassword")->setText(QString::fromUtf8("caf\xC3\xA9"));
        ClickButton(dlg, "okButton");
    });
    Run(ID_CHANGE_PASSWORD);
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());

    OpenRow("127.0.0.2");
    OpenRow("127.0.0.3", "caf\xC3\xA9");
    EXPECT_EQ(Item(RowOf("127.0.0.3"))->text(COrvanAPView::COLUMN_STATUS).toStdString(),
              "Connected");
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
}

TEST_F(CommandsTest, BackUpThenRestoreBringsTheSettingsBack) {
    OpenRow("127.0.0.4", "vindle");
    const std::string strFile = File("ap4.txt");

    // Cancelled file dialog: nothing happens.
    const long nRequests = Manager().GetNextRequestId();
    Run(ID_BACKUP);
    Run(ID_RESTORE);
    EXPECT_EQ(Manager().GetNextRequestId(), nRequests);
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    ASSERT_EQ(m_pChooser->m_requests.size(), 2u);
    // Backup offers "<name>-<date>.cfg" in the dialog's own folder, as nothing was chosen yet.
    const std::string strToday =
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    EXPECT_TRUE(m_pChooser->m_requests[0].bSave);
    EXPECT_EQ(m_pChooser->m_requests[0].strFilter, "Configuration Files (*.cfg *.txt)");
    EXPECT_EQ(m_pChooser->m_requests[0].strDefaultSuffix, "cfg");
    EXPECT_EQ(m_pChooser->m_requests[0].strStart, "AP-4-" + strToday + ".cfg");
    EXPECT_FALSE(m_pChooser->m_requests[1].bSave);
    // Fleet backups are .cfg files: the first filter shows them too.
    EXPECT_EQ(m_pChooser->m_requests[1].strFilter,
              "Configuration Files (*.cfg *.txt);;All Files (*.*)");
    EXPECT_EQ(m_pChooser->m_requests[1].strDefaultSuffix, "cfg");
    EXPECT_EQ(m_pChooser->m_requests[1].strStart, "");

    m_pChooser->m_answers = {strFile};
    Run(ID_BACKUP);
    ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_shownMessages[0].strText,
              "The settings of the access point have been saved to " + strFile + ".");
    // The next backup or restore starts in that file's folder.
    Run(ID_BACKUP);
    ASSERT_EQ(m_pChooser->m_requests.size(), 4u);
    EXPECT_EQ(m_pChooser->m_requests[3].strStart, File(("AP-4-" + strToday + ".cfg").c_str()));
    EXPECT_EQ(View().FilePath(), strFile);
    // A backup changes nothing: no new search.
    EXPECT_EQ(View().topLevelItemCount(), 3);
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.4");
    const std::string strText = CTempFolder::ReadBytes(strFile);
    EXPECT_EQ(strText.rfind("[Brisca Backup Configuration]\r\nAP_Name = \"AP-4\"\r\n", 0), 0u);
    const std::vector<std::string> lines{
        "SSID = \"orvan-4\"\r\n",
        "Channel = \"11\"\r\n",
        "DHCP = \"Disable\"\r\n",
        "MAC_Filter = \"Disable\"\r\n",
        "MAC_Table_Number = \"0\"\r\n",
        "Community_String = \"" + ScrambleCommunity("vindle") + "\"\r\n"};
    for (const std::string& strLine : lines)
        EXPECT_NE(strText.find(strLine), std::string::npos) << strLine;
    // It holds the (scrambled) password: for its owner's eyes only.
    EXPECT_EQ(std::filesystem::status(strFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Changed behind the program's back, then restored from the file.
    ASSERT_TRUE(m_reader.Connect("127.0.0.4"));
    CAPConfig changed;
    ASSERT_TRUE(Take(m_reader.Manager().GetConfigurationValues(), changed));
    changed.m_strEssid = "changed";
    changed.m_nChannel = 2;
    changed.m_strApName = "Other";
    ASSERT_TRUE(m_reader.Manager().SetConfiguration(changed));
    ASSERT_EQ(ReadBack("127.0.0.4").m_strEssid, "changed");

    m_pChooser->m_answers = {strFile};
    Run(ID_RESTORE);
    ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 2u);
    EXPECT_EQ(m_frontEnd.m_shownMessages[1].strText,
              LoadString(IDS_RESTORE_DONE) +
                  "\n\nVerified: the access point holds what was written.");
    // Reviewed first: the values the file brings back, changed ones on top.
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    const std::vector<std::string>& rows = m_frontEnd.m_reviews[0].changedRows;
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "AP_Name: Other -> AP-4");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "SSID: changed -> orvan-4"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Channel: 2 -> 11"), rows.end());
    EXPECT_TRUE(View().IsSearching());
    ASSERT_TRUE(WaitForList(3));

    const CAPConfig restored = ReadBack("127.0.0.4");
    EXPECT_EQ(restored.m_strEssid, "orvan-4");
    EXPECT_EQ(restored.m_nChannel, 11);
    EXPECT_EQ(restored.m_strApName, "AP-4");
}

TEST(BackupFileSuggestion, NamesTheFileByTheAccessPointAndTheDay) {
    const QDate day(2026, 3, 7);
    const struct {
        const char* szName;
        const char* szMac;
        const char* szExpected;
    } cases[] = {
        {"AP-4", "00:90:D1:00:01:02", "AP-4-2026-03-07.cfg"},
        // A slash would put the file in another folder, a leading dot hide it; a space and a
        // colon are awkward.
        {"../lobby/ap 1:x", "00:90:D1:00:01:02", "_lobby_ap_1_x-2026-03-07.cfg"},
        {"caf\xC3\xA9", "00:90:D1:00:01:02", "caf\xC3\xA9-2026-03-07.cfg"},
        // No name, or one that names no file: the MAC address's digits.
        {"", "00:90:d1:00:01:02", "0090D1000102-2026-03-07.cfg"},
        {"..", "00:90:D1:00:01:02", "0090D1000102-2026-03-07.cfg"},
        {"", "", "backup-2026-03-07.cfg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COrvanAPView::BackupFileSuggestion(c.szName, c.szMac, day), c.szExpected)
            << c.szName;
}

TEST_F(CommandsTest, BackupThatCannotBeWrittenSaysWhyAndIncompleteRestoreCanBeCancelled) {
    OpenRow("127.0.0.4", "vindle");
    const std::string strMissingFolder = File("missing/ap4.txt");
    m_pChooser->m_answers = {strMissingFolder};
    Run(ID_BACKUP);
    ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
    const std::string& strMessage = m_frontEnd.m_shownMessages[0].strText;
    EXPECT_NE(strMessage.find(strMissingFolder), std::string::npos) << strMessage;
    EXPECT_NE(strMessage.find(std::make_error_code(std::errc::no_such_file_or_directory).message()),
              std::string::npos)
        << strMessage;
    EXPECT_FALSE(std::filesystem::exists(strMissingFolder));

    // A file with only an SSID: asked first, on the review page above the plan; Cancel (the
    // page's default then) writes nothing.
    const std::string strPartial = File("partial.txt");
    std::ofstream(strPartial, std::ios::binary)
        << "[Brisca Backup Configuration]\r\nSSID = \"partial\"\r\n";
    m_pChooser->m_answers = {strPartial};
    Run(ID_RESTORE);
    EXPECT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    // The question names the keys the file lacks, and none it has.
    const std::string& strQuestion = m_frontEnd.m_reviews[0].strQuestion;
    const std::string strKeysAt =
        LoadString(IDS_RESTORE_FILE_INCOMPLETE) + "\n\nMissing or not valid in the file: AP_Name, ";
    EXPECT_EQ(strQuestion.rfind(strKeysAt, 0), 0u) << strQuestion;
    EXPECT_NE(strQuestion.find(", Channel, "), std::string::npos) << strQuestion;
    EXPECT_EQ(strQuestion.find("SSID,"), std::string::npos) << strQuestion;
    EXPECT_FALSE(m_frontEnd.m_reviews[0].bApplyDefault);
    // What the file has first, then what it leaves as it is.
    EXPECT_EQ(m_frontEnd.m_reviews[0].changedRows[0], "SSID: orvan-4 -> partial");
    EXPECT_EQ(m_frontEnd.m_reviews[0].changedRows[1],
              "AP_Name: AP-4 -> AP-4 [" + LoadString(IDS_PLAN_KEPT) + "]");
    EXPECT_EQ(View().topLevelItemCount(), 3);
    EXPECT_EQ(ReadBack("127.0.0.4").m_strEssid, "orvan-4");

    // Apply writes what the file has.
    m_frontEnd.m_reviewAnswers.push_back(true);
    m_pChooser->m_answers = {strPartial};
    Run(ID_RESTORE);
    EXPECT_EQ(m_frontEnd.m_reviews.size(), 2u);
    EXPECT_EQ(m_frontEnd.m_shownMessages.back().strText,
              LoadString(IDS_RESTORE_DONE) +
                  "\n\nVerified: the access point holds what was written.");
    EXPECT_TRUE(View().IsSearching());
    ASSERT_TRUE(WaitForList(3));
    EXPECT_EQ(ReadBack("127.0.0.4").m_strEssid, "partial");
}

// A file that would leave MAC filtering on with an empty list asks first, as the MAC
// access control dialog does: No (the default) writes nothing.
TEST_F(CommandsTest, RestoreThatLocksEveryStationOutAsksFirst) {
    OpenRow("127.0.0.4", "vindle");
    const std::string strFile = File("ap4.txt");
    m_pChooser->m_answers = {strFile};
    Run(ID_BACKUP);
    std::string strText = CTempFolder::ReadBytes(strFile);
    for (const auto& [strFrom, strTo] : std::vector<std::pair<std::string, std::string>>{
             {"MAC_Filter = \"Disable\"", "MAC_Filter = \"Enable\""},
             {"SSID = \"orvan-4\"", "SSID = \"locked\""}}) {
        ASSERT_NE(strText.find(strFrom), std::string::npos) << strFrom;
        strText.replace(strText.find(strFrom), strFrom.size(), strTo);
    }
    CTempFolder::WriteBytes(strFile, strText);
    m_frontEnd.m_shownMessages.clear();

    m_pChooser->m_answers = {strFile};
    Run(ID_RESTORE);
    // Asked above the plan on the review page, declining by default.
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_reviews[0].strQuestion, LoadString(IDS_CONFIRM_RESTORE_EMPTY_MAC_TABLE));
    EXPECT_FALSE(m_frontEnd.m_reviews[0].bApplyDefault);
    const std::vector<std::string>& changed = m_frontEnd.m_reviews[0].changedRows;
    EXPECT_NE(std::find(changed.begin(), changed.end(), "MAC_Filter: Disable -> Enable"),
              changed.end());
    EXPECT_FALSE(View().IsSearching());
    EXPECT_EQ(ReadBack("127.0.0.4").m_strEssid, "orvan-4");

    m_frontEnd.m_reviewAnswers.push_back(true);
    m_pChooser->m_answers = {strFile};
    Run(ID_RESTORE);
    EXPECT_EQ(m_frontEnd.m_reviews.size(), 2u);
    EXPECT_EQ(m_frontEnd.m_shownMessages.back().strText,
              LoadString(IDS_RESTORE_DONE) +
                  "\n\nVerified: the access point holds what was written.");
    ASSERT_TRUE(WaitForList(3));
    EXPECT_EQ(ReadBack("127.0.0.4").m_strEssid, "locked");
}

// Through a link the file it names gets the backup and the link stays; a pipe is
// refused with a message before the access point is asked anything, and stays a pipe.
TEST_F(CommandsTest, BackupWritesThroughALinkAndRefusesAPipe) {
    OpenRow("127.0.0.4", "vindle");
    const std::string strReal = File("real.txt");
    std::ofstream(strReal, std::ios::binary) << "old contents";
    const std::string strLink = File("link.txt");
    std::filesystem::create_symlink("real.txt", strLink);
    m_pChooser->m_answers = {strLink};
    Run(ID_BACKUP);
    ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_shownMessages[0].strText, FormatString(IDS_BACKUP_DONE, {strLink}));
    EXPECT_TRUE(std::filesystem::is_symlink(strLink));
    EXPECT_EQ(CTempFolder::ReadBytes(strReal).rfind("[Brisca Backup Configuration]\r\n", 0), 0u);

    const std::string strPipe = File("pipe.txt");
    ASSERT_EQ(::mkfifo(strPipe.c_str(), 0600), 0);
    const long nRequests = Manager().GetNextRequestId();
    m_pChooser->m_answers = {strPipe};
    Run(ID_BACKUP);
    ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 2u);
    const std::string& strMessage = m_frontEnd.m_shownMessages[1].strText;
    EXPECT_NE(strMessage.find(strPipe), std::string::npos) << strMessage;
    EXPECT_NE(strMessage.find(MakeBackupTargetError(EBackupTargetError::NamedPipe).message()),
              std::string::npos)
        << strMessage;
    EXPECT_EQ(Manager().GetNextRequestId(), nRequests);
    EXPECT_EQ(std::filesystem::status(strPipe).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_files.path().toStdString()),
                            std::filesystem::directory_iterator()),
              3);
}

// A link user nobody planted in a shared sticky folder: refused in a message that names
// it, before the access point is asked anything; the file it points at keeps its bytes.
TEST_F(CommandsTest, BackupRefusesALinkAnotherUserPlantedInASharedFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user (lchown)";
    OpenRow("127.0.0.4", "vindle");
    const std::string strImportant = File("important");
    std::ofstream(strImportant, std::ios::binary) << "root's own";
    const std::string strShared = File("shared");
    std::filesystem::create_directory(strShared);
    ASSERT_EQ(::chmod(strShared.c_str(), 01777), 0);
    const std::string strLink = strShared + "/ap4.cfg";
    std::filesystem::create_symlink(strImportant, strLink);
    ASSERT_EQ(::lchown(strLink.c_str(), 65534, 65534), 0);

    const long nRequests = Manager().GetNextRequestId();
    m_pChooser->m_answers = {strLink};
    Run(ID_BACKUP);
    ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_shownMessages[0].strText,
              LoadString(IDS_BACKUP_LINK_REFUSED) + "\n\n" + strLink + ": " +
                  MakeBackupTargetError(EBackupTargetError::ForeignLink).message());
    EXPECT_EQ(Manager().GetNextRequestId(), nRequests);
    EXPECT_EQ(CTempFolder::ReadBytes(strImportant), "root's own");
    EXPECT_TRUE(std::filesystem::is_symlink(strLink));
}

TEST_F(CommandsTest, FirmwareUpgradeSendsAMadeImageToTheOpenedAccessPoint) {
    const std::string strImage = File("orvan-2.1.rom");
    ASSERT_TRUE(MakeImageFile("2.1", 5000, strImage));

    OpenRow("127.0.0.4", "vindle");
    const QString strFolder = QDir::currentPath();
    m_pChooser->m_answers = {strImage};
    bool bCompleted = false;
    Script<CUpgradeDlg>([&](CUpgradeDlg& dlg) {
        dlg.InitDialog();
        // The opened access point, with the version read before the dialog opened.
        EXPECT_EQ(Child<QLineEdit>(dlg, "address")->text(), "127.0.0.4");
        ClickButton(dlg, "browseButton");
        QDir::setCurrent(m_files.path());
        auto* pStart = Child<QPushButton>(dlg, "startButton");
        ASSERT_TRUE(pStart->isEnabled());
        pStart->click();
        bCompleted = QTest::qWaitFor([&] { return dlg.result() == QDialog::Accepted; }, 20000);
    });
    Run(ID_FIRMWARE_UPGRADE);
    ASSERT_TRUE(bCompleted);
    EXPECT_EQ(QDir::currentPath(), strFolder);
    ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_shownMessages[0].strText, LoadString(IDS_UPGRADE_COMPLETE));
    EXPECT_TRUE(View().IsSearching());
    ASSERT_TRUE(WaitForList(3));

    EXPECT_EQ(ReadBack("127.0.0.4").m_strFirmwareVersion, "2.1");
}

TEST_F(CommandsTest, DialogHelpOpensItsPageOfTheManual) {
    OpenRow("127.0.0.4", "vindle");
    auto pressHelp = [this](QDialog& dlg, unsigned nTopic) {
        // Each dialog names the access point it works on.
        EXPECT_TRUE(dlg.windowTitle().endsWith(QLatin1String(" - 127.0.0.4")))
            << dlg.windowTitle().toStdString();
        ClickButton(dlg, "helpButton");
        ASSERT_NE(Frame().HelpWindow(), nullptr);
        EXPECT_EQ(Frame().HelpWindow()->Browser()->source(), HelpTopicUrl(nTopic));
        dlg.reject();
    };
    Script<CAPSettingsDlg>([&](CAPSettingsDlg& dlg) {
        dlg.InitDialog();
        ClickButton(dlg, "privacyButton");
        pressHelp(dlg, IDH_AP_SETTINGS);
    });
    Script<CPrivacyDlg>([&](CPrivacyDlg& dlg) {
        dlg.InitDialog();
        pressHelp(dlg, IDH_PRIVACY);
    });
    Run(ID_SETTINGS);
    Script<CMacAccessDlg>([&](CMacAccessDlg& dlg) {
        dlg.InitDialog();
        pressHelp(dlg, IDH_MAC_ACCESS);
    });
    Run(ID_MAC_ACCESS_CONTROL);
    Script<CPasswordDlg>([&](CPasswordDlg& dlg) { pressHelp(dlg, IDH_CHANGE_PASSWORD); });
    Run(ID_CHANGE_PASSWORD);
    Script<CUpgradeDlg>([&](CUpgradeDlg& dlg) {
        dlg.InitDialog();
        pressHelp(dlg, IDH_FIRMWARE_UPGRADE);
    });
    Run(ID_FIRMWARE_UPGRADE);
    EXPECT_TRUE(m_frontEnd.m_dialogScripts.empty());
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    // Nothing was changed: no new search.
    EXPECT_EQ(View().topLevelItemCount(), 3);
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.4");
}

TEST_F(CommandsTest, EnableRulesOfTheNewCommands) {
    auto expectEnabled = [this](std::set<unsigned> enabled) {
        for (unsigned nId : kNewCommands) {
            const bool bEnabled = enabled.count(nId) > 0;
            EXPECT_EQ(View().IsCommandEnabled(nId), bEnabled) << nId;
            EXPECT_EQ(Frame().Action(nId)->isEnabled(), bEnabled) << nId;
        }
    };
    // Nothing open: every command refuses, without a word or a request.
    expectEnabled({});
    for (unsigned nId : kNewCommands)
        EXPECT_FALSE(View().OnCommand(nId)) << nId;
    EXPECT_TRUE(m_frontEnd.m_shownDialogs.empty());
    EXPECT_TRUE(m_pChooser->m_requests.empty());

    // Old firmware: no MAC access control and no password.
    OpenRow("127.0.0.2");
    expectEnabled({ID_SETTINGS, ID_FIRMWARE_UPGRADE, ID_BACKUP, ID_RESTORE});
    EXPECT_FALSE(View().OnCommand(ID_MAC_ACCESS_CONTROL));
    EXPECT_FALSE(View().OnCommand(ID_CHANGE_PASSWORD));
    EXPECT_TRUE(m_frontEnd.m_shownDialogs.empty());

    OpenRow("127.0.0.3", "vindle");
    const std::set<unsigned> all(std::begin(kNewCommands), std::end(kNewCommands));
    expectEnabled(all);
    // Another row clicked: the opened access point's commands go; back on its row they return.
    Click(RowOf("127.0.0.4"));
    expectEnabled({});
    Click(RowOf("127.0.0.3"));
    expectEnabled(all);

    // From the keyboard: the settings command's shortcut opens its dialog.
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    CancelNextDialog();
    QTest::keyClick(&Frame(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_FALSE(m_frontEnd.m_shownDialogs.empty());
    EXPECT_EQ(m_frontEnd.m_shownDialogs.back(), "orvan::CAPSettingsDlg");
}

// The access point stops answering after it was opened.
class SilentCommandsTest : public CommandsTest {
protected:
    CTimings Timings() const override {
        CTimings timings = FastTimings();
        // Four quick attempts: a request fails in about half a second.
        timings.nRequestTimeoutStepMs = 50;
        return timings;
    }
};

TEST_F(SilentCommandsTest, AFailedReadOpensNoDialogAndLeavesTheListAsItWas) {
    OpenRow("127.0.0.4", "vindle");
    m_sim.Stop();
    const int nRow = RowOf("127.0.0.4");

    struct {
        unsigned nId;
        unsigned nMessage;
    } const cases[] = {
        {ID_SETTINGS, IDS_READ_CONFIG_FAILED},
        {ID_FIRMWARE_UPGRADE, IDS_READ_CONFIG_FAILED},
        {ID_BACKUP, IDS_READ_CONFIG_FAILED},
        // The password's plan reads the access point first.
        {ID_CHANGE_PASSWORD, IDS_READ_CONFIG_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nId);
        m_frontEnd.m_shownMessages.clear();
        m_frontEnd.m_shownDialogs.clear();
        m_pChooser->m_answers = {File("never.txt")};
        if (c.nId == ID_CHANGE_PASSWORD) {
            Script<CPasswordDlg>([](CPasswordDlg& dlg) {
                Child<QLineEdit>(dlg, "newPassword")->setText("s3cret");
                Child<QLineEdit>(dlg, "confirmPassword")->setText("s3cret");
                ClickButton(dlg, "okButton");
            });
        }
        Run(c.nId);
        ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
        EXPECT_EQ(m_frontEnd.m_shownMessages[0].strText, LoadString(c.nMessage));
        EXPECT_EQ(m_frontEnd.m_shownDialogs.size(), c.nId == ID_CHANGE_PASSWORD ? 1u : 0u);
        EXPECT_FALSE(std::filesystem::exists(File("never.txt")));
        EXPECT_EQ(View().topLevelItemCount(), 3);
        EXPECT_EQ(View().OpenedRow(), nRow);
        EXPECT_EQ(Item(nRow)->text(COrvanAPView::COLUMN_STATUS).toStdString(), "Connected");
        EXPECT_FALSE(View().IsOperationBusy());
        // The status bar says what failed and still names the access point that is open.
        const std::string strStatus = Frame().StatusText().toStdString();
        EXPECT_NE(strStatus.find(FormatString(IDS_STATUS_OPENED, {"127.0.0.4"})), std::string::npos)
            << strStatus;
        EXPECT_GT(strStatus.size(), FormatString(IDS_STATUS_OPENED, {"127.0.0.4"}).size())
            << strStatus;
    }
}

// Regulatory domains: a listed one gives the settings its name and channels, a code
// outside the table neither.
class DomainCommandsTest : public CommandsTest {
protected:
    std::vector<std::string> SimArgs() const override {
        return {"--ap", "127.0.0.2,firmware=2.0,domain=0x31,channel=10", "--ap",
                "127.0.0.3,firmware=2.0,domain=0x11,channel=5"};
    }
    int ListedAccessPoints() const override { return 2; }
};

TEST_F(DomainCommandsTest, SettingsGetTheDomainNameAndChannelRange) {
    struct {
        const char* szIp;
        const char* szDomain;
        int nMin;
        int nMax;
    } const cases[] = {{"127.0.0.2", "SPAIN", 10, 11}, {"127.0.0.3", "", 1, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szIp);
        OpenRow(c.szIp, "vindle");
        bool bRan = false;
        Script<CAPSettingsDlg>([&](CAPSettingsDlg& dlg) {
            bRan = true;
            dlg.InitDialog();
            EXPECT_EQ(Child<QLineEdit>(dlg, "regDomain")->text().toStdString(), c.szDomain);
            EXPECT_EQ(Child<CUpDownEdit>(dlg, "channel")->minimum(), c.nMin);
            EXPECT_EQ(Child<CUpDownEdit>(dlg, "channel")->maximum(), c.nMax);
            dlg.reject();
        });
        Run(ID_SETTINGS);
        EXPECT_TRUE(bRan);
    }
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
}

// Without a simulator: how the new commands sit in the menus and on the toolbar.
TEST_F(GuiTest, NewCommandsHaveAMenuItemAToolbarButtonAndAShortcut) {
    StartApp();
    std::set<QAction*> inMenus;
    for (QAction* pMenuAction : Frame().menuBar()->actions()) {
        std::set<QChar> mnemonics;
        for (QAction* pItem : pMenuAction->menu()->actions()) {
            inMenus.insert(pItem);
            const qsizetype nAmp = pItem->text().indexOf(QLatin1Char('&'));
            if (nAmp < 0)
                continue;
            // Each item of a menu can be reached by its own letter.
            EXPECT_TRUE(mnemonics.insert(pItem->text().at(nAmp + 1).toLower()).second)
                << pItem->text().toStdString();
        }
    }
    const QList<QAction*> toolBar = Frame().ToolBar()->actions();
    std::set<QKeySequence> shortcuts;
    for (QAction* pAction : Frame().findChildren<QAction*>()) {
        if (!pAction->shortcut().isEmpty()) {
            EXPECT_TRUE(shortcuts.insert(pAction->shortcut()).second)
                << pAction->shortcut().toString().toStdString();
        }
    }
    for (unsigned nId : kNewCommands) {
        SCOPED_TRACE(nId);
        QAction* pAction = Frame().Action(nId);
        ASSERT_NE(pAction, nullptr);
        EXPECT_TRUE(inMenus.count(pAction));
        EXPECT_TRUE(toolBar.contains(pAction));
        EXPECT_FALSE(pAction->icon().isNull());
        EXPECT_FALSE(pAction->shortcut().isEmpty());
        // The tool tip names the shortcut.
        EXPECT_TRUE(
            pAction->toolTip().contains(pAction->shortcut().toString(QKeySequence::NativeText)));
        EXPECT_FALSE(pAction->statusTip().isEmpty());
    }
}
