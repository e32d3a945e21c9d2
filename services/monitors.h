// monitors: the screens as rectangles, and the fitting of a stored window
// placement to them. The pure functions take the monitor list; the ones
// without it use the screens Qt reports.
#pragma once

#include <QtGlobal>

#include <vector>

// Edges in screen pixels; right and bottom lie just outside the rectangle.
struct TScreenRect {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    bool Contains(qint64 x, qint64 y) const {
        return Left <= x && x < Right && Top <= y && y < Bottom;
    }
};

struct TMonitorArea {
    TScreenRect Full; // the whole monitor
    TScreenRect Work; // without task bars and docks
};

using TMonitorList = std::vector<TMonitorArea>;

struct TPlacement {
    qint32 Top = 0;
    qint32 Left = 0;
    qint32 Width = 0;
    qint32 Height = 0;
};

// The smallest left (top) edge over all monitors, at most 0.
qint32 DesktopLeft(const TMonitorList& monitors);
qint32 DesktopTop(const TMonitorList& monitors);
// The 1-based number of the first monitor whose full rectangle holds (x, y); 1 when none does.
int MonitorIndexAt(const TMonitorList& monitors, qint32 x, qint32 y);
// The index of the monitor nearest to (x, y): the first that holds it, else
// the first at the smallest distance; -1 for an empty list.
int NearestMonitor(const TMonitorList& monitors, qint32 x, qint32 y);

// Moves a stored placement onto the desktop and inside the work area of the
// monitor nearest its top-left corner. false, with the placement untouched,
// when there is no monitor.
bool FitPlacement(const TMonitorList& monitors, TPlacement& placement);

// The screens of the running application, in Qt's order; empty without a GUI application.
TMonitorList ScreenMonitors();
qint32 DesktopLeft();
qint32 DesktopTop();
int MonitorIndexAt(qint32 x, qint32 y);
