// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and every dialog on the screen, title bar and frame included, at the scale
// the process runs at (ctest runs this at 1.0, 1.5 and 2.0 on a large screen, and once on
// the offscreen platform's own small one).

#include <cstdlib>
#include <functional>
#include <memory>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/AboutDlg.h"
#include "common/FirmwareVersion.h"
#include "dialogs/APSettingsDlg.h"
#include "dialogs/ApplyTemplateDlg.h"
#include "dialogs/FleetProgressDlg.h"
#include "dialogs/HistoryDlg.h"
#include "dialogs/MacAccessDlg.h"
#include "dialogs/OpenAddressDlg.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/PasswordPromptDlg.h"
#include "dialogs/PlanReviewDlg.h"
#include "dialogs/PrivacyDlg.h"
#include "dialogs/UpgradeDlg.h"
#include "snmp/ApTypes.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// Below this the default columns cannot all be shown: the window takes the screen's width.
constexpr int WIDE_ENOUGH = 1100;

// Checks, at whatever scale and screen the process runs on, that the main window and each dialog
// land inside the screen's usable area with their frames included. OnScreen adds two helpers to
// GuiTest: Available reads the usable area of the screen the main frame is on, and StorePlacement
// writes a saved window rectangle, which must be written before StartApp. The first test inspects
// a fresh start. The second restarts the app once per stored placement. The third builds every
// dialog afresh for three main-window positions and checks that each is centred on the frame or
// flush against a screen edge.
class OnScreen : public GuiTest {
protected:
    // availableGeometry leaves out what the platform reserves on the screen, so every containment
    // check here is against the usable area, not the whole screen.
    QRect Available() const { return Frame().screen()->availableGeometry(); }

    // Must run before StartApp. The first case below expects 600x300 back from the spans -300 to
    // 0300 and -0050 to 0250.
    static void StorePlacement(const QString& strRect) {
        QSettings settings(QStringLiteral("Velmorat"), QStringLiteral("OrvanAP"));
        settings.setValue(QStringLiteral("Window size/Rect"), strRect);
    }
};

// Centred on an axis within a pixel, or pushed against the screen's edge on it.
void ExpectCentredOrAtEdge(int nStart, int nLength, int nAnchorCentre2, int nScreenStart,
                           int nScreenLength, const char* szAxis) {
    // Both sides are doubled centres, so odd lengths need no halving. With an anchor at x 100 and
    // 401 wide, nAnchorCentre2 is 601; a dialog at 250 and 100 wide gives 600, a difference of 1.
    // That passes, since 2 in doubled units is one pixel.
    const bool bCentred = std::abs(2 * nStart + nLength - nAnchorCentre2) <= 2;
    // Flush with either end of the screen on this axis: the only other place a dialog that cannot
    // be centred on screen may stand.
    const bool bAtEdge = nStart == nScreenStart || nStart + nLength == nScreenStart + nScreenLength;
    EXPECT_TRUE(bCentred || bAtEdge) << szAxis << " from " << nStart << " length " << nLength;
}

} // namespace

TEST_F(OnScreen, FirstStartShowsTheWholeWindowAndEveryColumn) {
    // No search clears the rows put in below while the test looks.
    CTimings timings = FastTimings();
    timings.nDiscoveryStartDelayMs = 60000;
    StartApp({}, timings);
    const QRect available = Available();
    // frameGeometry includes the title bar and border, so this fails if any decoration hangs off
    // the usable area even when the client area fits.
    EXPECT_TRUE(available.contains(Frame().frameGeometry()))
        << Frame().frameGeometry().x() << "," << Frame().frameGeometry().y() << " "
        << Frame().frameGeometry().width() << "x" << Frame().frameGeometry().height();
    // A list long enough for its vertical scroll bar.
    for (int i = 0; i < 60; ++i)
        View().InsertAccessPointRow("AP-" + std::to_string(i), "00:90:D1:00:00:04",
                                    "127.0.0." + std::to_string(i + 2), "255.0.0.0", "", -1,
                                    "eth0");
    // The scroll bar appears only once the view has laid out the new rows on the event loop, hence
    // the wait. The columns below are then measured with the bar already taking its width.
    EXPECT_TRUE(QTest::qWaitFor([this] { return View().verticalScrollBar()->isVisible(); }, 2000))
        << View().topLevelItemCount() << " rows";
    // On a narrower screen the columns are not expected to fit, so only the window's width is
    // checked.
    if (available.width() >= WIDE_ENOUGH) {
        EXPECT_FALSE(View().horizontalScrollBar()->isVisible());
        // Every column whole in the list, none behind a scroll bar.
        const QHeaderView* pHeader = View().header();
        for (int i = 0; i < pHeader->count(); ++i) {
            if (!pHeader->isSectionHidden(i)) {
                // A column ends at its viewport position plus its width; past the viewport's width
                // it would be cut off or need horizontal scrolling. Hidden sections take no room
                // and are skipped.
                EXPECT_LE(pHeader->sectionViewportPosition(i) + pHeader->sectionSize(i),
                          View().viewport()->width())
                    << "column " << i;
            }
        }
    } else {
        // The frame, decorations included, must span exactly the usable width.
        EXPECT_EQ(Frame().frameGeometry().width(), available.width());
    }
}

