// Scanner records, nesting levels and scan stops.
#include "Asn1Ber.h"
#include "LevelsReference.h"

#include <QtTest>

#include <random>

using namespace Asn1Ber;

namespace {

// One record as "class/form/tag len=L at=P,Q,D lvl=V struc=S eoc=E data=X"; an
// indefinite length shows as len=inf.
QString Describe(const OutputList& r) {
    return QStringLiteral("%1/%2/%3 len=%4 at=%5,%6,%7 lvl=%8 struc=%9 eoc=%10 data=%11")
        .arg(r.TagClass)
        .arg(r.TagForm)
        .arg(r.TagNumber)
        .arg(r.Indefinite ? QStringLiteral("inf") : QString::number(r.DataLen))
        .arg(r.Pos)
        .arg(r.LenPos)
        .arg(r.DatPos)
        .arg(r.Level)
        .arg(r.StrucLen)
        .arg(r.EocLevel)
        .arg(QString::fromLatin1(r.Data.data(), qsizetype(r.Data.size())));
}

QStringList DescribeAll(const ScanResult& s) {
    QStringList out;
    for (const OutputList& r : s.List)
        out << Describe(r);
    return out;
}

std::string Repeat(std::string_view unit, size_t count) {
    std::string s;
    s.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i)
        s += unit;
    return s;
}

} // namespace

class Asn1BerTest : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void levelsMatchLiteralRule();
    void deepIndefiniteNesting();
    void deepDefiniteNesting();
    void statusResetsEachCall();
};

