// Tests of the program's set of ASN.1 modules: loading the user's files, their errors, and
// the change signal.
#include <QtTest>

#include "usermodules.h"

#include <QSignalSpy>

namespace {

// Module texts by file name; a name not listed here is a file that does not exist, and
// "folder" is a folder.
const QMap<QString, QByteArray> Texts{
    {"good.asn", "Mine DEFINITIONS ::= BEGIN\n"
                 "Foo ::= SEQUENCE { a INTEGER, b BOOLEAN }\n"
                 "END\n"},
    {"syntax.asn", "Broken DEFINITIONS ::= BEGIN\n"
                   "Bar ::= SEQUENCE {\n"
                   "  a INTEGER\n"
                   "  b BOOLEAN }\n"
                   "END\n"},
    {"import.asn", "Wrapper DEFINITIONS ::= BEGIN\n"
                   "IMPORTS Certificate FROM Builtin-X509;\n"
                   "Wrapped ::= SEQUENCE { cert Certificate }\n"
                   "END\n"},
    {"unknown-import.asn", "Lost DEFINITIONS ::= BEGIN\n"
                           "IMPORTS Nothing FROM Builtin-X509;\n"
                           "W ::= SEQUENCE { c Nothing }\n"
                           "END\n"},
};

std::vector<std::string> Paths(const QTemporaryDir& dir, const QStringList& names) {
    std::vector<std::string> paths;
    for (const QString& name : names)
        paths.push_back(dir.filePath(name).toStdString());
    return paths;
}

QStringList ErrorLines(const TUserModules& modules, const QString& dir) {
    QStringList lines;
    for (const Asn1Schema::Diagnostic& d : modules.Errors())
        lines << QString::fromStdString(ModuleErrorText(d)).replace(dir, QStringLiteral("DIR"));
    return lines;
}

} // namespace

class UserModulesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadLinksTheFilesAndListsTheirErrors_data();
    void loadLinksTheFilesAndListsTheirErrors();
    void theOldSchemaServesUntilTheNewOneIsLinked();
    void aLaterLoadReplacesOneStillRunning();
    void autoPickSignalsOnlyAChange();

private:
    void WriteFiles();
    // Loads and waits for the load's Changed(); false when it did not come.
    bool LoadAndWait(const QStringList& names);

    QScopedPointer<QTemporaryDir> Dir;
};

void UserModulesTest::init() {
    Dir.reset(new QTemporaryDir);
    QVERIFY(Dir->isValid());
    WriteFiles();
}

// Back to the built-in modules for the next test.
void UserModulesTest::cleanup() {
    UserModules().Load({});
    UserModules().SetAutoPick(true);
}

