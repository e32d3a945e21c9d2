// The flat item model over the result rows: texts and looks per role,
// expanding and collapsing as row ranges, building on expand, octet selection,
// and a document nested 100,000 levels deep.
#include "ResultModel.h"

#include "Asn1Ber.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// Runs the real decoder, so the trees in these tests are loaded from the XML it writes. QVERIFY
// cannot be used here, because it leaves a function with a plain return and this one returns a
// value. qFatal ends the whole program instead.
std::string Decoded(const std::string& hex) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex, document)) qFatal("decoding failed");
    return document;
}

// SAMPLES_DIR has to be a string literal set by the build, since it is joined to the file name by
// placing the two literals side by side.
std::string Certificate() {
    QFile file(SAMPLES_DIR "/certificate.hex");
    if (!file.open(QIODevice::ReadOnly)) qFatal("sample missing");
    return file.readAll().toStdString();
}

// With IniTree true the whole tree is built at load. With false the top-level rows come unbuilt,
// and their child rows are made only when a row is expanded or an octet inside it is selected.
TResultTreeOptions Options(bool iniTree = true) {
    TResultTreeOptions o;
    o.IniTree = iniTree;
    return o;
}

// The visible nodes as a tree view would list them: pre-order, below
// expanded rows only.
std::vector<int32_t> ExpectedVisible(const TResultTree& tree, const TResultModel& model) {
    // Works from the tree's links and the model's expanded flags, without reading the model's row
    // order, so it can be compared with VisibleNodes. The walk starts at node 0 without asking
    // whether it exists, so the tree must have at least one row. It uses a loop and parent links,
    // not recursion.
    std::vector<int32_t> out;
    for (int32_t n = 0; n >= 0;) {
        out.push_back(n);
        const int row = model.RowOfNode(n);
        // A node is entered only if its row is visible, expanded and has child rows. An unbuilt
        // row has a child count of 0 and is stepped over like a leaf. For a node with children
        // NextNode gives the first child.
        if (row >= 0 && model.IsExpanded(row) && tree.Row(n).ChildCount > 0) {
            n = tree.NextNode(n);
            continue;
        }
        // Skip the subtree: on to the next sibling of n or of an ancestor.
        int32_t next = -1;
        // Climbs from n towards the root until some node has a next sibling. Siblings are numbered
        // one after the other, so that sibling is a + 1. If no ancestor has one, next stays -1 and
        // the outer loop ends.
        for (int32_t a = n; a >= 0; a = tree.Row(a).Parent)
            if (tree.HasNextSibling(a)) {
                next = a + 1;
                break;
            }
        n = next;
    }
    return out;
}

// Reads the order that the model itself reports, row by row from the top, as the counterpart of
// ExpectedVisible.
std::vector<int32_t> VisibleNodes(const TResultModel& model) {
    std::vector<int32_t> out;
    for (int r = 0; r < model.rowCount(); ++r)
        out.push_back(model.NodeAt(r));
    return out;
}

QVariant Data(const TResultModel& model, int row, int column, int role) {
    return model.data(model.index(row, column), role);
}

