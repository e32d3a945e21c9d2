// Tests of the data folder, the working folders and the emptying of TempFolder.
#include <QtTest>

#include "appfolders.h"
#include "messages.h"
#include "permissionbits.h"

namespace {

// Checks how the program picks and creates its data folder, derives the working folders from it
// and empties the temporary one, using real files below a throwaway root. init builds that root
// and points the environment at it before each test row; the tests then change variables or the
// working folder, call the functions and inspect both the global paths and the disk. Those
// globals, the environment and the working folder outlive a test, so a test that needs TempFolder
// calls InitFolders or sets it first, and one that changes the working folder restores it before
// comparing.
void WriteFile(const QString& path, const QByteArray& data = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QString Tail() {
    return QStringLiteral("Halvorin/Varneth/");
}

} // namespace

class AppFoldersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void dataFolder_data();
    void dataFolder();
    void initFoldersBuildsAndCreatesThePaths();
    void relativeConfigHomeIsIgnored();
    void noUsableFolderGivesRelativePaths();
    void unwritableAppDataGivesNoDataFolder_data();
    void unwritableAppDataGivesNoDataFolder();
    void relativeAppDataIsMadeAbsolute();
    void deleteFolderTreeRemovesNestedEntries();
    void linksAreRemovedNotFollowed();
    void linkedFolderIsRemovedNotFollowed_data();
    void linkedFolderIsRemovedNotFollowed();
    void linkedTempFolderIsNotFollowed();
    void emptyOrRelativeFolderIsNeverEmptied_data();
    void emptyOrRelativeFolderIsNeverEmptied();
    void deletionStopsAtTheFirstFailure();
    void clearTempFolder();
    void clearTempFolderWarnsOnceOnFailure();

private:
    void ClearAppDataVariables();
    // Owns the temporary folder. init replaces it for the next row, and replacing or destroying
    // the pointer deletes the old folder with its contents.
    QScopedPointer<QTemporaryDir> Root;
};

// Removes the variable in whatever letter case it is spelled, since on Unix appdata and APPDATA
// are two variables that can exist side by side. The loop runs over a copy of the names, so
// unsetting one does not disturb it.
void AppFoldersTest::ClearAppDataVariables() {
    for (const QString& key : QProcessEnvironment::systemEnvironment().keys())
        if (key.compare("appdata", Qt::CaseInsensitive) == 0)
            qunsetenv(key.toLocal8Bit().constData());
}

// Every test runs with HOME, XDG_CONFIG_HOME and "appdata" below a fresh temporary folder.
void AppFoldersTest::init() {
    Root.reset(new QTemporaryDir);
    QVERIFY(Root->isValid());
    ClearAppDataVariables();
    QVERIFY(QDir().mkpath(Root->filePath("home")));
    qputenv("HOME", Root->filePath("home").toLocal8Bit());
    // The xdg folder is only named here, not created, so a test that expects a result below it
    // also checks that missing parents are made.
    qputenv("XDG_CONFIG_HOME", Root->filePath("xdg").toLocal8Bit());
    QVERIFY(QDir().mkpath(Root->filePath("appdata")));
    qputenv("appdata", Root->filePath("appdata").toLocal8Bit());
}

// QtTest runs a data function before init, when the root for its rows does not exist yet. The rows
// therefore hold relative pieces that dataFolder joins to the root: the row with APPDATA and gone
// finds no such folder and expects root/xdg/Halvorin/Varneth/.
void AppFoldersTest::dataFolder_data() {
    QTest::addColumn<QString>("variable"); // name of the "appdata" variable, empty for none
    QTest::addColumn<QString>("value");    // relative to the temporary root
    QTest::addColumn<QString>("xdg");      // XDG_CONFIG_HOME, relative to the root; "-" unset
    QTest::addColumn<QString>("expected"); // relative to the root
    QTest::newRow("appdata names a folder") << "appdata"
                                            << "appdata"
                                            << "xdg"
                                            << "appdata/";
    QTest::newRow("trailing separator kept single") << "appdata"
                                                    << "appdata/"
                                                    << "xdg"
                                                    << "appdata/";
    QTest::newRow("name in upper case") << "APPDATA"
                                        << "appdata"
                                        << "xdg"
                                        << "appdata/";
    QTest::newRow("name in mixed case") << "AppData"
                                        << "appdata"
                                        << "xdg"
                                        << "appdata/";
    QTest::newRow("appdata folder missing") << "APPDATA"
                                            << "gone"
                                            << "xdg"
                                            << "xdg/";
    QTest::newRow("appdata names a file") << "appdata"
                                          << "file"
                                          << "xdg"
                                          << "xdg/";
    QTest::newRow("no appdata") << ""
                                << ""
                                << "xdg"
                                << "xdg/";
    QTest::newRow("no XDG_CONFIG_HOME") << ""
                                        << ""
                                        << "-"
                                        << "home/.config/";
}

