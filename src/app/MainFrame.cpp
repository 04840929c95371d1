// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainFrame.h"

#include <algorithm>
#include <array>

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include "app/AppSettings.h"
#include "app/GuiFrontEnd.h"
#include "app/HelpWindow.h"
#include "app/Resources.h"
#include "res/resource.h"
#include "view/OrvanAPView.h"

namespace orvan {

namespace {

// One command of the menus and the toolbar.
struct CCommandInfo {
    // The command's id: the key in m_actions, the number in the action's object name, and what
    // OnCommand receives when the action is triggered.
    unsigned nId;
    // Marked with QT_TRANSLATE_NOOP under the context orvan::CMainFrame, so that tr() in
    // CreateCommands finds their translations.
    const char* szMenuText;
    const char* szToolTip;
    const char* szStatusTip;
    const char* szShortcut; // portable text form, empty for none
    const char* szIcon;     // under :/icons/, empty for none
};

// Each entry becomes one QAction. The menus, the row menu and the toolbar all share that action by
// id, so enabling or disabling it changes every place it appears. Every id that kMenus, kRowMenu
// and kToolBar list has an entry here.
constexpr std::array kCommands{
    CCommandInfo{ID_FILE_NEW, QT_TRANSLATE_NOOP("orvan::CMainFrame", "&New"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "New list"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Empty the list of access points"),
                 "Ctrl+N", ""},
    CCommandInfo{ID_CLEAR_LIST, QT_TRANSLATE_NOOP("orvan::CMainFrame", "&Clear List"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Clear the list"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Empty the list of access points"),
                 "Ctrl+L", "clear.png"},
    CCommandInfo{
        ID_REFRESH, QT_TRANSLATE_NOOP("orvan::CMainFrame", "&Refresh"),
        QT_TRANSLATE_NOOP("orvan::CMainFrame", "Search again"),
        QT_TRANSLATE_NOOP("orvan::CMainFrame", "Search the network for access points again"), "F5",
        "refresh.png"},
    CCommandInfo{ID_OPEN_ACCESS_POINT,
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "&Open Access Point..."),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Open the access point"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame",
                                   "Open the selected access point, or one at an address you type"),
                 "Ctrl+O", "open.png"},
    CCommandInfo{ID_SETTINGS, QT_TRANSLATE_NOOP("orvan::CMainFrame", "&Settings..."),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Access point settings"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame",
                                   "Show and change the settings of the opened access point"),
                 "Ctrl+E", "settings.png"},
    CCommandInfo{ID_FIRMWARE_UPGRADE,
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "&Firmware Upgrade..."),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Upgrade the firmware"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame",
                                   "Send a new firmware image to the opened access point"),
                 "Ctrl+U", "upgrade.png"},
    CCommandInfo{ID_MAC_ACCESS_CONTROL,
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "&MAC Access Control..."),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "MAC access control"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame",
                                   "Choose the stations the opened access point accepts"),
                 "Ctrl+M", "mac.png"},
    CCommandInfo{
        ID_CHANGE_PASSWORD, QT_TRANSLATE_NOOP("orvan::CMainFrame", "Change &Password..."),
        QT_TRANSLATE_NOOP("orvan::CMainFrame", "Change the password"),
        QT_TRANSLATE_NOOP("orvan::CMainFrame", "Give the opened access point a new password"),
        "Ctrl+P", "password.png"},
    CCommandInfo{ID_FORGET_PASSWORD, QT_TRANSLATE_NOOP("orvan::CMainFrame", "For&get Password"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Forget the remembered password"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame",
                                   "Remove the access point's password from the keyring"),
                 "", ""},
    CCommandInfo{ID_BACKUP, QT_TRANSLATE_NOOP("orvan::CMainFrame", "&Back Up Settings..."),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Back up the settings"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame",
                                   "Save the settings of the opened access point to a file"),
                 "Ctrl+B", "backup.png"},
    CCommandInfo{
        ID_RESTORE, QT_TRANSLATE_NOOP("orvan::CMainFrame", "Res&tore Settings..."),
        QT_TRANSLATE_NOOP("orvan::CMainFrame", "Restore the settings"),
        QT_TRANSLATE_NOOP("orvan::CMainFrame",
                          "Write settings saved in a file back to the opened access point"),
        "Ctrl+R", "restore.png"},
    CCommandInfo{ID_HISTORY, QT_TRANSLATE_NOOP("orvan::CMainFrame", "&History..."),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "History of changes"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame",
                                   "List the changes written to the opened access point, compare "
                                   "them with it and restore one"),
                 "Ctrl+H", ""},
    CCommandInfo{ID_APPLY_TEMPLATE,
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "&Apply Settings to Selected..."),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Apply settings to the selected"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame",
                                   "Write the same settings to every selected access point"),
                 "Ctrl+T", ""},
    CCommandInfo{ID_LOAD_DEFAULTS, QT_TRANSLATE_NOOP("orvan::CMainFrame", "Load &Defaults..."),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Load factory defaults"),
                 QT_TRANSLATE_NOOP(
                     "orvan::CMainFrame",
                     "Replace every setting of the opened access point by its factory default"),
                 "", "defaults.png"},
    CCommandInfo{
        ID_RESET_ACCESS_POINT, QT_TRANSLATE_NOOP("orvan::CMainFrame", "R&eset Access Point..."),
        QT_TRANSLATE_NOOP("orvan::CMainFrame", "Reset the access point"),
        QT_TRANSLATE_NOOP("orvan::CMainFrame", "Restart the opened access point"), "", "reset.png"},
    CCommandInfo{ID_HELP, QT_TRANSLATE_NOOP("orvan::CMainFrame", "&Help Topics"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Help"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Open the manual"), "F1", "help.png"},
    CCommandInfo{ID_APP_ABOUT, QT_TRANSLATE_NOOP("orvan::CMainFrame", "&About OrvanAP..."),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "About OrvanAP"),
                 QT_TRANSLATE_NOOP("orvan::CMainFrame", "Show the program's version"), "",
                 "about.png"},
};

