// Tests of the monitor functions and the fitting of a stored placement.
#include <QtTest>

#include "monitors.h"

// Checks the geometry of monitors: the edges of the desktop, which monitor holds or lies nearest
// to a point, and how FitPlacement moves a stored window onto one. The tests pass hand-made
// monitor lists, so their results do not depend on the machine; the last one compares the real Qt
// screens with the same functions. Data rows carry lists and placements by value, which is why
// both types are declared to the meta-type system first.
Q_DECLARE_METATYPE(TMonitorList)
Q_DECLARE_METATYPE(TPlacement)

namespace {

// Right and bottom lie one past the last pixel, so neighbouring monitors share an edge value. The
// taskbar is taken off the bottom of the second rectangle, the work area, and leaves the full area
// as it is.
TMonitorArea Monitor(qint32 left, qint32 top, qint32 width, qint32 height, qint32 taskbar = 0) {
    return {{left, top, left + width, top + height},
            {left, top, left + width, top + height - taskbar}};
}

const TMonitorList One{Monitor(0, 0, 1920, 1080, 40)};
const TMonitorList SideBySide{Monitor(0, 0, 1920, 1080, 40), Monitor(1920, 0, 1280, 1024)};
const TMonitorList Above{Monitor(0, 0, 1920, 1080, 40), Monitor(0, -1080, 1920, 1080)};
// The monitor on the left comes first in this list, so the primary one at 0,0 has index 1 counted
// from zero and 2 counted from one.
const TMonitorList LeftOfPrimary{Monitor(-1280, 200, 1280, 1024), Monitor(0, 0, 1920, 1080, 40)};
// Monitors in the two far corners of the 32-bit coordinate range.
const qint32 Max32 = std::numeric_limits<qint32>::max();
const qint32 Min32 = std::numeric_limits<qint32>::min();
// The second origin is chosen so that adding the size gives exactly Max32; anything further would
// overflow in Monitor.
const TMonitorList FarCorners{Monitor(Min32, Min32, 1920, 1080),
                              Monitor(Max32 - 1920, Max32 - 1080, 1920, 1080)};

} // namespace

class MonitorsTest : public QObject {
    Q_OBJECT
private slots:
    void desktopEdges_data();
    void desktopEdges();
    void monitorIndexAt_data();
    void monitorIndexAt();
    void nearestMonitor_data();
    void nearestMonitor();
    void fitPlacement_data();
    void fitPlacement();
    void fitNeedsAMonitor();
    void qtScreensGoThroughTheSameCore();
};

void MonitorsTest::desktopEdges_data() {
    QTest::addColumn<TMonitorList>("monitors");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::newRow("none") << TMonitorList{} << 0 << 0;
    QTest::newRow("one") << One << 0 << 0;
    QTest::newRow("above") << Above << 0 << -1080;
    QTest::newRow("left of primary") << LeftOfPrimary << -1280 << 0;
    // The edges never lie above zero: with the leftmost monitor at 100 the result is still 0.
    QTest::newRow("all positive") << TMonitorList{Monitor(100, 50, 800, 600)} << 0 << 0;
}

void MonitorsTest::desktopEdges() {
    QFETCH(TMonitorList, monitors);
    QFETCH(int, left);
    QFETCH(int, top);
    QCOMPARE(DesktopLeft(monitors), left);
    QCOMPARE(DesktopTop(monitors), top);
}

// The index counts from 1, and a point on no monitor gives 1 as well, so 1 alone does not tell
// that the point was found.
void MonitorsTest::monitorIndexAt_data() {
    QTest::addColumn<TMonitorList>("monitors");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("index");
    QTest::newRow("inside first") << SideBySide << 10 << 10 << 1;
    QTest::newRow("right edge of first is second") << SideBySide << 1920 << 0 << 2;
    QTest::newRow("last pixel of first") << SideBySide << 1919 << 1079 << 1;
    // The second monitor is 1024 high, so row 1024 is the first one below it, and the point falls
    // back to 1.
    QTest::newRow("below second") << SideBySide << 2000 << 1024 << 1;
    QTest::newRow("outside all") << SideBySide << -5 << -5 << 1;
    QTest::newRow("negative origin") << LeftOfPrimary << -1 << 300 << 1;
    QTest::newRow("taskbar belongs to monitor") << One << 10 << 1070 << 1;
    QTest::newRow("no monitors") << TMonitorList{} << 0 << 0 << 1;
}

