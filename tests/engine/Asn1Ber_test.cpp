// Scanner records, nesting levels and scan stops.
#include "Asn1Ber.h"
#include "BerHex.h"
#include "GenRout.h"
#include "LevelsReference.h"
#include "PackedList.h"

#include <QtTest>

#include <random>

using namespace Asn1Ber;

namespace {

using BerHex::Repeat;

// One record as "class/form/tag len=L at=P,Q,D lvl=V struc=S eoc=E data=X"; an
// indefinite length shows as len=inf.
QString Describe(const OutputList& r) {
    // arg fills the lowest marker left, so the order of the calls is the order of the fields. The
    // data comes last and consists of hex digits, so it cannot bring in a new marker.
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

// Describe's text of a record handed out by a packed list, which keeps neither the offset of
// the length octets nor the structure length nor the end-of-contents level.
QString DescribePacked(const OutputList& r) {
    // The field order has to stay in step with WithoutUnpackedFields, which cuts Describe's text
    // down to this form.
    return QStringLiteral("%1/%2/%3 len=%4 at=%5,%6 lvl=%7 data=%8")
        .arg(r.TagClass)
        .arg(r.TagForm)
        .arg(r.TagNumber)
        .arg(r.Indefinite ? QStringLiteral("inf") : QString::number(r.DataLen))
        .arg(r.Pos)
        .arg(r.DatPos)
        .arg(r.Level)
        .arg(QString::fromLatin1(r.Data.data(), qsizetype(r.Data.size())));
}

// Describe's texts without the fields a packed list leaves out.
QStringList WithoutUnpackedFields(QStringList described) {
    // Turns "at=0,1,2 lvl=0 struc=2 eoc=0 data=" into "at=0,2 lvl=0 data=". The middle offset
    // goes, the content offset stays.
    static const QRegularExpression at(QStringLiteral("at=(\\d+),\\d+,(\\d+)"));
    static const QRegularExpression dropped(QStringLiteral(" struc=\\d+ eoc=\\d+"));
    for (QString& line : described)
        line.replace(at, QStringLiteral("at=\\1,\\2")).remove(dropped);
    return described;
}

// End-of-contents records are listed too, so the expected lists have one line for each record and
// not just for each element.
QStringList DescribeAll(const ScanResult& s) {
    QStringList out;
    for (const OutputList& r : s.List)
        out << Describe(r);
    return out;
}

// An OCTET STRING with a long-form length of k octets holding value, followed by content
// octets AB, and then by a NULL when the content is whole.
std::string LongFormElement(int k, quint64 value, qint64 content) {
    std::string hex = "04";
    char octet[3];
    // Two digits and the terminator fill the buffer. For k = 2 and the value 0x100 the header
    // becomes 04 82 01 00.
    std::snprintf(octet, sizeof octet, "%02X", 0x80 + k);
    hex += octet;
    for (int i = k - 1; i >= 0; --i) {
        // The highest octet comes first. Shifting a 64-bit number by 64 or more is undefined, so a
        // ninth octet is written as 00 without a shift.
        std::snprintf(octet, sizeof octet, "%02X", unsigned(i < 8 ? (value >> (8 * i)) & 0xFF : 0));
        hex += octet;
    }
    hex.append(size_t(2 * content), 'A');
    // Turns each second A into a B, starting at the second digit of the content. With no content
    // the start is already past the end and the loop does not run.
    for (size_t i = hex.size() - size_t(2 * content) + 1; i < hex.size(); i += 2)
        hex[i] = 'B';
    // The NULL shows that the scan goes on at the right octet. After a cut content it would itself
    // be taken for content, so it is left out there.
    if (quint64(content) >= value) hex += "0500";
    return hex;
}

} // namespace

class Asn1BerTest : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void lengths_data();
    void lengths();
    void stopReasons_data();
    void stopReasons();
    void stopMessage();
    void elementHeader_data();
    void elementHeader();
    void levelsOfLongScopesMatchLiteralRule();
    void levelsMatchLiteralRule();
    void deepIndefiniteNesting();
    void deepDefiniteNesting();
    void statusResetsEachCall();
    void movedScanKeepsItsViews_data();
    void movedScanKeepsItsViews();
    void ownedScanReadsItsText_data();
    void ownedScanReadsItsText();
};

