// SPDX-License-Identifier: GPL-3.0-or-later
// The list while it works: rows that come as access points answer, waits that say what
// they wait for and end on Esc or Cancel, sorting, and the firmware column.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <vector>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include "GuiTestSupport.h"
#include "dialogs/PasswordPromptDlg.h"
#include "res/StringTable.h"
#include "res/resource.h"

using namespace orvan;
using namespace orvan::test;

namespace {

using Clock = std::chrono::steady_clock;

// The discovery timings a user gets, the rest short.
CTimings RealDiscoveryTimings() {
    CTimings timings = FastTimings();
    const CTimings real;
    timings.nDiscoveryTimeoutMs = real.nDiscoveryTimeoutMs;
    timings.nDiscoveryStartDelayMs = real.nDiscoveryStartDelayMs;
    timings.nDiscoveryTickMs = real.nDiscoveryTickMs;
    timings.nDiscoveryPolls = real.nDiscoveryPolls;
    timings.nDiscoveryPollMarginMs = real.nDiscoveryPollMarginMs;
    return timings;
}

std::string StatusOf(QTreeWidgetItem* pItem) {
    return pItem ? pItem->text(COrvanAPView::COLUMN_STATUS).toStdString() : "(no row)";
}

QAbstractButton* CancelButton(CMainFrame& frame) {
    return frame.findChild<QAbstractButton*>(QStringLiteral("cancelWaitButton"));
}

} // namespace

// Ten polls 0.7 s apart, measured where they arrive; each access point is listed while
// the cycle still runs, and the status bar counts them.
TEST_F(GuiTest, RowsComeDuringTheCycleAndAllTenPollsGoOut) {
    StartSim();
    // Hears every poll and answers none.
    CFakeAgent listener("127.0.0.9", m_nPort, true);
    listener.SetHandler([](const CSnmpPdu&) { return std::vector<CSnmpPdu>{}; });
    ASSERT_TRUE(listener.WaitForArrivalStamps());
    QTimer serve;
    QObject::connect(&serve, &QTimer::timeout, [&] { listener.Serve(); });
    serve.start(5);

    StartApp({}, RealDiscoveryTimings());
    std::vector<Clock::time_point> rowTimes;
    std::vector<std::string> searchTexts;
    QObject::connect(View().model(), &QAbstractItemModel::rowsInserted, [&] {
        if (View().IsSearching())
            rowTimes.push_back(Clock::now());
    });
    QObject::connect(&View(), &COrvanAPView::StatusText,
                     [&](const QString& strText) { searchTexts.push_back(strText.toStdString()); });
    Clock::time_point cycleEnd;
    QObject::connect(&View(), &COrvanAPView::DiscoveryFinished, [&] { cycleEnd = Clock::now(); });
    ASSERT_TRUE(WaitForList(3, 15000));
    serve.stop();
    listener.Serve();

    ASSERT_EQ(rowTimes.size(), 3u);
    // Listed well before the cycle ended (its last poll alone waits a second).
    EXPECT_LT(rowTimes.back() + std::chrono::seconds(4), cycleEnd);
    EXPECT_EQ(searchTexts.front(), "Searching... 0 found");
    EXPECT_NE(std::ranges::find(searchTexts, "Searching... 2 found"), searchTexts.end());
    EXPECT_EQ(searchTexts.back(), "Search finished: 3 found");

    ASSERT_EQ(listener.m_arrivals.size(), 10u);
    for (std::size_t i = 1; i < listener.m_arrivals.size(); ++i) {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(
                             listener.m_arrivals[i] - listener.m_arrivals[i - 1])
                             .count();
        EXPECT_GT(gap, 450) << i;
        EXPECT_LT(gap, 1000) << i;
    }
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(
                          listener.m_arrivals.back() - listener.m_arrivals.front())
                          .count();
    EXPECT_GT(span, 9 * 600);
    EXPECT_LT(span, 9 * 800);
}

