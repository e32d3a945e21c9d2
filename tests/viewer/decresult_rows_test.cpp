// The result window as its rows are selected: loading, clicks, keys, the
// expand box and Collapse All, the marked range, the grid scrolled to the
// element, the row menu.
#include "BarParts.h"
#include "ResultWindowFixture.h"

// Opens small PDUs or a certificate in a result window and checks that the tree, the hex grid, the
// value and info panes and the status bar agree on the selected element. A test opens a window
// through the fixture, moves the current row by mouse, key, button or search, and then compares
// the recorded highlight message with the grid's own state and the texts shown. The highlight's
// five numbers are start, cursor moved, identifier length with a flag for child rows, length
// octets and total length. Messages are cleared where a highlight left by the load could otherwise
// satisfy the check.
class ResultWindowRowsTest : public QObject, public TResultWindowFixture {
    Q_OBJECT
private slots:
    // Qt Test finds these slots by their lower-case names and runs them around each test function
    // and each of its data rows, so no window or recorded message is meant to carry over between
    // rows.
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void loadSelectsTheFirstRowAndHighlightsIt();
    void treeClickOnIntegerRow();
    void upAndDownKeysSelectRows();
    void everyMoveOfTheCurrentRowIsShown_data();
    void everyMoveOfTheCurrentRowIsShown();
    void selectingARowClearsTheMarkedRange_data();
    void selectingARowClearsTheMarkedRange();
    void selectedElementScrolledIntoTheGrid_data();
    void selectedElementScrolledIntoTheGrid();
    void expandAndCollapseAll();
    void rowMenuActsOnTheRowClicked();
};

// The load alone must leave the window in the state a click on row 0 would give; the other tests
// start from that state.
void ResultWindowRowsTest::loadSelectsTheFirstRowAndHighlightsIt() {
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105");
    QVERIFY(window.TestState().LoadSucceeded);
    QVERIFY(window.TestState().DocumentLoaded);
    QVERIFY(Messages->Entries.isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("ASN.1 Decoder Result (3) - 1.XML"));
    QCOMPARE(ModelOf(window)->rowCount(), 2);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_CONSTRUCTED_SEQUENCE"));
    QCOMPARE(VSTOf(window)->selectionModel()->selectedRows().size(), 1);
    // The SEQUENCE: start 0 with the cursor moved, identifier length 1 with the
    // child-rows flag, one length octet, five octets in all.
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{0, 1, 0x8001, 1, 5}));
    QCOMPARE(HexGrid_FrameOf(window)->Logic().HighlightStart, 0);
    QCOMPARE(HexGrid_FrameOf(window)->Logic().LastTotalLen, 5);
    // A constructed element has no value of its own, and in hex mode the pane then holds a single
    // blank, not an empty text.
    QCOMPARE(Value_MemoOf(*Text_PanelOf(window))->toPlainText(), QStringLiteral(" "));
    QCOMPARE(window.TestState().SelectedNo, 1u);
    const TResultTopBar& bar = *Top_PanelOf(window);
    QVERIFY(ButtonOf(bar, "XML_TB")->isEnabled());
    QVERIFY(ButtonOf(bar, "Web_TB")->isEnabled());
    QVERIFY(ButtonOf(bar, "Expand_TB")->isEnabled());
    QVERIFY(ButtonOf(bar, "Collapse_TB")->isEnabled());
    QVERIFY(VSTOf(window)->hasFocus());
}

// The INTEGER starts at octet 2 and has no children, so its highlight is {2, 1, 1, 1, 3}: the
// identifier length comes without the 0x8000 flag the SEQUENCE carries.
void ResultWindowRowsTest::treeClickOnIntegerRow() {
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105");
    const int integer = RowNamed(QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(integer, 1);
    // The load has already sent a highlight for row 0; with the list emptied, the one compared
    // below has to come from the click.
    Recorder.Messages.clear();
    ClickRow(integer);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{2, 1, 1, 1, 3}));
    QCOMPARE(HexGrid_FrameOf(window)->Logic().HighlightStart, 2);
    QVERIFY(HexGrid_FrameOf(window)->Logic().SegmentMode);
    QCOMPARE(Value_MemoOf(*Text_PanelOf(window))->toPlainText(), QStringLiteral("05"));
    const int32_t node = ModelOf(window)->NodeAt(integer);
    const std::string_view description =
        ResultElement::GetDescription(window.TestState().ResultTree.Row(node).Element);
    // A description of one blank stands for none, so more than one character is needed for the
    // pane comparison to mean anything.
    QVERIFY(description.size() > 1);
    QCOMPARE(AddInfo_MemoOf(*Text_PanelOf(window))->toPlainText(),
             QString::fromStdString(AddInfoText(description)));
    // The number in parentheses is the child count: 0 for the INTEGER, where the SEQUENCE above it
    // shows 1.
    QCOMPARE(Result_StatusBarOf(window)->PanelText(1), QStringLiteral("0001 - [1/1] - (0)"));
}

