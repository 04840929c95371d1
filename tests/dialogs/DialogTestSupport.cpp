// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLocale>
#include <QTest>

#include "app/Translations.h"
#include "operations/Settings.h"
#include "res/StringTable.h"

namespace orvan::test {

namespace {
// Set once, while the application is built; it stays false unless a screenshot folder is set and
// the locale is neither English nor C.
bool g_bTranslated = false;
} // namespace

bool ShownInEnglish() {
    // Building the application first sets the flag, so a caller that asks before any other test
    // touched Qt still gets the right answer.
    TestApplication();
    return !g_bTranslated;
}

QApplication& TestApplication() {
    // QApplication keeps references to argc and argv, so both must be statics that outlive it.
    static int s_nArgc = 1;
    static char s_szName[] = "test_dialogs";
    static char* s_argv[] = {s_szName, nullptr};
    // Never destroyed: Qt's own statics go first at exit.
    static QApplication* s_pApp = [] {
        // The lambda runs only on the first call; every later call returns the same application.
        auto* pApp = new QApplication(s_nArgc, s_argv);
        // Pictures for the manual are taken in the language of the locale, as the program
        // shows itself; the tests' checks are written in English.
        const char* szFolder = std::getenv("ORVANAP_SCREENSHOT_DIR");
        if (szFolder && *szFolder) {
            InstallTranslations();
            g_bTranslated =
                QLocale().language() != QLocale::English && QLocale().language() != QLocale::C;
        }
        return pApp;
    }();
    return *s_pApp;
}

// The callbacks capture this, so the CTestHost must outlive every dialog given this host.
CDialogHost CTestHost::Host() {
    CDialogHost host;
    host.fnHelp = [this](unsigned nTopic) { m_helpTopics.push_back(nTopic); };
    host.pFileChooser = m_pChooser;
    host.fnRunDialog = [this](QDialog& dialog) {
        // metaObject gives the dialog's most derived Qt class name, the one the tests compare.
        m_runDialogs.push_back(dialog.metaObject()->className());
        if (m_scripts.empty()) {
            // Without a script the dialog is marked Rejected and Rejected returned, the same as a
            // user's Cancel, and no window is shown.
            dialog.setResult(QDialog::Rejected);
            return static_cast<int>(QDialog::Rejected);
        }
        // The script is taken off the queue before it runs, so one that opens another nested
        // dialog reaches the next script instead of itself.
        DialogScript script = std::move(m_scripts.front());
        m_scripts.pop_front();
        return script(dialog);
    };
    return host;
}

void DialogFixture::SetUp() {
    // The application must exist before the session or any widget is made.
    TestApplication();
    // Each test's file dialogs start where the dialog itself would.
    ForgetLastFolders();
    // The session is built on this fixture's own ports and the short timings, and has nothing
    // open.
    m_pSession = std::make_unique<CSession>(m_frontEnd, Settings(), FastTimings(), TestMibPath());
}

CNetworkSettings DialogFixture::Settings() const {
    CNetworkSettings settings;
    settings.nAgentPort = m_nPort;
    settings.nTftpPort = m_nTftpPort;
    settings.strDiscoveryAddress = "127.255.255.255";
    return settings;
}

int DialogFixture::CountShown(unsigned nTextId) const {
    // Only messages whose whole text equals the loaded string are counted; a message that merely
    // starts with it is not.
    const std::string strText = LoadString(nTextId);
    int nCount = 0;
    for (const CShownMessage& message : m_frontEnd.m_messages)
        nCount += message.strText == strText ? 1 : 0;
    return nCount;
}

void SimFixture::SetUp() {
    DialogFixture::SetUp();
    // ASSERT in SetUp ends the test when the simulator does not start.
    ASSERT_TRUE(m_sim.Start({"--duration", "120", "--restart-ms", "300"}, m_nPort, m_nTftpPort));
}

bool SimFixture::Reconnect(const std::string& strAddress, const std::string& strPassword) {
    return OpenWhenBack(*m_pSession, strAddress, strPassword);
}

CAPConfig SimFixture::ReadConfig() {
    const CSettingsOutcome read = ReadSettings(*m_pSession);
    // EXPECT rather than ASSERT because a value must be returned; after a failed read the caller
    // still gets whatever m_config holds.
    EXPECT_TRUE(read.m_bOk) << read.m_eFailure;
    return read.m_config;
}

void Choose(QComboBox* pCombo, int nIndex) {
    pCombo->setCurrentIndex(nIndex);
}

void SaveScreenshot(QWidget& dialog, const std::string& strFileName) {
    // Without the folder set nothing is shown or saved, so ordinary runs skip this.
    const char* szFolder = std::getenv("ORVANAP_SCREENSHOT_DIR");
    if (!szFolder || !*szFolder)
        return;
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    // Let layouts settle and the first paint finish.
    QTest::qWait(200);
    const std::filesystem::path path = std::filesystem::path(szFolder) / strFileName;
    // grab renders the widget itself, and save picks the image format from the file name's suffix.
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(path.string()))) << path;
}

} // namespace orvan::test