void MonitorsTest::monitorIndexAt() {
    QFETCH(TMonitorList, monitors);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, index);
    QCOMPARE(MonitorIndexAt(monitors, x, y), index);
}

void MonitorsTest::nearestMonitor_data() {
    QTest::addColumn<TMonitorList>("monitors");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("index"); // 0-based, -1 for none
    const qint32 max = std::numeric_limits<qint32>::max();
    const qint32 min = std::numeric_limits<qint32>::min();
    QTest::newRow("none") << TMonitorList{} << 0 << 0 << -1;
    QTest::newRow("inside the second") << SideBySide << 2000 << 10 << 1;
    QTest::newRow("right of both") << SideBySide << 5000 << 10 << 1;
    // The last pixel of the first monitor is 99, so x = 150 lies 150 - 99 = 51 from it and 201 -
    // 150 = 51 from the second.
    QTest::newRow("equal distance: the first")
        << TMonitorList{Monitor(0, 0, 100, 100), Monitor(201, 0, 100, 100)} << 150 << 50 << 0;
    // The squared distances to the left monitor pass 2^63.
    QTest::newRow("far lower right, monitor left of primary") << LeftOfPrimary << max << max << 1;
    QTest::newRow("far upper left, monitor left of primary") << LeftOfPrimary << min << min << 0;
    QTest::newRow("far lower right, monitor above") << Above << max << max << 0;
    QTest::newRow("corners of the coordinate range: upper left") << FarCorners << min << min << 0;
    QTest::newRow("corners of the coordinate range: lower right") << FarCorners << max << max << 1;
    // The point is level with the first monitor and directly beside the second one's columns. The
    // gap to the first is shorter by its width of 1920, the gap to the second by its height of
    // 1080, so the first wins narrowly.
    QTest::newRow("corners of the coordinate range: far from both")
        << FarCorners << max << min << 0;
}

// The distances span the whole 32-bit coordinate range; no sum may overflow.
void MonitorsTest::nearestMonitor() {
    QFETCH(TMonitorList, monitors);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, index);
    QCOMPARE(NearestMonitor(monitors, x, y), index);
}

