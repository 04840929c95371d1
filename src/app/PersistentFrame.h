// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QString>

class QSettings;

namespace orvan {

// Where the window was and how it was shown when it last closed.
struct CWindowPlacement {
    QRect rectNormal;    // the restored (normal) rectangle
    bool bIcon = false;  // minimized
    bool bMax = false;   // maximized, or minimized from maximized
    bool bSaved = false; // rectNormal was read from the store, not the default
};

// Section and values of the placement in the settings store.
inline constexpr const char* PLACEMENT_SECTION = "Window size";
inline constexpr const char* TOOLBAR_SECTION = "Toolbar";

// The rectangle used when none was saved: (10, 10)-(760, 300).
QRect DefaultPlacementRect();
// "left top right bottom", each "%04d": -4 is written "-004".
QString FormatPlacementRect(const QRect& rect);
// Reads four numbers separated by blanks, whatever their width. False for anything
// else, and for a rectangle without area.
bool ParsePlacementRect(const QString& strText, QRect& rect);
// The placement a window in these states with this normal rectangle is saved as.
CWindowPlacement PlacementOf(Qt::WindowStates states, const QRect& rectNormal);
// Where the window opens, as its client rectangle. stored: the saved normal rectangle, if
// any; firstSize: the size for a first start; frame: the window's frame; screens: the
// available rectangles of the screens, the primary one first. A saved rectangle wholly on a
// screen stays; one partly off the screens is moved (and shrunk) onto the one it mostly
// covers. Without one, or with one on no screen, the window opens at firstSize (no bigger
// than the screen) centred on the primary screen.
QRect InitialPlacement(const std::optional<QRect>& stored, const QSize& firstSize,
                       const QMargins& frame, const QList<QRect>& screens);
// The available rectangles of the screens, the primary one first.
QList<QRect> AvailableScreens();
// Read from / written to the section "Window size"; missing values give the defaults.
CWindowPlacement ReadPlacement(QSettings& settings);
void WritePlacement(QSettings& settings, const CWindowPlacement& placement);

// A main window that remembers its placement and toolbar layout between runs:
// restored when first shown, saved when closed.
class CPersistentFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CPersistentFrame(QWidget* pParent = nullptr);

    // Shows the window. The first time the saved placement decides how, and
    // states is not used; afterwards the window takes states and is activated.
    void ActivateFrame(Qt::WindowStates states = Qt::WindowNoState);

protected:
    // Writes the placement and the toolbar state.
    void SavePlacement();
    // The client size on a first start (and when the saved place is on no screen now).
    virtual QSize FirstStartSize();

private:
    // Once the window system has framed the window: all of it back on the screen.
    void KeepFrameOnScreen();

    bool m_bFirstTime = true;
};

} // namespace orvan
