// The compare window driven as a user drives it: F7 and Shift+F7 from difference to
// difference with both grids following, clicks on rows and octets, the trees scrolling
// together, and a pair nested 100,000 levels deep.
#include <QtTest>

#include "BarParts.h"
#include "CompareBars.h"
#include "CompareTreeView.h"
#include "CompareWindow.h"
#include "CompareWindowParts.h"
#include "HexGridParts.h"
#include "fr_HexGrid.h"
#include "usermodules.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>

#include <memory>
#include <string>

namespace {

// A: SEQUENCE { INTEGER 5, OCTET STRING AABB, NULL, INTEGER 7 }
// B: SEQUENCE { INTEGER 6, OCTET STRING AABB, BOOLEAN TRUE, NULL }
// Rows: 0 SEQUENCE, 1 INTEGER (changed), 2 OCTET STRING, 3 BOOLEAN (only in B), 4 NULL,
// 5 INTEGER 7 (only in A).
const char* const HexA = "300C 020105 0402AABB 0500 020107";
const char* const HexB = "300C 020106 0402AABB 0101FF 0500";

// The octets a grid colours, first and last; nothing coloured gives {0, -1}.
struct TColoured {
    int64_t First = 0;
    int64_t Last = -1;
    bool operator==(const TColoured&) const = default;
};

TColoured Coloured(const THexGrid_Frame* grid) {
    const THexGridLogic& logic = grid->Logic();
    if (logic.HighlightEnd < logic.HighlightStart) return {};
    return {logic.HighlightStart, logic.HighlightEnd};
}

std::string DeepPdu(int depth, const char* value) {
    std::string hex;
    for (int i = 0; i < depth; ++i)
        hex += "3080";
    hex += std::string("0201") + value;
    for (int i = 0; i < depth; ++i)
        hex += "0000";
    return hex;
}

// The hex digits of a PEM file's octets.
std::string PemHex(const char* path) {
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", path);
    QByteArray base64;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.startsWith("-----")) base64 += line.trimmed();
    return QByteArray::fromBase64(base64).toHex().toUpper().toStdString();
}

} // namespace

namespace QTest {
template <> char* toString(const TColoured& c) {
    return qstrdup(QByteArray::number(c.First).append(" to ").append(QByteArray::number(c.Last)));
}
} // namespace QTest

class CompareWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void opensAtTheFirstDifferenceWithBothGridsColoured();
    void f7StepsThroughTheDifferencesAndShiftF7Back();
    void clickingALeftOnlyRowColoursOnlyTheLeftGrid();
    void statusBarCountsAndCaptionsNameTheSides();
    void encodingDifferencesAreCountedApart();
    void anOctetClickedSelectsItsElementsRow();
    void theTreesScrollTogether();
    void expandAllAndBackToTheDifferences();
    void expandButtonAndKeys();
    void equalPduHasNoDifferenceToGoTo();
    void hundredThousandDeep();
    void certificatesByTheirFields();
    void theFieldColumnHides();
    void theFieldColumnFitsItsNames();

private:
    void Open(const std::string& a, const std::string& b);
    int VisibleOf(int32_t row) const { return ModelOf(*Window)->VisibleOf(row); }

    std::unique_ptr<TCompareWindow> Window;
};

void CompareWindowTest::cleanup() {
    Window.reset();
}

void CompareWindowTest::Open(const std::string& a, const std::string& b) {
    Window = std::make_unique<TCompareWindow>(a, QStringLiteral("first.der"), b,
                                              QStringLiteral("second.der"));
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
}

void CompareWindowTest::opensAtTheFirstDifferenceWithBothGridsColoured() {
    Open(HexA, HexB);
    QCOMPARE(Window->CurrentComparisonRow(), 1);
    QCOMPARE(Coloured(LeftGridOf(*Window)), (TColoured{2, 4}));
    QCOMPARE(Coloured(RightGridOf(*Window)), (TColoured{2, 4}));
    QCOMPARE(LeftTreeOf(*Window)->currentIndex().row(), RightTreeOf(*Window)->currentIndex().row());
}

