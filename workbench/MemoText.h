// TMemoText: the text of a memo with its line index and its wrapping into rows
// of a fixed number of character cells.
//
// Lines end at "\n"; a "\r" just before it belongs to the line end and is not
// shown. A line of n characters takes max(1, ceil(n / Columns)) rows. The line
// starts and the first row of every line are kept in two arrays, so that
// mapping a position to a row and back is a binary search, and an edit costs
// one pass over the line starts, never over the text.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class TMemoText {
public:
    struct TRowPos {
        int64_t Row = 0;
        qsizetype Col = 0;
    };

    TMemoText();

    const QString& Text() const { return Text_; }
    void SetText(const QString& text);
    // Replaces count characters at pos with text.
    void Replace(qsizetype pos, qsizetype count, const QString& text);

    // Characters per row, at least 1; changing it rewraps every line.
    void SetColumns(qsizetype columns);
    qsizetype Columns() const { return Columns_; }

    qsizetype LineCount() const { return static_cast<qsizetype>(LineStarts.size()); }
    qsizetype LineOf(qsizetype pos) const;
    qsizetype LineStart(qsizetype line) const { return LineStarts[static_cast<size_t>(line)]; }
    // Position after the line's last shown character (before "\r\n" or "\n").
    qsizetype LineEnd(qsizetype line) const;
    // Position where the next line starts, or the text's size for the last line.
    qsizetype LineBreakEnd(qsizetype line) const;

    int64_t RowCount() const { return RowStarts.back(); }
    // The row and column of a position; the end of a full row stays in that row.
    TRowPos RowOf(qsizetype pos) const;
    // The position at a row and column, clamped to the row's characters.
    qsizetype PosAt(int64_t row, qsizetype col) const;
    // The first character of a row and the number it shows.
    qsizetype RowStart(int64_t row) const;
    qsizetype RowLength(int64_t row) const;

    // Moves over a whole line end and over surrogate pairs.
    qsizetype NextPos(qsizetype pos) const;
    qsizetype PrevPos(qsizetype pos) const;

private:
    qsizetype LineOfRow(int64_t row) const;
    int64_t RowsOfLine(qsizetype line) const;
    void RebuildRows(qsizetype fromLine);

    QString Text_;
    qsizetype Columns_ = 80;
    std::vector<qsizetype> LineStarts; // never empty: line 0 starts at 0
    std::vector<int64_t> RowStarts;    // first row of each line, then the row count
};
