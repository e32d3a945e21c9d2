// The result tree view over its model, on its own: the columns and header it
// sets up, the column menu, the expand buttons and double-clicks, and rows
// built on demand.
#include "ResultTreeView.h"
#include "ResultTreeViewParts.h"

#include "ResultModel.h"
#include "ResultTree.h"
#include "ViewerTestDocs.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The tests drive a real view, mostly one set up by Show, which loads Tree from hex, connects
// Model and View, expands what is built and shows the window. They then click in the viewport,
// press keys or trigger menu items, and read the outcome from the model, the header and the
// signals. The model is a flat list of the visible rows, so expanding and collapsing show up as
// changes in rowCount. Two column tests use a local model and view without a tree. cleanup empties
// the shared members after each test function and data row.
class ResultTreeViewTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void columnsAndHeader();
    void columnMenu_data();
    void columnMenu();
    void descriptionOffAndTheHeaderMenu();
    void clearedColumnMenu();
    void expandButtonAndDoubleClickToggle();
    void unbuiltTopLevelRowsExpandOnDemand();
    void numberColumnsFitTheWidestNumber_data();
    void numberColumnsFitTheWidestNumber();
    void currentRowMoves_data();
    void currentRowMoves();

private:
    // A view over the document of a PDU with every built row expanded.
    TResultTreeView& Show(const QString& hex, bool iniTree = true);

    // View is given a raw pointer to Model, and Model one to Tree. Members are destroyed in
    // reverse order, so this declaration order lets each user go before what it points to.
    TResultTree Tree;
    std::unique_ptr<TResultModel> Model;
    std::unique_ptr<TResultTreeView> View;
};

// The view goes before its model and the model before the tree is cleared, so none of them is left
// pointing at released data. In tests that never call Show the pointers are null and the resets do
// nothing.
void ResultTreeViewTest::cleanup() {
    View.reset();
    Model.reset();
    Tree.Clear();
}

// With iniTree false the top-level rows stay unbuilt: they are listed, but have an empty Len and
// no child rows until one is expanded. The returned reference is valid until cleanup.
TResultTreeView& ResultTreeViewTest::Show(const QString& hex, bool iniTree) {
    LoadTree(Tree, hex, iniTree);
    Model = std::make_unique<TResultModel>();
    View = std::make_unique<TResultTreeView>();
    // The view is attached before the model gets its tree, so it is already connected when the
    // rows arrive.
    View->SetResultModel(Model.get());
    Model->SetTree(&Tree);
    View->MoveNoColumnFirst();
    View->ApplyColumnVisibility();
    Model->ExpandAll();
    // Row 0 becomes the focused row, which the colour check in columnsAndHeader relies on.
    View->FocusRow(0);
    View->resize(800, 350);
    View->show();
    // QVERIFY cannot be used here, since it returns without a value on failure; a warning has to
    // do.
    if (!QTest::qWaitForWindowExposed(View.get())) qWarning("view not exposed");
    return *View;
}

void ResultTreeViewTest::columnsAndHeader() {
    TResultTreeView& view = Show(QStringLiteral("3003020105"));
    QHeaderView* header = view.header();
    // logicalIndex takes a position on screen and gives the model's column. No is moved to the
    // front but hidden, so Parameter, at position 1, is the first column seen. The header texts
    // further down follow the model's order, where No is fifth.
    QCOMPARE(header->logicalIndex(0), int(ColNo));
    QVERIFY(header->isSectionHidden(ColNo));
    QCOMPARE(header->logicalIndex(1), int(ColParameter));
    QCOMPARE(header->sectionSize(ColParameter), 405);
    QCOMPARE(header->sectionSize(ColPos), 50);
    QCOMPARE(header->sectionSize(ColValue), 80);
    QCOMPARE(header->height(), 20);
    QVERIFY(header->font().bold());
    QCOMPARE(header->sectionResizeMode(ColDescription), QHeaderView::Stretch);
    QVERIFY(header->sectionsMovable());
    QStringList texts;
    for (int column = 0; column < ResultColumnCount; ++column)
        texts << Model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(texts, (QStringList{"Parameter", "Pos", "Len", "Value", "No", "Description"}));
    // Row 1 is the INTEGER 02 01 05. Its tag is at octet 2, counted from 0, and it has one content
    // octet, 05.
    QCOMPARE(Model->index(1, ColPos).data().toString(), QStringLiteral("2.0"));
    QCOMPARE(Model->index(1, ColLen).data().toString(), QStringLiteral("1.0"));
    QCOMPARE(Model->index(1, ColValue).data().toString(), QStringLiteral("05"));
    QVERIFY(!view.Delegate()->TreeImages()[0].isNull());

    // The tree paints the cream background, the focused row's background and
    // the maroon name of the SEQUENCE.
    const QImage image = view.viewport()->grab().toImage();
    // visualRect gives viewport coordinates, and the image is a grab of the viewport, so the
    // rectangles can be used on it directly.
    const QRect sequenceRow = view.visualRect(Model->index(0, ColPos));
    QCOMPARE(image.pixelColor(sequenceRow.right() - 1, sequenceRow.center().y()),
             QColor(255, 240, 202));
    const QRect integerRow = view.visualRect(Model->index(1, ColPos));
    QCOMPARE(image.pixelColor(integerRow.right() - 1, integerRow.center().y()),
             QColor(255, 251, 240));
    // This spot lies under the last row, so it shows the view's own background and not one painted
    // for a row.
    const QRect below(0, integerRow.bottom() + 10, 5, 5);
    QCOMPARE(image.pixelColor(below.topLeft()), QColor(255, 251, 240));
}