void CompareWindowTest::f7StepsThroughTheDifferencesAndShiftF7Back() {
    Open(HexA, HexB);
    QTest::keyClick(LeftTreeOf(*Window), Qt::Key_F7);
    QCOMPARE(Window->CurrentComparisonRow(), 3); // BOOLEAN, only in B
    QCOMPARE(Coloured(LeftGridOf(*Window)), TColoured{});
    QCOMPARE(Coloured(RightGridOf(*Window)), (TColoured{9, 11}));
    QTest::keyClick(RightTreeOf(*Window), Qt::Key_F7);
    QCOMPARE(Window->CurrentComparisonRow(), 5); // INTEGER 7, only in A
    QCOMPARE(Coloured(LeftGridOf(*Window)), (TColoured{11, 13}));
    QCOMPARE(Coloured(RightGridOf(*Window)), TColoured{});
    // Nothing after the last one.
    QTest::keyClick(LeftTreeOf(*Window), Qt::Key_F7);
    QCOMPARE(Window->CurrentComparisonRow(), 5);
    QTest::keyClick(LeftTreeOf(*Window), Qt::Key_F7, Qt::ShiftModifier);
    QCOMPARE(Window->CurrentComparisonRow(), 3);
    QTest::keyClick(LeftTreeOf(*Window), Qt::Key_F7, Qt::ShiftModifier);
    QCOMPARE(Window->CurrentComparisonRow(), 1);
    QCOMPARE(Coloured(LeftGridOf(*Window)), (TColoured{2, 4}));
    QTest::keyClick(LeftTreeOf(*Window), Qt::Key_F7, Qt::ShiftModifier);
    QCOMPARE(Window->CurrentComparisonRow(), 1);
    // The top bar's buttons do the same.
    QTest::mouseClick(ButtonOf(*Top_PanelOf(*Window), "Next_TB"), Qt::LeftButton);
    QCOMPARE(Window->CurrentComparisonRow(), 3);
    QTest::mouseClick(ButtonOf(*Top_PanelOf(*Window), "Previous_TB"), Qt::LeftButton);
    QCOMPARE(Window->CurrentComparisonRow(), 1);
}

void CompareWindowTest::clickingALeftOnlyRowColoursOnlyTheLeftGrid() {
    Open(HexA, HexB);
    // A click on the empty cell of the right tree selects the row all the same.
    const QModelIndex cell = ModelOf(*Window)->index(VisibleOf(5), CmpRightValue);
    QTest::mouseClick(RightTreeOf(*Window)->viewport(), Qt::LeftButton, {},
                      RightTreeOf(*Window)->visualRect(cell).center());
    QCOMPARE(Window->CurrentComparisonRow(), 5);
    QCOMPARE(Coloured(LeftGridOf(*Window)), (TColoured{11, 13}));
    QCOMPARE(Coloured(RightGridOf(*Window)), TColoured{});
    // An unchanged row colours both.
    const QModelIndex same = ModelOf(*Window)->index(VisibleOf(2), CmpLeftName);
    QTest::mouseClick(LeftTreeOf(*Window)->viewport(), Qt::LeftButton, {},
                      LeftTreeOf(*Window)->visualRect(same).center());
    QCOMPARE(Window->CurrentComparisonRow(), 2);
    QCOMPARE(Coloured(LeftGridOf(*Window)), (TColoured{5, 8}));
    QCOMPARE(Coloured(RightGridOf(*Window)), (TColoured{5, 8}));
    QVERIFY(LabelOf(*StatusBarOf(*Window), "Current_Label")
                ->text()
                .contains(QStringLiteral("OCTETSTRING[1]")));
}

void CompareWindowTest::statusBarCountsAndCaptionsNameTheSides() {
    Open(HexA, HexB);
    QCOMPARE(LabelOf(*StatusBarOf(*Window), "Counts_Label")->text(),
             QStringLiteral("3 differences: 3 content, 0 encoding"));
    QCOMPARE(LabelOf(*StatusBarOf(*Window), "Current_Label")->text(),
             QStringLiteral("Difference 1 of 3, changed: SEQUENCE[0] / INTEGER[0]"));
    QCOMPARE(LeftCaptionOf(*Window)->text(), QStringLiteral("A: first.der"));
    QCOMPARE(RightCaptionOf(*Window)->text(), QStringLiteral("B: second.der"));
    QVERIFY(Window->windowTitle().contains(QStringLiteral("first.der")));
    QVERIFY(Window->windowTitle().contains(QStringLiteral("second.der")));
}

// A definite and an indefinite SEQUENCE of the same content, and a changed INTEGER.
void CompareWindowTest::encodingDifferencesAreCountedApart() {
    Open("3008 3003020105 020101", "300A 30800201050000 020102");
    QCOMPARE(LabelOf(*StatusBarOf(*Window), "Counts_Label")->text(),
             QStringLiteral("2 differences: 1 content, 1 encoding"));
    QCOMPARE(Window->CurrentComparisonRow(), 1);
    QVERIFY(LabelOf(*StatusBarOf(*Window), "Current_Label")
                ->text()
                .contains(QStringLiteral("encoding")));
    QCOMPARE(Coloured(RightGridOf(*Window)), (TColoured{2, 8}));
    // The row with equal content encoded differently is closed: its difference is itself.
    QVERIFY(!ModelOf(*Window)->IsExpanded(VisibleOf(1)));
}

