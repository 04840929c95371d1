// SPDX-License-Identifier: GPL-3.0-or-later
// The fleet forms of Backup, Restore, Reset and Firmware Upgrade: several rows of the
// simulator's access points selected, one progress window, files named by MAC address.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "GuiTestSupport.h"
#include "dialogs/ApplyTemplateDlg.h"
#include "dialogs/DeviceTextEdit.h"
#include "dialogs/FleetProgressDlg.h"
#include "dialogs/PasswordPromptDlg.h"
#include "files/BackupWriter.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "support/ProcessRunner.h"
#include "support/TempFolder.h"
#include "view/FleetWording.h"

using namespace orvan;
using namespace orvan::test;

namespace {

using EState = CFleetProgressDlg::EState;

class FleetTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(m_files.isValid());
        StartSim(SimArgs());
        StartApp();
        ASSERT_TRUE(WaitForList(3));
        View().SetFileChooser(m_pChooser);
    }
    // The simulator's access points: its three usual ones unless a test says otherwise.
    virtual std::vector<std::string> SimArgs() const { return {}; }

    void Run(unsigned nId) { Frame().Action(nId)->trigger(); }
    void Select(const std::vector<std::string>& addresses) {
        View().clearSelection();
        for (const std::string& strIp : addresses) {
            const int nRow = RowOf(strIp);
            ASSERT_GE(nRow, 0) << strIp;
            Item(nRow)->setSelected(true);
        }
    }
    // Waits (bounded) for the run to end; the progress window's row of an address.
    bool WaitForFleet() {
        return QTest::qWaitFor(
            [&] { return View().FleetProgress() && View().FleetProgress()->IsFinished(); }, 60000);
    }
    int ProgressRow(const std::string& strIp) const {
        CFleetProgressDlg& dlg = *View().FleetProgress();
        for (int nRow = 0; nRow < dlg.RowCount(); ++nRow)
            if (dlg.m_ctlTable->item(nRow, CFleetProgressDlg::COLUMN_ADDRESS)
                    ->text()
                    .toStdString() == strIp)
                return nRow;
        return -1;
    }
    EState StateOf(const std::string& strIp) const {
        return View().FleetProgress()->State(ProgressRow(strIp));
    }
    // The file a backup of the listed access point is named by: 0090D1000102.cfg.
    std::string BackupFile(const std::string& strIp) const {
        std::string strMac = Item(RowOf(strIp))->text(COrvanAPView::COLUMN_MAC).toStdString();
        std::erase(strMac, ':');
        return (std::filesystem::path(m_files.path().toStdString()) / (strMac + ".cfg")).string();
    }
    // A valid image of this version, as the simulator makes it.
    std::string MakeImage(const std::string& strVersion) {
        const std::string strImage =
            m_files.filePath(QString::fromStdString("orvan-" + strVersion + ".rom")).toStdString();
        EXPECT_TRUE(MakeImageFile(strVersion, 5000, strImage));
        return strImage;
    }
    CAPConfig ReadBack(const std::string& strIp) {
        CAPConfig config;
        EXPECT_TRUE(m_reader.Connect(strIp)) << strIp;
        EXPECT_TRUE(Take(m_reader.Manager().GetConfigurationValues(), config)) << strIp;
        return config;
    }

    // The outcome text of the progress window's row of an address.
    std::string OutcomeOf(const std::string& strIp) const {
        return View().FleetProgress()->OutcomeText(ProgressRow(strIp)).toStdString();
    }
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_files.path().toStdString()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs a fleet Backup or Restore of these rows with the temporary folder.
    void RunOnFolder(unsigned nId, const std::vector<std::string>& addresses) {
        Select(addresses);
        m_pChooser->m_answers = {m_files.path().toStdString()};
        AnswerPassword("vindle");
        Run(nId);
        ASSERT_TRUE(WaitForFleet());
    }

    std::shared_ptr<CScriptedFileChooser> m_pChooser = std::make_shared<CScriptedFileChooser>();
    CSimReader m_reader{m_nPort};
    QTemporaryDir m_files;
    const std::vector<std::string> m_all = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
};

} // namespace

// A row of the progress window is one line: the items a write did not take follow one
// another with "; " between them, not run together.
TEST(FleetWording, ItemsNotTakenAreSeparatedInARow) {
    CFleetResult result;
    result.m_nStatus = FLEET_FAILED;
    result.m_outcome.Fail(EFailure::NotTaken);
    CVerifyResult& verify = result.m_outcome.m_verify;
    verify.m_eResult = EVerify::NotTaken;
    verify.m_notTaken = {{"Channel", "1", "6"}, {"RTS_Threshold", "2346", "100"}};
    const std::string strText = FleetRowText(result);
    EXPECT_NE(strText.find("Channel: written 6, reads 1; RTS_Threshold: written 100, reads 2346"),
              std::string::npos)
        << strText;
    EXPECT_EQ(strText.find('\n'), std::string::npos) << strText;
}

