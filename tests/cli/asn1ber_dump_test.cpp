// asn1ber dump end to end: listings against literal expected text, colours, cut and whole
// values, and the line length of a very deep input.
#include "ToolRun.h"

#include <QtTest>

namespace {

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text without its ANSI colour sequences (ESC [ digits m).
QByteArray WithoutColors(QByteArray text) {
    static const QRegularExpression sgr("\x1b\\[[0-9;]*m");
    return QString::fromUtf8(text).remove(sgr).toUtf8();
}

// Compares line by line, so that a failure names the first line that differs.
void CompareLines(const QByteArray& actual, const QByteArray& expected) {
    const QList<QByteArray> a = actual.split('\n'), e = expected.split('\n');
    for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i) {
        if (a[i] != e[i]) qWarning() << "line" << i + 1;
        QCOMPARE(a[i], e[i]);
    }
    QCOMPARE(a.size(), e.size());
}

} // namespace

class Asn1berDumpTest : public QObject {
    Q_OBJECT
private slots:
    void listings_data();
    void listings();
    void colors_data();
    void colors();
    void longValues_data();
    void longValues();
    void hugeIntegers();
    void deepInputKeepsLinesShort();
    void usageErrors_data();
    void usageErrors();
};

void Asn1berDumpTest::listings_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    const QString dir = DUMP_DIR "/";
    QTest::newRow("certificate, PEM")
        << QStringList{"dump", "--from", "pem", SAMPLES_DIR "/certificate.pem"}
        << dir + "certificate.txt";
    QTest::newRow("certificate, hex")
        << QStringList{"dump", SAMPLES_DIR "/certificate.hex"} << dir + "certificate.txt";
    QTest::newRow("certificate without encapsulated BER")
        << QStringList{"dump", "--no-encapsulated", SAMPLES_DIR "/certificate.hex"}
        << dir + "certificate-plain.txt";
    QTest::newRow("indefinite lengths")
        << QStringList{"dump", dir + "indefinite.hex"} << dir + "indefinite.txt";
    QTest::newRow("cut PDU") << QStringList{"dump", dir + "cut.hex"} << dir + "cut.txt";
    // Field and type names after the indent: components, CHOICE alternatives, items, an
    // EXPLICIT wrapper and its element, the BER inside holders; the names of values after
    // them (named numbers, ENUMERATED items and named bits in the user module's record).
    QTest::newRow("certificate, schema auto")
        << QStringList{"dump", "--schema", "auto", SAMPLES_DIR "/certificate.hex"}
        << dir + "certificate-schema.txt";
    // Value names after the value: a named number, an ENUMERATED item in an extension value.
    QTest::newRow("CRL, schema auto")
        << QStringList{"dump", "--schema", "auto", "--from", "der", PKI_DIR "/crl.der"}
        << dir + "crl-schema.txt";
    QTest::newRow("certificate, schema none")
        << QStringList{"dump", "--schema", "none", SAMPLES_DIR "/certificate.hex"}
        << dir + "certificate.txt";
    QTest::newRow("user module") << QStringList{"dump",
                                                "--schema",
                                                "Demo.Record",
                                                "--schema-module",
                                                SCHEMA_DIR "/demo.asn",
                                                dir + "record.hex"}
                                 << dir + "record-schema.txt";
    // An element that fits nowhere, and the one inside it, get no names.
    QTest::newRow("user module, an unexpected element")
        << QStringList{"dump",
                       "--schema",
                       "Demo.Record",
                       "--schema-module",
                       SCHEMA_DIR "/demo.asn",
                       dir + "record-unexpected.hex"}
        << dir + "record-unexpected-schema.txt";
}

void Asn1berDumpTest::listings() {
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    const QByteArray text = ReadFile(expected);
    QVERIFY(!text.isEmpty());
    const Run r = Asn1ber(args);
    QCOMPARE(r.Exit, 0);
    QCOMPARE(r.Err, QByteArray());
    CompareLines(r.Out, text);
}

// Colours only when asked for: in a pipe, auto is plain. Coloured text is the plain text
// with colour sequences around its parts.
void Asn1berDumpTest::colors_data() {
    QTest::addColumn<QString>("color");
    QTest::addColumn<bool>("colored");
    QTest::newRow("never") << "never" << false;
    QTest::newRow("auto in a pipe") << "auto" << false;
    QTest::newRow("default in a pipe") << "" << false;
    QTest::newRow("always") << "always" << true;
}

void Asn1berDumpTest::colors() {
    QFETCH(QString, color);
    QFETCH(bool, colored);
    QStringList args{"dump"};
    if (!color.isEmpty()) args << "--color" << color;
    const Run r = Asn1ber(args << DUMP_DIR "/cut.hex");
    QCOMPARE(r.Exit, 0);
    QCOMPARE(r.Out.contains('\x1b'), colored);
    CompareLines(WithoutColors(r.Out), ReadFile(DUMP_DIR "/cut.txt"));
    if (colored) {
        QVERIFY(r.Out.contains("\x1b[36mINTEGER\x1b[0m \x1b[33m5\x1b[0m"));
        QVERIFY(r.Out.contains("\x1b[31m! decoding stopped at octet 14 of 15"));
    }
}

