// SPDX-License-Identifier: GPL-3.0-or-later
#include "TsCheck.h"

#include <algorithm>
#include <map>

#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace orvan::test {

namespace {

// What must come through a translation unchanged, as a sorted list of its matches.
QStringList Tokens(const QString& strText, const QRegularExpression& pattern) {
    QStringList tokens;
    auto it = pattern.globalMatch(strText);
    while (it.hasNext())
        tokens << it.next().captured(0);
    // Sorting makes the comparison ignore order: source "%1 of %2" and translation "%2 ... %1"
    // yield equal lists, while a dropped or duplicated token does not.
    tokens.sort();
    return tokens;
}

// Returns the run of whitespace at the start, e.g. "  Open" gives "  "; an all-space text is
// returned whole.
QString LeadingSpace(const QString& strText) {
    qsizetype n = 0;
    while (n < strText.size() && strText[n].isSpace())
        ++n;
    return strText.left(n);
}

// Counts spaces back from the end; for all-space text it also returns the whole text, just as
// LeadingSpace does.
QString TrailingSpace(const QString& strText) {
    qsizetype n = 0;
    while (n < strText.size() && strText[strText.size() - 1 - n].isSpace())
        ++n;
    return strText.right(n);
}

// Builds the prefix of every reported line, e.g. Main: "Open".
std::string Name(const CTsMessage& message) {
    return (message.strContext + QStringLiteral(": \"") + message.strSource + QLatin1Char('"'))
        .toStdString();
}

} // namespace

// Walks the XML token stream and appends to messages without clearing it. Each <name> text becomes
// the context for every later <message> until the next <name>, and a message is stored only when
// its end tag is reached. Entries read before a parse error stay in messages.
bool ParseTs(const QByteArray& data, std::vector<CTsMessage>& messages, QString& strError) {
    QXmlStreamReader reader(data);
    QString strContext;
    bool bSeenTs = false;
    CTsMessage message;
    while (!reader.atEnd()) {
        reader.readNext();
        // Among tokens that are not start tags, only the end of a message matters, because that is
        // where its fields are complete.
        if (!reader.isStartElement()) {
            if (reader.isEndElement() && reader.name() == QLatin1String("message"))
                messages.push_back(message);
            continue;
        }
        const auto name = reader.name();
        if (name == QLatin1String("TS")) {
            bSeenTs = true;
        } else if (name == QLatin1String("name")) {
            strContext = reader.readElementText();
        } else if (name == QLatin1String("message")) {
            // Resets source, translation and type so that nothing from the previous message
            // carries over when an element is absent.
            message = CTsMessage{strContext, {}, {}, {}};
        } else if (name == QLatin1String("source")) {
            message.strSource = reader.readElementText();
        } else if (name == QLatin1String("translation")) {
            // The type must be read first: readElementText moves the reader to the end tag, so the
            // attributes would no longer be those of the translation.
            message.strType = reader.attributes().value(QLatin1String("type")).toString();
            message.strTranslation = reader.readElementText();
        }
    }
    if (reader.hasError()) {
        strError = reader.errorString();
        return false;
    }
    // Well-formed XML without a TS element counts as no Linguist file.
    if (!bSeenTs) {
        strError = QStringLiteral("no <TS> element");
        return false;
    }
    return true;
}

QString MnemonicOf(const QString& strText) {
    // The loop stops one short of the end, so a lone trailing & gives no mnemonic. For "Save &&
    // E&xit", the && is skipped and "x" is returned.
    for (qsizetype i = 0; i + 1 < strText.size(); ++i) {
        if (strText[i] != QLatin1Char('&'))
            continue;
        if (strText[i + 1] == QLatin1Char('&')) {
            ++i; // a literal ampersand
            continue;
        }
        return strText.mid(i + 1, 1).toLower();
    }
    return {};
}