TEST_F(FleetTest, SeveralRowsOfferTheFleetCommandsAndOneRowKeepsTheSingleOnes) {
    Select(m_all);
    EXPECT_TRUE(View().IsFleetSelection());
    for (unsigned nId : {ID_BACKUP, ID_RESTORE, ID_RESET_ACCESS_POINT, ID_FIRMWARE_UPGRADE})
        EXPECT_TRUE(Frame().Action(nId)->isEnabled()) << nId;
    for (unsigned nId : {ID_SETTINGS, ID_LOAD_DEFAULTS, ID_MAC_ACCESS_CONTROL, ID_CHANGE_PASSWORD})
        EXPECT_FALSE(Frame().Action(nId)->isEnabled()) << nId;
    // Back to one row that is not open: nothing of an access point is offered.
    Select({"127.0.0.3"});
    EXPECT_FALSE(View().IsFleetSelection());
    EXPECT_FALSE(Frame().Action(ID_BACKUP)->isEnabled());
}

TEST_F(FleetTest, BackupWritesAFileByMacForEachThenRestoreMatchesThemByMac) {
    Select(m_all);
    m_pChooser->m_answers = {m_files.path().toStdString()};
    AnswerPassword("vindle");
    Run(ID_BACKUP);
    // The main window is not held: the run goes on behind it.
    ASSERT_NE(View().FleetProgress(), nullptr);
    EXPECT_TRUE(View().FleetProgress()->isVisible());
    EXPECT_FALSE(View().FleetProgress()->isModal());
    ASSERT_TRUE(WaitForFleet());
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    for (const std::string& strIp : m_all) {
        EXPECT_EQ(StateOf(strIp), EState::Done) << strIp;
        EXPECT_EQ(
            CTempFolder::ReadBytes(BackupFile(strIp)).rfind("[Brisca Backup Configuration]\r\n", 0),
            0u)
            << strIp;
    }
    EXPECT_TRUE(View().FleetProgress()->m_btnClose->isEnabled());
    EXPECT_FALSE(View().FleetProgress()->m_btnCancel->isEnabled());

    // One file changed, one gone: that access point is reported and left alone.
    const std::string strFile4 = BackupFile("127.0.0.4");
    std::string strText = CTempFolder::ReadBytes(strFile4);
    const std::string strOld = "SSID = \"orvan-4\"";
    ASSERT_NE(strText.find(strOld), std::string::npos);
    strText.replace(strText.find(strOld), strOld.size(), "SSID = \"fleet-4\"");
    std::ofstream(strFile4, std::ios::binary | std::ios::trunc) << strText;
    const std::string strFile2 = CTempFolder::ReadBytes(BackupFile("127.0.0.2"));
    std::filesystem::remove(BackupFile("127.0.0.2"));

    Select(m_all);
    m_pChooser->m_answers = {m_files.path().toStdString()};
    m_frontEnd.m_reviewAnswers = {true};
    AnswerPassword("vindle");
    Run(ID_RESTORE);
    // One page for all three before anything is written: each plan, and the one left alone.
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    const auto& review = m_frontEnd.m_reviews[0];
    EXPECT_EQ(review.strHeading,
              "These changes will be written to 1 of the 3 selected access points:");
    const auto has = [&](const std::string& strRow) {
        return std::find(review.changedRows.begin(), review.changedRows.end(), strRow) !=
               review.changedRows.end();
    };
    std::string strRows;
    for (const std::string& strRow : review.allRows)
        strRows += strRow + "\n";
    EXPECT_TRUE(has("AP-4 (127.0.0.4): SSID: orvan-4 -> fleet-4")) << strRows;
    EXPECT_TRUE(has("127.0.0.2: [Left alone: the folder holds no backup file for its MAC "
                    "address 00:90:D1:00:00:02.]"))
        << strRows;
    EXPECT_NE(std::find(review.flags.begin(), review.flags.end(),
                        "AP-3 (127.0.0.3): The access point restarts."),
              review.flags.end());
    ASSERT_TRUE(WaitForFleet());
    EXPECT_EQ(StateOf("127.0.0.2"), EState::Failed);
    EXPECT_EQ(StateOf("127.0.0.3"), EState::Done);
    EXPECT_EQ(StateOf("127.0.0.4"), EState::Done);
    EXPECT_EQ(ReadBack("127.0.0.4").m_strEssid, "fleet-4");
    EXPECT_TRUE(m_frontEnd.m_dialogScripts.empty());

    // The file back in the folder: Retry Failed finds it, for that access point only.
    CTempFolder::WriteBytes(BackupFile("127.0.0.2"), strFile2);
    AnswerPassword("vindle");
    View().FleetProgress()->m_btnRetry->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return View().FleetProgress()->RowCount() == 1; }, 5000));
    ASSERT_TRUE(WaitForFleet());
    EXPECT_EQ(StateOf("127.0.0.2"), EState::Done) << OutcomeOf("127.0.0.2");
    EXPECT_EQ(m_frontEnd.m_reviews.size(), 1u);
}