// Each row gives the complete list of records and both lengths. An analysed length below the input
// length marks a scan that stopped early.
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
    // The end-of-contents record has 255 as class and form and the level of the structure it
    // closes. An eoc of 1 is the number of indefinite lengths open at that point.
    QTest::newRow("indefinite sequence")
        << "30 80 02 01 05 00 00"
        << QStringList{"0/1/16 len=inf at=0,1,2 lvl=0 struc=2 eoc=1 data=",
                       "0/0/2 len=1 at=2,3,4 lvl=1 struc=3 eoc=1 data=05",
                       "255/255/0 len=0 at=5,6,0 lvl=0 struc=2 eoc=1 data="}
        << 7u << 7u;
    // The inner SEQUENCE covers octets 4 to 6, so the INTEGER at 7 is back at level 1, still
    // inside the indefinite one.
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
    // The content runs up to the 00 00. A struc of 4 is the header plus two content octets; the
    // end-of-contents is a record of its own.
    QTest::newRow("primitive with indefinite length")
        << "04 80 41 42 00 00"
        << QStringList{"0/0/4 len=inf at=0,1,2 lvl=0 struc=4 eoc=1 data=4142",
                       "255/255/0 len=0 at=4,5,0 lvl=0 struc=2 eoc=1 data="}
        << 6u << 6u;
    QTest::newRow("00 00 at top level is an element")
        << "00 00" << QStringList{"0/0/0 len=0 at=0,1,2 lvl=0 struc=2 eoc=0 data="} << 2u << 2u;
    // A cut content keeps its announced length and the octets present, but struc and the analysed
    // length stop after the header.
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
    // 81 00 is the tag number 1 * 128 + 0 = 128. The identifier takes three octets, so the length
    // is at octet 3.
    QTest::newRow("high tag number")
        << "1F 81 00 01 00" << QStringList{"0/0/128 len=1 at=0,3,4 lvl=0 struc=5 eoc=0 data=00"}
        << 5u << 5u;
    // When the identifier cannot be read, tag and offsets stay 0 and struc counts the octets that
    // were read.
    QTest::newRow("identifier reaches the end")
        << "1F 85" << QStringList{"0/0/0 len=0 at=0,0,0 lvl=0 struc=2 eoc=0 data="} << 2u << 2u;
    QTest::newRow("six subsequent tag octets")
        << "1F 81 81 81 81 81 01 00"
        << QStringList{"0/0/0 len=0 at=0,0,0 lvl=0 struc=7 eoc=0 data="} << 7u << 8u;
    // The octets 88 80 80 80 00 stand for 8 * 2^28 = 2^31, which no signed 32-bit number can hold.
    // The scan reports octet 5, before the last of them.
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
    // The digits become 03 00 30 20, so the octets are paired differently: an empty BIT STRING,
    // then a SEQUENCE announcing 0x20 = 32 octets.
    QTest::newRow("odd digit count gets a leading zero")
        << "3003020"
        << QStringList{"0/0/3 len=0 at=0,1,2 lvl=0 struc=2 eoc=0 data=",
                       "0/1/16 len=32 at=2,3,4 lvl=0 struc=2 eoc=0 data="}
        << 4u << 4u;
    // The SEQUENCE ends at octet 4, in the middle of its child. A child belongs to the level where
    // it starts, so the first INTEGER is at level 1 and the one at octet 5 at level 0.
    QTest::newRow("sequence length ends inside a child")
        << "30 02 02 01 05 02 01 07"
        << QStringList{"0/1/16 len=2 at=0,1,2 lvl=0 struc=2 eoc=0 data=",
                       "0/0/2 len=1 at=2,3,4 lvl=1 struc=3 eoc=0 data=05",
                       "0/0/2 len=1 at=5,6,7 lvl=0 struc=3 eoc=0 data=07"}
        << 8u << 8u;
    // A single 00 is neither content nor an end-of-contents, so the scan stops before it, at 4 of
    // 5.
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
    // The records are compared as a list of texts, so a missing or additional record fails along
    // with a wrong field.
    QCOMPARE(DescribeAll(s), expected);
    QCOMPARE(s.Statistics.AnalyzedDataLength, analysed);
    QCOMPARE(s.Statistics.InputDataLength, input);
    // The same records kept packed hand out what they keep unchanged.
    PackedList packed(s.Text);
    for (const OutputList& r : s.List)
        packed.push_back(r);
    QStringList kept;
    for (size_t i = 0; i < packed.size(); ++i)
        kept << DescribePacked(packed[i]);
    QCOMPARE(kept, WithoutUnpackedFields(expected));
}

