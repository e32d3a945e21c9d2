// Which rows of a comparison show, expanding and collapsing them, and the steps from
// difference to difference.
#include <QtTest>

#include "Asn1Compare.h"
#include "CompareRows.h"

#include <string>
#include <vector>

using Asn1Compare::Comparison;
using Asn1Compare::DecodedSide;

namespace {

// Drives TCompareRows on comparisons of short hex PDUs, without a model or a view. Two numberings
// meet here: a comparison row is fixed, counted depth first from 0, while a visible position
// shifts as groups open and close; RowAt and VisibleOf translate between them and answer -1 when
// there is nothing to give. The tests compare the list of visible rows after each step, then the
// counts that foretell a change, the steps between differences and the tree relations.
struct TPair {
    TPair(const std::string& hexA, const std::string& hexB)
        : A(DecodedSide::FromHex(hexA)), B(DecodedSide::FromHex(hexB)),
          C(Asn1Compare::Compare(A, B)) {}
    // Members are initialised in the order declared here, so A and B must stay above C, whose
    // initialiser reads both.
    DecodedSide A;
    DecodedSide B;
    Comparison C;
};

std::vector<int32_t> VisibleRows(const TCompareRows& rows) {
    std::vector<int32_t> visible;
    for (int32_t v = 0; v < rows.VisibleCount(); ++v)
        visible.push_back(rows.RowAt(v));
    return visible;
}

QList<int> AsList(const std::vector<int32_t>& rows) {
    return QList<int>(rows.begin(), rows.end());
}

// Nested `depth` levels deep with indefinite lengths, an INTEGER with `value` innermost.
std::string DeepPdu(int depth, const char* value) {
    std::string hex;
    // Each level adds 3080 in front and 0000 behind, 8 characters, and the INTEGER adds 6, so the
    // string never has to grow. For 100,000 levels that is 800,006 characters in 800,008 reserved.
    hex.reserve(size_t(depth) * 8 + 8);
    for (int i = 0; i < depth; ++i)
        hex += "3080";
    hex += std::string("0201") + value;
    for (int i = 0; i < depth; ++i)
        hex += "0000";
    return hex;
}

// SEQUENCE { SEQUENCE { INTEGER 5 } SEQUENCE { INTEGER 6 } }, rows 0 to 4.
const std::string TwoGroups = "300A 3003020105 3003020106";

} // namespace

class CompareRowsTest : public QObject {
    Q_OBJECT
private slots:
    void startShowsEveryDifferenceAndCollapsesTheRest_data();
    void startShowsEveryDifferenceAndCollapsesTheRest();
    void expandAndCollapseKeepNestedState();
    void countsAnnounceTheChange();
    void revealExpandsEveryCollapsedAncestor();
    void expandAllShowsEveryRow();
    void nextAndPreviousDifference();
    void differenceAtTheRowOfEachDifference();
    void parentsAndSiblings();
    void hundredThousandDeep();
};

void CompareRowsTest::startShowsEveryDifferenceAndCollapsesTheRest_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QList<int>>("visible");
    QTest::newRow("equal: one collapsed row")
        << QString::fromStdString(TwoGroups) << QString::fromStdString(TwoGroups) << QList<int>{0};
    // The unchanged first group stays collapsed, the second opens to its change.
    QTest::newRow("changed INTEGER") << QString::fromStdString(TwoGroups)
                                     << "300A 3003020105 3003020107" << QList<int>{0, 1, 3, 4};
    QTest::newRow("inserted element") << "3003020105"
                                      << "3006020105020106" << QList<int>{0, 1, 2};
    // The second group exists only on the left; it shows with its INTEGER, rows 3 and 4, while the
    // unchanged first group stays closed over row 2.
    QTest::newRow("removed group, open")
        << QString::fromStdString(TwoGroups) << "30053003020105" << QList<int>{0, 1, 3, 4};
    QTest::newRow("encoding only: indefinite SEQUENCE") << "3003020105"
                                                        << "30800201050000" << QList<int>{0};
    // The inner SEQUENCE, row 1, is itself the difference. Its parent opens to show it, but it
    // stays closed because its INTEGER is the same on both sides.
    QTest::newRow("encoding inside") << "30053003020105"
                                     << "3007 3080020105 0000" << QList<int>{0, 1};
    QTest::newRow("empty inputs") << ""
                                  << "" << QList<int>{};
}

void CompareRowsTest::startShowsEveryDifferenceAndCollapsesTheRest() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QList<int>, visible);
    const TPair pair(a.toStdString(), b.toStdString());
    const TCompareRows rows(pair.C);
    QCOMPARE(AsList(VisibleRows(rows)), visible);
    // Every difference is on a visible row.
    for (const Asn1Compare::Difference& d : pair.C.Differences)
        QVERIFY(rows.VisibleOf(int32_t(d.RowIndex)) >= 0);
}