// A file named by MAC address is never written through a link, not even one's own: that
// row fails naming it, the others are saved.
TEST_F(FleetTest, BackupNeverWritesThroughALinkNamedByMac) {
    const std::string strPrecious = m_files.filePath("precious.txt").toStdString();
    CTempFolder::WriteBytes(strPrecious, "keep me");
    const std::string strPlanted = BackupFile("127.0.0.4");
    std::filesystem::create_symlink(strPrecious, strPlanted);
    Select(m_all);
    m_pChooser->m_answers = {m_files.path().toStdString()};
    AnswerPassword("vindle");
    Run(ID_BACKUP);
    ASSERT_TRUE(WaitForFleet());
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    EXPECT_EQ(StateOf("127.0.0.2"), EState::Done);
    EXPECT_EQ(StateOf("127.0.0.3"), EState::Done);
    EXPECT_EQ(StateOf("127.0.0.4"), EState::Failed);
    EXPECT_EQ(View().FleetProgress()->OutcomeText(ProgressRow("127.0.0.4")).toStdString(),
              LoadString(IDS_BACKUP_LINK_REFUSED) + " (" + strPlanted + ": " +
                  MakeBackupTargetError(EBackupTargetError::Link).message() + ")");
    EXPECT_EQ(CTempFolder::ReadBytes(strPrecious), "keep me");
    EXPECT_TRUE(std::filesystem::is_symlink(strPlanted));
}

// After the run: Save Report... writes one row each; Retry Failed runs the same backup,
// asking the password again, on the access point that failed only.
TEST_F(FleetTest, RetryFailedRunsTheSameActionOnWhatFailedAndTheReportNamesEach) {
    const std::string strPlanted = BackupFile("127.0.0.4");
    std::filesystem::create_symlink(m_files.filePath("elsewhere").toStdString(), strPlanted);
    RunOnFolder(ID_BACKUP, m_all);
    ASSERT_EQ(StateOf("127.0.0.4"), EState::Failed);
    CFleetProgressDlg* pFirst = View().FleetProgress();

    const std::string strReport = m_files.filePath("report.csv").toStdString();
    m_pChooser->m_answers = {strReport};
    pFirst->m_btnSaveReport->click();
    ASSERT_EQ(m_pChooser->m_requests.back().strDefaultSuffix, "csv");
    const std::string strCsv = CTempFolder::ReadBytes(strReport);
    EXPECT_TRUE(strCsv.starts_with("address,name,mac,state,outcome\r\n")) << strCsv;
    // One line each after the heading, with its state as a word for programs.
    std::map<std::string, std::string> lines;
    std::istringstream csv(strCsv);
    for (std::string strLine; std::getline(csv, strLine);)
        lines[strLine.substr(0, strLine.find(','))] = strLine;
    EXPECT_EQ(lines.size(), 4u) << strCsv;
    EXPECT_NE(lines["127.0.0.2"].find(",done,"), std::string::npos) << strCsv;
    EXPECT_NE(lines["127.0.0.4"].find(",failed,"), std::string::npos) << strCsv;
    // A folder that is not there: a message, and the window stays for another try.
    m_pChooser->m_answers = {m_files.filePath("missing/report.json").toStdString()};
    pFirst->m_btnSaveReport->click();
    ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
    EXPECT_TRUE(m_frontEnd.m_shownMessages[0].strText.starts_with(
        "The report could not be saved to " +
        m_files.filePath("missing/report.json").toStdString()))
        << m_frontEnd.m_shownMessages[0].strText;

    std::filesystem::remove(strPlanted);
    ASSERT_TRUE(pFirst->m_btnRetry->isEnabled());
    AnswerPassword("vindle");
    pFirst->m_btnRetry->click();
    // A window of its own for the one row (the first goes with it).
    ASSERT_TRUE(QTest::qWaitFor([&] { return View().FleetProgress()->RowCount() == 1; }, 5000));
    ASSERT_TRUE(WaitForFleet());
    EXPECT_EQ(StateOf("127.0.0.4"), EState::Done);
    EXPECT_TRUE(std::filesystem::is_regular_file(strPlanted));
    EXPECT_FALSE(View().FleetProgress()->m_btnRetry->isEnabled());
}

