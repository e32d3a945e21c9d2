// Tests of the version strings of the running executable and of other files.
#include <QtTest>

#include "fileversion.h"

// Checks that the version read from the running executable matches the one the build passes in as
// ASN1BER_EXPECTED_VERSION, and that other files yield none. The first test compares the short
// functions and the full record with that one string; the second feeds in paths that must fail.
class FileVersionTest : public QObject {
    Q_OBJECT
private slots:
    void runningExecutableCarriesTheBuildVersion();
    void otherFilesHaveNone_data();
    void otherFilesHaveNone();
};

void FileVersionTest::runningExecutableCarriesTheBuildVersion() {
    const QString version = QStringLiteral(ASN1BER_EXPECTED_VERSION);
    QCOMPARE(version.split('.').size(), 4);
    QCOMPARE(GetFileVersion(), version);
    QCOMPARE(GetMajorVersion(), version.section('.', 0, 0));

    TMyFileInfo info;
    QVERIFY(ReadFileVersionInfo(QCoreApplication::applicationFilePath(), info));
    QCOMPARE(info.FileVersion, version);
    QCOMPARE(info.ProductVersion, version);
    QVERIFY(!info.ProductName.isEmpty());
    QVERIFY(!info.CompanyName.isEmpty());
}

void FileVersionTest::otherFilesHaveNone_data() {
    QTest::addColumn<QString>("fileName");
    QTest::newRow("missing file") << QStringLiteral("/no/such/file.exe");
    QTest::newRow("empty name") << QString();
    QTest::newRow("another executable") << QStringLiteral("/bin/sh");
}

void FileVersionTest::otherFilesHaveNone() {
    QFETCH(QString, fileName);
    TMyFileInfo info;
    // A preset value shows that a failed read leaves the caller's record untouched.
    info.Comments = QStringLiteral("left as it was");
    QVERIFY(!ReadFileVersionInfo(fileName, info));
    QCOMPARE(info.Comments, QStringLiteral("left as it was"));
    QVERIFY(info.FileVersion.isEmpty());
}

QTEST_GUILESS_MAIN(FileVersionTest)
#include "fileversion_test.moc"