void CompareRowsTest::expandAndCollapseKeepNestedState() {
    const TPair pair(TwoGroups, "300A 3003020105 3003020107");
    TCompareRows rows(pair.C);
    QCOMPARE(AsList(VisibleRows(rows)), (QList<int>{0, 1, 3, 4}));
    // Row 2 joins between 1 and 3, so from here until the next collapse position and row number
    // are the same.
    rows.Expand(1); // the unchanged group
    QCOMPARE(AsList(VisibleRows(rows)), (QList<int>{0, 1, 2, 3, 4}));
    rows.Collapse(3); // row 3 at position 3
    QCOMPARE(AsList(VisibleRows(rows)), (QList<int>{0, 1, 2, 3}));
    rows.Collapse(0);
    QCOMPARE(AsList(VisibleRows(rows)), (QList<int>{0}));
    // The top row opens to the state its children had.
    rows.Expand(0);
    QCOMPARE(AsList(VisibleRows(rows)), (QList<int>{0, 1, 2, 3}));
    QVERIFY(rows.IsExpanded(1));
    QVERIFY(!rows.IsExpanded(3));
    // A row without children and one already open stay as they are.
    rows.Expand(2);
    rows.Expand(0);
    QCOMPARE(AsList(VisibleRows(rows)), (QList<int>{0, 1, 2, 3}));
    // Row 4 is hidden, so it has no position; and with four rows visible, positions end at 3, so
    // RowAt(4) has no row.
    QCOMPARE(rows.VisibleOf(4), -1);
    QCOMPARE(rows.RowAt(4), -1);
}

void CompareRowsTest::countsAnnounceTheChange() {
    const TPair pair(TwoGroups, "300A 3003020105 3003020107");
    TCompareRows rows(pair.C);
    // A Qt model must announce the range of rows before it changes them, so these counts have to
    // be right while the rows are still in their old state.
    QCOMPARE(rows.CountToShow(1), 1);
    QCOMPARE(rows.CountToShow(0), 0); // open already
    // Rows 1, 3 and 4 would go; row 2 is hidden already in the closed group and is not counted.
    QCOMPARE(rows.CountToHide(0), 3);
    QCOMPARE(rows.CountToHide(1), 0); // closed
    // The argument is a visible position: with rows 0, 1, 3 and 4 showing, position 3 is row 4, an
    // INTEGER. Row 3 is a group with one visible child and would give 1.
    QCOMPARE(rows.CountToHide(3), 0); // no children
    const int before = rows.VisibleCount();
    const int hidden = rows.CountToHide(0);
    rows.Collapse(0);
    QCOMPARE(rows.VisibleCount(), before - hidden);
    const int shown = rows.CountToShow(0);
    rows.Expand(0);
    QCOMPARE(rows.VisibleCount(), before - hidden + shown);
}

