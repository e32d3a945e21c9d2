// The compare model: cell texts and colours of both sides, and its rows as they expand,
// collapse and are revealed, checked by QAbstractItemModelTester.
#include <QtTest>

#include "CompareModel.h"

#include <QAbstractItemModelTester>

#include <memory>

using Asn1Compare::RowKind;

namespace {

// Builds short BER values from hex, compares them in pairs and checks what a table model reports
// of each pair, cell by cell and role by role. Each test that needs a model makes its own pair
// through the helper here and lays a model over it, so no state passes between tests. The pair is
// declared before the model and so is destroyed after it. Rows are counted in two ways: by place
// among the visible rows, and by number in the whole comparison, which collapsing does not change.
std::unique_ptr<TComparedPair> Pair(const char* a, const char* b) {
    return std::make_unique<TComparedPair>(a, QStringLiteral("A"), b, QStringLiteral("B"));
}

// A cell without a colour yields an invalid QColor, which equals the QColor() that the "same" row
// of the colour table expects.
QColor Background(const TCompareModel& model, int visible, int column) {
    return model.index(visible, column).data(Qt::BackgroundRole).value<QColor>();
}

} // namespace

class CompareModelTest : public QObject {
    Q_OBJECT
private slots:
    void cellsOfBothSides();
    void emptyCellOnTheSideWithoutElement();
    // Qt Test finds this slot by its _data suffix and runs rowColours() once for every row it
    // adds.
    void rowColours_data();
    void rowColours();
    void indefiniteLength();
    void expandCollapseAndRevealUnderTheTester();
    void resetsKeepTheModelSound();
    void everyRowIsTopLevel();
};

void CompareModelTest::cellsOfBothSides() {
    // Each SEQUENCE holds 6 content octets, an INTEGER and a BOOLEAN of 3 octets each, which makes
    // rows 0 to 2.
    auto pair = Pair("3006 020105 0101FF", "3006 020106 0101FF");
    TCompareModel model(*pair);
    QCOMPARE(model.columnCount(), int(CompareColumnCount));
    QCOMPARE(model.rowCount(), 3);
    // Row 1: the INTEGER, 5 on the left and 6 on the right.
    QCOMPARE(model.index(1, CmpLeftName).data().toString(),
             QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(model.index(1, CmpRightName).data().toString(),
             QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    // Positions count from the first octet of the side: 30 and 06 fill 0 and 1, so the INTEGER
    // begins at 2. The length is that of the content alone, 1, not the 3 octets of the whole
    // element.
    QCOMPARE(model.index(1, CmpLeftPos).data().toString(), QStringLiteral("2"));
    QCOMPARE(model.index(1, CmpLeftLen).data().toString(), QStringLiteral("1"));
    QVERIFY(model.index(1, CmpLeftValue).data().toString().startsWith(QStringLiteral("05")));
    QVERIFY(model.index(1, CmpLeftValue).data().toString().contains(QStringLiteral("5")));
    QVERIFY(model.index(1, CmpRightValue).data().toString().startsWith(QStringLiteral("06")));
    QCOMPARE(model.index(0, CmpLeftName).data().toString(),
             QStringLiteral("UNIVERSAL_CONSTRUCTED_SEQUENCE"));
    // A constructed element shows no value of its own; its content stands in the rows below it.
    QCOMPARE(model.index(0, CmpLeftValue).data().toString(), QString());
    QCOMPARE(model.index(0, CmpLeftName).data(CompareDepthRole).toInt(), 0);
    QCOMPARE(model.index(2, CmpRightName).data(CompareDepthRole).toInt(), 1);
    QVERIFY(model.index(0, CmpLeftName).data(CompareHasChildrenRole).toBool());
    QVERIFY(model.index(0, CmpLeftName).data(CompareConstructedRole).toBool());
    QVERIFY(!model.index(1, CmpLeftName).data(CompareHasChildrenRole).toBool());
    QCOMPARE(model.headerData(CmpRightName, Qt::Horizontal).toString(),
             QStringLiteral("Parameter"));
    QCOMPARE(model.headerData(CmpLeftValue, Qt::Horizontal).toString(), QStringLiteral("Value"));
}

void CompareModelTest::emptyCellOnTheSideWithoutElement() {
    // The INTEGERs 05 pair up in row 1, so B's second one, 07, gets row 2 with nothing on the
    // left.
    auto pair = Pair("3003 020105", "3006 020105 020107");
    TCompareModel model(*pair);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(2, CmpRightName).data().toString(),
             QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    // Relies on the left side's columns standing together in the enum, directly before
    // CmpRightName.
    for (int column = CmpLeftName; column < CmpRightName; ++column)
        QCOMPARE(model.index(2, column).data().toString(), QString());
    QVERIFY(!model.index(2, CmpLeftName).data(ComparePresentRole).toBool());
    QVERIFY(model.index(2, CmpRightName).data(ComparePresentRole).toBool());
    // Elements are numbered for each side apart: B has SEQUENCE 0 and INTEGERs 1 and 2, while A
    // ends at 1.
    QCOMPARE(model.ElementAt(2, TCompareSide::Left), Asn1Compare::NoElement);
    QCOMPARE(model.ElementAt(2, TCompareSide::Right), 2);
}

void CompareModelTest::rowColours_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    QTest::newRow("same") << "3003020105"
                          << "3003020105" << 0 << int(RowKind::Same) << QColor() << QColor();
    QTest::newRow("changed") << "3003020105"
                             << "3003020106" << 1 << int(RowKind::Changed) << QColor(255, 226, 150)
                             << QColor(255, 226, 150);
    // The side that has the element gets the telling colour and the side with the gap a grey;
    // "only right" mirrors this.
    QTest::newRow("only left") << "3006020105020107"
                               << "3003020105" << 2 << int(RowKind::LeftOnly)
                               << QColor(255, 200, 200) << QColor(228, 228, 228);
    QTest::newRow("only right") << "3003020105"
                                << "3006020105020107" << 2 << int(RowKind::RightOnly)
                                << QColor(228, 228, 228) << QColor(196, 238, 196);
    // 80 opens an indefinite length and 0000 closes it. Both SEQUENCEs hold INTEGER 5, so only the
    // form of the length differs and row 0 is Encoding, not Changed.
    QTest::newRow("encoding") << "3003020105"
                              << "30800201050000" << 0 << int(RowKind::Encoding)
                              << QColor(206, 222, 255) << QColor(206, 222, 255);
}

void CompareModelTest::rowColours() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, visible);
    QFETCH(int, kind);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    // The toLatin1() temporaries live until the end of this statement, so their pointers hold
    // during the call to Pair but not after it.
    auto pair = Pair(a.toLatin1().constData(), b.toLatin1().constData());
    TCompareModel model(*pair);
    QCOMPARE(model.index(visible, CmpLeftName).data(CompareKindRole).toInt(), kind);
    for (int column : {int(CmpLeftName), int(CmpLeftValue)})
        QCOMPARE(Background(model, visible, column), left);
    for (int column : {int(CmpRightName), int(CmpRightValue)})
        QCOMPARE(Background(model, visible, column), right);
}