// An open that nobody answers shows what it waits for, and Esc or the Cancel button ends it
// at once; nothing is open after it and the status bar says it was cancelled.
TEST_F(GuiTest, ASilentOpenEndsAtOnceOnEscOrCancel) {
    CTimings timings = FastTimings();
    timings.nRequestTimeoutStepMs = CTimings().nRequestTimeoutStepMs;
    timings.nDiscoveryStartDelayMs = 60000;
    StartApp({}, timings);
    QAbstractButton* pCancel = CancelButton(Frame());
    ASSERT_NE(pCancel, nullptr);
    EXPECT_FALSE(pCancel->isVisibleTo(&Frame()));

    for (const bool bEsc : {true, false}) {
        SCOPED_TRACE(bEsc ? "Esc" : "Cancel button");
        std::string strWaitText;
        bool bButtonShown = false;
        long nRequestsAtCancel = -1;
        QElapsedTimer sinceCancel;
        QTimer::singleShot(400, [&] {
            strWaitText = Frame().statusBar()->currentMessage().toStdString();
            bButtonShown = pCancel->isVisibleTo(&Frame());
            nRequestsAtCancel = Manager().GetNextRequestId();
            sinceCancel.start();
            if (bEsc)
                QTest::keyClick(&View(), Qt::Key_Escape);
            else
                QTest::mouseClick(pCancel, Qt::LeftButton);
        });
        ClickEmptySpace();
        AnswerAddress("127.0.0.77");
        View().OnCommand(ID_OPEN_ACCESS_POINT);
        ASSERT_TRUE(sinceCancel.isValid());
        EXPECT_LT(sinceCancel.elapsed(), 200);
        EXPECT_EQ(strWaitText,
                  "Waiting for 127.0.0.77 to answer (attempt 1 of 4). Press Esc to cancel.");
        EXPECT_TRUE(bButtonShown);
        // Not tried again after the cancel.
        EXPECT_EQ(Manager().GetNextRequestId(), nRequestsAtCancel);
        EXPECT_FALSE(m_frontEnd.IsWaiting());
        EXPECT_FALSE(pCancel->isVisibleTo(&Frame()));
        EXPECT_EQ(Frame().StatusText().toStdString(), "Cancelled. No access point is open.");
        EXPECT_EQ(View().OpenedAddress(), LoadString(IDS_NO_ACCESS_POINT_OPEN));
        EXPECT_FALSE(View().IsCommandEnabled(ID_SETTINGS));
        EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    }
}

// A click elsewhere while an open waits is dropped: it starts nothing.
TEST_F(GuiTest, ClicksDuringAWaitStartNothing) {
    StartSim();
    CTimings timings = FastTimings();
    timings.nRequestTimeoutStepMs = 300;
    StartApp({}, timings);
    ASSERT_TRUE(WaitForList(3));
    const int nRow3 = RowOf("127.0.0.3");
    ASSERT_EQ(kill(m_sim.Pid(), SIGSTOP), 0);
    // A double click on another row would prompt for its password, F5 would search.
    QTimer::singleShot(150, [&] {
        DoubleClick(nRow3);
        QTest::keyClick(&View(), Qt::Key_F5);
        QTest::keyClick(&View(), Qt::Key_Escape);
    });
    const std::size_t nDialogs = m_frontEnd.m_shownDialogs.size();
    DoubleClickRow("127.0.0.2");
    kill(m_sim.Pid(), SIGCONT);
    EXPECT_EQ(m_frontEnd.m_shownDialogs.size(), nDialogs);
    EXPECT_EQ(Frame().StatusText().toStdString(), "Cancelled. No access point is open.");
    EXPECT_EQ(View().OpenedAddress(), LoadString(IDS_NO_ACCESS_POINT_OPEN));
    EXPECT_FALSE(View().IsSearching());
    EXPECT_EQ(StatusOf(Item(RowOf("127.0.0.3"))), "");
}