// A folder typed in the folder chooser that does not exist yet is made (owner only) when
// the folder it goes in exists; otherwise a message says why and nothing starts.
TEST_F(FleetTest, BackupMakesANewFolderOnlyWhereItsParentIs) {
    const std::string strMissing = m_files.filePath("missing/new").toStdString();
    Select(m_all);
    m_pChooser->m_answers = {strMissing};
    Run(ID_BACKUP);
    ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_shownMessages[0].strText,
              "The folder " + strMissing +
                  " does not exist, nor does the folder it would be made in. Nothing was written.");
    EXPECT_EQ(View().FleetProgress(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(m_files.filePath("missing").toStdString()));

    const std::string strNew = m_files.filePath("new").toStdString();
    Select(m_all);
    m_pChooser->m_answers = {strNew};
    AnswerPassword("vindle");
    Run(ID_BACKUP);
    ASSERT_TRUE(WaitForFleet());
    EXPECT_EQ(CTempFolder::Mode(strNew), 0700u);
    for (const std::string& strIp : m_all) {
        EXPECT_EQ(StateOf(strIp), EState::Done) << strIp;
        EXPECT_TRUE(std::filesystem::is_regular_file(
            std::filesystem::path(strNew) / std::filesystem::path(BackupFile(strIp)).filename()))
            << strIp;
    }
}

TEST_F(FleetTest, ResetAsksOnceDefaultNoThenRestartsEachOnYes) {
    Select(m_all);
    m_frontEnd.m_messageAnswers = {IDNO};
    Run(ID_RESET_ACCESS_POINT);
    ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
    EXPECT_NE(m_frontEnd.m_shownMessages[0].nStyle & MB_DEFBUTTON2, 0u);
    EXPECT_EQ(View().FleetProgress(), nullptr);

    m_frontEnd.m_messageAnswers = {IDYES};
    AnswerPassword("vindle");
    Run(ID_RESET_ACCESS_POINT);
    ASSERT_TRUE(WaitForFleet());
    EXPECT_EQ(m_frontEnd.m_shownMessages.size(), 2u);
    for (const std::string& strIp : m_all)
        EXPECT_EQ(StateOf(strIp), EState::Done) << strIp;
}

TEST_F(FleetTest, RestoreAsksOnceDefaultNoNamingHowMany) {
    std::ofstream(BackupFile("127.0.0.3"), std::ios::binary)
        << "[Brisca Backup Configuration]\r\nSSID = \"restored-3\"\r\n";
    std::ofstream(BackupFile("127.0.0.4"), std::ios::binary)
        << "[Brisca Backup Configuration]\r\nSSID = \"restored-4\"\r\n";
    Select(m_all);
    m_pChooser->m_answers = {m_files.path().toStdString()};
    // The plans need the password; the question stands above them on the review page.
    AnswerPassword("vindle");
    Run(ID_RESTORE);
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    const std::string& strQuestion = m_frontEnd.m_reviews[0].strQuestion;
    EXPECT_FALSE(m_frontEnd.m_reviews[0].bApplyDefault);
    EXPECT_NE(strQuestion.find("Restore 2 of the 3 selected access points from the backup "
                               "files in " +
                               m_files.path().toStdString() + "?"),
              std::string::npos)
        << strQuestion;
    EXPECT_NE(strQuestion.find("without a backup file there, left alone: 1."), std::string::npos)
        << strQuestion;
    // Cancel, the default: nothing started, nothing written.
    EXPECT_EQ(View().FleetProgress(), nullptr);
    EXPECT_EQ(ReadBack("127.0.0.4").m_strEssid, "orvan-4");
}

// Two files that name one MAC address: neither is written back, the question counts that
// access point among those left alone, and its row names both files.
TEST_F(FleetTest, TwoFilesNamingOneMacAddressRestoreNeither) {
    const std::string strOwn = BackupFile("127.0.0.4");
    std::ofstream(strOwn, std::ios::binary)
        << "[Brisca Backup Configuration]\r\nSSID = \"restored-4\"\r\n";
    const std::string strCopy = m_files.filePath("00-90-d1-00-00-04.txt").toStdString();
    std::filesystem::copy_file(strOwn, strCopy);
    std::ofstream(BackupFile("127.0.0.3"), std::ios::binary)
        << "[Brisca Backup Configuration]\r\nSSID = \"restored-3\"\r\n";
    Select({"127.0.0.3", "127.0.0.4"});
    m_pChooser->m_answers = {m_files.path().toStdString()};
    m_frontEnd.m_reviewAnswers = {true};
    AnswerPassword("vindle");
    Run(ID_RESTORE);
    ASSERT_TRUE(WaitForFleet());
    ASSERT_FALSE(m_frontEnd.m_reviews.empty());
    EXPECT_NE(m_frontEnd.m_reviews[0].strQuestion.find("Restore 1 of the 2 selected access points"),
              std::string::npos)
        << m_frontEnd.m_reviews[0].strQuestion;
    EXPECT_EQ(StateOf("127.0.0.4"), EState::Failed);
    EXPECT_EQ(OutcomeOf("127.0.0.4"),
              "Left alone: several files in the folder name its MAC address 00:90:D1:00:00:04 "
              "(00-90-d1-00-00-04.txt, 0090D1000004.cfg); none of them was used.");
    EXPECT_EQ(ReadBack("127.0.0.4").m_strEssid, "orvan-4");
}

