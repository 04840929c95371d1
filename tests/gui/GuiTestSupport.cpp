// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTreeWidgetItem>

#include "dialogs/IpAddressCtrl.h"
#include "dialogs/OpenAddressDlg.h"
#include "dialogs/PasswordPromptDlg.h"

namespace orvan::test {

namespace {

// One QApplication for the whole test program, on the offscreen platform unless
// the caller chose another.
class QtEnvironment : public ::testing::Environment {
public:
    // QApplication keeps references to argc and argv for its whole life, so they are static here.
    // The platform variable is set before the application is built because the application reads
    // it when it is constructed.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char szName[] = "test_gui";
        static char* argv[] = {szName, nullptr};
        m_pApplication = std::make_unique<QApplication>(argc, argv);
    }
    // Destroys the application once, after every test has run.
    void TearDown() override { m_pApplication.reset(); }

private:
    std::unique_ptr<QApplication> m_pApplication;
};

// Registering during static initialisation makes gtest call SetUp before the first test. gtest
// owns the environment from then on.
[[maybe_unused]] ::testing::Environment* const g_pQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

// A missing temporary folder stops the test before any settings path is redirected into it.
void GuiTest::SetUp() {
    ASSERT_TRUE(m_settingsDir.isValid());
    // Each test's file dialogs start where the dialog itself would.
    ForgetLastFolders();
    // Never the user's own settings: both scopes and both formats point into the temporary folder.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        // setPath only affects QSettings objects created afterwards, so this must run before
        // StartApp builds the program.
        QSettings::setPath(format, QSettings::UserScope, m_settingsDir.path());
        QSettings::setPath(format, QSettings::SystemScope, m_settingsDir.filePath("system"));
    }
    // Nor the user's journal: every write the program makes keeps its snapshot in here.
    m_strJournalHome = m_settingsDir.filePath(QStringLiteral("state"));
    // Set in this process's own environment, so the program, which is started later in the same
    // process, sees the temporary folder.
    qputenv("XDG_STATE_HOME", m_strJournalHome.toLocal8Bit());
}

// The program shuts down and is destroyed before the simulator is stopped.
void GuiTest::TearDown() {
    if (m_pApp)
        m_pApp->ExitInstance(0);
    m_pApp.reset();
    m_sim.Stop();
}

void GuiTest::StartApp(const QStringList& extraArgs, const CTimings& timings) {
    // m_pPasswordStore points at the in-memory store unless a test repoints it before calling
    // StartApp.
    m_pApp = std::make_unique<COrvanAPApp>(m_frontEnd, timings, TestMibPath(), m_pPasswordStore);
    QStringList args{QStringLiteral("orvanap"),        QStringLiteral("--port"),
                     QString::number(m_nPort),         QStringLiteral("--tftp-port"),
                     QString::number(m_nTftpPort),     QStringLiteral("--discovery-address"),
                     QStringLiteral("127.255.255.255")};
    // A test's own arguments are appended after the fixed loopback ones.
    args << extraArgs;
    ASSERT_TRUE(m_pApp->InitInstance(args));
    // Counted from the start: a short cycle may end before a test begins to wait.
    m_nCyclesEnded = 0;
    m_nCyclesWaited = 0;
    // Only cycles that end after this connection, made once InitInstance has returned, are
    // counted.
    QObject::connect(&View(), &COrvanAPView::DiscoveryFinished, [this] { ++m_nCyclesEnded; });
    // A frame that starts minimised may never be exposed, so being minimised also counts as
    // started.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()) || Frame().isMinimized());
}

