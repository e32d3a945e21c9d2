/*
 * Turns a shared string of hex digits into the cell texts, colours and sizes of a grid, and tracks
 * a cursor, a coloured range and a marked range over it. LayoutGrid derives LayoutWidth, Rows and
 * Cols, on which the index calculations rest, so it must run again after a change of HexData,
 * BytesPerRow or ShowAscii. Cell queries go from column and row through ByteIndex to a digit pair
 * at twice that index. The coloured range needs GoToByte before SetHighlight, because its end is
 * counted from HighlightStart.
 */
#include "HexGridLogic.h"

#include "GenRout.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// Changes a to z alone, whatever the locale, so the cells show capitals while HexData keeps its
// own letter case for CopyText.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The digit count is a minimum: 160 with 8 digits gives 000000A0, and a longer value is not cut. A
// 64-bit value has at most 16 hex digits, so the buffer holds it.
std::string HexDigits(int64_t value, int digits) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%0*llX", digits, static_cast<unsigned long long>(value));
    return buffer;
}

// Values beyond the range stop at its limit instead of wrapping, so a length of 4294967295 becomes
// 2147483647 and not -1.
int32_t ToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

// Digit text that is clean already, as owners normally pass it, is not copied:
// the grid goes on sharing the owner's text.
void THexGridLogic::CleanHexData() {
    if (!GenRout::IsNormalizedHex(HexData.View(), true))
        HexData = GenRout::NormalizeHex(HexData.View(), true);
}

// The cursor byte is taken in the layout still shown, the other width, so that
// the caller can put the cursor back on it once the new layout stands.
void THexGridLogic::SetBytesPerRow(int32_t n) {
    BytesPerRow = (n == 16) ? 16 : 10;
    // CursorIndex is computed before LayoutGrid clamps the cursor, so both parts are raised to 1
    // here to keep the index from going negative.
    CursorCol = std::max(CursorCol, 1);
    CursorRow = std::max(CursorRow, 1);
    const int32_t other = (BytesPerRow == 16) ? 10 : 16;
    CursorIndex = ToInt32(static_cast<int64_t>(CursorRow - 1) * other + (CursorCol - 1));
    LayoutGrid();
}

// The marked range is held in grid rows and columns, which name other bytes in
// the new layout, so it is dropped, start cell included, and Len shows the
// coloured range's length again.
void THexGridLogic::SwitchBytesPerRow(int32_t n) {
    if (ClearRange()) SelectedLength = ToInt32(LastTotalLen);
    SetBytesPerRow(n);
    // This has to follow the new layout, as it divides by LayoutWidth. With the cursor at row 3,
    // column 5 of a 10-byte layout, CursorIndex is 24, which lands at row 2, column 9 with 16
    // bytes per row.
    PlaceCursorOnByte(CursorIndex);
}

void THexGridLogic::LayoutGrid() {
    LayoutWidth = (BytesPerRow == 16) ? 16 : 10;
    const int64_t bytes = ByteCount();
    // Rows counts the header, and a partly filled last row gets a row of its own: 25 bytes at
    // width 10 give 2 + 1 + 1 = 4. Without data just the header row is left.
    int64_t rows = bytes / LayoutWidth + 1;
    if (bytes % LayoutWidth != 0) ++rows;
    Rows = ToInt32(rows);
    Cols = LayoutWidth + 1 + (ShowAscii ? 1 : 0);
    // Fewer rows or a narrower layout can leave the cursor outside the data cells.
    ClampCursor();
}

// A column outside the grid has width 0. The ASCII column has room for a full row plus 12 pixels:
// 16 characters of 8 pixels make 140.
int32_t THexGridLogic::ColWidth(int32_t col) const {
    if (col == 0) return HeaderColWidth;
    if (IsAsciiCol(col)) return AsciiCharWidth * LayoutWidth + 12;
    return IsDataCol(col) ? DataColWidth : 0;
}

// Meant for data cells: row 0 or column 0 would give the index of some other byte or a negative
// one, so callers sort out headers first. The product is formed in 64 bits so that a large row
// does not overflow.
int64_t THexGridLogic::ByteIndex(int32_t col, int32_t row) const {
    return static_cast<int64_t>(row - 1) * LayoutWidth + (col - 1);
}

