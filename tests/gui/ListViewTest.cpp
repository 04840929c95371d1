// SPDX-License-Identifier: GPL-3.0-or-later
#include <set>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItem>

#include "GuiTestSupport.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "snmp/SnmpManager.h"

using namespace orvan;
using namespace orvan::test;

namespace {

const std::string kPasswordInvalid = "Input password is not valid.";

// The list with the simulator's three access points in it.
class ListViewTest : public ListedGuiTest {
protected:
    std::string Status(int nRow) const {
        return Item(nRow)->text(COrvanAPView::COLUMN_STATUS).toStdString();
    }
    bool Enabled(unsigned nId) const {
        // The view's flag and the menu item agree.
        const bool bFlag = View().IsCommandEnabled(nId);
        if (QAction* pAction = Frame().Action(nId)) {
            EXPECT_EQ(pAction->isEnabled(), bFlag) << nId;
        }
        return bFlag;
    }
    void ExpectGroups(bool bAccessPoint, bool bNewFirmware) const {
        for (unsigned nId : {ID_SETTINGS, ID_LOAD_DEFAULTS, ID_RESET_ACCESS_POINT,
                             ID_FIRMWARE_UPGRADE, ID_BACKUP, ID_RESTORE})
            EXPECT_EQ(Enabled(nId), bAccessPoint) << nId;
        for (unsigned nId : {ID_MAC_ACCESS_CONTROL, ID_CHANGE_PASSWORD})
            EXPECT_EQ(Enabled(nId), bNewFirmware) << nId;
        for (unsigned nId : {ID_OPEN_ACCESS_POINT, ID_HELP, ID_REFRESH, ID_CLEAR_LIST, ID_FILE_NEW})
            EXPECT_TRUE(Enabled(nId)) << nId;
    }
};

} // namespace