// Long-form lengths of 1 to 8 octets at each boundary: with the content whole (then a NULL
// follows), one octet short and ending right after the length octets. Content of more than
// 16 MB is not built; such lengths are shown with one octet of content.
void Asn1BerTest::lengths_data() {
    QTest::addColumn<int>("lengthOctets");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<qint64>("content");
    QTest::addColumn<qint64>("dataLen");
    QTest::addColumn<qint64>("strucLen");
    QTest::addColumn<qint64>("analysed");
    QTest::addColumn<int>("stop");
    // Values on both sides of the short form's limit and of one, two and three octets, then one
    // beyond signed 32 bits and the largest signed 64-bit number.
    const quint64 boundaries[] = {0x7F,    0x80,     0xFF,      0x100,      0xFFFF,
                                  0x10000, 0xFFFFFF, 0x1000000, 0x80000000, 0x7FFFFFFFFFFFFFFF};
    const int past = int(StopReason::ContentPastEnd);
    for (int k = 1; k <= 8; ++k) {
        // The identifier, the octet that gives the number of length octets, and those k octets.
        const qint64 header = 2 + k;
        for (const quint64 v : boundaries) {
            // Leaves out values that need more than k octets: 0x100 with k = 1 gives 1 after the
            // shift. For k = 8 everything fits, and the shift by 64 it would need is undefined.
            if (k < 8 && v >> (8 * k) != 0) continue;
            const auto value = qint64(v);
            // Up to 0x10000 the content is built for each k; larger ones are built for the
            // smallest k alone. So 0xFFFFFF is built with three length octets, but not with four
            // or more.
            const bool buildable = v <= 0x10000 || (v <= 0x1000000 && v >> (8 * (k - 1)) != 0);
            if (buildable) {
                // With the whole content struc includes it, and the analysed length has two octets
                // more for the NULL.
                QTest::addRow("%02X %llX whole", 0x80 + k, v)
                    << k << v << value << value << header + value << header + value + 2 << 0;
            }
            // One octet less, and the scan ends after the header. The announced length must still
            // be reported in full.
            QTest::addRow("%02X %llX one octet short", 0x80 + k, v)
                << k << v << (buildable ? value - 1 : 1) << value << header << header << past;
            QTest::addRow("%02X %llX ends after the length", 0x80 + k, v)
                << k << v << qint64(0) << value << header << header << past;
        }
    }
    QTest::newRow("81 00 is a zero length")
        << 1 << quint64(0) << qint64(0) << qint64(0) << qint64(3) << qint64(5) << 0;
    QTest::newRow("88 00..00 is a zero length")
        << 8 << quint64(0) << qint64(0) << qint64(0) << qint64(10) << qint64(12) << 0;
    const int tooLarge = int(StopReason::LengthTooLarge);
    // Values from 2^63 on do not fit the signed length. The record then has a length of 0, and the
    // scan ends after the ten header octets.
    QTest::newRow("88 2^63") << 8 << (quint64(1) << 63) << qint64(4) << qint64(0) << qint64(10)
                             << qint64(10) << tooLarge;
    QTest::newRow("88 FF..FF") << 8 << ~quint64(0) << qint64(4) << qint64(0) << qint64(10)
                               << qint64(10) << tooLarge;
    // Nine octets stop on the ninth, whatever their value.
    QTest::newRow("89 00..01") << 9 << quint64(1) << qint64(1) << qint64(0) << qint64(10)
                               << qint64(10) << int(StopReason::LengthTooLong);
}

