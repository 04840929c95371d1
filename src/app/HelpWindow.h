#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace orvan {

// The manual page of a help topic (IDH_ of res/resource.h): the main window's page,
// "topic-<number>.html" for the dialogs' topics, and the contents page for any other
// number.
QUrl HelpTopicUrl(unsigned nTopic);

// The bundled manual in a window of its own beside the main window (not modal).
class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* pParent = nullptr);

    // Shows the topic's page and brings the window forward.
    void ShowTopic(unsigned nTopic);
    QTextBrowser* Browser() const { return m_pBrowser; }

private:
    QTextBrowser* m_pBrowser = nullptr;
};

} // namespace orvan
