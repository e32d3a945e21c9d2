// THexGridLogic: what the hex grid frame shows, computed without any painting.
//
// The grid has one fixed header row (row 0) and one fixed header column
// (column 0). With W bytes per row, data cell (column c, row r), c = 1..W and
// r >= 1, holds the byte (r - 1) * W + (c - 1); with ShowAscii, column W + 1 is
// the ASCII column. Every cell text and colour is computed on request from
// HexData; nothing per cell is stored, and no index ever reads past HexData.
#pragma once

#include "PduHex.h"

#include <array>
#include <cstdint>
#include <string>

struct THexColor {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    friend bool operator==(const THexColor&, const THexColor&) = default;
};

namespace HexGridColors {
inline constexpr THexColor FirstSegment{166, 202, 240};
inline constexpr THexColor SecondSegment{192, 220, 192};
inline constexpr THexColor GrayContent{224, 224, 224};
inline constexpr THexColor WhiteContent{255, 255, 255};
inline constexpr THexColor OliveContent{204, 204, 0};
inline constexpr THexColor PinkContent{255, 185, 185};
inline constexpr THexColor Range{128, 0, 0};
inline constexpr THexColor Navy{0, 0, 128};
inline constexpr THexColor Yellow{255, 255, 0};
inline constexpr THexColor White{255, 255, 255};
inline constexpr THexColor Black{0, 0, 0};
inline constexpr THexColor Silver{192, 192, 192};
inline constexpr THexColor HeaderShadow{128, 128, 128};
inline constexpr THexColor ValuePanel{255, 251, 240};
inline constexpr THexColor Tail{255, 170, 90};
} // namespace HexGridColors

// How one cell is drawn. Header cells take the system button face as fill, a
// white and gray border and navy text; Fill and CursorFrame do not apply to them.
struct THexCellLook {
    bool Header = false;
    THexColor Fill = HexGridColors::White;
    THexColor Text = HexGridColors::Black;
    bool CursorFrame = false;
    friend bool operator==(const THexCellLook&, const THexCellLook&) = default;
};

class THexGridLogic {
public:
    static constexpr int32_t RowHeight = 18;
    static constexpr int32_t HeaderColWidth = 67;
    static constexpr int32_t DataColWidth = 26;

    // Set by the owner before LoadGrid.
    TPduHex HexData; // two hex digits per byte, either letter case; shared, never changed
    int32_t BytesPerRow = 0;
    bool ShowAscii = false;
    bool NotifyEnabled = false;
    bool HighlightEnabled = false;
    bool SelectionEnabled = false;

    // First octet of the tail that the owner marks in its own colour (octets
    // that were not decoded); -1 for no tail. The tail colour stays over the
    // highlighted range and gives way only to a right-click range.
    int64_t TailStart = -1;

    // The coloured range, set by the owner's requests.
    int32_t HighlightStart = 0;
    int32_t HighlightEnd = 0; // below HighlightStart: nothing coloured
    int32_t CursorIndex = 0;
    int32_t TagSegment = 0;
    int32_t LengthSegment = 0;
    int32_t ContentSegment = 0;
    bool GrayContent = false;
    bool OliveContent = false;
    bool WhiteContent = false;
    bool SegmentMode = false;
    int32_t LastFlags = 0;
    uint32_t LastSecondLen = 0;
    uint32_t LastTotalLen = 0;

    std::string CellText; // text of the cursor cell at the last status update

    // The range marked with the right mouse button, in grid rows and columns.
    bool RangeComplete = false;
    bool AnchorSet = false;
    int32_t RangeStartRow = 0;
    int32_t RangeEndRow = 0;
    int32_t RangeStartCol = 0;
    int32_t RangeEndCol = 0;

    int32_t SelectedLength = 0;
    bool NotifyPending = false;

    // The grid's current cell; always a data column, row 1 when there is no data row.
    int32_t CursorRow = 1;
    int32_t CursorCol = 1;
    int32_t AsciiCharWidth = 8; // text width of "W" in the grid's font

    // Layout.
    void CleanHexData(); // keeps the hex digits, puts "0" before an odd count
    void SetBytesPerRow(int32_t n);
    void SwitchBytesPerRow(int32_t n); // the user's switch: cursor kept on its byte, range dropped
    void LayoutGrid();
    int32_t RowCount() const { return Rows; }
    int32_t ColCount() const { return Cols; }
    int32_t Width() const { return LayoutWidth; } // bytes per row of the layout shown
    int32_t ColWidth(int32_t col) const;
    int64_t ByteCount() const { return static_cast<int64_t>(HexData.size() / 2); }
    bool IsDataCol(int32_t col) const { return col >= 1 && col <= LayoutWidth; }
    bool IsAsciiCol(int32_t col) const { return ShowAscii && col == LayoutWidth + 1; }
    int64_t ByteIndex(int32_t col, int32_t row) const;

    // Cursor.
    bool HasCursorCell() const { return CursorRow >= 1 && CursorRow < Rows; }
    int64_t CursorByte() const { return ByteIndex(CursorCol, CursorRow); }
    void SetCursor(int32_t col, int32_t row); // kept inside the data cells
    void PlaceCursorOnByte(int64_t index);

    // Cells and status values.
    std::string CellTextAt(int32_t col, int32_t row) const;
    THexCellLook CellLook(int32_t col, int32_t row) const;
    THexColor ContentColor() const;
    // Texts of the value panels 1, 3, 5, 7 and 9 from CellText and SelectedLength.
    std::array<std::string, 5> StatusValues() const;

    // The owner's requests.
    void SetHighlight(uint16_t flags, uint32_t secondLen, uint32_t totalLen);
    bool SetSegmentMode(bool on); // true when the highlight was recomputed
    void GoToByte(int32_t index, bool moveCursor);

    // Right-click range and copy.
    bool ClearRange(); // true when a range was shown
    void MarkRangeCell(int32_t col, int32_t row);
    bool InRange(int32_t col, int32_t row) const;
    std::string CopyText() const;

private:
    void ClampCursor();
    int64_t ReadingKey(int32_t col, int32_t row) const;
    THexCellLook HighlightLook(int64_t index, bool cursor) const;
    std::string RowHeaderText(int32_t row) const;
    std::string ColHeaderText(int32_t col) const;
    std::string DataText(int64_t index) const;
    std::string AsciiText(int32_t row) const;

    int32_t LayoutWidth = 10;
    int32_t Rows = 1;
    int32_t Cols = 11;
};
