// SPDX-License-Identifier: GPL-3.0-or-later
// orvanap: the desktop program that finds and manages wireless access points.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include "app/AppSettings.h"
#include "app/GuiFrontEnd.h"
#include "app/OrvanAPApp.h"
#include "app/Translations.h"
#include "common/SecretMemory.h"
#include "files/BackupWriter.h"

namespace {

// Without a display Qt ends the program from inside the window's application object
// (abort, status 134) after several lines of its own. While that object is made, Qt's
// messages wait here: a fatal one turns into the program's one line and status 1, the
// others are passed on once the object stands.
struct CHeldMessage {
    QtMsgType type;
    QByteArray category;
    QString strText;
};
QByteArray g_noDisplayLine;
std::vector<CHeldMessage> g_heldMessages;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& strText) {
    if (type == QtFatalMsg) {
        std::fputs(g_noDisplayLine.constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_heldMessages.push_back({type, QByteArray(context.category), strText});
}

// To the handler in place again.
void PassHeldMessagesOn() {
    for (const CHeldMessage& message : g_heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.strText);
    }
    g_heldMessages.clear();
}

} // namespace

int main(int argc, char** argv) {
    // Before any password is typed: no core file may hold one.
    orvan::KeepSecretsOutOfCoreDumps();
    // A kill during a backup leaves no temporary file beside the backup.
    orvan::RemoveBackupFileOnSignals();
    // Help, the version and a wrong option need no window: they are answered, in the
    // user's language, before Qt looks for a display, so that they work without one.
    {
        const QCoreApplication noDisplay(argc, argv);
        orvan::InstallTranslations();
        if (const std::optional<int> nStatus =
                orvan::CommandLineExitStatus(orvan::ArgumentsOf(argc, argv)))
            return *nStatus;
        g_noDisplayLine = orvan::NoDisplayMessage().toLocal8Bit() + '\n';
    }
    const QtMessageHandler previousHandler = qInstallMessageHandler(HoldStartMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    PassHeldMessagesOn();
    QApplication::setOrganizationName(QString::fromLatin1(orvan::SETTINGS_COMPANY));
    QApplication::setApplicationName(QString::fromLatin1(orvan::SETTINGS_APPLICATION));
    QApplication::setApplicationVersion(QStringLiteral(ORVANAP_VERSION));
    orvan::InstallTranslations();

    orvan::CGuiFrontEnd frontEnd;
    orvan::COrvanAPApp app(frontEnd);
    if (!app.InitInstance(QApplication::arguments()))
        return app.ExitCode();
    return app.ExitInstance(QApplication::exec());
}
