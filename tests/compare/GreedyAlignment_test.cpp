// The bound on the edit search: lists that differ everywhere, aligned greedily past it, and
// how the listing and the JSON say so.
#include "Asn1Compare.h"
#include "BerHex.h"
#include "DiffReport.h"

#include <QtTest>

using namespace Asn1Compare;

namespace {

using BerHex::Repeat;

} // namespace

class GreedyAlignmentTest : public QObject {
    Q_OBJECT
private slots:
    void greedyFallback_data();
    void greedyFallback();
    void greedyFallbackOnLongLists();
};

// Lists that differ everywhere, aligned with a search bound of `steps` (-1: the usual one).
void GreedyAlignmentTest::greedyFallback_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray nulls = "05 00 05 00";
    const QByteArray booleans = "01 01 FF 01 01 00";
    QTest::newRow("different tags, no search at all")
        << nulls << booleans << 0
        << QByteArray("--- a.der\n+++ b.der\n"
                      "! alignment: greedy past the search bound, some differences may not be "
                      "the fewest\n"
                      "@@ -0 +0 @@ removed NULL[0]\n- NULL\n"
                      "@@ -2 +0 @@ removed NULL[1]\n- NULL\n"
                      "@@ -4 +0 @@ inserted BOOLEAN[0]\n+ BOOLEAN FF (true)\n"
                      "@@ -4 +3 @@ inserted BOOLEAN[1]\n+ BOOLEAN 00 (false)\n");
    // A NULL in front of B and the last elements changed: the search finds the insertion,
    // the greedy alignment pairs the INTEGERs by position instead.
    const QByteArray a = "02 01 01 02 01 02 01 01 FF";
    const QByteArray b = "05 00 02 01 01 02 01 02 04 01 AA";
    const QByteArray exact = "@@ -0 +0 @@ inserted NULL[0]\n+ NULL\n"
                             "@@ -6 +8 @@ removed BOOLEAN[2]\n- BOOLEAN FF (true)\n"
                             "@@ -9 +8 @@ inserted OCTETSTRING[3]\n+ OCTETSTRING AA\n";
    QTest::newRow("an insertion in front, the usual bound")
        << a << b << -1 << QByteArray("--- a.der\n+++ b.der\n" + exact);
    QTest::newRow("an insertion in front, a bound the first split passes")
        << a << b << 1
        << QByteArray("--- a.der\n+++ b.der\n"
                      "! alignment: greedy past the search bound, some differences may not be "
                      "the fewest\n"
                      "@@ -0 +0 @@ removed INTEGER[0]\n- INTEGER 01 (1)\n"
                      "@@ -3 +0 @@ inserted NULL[0]\n+ NULL\n"
                      "@@ -3 +2 @@ changed INTEGER[1]\n- INTEGER 02 (2)\n+ INTEGER 01 (1)\n"
                      "@@ -6 +5 @@ removed BOOLEAN[2]\n- BOOLEAN FF (true)\n"
                      "@@ -9 +5 @@ inserted INTEGER[2]\n+ INTEGER 02 (2)\n"
                      "@@ -9 +8 @@ inserted OCTETSTRING[3]\n+ OCTETSTRING AA\n");
    QTest::newRow("an insertion in front, a bound above the search")
        << a << b << 200 << QByteArray("--- a.der\n+++ b.der\n" + exact);
}

void GreedyAlignmentTest::greedyFallback() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, steps);
    const auto sideA = DecodedSide::FromHex(a.toStdString());
    const auto sideB = DecodedSide::FromHex(b.toStdString());
    const Comparison c = steps < 0 ? Compare(sideA, sideB) : Compare(sideA, sideB, steps);
    ReportOptions o;
    o.NameA = "a.der";
    o.NameB = "b.der";
    std::string listing, json;
    WriteUnifiedReport(sideA, sideB, c, o, [&listing](std::string_view s) { listing += s; });
    WriteJsonReport(sideA, sideB, c, o, [&json](std::string_view s) { json += s; });
    QTEST(QByteArray::fromStdString(listing), "expected");
    const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    QCOMPARE(doc.contains("greedyAlignment"), c.GreedyAlignment);
    if (c.GreedyAlignment) QCOMPARE(doc["greedyAlignment"].toBool(), true);
}

// 60,000 NULLs against 60,000 BOOLEANs pass the usual bound; every element is still one
// removal or insertion, the removals first.
void GreedyAlignmentTest::greedyFallbackOnLongLists() {
    const int n = 60000;
    const auto a = DecodedSide::FromHex(Repeat("0500", n));
    const auto b = DecodedSide::FromHex(Repeat("0101FF", n));
    const Comparison c = Compare(a, b);
    QVERIFY(c.GreedyAlignment);
    QCOMPARE(c.Differences.size(), size_t(2 * n));
    QCOMPARE(int(c.Differences[n - 1].Kind), int(DifferenceKind::Removed));
    QCOMPARE(int(c.Differences[n].Kind), int(DifferenceKind::Inserted));
    QCOMPARE(c.Differences[2 * n - 1].OffsetB, 3 * (n - 1));
    // Half as many of each stay inside the bound and give the same differences.
    const auto a2 = DecodedSide::FromHex(Repeat("0500", n / 8));
    const auto b2 = DecodedSide::FromHex(Repeat("0101FF", n / 8));
    const Comparison c2 = Compare(a2, b2);
    QVERIFY(!c2.GreedyAlignment);
    QCOMPARE(c2.Differences.size(), size_t(n / 4));
}

QTEST_APPLESS_MAIN(GreedyAlignmentTest)
#include "GreedyAlignment_test.moc"
