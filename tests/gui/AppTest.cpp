#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "GuiTestSupport.h"
#include "app/AppSettings.h"
#include "app/HelpWindow.h"
#include "res/resource.h"

using namespace orvan;
using namespace orvan::test;

TEST(CommandLine, OptionsAndTheirChecks) {
    struct {
        QStringList args;
        bool bOk;
        std::optional<int> nPort;
        std::optional<std::string> strAddress;
    } const cases[] = {
        {{}, true, {}, {}},
        {{"--port", "16100", "--discovery-address", "127.255.255.255"},
         true,
         16100,
         "127.255.255.255"},
        {{"--port=65535"}, true, 65535, {}},
        {{"--port", "0"}, false, {}, {}},
        {{"--port", "65536"}, false, {}, {}},
        {{"--port", "16x"}, false, {}, {}},
        {{"--discovery-address", "127.255.255"}, false, {}, {}},
        {{"--discovery-address", "localhost"}, false, {}, {}},
        {{"--colour", "red"}, false, {}, {}},
        {{"stray"}, false, {}, {}},
    };
    for (const auto& c : cases) {
        CCommandLine commandLine;
        QString strError;
        const bool bOk = ParseCommandLine(QStringList{QStringLiteral("orvanap")} + c.args,
                                          commandLine, strError);
        EXPECT_EQ(bOk, c.bOk) << c.args.join(' ').toStdString();
        if (!c.bOk) {
            EXPECT_FALSE(strError.isEmpty());
            continue;
        }
        EXPECT_EQ(commandLine.nPort, c.nPort);
        EXPECT_EQ(commandLine.strDiscoveryAddress, c.strAddress);
    }
}

using AppTest = GuiTest;

TEST_F(AppTest, NetworkSettingsComeFromTheStoreAndTheCommandLineWins) {
    {
        QSettings settings(QStringLiteral("Velmorat"), QStringLiteral("OrvanAP"));
        EXPECT_TRUE(settings.fileName().startsWith(m_settingsDir.path()));
        const CNetworkSettings defaults = ReadNetworkSettings(settings);
        EXPECT_EQ(defaults.nAgentPort, 161);
        EXPECT_EQ(defaults.strDiscoveryAddress, "255.255.255.255");
        EXPECT_EQ(defaults.strDefaultCommunity, "vindle");
        EXPECT_EQ(defaults.strDiscoveryCommunity, "public");

        settings.setValue(QStringLiteral("Network/AgentPort"), 1161);
        settings.setValue(QStringLiteral("Network/DiscoveryAddress"), "127.255.255.255");
        settings.setValue(QStringLiteral("Network/DefaultCommunity"), "other");
        settings.setValue(QStringLiteral("Network/DiscoveryCommunity"), "reader");
        const CNetworkSettings stored = ReadNetworkSettings(settings);
        EXPECT_EQ(stored.nAgentPort, 1161);
        EXPECT_EQ(stored.strDiscoveryAddress, "127.255.255.255");
        EXPECT_EQ(stored.strDefaultCommunity, "other");
        EXPECT_EQ(stored.strDiscoveryCommunity, "reader");

        // Unusable values keep their defaults.
        settings.setValue(QStringLiteral("Network/AgentPort"), 70000);
        settings.setValue(QStringLiteral("Network/DiscoveryAddress"), "everyone");
        const CNetworkSettings bad = ReadNetworkSettings(settings);
        EXPECT_EQ(bad.nAgentPort, 161);
        EXPECT_EQ(bad.strDiscoveryAddress, "255.255.255.255");
        settings.setValue(QStringLiteral("Network/DiscoveryAddress"), "127.255.255.255");
    }
    // The manager gets the command line's port over the stored one.
    StartApp();
    EXPECT_EQ(View().Snmp()->Settings().nAgentPort, m_nPort);
    EXPECT_EQ(View().Snmp()->Settings().strDefaultCommunity, "other");
}

TEST_F(AppTest, HelpOpensTheMainTopicBesideTheWindow) {
    StartApp();
    Frame().Action(ID_HELP)->trigger();
    CHelpWindow* pHelp = Frame().HelpWindow();
    ASSERT_NE(pHelp, nullptr);
    EXPECT_TRUE(pHelp->isVisible());
    EXPECT_FALSE(pHelp->isModal());
    EXPECT_EQ(pHelp->Browser()->source(), HelpTopicUrl(IDH_MAIN));
    EXPECT_EQ(HelpTopicUrl(IDH_MAIN).toString().toStdString(), "qrc:/manual/main-window.html");
    EXPECT_EQ(HelpTopicUrl(9999).toString().toStdString(), "qrc:/manual/index.html");
    EXPECT_TRUE(
        pHelp->Browser()->toPlainText().contains(QStringLiteral("Opening an access point")));
    // Closing the main window takes the manual with it.
    Frame().close();
    EXPECT_FALSE(pHelp->isVisible());
}

TEST_F(AppTest, ManualLinksLeadToItsOwnPages) {
    StartApp();
    const QRegularExpression href(QStringLiteral("(?:href|src)=\"([^\"#]+)"));
    for (const char* szPage : {"index.html", "main-window.html", "settings.html"}) {
        QFile page(QStringLiteral(":/manual/") + QString::fromLatin1(szPage));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << szPage;
        const QString strText = QString::fromUtf8(page.readAll());
        for (auto it = href.globalMatch(strText); it.hasNext();) {
            const QString strTarget = it.next().captured(1);
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/manual/") + strTarget))
                << szPage << " -> " << strTarget.toStdString();
        }
    }
}

TEST_F(AppTest, AboutIsAModalBox) {
    StartApp();
    Frame().Action(ID_APP_ABOUT)->trigger();
    ASSERT_EQ(m_frontEnd.m_shownDialogs.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_shownDialogs[0], "orvan::CAboutDlg");
}

TEST_F(AppTest, ClosingTheWindowEndsTheEventLoopWithZero) {
    StartApp();
    QTimer::singleShot(50, &Frame(), &QWidget::close);
    // Bounded: a loop that did not end would return 99 after ten seconds.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    limit.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(QFile::exists(SettingsFile()));
}

TEST_F(AppTest, UnusableCommandLineStopsTheStart) {
    struct {
        QStringList args;
        int nExitCode;
    } const cases[] = {
        {{"--port", "0"}, 2},
        {{"--help"}, 0},
        {{"--version"}, 0},
    };
    for (const auto& c : cases) {
        COrvanAPApp app(m_frontEnd, FastTimings(), TestMibPath());
        EXPECT_FALSE(app.InitInstance(QStringList{QStringLiteral("orvanap")} + c.args));
        EXPECT_EQ(app.ExitCode(), c.nExitCode);
        EXPECT_EQ(app.MainFrame(), nullptr);
    }
}

// The real program: it lists the simulator's access points, pictures its window,
// closes it and exits with status 0, leaving its placement behind.
TEST_F(AppTest, ProgramRunsAgainstTheSimulatorAndExitsWithZero) {
    StartSim();
    const QString strPicture = m_settingsDir.filePath(QStringLiteral("window.png"));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_settingsDir.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(ORVANAP_GUI_PATH),
                  {QStringLiteral("--port"), QString::number(m_nPort),
                   QStringLiteral("--discovery-address"), QStringLiteral("127.255.255.255"),
                   QStringLiteral("--screenshot"), strPicture});
    ASSERT_TRUE(program.waitForStarted(10000));
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished(5000);
        FAIL() << "the program did not end";
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QImage picture(strPicture);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(750, 290));
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("Window size/Rect")).toString(),
              QStringLiteral("0010 0010 0760 0300"));
}