void AppFoldersTest::dataFolder() {
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, xdg);
    QFETCH(QString, expected);
    // init has set a lower-case appdata that names a real folder; left in place, it could answer
    // for the rows that expect the fallback.
    ClearAppDataVariables();
    WriteFile(Root->filePath("file"));
    if (!variable.isEmpty())
        qputenv(variable.toLocal8Bit().constData(), (Root->path() + "/" + value).toLocal8Bit());
    if (xdg == "-")
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", Root->filePath(xdg).toLocal8Bit());

    const QString folder = GetAppDataFolder();
    QCOMPARE(folder, Root->path() + "/" + expected + Tail());
    QVERIFY(QFileInfo(folder).isDir());
}

void AppFoldersTest::initFoldersBuildsAndCreatesThePaths() {
    // Both start with values that InitFolders has to change, so the checks for -1 and false cannot
    // pass by chance.
    InstanceNumber = 7;
    StartedFlag = true;
    InitFolders();
    const QString base = Root->filePath("appdata/") + Tail();
    QCOMPARE(InstanceNumber, -1);
    QCOMPARE(StartedFlag, false);
    QCOMPARE(AppDataFolder, base);
    QCOMPARE(ConfigFilePath, base + "qelvan.ini");
    QCOMPARE(TempFolder, base + "Temp/");
    QCOMPARE(DefaultResultFolder, base + "DecoderResult/");
    QCOMPARE(TreeViewFolder, base + "TreeView/");
    for (const QString& folder : {TempFolder, DefaultResultFolder, TreeViewFolder})
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    // InitFolders works out the path of the ini file but does not create the file.
    QVERIFY(!QFileInfo::exists(ConfigFilePath));
}

// The XDG base directory rules accept only absolute paths, so a relative value counts as unset and
// the result falls back to .config below HOME.
void AppFoldersTest::relativeConfigHomeIsIgnored() {
    ClearAppDataVariables();
    qputenv("XDG_CONFIG_HOME", "relative/config");
    QCOMPARE(GetAppDataFolder(), Root->filePath("home/.config/") + Tail());
}

void AppFoldersTest::noUsableFolderGivesRelativePaths() {
    ClearAppDataVariables();
    WriteFile(Root->filePath("file"));
    // Nothing can be created below a regular file, not even by root.
    qputenv("XDG_CONFIG_HOME", Root->filePath("file/config").toLocal8Bit());
    QCOMPARE(GetAppDataFolder(), QString());

    // With an empty data folder the paths become relative, and InitFolders creates Temp and
    // TreeView in the working folder. Moving to the root keeps them out of the place the tests
    // were started from.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Root->path()));
    InitFolders();
    // Restored before the comparisons, because a failed QCOMPARE returns from the test at once and
    // would leave later tests in a folder that gets deleted.
    QDir::setCurrent(previous);
    QCOMPARE(ConfigFilePath, QStringLiteral("qelvan.ini"));
    QCOMPARE(TempFolder, QStringLiteral("Temp/"));
    QVERIFY(QFileInfo(Root->filePath("Temp")).isDir());
    QVERIFY(QFileInfo(Root->filePath("TreeView")).isDir());
}

void AppFoldersTest::unwritableAppDataGivesNoDataFolder_data() {
    QTest::addColumn<QString>("appdata"); // "<locked>" for a folder without write permission
    QTest::newRow("folder without write permission") << "<locked>";
    // Linux lets no folder be made directly in /proc, not even by root.
    QTest::newRow("read-only file system") << "/proc";
}