void Asn1BerTest::records_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<uint>("analysed");
    QTest::addColumn<uint>("input");

    QTest::newRow("sequence holding an integer")
        << "30 03 02 01 05"
        << QStringList{"0/1/16 len=3 at=0,1,2 lvl=0 struc=2 eoc=0 data=",
                       "0/0/2 len=1 at=2,3,4 lvl=1 struc=3 eoc=0 data=05"}
        << 5u << 5u;
    QTest::newRow("indefinite sequence")
        << "30 80 02 01 05 00 00"
        << QStringList{"0/1/16 len=inf at=0,1,2 lvl=0 struc=2 eoc=1 data=",
                       "0/0/2 len=1 at=2,3,4 lvl=1 struc=3 eoc=1 data=05",
                       "255/255/0 len=0 at=5,6,0 lvl=0 struc=2 eoc=1 data="}
        << 7u << 7u;
    QTest::newRow("element after a nested definite sequence")
        << "30 80 30 03 02 01 05 02 01 07 00 00"
        << QStringList{"0/1/16 len=inf at=0,1,2 lvl=0 struc=2 eoc=1 data=",
                       "0/1/16 len=3 at=2,3,4 lvl=1 struc=2 eoc=1 data=",
                       "0/0/2 len=1 at=4,5,6 lvl=2 struc=3 eoc=1 data=05",
                       "0/0/2 len=1 at=7,8,9 lvl=1 struc=3 eoc=1 data=07",
                       "255/255/0 len=0 at=10,11,0 lvl=0 struc=2 eoc=1 data="}
        << 12u << 12u;
    QTest::newRow("null inside indefinite")
        << "30 80 05 00 02 01 07 00 00"
        << QStringList{"0/1/16 len=inf at=0,1,2 lvl=0 struc=2 eoc=1 data=",
                       "0/0/5 len=0 at=2,3,4 lvl=1 struc=2 eoc=1 data=",
                       "0/0/2 len=1 at=4,5,6 lvl=1 struc=3 eoc=1 data=07",
                       "255/255/0 len=0 at=7,8,0 lvl=0 struc=2 eoc=1 data="}
        << 9u << 9u;
    QTest::newRow("primitive with indefinite length")
        << "04 80 41 42 00 00"
        << QStringList{"0/0/4 len=inf at=0,1,2 lvl=0 struc=4 eoc=1 data=4142",
                       "255/255/0 len=0 at=4,5,0 lvl=0 struc=2 eoc=1 data="}
        << 6u << 6u;
    QTest::newRow("00 00 at top level is an element")
        << "00 00" << QStringList{"0/0/0 len=0 at=0,1,2 lvl=0 struc=2 eoc=0 data="} << 2u << 2u;
    QTest::newRow("truncated content")
        << "02 05 01 02" << QStringList{"0/0/2 len=5 at=0,1,2 lvl=0 struc=2 eoc=0 data=0102"} << 2u
        << 4u;
    QTest::newRow("long form length of zero")
        << "02 81 00 05 00"
        << QStringList{"0/0/2 len=0 at=0,1,3 lvl=0 struc=3 eoc=0 data=",
                       "0/0/5 len=0 at=3,4,5 lvl=0 struc=2 eoc=0 data="}
        << 5u << 5u;
    QTest::newRow("three length octets with leading zeros")
        << "02 83 00 00 01 07" << QStringList{"0/0/2 len=1 at=0,1,5 lvl=0 struc=6 eoc=0 data=07"}
        << 6u << 6u;
    QTest::newRow("two length octets")
        << "02 82 00 03 01 02 03"
        << QStringList{"0/0/2 len=3 at=0,1,4 lvl=0 struc=7 eoc=0 data=010203"} << 7u << 7u;
    QTest::newRow("high tag number")
        << "1F 81 00 01 00" << QStringList{"0/0/128 len=1 at=0,3,4 lvl=0 struc=5 eoc=0 data=00"}
        << 5u << 5u;
    QTest::newRow("identifier reaches the end")
        << "1F 85" << QStringList{"0/0/0 len=0 at=0,0,0 lvl=0 struc=2 eoc=0 data="} << 2u << 2u;
    QTest::newRow("six subsequent tag octets")
        << "1F 81 81 81 81 81 01 00"
        << QStringList{"0/0/0 len=0 at=0,0,0 lvl=0 struc=7 eoc=0 data="} << 7u << 8u;
    QTest::newRow("tag number of 2^31")
        << "1F 88 80 80 80 00 00" << QStringList{"0/0/0 len=0 at=0,0,0 lvl=0 struc=5 eoc=0 data="}
        << 5u << 7u;
    QTest::newRow("single constructed octet")
        << "30" << QStringList{"0/1/16 len=0 at=0,0,0 lvl=0 struc=1 eoc=0 data="} << 1u << 1u;
    QTest::newRow("length octets end the input, indefinite")
        << "30 80" << QStringList{"0/1/16 len=inf at=0,1,0 lvl=0 struc=2 eoc=0 data="} << 2u << 2u;
    QTest::newRow("separators and blanks are ignored")
        << "3 0-0 3:0201 05"
        << QStringList{"0/1/16 len=3 at=0,1,2 lvl=0 struc=2 eoc=0 data=",
                       "0/0/2 len=1 at=2,3,4 lvl=1 struc=3 eoc=0 data=05"}
        << 5u << 5u;
    QTest::newRow("odd digit count gets a leading zero")
        << "3003020"
        << QStringList{"0/0/3 len=0 at=0,1,2 lvl=0 struc=2 eoc=0 data=",
                       "0/1/16 len=32 at=2,3,4 lvl=0 struc=2 eoc=0 data="}
        << 4u << 4u;
    QTest::newRow("sequence length ends inside a child")
        << "30 02 02 01 05 02 01 07"
        << QStringList{"0/1/16 len=2 at=0,1,2 lvl=0 struc=2 eoc=0 data=",
                       "0/0/2 len=1 at=2,3,4 lvl=1 struc=3 eoc=0 data=05",
                       "0/0/2 len=1 at=5,6,7 lvl=0 struc=3 eoc=0 data=07"}
        << 8u << 8u;
    QTest::newRow("indefinite primitive runs into the end")
        << "04 80 41 42 00" << QStringList{"0/0/4 len=inf at=0,1,2 lvl=0 struc=4 eoc=1 data=4142"}
        << 4u << 5u;
    QTest::newRow("letter case of content is kept")
        << "04 02 aB Cd" << QStringList{"0/0/4 len=2 at=0,1,2 lvl=0 struc=4 eoc=0 data=aBCd"} << 4u
        << 4u;
    QTest::newRow("no hex digits") << "xyz-!" << QStringList{} << 0u << 0u;
}

