// SPDX-License-Identifier: GPL-3.0-or-later
// The Linguist files: every text of the desktop program and of the string table is
// in them and finished, and no translation breaks what the program fills in.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TsCheck.h"
#include "support/ProcessRunner.h"

using namespace orvan::test;

namespace {

// Splits a '|'-separated list from the build; empty parts are dropped, so an empty define gives an
// empty list.
QStringList SplitList(const char* pszList) {
    return QString::fromUtf8(pszList).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

QByteArray ReadAll(const QString& strPath) {
    QFile file(strPath);
    // An unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<CTsMessage> Parse(const QByteArray& data) {
    std::vector<CTsMessage> messages;
    QString strError;
    // EXPECT rather than ASSERT: a parse failure is recorded and the vector is still returned as
    // ParseTs left it.
    EXPECT_TRUE(ParseTs(data, messages, strError)) << strError.toStdString();
    return messages;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string strText;
    // Each line starts on its own, indented, after the text of the failure message.
    for (const std::string& strLine : lines)
        strText += "\n  " + strLine;
    return strText;
}

// Runs a tool to its end (bounded); its output when it fails.
bool RunTool(const QString& strProgram, const QStringList& args, std::string& strOutput) {
    orvan::test::CProgramCall call;
    call.argv = {strProgram.toStdString()};
    for (const QString& strArg : args)
        call.argv.push_back(strArg.toStdString());
    // Standard error is merged into standard output, so strOutput holds both; the run is bounded
    // at 120 s and succeeds only on exit status 0.
    call.bMergeErr = true;
    const orvan::test::CProgramRun run = orvan::test::RunProgram(call, 120000);
    strOutput = run.strOut;
    return run.nStatus == 0;
}

} // namespace

// What `make translations` would do, done to a copy: the copy must come out unchanged.
// A text added to the sources comes in unfinished, a text taken out stays as vanished;
// both are named.
TEST(TranslationFiles, HoldEveryTextOfTheSourcesAndTheStringTable) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString strTexts = folder.filePath(QStringLiteral("StringTableTexts.cpp"));
    std::string strOutput;
    // The string-table tool writes its texts to a source file in the temporary folder, and lupdate
    // is given that file below beside the program's sources.
    ASSERT_TRUE(RunTool(QStringLiteral(ORVANAP_STRING_TEXTS_TOOL), {strTexts}, strOutput))
        << strOutput;

    const QStringList tsFiles = SplitList(ORVANAP_TS_FILES);
    ASSERT_FALSE(tsFiles.isEmpty());
    for (const QString& strTs : tsFiles) {
        SCOPED_TRACE(strTs.toStdString());
        const QByteArray committed = ReadAll(strTs);
        ASSERT_FALSE(committed.isEmpty());
        const QString strCopy = folder.filePath(QFileInfo(strTs).fileName());
        // An earlier copy is removed first, since QFile::copy does not overwrite an existing file.
        QFile::remove(strCopy);
        ASSERT_TRUE(QFile::copy(strTs, strCopy));
        // Makes the copy writable by its owner, so lupdate can rewrite it in place whatever the
        // committed file's permissions.
        QFile::setPermissions(strCopy, QFile::ReadOwner | QFile::WriteOwner);

        // -locations none keeps source line references out of the file, so moving a line in the
        // sources does not change it.
        QStringList args{QStringLiteral("-silent"), QStringLiteral("-I"),
                         QStringLiteral(ORVANAP_SOURCE_DIR "/src"), QStringLiteral("-locations"),
                         QStringLiteral("none")};
        args << SplitList(ORVANAP_TRANSLATED_SOURCES) << strTexts << QStringLiteral("-ts")
             << strCopy;
        ASSERT_TRUE(RunTool(QStringLiteral(ORVANAP_LUPDATE), args, strOutput)) << strOutput;

        const QByteArray updated = ReadAll(strCopy);
        std::vector<std::string> faults;
        // A message with any type, unfinished or vanished, is a text lupdate added or took out,
        // and it is named.
        for (const CTsMessage& message : Parse(updated))
            if (!message.strType.isEmpty())
                faults.push_back(message.strContext.toStdString() + ": \"" +
                                 message.strSource.toStdString() + "\" is " +
                                 message.strType.toStdString());
        EXPECT_TRUE(faults.empty()) << "run make translations and translate:" << Lines(faults);
        // A byte comparison: any difference from what lupdate wrote means the committed file was
        // not regenerated.
        EXPECT_TRUE(updated == committed) << "the file is not as make translations writes it";
    }
}

