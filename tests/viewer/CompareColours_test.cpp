// Every colour of the compare window's trees, as RGB values: each is checked in what the
// model gives and in a pixel of the painted tree.
#include <QtTest>

#include "CompareModel.h"
#include "CompareTreeView.h"
#include "CompareWindow.h"
#include "CompareWindowParts.h"
#include "PaintedText.h"
#include "ResultTreeView.h"

#include <QLabel>
#include <QSplitter>

#include <memory>

namespace {

// A: SEQUENCE { INTEGER 5, OCTET STRING AABB, SEQUENCE { INTEGER 1 }, NULL, INTEGER 7 }
// B: SEQUENCE { INTEGER 6, OCTET STRING AABB, SEQUENCE (indefinite) { INTEGER 1 },
//    BOOLEAN TRUE, NULL }
// so that there is a row of every kind: changed, same, encoding, only in B, only in A.
const char* const HexA = "3011 020105 0402AABB 3003020101 0500 020107";
const char* const HexB = "3013 020106 0402AABB 30800201010000 0101FF 0500";

} // namespace

class CompareColoursTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyColourAsPainted_data();
    void everyColourAsPainted();

private:
    // The first visible row of a kind; -1 for none.
    int RowOfKind(Asn1Compare::RowKind kind) const;

    std::unique_ptr<TCompareWindow> Window;
};

void CompareColoursTest::initTestCase() {
    Window = std::make_unique<TCompareWindow>(HexA, QStringLiteral("a.der"), HexB,
                                              QStringLiteral("b.der"));
    Window->resize(1000, 700);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    Window->ExpandAll();
    QApplication::processEvents();
}

void CompareColoursTest::cleanupTestCase() {
    Window.reset();
}

int CompareColoursTest::RowOfKind(Asn1Compare::RowKind kind) const {
    for (int row = 0; row < ModelOf(*Window)->rowCount(); ++row)
        if (ModelOf(*Window)->index(row, CmpLeftName).data(CompareKindRole).toInt() == int(kind))
            return row;
    return -1;
}

// Each row: the colour, the role it is given in (Qt::BackgroundRole for a cell's fill,
// Qt::ForegroundRole for its text), the kind of row it is looked for in and the column.
// A fill is looked at in the cell's right end, a text over the cell (the name column: its
// first 100 pixels after the indentation).
void CompareColoursTest::everyColourAsPainted_data() {
    QTest::addColumn<QColor>("rgb");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("column");
    using Asn1Compare::RowKind;
    const int fill = Qt::BackgroundRole;
    const int text = Qt::ForegroundRole;
    QTest::newRow("changed: amber, left")
        << QColor(255, 226, 150) << fill << int(RowKind::Changed) << int(CmpLeftValue);
    QTest::newRow("changed: amber, right")
        << QColor(255, 226, 150) << fill << int(RowKind::Changed) << int(CmpRightValue);
    QTest::newRow("only in A: red")
        << QColor(255, 200, 200) << fill << int(RowKind::LeftOnly) << int(CmpLeftValue);
    QTest::newRow("only in A: the empty right cell grey")
        << QColor(228, 228, 228) << fill << int(RowKind::LeftOnly) << int(CmpRightValue);
    QTest::newRow("only in B: green")
        << QColor(196, 238, 196) << fill << int(RowKind::RightOnly) << int(CmpRightValue);
    QTest::newRow("only in B: the empty left cell grey")
        << QColor(228, 228, 228) << fill << int(RowKind::RightOnly) << int(CmpLeftValue);
    QTest::newRow("encoded differently: blue, left")
        << QColor(206, 222, 255) << fill << int(RowKind::Encoding) << int(CmpLeftValue);
    QTest::newRow("encoded differently: blue, right")
        << QColor(206, 222, 255) << fill << int(RowKind::Encoding) << int(CmpRightValue);
    QTest::newRow("unchanged: the tree's background")
        << QColor(255, 251, 240) << fill << int(RowKind::Same) << int(CmpRightValue);
    QTest::newRow("constructed name: maroon")
        << QColor(128, 0, 0) << text << int(RowKind::Encoding) << int(CmpLeftName);
    QTest::newRow("primitive name: navy")
        << QColor(0, 0, 128) << text << int(RowKind::LeftOnly) << int(CmpLeftName);
    QTest::newRow("Pos: gray") << QColor(128, 128, 128) << text << int(RowKind::RightOnly)
                               << int(CmpRightPos);
    QTest::newRow("Len: gray") << QColor(128, 128, 128) << text << int(RowKind::RightOnly)
                               << int(CmpRightLen);
    QTest::newRow("Value: navy") << QColor(0, 0, 128) << text << int(RowKind::RightOnly)
                                 << int(CmpRightValue);
}

void CompareColoursTest::everyColourAsPainted() {
    QFETCH(QColor, rgb);
    QFETCH(int, role);
    QFETCH(int, kind);
    QFETCH(int, column);
    const int row = RowOfKind(Asn1Compare::RowKind(kind));
    QVERIFY(row >= 0);
    const QModelIndex index = ModelOf(*Window)->index(row, column);
    const QVariant given = index.data(role);
    if (rgb == QColor(255, 251, 240))
        QVERIFY(!given.isValid()); // the tree's own background shows
    else
        QCOMPARE(qvariant_cast<QColor>(given), rgb);

    TCompareTreeView* tree =
        column < CompareSideColumns ? LeftTreeOf(*Window) : RightTreeOf(*Window);
    tree->scrollTo(index);
    QRect rect = tree->visualRect(index);
    QVERIFY(rect.isValid());
    const QImage image = tree->viewport()->grab().toImage();
    if (role == Qt::BackgroundRole) {
        QCOMPARE(image.pixelColor(rect.right() - 1, rect.center().y()), rgb);
        return;
    }
    if (column % CompareSideColumns == CmpLeftName) {
        rect.setLeft(rect.left() +
                     (index.data(CompareDepthRole).toInt() + 1) * ResultTreeGeometry::Indent);
        rect.setWidth(100);
    }
    QVERIFY(DrawnInColour(image, rect.adjusted(0, 2, 0, -2), rgb));
}

QTEST_MAIN(CompareColoursTest)
#include "CompareColours_test.moc"
