// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "GuiTestSupport.h"
#include "app/AppSettings.h"
#include "app/HelpWindow.h"
#include "app/PersistentFrame.h"
#include "dialogs/DialogHost.h"
#include "res/resource.h"
#include "support/ProcessRunner.h"

using namespace orvan;
using namespace orvan::test;

// Each case prefixes its arguments with the program name, as argv would hold them.
// ParseCommandLine must accept or refuse the line as listed, and for accepted lines the port and
// discovery address must match exactly. "--port=65535" is the top of the accepted range, while
// "0", "65536" and "16x" are refused.
TEST(CommandLine, OptionsAndTheirChecks) {
    struct {
        QStringList args;
        bool bOk;
        // Empty when an accepted line leaves the port unset.
        std::optional<int> nPort;
        // Empty when an accepted line leaves the discovery address unset.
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
        {{"--discovery-address", "127.0.0.010"}, false, {}, {}},
        {{"--colour", "red"}, false, {}, {}},
        {{"stray"}, false, {}, {}},
        // Qt's own options are Qt's: how a session manager restarts the program, a style.
        {{"-session", "1a2b_3c", "--port", "16100"}, true, 16100, {}},
        {{"-style", "fusion", "-reverse", "-platform", "offscreen", "--discovery-address",
          "127.255.255.255"},
         true,
         {},
         "127.255.255.255"},
        {{"--style=fusion", "-stylesheet", "a.qss", "-qwindowtitle", "AP", "-display", ":1"},
         true,
         {},
         {}},
        // Without the value Qt would take, or with one Qt takes no "=" for, they are not.
        {{"-style"}, false, {}, {}},
        {{"-platform=offscreen"}, false, {}, {}},
    };
    for (const auto& c : cases) {
        CCommandLine commandLine;
        QString strError;
        const bool bOk = ParseCommandLine(QStringList{QStringLiteral("orvanap")} + c.args,
                                          commandLine, strError);
        // The joined arguments go into the failure message, so a failing case names itself.
        EXPECT_EQ(bOk, c.bOk) << c.args.join(' ').toStdString();
        if (!c.bOk) {
            // A refused line must always come with a message for the user. The parsed fields are
            // then skipped, since only accepted lines are compared.
            EXPECT_FALSE(strError.isEmpty());
            continue;
        }
        EXPECT_EQ(commandLine.nPort, c.nPort);
        EXPECT_EQ(commandLine.strDiscoveryAddress, c.strAddress);
    }
}

// The transfer port is held as given, or left empty when absent or refused. ApplyCommandLine then
// moves it into CNetworkSettings, where an empty one keeps the default 69.
TEST(CommandLine, FirmwareTransferPort) {
    struct {
        QStringList args;
        bool bOk;
        std::optional<int> nTftpPort;
    } const cases[] = {
        {{"--tftp-port", "16900"}, true, 16900},
        {{"--tftp-port=69"}, true, 69},
        {{}, true, {}},
        {{"--tftp-port", "0"}, false, {}},
        {{"--tftp-port", "65536"}, false, {}},
        {{"--tftp-port", "x"}, false, {}},
    };
    for (const auto& c : cases) {
        CCommandLine commandLine;
        QString strError;
        EXPECT_EQ(ParseCommandLine(QStringList{QStringLiteral("orvanap")} + c.args, commandLine,
                                   strError),
                  c.bOk)
            << c.args.join(' ').toStdString();
        // This is checked for refused lines too, so a refused value such as "0" must not be left
        // behind in the parsed result.
        EXPECT_EQ(commandLine.nTftpPort, c.nTftpPort);
        CNetworkSettings network;
        ApplyCommandLine(commandLine, network);
        // value_or(69) states the rule: only a given port replaces the settings' default. For
        // "--tftp-port=69" the result equals that default anyway.
        EXPECT_EQ(network.nTftpPort, c.nTftpPort.value_or(69));
    }
}

using AppTest = GuiTest;