void CompareWindowTest::anOctetClickedSelectsItsElementsRow() {
    Open(HexA, HexB);
    // A click on an octet of B's BOOLEAN.
    ClickOctet(*RightGridOf(*Window), 10);
    QCOMPARE(Window->CurrentComparisonRow(), 3);
    QCOMPARE(Coloured(RightGridOf(*Window)), (TColoured{9, 11}));
    // An octet of the SEQUENCE's header selects the SEQUENCE.
    ClickOctet(*LeftGridOf(*Window), 1);
    QCOMPARE(Window->CurrentComparisonRow(), 0);
    QCOMPARE(Coloured(LeftGridOf(*Window)), (TColoured{0, 13}));
    QCOMPARE(Coloured(RightGridOf(*Window)), (TColoured{0, 13}));
}

void CompareWindowTest::theTreesScrollTogether() {
    // 300 INTEGERs, the last one changed: many more rows than the trees show.
    std::string a = "3082 0384", b;
    for (int i = 0; i < 300; ++i)
        a += "020101";
    b = a;
    b[b.size() - 1] = '2';
    Open(a, b);
    QScrollBar* left = LeftTreeOf(*Window)->verticalScrollBar();
    QScrollBar* right = RightTreeOf(*Window)->verticalScrollBar();
    QVERIFY(left->maximum() > 20);
    QCOMPARE(right->value(), left->value());
    left->setValue(20);
    QCOMPARE(right->value(), 20);
    right->setValue(7);
    QCOMPARE(left->value(), 7);
    QCOMPARE(LeftTreeOf(*Window)->indexAt(QPoint(5, 5)).row(),
             RightTreeOf(*Window)->indexAt(QPoint(5, 5)).row());
}

void CompareWindowTest::expandAllAndBackToTheDifferences() {
    Open("300A 3003020105 3003020106", "300A 3003020105 3003020107");
    QCOMPARE(ModelOf(*Window)->rowCount(), 4);
    QCOMPARE(Window->CurrentComparisonRow(), 4);
    QTest::mouseClick(ButtonOf(*Top_PanelOf(*Window), "Expand_TB"), Qt::LeftButton);
    QCOMPARE(ModelOf(*Window)->rowCount(), 5);
    QCOMPARE(Window->CurrentComparisonRow(), 4);
    // Inside a subtree that closes, its row becomes current.
    Window->SelectComparisonRow(2);
    QTest::mouseClick(ButtonOf(*Top_PanelOf(*Window), "Differences_TB"), Qt::LeftButton);
    QCOMPARE(ModelOf(*Window)->rowCount(), 4);
    QCOMPARE(Window->CurrentComparisonRow(), 1);
}

void CompareWindowTest::expandButtonAndKeys() {
    Open("300A 3003020105 3003020106", "300A 3003020105 3003020107");
    TCompareTreeView* tree = RightTreeOf(*Window);
    const QModelIndex closed = ModelOf(*Window)->index(1, CmpRightName);
    const QRect button = TCompareDelegate::ButtonRect(tree->visualRect(closed),
                                                      closed.data(CompareDepthRole).toInt());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, button.center());
    QCOMPARE(ModelOf(*Window)->rowCount(), 5);
    QVERIFY(ModelOf(*Window)->IsExpanded(1));
    // Left on the top row closes everything; the current row inside takes it over.
    Window->SelectComparisonRow(2);
    tree->FocusRow(0);
    QTest::keyClick(tree, Qt::Key_Left);
    QCOMPARE(ModelOf(*Window)->rowCount(), 1);
    QTest::keyClick(tree, Qt::Key_Right);
    QCOMPARE(ModelOf(*Window)->rowCount(), 5);
    // F7 opens what hides the next difference.
    QTest::keyClick(tree, Qt::Key_Left);
    QTest::keyClick(tree, Qt::Key_F7);
    QCOMPARE(Window->CurrentComparisonRow(), 4);
    QCOMPARE(Coloured(LeftGridOf(*Window)), (TColoured{9, 11}));
}