// Nests SEQUENCEs of indefinite length: the openings come first, then as many end-of-contents
// markers. Depth 2 gives 3080 3080 0000 0000. A level costs 8 hex digits, which is what the
// reserve counts on.
std::string DeepHex(int depth) {
    std::string hex;
    hex.reserve(static_cast<size_t>(depth) * 8);
    for (int i = 0; i < depth; ++i)
        hex += "3080";
    for (int i = 0; i < depth; ++i)
        hex += "0000";
    return hex;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is
// not a test of its own: it fills the table for the slot of the same name, which then runs once
// per table row.
class ResultModelTest : public QObject {
    Q_OBJECT
private slots:
    void cellsOfWorkedExample();
    void headers();
    void looks();
    void encapsulatedRowLooks_data();
    void encapsulatedRowLooks();
    void rowImages();
    void expandAndCollapse();
    void expandKeepsNestedState();
    void unbuiltRowBuildsOnExpand();
    void focusedRowFollowsRows();
    void focusWhenARowExpands_data();
    void focusWhenARowExpands();
    void randomExpandCollapse();
    void selectElementAtByteRevealsRow();
    void deepDocument();
    void emptyAndNoTree();
};

// The five octets are a SEQUENCE with 3 content octets at position 0 and an INTEGER 5 at position
// 2. That gives the texts 0.0 and 3.0 for the first row, and 2.0, 1.0 and 05 for the second.
void ResultModelTest::cellsOfWorkedExample() {
    // The tree is declared before the model, which works on it through a pointer, so the model is
    // destroyed first.
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3003020105"), Options()), TLoadStatus::Ok);
    TResultModel model;
    // The tester checks the model's answers whenever the model signals a change. It is attached
    // before SetTree so that it also watches the tree being set.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetTree(&tree);
    model.ExpandAll();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 8);
    const QStringList seq{"UNIVERSAL_CONSTRUCTED_SEQUENCE", "0.0", "3.0", " ", "0001", " "};
    const QStringList integer{"UNIVERSAL_PRIMITIVE_INTEGER", "2.0", "1.0", "05", "", " (5)"};
    // Compares the first six of the eight columns. The last two, Field and Type, are checked by
    // their headings in headers().
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(Data(model, 0, c, Qt::DisplayRole).toString(), seq[c]);
        QCOMPARE(Data(model, 1, c, Qt::DisplayRole).toString(), integer[c]);
    }
    QCOMPARE(Data(model, 0, 0, ResultDepthRole).toInt(), 0);
    QCOMPARE(Data(model, 1, 0, ResultDepthRole).toInt(), 1);
    QCOMPARE(Data(model, 0, 0, ResultHasChildrenRole).toBool(), true);
    QCOMPARE(Data(model, 1, 0, ResultHasChildrenRole).toBool(), false);
    QCOMPARE(Data(model, 0, 0, ResultExpandedRole).toBool(), true);
    QCOMPARE(Data(model, 1, 0, ResultNodeRole).toInt(), 1);
    QCOMPARE(Data(model, 0, 0, ResultHasNextSiblingRole).toBool(), false);
    // The model is flat: an index has neither children nor a parent, and nesting shows only
    // through ResultDepthRole. Row 1 is the child of row 0 in the tree, yet its index has no
    // parent.
    QVERIFY(!model.index(0, 0, model.index(0, 0)).isValid());
    QVERIFY(!model.parent(model.index(1, 0)).isValid());
}