void Asn1BerTest::lengths() {
    QFETCH(int, lengthOctets);
    QFETCH(quint64, value);
    QFETCH(qint64, content);
    const ScanResult s = ScanAsn1Ber(LongFormElement(lengthOctets, value, content));
    QVERIFY(!s.List.empty());
    const OutputList& r = s.List.front();
    // QTEST compares with the column of that name in the current row, which saves a QFETCH for
    // each expected number.
    QTEST(qint64(r.DataLen), "dataLen");
    QTEST(qint64(r.StrucLen), "strucLen");
    QTEST(qint64(s.Statistics.AnalyzedDataLength), "analysed");
    QTEST(int(s.Statistics.Stop), "stop");
    QCOMPARE(r.LenPos, qint64(1));
    QCOMPARE(r.Level, qint64(0));
    // The content offset is set once the length was read. After a length that was refused there is
    // none to check.
    if (r.DataLen > 0 || s.Statistics.Stop == StopReason::None) {
        QCOMPARE(r.DatPos, qint64(2 + lengthOctets));
        // Two hex digits per octet, and no more octets than the input holds or the element
        // announces.
        QCOMPARE(qint64(r.Data.size()), 2 * std::min<qint64>(content, r.DataLen));
    }
    if (s.Statistics.Stop == StopReason::None) QCOMPARE(s.List.size(), size_t(2)); // the NULL
}

// Where and why the scan stops, the same from hex text, from raw octets, from the
// statistics and as the streamed decodings report it.
void Asn1BerTest::stopReasons_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<int>("stop");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("input");
    // Takes the reason as an enumerator and stores it as a number, which keeps the table readable
    // without making the type known to Qt.
    auto row = [](const char* name, const char* hex, StopReason why, qint64 at, qint64 of) {
        QTest::newRow(name) << QByteArray(hex) << int(why) << at << of;
    };
    row("read whole", "30 03 02 01 05", StopReason::None, 5, 5);
    // A structure that announces too much is no stop: its children are read whole and the scan
    // reaches the end.
    row("definite structure longer than the input", "30 05 02 01 05", StopReason::None, 5, 5);
    row("identifier cut", "05 00 1F 85", StopReason::IdentifierCut, 4, 4);
    row("six subsequent tag octets", "1F 81 81 81 81 81 01 00", StopReason::TagNumberTooLong, 7, 8);
    row("tag number of 2^31", "1F 88 80 80 80 00 00", StopReason::TagNumberTooLarge, 5, 7);
    row("input ends after the identifier", "30", StopReason::LengthMissing, 1, 1);
    row("input ends after a high tag number", "05 00 1F 81 01", StopReason::LengthMissing, 5, 5);
    row("length octets cut", "02 82 01", StopReason::LengthCut, 3, 3);
    row("input ends after 80", "30 80", StopReason::IndefiniteAtEnd, 2, 2);
    // The offset 10 covers the identifier, the 89 and eight length octets. The ninth is not
    // passed, although the value would be just 1.
    row("nine length octets", "04 89 00 00 00 00 00 00 00 00 01 AA", StopReason::LengthTooLong, 10,
        12);
    row("length of 2^63", "04 88 80 00 00 00 00 00 00 00 AA", StopReason::LengthTooLarge, 10, 11);
    // The second INTEGER has its header at octets 5 and 6 and announces five octets with one left.
    // The scan stops at 7, behind that header.
    row("content past the end", "30 06 02 01 05 02 05 01", StopReason::ContentPastEnd, 7, 8);
    row("end-of-contents missing", "04 80 41 42 00", StopReason::EndOfContentsMissing, 4, 5);
    row("no hex digits", "xyz", StopReason::None, 0, 0);
}

void Asn1BerTest::stopReasons() {
    QFETCH(QByteArray, hex);
    QFETCH(int, stop);
    QFETCH(qint64, offset);
    QFETCH(qint64, input);
    const ScanStop expected{StopReason(stop), offset, input};
    // Compares reason, offset and input length together, so the ways of asking for a stop cannot
    // agree on one and differ in another.
    auto same = [&expected](const ScanStop& s) {
        return s.Reason == expected.Reason && s.Offset == expected.Offset &&
               s.InputLength == expected.InputLength;
    };
    const ScanResult scan = ScanAsn1Ber(hex.toStdString());
    QVERIFY(same(ScanStopOf(scan.Statistics)));
    // A stop is also noted in the last record. An input without digits has no records, hence the
    // condition.
    if (!scan.List.empty()) QCOMPARE(int(scan.List.back().Stop), stop);
    QVERIFY(same(FindScanStop(hex.toStdString())));
    // fromHex skips the blanks and other characters that are no digits, so xyz gives an empty
    // input here as well.
    const QByteArray octets = QByteArray::fromHex(hex);
    QVERIFY(same(FindScanStopOctets(octets.toStdString())));
    // The callbacks drop the output, as the decodings are run for the stop they report.
    ScanStop streamed, json;
    QVERIFY(DecodeAsn1BerOctets(
        octets.toStdString(), [](std::string_view) {}, &streamed));
    QVERIFY(DecodeAsn1BerJson(
        hex.toStdString(), [](std::string_view) {}, &json));
    QVERIFY(same(streamed));
    QVERIFY(same(json));
    // Each real reason must have a text, and None must have an empty one, so the text can serve as
    // a test for a stop.
    QCOMPARE(QByteArray(StopReasonText(StopReason(stop))).isEmpty(), !expected.Stopped());
}