void Asn1BerTest::records() {
    QFETCH(QString, hex);
    QFETCH(QStringList, expected);
    QFETCH(uint, analysed);
    QFETCH(uint, input);
    const ScanResult s = ScanAsn1Ber(hex.toStdString());
    QCOMPARE(DescribeAll(s), expected);
    QCOMPARE(s.Statistics.AnalyzedDataLength, analysed);
    QCOMPARE(s.Statistics.InputDataLength, input);
}

// Random inputs built from octets that open, close and nest structures.
void Asn1BerTest::levelsMatchLiteralRule() {
    static const char* const octets[] = {"00", "80", "30", "31", "A0", "A1", "24", "02", "01",
                                         "03", "04", "05", "1F", "81", "82", "7F", "FF", "06"};
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<size_t> pick(0, std::size(octets) - 1);
    std::uniform_int_distribution<int> length(1, 48);
    for (int i = 0; i < 20000; ++i) {
        std::string hex;
        for (int n = length(rng); n > 0; --n)
            hex += octets[pick(rng)];
        const ScanResult s = ScanAsn1Ber(hex);
        std::vector<OutputList> literal = s.List;
        AssignLevelsLiteral(literal);
        for (size_t k = 0; k < literal.size(); ++k)
            QVERIFY2(literal[k].Level == s.List[k].Level,
                     qPrintable(QStringLiteral("%1 record %2").arg(hex.c_str()).arg(k)));
    }
}

void Asn1BerTest::deepIndefiniteNesting() {
    const size_t depth = 100000;
    const ScanResult s = ScanAsn1Ber(Repeat("3080", depth) + "0500" + Repeat("0000", depth));
    QCOMPARE(s.List.size(), 2 * depth + 1);
    QCOMPARE(s.List[depth - 1].Level, int32_t(depth - 1));
    QCOMPARE(s.List[depth - 1].EocLevel, uint32_t(depth));
    QCOMPARE(s.List[depth].Level, int32_t(depth));         // the NULL
    QCOMPARE(s.List[depth + 1].Level, int32_t(depth - 1)); // closes the innermost
    QCOMPARE(s.List.back().Level, 0);
    QCOMPARE(s.Statistics.AnalyzedDataLength, s.Statistics.InputDataLength);
}

// Each level is 30 82 hh ll: as deep as two-octet lengths reach.
void Asn1BerTest::deepDefiniteNesting() {
    const uint32_t depth = 16000;
    std::string hex;
    for (uint32_t i = 0; i < depth; ++i) {
        char head[16];
        std::snprintf(head, sizeof head, "3082%04X", 4 * (depth - 1 - i) + 2);
        hex += head;
    }
    hex += "0500";
    const ScanResult s = ScanAsn1Ber(hex);
    QCOMPARE(s.List.size(), size_t(depth + 1));
    for (uint32_t i = 0; i <= depth; ++i)
        QCOMPARE(s.List[i].Level, int32_t(i));
}

void Asn1BerTest::statusResetsEachCall() {
    DecoderStatus status;
    SetDecoderStatus(status, "601 General Error");
    QCOMPARE(status.Code, std::string("601"));
    QCOMPARE(status.Description, std::string("General Error"));
    const ScanResult s = ScanAsn1Ber("0500");
    QCOMPARE(s.Status.Code, std::string("200"));
    QCOMPARE(s.Status.Description, std::string("OK"));
}

QTEST_APPLESS_MAIN(Asn1BerTest)
#include "Asn1Ber_test.moc"