void ResultTreeViewTest::columnMenu_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("column");
    QTest::newRow("Pos") << "Pos" << int(ColPos);
    QTest::newRow("Length") << "Length" << int(ColLen);
    QTest::newRow("Description") << "Description" << int(ColDescription);
}

// Each item hides its column and shows it again, with its mark and the
// view's copy of the setting following.
void ResultTreeViewTest::columnMenu() {
    QFETCH(QString, item);
    QFETCH(int, column);
    TResultTreeView& view = Show(QStringLiteral("3003020105"));
    QHeaderView* header = view.header();
    QAction* action = nullptr;
    for (QAction* candidate : VSTMenuOf(view)->actions())
        if (candidate->text() == item) action = candidate;
    // The null check comes first, so a missing item fails the test here before it is used.
    QVERIFY(action && action->isCheckable() && action->isChecked());
    // The lambda asks the view again at each use, so both triggers are checked against the current
    // setting.
    const auto setting = [&] { return view.ShowsColumn(column); };
    action->trigger();
    QVERIFY(header->isSectionHidden(column));
    QVERIFY(!action->isChecked());
    QVERIFY(!setting());
    action->trigger();
    QVERIFY(!header->isSectionHidden(column));
    QVERIFY(action->isChecked());
    QVERIFY(setting());
    // Switching the other columns must not bring No into view.
    QVERIFY(header->isSectionHidden(ColNo));
}

// Without Description, Value takes the remaining width; with it again, Value
// is 80 wide and Description takes it. A right click on the header opens the
// menu.
void ResultTreeViewTest::descriptionOffAndTheHeaderMenu() {
    TResultModel model;
    TResultTreeView view;
    // A header has sections only once a model supplies columns, so this comes before the settings;
    // no tree is needed.
    view.SetResultModel(&model);
    // The first flag is for Pos and the third for Description. The header is checked after
    // ApplyColumnVisibility has put the settings into effect.
    view.SetColumnSettings(true, true, false);
    view.ApplyColumnVisibility();
    QHeaderView* header = view.header();
    QVERIFY(header->isSectionHidden(ColDescription));
    QCOMPARE(header->sectionResizeMode(ColValue), QHeaderView::Stretch);
    QVERIFY(!MenuItemOf(view, "pmiDescription")->isChecked());
    QVERIFY(MenuItemOf(view, "pmiPos")->isChecked());
    MenuItemOf(view, "pmiDescription")->trigger();
    QVERIFY(view.ShowsColumn(ColDescription));
    QCOMPARE(header->sectionResizeMode(ColDescription), QHeaderView::Stretch);
    QCOMPARE(header->sectionResizeMode(ColValue), QHeaderView::Interactive);
    QCOMPARE(header->sectionSize(ColValue), 80);

    view.resize(800, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(!VSTMenuOf(view)->isVisible());
    // Emitting the signal stands in for the right click. The menu has to open without blocking, or
    // the next check would not be reached while it is still visible.
    emit header->customContextMenuRequested(QPoint(30, 10));
    QVERIFY(VSTMenuOf(view)->isVisible());
    VSTMenuOf(view)->hide();
}

// With its menu emptied, the view must still apply column settings: the items can no longer be
// found, yet a false first flag hides Pos.
void ResultTreeViewTest::clearedColumnMenu() {
    TResultModel model;
    TResultTreeView view;
    view.SetResultModel(&model);
    view.ClearColumnMenu();
    QVERIFY(VSTMenuOf(view)->actions().isEmpty());
    QVERIFY(!MenuItemOf(view, "pmiPos"));
    view.SetColumnSettings(false, true, true);
    view.ApplyColumnVisibility(); // no marks left to set
    QVERIFY(view.header()->isSectionHidden(ColPos));
}

void ResultTreeViewTest::expandButtonAndDoubleClickToggle() {
    TResultTreeView& view = Show(QStringLiteral("3003020105"));
    const QModelIndex first = Model->index(0, ColParameter);
    // The root has depth 0. Row 0 does not move when its child goes or returns, so the same point
    // serves both clicks.
    const QPoint button = TResultTreeDelegate::ButtonRect(view.visualRect(first), 0).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, button);
    QCOMPARE(Model->rowCount(), 1);
    QVERIFY(!Model->IsExpanded(0));
    QCOMPARE(first.data(ResultImageRole).toInt(), int(ImageConstructedClosed));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, button);
    QCOMPARE(Model->rowCount(), 2);
    QCOMPARE(first.data(ResultImageRole).toInt(), int(ImageConstructedOpen));

    // The centre of the wide Parameter cell is well clear of the expand box, so the double-click
    // itself has to do the toggling.
    const QPoint name = view.visualRect(first).center();
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, name);
    QCOMPARE(Model->rowCount(), 1);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, name);
    QCOMPARE(Model->rowCount(), 2);
}

