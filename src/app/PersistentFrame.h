// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QRect>
#include <QString>

class QSettings;

namespace orvan {

// Where the window was and how it was shown when it last closed.
struct CWindowPlacement {
    QRect rectNormal;   // the restored (normal) rectangle
    bool bIcon = false; // minimized
    bool bMax = false;  // maximized, or minimized from maximized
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

private:
    bool m_bFirstTime = true;
};

} // namespace orvan