// The headings do not depend on a tree, so none is set. A column past the last and the vertical
// header both give an invalid value.
void ResultModelTest::headers() {
    TResultModel model;
    const QStringList texts{"Parameter", "Pos",         "Len",   "Value",
                            "No",        "Description", "Field", "Type"};
    for (int c = 0; c < 8; ++c)
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), texts[c]);
    const QFont font = qvariant_cast<QFont>(model.headerData(0, Qt::Horizontal, Qt::FontRole));
    QVERIFY(font.bold());
    QCOMPARE(font.pixelSize(), 11);
    QCOMPARE(font.family(), QString("Arial"));
    QCOMPARE(qvariant_cast<QColor>(model.headerData(0, Qt::Horizontal, Qt::ForegroundRole)),
             QColor(0, 0, 128));
    QVERIFY(!model.headerData(8, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
}

void ResultModelTest::looks() {
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3003020105"), Options()), TLoadStatus::Ok);
    TResultModel model;
    model.SetTree(&tree);
    model.ExpandAll();
    // Reads the text colour of one cell. An invalid value would turn into an invalid QColor and
    // fail the comparison.
    auto colour = [&](int row, int column) {
        return qvariant_cast<QColor>(Data(model, row, column, Qt::ForegroundRole));
    };
    const QColor maroon(128, 0, 0), navy(0, 0, 128), gray(128, 128, 128);
    // The name column tells the two kinds apart: the constructed SEQUENCE is maroon, the primitive
    // INTEGER navy.
    QCOMPARE(colour(0, ColParameter), maroon);
    QCOMPARE(colour(1, ColParameter), navy);
    QCOMPARE(colour(1, ColPos), gray);
    QCOMPARE(colour(1, ColLen), gray);
    QCOMPARE(colour(1, ColValue), navy);
    QCOMPARE(colour(1, ColNo), navy);
    QCOMPARE(colour(1, ColDescription), navy);
    const QFont font = qvariant_cast<QFont>(Data(model, 1, ColValue, Qt::FontRole));
    QCOMPARE(font.family(), QString("Courier New"));
    QCOMPARE(font.pointSize(), 8);

    // Without focus a row has no background value at all, which leaves the painting to the view.
    // After SetFocusedRow(1) the six cells of row 1 have the highlight and row 0 still has none.
    QVERIFY(!Data(model, 1, 0, Qt::BackgroundRole).isValid());
    model.SetFocusedRow(1);
    for (int c = 0; c < 6; ++c)
        QCOMPARE(qvariant_cast<QColor>(Data(model, 1, c, Qt::BackgroundRole)),
                 QColor(255, 240, 202));
    QVERIFY(!Data(model, 0, 0, Qt::BackgroundRole).isValid());
}

// The columns other than the name have the same colours as the ordinary INTEGER row in looks(), so
// only the Parameter entry sets an encapsulated row apart.
void ResultModelTest::encapsulatedRowLooks_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("rgb");
    QTest::newRow("Parameter: teal") << int(ColParameter) << QColor(0, 128, 128);
    QTest::newRow("Pos: gray") << int(ColPos) << QColor(128, 128, 128);
    QTest::newRow("Len: gray") << int(ColLen) << QColor(128, 128, 128);
    QTest::newRow("Value: navy") << int(ColValue) << QColor(0, 0, 128);
    QTest::newRow("Description: navy") << int(ColDescription) << QColor(0, 0, 128);
    QTest::newRow("No: navy") << int(ColNo) << QColor(0, 0, 128);
}

// A row of the BER inside an OCTET STRING is teal in its name only.
void ResultModelTest::encapsulatedRowLooks() {
    QFETCH(int, column);
    QFETCH(QColor, rgb);
    TResultTree tree;
    // A SEQUENCE of an OCTET STRING that holds the INTEGER 7: rows SEQUENCE, OCTET STRING,
    // INTEGER (inside the OCTET STRING).
    QCOMPARE(tree.LoadText(Decoded("3005 0403 020107"), Options()), TLoadStatus::Ok);
    TResultModel model;
    model.SetTree(&tree);
    model.ExpandAll();
    QCOMPARE(model.rowCount(), 3);
    // Makes sure that row 2 really is the INTEGER found inside the OCTET STRING. Without this
    // check the navy and gray cases could pass on an ordinary row.
    QVERIFY(tree.Row(model.NodeAt(2)).Encapsulated);
    QCOMPARE(qvariant_cast<QColor>(Data(model, 2, column, Qt::ForegroundRole)), rgb);
}

