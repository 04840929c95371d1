// orvanap: the desktop program that finds and manages wireless access points.

#include <QApplication>

#include "app/AppSettings.h"
#include "app/GuiFrontEnd.h"
#include "app/OrvanAPApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(orvan::SETTINGS_COMPANY));
    QApplication::setApplicationName(QString::fromLatin1(orvan::SETTINGS_APPLICATION));
    QApplication::setApplicationVersion(QStringLiteral(ORVANAP_VERSION));

    orvan::CGuiFrontEnd frontEnd;
    orvan::COrvanAPApp app(frontEnd);
    if (!app.InitInstance(QApplication::arguments()))
        return app.ExitCode();
    return app.ExitInstance(QApplication::exec());
}