void CompareModelTest::indefiniteLength() {
    auto pair = Pair("3003020105", "30800201050000");
    TCompareModel model(*pair);
    QCOMPARE(model.index(0, CmpLeftLen).data().toString(), QStringLiteral("3"));
    QCOMPARE(model.index(0, CmpRightLen).data().toString(), QStringLiteral("indef"));
}

void CompareModelTest::expandCollapseAndRevealUnderTheTester() {
    // Equal but for the last INTEGER: the first group starts collapsed.
    auto pair = Pair("300F 3006 3004 020105 0500 3005 020106 0500",
                     "300F 3006 3004 020105 0500 3005 020107 0500");
    TCompareModel model(*pair);
    // Attached before any row changes, since the tester repeats its checks on the model's change
    // signals and reports a breach as a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 5); // SEQ, SEQ (closed), SEQ, INTEGER, NULL
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.Expand(1);
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(inserted.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row. A single child enters
    // right below row 1, so both are 2.
    QCOMPARE(inserted[0][1].toInt(), 2);
    QCOMPARE(inserted[0][2].toInt(), 2);
    QVERIFY(model.IsExpanded(1));
    model.Expand(2);
    QCOMPARE(model.rowCount(), 8);
    model.Collapse(0);
    QCOMPARE(model.rowCount(), 1);
    // Closing the top row has to remove the 7 rows below it in one signal, not in one for each
    // nested group.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed[0][1].toInt(), 1);
    QCOMPARE(removed[0][2].toInt(), 7);
    // A row without children toggles nothing.
    model.Toggle(0);
    // All 8 rows return, not just the direct children: the inner groups keep their open state
    // while the top row is closed.
    QCOMPARE(model.rowCount(), 8);
    model.Toggle(7);
    QCOMPARE(model.rowCount(), 8);
    model.Collapse(1);
    QCOMPARE(model.rowCount(), 5);
    // Revealing the innermost INTEGER of the closed group opens its ancestors at once.
    const int visible = model.Reveal(3);
    QCOMPARE(visible, 3);
    QCOMPARE(model.RowAt(visible), 3);
    QCOMPARE(model.index(visible, CmpLeftName).data(CompareRowRole).toInt(), 3);
    // Revealing a row already visible changes nothing and returns the same place; a number beyond
    // the last row gives -1.
    QCOMPARE(model.Reveal(3), 3);
    QCOMPARE(model.Reveal(99), -1);
}

void CompareModelTest::resetsKeepTheModelSound() {
    auto pair = Pair("300A 3003020105 3003020106", "300A 3003020105 3003020107");
    TCompareModel model(*pair);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.ExpandAll();
    QCOMPARE(model.rowCount(), 5);
    // Row 1 is the equal group. Closing it hides its INTEGER, row 2, and leaves 0, 1, 3 and 4.
    model.ShowDifferences();
    QCOMPARE(model.rowCount(), 4);
}

void CompareModelTest::everyRowIsTopLevel() {
    auto pair = Pair("300A 3003020105 3003020106", "300A 3003020105 3003020107");
    TCompareModel model(*pair);
    model.ExpandAll();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, CmpRightName);
        // To Qt the model is a flat table, whatever the nesting of the elements; the level is told
        // only by CompareDepthRole.
        QVERIFY(!model.parent(index).isValid());
        QCOMPARE(model.rowCount(index), 0);
        QVERIFY(model.flags(index).testFlag(Qt::ItemNeverHasChildren));
    }
    // Rows and columns count from 0, so the counts themselves are the first indexes out of range.
    QVERIFY(!model.index(model.rowCount(), 0).isValid());
    QVERIFY(!model.index(0, CompareColumnCount).isValid());
}

// The moc output is included below because the Q_OBJECT class is defined in a .cpp, not in a
// header.
QTEST_MAIN(CompareModelTest)
#include "CompareModel_test.moc"
