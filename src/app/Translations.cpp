// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Translations.h"

#include <string>
#include <string_view>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include "res/StringTable.h"

namespace orvan {

namespace {

// A translator owned by the application, installed when it found its file.
bool LoadTranslator(const QLocale& locale, const QString& strName, const QString& strFolder) {
    auto* pTranslator = new QTranslator(QCoreApplication::instance());
    if (!pTranslator->load(locale, strName, QStringLiteral("_"), strFolder)) {
        delete pTranslator;
        return false;
    }
    QCoreApplication::installTranslator(pTranslator);
    return true;
}

} // namespace

void InstallTranslations() {
    const QLocale locale;
    LoadTranslator(locale, QStringLiteral("qtbase"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!LoadTranslator(locale, QStringLiteral("orvanap"), QStringLiteral(":/i18n")))
        return;
    // The core loads its messages by ID; the desktop program shows them in the user's
    // language, looked up by their English text like every tr() text.
    SetStringTranslator([](unsigned, std::string_view strEnglish) {
        const std::string strSource(strEnglish);
        return QCoreApplication::translate("StringTable", strSource.c_str()).toStdString();
    });
}

} // namespace orvan