void CompareWindowTest::equalPduHasNoDifferenceToGoTo() {
    Open(HexA, HexA);
    QCOMPARE(LabelOf(*StatusBarOf(*Window), "Counts_Label")->text(),
             QStringLiteral("No differences"));
    QCOMPARE(ModelOf(*Window)->rowCount(), 1);
    QCOMPARE(Window->CurrentComparisonRow(), 0);
    QTest::keyClick(LeftTreeOf(*Window), Qt::Key_F7);
    QCOMPARE(Window->CurrentComparisonRow(), 0);
    QCOMPARE(Coloured(LeftGridOf(*Window)), (TColoured{0, 13}));
}

// The trees lay out no nested rows, so a pair 100,000 levels deep opens at its difference
// at the bottom, collapses, expands whole and paints.
void CompareWindowTest::hundredThousandDeep() {
    constexpr int Depth = 100000;
    Open(DeepPdu(Depth, "05"), DeepPdu(Depth, "06"));
    QCOMPARE(ModelOf(*Window)->rowCount(), Depth + 1);
    QCOMPARE(Window->CurrentComparisonRow(), Depth);
    const int64_t integer = int64_t(Depth) * 2;
    QCOMPARE(Coloured(LeftGridOf(*Window)), (TColoured{integer, integer + 2}));
    QCOMPARE(Coloured(RightGridOf(*Window)), (TColoured{integer, integer + 2}));
    LeftTreeOf(*Window)->FocusRow(0);
    QTest::keyClick(LeftTreeOf(*Window), Qt::Key_Left);
    QCOMPARE(ModelOf(*Window)->rowCount(), 1);
    QTest::mouseClick(ButtonOf(*Top_PanelOf(*Window), "Expand_TB"), Qt::LeftButton);
    QCOMPARE(ModelOf(*Window)->rowCount(), Depth + 1);
    QTest::keyClick(LeftTreeOf(*Window), Qt::Key_End);
    QCOMPARE(Window->CurrentComparisonRow(), Depth);
    QVERIFY(!Window->grab().isNull());
}

// Two certificates: B's issuer and subject have an organization more, its validity and its
// keyUsage differ, and each is signed anew. Each side's elements are named by its own fields
// (B's stand 19 and 38 octets later); the signature's INTEGERs, inside a BIT STRING that the
// type does not open, are named by the BIT STRING's path and their structure below it.
void CompareWindowTest::certificatesByTheirFields() {
    Open(PemHex(DIFF_DIR "/keyusage-a.pem"), PemHex(DIFF_DIR "/keyusage-c.pem"));
    QLabel* current = LabelOf(*StatusBarOf(*Window), "Current_Label");
    QCOMPARE(current->text(),
             QStringLiteral("Difference 1 of 7, only in B: tbsCertificate.issuer.rdnSequence[0]"));
    for (int k = 0; k < 4; ++k)
        QTest::keyClick(LeftTreeOf(*Window), Qt::Key_F7);
    QCOMPARE(current->text(), QStringLiteral("Difference 5 of 7, changed: "
                                             "tbsCertificate.extensions[3].extnValue/KeyUsage"));
    const int32_t bits = Window->CurrentComparisonRow();
    const TCompareRows& rows = ModelOf(*Window)->Rows();
    const int32_t holder = rows.Parent(bits), extension = rows.Parent(holder);
    const auto fields = [this](int32_t row, int column) {
        return ModelOf(*Window)->CellText(row, column);
    };
    QCOMPARE(fields(bits, CmpLeftField), QStringLiteral("KeyUsage"));
    QCOMPARE(fields(bits, CmpRightField), QStringLiteral("KeyUsage"));
    QCOMPARE(fields(holder, CmpRightField), QStringLiteral("extnValue"));
    QCOMPARE(fields(extension, CmpLeftField), QStringLiteral("[3]"));
    QCOMPARE(fields(0, CmpLeftField), QStringLiteral("Certificate"));
    QCOMPARE(fields(1, CmpRightField), QStringLiteral("tbsCertificate"));
    QCOMPARE(fields(bits, CmpRightPos), QStringLiteral("340"));
    // An opened content can be closed and opened as a constructed element can.
    QVERIFY(
        ModelOf(*Window)->ShowsExpandBox(ModelOf(*Window)->index(VisibleOf(holder), CmpRightName)));
    QTest::keyClick(LeftTreeOf(*Window), Qt::Key_F7);
    QCOMPARE(
        current->text(),
        QStringLiteral("Difference 6 of 7, changed: signatureValue / SEQUENCE[0] / INTEGER[0]"));
    QCOMPARE(fields(Window->CurrentComparisonRow(), CmpLeftField), QString());

    // The list of differences, the current one marked; a click goes to another.
    QTest::keyClick(LeftTreeOf(*Window), Qt::Key_F7, Qt::ControlModifier);
    auto* list = Window->findChild<QListWidget*>(QStringLiteral("Differences_List"));
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->count(), 7);
    QCOMPARE(list->item(0)->text(),
             QStringLiteral("1  only in B  tbsCertificate.issuer.rdnSequence[0]"));
    QCOMPARE(list->item(1)->text(),
             QStringLiteral("2  changed  tbsCertificate.validity.notBefore.utcTime"));
    QCOMPARE(list->item(4)->text(),
             QStringLiteral("5  changed  tbsCertificate.extensions[3].extnValue/KeyUsage"));
    QCOMPARE(list->item(6)->text(),
             QStringLiteral("7  changed  signatureValue / SEQUENCE[0] / INTEGER[1]"));
    QCOMPARE(list->currentRow(), 5);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(4)).center());
    QCOMPARE(Window->CurrentComparisonRow(), bits);
    QCOMPARE(list->currentRow(), 4);

    // The window follows the program's modules: with the automatic pick off, every name is
    // structural.
    UserModules().SetAutoPick(false);
    QCOMPARE(current->text(), QStringLiteral("Difference 5 of 7, changed: SEQUENCE[0] / "
                                             "SEQUENCE[0] / CONTEXT_3[7] / SEQUENCE[0] / "
                                             "SEQUENCE[3] / OCTETSTRING[2] / BITSTRING[0]"));
    QCOMPARE(fields(bits, CmpLeftField), QString());
    QCOMPARE(list->item(0)->text(),
             QStringLiteral("1  only in B  SEQUENCE[0] / SEQUENCE[0] / SEQUENCE[3] / SET[0]"));
    UserModules().SetAutoPick(true);
    QCOMPARE(fields(bits, CmpLeftField), QStringLiteral("KeyUsage"));
}

