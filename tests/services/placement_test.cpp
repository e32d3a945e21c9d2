// Tests of the stored window placement and its per-user store.
#include <QtTest>

#include "appfolders.h"
#include "placement.h"
#include "placementstore.h"
#include "specialfiles.h"

namespace {

// Checks how a window's position and size are written to a store and read back, fitted to the
// monitors. Each test gets a fresh TIniPlacementStore on a file of its own, registered through
// SetPlacementStore, which WriteWindowPlacement and ReadWindowPlacement then use. Some tests go
// around these functions and prepare or inspect the file directly, so the key path and the value
// names are fixed here as part of the format.
const QString Key = QStringLiteral("SOFTWARE\\Halvorin\\Varneth\\v1\\Inst-1");
const TMonitorList OneMonitor{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};

// Stands for the caller's values before a read. They differ from what the tests store, so a value
// that was not read shows up as unchanged.
struct TDefaults {
    qint32 Top = 100, Left = 100, Width = 700, Height = 500;
};

} // namespace

class PlacementTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keyFollowsMajorVersionAndInstance();
    void writeThenReadRoundTrips();
    void readFitsToTheMonitors();
    void noKeyKeepsTheDefaults();
    void readingStopsAtTheFirstBadValue_data();
    void readingStopsAtTheFirstBadValue();
    void storeFileHoldsKeyPathAndValueNames();
    void unwritableStoreIsSilent();
    void specialStoreFileIsNeitherReadNorWritten_data();
    void specialStoreFileIsNeitherReadNorWritten();
    void userStoreLivesInTheConfigFolder();

private:
    QTemporaryDir Root;
    // Owned here, while SetPlacementStore is given the bare pointer; cleanup unregisters it before
    // the next init replaces the object.
    QScopedPointer<TIniPlacementStore> Store;
    QString StoreFile;
};

