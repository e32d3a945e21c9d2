// The flat tree view's toggling, on both models it serves: the result tree's and the
// compare window's. Keys, expand boxes and double-clicks expand and collapse rows; a
// collapse that takes the current row away hands it to the collapsed row.
#include "CompareModel.h"
#include "CompareTreeView.h"
#include "ResultModel.h"
#include "ResultTree.h"
#include "ResultTreeView.h"
#include "ViewerTestDocs.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// SEQUENCE { SEQUENCE { INTEGER, SEQUENCE { NULL } } }: five rows, depths 0 1 2 2 3.
const char* const Pdu = "3009300702010530020500";
// Differs from Pdu in the INTEGER's value alone, 06 for 05. The structure is the same, so the
// compare window also has five rows and one table of cases fits both models.
const char* const ChangedPdu = "3009300702010630020500";

} // namespace

// A case is a string of steps that Run() plays on the view built by Show(). Both work through the
// base types TFlatTreeModel and TFlatTreeView, so the same steps and expected rows apply to either
// model.
class FlatTreeViewTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void toggling_data();
    void toggling();

private:
    // A view of the PDU over the model a window gives it, every row expanded.
    TFlatTreeView& Show(const QString& model);
    // Runs steps such as "focus 2; key Left; box 1; double 1; click 1" on the view.
    void Run(TFlatTreeView& view, const QString& steps);

    TResultTree Tree;
    std::unique_ptr<TComparedPair> Pair;
    std::unique_ptr<TFlatTreeModel> Model;
    std::unique_ptr<TFlatTreeView> View;
};

// Takes things down in the reverse order of use: the view refers to the model, and the model to
// the pair or the tree.
void FlatTreeViewTest::cleanup() {
    View.reset();
    Model.reset();
    Pair.reset();
    Tree.Clear();
}

TFlatTreeView& FlatTreeViewTest::Show(const QString& model) {
    if (model == QLatin1String("result")) {
        LoadTree(Tree, QLatin1String(Pdu));
        auto result = std::make_unique<TResultModel>();
        auto view = std::make_unique<TResultTreeView>();
        view->SetResultModel(result.get());
        result->SetTree(&Tree);
        result->ExpandAll();
        // Moving a unique_ptr does not move the object, so the raw pointer the view was given
        // stays valid. The concrete types are needed up to here, for the setters that the base
        // types are not used for.
        Model = std::move(result);
        View = std::move(view);
    } else {
        // Kept in a member because the model is built on it and goes on being used after this
        // method returns.
        Pair = std::make_unique<TComparedPair>(Pdu, QStringLiteral("a"), ChangedPdu,
                                               QStringLiteral("b"));
        auto compare = std::make_unique<TCompareModel>(*Pair);
        auto view = std::make_unique<TCompareTreeView>(TCompareSide::Right);
        view->SetCompareModel(compare.get());
        compare->ExpandAll();
        Model = std::move(compare);
        View = std::move(view);
    }
    View->resize(700, 300);
    View->show();
    // A warning and not QVERIFY, which returns without a value and so cannot stand in a function
    // that returns a reference.
    if (!QTest::qWaitForWindowExposed(View.get())) qWarning("view not exposed");
    View->setFocus();
    return *View;
}

// Steps are parted by semicolons, and each consists of a verb and one argument. Row numbers mean
// the rows visible when the step runs, not those at the start. A verb other than key, focus, box
// or double counts as a plain click.
void FlatTreeViewTest::Run(TFlatTreeView& view, const QString& steps) {
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = step.trimmed().split(QLatin1Char(' '));
        const QString& what = words[0];
        if (what == QLatin1String("key")) {
            // Qt's own enum names are looked up: "key Left" becomes Key_Left. The argument must
            // therefore be spelled as in Qt::Key.
            const QByteArray name = "Key_" + words[1].toLatin1();
            QTest::keyClick(&view, static_cast<Qt::Key>(keys.keyToValue(name.constData())));
            continue;
        }
        const int row = words[1].toInt();
        if (what == QLatin1String("focus")) {
            view.FocusRow(row);
            continue;
        }
        // Worked out anew in each step, as an earlier collapse may have moved the row. The box
        // position comes from the delegate, while the name lies depth + 1 indents and 24 pixels
        // in, for instance three indents for row 2 at depth 2.
        const QRect cell = view.visualRect(Model->index(row, view.TreeColumn()));
        const int depth = Model->RowDepth(row);
        const QPoint box = TFlatTreeDelegate::ButtonRect(cell, depth).center();
        const QPoint name(cell.left() + (depth + 1) * FlatTreeGeometry::Indent + 24,
                          cell.center().y());
        if (what == QLatin1String("box"))
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box);
        else if (what == QLatin1String("double"))
            QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, name);
        else
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, name);
    }
}

