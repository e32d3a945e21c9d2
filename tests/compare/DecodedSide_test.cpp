// A side's records read back at the edges of what it keeps per element (blocks of 64, steps
// and rises too large for an octet, the stopped element, counts past 16 bits, lengths past
// 32 bits), and the codes that long sibling lists are aligned over.
#include "Asn1Compare.h"
#include "BerHex.h"
#include "SiblingKeys.h"

#include <QtTest>

#include <string>

using namespace Asn1Compare;

namespace {

using BerHex::Repeat;

// What the side tells of element e: its record, its subtree's end, whether its content is
// cut and where its octets end.
QString Describe(const DecodedSide& side, const Asn1Ber::OutputList& r, ElementIndex e) {
    return QString(
               "tag %1/%2/%3 pos %4 depth %5 length %6 consumed %7 stop %8 end %9 cut %10 to %11")
        .arg(r.TagClass)
        .arg(r.TagForm)
        .arg(r.TagNumber)
        .arg(r.Pos)
        .arg(r.Level)
        .arg(r.DataLen)
        .arg(r.StrucLen)
        .arg(int(r.Stop))
        .arg(side.SubtreeEnd(e))
        .arg(side.ContentCut(e) ? "yes" : "no")
        .arg(side.EndOffset(e));
}

} // namespace

class DecodedSideTest : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void siblingKeyCodes_data();
    void siblingKeyCodes();
    void fromHex_data();
    void fromHex();
};

void DecodedSideTest::records_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<int>("element");
    QTest::addColumn<QString>("expected");

    // An indefinite SEQUENCE of 66 NULLs, then an INTEGER and an indefinite OCTET STRING:
    // elements 63, 64, 67 and 68 stand on both sides of the first block's end.
    const std::string nulls = "3080" + Repeat("0500", 66) + "0000" + "020107" + "048001020000";
    QTest::newRow("last of the first block")
        << QByteArray::fromStdString(nulls) << 63
        << "tag 0/0/5 pos 126 depth 1 length 0 consumed 2 stop 0 end 64 cut no to 128";
    QTest::newRow("first of the second block")
        << QByteArray::fromStdString(nulls) << 64
        << "tag 0/0/5 pos 128 depth 1 length 0 consumed 2 stop 0 end 65 cut no to 130";
    QTest::newRow("after an end-of-contents in the second block")
        << QByteArray::fromStdString(nulls) << 67
        << "tag 0/0/2 pos 136 depth 0 length 1 consumed 3 stop 0 end 68 cut no to 139";
    QTest::newRow("an indefinite length in the second block")
        << QByteArray::fromStdString(nulls) << 68
        << "tag 0/0/4 pos 139 depth 0 length 0 consumed 4 stop 0 end 69 cut no to 145";
    QTest::newRow("indefinite length closed")
        << QByteArray::fromStdString(nulls) << 0
        << "tag 0/1/16 pos 0 depth 0 length 0 consumed 2 stop 0 end 67 cut no to 136";

    // 300 content octets: the INTEGER after them stands 304 octets after the OCTET STRING.
    const std::string wide = "0482012C" + Repeat("AB", 300) + "020105";
    QTest::newRow("a step past an octet")
        << QByteArray::fromStdString(wide) << 1
        << "tag 0/0/2 pos 304 depth 0 length 1 consumed 3 stop 0 end 2 cut no to 307";

    // 300 nested SEQUENCEs: the INTEGER after them is 301 levels above the NULL inside.
    const std::string deep = Repeat("3080", 300) + "0500" + Repeat("0000", 300) + "020105";
    QTest::newRow("deep inside")
        << QByteArray::fromStdString(deep) << 300
        << "tag 0/0/5 pos 600 depth 300 length 0 consumed 2 stop 0 end 301 cut no to 602";
    QTest::newRow("a rise past an octet")
        << QByteArray::fromStdString(deep) << 301
        << "tag 0/0/2 pos 1202 depth 0 length 1 consumed 3 stop 0 end 302 cut no to 1205";

    // 70,000 NULLs in one SEQUENCE: a subtree size past 16 bits.
    const std::string many = "30830222E0" + Repeat("0500", 70000) + "020105";
    QTest::newRow("the first wide count")
        << QByteArray::fromStdString(many) << 0
        << "tag 0/1/16 pos 0 depth 0 length 140000 consumed 5 stop 0 end 70001 cut no to 140005";
    QTest::newRow("after the wide subtree")
        << QByteArray::fromStdString(many) << 70001
        << "tag 0/0/2 pos 140005 depth 0 length 1 consumed 3 stop 0 end 70002 cut no to 140008";

    QTest::newRow("stopped in its length")
        << QByteArray("30 06 02 01 05 02 84 00") << 2
        << "tag 0/0/2 pos 5 depth 1 length 0 consumed 3 stop 5 end 3 cut no to 8";
    QTest::newRow("a declared length of 2^32")
        << QByteArray("30 85 01 00 00 00 00 02 01 05") << 0
        << "tag 0/1/16 pos 0 depth 0 length 4294967296 consumed 7 stop 0 end 2 cut yes to 10";
    QTest::newRow("inside a length of 2^32")
        << QByteArray("30 85 01 00 00 00 00 02 01 05") << 1
        << "tag 0/0/2 pos 7 depth 1 length 1 consumed 3 stop 0 end 2 cut no to 10";
}

