// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSettings>
#include <QTest>
#include <QToolBar>

#include "GuiTestSupport.h"
#include "app/PersistentFrame.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// Right and bottom are taken as exclusive edges, so the width is right minus left: Ltrb(10, 10,
// 760, 300) gives a 750 by 290 rectangle at (10, 10).
QRect Ltrb(int nLeft, int nTop, int nRight, int nBottom) {
    return QRect(nLeft, nTop, nRight - nLeft, nBottom - nTop);
}

} // namespace

// Each case must format to exactly its text and parse back to the same rectangle, so writing and
// reading agree even when a number needs more than four characters.
TEST(PlacementRect, WrittenWithFourDigitColumnsAndReadNumberByNumber) {
    struct {
        QRect rect;
        const char* szText;
    } const cases[] = {
        {Ltrb(10, 10, 760, 300), "0010 0010 0760 0300"},
        // A window pushed past the left edge: the sign takes one of the four characters.
        {Ltrb(-4, 20, 700, 400), "-004 0020 0700 0400"},
        // Wider than four characters: the columns shift, the numbers still come back.
        {Ltrb(12345, -1200, 13000, 99999), "12345 -1200 13000 99999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatPlacementRect(c.rect), QString::fromLatin1(c.szText));
        QRect parsed;
        ASSERT_TRUE(ParsePlacementRect(QString::fromLatin1(c.szText), parsed)) << c.szText;
        EXPECT_EQ(parsed, c.rect) << c.szText;
    }
    // Refused inputs: empty, too few or too many numbers, letters, right before left, zero width,
    // and a number too large for an int.
    for (const char* szBad : {"", "10 10 760", "a b c d", "10 10 760 300 5", "0760 0300 0010 0010",
                              "0010 0010 0010 0300", "99999999999 0 10 10"}) {
        QRect parsed;
        EXPECT_FALSE(ParsePlacementRect(QString::fromLatin1(szBad), parsed)) << szBad;
    }
}

// Minimized sets only bIcon and maximized sets only bMax, independently, so a window minimized
// from the maximized state keeps both; the normal rectangle passes through unchanged whatever the
// state.
TEST(PlacementRect, StatesGiveIconAndMax) {
    const QRect rect = Ltrb(1, 2, 300, 400);
    struct {
        Qt::WindowStates states;
        bool bIcon;
        bool bMax;
    } const cases[] = {
        {Qt::WindowNoState, false, false},
        {Qt::WindowMaximized, false, true},
        {Qt::WindowMinimized, true, false},
        {Qt::WindowMinimized | Qt::WindowMaximized, true, true},
    };
    for (const auto& c : cases) {
        const CWindowPlacement placement = PlacementOf(c.states, rect);
        EXPECT_EQ(placement.bIcon, c.bIcon);
        EXPECT_EQ(placement.bMax, c.bMax);
        EXPECT_EQ(placement.rectNormal, rect);
    }
}

// Worked numbers for the first start: the frame is 968 by 324, so it is centred at x 476 and y 40
// + 358, and the client area sits 4 and 30 inside that. The too-big case shrinks to the second
// screen less the frame: 1280 - 8 by 1024 - 34.
TEST(PlacementRect, InitialPlacementKeepsTheWholeFrameOnAScreen) {
    // A title bar of 30 and borders of 4; a primary screen whose top 40 a panel takes, and a
    // second screen to its right.
    const QMargins frame(4, 30, 4, 4);
    const QRect primary(0, 40, 1920, 1040);
    const QRect second(1920, 0, 1280, 1024);
    const QList<QRect> screens{primary, second};
    const QSize firstSize(960, 290);
    struct {
        const char* szCase;
        std::optional<QRect> stored;
        QRect expected;
    } const cases[] = {
        // Centred on the primary screen, frame included.
        {"first start", std::nullopt, QRect(480, 40 + 30 + 358, 960, 290)},
        {"wholly on the second screen", QRect(2000, 100, 800, 600), QRect(2000, 100, 800, 600)},
        // The old default: its title bar stood above the screen.
        {"title bar above the top", Ltrb(10, 10, 760, 300), QRect(10, 70, 750, 290)},
        {"past the left edge", QRect(-200, 300, 800, 400), QRect(4, 300, 800, 400)},
        {"past the bottom", QRect(100, 900, 800, 400), QRect(100, 40 + 1040 - 4 - 400, 800, 400)},
        // More of it on the second screen: it goes there.
        {"across two screens", QRect(1500, 100, 1000, 500), QRect(1924, 100, 1000, 500)},
        // Bigger than the screen it is on: shrunk to that screen's size.
        {"too big", QRect(1940, 10, 2000, 2000), QRect(1924, 30, 1272, 1024 - 34)},
        // On a screen no longer there: a first start.
        {"on no screen", QRect(5000, 100, 800, 600), QRect(480, 40 + 30 + 358, 960, 290)},
    };
    // Whatever the case, the rectangle with its frame added must fit wholly inside one screen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        const QRect placed = InitialPlacement(c.stored, firstSize, frame, screens);
        EXPECT_EQ(placed, c.expected);
        EXPECT_TRUE(primary.contains(placed.marginsAdded(frame)) ||
                    second.contains(placed.marginsAdded(frame)));
    }
    // A first size wider than the screen is cut to it.
    EXPECT_EQ(InitialPlacement(std::nullopt, QSize(3000, 290), frame, {QRect(0, 0, 1024, 768)}),
              QRect(4, 30 + (768 - 324) / 2, 1016, 290));
}

