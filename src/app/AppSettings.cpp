// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppSettings.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>

#include "dialogs/DialogHost.h"
#include "rules/DeviceText.h"

namespace orvan {

// Only gathers each value of the section as raw text; which ones are usable, and the defaults for
// the rest, are decided by NetworkSettingsFromStore.
CNetworkSettings ReadNetworkSettings(QSettings& settings) {
    settings.beginGroup(QString::fromLatin1(NETWORK_SECTION));
    // Whatever type a value was stored with, it is checked as the text it reads as.
    const auto text = [&settings](const char* pszKey) -> std::optional<std::string> {
        const QVariant value = settings.value(QString::fromLatin1(pszKey));
        // A key that is absent reads as an invalid QVariant and becomes nullopt, which stays
        // distinct from a value stored as empty text.
        if (!value.isValid())
            return std::nullopt;
        return value.toString().toStdString();
    };
    CStoredNetworkValues values;
    values.strAgentPort = text(VALUE_AGENT_PORT);
    values.strTftpPort = text(VALUE_TFTP_PORT);
    values.strDiscoveryAddress = text(VALUE_DISCOVERY_ADDRESS);
    values.strDefaultCommunity = text(VALUE_DEFAULT_COMMUNITY);
    values.strDiscoveryCommunity = text(VALUE_DISCOVERY_COMMUNITY);
    // An INI file gives "eth0, eth1" back as a list of two texts.
    const QVariant interfaces = settings.value(QString::fromLatin1(VALUE_INTERFACES));
    if (interfaces.isValid())
        values.strInterfaces = interfaces.toStringList().join(QLatin1Char(',')).toStdString();
    // The group is closed before returning, so later reads on the same QSettings object are not
    // prefixed with "Network".
    settings.endGroup();
    return NetworkSettingsFromStore(values);
}

CJournalSettings ReadJournalSettings(QSettings& settings) {
    // Starting from the defaults means every value that is missing or refused below keeps its
    // default.
    CJournalSettings journal = DefaultJournalSettings();
    settings.beginGroup(QString::fromLatin1(JOURNAL_SECTION));
    const QVariant enabled = settings.value(QString::fromLatin1(VALUE_JOURNAL_ENABLED));
    if (enabled.isValid()) {
        // An INI file gives every value back as text: only a clear "false" or "0" turns it off.
        const QString strEnabled = enabled.toString().trimmed().toLower();
        // Trimmed and lowercased first: " FALSE " or "0" switches the journal off, while "no",
        // "off" or any other text leaves it on.
        if (strEnabled == QLatin1String("false") || strEnabled == QLatin1String("0"))
            journal.m_bEnabled = false;
    }
    bool bOk = false;
    // A missing key reads as empty text, so bOk is false. Only 1 to JOURNAL_KEEP_MAX is taken:
    // "0", "10001" or "ten" keep the default.
    const int nKeep =
        settings.value(QString::fromLatin1(VALUE_JOURNAL_KEEP)).toString().toInt(&bOk);
    if (bOk && nKeep >= 1 && nKeep <= JOURNAL_KEEP_MAX)
        journal.m_nKeep = nKeep;
    settings.endGroup();
    return journal;
}

void WriteJournalEnabled(QSettings& settings, bool bEnabled) {
    settings.beginGroup(QString::fromLatin1(JOURNAL_SECTION));
    // Stored as a bool, which an INI file writes as the text "true" or "false";
    // ReadJournalSettings reads that text back.
    settings.setValue(QString::fromLatin1(VALUE_JOURNAL_ENABLED), bEnabled);
    settings.endGroup();
}

std::optional<QStringList> ReadListColumns(QSettings& settings) {
    settings.beginGroup(QString::fromLatin1(LIST_SECTION));
    const QVariant value = settings.value(QString::fromLatin1(VALUE_LIST_COLUMNS));
    // The group is closed before the early return, so both ways out leave the settings object at
    // its top level.
    settings.endGroup();
    if (!value.isValid())
        return std::nullopt;
    // nullopt only for a key that is absent, so the caller can tell "never chosen" apart from any
    // list that was stored.
    return value.toStringList();
}

void WriteListColumns(QSettings& settings, const QStringList& keys) {
    settings.beginGroup(QString::fromLatin1(LIST_SECTION));
    settings.setValue(QString::fromLatin1(VALUE_LIST_COLUMNS), keys);
    settings.endGroup();
}

namespace {

// Pairs each file-dialog kind with its key in "Folders"; ReadLastFolders and WriteLastFolders walk
// the same table, so a kind added here is both restored and saved.
struct CFolderValue {
    EFileKind eKind;
    const char* szName;
};
constexpr CFolderValue FOLDER_VALUES[] = {
    {EFileKind::Backup, "Backup"},
    {EFileKind::MacList, "MacList"},
    {EFileKind::Firmware, "Firmware"},
    {EFileKind::Report, "Report"},
};

} // namespace

void ReadLastFolders(QSettings& settings) {
    settings.beginGroup(QString::fromLatin1(FOLDERS_SECTION));
    for (const CFolderValue& value : FOLDER_VALUES) {
        const std::string strFolder =
            settings.value(QString::fromLatin1(value.szName)).toString().toStdString();
        // The error_code overload of is_directory reports an unreadable path as false instead of
        // throwing, so one bad entry cannot stop the loop.
        std::error_code error;
        const std::filesystem::path folder(strFolder);
        // An empty text, a relative path, or a folder that no longer exists is skipped and leaves
        // that kind without a last folder.
        if (!strFolder.empty() && folder.is_absolute() &&
            std::filesystem::is_directory(folder, error))
            SetLastFolder(value.eKind, strFolder);
    }
    settings.endGroup();
}

void WriteLastFolders(QSettings& settings) {
    settings.beginGroup(QString::fromLatin1(FOLDERS_SECTION));
    for (const CFolderValue& value : FOLDER_VALUES) {
        const std::string strFolder = LastFolder(value.eKind);
        // A kind with no folder this run has its key removed, so a folder from an earlier run is
        // not carried forward.
        if (strFolder.empty())
            settings.remove(QString::fromLatin1(value.szName));
        else
            settings.setValue(QString::fromLatin1(value.szName), QString::fromStdString(strFolder));
    }
    settings.endGroup();
}

namespace {

// The options, one list for parsing and for --help.
struct COptions {
    // Each option's text is translated as the struct is built, and ParseCommandLine and
    // CommandLineHelp build it the same way, so the parsed names and the help always agree. A
    // value name such as "N" makes the option take a value.
    QCommandLineOption port{
        QStringLiteral("port"),
        QCoreApplication::translate("orvan::CCommandLine",
                                    "SNMP port of the access points (default 161)."),
        QStringLiteral("N")};
    QCommandLineOption tftpPort{
        QStringLiteral("tftp-port"),
        QCoreApplication::translate("orvan::CCommandLine",
                                    "Firmware transfer port of the access points (default 69)."),
        QStringLiteral("N")};
    QCommandLineOption discovery{
        QStringLiteral("discovery-address"),
        QCoreApplication::translate("orvan::CCommandLine",
                                    "Address the search for access points is sent to (default "
                                    "255.255.255.255)."),
        QCoreApplication::translate("orvan::CCommandLine", "ADDRESS")};
    QCommandLineOption screenshot{
        QStringLiteral("screenshot"),
        QCoreApplication::translate(
            "orvan::CCommandLine",
            "Save a picture of the main window to FILE once the first search has "
            "finished, then close."),
        QCoreApplication::translate("orvan::CCommandLine", "FILE")};
    // Declared as an ordinary option, so parsing only records it in bHelp and the printing is left
    // to CommandLineExitStatus.
    QCommandLineOption help{
        {QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("orvan::CCommandLine", "Show this help and exit.")};
    QCommandLineOption version{
        QStringLiteral("version"),
        QCoreApplication::translate("orvan::CCommandLine", "Show the version and exit.")};

    void AddTo(QCommandLineParser& parser) const {
        parser.setApplicationDescription(QCoreApplication::translate(
            "orvan::CCommandLine", "OrvanAP: finds and manages wireless access points over SNMP.\n"
                                   "The stored settings (section \"Network\") give the defaults."));
        // The order given here is the order the options are listed in the help.
        parser.addOptions({port, tftpPort, discovery, screenshot, help, version});
    }
};

// A port option when it was given; false with strError when it is not a port number.
bool ReadPortOption(const QCommandLineParser& parser, const QCommandLineOption& option,
                    std::optional<int>& nPort, QString& strError) {
    // An option that was not given leaves nPort as it was and is not an error.
    if (!parser.isSet(option))
        return true;
    bool bOk = false;
    const int nValue = parser.value(option).toInt(&bOk);
    // toInt fails on text such as "80x" or "", and IsValidPort checks the range; nPort is left
    // unset on either failure.
    if (!bOk || !IsValidPort(nValue)) {
        strError = QCoreApplication::translate("orvan::CCommandLine",
                                               "--%1 takes a number from 1 to 65535, not \"%2\".")
                       .arg(option.names().constFirst(), parser.value(option));
        return false;
    }
    nPort = nValue;
    return true;
}

// The options QGuiApplication, QApplication and the X11 platform take out of the
// arguments, with whether a value follows and whether "-name=value" is taken too. The
// program answers its own options before Qt has seen any (without a display), so it passes
// Qt's over the way Qt does.
struct CQtOption {
    const char* pszName;
    bool bValue;
    bool bJoinedValue;
};
// Each entry says whether the option takes a value and whether "-name=value" is accepted too. For
// example, "-style=fusion" is one argument, but "-platform=offscreen" is left for the parser.
constexpr CQtOption QT_OPTIONS[] = {
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"qwindowicon", true, false},
    {"qwindowtitle", true, false},
    {"session", true, false},
    {"style", true, true},
    {"stylesheet", true, true},
    {"qmljsdebugger", true, true},
    {"display", true, false},
    {"geometry", true, false},
    {"title", true, false},
    {"icon", true, false},
    {"name", true, false},
    {"visual", true, false},
    {"reverse", false, false},
    {"widgetcount", false, false},
    {"testability", false, false},
    {"nograb", false, false},
    {"dograb", false, false},
    {"sync", false, false},
};

// How many arguments from args[i] on are one of Qt's options: 0, 1 or 2 (with its value).
qsizetype QtOptionLength(const QStringList& args, qsizetype i) {
    // Callers never pass index 0, the program's name.
    const QString& strArg = args[i];
    // Qt reads "-style" and "--style" alike.
    if (!strArg.startsWith(QLatin1Char('-')))
        return 0;
    // One or two leading dashes are stripped, then anything from "=" on: "--style=fusion" becomes
    // "style".
    QString strName = strArg.mid(strArg.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype nEquals = strName.indexOf(QLatin1Char('='));
    if (nEquals >= 0)
        strName.truncate(nEquals);
    for (const CQtOption& option : QT_OPTIONS) {
        if (strName != QLatin1String(option.pszName))
            continue;
        // The joined form is one argument and is taken only when the table allows it; otherwise 0
        // keeps it, and the parser refuses it as unknown.
        if (nEquals >= 0)
            return option.bJoinedValue ? 1 : 0;
        // An option without the value it needs is not Qt's to take: it stays, and is refused.
        if (!option.bValue)
            return 1;
        // The next argument is taken as the value whatever it looks like: in ["orvanap", "-style",
        // "fusion"] at i = 1 this gives 2. A value option that ends the list gives 0.
        return i + 1 < args.size() ? 2 : 0;
    }
    return 0;
}

} // namespace

QStringList WithoutQtOptions(const QStringList& args) {
    QStringList kept;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // The program's name is never an option.
        const qsizetype nLength = i > 0 ? QtOptionLength(args, i) : 0;
        if (nLength == 0)
            kept.append(args[i]);
        else
            i += nLength - 1;
    }
    return kept;
}

bool ParseCommandLine(const QStringList& args, CCommandLine& commandLine, QString& strError) {
    QCommandLineParser parser;
    const COptions options;
    options.AddTo(parser);
    // parse(), not process(), so an unknown option or a missing value comes back as an error text
    // instead of ending the program.
    if (!parser.parse(WithoutQtOptions(args))) {
        strError = parser.errorText();
        return false;
    }
    // The program takes no positional arguments; only the first one is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        strError = QCoreApplication::translate("orvan::CCommandLine", "Unexpected argument: %1")
                       .arg(parser.positionalArguments()[0]);
        return false;
    }
    commandLine.bHelp = parser.isSet(options.help);
    commandLine.bVersion = parser.isSet(options.version);
    // The || stops at the first bad port, so strError names only that option and --tftp-port is
    // not read after a bad --port.
    if (!ReadPortOption(parser, options.port, commandLine.nPort, strError) ||
        !ReadPortOption(parser, options.tftpPort, commandLine.nTftpPort, strError))
        return false;
    if (parser.isSet(options.discovery)) {
        const std::string strAddress = parser.value(options.discovery).toStdString();
        // The raw text is kept only once it passes as a dotted IPv4 address; otherwise it is
        // quoted back in the message.
        if (!IsValidIpv4(strAddress)) {
            strError =
                QCoreApplication::translate("orvan::CCommandLine",
                                            "--discovery-address takes a dotted IPv4 address, not "
                                            "\"%1\".")
                    .arg(parser.value(options.discovery));
            return false;
        }
        commandLine.strDiscoveryAddress = strAddress;
    }
    if (parser.isSet(options.screenshot)) {
        commandLine.strScreenshot = parser.value(options.screenshot);
        // A given but empty value, as in "--screenshot=", is refused here rather than later, when
        // the picture is saved.
        if (commandLine.strScreenshot.isEmpty()) {
            strError = QCoreApplication::translate("orvan::CCommandLine",
                                                   "--screenshot needs a file name.");
            return false;
        }
    }
    return true;
}

