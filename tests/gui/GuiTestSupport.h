// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/GuiFrontEnd.h"
#include "app/MainFrame.h"
#include "app/OrvanAPApp.h"
#include "dialogs/DialogHost.h"
#include "operations/SessionAccess.h"
#include "snmp/SnmpManager.h"
#include "support/MemoryPasswordStore.h"
#include "support/TestSupport.h"
#include "support/qt/ScriptedFileChooser.h"
#include "support/qt/ScriptedGuiFrontEnd.h"
#include "view/OrvanAPView.h"

class QTreeWidgetItem;

namespace orvan::test {

// A manager of its own that reads the simulator's state, apart from the program's.
class CSimReader {
public:
    explicit CSimReader(int nPort);
    // Connects, waiting out a restart (bounded).
    bool Connect(const std::string& strAddress, const std::string& strPassword = "vindle");
    CSnmpManager& Manager() { return *m_pManager; }

    CRecordingFrontEnd m_frontEnd;

private:
    std::unique_ptr<CSnmpManager> m_pManager;
};

// Every GUI test: a settings store of its own in a temporary folder, and a front
// end that shows nothing modal.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program as main() would, pointed at m_nPort (and m_nTftpPort) on loopback.
    void StartApp(const QStringList& extraArgs = {}, const CTimings& timings = FastTimings());
    // Starts the simulator's three access points on m_nPort.
    void StartSim(const std::vector<std::string>& extraArgs = {});

    CMainFrame& Frame() const { return *m_pApp->MainFrame(); }
    COrvanAPView& View() const { return *m_pApp->MainFrame()->View(); }
    // The manager behind the program's session: the tests count and check its requests.
    CSnmpManager& Manager() const { return CSessionAccess::Manager(View().Session()); }
    // The settings file the program writes.
    QString SettingsFile() const;

    // Waits (bounded) for the next discovery cycle not yet waited for to end, and
    // says whether it filled the list with nRows rows.
    bool WaitForList(int nRows, int nTimeoutMs = 10000);
    // The row showing this IP address; -1 if none.
    int RowOf(const std::string& strIp) const;
    QTreeWidgetItem* Item(int nRow) const;
    void Click(int nRow);
    void ClickEmptySpace();
    void DoubleClick(int nRow);
    // Double-clicks a listed access point; a password given answers the prompt that follows.
    void DoubleClickRow(const std::string& strIp, const std::string& strPassword = {});
    // The same, and checks that the access point is now the opened one.
    void OpenRow(const std::string& strIp, const std::string& strPassword = {});

    // The next password prompt gets this password and OK, or Cancel.
    void AnswerPassword(const std::string& strPassword);
    void AnswerAddress(const std::string& strAddress);
    void CancelNextDialog();
    // Messages shown with this text.
    int CountMessages(const std::string& strText) const;

    QTemporaryDir m_settingsDir;
    // $XDG_STATE_HOME of the test: the journal lives in its orvanap/journal.
    QString m_strJournalHome;
    int m_nPort = FreeUdpPort();
    int m_nTftpPort = FreeUdpPort();
    CSimProcess m_sim;
    CScriptedGuiFrontEnd m_frontEnd;
    // The program's remembered passwords (StartApp's default): never the user's keyring.
    CMemoryPasswordStore m_passwordStore;
    IPasswordStore* m_pPasswordStore = &m_passwordStore;
    std::unique_ptr<COrvanAPApp> m_pApp;
    // Discovery cycles ended since the program started, and those waited for.
    int m_nCyclesEnded = 0;
    int m_nCyclesWaited = 0;
};

// The program started against the simulator, its three access points listed.
class ListedGuiTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        StartSim();
        StartApp();
        ASSERT_TRUE(WaitForList(3));
    }
};

} // namespace orvan::test