// An existing "appdata" in which the data folder cannot be made leaves no data
// folder at all, so nothing is kept in the folder the program started from.
void AppFoldersTest::unwritableAppDataGivesNoDataFolder() {
    QFETCH(QString, appdata);
    if (appdata == "<locked>") {
        appdata = Root->filePath("locked");
        QVERIFY(QDir().mkpath(appdata));
        // Read and execute without write lets the folder be entered and listed, while making a
        // folder inside it is refused.
        QVERIFY(QFile::setPermissions(appdata, QFile::ReadOwner | QFile::ExeOwner));
    }
    qputenv("appdata", appdata.toLocal8Bit());
    QVERIFY(QDir().mkpath(Root->filePath("start")));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Root->filePath("start")));
    {
        TPermissionBitsApply bits;
        InitFolders();
    }
    QDir::setCurrent(previous);
    QCOMPARE(AppDataFolder, QString());
    QVERIFY(!HasDataFolder());
    QVERIFY(!QFileInfo::exists(appdata + "/Halvorin"));
}

// The relative value is resolved against the working folder at the time of the call, here the
// root, and kept as a full path. TempFolder therefore still names the same place after the working
// folder changes back.
void AppFoldersTest::relativeAppDataIsMadeAbsolute() {
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Root->path()));
    qputenv("appdata", "appdata");
    InitFolders();
    QDir::setCurrent(previous);
    QCOMPARE(AppDataFolder, Root->filePath("appdata/") + Tail());
    QCOMPARE(TempFolder, AppDataFolder + "Temp/");
    QVERIFY(HasDataFolder());
}

void AppFoldersTest::deleteFolderTreeRemovesNestedEntries() {
    const QString folder = Root->filePath("tree");
    WriteFile(folder + "/a.xml");
    WriteFile(folder + "/.hidden");
    QString deep = folder;
    // Adds 200 levels of two characters each, 400 characters in all, so the deletion has to cope
    // with depth as well as with hidden files and empty folders.
    for (int level = 0; level < 200; ++level)
        deep += "/d";
    WriteFile(deep + "/deep.xml");
    QVERIFY(QDir().mkpath(folder + "/empty"));
    QVERIFY(DeleteFolderTree(folder));
    QVERIFY(!QFileInfo::exists(folder));
}

void AppFoldersTest::linksAreRemovedNotFollowed() {
    const QString folder = Root->filePath("tree");
    const QString outside = Root->filePath("outside");
    WriteFile(outside + "/keep.txt");
    WriteFile(folder + "/inner/file");
    QVERIFY(QFile::link(outside, folder + "/dirlink"));
    QVERIFY(QFile::link(outside + "/keep.txt", folder + "/inner/filelink"));
    // QFileInfo::exists reports false for a link whose target is missing, yet the link still
    // occupies the folder and would keep it from being removed.
    QVERIFY(QFile::link(Root->filePath("nowhere"), folder + "/broken"));
    QVERIFY(DeleteFolderTree(folder));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QFileInfo(outside + "/keep.txt").isFile());
}

void AppFoldersTest::linkedFolderIsRemovedNotFollowed_data() {
    QTest::addColumn<QString>("suffix");
    QTest::newRow("without separator") << "";
    QTest::newRow("with separator") << "/";
    QTest::newRow("with two separators") << "//";
}

// On Unix a trailing separator makes the system resolve a path through the link, so "link/" would
// name the outside folder. The suffix is passed to DeleteFolderTree but left out of the check
// below, which has to look at the link itself.
void AppFoldersTest::linkedFolderIsRemovedNotFollowed() {
    QFETCH(QString, suffix);
    const QString outside = Root->filePath("outside");
    WriteFile(outside + "/keep.txt");
    WriteFile(outside + "/sub/keep.txt");
    const QString link = Root->filePath("link");
    QVERIFY(QFile::link(outside, link));
    QVERIFY(DeleteFolderTree(link + suffix));
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(outside + "/keep.txt").isFile());
    QVERIFY(QFileInfo(outside + "/sub/keep.txt").isFile());
}

