// Layout, cell texts, colours, status values, owner requests, range and copy
// of the hex grid, without any widget.
#include "HexGridLogic.h"

#include <QtTest>

namespace {

// Brings a grid to the state that the tests start from. The digits are cleaned before the width is
// set, so that the layout rests on whole pairs of digits. Highlight and right-click range stay off
// until a test enables them.
THexGridLogic Loaded(const std::string& hex, int32_t bytesPerRow, bool ascii = false) {
    THexGridLogic grid;
    grid.HexData = hex;
    grid.ShowAscii = ascii;
    grid.CleanHexData();
    grid.SetBytesPerRow(bytesPerRow);
    return grid;
}

// Octet i has the value i, so a cell or a copied text shows which octets it came from: Bytes(3) is
// "000102". From 256 on the values repeat.
std::string Bytes(int count) {
    std::string hex;
    for (int i = 0; i < count; ++i) {
        const char digits[] = "0123456789ABCDEF";
        // The upper four bits come first: for i = 200, 200 >> 4 is 12 and gives C, 200 & 15 is 8
        // and gives 8, together "C8".
        hex += digits[(i >> 4) & 15];
        hex += digits[i & 15];
    }
    return hex;
}

// Latin-1 maps each octet to one character, so raw values such as 7F and FF reach the comparison
// unchanged. A lone FF would be invalid as UTF-8.
QString Q(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Needed for the colour columns of contentColour and noColourPastTheLastOctet, whose values are
// stored as QVariant.
Q_DECLARE_METATYPE(THexColor)

class HexGridLogicTest : public QObject {
    Q_OBJECT
private slots:
    // The class has no fields, and each test builds its own grid, so no test depends on what
    // another one left behind.
    void layout_data();
    void layout();
    void cellText_data();
    void cellText();
    void cleanHexData_data();
    void cleanHexData();
    void switchWidthKeepsCursorByte_data();
    void switchWidthKeepsCursorByte();
    void highlightColours_data();
    void highlightColours();
    void contentColour_data();
    void contentColour();
    void cursorWithoutHighlight();
    void statusValues_data();
    void statusValues();
    void segmentModeRecomputesHighlight();
    void goToByte_data();
    void goToByte();
    void rightClickRange();
    void rangeColoursDataCellsOnly();
    void tailColourStaysOverHighlight();
    void noColourPastTheLastOctet_data();
    void noColourPastTheLastOctet();
    void widthSwitchDropsRange_data();
    void widthSwitchDropsRange();
    void copyText_data();
    void copyText();
    void staleOrBrokenDataReadsNothingOutside();
};

// Rows are one header plus the data rows rounded up; columns are the offset column, the width and,
// if shown, the ASCII column. 21 bytes at 10 with ASCII give 1 + 3 = 4 rows and 1 + 10 + 1 = 12
// columns.
void HexGridLogicTest::layout_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("perRow");
    QTest::addColumn<bool>("ascii");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("asciiPixels"); // with "W" 7 pixels wide; 0 without the column

    QTest::newRow("no data: header row only") << 0 << 16 << false << 1 << 17 << 16 << 0;
    QTest::newRow("21 bytes at 16") << 21 << 16 << false << 3 << 17 << 16 << 0;
    // The ASCII column takes one character width per byte plus 12 pixels: 10 * 7 + 12 = 82 here,
    // and 16 * 7 + 12 = 124 at 16 bytes per row.
    QTest::newRow("21 bytes at 10 with ASCII") << 21 << 10 << true << 4 << 12 << 10 << 82;
    QTest::newRow("21 bytes at 16 with ASCII") << 21 << 16 << true << 3 << 18 << 16 << 124;
    QTest::newRow("exact rows at 10") << 20 << 10 << false << 3 << 11 << 10 << 0;
    // The widths in use are 10 and 16. This row and the next expect other values to fall back to
    // 10, so that 0 can't lead to a division by zero in the layout.
    QTest::newRow("width 7 becomes 10") << 5 << 7 << false << 2 << 11 << 10 << 0;
    QTest::newRow("width 0 becomes 10") << 11 << 0 << true << 3 << 12 << 10 << 82;
}

void HexGridLogicTest::layout() {
    QFETCH(int, bytes);
    QFETCH(int, perRow);
    QFETCH(bool, ascii);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, width);
    QFETCH(int, asciiPixels);