TEST_F(FleetTest, UpgradeSendsOneCheckedImageToEverySelectedAccessPoint) {
    const std::string strImage = MakeImage("2.1");

    // A file that is no image is refused before any access point is asked.
    const std::string strBad = m_files.filePath("bad.rom").toStdString();
    std::ofstream(strBad, std::ios::binary) << "not an image";
    Select({"127.0.0.3", "127.0.0.4"});
    m_pChooser->m_answers = {strBad};
    Run(ID_FIRMWARE_UPGRADE);
    EXPECT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
    EXPECT_EQ(View().FleetProgress(), nullptr);

    // Asked once before it starts, above the plans; Cancel, the default, starts nothing.
    m_frontEnd.m_shownMessages.clear();
    m_pChooser->m_answers = {strImage};
    AnswerPassword("vindle");
    Run(ID_FIRMWARE_UPGRADE);
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_reviews[0].strQuestion,
              "Send firmware 2.1 to the 2 selected access points? Each restarts with the new "
              "firmware.");
    EXPECT_FALSE(m_frontEnd.m_reviews[0].bApplyDefault);
    EXPECT_EQ(m_frontEnd.m_reviews[0].changedRows,
              (std::vector<std::string>{"AP-3 (127.0.0.3): Firmware: 1.4b.2 -> 2.1",
                                        "AP-4 (127.0.0.4): Firmware: 2.0 -> 2.1"}));
    EXPECT_EQ(View().FleetProgress(), nullptr);

    m_pChooser->m_answers = {strImage};
    m_frontEnd.m_reviewAnswers = {true};
    AnswerPassword("vindle");
    Run(ID_FIRMWARE_UPGRADE);
    // Each row shows the share of the image sent while it goes.
    ASSERT_NE(View().FleetProgress(), nullptr);
    std::map<int, std::vector<QString>> shown;
    QObject::connect(View().FleetProgress()->m_ctlTable, &QTableWidget::itemChanged,
                     [&shown](QTableWidgetItem* pItem) {
                         if (pItem->column() == CFleetProgressDlg::COLUMN_OUTCOME &&
                             pItem->text().startsWith(QStringLiteral("Sending the image: ")))
                             shown[pItem->row()].push_back(pItem->text());
                     });
    ASSERT_TRUE(WaitForFleet());
    for (const std::string strIp : {"127.0.0.3", "127.0.0.4"}) {
        EXPECT_EQ(StateOf(strIp), EState::Done) << strIp;
        EXPECT_EQ(ReadBack(strIp).m_strFirmwareVersion, "2.1") << strIp;
        const std::vector<QString>& texts = shown[ProgressRow(strIp)];
        ASSERT_GE(texts.size(), 2u) << strIp;
        EXPECT_EQ(texts.back(), QStringLiteral("Sending the image: 100%")) << strIp;
        // Each percentage once, rising.
        for (std::size_t i = 1; i < texts.size(); ++i)
            EXPECT_LT(texts[i - 1].mid(19).chopped(1).toInt(), texts[i].mid(19).chopped(1).toInt())
                << strIp;
        // What it came to replaces it.
        EXPECT_FALSE(OutcomeOf(strIp).starts_with("Sending the image")) << strIp;
    }
}

