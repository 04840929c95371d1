// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PersistentFrame.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include "app/AppSettings.h"
#include "dialogs/ScreenFit.h"

namespace orvan {

namespace {
// Value names inside the placement group, with State inside the toolbar group; icon and max are
// stored as 0 or 1.
constexpr const char* VALUE_RECT = "Rect";
constexpr const char* VALUE_ICON = "icon";
constexpr const char* VALUE_MAX = "max";
constexpr const char* VALUE_TOOLBAR_STATE = "State";
// When the window system has framed a new window, usually: the frame is checked then.
constexpr int FRAME_CHECK_MS = 500;
} // namespace

// QPoint corners are inclusive, so (10,10) to (759,299) gives a 750 by 290 window whose top-left
// is at (10,10).
QRect DefaultPlacementRect() {
    return QRect(QPoint(10, 10), QPoint(760 - 1, 300 - 1));
}

// Example: the default rectangle is written as "0010 0010 0760 0300", because 10 + 750 = 760 and
// 10 + 290 = 300.
QString FormatPlacementRect(const QRect& rect) {
    // Right and bottom are exclusive: the edge after the last pixel.
    return QString::asprintf("%04d %04d %04d %04d", rect.left(), rect.top(),
                             rect.left() + rect.width(), rect.top() + rect.height());
}

// Accepts four signed integers separated by whitespace, with optional space at either end. On any
// failure it returns false and leaves rect unchanged, since rect is assigned only at the end.
bool ParsePlacementRect(const QString& strText, QRect& rect) {
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([-+]?[0-9]+)\\s+([-+]?[0-9]+)\\s+([-+]?[0-9]+)\\s+([-+]?[0-9]+)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(strText);
    if (!match.hasMatch())
        return false;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool bOk = false;
        // The pattern allows digit strings of any length, so toInt can still fail when a value
        // does not fit in an int.
        values[i] = match.captured(i + 1).toInt(&bOk);
        if (!bOk)
            return false;
    }
    // Differences of ints that fit are computed in 64 bits so that no extreme value overflows.
    const long long nWidth = static_cast<long long>(values[2]) - values[0];
    const long long nHeight = static_cast<long long>(values[3]) - values[1];
    // Width and height must each be 1 to 1048576. "0010 0010 0010 0300" fails with a width of 0,
    // and swapped edges fail because the difference is negative.
    constexpr long long MAX_EXTENT = 1 << 20;
    if (nWidth <= 0 || nHeight <= 0 || nWidth > MAX_EXTENT || nHeight > MAX_EXTENT)
        return false;
    rect = QRect(values[0], values[1], static_cast<int>(nWidth), static_cast<int>(nHeight));
    return true;
}

// bSaved keeps its default here, and WritePlacement never stores it. Callers pass the restore
// geometry, so a maximized or minimized window still records its normal size.
CWindowPlacement PlacementOf(Qt::WindowStates states, const QRect& rectNormal) {
    CWindowPlacement placement;
    placement.rectNormal = rectNormal;
    if (states & Qt::WindowMinimized) {
        placement.bIcon = true;
        // Restoring it would give the maximized window.
        placement.bMax = (states & Qt::WindowMaximized) != 0;
    } else {
        placement.bMax = (states & Qt::WindowMaximized) != 0;
    }
    return placement;
}

// A stored rectangle is kept as it is when its framed outline fits wholly on one screen. Otherwise
// it is fitted to the screen it overlaps most, where a negative index means none. Failing that,
// firstSize is centred on the first screen in the list.
QRect InitialPlacement(const std::optional<QRect>& stored, const QSize& firstSize,
                       const QMargins& frame, const QList<QRect>& screens) {
    if (screens.isEmpty())
        return stored ? *stored : QRect(DefaultPlacementRect().topLeft(), firstSize);
    if (stored) {
        const QRect outer = stored->marginsAdded(frame);
        for (const QRect& available : screens)
            if (available.contains(outer))
                return *stored;
        const int nScreen = MostOverlapped(outer, screens);
        if (nScreen >= 0)
            return FitOnScreen(*stored, frame, screens[nScreen]);
    }
    const QRect& primary = screens.front();
    return CentreOn(firstSize, frame, primary, primary);
}

// The primary screen's available area comes first, then each other screen's area. InitialPlacement
// depends on this order when it falls back to centring.
QList<QRect> AvailableScreens() {
    QList<QRect> screens;
    if (const QScreen* pPrimary = QGuiApplication::primaryScreen())
        screens << pPrimary->availableGeometry();
    for (const QScreen* pScreen : QGuiApplication::screens())
        if (pScreen != QGuiApplication::primaryScreen())
            screens << pScreen->availableGeometry();
    return screens;
}