void UserModulesTest::WriteFiles() {
    for (auto it = Texts.begin(); it != Texts.end(); ++it) {
        QFile file(Dir->filePath(it.key()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
    QVERIFY(QDir(Dir->path()).mkdir(QStringLiteral("folder")));
    // One octet past the most a module file may have; sparse, so it costs no disk.
    QFile large(Dir->filePath(QStringLiteral("large.asn")));
    QVERIFY(large.open(QIODevice::WriteOnly));
    QVERIFY(large.resize((64ll << 20) + 1));
}

bool UserModulesTest::LoadAndWait(const QStringList& names) {
    QSignalSpy changed(&UserModules(), &TUserModules::Changed);
    UserModules().Load(Paths(*Dir, names));
    if (changed.isEmpty() && !changed.wait(10000)) return false;
    QTest::qWait(20); // a second signal would come now
    return changed.size() == 1 && !UserModules().Loading();
}

void UserModulesTest::loadLinksTheFilesAndListsTheirErrors_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QString>("type"); // a type the linked schema holds; empty for none

    QTest::newRow("no file") << QStringList{} << QStringList{} << "Builtin-X509.Certificate";
    QTest::newRow("a good module") << QStringList{"good.asn"} << QStringList{} << "Mine.Foo";
    QTest::newRow("a syntax error")
        << QStringList{"syntax.asn", "good.asn"}
        << QStringList{"DIR/syntax.asn:4:3: expected '}' after component list, found 'b'"}
        << "Mine.Foo";
    QTest::newRow("a missing file")
        << QStringList{"missing.asn", "good.asn"}
        << QStringList{"cannot read DIR/missing.asn: No such file or directory"} << "Mine.Foo";
    QTest::newRow("a folder") << QStringList{"folder"}
                              << QStringList{"cannot read DIR/folder: it is a folder"} << "";
    QTest::newRow("a file above 64 MB")
        << QStringList{"large.asn"}
        << QStringList{"DIR/large.asn is larger than 64 MB, not a module"} << "";
    QTest::newRow("an import from a built-in module")
        << QStringList{"import.asn"} << QStringList{} << "Wrapper.Wrapped";
    QTest::newRow("an import the built-in module lacks")
        << QStringList{"unknown-import.asn"}
        << QStringList{"DIR/unknown-import.asn:2:9: warning: 'Nothing' is not defined in module "
                       "'Builtin-X509'"}
        << "Lost.W";
}

void UserModulesTest::loadLinksTheFilesAndListsTheirErrors() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, errors);
    QFETCH(QString, type);
    // Something else first, so that every row changes the set.
    QVERIFY(LoadAndWait({"good.asn", "syntax.asn"}));
    QVERIFY(LoadAndWait(files));
    QCOMPARE(ErrorLines(UserModules(), Dir->path()), errors);
    QVERIFY(UserModules().Files() == Paths(*Dir, files));
    const std::shared_ptr<const Asn1Schema::Schema> schema = UserModules().Schema();
    QVERIFY(schema);
    if (!type.isEmpty()) QVERIFY(schema->Find(type.toStdString()) >= 0);
    // The built-in modules are always there; the modules of the load before are gone.
    QVERIFY(schema->Find("Builtin-X509.Certificate") >= 0);
    QCOMPARE(schema->Find("Mine.Foo") >= 0, files.contains("good.asn"));
}

void UserModulesTest::theOldSchemaServesUntilTheNewOneIsLinked() {
    QVERIFY(LoadAndWait({"good.asn"}));
    QSignalSpy changed(&UserModules(), &TUserModules::Changed);
    UserModules().Load(Paths(*Dir, {"import.asn"}));
    QVERIFY(UserModules().Loading());
    QVERIFY(UserModules().Schema()->Find("Mine.Foo") >= 0);
    QVERIFY(UserModules().Files() == Paths(*Dir, {"good.asn"}));
    QVERIFY(changed.wait(10000));
    QVERIFY(!UserModules().Loading());
    QVERIFY(UserModules().Schema()->Find("Mine.Foo") < 0);
    QVERIFY(UserModules().Schema()->Find("Wrapper.Wrapped") >= 0);
}

void UserModulesTest::aLaterLoadReplacesOneStillRunning() {
    QSignalSpy changed(&UserModules(), &TUserModules::Changed);
    // The first load reads 64 MB, long enough to be under way when the second one starts.
    UserModules().Load(Paths(*Dir, {"large.asn", "syntax.asn"}));
    QThread::msleep(20);
    UserModules().Load(Paths(*Dir, {"good.asn"}));
    QVERIFY(changed.wait(10000));
    QTest::qWait(100);
    QCOMPARE(changed.size(), 1);
    QVERIFY(UserModules().Files() == Paths(*Dir, {"good.asn"}));
    QVERIFY(UserModules().Errors().empty());

    // An empty list takes over at once, also over a load still running.
    UserModules().Load(Paths(*Dir, {"syntax.asn"}));
    UserModules().Load({});
    QCOMPARE(changed.size(), 2);
    QTest::qWait(50);
    QCOMPARE(changed.size(), 2);
    QVERIFY(UserModules().Files().empty());
    QVERIFY(UserModules().Errors().empty());
}

void UserModulesTest::autoPickSignalsOnlyAChange() {
    QSignalSpy changed(&UserModules(), &TUserModules::Changed);
    QVERIFY(UserModules().AutoPick());
    UserModules().SetAutoPick(true);
    QCOMPARE(changed.size(), 0);
    UserModules().SetAutoPick(false);
    QCOMPARE(changed.size(), 1);
    QVERIFY(!UserModules().AutoPick());
}

QTEST_GUILESS_MAIN(UserModulesTest)
#include "usermodules_test.moc"