using PlacementTest = GuiTest;

// The settings file starts empty here, so the first read shows the default rectangle and both
// flags clear.
TEST_F(PlacementTest, StoreKeepsTheRectangleAtMinusFour) {
    QSettings settings(m_settingsDir.filePath(QStringLiteral("placement.ini")),
                       QSettings::IniFormat);
    const CWindowPlacement empty = ReadPlacement(settings);
    EXPECT_EQ(empty.rectNormal, Ltrb(10, 10, 760, 300));
    EXPECT_FALSE(empty.bIcon);
    EXPECT_FALSE(empty.bMax);

    // The maximized flag does not change the stored rectangle; a left edge of -4 is written as
    // -004 in its four columns.
    WritePlacement(settings, PlacementOf(Qt::WindowMaximized, Ltrb(-4, 30, 600, 330)));
    EXPECT_EQ(settings.value(QStringLiteral("Window size/Rect")).toString(),
              QStringLiteral("-004 0030 0600 0330"));
    const CWindowPlacement placement = ReadPlacement(settings);
    EXPECT_EQ(placement.rectNormal, Ltrb(-4, 30, 600, 330));
    EXPECT_FALSE(placement.bIcon);
    EXPECT_TRUE(placement.bMax);

    // A damaged value falls back to the default rectangle.
    settings.setValue(QStringLiteral("Window size/Rect"), QStringLiteral("0010 0010 junk"));
    // The whole rectangle falls back to the default, not just the unreadable part.
    EXPECT_EQ(ReadPlacement(settings).rectNormal, Ltrb(10, 10, 760, 300));
}

// Each case writes icon and max into the stored group, starts a new program and checks the window
// state it shows first. The normal geometry stays the stored rectangle in every case.
TEST_F(PlacementTest, StoredPlacementDecidesTheFirstShow) {
    struct {
        const char* szRect;
        int nIcon;
        int nMax;
        Qt::WindowStates states;
    } const cases[] = {
        {"0100 0120 0700 0500", 0, 0, Qt::WindowNoState},
        {"0100 0120 0700 0500", 0, 1, Qt::WindowMaximized},
        {"0100 0120 0700 0500", 1, 0, Qt::WindowMinimized},
        {"0100 0120 0700 0500", 1, 1, Qt::WindowMinimized | Qt::WindowMaximized},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "icon " << c.nIcon << " max " << c.nMax);
        {
            // Kept in its own scope so this QSettings object is destroyed, and its values written,
            // before StartApp reads them.
            QSettings settings(QStringLiteral("Velmorat"), QStringLiteral("OrvanAP"));
            settings.beginGroup(QStringLiteral("Window size"));
            settings.setValue(QStringLiteral("Rect"), QString::fromLatin1(c.szRect));
            settings.setValue(QStringLiteral("icon"), c.nIcon);
            settings.setValue(QStringLiteral("max"), c.nMax);
        }
        StartApp();
        EXPECT_EQ(Frame().windowState(), c.states);
        EXPECT_EQ(Frame().normalGeometry(), Ltrb(100, 120, 700, 500));
        // With max also set, removing only the minimized flag must leave the window maximized.
        if (c.nIcon) {
            // Restoring the icon gives back the window it was minimized from.
            Frame().setWindowState(Frame().windowState() & ~Qt::WindowMinimized);
            EXPECT_EQ(Frame().isMaximized(), c.nMax == 1);
        }
        // The program is shut down and dropped each time, so the next case starts a fresh one that
        // reads its own values.
        m_pApp->ExitInstance(0);
        m_pApp.reset();
    }
}

