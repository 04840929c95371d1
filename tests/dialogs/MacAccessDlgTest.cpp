// SPDX-License-Identifier: GPL-3.0-or-later
// The MAC access control dialog: adding, removing, importing and sorting
// addresses, the switch, and OK against the simulator.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "DialogTestSupport.h"
#include "dialogs/MacAccessDlg.h"
#include "operations/MacAccess.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// The helpers find the controls by object name, so the dialog must keep the names "filterSwitch",
// "macList", "macEdit" and the buttons' names used here.
struct MacAccessDlg : DialogFixture {
    // Nothing is open: the dialog opens with the filter off and an empty list, and says
    // why; switching it on gives an empty list to edit.
    std::unique_ptr<CMacAccessDlg> OpenOn() {
        auto pDialog = std::make_unique<CMacAccessDlg>(Session(), m_host.Host());
        pDialog->InitDialog();
        // With nothing open the dialog says so exactly once while it opens.
        EXPECT_EQ(CountShown(IDS_NOT_OPEN), 1);
        // Index 0 of the switch turns the filter on and index 1 turns it off, as
        // SwitchOffLeavesOnlyTheSwitchToWrite also shows.
        Choose(Switch(*pDialog), 0);
        EXPECT_TRUE(pDialog->IsFilterOn());
        // The opening message is dropped, so each test counts only the messages its own steps
        // cause.
        m_frontEnd.m_messages.clear();
        return pDialog;
    }
    static QComboBox* Switch(QWidget& dialog) {
        return dialog.findChild<QComboBox*>("filterSwitch");
    }
    static QTreeWidget* List(QWidget& dialog) { return dialog.findChild<QTreeWidget*>("macList"); }
    static QLineEdit* Edit(QWidget& dialog) { return dialog.findChild<QLineEdit*>("macEdit"); }
    static QPushButton* Button(QWidget& dialog, const char* szName) {
        return dialog.findChild<QPushButton*>(szName);
    }
    static QStringList Column(QWidget& dialog, int nColumn) {
        QStringList texts;
        // Column 0 holds the row numbers and column 1 the addresses, as the checks read them.
        for (int i = 0; i < List(dialog)->topLevelItemCount(); ++i)
            texts << List(dialog)->topLevelItem(i)->text(nColumn);
        return texts;
    }
    static void Add(QWidget& dialog, const QString& strTyped) {
        // setText, unlike keystrokes, still updates the Add button; click does nothing on a
        // disabled button, so text that leaves Add disabled adds nothing and shows nothing.
        Edit(dialog)->setText(strTyped);
        Button(dialog, "addButton")->click();
    }
    // Twelve hex digits ending in n as two upper-case digits: Typed(0x82) gives "0090D1000082",
    // listed as "00-90-D1-00-00-82"; n must stay below 256.
    static QString Typed(int n) { return QString::asprintf("0090D10000%02X", n); }
};

} // namespace

