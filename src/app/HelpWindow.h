// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <vector>

#include <QPointer>
#include <QRect>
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

// Where a window of frame size frame goes so that it leaves rcAvoid uncovered, within
// rcScreen: to its right, else to its left, else on the side with more room, narrowed to
// that room (no narrower than nMinWidth; when even that does not fit it overlaps as
// little as it can). The top edge follows rcAvoid's, kept on the screen.
QRect PlaceBeside(const QRect& rcAvoid, const QSize& frame, const QRect& rcScreen, int nMinWidth);

// The manual in a window of its own beside the main window (not modal). Opened while a
// modal dialog runs, it belongs to that dialog: it stays usable (scrolled, its links
// followed, closed) while the dialog waits, and it stands beside the dialog, not over it.
// Close, Escape and Ctrl+W close it.
class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* pParent = nullptr);

    // Shows the topic's page and brings the window forward, beside the modal dialog
    // that is open, if one is.
    void ShowTopic(unsigned nTopic);
    QTextBrowser* Browser() const { return m_pBrowser; }
    // The modal dialog the window belongs to now; null when none is open.
    QWidget* ModalOwner() const { return m_pModalOwner.data(); }

    // Narrowest the window is made to stand beside a dialog.
    static constexpr int MIN_WIDTH_BESIDE = 320;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    // Shows the page, or where the manual was looked for when it is missing.
    void ShowPage(const QUrl& page);
    // Belongs to the modal dialog open now (or to the main window again when none is):
    // a modal dialog blocks every window but its own.
    void FollowModalDialog();

    QTextBrowser* m_pBrowser = nullptr;
    QPointer<QWidget> m_pModalOwner;
};

} // namespace orvan
