// The hex grid frame's message protocol with its owner: loading, segment
// requests and answers, long elements, a display-only grid, bad requests,
// empty data, a gone owner, and a range scrolled into view.
#include "HexGridOwner.h"

// Qt Test calls init() and cleanup() around each test function and, for a test with a _data()
// function, around each of its rows. So Init() and Cleanup() of the fixture run once per row.
class HexGridProtocolTest : public QObject, public THexGridFixture {
    Q_OBJECT
private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void loadGridSetsUpWidgets();
    void segmentAnswerArrivesBeforeRequestReturns();
    void ownerColoursSegmentExample();
    void longElementColouredWhole_data();
    void longElementColouredWhole();
    void displayOnlyGridStaysQuiet();
    void badOwnerRequests_data();
    void badOwnerRequests();
    void emptyDataSurvivesInput();
    void goneOwnerGetsNothing();
    void showRangeScrollsTheRangeIn_data();
    void showRangeScrollsTheRangeIn();
};

void HexGridProtocolTest::loadGridSetsUpWidgets() {
    THexGrid_Frame& grid = *Owner->Grid;
    QVERIFY(GridView(grid)->isHidden());
    QVERIFY(!GridButton(grid, "Copy_TB")->isEnabled());
    QCOMPARE(GridButton(grid, "Dec_TB")->toolTip(), QStringLiteral("Decimal"));
    QCOMPARE(GridButton(grid, "Hex_TB")->toolTip(), QStringLiteral("Hex"));
    QCOMPARE(GridButton(grid, "Ascii_TB")->toolTip(), QStringLiteral("ASCII"));
    QCOMPARE(GridButton(grid, "Copy_TB")->toolTip(), QStringLiteral("Copy Data"));

    Owner->Load("ABC", 7);
    QVERIFY(GridView(grid)->isVisible());
    QCOMPARE(GridToolBar(grid)->height(), 29);
    QCOMPARE(GridStatusBar(grid)->height(), 19);
    // An odd number of digits is filled up with a leading zero: "ABC" becomes the two octets 0A
    // and BC. That is why panel 1 reads 0A below.
    QCOMPARE(grid.Logic().HexData, std::string("0ABC"));
    // The row width of 7 asked for in Load() is not taken as it stands. The grid ends up with ten
    // octets a row and the Dec button checked.
    QCOMPARE(grid.Logic().BytesPerRow, 10);
    QVERIFY(GridButton(grid, "Dec_TB")->isChecked());
    QVERIFY(!GridButton(grid, "Hex_TB")->isChecked());
    QVERIFY(GridButton(grid, "Ascii_TB")->isChecked());
    QVERIFY(GridButton(grid, "Copy_TB")->isVisible());
    QVERIFY(grid.Logic().SegmentMode); // asked the owner while loading
    QCOMPARE(Owner->Received.last().SubCode, hgSegments);
    QCOMPARE(GridStatusBar(grid)->PanelText(0), QStringLiteral(" Hex"));
    QCOMPARE(GridStatusBar(grid)->PanelText(8), QStringLiteral(" Len"));
    QCOMPARE(GridStatusBar(grid)->PanelText(1), QStringLiteral(" 0A"));
    // The narrowest and the widest letter must have the same advance, which holds only for a
    // fixed-width font. Hex columns would not line up without one.
    const QFontMetrics metrics(GridView(grid)->GridFont());
    QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')),
             metrics.horizontalAdvance(QLatin1Char('W')));
}