void ResultTreeViewTest::unbuiltTopLevelRowsExpandOnDemand() {
    TResultTreeView& view =
        Show(QStringLiteral("3003020105") + QStringLiteral("3003020106"), false);
    QCOMPARE(Model->rowCount(), 2);
    const QModelIndex second = Model->index(1, ColParameter);
    // The row must report children before they are built, or there would be no reason to offer an
    // expand box.
    QVERIFY(second.data(ResultHasChildrenRole).toBool());
    QCOMPARE(Model->index(1, ColLen).data().toString(), QString());
    const QPoint button = TResultTreeDelegate::ButtonRect(view.visualRect(second), 0).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, button);
    // Only the second SEQUENCE is built: its INTEGER becomes row 2, and the first one stays closed
    // at row 0.
    QCOMPARE(Model->rowCount(), 3);
    QCOMPARE(Model->index(2, ColValue).data().toString(), QStringLiteral("06"));
    QCOMPARE(Model->index(1, ColLen).data().toString(), QStringLiteral("3.0"));
}

void ResultTreeViewTest::numberColumnsFitTheWidestNumber_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<bool>("buildFirstRow"); // load unbuilt, then expand the first row
    QTest::addColumn<QString>("pos");
    QTest::addColumn<QString>("len");
    const QString sequence = QStringLiteral("3003020105");
    // The length 82 2775 is 10101 octets. With 4 header octets the SEQUENCE starts at 10105 and
    // its INTEGER at 10107, the widest Pos.
    QTest::newRow("five digits") << QStringLiteral("04822775") + Repeat("41", 10101) + sequence
                                 << false << "10107.0"
                                 << "10101.0";
    QTest::newRow("six digits") << QStringLiteral("04830186A0") + Repeat("41", 100000) + sequence
                                << false << "100007.0"
                                << "100000.0";
    // The first row's Len is a digit longer than any below it.
    QTest::newRow("six digits, built on expanding")
        << QStringLiteral("30830186A00483") + QStringLiteral("01869B") + Repeat("41", 99995) +
               sequence
        << true << "100007.0"
        << "100000.0";
}