// Older firmware goes to a fleet only after one question that names the access points and
// the protection they lose; the version an access point runs is left alone.
TEST_F(FleetTest, UpgradeAsksOnceBeforeADowngradeAndNoSendsNothing) {
    const std::string strImage = MakeImage("1.3");
    Select(m_all);
    m_pChooser->m_answers = {strImage};
    AnswerPassword("vindle");
    Run(ID_FIRMWARE_UPGRADE);
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_reviews[0].strQuestion,
              "Send firmware 1.3 to 2 of the 3 selected access points? Each restarts with the new "
              "firmware. Access points that run it already, left alone: 1.\n\n"
              "These run newer firmware and would get the older one: 127.0.0.3 (1.4), "
              "127.0.0.4 (2.0). Firmware 1.3 has no password and no MAC access control: after "
              "the downgrade they answer anyone, and their password and MAC access control are "
              "gone.");
    EXPECT_FALSE(m_frontEnd.m_reviews[0].bApplyDefault);
    // Each downgrade is flagged with what it takes away.
    const std::vector<std::string>& flags = m_frontEnd.m_reviews[0].flags;
    EXPECT_EQ(std::count_if(flags.begin(), flags.end(),
                            [](const std::string& strFlag) {
                                return strFlag.find(LoadString(IDS_PLAN_FLAG_DOWNGRADE_REMOVES)) !=
                                       std::string::npos;
                            }),
              2);
    EXPECT_EQ(View().FleetProgress(), nullptr);
    EXPECT_EQ(ReadBack("127.0.0.4").m_strFirmwareVersion, "2.0");

    m_pChooser->m_answers = {strImage};
    m_frontEnd.m_reviewAnswers = {true};
    AnswerPassword("vindle");
    Run(ID_FIRMWARE_UPGRADE);
    ASSERT_TRUE(WaitForFleet());
    EXPECT_EQ(StateOf("127.0.0.2"), EState::Done);
    EXPECT_EQ(View().FleetProgress()->OutcomeText(ProgressRow("127.0.0.2")).toStdString(),
              "The image holds firmware 1.3, and the access point already runs it (1.3). "
              "Nothing was sent.");
    for (const std::string strIp : {"127.0.0.3", "127.0.0.4"}) {
        EXPECT_EQ(StateOf(strIp), EState::Done) << strIp;
        EXPECT_EQ(ReadBack(strIp).m_strFirmwareVersion, "1.3") << strIp;
    }
}

TEST_F(FleetTest, CancelBeforeStartLeavesTheRestNotStarted) {
    View().SetFleetJobs(1);
    Select(m_all);
    m_pChooser->m_answers = {m_files.path().toStdString()};
    // The one prompt says how many it is for: firmware 1.3 has no password.
    std::string strPrompt;
    m_frontEnd.m_dialogScripts.push_back([&strPrompt](QDialog& dialog) {
        auto& prompt = dynamic_cast<CPasswordPromptDlg&>(dialog);
        strPrompt = prompt.findChild<QLabel*>(QStringLiteral("promptText"))->text().toStdString();
        prompt.m_ctlPassword->setText(QStringLiteral("vindle"));
        prompt.accept();
    });
    Run(ID_BACKUP);
    EXPECT_EQ(strPrompt, "The password of 2 of the 3 selected access points (those whose "
                         "firmware has one; one for all of them):");
    ASSERT_NE(View().FleetProgress(), nullptr);
    // At once: one job at a time, and the first still works on its access point.
    View().FleetProgress()->m_btnCancel->click();
    ASSERT_TRUE(WaitForFleet());
    int nDone = 0;
    for (const std::string& strIp : m_all) {
        const EState eState = StateOf(strIp);
        EXPECT_TRUE(eState == EState::Done || eState == EState::NotStarted) << strIp;
        nDone += eState == EState::Done ? 1 : 0;
        EXPECT_EQ(std::filesystem::exists(BackupFile(strIp)), eState == EState::Done) << strIp;
    }
    EXPECT_LE(nDone, 1);
    EXPECT_EQ(StateOf("127.0.0.4"), EState::NotStarted);
    // The summary counts each way a row ended.
    EXPECT_EQ(View().FleetProgress()->findChild<QLabel*>(QStringLiteral("fleetSummary"))->text(),
              QStringLiteral("3 of 3 access points ended: %1 done, 0 failed, 0 cancelled, %2 not "
                             "started.")
                  .arg(nDone)
                  .arg(3 - nDone));
    EXPECT_EQ(View().FleetProgress()->OutcomeText(ProgressRow("127.0.0.4")).isEmpty(), false);
}

// Two rows whose access points answer with one MAC address: neither is backed up nor
// restored, each names the other; the third goes on.
class FleetIdentityTest : public FleetTest {
protected:
    std::vector<std::string> SimArgs() const override {
        return {"--ap", "127.0.0.2,firmware=2.0,name=HALL,mac=00:90:D1:00:00:09,ssid=hall",
                "--ap", "127.0.0.3,firmware=2.0,name=YARD,mac=00:90:D1:00:00:09,ssid=yard",
                "--ap", "127.0.0.4,firmware=2.0,ssid=gate"};
    }
};