void GuiTest::StartSim(const std::vector<std::string>& extraArgs) {
    // The defaults come first, and a test's extra arguments follow them.
    std::vector<std::string> args{"--duration", "120", "--restart-ms", "50"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    ASSERT_TRUE(m_sim.Start(args, m_nPort, m_nTftpPort));
}

QString GuiTest::SettingsFile() const {
    return m_settingsDir.filePath(QStringLiteral("Velmorat/OrvanAP.conf"));
}

// Each successful call consumes one cycle. For example, with 2 ended and 1 waited it returns at
// once and sets waited to 2, so the next call waits for a third cycle. A timeout returns false and
// consumes nothing.
bool GuiTest::WaitForList(int nRows, int nTimeoutMs) {
    if (!QTest::qWaitFor([this] { return m_nCyclesEnded > m_nCyclesWaited; }, nTimeoutMs))
        return false;
    m_nCyclesWaited = m_nCyclesEnded;
    // The row count is checked once per cycle, so a wrong count returns false instead of waiting
    // for a later cycle.
    return View().topLevelItemCount() == nRows;
}

int GuiTest::RowOf(const std::string& strIp) const {
    // Column 2 holds the address text, and the first matching row wins.
    for (int i = 0; i < View().topLevelItemCount(); ++i)
        if (View().topLevelItem(i)->text(2).toStdString() == strIp)
            return i;
    return -1;
}

QTreeWidgetItem* GuiTest::Item(int nRow) const {
    return View().topLevelItem(nRow);
}

void GuiTest::Click(int nRow) {
    const QRect rect = View().visualItemRect(Item(nRow));
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, rect.center());
}

void GuiTest::ClickEmptySpace() {
    // The point is ten pixels in and five above the viewport's bottom edge. The assertion fails
    // the test if a row covers it.
    const QPoint point(10, View().viewport()->height() - 5);
    ASSERT_EQ(View().itemAt(point), nullptr);
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, point);
}

void GuiTest::DoubleClick(int nRow) {
    const QRect rect = View().visualItemRect(Item(nRow));
    // A single click comes first, as the press that begins a real double click.
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, rect.center());
}

void GuiTest::DoubleClickRow(const std::string& strIp, const std::string& strPassword) {
    // The script is queued before the double click so that the prompt it opens finds the script.
    // An empty queue afterwards shows the prompt used it.
    if (!strPassword.empty())
        AnswerPassword(strPassword);
    const int nRow = RowOf(strIp);
    ASSERT_GE(nRow, 0) << strIp;
    DoubleClick(nRow);
    EXPECT_TRUE(m_frontEnd.m_dialogScripts.empty()) << "the prompt was not shown";
}

void GuiTest::OpenRow(const std::string& strIp, const std::string& strPassword) {
    DoubleClickRow(strIp, strPassword);
    // Stops after a fatal failure in DoubleClickRow, such as a row that is not listed.
    if (HasFatalFailure())
        return;
    EXPECT_EQ(View().OpenedAddress(), strIp);
}

void GuiTest::AnswerPassword(const std::string& strPassword) {
    m_frontEnd.m_dialogScripts.push_back([strPassword](QDialog& dialog) {
        // A reference dynamic_cast throws std::bad_cast if the next dialog is of another type.
        auto& prompt = dynamic_cast<CPasswordPromptDlg&>(dialog);
        EXPECT_TRUE(prompt.m_ctlPassword->text().isEmpty());
        prompt.m_ctlPassword->setText(QString::fromStdString(strPassword));
        prompt.accept();
    });
}

void GuiTest::AnswerAddress(const std::string& strAddress) {
    m_frontEnd.m_dialogScripts.push_back([strAddress](QDialog& dialog) {
        auto& dlg = dynamic_cast<COpenAddressDlg&>(dialog);
        const QStringList parts = QString::fromStdString(strAddress).split(QLatin1Char('.'));
        ASSERT_EQ(parts.size(), 4);
        for (int i = 0; i < 4; ++i)
            dlg.m_ctlAddress->Field(i)->setText(parts[i]);
        dlg.accept();
    });
}

void GuiTest::CancelNextDialog() {
    // Rejects the next dialog, whatever its type.
    m_frontEnd.m_dialogScripts.push_back([](QDialog& dialog) { dialog.reject(); });
}

int GuiTest::CountMessages(const std::string& strText) const {
    int nCount = 0;
    for (const auto& message : m_frontEnd.m_shownMessages)
        nCount += message.strText == strText ? 1 : 0;
    return nCount;
}

// --- file dialogs and the simulator's state ----------------------------------------------

CSimReader::CSimReader(int nPort) {
    CNetworkSettings settings;
    settings.nAgentPort = nPort;
    settings.strDiscoveryAddress = "127.255.255.255";
    // Uses its own recording front end and manager, so these requests stay out of the program's
    // session.
    m_pManager = std::make_unique<CSnmpManager>(m_frontEnd, settings, FastTimings(), TestMibPath());
}

bool CSimReader::Connect(const std::string& strAddress, const std::string& strPassword) {
    return ConnectWhenBack(*m_pManager, strAddress, strPassword);
}

} // namespace orvan::test