void ResultModelTest::rowImages() {
    // A constructed element without lenpos gets the other pair of images.
    const std::string doc = "<ASN1_BER_DECODER>\r\n<W pos=\"0.0\">\r\n<S pos=\"0.0\" lenpos=\"1\">"
                            "\r\n<I pos=\"2.0\" lenpos=\"3\">05</I>\r\n</S>\r\n</W>\r\n"
                            "</ASN1_BER_DECODER>\r\n";
    TResultTree tree;
    // The XML is written by hand and loaded without the decoder. W lacks lenpos and S has it, so
    // one document shows both pairs of images.
    QCOMPARE(tree.LoadText(doc, Options()), TLoadStatus::Ok);
    TResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetTree(&tree);
    auto image = [&](int row) { return Data(model, row, 0, ResultImageRole).toInt(); };
    QCOMPARE(image(0), int(ImageOtherClosed));
    // Opening a row changes its own image from closed to open. The child row that appears starts
    // with its closed image, and the leaf in row 2 has none.
    QVERIFY(model.Expand(0));
    QCOMPARE(image(0), int(ImageOtherOpen));
    QCOMPARE(image(1), int(ImageConstructedClosed));
    QVERIFY(model.Expand(1));
    QCOMPARE(image(1), int(ImageConstructedOpen));
    QCOMPARE(image(2), int(ImageNone));
    // The image belongs to the first column only, even in a row that has one.
    QCOMPARE(Data(model, 1, ColPos, ResultImageRole).toInt(), int(ImageNone));
    // The spy starts after the rows are expanded, so it counts only what SetShowImages sends: one
    // dataChanged signal in total, not one per row.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.SetShowImages(false);
    QCOMPARE(changed.count(), 1);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(image(r), int(ImageNone));
}

void ResultModelTest::expandAndCollapse() {
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3010 3006 020101 020102 020103 3102 0500"), Options()),
             TLoadStatus::Ok);
    TResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetTree(&tree);
    QCOMPARE(model.rowCount(), 1);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The outer SEQUENCE has three children, a SEQUENCE, an INTEGER and a SET. They arrive as one
    // insertion of rows 1 to 3 instead of three separate ones. Arguments 1 and 2 of the signal are
    // the first and last row.
    QVERIFY(model.Expand(0));
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted[0][1].toInt(), 1);
    QCOMPARE(inserted[0][2].toInt(), 3);
    QVERIFY(model.Expand(0)); // already expanded: nothing happens
    QCOMPARE(inserted.count(), 1);
    QVERIFY(model.Expand(2)); // a leaf: nothing happens
    QCOMPARE(model.rowCount(), 4);
    // Adds the two INTEGERs of the inner SEQUENCE at rows 2 and 3. The first of them lies behind
    // two headers of two octets each, hence position 4.0.
    QVERIFY(model.Expand(1));
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(Data(model, 2, ColPos, Qt::DisplayRole).toString(), QString("4.0"));
    // Collapsing takes out the whole visible subtree, nested rows included, as one removal of rows
    // 1 to 5.
    model.Collapse(0);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed[0][2].toInt(), 5);
    model.ExpandAll();
    QCOMPARE(model.rowCount(), 7);
    QCOMPARE(VisibleNodes(model), ExpectedVisible(tree, model));
    // CollapseAll also forgets the nested expansion, unlike Collapse. The next Toggle therefore
    // shows 4 rows, the top row and its direct children, and not the 7 seen before.
    model.CollapseAll();
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(!model.IsExpanded(0));
    QVERIFY(model.Toggle(0));
    QCOMPARE(model.rowCount(), 4);
    // Toggle returns true for a collapse too. Its result tells whether the call succeeded, not
    // whether the row is now open.
    QVERIFY(model.Toggle(0));
    QCOMPARE(model.rowCount(), 1);
}

void ResultModelTest::expandKeepsNestedState() {
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3010 3006 020101 020102 020103 3102 0500"), Options()),
             TLoadStatus::Ok);
    TResultModel model;
    model.SetTree(&tree);
    model.ExpandAll();
    // Fully expanded, the rows are SEQUENCE, SEQUENCE, INTEGER, INTEGER, INTEGER, SET, NULL, so
    // the SET is row 5. It has to be collapsed before row 0, because afterwards it has no row to
    // address.
    model.Collapse(5); // the SET
    model.Collapse(0);
    QVERIFY(model.Expand(0));
    // The inner SEQUENCE comes back expanded, the SET collapsed.
    QCOMPARE(model.rowCount(), 6);
    QVERIFY(model.IsExpanded(1));
    QVERIFY(!model.IsExpanded(5));
    QCOMPARE(VisibleNodes(model), ExpectedVisible(tree, model));
}

