// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include <QPointer>

#include "app/PersistentFrame.h"
#include "common/NetworkSettings.h"
#include "common/Timings.h"
#include "operations/Session.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace orvan {

class IPasswordStore;
class CGuiFrontEnd;
class CHelpWindow;
class COrvanAPView;

// The main window: menus, toolbar, a one-pane status bar, the access point list,
// and the session every command goes through.
class CMainFrame : public CPersistentFrame {
    Q_OBJECT
public:
    // store: where the list's remembered passwords are kept, for the frame's whole life.
    CMainFrame(CGuiFrontEnd& frontEnd, const CNetworkSettings& settings, const CTimings& timings,
               IPasswordStore& store, const std::string& strMibPath = {},
               QWidget* pParent = nullptr);
    ~CMainFrame() override;

    // Pane 0 of the status bar, repainted at once.
    void SetStatusText(const QString& strText);
    QString StatusText() const;

    COrvanAPView* View() const { return m_pView; }
    // The menu and toolbar action of a command; nullptr for a command not shown.
    QAction* Action(unsigned nId) const;
    QToolBar* ToolBar() const { return m_wndToolBar; }
    CHelpWindow* HelpWindow() const;

    // Reads every command's enable flag from the view.
    void UpdateCommandUI();
    // Runs a command as its menu item would.
    void OnCommand(unsigned nId);
    void ShowHelp(unsigned nTopic);
    // View > Keep a Journal of Changes: the session's journal and the stored setting.
    void SetJournalEnabled(bool bEnabled);
    QAction* JournalAction() const { return m_pJournalAction; }
    // The menu of a row, opened by the right mouse button or the menu key.
    QMenu* RowMenu() const { return m_pRowMenu; }

    // The link to the access points, for the whole run.
    CSession m_session;

signals:
    void AboutRequested();
    // The window was closed by the user (or close()); the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    // Wide enough for every shown column of the list.
    QSize FirstStartSize() override;

private:
    void CreateCommands();

    QLabel* m_wndStatusBar = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    COrvanAPView* m_pView = nullptr;
    std::map<unsigned, QAction*> m_actions;
    QPointer<CHelpWindow> m_pHelpWindow;
    QAction* m_pJournalAction = nullptr;
    QMenu* m_pRowMenu = nullptr;
};

} // namespace orvan
