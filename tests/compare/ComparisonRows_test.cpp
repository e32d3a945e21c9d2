// The rows and differences of small pairs, element by element, and the same differences
// from the comparison without rows; a nesting deeper than 16-bit depths hold.
#include "Asn1Compare.h"
#include "DiffReport.h"

#include <QtTest>

using namespace Asn1Compare;

namespace {

// "left right depth end kind" and the flags that are set: e (EncodingDiffers), s
// (SubtreeDiffers), t (SubtreeEncodingDiffers); "-" for an empty cell.
QStringList DescribeRows(const Comparison& c) {
    static const char* const kinds[] = {"same", "changed", "left", "right", "encoding"};
    auto cell = [](ElementIndex e) { return e == NoElement ? QString("-") : QString::number(e); };
    QStringList out;
    for (const Row& r : c.Rows) {
        QString flags;
        if (r.EncodingDiffers) flags += 'e';
        if (r.SubtreeDiffers) flags += 's';
        if (r.SubtreeEncodingDiffers) flags += 't';
        out << QString("%1 %2 %3 %4 %5 %6")
                   .arg(cell(r.Left), cell(r.Right))
                   .arg(r.Depth)
                   .arg(r.End)
                   .arg(kinds[int(r.Kind)], flags)
                   .trimmed();
    }
    return out;
}

// "kind row left right offsetA offsetB" for every difference.
QStringList DescribeDifferences(const DecodedSide& a, const DecodedSide& b, const Comparison& c) {
    static const char* const kinds[] = {"changed", "removed", "inserted", "encoding"};
    QStringList out;
    c.ForEachDifference(a, b, [&out](const Difference& d) {
        out << QString("%1 %2 %3 %4 %5 %6")
                   .arg(kinds[int(d.Kind)])
                   .arg(d.RowIndex)
                   .arg(d.Left)
                   .arg(d.Right)
                   .arg(d.OffsetA)
                   .arg(d.OffsetB);
    });
    return out;
}

} // namespace

class ComparisonRowsTest : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void nestingDeeperThanSixteenBits();
    void pathsWithoutRows_data();
    void pathsWithoutRows();
};

void ComparisonRowsTest::rows_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("differences");
    QTest::addColumn<int>("runs"); // of the differences, without rows

    QTest::newRow("equal") << QByteArray("30 06 02 01 05 01 01 FF")
                           << QByteArray("30 06 02 01 05 01 01 FF")
                           << QStringList{"0 0 0 3 same", "1 1 1 2 same", "2 2 1 3 same"}
                           << QStringList() << 0;
    QTest::newRow("changed primitive")
        << QByteArray("30 06 02 01 05 02 01 07") << QByteArray("30 06 02 01 05 02 01 08")
        << QStringList{"0 0 0 3 same s", "1 1 1 2 same", "2 2 1 3 changed s"}
        << QStringList{"changed 2 2 2 5 5"} << 1;
    QTest::newRow("inserted subtree")
        << QByteArray("30 08 02 01 01 02 01 02 05 00")
        << QByteArray("30 0F 02 01 01 30 05 02 01 09 05 00 02 01 02 05 00")
        << QStringList{"0 0 0 7 same s",  "1 1 1 2 same", "- 2 1 5 right s", "- 3 2 4 right s",
                       "- 4 2 5 right s", "2 5 1 6 same", "3 6 1 7 same"}
        << QStringList{"inserted 2 -1 2 5 5"} << 1;
    QTest::newRow("indefinite against definite")
        << QByteArray("30 80 02 01 05 00 00") << QByteArray("30 03 02 01 05")
        << QStringList{"0 0 0 2 encoding et", "1 1 1 2 same"} << QStringList{"encoding 0 0 0 0 0"}
        << 1;
    QTest::newRow("cut element") << QByteArray("30 06 02 01 05 02 01")
                                 << QByteArray("30 06 02 01 05 02 01 07")
                                 << QStringList{"0 0 0 3 changed s", "1 1 1 2 same",
                                                "2 2 1 3 changed s"}
                                 << QStringList{"changed 0 0 0 0 0", "changed 2 2 2 5 5"} << 2;
    QTest::newRow("encapsulated BER")
        << QByteArray("30 09 02 01 01 04 04 30 02 05 00")
        << QByteArray("30 0A 02 01 01 04 05 30 03 02 01 06")
        << QStringList{"0 0 0 6 same s", "1 1 1 2 same",   "2 2 1 6 same s",
                       "3 3 2 6 same s", "4 - 3 5 left s", "- 4 3 6 right s"}
        << QStringList{"removed 4 4 -1 9 9", "inserted 5 -1 4 11 9"} << 2;
    // Top-level primitives go in runs of consecutive elements: a removal and an insertion
    // split them, the rows stay one per element.
    QTest::newRow("runs of primitives")
        << QByteArray("05 00 02 01 01 02 01 02 02 01 03 05 00 01 01 00")
        << QByteArray("05 00 02 01 01 02 01 03 05 00 01 01 00 01 01 FF")
        << QStringList{"0 0 0 1 same", "1 1 0 2 same", "2 - 0 3 left s", "3 2 0 4 same",
                       "4 3 0 5 same", "5 4 0 6 same", "- 5 0 7 right s"}
        << QStringList{"removed 2 2 -1 5 5", "inserted 6 -1 5 16 13"} << 2;
    // Without rows, differences of one kind in consecutive rows and elements are one run:
    // three inserted primitives, then two changed ones, then a removal whose next row is an
    // insertion of another run.
    QTest::newRow("runs of differences")
        << QByteArray("02 01 01 02 01 02 02 01 03 04 00")
        << QByteArray("05 00 05 00 05 00 02 01 01 02 01 09 02 01 08 01 01 FF")
        << QStringList{"- 0 0 1 right s", "- 1 0 2 right s",   "- 2 0 3 right s",
                       "0 3 0 4 same",    "1 4 0 5 changed s", "2 5 0 6 changed s",
                       "3 - 0 7 left s",  "- 6 0 8 right s"}
        << QStringList{"inserted 0 -1 0 0 0",  "inserted 1 -1 1 0 2", "inserted 2 -1 2 0 4",
                       "changed 4 1 4 3 9",    "changed 5 2 5 6 12",  "removed 6 3 -1 9 15",
                       "inserted 7 -1 6 11 15"}
        << 4;
    // Consecutive insertions whose places in A differ (inside an indefinite SEQUENCE and
    // after it) are two runs.
    QTest::newRow("insertions at two depths")
        << QByteArray("30 80 02 01 01 00 00") << QByteArray("30 80 02 01 01 05 00 00 00 05 00")
        << QStringList{"0 0 0 3 same s", "1 1 1 2 same", "- 2 1 3 right s", "- 3 0 4 right s"}
        << QStringList{"inserted 2 -1 2 5 5", "inserted 3 -1 3 7 9"} << 2;
}