// The inner maximum keeps the upper bound from falling below 1 when there is just a header row,
// which std::clamp does not allow. The clamp works on cells, not bytes, so the cursor may stand on
// an empty cell of the last row.
void THexGridLogic::ClampCursor() {
    CursorCol = std::clamp(CursorCol, 1, LayoutWidth);
    CursorRow = std::clamp(CursorRow, 1, std::max(1, Rows - 1));
}

void THexGridLogic::SetCursor(int32_t col, int32_t row) {
    CursorCol = col;
    CursorRow = row;
    ClampCursor();
}

// A negative index goes to byte 0. An index past the last row keeps its column and is pulled up to
// that row by ClampCursor.
void THexGridLogic::PlaceCursorOnByte(int64_t index) {
    index = std::max<int64_t>(index, 0);
    CursorCol = static_cast<int32_t>(index % LayoutWidth) + 1;
    CursorRow = ToInt32(index / LayoutWidth + 1);
    ClampCursor();
}

std::string THexGridLogic::CellTextAt(int32_t col, int32_t row) const {
    if (row < 0 || col < 0 || row >= Rows || col >= Cols || (row == 0 && col == 0)) return {};
    if (col == 0) return RowHeaderText(row);
    if (row == 0) return ColHeaderText(col);
    // Tested after the headers, so that the column headings still show when there is no data.
    if (HexData.empty()) return {};
    if (IsAsciiCol(col)) return AsciiText(row);
    return DataText(ByteIndex(col, row));
}

std::string THexGridLogic::RowHeaderText(int32_t row) const {
    const int64_t offset = static_cast<int64_t>(row - 1) * LayoutWidth;
    if (LayoutWidth == 16) return HexDigits(offset, 8);
    return GenRout::PadWithZeros(std::to_string(offset), 8);
}

std::string THexGridLogic::ColHeaderText(int32_t col) const {
    if (IsAsciiCol(col)) return {};
    if (LayoutWidth == 16) return HexDigits(col - 1, 2);
    return GenRout::PadWithZeros(std::to_string(col - 1), 2);
}

std::string THexGridLogic::DataText(int64_t index) const {
    // Both digits of the pair must exist. With 6 digits stored, index 2 needs exactly 6 and is
    // shown, while index 3 would need 8 and gives an empty cell.
    if (index < 0 || 2 * index + 2 > static_cast<int64_t>(HexData.size())) return {};
    const std::string& hex = HexData.Text();
    const size_t at = static_cast<size_t>(2 * index);
    return {Upper(hex[at]), Upper(hex[at + 1])};
}

std::string THexGridLogic::AsciiText(int32_t row) const {
    const int64_t first = ByteIndex(1, row);
    // The last row may be short: 25 bytes at width 10 leave indexes 20 to 24 for row 3, so its
    // text has five characters.
    const int64_t end = std::min<int64_t>(first + LayoutWidth, ByteCount());
    const std::string& hex = HexData.Text();
    std::string text;
    for (int64_t i = first; i < end; ++i) {
        const size_t at = static_cast<size_t>(2 * i);
        const int value = GenRout::OctetFromDigits(hex[at], hex[at + 1]);
        // A byte outside printable ASCII becomes a dot, which keeps one character per byte and so
        // the positions in line with the data cells.
        text += (value >= 32 && value <= 126) ? static_cast<char>(value) : '.';
    }
    return text;
}

// The flags are not exclusive; the first one set in this order wins, and pink stands for none of
// them.
THexColor THexGridLogic::ContentColor() const {
    if (GrayContent) return HexGridColors::GrayContent;
    if (WhiteContent) return HexGridColors::WhiteContent;
    if (OliveContent) return HexGridColors::OliveContent;
    return HexGridColors::PinkContent;
}