// One header read at an offset: identifier octets and why they stop, length octets as
// announced and why they stop, and the definite length (-1 for none).
void Asn1BerTest::elementHeader_data() {
    // In "id=3/0 len=3/0" the first number counts octets and the second is the stop reason, 0 for
    // none. The offset is counted in octets, and a given of -1 leaves the identifier's length to
    // be found.
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<qint64>("at");
    QTest::addColumn<qint64>("given");
    QTest::addColumn<QString>("header");
    auto row = [](const char* name, const char* hex, qint64 at, qint64 given, const char* want) {
        QTest::newRow(name) << QByteArray(hex) << at << given << QString::fromLatin1(want);
    };
    row("short form", "02 01 05", 0, -1, "id=1/0 len=1/0 def=1");
    // Starting at octet 3, 1F 81 01 is an identifier of three octets, and 82 01 00 is a length
    // field of three with the value 256.
    row("after another element", "02 01 05 1F 81 01 82 01 00", 3, -1, "id=3/0 len=3/0 def=256");
    row("indefinite", "30 80 05 00", 0, -1, "id=1/0 len=1/0 inf");
    row("identifier cut", "05 00 1F 85", 2, -1, "id=2/1 len=0/4 def=-1");
    row("nothing left", "05 00", 2, -1, "id=0/1 len=0/4 def=-1");
    row("length missing", "30", 0, -1, "id=1/0 len=0/4 def=-1");
    // Counts the length octets as announced: 84 and four more make 5, although two of the four are
    // there.
    row("length cut", "02 84 01 02", 0, -1, "id=1/0 len=5/5 def=-1");
    // The form is known from the 80 itself, so the header is indefinite and has a stop reason at
    // the same time.
    row("80 at the end", "30 80", 0, -1, "id=1/0 len=1/6 inf");
    row("nine length octets", "04 89 00 00 00 00 00 00 00 00 01 AA", 0, -1,
        "id=1/0 len=10/7 def=-1");
    row("length of 2^63", "04 88 80 00 00 00 00 00 00 00 AA", 0, -1, "id=1/0 len=9/8 def=-1");
    // Unlike the scan, which ends at such an identifier, the header read goes on past it and still
    // finds the length.
    row("length after a too long tag number", "1F 81 81 81 81 81 01 03 00", 0, -1,
        "id=7/2 len=1/0 def=3");
    row("length after a tag number of 2^31", "1F 88 80 80 80 00 00", 0, -1, "id=6/3 len=1/0 def=0");
    row("identifier given", "1F 81 01 02 00", 0, 3, "id=3/0 len=1/0 def=2");
}

void Asn1BerTest::elementHeader() {
    QFETCH(QByteArray, hex);
    QFETCH(qint64, at);
    QFETCH(qint64, given);
    QFETCH(QString, header);
    // The header is read from clean digits, so that an octet offset leads to the right digits
    // without blanks in between.
    const std::string clean = GenRout::NormalizeHex(hex.toStdString(), true);
    const ElementHeader h = ReadElementHeader(clean, at, given);
    const QString got =
        QStringLiteral("id=%1/%2 len=%3/%4 ")
            .arg(h.IdentifierOctets)
            .arg(int(h.IdentifierStop))
            .arg(h.LengthOctets)
            .arg(int(h.LengthStop)) +
        (h.Indefinite ? QStringLiteral("inf") : QStringLiteral("def=%1").arg(h.DataLen));
    QCOMPARE(got, header);
}

