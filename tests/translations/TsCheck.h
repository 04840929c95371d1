// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include <QString>

// Reads Qt Linguist files and finds what would make a translation wrong on screen.

namespace orvan::test {

struct CTsMessage {
    QString strContext;
    QString strSource;
    QString strTranslation;
    // The translation element's type: empty when finished, else "unfinished",
    // "vanished" or "obsolete".
    QString strType;
};

// Every message of a .ts text; false with strError when it is no Linguist file.
bool ParseTs(const QByteArray& data, std::vector<CTsMessage>& messages, QString& strError);

// One line per fault, naming the context and the source text: an unfinished or
// vanished entry, an empty translation, or one that loses or changes what the
// program fills in or needs: %1-style and printf-style placeholders, file patterns
// such as (*.txt), markup tags, line breaks, leading and trailing spaces, a mnemonic.
std::vector<std::string> MessageFaults(const std::vector<CTsMessage>& messages);

// Contexts whose source texts have unique mnemonics (a dialog) must keep them unique:
// one line per pair of translations that share a mnemonic letter.
std::vector<std::string> MnemonicClashes(const std::vector<CTsMessage>& messages);

// The mnemonic letter of a text (the character after a single &), lower case;
// empty for none.
QString MnemonicOf(const QString& strText);

} // namespace orvan::test