TEST_F(FleetIdentityTest, OneMacAddressAtTwoRowsIsBackedUpAndRestoredNowhere) {
    RunOnFolder(ID_BACKUP, m_all);
    EXPECT_EQ(StateOf("127.0.0.2"), EState::Failed);
    EXPECT_EQ(OutcomeOf("127.0.0.2"),
              "Left alone: its MAC address 00:90:D1:00:00:09 answers at 127.0.0.3 too.");
    EXPECT_EQ(StateOf("127.0.0.3"), EState::Failed);
    EXPECT_EQ(OutcomeOf("127.0.0.3"),
              "Left alone: its MAC address 00:90:D1:00:00:09 answers at 127.0.0.2 too.");
    EXPECT_EQ(StateOf("127.0.0.4"), EState::Done);
    EXPECT_EQ(FileNames(), std::vector<std::string>{"0090D1000004.cfg"});

    // A file for that MAC address goes to neither of them.
    std::filesystem::copy_file(BackupFile("127.0.0.4"), BackupFile("127.0.0.2"));
    m_frontEnd.m_reviewAnswers = {true};
    RunOnFolder(ID_RESTORE, m_all);
    EXPECT_EQ(StateOf("127.0.0.2"), EState::Failed);
    EXPECT_EQ(StateOf("127.0.0.3"), EState::Failed);
    EXPECT_NE(OutcomeOf("127.0.0.3").find("answers at 127.0.0.2"), std::string::npos);
    EXPECT_EQ(StateOf("127.0.0.4"), EState::Done);
    const CAPConfig hall = ReadBack("127.0.0.2");
    EXPECT_EQ(hall.m_strEssid, "hall");
    EXPECT_EQ(hall.m_strIpAddress, "127.0.0.2");
    EXPECT_EQ(ReadBack("127.0.0.3").m_strApName, "YARD");
    // Only the fleet restore's own question was asked, on its review page.
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    EXPECT_NE(
        m_frontEnd.m_reviews[0].strQuestion.find("selected access points from the backup files"),
        std::string::npos)
        << m_frontEnd.m_reviews[0].strQuestion;
}

// The list went stale: the two access points swapped their addresses since the search.
// Files go by what each reports now, and a row whose access point is not the one the
// list shows is left alone, naming both MAC addresses.
TEST_F(FleetTest, RowsWhoseAccessPointsSwappedAddressesAreLeftAlone) {
    const std::vector<std::string> swapped = {"127.0.0.3", "127.0.0.4"};
    RunOnFolder(ID_BACKUP, swapped);
    ASSERT_EQ(FileNames(), (std::vector<std::string>{"0090D1000003.cfg", "0090D1000004.cfg"}));
    // The paths as the list names them now: a restore searches the list again.
    const std::string strPath3 = BackupFile("127.0.0.3");
    const std::string strPath4 = BackupFile("127.0.0.4");
    const std::string strFile3 = CTempFolder::ReadBytes(strPath3);
    const std::string strFile4 = CTempFolder::ReadBytes(strPath4);
    m_sim.Stop();
    StartSim({"--ap", "127.0.0.3,firmware=2.0,mac=00:90:D1:00:00:04,ssid=now-3", "--ap",
              "127.0.0.4,firmware=2.0,mac=00:90:D1:00:00:03,ssid=now-4"});

    for (const unsigned nId : {ID_BACKUP, ID_RESTORE}) {
        RunOnFolder(nId, swapped);
        EXPECT_EQ(StateOf("127.0.0.3"), EState::Failed) << nId;
        EXPECT_EQ(OutcomeOf("127.0.0.3"), "Left alone: it reports the MAC address "
                                          "00:90:D1:00:00:04, but the list shows "
                                          "00:90:D1:00:00:03 for it.");
        EXPECT_EQ(StateOf("127.0.0.4"), EState::Failed) << nId;
    }
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"0090D1000003.cfg", "0090D1000004.cfg"}));
    EXPECT_EQ(CTempFolder::ReadBytes(strPath3), strFile3);
    EXPECT_EQ(CTempFolder::ReadBytes(strPath4), strFile4);
    EXPECT_EQ(ReadBack("127.0.0.3").m_strEssid, "now-3");
    EXPECT_EQ(ReadBack("127.0.0.4").m_strEssid, "now-4");
}