// The store is read three times: untouched (all defaults), with usable values, then with unusable
// ones. After that, the started program must take its ports from the command line and not from the
// store.
TEST_F(AppTest, NetworkSettingsComeFromTheStoreAndTheCommandLineWins) {
    {
        QSettings settings(QStringLiteral("Velmorat"), QStringLiteral("OrvanAP"));
        // The settings file must lie in the fixture's m_settingsDir, so the values written below
        // never reach the user's own file.
        EXPECT_TRUE(settings.fileName().startsWith(m_settingsDir.path()));
        const CNetworkSettings defaults = ReadNetworkSettings(settings);
        // 161 and 69 are the standard SNMP agent and TFTP ports.
        EXPECT_EQ(defaults.nAgentPort, 161);
        EXPECT_EQ(defaults.nTftpPort, 69);
        EXPECT_EQ(defaults.strDiscoveryAddress, CNetworkSettings().strDiscoveryAddress);
        EXPECT_EQ(defaults.strDefaultCommunity, "vindle");
        EXPECT_EQ(defaults.strDiscoveryCommunity, "public");
        EXPECT_TRUE(defaults.discoveryInterfaces.empty());

        settings.setValue(QStringLiteral("Network/AgentPort"), 1161);
        settings.setValue(QStringLiteral("Network/TftpPort"), 1069);
        settings.setValue(QStringLiteral("Network/DiscoveryAddress"), "127.255.255.255");
        settings.setValue(QStringLiteral("Network/DefaultCommunity"), "other");
        settings.setValue(QStringLiteral("Network/DiscoveryCommunity"), "reader");
        // What an INI file's "Interfaces=eth0, eth1" reads as: a list of two texts.
        settings.setValue(QStringLiteral("Network/Interfaces"),
                          QStringList{QStringLiteral("eth0"), QStringLiteral(" eth1")});
        // The stored " eth1" comes back as "eth1": each interface name is trimmed.
        const CNetworkSettings stored = ReadNetworkSettings(settings);
        EXPECT_EQ(stored.discoveryInterfaces, (std::vector<std::string>{"eth0", "eth1"}));
        EXPECT_EQ(stored.nAgentPort, 1161);
        EXPECT_EQ(stored.nTftpPort, 1069);
        EXPECT_EQ(stored.strDiscoveryAddress, "127.255.255.255");
        EXPECT_EQ(stored.strDefaultCommunity, "other");
        EXPECT_EQ(stored.strDiscoveryCommunity, "reader");

        // Unusable values keep their defaults.
        settings.setValue(QStringLiteral("Network/AgentPort"), 70000);
        // 70000 and 0 fall outside 1..65535, so both ports keep their defaults.
        settings.setValue(QStringLiteral("Network/TftpPort"), 0);
        settings.setValue(QStringLiteral("Network/DiscoveryAddress"), "everyone");
        // One bad name ("eth/1") empties the whole list: "eth0" is dropped with it, as the empty
        // result below shows.
        settings.setValue(QStringLiteral("Network/Interfaces"), "eth0, eth/1");
        // A community is a password: Latin-1, as the password dialogs take it.
        settings.setValue(QStringLiteral("Network/DefaultCommunity"), QStringLiteral("5 \u20AC"));
        settings.setValue(QStringLiteral("Network/DiscoveryCommunity"),
                          QStringLiteral("caf\u00E9"));
        // "5 €" holds a character Latin-1 lacks, so the default community stays. "café" fits and
        // comes back as the single byte 0xE9.
        const CNetworkSettings bad = ReadNetworkSettings(settings);
        EXPECT_EQ(bad.nAgentPort, 161);
        EXPECT_EQ(bad.nTftpPort, 69);
        EXPECT_EQ(bad.strDiscoveryAddress, CNetworkSettings().strDiscoveryAddress);
        EXPECT_EQ(bad.strDefaultCommunity, "vindle");
        EXPECT_EQ(bad.strDiscoveryCommunity, "caf\xE9");
        EXPECT_TRUE(bad.discoveryInterfaces.empty());
        // Usable values are put back, so the program started below reads a stored community of
        // "other". AgentPort stays 70000, which the command line overrides anyway.
        settings.setValue(QStringLiteral("Network/DiscoveryAddress"), "127.255.255.255");
        settings.setValue(QStringLiteral("Network/DefaultCommunity"), "other");
        settings.setValue(QStringLiteral("Network/DiscoveryCommunity"), "reader");
    }
    // The manager gets the command line's port over the stored one.
    StartApp();
    // m_nPort and m_nTftpPort are the command line's ports. The community comes only from the
    // store.
    EXPECT_EQ(View().Session().Settings().nAgentPort, m_nPort);
    EXPECT_EQ(View().Session().Settings().nTftpPort, m_nTftpPort);
    EXPECT_EQ(View().Session().Settings().strDefaultCommunity, "other");
}