// Menus: 0 is a separator; trailing zeros fill the row.
struct CMenuInfo {
    // Translated through tr() when the menu is added to the menu bar.
    const char* szTitle;
    // Sixteen slots. The Access Point row fills fifteen; shorter rows are padded with zeros, which
    // CreateCommands skips because it adds a separator only before a nonzero id.
    std::array<unsigned, 16> ids;
    // When set, CreateCommands also adds the journal checkbox after the toolbar item.
    bool bToolBarSwitch; // ends with the item that shows or hides the toolbar
};
// Added to the menu bar after File, in this order.
constexpr std::array kMenus{
    CMenuInfo{QT_TRANSLATE_NOOP("orvan::CMainFrame", "&View"), {ID_REFRESH, ID_CLEAR_LIST}, true},
    CMenuInfo{QT_TRANSLATE_NOOP("orvan::CMainFrame", "&Access Point"),
              {ID_OPEN_ACCESS_POINT, ID_FORGET_PASSWORD, 0, ID_SETTINGS, ID_MAC_ACCESS_CONTROL,
               ID_CHANGE_PASSWORD, ID_FIRMWARE_UPGRADE, ID_APPLY_TEMPLATE, 0, ID_BACKUP, ID_RESTORE,
               ID_HISTORY, 0, ID_LOAD_DEFAULTS, ID_RESET_ACCESS_POINT},
              false},
    CMenuInfo{QT_TRANSLATE_NOOP("orvan::CMainFrame", "&Help"), {ID_HELP, 0, ID_APP_ABOUT}, false},
};

// The menu of a row: what works on the row the pointer is on.
constexpr std::array kRowMenu{ID_OPEN_ACCESS_POINT, ID_FORGET_PASSWORD, 0u,
                              ID_SETTINGS,          ID_BACKUP,          ID_RESTORE};