// A job asks nobody: a file that would leave MAC filtering on with an empty list, or one that
// lacks values, writes nothing, and its row says why (the incomplete one was shown as an
// image "older than the access point runs" before).
TEST_F(FleetTest, RestoreRowsSayWhichQuestionKeptAFileFromBeingWritten) {
    Select({"127.0.0.3", "127.0.0.4"});
    m_pChooser->m_answers = {m_files.path().toStdString()};
    AnswerPassword("vindle");
    Run(ID_BACKUP);
    ASSERT_TRUE(WaitForFleet());
    const std::string strFile3 = BackupFile("127.0.0.3");
    const std::string strFile4 = BackupFile("127.0.0.4");
    std::string strText3 = CTempFolder::ReadBytes(strFile3);
    const std::string strSsid3 = "SSID = \"orvan-3\"\r\n";
    ASSERT_NE(strText3.find(strSsid3), std::string::npos);
    strText3.erase(strText3.find(strSsid3), strSsid3.size());
    CTempFolder::WriteBytes(strFile3, strText3);
    std::string strText4 = CTempFolder::ReadBytes(strFile4);
    for (const auto& [strFrom, strTo] : std::vector<std::pair<std::string, std::string>>{
             {"MAC_Filter = \"Disable\"", "MAC_Filter = \"Enable\""},
             {"SSID = \"orvan-4\"", "SSID = \"locked\""}}) {
        ASSERT_NE(strText4.find(strFrom), std::string::npos) << strFrom;
        strText4.replace(strText4.find(strFrom), strFrom.size(), strTo);
    }
    CTempFolder::WriteBytes(strFile4, strText4);

    Select({"127.0.0.3", "127.0.0.4"});
    m_pChooser->m_answers = {m_files.path().toStdString()};
    AnswerPassword("vindle");
    // Applies on the review page before the run; the jobs themselves ask nobody.
    m_frontEnd.m_reviewAnswers.push_back(true);
    Run(ID_RESTORE);
    ASSERT_TRUE(WaitForFleet());
    EXPECT_EQ(StateOf("127.0.0.3"), EState::Failed);
    EXPECT_EQ(StateOf("127.0.0.4"), EState::Failed);
    CFleetProgressDlg& dlg = *View().FleetProgress();
    EXPECT_TRUE(
        dlg.OutcomeText(ProgressRow("127.0.0.3"))
            .startsWith(QString::fromStdString(LoadString(IDS_RESTORE_INCOMPLETE_NOT_WRITTEN))))
        << dlg.OutcomeText(ProgressRow("127.0.0.3")).toStdString();
    EXPECT_TRUE(dlg.OutcomeText(ProgressRow("127.0.0.4"))
                    .startsWith(QString::fromStdString(
                        LoadString(IDS_RESTORE_EMPTY_MAC_TABLE_NOT_WRITTEN))))
        << dlg.OutcomeText(ProgressRow("127.0.0.4")).toStdString();
    EXPECT_EQ(ReadBack("127.0.0.4").m_strEssid, "orvan-4");
}

// Apply Settings to Selected: the checked fields, one review page for both access points,
// then each written and read back, its row saying so.
TEST_F(FleetTest, ApplySettingsToSelectedChangesBothAfterOneReview) {
    Select({"127.0.0.3"});
    EXPECT_FALSE(Frame().Action(ID_APPLY_TEMPLATE)->isEnabled());
    Select({"127.0.0.3", "127.0.0.4"});
    ASSERT_TRUE(Frame().Action(ID_APPLY_TEMPLATE)->isEnabled());
    m_frontEnd.m_dialogScripts.push_back([](QDialog& dialog) {
        auto& dlg = dynamic_cast<CApplyTemplateDlg&>(dialog);
        EXPECT_FALSE(dlg.m_btnReview->isEnabled());
        dlg.m_chkSsid->setChecked(true);
        dlg.m_ctlSsid->setText("shared");
        dlg.m_chkChannel->setChecked(true);
        dlg.m_ctlChannel->setValue(3);
        dlg.m_btnReview->click();
    });
    AnswerPassword("vindle");
    m_frontEnd.m_reviewAnswers = {true};
    Run(ID_APPLY_TEMPLATE);
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_reviews[0].changedRows,
              (std::vector<std::string>{"AP-3 (127.0.0.3): SSID: orvan-3 -> shared",
                                        "AP-3 (127.0.0.3): Channel: 6 -> 3",
                                        "AP-4 (127.0.0.4): SSID: orvan-4 -> shared",
                                        "AP-4 (127.0.0.4): Channel: 11 -> 3"}));
    ASSERT_TRUE(WaitForFleet());
    for (const std::string strIp : {"127.0.0.3", "127.0.0.4"}) {
        EXPECT_EQ(StateOf(strIp), EState::Done) << strIp;
        EXPECT_NE(View()
                      .FleetProgress()
                      ->OutcomeText(ProgressRow(strIp))
                      .toStdString()
                      .find(LoadString(IDS_VERIFY_DONE)),
                  std::string::npos)
            << strIp;
        const CAPConfig config = ReadBack(strIp);
        EXPECT_EQ(config.m_strEssid, "shared") << strIp;
        EXPECT_EQ(config.m_nChannel, 3) << strIp;
    }
}
