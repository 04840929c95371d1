// SPDX-License-Identifier: GPL-3.0-or-later
// The list as an inventory: the optional columns, filled in the background after each
// search with the read community, the header's menu that chooses them (kept between
// starts), and the natural order of names.

#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTreeWidgetItem>

#include "GuiTestSupport.h"
#include "app/AppSettings.h"
#include "res/resource.h"

using namespace orvan;
using namespace orvan::test;

namespace {

class InventoryListTest : public GuiTest {
protected:
    // The settings of a user who chose these columns before.
    void ChooseColumns(const QStringList& keys) {
        QSettings stored(QString::fromLatin1(SETTINGS_COMPANY),
                         QString::fromLatin1(SETTINGS_APPLICATION));
        WriteListColumns(stored, keys);
    }
    // Waits (bounded) for the fill that follows a search.
    bool WaitForFill(int nTimeoutMs = 10000) {
        return QTest::qWaitFor([this] { return m_nFills > 0; }, nTimeoutMs);
    }
    void CountFills() {
        QObject::connect(&View(), &COrvanAPView::InventoryFinished, [this] { ++m_nFills; });
    }
    std::string Cell(const std::string& strIp, int nColumn) const {
        const int nRow = RowOf(strIp);
        return nRow < 0 ? "(no row)" : Item(nRow)->text(nColumn).toStdString();
    }
    // The header's menu, as a right click opens it.
    QMenu* OpenColumnMenu() {
        emit View().header()->customContextMenuRequested(QPoint(5, 5));
        // Menus closed before may wait for their deletion: the one open is the new one.
        for (QMenu* pMenu : View().findChildren<QMenu*>(QStringLiteral("columnMenu")))
            if (pMenu->isVisible())
                return pMenu;
        return nullptr;
    }
    void ToggleColumn(const char* szKey) {
        QMenu* pMenu = OpenColumnMenu();
        ASSERT_NE(pMenu, nullptr);
        auto* pAction = pMenu->findChild<QAction*>(QString::fromLatin1(szKey));
        ASSERT_NE(pAction, nullptr) << szKey;
        pAction->trigger();
        pMenu->close();
        QApplication::processEvents();
    }

    int m_nFills = 0;
};

const QStringList kAllOptional{"SSID", "Channel", "Security", "MACFilter", "LastSeen"};

} // namespace

// The optional columns shown: after the search they fill with what each access point tells
// the read community, without a password prompt or a message; old firmware has no MAC
// filter to show.
TEST_F(InventoryListTest, OptionalColumnsFillAfterTheSearchWithoutAPassword) {
    ChooseColumns(QStringList{"Name", "IP"} + kAllOptional);
    StartSim();
    StartApp();
    CountFills();
    ASSERT_TRUE(WaitForList(3));
    ASSERT_TRUE(WaitForFill());
    for (int i = COrvanAPView::COLUMN_SSID; i < COrvanAPView::COLUMN_COUNT; ++i)
        EXPECT_FALSE(View().isColumnHidden(i)) << i;
    EXPECT_TRUE(View().isColumnHidden(COrvanAPView::COLUMN_MAC));
    for (const char* szIp : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
        SCOPED_TRACE(szIp);
        EXPECT_FALSE(Cell(szIp, COrvanAPView::COLUMN_SSID).empty());
        EXPECT_GE(std::stoi(Cell(szIp, COrvanAPView::COLUMN_CHANNEL)), 1);
        EXPECT_EQ(Cell(szIp, COrvanAPView::COLUMN_SECURITY), "Off");
        EXPECT_FALSE(Cell(szIp, COrvanAPView::COLUMN_LAST_SEEN).empty());
    }
    EXPECT_EQ(Cell("127.0.0.2", COrvanAPView::COLUMN_MAC_FILTER), "");
    EXPECT_EQ(Cell("127.0.0.3", COrvanAPView::COLUMN_MAC_FILTER), "Off");
    EXPECT_EQ(Cell("127.0.0.4", COrvanAPView::COLUMN_MAC_FILTER), "Off");
    EXPECT_TRUE(m_frontEnd.m_shownDialogs.empty());
    EXPECT_TRUE(m_frontEnd.m_shownMessages.empty());
    EXPECT_FALSE(View().Session().IsOpen());
}