void FlatTreeViewTest::toggling_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("handedOver"); // CurrentRowMoved for a current row collapsed away
    struct TCase {
        const char* Name;
        const char* Steps;
        int Rows;
        int Current;
        int HandedOver;
    };
    // Collapsing row 1 hides rows 2 to 4 and leaves 2 rows; collapsing row 3 hides just the NULL
    // and leaves 4. In "focus 4; box 1" the current row is among the hidden ones, so row 1 takes
    // over with one signal. Toggling by box or double-click otherwise leaves the current row
    // alone, but a click at the box position of a leaf selects it like a click on the name.
    const TCase cases[] = {
        {"Left collapses the current row", "focus 1; key Left", 2, 1, 0},
        {"Right expands it again", "focus 1; key Left; key Right", 5, 1, 0},
        {"Minus collapses as Left does", "focus 0; key Minus", 1, 0, 0},
        {"Plus expands as Right does", "focus 0; key Minus; key Plus", 5, 0, 0},
        {"Left on a leaf stays there", "focus 2; key Left", 5, 2, 0},
        {"Right on an expanded row stays there", "focus 1; key Right", 5, 1, 0},
        {"Down moves as a tree view moves", "focus 3; key Down", 5, 4, 0},
        {"the box collapses and expands", "focus 0; box 3; box 3", 5, 0, 0},
        {"the box of a deeper row", "focus 0; box 3", 4, 0, 0},
        {"the box hands the current row over", "focus 4; box 1", 2, 1, 1},
        {"a double-click toggles", "focus 0; double 1", 2, 0, 0},
        {"a double-click hands the current row over", "focus 2; double 1", 2, 1, 1},
        {"a click on a name only selects", "focus 0; click 3", 5, 3, 0},
        {"a leaf has no box to click", "focus 0; box 2", 5, 2, 0},
    };
    // Every case runs on both models, 28 rows in all, and the model's name in the row title tells
    // which one failed.
    for (const char* model : {"result", "compare"})
        for (const TCase& c : cases)
            QTest::addRow("%s: %s", model, c.Name)
                << QString::fromLatin1(model) << QString::fromLatin1(c.Steps) << c.Rows << c.Current
                << c.HandedOver;
}

void FlatTreeViewTest::toggling() {
    QFETCH(QString, model);
    QFETCH(QString, steps);
    QFETCH(int, rows);
    QFETCH(int, current);
    QFETCH(int, handedOver);
    TFlatTreeView& view = Show(model);
    // The expected counts assume that all five rows are visible before the first step.
    QCOMPARE(Model->rowCount(), 5);
    // Created after Show(), so signals sent while the view was being set up are not counted.
    QSignalSpy moved(&view, &TFlatTreeView::CurrentRowMoved);
    Run(view, steps);
    QCOMPARE(Model->rowCount(), rows);
    QCOMPARE(view.currentIndex().row(), current);
    // Current and selected row are separate things in Qt, so both are checked: after a row has
    // been collapsed away, exactly one row may be selected and it must be the current one.
    const QModelIndexList selected = view.selectionModel()->selectedRows(view.TreeColumn());
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected[0].row(), current);
    // The result tree also tells of keys that move the current row; the compare trees
    // follow their selection model instead.
    if (model == QLatin1String("compare") || !steps.contains(QLatin1String("key")))
        QCOMPARE(moved.count(), handedOver);
}

QTEST_MAIN(FlatTreeViewTest)
#include "FlatTreeView_test.moc"