// A 0 becomes a toolbar separator. The other ids reuse the menus' actions.
constexpr std::array kToolBar{ID_CLEAR_LIST,
                              ID_REFRESH,
                              ID_OPEN_ACCESS_POINT,
                              0u,
                              ID_SETTINGS,
                              ID_MAC_ACCESS_CONTROL,
                              ID_CHANGE_PASSWORD,
                              ID_FIRMWARE_UPGRADE,
                              0u,
                              ID_BACKUP,
                              ID_RESTORE,
                              0u,
                              ID_LOAD_DEFAULTS,
                              ID_RESET_ACCESS_POINT,
                              0u,
                              ID_HELP,
                              ID_APP_ABOUT};

} // namespace

// m_session is built in the initialiser list before the body runs. The view, the journal checkbox
// and SetJournalEnabled all use it.
CMainFrame::CMainFrame(CGuiFrontEnd& frontEnd, const CNetworkSettings& settings,
                       const CTimings& timings, IPasswordStore& store,
                       const std::string& strMibPath, QWidget* pParent)
    : CPersistentFrame(pParent), m_session(frontEnd, settings, timings, strMibPath) {
    // Must run before any ":/icons/" path is loaded: the window icon here and the action icons in
    // CreateCommands.
    InitResources();
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/orvanap.png")));
    // The front end's message boxes are owned by this window from now on.
    frontEnd.SetMainWindow(this);
    {
        // Read before CreateCommands, which sets the journal checkbox from m_session.Journal().
        QSettings stored(QString::fromLatin1(SETTINGS_COMPANY),
                         QString::fromLatin1(SETTINGS_APPLICATION));
        m_session.SetJournal(ReadJournalSettings(stored));
        ReadLastFolders(stored);
    }

    // The view runs its dialogs through frontEnd.ExecDialog, so a CGuiFrontEnd subclass that
    // answers dialogs answers the view's as well. frontEnd is captured by reference and must
    // outlive the view.
    m_pView = new COrvanAPView(
        frontEnd, [&frontEnd](QDialog& dialog) { return frontEnd.ExecDialog(dialog); }, m_session,
        this);
    m_pView->SetMibPath(strMibPath);
    m_pView->SetPasswordStore(store);
    setCentralWidget(m_pView);
    CreateCommands();

    // Holds the view's status text. It has stretch 1 and fills the bar; the Cancel button added
    // with addPermanentWidget sits at the right.
    m_wndStatusBar = new QLabel(this);
    m_wndStatusBar->setObjectName(QStringLiteral("statusPane"));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->addWidget(m_wndStatusBar, 1);
    // Ends the wait for an access point, as Esc does; shown only during such a wait.
    auto* pCancel = new QPushButton(tr("Cancel"), this);
    pCancel->setObjectName(QStringLiteral("cancelWaitButton"));
    pCancel->setToolTip(tr("Stop waiting for the access point (Esc)"));
    // Clicking it leaves keyboard focus where it was.
    pCancel->setFocusPolicy(Qt::NoFocus);
    statusBar()->addPermanentWidget(pCancel);
    // From here on the front end shows waits in this bar and shows or hides pCancel.
    frontEnd.SetWaitDisplay(statusBar(), pCancel);

    connect(m_pView, &COrvanAPView::StatusText, this, &CMainFrame::SetStatusText);
    connect(m_pView, &COrvanAPView::CommandStateChanged, this, &CMainFrame::UpdateCommandUI);
    connect(m_pView, &COrvanAPView::HelpRequested, this, &CMainFrame::ShowHelp);
    // Enabled states are refreshed just before the popup, so each item matches the view at that
    // moment.
    connect(m_pView, &COrvanAPView::RowMenuRequested, this, [this](const QPoint& globalPos) {
        UpdateCommandUI();
        m_pRowMenu->popup(globalPos);
    });
    // Runs before the saved columns are applied. ShowColumnKeys is called before ColumnsChanged is
    // connected, so restoring the columns cannot trigger a write of them.
    m_pView->OnInitialUpdate();
    {
        QSettings stored(QString::fromLatin1(SETTINGS_COMPANY),
                         QString::fromLatin1(SETTINGS_APPLICATION));
        // With no stored columns, the view keeps the columns OnInitialUpdate set up.
        if (const std::optional<QStringList> columns = ReadListColumns(stored))
            m_pView->ShowColumnKeys(*columns);
    }
    // The columns chosen are those of the next start too.
    connect(m_pView, &COrvanAPView::ColumnsChanged, this, [this] {
        QSettings stored(QString::fromLatin1(SETTINGS_COMPANY),
                         QString::fromLatin1(SETTINGS_APPLICATION));
        WriteListColumns(stored, m_pView->ShownColumnKeys());
    });
    // Sets every action's enabled state for the starting view.
    UpdateCommandUI();
}