// Sorted by a header click, each row still opens its own access point; the firmware
// column sorts by version.
TEST_F(GuiTest, SortedRowsOpenTheirOwnAccessPoint) {
    StartSim({"--ap", "127.0.0.2,firmware=2.0", "--ap", "127.0.0.10,firmware=1.3", "--ap",
              "127.0.0.9,firmware=1.10"});
    StartApp();
    ASSERT_TRUE(WaitForList(3));
    const auto column = [this](int nColumn) {
        std::vector<std::string> texts;
        for (int i = 0; i < View().topLevelItemCount(); ++i)
            texts.push_back(Item(i)->text(nColumn).toStdString());
        return texts;
    };
    QHeaderView* pHeader = View().header();
    const auto clickHeader = [&](int nColumn) {
        QTest::mouseClick(
            pHeader->viewport(), Qt::LeftButton, {},
            QPoint(pHeader->sectionViewportPosition(nColumn) + 5, pHeader->height() / 2));
    };

    clickHeader(COrvanAPView::COLUMN_IP);
    EXPECT_EQ(column(COrvanAPView::COLUMN_IP),
              (std::vector<std::string>{"127.0.0.2", "127.0.0.9", "127.0.0.10"}));
    clickHeader(COrvanAPView::COLUMN_IP);
    EXPECT_EQ(column(COrvanAPView::COLUMN_IP),
              (std::vector<std::string>{"127.0.0.10", "127.0.0.9", "127.0.0.2"}));
    clickHeader(COrvanAPView::COLUMN_FIRMWARE);
    EXPECT_EQ(column(COrvanAPView::COLUMN_FIRMWARE),
              (std::vector<std::string>{"1.3", "1.10", "2.0"}));

    // Each row opens the access point it shows, and keeps its state when the order changes.
    struct {
        const char* szIp;
        const char* szPassword;
    } const opens[] = {{"127.0.0.9", "vindle"}, {"127.0.0.10", ""}, {"127.0.0.2", "vindle"}};
    for (const auto& [szIp, szPassword] : opens) {
        SCOPED_TRACE(szIp);
        OpenRow(szIp, szPassword);
        EXPECT_EQ(StatusOf(Item(RowOf(szIp))), "Connected");
        EXPECT_EQ(View().OpenedRow(), RowOf(szIp));
    }
    clickHeader(COrvanAPView::COLUMN_IP);
    EXPECT_EQ(StatusOf(Item(RowOf("127.0.0.2"))), "Connected");
    EXPECT_EQ(View().OpenedRow(), RowOf("127.0.0.2"));
    EXPECT_TRUE(View().IsCommandEnabled(ID_SETTINGS));
}

// The password prompt names the access point it asks for.
TEST_F(GuiTest, ThePasswordPromptNamesTheAccessPoint) {
    StartSim();
    StartApp();
    ASSERT_TRUE(WaitForList(3));
    std::string strText;
    m_frontEnd.m_dialogScripts.push_back([&](QDialog& dialog) {
        strText = dialog.findChild<QLabel*>(QStringLiteral("promptText"))->text().toStdString();
        dialog.reject();
    });
    DoubleClickRow("127.0.0.3");
    EXPECT_EQ(strText, "The access point \"AP-3\" (127.0.0.3) is protected by a password.");
}

// An access point that does not come back after a restart is not shown as open: the status
// bar says what was done and that it must be opened again.
TEST_F(GuiTest, AnAccessPointSilentAfterItsRestartMustBeOpenedAgain) {
    StartSim();
    StartApp();
    ASSERT_TRUE(WaitForList(3));
    OpenRow("127.0.0.4", "vindle");
    struct CResume {
        pid_t nPid;
        ~CResume() { kill(nPid, SIGCONT); }
    } resume{m_sim.Pid()};
    // Stopped once the restart was accepted, before the program asks for it again.
    QObject::connect(&View(), &COrvanAPView::StatusText, [this](const QString& strText) {
        if (strText == QStringLiteral("127.0.0.4 restarted."))
            kill(m_sim.Pid(), SIGSTOP);
    });
    m_frontEnd.m_messageAnswers.push_back(IDYES);
    QElapsedTimer elapsed;
    elapsed.start();
    View().OnCommand(ID_RESET_ACCESS_POINT);
    kill(m_sim.Pid(), SIGCONT);
    EXPECT_GE(elapsed.elapsed(), View().Session().Timings().nReopenWaitMs);
    EXPECT_EQ(Frame().StatusText().toStdString(),
              "127.0.0.4 restarted. " + LoadString(IDS_STATUS_NOT_OPEN_AGAIN));
    EXPECT_EQ(View().topLevelItemCount(), 3);
    EXPECT_EQ(StatusOf(Item(RowOf("127.0.0.4"))), "");
    EXPECT_EQ(View().OpenedAddress(), LoadString(IDS_NO_ACCESS_POINT_OPEN));
    EXPECT_FALSE(View().IsCommandEnabled(ID_SETTINGS));
    EXPECT_FALSE(View().Session().IsOpen());
    EXPECT_EQ(m_frontEnd.m_shownMessages.size(), 1u);
}
