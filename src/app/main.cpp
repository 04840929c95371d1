// SPDX-License-Identifier: GPL-3.0-or-later
// orvanap: the desktop program that finds and manages wireless access points.

#include <optional>

#include <QApplication>
#include <QCoreApplication>

#include "app/AppSettings.h"
#include "app/GuiFrontEnd.h"
#include "app/OrvanAPApp.h"
#include "app/Translations.h"
#include "common/SecretMemory.h"
#include "files/BackupWriter.h"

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
    }
    QApplication application(argc, argv);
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
