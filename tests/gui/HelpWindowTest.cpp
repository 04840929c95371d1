// SPDX-License-Identifier: GPL-3.0-or-later
// The manual's window while a modal dialog runs: beside the dialog, not blocked by it,
// and closed by its button, Escape and Ctrl+W.

#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include "GuiTestSupport.h"
#include "app/HelpWindow.h"
#include "dialogs/PasswordDlg.h"
#include "res/resource.h"

using namespace orvan;
using namespace orvan::test;

namespace {

struct HelpWindowTest : GuiTest {
    // Runs the dialog in a real modal loop; fnChecks runs inside it and ends it. Should
    // the checks stall, the dialog ends by itself after 30 s.
    void RunModal(QDialog& dialog, const std::function<void()>& fnChecks) {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &dialog, [&dialog] { dialog.done(99); });
        guard.start(30000);
        QTimer::singleShot(0, &dialog, [&] {
            fnChecks();
            dialog.done(QDialog::Rejected);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected) << "the checks stalled";
    }
    // Keys and clicks as the window system delivers them: a blocked window gets none.
    static void Press(QWidget* pWindow, Qt::Key eKey, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(pWindow->windowHandle(), eKey, modifiers);
    }
    // The window has the keyboard (QWidget::isActiveWindow also says so of a window that
    // only stands on the active one).
    static bool HasKeyboard(QWidget* pWindow) {
        return QTest::qWaitFor(
            [&] { return QGuiApplication::focusWindow() == pWindow->windowHandle(); }, 5000);
    }
    static void ClickOn(QWidget* pWindow, QWidget* pChild) {
        QTest::mouseClick(pWindow->windowHandle(), Qt::LeftButton, {},
                          pChild->mapTo(pWindow, pChild->rect().center()));
    }
};

} // namespace

TEST(HelpPlacement, BesideTheDialogWithinTheScreen) {
    const QRect rcScreen(0, 0, 1000, 700);
    struct {
        QRect rcDialog;
        QSize frame;
        QRect rcExpected;
    } const cases[] = {
        // Room on the right.
        {{100, 50, 300, 200}, {400, 500}, {400, 50, 400, 500}},
        // Only on the left.
        {{600, 50, 300, 200}, {400, 500}, {200, 50, 400, 500}},
        // Neither side: the larger one, narrowed to it.
        {{350, 50, 300, 200}, {400, 500}, {650, 50, 350, 500}},
        {{380, 50, 300, 200}, {400, 500}, {0, 50, 380, 500}},
        // Not narrower than the least width: it overlaps as little as it can.
        {{150, 50, 700, 200}, {400, 500}, {680, 50, 320, 500}},
        // Kept on the screen downwards, and no taller than the screen.
        {{100, 600, 300, 90}, {400, 500}, {400, 200, 400, 500}},
        {{100, 50, 300, 200}, {400, 900}, {400, 0, 400, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rcDialog.x());
        const QRect rcPlace = PlaceBeside(c.rcDialog, c.frame, rcScreen, 320);
        EXPECT_EQ(rcPlace, c.rcExpected);
        EXPECT_TRUE(rcScreen.contains(rcPlace));
    }
}

TEST_F(HelpWindowTest, ManualStaysUsableBesideAModalDialog) {
    StartApp();
    CPasswordDlg dialog(View().Session(), View().DialogHost(), &Frame());
    RunModal(dialog, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.move(0, 0);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // F1 in the dialog opens its topic, beside it.
        Press(&dialog, Qt::Key_F1);
        CHelpWindow* pHelp = Frame().HelpWindow();
        ASSERT_NE(pHelp, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pHelp));
        // Brought forward: a window a modal dialog blocks cannot be activated.
        ASSERT_TRUE(HasKeyboard(pHelp));
        EXPECT_EQ(pHelp->Browser()->source(), HelpTopicUrl(IDH_CHANGE_PASSWORD));
        EXPECT_EQ(pHelp->ModalOwner(), &dialog);
        EXPECT_FALSE(pHelp->frameGeometry().intersects(dialog.frameGeometry()));

        // It scrolls, follows its links and closes while the dialog waits.
        pHelp->resize(pHelp->width(), 160);
        pHelp->Browser()->setFocus();
        QScrollBar* pScroll = pHelp->Browser()->verticalScrollBar();
        ASSERT_GT(pScroll->maximum(), 0);
        Press(pHelp, Qt::Key_End);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pScroll->value() == pScroll->maximum(); }, 2000));
        ClickOn(pHelp, pHelp->findChild<QPushButton*>()); // Contents
        EXPECT_EQ(pHelp->Browser()->source(), HelpTopicUrl(0));
        Press(&dialog, Qt::Key_F1);
        ASSERT_TRUE(HasKeyboard(pHelp));
        Press(pHelp, Qt::Key_Escape);
        EXPECT_FALSE(pHelp->isVisible());

        Press(&dialog, Qt::Key_F1);
        ASSERT_TRUE(HasKeyboard(pHelp));
        Press(pHelp, Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(pHelp->isVisible());

        Press(&dialog, Qt::Key_F1);
        ASSERT_TRUE(pHelp->isVisible());
        ClickOn(pHelp, pHelp->findChild<QPushButton*>(QStringLiteral("closeButton")));
        EXPECT_FALSE(pHelp->isVisible());
        // The dialog is still there to work in.
        EXPECT_TRUE(dialog.isVisible());
    });
    // The dialog gone, the manual belongs to the main window again.
    Frame().ShowHelp(IDH_MAIN);
    EXPECT_EQ(Frame().HelpWindow()->ModalOwner(), nullptr);
}

TEST_F(HelpWindowTest, ManualOpenBeforeTheDialogGoesWithIt) {
    StartApp();
    Frame().ShowHelp(IDH_MAIN);
    CHelpWindow* pHelp = Frame().HelpWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pHelp));
    CPasswordDlg dialog(View().Session(), View().DialogHost(), &Frame());
    RunModal(dialog, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return pHelp->ModalOwner() == &dialog; }, 5000));
        // The user clicks into it.
        pHelp->windowHandle()->requestActivate();
        ASSERT_TRUE(HasKeyboard(pHelp));
        Press(pHelp, Qt::Key_Escape);
        EXPECT_FALSE(pHelp->isVisible());
    });
}