// The looks are laid over one another: highlight or plain cursor first, then the tail, then the
// marked range, each replacing the colours before it. The tail leaves a cursor frame in place,
// while the marked range removes it.
THexCellLook THexGridLogic::CellLook(int32_t col, int32_t row) const {
    THexCellLook look;
    if (col == 0 || row == 0) {
        look.Header = true;
        look.Text = HexGridColors::Navy;
        return look;
    }
    if (!IsDataCol(col)) return look;
    const bool cursor = (col == CursorCol && row == CursorRow);
    // The empty cells after the last octet stay white, whatever range the
    // owner asks for.
    if (ByteIndex(col, row) >= ByteCount()) return look;
    if (HighlightEnabled) {
        look = HighlightLook(ByteIndex(col, row), cursor);
    } else if (cursor) {
        look.Fill = HexGridColors::Navy;
        look.Text = HexGridColors::Yellow;
    }
    const int64_t index = ByteIndex(col, row);
    if (TailStart >= 0 && index >= TailStart && index < ByteCount()) {
        look.Fill = HexGridColors::Tail;
        look.Text = HexGridColors::Black;
    }
    if (SelectionEnabled && InRange(col, row)) {
        look.Fill = HexGridColors::Range;
        look.Text = HexGridColors::White;
        look.CursorFrame = false;
    }
    return look;
}

// A cursor cell outside the coloured range passes through the same tests as the
// range's own cells, so it takes the colour of the side it lies on.
THexCellLook THexGridLogic::HighlightLook(int64_t index, bool cursor) const {
    THexCellLook look;
    const bool inRange = index >= HighlightStart && index <= HighlightEnd;
    if (!cursor && !inRange) return look;
    if (SegmentMode) {
        // The bounds are exclusive and follow one another. With HighlightStart 10 and segments of
        // 2, 1 and 5 bytes, bytes 10 and 11 take the first colour, 12 the second and 13 to 17 the
        // content colour.
        const int64_t tagEnd = static_cast<int64_t>(HighlightStart) + TagSegment;
        const int64_t lengthEnd = tagEnd + LengthSegment;
        const int64_t contentEnd = lengthEnd + ContentSegment;
        if (index < tagEnd)
            look.Fill = HexGridColors::FirstSegment;
        else if (index < lengthEnd)
            look.Fill = HexGridColors::SecondSegment;
        else if (index < contentEnd)
            look.Fill = ContentColor();
    } else if (HighlightEnd >= 0) {
        look.Fill = ContentColor();
    }
    // A zero length at start 0 makes HighlightEnd -1, and the cursor cell then gets no frame.
    look.CursorFrame = cursor && HighlightEnd >= 0;
    return look;
}

std::array<std::string, 5> THexGridLogic::StatusValues() const {
    // An empty cell has no byte value, so all five texts come back empty, the length included.
    if (CellText.size() < 2) return {};
    const int value = GenRout::OctetFromDigits(CellText[0], CellText[1]);
    const std::string bits = GenRout::GroupDigits(GenRout::IntToBinStr(value, 8), 4, '.');
    // SelectedLength is zero or negative while just the start cell of a range is marked, and is
    // shown as 0.
    const int32_t length = std::max(SelectedLength, 0);
    // Appended to a fresh string rather than " " + text: g++ 12 at -O3 warns falsely
    // (-Wrestrict) on the insert that operator+ does for a temporary.
    const auto lead = [](const std::string& text) {
        std::string out(1, ' ');
        out += text;
        return out;
    };
    return {
        lead(std::string{Upper(CellText[0]), Upper(CellText[1])}),
        lead(GenRout::PadWithZeros(std::to_string(value), 3)),
        lead(bits),
        lead(std::string(1, static_cast<char>(value))),
        lead(GenRout::PadWithZeros(std::to_string(length), 5)),
    };
}

void THexGridLogic::SetHighlight(uint16_t flags, uint32_t secondLen, uint32_t totalLen) {
    // The request is kept as it came, so that SetSegmentMode can work out the segments later if
    // the mode is off now.
    LastFlags = flags;
    LastSecondLen = secondLen;
    LastTotalLen = totalLen;
    GrayContent = (flags & 0x8000) != 0;
    WhiteContent = (flags & 0x4000) != 0;
    OliveContent = (flags & 0x2000) != 0;
    SelectedLength = ToInt32(totalLen);
    if (SegmentMode) {
        TagSegment = flags & 0xFFF;
        LengthSegment = ToInt32(secondLen);
        // The content is what remains: a total of 8 with a first segment of 2 and a second of 1
        // leaves 5.
        ContentSegment = ToInt32(int64_t{totalLen} - TagSegment - int64_t{secondLen});
    }
    // The end is inclusive, so start 10 and length 8 give 17. Length 0 puts it one below the
    // start, and the range is empty.
    HighlightEnd = ToInt32(static_cast<int64_t>(HighlightStart) + totalLen - 1);
}