// TempFolder as InitFolders builds it ends with a separator; a link in its
// place is replaced by an empty folder and what it points to stays.
void AppFoldersTest::linkedTempFolderIsNotFollowed() {
    InitFolders();
    const QString outside = Root->filePath("outside");
    WriteFile(outside + "/keep.txt");
    // The folder is still empty after InitFolders, so rmdir succeeds and frees the name for the
    // link.
    QVERIFY(QDir().rmdir(TempFolder));
    QVERIFY(QFile::link(outside, TempFolder.chopped(1)));
    TRecordedMessages messages;
    QVERIFY(ClearTempFolder());
    QVERIFY(QFileInfo(outside + "/keep.txt").isFile());
    QVERIFY(!QFileInfo(TempFolder.chopped(1)).isSymLink());
    QVERIFY(QFileInfo(TempFolder).isDir());
    QVERIFY(messages.Entries.isEmpty());
}

void AppFoldersTest::emptyOrRelativeFolderIsNeverEmptied_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("empty path") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("relative with separator") << "Temp/";
    QTest::newRow("relative without separator") << "Temp";
}

// Before InitFolders, or without a data folder, TempFolder is empty or
// relative: the folder it names depends on where the program was started.
void AppFoldersTest::emptyOrRelativeFolderIsNeverEmptied() {
    QFETCH(QString, folder);
    const QString start = Root->filePath("start");
    WriteFile(start + "/keep.txt");
    WriteFile(start + "/Temp/keep.xml");
    const QString previous = QDir::currentPath();
    // From here the empty path or the dot could be taken for start itself, and Temp is its
    // subfolder, so a wrong deletion would hit the keep files.
    QVERIFY(QDir::setCurrent(start));
    TRecordedMessages messages;
    const bool deleted = DeleteFolderTree(folder);
    TempFolder = folder;
    const bool cleared = ClearTempFolder();
    QDir::setCurrent(previous);
    QVERIFY(!deleted);
    QVERIFY(!cleared);
    QVERIFY(QFileInfo(start + "/keep.txt").isFile());
    QVERIFY(QFileInfo(start + "/Temp/keep.xml").isFile());
    // The recorder spans both calls, so a single message also shows that DeleteFolderTree refuses
    // silently and the warning is given just once.
    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Text,
             QStringLiteral("Temporary Directory could not be deleted !"));
}

void AppFoldersTest::deletionStopsAtTheFirstFailure() {
    const QString folder = Root->filePath("tree");
    for (const char* name : {"1.xml", "2.xml", "3.xml"})
        WriteFile(folder + "/" + name);
    QStringList tried;
    // Takes the place of the removal of one entry: true lets the walk go on, false ends it. 1.xml
    // is removed, 2.xml is refused without being touched and 3.xml is not offered at all, which
    // leaves 2.xml and 3.xml on disk. The comparison of tried also fixes the order by name.
    const auto failAtSecond = [&](const QFileInfo& entry) {
        tried << entry.fileName();
        return entry.fileName() != "2.xml" && QFile::remove(entry.filePath());
    };
    QVERIFY(!DeleteFolderTree(folder, failAtSecond));
    QCOMPARE(tried, QStringList({"1.xml", "2.xml"}));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"2.xml", "3.xml"}));
}

void AppFoldersTest::clearTempFolder() {
    InitFolders();
    WriteFile(TempFolder + "123.XML");
    WriteFile(TempFolder + "sub/nested/456.XML");
    TRecordedMessages messages;
    QVERIFY(ClearTempFolder());
    QVERIFY(QFileInfo(TempFolder).isDir());
    // Hidden is asked for explicitly, since isEmpty would otherwise overlook a leftover dot file.
    QVERIFY(QDir(TempFolder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QVERIFY(messages.Entries.isEmpty());
}

void AppFoldersTest::clearTempFolderWarnsOnceOnFailure() {
    InitFolders();
    // A regular file where the folder should be cannot be deleted as a folder.
    QVERIFY(QDir().rmdir(TempFolder));
    WriteFile(TempFolder.chopped(1), "not a folder");
    TRecordedMessages messages;
    QVERIFY(!ClearTempFolder());
    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Caption, QStringLiteral("Warning"));
    QCOMPARE(messages.Entries[0].Text,
             QStringLiteral("Temporary Directory could not be deleted !"));
    // The failed call leaves the file where it was and does not swap it for a folder.
    QVERIFY(QFileInfo(TempFolder.chopped(1)).isFile());
}

QTEST_GUILESS_MAIN(AppFoldersTest)
#include "appfolders_test.moc"