TEST_F(MacAccessDlg, AddTakesTheShownFormsAndSaysWhyATextIsRefused) {
    auto pDialog = OpenOn();
    QPushButton* pAdd = Button(*pDialog, "addButton");
    // An empty edit leaves Add disabled.
    EXPECT_FALSE(pAdd->isEnabled());
    QTest::keyClicks(Edit(*pDialog), "0090D10001G");
    // Eleven characters still leave Add disabled; the twelfth, with "G" still among them, enables
    // it, so the characters themselves are judged only on the click.
    EXPECT_FALSE(pAdd->isEnabled());
    QTest::keyClicks(Edit(*pDialog), "2");
    EXPECT_TRUE(pAdd->isEnabled());
    pAdd->click();
    EXPECT_EQ(List(*pDialog)->topLevelItemCount(), 0);
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    // Each refusal of a text's form ends with two line breaks and the text listing the accepted
    // forms.
    const std::string strForms = "\n\n" + LoadString(IDS_MAC_TEXT_FORMS);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText,
              LoadString(IDS_MAC_TEXT_CHARACTER_PREFIX) + "\"G\"." + strForms);
    EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_CAPTION_MAC_NOT_ADDED));
    EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(pDialog->focusWidget(), Edit(*pDialog));
    // After a refusal the keyboard is back in the edit with the whole text selected, ready to be
    // typed over.
    EXPECT_EQ(Edit(*pDialog)->selectedText(), "0090D10001G2");

    struct CRefusal {
        const char* pszTyped;
        unsigned nWhy;
    } const refusals[] = {{"00-90-D1-00-01", IDS_MAC_TEXT_DIGITS},
                          {"00-90:D1-00-01-02", IDS_MAC_TEXT_SEPARATORS}};
    for (const CRefusal& c : refusals) {
        m_frontEnd.m_messages.clear();
        Add(*pDialog, c.pszTyped);
        ASSERT_EQ(m_frontEnd.m_messages.size(), 1u) << c.pszTyped;
        EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(c.nWhy) + strForms);
    }
    // Well formed, but no station's: the table would keep them unseen.
    for (const char* pszTyped : {"FF-FF-FF-FF-FF-FF", "000000000000"}) {
        m_frontEnd.m_messages.clear();
        Add(*pDialog, pszTyped);
        ASSERT_EQ(m_frontEnd.m_messages.size(), 1u) << pszTyped;
        // This refusal does not end with the list of forms, since the form itself was accepted.
        EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_MAC_NOT_STATION));
        EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_CAPTION_MAC_NOT_ADDED));
    }
    EXPECT_EQ(List(*pDialog)->topLevelItemCount(), 0);

    // The forms the list and the settings show are taken whole.
    m_frontEnd.m_messages.clear();
    Add(*pDialog, "00:90:D1:00:01:02");
    Add(*pDialog, "00-90-d1-00-01-03");
    // Both the colon and the lower-case hyphen forms are kept, shown upper case with hyphens.
    EXPECT_EQ(Column(*pDialog, 1), (QStringList{"00-90-D1-00-01-02", "00-90-D1-00-01-03"}));
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

