// The hex grid frame driven by mouse, keys and wheel: notifications to the
// owner, range marking and copy, the row width buttons.
#include "HexGridOwner.h"

// Sends mouse, key and wheel events to a hex grid and checks both its inner state and what it
// reports to the owner window. Qt Test runs init and cleanup around each test and each data row,
// so a run never inherits a cursor, a range or a report from another. Tests that count reports
// empty Received after loading, then act, then compare. Cells are given as column and row, with
// headers in column 0 and row 0, so a data cell's offset is (row - 1) * BytesPerRow + column - 1.
// QObject has to stay the first base class, as moc requires.
class HexGridInputTest : public QObject, public THexGridFixture {
    Q_OBJECT
private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void clickNotifiesOwner();
    void keyReleaseNotifiesOwner();
    void arrowsWrapRows();
    void wheelStepNotifiesAfterTimer();
    void rightClickRangeAndCopy();
    void rowWidthButtonsKeepCursorByte();
    void rowWidthSwitchDropsRange_data();
    void rowWidthSwitchDropsRange();
    void asciiColumnNeverTakesCursor();
};

void HexGridInputTest::clickNotifiesOwner() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(40), 16);
    // Reports caused by loading are dropped here, so the list holds just what the clicks cause.
    Owner->Received.clear();

    // Column 5 of row 2 is byte 16 + 4 = 20, and Bytes gives byte 20 the value 20, hence 14 in the
    // hexadecimal panel. The grid asks about segments after it reports the position, so that
    // request is the last entry.
    QTest::mouseClick(GridView(grid)->viewport(), Qt::LeftButton, {}, CellPoint(grid, 5, 2));
    QCOMPARE(Owner->Positions(), QList<int64_t>{20});
    QCOMPARE(Owner->Received.last().SubCode, hgSegments);
    QCOMPARE(GridStatusBar(grid)->PanelText(1), QStringLiteral(" 14"));
    QCOMPARE(Owner->focusWidget(), GridView(grid));

    // A click on a header notifies the cursor byte, which stays.
    QTest::mouseClick(GridView(grid)->viewport(), Qt::LeftButton, {}, CellPoint(grid, 3, 0));
    QCOMPARE(Owner->Positions(), (QList<int64_t>{20, 20}));
}

void HexGridInputTest::keyReleaseNotifiesOwner() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(40), 10);
    Owner->Received.clear();

    // keyClick sends a press and a release, and the release is what reports. Down goes from byte 0
    // to 10 and Right to 11; Shift moves nothing, yet its release reports 11 again.
    QTest::keyClick(GridView(grid), Qt::Key_Down);
    QTest::keyClick(GridView(grid), Qt::Key_Right);
    QCOMPARE(Owner->Positions(), (QList<int64_t>{10, 11}));
    QTest::keyClick(GridView(grid), Qt::Key_Shift);
    QCOMPARE(Owner->Positions(), (QList<int64_t>{10, 11, 11}));
}

void HexGridInputTest::arrowsWrapRows() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(25), 10);
    // 25 bytes in rows of 10 fill rows 1 and 2 and half of row 3.
    QTest::keyClick(GridView(grid), Qt::Key_End);
    QCOMPARE(grid.Logic().CursorCol, 10);
    QTest::keyClick(GridView(grid), Qt::Key_Right);
    QCOMPARE(grid.Logic().CursorRow, 2);
    QCOMPARE(grid.Logic().CursorCol, 1);
    QTest::keyClick(GridView(grid), Qt::Key_Left);
    QCOMPARE(grid.Logic().CursorRow, 1);
    QCOMPARE(grid.Logic().CursorCol, 10);
    QTest::keyClick(GridView(grid), Qt::Key_Home);
    QTest::keyClick(GridView(grid), Qt::Key_Left); // first row: no wrap
    QCOMPARE(grid.Logic().CursorCol, 1);
    QCOMPARE(grid.Logic().CursorRow, 1);
    // Ctrl+End goes to the last cell of the last row, not to the last byte: column 10 of row 3 is
    // offset 20 + 9 = 29, while the data ends at 24. A reported position can therefore lie past
    // the data.
    QTest::keyClick(GridView(grid), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(GridView(grid), Qt::Key_Right); // last row: no wrap
    QCOMPARE(grid.Logic().CursorRow, 3);
    QCOMPARE(grid.Logic().CursorCol, 10);
    QCOMPARE(Owner->Positions().last(), 29);
}

