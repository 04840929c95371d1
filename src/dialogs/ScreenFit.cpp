// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ScreenFit.h"

#include <algorithm>

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace orvan {

QRect FitOnScreen(const QRect& client, const QMargins& frame, const QRect& available) {
    const int nFrameWidth = frame.left() + frame.right();
    const int nFrameHeight = frame.top() + frame.bottom();
    const int nWidth = std::max(1, std::min(client.width(), available.width() - nFrameWidth));
    const int nHeight = std::max(1, std::min(client.height(), available.height() - nFrameHeight));
    // The frame's left and top edges, pushed in from whichever side the window crosses.
    int nLeft = client.left() - frame.left();
    int nTop = client.top() - frame.top();
    nLeft = std::max(available.left(),
                     std::min(nLeft, available.left() + available.width() - nWidth - nFrameWidth));
    nTop = std::max(available.top(),
                    std::min(nTop, available.top() + available.height() - nHeight - nFrameHeight));
    return QRect(nLeft + frame.left(), nTop + frame.top(), nWidth, nHeight);
}

QRect CentreOn(const QSize& size, const QMargins& frame, const QRect& anchor,
               const QRect& available) {
    const int nOuterWidth = size.width() + frame.left() + frame.right();
    const int nOuterHeight = size.height() + frame.top() + frame.bottom();
    const int nLeft = anchor.left() + (anchor.width() - nOuterWidth) / 2;
    const int nTop = anchor.top() + (anchor.height() - nOuterHeight) / 2;
    return FitOnScreen(QRect(QPoint(nLeft + frame.left(), nTop + frame.top()), size), frame,
                       available);
}

int MostOverlapped(const QRect& rect, const QList<QRect>& screens) {
    int nBest = -1;
    long long nBestArea = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect common = rect.intersected(screens[i]);
        const long long nArea = static_cast<long long>(common.width()) * common.height();
        if (nArea > nBestArea) {
            nBest = i;
            nBestArea = nArea;
        }
    }
    return nBest;
}

QMargins LikelyFrameMargins(const QWidget& window, const QWidget* pShown) {
    if (window.windowFlags() & Qt::FramelessWindowHint)
        return {};
    if (const QWindow* pHandle = window.windowHandle();
        pHandle && !pHandle->frameMargins().isNull())
        return pHandle->frameMargins();
    if (pShown && pShown->isVisible()) {
        if (const QWindow* pHandle = pShown->windowHandle();
            pHandle && !pHandle->frameMargins().isNull())
            return pHandle->frameMargins();
    }
    // Nothing is known until the window system has framed a window: a title bar of twice
    // a line of text is more than most draw, and too much only moves the window a little.
    const int nBorder = std::max(1, window.style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    const int nTitle = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight),
                                2 * window.fontMetrics().height());
    return QMargins(nBorder, nTitle + nBorder, nBorder, nBorder);
}

CDialogPlacer::CDialogPlacer(QWidget* pAnchor, QObject* pParent)
    : QObject(pParent), m_pAnchor(pAnchor) {}

void CDialogPlacer::Place(QWidget& dialog) const {
    const QWidget* pAnchor = m_pAnchor;
    if (!pAnchor || !pAnchor->isVisible() || pAnchor->isMinimized() || pAnchor == &dialog)
        pAnchor = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    if (pAnchor && (!pAnchor->isVisible() || pAnchor->isMinimized()))
        pAnchor = nullptr;

    const QRect anchor = pAnchor ? pAnchor->frameGeometry() : QRect();
    QScreen* pScreen = pAnchor ? QGuiApplication::screenAt(anchor.center()) : nullptr;
    if (!pScreen)
        pScreen = pAnchor ? pAnchor->screen() : dialog.screen();
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    if (!pScreen)
        return;
    const QRect available = pScreen->availableGeometry();
    const QRect target = CentreOn(dialog.size(), LikelyFrameMargins(dialog, pAnchor),
                                  pAnchor ? anchor : available, available);
    // Set even when it is already there: a dialog placed by hand keeps Qt's own placing out.
    dialog.setGeometry(target);
}

bool CDialogPlacer::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // Before the window is mapped, with the size its layout gave it; and once more after its
    // own show handling, which may size it again (a message box fits its text then).
    const bool bShow = pEvent->type() == QEvent::Show && !pEvent->spontaneous();
    if ((bShow || pEvent->type() == QEvent::ShowToParent) && pWatched->isWidgetType()) {
        auto* pWidget = static_cast<QWidget*>(pWatched);
        if (pWidget->isWindow() && qobject_cast<QDialog*>(pWidget) &&
            !(pWidget->windowState() &
              (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            Place(*pWidget);
    }
    return QObject::eventFilter(pWatched, pEvent);
}

} // namespace orvan