    THexGridLogic grid = Loaded(Bytes(bytes), perRow, ascii);
    QCOMPARE(grid.RowCount(), rows);
    QCOMPARE(grid.ColCount(), cols);
    QCOMPARE(grid.BytesPerRow, width);
    QCOMPARE(grid.ColWidth(0), 67);
    QCOMPARE(grid.ColWidth(1), 26);
    // Column 0 holds the offsets, so the bytes are in columns 1 to width and this is the last of
    // them. The ASCII column, if shown, follows at width + 1.
    QCOMPARE(grid.ColWidth(width), 26);
    // Set after the layout is done: the width of the ASCII column has to follow the character
    // width that holds when ColWidth is called.
    grid.AsciiCharWidth = 7;
    if (ascii) QCOMPARE(grid.ColWidth(width + 1), asciiPixels);
}

// In the cell at (col, row) stands byte (row - 1) * width + col - 1, since row 0 and column 0 are
// headers. The ASCII column at width 16 is column 17.
void HexGridLogicTest::cellText_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<int>("perRow");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");

    const QByteArray many = QByteArray::fromStdString(Bytes(200));
    // 21 octets: 13 of text, then 7F and 00, then six letters. At 16 per row the first letter
    // still fits into row 1, and five octets are left for row 2.
    const QByteArray text21 = "48656C6C6F2C20776F726C64217F00414243444546";
    QTest::newRow("corner") << many << 16 << 0 << 0 << "";
    // Row 13 starts at byte 12 * width. At width 10 the offset is written in decimal, 120; at
    // width 16 it is written in hex, where 192 is C0.
    QTest::newRow("row 13 header at 10") << many << 10 << 0 << 13 << "00000120";
    QTest::newRow("row 13 header at 16") << many << 16 << 0 << 13 << "000000C0";
    QTest::newRow("column header 9 at 10") << many << 10 << 10 << 0 << "09";
    QTest::newRow("column header F at 16") << many << 16 << 16 << 0 << "0F";
    QTest::newRow("ASCII header is empty") << many << 16 << 17 << 0 << "";
    // The odd digit count gets a leading 0, so ABC becomes 0ABC and the bytes are 0A and BC, not
    // AB and C.
    QTest::newRow("odd digits ABC, first byte") << QByteArray("ABC") << 16 << 1 << 1 << "0A";
    QTest::newRow("odd digits ABC, second byte") << QByteArray("ABC") << 16 << 2 << 1 << "BC";
    QTest::newRow("lower case shown upper") << QByteArray("3a ff") << 16 << 2 << 1 << "FF";
    // Byte (2 - 1) * 16 + 6 - 1 = 21, one past the last of the 21 bytes. The cell exists in the
    // grid but has no text; the next row takes byte 20, the last one.
    QTest::newRow("cell after the last byte") << text21 << 16 << 6 << 2 << "";
    QTest::newRow("last existing byte") << text21 << 16 << 5 << 2 << "46";
    QTest::newRow("ASCII of a full row, 7F and 00 as dots")
        << text21 << 16 << 17 << 1 << "Hello, world!..A";
    QTest::newRow("ASCII of a short row") << text21 << 16 << 17 << 2 << "BCDEF";
    QTest::newRow("ASCII bounds: 1F dot, 20 blank, 7E tilde, 7F dot")
        << QByteArray("1F207E7F") << 16 << 17 << 1 << ". ~.";
    QTest::newRow("no data: header still numbered") << QByteArray() << 16 << 3 << 0 << "02";
}

void HexGridLogicTest::cellText() {
    QFETCH(QByteArray, hex);
    QFETCH(int, perRow);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, text);

    // The ASCII column is switched on for all rows of the table, also for those that don't look at
    // it. It is the last column and doesn't shift the others.
    const THexGridLogic grid = Loaded(hex.toStdString(), perRow, true);
    QCOMPARE(Q(grid.CellTextAt(col, row)), text);
}

void HexGridLogicTest::cleanHexData_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("odd count gets a leading 0") << QByteArray("ABC") << QByteArray("0ABC");
    // The hex digits left are 3, 0, 0, a and 1. Five is odd, so a 0 goes in front and 0300a1 is
    // stored. The padding has to come after the filtering, because separators must not count.
    QTest::newRow("separators dropped, case kept")
        << QByteArray("30 0a\r\n-z1") << QByteArray("300a1").prepend('0');
    QTest::newRow("nothing hex") << QByteArray("xyz") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void HexGridLogicTest::cleanHexData() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, stored);

    const THexGridLogic grid = Loaded(input.toStdString(), 16);
    QCOMPARE(QByteArray::fromStdString(grid.HexData), stored);
}