void Asn1BerTest::stopMessage() {
    // The message names the offset and the size of the input, and it is empty for a scan without a
    // stop.
    QCOMPARE(StopMessage(FindScanStop("02 05 01 02")),
             std::string("decoding stopped at octet 2 of 4: length past the end of the input"));
    QCOMPARE(StopMessage(FindScanStop("3003020105")), std::string());
    QSet<QByteArray> texts;
    for (int r = int(StopReason::IdentifierCut); r <= int(StopReason::EndOfContentsMissing); ++r)
        texts.insert(StopReasonText(StopReason(r)));
    // Equal texts would fall together in the set. The expected size is the number of the last
    // reason, which holds because they are numbered from 1 without gaps.
    QCOMPARE(texts.size(), int(StopReason::EndOfContentsMissing));
    QVERIFY(!texts.contains(QByteArray()));
}

// Structures with 3- and 4-octet lengths nested around long primitives, with lengths that
// end inside, at and beyond the data: the level tracker keeps scopes of any size exact.
void Asn1BerTest::levelsOfLongScopesMatchLiteralRule() {
    std::mt19937 rng(20261216);
    // Kinds 4 and 5 both lead to the default case, so a primitive is twice as likely as any one of
    // the others.
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<uint32_t> span(0, 600000);
    std::uniform_int_distribution<uint32_t> small(0, 0x3FFF);
    for (int i = 0; i < 40; ++i) {
        std::string hex;
        char head[32];
        for (int n = 0; n < 30; ++n) {
            switch (kind(rng)) {
            case 0:
                // Six digits are enough for 600000, which is 927C0 in hex. The eight digits of the
                // next case take three times that.
                std::snprintf(head, sizeof head, "3083%06X", span(rng));
                break;
            case 1:
                std::snprintf(head, sizeof head, "3184%08X", span(rng) * 3);
                break;
            case 2:
                std::snprintf(head, sizeof head, "3080");
                break;
            case 3:
                std::snprintf(head, sizeof head, "0000");
                break;
            default: {
                // Up to 16383 * 4 = 65532 octets of content, so a few primitives can already reach
                // past the end of a structure announced earlier.
                const uint32_t len = small(rng) * 4;
                std::snprintf(head, sizeof head, "0483%06X", len);
                hex += head;
                hex.append(2 * size_t(len), '0');
                // Goes on with the next element. The header was added before its content, and the
                // line after the switch would add it once more.
                continue;
            }
            }
            hex += head;
        }
        const ScanResult s = ScanAsn1Ber(hex);
        // The copy gets its levels assigned anew by the reference rule, while the scanner's own
        // levels stay in s for the comparison.
        std::vector<OutputList> literal = s.List;
        AssignLevelsLiteral(literal);
        for (size_t k = 0; k < literal.size(); ++k)
            QVERIFY2(literal[k].Level == s.List[k].Level,
                     qPrintable(QStringLiteral("input %1 record %2").arg(i).arg(k)));
    }
}

// Random inputs built from octets that open, close and nest structures.
void Asn1BerTest::levelsMatchLiteralRule() {
    // Apart from the structures and lengths, 1F, 7F and FF start tag numbers in several octets,
    // and 24 is a constructed OCTET STRING.
    static const char* const octets[] = {"00", "80", "30", "31", "A0", "A1", "24", "02", "01",
                                         "03", "04", "05", "1F", "81", "82", "7F", "FF", "06"};
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<size_t> pick(0, std::size(octets) - 1);
    std::uniform_int_distribution<int> length(1, 48);
    // Short inputs in large number, most of them broken somewhere. The levels must agree for the
    // records found before the scan stops.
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
    // One record for each opening, one for the NULL and one for each end-of-contents.
    QCOMPARE(s.List.size(), 2 * depth + 1);
    QCOMPARE(s.List[depth - 1].Level, int32_t(depth - 1));
    // The count of open indefinite lengths includes the structure itself, so it is one more than
    // its level.
    QCOMPARE(s.List[depth - 1].EocLevel, uint64_t(depth));
    QCOMPARE(s.List[depth].Level, int32_t(depth));         // the NULL
    QCOMPARE(s.List[depth + 1].Level, int32_t(depth - 1)); // closes the innermost
    QCOMPARE(s.List.back().Level, 0);
    QCOMPARE(s.Statistics.AnalyzedDataLength, s.Statistics.InputDataLength);
}