TEST_F(AppTest, HelpOpensTheMainTopicBesideTheWindow) {
    StartApp();
    // The help action opens the help window on the main topic, and the window must not be modal.
    Frame().Action(ID_HELP)->trigger();
    CHelpWindow* pHelp = Frame().HelpWindow();
    ASSERT_NE(pHelp, nullptr);
    EXPECT_TRUE(pHelp->isVisible());
    EXPECT_FALSE(pHelp->isModal());
    EXPECT_EQ(pHelp->Browser()->source(), HelpTopicUrl(IDH_MAIN));
    // HelpTopicUrl maps a topic to a page of ManualFolder. An unknown topic such as 9999 falls
    // back to the contents page, index.html.
    EXPECT_EQ(HelpTopicUrl(IDH_MAIN), QUrl::fromLocalFile(ManualFolder() + "/main-window.html"));
    EXPECT_EQ(HelpTopicUrl(9999), QUrl::fromLocalFile(ManualFolder() + "/index.html"));
    // The text check proves the page was loaded, not just that its URL was set.
    EXPECT_TRUE(
        pHelp->Browser()->toPlainText().contains(QStringLiteral("Opening an access point")));
    // Closing the main window takes the manual with it.
    Frame().close();
    EXPECT_FALSE(pHelp->isVisible());
}

// FindManualFolder looks through the given folders for a "manual" subfolder that holds index.html,
// and returns that folder cleaned, or an empty string.
TEST(Manual, FoundInShareOrvanapBesideTheProgramsFolder) {
    // The build tree holds it where an installation does: ../share/orvanap/manual.
    const QString strBin = QFileInfo(QStringLiteral(ORVANAP_BIN_DIR)).canonicalFilePath();
    EXPECT_EQ(ManualFolder(), QDir::cleanPath(strBin + "/../share/orvanap/manual"));

    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    const std::vector<std::filesystem::path> folders{first.path().toStdString(),
                                                     second.path().toStdString()};
    // Neither temporary folder has a manual yet.
    EXPECT_TRUE(FindManualFolder(folders).isEmpty());
    // A folder named manual without the contents page is not the manual.
    ASSERT_TRUE(QDir(first.path()).mkpath(QStringLiteral("manual")));
    EXPECT_TRUE(FindManualFolder(folders).isEmpty());
    ASSERT_TRUE(QDir(second.path()).mkpath(QStringLiteral("manual")));
    // An empty contents page is enough; only its presence counts.
    QFile contents(second.path() + "/manual/index.html");
    ASSERT_TRUE(contents.open(QIODevice::WriteOnly));
    contents.close();
    EXPECT_EQ(FindManualFolder(folders), QDir::cleanPath(second.path() + "/manual"));
}

// Every href or src of every page must resolve to an existing local file inside the program's data
// folder. Every page but index.html must also be linked from index.html.
TEST_F(AppTest, ManualLinksLeadToItsOwnPages) {
    StartApp();
    // The capture stops at a quote or "#". So "page.html#part" checks page.html, and a bare
    // "#part" gives no match at all.
    const QRegularExpression href(QStringLiteral("(?:href|src)=\"([^\"#]+)"));
    const QString strManual = ManualFolder();
    ASSERT_FALSE(strManual.isEmpty());
    // The trailing slash stops a sibling folder whose name merely starts the same way, such as
    // ".../orvanap2", from passing the startsWith check.
    const QString strData = QDir::cleanPath(strManual + "/..") + QLatin1Char('/');
    const QStringList pages = QDir(strManual).entryList({"*.html"});
    // At least nine pages, so an empty or partial manual cannot pass the loops below with nothing
    // to check.
    EXPECT_GE(pages.size(), 9);
    std::set<QString> linkedFromContents;
    for (const QString& strPage : pages) {
        QFile page(strManual + QLatin1Char('/') + strPage);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << strPage.toStdString();
        const QString strText = QString::fromUtf8(page.readAll());
        const QUrl pageUrl = QUrl::fromLocalFile(page.fileName());
        for (auto it = href.globalMatch(strText); it.hasNext();) {
            const QString strTarget = it.next().captured(1);
            // As the help window resolves it: images live beside the pages' folder, and
            // nothing leads out of the program's data.
            const QUrl target = pageUrl.resolved(QUrl(strTarget));
            EXPECT_TRUE(target.isLocalFile()) << strTarget.toStdString();
            EXPECT_TRUE(target.toLocalFile().startsWith(strData)) << strTarget.toStdString();
            EXPECT_TRUE(QFile::exists(target.toLocalFile()))
                << strPage.toStdString() << " -> " << strTarget.toStdString();
            // Only links from the contents page count for reachability; links between other pages
            // do not.
            if (strPage == QStringLiteral("index.html"))
                linkedFromContents.insert(target.fileName());
        }
    }
    // Every page can be reached from the contents.
    for (const QString& strPage : pages)
        if (strPage != QStringLiteral("index.html")) {
            EXPECT_TRUE(linkedFromContents.count(strPage)) << strPage.toStdString();
        }
}