// A byte's cell is row byte / width + 1 and column byte % width + 1. Byte 17 is thus in row 2,
// column 8 at width 10, and in row 2, column 2 at width 16.
void HexGridLogicTest::switchWidthKeepsCursorByte_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");

    QTest::newRow("byte 17 from 16 to 10") << 40 << 16 << 17 << 2 << 8;
    QTest::newRow("byte 17 from 10 to 16") << 40 << 10 << 17 << 2 << 2;
    QTest::newRow("empty cell past the data, 10 to 16") << 21 << 10 << 29 << 2 << 14;
    // Byte 31 would be in row 4 at width 10, but 17 bytes fill two rows. The cursor then goes to
    // the last row and keeps the column, 31 % 10 + 1 = 2.
    QTest::newRow("empty cell past the data, 16 to 10: last row") << 17 << 16 << 31 << 2 << 2;
}

void HexGridLogicTest::switchWidthKeepsCursorByte() {
    QFETCH(int, bytes);
    QFETCH(int, from);
    QFETCH(int, byte);
    QFETCH(int, row);
    QFETCH(int, col);

    THexGridLogic grid = Loaded(Bytes(bytes), from);
    grid.PlaceCursorOnByte(byte);
    // The cursor is kept as a byte index across the change of width, while its row and column are
    // worked out again from that index by the second PlaceCursorOnByte. Without that call they
    // could still describe the old width.
    grid.SetBytesPerRow(from == 16 ? 10 : 16);
    QCOMPARE(grid.CursorIndex, byte);
    grid.PlaceCursorOnByte(grid.CursorIndex);
    QCOMPARE(grid.CursorRow, row);
    QCOMPARE(grid.CursorCol, col);
    QVERIFY(grid.HasCursorCell());
}

// Each row: segment mode, cursor byte, GoToByte index, then SetHighlight with
// flags, second length and total length; the expected fill of bytes 0..15 as a
// string of letters: w white, 1 first segment, 2 second segment, o olive,
// p pink, F a framed cursor cell (its fill follows in brackets).
void HexGridLogicTest::highlightColours_data() {
    // In segment mode the low bits of the flags give the length of the first segment, secondLen
    // that of the second, and the content takes the rest of totalLen. The upper bits choose the
    // content colour. The range ends at start + totalLen - 1.
    QTest::addColumn<bool>("segments");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("secondLen");
    QTest::addColumn<int>("totalLen");
    QTest::addColumn<QString>("fills");
    QTest::addColumn<int>("highlightEnd");

    const auto w = [](int n) { return QString(n, QLatin1Char('w')); };
    // Flags 0x2002 mean two octets in the first segment and olive content. From byte 10 on: 10 and
    // 11 first segment, 12 second segment, 13 and 14 content, so the end is 10 + 5 - 1 = 14.
    QTest::newRow("segments: tag 2, length 1, olive content 2")
        << true << 10 << 10 << 0x2002 << 1 << 5 << w(10) + "F[1]12oo" + w(1) << 14;
    QTest::newRow("one range, pink")
        << false << 3 << 3 << 0 << 0 << 4 << w(3) + "F[p]ppp" + w(9) << 6;
    // The end is 0 + 0 - 1 = -1, and then even the cursor cell gets no frame. With totalLen 1 the
    // end is 0, which must still count as a highlight, so the two cases can't be told apart by
    // testing for zero.
    QTest::newRow("TotalLen 0 at byte 0: nothing, no frame")
        << false << 0 << 0 << 0 << 0 << 0 << w(16) << -1;
    QTest::newRow("one octet at byte 0: HighlightEnd 0, framed")
        << false << 0 << 0 << 0 << 0 << 1 << "F[p]" + w(15) << 0;
    // The end, 3, lies before the start, 4, so no cell is in the range. The cursor cell is still
    // framed and takes the content colour, unlike at byte 0.
    QTest::newRow("TotalLen 0 above byte 0: cursor alone, framed")
        << false << 4 << 4 << 0 << 0 << 0 << w(4) + "F[p]" + w(11) << 3;
    // These three rows fix the colour of a cursor outside the range: in segment mode the first
    // segment's colour before the range and white after it, but with one range the content colour
    // after it.
    QTest::newRow("segments: cursor before the range takes segment 1")
        << true << 2 << 5 << 1 << 1 << 3 << w(2) + "F[1]" + w(2) + "12p" + w(8) << 7;
    QTest::newRow("segments: cursor after the range stays white")
        << true << 12 << 5 << 1 << 1 << 3 << w(5) + "12p" + w(4) + "F[w]" + w(3) << 7;
    QTest::newRow("one range: cursor after the range takes content")
        << false << 12 << 5 << 0x2000 << 0 << 3 << w(5) + "ooo" + w(4) + "F[o]" + w(3) << 7;
    QTest::newRow("segments: gray content of a parent")
        << true << 0 << 0 << 0x8002 << 2 << 6 << "F[1]122gg" + w(10) << 5;
}

