/*
 * Keeps a text together with two derived indexes: where each line starts, and on which display row
 * each line begins. SetText builds both from scratch, Replace patches the line starts and recounts
 * rows from the edited line on, and SetColumns recounts rows alone. The position and row queries
 * search these arrays, so a change to the text or the column count has to end in RebuildRows
 * before the next query.
 */
#include "MemoText.h"

#include <algorithm>

// An empty text still has one line and one row, so lookups that subtract 1 from a search result
// never fall below 0.
TMemoText::TMemoText() : LineStarts{0}, RowStarts{0, 1} {}

void TMemoText::SetText(const QString& text) {
    Text_ = text;
    LineStarts.assign(1, 0);
    const QChar* data = Text_.constData();
    const qsizetype size = Text_.size();
    for (qsizetype i = 0; i < size; ++i)
        if (data[i] == QLatin1Char('\n')) LineStarts.push_back(i + 1);
    RebuildRows(0);
}

void TMemoText::Replace(qsizetype pos, qsizetype count, const QString& text) {
    pos = std::clamp<qsizetype>(pos, 0, Text_.size());
    // Measured from the clamped pos, so pos + count cannot pass the end of the text.
    count = std::clamp<qsizetype>(count, 0, Text_.size() - pos);
    // Taken before the line starts change. A start at pos itself survives the edit, so this index
    // still names the same line afterwards.
    const qsizetype firstLine = LineOf(pos);
    Text_.replace(pos, count, text);

    // Line starts after a removed "\n" go, the later ones move, new ones come in.
    auto first = std::upper_bound(LineStarts.begin(), LineStarts.end(), pos);
    // The starts in (pos, pos + count] belong to removed line feeds: removing 2 characters at 5
    // drops the starts 6 and 7, while a start at 5 stays.
    auto last = std::upper_bound(first, LineStarts.end(), pos + count);
    first = LineStarts.erase(first, last);
    const qsizetype delta = text.size() - count;
    for (auto it = first; it != LineStarts.end(); ++it)
        *it += delta;
    std::vector<qsizetype> added;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('\n')) added.push_back(pos + i + 1);
    // New starts lie at or before pos + text.size() and the moved ones after it, so inserting here
    // keeps the array ascending, as the binary searches need.
    LineStarts.insert(first, added.begin(), added.end());
    RebuildRows(firstLine);
}

void TMemoText::SetColumns(qsizetype columns) {
    columns = std::max<qsizetype>(1, columns);
    if (columns == Columns_) return;
    Columns_ = columns;
    RebuildRows(0);
}

qsizetype TMemoText::LineOf(qsizetype pos) const {
    auto it = std::upper_bound(LineStarts.begin(), LineStarts.end(), pos);
    return static_cast<qsizetype>(it - LineStarts.begin()) - 1;
}

qsizetype TMemoText::LineBreakEnd(qsizetype line) const {
    return line + 1 < LineCount() ? LineStart(line + 1) : Text_.size();
}

qsizetype TMemoText::LineEnd(qsizetype line) const {
    if (line + 1 >= LineCount()) return Text_.size();
    qsizetype end = LineStart(line + 1) - 1; // the "\n"
    // The test against the line's start keeps a line made of a lone "\n" from looking at the
    // character before it.
    if (end > LineStart(line) && Text_[end - 1] == QLatin1Char('\r')) --end;
    return end;
}

int64_t TMemoText::RowsOfLine(qsizetype line) const {
    const int64_t length = LineEnd(line) - LineStart(line);
    return std::max<int64_t>(1, (length + Columns_ - 1) / Columns_);
}

void TMemoText::RebuildRows(qsizetype fromLine) {
    const size_t lines = LineStarts.size();
    RowStarts.resize(lines + 1);
    // Each entry adds to the one before it, so the entry at fromLine must still be right; only
    // later entries are recomputed.
    for (size_t i = static_cast<size_t>(fromLine); i < lines; ++i)
        RowStarts[i + 1] = RowStarts[i] + RowsOfLine(static_cast<qsizetype>(i));
}

qsizetype TMemoText::LineOfRow(int64_t row) const {
    // The final entry is the row count and not a line, so it is left out of the search; a row past
    // the end then gives the last line.
    auto it = std::upper_bound(RowStarts.begin(), RowStarts.end() - 1, row);
    return static_cast<qsizetype>(it - RowStarts.begin()) - 1;
}

TMemoText::TRowPos TMemoText::RowOf(qsizetype pos) const {
    pos = std::clamp<qsizetype>(pos, 0, Text_.size());
    const qsizetype line = LineOf(pos);
    const qsizetype length = LineEnd(line) - LineStart(line);
    const qsizetype offset = std::min(pos - LineStart(line), length);
    int64_t row = offset / Columns_;
    qsizetype col = offset % Columns_;
    // At 80 columns, offset 80 of an 80-character line is row 0, column 80, but in a 100-character
    // line it is row 1, column 0.
    if (row > 0 && col == 0 && offset == length) {
        --row;
        col = Columns_;
    }
    return {RowStarts[static_cast<size_t>(line)] + row, col};
}

qsizetype TMemoText::RowStart(int64_t row) const {
    row = std::clamp<int64_t>(row, 0, RowCount() - 1);
    const qsizetype line = LineOfRow(row);
    return LineStart(line) + (row - RowStarts[static_cast<size_t>(line)]) * Columns_;
}

qsizetype TMemoText::RowLength(int64_t row) const {
    row = std::clamp<int64_t>(row, 0, RowCount() - 1);
    const qsizetype start = RowStart(row);
    return std::min(Columns_, LineEnd(LineOfRow(row)) - start);
}

// Within a wrapped line the column after a row's last cell is the next row's
// first, so only a line's last row lets the position stand at its end.
qsizetype TMemoText::PosAt(int64_t row, qsizetype col) const {
    row = std::clamp<int64_t>(row, 0, RowCount() - 1);
    const qsizetype line = LineOfRow(row);
    const qsizetype start = RowStart(row);
    const qsizetype length = RowLength(row);
    const bool lastRow = start + length == LineEnd(line);
    const qsizetype maxCol = lastRow ? length : std::max<qsizetype>(0, length - 1);
    return start + std::clamp<qsizetype>(col, 0, maxCol);
}

qsizetype TMemoText::NextPos(qsizetype pos) const {
    const qsizetype size = Text_.size();
    if (pos >= size) return size;
    const QChar c = Text_[pos];
    if (pos + 1 < size) {
        const QChar n = Text_[pos + 1];
        if ((c == QLatin1Char('\r') && n == QLatin1Char('\n')) ||
            (c.isHighSurrogate() && n.isLowSurrogate()))
            return pos + 2;
    }
    return pos + 1;
}

qsizetype TMemoText::PrevPos(qsizetype pos) const {
    if (pos <= 0) return 0;
    pos = std::min(pos, Text_.size());
    const QChar c = Text_[pos - 1];
    if (pos >= 2) {
        const QChar p = Text_[pos - 2];
        if ((c == QLatin1Char('\n') && p == QLatin1Char('\r')) ||
            (c.isLowSurrogate() && p.isHighSurrogate()))
            return pos - 2;
    }
    return pos - 1;
}
