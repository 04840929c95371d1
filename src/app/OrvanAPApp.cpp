// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OrvanAPApp.h"

#include <cstdio>

#include <QApplication>
#include <QPixmap>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include "app/AboutDlg.h"
#include "app/AppSettings.h"
#include "app/GuiFrontEnd.h"
#include "app/KeychainPasswordStore.h"
#include "app/MainFrame.h"
#include "dialogs/ScreenFit.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "view/OrvanAPView.h"

namespace orvan {

namespace {
// The longest a --screenshot run waits for its first search before it takes the
// picture anyway.
constexpr int SCREENSHOT_LIMIT_MS = 60000;
// Time for the filled list to be painted before the picture.
constexpr int SCREENSHOT_SETTLE_MS = 300;
// Exit status for a failed picture.
constexpr int EXIT_FAILURE_STATUS = 1;
} // namespace

COrvanAPApp::COrvanAPApp(CGuiFrontEnd& frontEnd, const CTimings& timings, std::string strMibPath,
                         IPasswordStore* pStore)
    : m_frontEnd(frontEnd), m_timings(timings), m_strMibPath(std::move(strMibPath)),
      m_pOwnStore(pStore ? nullptr : std::make_unique<CKeychainPasswordStore>()),
      m_pStore(pStore ? pStore : m_pOwnStore.get()) {}

COrvanAPApp::~COrvanAPApp() = default;

bool COrvanAPApp::InitInstance(const QStringList& args) {
    if (const std::optional<int> nStatus = CommandLineExitStatus(args)) {
        m_nExitCode = *nStatus;
        return false;
    }
    CCommandLine commandLine;
    QString strError;
    ParseCommandLine(args, commandLine, strError);

    QSettings settings(QString::fromLatin1(SETTINGS_COMPANY),
                       QString::fromLatin1(SETTINGS_APPLICATION));
    CNetworkSettings network = ReadNetworkSettings(settings);
    ApplyCommandLine(commandLine, network);

    // The program ends when its main window closes, whatever other windows are open.
    QApplication::setQuitOnLastWindowClosed(false);

    m_pMainFrame =
        std::make_unique<CMainFrame>(m_frontEnd, network, m_timings, *m_pStore, m_strMibPath);
    connect(m_pMainFrame.get(), &CMainFrame::AboutRequested, this, &COrvanAPApp::OnAppAbout);
    connect(m_pMainFrame.get(), &CMainFrame::Closed, this, [this] {
        // Ends the event loop; without one running there is nothing to end.
        if (QThread::currentThread()->loopLevel() > 0)
            QCoreApplication::exit(m_nExitCode);
    });

    m_strScreenshot = commandLine.strScreenshot;
    if (!m_strScreenshot.isEmpty()) {
        // The picture shows the list as filled: after the search, and after the optional
        // columns' reads when they run.
        connect(m_pMainFrame->View(), &COrvanAPView::DiscoveryFinished, this, [this] {
            QTimer::singleShot(SCREENSHOT_SETTLE_MS, this, [this] {
                if (m_pMainFrame && m_pMainFrame->View()->IsInventoryRunning())
                    return;
                TakeScreenshot();
            });
        });
        connect(m_pMainFrame->View(), &COrvanAPView::InventoryFinished, this, [this] {
            QTimer::singleShot(SCREENSHOT_SETTLE_MS, this, &COrvanAPApp::TakeScreenshot);
        });
        QTimer::singleShot(SCREENSHOT_LIMIT_MS, this, &COrvanAPApp::TakeScreenshot);
    }

    // Every dialog and message box opens centred on the main window, wholly on the screen.
    m_pDialogPlacer = std::make_unique<CDialogPlacer>(m_pMainFrame.get());
    QCoreApplication::instance()->installEventFilter(m_pDialogPlacer.get());

    m_pMainFrame->setWindowTitle(QString::fromStdString(LoadString(IDS_APP_TITLE)));
    m_pMainFrame->ActivateFrame();
    return true;
}

int COrvanAPApp::ExitInstance(int nLoopResult) {
    m_pDialogPlacer.reset();
    m_pMainFrame.reset();
    return nLoopResult;
}

void COrvanAPApp::OnAppAbout() {
    CAboutDlg dlg(m_pMainFrame.get());
    m_frontEnd.ExecDialog(dlg);
}

void COrvanAPApp::TakeScreenshot() {
    if (m_bScreenshotTaken || !m_pMainFrame)
        return;
    m_bScreenshotTaken = true;
    const QPixmap picture = m_pMainFrame->grab();
    if (picture.isNull() || !picture.save(m_strScreenshot, "PNG")) {
        std::fprintf(
            stderr, "%s\n",
            qPrintable(tr("orvanap: the picture could not be saved to %1").arg(m_strScreenshot)));
        m_nExitCode = EXIT_FAILURE_STATUS;
    }
    m_pMainFrame->close();
}

} // namespace orvan