// Three closes in a row each store what the next start restores: the normal rectangle, then the
// maximized flag, then the minimized flag on top of it. A fourth start checks the minimized and
// maximized window together.
TEST_F(PlacementTest, CloseSavesThePlacementAndTheNextStartRestoresIt) {
    // Reads the stored values back from the settings file that the program writes on close.
    auto stored = [this](const char* szValue) {
        QSettings settings(SettingsFile(), QSettings::IniFormat);
        return settings.value(QStringLiteral("Window size/") + QString::fromLatin1(szValue))
            .toString()
            .toStdString();
    };
    {
        QSettings settings(QStringLiteral("Velmorat"), QStringLiteral("OrvanAP"));
        settings.setValue(QStringLiteral("Window size/Rect"),
                          QStringLiteral("0100 0120 0700 0500"));
    }
    StartApp();
    EXPECT_EQ(Frame().geometry(), Ltrb(100, 120, 700, 500));
    Frame().close();
    EXPECT_EQ(stored("Rect"), "0100 0120 0700 0500");
    EXPECT_EQ(stored("icon"), "0");
    EXPECT_EQ(stored("max"), "0");
    m_pApp->ExitInstance(0);
    m_pApp.reset();

    // Closed while maximized: reopens maximized over the same normal rectangle.
    StartApp();
    // The maximized geometry is not what gets stored: Rect stays the normal rectangle and only max
    // becomes 1.
    Frame().showMaximized();
    Frame().close();
    EXPECT_EQ(stored("Rect"), "0100 0120 0700 0500");
    EXPECT_EQ(stored("icon"), "0");
    EXPECT_EQ(stored("max"), "1");
    m_pApp->ExitInstance(0);
    m_pApp.reset();

    // Minimized from there: reopens minimized, and restoring it gives the maximized window.
    StartApp();
    EXPECT_TRUE(Frame().isMaximized());
    EXPECT_EQ(Frame().normalGeometry(), Ltrb(100, 120, 700, 500));
    // Minimizing adds to the maximized state rather than replacing it, so both icon and max are
    // stored as 1.
    Frame().setWindowState(Frame().windowState() | Qt::WindowMinimized);
    Frame().close();
    EXPECT_EQ(stored("Rect"), "0100 0120 0700 0500");
    EXPECT_EQ(stored("icon"), "1");
    EXPECT_EQ(stored("max"), "1");
    m_pApp->ExitInstance(0);
    m_pApp.reset();

    StartApp();
    EXPECT_TRUE(Frame().isMinimized());
    // Restoring from minimized must bring back the maximized window over the same normal
    // rectangle.
    Frame().setWindowState(Frame().windowState() & ~Qt::WindowMinimized);
    EXPECT_TRUE(Frame().isMaximized());
    EXPECT_EQ(Frame().normalGeometry(), Ltrb(100, 120, 700, 500));
}

// The toolbar is hidden before the close, and the next start must show it hidden again.
TEST_F(PlacementTest, ToolbarLayoutComesBack) {
    StartApp();
    Frame().ToolBar()->hide();
    Frame().close();
    m_pApp->ExitInstance(0);
    m_pApp.reset();
    StartApp();
    EXPECT_TRUE(Frame().ToolBar()->isHidden());
}