QString CommandLineHelp() {
    QCommandLineParser parser;
    const COptions options;
    options.AddTo(parser);
    // Without an application object Qt has no name for the program, and with one it
    // names the path it was started by: the usage line names the program either way.
    QString strHelp = parser.helpText();
    // Everything from the first newline on is kept. If Qt's text had no newline, only the usage
    // line and a newline are returned.
    const qsizetype nLineEnd = strHelp.indexOf(QLatin1Char('\n'));
    return QStringLiteral("Usage: orvanap [options]") +
           (nLineEnd < 0 ? QStringLiteral("\n") : strHelp.mid(nLineEnd));
}

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList args;
    // fromLocal8Bit decodes with the locale's encoding and needs no QCoreApplication.
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

// A parse error wins over everything: its message, a blank line and the help go to stderr with
// EXIT_USAGE. Help is checked before version, so giving both prints only the help.
std::optional<int> CommandLineExitStatus(const QStringList& args) {
    CCommandLine commandLine;
    QString strError;
    if (!ParseCommandLine(args, commandLine, strError)) {
        std::fprintf(stderr, "orvanap: %s\n\n%s", qPrintable(strError),
                     qPrintable(CommandLineHelp()));
        return EXIT_USAGE;
    }
    if (commandLine.bHelp) {
        std::fputs(qPrintable(CommandLineHelp()), stdout);
        return 0;
    }
    if (commandLine.bVersion) {
        std::printf("orvanap %s\n", ORVANAP_VERSION);
        return 0;
    }
    return std::nullopt;
}