void HexGridLogicTest::highlightColours() {
    QFETCH(bool, segments);
    QFETCH(int, cursor);
    QFETCH(int, start);
    QFETCH(int, flags);
    QFETCH(int, secondLen);
    QFETCH(int, totalLen);
    QFETCH(QString, fills);
    QFETCH(int, highlightEnd);

    THexGridLogic grid = Loaded(Bytes(32), 16);
    grid.HighlightEnabled = true;
    grid.SetSegmentMode(segments);
    grid.PlaceCursorOnByte(cursor);
    // The second argument is false so that the cursor stays on the byte set above; the rows with a
    // cursor outside the range depend on that.
    grid.GoToByte(start, false);
    grid.SetHighlight(static_cast<uint16_t>(flags), static_cast<uint16_t>(secondLen),
                      static_cast<uint16_t>(totalLen));
    QCOMPARE(grid.HighlightEnd, highlightEnd);
    QCOMPARE(grid.SelectedLength, totalLen);

    // A colour that the table has no letter for becomes '?', so an unexpected fill shows up as a
    // difference in the compared strings.
    auto letter = [](THexColor c) {
        if (c == HexGridColors::White) return 'w';
        if (c == HexGridColors::FirstSegment) return '1';
        if (c == HexGridColors::SecondSegment) return '2';
        if (c == HexGridColors::OliveContent) return 'o';
        if (c == HexGridColors::PinkContent) return 'p';
        if (c == HexGridColors::GrayContent) return 'g';
        return '?';
    };
    QString shown;
    for (int i = 0; i < 16; ++i) {
        const THexCellLook look = grid.CellLook(i + 1, 1);
        // With the highlight enabled the text stays black on each fill, also in the cursor cell.
        // cursorWithoutHighlight covers the other case.
        QCOMPARE(look.Text, HexGridColors::Black);
        if (look.CursorFrame)
            shown += QStringLiteral("F[%1]").arg(QLatin1Char(letter(look.Fill)));
        else
            shown += QLatin1Char(letter(look.Fill));
    }
    QCOMPARE(shown, fills);
}

// The three upper flag bits may be set together, and then the order is gray, white, olive; pink is
// left if none is set. 0xE000 sets all three and gives gray.
void HexGridLogicTest::contentColour_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<THexColor>("colour");

    QTest::newRow("none: pink") << 0 << HexGridColors::PinkContent;
    QTest::newRow("bit 13: olive") << 0x2000 << HexGridColors::OliveContent;
    QTest::newRow("bit 14: white") << 0x4000 << HexGridColors::WhiteContent;
    QTest::newRow("bit 15: gray") << 0x8000 << HexGridColors::GrayContent;
    QTest::newRow("gray wins over white and olive") << 0xE000 << HexGridColors::GrayContent;
    QTest::newRow("white wins over olive") << 0x6000 << HexGridColors::WhiteContent;
}

void HexGridLogicTest::contentColour() {
    QFETCH(int, flags);
    QFETCH(THexColor, colour);

    THexGridLogic grid = Loaded(Bytes(4), 16);
    grid.SetHighlight(static_cast<uint16_t>(flags), 0, 1);
    QCOMPARE(grid.ContentColor(), colour);
}

void HexGridLogicTest::cursorWithoutHighlight() {
    THexGridLogic grid = Loaded(Bytes(40), 16, true);
    // HighlightEnabled was not set, so the cursor shows as navy with yellow text instead of a
    // frame. Byte 18 is at row 18 / 16 + 1 = 2 and column 18 % 16 + 1 = 3.
    grid.PlaceCursorOnByte(18);
    const THexCellLook cursor = grid.CellLook(3, 2);
    QCOMPARE(cursor.Fill, HexGridColors::Navy);
    QCOMPARE(cursor.Text, HexGridColors::Yellow);
    QVERIFY(!cursor.CursorFrame);
    // A default THexCellLook stands for a plain cell. The neighbour of the cursor and the ASCII
    // cell of its row must both look like that.
    QCOMPARE(grid.CellLook(4, 2), THexCellLook{});
    QCOMPARE(grid.CellLook(17, 2), THexCellLook{});
    const THexCellLook header = grid.CellLook(0, 2);
    QVERIFY(header.Header);
    QCOMPARE(header.Text, HexGridColors::Navy);
    QVERIFY(grid.CellLook(5, 0).Header);
}