void HexGridInputTest::wheelStepNotifiesAfterTimer() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(64), 16);
    QTest::mouseClick(GridView(grid)->viewport(), Qt::LeftButton, {}, CellPoint(grid, 3, 1));
    Owner->Received.clear();

    // Wheel delivers its event directly, without running the event loop, so no timer can fire
    // before the list is checked for being empty. The cursor has already gone from byte 2 to byte
    // 18 by then; QTRY_COMPARE processes events until the report arrives or its time runs out.
    Wheel(GridView(grid)->viewport(), -120);
    QCOMPARE(grid.Logic().CursorRow, 2);
    QVERIFY(Owner->Positions().isEmpty());
    QTRY_COMPARE(Owner->Positions(), QList<int64_t>{18});

    // The notification stays due: the next move reports the cell left, then the new one.
    Wheel(GridView(grid)->viewport(), 120);
    QCOMPARE(grid.Logic().CursorRow, 1);
    QTRY_COMPARE(Owner->Positions(), (QList<int64_t>{18, 18, 2}));
}

void HexGridInputTest::rightClickRangeAndCopy() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load("000102030405060708090a0b0c0d0e0f", 16);
    QWidget* area = GridView(grid)->viewport();

    // The first right click sets one end, at byte 5. The cell is painted at once, but the length
    // panel stays at 0 until a second click completes the range.
    QTest::mouseClick(area, Qt::RightButton, {}, CellPoint(grid, 6, 1));
    QCOMPARE(grid.Logic().CursorCol, 6);
    QCOMPARE(FillOf(grid, 6, 1), Rgb(HexGridColors::Range));
    QCOMPARE(GridStatusBar(grid)->PanelText(9), QStringLiteral(" 00000"));
    // The second end lies before the first. The range still runs from byte 2 to byte 5, 4 bytes
    // long, and is copied in the order of the data.
    QTest::mouseClick(area, Qt::RightButton, {}, CellPoint(grid, 3, 1));
    QCOMPARE(GridStatusBar(grid)->PanelText(9), QStringLiteral(" 00004"));
    for (int col = 3; col <= 6; ++col)
        QCOMPARE(FillOf(grid, col, 1), Rgb(HexGridColors::Range));
    QVERIFY(FillOf(grid, 7, 1) != Rgb(HexGridColors::Range));

    // Emptied first, so that text left from earlier cannot satisfy the comparison.
    QApplication::clipboard()->clear();
    QTest::mouseClick(GridButton(grid, "Copy_TB"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("02030405"));

    QTest::keyClick(GridView(grid), Qt::Key_Escape);
    QVERIFY(!grid.Logic().AnchorSet);
    QVERIFY(FillOf(grid, 4, 1) != Rgb(HexGridColors::Range));

    // Without a marked range Copy takes the coloured bytes, as stored.
    Owner->Send(HexGridPositionWParam(true), 9);
    // Colouring starts at the position sent just before, so the order of the two messages matters.
    // With 2 identifier octets, no length octets and 3 octets in all, bytes 9 to 11 are coloured.
    Owner->Send(HexGridHighlightWParam(2), HexGridHighlightLParam(0, 3));
    QTest::mouseClick(GridButton(grid, "Copy_TB"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("090a0b"));

    // A left release clears a marked range.
    QTest::mouseClick(area, Qt::RightButton, {}, CellPoint(grid, 2, 1));
    QTest::mouseClick(area, Qt::RightButton, {}, CellPoint(grid, 4, 1));
    QVERIFY(grid.Logic().RangeComplete);
    QTest::mouseClick(area, Qt::LeftButton, {}, CellPoint(grid, 8, 1));
    QVERIFY(!grid.Logic().RangeComplete);
    QVERIFY(FillOf(grid, 3, 1) != Rgb(HexGridColors::Range));
}

void HexGridInputTest::rowWidthButtonsKeepCursorByte() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(40), 16);
    QTest::mouseClick(GridView(grid)->viewport(), Qt::LeftButton, {},
                      CellPoint(grid, 2, 2)); // byte 17
    Owner->Received.clear();

    // Byte 17 is in row 2 under both widths: 17 = 10 + 7 gives column 8, and 17 = 16 + 1 gives
    // column 2 again after the switch back. Only the layout is reported, although the cursor is
    // now in another cell.
    QTest::mouseClick(GridButton(grid, "Dec_TB"), Qt::LeftButton);
    QCOMPARE(grid.Logic().BytesPerRow, 10);
    QCOMPARE(grid.Logic().CursorRow, 2);
    QCOMPARE(grid.Logic().CursorCol, 8);
    QVERIFY(GridButton(grid, "Dec_TB")->isChecked());
    QVERIFY(!GridButton(grid, "Hex_TB")->isChecked());
    QCOMPARE(Owner->Received.size(), 1);
    QCOMPARE(Owner->Received[0].SubCode, hgLayout);
    QCOMPARE(Owner->Received[0].LParam, 10);
    // CellRect leaves out the grid line to the right of the cell, so 1 is added for the full
    // column width.
    QCOMPARE(GridView(grid)->CellRect(0, 1).width() + 1, 67);

    QTest::mouseClick(GridButton(grid, "Dec_TB"), Qt::LeftButton); // pressed already: stays pressed
    QVERIFY(GridButton(grid, "Dec_TB")->isChecked());
    QCOMPARE(Owner->Received.size(), 1);

    QTest::mouseClick(GridButton(grid, "Hex_TB"), Qt::LeftButton);
    QCOMPARE(grid.Logic().BytesPerRow, 16);
    QCOMPARE(grid.Logic().CursorRow, 2);
    QCOMPARE(grid.Logic().CursorCol, 2);
    QCOMPARE(Owner->Received.last().LParam, 16);
}