// Each level is 30 82 hh ll: as deep as two-octet lengths reach.
void Asn1BerTest::deepDefiniteNesting() {
    // The outermost length is 4 * 15999 + 2 = 63998, which fits two octets. At a depth above 16384
    // it would pass FFFF, and the four printed digits would become five.
    const uint32_t depth = 16000;
    std::string hex;
    for (uint32_t i = 0; i < depth; ++i) {
        char head[16];
        // What a structure holds is four octets for each one inside it and two for the NULL, so
        // the innermost announces 2.
        std::snprintf(head, sizeof head, "3082%04X", 4 * (depth - 1 - i) + 2);
        hex += head;
    }
    hex += "0500";
    const ScanResult s = ScanAsn1Ber(hex);
    QCOMPARE(s.List.size(), size_t(depth + 1));
    // Each record is one level deeper than the one before. The NULL is the last, at level 16000.
    for (uint32_t i = 0; i <= depth; ++i)
        QCOMPARE(s.List[i].Level, int32_t(i));
}

void Asn1BerTest::statusResetsEachCall() {
    DecoderStatus status;
    // Changes a status object of the caller's. The scan afterwards must start from 200 OK and take
    // nothing over from it.
    SetDecoderStatus(status, "601 General Error");
    QCOMPARE(status.Code, std::string("601"));
    QCOMPARE(status.Description, std::string("General Error"));
    const ScanResult s = ScanAsn1Ber("0500");
    QCOMPARE(s.Status.Code, std::string("200"));
    QCOMPARE(s.Status.Description, std::string("OK"));
}

// A scan handed on by a move (into a struct, out of a helper) still reads its own text: a
// short text lives inside the object and moves with it, a long one stays where it is.
void Asn1BerTest::movedScanKeepsItsViews_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("lastData");
    QTest::newRow("short text") << "0401AB"
                                << "AB";
    // With 42 digits the text is too long for the small buffer inside common string
    // implementations, unlike the 6 digits of the row above.
    QTest::newRow("long text") << "3012" + QString("0400").repeated(8) + "0401CD"
                               << "CD";
}

void Asn1BerTest::movedScanKeepsItsViews() {
    QFETCH(QString, hex);
    QFETCH(QString, lastData);
    ScanResult first = ScanAsn1Ber(hex.toStdString());
    ScanResult constructed(std::move(first));
    // Fills the moved-from object with other content. A view that still pointed into its buffer
    // would now read EE instead of the expected digits.
    first = ScanAsn1Ber("0402EEEE");
    ScanResult assigned;
    // Move assignment has to keep the views right as well as move construction, so the scan passes
    // through both.
    assigned = std::move(constructed);
    constructed = ScanAsn1Ber("0402FFFF");
    const std::string_view data = assigned.List.back().Data;
    QCOMPARE(QString::fromStdString(std::string(data)), lastData);
    // Equal digits are not enough, since freed or foreign memory may still hold them. The view
    // must lie inside the text of the object that now owns it.
    QVERIFY(data.data() >= assigned.Text.data());
    QVERIFY(data.data() + data.size() <= assigned.Text.data() + assigned.Text.size());
}

// A scan that keeps the text it is given: a clean one as it is, any other cleaned first; the
// records read the result's own text either way.
void Asn1BerTest::ownedScanReadsItsText_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("text");
    QTest::newRow("clean, short") << "0401AB"
                                  << "0401AB";
    QTest::newRow("clean, long") << "3012" + QString("0400").repeated(8) + "0401AB"
                                 << "3012" + QString("0400").repeated(8) + "0401AB";
    QTest::newRow("blanks and a line feed") << "04 01\nAB"
                                            << "0401AB";
}

void Asn1BerTest::ownedScanReadsItsText() {
    QFETCH(QString, hex);
    QFETCH(QString, text);
    // The text is handed over as a temporary, so the records can refer to nothing but the copy
    // kept in the result.
    const ScanResult s = ScanAsn1BerOwned(hex.toStdString());
    // The kept text is the cleaned one: 04 01, a line feed and AB become 0401AB, and offsets in
    // the records refer to that.
    QCOMPARE(QString::fromStdString(s.Text), text);
    const std::string_view data = s.List.back().Data;
    QCOMPARE(QString::fromStdString(std::string(data)), QString("AB"));
    // Both ends of the view are checked against the result's text, which shows that cleaning did
    // not leave the records pointing at the text before it.
    QVERIFY(data.data() >= s.Text.data());
    QVERIFY(data.data() + data.size() <= s.Text.data() + s.Text.size());
}

QTEST_APPLESS_MAIN(Asn1BerTest)
#include "Asn1Ber_test.moc"