// The record reads the same reached at once, by steps from the first element, and by steps
// back from the last.
void DecodedSideTest::records() {
    QFETCH(QByteArray, hex);
    QFETCH(int, element);
    QFETCH(QString, expected);
    const auto side = DecodedSide::FromHex(hex.toStdString());
    QCOMPARE(Describe(side, side.Record(element), element), expected);
    QCOMPARE(side.Offset(element), side.Record(element).Pos);
    DecodedSide::Cursor forward(side), back(side);
    for (ElementIndex e = 0; e < element; ++e)
        forward.Record(e);
    QCOMPARE(Describe(side, forward.Record(element), element), expected);
    for (auto e = ElementIndex(side.ElementCount()) - 1; e > element; --e)
        back.Record(e);
    QCOMPARE(Describe(side, back.Record(element), element), expected);
}

void DecodedSideTest::siblingKeyCodes_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("others");
    QTest::addColumn<int>("width");

    QTest::newRow("hashes kept") << 1000 << 1000 << 8;
    QTest::newRow("one-octet codes") << 254 << 2100 << 1;
    QTest::newRow("widened by the second list") << 255 << 2000 << 2;
    QTest::newRow("two-octet codes") << 65534 << 0 << 2;
    QTest::newRow("hashes past 65,536 distinct ones") << 65536 << 0 << 8;
}

// Two lists of `count` distinct hashes and `others` equal ones, the second with its middle
// hash new: codes number the hashes in the order met, so the new one gets the last code,
// and it takes the width of the codes past 255 and 65,535.
void DecodedSideTest::siblingKeyCodes() {
    QFETCH(int, count);
    QFETCH(int, others);
    QFETCH(int, width);
    const auto n = size_t(count) + size_t(others);
    const auto hashA = [count](size_t i) {
        return i < size_t(count) ? 0x9E3779B97F4A7C15ULL * (i + 1) : 7;
    };
    const size_t middle = size_t(count) / 2;
    const auto hashB = [&hashA, middle](size_t j) { return j == middle ? 1 : hashA(j); };
    SiblingKeys keys;
    keys.Build(n, hashA, n, hashB);
    keys.Visit([&](auto a, auto b) {
        QCOMPARE(int(sizeof(a[0])), width);
        QCOMPARE(a.size(), n);
        QCOMPARE(b.size(), n);
        for (size_t i = 0; i < n; ++i) {
            const uint64_t expected = width == 8 ? hashA(i) : std::min<size_t>(i, size_t(count));
            QCOMPARE(uint64_t(a[i]), expected);
            const uint64_t last = uint64_t(count) + (others > 0 ? 1 : 0);
            QCOMPARE(uint64_t(b[i]), i == middle ? (width == 8 ? 1 : last) : expected);
        }
    });
}

void DecodedSideTest::fromHex_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("octets");

    QTest::newRow("spaced, lower case") << QByteArray("30 03 02 01 0a") << QByteArray("300302010A");
    QTest::newRow("other characters") << QByteArray("30:03-02\n01 x0A") << QByteArray("300302010A");
    QTest::newRow("an odd count") << QByteArray("3 03 02 01 0A") << QByteArray("030302010A");
    QTest::newRow("no digits") << QByteArray("xyz") << QByteArray("");
}

// The octets come from the text's hex digits alone, an odd count read with a 0 first.
void DecodedSideTest::fromHex() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, octets);
    const auto side = DecodedSide::FromHex(text.toStdString());
    QCOMPARE(QByteArray::fromStdString(std::string(side.AllOctets())).toHex().toUpper(),
             QByteArray::fromHex(octets).toHex().toUpper());
}

QTEST_APPLESS_MAIN(DecodedSideTest)
#include "DecodedSide_test.moc"