TEST_F(ListViewTest, ColumnsAndStartState) {
    const char* const szHeaders[] = {"Name",     "MAC Address", "IP Address", "Subnet Mask",
                                     "Firmware", "Status",      "Interface",  "SSID",
                                     "Channel",  "Security",    "MAC Filter", "Last Seen"};
    const int nWidths[] = {80, 150, 150, 150, 80, 180};
    ASSERT_EQ(View().columnCount(), 12);
    for (int i = 0; i < 12; ++i) {
        // The first seven show; the inventory's wait to be asked for.
        EXPECT_EQ(View().isColumnHidden(i), i >= 7) << i;
        EXPECT_EQ(View().headerItem()->text(i).toStdString(), szHeaders[i]);
        // The last column takes what the window leaves; the others are wider only where their
        // header (with the sort arrow) needs more.
        if (i < 6) {
            EXPECT_GE(View().columnWidth(i), nWidths[i]);
            EXPECT_GE(View().columnWidth(i), View().header()->sectionSizeHint(i));
        }
        EXPECT_EQ(Item(0)->textAlignment(i), Qt::AlignCenter);
    }
    EXPECT_TRUE(View().header()->stretchLastSection());
    // The search went to 127.255.255.255: the answers came in on loopback.
    EXPECT_EQ(Item(0)->text(COrvanAPView::COLUMN_INTERFACE).toStdString(), "lo");
    EXPECT_EQ(Frame().StatusText().toStdString(), "Search finished: 3 found");
    EXPECT_EQ(Frame().windowTitle().toStdString(), "OrvanAP");
    EXPECT_EQ(View().OpenedAddress(), LoadString(IDS_NO_ACCESS_POINT_OPEN));
    ExpectGroups(false, false);
    // Every command of the toolbar has an icon and a tool tip.
    for (QAction* pAction : Frame().ToolBar()->actions()) {
        if (pAction->isSeparator())
            continue;
        EXPECT_FALSE(pAction->icon().isNull()) << pAction->text().toStdString();
        EXPECT_FALSE(pAction->toolTip().isEmpty()) << pAction->text().toStdString();
    }
    EXPECT_EQ(Frame().Action(ID_REFRESH)->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(ListViewTest, DiscoveryCycleListsEachAccessPointOnce) {
    // Polls that end well before the next tick, however busy the machine: all ten go out,
    // and every access point answers each.
    CTimings timings = FastTimings();
    timings.nDiscoveryTimeoutMs = 40;
    timings.nDiscoveryTickMs = 300;
    m_pApp->ExitInstance(0);
    m_pApp.reset();
    StartApp({}, timings);
    ASSERT_TRUE(WaitForList(3));
    // A new manager: every request it made was a poll.
    EXPECT_EQ(Manager().GetNextRequestId(), 10);

    std::set<std::string> addresses;
    for (int i = 0; i < 3; ++i)
        addresses.insert(Item(i)->text(2).toStdString());
    EXPECT_EQ(addresses, (std::set<std::string>{"127.0.0.2", "127.0.0.3", "127.0.0.4"}));
    const int nRow3 = RowOf("127.0.0.3");
    EXPECT_EQ(Item(nRow3)->text(0).toStdString(), "AP-3");
    EXPECT_EQ(Item(nRow3)->text(1).toStdString(), "00:90:D1:00:00:03");
    EXPECT_EQ(Item(nRow3)->text(3).toStdString(), "255.0.0.0");
    EXPECT_EQ(Item(RowOf("127.0.0.2"))->text(0).toStdString(), "");
    EXPECT_EQ(View().AccessPointCount(), 3);
    // Row i shows table entry i.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Item(i)->text(2).toStdString(), View().Entry(i).m_strIpAddress);
}

TEST_F(ListViewTest, FirmwareVersionDecidesThePasswordPrompt) {
    struct {
        const char* szIp;
        bool bPrompt;
    } const cases[] = {{"127.0.0.2", false}, {"127.0.0.3", true}, {"127.0.0.4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szIp);
        const std::size_t nDialogs = m_frontEnd.m_shownDialogs.size();
        DoubleClickRow(c.szIp, c.bPrompt ? "vindle" : "");
        EXPECT_EQ(m_frontEnd.m_shownDialogs.size() - nDialogs, c.bPrompt ? 1u : 0u);
        const int nRow = RowOf(c.szIp);
        EXPECT_EQ(Status(nRow), "Connected");
        for (int i = 0; i < 3; ++i)
            if (i != nRow) {
                EXPECT_EQ(Status(i), "");
            }
        EXPECT_EQ(View().OpenedRow(), nRow);
        EXPECT_EQ(View().OpenedAddress(), c.szIp);
        ExpectGroups(true, c.bPrompt);
    }
    // After a new access point, an old one does not keep the new-firmware commands.
    DoubleClickRow("127.0.0.2");
    ExpectGroups(true, false);
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
}

TEST_F(ListViewTest, RefusedPasswordShowsFailed) {
    // A password the access point does not know: refused at the first request.
    DoubleClickRow("127.0.0.3", "wrong");
    const int nRow = RowOf("127.0.0.3");
    EXPECT_EQ(Status(nRow), "Failed");
    EXPECT_EQ(CountMessages(LoadString(IDS_PASSWORD_REFUSED)), 1);
    EXPECT_EQ(View().OpenedRow(), COrvanAPView::ROW_FAILED);
    ExpectGroups(false, false);

    // The read-only community reads but may not write: the write check refuses it.
    DoubleClickRow("127.0.0.3", "public");
    EXPECT_EQ(Status(nRow), "Failed");
    ASSERT_EQ(CountMessages(kPasswordInvalid), 1);
    EXPECT_EQ(m_frontEnd.m_shownMessages.back().strCaption, "Invalid Password");
    EXPECT_EQ(View().OpenedAddress(), LoadString(IDS_NO_ACCESS_POINT_OPEN));
    ExpectGroups(false, false);

    // A failed row opens again on the next double-click.
    DoubleClickRow("127.0.0.3", "vindle");
    EXPECT_EQ(Status(nRow), "Connected");
    ExpectGroups(true, true);
}

TEST_F(ListViewTest, RefusedPasswordAfterAnOpenLeavesNoCommandsEnabled) {
    DoubleClickRow("127.0.0.4", "vindle");
    ExpectGroups(true, true);
    EXPECT_EQ(Frame().StatusText().toStdString(), "127.0.0.4 is open.");
    DoubleClickRow("127.0.0.3", "public");
    EXPECT_EQ(Status(RowOf("127.0.0.3")), "Failed");
    EXPECT_EQ(Status(RowOf("127.0.0.4")), "");
    EXPECT_EQ(Frame().StatusText().toStdString(), "No access point is open.");
    ExpectGroups(false, false);
    // Clicking the row that was open before does not bring the commands back.
    Click(RowOf("127.0.0.4"));
    ExpectGroups(false, false);
}

// The status bar never goes on naming an access point that is no longer open: not after a
// cancelled prompt, nor after File > New or Clear List.
TEST_F(ListViewTest, StatusBarSaysWhenNothingIsOpen) {
    for (const unsigned nId : {ID_FILE_NEW, ID_CLEAR_LIST}) {
        SCOPED_TRACE(nId);
        if (View().topLevelItemCount() == 0) {
            View().OnCommand(ID_REFRESH);
            ASSERT_TRUE(WaitForList(3));
        }
        DoubleClickRow("127.0.0.4", "vindle");
        EXPECT_EQ(Frame().StatusText().toStdString(), "127.0.0.4 is open.");
        Frame().Action(nId)->trigger();
        EXPECT_EQ(Frame().StatusText().toStdString(), "No access point is open.");
        EXPECT_FALSE(View().Session().IsOpen());
    }
}

// Once the opened access point is no longer open (Clear List, New, a new search, an open
// that failed), the program keeps no copy of its password: the manager's is overwritten
// in place, the component's message holds none, and commands need a new open.
TEST_F(ListViewTest, ThePasswordIsDroppedWhenNoAccessPointIsOpen) {
    const std::string strPassword = "vindle";
    CSnmpManager& manager = Manager();
    auto expectDropped = [&](const char* pszAfter) {
        SCOPED_TRACE(pszAfter);
        EXPECT_EQ(manager.GetCommunity(), "");
        // Empty, or the read community of a search that started.
        EXPECT_NE(manager.Control()->Message().GetCommunity(), strPassword);
        EXPECT_NE(manager.GetState(), SNMP_STATE_CONNECTED);
        ExpectGroups(false, false);
        EXPECT_FALSE(manager.GetConfigurationValues());
    };
    auto listAgain = [&] {
        if (View().topLevelItemCount() == 0) {
            View().OnCommand(ID_REFRESH);
            ASSERT_TRUE(WaitForList(3));
        }
    };
    for (const unsigned nCommand : {ID_CLEAR_LIST, ID_FILE_NEW, ID_REFRESH}) {
        listAgain();
        DoubleClickRow("127.0.0.4", strPassword);
        ASSERT_EQ(manager.GetCommunity(), strPassword);
        ASSERT_EQ(manager.Control()->Message().GetCommunity(), strPassword);
        // The text's own buffer: overwritten, not just marked empty.
        const char* pBuffer = manager.GetCommunity().data();
        View().OnCommand(nCommand);
        expectDropped(nCommand == ID_CLEAR_LIST ? "Clear List"
                      : nCommand == ID_FILE_NEW ? "New"
                                                : "Refresh");
        EXPECT_EQ(manager.GetCommunity().data(), pBuffer);
        EXPECT_EQ(std::string(pBuffer, strPassword.size()), std::string(strPassword.size(), '\0'));
        if (nCommand == ID_REFRESH) {
            ASSERT_TRUE(WaitForList(3));
        }
    }
    // An open that fails drops the password of the one open before.
    listAgain();
    DoubleClickRow("127.0.0.4", strPassword);
    DoubleClickRow("127.0.0.3", "public");
    expectDropped("a refused password");
    // And the next open works as ever.
    DoubleClickRow("127.0.0.4", strPassword);
    ExpectGroups(true, true);
    EXPECT_EQ(manager.GetCommunity(), strPassword);
}

TEST_F(ListViewTest, DoubleClicksThatOpenNothing) {
    // Cancel at the prompt: nothing changes.
    CancelNextDialog();
    DoubleClick(RowOf("127.0.0.4"));
    EXPECT_EQ(m_frontEnd.m_shownDialogs.size(), 1u);
    EXPECT_EQ(Status(RowOf("127.0.0.4")), "");
    EXPECT_EQ(View().OpenedRow(), COrvanAPView::ROW_NONE);

    // The open, connected row: no prompt, no request.
    DoubleClickRow("127.0.0.4", "vindle");
    const long nRequests = Manager().GetNextRequestId();
    const std::size_t nDialogs = m_frontEnd.m_shownDialogs.size();
    DoubleClick(RowOf("127.0.0.4"));
    View().OnCommand(ID_OPEN_ACCESS_POINT);
    EXPECT_EQ(Manager().GetNextRequestId(), nRequests);
    EXPECT_EQ(m_frontEnd.m_shownDialogs.size(), nDialogs);

    // Empty space: the click deselects, the double-click does nothing.
    const QPoint empty(10, View().viewport()->height() - 5);
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, empty);
    QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(View().SelectedFocusedRow(), -1);
    EXPECT_EQ(m_frontEnd.m_shownDialogs.size(), nDialogs);
    EXPECT_EQ(Manager().GetNextRequestId(), nRequests);
}

TEST_F(ListViewTest, OpenByAddress) {
    // Cancel: nothing changes.
    ClickEmptySpace();
    CancelNextDialog();
    View().OnCommand(ID_OPEN_ACCESS_POINT);
    ASSERT_EQ(m_frontEnd.m_shownDialogs.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_shownDialogs[0], "orvan::COpenAddressDlg");
    EXPECT_EQ(View().topLevelItemCount(), 3);

    // An access point already listed: its row is selected, no second row.
    AnswerAddress("127.0.0.4");
    AnswerPassword("vindle");
    View().OnCommand(ID_OPEN_ACCESS_POINT);
    EXPECT_TRUE(m_frontEnd.m_dialogScripts.empty());
    EXPECT_EQ(View().topLevelItemCount(), 3);
    const int nRow4 = RowOf("127.0.0.4");
    EXPECT_EQ(View().SelectedFocusedRow(), nRow4);
    EXPECT_EQ(View().OpenedRow(), nRow4);
    EXPECT_EQ(Status(nRow4), "Connected");
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.4");
    ExpectGroups(true, true);

    // After Clear the table keeps its entries. An access point opened by address gets a
    // new row (row 0, table entry 3), with the password prompt that its own firmware asks
    // for; the new-firmware commands follow that firmware too. Pick one that is not table
    // entry 0, so that a row that opened entry 0 instead of its own would show.
    View().OnCommand(ID_CLEAR_LIST);
    EXPECT_EQ(View().topLevelItemCount(), 0);
    EXPECT_EQ(View().AccessPointCount(), 3);
    EXPECT_EQ(View().OpenedRow(), COrvanAPView::ROW_NONE);
    ExpectGroups(false, false);
    const std::string strOther =
        View().Entry(0).m_strIpAddress == "127.0.0.2" ? "127.0.0.4" : "127.0.0.2";
    const bool bNew = strOther != "127.0.0.2";
    AnswerAddress(strOther);
    if (bNew)
        AnswerPassword("vindle");
    const std::size_t nDialogs = m_frontEnd.m_shownDialogs.size();
    View().OnCommand(ID_OPEN_ACCESS_POINT);
    EXPECT_TRUE(m_frontEnd.m_dialogScripts.empty());
    EXPECT_EQ(m_frontEnd.m_shownDialogs.size() - nDialogs, bNew ? 2u : 1u);
    ASSERT_EQ(View().topLevelItemCount(), 1);
    EXPECT_EQ(Item(0)->text(2).toStdString(), strOther);
    EXPECT_EQ(Status(0), "Connected");
    EXPECT_EQ(View().OpenedRow(), 0);
    EXPECT_EQ(View().SelectedFocusedRow(), 0);
    EXPECT_EQ(View().AccessPointCount(), 4);
    EXPECT_EQ(View().Entry(3).m_strIpAddress, strOther);
    EXPECT_EQ(View().Entry(3).m_firmware.m_nMajor, bNew ? 2 : 1);
    ExpectGroups(true, bNew);

    // Nobody at the address: the password is tried (an agent may just not know the read
    // community), then a message that says it may be wrong, and nothing open.
    ClickEmptySpace();
    AnswerAddress("127.0.0.9");
    AnswerPassword("vindle");
    View().OnCommand(ID_OPEN_ACCESS_POINT);
    EXPECT_EQ(m_frontEnd.m_shownDialogs.back(), "orvan::CPasswordPromptDlg");
    EXPECT_EQ(CountMessages(LoadString(IDS_NO_ANSWER_WRONG_PASSWORD)), 1);
    EXPECT_EQ(View().OpenedAddress(), LoadString(IDS_NO_ACCESS_POINT_OPEN));
    ExpectGroups(false, false);

    // Row 0 now opens the access point it shows.
    DoubleClickRow(strOther, bNew ? "vindle" : "");
    EXPECT_EQ(View().OpenedAddress(), strOther);
    EXPECT_EQ(Status(0), "Connected");
}

// The opener closes whatever was open before it asks: a prompt cancelled on another row
// leaves nothing open, and says so in the list.
TEST_F(ListViewTest, ACancelledPromptLeavesNothingOpen) {
    DoubleClickRow("127.0.0.4", "vindle");
    ExpectGroups(true, true);
    CancelNextDialog();
    DoubleClick(RowOf("127.0.0.3"));
    EXPECT_EQ(m_frontEnd.m_shownDialogs.back(), "orvan::CPasswordPromptDlg");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Status(i), "");
    EXPECT_EQ(Frame().StatusText().toStdString(), "No access point is open.");
    EXPECT_EQ(View().OpenedRow(), COrvanAPView::ROW_NONE);
    EXPECT_EQ(View().OpenedAddress(), LoadString(IDS_NO_ACCESS_POINT_OPEN));
    EXPECT_FALSE(View().Session().IsOpen());
    ExpectGroups(false, false);
    Click(RowOf("127.0.0.4"));
    ExpectGroups(false, false);
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
}

// Enter (either key) opens the focus row as a double click does; on the row that is open
// already it sends nothing and asks nothing.
TEST_F(ListViewTest, EnterOpensTheFocusRow) {
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    View().setFocus();
    for (const auto& [eKey, strIp] :
         {std::pair{Qt::Key_Return, "127.0.0.3"}, std::pair{Qt::Key_Enter, "127.0.0.4"}}) {
        SCOPED_TRACE(strIp);
        Click(RowOf(strIp));
        AnswerPassword("vindle");
        QTest::keyClick(&View(), eKey);
        EXPECT_EQ(View().OpenedAddress(), strIp);
        EXPECT_EQ(Status(RowOf(strIp)), "Connected");
        const std::size_t nDialogs = m_frontEnd.m_shownDialogs.size();
        const long nRequests = Manager().GetNextRequestId();
        QTest::keyClick(&View(), eKey);
        EXPECT_EQ(m_frontEnd.m_shownDialogs.size(), nDialogs);
        EXPECT_EQ(Manager().GetNextRequestId(), nRequests);
    }
    // No row selected: Enter opens nothing.
    View().clearSelection();
    const std::size_t nDialogs = m_frontEnd.m_shownDialogs.size();
    QTest::keyClick(&View(), Qt::Key_Return);
    EXPECT_EQ(m_frontEnd.m_shownDialogs.size(), nDialogs);
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.4");
}

// Moving the focus row with the keyboard acts as a click: the commands never aim at the
// opened access point from another row, and come back on its own row.
TEST_F(ListViewTest, KeyboardSelectionActsAsAClick) {
    DoubleClickRow("127.0.0.3", "vindle");
    ExpectGroups(true, true);
    const int nOpened = RowOf("127.0.0.3");
    const Qt::Key eAway = nOpened == 0 ? Qt::Key_Down : Qt::Key_Up;
    const Qt::Key eBack = nOpened == 0 ? Qt::Key_Up : Qt::Key_Down;
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    View().setFocus();
    QTest::keyClick(&View(), eAway);
    EXPECT_NE(View().SelectedFocusedRow(), nOpened);
    ExpectGroups(false, false);
    // The settings command's shortcut finds it disabled: no dialog, no request.
    const long nRequests = Manager().GetNextRequestId();
    QTest::keyClick(&Frame(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(m_frontEnd.m_shownDialogs.size(), 1u);
    EXPECT_EQ(Manager().GetNextRequestId(), nRequests);

    QTest::keyClick(&View(), eBack);
    EXPECT_EQ(View().SelectedFocusedRow(), nOpened);
    ExpectGroups(true, true);
    // Back on its row, the settings open for it, and say so in their title.
    std::string strTitle;
    m_frontEnd.m_dialogScripts.push_back([&](QDialog& dialog) {
        strTitle = dialog.windowTitle().toStdString();
        dialog.reject();
    });
    QTest::keyClick(&Frame(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(m_frontEnd.m_shownDialogs.back(), "orvan::CAPSettingsDlg");
    EXPECT_EQ(strTitle, "Access Point Settings - 127.0.0.3");
}

TEST_F(ListViewTest, EnableRulesFollowClicks) {
    DoubleClickRow("127.0.0.3", "vindle");
    ExpectGroups(true, true);
    Click(RowOf("127.0.0.4"));
    ExpectGroups(false, false);
    Click(RowOf("127.0.0.3"));
    ExpectGroups(true, true);
    // A click on empty space keeps the focus row, and with it the commands.
    ClickEmptySpace();
    ExpectGroups(true, true);

    View().OnCommand(ID_REFRESH);
    // The first poll has run: the rows come back as they answer.
    EXPECT_TRUE(View().IsSearching());
    EXPECT_EQ(Frame().StatusText().toStdString(),
              "Searching... " + std::to_string(View().AccessPointCount()) + " found");
    EXPECT_EQ(View().OpenedRow(), COrvanAPView::ROW_NONE);
    EXPECT_EQ(View().OpenState(), COrvanAPView::STATE_NONE);
    ExpectGroups(false, false);
    ASSERT_TRUE(WaitForList(3));
}

TEST_F(ListViewTest, LoadDefaultsOnlyAfterYes) {
    DoubleClickRow("127.0.0.3", "vindle");
    // Rename the access point so that its defaults can be seen coming back.
    CAPConfig config;
    ASSERT_TRUE(Take(Manager().GetConfigurationValues(), config));
    config.m_strApName = "Renamed";
    ASSERT_TRUE(Manager().SetConfiguration(config));

    const long nRequests = Manager().GetNextRequestId();
    m_frontEnd.m_reviewAnswers.push_back(false);
    Frame().Action(ID_LOAD_DEFAULTS)->trigger();
    // Asked on the review page, above what it does to the access point.
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    ASSERT_EQ(m_frontEnd.m_reviews.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_reviews[0].strQuestion, LoadString(IDS_CONFIRM_LOAD_DEFAULTS));
    EXPECT_EQ(m_frontEnd.m_reviews[0].flags,
              (std::vector<std::string>{LoadString(IDS_PLAN_FLAG_RESET),
                                        LoadString(IDS_PLAN_FLAG_RESTART)}));
    // Cancel is the default: Enter does not load the defaults.
    EXPECT_FALSE(m_frontEnd.m_reviews[0].bApplyDefault);
    // The plan's read (three requests) and no write.
    EXPECT_EQ(Manager().GetNextRequestId(), nRequests + 3);
    EXPECT_EQ(View().topLevelItemCount(), 3);
    ExpectGroups(true, true);

    m_frontEnd.m_reviewAnswers.push_back(true);
    Frame().Action(ID_LOAD_DEFAULTS)->trigger();
    EXPECT_EQ(m_frontEnd.m_reviews.size(), 2u);
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    // Opened with a password that the defaults replaced: the rows stay, nothing is open,
    // and the status bar says so.
    EXPECT_EQ(View().topLevelItemCount(), 3);
    EXPECT_EQ(Status(RowOf("127.0.0.3")), "");
    EXPECT_EQ(Frame().StatusText().toStdString(),
              "127.0.0.3 loaded its factory defaults and restarted. " +
                  LoadString(IDS_VERIFY_UNCHECKED) + " " + LoadString(IDS_STATUS_MUST_OPEN_AGAIN));
    ExpectGroups(false, false);
    View().OnCommand(ID_REFRESH);
    ASSERT_TRUE(WaitForList(3));
    EXPECT_EQ(Item(RowOf("127.0.0.3"))->text(0).toStdString(), "AP-3");
}

// Old firmware, opened without a password: it comes back with what it was opened with.
TEST_F(ListViewTest, LoadDefaultsWithoutAPasswordOpensItAgain) {
    OpenRow("127.0.0.2");
    m_frontEnd.m_reviewAnswers.push_back(true);
    Frame().Action(ID_LOAD_DEFAULTS)->trigger();
    EXPECT_EQ(View().topLevelItemCount(), 3);
    EXPECT_EQ(Status(RowOf("127.0.0.2")), "Connected");
    EXPECT_EQ(View().OpenedRow(), RowOf("127.0.0.2"));
    EXPECT_EQ(Frame().StatusText().toStdString(),
              "127.0.0.2 loaded its factory defaults and restarted. " +
                  LoadString(IDS_VERIFY_UNCHECKED) + " It is open again.");
    ExpectGroups(true, false);
}

TEST_F(ListViewTest, ResetOnlyAfterYes) {
    DoubleClickRow("127.0.0.4", "vindle");
    const long nRequests = Manager().GetNextRequestId();
    m_frontEnd.m_messageAnswers.push_back(IDNO);
    Frame().Action(ID_RESET_ACCESS_POINT)->trigger();
    ASSERT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_shownMessages[0].strText, LoadString(IDS_CONFIRM_RESET));
    EXPECT_EQ(Manager().GetNextRequestId(), nRequests);
    EXPECT_EQ(Status(RowOf("127.0.0.4")), "Connected");

    m_frontEnd.m_messageAnswers.push_back(IDYES);
    Frame().Action(ID_RESET_ACCESS_POINT)->trigger();
    EXPECT_GT(Manager().GetNextRequestId(), nRequests);
    EXPECT_EQ(m_frontEnd.m_shownMessages.size(), 2u);
    // The row and its state stay: the access point was opened again with its password.
    EXPECT_EQ(View().topLevelItemCount(), 3);
    EXPECT_EQ(Status(RowOf("127.0.0.4")), "Connected");
    EXPECT_EQ(Frame().StatusText().toStdString(), "127.0.0.4 restarted. It is open again.");
    EXPECT_EQ(Manager().GetCommunity(), "vindle");
    ExpectGroups(true, true);
}

TEST_F(ListViewTest, CommandsOfAClosedGroupDoNothing) {
    // Shortcuts and scripts cannot reach a disabled command.
    EXPECT_FALSE(View().OnCommand(ID_LOAD_DEFAULTS));
    EXPECT_FALSE(View().OnCommand(ID_RESET_ACCESS_POINT));
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
}

// Counts the paint events a widget gets while the list is busy with a request.
class BusyPaintCounter : public QObject {
public:
    explicit BusyPaintCounter(const COrvanAPView& view) : m_view(view) {}
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint && m_view.IsOperationBusy())
            ++m_nPaints;
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    const COrvanAPView& m_view;
};

// A slow access point: while the open waits, the window keeps handling its
// timers and painting, the wait cursor shows, and a second open is refused.
class SlowListViewTest : public ListViewTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        StartSim({"--delay-ms", "60"});
        StartApp();
        ASSERT_TRUE(WaitForList(3, 20000));
    }
};

TEST_F(SlowListViewTest, CycleEndWaitsForTheRunningPoll) {
    // One poll, and the tick that ends the cycle comes while it still waits for answers.
    CTimings timings = FastTimings();
    timings.nDiscoveryPolls = 1;
    timings.nDiscoveryTickMs = 20;
    timings.nDiscoveryTimeoutMs = 300;
    m_pApp->ExitInstance(0);
    m_pApp.reset();
    StartApp({}, timings);
    ASSERT_TRUE(WaitForList(3));
}

TEST_F(SlowListViewTest, WindowStaysAliveDuringARequest) {
    int nTicks = 0;
    int nWaitCursorTicks = 0;
    int nBusyTicks = 0;
    long nRequestsSeen = -1;
    BusyPaintCounter paints(View());
    View().viewport()->installEventFilter(&paints);
    QTimer probe;
    probe.setInterval(15);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ++nTicks;
        if (QApplication::overrideCursor() &&
            QApplication::overrideCursor()->shape() == Qt::WaitCursor)
            ++nWaitCursorTicks;
        if (View().IsOperationBusy()) {
            ++nBusyTicks;
            View().viewport()->update();
            nRequestsSeen = Manager().GetNextRequestId();
            // A second open while one runs: refused without a prompt or a request.
            View().OpenAccessPoint();
            EXPECT_EQ(Manager().GetNextRequestId(), nRequestsSeen);
        }
    });
    probe.start();
    DoubleClickRow("127.0.0.4", "vindle");
    probe.stop();
    EXPECT_EQ(Status(RowOf("127.0.0.4")), "Connected");
    EXPECT_GT(nTicks, 2);
    EXPECT_GT(nWaitCursorTicks, 0);
    EXPECT_GT(nBusyTicks, 0);
    EXPECT_GT(paints.m_nPaints, 0);
    EXPECT_EQ(m_frontEnd.m_shownDialogs.size(), 1u);
    EXPECT_EQ(m_frontEnd.WaitDepth(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Old firmware whose default community was changed is opened with its password: the
// prompt appears whatever the list says of its firmware. It has no password command.
TEST_F(GuiTest, OldFirmwareWithAPasswordAsksForIt) {
    StartSim({"--ap", "127.0.0.2,firmware=1.3", "--ap", "127.0.0.5,firmware=1.3,password=secret"});
    StartApp();
    ASSERT_TRUE(WaitForList(2));
    DoubleClickRow("127.0.0.2");
    EXPECT_TRUE(m_frontEnd.m_shownDialogs.empty());
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.2");

    std::string strTitle;
    m_frontEnd.m_dialogScripts.push_back(
        [&](QDialog& dialog) { strTitle = dialog.windowTitle().toStdString(); });
    // Cancelled: nothing is open.
    DoubleClickRow("127.0.0.5");
    EXPECT_EQ(strTitle, "Access Point Password - 127.0.0.5");
    EXPECT_EQ(Item(RowOf("127.0.0.5"))->text(COrvanAPView::COLUMN_STATUS).toStdString(), "");
    EXPECT_FALSE(View().IsCommandEnabled(ID_SETTINGS));

    OpenRow("127.0.0.5", "secret");
    EXPECT_EQ(Item(RowOf("127.0.0.5"))->text(COrvanAPView::COLUMN_STATUS).toStdString(),
              "Connected");
    EXPECT_TRUE(View().IsCommandEnabled(ID_SETTINGS));
    EXPECT_FALSE(View().IsCommandEnabled(ID_CHANGE_PASSWORD));
    EXPECT_FALSE(View().IsCommandEnabled(ID_MAC_ACCESS_CONTROL));
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
}

// More access points than the list holds: the extra answers are dropped, the status bar
// says so, and one opened by address still opens without a row beyond the table.
TEST_F(GuiTest, FullTableTakesNoMoreRows) {
    StartSim({"--count", "131"});
    CTimings timings = FastTimings();
    // Enough polls that answers the kernel dropped on a busy machine come again.
    timings.nDiscoveryPolls = 6;
    StartApp({}, timings);
    ASSERT_TRUE(WaitForList(MAX_AP_ENTRIES, 20000)) << View().topLevelItemCount();
    EXPECT_EQ(View().AccessPointCount(), MAX_AP_ENTRIES);
    EXPECT_EQ(Frame().StatusText().toStdString(),
              "Search finished: the list is full (128): more access points answered and are "
              "not shown");

    std::string strMissing;
    for (int i = 2; i <= 132 && strMissing.empty(); ++i) {
        const std::string strIp = "127.0.0." + std::to_string(i);
        if (RowOf(strIp) < 0)
            strMissing = strIp;
    }
    ASSERT_FALSE(strMissing.empty());
    // The rows fill the window: no empty space to click.
    View().clearSelection();
    AnswerAddress(strMissing);
    AnswerPassword("vindle");
    View().OnCommand(ID_OPEN_ACCESS_POINT);
    EXPECT_EQ(View().OpenedAddress(), strMissing);
    EXPECT_TRUE(View().IsCommandEnabled(ID_RESET_ACCESS_POINT));
    EXPECT_EQ(View().topLevelItemCount(), MAX_AP_ENTRIES);
    EXPECT_EQ(View().AccessPointCount(), MAX_AP_ENTRIES);
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
}

// What an access point calls itself never breaks a row: control characters show escaped
// on one line, a long name is cut; opening one by address still finds its row.
TEST_F(GuiTest, DeviceTextInTheListStaysOnOneLine) {
    StartSim({"--ap", "127.0.0.5,firmware=2.0,name=Line 1\nLine 2\r\x1B[2J\xE9", "--ap",
              "127.0.0.6,firmware=2.0,name=" + std::string(30000, 'N')});
    StartApp();
    ASSERT_TRUE(WaitForList(2));
    const int nRow = RowOf("127.0.0.5");
    ASSERT_GE(nRow, 0);
    EXPECT_EQ(Item(nRow)->text(0), QString::fromUtf8("Line 1\\nLine 2\\r\\x1B[2J\xC3\xA9"));
    const QString strLong = Item(RowOf("127.0.0.6"))->text(0);
    EXPECT_EQ(strLong, QString(39, QLatin1Char('N')) + QChar(0x2026));

    View().clearSelection();
    AnswerAddress("127.0.0.5");
    AnswerPassword("vindle");
    View().OnCommand(ID_OPEN_ACCESS_POINT);
    EXPECT_EQ(View().OpenedAddress(), "127.0.0.5");
    EXPECT_EQ(View().topLevelItemCount(), 2);
    EXPECT_EQ(View().OpenedRow(), nRow);
    EXPECT_EQ(Item(nRow)->text(COrvanAPView::COLUMN_STATUS).toStdString(), "Connected");
}