void ResultModelTest::unbuiltRowBuildsOnExpand() {
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3003020105 3003020106 020107"), Options(false)),
             TLoadStatus::Ok);
    TResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetTree(&tree);
    model.ExpandAll(); // unbuilt rows have no child rows to expand
    QCOMPARE(model.rowCount(), 3);
    // An unbuilt row that has content already claims children, so that a view can offer to expand
    // it, although the tree holds no child rows for it yet.
    QCOMPARE(Data(model, 1, 0, ResultHasChildrenRole).toBool(), true);
    QCOMPARE(Data(model, 2, 0, ResultHasChildrenRole).toBool(), false);
    QCOMPARE(Data(model, 1, ColLen, Qt::DisplayRole).toString(), QString());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Builds the second SEQUENCE only. The first stays unbuilt, so the work is done per row and
    // not for the document.
    QVERIFY(model.Expand(1));
    QVERIFY(tree.Row(1).ChildrenBuilt);
    QVERIFY(!tree.Row(0).ChildrenBuilt);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(Data(model, 2, 0, Qt::DisplayRole).toString(), QString("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(Data(model, 2, ColNo, Qt::DisplayRole).toString(), QString());
    QCOMPARE(Data(model, 1, ColLen, Qt::DisplayRole).toString(), QString("3.0"));
    // Building also fills in the row's own Len, from empty to 3.0. An insertion signal would not
    // make a view repaint row 1, so a dataChanged for that row is needed as well.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(changed[0][0].value<QModelIndex>().row(), 1);
    QCOMPARE(VisibleNodes(model), ExpectedVisible(tree, model));

    // A pos that does not convert in a subtree built late: reported, no rows.
    const std::string bad = "<ASN1_BER_DECODER>\r\n<S pos=\"0.0\">\r\n<I pos=\"x.0\">05</I>\r\n"
                            "</S>\r\n<T pos=\"3.0\">05</T>\r\n</ASN1_BER_DECODER>\r\n";
    QCOMPARE(tree.LoadText(bad, Options(false)), TLoadStatus::Ok);
    // The same tree object now has other rows. Setting it again makes the model start over from
    // them.
    model.SetTree(&tree);
    QSignalSpy failed(&model, &TResultModel::BuildFailed);
    // Loading was Ok because the bad pos is not met until the subtree is built. Expand then
    // returns false, sends BuildFailed once and adds no rows. The row stops claiming children, so
    // it is no longer offered for expanding.
    QVERIFY(!model.Expand(0));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(Data(model, 0, 0, ResultHasChildrenRole).toBool(), false);

    // The same failure met by an octet click, which builds the first row.
    QCOMPARE(tree.LoadText(bad, Options(false)), TLoadStatus::Ok);
    model.SetTree(&tree);
    QVERIFY(!model.SelectElementAtByte(3).Selection.Found);
    QCOMPARE(failed.count(), 2);
}

void ResultModelTest::focusedRowFollowsRows() {
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3006 3003020101 020102"), Options()), TLoadStatus::Ok);
    TResultModel model;
    model.SetTree(&tree);
    model.ExpandAll(); // SEQ, SEQ, INT, INT
    model.SetFocusedRow(3);
    // Removes row 2, which lies above the focused row 3. The focus moves up by one to stay on its
    // element, and the Expand below moves it back to 3.
    model.Collapse(1);
    QCOMPARE(model.FocusedRow(), 2);
    QCOMPARE(model.NodeAt(2), model.NodeAt(model.FocusedRow()));
    QVERIFY(model.Expand(1));
    QCOMPARE(model.FocusedRow(), 3);
    // When the focused row itself is removed, the focus is dropped and not passed on to the parent
    // row.
    model.SetFocusedRow(2); // inside a range that is removed
    model.Collapse(1);
    QCOMPARE(model.FocusedRow(), -1);
    // A row number past the end is not taken over as the focus.
    model.SetFocusedRow(99);
    QCOMPARE(model.FocusedRow(), -1);
}

void ResultModelTest::focusWhenARowExpands_data() {
    QTest::addColumn<bool>("innerCollapsed"); // else everything is collapsed
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("expanded");
    QTest::addColumn<int>("focusedAfter");
    // Rows when expanded: 0 SEQUENCE, 1 SEQUENCE, 2 INTEGER 1, 3 INTEGER 2.
    QTest::newRow("the top row expands under the focus") << false << 0 << 0 << 0;
    QTest::newRow("the focused inner row expands") << true << 1 << 1 << 1;
    QTest::newRow("a row below the focus expands") << true << 0 << 1 << 0;
    // With the inner SEQUENCE collapsed, INTEGER 2 is row 2. Expanding row 1 puts INTEGER 1 in at
    // row 2 and pushes the focused row to 3.
    QTest::newRow("a row above the focus expands") << true << 2 << 1 << 3;
}

// Expanding a row never moves the focus off its element.
void ResultModelTest::focusWhenARowExpands() {
    QFETCH(bool, innerCollapsed);
    QFETCH(int, focused);
    QFETCH(int, expanded);
    QFETCH(int, focusedAfter);
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3006 3003020101 020102"), Options()), TLoadStatus::Ok);
    TResultModel model;
    model.SetTree(&tree);
    model.ExpandAll();
    if (innerCollapsed)
        model.Collapse(1);
    else
        model.CollapseAll();
    model.SetFocusedRow(focused);
    // Node numbers stay the same while row numbers shift. The node noted before the expansion
    // therefore proves afterwards that the focus is still on the same element.
    const int32_t node = model.NodeAt(focused);
    QVERIFY(model.Expand(expanded));
    QCOMPARE(model.FocusedRow(), focusedAfter);
    QCOMPARE(model.NodeAt(model.FocusedRow()), node);
}

// Compares the model with ExpectedVisible after every one of 300 steps, which reaches mixes of
// nested states that the small tests do not.
void ResultModelTest::randomExpandCollapse() {
    std::string hex = Certificate();
    // Doubling the text puts two certificates next to each other at the top level, so that ranges
    // with a following top-level row are tested too.
    hex += hex; // two top-level rows
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded(hex), Options()), TLoadStatus::Ok);
    QVERIFY(tree.RowCount() > 50);
    TResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetTree(&tree);
    // The fixed seed gives the same steps in each run, so a failure can be repeated.
    QRandomGenerator random(20261215);
    for (int step = 0; step < 300; ++step) {
        // rowCount cannot drop to 0 here, because the top-level rows stay after CollapseAll. The
        // casts pick the unsigned overload of bounded.
        const int row = int(random.bounded(quint32(model.rowCount())));
        switch (random.bounded(8)) {
        case 0:
            model.ExpandAll();
            break;
        case 1:
            model.CollapseAll();
            break;
        case 2:
            // Reveals any node, visible or not, which expands the rows above it.
            model.RevealNode(int32_t(random.bounded(quint32(tree.RowCount()))));
            break;
        default:
            // Five of the eight numbers drawn, 3 to 7, end here. Toggle must return true for
            // leaves as well, since the row is picked blindly.
            QVERIFY(model.Toggle(row));
        }
        QCOMPARE(VisibleNodes(model), ExpectedVisible(tree, model));
    }
}