// Pos and Len widen to the widest number of the rows built, at load and when
// rows are built by expanding, so no number is cut off.
void ResultTreeViewTest::numberColumnsFitTheWidestNumber() {
    QFETCH(QString, hex);
    QFETCH(bool, buildFirstRow);
    QFETCH(QString, pos);
    QFETCH(QString, len);
    TResultTreeView& view = Show(hex, !buildFirstRow);
    if (buildFirstRow) {
        // The long Len is not there yet, so the width set at load cannot have allowed for it;
        // Expand has to widen the column.
        QCOMPARE(Model->index(0, ColLen).data().toString(), QString());
        QVERIFY(Model->Expand(0));
    }
    const QFontMetrics metrics(TResultModel::TreeFont());
    QHeaderView* header = view.header();
    for (const auto& [column, widest] :
         {std::pair{int(ColPos), pos}, std::pair{int(ColLen), len}}) {
        // This guards the expected text: the longest number in the rows must have as many
        // characters, or the width check would prove nothing. Only the size is compared, not the
        // digits.
        int longest = 0;
        for (int row = 0; row < Model->rowCount(); ++row)
            longest = std::max<int>(longest, Model->index(row, column).data().toString().size());
        QCOMPARE(longest, widest.size());
        const int width = metrics.horizontalAdvance(widest) + 2 * ResultTreeGeometry::CellMargin;
        QVERIFY2(header->sectionSize(column) >= width, qPrintable(widest));
        // elidedText returns its input unchanged only when it fits, so this confirms that the room
        // between the margins is enough.
        QCOMPARE(
            metrics.elidedText(widest, Qt::ElideRight,
                               header->sectionSize(column) - 2 * ResultTreeGeometry::CellMargin),
            widest);
    }
}

void ResultTreeViewTest::currentRowMoves_data() {
    QTest::addColumn<int>("key");        // 0: a click on an expand box instead
    QTest::addColumn<int>("boxRow");     // the row whose box is clicked
    QTest::addColumn<int>("currentRow"); // after the move
    QTest::addColumn<int>("moves");      // CurrentRowMoved signals
    // SEQUENCE { SEQUENCE { INTEGER 5, SEQUENCE { NULL } } }, the INTEGER (row 2) current.
    QTest::newRow("Down") << int(Qt::Key_Down) << -1 << 3 << 1;
    QTest::newRow("Up") << int(Qt::Key_Up) << -1 << 1 << 1;
    QTest::newRow("Home") << int(Qt::Key_Home) << -1 << 0 << 1;
    QTest::newRow("End") << int(Qt::Key_End) << -1 << 4 << 1;
    // The five rows fit on one page, so the page keys reach the same rows as Home and End.
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << -1 << 0 << 1;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << -1 << 4 << 1;
    QTest::newRow("Right on a row without children") << int(Qt::Key_Right) << -1 << 2 << 0;
    // Collapsing row 1 removes the INTEGER's row, so the current row passes to the one that was
    // collapsed.
    QTest::newRow("box of the parent") << 0 << 1 << 1 << 1;
    QTest::newRow("box of the root") << 0 << 0 << 0 << 1;
    // Closing row 3 removes only the NULL beneath it. Row 2 stays current, so no move is told.
    QTest::newRow("box of a row below") << 0 << 3 << 2 << 0;
}

// A move of the current row by a key or by collapsing the row that held it is
// told; staying on the row is not.
void ResultTreeViewTest::currentRowMoves() {
    QFETCH(int, key);
    QFETCH(int, boxRow);
    QFETCH(int, currentRow);
    QFETCH(int, moves);
    TResultTreeView& view = Show(QStringLiteral("3009300702010530020500"));
    QCOMPARE(Model->rowCount(), 5);
    view.FocusRow(2);
    view.setFocus();
    // The spies start after FocusRow(2), so that setting the starting row is not counted.
    QSignalSpy moved(&view, &TResultTreeView::CurrentRowMoved);
    QSignalSpy clicked(&view, &TResultTreeView::TreeClicked);
    if (key != 0) {
        QTest::keyClick(&view, static_cast<Qt::Key>(key));
    } else {
        const QRect cell = view.visualRect(Model->index(boxRow, ColParameter));
        // The box shifts with the depth, so it is read for each row; row 3 lies two levels below
        // the root.
        const int depth = Model->index(boxRow, ColParameter).data(ResultDepthRole).toInt();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          TResultTreeDelegate::ButtonRect(cell, depth).center());
    }
    QCOMPARE(view.currentIndex().row(), currentRow);
    // The view's current row and the model's focused row must stay in step, whichever way the move
    // came about.
    QCOMPARE(Model->FocusedRow(), currentRow);
    QCOMPARE(moved.count(), moves);
    // Neither a key nor a click on an expand box counts as a click on the tree.
    QCOMPARE(clicked.count(), 0);
}

QTEST_MAIN(ResultTreeViewTest)
#include "ResultTreeView_test.moc"
