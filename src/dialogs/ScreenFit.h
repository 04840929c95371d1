// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

// Windows placed so that all of them, title bar and frame included, are on a screen.
// Rectangles are a window's inner (client) rectangle, as QWidget::geometry gives it; frame
// is what the window system draws around it.

namespace orvan {

// The client rectangle moved (and, where it is too big, made smaller) so that it lies
// within available together with its frame.
QRect FitOnScreen(const QRect& client, const QMargins& frame, const QRect& available);

// A client rectangle of this size whose frame is centred on anchor (a frame rectangle),
// then fitted into available.
QRect CentreOn(const QSize& size, const QMargins& frame, const QRect& anchor,
               const QRect& available);

// Of the screens' available rectangles, the index of the one that holds most of rect;
// -1 when it touches none.
int MostOverlapped(const QRect& rect, const QList<QRect>& screens);

// The frame the window has, or, while the window system has not told it yet, a likely one:
// that of pShown (a window already on the screen) or a title bar the style's height.
QMargins LikelyFrameMargins(const QWidget& window, const QWidget* pShown = nullptr);

// Every dialog and message box, as it is shown, centred on the anchor window (on its own
// parent window when there is no anchor) and wholly within the available part of that
// window's screen. Installed on the application, it places every dialog the program opens.
class CDialogPlacer : public QObject {
public:
    explicit CDialogPlacer(QWidget* pAnchor, QObject* pParent = nullptr);

    // Places one dialog now.
    void Place(QWidget& dialog) const;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QPointer<QWidget> m_pAnchor;
};

} // namespace orvan
