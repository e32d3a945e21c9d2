// asn1ber schema check: module files in, their diagnostics and types out, and the exit codes.
#include "ToolRun.h"

#include <QtTest>

namespace {

const QByteArray Record = "Demo { 1 2 3 } DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                          "  Record ::= SEQUENCE { id INTEGER, kind Kind, note Note OPTIONAL }\n"
                          "  Kind ::= ENUMERATED { a, b }\n"
                          "END\n";
const QByteArray Uses = "Uses DEFINITIONS ::= BEGIN\n"
                        "IMPORTS Kind FROM Demo;\n"
                        "  Pair ::= SET OF Kind\n"
                        "END\n";
const QByteArray Chain = "Chain DEFINITIONS ::= BEGIN\n"
                         "IMPORTS Certificate FROM Builtin-X509;\n"
                         "  Chain ::= SEQUENCE OF Certificate\n"
                         "END\n";
const QByteArray Broken = "Broken DEFINITIONS ::= BEGIN\n"
                          "  T ::= SEQUENCE { a INTEGER OPTIONAL OPTIONAL }\n"
                          "  U ::= CHOICE { b BOOLEAN }\n"
                          "END\n";

} // namespace

class Asn1berSchemaTest : public QObject {
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void types_data();
    void types();
    void unreadableModules_data();
    void unreadableModules();
};

void Asn1berSchemaTest::check_data() {
    QTest::addColumn<QList<QByteArray>>("modules");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QByteArray>("out");
    // Files are named m0.asn, m1.asn, ... in the order given.
    QTest::newRow("a module with a warning") << QList<QByteArray>{Record} << 0
                                             << QByteArray("m0.asn:2:53: warning: 'Note' is not "
                                                           "defined\n"
                                                           "Demo (m0.asn): 2 types\n"
                                                           "  Record  SEQUENCE\n"
                                                           "  Kind  ENUMERATED\n");
    QTest::newRow("an import from another file")
        << QList<QByteArray>{Uses, Record} << 0
        << QByteArray("m1.asn:2:53: warning: 'Note' is not defined\n"
                      "Uses (m0.asn): 1 type\n"
                      "  Pair  SET OF\n"
                      "Demo (m1.asn): 2 types\n"
                      "  Record  SEQUENCE\n"
                      "  Kind  ENUMERATED\n");
    QTest::newRow("an import from a built-in module") << QList<QByteArray>{Chain} << 0
                                                      << QByteArray("Chain (m0.asn): 1 type\n"
                                                                    "  Chain  SEQUENCE OF\n");
    QTest::newRow("an error keeps the rest")
        << QList<QByteArray>{Broken} << 1
        << QByteArray("m0.asn:2:39: expected '}' after component list, found 'OPTIONAL'\n"
                      "Broken (m0.asn): 1 type\n"
                      "  U  CHOICE\n");
}

void Asn1berSchemaTest::check() {
    QFETCH(QList<QByteArray>, modules);
    QFETCH(int, exit);
    QFETCH(QByteArray, out);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir::setCurrent(dir.path());
    QStringList args{"schema", "check"};
    for (qsizetype i = 0; i < modules.size(); ++i) {
        const QString name = QString("m%1.asn").arg(i);
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(modules[i]);
        args << name;
    }
    const Run r = Asn1ber(args);
    QCOMPARE(r.Out, out);
    QCOMPARE(r.Exit, exit);
    QCOMPARE(r.Err, QByteArray());
}

// A module path that holds no module text is refused with its reason, also one that never
// ends: a device is read only up to the cap.
void Asn1berSchemaTest::unreadableModules_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("missing") << "/no/such.asn"
                             << QByteArray("asn1ber: cannot read /no/such.asn: No such file or "
                                           "directory\n");
    QTest::newRow("folder") << "/" << QByteArray("asn1ber: cannot read /: it is a folder\n");
    QTest::newRow("endless device")
        << "/dev/zero" << QByteArray("asn1ber: /dev/zero is larger than 64 MB, not a module\n");
}

void Asn1berSchemaTest::unreadableModules() {
    QFETCH(QString, path);
    QFETCH(QByteArray, err);
    const Run check = Asn1ber({"schema", "check", path});
    QCOMPARE(check.Err, err);
    QCOMPARE(check.Exit, 2);
    QCOMPARE(check.Out, QByteArray());
    const Run types = Asn1ber({"schema", "types", "--schema-module", path, "--from", "hex"},
                              QByteArray("3003020105"));
    QCOMPARE(types.Err, err);
    QCOMPARE(types.Exit, 2);
}

void Asn1berSchemaTest::types_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("a certificate")
        << QStringList{"schema", "types", SAMPLES_DIR "/certificate.pem"} << QByteArray()
        << QByteArray("100.0%  Builtin-X509.Certificate  (56 of 56 elements matched, 0 "
                      "unexpected, 0 missing)");
    // Record { id 5, kind b } under automatic tags: [0] 5, [1] 1.
    QTest::newRow("a type of the user's module")
        << QStringList{"schema", "types", "--schema-module", "m.asn", "--from", "hex"}
        << QByteArray("30 06 80 01 05 81 01 01")
        << QByteArray("100.0%  Demo.Record  (3 of 3 elements matched, 0 unexpected, 0 missing)");
    QTest::newRow("nothing fits") << QStringList{"schema", "types", "--from", "hex"}
                                  << QByteArray("01 01 FF")
                                  << QByteArray("no type fits the first element");
}

void Asn1berSchemaTest::types() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, firstLine);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir::setCurrent(dir.path());
    QFile f("m.asn");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Record);
    f.close();
    const Run r = Asn1ber(args, input);
    QCOMPARE(r.Exit, 0);
    QCOMPARE(r.Out.split('\n').first(), firstLine);
    QCOMPARE(r.Err, QByteArray());
}

QTEST_GUILESS_MAIN(Asn1berSchemaTest)
#include "asn1ber_schema_test.moc"
