// The DER check: one row per problem, DER inputs that show none (the sample certificate and
// the system's CA certificates when there are any), and cut elements.
#include "Asn1Ber.h"
#include "DerCheck.h"

#include "TestText.h"

#include <QtTest>

using namespace Asn1Ber;

namespace {

// The problems of a PDU as "INDEX text" lines, by record index (end-of-contents records
// count), in the order of the indexes and of the problem bits.
QStringList Problems(const QByteArray& hex) {
    // The scan decodes the hex and CheckDer judges the records it found, so a failing row can stem
    // from either step.
    const ScanResult scan = ScanAsn1Ber(S(hex));
    const std::vector<DerFlags> flags = CheckDer(scan.List, scan.Text);
    QStringList out;
    // An index whose flags give no texts adds no line, so a PDU in good DER gives an empty list,
    // which is what derInputs compares with.
    for (size_t i = 0; i < flags.size(); ++i)
        for (const char* text : DerProblemTexts(flags[i]))
            out << QString::number(i) + " " + text;
    return out;
}

// The octets of every PEM block of a text, as hex digits.
QList<QByteArray> PemBlocksAsHex(const QByteArray& text) {
    QList<QByteArray> blocks;
    QByteArray base64;
    bool inside = false;
    for (const QByteArray& line : text.split('\n')) {
        // The label after BEGIN is not looked at. Clearing the buffer here drops a block that
        // never reached its END line.
        if (line.startsWith("-----BEGIN")) {
            inside = true;
            base64.clear();
        } else if (line.startsWith("-----END")) {
            // An END without a BEGIN adds nothing, and text between blocks is skipped, as a CA
            // bundle may carry remarks there.
            if (inside) blocks << QByteArray::fromBase64(base64).toHex();
            inside = false;
        } else if (inside) {
            base64 += line.trimmed();
        }
    }
    return blocks;
}

// Copies are joined without a space, so the rows mix spaced and unspaced digits. The count is of
// copies, not octets: 100000 times "02 01 05" is 300000 octets.
QByteArray Repeated(const char* hex, int times) {
    return QByteArray(hex).repeated(times);
}

} // namespace

// Qt Test finds the row tables by name: problems_data runs before problems and derInputs_data
// before derInputs, which then run once per row. A test and its _data slot must be renamed
// together.
class DerCheck_test : public QObject {
    Q_OBJECT

private slots:
    void problems_data();
    void problems();
    void derInputs_data();
    void derInputs();
    void certificates();
    void texts();
};

