// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop program shows, started as main() starts it, under the locale ctest
// gives this process (LANG=de_DE.UTF-8 or LANG=C; ORVANAP_SHOWN_LANGUAGE says which):
// menus, a dialog title, list headers and a message box from the string table.

#include <memory>
#include <set>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "TsCheck.h"
#include "app/AboutDlg.h"
#include "app/GuiFrontEnd.h"
#include "app/MainFrame.h"
#include "app/OrvanAPApp.h"
#include "app/Translations.h"
#include "dialogs/FleetProgressDlg.h"
#include "dialogs/OpenAddressDlg.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "support/TestSupport.h"
#include "support/qt/ScriptedGuiFrontEnd.h"
#include "view/OrvanAPView.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// One text in both languages.
struct CShown {
    QString strEnglish;
    QString strGerman;
};

class ShownLanguage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char szName[] = "orvanap";
        static char* argv[] = {szName, nullptr};
        s_pApplication = std::make_unique<QApplication>(argc, argv);
        // As main() does, right after the application object.
        InstallTranslations();
    }
    static void TearDownTestSuite() {
        SetStringTranslator({});
        s_pApplication.reset();
    }

    void SetUp() override {
        const QByteArray language = qgetenv("ORVANAP_SHOWN_LANGUAGE");
        if (language.isEmpty())
            GTEST_SKIP() << "runs under ctest, once per locale";
        m_bGerman = language == "de";
        ASSERT_TRUE(m_settingsDir.isValid());
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, m_settingsDir.path());
            QSettings::setPath(format, QSettings::SystemScope, m_settingsDir.filePath("system"));
        }
        m_pApp = std::make_unique<COrvanAPApp>(m_frontEnd, FastTimings(), TestMibPath());
        // The first search waits for an event loop that never runs here; it would go
        // to loopback anyway.
        ASSERT_TRUE(m_pApp->InitInstance(
            {QStringLiteral("orvanap"), QStringLiteral("--port"), QStringLiteral("9"),
             QStringLiteral("--discovery-address"), QStringLiteral("127.255.255.255")}));
    }
    void TearDown() override {
        if (m_pApp)
            m_pApp->ExitInstance(0);
    }

    QString Expected(const CShown& shown) const {
        return m_bGerman ? shown.strGerman : shown.strEnglish;
    }
    CMainFrame& Frame() const { return *m_pApp->MainFrame(); }

    static std::unique_ptr<QApplication> s_pApplication;
    bool m_bGerman = false;
    QTemporaryDir m_settingsDir;
    CScriptedGuiFrontEnd m_frontEnd;
    std::unique_ptr<COrvanAPApp> m_pApp;
};

std::unique_ptr<QApplication> ShownLanguage::s_pApplication;

} // namespace

TEST_F(ShownLanguage, MenusAndCommands) {
    QStringList titles;
    for (QAction* pMenu : Frame().menuBar()->actions())
        titles << pMenu->text();
    const QStringList german{"&Datei", "&Ansicht", "A&ccess Point", "&Hilfe"};
    const QStringList english{"&File", "&View", "&Access Point", "&Help"};
    EXPECT_EQ(titles, m_bGerman ? german : english);

    const struct {
        unsigned nId;
        CShown text;
        CShown statusTip;
    } commands[] = {
        {ID_SETTINGS,
         {"&Settings...", "&Einstellungen..."},
         {"Show and change the settings of the opened access point",
          "Die Einstellungen des geöffneten Access Points anzeigen und ändern"}},
        {ID_REFRESH,
         {"&Refresh", "&Aktualisieren"},
         {"Search the network for access points again",
          "Das Netzwerk erneut nach Access Points durchsuchen"}},
        {ID_FIRMWARE_UPGRADE,
         {"&Firmware Upgrade...", "Firm&ware-Update..."},
         {"Send a new firmware image to the opened access point",
          "Ein neues Firmware-Image an den geöffneten Access Point senden"}},
    };
    for (const auto& command : commands) {
        QAction* pAction = Frame().Action(command.nId);
        ASSERT_NE(pAction, nullptr);
        EXPECT_EQ(pAction->text(), Expected(command.text));
        EXPECT_EQ(pAction->statusTip(), Expected(command.statusTip));
    }
}

// Alt+letter reaches one item: within the menu bar and within each menu.
TEST_F(ShownLanguage, MnemonicsUniqueInEveryMenu) {
    std::vector<QList<QAction*>> groups{Frame().menuBar()->actions()};
    for (QAction* pMenu : Frame().menuBar()->actions())
        groups.push_back(pMenu->menu()->actions());
    for (const QList<QAction*>& group : groups) {
        std::set<QString> letters;
        for (const QAction* pAction : group) {
            const QString strLetter = MnemonicOf(pAction->text());
            if (!strLetter.isEmpty()) {
                EXPECT_TRUE(letters.insert(strLetter).second)
                    << pAction->text().toStdString() << " repeats the mnemonic "
                    << strLetter.toStdString();
            }
        }
    }
}