void MonitorsTest::fitPlacement_data() {
    QTest::addColumn<TMonitorList>("monitors");
    QTest::addColumn<TPlacement>("stored"); // top, left, width, height
    QTest::addColumn<TPlacement>("fitted");
    const qint32 max = std::numeric_limits<qint32>::max();
    const qint32 min = std::numeric_limits<qint32>::min();
    QTest::newRow("fits already") << One << TPlacement{100, 100, 700, 500}
                                  << TPlacement{100, 100, 700, 500};
    QTest::newRow("top above desktop becomes 0")
        << One << TPlacement{-50, 100, 700, 500} << TPlacement{0, 100, 700, 500};
    QTest::newRow("monitor above keeps top -50")
        << Above << TPlacement{-50, 100, 700, 30} << TPlacement{-50, 100, 700, 30};
    // 1800 + 400 passes the right edge, so left becomes 1920 - 400 = 1520.
    QTest::newRow("past the right edge")
        << One << TPlacement{100, 1800, 400, 300} << TPlacement{100, 1520, 400, 300};
    QTest::newRow("into the taskbar")
        << One << TPlacement{900, 10, 400, 300} << TPlacement{740, 10, 400, 300};
    // Moving up to 1040 - 2000 = -960 would leave the desktop, whose top is 0, so the window stays
    // at 0 and keeps its height.
    QTest::newRow("taller than the work area")
        << One << TPlacement{0, 0, 700, 2000} << TPlacement{0, 0, 700, 2000};
    // Here the desktop reaches up to -1080, so 1040 - 1500 = -460 is a valid top and is not raised
    // to 0.
    QTest::newRow("taller, monitor above: stays negative")
        << Above << TPlacement{0, 0, 700, 1500} << TPlacement{-460, 0, 700, 1500};
    QTest::newRow("negative size becomes 0")
        << One << TPlacement{10, 10, -5, -7} << TPlacement{10, 10, 0, 0};
    // Both axes are fitted to the second monitor: top 1024 - 300 = 724 and left 3200 - 800 = 2400.
    QTest::newRow("on the second monitor")
        << SideBySide << TPlacement{900, 2500, 800, 300} << TPlacement{724, 2400, 800, 300};
    QTest::newRow("nearest is the right one")
        << SideBySide << TPlacement{100, 5000, 200, 100} << TPlacement{100, 3000, 200, 100};
    QTest::newRow("left of primary at negative x")
        << LeftOfPrimary << TPlacement{300, -1000, 400, 300} << TPlacement{300, -1000, 400, 300};
    // A position beyond the desktop becomes 0 and not the desktop edge, which would be -1280 here.
    QTest::newRow("left beyond the desktop becomes 0")
        << LeftOfPrimary << TPlacement{300, -5000, 400, 300} << TPlacement{300, 0, 400, 300};
    QTest::newRow("64-bit sums") << One << TPlacement{max, max, max, max}
                                 << TPlacement{0, 0, max, max};
    QTest::newRow("extremes low") << One << TPlacement{min, min, min, min}
                                  << TPlacement{0, 0, 0, 0};
    // The primary monitor is the nearest one, which gives top 1040 - 600 = 440 and left 1920 - 800
    // = 1120.
    QTest::newRow("huge position, monitor left of primary")
        << LeftOfPrimary << TPlacement{max - 10, max - 10, 800, 600}
        << TPlacement{440, 1120, 800, 600};
    QTest::newRow("huge position, monitor at the lowest coordinates")
        << FarCorners << TPlacement{max - 500, max - 500, 800, 600}
        << TPlacement{max - 600, max - 800, 800, 600};
    // 1040 minus the huge height lies far above the desktop top of -1080, so top becomes 0, as in
    // the rows that start outside.
    QTest::newRow("huge top on tall desktop")
        << Above << TPlacement{max, 0, 10, max} << TPlacement{0, 0, 10, max};
}

void MonitorsTest::fitPlacement() {
    QFETCH(TMonitorList, monitors);
    QFETCH(TPlacement, stored);
    QFETCH(TPlacement, fitted);
    // FitPlacement changes its argument, so it works on a copy of the row.
    TPlacement placement = stored;
    QVERIFY(FitPlacement(monitors, placement));
    QCOMPARE(placement.Top, fitted.Top);
    QCOMPARE(placement.Left, fitted.Left);
    QCOMPARE(placement.Width, fitted.Width);
    QCOMPARE(placement.Height, fitted.Height);
}

void MonitorsTest::fitNeedsAMonitor() {
    TPlacement placement{-50, -60, 70, 80};
    QVERIFY(!FitPlacement({}, placement));
    // A failed fit must leave the position alone, even one that would otherwise become 0.
    QCOMPARE(placement.Top, -50);
    QCOMPARE(placement.Left, -60);
}

void MonitorsTest::qtScreensGoThroughTheSameCore() {
    const TMonitorList screens = ScreenMonitors();
    QVERIFY(!screens.empty());
    const TScreenRect first = screens.front().Full;
    QVERIFY(first.Right > first.Left && first.Bottom > first.Top);
    QCOMPARE(DesktopLeft(), DesktopLeft(screens));
    QCOMPARE(DesktopTop(), DesktopTop(screens));
    QCOMPARE(MonitorIndexAt(first.Left, first.Top), 1);
    // This corner lies just outside the first screen and may belong to another one. The expected
    // index therefore comes from the overload with a list and not from a fixed number.
    QCOMPARE(MonitorIndexAt(first.Right, first.Bottom),
             MonitorIndexAt(screens, first.Right, first.Bottom));
}

// Qt reports screens only once a GUI application object exists, which this macro creates.
QTEST_MAIN(MonitorsTest)
#include "monitors_test.moc"