void DerCheck_test::problems_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QStringList>("expected");
    const QString length = "length not in the shortest form";
    QTest::newRow("long form for 3")
        << QByteArray("30 81 03 02 01 05") << QStringList{"0 " + length};
    QTest::newRow("long form for 127")
        << "04 81 7F" + Repeated("41", 127) << QStringList{"0 " + length};
    QTest::newRow("81 00") << QByteArray("04 81 00") << QStringList{"0 " + length};
    // 128 does need the long form, but 81 80 would hold it, so the 00 is superfluous. All 128
    // content octets are present, which leaves the length as the only problem.
    QTest::newRow("leading zero length octet")
        << "04 82 00 80" + Repeated("41", 128) << QStringList{"0 " + length};
    // The records are 0 SEQUENCE, 1 INTEGER, 2 end-of-contents and 3 the second SEQUENCE, hence
    // index 3 for the trailing octets.
    QTest::newRow("indefinite length, counted with its end-of-contents")
        << QByteArray("30 80 02 01 05 00 00 30 00")
        << QStringList{"0 indefinite length", "3 octets after the end of the PDU"};
    QTest::newRow("high tag form for 5")
        << QByteArray("9F 05 00") << QStringList{"0 tag number not in the shortest form"};
    // 80 carries seven zero bits and only says that more octets follow; 9F 40 00 encodes the same
    // number 64.
    QTest::newRow("leading 80 in the tag number")
        << QByteArray("9F 80 40 00") << QStringList{"0 tag number not in the shortest form"};
    QTest::newRow("BOOLEAN 01") << QByteArray("01 01 01")
                                << QStringList{"0 BOOLEAN other than 00 or FF"};
    QTest::newRow("BOOLEAN of two octets")
        << QByteArray("01 02 FF FF") << QStringList{"0 BOOLEAN other than 00 or FF"};
    QTest::newRow("INTEGER 00 7F")
        << QByteArray("02 02 00 7F") << QStringList{"0 INTEGER has a superfluous leading octet"};
    // 80 already has its top bit set, so 80 00 alone is -32768 and the FF in front adds nothing.
    QTest::newRow("INTEGER FF 80")
        << QByteArray("02 03 FF 80 00") << QStringList{"0 INTEGER has a superfluous leading octet"};
    QTest::newRow("ENUMERATED 00 01")
        << QByteArray("0A 02 00 01") << QStringList{"0 ENUMERATED has a superfluous leading octet"};
    // One bit is declared unused, and the lowest bit of the last octet, 01, is set.
    QTest::newRow("BIT STRING unused bit set")
        << QByteArray("03 03 01 FF 01") << QStringList{"0 BIT STRING unused bits not zero"};
    QTest::newRow("BIT STRING unused count 8")
        << QByteArray("03 02 08 00") << QStringList{"0 BIT STRING unused-bits count above 7"};
    QTest::newRow("empty BIT STRING with unused bits")
        << QByteArray("03 01 03") << QStringList{"0 empty BIT STRING with unused bits"};
    QTest::newRow("BIT STRING without content")
        << QByteArray("03 00") << QStringList{"0 BIT STRING without its unused-bits octet"};
    QTest::newRow("constructed OCTET STRING")
        << QByteArray("24 03 04 01 41") << QStringList{"0 string type in the constructed form"};
    QTest::newRow("constructed UTF8String, indefinite")
        << QByteArray("2C 80 0C 01 41 00 00")
        << QStringList{"0 indefinite length", "0 string type in the constructed form"};
    QTest::newRow("SET by tag: INTEGER before BOOLEAN")
        << QByteArray("31 06 02 01 07 01 01 FF") << QStringList{"0 SET elements not in DER order"};
    QTest::newRow("SET OF: the last two out of order")
        << QByteArray("31 06 02 01 07 02 01 05") << QStringList{"0 SET elements not in DER order"};
    // The pair 07, 05 is wrong although the last pair, 05, 09, is right, so looking at the final
    // neighbours alone would miss it. The SET gets the problem, not its elements.
    QTest::newRow("SET OF: the first two out of order")
        << QByteArray("31 09 02 01 07 02 01 05 02 01 09")
        << QStringList{"0 SET elements not in DER order"};
    // Whole encodings are compared, header included: the tags are equal, so the length octets 02,
    // 01, 00 decide, and they descend.
    QTest::newRow("SET OF: a longer OCTET STRING before a shorter")
        << QByteArray("31 09 04 02 41 42 04 01 41 04 00")
        << QStringList{"0 SET elements not in DER order"};
    QTest::newRow("SET inside a SEQUENCE") << QByteArray("30 08 31 06 0C 01 42 0C 01 41")
                                           << QStringList{"1 SET elements not in DER order"};
    QTest::newRow("UTCTime with an offset")
        << QByteArray("17 11 3931303130313132303030302B30313030")
        << QStringList{"0 UTCTime not ending in Z"};
    QTest::newRow("UTCTime without seconds")
        << QByteArray("17 0B 393130313031313230305A") << QStringList{"0 UTCTime without seconds"};
    QTest::newRow("GeneralizedTime local") << QByteArray("18 0E 3230323430313031313230303030")
                                           << QStringList{"0 GeneralizedTime not ending in Z"};
    QTest::newRow("GeneralizedTime without seconds")
        << QByteArray("18 0D 3230323430313031313230305A")
        << QStringList{"0 GeneralizedTime without seconds"};
    QTest::newRow("GeneralizedTime fraction 50")
        << QByteArray("18 12 32303234303130313132303030302E35305A")
        << QStringList{"0 GeneralizedTime fraction with trailing zeros"};
    QTest::newRow("GeneralizedTime point alone")
        << QByteArray("18 10 32303234303130313132303030302E5A")
        << QStringList{"0 GeneralizedTime decimal point without digits"};
    QTest::newRow("GeneralizedTime comma") << QByteArray("18 11 32303234303130313132303030302C355A")
                                           << QStringList{"0 GeneralizedTime with a decimal comma"};
    // Only record 1, the first after the end of the PDU, is marked; record 2 gets no line of its
    // own.
    QTest::newRow("a second PDU") << QByteArray("02 01 05 02 01 06 02 01 07")
                                  << QStringList{"1 octets after the end of the PDU"};
    QTest::newRow("an octet after the PDU")
        << QByteArray("30 00 FF") << QStringList{"1 octets after the end of the PDU"};
    QTest::newRow("problems of nested elements")
        << QByteArray("30 07 02 02 00 05 01 01 01")
        << QStringList{"1 INTEGER has a superfluous leading octet",
                       "2 BOOLEAN other than 00 or FF"};
    // A cut element keeps the problems of its header, not those its content would show.
    QTest::newRow("cut content: the header still counts")
        << QByteArray("04 81 05 41") << QStringList{"0 " + length};
    // The header claims five octets and one is there. Nothing is reported, even though a BOOLEAN
    // of five octets could never be DER.
    QTest::newRow("cut BOOLEAN") << QByteArray("01 05 00") << QStringList{};
    QTest::newRow("cut INTEGER") << QByteArray("02 02 00") << QStringList{};
    QTest::newRow("cut length") << QByteArray("04 82 00") << QStringList{};
    QTest::newRow("cut element of a SET OF") << QByteArray("31 08 02 01 07 02 01") << QStringList{};
    // Its last SEQUENCE, cut after the INTEGER, would follow the first with its NULL.
    QTest::newRow("cut constructed element of a SET OF")
        << QByteArray("31 0C 30 05 02 01 05 05 00 30 05 02 01 05") << QStringList{};
}