// The owner's answer has to take effect inside the call that triggers the request. SegmentMode is
// therefore checked straight after Load() or Send(), with no event loop run in between. Of the
// answers tried, 1 turns the mode on, while 2 and 0 turn it off.
void HexGridProtocolTest::segmentAnswerArrivesBeforeRequestReturns() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->SegmentAnswer = 2;
    Owner->Load(Bytes(40), 16);
    QVERIFY(!grid.Logic().SegmentMode);

    // An owner's position request makes the grid ask for the segment setting first.
    Owner->SegmentAnswer = 1;
    Owner->Send(HexGridPositionWParam(false), 3);
    QVERIFY(grid.Logic().SegmentMode);
    Owner->SegmentAnswer = 0;
    Owner->Send(HexGridPositionWParam(false), 3);
    QVERIFY(!grid.Logic().SegmentMode);
}

void HexGridProtocolTest::ownerColoursSegmentExample() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(40), 16);
    // Loading already sent a segment request, which would spoil the count of one further down.
    Owner->Received.clear();

    Owner->Send(HexGridPositionWParam(true), 10);
    // The range starts at the octet set just before, so the position request must come first.
    // First segment 2, second segment 1 and total 5 give octets 10 and 11, then 12, then 13 and 14
    // as content. At sixteen octets a row they stand in columns 11 to 15 of row 1, since octet n
    // is in column n % 16 + 1.
    Owner->Send(HexGridHighlightWParam(hgOliveContent | 2), HexGridHighlightLParam(1, 5));

    QCOMPARE(Owner->Received.size(), 1); // the segment request of GoToByte
    QCOMPARE(grid.Logic().HighlightStart, 10);
    QCOMPARE(grid.Logic().HighlightEnd, 14);
    QCOMPARE(grid.Logic().CursorRow, 1);
    QCOMPARE(grid.Logic().CursorCol, 11);
    QCOMPARE(FillOf(grid, 10, 1), QColor(Qt::white));
    QCOMPARE(FillOf(grid, 11, 1), Rgb(HexGridColors::FirstSegment));
    QCOMPARE(FillOf(grid, 12, 1), Rgb(HexGridColors::FirstSegment));
    QCOMPARE(FillOf(grid, 13, 1), Rgb(HexGridColors::SecondSegment));
    QCOMPARE(FillOf(grid, 14, 1), Rgb(HexGridColors::OliveContent));
    QCOMPARE(FillOf(grid, 15, 1), Rgb(HexGridColors::OliveContent));
    QCOMPARE(FillOf(grid, 16, 1), QColor(Qt::white));
    // FillOf() gave the segment colour for this same cell, so the cursor shows only at the cell's
    // edge here and leaves the range's colour readable.
    const QImage image = GridView(grid)->viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(GridView(grid)->CellRect(11, 1).topLeft()), Rgb(HexGridColors::Navy));
    QCOMPARE(GridStatusBar(grid)->PanelText(9), QStringLiteral(" 00005"));
    QCOMPARE(GridStatusBar(grid)->PanelText(1), QStringLiteral(" 0A"));

    // Without moving the cursor, only the range moves.
    Owner->Send(HexGridPositionWParam(false), 20);
    // Octet 20 is row 2, column 5. With lengths 1, 1 and 3 in total, column 5 is the first
    // segment, column 6 the second and column 7 the content, which is pink because hgOliveContent
    // is not set this time.
    Owner->Send(HexGridHighlightWParam(1), HexGridHighlightLParam(1, 3));
    QCOMPARE(grid.Logic().CursorCol, 11);
    QCOMPARE(FillOf(grid, 5, 2), Rgb(HexGridColors::FirstSegment));
    QCOMPARE(FillOf(grid, 7, 2), Rgb(HexGridColors::PinkContent));
}