// For each topic, the URL must name its page and ShowHelp must show it. The picture must then load
// through the browser's own loadResource, the path the help window uses for images.
TEST_F(AppTest, EveryHelpTopicHasItsPageWithItsPicture) {
    StartApp();
    struct {
        unsigned nTopic;
        const char* szPage;
        const char* szImage;
    } const cases[] = {
        {IDH_MAC_ACCESS, "mac-access.html", "mac-1x.png"},
        {IDH_CHANGE_PASSWORD, "password.html", "password-1x.png"},
        {IDH_AP_SETTINGS, "settings.html", "settings-1x.png"},
        {IDH_PRIVACY, "privacy.html", "privacy-1x.png"},
        {IDH_FIRMWARE_UPGRADE, "upgrade.html", "upgrade-1x.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nTopic);
        EXPECT_EQ(HelpTopicUrl(c.nTopic),
                  QUrl::fromLocalFile(ManualFolder() + QLatin1Char('/') + QLatin1String(c.szPage)));
        Frame().ShowHelp(c.nTopic);
        QTextBrowser* pBrowser = Frame().HelpWindow()->Browser();
        EXPECT_EQ(pBrowser->source(), HelpTopicUrl(c.nTopic));
        // The picture the page shows loads in the help window.
        const QVariant image =
            pBrowser->loadResource(QTextDocument::ImageResource,
                                   pBrowser->source().resolved(QUrl(QStringLiteral("../images/") +
                                                                    QLatin1String(c.szImage))));
        // A null QVariant means the browser could not find or read the image.
        EXPECT_FALSE(image.isNull()) << c.szImage;
    }
}

TEST_F(AppTest, AboutIsAModalBox) {
    StartApp();
    Frame().Action(ID_APP_ABOUT)->trigger();
    // The test front end records each shown dialog by its class name.
    ASSERT_EQ(m_frontEnd.m_shownDialogs.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_shownDialogs[0], "orvan::CAboutDlg");
}

TEST_F(AppTest, ClosingTheWindowEndsTheEventLoopWithZero) {
    StartApp();
    // Fifty milliseconds into the event loop the main window closes. That must end exec with 0.
    QTimer::singleShot(50, &Frame(), &QWidget::close);
    // Bounded: a loop that did not end would return 99 after ten seconds.
    QTimer limit;
    limit.setSingleShot(true);
    // Exit code 99 can only come from this guard, so a hang fails the check instead of stalling
    // the run.
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    limit.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    // By the time the loop ends, the settings file must have been written.
    EXPECT_TRUE(QFile::exists(SettingsFile()));
}

// InitInstance returns false for each of these, and no main frame is made. The exit code separates
// a usage error (2) from a request answered without a window (0).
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
        // A fresh app for each case, so no case sees another's state.
        COrvanAPApp app(m_frontEnd, FastTimings(), TestMibPath());
        EXPECT_FALSE(app.InitInstance(QStringList{QStringLiteral("orvanap")} + c.args));
        EXPECT_EQ(app.ExitCode(), c.nExitCode);
        EXPECT_EQ(app.MainFrame(), nullptr);
    }
}

