// SPDX-License-Identifier: GPL-3.0-or-later
// The real programs under a German and other locales: the desktop program speaks the
// user's language where it has a translation and English elsewhere; the command line
// stays English whatever the locale, for scripts.

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/ProcessRunner.h"

namespace {

struct CRun {
    int nExitCode = -1;
    std::string strOut;
    std::string strErr;
};

// The program with LANG set and nothing that would override it; bounded in time.
CRun RunUnder(const char* pszProgram, const QStringList& args, const QString& strLang,
              const QString& strWorkFolder) {
    const std::string strFolder = strWorkFolder.toStdString();
    orvan::test::CProgramCall call;
    call.argv = {pszProgram};
    for (const QString& strArg : args)
        call.argv.push_back(strArg.toStdString());
    // Whatever the program might store stays in the test's folder.
    call.oEnvironment = orvan::test::EnvironmentWith({{"LC_ALL", std::nullopt},
                                                      {"LC_MESSAGES", std::nullopt},
                                                      {"LANGUAGE", std::nullopt},
                                                      {"LANG", strLang.toStdString()},
                                                      {"QT_QPA_PLATFORM", "offscreen"},
                                                      {"HOME", strFolder},
                                                      {"XDG_CONFIG_HOME", strFolder}});
    call.strWorkFolder = strFolder;
    const orvan::test::CProgramRun program = orvan::test::RunProgram(call, 60000);
    CRun run;
    if (program.bTimedOut) {
        ADD_FAILURE() << pszProgram << " did not end";
        return run;
    }
    run.nExitCode = program.nStatus;
    run.strOut = program.strOut;
    run.strErr = program.strErr;
    return run;
}

class ProgramLanguage : public ::testing::Test {
protected:
    QTemporaryDir m_folder;
};

} // namespace

// German for German locales (a region without a file of its own falls back to the
// language), English for C and for a language without a translation.
TEST_F(ProgramLanguage, DesktopHelpFollowsTheLocale) {
    ASSERT_TRUE(m_folder.isValid());
    const std::string strGerman = "Diese Hilfe anzeigen und beenden.";
    const std::string strEnglish = "Show this help and exit.";
    const struct {
        const char* pszLang;
        const std::string& strShown;
        const std::string& strNotShown;
    } cases[] = {
        {"de_DE.UTF-8", strGerman, strEnglish},
        {"de_AT.UTF-8", strGerman, strEnglish},
        {"C", strEnglish, strGerman},
        {"fr_FR.UTF-8", strEnglish, strGerman},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLang);
        const CRun run = RunUnder(ORVANAP_GUI_PATH, {QStringLiteral("--help")},
                                  QString::fromLatin1(c.pszLang), m_folder.path());
        EXPECT_EQ(run.nExitCode, 0) << run.strErr;
        EXPECT_NE(run.strOut.find(c.strShown), std::string::npos) << run.strOut;
        EXPECT_EQ(run.strOut.find(c.strNotShown), std::string::npos) << run.strOut;
    }
}

TEST_F(ProgramLanguage, DesktopUsageErrorInGerman) {
    ASSERT_TRUE(m_folder.isValid());
    const CRun run = RunUnder(ORVANAP_GUI_PATH, {QStringLiteral("--port"), QStringLiteral("0")},
                              QStringLiteral("de_DE.UTF-8"), m_folder.path());
    EXPECT_EQ(run.nExitCode, 2);
    EXPECT_NE(run.strErr.find("orvanap: --port erwartet eine Zahl von 1 bis 65535, nicht \"0\"."),
              std::string::npos)
        << run.strErr;
}

// Its help and a message from the string table are the same under German as under C.
TEST_F(ProgramLanguage, CommandLineStaysEnglish) {
    ASSERT_TRUE(m_folder.isValid());
    QFile emptyImage(m_folder.filePath(QStringLiteral("empty.rom")));
    ASSERT_TRUE(emptyImage.open(QIODevice::WriteOnly));
    emptyImage.close();
    // Refused before any access point is reached.
    const QStringList refusedUpgrade{QStringLiteral("--port"), QStringLiteral("9"),
                                     QStringLiteral("upgrade"), QStringLiteral("127.0.0.2"),
                                     emptyImage.fileName()};
    for (const QStringList& args : {QStringList{QStringLiteral("--help")}, refusedUpgrade}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CRun english = RunUnder(ORVANAP_CLI_PATH, args, QStringLiteral("C"), m_folder.path());
        const CRun german =
            RunUnder(ORVANAP_CLI_PATH, args, QStringLiteral("de_DE.UTF-8"), m_folder.path());
        EXPECT_EQ(german.nExitCode, english.nExitCode);
        EXPECT_EQ(german.strOut, english.strOut);
        EXPECT_EQ(german.strErr, english.strErr);
    }
    const CRun refused =
        RunUnder(ORVANAP_CLI_PATH, refusedUpgrade, QStringLiteral("de_DE.UTF-8"), m_folder.path());
    EXPECT_NE(
        refused.strErr.find("This is no firmware image: an image file has 2 to 188420 bytes."),
        std::string::npos)
        << refused.strErr;
}
