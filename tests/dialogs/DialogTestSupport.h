// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogHost.h"
#include "operations/SessionAccess.h"
#include "snmp/ApTypes.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"
#include "support/qt/ScriptedFileChooser.h"
#include "support/qt/SessionSupport.h"

class QApplication;
class QComboBox;
class QWidget;

// What the dialog tests share: the application object, a scripted file chooser,
// a host that records help requests and runs nested dialogs by script, and
// fixtures with a session (opened on nothing, or beside a running simulator).

namespace orvan::test {

QApplication& TestApplication();

using DialogScript = std::function<int(QDialog&)>;

// A host for the dialogs under test. Nested dialogs run through the scripts in
// order; without one they are rejected at once, so nothing ever waits on a window.
class CTestHost {
public:
    CDialogHost Host();

    std::vector<unsigned> m_helpTopics;
    std::shared_ptr<CScriptedFileChooser> m_pChooser = std::make_shared<CScriptedFileChooser>();
    std::deque<DialogScript> m_scripts;
    std::vector<std::string> m_runDialogs;
};

// A session with short timings, with nothing open, and a recording front end.
struct DialogFixture : ::testing::Test {
    int m_nPort = FreeUdpPort();
    int m_nTftpPort = FreeUdpPort();
    CRecordingFrontEnd m_frontEnd;
    CTestHost m_host;
    std::unique_ptr<CSession> m_pSession;

    void SetUp() override;
    CNetworkSettings Settings() const;
    CSession& Session() { return *m_pSession; }
    // The manager behind the session: the tests count and check its requests.
    CSnmpManager& Manager() { return CSessionAccess::Manager(*m_pSession); }
    // The messages shown so far with this text.
    int CountShown(unsigned nTextId) const;
    bool Shown(unsigned nTextId) const { return CountShown(nTextId) > 0; }
};

// The same beside orvanap-sim (127.0.0.2 firmware 1.3, .3 1.4b.2, .4 2.0, password "vindle").
struct SimFixture : DialogFixture {
    CSimProcess m_sim;

    void SetUp() override;
    // Opens the session, waiting out a restart (bounded).
    bool Reconnect(const std::string& strAddress, const std::string& strPassword = "vindle");
    CAPConfig ReadConfig();
};

// Selects an entry of a list as the user would.
void Choose(QComboBox* pCombo, int nIndex);

// The texts the checks compare with are English: false while pictures are taken in the
// language of another locale (ORVANAP_SCREENSHOT_DIR set, LANG=de_DE.UTF-8).
bool ShownInEnglish();

// With ORVANAP_SCREENSHOT_DIR set, shows the dialog and saves a picture of it there.
void SaveScreenshot(QWidget& dialog, const std::string& strFileName);

} // namespace orvan::test