// Each row and difference as the walk makes them; without rows, the same differences.
void ComparisonRowsTest::rows() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    const auto left = DecodedSide::FromHex(a.toStdString(), true);
    const auto right = DecodedSide::FromHex(b.toStdString(), true);
    const Comparison c = Compare(left, right);
    QTEST(DescribeRows(c), "rows");
    QTEST(DescribeDifferences(left, right, c), "differences");
    const Comparison alone = CompareWithoutRows(left, right);
    QVERIFY(!alone.RowsKept);
    QVERIFY(alone.Rows.empty());
    QVERIFY(alone.Differences.empty());
    QTEST(int(alone.Runs.size()), "runs");
    QTEST(DescribeDifferences(left, right, alone), "differences");
    QCOMPARE(alone.ContentDifferences, c.ContentDifferences);
    QCOMPARE(alone.EncodingDifferences, c.EncodingDifferences);
}

// 70,000 nested indefinite SEQUENCEs around an INTEGER: depths and subtree sizes past 65,535
// are kept whole.
void ComparisonRowsTest::nestingDeeperThanSixteenBits() {
    const int levels = 70000;
    auto nested = [levels](const char* integer) {
        std::string hex;
        for (int k = 0; k < levels; ++k)
            hex += "3080";
        hex += integer;
        for (int k = 0; k < levels; ++k)
            hex += "0000";
        return DecodedSide::FromHex(hex);
    };
    const auto a = nested("020105");
    const auto b = nested("020106");
    QCOMPARE(a.Depth(70000), 70000);
    QCOMPARE(a.Depth(65536), 65536);
    QCOMPARE(a.SubtreeEnd(0), 70001);
    QCOMPARE(a.SubtreeEnd(4464), 70001);
    QCOMPARE(a.SubtreeEnd(70000), 70001);
    QVERIFY(a.HasChildren(4464));
    QVERIFY(!a.HasChildren(70000));
    const Comparison c = Compare(a, b);
    QCOMPARE(c.Rows.size(), size_t(70001));
    QCOMPARE(c.Rows[0].End, 70001);
    QCOMPARE(c.Rows[70000].Depth, 70000);
    QCOMPARE(DescribeDifferences(a, b, c), QStringList{"changed 70000 70000 70000 140000 140000"});
}

void ComparisonRowsTest::pathsWithoutRows_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("headers");

    QTest::newRow("second of two SEQUENCEs")
        << QByteArray("30 06 02 01 01 02 01 02 30 06 02 01 03 02 01 04")
        << QByteArray("30 06 02 01 01 02 01 02 30 06 02 01 03 02 01 05")
        << QStringList{"@@ -13 +13 @@ changed SEQUENCE[1] / INTEGER[1]"};
    QTest::newRow("removed and inserted at different depths")
        << QByteArray("30 07 30 03 02 01 01 05 00 02 01 07")
        << QByteArray("30 06 30 02 05 00 05 00 02 01 07 01 01 00")
        << QStringList{"@@ -4 +4 @@ removed SEQUENCE[0] / SEQUENCE[0] / INTEGER[0]",
                       "@@ -7 +4 @@ inserted SEQUENCE[0] / SEQUENCE[0] / NULL[0]",
                       "@@ -12 +11 @@ inserted BOOLEAN[2]"};
}

// The paths that the listing without context finds from each side's elements agree with
// those that the rows give (the listing with context).
void ComparisonRowsTest::pathsWithoutRows() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    const auto left = DecodedSide::FromHex(a.toStdString());
    const auto right = DecodedSide::FromHex(b.toStdString());
    auto headers = [&](const Comparison& c, size_t context) {
        ReportOptions o;
        o.Context = context;
        std::string out;
        WriteUnifiedReport(left, right, c, o, [&out](std::string_view part) { out += part; });
        QStringList lines;
        for (const QString& line : QString::fromStdString(out).split('\n'))
            if (line.startsWith("@@")) lines << line;
        return lines;
    };
    QTEST(headers(CompareWithoutRows(left, right), 0), "headers");
    QTEST(headers(Compare(left, right), 1), "headers");
}

QTEST_APPLESS_MAIN(ComparisonRowsTest)
#include "ComparisonRows_test.moc"