void HexGridInputTest::rowWidthSwitchDropsRange_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<QPoint>>("cells");

    // The marked ends are bytes 11 and 30 in the first row and bytes 7 and 12 in the second. The
    // third row makes a single click, which sets the anchor without completing a range; the switch
    // has to clear that state too.
    QTest::newRow("16 to 10") << 16 << QList<QPoint>{{12, 1}, {15, 2}};
    QTest::newRow("10 to 16") << 10 << QList<QPoint>{{8, 1}, {3, 2}};
    QTest::newRow("start cell alone") << 16 << QList<QPoint>{{13, 1}};
}

// A range marked in one row width is gone after a switch: no cell drawn in the
// range colour, Len back at the coloured range's length, Copy takes the coloured bytes.
void HexGridInputTest::rowWidthSwitchDropsRange() {
    QFETCH(int, from);
    QFETCH(QList<QPoint>, cells);

    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(64), from);
    // Colours bytes 4 to 6, the range that Len and Copy fall back to: 1 identifier octet, 1 length
    // octet, 3 octets in all.
    Owner->Send(HexGridPositionWParam(false), 4);
    Owner->Send(HexGridHighlightWParam(1), HexGridHighlightLParam(1, 3));
    for (const QPoint& cell : cells)
        QTest::mouseClick(GridView(grid)->viewport(), Qt::RightButton, {},
                          CellPoint(grid, cell.x(), cell.y()));
    // Shows that the mark was really painted; without this, the search below could pass with no
    // range ever marked.
    QCOMPARE(FillOf(grid, cells[0].x(), cells[0].y()), Rgb(HexGridColors::Range));

    // Picks the button of the other width, since pressing the one already down changes nothing.
    QTest::mouseClick(from == 16 ? GridButton(grid, "Dec_TB") : GridButton(grid, "Hex_TB"),
                      Qt::LeftButton);
    QVERIFY(!grid.Logic().AnchorSet);
    QVERIFY(!grid.Logic().RangeComplete);
    const QImage image = GridView(grid)->viewport()->grab().toImage();
    // Starting at 1 skips the headers, and stopping at BytesPerRow leaves out the ASCII column.
    // One image serves all cells, where FillOf would grab the viewport again for each.
    for (int row = 1; row < grid.Logic().RowCount(); ++row) {
        for (int col = 1; col <= grid.Logic().BytesPerRow; ++col) {
            const QRect rect = GridView(grid)->CellRect(col, row);
            QVERIFY(image.pixelColor(rect.left() + 2, rect.center().y()) !=
                    Rgb(HexGridColors::Range));
        }
    }
    QCOMPARE(GridStatusBar(grid)->PanelText(9), QStringLiteral(" 00003"));
    QApplication::clipboard()->clear();
    QTest::mouseClick(GridButton(grid, "Copy_TB"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("040506"));
}

void HexGridInputTest::asciiColumnNeverTakesCursor() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load("48656C6C6F", 16);
    // One offset column, 16 byte columns and the ASCII column make 18.
    QCOMPARE(grid.Logic().ColCount(), 18);
    QTest::mouseClick(GridView(grid)->viewport(), Qt::LeftButton, {}, CellPoint(grid, 17, 1));
    QCOMPARE(grid.Logic().CursorCol, 1);
    // A right click there must not start a range either, as the column stands for a whole row and
    // not for one byte.
    QTest::mouseClick(GridView(grid)->viewport(), Qt::RightButton, {}, CellPoint(grid, 17, 1));
    QVERIFY(!grid.Logic().AnchorSet);

    Owner->Received.clear();
    // Hiding the column brings the count down to 17 and sends a single layout report, with no
    // position report.
    QTest::mouseClick(GridButton(grid, "Ascii_TB"), Qt::LeftButton);
    QVERIFY(!grid.Logic().ShowAscii);
    QCOMPARE(grid.Logic().ColCount(), 17);
    QCOMPARE(Owner->Received.size(), 1);
    QCOMPARE(Owner->Received[0].SubCode, hgLayout);
}

// Supplies main with the QApplication that widgets need. The include after it brings in the moc
// code, needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(HexGridInputTest)
#include "fr_HexGrid_input_test.moc"