bool THexGridLogic::SetSegmentMode(bool on) {
    if (!on) {
        SegmentMode = false;
        return false;
    }
    if (SegmentMode) return false;
    SegmentMode = true;
    // The segment lengths were not updated while the mode was off, so the last request is run
    // again.
    SetHighlight(static_cast<uint16_t>(LastFlags), LastSecondLen, LastTotalLen);
    return true;
}

// An index outside the rows of the grid, negative ones included, starts the
// range at byte 1 and sends the cursor to the first row.
void THexGridLogic::GoToByte(int32_t index, bool moveCursor) {
    HighlightStart = index;
    int32_t row = 1;
    int32_t col = 1;
    const int64_t indexRow = index / LayoutWidth + 1;
    // Division rounds toward zero, so -1 would also yield row 1 and pass the row test; the sign
    // therefore needs a test of its own.
    if (index >= 0) col = index % LayoutWidth + 1;
    if (index >= 0 && indexRow < Rows)
        row = static_cast<int32_t>(indexRow);
    else
        HighlightStart = 1;
    if (moveCursor) SetCursor(col, row);
}

bool THexGridLogic::ClearRange() {
    const bool shown = AnchorSet || RangeComplete;
    AnchorSet = false;
    RangeComplete = false;
    RangeStartRow = RangeEndRow = RangeStartCol = RangeEndCol = 0;
    return shown;
}

// Grows in reading order across rows. It exceeds the byte index by LayoutWidth + 1, which cancels
// out in comparisons and differences.
int64_t THexGridLogic::ReadingKey(int32_t col, int32_t row) const {
    return static_cast<int64_t>(row) * LayoutWidth + col;
}

void THexGridLogic::MarkRangeCell(int32_t col, int32_t row) {
    if (!AnchorSet) {
        RangeStartRow = row;
        RangeStartCol = col;
        AnchorSet = true;
    } else {
        // A click before the start makes the old start the new end; otherwise the end alone moves.
        // With bytes 10 to 20 marked, a click on 5 gives 5 to 10, and a click on 15 gives 10 to
        // 15.
        if (ReadingKey(col, row) < ReadingKey(RangeStartCol, RangeStartRow)) {
            RangeEndRow = RangeStartRow;
            RangeEndCol = RangeStartCol;
            RangeStartRow = row;
            RangeStartCol = col;
        } else {
            RangeEndRow = row;
            RangeEndCol = col;
        }
        RangeComplete = true;
    }
    // After the first click the end is still 0, 0 from ClearRange, so the result is not positive,
    // for example -10 for the first cell at width 10.
    SelectedLength = ToInt32(ReadingKey(RangeEndCol, RangeEndRow) -
                             ReadingKey(RangeStartCol, RangeStartRow) + 1);
}

bool THexGridLogic::InRange(int32_t col, int32_t row) const {
    if (!IsDataCol(col) || row < 1) return false;
    if (RangeComplete) {
        const int64_t key = ReadingKey(col, row);
        return key >= ReadingKey(RangeStartCol, RangeStartRow) &&
               key <= ReadingKey(RangeEndCol, RangeEndRow);
    }
    // Until a second click completes the range, the start cell alone is coloured.
    return AnchorSet && col == RangeStartCol && row == RangeStartRow;
}

// The digits as stored, limited to the bytes that exist.
std::string THexGridLogic::CopyText() const {
    int64_t first = HighlightStart;
    int64_t last = HighlightEnd;
    // A completed range takes the place of the coloured one; a lone start cell does not.
    if (RangeComplete) {
        first = ByteIndex(RangeStartCol, RangeStartRow);
        last = ByteIndex(RangeEndCol, RangeEndRow);
    }
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, ByteCount() - 1);
    if (last < first) return {};
    // Two digits stand for a byte, so bytes 2 to 4 are the 6 digits from position 4.
    return HexData.Text().substr(static_cast<size_t>(2 * first),
                                 static_cast<size_t>(2 * (last - first + 1)));
}