// Hidden at the first start; the header's menu offers every column but Name, shows and
// hides them, and the choice is there again in a new window.
TEST_F(InventoryListTest, HeaderMenuChoosesColumnsAndTheNextStartKeepsThem) {
    StartApp();
    for (int i = 0; i < COrvanAPView::COLUMN_COUNT; ++i)
        EXPECT_EQ(View().isColumnHidden(i), i >= COrvanAPView::COLUMN_SSID) << i;
    QMenu* pMenu = OpenColumnMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(pMenu->actions().size(), COrvanAPView::COLUMN_COUNT - 1);
    EXPECT_EQ(pMenu->findChild<QAction*>(QStringLiteral("Name")), nullptr);
    pMenu->close();
    QApplication::processEvents();

    ToggleColumn("Security");
    ToggleColumn("MAC");
    EXPECT_FALSE(View().isColumnHidden(COrvanAPView::COLUMN_SECURITY));
    EXPECT_TRUE(View().isColumnHidden(COrvanAPView::COLUMN_MAC));

    m_pApp->ExitInstance(0);
    m_pApp.reset();
    StartApp();
    EXPECT_FALSE(View().isColumnHidden(COrvanAPView::COLUMN_SECURITY));
    EXPECT_TRUE(View().isColumnHidden(COrvanAPView::COLUMN_MAC));
    EXPECT_FALSE(View().isColumnHidden(COrvanAPView::COLUMN_IP));
    EXPECT_TRUE(View().isColumnHidden(COrvanAPView::COLUMN_SSID));
    EXPECT_FALSE(View().isColumnHidden(COrvanAPView::COLUMN_NAME));
}

// A column shown after the search was filled by none: it is read then, without a new search.
TEST_F(InventoryListTest, ShowingAColumnAfterTheSearchFillsIt) {
    StartSim();
    StartApp();
    CountFills();
    ASSERT_TRUE(WaitForList(3));
    EXPECT_FALSE(View().IsInventoryRunning());
    // Last Seen needs no request: it is there from the search's answers.
    EXPECT_FALSE(Cell("127.0.0.3", COrvanAPView::COLUMN_LAST_SEEN).empty());
    EXPECT_EQ(Cell("127.0.0.3", COrvanAPView::COLUMN_SSID), "");
    ToggleColumn("SSID");
    ASSERT_TRUE(WaitForFill());
    EXPECT_FALSE(Cell("127.0.0.3", COrvanAPView::COLUMN_SSID).empty());
}

// Names sort as people count, in the name column and the optional ones alike.
TEST_F(InventoryListTest, NamesSortNaturally) {
    StartSim({"--ap", "127.0.0.2,firmware=2.0,name=AP-10", "--ap",
              "127.0.0.3,firmware=2.0,name=ap-1", "--ap", "127.0.0.4,firmware=2.0,name=AP-2"});
    StartApp();
    ASSERT_TRUE(WaitForList(3));
    View().sortByColumn(COrvanAPView::COLUMN_NAME, Qt::AscendingOrder);
    std::vector<std::string> names;
    for (int i = 0; i < View().topLevelItemCount(); ++i)
        names.push_back(Item(i)->text(COrvanAPView::COLUMN_NAME).toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"ap-1", "AP-2", "AP-10"}));
}

// A new search while a fill runs (its answers slowed down) stops it: nothing it read or had
// queued shows in the new search's rows, and the new search's own fill follows.
TEST_F(InventoryListTest, ANewSearchCancelsTheRunningFill) {
    ChooseColumns(QStringList{"Name", "IP", "SSID"});
    StartSim({"--delay-ms", "150"});
    StartApp();
    CountFills();
    ASSERT_TRUE(WaitForList(3));
    ASSERT_TRUE(View().IsInventoryRunning());
    // The first access point read: the others' results are under way or queued.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        for (int i = 0; i < View().topLevelItemCount(); ++i)
            if (!Item(i)->text(COrvanAPView::COLUMN_SSID).isEmpty())
                return true;
        return false;
    }));
    View().OnCommand(ID_REFRESH);
    EXPECT_FALSE(View().IsInventoryRunning());
    // Until the new search ends, no row may show an SSID (the old fill's results are stale).
    bool bStale = false;
    const auto checkRows = [&] {
        for (int i = 0; i < View().topLevelItemCount(); ++i)
            if (View().IsSearching() && !Item(i)->text(COrvanAPView::COLUMN_SSID).isEmpty())
                bStale = true;
    };
    QObject::connect(View().model(), &QAbstractItemModel::dataChanged, checkRows);
    QObject::connect(View().model(), &QAbstractItemModel::rowsInserted, checkRows);
    ASSERT_TRUE(WaitForList(3));
    EXPECT_FALSE(bStale);
    ASSERT_TRUE(WaitForFill());
    EXPECT_EQ(m_nFills, 1);
    EXPECT_FALSE(Cell("127.0.0.4", COrvanAPView::COLUMN_SSID).empty());
}