void ResultModelTest::selectElementAtByteRevealsRow() {
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3008 3003020101 020102 020103"), Options(false)),
             TLoadStatus::Ok);
    TResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetTree(&tree);
    QCOMPARE(model.rowCount(), 2);
    // Octets 0 and 2 start the two SEQUENCEs and octet 4 starts INTEGER 1, so octet 6 is its
    // content. Neither SEQUENCE has been expanded, so the call has to build and expand both before
    // the element has a row.
    const auto hit = model.SelectElementAtByte(6); // the content of INTEGER 1 inside two SEQUENCEs
    QVERIFY(hit.Selection.Found);
    QCOMPARE(hit.Row, 2);
    QCOMPARE(model.NodeAt(hit.Row), hit.Selection.SelectRow);
    QCOMPARE(Data(model, hit.Row, ColPos, Qt::DisplayRole).toString(), QString("4.0"));
    // The two top-level rows are joined by the two children of the first SEQUENCE and by INTEGER
    // 1.
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(VisibleNodes(model), ExpectedVisible(tree, model));

    // Octet 40 lies past the 13 octets of the document. The search still reports Found, but
    // without a row, so a caller has to check Row before using it.
    const auto gap = model.SelectElementAtByte(40);
    QVERIFY(gap.Selection.Found);
    QCOMPARE(gap.Row, -1);
    QCOMPARE(gap.Selection.Flags, 0x4000);
}