TEST_F(MacAccessDlg, AddedAddressesAreSortedNumberedAndNotRepeated) {
    auto pDialog = OpenOn();
    Add(*pDialog, "000000000002");
    Add(*pDialog, "000000000001");
    // Added in the order 02, 01, they are listed 01, 02, numbered from 1, and the edit is cleared
    // after each addition.
    EXPECT_EQ(Column(*pDialog, 1), (QStringList{"00-00-00-00-00-01", "00-00-00-00-00-02"}));
    EXPECT_EQ(Column(*pDialog, 0), (QStringList{"1", "2"}));
    EXPECT_TRUE(Edit(*pDialog)->text().isEmpty());
    EXPECT_TRUE(Button(*pDialog, "removeAllButton")->isEnabled());

    Add(*pDialog, "0090D1000102");
    Add(*pDialog, "0090d1000102");
    // The same address again in lower case is not listed twice and raises no message; the edit is
    // still cleared.
    EXPECT_EQ(List(*pDialog)->topLevelItemCount(), 3);
    EXPECT_TRUE(Edit(*pDialog)->text().isEmpty());
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

TEST_F(MacAccessDlg, RemovingRowsRenumbersTheRest) {
    auto pDialog = OpenOn();
    for (int i = 1; i <= 5; ++i)
        Add(*pDialog, Typed(i));
    QPushButton* pRemove = Button(*pDialog, "removeButton");
    EXPECT_FALSE(pRemove->isEnabled());
    // Rows 1 and 2 hold 02 and 03; removing them leaves 01, 04 and 05, renumbered 1 to 3.
    List(*pDialog)->topLevelItem(1)->setSelected(true);
    List(*pDialog)->topLevelItem(2)->setSelected(true);
    EXPECT_TRUE(pRemove->isEnabled());
    pRemove->click();
    EXPECT_EQ(Column(*pDialog, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Column(*pDialog, 1),
              (QStringList{"00-90-D1-00-00-01", "00-90-D1-00-00-04", "00-90-D1-00-00-05"}));
    // Remove is disabled again once nothing is selected.
    EXPECT_FALSE(pRemove->isEnabled());

    Button(*pDialog, "removeAllButton")->click();
    EXPECT_EQ(List(*pDialog)->topLevelItemCount(), 0);
    // Remove All disables itself once the list is empty.
    EXPECT_FALSE(Button(*pDialog, "removeAllButton")->isEnabled());
}

// Remove keeps the keyboard in the list, on the row after the removed ones (the last row
// when the end went), selecting nothing: Space picks that row and Delete removes it.
TEST_F(MacAccessDlg, RemoveKeepsTheFocusInTheList) {
    auto pDialog = OpenOn();
    for (int i = 1; i <= 4; ++i)
        Add(*pDialog, Typed(i));
    pDialog->show();
    pDialog->activateWindow();
    // Focus only settles in the active window, so the dialog is shown and waited on first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pDialog.get()));
    QTreeWidget* pList = List(*pDialog);
    QPushButton* pRemove = Button(*pDialog, "removeButton");
    pList->topLevelItem(1)->setSelected(true);
    // The focus starts on Remove, so the check below sees it move into the list.
    pRemove->setFocus();
    pRemove->click();
    EXPECT_EQ(QApplication::focusWidget(), pList);
    // Row 1 is now 03, the row after the removed 02.
    EXPECT_EQ(pList->indexOfTopLevelItem(pList->currentItem()), 1);
    EXPECT_TRUE(pList->selectedItems().isEmpty());

    QTest::keyClick(pList, Qt::Key_Space);
    // Space selects the current row 03 and Delete removes it, leaving 01 and 04.
    QTest::keyClick(pList, Qt::Key_Delete);
    EXPECT_EQ(Column(*pDialog, 1), (QStringList{"00-90-D1-00-00-01", "00-90-D1-00-00-04"}));
    EXPECT_EQ(QApplication::focusWidget(), pList);
    // The end removed: the focus row is the new last one.
    pList->topLevelItem(1)->setSelected(true);
    pRemove->click();
    EXPECT_EQ(QApplication::focusWidget(), pList);
    // 04 was the last row, so the current row becomes 0, the new last one.
    EXPECT_EQ(pList->indexOfTopLevelItem(pList->currentItem()), 0);
}

TEST_F(MacAccessDlg, ListHoldsAtMost64Rows) {
    auto pDialog = OpenOn();
    // Typed(0) to Typed(63) fill the list's 64 rows.
    for (int i = 0; i < 64; ++i)
        Add(*pDialog, Typed(i));
    ASSERT_EQ(List(*pDialog)->topLevelItemCount(), 64);
    Add(*pDialog, "AABBCCDDEEFF");
    EXPECT_EQ(List(*pDialog)->topLevelItemCount(), 64);
    EXPECT_EQ(CountShown(IDS_MAC_LIST_FULL), 1);
    Button(*pDialog, "importButton")->click();
    // Import on a full list gives the same message without asking for a file: the chooser got no
    // request.
    EXPECT_EQ(CountShown(IDS_MAC_LIST_FULL), 2);
    EXPECT_TRUE(m_host.m_pChooser->m_requests.empty());
}

TEST_F(MacAccessDlg, ImportAddsUpToTheListsRoom) {
    auto pDialog = OpenOn();
    // Sixty rows leave room for four.
    for (int i = 0; i < 60; ++i)
        Add(*pDialog, Typed(i));
    // Of the first four words one is listed already: three are added.
    std::string strFile = "0090d1000001\n" + Typed(0x80).toStdString() + "  " +
                          Typed(0x81).toStdString() + "\t" + Typed(0x82).toStdString() + "\n";
    for (int i = 0x83; i < 0x89; ++i)
        strFile += Typed(i).toStdString() + "\n";
    CTempFile file(strFile, "stations.txt");
    // The scripted chooser answers the next file request with this path.
    m_host.m_pChooser->m_answers = {file.Path()};
    Button(*pDialog, "importButton")->click();
    // Four words took the room, so the list ends at 63 rows with "63" as its last number, and 83
    // is not listed.
    EXPECT_EQ(List(*pDialog)->topLevelItemCount(), 63);
    EXPECT_TRUE(Column(*pDialog, 1).contains("00-90-D1-00-00-82"));
    EXPECT_FALSE(Column(*pDialog, 1).contains("00-90-D1-00-00-83"));
    EXPECT_EQ(Column(*pDialog, 0).back(), "63");
    // The six words after the list filled up are said to be left out.
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    // The number after the prefix counts the words left out, here 83 to 88.
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_MAC_IMPORT_CUT_PREFIX) + "6.");
    EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_CAPTION_MAC_IMPORT_CUT));
    EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_OK | MB_ICONEXCLAMATION);
    ASSERT_EQ(m_host.m_pChooser->m_requests.size(), 1u);
    // The chooser records the filter and default suffix the dialog asked with.
    EXPECT_EQ(m_host.m_pChooser->m_requests[0].strFilter, "Text Files (*.txt);;All Files (*.*)");
    EXPECT_EQ(m_host.m_pChooser->m_requests[0].strDefaultSuffix, "txt");
}