// The five values are the byte in hex, in decimal with three digits, in binary split after four
// bits, as a character, and the selected length with five digits. 2D gives 045 and 0010.1101. Each
// starts with a blank unless the cell has no byte; then all five are empty, whatever the length.
void HexGridLogicTest::statusValues_data() {
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("2D") << QByteArray("2D") << 5
                        << QStringList{" 2D", " 045", " 0010.1101", " -", " 00005"};
    QTest::newRow("7F raw character, negative length as 0")
        << QByteArray("7F") << -3
        << QStringList{" 7F", " 127", " 0111.1111", QStringLiteral(" \x7f"), " 00000"};
    QTest::newRow("FF") << QByteArray("FF") << 65535
                        << QStringList{" FF", " 255", " 1111.1111", QString(" ") + QChar(0xFF),
                                       " 65535"};
    QTest::newRow("cell without a byte") << QByteArray() << 5 << QStringList{"", "", "", "", ""};
}

void HexGridLogicTest::statusValues() {
    QFETCH(QByteArray, cell);
    QFETCH(int, selected);
    QFETCH(QStringList, values);

    // No data is loaded: the values come from CellText and SelectedLength alone, so both have to
    // be up to date before StatusValues is called.
    THexGridLogic grid;
    grid.CellText = cell.toStdString();
    grid.SelectedLength = selected;
    const auto shown = grid.StatusValues();
    for (int i = 0; i < 5; ++i)
        QCOMPARE(Q(shown[i]), values[i]);
}

// The segment lengths are kept at 0 while the mode is off. Switching it on must work them out from
// the last SetHighlight, without the owner sending it again.
void HexGridLogicTest::segmentModeRecomputesHighlight() {
    THexGridLogic grid = Loaded(Bytes(32), 16);
    grid.HighlightEnabled = true;
    grid.GoToByte(4, true);
    grid.SetHighlight(0x2001, 2, 6);
    QCOMPARE(grid.TagSegment, 0);

    QVERIFY(grid.SetSegmentMode(true));
    QCOMPARE(grid.TagSegment, 1);
    QCOMPARE(grid.LengthSegment, 2);
    // What is left of the total length: 6 - 1 - 2 = 3. From byte 4 on, the first segment is byte
    // 4, the second bytes 5 and 6, and the content bytes 7 to 9, so the cell at column 7 (byte 6)
    // has the second colour.
    QCOMPARE(grid.ContentSegment, 3);
    QCOMPARE(grid.CellLook(7, 1).Fill, HexGridColors::SecondSegment);
    QVERIFY(!grid.SetSegmentMode(true));

    // The result is false although the mode does change here, so it can't be read as "changed". Of
    // the three calls, the one that switches the mode on is the one that returns true.
    QVERIFY(!grid.SetSegmentMode(false));
    QVERIFY(!grid.SegmentMode);
    QCOMPARE(grid.CellLook(7, 1).Fill, HexGridColors::OliveContent);
}

// 21 bytes at 16 fill two rows, so the cells are 0 to 31 and an index up to 31 is taken as it is,
// even past the last byte. Beyond that the start becomes 1 and the cursor goes to row 1.
void HexGridLogicTest::goToByte_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("move");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");

    // 21 bytes at 16 per row, cursor first on byte 3.
    QTest::newRow("existing byte") << 18 << true << 18 << 2 << 3;
    QTest::newRow("empty cell of the last row") << 30 << true << 30 << 2 << 15;
    // Byte 40 would be in row 3, which the grid doesn't have. The column is still taken from the
    // index, 40 % 16 + 1 = 9; the largest index gives column 16 in the same way.
    QTest::newRow("row that does not exist") << 40 << true << 1 << 1 << 9;
    QTest::newRow("negative index") << -5 << true << 1 << 1 << 1;
    QTest::newRow("without moving the cursor") << 18 << false << 18 << 1 << 4;
    QTest::newRow("largest index") << 2147483647 << true << 1 << 1 << 16;
}