TEST_F(OnScreen, APlacementOffTheScreenComesBackOntoIt) {
    struct {
        const char* szRect;
        // Whether the stored size survives the move back onto the screen, or the window is sized
        // as on a first start.
        bool bKeepsSize;
    } const cases[] = {
        // Title bar above the top and the left edge past the screen's.
        {"-300 -0050 0300 0250", true},
        // On a screen that is no longer there: opened as on a first start.
        {"9000 0100 9600 0500", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szRect);
        StorePlacement(QString::fromLatin1(c.szRect));
        StartApp();
        EXPECT_TRUE(Available().contains(Frame().frameGeometry()));
        if (c.bKeepsSize) {
            EXPECT_EQ(Frame().size(), QSize(600, 300));
        } else {
            // The second stored rectangle is also 600 wide (9000 to 9600), so a width above 600
            // shows the stored size was not used.
            EXPECT_GT(Frame().width(), 600);
        }
        // Shutting down and dropping the app lets the next case's StartApp build a fresh one after
        // the next placement is stored.
        m_pApp->ExitInstance(0);
        m_pApp.reset();
    }
}

TEST_F(OnScreen, EveryDialogOpensCentredOnTheMainWindowAndWithinTheScreen) {
    StartApp();
    QWidget* pFrame = &Frame();
    CSession& session = View().Session();
    // A plan with one changed item gives the review dialog a row to show.
    CPlan plan;
    plan.m_strAddress = "127.0.0.4";
    CPlanItem item;
    item.m_strKey = "Channel";
    item.m_strCurrent = "3";
    item.m_strNew = "11";
    item.m_bChanged = true;
    plan.m_items.push_back(item);
    // Factories rather than dialogs: each placement below creates every dialog anew, parented to
    // the main frame, so it is placed against the frame's current geometry. The lambdas capture
    // session, pFrame and plan by reference, so those must outlive the loop.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QDialog>()>>> dialogs{
        {"settings",
         [&] {
             auto p = std::make_unique<CAPSettingsDlg>(session, CDialogHost{}, pFrame);
             CAPConfig config;
             config.m_strFirmwareVersion = "1.4g.12";
             config.m_nRegDomain = 0x30;
             config.m_nChannel = 11;
             p->SetFromConfig(config);
             p->InitDialog();
             return p;
         }},
        {"privacy",
         [&] {
             auto p = std::make_unique<CPrivacyDlg>(session, CDialogHost{}, pFrame);
             p->SetInputs(ParseFirmwareVersion("2.0"), EWepMode::Bits64, 1);
             p->InitDialog();
             return p;
         }},
        {"mac",
         [&] {
             auto p = std::make_unique<CMacAccessDlg>(session, CDialogHost{}, pFrame);
             p->InitDialog();
             return p;
         }},
        {"upgrade",
         [&] {
             auto p = std::make_unique<CUpgradeDlg>(session, CDialogHost{}, pFrame);
             p->SetAccessPoint("127.0.0.4", "1.4g.12");
             p->InitDialog();
             return p;
         }},
        {"password",
         [&] { return std::make_unique<CPasswordDlg>(session, CDialogHost{}, pFrame); }},
        {"prompt", [&] { return std::make_unique<CPasswordPromptDlg>("127.0.0.4", pFrame); }},
        {"address", [&] { return std::make_unique<COpenAddressDlg>(pFrame); }},
        {"template", [&] { return std::make_unique<CApplyTemplateDlg>(3, CDialogHost{}, pFrame); }},
        {"review", [&] { return std::make_unique<CPlanReviewDlg>(plan, "Go on?", false, pFrame); }},
        {"history",
         [&] {
             return std::make_unique<CHistoryDlg>(session, CHistoryOutcome{}, CDialogHost{},
                                                  pFrame);
         }},
        {"fleet",
         [&] {
             return std::make_unique<CFleetProgressDlg>(
                 QStringLiteral("Restart"),
                 std::vector<CFleetProgressDlg::CRow>{{"127.0.0.4", "AP-4", "00:90:D1:00:00:04"}},
                 pFrame);
         }},
        {"about", [&] { return std::make_unique<CAboutDlg>(pFrame); }},
        {"message",
         [&] {
             // Wrapping the returned pointer makes the test own the message box and destroy it at
             // the end of its iteration.
             return std::unique_ptr<QDialog>(m_frontEnd.CreateMessageBox(
                 "The access point did not answer in time. It may be restarting, or the "
                 "password may have been changed.\n\nRestart the access point now?",
                 "OrvanAP", MB_YESNO | MB_ICONQUESTION));
         }},
        {"file",
         [&] {
             auto p = std::make_unique<QFileDialog>(pFrame);
             // Without the native dialog, the file dialog is a Qt widget window, so show and
             // frameGeometry act on the window actually placed.
             p->setOption(QFileDialog::DontUseNativeDialog);
             return p;
         }},
    };

    // The main window where the program put it, and small in two corners of the screen,
    // where a dialog centred on it would stand partly off the screen.
    const QRect available = Available();
    const QRect outer = Frame().frameGeometry();
    const QRect inner = Frame().geometry();
    // The decoration thickness on each side, from the gaps between outer and inner rectangles. The
    // corner placements use it so the outer frame, not the client area, touches the screen's
    // edges.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QSize small(300, 200);
    // For a usable area at 0,0 of 1920x1080 and a one-pixel frame on each side, the bottom-right
    // client rectangle ends at 1918,1078 and starts 299 and 199 pixels before that, at 1619,879,
    // so its outer frame meets the screen's bottom right.
    const std::vector<std::pair<const char*, QRect>> windows{
        {"first start", Frame().geometry()},
        {"top left", QRect(available.topLeft() + QPoint(frame.left(), frame.top()), small)},
        {"bottom right", QRect(available.bottomRight() - QPoint(frame.right(), frame.bottom()) -
                                   QPoint(small.width() - 1, small.height() - 1),
                               small)},
    };
    for (const auto& [szWindow, rect] : windows) {
        SCOPED_TRACE(szWindow);
        Frame().setGeometry(rect);
        // Lets the move take effect before the frame geometry is read back.
        QApplication::processEvents();
        // A placement that did not land inside the screen would make the dialog checks
        // meaningless, so this placement stops here.
        ASSERT_TRUE(available.contains(Frame().frameGeometry()));
        const QRect anchor = Frame().frameGeometry();
        for (const auto& [szDialog, fnMake] : dialogs) {
            SCOPED_TRACE(szDialog);
            const std::unique_ptr<QDialog> pDialog = fnMake();
            pDialog->show();
            // The dialog's frame geometry is read only after its window is exposed, waiting up to
            // five seconds.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(pDialog.get(), 5000));
            const QRect shown = pDialog->frameGeometry();
            EXPECT_TRUE(available.contains(shown))
                << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
            // The anchor is the main frame's outer rectangle, passed as a doubled centre to match
            // ExpectCentredOrAtEdge.
            ExpectCentredOrAtEdge(shown.x(), shown.width(), 2 * anchor.x() + anchor.width(),
                                  available.x(), available.width(), "x");
            ExpectCentredOrAtEdge(shown.y(), shown.height(), 2 * anchor.y() + anchor.height(),
                                  available.y(), available.height(), "y");
            pDialog->hide();
        }
    }
}
