// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include <QObject>
#include <QString>
#include <QStringList>

#include "common/Timings.h"

namespace orvan {

class CDialogPlacer;
class IPasswordStore;
class CGuiFrontEnd;
class CMainFrame;

// The application: reads the settings and the command line, creates the main window,
// and ends the program when the window closes. There is no document: the access points
// hold all state, and the list is the view's.
class COrvanAPApp : public QObject {
    Q_OBJECT
public:
    // pStore: where remembered passwords are kept; null: the desktop's keyring.
    explicit COrvanAPApp(CGuiFrontEnd& frontEnd, const CTimings& timings = DefaultTimings(),
                         std::string strMibPath = {}, IPasswordStore* pStore = nullptr);
    ~COrvanAPApp() override;

    // Start-up. False when the program is not to run on: ExitCode() then says
    // with which status (0 after --help or --version).
    bool InitInstance(const QStringList& args);
    // Clean-up after the event loop; returns the program's exit status.
    int ExitInstance(int nLoopResult);
    int ExitCode() const { return m_nExitCode; }

    void OnAppAbout();

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }

private:
    void TakeScreenshot();

    CGuiFrontEnd& m_frontEnd;
    CTimings m_timings;
    std::string m_strMibPath;
    std::unique_ptr<IPasswordStore> m_pOwnStore;
    IPasswordStore* m_pStore;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<CDialogPlacer> m_pDialogPlacer;
    QString m_strScreenshot;
    bool m_bScreenshotTaken = false;
    int m_nExitCode = 0;
};

} // namespace orvan
