#include "monitors.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// TDistance: a squared distance between a point and a rectangle. Each axis
// adds up to (2^32)^2, so the sum of two needs 66 bits: it is kept as a high
// and a low 64-bit part and compared without any sum overflowing.
struct TDistance {
    quint64 High = 0;
    quint64 Low = 0;

    auto operator<=>(const TDistance&) const = default;
};

// The gap from v to the pixels low .. high-1 along one axis: at most 2^32.
quint64 Gap(qint64 v, qint32 low, qint32 high) {
    if (v < low) return quint64(qint64(low) - v);
    if (v >= high) return quint64(v - (qint64(high) - 1));
    return 0;
}

TDistance Square(quint64 gap) {
    const quint64 limit = quint64(1) << 32;
    if (gap >= limit) return {1, 0}; // only 2^32 itself, whose square is 2^64
    return {0, gap * gap};
}

// 0 inside the rectangle.
TDistance DistanceSquared(const TScreenRect& r, qint64 x, qint64 y) {
    const TDistance dx = Square(Gap(x, r.Left, r.Right));
    const TDistance dy = Square(Gap(y, r.Top, r.Bottom));
    const quint64 low = dx.Low + dy.Low;
    return {dx.High + dy.High + (low < dx.Low ? 1 : 0), low};
}

TScreenRect FromQRect(const QRect& r) {
    // QRect's right() and bottom() are the last pixels inside.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

qint32 DesktopLeft(const TMonitorList& monitors) {
    qint32 left = 0;
    for (const TMonitorArea& m : monitors)
        left = std::min(left, m.Full.Left);
    return left;
}

qint32 DesktopTop(const TMonitorList& monitors) {
    qint32 top = 0;
    for (const TMonitorArea& m : monitors)
        top = std::min(top, m.Full.Top);
    return top;
}

int MonitorIndexAt(const TMonitorList& monitors, qint32 x, qint32 y) {
    for (size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].Full.Contains(x, y)) return static_cast<int>(i) + 1;
    return 1;
}

int NearestMonitor(const TMonitorList& monitors, qint32 x, qint32 y) {
    int best = -1;
    TDistance bestDistance;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const TDistance d = DistanceSquared(monitors[i].Full, x, y);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

bool FitPlacement(const TMonitorList& monitors, TPlacement& placement) {
    if (monitors.empty()) return false;
    const qint64 desktopTop = DesktopTop(monitors);
    const qint64 desktopLeft = DesktopLeft(monitors);
    qint64 top = placement.Top < desktopTop ? 0 : placement.Top;
    qint64 left = placement.Left < desktopLeft ? 0 : placement.Left;
    const qint64 width = std::max<qint32>(placement.Width, 0);
    const qint64 height = std::max<qint32>(placement.Height, 0);

    const int nearest = NearestMonitor(monitors, qint32(left), qint32(top));
    const TScreenRect& work = monitors[static_cast<size_t>(nearest)].Work;
    if (top + height > work.Bottom) top = work.Bottom - height;
    if (left + width > work.Right) left = work.Right - width;
    // Both are now at most the work area's edge; below the desktop they become 0,
    // so every value fits in 32 bits again.
    if (top < desktopTop) top = 0;
    if (left < desktopLeft) left = 0;
    placement = {qint32(top), qint32(left), qint32(width), qint32(height)};
    return true;
}

TMonitorList ScreenMonitors() {
    TMonitorList monitors;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back({FromQRect(screen->geometry()), FromQRect(screen->availableGeometry())});
    return monitors;
}

qint32 DesktopLeft() {
    return DesktopLeft(ScreenMonitors());
}

qint32 DesktopTop() {
    return DesktopTop(ScreenMonitors());
}

int MonitorIndexAt(qint32 x, qint32 y) {
    return MonitorIndexAt(ScreenMonitors(), x, y);
}