// Long values are cut with a count of what is left, or written whole with --full.
void Asn1berDumpTest::longValues_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("cut");
    QTest::addColumn<QByteArray>("whole");
    const QByteArray a70 = QByteArray(70, 'a');
    QTest::newRow("UTF8String of 70 characters")
        << "0C46" + a70.toHex() << "UTF8String \"" + a70.left(64) + "\"... (6 more characters)"
        << "UTF8String \"" + a70 + "\"";
    QTest::newRow("UTF8String of 64 characters")
        << "0C40" + a70.left(64).toHex() << "UTF8String \"" + a70.left(64) + "\""
        << "UTF8String \"" + a70.left(64) + "\"";
    // 70 characters of two octets each: cut by characters, not octets.
    const QByteArray u70 = QString(70, QChar(0xFC)).toUtf8();
    QTest::newRow("UTF8String of two-octet characters")
        << "0C818C" + u70.toHex() << "UTF8String \"" + u70.left(128) + "\"... (6 more characters)"
        << "UTF8String \"" + u70 + "\"";
    const QByteArray o40 = QByteArray(40, '\xAB').toHex().toUpper();
    QTest::newRow("OCTET STRING of 40 octets")
        << "0428" + o40 << "OCTET STRING " + o40.left(64) + "... (8 more octets)"
        << "OCTET STRING " + o40;
    // 2^256 - 1: 78 digits.
    const QByteArray d =
        "115792089237316195423570985008687907853269984665640564039457584007913129639935";
    QTest::newRow("INTEGER of 256 bits")
        << "022100" + QByteArray(64, 'F')
        << "INTEGER (256 bits) " + d.left(64) + "... (14 more digits)"
        << "INTEGER (256 bits) " + d;
}

void Asn1berDumpTest::longValues() {
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, cut);
    QFETCH(QByteArray, whole);
    const Run c = Asn1ber({"dump"}, hex);
    QCOMPARE(c.Exit, 0);
    QCOMPARE(c.Out.mid(c.Out.indexOf("  ", 10)).trimmed(), cut);
    const Run w = Asn1ber({"dump", "--full"}, hex);
    QCOMPARE(w.Exit, 0);
    QCOMPARE(w.Out.mid(w.Out.indexOf("  ", 10)).trimmed(), whole);
}

// An INTEGER of up to 4096 octets is written in decimal; a longer one, whose digits would
// take seconds at millions of octets, as its bit length and hex unless --full.
void Asn1berDumpTest::hugeIntegers() {
    const QByteArray limit = "0282100001" + QByteArray(2 * 4095, '0'); // 2^32760
    const QByteArray above = "0282100101" + QByteArray(2 * 4096, '0'); // 2^32768
    QCOMPARE(Asn1ber({"dump"}, limit).Out,
             "    0  4+4096  INTEGER (32761 bits) "
             "5529144652519354644537316514628717192766135591689016278259319329... (9798 more "
             "digits)\n");
    QCOMPARE(Asn1ber({"dump"}, above).Out, "    0  4+4097  INTEGER (32769 bits, hex) 01" +
                                               QByteArray(62, '0') + "... (4065 more octets)\n");
    const QByteArray full = Asn1ber({"dump", "--full"}, above).Out;
    QVERIFY(full.startsWith("    0  4+4097  INTEGER (32769 bits) 14154610310449547890"));
    QVERIFY(full.endsWith("3712377856\n"));
    QCOMPARE(full.size(), qsizetype(36 + 9865 + 1));
}

// 100,000 nested indefinite SEQUENCEs: every line stays within a fixed width, the depth
// shown as a number past 32 levels.
void Asn1berDumpTest::deepInputKeepsLinesShort() {
    constexpr int depth = 100000;
    const QByteArray pdu = QByteArray("\x30\x80").repeated(depth) + QByteArray("\x05\x00", 2) +
                           QByteArray(2 * depth, '\0');
    const Run r = Asn1ber({"dump", "--from", "der"}, pdu);
    QCOMPARE(r.Exit, 0);
    const QList<QByteArray> lines = r.Out.split('\n');
    QCOMPARE(lines.size(), 2 * depth + 2);
    qsizetype longest = 0;
    for (const QByteArray& line : lines)
        longest = std::max(longest, line.size());
    QVERIFY2(longest <= 120, QByteArray::number(longest).constData());
    // Offsets take 6 columns, lengths 8, the indent 64.
    const QByteArray indent64(64, ' ');
    QCOMPARE(lines[32], "    64  2+inf     " + indent64 + "SEQUENCE ! indefinite length");
    QCOMPARE(lines[33], "    66  2+inf     " + QByteArray(50, ' ') +
                            "depth 33      SEQUENCE ! indefinite length");
    QCOMPARE(lines[depth], "200000  2+0       " + QByteArray(50, ' ') + "depth 100000  NULL");
    QCOMPARE(lines[2 * depth - 1], "399998  2+0       " + QByteArray(2, ' ') + "end-of-contents");
    QCOMPARE(lines[2 * depth], QByteArray("400000  2+0       end-of-contents"));
}

void Asn1berDumpTest::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("colour") << QStringList{"dump", "--color", "red"}
                            << QByteArray("--color takes auto, always or never, got 'red'");
    QTest::newRow("form") << QStringList{"dump", "--from", "xml"}
                          << QByteArray("unknown input form 'xml'");
    QTest::newRow("two files") << QStringList{"dump", "a", "b"}
                               << QByteArray("unexpected argument 'b'");
}

void Asn1berDumpTest::usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    const Run r = Asn1ber(args, "0500");
    QCOMPARE(r.Exit, 2);
    QCOMPARE(r.Out, QByteArray());
    QVERIFY2(r.Err.startsWith("asn1ber: " + message + "\n"), r.Err.constData());
}

QTEST_GUILESS_MAIN(Asn1berDumpTest)
#include "asn1ber_dump_test.moc"