std::vector<std::string> MessageFaults(const std::vector<CTsMessage>& messages) {
    // Matches %1-style numbered placeholders and printf-style ones with optional flags and width,
    // such as %-5d. The static expressions are compiled once for all calls.
    static const QRegularExpression placeholders(
        QStringLiteral("%[0-9]+|%[-+ #0]*[0-9]*[sdiuxXcf]"));
    static const QRegularExpression filePatterns(QStringLiteral("\\(\\*[^)]*\\)"));
    static const QRegularExpression tags(QStringLiteral("</?[a-zA-Z]+[^>]*>"));
    std::vector<std::string> faults;
    for (const CTsMessage& message : messages) {
        const QString& strSource = message.strSource;
        const QString& strTranslation = message.strTranslation;
        // Vanished, obsolete, unfinished or empty entries get a single line each and skip the
        // content checks.
        if (message.strType == QLatin1String("vanished") ||
            message.strType == QLatin1String("obsolete")) {
            faults.push_back(Name(message) + " is no longer in the sources");
            continue;
        }
        if (message.strType == QLatin1String("unfinished") || strTranslation.isEmpty()) {
            faults.push_back(Name(message) + " has no finished translation");
            continue;
        }
        if (Tokens(strSource, placeholders) != Tokens(strTranslation, placeholders))
            faults.push_back(Name(message) + " changes its placeholders");
        if (Tokens(strSource, filePatterns) != Tokens(strTranslation, filePatterns))
            faults.push_back(Name(message) + " changes its file patterns");
        if (Tokens(strSource, tags) != Tokens(strTranslation, tags))
            faults.push_back(Name(message) + " changes its markup");
        if (strSource.count(QLatin1Char('\n')) != strTranslation.count(QLatin1Char('\n')))
            faults.push_back(Name(message) + " changes its line breaks");
        if (LeadingSpace(strSource) != LeadingSpace(strTranslation) ||
            TrailingSpace(strSource) != TrailingSpace(strTranslation))
            faults.push_back(Name(message) + " changes its leading or trailing spaces");
        // Only the presence of a mnemonic is compared, not its letter; letters are compared in
        // MnemonicClashes.
        if (MnemonicOf(strSource).isEmpty() != MnemonicOf(strTranslation).isEmpty())
            faults.push_back(Name(message) + " gains or loses its mnemonic");
    }
    return faults;
}

std::vector<std::string> MnemonicClashes(const std::vector<CTsMessage>& messages) {
    // Holds pointers into messages, grouped by context, for the messages whose source has a
    // mnemonic.
    std::map<QString, std::vector<const CTsMessage*>> contexts;
    for (const CTsMessage& message : messages)
        if (!MnemonicOf(message.strSource).isEmpty())
            contexts[message.strContext].push_back(&message);
    std::vector<std::string> clashes;
    for (const auto& [strContext, group] : contexts) {
        // A context whose sources share mnemonics holds several menus: nothing to check.
        QStringList sourceLetters;
        for (const CTsMessage* pMessage : group)
            sourceLetters << MnemonicOf(pMessage->strSource);
        sourceLetters.sort();
        // On the sorted letters, any equal neighbours mean a duplicate among the sources.
        if (std::adjacent_find(sourceLetters.begin(), sourceLetters.end()) != sourceLetters.end())
            continue;
        // Each unordered pair is visited once, so three translations sharing one letter give three
        // lines.
        for (std::size_t i = 0; i < group.size(); ++i)
            for (std::size_t j = i + 1; j < group.size(); ++j) {
                const QString strLetter = MnemonicOf(group[i]->strTranslation);
                // A placeholder as mnemonic (Key &%1) is a different key in every row.
                if (!strLetter.isEmpty() && strLetter != QLatin1String("%") &&
                    strLetter == MnemonicOf(group[j]->strTranslation))
                    clashes.push_back(Name(*group[i]) + " and \"" +
                                      group[j]->strSource.toStdString() + "\" share the mnemonic " +
                                      strLetter.toStdString());
            }
    }
    return clashes;
}

} // namespace orvan::test