QString NoDisplayMessage() {
    QStringList chosen;
    // The variables are named in this order, each only when it is set and not empty, and each
    // value is passed through DisplayOutsideText before it is shown.
    for (const char* szName : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        const QByteArray value = qgetenv(szName);
        if (!value.isEmpty())
            chosen.append(QString::fromLatin1(szName) + QLatin1Char('=') +
                          QString::fromStdString(DisplayOutsideText(value.toStdString())));
    }
    // With none of the three set, the message says no display was chosen, rather than that one
    // failed to open.
    if (chosen.isEmpty())
        return QCoreApplication::translate("orvan::CCommandLine",
                                           "orvanap: there is no display to open the window on "
                                           "(neither DISPLAY nor WAYLAND_DISPLAY is set); "
                                           "orvanap-cli works without one.");
    return QCoreApplication::translate("orvan::CCommandLine",
                                       "orvanap: the display could not be opened (%1); "
                                       "orvanap-cli works without one.")
        .arg(chosen.join(QStringLiteral(", ")));
}

// Only options actually given overwrite; every other setting keeps its stored or default value.
void ApplyCommandLine(const CCommandLine& commandLine, CNetworkSettings& settings) {
    if (commandLine.nPort)
        settings.nAgentPort = *commandLine.nPort;
    if (commandLine.nTftpPort)
        settings.nTftpPort = *commandLine.nTftpPort;
    if (commandLine.strDiscoveryAddress)
        settings.strDiscoveryAddress = *commandLine.strDiscoveryAddress;
}

} // namespace orvan
