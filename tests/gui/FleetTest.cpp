// The fleet forms of Backup, Restore, Reset and Firmware Upgrade: several rows of the
// simulator's access points selected, one progress window, files named by MAC address.

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "GuiTestSupport.h"
#include "dialogs/FleetProgressDlg.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "support/TempFolder.h"

using namespace orvan;
using namespace orvan::test;

namespace {

using EState = CFleetProgressDlg::EState;

class FleetTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(m_files.isValid());
        StartSim();
        StartApp();
        ASSERT_TRUE(WaitForList(3));
        View().SetFileChooser(m_pChooser);
    }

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
    CAPConfig ReadBack(const std::string& strIp) {
        CAPConfig config;
        EXPECT_TRUE(m_reader.Connect(strIp)) << strIp;
        EXPECT_TRUE(Take(m_reader.Manager().GetConfigurationValues(), config)) << strIp;
        return config;
    }

    std::shared_ptr<CScriptedFileChooser> m_pChooser = std::make_shared<CScriptedFileChooser>();
    CSimReader m_reader{m_nPort};
    QTemporaryDir m_files;
    const std::vector<std::string> m_all = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
};

} // namespace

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
    std::filesystem::remove(BackupFile("127.0.0.2"));

    Select(m_all);
    m_pChooser->m_answers = {m_files.path().toStdString()};
    AnswerPassword("vindle");
    Run(ID_RESTORE);
    ASSERT_TRUE(WaitForFleet());
    EXPECT_EQ(StateOf("127.0.0.2"), EState::Failed);
    EXPECT_EQ(StateOf("127.0.0.3"), EState::Done);
    EXPECT_EQ(StateOf("127.0.0.4"), EState::Done);
    EXPECT_EQ(ReadBack("127.0.0.4").m_strEssid, "fleet-4");
    EXPECT_TRUE(m_frontEnd.m_dialogScripts.empty());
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

TEST_F(FleetTest, UpgradeSendsOneCheckedImageToEverySelectedAccessPoint) {
    const std::string strImage = m_files.filePath("orvan-2.1.rom").toStdString();
    QProcess maker;
    maker.start(QStringLiteral(ORVANAP_SIM_PATH),
                {QStringLiteral("--make-image"), QStringLiteral("2.1"), QStringLiteral("5000"),
                 QString::fromStdString(strImage)});
    ASSERT_TRUE(maker.waitForFinished(10000));
    ASSERT_EQ(maker.exitCode(), 0);

    // A file that is no image is refused before any access point is asked.
    const std::string strBad = m_files.filePath("bad.rom").toStdString();
    std::ofstream(strBad, std::ios::binary) << "not an image";
    Select({"127.0.0.3", "127.0.0.4"});
    m_pChooser->m_answers = {strBad};
    Run(ID_FIRMWARE_UPGRADE);
    EXPECT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
    EXPECT_EQ(View().FleetProgress(), nullptr);

    m_pChooser->m_answers = {strImage};
    AnswerPassword("vindle");
    Run(ID_FIRMWARE_UPGRADE);
    ASSERT_TRUE(WaitForFleet());
    for (const std::string strIp : {"127.0.0.3", "127.0.0.4"}) {
        EXPECT_EQ(StateOf(strIp), EState::Done) << strIp;
        EXPECT_EQ(ReadBack(strIp).m_strFirmwareVersion, "2.1") << strIp;
    }
}

TEST_F(FleetTest, CancelBeforeStartLeavesTheRestNotStarted) {
    View().SetFleetJobs(1);
    Select(m_all);
    m_pChooser->m_answers = {m_files.path().toStdString()};
    AnswerPassword("vindle");
    Run(ID_BACKUP);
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
    EXPECT_EQ(View().FleetProgress()->OutcomeText(ProgressRow("127.0.0.4")).isEmpty(), false);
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
    // Answers a question before the run, should one be asked.
    m_frontEnd.m_messageAnswers.push_back(IDYES);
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