// The header's column menu shows and hides the Field column on both sides.
void CompareWindowTest::theFieldColumnHides() {
    Open(PemHex(DIFF_DIR "/keyusage-a.pem"), PemHex(DIFF_DIR "/keyusage-c.pem"));
    auto* menu = Window->findChild<QMenu*>(QStringLiteral("Column_Menu"));
    QVERIFY(menu);
    auto* field = menu->findChild<QAction*>(QStringLiteral("pmiField"));
    QVERIFY(field && field->isChecked());
    QVERIFY(!LeftTreeOf(*Window)->header()->isSectionHidden(CmpLeftField));
    QVERIFY(!RightTreeOf(*Window)->header()->isSectionHidden(CmpRightField));
    field->trigger();
    QVERIFY(LeftTreeOf(*Window)->header()->isSectionHidden(CmpLeftField));
    QVERIFY(RightTreeOf(*Window)->header()->isSectionHidden(CmpRightField));
    QVERIFY(!RightTreeOf(*Window)->header()->isSectionHidden(CmpRightPos));
    field->trigger();
    QVERIFY(!LeftTreeOf(*Window)->header()->isSectionHidden(CmpLeftField));
    QVERIFY(!RightTreeOf(*Window)->header()->isSectionHidden(CmpRightField));
}

// The Field column is as wide as the names it shows, and without names only as wide as its
// header, which leaves Value the room.
void CompareWindowTest::theFieldColumnFitsItsNames() {
    Open(PemHex(DIFF_DIR "/keyusage-a.pem"), PemHex(DIFF_DIR "/keyusage-c.pem"));
    QTest::mouseClick(ButtonOf(*Top_PanelOf(*Window), "Expand_TB"), Qt::LeftButton);
    const QFontMetrics metrics(LeftTreeOf(*Window)->font());
    const int longest = metrics.horizontalAdvance(QStringLiteral("parameters / namedCurve"));
    for (TCompareTreeView* tree : {LeftTreeOf(*Window), RightTreeOf(*Window)}) {
        const int field = tree->NameColumn() + CmpLeftField;
        QVERIFY2(tree->header()->sectionSize(field) >= longest,
                 qPrintable(QString::number(tree->header()->sectionSize(field))));
    }
    const int value = LeftTreeOf(*Window)->header()->sectionSize(CmpLeftValue);
    UserModules().SetAutoPick(false);
    QVERIFY(LeftTreeOf(*Window)->header()->sectionSize(CmpLeftField) < 60);
    QVERIFY(LeftTreeOf(*Window)->header()->sectionSize(CmpLeftValue) > value + 80);
    UserModules().SetAutoPick(true);
    QVERIFY(LeftTreeOf(*Window)->header()->sectionSize(CmpLeftField) >= longest);
}

QTEST_MAIN(CompareWindowTest)
#include "CompareWindow_test.moc"