void ResultModelTest::deepDocument() {
    // Deep enough that code calling itself once per level would risk running out of stack. The
    // steps below take loading, expanding, collapsing, revealing and destroying through this
    // depth.
    const int depth = 100000;
    auto tree = std::make_unique<TResultTree>();
    QCOMPARE(tree->LoadText(Decoded(DeepHex(depth)), Options()), TLoadStatus::Ok);
    auto model = std::make_unique<TResultModel>();
    model->SetTree(tree.get());
    model->ExpandAll();
    QCOMPARE(model->rowCount(), depth);
    QCOMPARE(Data(*model, depth - 1, 0, ResultDepthRole).toInt(), depth - 1);
    // In a single chain every node has one child, so node number, row number and depth are the
    // same.
    QCOMPARE(model->RowOfNode(depth - 1), depth - 1);
    model->Collapse(0);
    QCOMPARE(model->rowCount(), 1);
    QVERIFY(model->Expand(0)); // the nested rows come back expanded
    QCOMPARE(model->rowCount(), depth);
    model->CollapseAll();
    QCOMPARE(model->rowCount(), 1);
    // Opens all the collapsed ancestors in one call and returns the row the node ends up in.
    QCOMPARE(model->RevealNode(depth - 1), depth - 1);
    QCOMPARE(model->rowCount(), depth);
    model->CollapseAll();
    // A level has a header of two octets, so the innermost starts at octet 199,998 and its length
    // octet is 199,999, which is 2 * depth - 1.
    const auto hit = model->SelectElementAtByte(2 * depth - 1);
    QCOMPARE(hit.Row, depth - 1);
    // Destroys both inside the test, so that a crash while taking down the deep tree is counted
    // here. The model goes first because it points to the tree.
    model.reset();
    tree.reset();
}

void ResultModelTest::emptyAndNoTree() {
    TResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    model.ExpandAll();
    model.CollapseAll();
    // Expanding with nothing to expand counts as success. In these tests false comes back only
    // when a build fails.
    QVERIFY(model.Expand(0));
    QCOMPARE(model.NodeAt(0), -1);
    QCOMPARE(model.RevealNode(0), -1);
    QVERIFY(!model.SelectElementAtByte(0).Selection.Found);
    QVERIFY(!model.data(model.index(0, 0)).isValid());
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded(""), Options()), TLoadStatus::Ok);
    // A loaded tree without rows has to behave like no tree: no rows and nothing found.
    model.SetTree(&tree);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.SelectElementAtByte(3).Selection.Found);
}

// A QCoreApplication is enough, as the tests read the model's values and open no window. The moc
// output is included after the class because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(ResultModelTest)
#include "ResultModel_test.moc"