TEST_F(MacAccessDlg, ImportOfABadFileAddsNothing) {
    auto pDialog = OpenOn();
    Add(*pDialog, "000000000001");

    // The refusal names the line and the word, a control character shown, not sent raw.
    for (const auto& [strFile, strWhere] :
         {std::pair<std::string, std::string>{"0090D1000001\n0090D100002\n",
                                              "Line 2: \"0090D100002\""},
          {"0090D1000001 00-90-D1-00-00-02\n\n0090D1\x01", "Line 3: \"0090D1\\x01\""}}) {
        m_frontEnd.m_messages.clear();
        CTempFile badWord(strFile, "stations.txt");
        m_host.m_pChooser->m_answers = {badWord.Path()};
        Button(*pDialog, "importButton")->click();
        ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
        EXPECT_EQ(m_frontEnd.m_messages[0].strText,
                  LoadString(IDS_MAC_FILE_BAD_WORD) + "\n\n" + strWhere);
    }
    m_frontEnd.m_messages.clear();
    CTempFile badWord("0090D1000001\n", "stations.txt");
    m_host.m_pChooser->m_answers = {badWord.Path()};
    Button(*pDialog, "importButton")->click();
    // Neither bad file added anything; a good file adds its one word, sorted after
    // 00-00-00-00-00-01.
    EXPECT_EQ(Column(*pDialog, 1), (QStringList{"00-00-00-00-00-01", "00-90-D1-00-00-01"}));

    const std::string strMissing = badWord.Path() + ".gone";
    // The missing file lies in the same folder as the good one, so the next request still starts
    // there.
    m_host.m_pChooser->m_answers = {strMissing};
    Button(*pDialog, "importButton")->click();
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_MAC_FILE_OPEN_FAILED) + strMissing);

    // Cancelled. Each file dialog started in the folder of the file chosen before it.
    Button(*pDialog, "importButton")->click();
    // With no answer left the chooser cancels, and no further message is shown.
    EXPECT_EQ(m_frontEnd.m_messages.size(), 1u);
    const auto& requests = m_host.m_pChooser->m_requests;
    // Five requests: the two bad files, the good one, the missing one and the cancelled one.
    ASSERT_EQ(requests.size(), 5u);
    // The first request starts with no folder, as ForgetLastFolders in SetUp leaves it.
    EXPECT_EQ(requests[0].strStart, "");
    EXPECT_EQ(requests[4].strStart, badWord.Folder());
    EXPECT_EQ(Column(*pDialog, 1), (QStringList{"00-00-00-00-00-01", "00-90-D1-00-00-01"}));
}