void PlacementTest::initTestCase() {
    QVERIFY(Root.isValid());
    // The folders must point into Root before InitFolders runs, so that
    // userStoreLivesInTheConfigFolder finds its file there and not in the real home folder.
    qputenv("HOME", Root.filePath("home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Root.filePath("xdg").toLocal8Bit());
    qputenv("appdata", Root.path().toLocal8Bit());
    InitFolders();
}

void PlacementTest::init() {
    StoreFile = Root.filePath(QString("store-%1.ini").arg(QTest::currentTestFunction()));
    // init runs before every data row too, and rows of one function share the file name, so what
    // the previous row left has to go.
    QFile::remove(StoreFile);
    Store.reset(new TIniPlacementStore(StoreFile));
    SetPlacementStore(Store.get());
}

void PlacementTest::cleanup() {
    SetPlacementStore(nullptr);
}

void PlacementTest::keyFollowsMajorVersionAndInstance() {
    QCOMPARE(InstanceNumber, -1);
    // The key ends in "Inst" followed by the instance number -1, so the minus sign is part of the
    // number and not a separator.
    QCOMPARE(GetPlacementKey(), Key);
}

void PlacementTest::writeThenReadRoundTrips() {
    WriteWindowPlacement("qdv_main", 120, 130, 640, 480);
    TDefaults v;
    QVERIFY(ReadWindowPlacement("qdv_main", OneMonitor, v.Top, v.Left, v.Width, v.Height));
    QCOMPARE(v.Top, 120);
    QCOMPARE(v.Left, 130);
    QCOMPARE(v.Width, 640);
    QCOMPARE(v.Height, 480);

    TDefaults other;
    // Value names carry the window's name, so another window under the same key finds nothing and
    // keeps its defaults.
    QVERIFY(!ReadWindowPlacement("other", OneMonitor, other.Top, other.Left, other.Width,
                                 other.Height));
    QCOMPARE(other.Top, 100);
}

void PlacementTest::readFitsToTheMonitors() {
    WriteWindowPlacement("qdv_main", -50, 1800, 400, 300);
    TDefaults v;
    QVERIFY(ReadWindowPlacement("qdv_main", OneMonitor, v.Top, v.Left, v.Width, v.Height));
    QCOMPARE(v.Top, 0);
    // 1800 + 400 passes the work area's right edge, so left becomes 1920 - 400 = 1520.
    QCOMPARE(v.Left, 1520);

    // Without any monitor there is nothing to fit to: reading fails and the
    // values read stay as stored.
    TDefaults none;
    QVERIFY(!ReadWindowPlacement("qdv_main", TMonitorList{}, none.Top, none.Left, none.Width,
                                 none.Height));
    QCOMPARE(none.Top, -50);
    QCOMPARE(none.Left, 1800);

    // The overload without monitors uses the screens Qt reports.
    TDefaults screen;
    QVERIFY(ReadWindowPlacement("qdv_main", screen.Top, screen.Left, screen.Width, screen.Height));
    QCOMPARE(screen.Top, 0);
    QVERIFY(screen.Left + screen.Width <= ScreenMonitors().front().Work.Right);
}

void PlacementTest::noKeyKeepsTheDefaults() {
    TDefaults v;
    QVERIFY(!ReadWindowPlacement("qdv_main", OneMonitor, v.Top, v.Left, v.Width, v.Height));
    QCOMPARE(v.Top, 100);
    QCOMPARE(v.Left, 100);
    QCOMPARE(v.Width, 700);
    QCOMPARE(v.Height, 500);
}

void PlacementTest::readingStopsAtTheFirstBadValue_data() {
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    // Values are read in the order top, left, width, height, straight into the caller's variables.
    // Here left is missing, so reading ends before the fitting and top stays at -50.
    QTest::newRow("only the top, unfitted")
        << QByteArray("PosTop_qdv_main=-50\n") << -50 << 100 << 700;
    QTest::newRow("left is text") << QByteArray("PosTop_qdv_main=5\nPosLeft_qdv_main=abc\n") << 5
                                  << 100 << 700;
    // 4294967296 is 2^32 and would become 0 if it were cut to 32 bits; it must count as a bad
    // value instead.
    QTest::newRow("left beyond 32 bits")
        << QByteArray("PosTop_qdv_main=5\nPosLeft_qdv_main=4294967296\n") << 5 << 100 << 700;
    QTest::newRow("width empty")
        << QByteArray("PosTop_qdv_main=5\nPosLeft_qdv_main=6\nDimWidth_qdv_main=\n") << 5 << 6
        << 700;
    QTest::newRow("height missing, width read")
        << QByteArray("PosTop_qdv_main=5\nPosLeft_qdv_main=6\nDimWidth_qdv_main=7\n") << 5 << 6
        << 7;
}

void PlacementTest::readingStopsAtTheFirstBadValue() {
    QFETCH(QByteArray, values);
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(int, width);
    QFile file(StoreFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[" + Key.toUtf8() + "]\n" + values);
    file.close();
    TDefaults v;
    QVERIFY(!ReadWindowPlacement("qdv_main", OneMonitor, v.Top, v.Left, v.Width, v.Height));
    QCOMPARE(v.Top, top);
    QCOMPARE(v.Left, left);
    QCOMPARE(v.Width, width);
    // No row stores a height, so it keeps its default throughout.
    QCOMPARE(v.Height, 500);
}

void PlacementTest::storeFileHoldsKeyPathAndValueNames() {
    WriteWindowPlacement("qdv_main", 1, 2, 3, 4);
    QFile file(StoreFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("[SOFTWARE\\Halvorin\\Varneth\\v1\\Inst-1]"));
    const QList<QByteArray> names{"PosTop_qdv_main", "PosLeft_qdv_main", "DimWidth_qdv_main",
                                  "DimHeight_qdv_main"};
    // Starting at -1 makes one comparison do two jobs: a missing name gives -1 and fails, and so
    // does a name that stands before its predecessor.
    qsizetype last = -1;
    for (const QByteArray& name : names) {
        const qsizetype at = text.indexOf(name);
        QVERIFY2(at > last, name.constData());
        last = at;
    }
}

void PlacementTest::unwritableStoreIsSilent() {
    QFile blocker(Root.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // "blocker" is a regular file, so the folder "below" cannot be made. The write reports nothing
    // to its caller, and the read then behaves as if nothing had been stored.
    TIniPlacementStore blocked(Root.filePath("blocker/below/store.ini"));
    SetPlacementStore(&blocked);
    WriteWindowPlacement("qdv_main", 1, 2, 3, 4);
    TDefaults v;
    QVERIFY(!ReadWindowPlacement("qdv_main", OneMonitor, v.Top, v.Left, v.Width, v.Height));
    QCOMPARE(v.Top, 100);
}

void PlacementTest::specialStoreFileIsNeitherReadNorWritten_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to the zero device") << "zero device";
    QTest::newRow("named pipe") << "fifo";
}

// Reading the placement at every show must neither hang nor exhaust memory.
void PlacementTest::specialStoreFileIsNeitherReadNorWritten() {
    QFETCH(QString, kind);
    QVERIFY(MakeSpecialFile(kind, StoreFile));
    TDefaults v;
    QVERIFY(!ReadWindowPlacement("qdv_main", OneMonitor, v.Top, v.Left, v.Width, v.Height));
    QCOMPARE(v.Top, 100);
    // The store is called directly because WriteWindowPlacement does not report failure.
    QVERIFY(!Store->WriteInt32(Key, {{"PosTop_qdv_main", 1}}));
    // A write that put a regular file in place of the pipe or link would be caught here, since
    // isFile follows links.
    QVERIFY(!QFileInfo(StoreFile).isFile());
}

void PlacementTest::userStoreLivesInTheConfigFolder() {
    // With no store registered, the functions fall back to the per-user file below the
    // configuration folder set in initTestCase.
    SetPlacementStore(nullptr);
    WriteWindowPlacement("qdv_main", 11, 12, 13, 14);
    QVERIFY(QFileInfo(Root.filePath("xdg/Halvorin/placement.ini")).isFile());
    TDefaults v;
    QVERIFY(ReadWindowPlacement("qdv_main", OneMonitor, v.Top, v.Left, v.Width, v.Height));
    QCOMPARE(v.Height, 14);
}

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
