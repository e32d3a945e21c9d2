// Tests of the writers that never leave less than the old file.
#include <QtTest>

#include "atomicwrite.h"
#include "filesizelimit.h"

namespace {

// A file that can't be opened and an empty one both read as an empty array, so the tests compare
// only with content that isn't empty.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class AtomicWriteTest : public QObject {
    Q_OBJECT
private slots:
    void fullDeviceFailsAtTheFlush();
    void writesTheWholeFile();
    void fullDiskKeepsTheOldFile();
};

// The full device takes every write into Qt's buffer and refuses it only when
// the buffer reaches the system.
void AtomicWriteTest::fullDeviceFailsAtTheFlush() {
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly)) QSKIP("no /dev/full here");
    QString problem;
    QVERIFY(!WriteAndFlush(full, QByteArray("[Main]\nDelTemp=1\n"), &problem));
    QCOMPARE(problem, QStringLiteral("No space left on device"));
}

void AtomicWriteTest::writesTheWholeFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    // The first write creates the file, so that the second has 4 old octets to replace with 5000.
    QVERIFY(WriteFileAtomically(path, "old\n"));
    QString problem;
    QVERIFY(WriteFileAtomically(path, QByteArray(5000, 'n'), &problem));
    QCOMPARE(FileBytes(path), QByteArray(5000, 'n'));
    QVERIFY(problem.isEmpty());
    // One entry in the folder shows that no visible helper file is left beside the written one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"x.ini"});
}

void AtomicWriteTest::fullDiskKeepsTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    QVERIFY(WriteFileAtomically(path, "old\n"));
    QString problem;
    // Starts as true, so the check after the block passes only if the call itself returned false.
    bool written = true;
    {
        // The limit exists only inside this block. The old 4 octets fit below it and the new 600
        // don't, and the checks that follow run without it.
        TFileSizeLimit full(64);
        QVERIFY(full.IsActive());
        written = WriteFileAtomically(path, QByteArray(600, 'n'), &problem);
    }
    QVERIFY(!written);
    QCOMPARE(problem, QStringLiteral("File too large"));
    QCOMPARE(FileBytes(path), QByteArray("old\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"x.ini"});
}

QTEST_APPLESS_MAIN(AtomicWriteTest)
#include "atomicwrite_test.moc"