// Depends on the load having made row 0 current: Down then lands on the INTEGER and Up returns to
// the SEQUENCE, each with the same highlight as a click.
void ResultWindowRowsTest::upAndDownKeysSelectRows() {
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105");
    Recorder.Messages.clear();
    QTest::keyClick(VSTOf(window), Qt::Key_Down);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{2, 1, 1, 1, 3}));
    QCOMPARE(Value_MemoOf(*Text_PanelOf(window))->toPlainText(), QStringLiteral("05"));
    QTest::keyClick(VSTOf(window), Qt::Key_Up);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_CONSTRUCTED_SEQUENCE"));
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{0, 1, 0x8001, 1, 5}));
}

void ResultWindowRowsTest::everyMoveOfTheCurrentRowIsShown_data() {
    QTest::addColumn<QString>("move");
    // These texts choose the branch in the test, and the key names must also be in its map. A name
    // found in neither would look up key 0, move nothing and fail the check that the row changed.
    for (const char* move : {"click", "expand box of an ancestor", "Collapse All", "Home", "End",
                             "PageUp", "PageDown", "Up", "Down"})
        QTest::newRow(move) << QString::fromLatin1(move);
}

// The certificate's key, a BIT STRING three levels down, is selected; then
// the current row moves another way. The panes, the grid and the status bar
// show the row that is current now.
void ResultWindowRowsTest::everyMoveOfTheCurrentRowIsShown() {
    QFETCH(QString, move);
    const QString hex = CertificateHex();
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    const int bitString = RowNamed(QStringLiteral("UNIVERSAL_PRIMITIVE_BITSTRING"));
    // A row this far down leaves room above it for Home, PageUp and Up.
    QVERIFY(bitString > 20);
    VSTOf(window)->scrollTo(ModelOf(window)->index(bitString, ColParameter));
    ClickRow(bitString);
    QCOMPARE(window.FocusedRow(), bitString);
    const QMap<QString, int> keys{{"Home", Qt::Key_Home},     {"End", Qt::Key_End},
                                  {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
                                  {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down}};
    if (move == QLatin1String("click")) {
        ClickRow(bitString - 1);
    } else if (move == QLatin1String("expand box of an ancestor")) {
        // The box of row 0 can only be clicked while it is on screen, so the tree is scrolled back
        // before the rectangle is taken.
        VSTOf(window)->scrollToTop();
        const QRect first = VSTOf(window)->visualRect(ModelOf(window)->index(0, ColParameter));
        QTest::mouseClick(VSTOf(window)->viewport(), Qt::LeftButton, {},
                          TResultTreeDelegate::ButtonRect(first, 0).center());
        // The certificate is the only top-level row, so closing it hides the selected BIT STRING
        // and the current row has to move to row 0.
        QCOMPARE(ModelOf(window)->rowCount(), 1);
    } else if (move == QLatin1String("Collapse All")) {
        QTest::mouseClick(ButtonOf(*Top_PanelOf(window), "Collapse_TB"), Qt::LeftButton);
    } else {
        QTest::keyClick(VSTOf(window), static_cast<Qt::Key>(keys.value(move)));
    }
    const int row = window.FocusedRow();
    QVERIFY(row >= 0);
    // Makes sure the current row really moved; otherwise the checks below could pass on what the
    // click on the BIT STRING left behind.
    QVERIFY(row != bitString || ModelOf(window)->rowCount() == 1);
    const int32_t node = ModelOf(window)->NodeAt(row);
    const TResultNodeData& data = window.TestState().ResultTree.Row(node);
    // The expected texts are computed from whichever row is current now, so one set of checks
    // serves all the moves.
    QCOMPARE(Value_MemoOf(*Text_PanelOf(window))->toPlainText(),
             QString::fromStdString(
                 ValueForMode(ResultElement::GetValueText(data.Element), TValueMode::Hex)));
    // A row of BER inside a content says so above its description, which adds nothing when
    // it is a single blank (the element has none).
    const std::string note = window.TestState().ResultTree.EncapsulationNote(node);
    const std::string_view description = ResultElement::GetDescription(data.Element);
    const std::string info = AddInfoText(description);
    // Three cases: no note gives the description alone, a note with a blank description gives the
    // note alone, and otherwise the note stands on a line above the description. The parentheses
    // matter: the reading is appended in all three.
    const std::string shown = (note.empty()         ? info
                               : description == " " ? note
                                                    : note + "\n" + info) +
                              window.TestState().ResultTree.ReadingInfo(node);
    QCOMPARE(AddInfo_MemoOf(*Text_PanelOf(window))->toPlainText(), QString::fromStdString(shown));
    QCOMPARE(HexGrid_FrameOf(window)->Logic().HighlightStart, data.BytePos);
    // The grid's length is never expected below 1, even for an element whose total length comes
    // out as 0.
    QCOMPARE(HexGrid_FrameOf(window)->Logic().LastTotalLen,
             std::max(1, ResultElement::GetTotalLength(data.Element)));
    // With a single top-level row only the child count can differ between the moves, hence the
    // fixed ones.
    QCOMPARE(Result_StatusBarOf(window)->PanelText(1),
             QString::fromStdString(SelectionCountsText(true, 1, 1, 1, data.ChildCount)));
}

void ResultWindowRowsTest::selectingARowClearsTheMarkedRange_data() {
    QTest::addColumn<QString>("selection");
    QTest::newRow("tree click") << "click";
    QTest::newRow("Down key") << "Down";
    QTest::newRow("find hit") << "find";
}

// Octets 5 to 7 are marked with right clicks in the grid; then another row is
// selected. The mark goes, and Len and Copy both speak of the element.
void ResultWindowRowsTest::selectingARowClearsTheMarkedRange() {
    QFETCH(QString, selection);
    const QString hex = QStringLiteral("300A020105020106020107");
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    THexGrid_Frame& grid = *HexGrid_FrameOf(window);
    // The first right click sets the anchor and the second completes the range. Cells count from 1
    // with ten octets a row, so octet 5 is column 6 and octet 7 is column 8, both in row 1.
    for (const int octet : {5, 7}) {
        const QPoint point = GridView(grid)->CellRect(octet % 10 + 1, octet / 10 + 1).center();
        QTest::mouseClick(GridView(grid)->viewport(), Qt::RightButton, {}, point);
    }
    QVERIFY(grid.Logic().RangeComplete);
    QCOMPARE(grid.Logic().SelectedLength, 3);
    if (selection == QLatin1String("click")) {
        ClickRow(1);
    } else if (selection == QLatin1String("Down")) {
        VSTOf(window)->setFocus();
        QTest::keyClick(VSTOf(window), Qt::Key_Down);
    } else {
        FindBarOf(window)->ShowFindBar();
        QTest::keyClicks(Find_EditOf(*FindBarOf(window)), QStringLiteral("(5)"));
        // The search starts only after the typing pauses, so the label has to be waited for before
        // the selection is checked.
        QTRY_COMPARE(Find_LabelOf(*FindBarOf(window))->text(), QStringLiteral("1 of 1"));
    }
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QVERIFY(!grid.Logic().RangeComplete);
    QVERIFY(!grid.Logic().AnchorSet);
    // The INTEGER at octets 2 to 4 is as long as the old mark, so this length alone cannot tell
    // them apart; the copied octets below do, 020105 against 020106.
    QCOMPARE(grid.Logic().SelectedLength, 3);
    // Column 6 is octet 5, which was marked, and column 9 is octet 8, which was not. Both lie
    // outside the selected element, so equal fills mean the mark is gone.
    QCOMPARE(grid.Logic().CellLook(6, 1).Fill, grid.Logic().CellLook(9, 1).Fill); // no mark
    QTest::mouseClick(GridButton(grid, "Copy_TB"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("020105"));
}

void ResultWindowRowsTest::selectedElementScrolledIntoTheGrid_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("hexMode");
    QTest::addColumn<bool>("fits");
    // The grid shows six or seven rows. The second extension: 33 octets from
    // octet 351 on; all the extensions: 85 octets from octet 316 on.
    QTest::newRow("fits, 16 octets a row") << 351 << true << true;
    QTest::newRow("fits, 10 octets a row") << 351 << false << true;
    QTest::newRow("longer than the grid, 16 octets a row") << 316 << true << false;
    QTest::newRow("longer than the grid, 10 octets a row") << 316 << false << false;
}

// From a grid scrolled to the top, the element selected low in the
// certificate shows whole with its last octet on the bottom line, or, when it
// is longer than the grid, from its first row on the top line.
void ResultWindowRowsTest::selectedElementScrolledIntoTheGrid() {
    QFETCH(int, position);
    QFETCH(bool, hexMode);
    QFETCH(bool, fits);
    const QString hex = CertificateHex();
    TAppSettings settings;
    settings.HexMode = hexMode;
    TDecoderResult_Form& window = Open(WriteResult(hex), hex, settings);
    THexGridView& view = *GridView(*HexGrid_FrameOf(window));
    view.verticalScrollBar()->setValue(0);
    int row = 0;
    // Looks the row up by its start octet, since element names repeat within a certificate;
    // running off the end fails the check that follows.
    while (row < ModelOf(window)->rowCount() &&
           window.TestState().ResultTree.Row(ModelOf(window)->NodeAt(row)).BytePos != position)
        ++row;
    QVERIFY(row < ModelOf(window)->rowCount());
    const TResultNodeData& data = window.TestState().ResultTree.Row(ModelOf(window)->NodeAt(row));
    const int perRow = HexGrid_FrameOf(window)->Logic().BytesPerRow;
    // Grid rows count from 1. At 16 octets a row, the 33 octets from 351 run to 383 and fill rows
    // 22 to 24; at 10 a row they fill rows 36 to 39.
    const int firstRow = position / perRow + 1;
    const int lastRow = (position + ResultElement::GetTotalLength(data.Element) - 1) / perRow + 1;
    QVERIFY(lastRow - firstRow >= 2);
    // A row counts as shown only when its whole height is inside the viewport; one cut off at the
    // bottom edge does not.
    const auto shown = [&view](int gridRow) {
        return gridRow >= view.TopRow() &&
               view.CellRect(1, gridRow).bottom() < view.viewport()->height();
    };
    // The element must start out of view, or the test would pass without any scrolling.
    QVERIFY(!shown(firstRow));

    VSTOf(window)->scrollTo(ModelOf(window)->index(row, ColParameter));
    ClickRow(row);
    QCOMPARE(window.FocusedRow(), row);
    if (fits) {
        QVERIFY(shown(firstRow));
        QVERIFY(shown(lastRow));
        // The row after the last one being out of view proves that the element ends on the bottom
        // line and was not scrolled further up.
        QVERIFY(!shown(lastRow + 1));
    } else {
        QCOMPARE(view.TopRow(), firstRow);
        QVERIFY(!shown(lastRow));
    }
}

// Collapse All takes the selection to the top-level row when it hides the selected one, and Expand
// All brings the rows back without returning the selection to the NULL.
void ResultWindowRowsTest::expandAndCollapseAll() {
    // SEQUENCE { SEQUENCE { INTEGER 5, SEQUENCE { NULL } } }
    const QString nested = QStringLiteral("3009300702010530020500");
    TDecoderResult_Form& window = Open(WriteResult(nested), nested);
    const int all = ModelOf(window)->rowCount();
    QCOMPARE(all, 5);
    ClickRow(all - 1);
    QTest::mouseClick(ButtonOf(*Top_PanelOf(window), "Collapse_TB"), Qt::LeftButton);
    QCOMPARE(ModelOf(window)->rowCount(), 1);
    QCOMPARE(window.FocusedRow(), 0);
    QCOMPARE(Recorder.LastHighlight().value(0), 0);
    QTest::mouseClick(ButtonOf(*Top_PanelOf(window), "Expand_TB"), Qt::LeftButton);
    QCOMPARE(ModelOf(window)->rowCount(), all);
    QCOMPARE(window.FocusedRow(), 0);
}

// A right click on a row selects it as a click does and opens the row menu
// over it; the menu copies that element, its value as the pane shows it and
// its description.
void ResultWindowRowsTest::rowMenuActsOnTheRowClicked() {
    // Two nested SEQUENCEs of indefinite length. Rows: 0 outer, 1 inner at octet 2, 2 INTEGER 5, 3
    // INTEGER 6, 4 NULL; the end-of-contents octets get no rows.
    const QString hex = QStringLiteral("30803080020105000002010600000500");
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_CONSTRUCTED_SEQUENCE"));
    RowMenuCommand(1, QStringLiteral("Copy Element as Hex"));
    // The copy includes the inner SEQUENCE's header and its closing 0000, seven octets in all.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("30800201050000"));
    QCOMPARE(Recorder.LastHighlight().value(0), 2);
    RowMenuCommand(3, QStringLiteral("Copy Element as Base64"));
    QCOMPARE(QApplication::clipboard()->text(),
             QString::fromLatin1(QByteArray::fromHex("020106").toBase64()));
    // Copy Value follows the pane's mode: in ASCII mode the octet 05 appears as the character
    // 0x7F, and that is what reaches the clipboard instead of the hex digits.
    QTest::mouseClick(Ascii_TBOf(*Text_PanelOf(window)), Qt::LeftButton);
    RowMenuCommand(2, QStringLiteral("Copy Value"));
    QCOMPARE(QApplication::clipboard()->text(), Value_MemoOf(*Text_PanelOf(window))->toPlainText());
    QCOMPARE(QApplication::clipboard()->text(), QString(QChar(0x7F)));
    RowMenuCommand(3, QStringLiteral("Copy Description"));
    QCOMPARE(QApplication::clipboard()->text(),
             AddInfo_MemoOf(*Text_PanelOf(window))->toPlainText());
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("(6)")));
}

// The class has Q_OBJECT and is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(ResultWindowRowsTest)
#include "decresult_rows_test.moc"