TEST_F(ShownLanguage, DialogTitleAndListHeaders) {
    CAboutDlg about(&Frame());
    EXPECT_EQ(about.windowTitle(), Expected({"About OrvanAP", "Über OrvanAP"}));

    QTreeWidgetItem* pHeader = Frame().View()->headerItem();
    const CShown headers[] = {
        {"Name", "Name"},
        {"MAC Address", "MAC-Adresse"},
        {"IP Address", "IP-Adresse"},
        {"Subnet Mask", "Subnetzmaske"},
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pHeader->text(i), Expected(headers[i]));
}

// The list's status column cuts its text at 31 characters: the translated states fit.
TEST_F(ShownLanguage, StateTextsFitTheStatusColumn) {
    const struct {
        unsigned nId;
        CShown text;
    } states[] = {
        {IDS_STATE_FAILED, {"Failed", "Fehlgeschlagen"}},
        {IDS_STATE_CONNECTED, {"Connected", "Verbunden"}},
        {IDS_STATE_CONNECTING, {"Connecting...", "Verbindung wird hergestellt..."}},
    };
    for (const auto& state : states) {
        const QString strShown = QString::fromStdString(LoadString(state.nId));
        EXPECT_EQ(strShown, Expected(state.text));
        EXPECT_LE(strShown.size(), 31);
    }
}

// Nothing is cut in either language (ctest runs this at scale 1 and 2): every list header
// and the longest state text fit their columns, in the main window and the progress window,
// and the open-by-address dialog is wide enough for its title.
TEST_F(ShownLanguage, NothingIsCut) {
    COrvanAPView& view = *Frame().View();
    Frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    const auto expectHeadersFit = [](const QHeaderView& header) {
        // The last column shown stretches with the window: the others shown must fit as made.
        int nLastShown = header.count() - 1;
        while (nLastShown > 0 && header.isSectionHidden(nLastShown))
            --nLastShown;
        for (int i = 0; i < nLastShown; ++i) {
            if (header.isSectionHidden(i))
                continue;
            SCOPED_TRACE(header.model()->headerData(i, Qt::Horizontal).toString().toStdString());
            EXPECT_GE(header.sectionSize(i), header.sectionSizeHint(i));
        }
    };
    expectHeadersFit(*view.header());
    for (const unsigned nId : {IDS_STATE_FAILED, IDS_STATE_CONNECTED, IDS_STATE_CONNECTING}) {
        SCOPED_TRACE(LoadString(nId));
        view.clear();
        view.InsertAccessPointRow("ap", "00:90:D1:00:00:01", "127.0.0.2", "255.0.0.0",
                                  LoadString(nId), 0);
        EXPECT_GE(view.columnWidth(COrvanAPView::COLUMN_STATUS),
                  static_cast<const QAbstractItemView&>(view).sizeHintForColumn(
                      COrvanAPView::COLUMN_STATUS));
    }

    using EState = CFleetProgressDlg::EState;
    CFleetProgressDlg progress(QStringLiteral("Backup"), {{"127.0.0.2", "ap", "00:90:D1:00:00:01"}},
                               &Frame());
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    auto* pTable = progress.findChild<QTableWidget*>(QStringLiteral("fleetTable"));
    ASSERT_NE(pTable, nullptr);
    expectHeadersFit(*pTable->horizontalHeader());
    // Each state in turn: the column was sized while every row said "Waiting".
    for (const EState eState : {EState::Running, EState::Done, EState::Failed, EState::Cancelled,
                                EState::NotStarted, EState::Waiting}) {
        SCOPED_TRACE(CFleetProgressDlg::StateText(eState).toStdString());
        progress.SetState(0, eState);
        EXPECT_GE(pTable->columnWidth(CFleetProgressDlg::COLUMN_STATE),
                  static_cast<const QAbstractItemView*>(pTable)->sizeHintForColumn(
                      CFleetProgressDlg::COLUMN_STATE));
    }

    COpenAddressDlg open(&Frame());
    EXPECT_EQ(open.windowTitle(), Expected({"Open Access Point", "Access Point öffnen"}));
    open.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&open));
    QFont titleFont = open.font();
    titleFont.setBold(true);
    // Beside the title, the title bar's icon and three buttons, each about as wide as the bar
    // is high (its fields alone made it narrower than that in German).
    EXPECT_GE(open.width(),
              QFontMetrics(titleFont).horizontalAdvance(open.windowTitle()) +
                  4 * open.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &open));
}

// A question from the core's string table, in the box the program shows it in, with
// Qt's own buttons in the same language.
TEST_F(ShownLanguage, StringTableMessageBox) {
    const std::unique_ptr<QMessageBox> pBox = m_frontEnd.CreateMessageBox(
        LoadString(IDS_CONFIRM_RESET), LoadString(IDS_CONFIRM_CAPTION), MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(pBox->windowTitle(), Expected({"Please Confirm", "Bitte bestätigen"}));
    EXPECT_EQ(pBox->text(),
              Expected({"The access point will restart, and its stations will lose their "
                        "connection for a short time. Do you want to continue?",
                        "Der Access Point wird neu gestartet, und seine Stationen verlieren "
                        "kurzzeitig die Verbindung. Möchten Sie fortfahren?"}));
    QAbstractButton* pYes = pBox->button(QMessageBox::Yes);
    ASSERT_NE(pYes, nullptr);
    EXPECT_EQ(pYes->text(), Expected({"&Yes", "&Ja"}));
}