// Lengths of 65,536 and more travel whole in the highlight request: the last
// octet of a long element is coloured, the octet after it is not.
void HexGridProtocolTest::longElementColouredWhole_data() {
    // Each value streamed into a row must have exactly its column's type, or Qt Test stops the
    // run. Hence the u suffix on the lengths and the plain int for the octet.
    QTest::addColumn<uint32_t>("secondLen");
    QTest::addColumn<uint32_t>("totalLen");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QString>("len");

    const QColor content = Rgb(HexGridColors::PinkContent);
    const QColor white(Qt::white);
    // The range starts at octet 10 with a first segment of 2 octets. Here 2 + 4 + 65536 = 65542 in
    // total, so the last coloured octet is 10 + 65542 - 1 = 65551. A length cut to 16 bits would
    // leave it white.
    QTest::newRow("content of 65,536 octets: last")
        << 4u << 65542u << 65551 << content << QStringLiteral(" 65542");
    QTest::newRow("content of 65,536 octets: after")
        << 4u << 65542u << 65552 << white << QStringLiteral(" 65542");
    QTest::newRow("total of exactly 65,536")
        << 2u << 65536u << 65545 << content << QStringLiteral(" 65536");
    QTest::newRow("170,000 octets: last")
        << 4u << 170000u << 170009 << content << QStringLiteral(" 170000");
    // The second segment covers octets 12 to 70011, and the content the eight octets from 70012 to
    // 70019. This row and the next test both sides of that border.
    QTest::newRow("length segment past 65,535")
        << 70000u << 70010u << 70011 << Rgb(HexGridColors::SecondSegment)
        << QStringLiteral(" 70010");
    QTest::newRow("content after a long length segment")
        << 70000u << 70010u << 70012 << content << QStringLiteral(" 70010");
}

void HexGridProtocolTest::longElementColouredWhole() {
    QFETCH(uint32_t, secondLen);
    QFETCH(uint32_t, totalLen);
    QFETCH(int, byte);
    QFETCH(QColor, fill);
    QFETCH(QString, len);

    THexGrid_Frame& grid = *Owner->Grid;
    // The data must reach well past octet 170009, the furthest one tested. Otherwise the range
    // would be cut at the end of the data, and the scroll bar could not bring the tested row to
    // the top line.
    Owner->Load(Bytes(180000), 16);
    Owner->Send(HexGridPositionWParam(true), 10);
    Owner->Send(HexGridHighlightWParam(2), HexGridHighlightLParam(secondLen, totalLen));

    QCOMPARE(grid.Logic().HighlightEnd, 10 + int(totalLen) - 1);
    QCOMPARE(GridStatusBar(grid)->PanelText(9), len);
    // Rows and columns count from 1, the scroll bar from 0. Octet 65551 is row 4097, column 16,
    // and octet 65552 is already row 4098, column 1, so the colour must stop exactly at the row's
    // end.
    const int row = byte / 16 + 1;
    GridView(grid)->verticalScrollBar()->setValue(row - 1);
    QCOMPARE(GridView(grid)->TopRow(), row);
    QCOMPARE(FillOf(grid, byte % 16 + 1, row), fill);
}

// As the input frame uses it: no notifications, colouring or ranges.
void HexGridProtocolTest::displayOnlyGridStaysQuiet() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(30), 16, false);
    QVERIFY(!GridButton(grid, "Copy_TB")->isVisible());
    // The left click puts the cursor in column 4, row 1, and Down takes it to row 2. That column 4
    // is still Navy there shows that the right click on column 6 neither moved the cursor nor set
    // an anchor.
    QTest::mouseClick(GridView(grid)->viewport(), Qt::LeftButton, {}, CellPoint(grid, 4, 1));
    QTest::mouseClick(GridView(grid)->viewport(), Qt::RightButton, {}, CellPoint(grid, 6, 1));
    QTest::keyClick(GridView(grid), Qt::Key_Down);
    QVERIFY(Owner->Positions().isEmpty());
    QVERIFY(!grid.Logic().AnchorSet);
    QCOMPARE(FillOf(grid, 4, 2), Rgb(HexGridColors::Navy));
    QCOMPARE(FillOf(grid, 6, 1), QColor(Qt::white));

    Owner->Received.clear();
    GridButton(grid, "Hex_TB")->click();
    GridButton(grid, "Dec_TB")->click();
    QCOMPARE(Owner->Received.size(), 1); // layout changes are still reported
    QCOMPARE(Owner->Received[0].SubCode, hgLayout);
}