void HexGridLogicTest::goToByte() {
    QFETCH(int, index);
    QFETCH(bool, move);
    QFETCH(int, start);
    QFETCH(int, row);
    QFETCH(int, col);

    THexGridLogic grid = Loaded(Bytes(21), 16);
    grid.PlaceCursorOnByte(3);
    grid.GoToByte(index, move);
    QCOMPARE(grid.HighlightStart, start);
    QCOMPARE(grid.CursorRow, row);
    QCOMPARE(grid.CursorCol, col);
    // The greatest 16-bit length on top of whichever start the row led to: the copied text must
    // still end with the data.
    grid.SetHighlight(0, 0, 65535);
    QVERIFY(grid.CopyText().size() <= grid.HexData.size());
}

// The first marked cell sets the anchor, the next one completes the range. Start and end are kept
// in order by byte, whichever was clicked first.
void HexGridLogicTest::rightClickRange() {
    THexGridLogic grid = Loaded(Bytes(40), 10);
    grid.SelectionEnabled = true;

    grid.MarkRangeCell(6, 1); // byte 5
    QVERIFY(grid.AnchorSet);
    QVERIFY(!grid.RangeComplete);
    // A start alone is no selection yet, so the length must not be positive, though InRange
    // already reports the marked cell.
    QVERIFY(grid.SelectedLength <= 0);
    QVERIFY(grid.InRange(6, 1));
    QVERIFY(!grid.InRange(5, 1));

    // Byte 2 lies before the start at byte 5, so it becomes the new start and the old start
    // becomes the end: bytes 2 to 5, four in all.
    grid.MarkRangeCell(3, 1); // byte 2, before the start
    QVERIFY(grid.RangeComplete);
    QCOMPARE(grid.RangeStartCol, 3);
    QCOMPARE(grid.RangeEndCol, 6);
    QCOMPARE(grid.SelectedLength, 4);
    QCOMPARE(Q(grid.CopyText()), QStringLiteral("02030405"));

    // A third click moves the end of the range instead of beginning a new one. Byte 2 * 10 + 1 =
    // 21 gives bytes 2 to 21, which makes 20.
    grid.MarkRangeCell(2, 3); // byte 21, after the start: becomes the end
    QCOMPARE(grid.RangeStartCol, 3);
    QCOMPARE(grid.RangeEndRow, 3);
    QCOMPARE(grid.SelectedLength, 20);
    // The range runs on from the end of a row to the start of the next and is no rectangle: column
    // 10 of row 1 and column 1 of row 2 belong to it, though both lie outside columns 2 to 3.
    QVERIFY(grid.InRange(10, 1));
    QVERIFY(grid.InRange(1, 2));
    QVERIFY(!grid.InRange(3, 3));

    // The result says whether there was a range to clear, so the second call returns false.
    QVERIFY(grid.ClearRange());
    QVERIFY(!grid.AnchorSet);
    QCOMPARE(grid.RangeEndRow, 0);
    QVERIFY(!grid.ClearRange());
}

void HexGridLogicTest::rangeColoursDataCellsOnly() {
    THexGridLogic grid = Loaded(Bytes(40), 16, true);
    grid.HighlightEnabled = true;
    grid.GoToByte(0, true);
    grid.SetHighlight(0, 0, 3);
    grid.SelectionEnabled = true;
    grid.MarkRangeCell(1, 1);
    // The range covers bytes 0 to 31 and with them the highlight and the cursor on byte 0. Its
    // fill and white text win over both, and the frame goes too.
    grid.MarkRangeCell(16, 2);
    const THexCellLook inside = grid.CellLook(1, 1);
    QCOMPARE(inside.Fill, HexGridColors::Range);
    QCOMPARE(inside.Text, HexGridColors::White);
    QVERIFY(!inside.CursorFrame);
    // The ASCII cell lies between two marked data cells in reading order but must stay plain.
    QCOMPARE(grid.CellLook(17, 1), THexCellLook{});
    QCOMPARE(grid.CellLook(1, 3).Fill, HexGridColors::White);

    // Switching the selection off hides the range without clearing it, and the highlight of bytes
    // 0 to 2 shows again.
    grid.SelectionEnabled = false;
    QCOMPARE(grid.CellLook(2, 1).Fill, HexGridColors::PinkContent);
}

