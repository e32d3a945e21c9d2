// Tests of where the program finds its shipped files: beside the executable
// first, then in the installed data folder.
#include <QtTest>

#include "datafiles.h"

namespace {

bool WriteFile(const QString& path) {
    // The folders are made first, as opening a file for writing does not create them. If that
    // fails, the open fails too and the result is false.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

class DataFilesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void namesOfTheShippedFiles();
    void besideTheExecutableComesFirst();
    void installedDataFolderIsTheFallback();
    void missingEverywhereGivesThePathBesideTheExecutable();
    void overrideFolderIsTheOnlyPlace();

private:
    QString Relative;
    QString Beside;
    QString Installed;
};

// A file name of this run's own, below the test executable's folder.
void DataFilesTest::init() {
    // Runs before each test function. The process number in the name keeps runs side by side from
    // sharing files, and cleanPath resolves the "..", since the tests compare paths as text.
    const QDir exe(QCoreApplication::applicationDirPath());
    Relative =
        QStringLiteral("License/datafiles-test-%1.txt").arg(QCoreApplication::applicationPid());
    Beside = exe.filePath(Relative);
    Installed = QDir::cleanPath(exe.filePath(QStringLiteral("../share/asn1ber/") + Relative));
}

// Runs after each test function, even a failed one, so neither a file nor the override folder
// reaches the next test. Removing a file that was never made does no harm.
void DataFilesTest::cleanup() {
    QFile::remove(Beside);
    QFile::remove(Installed);
    SetProgramDataFolder(QString());
}

void DataFilesTest::namesOfTheShippedFiles() {
    QCOMPARE(LicenseNoticeFile(), QStringLiteral("License/mpl-readme.txt"));
    QCOMPARE(LicenseTextFile(), QStringLiteral("License/license-readme.txt"));
    QCOMPARE(HelpFileName(), QStringLiteral("quillet.html"));
}

void DataFilesTest::besideTheExecutableComesFirst() {
    QVERIFY(WriteFile(Beside));
    QVERIFY(WriteFile(Installed));
    QCOMPARE(ProgramDataFile(Relative), Beside);
}

void DataFilesTest::installedDataFolderIsTheFallback() {
    QVERIFY(WriteFile(Installed));
    QCOMPARE(ProgramDataFile(Relative), Installed);
}

void DataFilesTest::missingEverywhereGivesThePathBesideTheExecutable() {
    QCOMPARE(ProgramDataFile(Relative), Beside);
}

void DataFilesTest::overrideFolderIsTheOnlyPlace() {
    // This file would be found without the override. The expected path lies in the other folder,
    // although nothing was written there.
    QVERIFY(WriteFile(Beside));
    SetProgramDataFolder(QStringLiteral("/nowhere"));
    QCOMPARE(ProgramDataFile(Relative), QStringLiteral("/nowhere/") + Relative);
}

// Creates a QCoreApplication without a display; applicationDirPath needs one.
QTEST_GUILESS_MAIN(DataFilesTest)
#include "datafiles_test.moc"
