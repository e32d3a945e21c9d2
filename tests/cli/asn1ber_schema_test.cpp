// asn1ber schema check: module files in, their diagnostics and types out, and the exit codes.
#include <QtTest>

namespace {

struct Run {
    int Exit = -1;
    QByteArray Out;
    QByteArray Err;
};

Run Asn1ber(const QStringList& args) {
    QProcess p;
    p.start(ASN1BER_EXE, args);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

const QByteArray Record = "Demo { 1 2 3 } DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                          "  Record ::= SEQUENCE { id INTEGER, kind Kind, note Note OPTIONAL }\n"
                          "  Kind ::= ENUMERATED { a, b }\n"
                          "END\n";
const QByteArray Uses = "Uses DEFINITIONS ::= BEGIN\n"
                        "IMPORTS Kind FROM Demo;\n"
                        "  Pair ::= SET OF Kind\n"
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

QTEST_GUILESS_MAIN(Asn1berSchemaTest)
#include "asn1ber_schema_test.moc"
