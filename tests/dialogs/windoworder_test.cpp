// Tests of the main window's order guard as a table of announced changes.
#include <QtTest>

#include "windoworder.h"

// Feeds the order guard with flags and window states and compares its three answers: the new
// flags, whether to clear the mark of an activated viewer, and whether to bring the main window to
// the front. The guard decides from these values alone, so no window is needed. This declaration
// lets the state travel through a column of the test table.
Q_DECLARE_METATYPE(TMainWindowState)

class WindowOrderTest : public QObject {
    Q_OBJECT
private slots:
    void guard_data();
    void guard();
    void elsewhereNoMessageIsAnAnnouncement();
};

void WindowOrderTest::guard_data() {
    QTest::addColumn<uint32_t>("flags");
    QTest::addColumn<TMainWindowState>("state");
    QTest::addColumn<uint32_t>("expected");
    QTest::addColumn<bool>("clears");
    QTest::addColumn<bool>("front");

    // The starting point of the table: started, main window visible but not active, viewer
    // activated last and not busy. Most states below change one field of it, so a row shows the
    // effect of that field.
    const TMainWindowState viewerLast{true, true, false, false, true};
    TMainWindowState notStarted = viewerLast;
    notStarted.Started = false;
    TMainWindowState mainLast = viewerLast;
    mainLast.ViewerActivated = false;
    TMainWindowState busy = viewerLast;
    busy.ViewerBusy = true;
    TMainWindowState busyActive = busy;
    busyActive.MainActive = true;
    TMainWindowState active = viewerLast;
    active.MainActive = true;
    TMainWindowState hidden = viewerLast;
    hidden.MainVisible = false;

    // The result 23 is 19 with the bit of value 4 added. The move below has 21, which already
    // contains that bit, and stays as it is.
    QTest::newRow("restack after a viewer was activated is refused")
        << 19u << viewerLast << 23u << false << false;
    QTest::newRow("restack while the main window is active is still refused, flag cleared")
        << 19u << active << 23u << true << false;
    QTest::newRow("a move goes on") << 21u << viewerLast << 21u << false << false;
    QTest::newRow("activation goes on") << 3u << viewerLast << 3u << false << false;
    // Even flags of 0 become 23, so a busy viewer sets several bits and not just the one added for
    // a restack.
    QTest::newRow("busy viewer holds every change") << 0u << busy << 23u << false << false;
    QTest::newRow("busy viewer holds, flag stays") << 3u << busyActive << 23u << false << false;
    QTest::newRow("hidden main window comes to the front") << 3u << hidden << 3u << false << true;
    QTest::newRow("before start-up nothing changes") << 19u << notStarted << 19u << false << false;
    QTest::newRow("main window activated last: nothing changes")
        << 19u << mainLast << 19u << false << false;
    QTest::newRow("busy without an activated viewer: nothing changes")
        << 3u << TMainWindowState{true, false, true, false, true} << 3u << false << false;
}

void WindowOrderTest::guard() {
    QFETCH(uint32_t, flags);
    QFETCH(TMainWindowState, state);
    QFETCH(uint32_t, expected);
    QFETCH(bool, clears);
    QFETCH(bool, front);
    const TWindowOrderDecision decision = GuardMainWindowOrder(flags, state);
    QCOMPARE(decision.Flags, expected);
    QCOMPARE(decision.ClearViewerActivated, clears);
    QCOMPARE(decision.BringToFront, front);
}

void WindowOrderTest::elsewhereNoMessageIsAnAnnouncement() {
#ifdef Q_OS_WIN
    QSKIP("Windows announces position changes");
#else
    TWindowOrderDecision decision;
    int message = 0;
    // Every field of the state is true, and yet the call must return false and leave the flags at
    // 0.
    QVERIFY(!ApplyMainWindowOrderGuard("xcb_generic_event_t", &message,
                                       TMainWindowState{true, true, true, true, true}, decision));
    QCOMPARE(decision.Flags, 0u);
#endif
}

// No application object is created, because the tests use neither widgets nor an event loop.
QTEST_APPLESS_MAIN(WindowOrderTest)
#include "windoworder_test.moc"