void HexGridProtocolTest::badOwnerRequests_data() {
    QTest::addColumn<qint64>("index");
    QTest::addColumn<int>("totalLen");
    QTest::addColumn<int>("start");

    // The data has 35 octets, so the valid indexes are 0 to 34. An index outside them is not
    // clamped to the nearest end: the range starts at octet 1.
    QTest::newRow("negative index") << qint64(-1) << 3 << 1;
    QTest::newRow("index past the data") << qint64(1000) << 3 << 1;
    // Only the lower 32 bits count as the index: 5 << 32 | 7 is taken as octet 7.
    QTest::newRow("index in the upper lParam bits") << (qint64(5) << 32 | 7) << 3 << 7;
    QTest::newRow("length past the data") << qint64(30) << 65535 << 30;
}

void HexGridProtocolTest::badOwnerRequests() {
    QFETCH(qint64, index);
    QFETCH(int, totalLen);
    QFETCH(int, start);

    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(35), 16);
    Owner->Send(HexGridPositionWParam(true), index);
    // Both segment lengths, 4095 and 65535, go far beyond the 35 octets and, in most rows, beyond
    // the total length too. The range must still stay usable for painting and copying.
    Owner->Send(HexGridHighlightWParam(0x0FFF),
                HexGridHighlightLParam(0xFFFF, static_cast<uint16_t>(totalLen)));
    Owner->Send(0x1234, 5); // unknown sub-code: ignored
    QCOMPARE(grid.Logic().HighlightStart, start);
    QVERIFY(grid.Logic().HasCursorCell());
    // Grabbing the viewport forces a paint, so the drawing code runs over the odd range as well.
    GridView(grid)->viewport()->grab();
    QTest::mouseClick(GridButton(grid, "Copy_TB"), Qt::LeftButton);
    // Copied text may hold at most the whole data: 35 octets of two digits each make 70
    // characters.
    QVERIFY(QApplication::clipboard()->text().size() <= 70);
}

void HexGridProtocolTest::emptyDataSurvivesInput() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load("", 16);
    // Without data there is still one row, so the view has something to lay out and scroll.
    QCOMPARE(grid.Logic().RowCount(), 1);
    Owner->Received.clear();
    QWidget* area = GridView(grid)->viewport();
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(100, 40));
    QTest::mouseClick(area, Qt::RightButton, {}, QPoint(100, 40));
    QTest::keyClick(GridView(grid), Qt::Key_Right);
    QTest::keyClick(GridView(grid), Qt::Key_End, Qt::ControlModifier);
    Wheel(area, -120);
    Owner->Send(HexGridPositionWParam(true), 0);
    Owner->Send(HexGridHighlightWParam(1), HexGridHighlightLParam(1, 2));
    QTest::mouseClick(GridButton(grid, "Copy_TB"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QString());
    // Running the event loop for a while lets queued or delayed reports arrive. Without the wait,
    // the check below could pass merely because it came too early.
    QTest::qWait(150);
    QVERIFY(Owner->Positions().isEmpty());
    area->grab();
}

