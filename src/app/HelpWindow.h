#pragma once

#include <filesystem>
#include <vector>

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace orvan {

// The manual's folder: "manual" in the first of these folders that holds its contents
// page; empty when none does.
QString FindManualFolder(const std::vector<std::filesystem::path>& folders);
// The same in the program's data folders (beside it, ../share/orvanap, the install folder).
QString ManualFolder();

// The manual page of a help topic (IDH_ of res/resource.h), each named for what it
// describes; the contents page for any other number. Empty when the manual is not
// installed.
QUrl HelpTopicUrl(unsigned nTopic);

// The manual in a window of its own beside the main window (not modal).
class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* pParent = nullptr);

    // Shows the topic's page and brings the window forward.
    void ShowTopic(unsigned nTopic);
    QTextBrowser* Browser() const { return m_pBrowser; }

private:
    // Shows the page, or where the manual was looked for when it is missing.
    void ShowPage(const QUrl& page);

    QTextBrowser* m_pBrowser = nullptr;
};

} // namespace orvan