// Without any display (and Qt left to look for its usual one) the answers that need no
// window still come, with their status; nothing aborts.
TEST(CommandLine, HelpVersionAndUsageErrorsNeedNoDisplay) {
    struct {
        QStringList args;
        int nExitCode;
        const char* szOut;
        // For cases that end with 0, the error stream must also be wholly empty, which is checked
        // below.
        const char* szErr;
    } const cases[] = {
        {{"--help"}, 0, "Usage: orvanap [options]", ""},
        {{"-h"}, 0, "--discovery-address <ADDRESS>", ""},
        {{"--version"}, 0, "orvanap " ORVANAP_VERSION "\n", ""},
        {{"--port", "0"}, 2, "", "--port takes a number from 1 to 65535"},
        {{"--colour"}, 2, "", "Usage: orvanap [options]"},
        {{"-session", "1a2b_3c", "-style", "fusion", "--version"},
         0,
         "orvanap " ORVANAP_VERSION,
         ""},
    };
    // std::nullopt removes the variable from the child's environment. Without DISPLAY,
    // WAYLAND_DISPLAY and QT_QPA_PLATFORM, Qt has no display to find.
    const std::vector<std::string> environment =
        EnvironmentWith({{"DISPLAY", std::nullopt},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {"QT_QPA_PLATFORM", std::nullopt}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // The program runs as its own process, so a Qt abort there shows up as a status instead of
        // ending the test.
        CProgramCall call{{ORVANAP_GUI_PATH}, environment};
        for (const QString& strArg : c.args)
            call.argv.push_back(strArg.toStdString());
        // Limited to 20 seconds. A run that outlasts it is reported through bTimedOut.
        const CProgramRun program = RunProgram(call, 20000);
        ASSERT_FALSE(program.bTimedOut);
        // -1 when it did not end normally.
        EXPECT_EQ(program.nStatus, c.nExitCode);
        const QString strOut = QString::fromLocal8Bit(program.strOut);
        const QString strErr = QString::fromLocal8Bit(program.strErr);
        // Each expected text must appear somewhere in its stream, not fill it.
        EXPECT_TRUE(strOut.contains(QLatin1String(c.szOut))) << strOut.toStdString();
        EXPECT_TRUE(strErr.contains(QLatin1String(c.szErr))) << strErr.toStdString();
        if (c.nExitCode == 0) {
            EXPECT_TRUE(strErr.isEmpty()) << strErr.toStdString();
        }
    }
}

// Without a display to open the window on, the program says so in one line in the user's
// language and ends with status 1, where Qt alone would abort (status 134).
TEST(CommandLine, NoDisplayIsOneLineAndStatusOne) {
    // A display number nobody serves: its socket is not there.
    int nDisplay = 90;
    // An X server listens on /tmp/.X11-unix/X<n>. The first number from 90 without that socket
    // names a display nobody serves. If 90..199 are all taken, 200 is used unchecked.
    while (nDisplay < 200 && QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(nDisplay)))
        ++nDisplay;
    // For example ":90".
    const QString strDisplay = QStringLiteral(":%1").arg(nDisplay);
    struct {
        bool bDisplay;
        const char* szLang;
        QString strSays;
    } const cases[] = {
        {false, "C", QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")},
        {false, "de_DE.UTF-8", QStringLiteral("weder DISPLAY noch WAYLAND_DISPLAY")},
        {true, "C", QStringLiteral("(DISPLAY=") + strDisplay + QStringLiteral(")")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bDisplay ? "DISPLAY set, " : "no DISPLAY, ") + c.szLang);
        std::map<std::string, std::optional<std::string>> changes;
        // LC_ALL, LC_MESSAGES and LANGUAGE outrank LANG for message language, so removing them
        // leaves LANG alone to choose it.
        for (const char* szName :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            changes[szName] = std::nullopt;
        if (c.bDisplay)
            changes["DISPLAY"] = strDisplay.toStdString();
        changes["LANG"] = c.szLang;
        const CProgramRun program =
            RunProgram({{ORVANAP_GUI_PATH}, EnvironmentWith(changes)}, 20000);
        ASSERT_FALSE(program.bTimedOut);
        // -1 when it did not end normally.
        EXPECT_EQ(program.nStatus, 1);
        EXPECT_TRUE(program.strOut.empty());
        const QString strErr = QString::fromStdString(program.strErr);
        // Exactly one newline means the whole complaint is a single line.
        EXPECT_EQ(strErr.count(QLatin1Char('\n')), 1) << strErr.toStdString();
        EXPECT_TRUE(strErr.startsWith(QLatin1String("orvanap: "))) << strErr.toStdString();
        EXPECT_TRUE(strErr.contains(c.strSays)) << strErr.toStdString();
        EXPECT_TRUE(strErr.contains(QLatin1String("orvanap-cli"))) << strErr.toStdString();
    }
}

// The real program: it lists the simulator's access points, pictures its window,
// closes it and exits with status 0, leaving its placement behind.
TEST_F(AppTest, ProgramRunsAgainstTheSimulatorAndExitsWithZero) {
    // The real program is run against the simulator. Its settings go to XDG_CONFIG_HOME, set to
    // the fixture's folder, which is where SettingsFile() looks. "--screenshot" saves the window's
    // picture to strPicture.
    StartSim();
    const QString strPicture = m_settingsDir.filePath(QStringLiteral("window.png"));
    const CProgramRun program =
        RunProgram({{ORVANAP_GUI_PATH, "--port", std::to_string(m_nPort), "--discovery-address",
                     "127.255.255.255", "--screenshot", strPicture.toStdString()},
                    EnvironmentWith({{"QT_QPA_PLATFORM", "offscreen"},
                                     {"XDG_CONFIG_HOME", m_settingsDir.path().toStdString()}})},
                   60000);
    // FAIL ends the test here, so a hung run is not checked further.
    if (program.bTimedOut)
        FAIL() << "the program did not end";
    // -1 when it did not end normally.
    EXPECT_EQ(program.nStatus, 0) << program.strErr;
    const QImage picture(strPicture);
    ASSERT_FALSE(picture.isNull());
    // Where the first start put it: on the offscreen platform's 800x600 screen, the picture
    // being the window's inside.
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    QRect stored;
    // ParsePlacementRect turns the stored "Window size/Rect" text into a QRect, and returns false
    // when it cannot.
    ASSERT_TRUE(
        ParsePlacementRect(settings.value(QStringLiteral("Window size/Rect")).toString(), stored));
    EXPECT_TRUE(QRect(0, 0, 800, 600).contains(stored));
    // The picture shows the window's inside, so its size must equal the stored rectangle's.
    EXPECT_EQ(picture.size(), stored.size());
}

// Qt takes its own options before the program reads the rest: the platform given as one of
// them opens the window (no QT_QPA_PLATFORM here), the others are taken without a word.
TEST_F(AppTest, QtsOwnOptionsReachQt) {
    // QT_QPA_PLATFORM and both display variables are removed, so "-platform offscreen" is the only
    // way the platform reaches Qt. A picture being saved then proves Qt took it.
    StartSim();
    const QString strPicture = m_settingsDir.filePath(QStringLiteral("window.png"));
    const CProgramRun program = RunProgram(
        {{ORVANAP_GUI_PATH, "-platform", "offscreen", "-style", "fusion", "-reverse", "-session",
          "1a2b_3c", "--port", std::to_string(m_nPort), "--discovery-address", "127.255.255.255",
          "--screenshot", strPicture.toStdString()},
         EnvironmentWith({{"QT_QPA_PLATFORM", std::nullopt},
                          {"DISPLAY", std::nullopt},
                          {"WAYLAND_DISPLAY", std::nullopt},
                          {"XDG_CONFIG_HOME", m_settingsDir.path().toStdString()}})},
        60000);
    if (program.bTimedOut)
        FAIL() << "the program did not end";
    // -1 when it did not end normally.
    EXPECT_EQ(program.nStatus, 0) << program.strErr;
    // "nknown option" matches both "Unknown option" and "unknown option", so neither Qt nor the
    // program may complain about any argument.
    EXPECT_EQ(program.strErr.find("nknown option"), std::string::npos) << program.strErr;
    EXPECT_FALSE(QImage(strPicture).isNull());
}

// The file dialogs' folders outlive the run; one that is gone by the next start, or a value
// that is not an absolute path, leaves its kind to start where the system's dialog does.
TEST(LastFolders, AreKeptBetweenRunsWhileTheyExist) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::filesystem::path root = temp.path().toStdString();
    std::filesystem::create_directories(root / "backups");
    std::filesystem::create_directories(root / "firmware");
    QSettings settings(QString::fromStdString((root / "settings.ini").string()),
                       QSettings::IniFormat);

    // The remembered folders live outside any object here. Clearing them first means earlier tests
    // leave nothing behind.
    ForgetLastFolders();
    SetLastFolder(EFileKind::Backup, (root / "backups").string());
    SetLastFolder(EFileKind::Firmware, (root / "firmware").string());
    WriteLastFolders(settings);
    // Written straight into the file: a relative path, which the program itself would not store.
    settings.setValue(QStringLiteral("Folders/Report"), QStringLiteral("relative/reports"));
    settings.sync();
    // Removed after the write, so only a check made at read time can drop it.
    std::filesystem::remove(root / "firmware");

    ForgetLastFolders();
    ReadLastFolders(settings);
    EXPECT_EQ(LastFolder(EFileKind::Backup), (root / "backups").string());
    // Firmware's folder is gone, Report holds a relative path, and MacList was never set. All
    // three come back empty.
    EXPECT_EQ(LastFolder(EFileKind::Firmware), "");
    EXPECT_EQ(LastFolder(EFileKind::MacList), "");
    EXPECT_EQ(LastFolder(EFileKind::Report), "");
    // Cleared again so the tests that follow start with no remembered folders.
    ForgetLastFolders();
}