// The tail of octets that were not decoded keeps its colour inside the
// highlighted element and under the cursor; only a right-click range covers it.
void HexGridLogicTest::tailColourStaysOverHighlight() {
    THexGridLogic grid = Loaded(Bytes(40), 16, true);
    grid.HighlightEnabled = true;
    grid.GoToByte(2, true);
    grid.SetHighlight(0x8000, 0, 8); // octets 2 to 9, gray
    grid.TailStart = 6;
    QCOMPARE(grid.CellLook(2, 1), THexCellLook{});                  // octet 1: before both
    QCOMPARE(grid.CellLook(6, 1).Fill, HexGridColors::GrayContent); // octet 5
    // Octets 6 and 9 are in the tail and in the highlight, 10 is the first one past the highlight,
    // and 39 is the last of the data.
    for (int octet : {6, 9, 10, 39}) {
        const THexCellLook look = grid.CellLook(octet % 16 + 1, octet / 16 + 1);
        QCOMPARE(look.Fill, HexGridColors::Tail);
        QCOMPARE(look.Text, HexGridColors::Black);
    }
    QCOMPARE(grid.CellLook(17, 3), THexCellLook{}); // the ASCII column is not coloured
    QCOMPARE(grid.CellLook(9, 3), THexCellLook{});  // no octet after the last one

    // The cursor adds its frame but doesn't replace the fill of the tail.
    grid.PlaceCursorOnByte(7);
    QCOMPARE(grid.CellLook(8, 1).Fill, HexGridColors::Tail);
    QVERIFY(grid.CellLook(8, 1).CursorFrame);

    grid.SelectionEnabled = true;
    grid.MarkRangeCell(1, 2);
    // The range covers octets 16 to 19. Octet 17 shows its colour, and octet 20, next to the
    // range, still has that of the tail.
    grid.MarkRangeCell(4, 2);
    QCOMPARE(grid.CellLook(2, 2).Fill, HexGridColors::Range);
    QCOMPARE(grid.CellLook(5, 2).Fill, HexGridColors::Tail);

    // A start of -1 means that there is no tail, so octet 10, which lies after the highlight, is
    // white again.
    grid.TailStart = -1;
    QCOMPARE(grid.CellLook(11, 1).Fill, HexGridColors::White);
}

// An element that the owner says runs past the PDU colours only the octets
// that exist; the empty cells of the last row stay white, cursor or not.
void HexGridLogicTest::noColourPastTheLastOctet_data() {
    // With 20 octets and the start at 17, octets 17 to 19 can be coloured. With segments of 1 and
    // 1 the last one is content; with 1 and 9 the second segment would run to octet 26, so octet
    // 19 belongs to it.
    QTest::addColumn<bool>("segments");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("secondLen");
    QTest::addColumn<THexColor>("lastOctet");
    QTest::newRow("one range") << false << 0 << 0 << HexGridColors::PinkContent;
    QTest::newRow("segments, content cut") << true << 1 << 1 << HexGridColors::PinkContent;
    QTest::newRow("segments, length field cut") << true << 1 << 9 << HexGridColors::SecondSegment;
    QTest::newRow("gray parent") << false << 0x8000 << 0 << HexGridColors::GrayContent;
}

void HexGridLogicTest::noColourPastTheLastOctet() {
    QFETCH(bool, segments);
    QFETCH(int, flags);
    QFETCH(int, secondLen);
    QFETCH(THexColor, lastOctet);
    THexGridLogic grid = Loaded(Bytes(20), 16, true);
    grid.HighlightEnabled = true;
    grid.SetSegmentMode(segments);
    grid.GoToByte(17, true);
    // In 32 bits, start and length would wrap around: 17 + 0xFFFFFFFD leaves 14, an end before the
    // start, and no octet would be coloured. The sum needs a wider type or a limit first.
    grid.SetHighlight(static_cast<uint16_t>(flags), static_cast<uint32_t>(secondLen), 0xFFFFFFFDu);
    QCOMPARE(grid.CellLook(1, 2).Fill, HexGridColors::White); // octet 16
    QCOMPARE(grid.CellLook(4, 2).Fill, lastOctet);            // octet 19, the last
    for (int col = 5; col <= 16; ++col)
        QCOMPARE(grid.CellLook(col, 2), THexCellLook{});
    // Column 16 of row 2 would be octet 31. Even the cursor leaves no fill and no frame on a cell
    // without an octet.
    grid.SetCursor(16, 2);
    QCOMPARE(grid.CellLook(16, 2), THexCellLook{});
}

// Each row: width before the switch, then the cells marked (a start alone, or a start and an end).
void HexGridLogicTest::widthSwitchDropsRange_data() {
    // A range is kept as columns and rows, which mean other bytes after a change of width. Column
    // 12 of row 1 is byte 11 at width 16, but at width 10 the ASCII column is 11 and there is no
    // column 12.
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<QPoint>>("cells");

    QTest::newRow("16 to 10, range in one row") << 16 << QList<QPoint>{{12, 1}, {15, 1}};
    QTest::newRow("16 to 10, range over rows") << 16 << QList<QPoint>{{3, 1}, {14, 2}};
    QTest::newRow("10 to 16, range over rows") << 10 << QList<QPoint>{{8, 1}, {2, 3}};
    QTest::newRow("16 to 10, start cell alone") << 16 << QList<QPoint>{{13, 2}};
}