// A named pipe chosen as the file: refused at once with the open message, never waited on.
// (Should the dialog wait, a writer comes after three seconds, so the test still ends.)
TEST_F(MacAccessDlg, ImportOfAPipeIsRefusedAtOnce) {
    auto pDialog = OpenOn();
    CTempFile folder("", "unused.txt");
    const std::string strPipe = folder.Path() + ".pipe";
    // The pipe is made next to the temporary file, readable and writable by its owner only.
    ASSERT_EQ(::mkfifo(strPipe.c_str(), 0600), 0);
    std::atomic<bool> bDone{false};
    // The thread waits up to 3 s in 10 ms steps, then for up to 2 s opens the write end, which
    // would free a reader blocked in open; a non-blocking write open fails while no reader is
    // there, so it retries every 20 ms.
    std::thread releaser([&] {
        for (int i = 0; i < 300 && !bDone; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (int i = 0; i < 100 && !bDone; ++i) {
            const int fd = ::open(strPipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    m_host.m_pChooser->m_answers = {strPipe};
    const auto start = std::chrono::steady_clock::now();
    Button(*pDialog, "importButton")->click();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The flag is set before join, so the thread leaves its loop within one sleep.
    bDone = true;
    releaser.join();
    ::unlink(strPipe.c_str());
    // Under 2 s shows the dialog did not wait for the thread's first open after 3 s.
    EXPECT_LT(elapsed, std::chrono::seconds(2));
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_MAC_FILE_OPEN_FAILED) + strPipe);
    EXPECT_EQ(List(*pDialog)->topLevelItemCount(), 0);
}

TEST_F(MacAccessDlg, SwitchOffLeavesOnlyTheSwitchToWrite) {
    auto pDialog = OpenOn();
    // Off, only OK stays usable: the edit, Import, Remove All and the list are disabled.
    Choose(Switch(*pDialog), 1);
    EXPECT_FALSE(pDialog->IsFilterOn());
    EXPECT_FALSE(Edit(*pDialog)->isEnabled());
    EXPECT_FALSE(Button(*pDialog, "importButton")->isEnabled());
    EXPECT_FALSE(Button(*pDialog, "removeAllButton")->isEnabled());
    EXPECT_FALSE(List(*pDialog)->isEnabled());
    EXPECT_TRUE(Button(*pDialog, "okButton")->isEnabled());
    // Nothing open: OK says so, and the dialog stays open.
    m_frontEnd.m_messages.clear();
    Button(*pDialog, "okButton")->click();
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_NOT_OPEN));
    // The dialog is not accepted, so it stays open.
    EXPECT_NE(pDialog->result(), QDialog::Accepted);
}

// --- against the simulator ----------------------------------------------------------------

namespace {

struct MacAccessDlgSim : SimFixture {
    void SetUp() override {
        SimFixture::SetUp();
        // Every test here starts with a session opened on 127.0.0.4.
        ASSERT_TRUE(Reconnect("127.0.0.4"));
    }
};

} // namespace

TEST_F(MacAccessDlgSim, OkWritesTheSwitchAndTheTable) {
    CMacAccessDlg dialog(Session(), m_host.Host());
    dialog.InitDialog();
    if (ShownInEnglish()) {
        // The title is compared only when the texts are English.
        EXPECT_EQ(dialog.windowTitle(), "MAC Access Control - 127.0.0.4");
    }
    // On the simulator the filter starts off.
    EXPECT_FALSE(dialog.IsFilterOn());
    Choose(MacAccessDlg::Switch(dialog), 0);
    MacAccessDlg::Add(dialog, "0090D1AA0002");
    MacAccessDlg::Add(dialog, "0090d1aa0001");
    // Saved only when a screenshot folder is set.
    SaveScreenshot(dialog, "mac.png");
    MacAccessDlg::Button(dialog, "okButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());

    // Reconnect waits out a restart, if one follows the write, before the table is read back.
    ASSERT_TRUE(Reconnect("127.0.0.4"));
    const CMacAccessOutcome read = ReadMacAccess(Session());
    ASSERT_TRUE(read.m_bOk);
    EXPECT_EQ(read.m_obFilterOn, true);
    // Added as 02 then 01, the table comes back in sorted order, 01 then 02.
    EXPECT_EQ(read.m_table, (std::vector<CMacAddress>{{0x00, 0x90, 0xD1, 0xAA, 0x00, 0x01},
                                                      {0x00, 0x90, 0xD1, 0xAA, 0x00, 0x02}}));

    // Opened again, it shows what the access point holds.
    CMacAccessDlg again(Session(), m_host.Host());
    // A second dialog on the same session shows the switch and the table as written.
    again.InitDialog();
    EXPECT_TRUE(again.IsFilterOn());
    EXPECT_EQ(MacAccessDlg::Column(again, 1),
              (QStringList{"00-90-D1-AA-00-01", "00-90-D1-AA-00-02"}));
}

// No to the empty table writes nothing at all: the switch stays off.
TEST_F(MacAccessDlgSim, OkWithAnEmptyListAsksBeforeAnythingIsWritten) {
    CMacAccessDlg dialog(Session(), m_host.Host());
    dialog.InitDialog();
    Choose(MacAccessDlg::Switch(dialog), 0);
    // The scripted front end answers the confirmation with No.
    m_frontEnd.m_answers = {IDNO};
    MacAccessDlg::Button(dialog, "okButton")->click();
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_CONFIRM_EMPTY_MAC_TABLE));
    // The question's second button, No, is the default.
    EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // After No even the switch was left off.
    EXPECT_EQ(ReadMacAccess(Session()).m_obFilterOn, false);

    m_frontEnd.m_answers = {IDYES};
    MacAccessDlg::Button(dialog, "okButton")->click();
    // Yes this time: the second message is the same question, and the dialog is accepted.
    EXPECT_EQ(m_frontEnd.m_messages.size(), 2u);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(Reconnect("127.0.0.4"));
    const CMacAccessOutcome read = ReadMacAccess(Session());
    ASSERT_TRUE(read.m_bOk);
    EXPECT_EQ(read.m_obFilterOn, true);
    // The switch is on with an empty table.
    EXPECT_TRUE(read.m_table.empty());
}

// The password changed behind the program's back: the write is refused, which is said,
// and the dialog stays open with the list as the user left it.
TEST_F(MacAccessDlgSim, ARefusedSwitchKeepsTheDialogOpen) {
    CMacAccessDlg dialog(Session(), m_host.Host());
    dialog.InitDialog();
    Choose(MacAccessDlg::Switch(dialog), 0);
    MacAccessDlg::Add(dialog, "0090D1AA0003");

    CRecordingFrontEnd otherFrontEnd;
    // A second session on its own front end changes the password, so the dialog's session no
    // longer holds the right one.
    CSession other(otherFrontEnd, Settings(), FastTimings(), TestMibPath());
    ASSERT_TRUE(OpenWhenBack(other, "127.0.0.4"));
    ASSERT_TRUE(ChangePassword(other, "changed").m_bOk);

    MacAccessDlg::Button(dialog, "okButton")->click();
    // The write's plan reads first: the refusal comes there, before anything is written.
    EXPECT_EQ(CountShown(IDS_READ_CONFIG_FAILED), 1);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The list stays as the user left it, with the one added address.
    EXPECT_EQ(MacAccessDlg::Column(dialog, 1), QStringList{"00-90-D1-AA-00-03"});
}