void CompareRowsTest::revealExpandsEveryCollapsedAncestor() {
    // SEQUENCE { SEQUENCE { SEQUENCE { INTEGER } } INTEGER }, all equal, all collapsed.
    const std::string hex = "300A 3005 3003020105 020106";
    const TPair pair(hex, hex);
    TCompareRows rows(pair.C);
    QCOMPARE(AsList(VisibleRows(rows)), (QList<int>{0}));
    QCOMPARE(rows.PrepareReveal(0), -1); // visible already
    // Row 3 lies under the closed rows 2, 1 and 0. The call opens 2 and 1 unseen and returns the
    // position of the topmost, which the caller still has to expand.
    const int top = rows.PrepareReveal(3);
    QCOMPARE(top, 0);
    // The ancestors below the topmost are open already; the topmost opens with one range.
    QCOMPARE(rows.CountToShow(top), 4);
    rows.Expand(top);
    QCOMPARE(AsList(VisibleRows(rows)), (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(rows.VisibleOf(3), 3);
}

void CompareRowsTest::expandAllShowsEveryRow() {
    const TPair pair(TwoGroups, TwoGroups);
    TCompareRows rows(pair.C);
    rows.ExpandAll();
    QCOMPARE(AsList(VisibleRows(rows)), (QList<int>{0, 1, 2, 3, 4}));
    // With no difference to show, this returns to the starting state, the top row alone.
    rows.ShowDifferences();
    QCOMPARE(AsList(VisibleRows(rows)), (QList<int>{0}));
}

void CompareRowsTest::nextAndPreviousDifference() {
    // Changed INTEGERs in the first and the second group: differences at rows 2 and 4.
    const TPair pair(TwoGroups, "300A 3003020107 3003020108");
    const TCompareRows rows(pair.C);
    QCOMPARE(pair.C.Differences.size(), size_t(2));
    QCOMPARE(pair.C.Differences[0].RowIndex, size_t(2));
    QCOMPARE(pair.C.Differences[1].RowIndex, size_t(4));
    // The result is an index into Differences, not a row. The search looks strictly after the
    // given row, so -1 starts before row 0, and standing on row 2 leads to the difference at row
    // 4.
    QCOMPARE(rows.NextDifference(-1), 0);
    QCOMPARE(rows.NextDifference(0), 0);
    QCOMPARE(rows.NextDifference(2), 1);
    QCOMPARE(rows.NextDifference(3), 1);
    QCOMPARE(rows.NextDifference(4), -1);
    QCOMPARE(rows.PreviousDifference(4), 0);
    QCOMPARE(rows.PreviousDifference(3), 0);
    // Searching backwards is strict too: from row 2, itself the first difference, nothing comes
    // before.
    QCOMPARE(rows.PreviousDifference(2), -1);
    QCOMPARE(rows.PreviousDifference(-1), -1);

    const TPair equal(TwoGroups, TwoGroups);
    const TCompareRows none(equal.C);
    QCOMPARE(none.NextDifference(-1), -1);
    QCOMPARE(none.PreviousDifference(4), -1);
}

void CompareRowsTest::differenceAtTheRowOfEachDifference() {
    const TPair pair(TwoGroups, "300A 3003020107 3003020108");
    const TCompareRows rows(pair.C);
    QCOMPARE(rows.DifferenceAt(2), 0);
    QCOMPARE(rows.DifferenceAt(4), 1);
    // Row 3 contains the change at row 4 but is not a difference itself; only an exact match
    // counts.
    QCOMPARE(rows.DifferenceAt(3), -1);
    QCOMPARE(rows.DifferenceAt(-1), -1);
}

void CompareRowsTest::parentsAndSiblings() {
    const TPair pair(TwoGroups, TwoGroups);
    const TCompareRows rows(pair.C);
    QCOMPARE(rows.Parent(0), -1);
    // Only row 0 is visible in this equal pair, yet rows 1 to 4 answer: these queries take
    // comparison rows and do not depend on what is open.
    QCOMPARE(rows.Parent(1), 0);
    QCOMPARE(rows.Parent(2), 1);
    QCOMPARE(rows.Parent(3), 0);
    QCOMPARE(rows.Parent(4), 3);
    QVERIFY(rows.HasNextSibling(1));
    QVERIFY(!rows.HasNextSibling(3));
    // Row 3 follows row 2 but belongs to the level above, so it is no sibling.
    QVERIFY(!rows.HasNextSibling(2));
    QVERIFY(rows.HasChildren(0));
    QVERIFY(!rows.HasChildren(4));
}

// Depth costs no call stack: a pair nested 100,000 levels deep opens to its difference at
// the bottom, collapses and reveals it again.
void CompareRowsTest::hundredThousandDeep() {
    constexpr int Depth = 100000;
    const TPair pair(DeepPdu(Depth, "05"), DeepPdu(Depth, "06"));
    // One row per SEQUENCE, 0 to 99,999, and the INTEGER as row 100,000.
    QCOMPARE(pair.C.Rows.size(), size_t(Depth + 1));
    TCompareRows rows(pair.C);
    // The only difference is the innermost INTEGER, so every level above it starts open.
    QCOMPARE(rows.VisibleCount(), Depth + 1);
    const int32_t bottom = Depth;
    QCOMPARE(rows.NextDifference(-1), 0);
    QCOMPARE(int32_t(pair.C.Differences[0].RowIndex), bottom);
    QCOMPARE(rows.Parent(bottom), bottom - 1);
    rows.Collapse(0);
    QCOMPARE(rows.VisibleCount(), 1);
    const int top = rows.PrepareReveal(bottom);
    QCOMPARE(top, 0);
    // All the levels below were still open or were opened by PrepareReveal, so expanding the top
    // row alone brings back the other 100,000 rows.
    QCOMPARE(rows.CountToShow(top), Depth);
    rows.Expand(top);
    QCOMPARE(rows.VisibleOf(bottom), bottom);

    const TPair equal(DeepPdu(Depth, "05"), DeepPdu(Depth, "05"));
    TCompareRows same(equal.C);
    // Without a difference the same depth starts as a single closed row, so ExpandAll has every
    // level to open.
    QCOMPARE(same.VisibleCount(), 1);
    same.ExpandAll();
    QCOMPARE(same.VisibleCount(), Depth + 1);
}

QTEST_APPLESS_MAIN(CompareRowsTest)
#include "CompareRows_test.moc"