// Worked example: the list needs 600 pixels and a toolbar docked at the left takes 40, so the
// result is 640 wide. With the toolbar at the top the extra is only the frame margins. std::max
// keeps the extra from going below zero.
QSize CMainFrame::FirstStartSize() {
    const int nList = m_pView->WidthForColumns();
    const QSize size = CPersistentFrame::FirstStartSize();
    // Laid out once at that width, to learn what the window puts beside the list (a toolbar
    // docked at a side).
    resize(nList, size.height());
    // Lays the window out at once, so m_pView->width() reflects the resize.
    if (layout())
        layout()->activate();
    return QSize(nList + std::max(0, width() - m_pView->width()), size.height());
}

CMainFrame::~CMainFrame() {
    // The list goes before the session it works with.
    delete m_pView;
    m_pView = nullptr;
}

void CMainFrame::CreateCommands() {
    for (const CCommandInfo& command : kCommands) {
        // Parented to the frame, so each action is deleted with it.
        auto* pAction = new QAction(tr(command.szMenuText), this);
        pAction->setObjectName(QStringLiteral("command%1").arg(command.nId));
        const QString strShortcut = QString::fromLatin1(command.szShortcut);
        QString strToolTip = tr(command.szToolTip);
        if (!strShortcut.isEmpty()) {
            // The shortcut is parsed from its portable text. The tooltip shows it in native text,
            // for example "New list (Ctrl+N)".
            pAction->setShortcut(QKeySequence(strShortcut));
            strToolTip +=
                QStringLiteral(" (%1)").arg(pAction->shortcut().toString(QKeySequence::NativeText));
        }
        pAction->setToolTip(strToolTip);
        pAction->setStatusTip(tr(command.szStatusTip));
        if (command.szIcon[0] != '\0')
            pAction->setIcon(
                QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(command.szIcon)));
        const unsigned nId = command.nId;
        // The id is captured by value; triggering the action leads to OnCommand(nId).
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        m_actions[nId] = pAction;
    }

    m_wndToolBar = new QToolBar(tr("Toolbar"), this);
    // The toolbar's name is the key of its saved layout.
    m_wndToolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_wndToolBar->setIconSize(QSize(24, 24));
    for (unsigned nId : kToolBar) {
        if (nId == 0)
            m_wndToolBar->addSeparator();
        else
            m_wndToolBar->addAction(m_actions[nId]);
    }
    // Its saved layout can later move it to another dock area.
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);

    m_pRowMenu = new QMenu(this);
    m_pRowMenu->setObjectName(QStringLiteral("rowMenu"));
    for (unsigned nId : kRowMenu) {
        if (nId == 0)
            m_pRowMenu->addSeparator();
        else
            m_pRowMenu->addAction(m_actions[nId]);
    }

    QMenu* pFile = menuBar()->addMenu(tr("&File"));
    pFile->addAction(m_actions[ID_FILE_NEW]);
    pFile->addSeparator();
    // Exit is not in kCommands and so not in m_actions: UpdateCommandUI never disables it, and
    // Action() returns null for it.
    QAction* pExit = pFile->addAction(tr("E&xit"));
    pExit->setObjectName(QStringLiteral("commandExit"));
    pExit->setShortcut(QKeySequence::Quit);
    pExit->setStatusTip(tr("Close the program"));
    connect(pExit, &QAction::triggered, this, &QWidget::close);

    for (const CMenuInfo& menu : kMenus) {
        QMenu* pMenu = menuBar()->addMenu(tr(menu.szTitle));
        // A 0 adds a separator only when the next entry is nonzero. For example, in the Help row
        // {ID_HELP, 0, ID_APP_ABOUT, 0, ...} index 1 adds one, while the trailing zeros add
        // nothing.
        for (std::size_t i = 0; i < menu.ids.size(); ++i) {
            if (menu.ids[i] != 0)
                pMenu->addAction(m_actions[menu.ids[i]]);
            else if (i + 1 < menu.ids.size() && menu.ids[i + 1] != 0)
                pMenu->addSeparator();
        }
        if (menu.bToolBarSwitch) {
            pMenu->addSeparator();
            // The toolbar's own toggle action, given a menu text and status tip and placed in this
            // menu.
            QAction* pToggle = m_wndToolBar->toggleViewAction();
            pToggle->setText(tr("&Toolbar"));
            pToggle->setStatusTip(tr("Show or hide the toolbar"));
            pMenu->addAction(pToggle);
            // Every write keeps a snapshot of what it replaces unless this is off.
            m_pJournalAction = pMenu->addAction(tr("Keep a &Journal of Changes"));
            m_pJournalAction->setObjectName(QStringLiteral("commandJournal"));
            m_pJournalAction->setCheckable(true);
            // Checked before toggled is connected, so setting the initial state does not call
            // SetJournalEnabled.
            m_pJournalAction->setChecked(m_session.Journal().m_bEnabled);
            m_pJournalAction->setStatusTip(
                tr("Save what an access point held before each change, for its history"));
            connect(m_pJournalAction, &QAction::toggled, this, &CMainFrame::SetJournalEnabled);
        }
    }
}

