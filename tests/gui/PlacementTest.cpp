// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSettings>
#include <QTest>
#include <QToolBar>

#include "GuiTestSupport.h"
#include "app/PersistentFrame.h"

using namespace orvan;
using namespace orvan::test;

namespace {

QRect Ltrb(int nLeft, int nTop, int nRight, int nBottom) {
    return QRect(nLeft, nTop, nRight - nLeft, nBottom - nTop);
}

} // namespace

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
    for (const char* szBad : {"", "10 10 760", "a b c d", "10 10 760 300 5", "0760 0300 0010 0010",
                              "0010 0010 0010 0300", "99999999999 0 10 10"}) {
        QRect parsed;
        EXPECT_FALSE(ParsePlacementRect(QString::fromLatin1(szBad), parsed)) << szBad;
    }
}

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

using PlacementTest = GuiTest;

TEST_F(PlacementTest, StoreKeepsTheRectangleAtMinusFour) {
    QSettings settings(m_settingsDir.filePath(QStringLiteral("placement.ini")),
                       QSettings::IniFormat);
    const CWindowPlacement empty = ReadPlacement(settings);
    EXPECT_EQ(empty.rectNormal, Ltrb(10, 10, 760, 300));
    EXPECT_FALSE(empty.bIcon);
    EXPECT_FALSE(empty.bMax);

    WritePlacement(settings, PlacementOf(Qt::WindowMaximized, Ltrb(-4, 30, 600, 330)));
    EXPECT_EQ(settings.value(QStringLiteral("Window size/Rect")).toString(),
              QStringLiteral("-004 0030 0600 0330"));
    const CWindowPlacement placement = ReadPlacement(settings);
    EXPECT_EQ(placement.rectNormal, Ltrb(-4, 30, 600, 330));
    EXPECT_FALSE(placement.bIcon);
    EXPECT_TRUE(placement.bMax);

    // A damaged value falls back to the default rectangle.
    settings.setValue(QStringLiteral("Window size/Rect"), QStringLiteral("0010 0010 junk"));
    EXPECT_EQ(ReadPlacement(settings).rectNormal, Ltrb(10, 10, 760, 300));
}

TEST_F(PlacementTest, FirstStartOpensNormalAtTheDefaultRectangle) {
    StartApp();
    EXPECT_EQ(Frame().geometry(), Ltrb(10, 10, 760, 300));
    EXPECT_EQ(Frame().windowState(), Qt::WindowNoState);
}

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
            QSettings settings(QStringLiteral("Velmorat"), QStringLiteral("OrvanAP"));
            settings.beginGroup(QStringLiteral("Window size"));
            settings.setValue(QStringLiteral("Rect"), QString::fromLatin1(c.szRect));
            settings.setValue(QStringLiteral("icon"), c.nIcon);
            settings.setValue(QStringLiteral("max"), c.nMax);
        }
        StartApp();
        EXPECT_EQ(Frame().windowState(), c.states);
        EXPECT_EQ(Frame().normalGeometry(), Ltrb(100, 120, 700, 500));
        if (c.nIcon) {
            // Restoring the icon gives back the window it was minimized from.
            Frame().setWindowState(Frame().windowState() & ~Qt::WindowMinimized);
            EXPECT_EQ(Frame().isMaximized(), c.nMax == 1);
        }
        m_pApp->ExitInstance(0);
        m_pApp.reset();
    }
}

TEST_F(PlacementTest, CloseSavesThePlacementAndTheNextStartRestoresIt) {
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
    Frame().setWindowState(Frame().windowState() | Qt::WindowMinimized);
    Frame().close();
    EXPECT_EQ(stored("Rect"), "0100 0120 0700 0500");
    EXPECT_EQ(stored("icon"), "1");
    EXPECT_EQ(stored("max"), "1");
    m_pApp->ExitInstance(0);
    m_pApp.reset();

    StartApp();
    EXPECT_TRUE(Frame().isMinimized());
    Frame().setWindowState(Frame().windowState() & ~Qt::WindowMinimized);
    EXPECT_TRUE(Frame().isMaximized());
    EXPECT_EQ(Frame().normalGeometry(), Ltrb(100, 120, 700, 500));
}

TEST_F(PlacementTest, ToolbarLayoutComesBack) {
    StartApp();
    Frame().ToolBar()->hide();
    Frame().close();
    m_pApp->ExitInstance(0);
    m_pApp.reset();
    StartApp();
    EXPECT_TRUE(Frame().ToolBar()->isHidden());
}