void HexGridProtocolTest::goneOwnerGetsNothing() {
    auto* owner = new QWidget;
    auto* grid = new THexGrid_Frame;
    int reports = 0;
    const auto count = [&reports] { ++reports; };
    // The owner is the context object of the three connections, so Qt drops them when it is
    // deleted. The grid is not its child and lives on.
    connect(grid, &THexGrid_Frame::OctetChosen, owner, count);
    connect(grid, &THexGrid_Frame::SegmentsAsked, owner, count);
    connect(grid, &THexGrid_Frame::LayoutChanged, owner, count);
    grid->resize(500, 300);
    THexGridSetup setup;
    setup.Hex = Bytes(40);
    setup.Notify = true;
    grid->Configure(std::move(setup));
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid));
    delete owner;
    // Showing and loading may already have caused reports. Only what comes after the owner's
    // deletion counts.
    reports = 0;
    QTest::mouseClick(GridView(*grid)->viewport(), Qt::LeftButton, {}, CellPoint(*grid, 3, 2));
    QTest::keyClick(GridView(*grid), Qt::Key_Down);
    GridButton(*grid, "Hex_TB")->click();
    QCOMPARE(reports, 0);
    // The grid keeps working without an owner. At ten octets a row, column 3 of row 2 is octet 12,
    // and Down leads to octet 22. The Hex button makes the rows sixteen octets wide, and the
    // cursor stays on its octet: 22 is row 2, column 7.
    QCOMPARE(grid->Logic().CursorRow, 2);
    QCOMPARE(grid->Logic().CursorCol, 7);
    delete grid;
}

// A range is scrolled in as far as it fits, from its first row on: one that
// fits shows whole with the least scrolling, a longer one starts on the top
// line. Sixteen octets a row, 256 rows.
void HexGridProtocolTest::showRangeScrollsTheRangeIn_data() {
    QTest::addColumn<int>("topBefore");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("top"); // unchanged, first (row on top) or last (row at bottom)

    // Octets 803 to 882 lie in rows 51 to 56. The view has to move down just until row 56 is at
    // the bottom.
    QTest::newRow("fits, below the view") << 1 << 16 * 50 + 3 << 16 * 5 << "last";
    QTest::newRow("fits, above the view") << 100 << 16 * 10 << 40 << "first";
    QTest::newRow("already visible") << 1 << 16 * 2 << 16 * 3 << "unchanged";
    QTest::newRow("longer than the view, below") << 1 << 16 * 60 + 5 << 16 * 40 << "first";
    QTest::newRow("longer than the view, starting inside it") << 1 << 16 * 5 << 16 * 100 << "first";
    QTest::newRow("last octets of the data") << 1 << 4096 - 20 << 20 << "last";
    QTest::newRow("length past the data") << 1 << 4000 << 100000 << "last";
    // A length of 0 counts as one octet, so row 91 is still scrolled in.
    QTest::newRow("no length") << 1 << 16 * 90 << 0 << "last";
}

void HexGridProtocolTest::showRangeScrollsTheRangeIn() {
    QFETCH(int, topBefore);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, top);

    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(4096), 16);
    THexGridView& view = *GridView(grid);
    view.verticalScrollBar()->setValue(topBefore - 1);
    QCOMPARE(view.TopRow(), topBefore);
    grid.ShowRange(start, length);

    const int firstRow = start / 16 + 1;
    // The last row is capped at 256 for lengths that run past the data: start 4000 with length
    // 100000 gives rows 251 to 256.
    const int lastRow = std::min(256, (start + std::max(length, 1) - 1) / 16 + 1);
    // QRect::bottom() is the last pixel line inside the cell, so it must be less than the
    // viewport's height. A row cut off at the lower edge does not count as shown.
    const auto fullyShown = [&view](int row) {
        return row >= view.TopRow() && view.CellRect(1, row).bottom() < view.viewport()->height();
    };
    QVERIFY(fullyShown(firstRow));
    if (top == QLatin1String("unchanged")) QCOMPARE(view.TopRow(), topBefore);
    if (top == QLatin1String("first")) QCOMPARE(view.TopRow(), firstRow);
    if (top == QLatin1String("last")) {
        QVERIFY(fullyShown(lastRow));
        // Least scrolling means that the row after the range is not fully visible yet. Row 256 has
        // no row after it, so that check is waived there.
        QVERIFY(!fullyShown(lastRow + 1) || lastRow == 256);
        QVERIFY(view.TopRow() > topBefore);
    }
}

QTEST_MAIN(HexGridProtocolTest)
#include "fr_HexGrid_protocol_test.moc"