TEST(TranslationFiles, EveryTranslationIsFinishedAndKeepsWhatTheProgramNeeds) {
    for (const QString& strTs : SplitList(ORVANAP_TS_FILES)) {
        SCOPED_TRACE(strTs.toStdString());
        const std::vector<CTsMessage> messages = Parse(ReadAll(strTs));
        EXPECT_FALSE(messages.empty());
        // MessageFaults and MnemonicClashes check each committed file as it stands, without
        // running lupdate.
        const std::vector<std::string> faults = MessageFaults(messages);
        EXPECT_TRUE(faults.empty()) << Lines(faults);
        const std::vector<std::string> clashes = MnemonicClashes(messages);
        EXPECT_TRUE(clashes.empty()) << Lines(clashes);
    }
}

// The checks above find the faults they are there for.
TEST(TranslationFiles, ChecksFindBrokenTranslations) {
    // The parser decodes XML entities, so "&amp;Apply" reaches the checks as "&Apply".
    const QByteArray ts = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Dialog</name>
    <message><source>&amp;Name:</source><translation>&amp;Name:</translation></message>
    <message><source>&amp;Help</source><translation>Hilfe &amp;Nachschlagen</translation></message>
    <message><source>&amp;Apply</source><translation>Übernehmen</translation></message>
    <message><source>About %1</source><translation>Über %2</translation></message>
    <message><source>Files (*.txt)</source><translation>Dateien (*.text)</translation></message>
    <message><source>Saved to </source><translation>Gespeichert in</translation></message>
    <message><source>&lt;b&gt;%1&lt;/b&gt;</source><translation>%1</translation></message>
    <message><source>New</source><translation type="unfinished"></translation></message>
    <message><source>Gone</source><translation type="vanished">Weg</translation></message>
    <message><source>Fine</source><translation>Gut</translation></message>
</context>
</TS>
)";
    const std::vector<CTsMessage> messages = Parse(ts);
    // All ten messages are parsed, the unfinished and vanished ones included.
    ASSERT_EQ(messages.size(), 10u);
    // The expected faults follow the file's order: "&Apply" loses its mnemonic, "%1" becomes "%2",
    // "*.txt" becomes "*.text", the trailing space is dropped and the bold tags go. "&Name:",
    // "&Help" and "Fine" give none.
    EXPECT_EQ(MessageFaults(messages),
              (std::vector<std::string>{
                  "Dialog: \"&Apply\" gains or loses its mnemonic",
                  "Dialog: \"About %1\" changes its placeholders",
                  "Dialog: \"Files (*.txt)\" changes its file patterns",
                  "Dialog: \"Saved to \" changes its leading or trailing spaces",
                  "Dialog: \"<b>%1</b>\" changes its markup",
                  "Dialog: \"New\" has no finished translation",
                  "Dialog: \"Gone\" is no longer in the sources",
              }));
    // "&Help" keeps a mnemonic, but as "&Nachschlagen" its letter is n, the same as "&Name:", and
    // the letter is reported in lowercase.
    EXPECT_EQ(MnemonicClashes(messages),
              std::vector<std::string>{"Dialog: \"&Name:\" and \"&Help\" share the mnemonic n"});
    // "&&" is a literal ampersand, so only a single "&" marks a mnemonic, returned in lowercase;
    // with no single "&" there is none.
    EXPECT_EQ(MnemonicOf(QStringLiteral("Fish && &Chips")), QStringLiteral("c"));
    EXPECT_EQ(MnemonicOf(QStringLiteral("Fish && Chips")), QString());
}