// The whole list is compared, so an additional problem or a changed order fails a row just as a
// missing problem does.
void DerCheck_test::problems() {
    QFETCH(QByteArray, hex);
    QFETCH(QStringList, expected);
    QCOMPARE(Problems(hex), expected);
}

void DerCheck_test::derInputs_data() {
    QTest::addColumn<QByteArray>("hex");
    // This and the next rows sit on the near side of the limits: 128 is the first length that
    // needs the long form, 256 the first that needs two length octets, and 31 the first tag number
    // that needs the high form.
    QTest::newRow("long form for 128") << "04 81 80" + Repeated("41", 128);
    QTest::newRow("long form for 256") << "04 82 01 00" + Repeated("41", 256);
    QTest::newRow("high tag form for 31") << QByteArray("9F 1F 00");
    QTest::newRow("high tag form for 128") << QByteArray("9F 81 00 00");
    QTest::newRow("BOOLEAN FF and 00") << QByteArray("30 06 01 01 FF 01 01 00");
    // Here the leading octets are needed: 80 alone would be -128 instead of 128, and 7F alone 127
    // instead of -129.
    QTest::newRow("INTEGER 00 80, FF 7F, 00, FF")
        << QByteArray("30 0E 02 02 00 80 02 02 FF 7F 02 01 00 02 01 FF");
    QTest::newRow("BIT STRING 07 80, 00, 01 FE")
        << QByteArray("30 0B 03 02 07 80 03 01 00 03 02 01 FE");
    QTest::newRow("SET by tag") << QByteArray("31 06 01 01 FF 02 01 07");
    // Tag numbers 0 and 1 ascend, while the first octets A0 and 81 descend because A0 has the
    // constructed bit. With distinct tags the tag order counts.
    QTest::newRow("SET by tag, not by encoding") << QByteArray("31 05 A0 00 81 01 00");
    QTest::newRow("SET OF ascending") << QByteArray("31 09 02 01 05 02 01 07 02 01 09");
    // Equal neighbours are in order, so the comparison must reject only a descending pair.
    QTest::newRow("SET OF of equal elements") << QByteArray("31 06 02 01 05 02 01 05");
    // Tag number 0 occurs twice, so the encodings are compared: 80, 81, A0 ascend, whereas sorting
    // by tag number would put A0 before 81.
    QTest::newRow("SET OF, one tag primitive and constructed")
        << QByteArray("31 06 80 00 81 00 A0 00");
    QTest::newRow("empty SET") << QByteArray("31 00");
    // 04 93 E0 is 300000, the content of 100000 elements. Comparing every pair would take about
    // five billion steps, so the order check has to stay close to linear.
    QTest::newRow("large SET OF") << "31 83 04 93 E0" + Repeated("02 01 05", 100000);
    QTest::newRow("UTCTime") << QByteArray("17 0D 3931303130313132303030305A");
    QTest::newRow("GeneralizedTime") << QByteArray("18 0F 32303234303130313132303030305A");
    QTest::newRow("GeneralizedTime with a fraction")
        << QByteArray("18 11 32303234303130313132303030302E355A");
    QTest::newRow("constructed SEQUENCE and context tag") << QByteArray("30 04 A0 02 05 00");
}

void DerCheck_test::derInputs() {
    QFETCH(QByteArray, hex);
    QCOMPARE(Problems(hex), QStringList());
}

// Certificates are DER: the sample, and each CA certificate the system holds, if any.
void DerCheck_test::certificates() {
    QFile sample(SAMPLES_DIR "/certificate.pem");
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QList<QByteArray> ours = PemBlocksAsHex(sample.readAll());
    // QCOMPARE leaves the function on failure, so ours[0] is read only when the block exists.
    QCOMPARE(ours.size(), 1);
    QCOMPARE(Problems(ours[0]), QStringList());
    QFile system("/etc/ssl/certs/ca-certificates.crt");
    // A system without this bundle ends the test here as passed, with only the sample checked.
    if (!system.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& hex : PemBlocksAsHex(system.readAll())) {
        const QStringList problems = Problems(hex);
        // The warning must come before QVERIFY, which returns at the first failure. The 64 digits
        // are the first 32 octets of the certificate.
        if (!problems.isEmpty()) qWarning() << hex.left(64) << problems;
        QVERIFY(problems.isEmpty());
    }
}

// DerProblemText answers for a single flag; a combination or zero gives an empty text.
// DerProblemTexts takes a combined mask and yields one text per set flag, here two.
void DerCheck_test::texts() {
    QCOMPARE(QString(DerProblemText(Der::IndefiniteLength)), QString("indefinite length"));
    QCOMPARE(QString(DerProblemText(Der::IndefiniteLength | Der::SetOrder)), QString());
    QCOMPARE(QString(DerProblemText(0)), QString());
    QCOMPARE(DerProblemTexts(Der::TrailingOctets | Der::TagNotShortest).size(), size_t(2));
}

QTEST_APPLESS_MAIN(DerCheck_test)
#include "DerCheck_test.moc"