// Changes only the enabled flag and keeps the journal's other settings. The flag is written at
// once to the same settings store the constructor reads.
void CMainFrame::SetJournalEnabled(bool bEnabled) {
    CJournalSettings journal = m_session.Journal();
    journal.m_bEnabled = bEnabled;
    m_session.SetJournal(journal);
    QSettings stored(QString::fromLatin1(SETTINGS_COMPANY),
                     QString::fromLatin1(SETTINGS_APPLICATION));
    WriteJournalEnabled(stored, bEnabled);
}

// Returns null for an id that has no action here, Exit's included.
QAction* CMainFrame::Action(unsigned nId) const {
    const auto it = m_actions.find(nId);
    return it == m_actions.end() ? nullptr : it->second;
}

// Each action asks the view whether its command is enabled. Returns early once m_pView is null, as
// it is after the destructor.
void CMainFrame::UpdateCommandUI() {
    if (!m_pView)
        return;
    for (const auto& [nId, pAction] : m_actions)
        pAction->setEnabled(m_pView->IsCommandEnabled(nId));
}

// About goes out as a signal and never reaches the view. Every other id is passed to the view.
void CMainFrame::OnCommand(unsigned nId) {
    if (nId == ID_APP_ABOUT) {
        emit AboutRequested();
        return;
    }
    if (m_pView)
        m_pView->OnCommand(nId);
}

void CMainFrame::SetStatusText(const QString& strText) {
    m_wndStatusBar->setText(strText);
    // repaint, not update: the label is painted at once, so the text shows even while a request
    // keeps the event loop from running.
    m_wndStatusBar->repaint();
}

QString CMainFrame::StatusText() const {
    return m_wndStatusBar->text();
}

CHelpWindow* CMainFrame::HelpWindow() const {
    return m_pHelpWindow.data();
}

// Created on first use as a child of the frame and then reused. The QPointer becomes null if the
// window is destroyed, and a new one is made next time.
void CMainFrame::ShowHelp(unsigned nTopic) {
    if (!m_pHelpWindow)
        m_pHelpWindow = new CHelpWindow(this);
    m_pHelpWindow->ShowTopic(nTopic);
}

// Saves the placement and last folders, then closes the manual. The close is always accepted, and
// Closed is emitted last.
void CMainFrame::closeEvent(QCloseEvent* pEvent) {
    SavePlacement();
    {
        QSettings stored(QString::fromLatin1(SETTINGS_COMPANY),
                         QString::fromLatin1(SETTINGS_APPLICATION));
        WriteLastFolders(stored);
    }
    if (m_pHelpWindow)
        m_pHelpWindow->close();
    pEvent->accept();
    emit Closed();
}

} // namespace orvan