void HexGridLogicTest::widthSwitchDropsRange() {
    QFETCH(int, from);
    QFETCH(QList<QPoint>, cells);

    THexGridLogic grid = Loaded(Bytes(64), from, true);
    grid.HighlightEnabled = true;
    grid.SelectionEnabled = true;
    grid.GoToByte(4, true);
    grid.SetHighlight(0, 0, 3);
    for (const QPoint& cell : cells)
        grid.MarkRangeCell(cell.x(), cell.y());
    // The cursor is moved away from the highlight, to byte 20 at width 16 or byte 14 at width 10,
    // so that its place after the switch is checked apart from the highlight.
    grid.SetCursor(5, 2);
    const int64_t cursorByte = grid.CursorByte();

    // This one call has to drop the range and put the cursor back on its byte; no
    // PlaceCursorOnByte follows here, as it does after SetBytesPerRow in
    // switchWidthKeepsCursorByte.
    grid.SwitchBytesPerRow(from == 16 ? 10 : 16);
    QVERIFY(!grid.AnchorSet);
    QVERIFY(!grid.RangeComplete);
    for (int row = 1; row < grid.RowCount(); ++row)
        for (int col = 1; col < grid.ColCount(); ++col)
            QVERIFY(!grid.InRange(col, row));
    // Without the range, length and copy go back to the highlight: bytes 4 to 6, three in all.
    QCOMPARE(grid.SelectedLength, 3);
    QCOMPARE(Q(grid.CopyText()), QStringLiteral("040506"));
    QCOMPARE(grid.CursorByte(), cursorByte);
}

// Byte n is at digits 2n and 2n + 1 of the data. Start 1 with length 3 copies six digits from
// digit 2 on, 1B2c3D, with the letter case unchanged.
void HexGridLogicTest::copyText_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("totalLen");
    QTest::addColumn<QString>("text");

    // Data "0a1B2c3D4e" as stored: five bytes.
    QTest::newRow("coloured range, case as stored") << 1 << 3 << "1B2c3D";
    QTest::newRow("nothing coloured") << 0 << 0 << "";
    QTest::newRow("length past the data") << 3 << 200 << "3D4e";
    QTest::newRow("start past the data") << 12 << 4 << "";
}

void HexGridLogicTest::copyText() {
    QFETCH(int, start);
    QFETCH(int, totalLen);
    QFETCH(QString, text);

    THexGridLogic grid = Loaded("0a1B2c3D4e", 16);
    // Sets the field directly, so that CopyText meets a start that has not gone through the checks
    // of GoToByte.
    grid.HighlightStart = start;
    grid.SetHighlight(0, 0, static_cast<uint16_t>(totalLen));
    QCOMPARE(Q(grid.CopyText()), text);
}

void HexGridLogicTest::staleOrBrokenDataReadsNothingOutside() {
    THexGridLogic grid = Loaded(Bytes(64), 16, true);
    // One digit is less than a byte, so none of the 64 cells has a full pair left, while the range
    // and the highlight below still cover the old data.
    grid.HexData = std::string(1, '1'); // changed by an owner without a new layout
    grid.SelectionEnabled = true;
    grid.MarkRangeCell(1, 1);
    grid.MarkRangeCell(16, 4);
    grid.SetHighlight(0, 0, 65535);
    // Runs from one before the first row and column to one past the last, so that positions
    // outside the grid are asked for as well.
    for (int row = -1; row <= grid.RowCount(); ++row) {
        for (int col = -1; col <= grid.ColCount(); ++col) {
            const std::string text = grid.CellTextAt(col, row);
            // Headers are left out because they may have a text without any data; the data cells
            // and the ASCII column must be empty.
            if (row > 0 && col > 0) QVERIFY(text.empty());
            // The look itself is not compared. The call is there so that a read outside the data
            // or a crash shows when the test runs.
            grid.CellLook(col, row);
        }
    }
    QVERIFY(grid.CopyText().empty());
}

// The grid logic uses no event loop, so this main runs the tests without creating an application
// object.
QTEST_APPLESS_MAIN(HexGridLogicTest)
#include "HexGridLogic_test.moc"
