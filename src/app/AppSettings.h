// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include <QString>
#include <QStringList>

#include "common/NetworkSettings.h"
#include "operations/Session.h"
#include "rules/StoredSettings.h"

class QSettings;

namespace orvan {

// The settings store: QSettings(SETTINGS_COMPANY, SETTINGS_APPLICATION).
inline constexpr const char* SETTINGS_COMPANY = "Velmorat";
inline constexpr const char* SETTINGS_APPLICATION = "OrvanAP";

// Section "Network" and its values.
inline constexpr const char* NETWORK_SECTION = "Network";
inline constexpr const char* VALUE_AGENT_PORT = "AgentPort";
inline constexpr const char* VALUE_TFTP_PORT = "TftpPort";
inline constexpr const char* VALUE_DISCOVERY_ADDRESS = "DiscoveryAddress";
inline constexpr const char* VALUE_DEFAULT_COMMUNITY = "DefaultCommunity";
inline constexpr const char* VALUE_DISCOVERY_COMMUNITY = "DiscoveryCommunity";
// The interfaces a search to the limited broadcast goes out of: names separated by commas.
inline constexpr const char* VALUE_INTERFACES = "Interfaces";

// The network settings of the section "Network"; a missing or unusable value
// keeps its default (NetworkSettingsFromStore checks them).
CNetworkSettings ReadNetworkSettings(QSettings& settings);

// Section "Journal": whether every write keeps a snapshot of what the access point held
// (on unless switched off) and how many are kept per access point. The journal's folder is
// the core's default ($XDG_STATE_HOME/orvanap/journal).
inline constexpr const char* JOURNAL_SECTION = "Journal";
inline constexpr const char* VALUE_JOURNAL_ENABLED = "Enabled";
inline constexpr const char* VALUE_JOURNAL_KEEP = "Keep";
// The most snapshots a setting may keep per access point.
inline constexpr int JOURNAL_KEEP_MAX = 10000;

// The journal as the settings have it; a missing or unusable value keeps its default.
CJournalSettings ReadJournalSettings(QSettings& settings);
void WriteJournalEnabled(QSettings& settings, bool bEnabled);

// Section "Folders": the folder each kind of file dialog last chose, kept between runs.
inline constexpr const char* FOLDERS_SECTION = "Folders";

// Gives the file dialogs the folders kept; one that is gone, or not an absolute path, is left
// out (the dialog starts where the system's does).
void ReadLastFolders(QSettings& settings);
// Keeps the file dialogs' folders of this run.
void WriteLastFolders(QSettings& settings);

// Section "List": the list's columns shown, by their keys (COrvanAPView::ColumnKey).
inline constexpr const char* LIST_SECTION = "List";
inline constexpr const char* VALUE_LIST_COLUMNS = "Columns";

// The columns the settings show; nothing when none were chosen yet (the defaults stand).
std::optional<QStringList> ReadListColumns(QSettings& settings);
void WriteListColumns(QSettings& settings, const QStringList& keys);

// Exit status for a command line that cannot be used.
inline constexpr int EXIT_USAGE = 2;

// The program's own command-line options.
struct CCommandLine {
    std::optional<int> nPort;
    std::optional<int> nTftpPort;
    std::optional<std::string> strDiscoveryAddress;
    // Save a picture of the main window here once the first search is done, then close.
    QString strScreenshot;
    bool bHelp = false;
    bool bVersion = false;
};

// The arguments without the options Qt takes itself (-style fusion, -platform offscreen,
// -session ID, -reverse, ...), as QApplication removes them; the rest in their order.
QStringList WithoutQtOptions(const QStringList& args);

// Parses the arguments (the program name first); Qt's own options pass. False with a
// message in strError for an unknown option or an unusable value.
bool ParseCommandLine(const QStringList& args, CCommandLine& commandLine, QString& strError);
// The options, with "orvanap" as the program's name whatever it was started as.
QString CommandLineHelp();

// The arguments of main() as Qt text, before any application object exists.
QStringList ArgumentsOf(int argc, char** argv);

// --help, --version and a command line that cannot be used need no window: their text is
// printed (help and version on stdout, the error on stderr) and the status the program
// ends with is returned. nullopt when the program is to start. Needs no application
// object, so that it answers without a display.
std::optional<int> CommandLineExitStatus(const QStringList& args);

// The one line the program ends with when no display can be opened (Qt finds no
// platform to start), naming the variables that chose the display. Asked before the
// window's application object exists, so that it is in the user's language by then.
QString NoDisplayMessage();

// Options given on the command line win over the stored settings.
void ApplyCommandLine(const CCommandLine& commandLine, CNetworkSettings& settings);

} // namespace orvan