CWindowPlacement ReadPlacement(QSettings& settings) {
    settings.beginGroup(QString::fromLatin1(PLACEMENT_SECTION));
    CWindowPlacement placement;
    const QString strRect = settings.value(QString::fromLatin1(VALUE_RECT)).toString();
    // A missing, empty or unparsable Rect leaves bSaved false and the default rectangle in place.
    // icon and max are still read on their own, each defaulting to 0.
    placement.bSaved = !strRect.isEmpty() && ParsePlacementRect(strRect, placement.rectNormal);
    if (!placement.bSaved)
        placement.rectNormal = DefaultPlacementRect();
    placement.bIcon = settings.value(QString::fromLatin1(VALUE_ICON), 0).toInt() != 0;
    placement.bMax = settings.value(QString::fromLatin1(VALUE_MAX), 0).toInt() != 0;
    settings.endGroup();
    return placement;
}

void WritePlacement(QSettings& settings, const CWindowPlacement& placement) {
    settings.beginGroup(QString::fromLatin1(PLACEMENT_SECTION));
    settings.setValue(QString::fromLatin1(VALUE_RECT), FormatPlacementRect(placement.rectNormal));
    settings.setValue(QString::fromLatin1(VALUE_ICON), placement.bIcon ? 1 : 0);
    settings.setValue(QString::fromLatin1(VALUE_MAX), placement.bMax ? 1 : 0);
    settings.endGroup();
}

CPersistentFrame::CPersistentFrame(QWidget* pParent) : QMainWindow(pParent) {}

// Only the first call restores the stored placement and the toolbar layout. Later calls only apply
// the given states and bring the window forward.
void CPersistentFrame::ActivateFrame(Qt::WindowStates states) {
    if (!m_bFirstTime) {
        setWindowState(states);
        show();
        raise();
        activateWindow();
        return;
    }
    m_bFirstTime = false;

    QSettings settings(QString::fromLatin1(SETTINGS_COMPANY),
                       QString::fromLatin1(SETTINGS_APPLICATION));
    const CWindowPlacement placement = ReadPlacement(settings);
    settings.beginGroup(QString::fromLatin1(TOOLBAR_SECTION));
    // When State is missing, an empty array is passed in. restoreState's result is ignored, so the
    // toolbars then keep the layout they were built with.
    restoreState(settings.value(QString::fromLatin1(VALUE_TOOLBAR_STATE)).toByteArray());
    settings.endGroup();

    // FirstStartSize is virtual, so a subclass such as the main frame decides the size used on a
    // first start.
    setGeometry(
        InitialPlacement(placement.bSaved ? std::optional(placement.rectNormal) : std::nullopt,
                         FirstStartSize(), LikelyFrameMargins(*this), AvailableScreens()));
    if (placement.bIcon) {
        // Shown as an icon, not activated; restoring it gives back the maximized window
        // when it was maximized before.
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        setWindowState(placement.bMax ? Qt::WindowMinimized | Qt::WindowMaximized
                                      : Qt::WindowMinimized);
        show();
        // The attribute is cleared after showing, so later activations of the window behave
        // normally.
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    } else if (placement.bMax) {
        setWindowState(Qt::WindowMaximized);
        show();
        activateWindow();
    } else {
        setWindowState(Qt::WindowNoState);
        show();
        activateWindow();
        // The frame was only guessed before the window was shown.
        KeepFrameOnScreen();
        // The check runs again after FRAME_CHECK_MS, by which time the real frame margins are
        // usually known.
        QTimer::singleShot(FRAME_CHECK_MS, this, &CPersistentFrame::KeepFrameOnScreen);
    }
}

QSize CPersistentFrame::FirstStartSize() {
    return DefaultPlacementRect().size();
}

// Does nothing unless the window is shown in the normal state with nonzero frame margins. It moves
// the window only when the framed outline is not wholly within the screen it overlaps most, and
// never when no screen overlaps it.
void CPersistentFrame::KeepFrameOnScreen() {
    const QWindow* pHandle = windowHandle();
    if (!pHandle || !isVisible() || windowState() != Qt::WindowNoState ||
        pHandle->frameMargins().isNull())
        return;
    const QList<QRect> screens = AvailableScreens();
    const QMargins frame = pHandle->frameMargins();
    const QRect outer = geometry().marginsAdded(frame);
    const int nScreen = MostOverlapped(outer, screens);
    if (nScreen < 0 || screens[nScreen].contains(outer))
        return;
    setGeometry(FitOnScreen(geometry(), frame, screens[nScreen]));
}

void CPersistentFrame::SavePlacement() {
    QSettings settings(QString::fromLatin1(SETTINGS_COMPANY),
                       QString::fromLatin1(SETTINGS_APPLICATION));
    WritePlacement(settings, PlacementOf(windowState(), normalGeometry()));
    settings.beginGroup(QString::fromLatin1(TOOLBAR_SECTION));
    settings.setValue(QString::fromLatin1(VALUE_TOOLBAR_STATE), saveState());
    settings.endGroup();
    // sync writes the settings out at once instead of waiting for QSettings to flush them later.
    settings.sync();
}

} // namespace orvan
