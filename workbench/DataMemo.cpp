/*
 * Turns keys, mouse, clipboard and input method text into edits and cursor moves on one buffer of
 * wrapped rows, and paints the rows in view. Each change of the text passes through ReplaceRange,
 * which records it for undo if asked, changes the buffer, pulls the cursor back into range and
 * emits TextChanged. User edits get there through InsertText, which refuses them in read-only
 * mode; undo and redo get there through ApplyEdit with recording off. The selection is the span
 * between Anchor and Cursor, and both are text offsets, so they survive a rewrap that renumbers
 * the rows.
 */
#include "DataMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <QtMath>

#include <algorithm>

namespace {

constexpr int Margin = 3;
constexpr size_t MaxUndoSteps = 200;
// Undo keeps at most this many characters of removed and inserted text.
constexpr qsizetype MaxUndoChars = 64 * 1024 * 1024;

// Control characters are shown as a middle dot so that NUL and friends stay
// visible and keep their cell.
QChar Shown(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 || u == 0x7F) ? QChar(0x00B7) : c;
}

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

// Rows wrap at the viewport's width, so there is nothing to scroll sideways. The vertical bar
// stays on because a bar that came and went would change that width, and with it the wrapping.
TDataMemo::TDataMemo(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    UpdateMetrics();
}

// Works in read-only mode too, since it bypasses InsertText. TextChanged is emitted before the
// cursor goes to 0, so a slot still sees the old position, cut to the new length.
void TDataMemo::SetText(const QString& text) {
    ReplaceRange(0, Text().size(), text, true);
    Cursor = Anchor = 0;
    MergeTyping = false;
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void TDataMemo::InsertText(const QString& text) {
    if (ReadOnly) return;
    // Taken before the replacement, which may clamp Cursor and Anchor. With 3..7 selected,
    // inserting "ab" replaces four characters at 3 and leaves the cursor at 5.
    const qsizetype start = SelectionStart();
    ReplaceRange(start, SelectionEnd() - start, text, true);
    Cursor = Anchor = start + text.size();
    EnsureCursorVisible();
}

void TDataMemo::ReplaceRange(qsizetype pos, qsizetype count, const QString& text, bool record) {
    if (count == 0 && text.isEmpty()) return;
    // Must come before the buffer changes, because the removed text is read from it here.
    if (record) Record({pos, Text().mid(pos, count), text});
    Buffer.Replace(pos, count, text);
    Cursor = std::min(Cursor, Text().size());
    Anchor = std::min(Anchor, Text().size());
    // A change of text ends a run of up and down moves, so the next one takes its column from the
    // cursor again.
    GoalCol = -1;
    UpdateScrollBar();
    viewport()->update();
    emit TextChanged();
}

// Typing one character after another at the cursor makes one undo step.
void TDataMemo::Record(TEdit edit) {
    // The positions in the redo steps fit the text as it was before this edit, so they can't be
    // applied after it.
    RedoStack.clear();
    if (MergeTyping && !UndoStack.empty() && edit.Removed.isEmpty() && edit.Inserted.size() == 1) {
        TEdit& last = UndoStack.back();
        // Joins only when the character directly follows the last insertion: a step at 10 holding
        // "abc" takes a character at 13, but not one at 12.
        if (last.Pos + last.Inserted.size() == edit.Pos) {
            last.Inserted += edit.Inserted;
            ++UndoChars;
            return;
        }
    }
    const qsizetype size = edit.Removed.size() + edit.Inserted.size();
    if (size > MaxUndoChars) {
        // Keeping a replacement of this size would double the memo's memory.
        UndoStack.clear();
        UndoChars = 0;
        return;
    }
    UndoChars += size;
    UndoStack.push_back(std::move(edit));
    // Drops the oldest steps first and keeps at least the newest. The counter must go down by the
    // same sizes that were added, or the limit drifts.
    while (UndoStack.size() > 1 && (UndoStack.size() > MaxUndoSteps || UndoChars > MaxUndoChars)) {
        UndoChars -= UndoStack.front().Removed.size() + UndoStack.front().Inserted.size();
        UndoStack.pop_front();
    }
}

// Swaps one side of an edit for the other and leaves the text put in selected. For an edit at 4
// that replaced "AB" by "C", undo replaces one character at 4 by "AB" and selects 4..6.
void TDataMemo::ApplyEdit(const TEdit& edit, bool forward) {
    const QString& from = forward ? edit.Removed : edit.Inserted;
    const QString& to = forward ? edit.Inserted : edit.Removed;
    ReplaceRange(edit.Pos, from.size(), to, false);
    Anchor = edit.Pos;
    Cursor = edit.Pos + to.size();
    MergeTyping = false;
    EnsureCursorVisible();
}

// The edit is on neither stack while it is applied, so a slot on TextChanged that asks CanUndo
// gets the state after the undo.
void TDataMemo::Undo() {
    if (ReadOnly || UndoStack.empty()) return;
    TEdit edit = std::move(UndoStack.back());
    UndoStack.pop_back();
    UndoChars -= edit.Removed.size() + edit.Inserted.size();
    ApplyEdit(edit, false);
    RedoStack.push_back(std::move(edit));
}

// Puts the step back on the undo stack directly; going through Record would clear the redo steps
// that are still left.
void TDataMemo::Redo() {
    if (ReadOnly || RedoStack.empty()) return;
    TEdit edit = std::move(RedoStack.back());
    RedoStack.pop_back();
    ApplyEdit(edit, true);
    UndoChars += edit.Removed.size() + edit.Inserted.size();
    UndoStack.push_back(std::move(edit));
}

void TDataMemo::SetCursorPosition(qsizetype pos, bool keepAnchor) {
    Cursor = std::clamp<qsizetype>(pos, 0, Text().size());
    if (!keepAnchor) Anchor = Cursor;
    // Typing after a cursor move starts an undo step of its own.
    MergeTyping = false;
    EnsureCursorVisible();
    viewport()->update();
}

// Leaves the scroll position alone, although the cursor moves to the end of the text.
void TDataMemo::SelectAll() {
    Anchor = 0;
    Cursor = Text().size();
    viewport()->update();
}

QString TDataMemo::SelectedText() const {
    return Text().mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TDataMemo::Copy() const {
    if (HasSelection()) QApplication::clipboard()->setText(SelectedText());
}

void TDataMemo::Cut() {
    if (ReadOnly || !HasSelection()) return;
    Copy();
    DeleteSelection();
}

void TDataMemo::Paste() {
    if (ReadOnly) return;
    // Without this, pasting one character right after typing would join the typing's undo step.
    MergeTyping = false;
    InsertText(QApplication::clipboard()->text());
}

// Inserting nothing removes the selection. With no selection ReplaceRange returns at once, so
// there is no undo step and no signal.
void TDataMemo::DeleteSelection() {
    MergeTyping = false;
    InsertText(QString());
}

int64_t TDataMemo::TopRow() const {
    return verticalScrollBar()->value();
}

// Whole cells between the two margins: 646 pixels with cells of 8 give 80 columns, and 10 pixels
// give 0.
qsizetype TDataMemo::FittingColumns() const {
    return static_cast<qsizetype>((viewport()->width() - 2 * Margin) / CharWidth);
}

// Multiplies the exact advance instead of adding up rounded widths, so cells drawn singly line up
// with a run drawn at once: column 10 at 8.5 pixels is at 88.
qreal TDataMemo::CellX(qsizetype col) const {
    return Margin + static_cast<qreal>(col) * CharWidth;
}

// Counts full rows only, and at least one, so that the page keys move even in a very low viewport.
int TDataMemo::VisibleRows() const {
    return std::max(1, (viewport()->height() - Margin) / LineHeight);
}

// The cell size has to be known first: FittingColumns divides by CharWidth and UpdateScrollBar,
// through VisibleRows, by LineHeight. Both are kept at 1 or more for that reason.
void TDataMemo::UpdateMetrics() {
    const QFontMetricsF metrics(font());
    CharWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('0')));
    LineHeight = std::max(1, qCeil(metrics.height()));
    Ascent = qCeil(metrics.ascent());
    Buffer.SetColumns(FittingColumns());
    UpdateScrollBar();
    viewport()->update();
}

// The bar counts rows, not pixels, and stops when the last row reaches the bottom: 50 rows with 20
// visible give 0..30. The bar takes an int, hence the cap.
void TDataMemo::UpdateScrollBar() {
    const int64_t rows = Buffer.RowCount();
    const int visible = VisibleRows();
    const int64_t maximum = std::max<int64_t>(0, rows - visible);
    verticalScrollBar()->setRange(0, static_cast<int>(std::min<int64_t>(maximum, INT_MAX)));
    verticalScrollBar()->setPageStep(visible);
}

// Scrolls by the least amount that shows the cursor's row. With top row 10 and 20 rows visible,
// row 35 makes the top row 16.
void TDataMemo::EnsureCursorVisible() {
    const int64_t row = Buffer.RowOf(Cursor).Row;
    const int64_t top = TopRow();
    const int visible = VisibleRows();
    if (row < top)
        verticalScrollBar()->setValue(static_cast<int>(row));
    else if (row >= top + visible)
        verticalScrollBar()->setValue(static_cast<int>(row - visible + 1));
    viewport()->update();
}

void TDataMemo::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Keep the row of the first character shown on top while the rows rewrap.
    const qsizetype topPos = Buffer.RowStart(TopRow());
    Buffer.SetColumns(FittingColumns());
    // The range must be renewed before the value is set, or a narrower window, which makes more
    // rows, would have its new top row cut to the old maximum.
    UpdateScrollBar();
    verticalScrollBar()->setValue(static_cast<int>(Buffer.RowOf(topPos).Row));
}

void TDataMemo::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) UpdateMetrics();
}

// The cursor is painted only while the field has the focus, so gaining or losing it needs a
// repaint.
void TDataMemo::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TDataMemo::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TDataMemo::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    painter.setFont(font());
    const int64_t top = TopRow();
    // One row more than fits, for the row cut off at the bottom edge.
    const int64_t last = std::min(Buffer.RowCount(), top + VisibleRows() + 1);
    for (int64_t row = top; row < last; ++row)
        PaintRow(painter, row, Margin + static_cast<int>(row - top) * LineHeight);
    if (hasFocus()) {
        const TMemoText::TRowPos at = Buffer.RowOf(Cursor);
        // Scrolling doesn't move the cursor, so its row may be out of view. It is drawn after the
        // rows so that no selection background covers it.
        if (at.Row >= top && at.Row < last) {
            const int y = Margin + static_cast<int>(at.Row - top) * LineHeight;
            painter.fillRect(QRectF(CellX(at.Col), y, ReadOnly ? 1 : 2, LineHeight),
                             palette().color(QPalette::Text));
        }
    }
}

// Every character takes one cell; a run of plain ASCII is drawn at once.
void TDataMemo::PaintRow(QPainter& painter, int64_t row, int y) const {
    const qsizetype start = Buffer.RowStart(row);
    const qsizetype length = Buffer.RowLength(row);
    const QString& text = Text();
    QString shown(length, Qt::Uninitialized);
    bool plain = true;
    for (qsizetype i = 0; i < length; ++i) {
        shown[i] = Shown(text[start + i]);
        // The middle dot also makes a row not plain, as a glyph beyond ASCII may have another
        // advance and push the rest of a run off its cells.
        plain = plain && shown[i].unicode() < 0x7F;
    }
    // Cuts the selection to this row: for a row of 80 starting at 160, a selection of 150..200
    // becomes 0..40. A selection elsewhere gives an empty span at one end, and the row is drawn
    // whole in the normal colour.
    const qsizetype selFrom = std::clamp(SelectionStart() - start, qsizetype(0), length);
    const qsizetype selTo = std::clamp(SelectionEnd() - start, qsizetype(0), length);
    const QPalette& pal = palette();
    auto draw = [&](qsizetype from, qsizetype to, const QColor& color) {
        if (from >= to) return;
        painter.setPen(color);
        if (plain) {
            painter.drawText(QPointF(CellX(from), y + Ascent), shown.mid(from, to - from));
            return;
        }
        // Half of a surrogate pair can't be drawn alone, so the two cells of a pair stay blank.
        for (qsizetype i = from; i < to; ++i)
            if (!shown[i].isSurrogate())
                painter.drawText(QPointF(CellX(i), y + Ascent), QString(shown[i]));
    };
    const QColor textColor =
        pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    draw(0, selFrom, textColor);
    draw(selTo, length, textColor);
    if (selFrom < selTo) {
        // The background goes in before the selected characters, which it would otherwise paint
        // over.
        painter.fillRect(QRectF(CellX(selFrom), y, CellX(selTo) - CellX(selFrom), LineHeight),
                         pal.color(QPalette::Highlight));
        draw(selFrom, selTo, pal.color(QPalette::HighlightedText));
    }
}

// GoalCol remembers the column where the run of moves began, so passing a short row doesn't lose
// it. A page move that overshoots stops in the first or last row; from there a further move goes
// to the very start or end of the text.
void TDataMemo::MoveVertically(int64_t rows, bool keepAnchor) {
    const TMemoText::TRowPos at = Buffer.RowOf(Cursor);
    if (GoalCol < 0) GoalCol = at.Col;
    const qsizetype goal = GoalCol;
    const int64_t target = std::clamp<int64_t>(at.Row + rows, 0, Buffer.RowCount() - 1);
    if (rows < 0 && at.Row == 0)
        Cursor = 0;
    else if (rows > 0 && at.Row == Buffer.RowCount() - 1)
        Cursor = Text().size();
    else
        Cursor = Buffer.PosAt(target, goal);
    if (!keepAnchor) Anchor = Cursor;
    GoalCol = goal;
    MergeTyping = false;
    EnsureCursorVisible();
}

// Returns false for keys it doesn't know, so that the caller can try them as edits. Up, Down and
// the page keys return early because the common ending forgets GoalCol.
bool TDataMemo::HandleMoveKey(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const TMemoText::TRowPos at = Buffer.RowOf(Cursor);
    qsizetype target = Cursor;
    switch (event->key()) {
    case Qt::Key_Left:
        // With a selection and no Shift, Left and Right only drop the selection and go to its near
        // end.
        target = (HasSelection() && !shift) ? SelectionStart() : Buffer.PrevPos(Cursor);
        break;
    case Qt::Key_Right:
        target = (HasSelection() && !shift) ? SelectionEnd() : Buffer.NextPos(Cursor);
        break;
    case Qt::Key_Up:
        MoveVertically(-1, shift);
        return true;
    case Qt::Key_Down:
        MoveVertically(1, shift);
        return true;
    case Qt::Key_PageUp:
        MoveVertically(-VisibleRows(), shift);
        return true;
    case Qt::Key_PageDown:
        MoveVertically(VisibleRows(), shift);
        return true;
    case Qt::Key_Home:
        // Home and End work on the wrapped row, and with Ctrl on the whole text.
        target = ctrl ? 0 : Buffer.RowStart(at.Row);
        break;
    case Qt::Key_End:
        target = ctrl ? Text().size() : Buffer.RowStart(at.Row) + Buffer.RowLength(at.Row);
        break;
    default:
        return false;
    }
    SetCursorPosition(target, shift);
    GoalCol = -1;
    return true;
}

bool TDataMemo::HandleEditKey(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return true;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return true;
    }
    // Copy and Select All come before this test, so they work in read-only mode. Other keys are
    // then left to the base class.
    if (ReadOnly) return false;
    if (event->matches(QKeySequence::Cut))
        Cut();
    else if (event->matches(QKeySequence::Paste))
        Paste();
    else if (event->matches(QKeySequence::Undo))
        Undo();
    else if (event->matches(QKeySequence::Redo))
        Redo();
    else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        if (!HasSelection()) {
            const bool back = event->key() == Qt::Key_Backspace;
            // Selects the neighbouring character by moving the anchor, so that one deletion path
            // serves both cases.
            Anchor = back ? Buffer.PrevPos(Cursor) : Buffer.NextPos(Cursor);
        }
        DeleteSelection();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        MergeTyping = false;
        InsertText(QStringLiteral("\r\n"));
    } else
        return false;
    return true;
}

void TDataMemo::keyPressEvent(QKeyEvent* event) {
    if (HandleMoveKey(event) || HandleEditKey(event)) return;
    const QString typed = event->text();
    const bool printable =
        !typed.isEmpty() && typed[0].unicode() >= 0x20 && typed[0] != QChar(0x7F);
    if (!ReadOnly && printable && !(event->modifiers() & Qt::ControlModifier)) {
        // Worked out before InsertText, which ends the selection. After a click at 10, "a" opens a
        // step, and "b" at 11 and "c" at 12 join it, so one undo removes all three. A character
        // typed over a selection is a step of its own.
        const bool merge = !HasSelection() && typed.size() == 1;
        MergeTyping = merge && MergeTyping;
        InsertText(typed);
        MergeTyping = merge;
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TDataMemo::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is taken; text still being composed is not shown.
    if (!event->commitString().isEmpty()) {
        MergeTyping = false;
        InsertText(event->commitString());
    }
    event->accept();
}

qsizetype TDataMemo::PosAtPoint(const QPoint& point) const {
    const int64_t row = TopRow() + std::max(0, point.y() - Margin) / LineHeight;
    if (row >= Buffer.RowCount()) return Text().size();
    const qreal x = std::max(0, point.x() - Margin);
    // Adding a half picks the nearer edge of a cell: with cells of 8, 19 pixels past the margin
    // give column 2, and 20 give column 3.
    return Buffer.PosAt(row, static_cast<qsizetype>(x / CharWidth + 0.5));
}

void TDataMemo::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        SetCursorPosition(PosAtPoint(event->position().toPoint()), shift);
        GoalCol = -1;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void TDataMemo::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        QPoint point = event->position().toPoint();
        // Each mouse move outside the viewport scrolls one row; there is no timer, so a mouse held
        // still doesn't scroll. The point is then pulled back inside, which puts the cursor on an
        // edge row.
        if (point.y() < 0)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
        else if (point.y() > viewport()->height())
            verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
        point.setY(std::clamp(point.y(), 0, viewport()->height() - 1));
        SetCursorPosition(PosAtPoint(point), true);
    }
}

// Grows both ways from the position: in "ab 12F4," position 4 selects 3..7. A position just behind
// a word selects that word; with no word character on either side the selection is empty.
void TDataMemo::SelectWordAt(qsizetype pos) {
    const QString& text = Text();
    qsizetype from = pos;
    qsizetype to = pos;
    while (from > 0 && IsWordChar(text[from - 1]))
        --from;
    while (to < text.size() && IsWordChar(text[to]))
        ++to;
    Anchor = from;
    Cursor = to;
    viewport()->update();
}

void TDataMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        SelectWordAt(PosAtPoint(event->position().toPoint()));
        // Emitted after the word is selected, so a slot can read it with SelectedText.
        emit DoubleClicked();
    }
}

// Which commands are enabled is decided once, before the menu opens. The menu lives on the stack,
// which works because exec returns only after it has closed.
void TDataMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const bool editable = !ReadOnly;
    menu.addAction(tr("Undo"), this, &TDataMemo::Undo)->setEnabled(editable && CanUndo());
    menu.addAction(tr("Redo"), this, &TDataMemo::Redo)->setEnabled(editable && !RedoStack.empty());
    menu.addSeparator();
    menu.addAction(tr("Cut"), this, &TDataMemo::Cut)->setEnabled(editable && HasSelection());
    menu.addAction(tr("Copy"), this, &TDataMemo::Copy)->setEnabled(HasSelection());
    menu.addAction(tr("Paste"), this, &TDataMemo::Paste)->setEnabled(editable);
    menu.addAction(tr("Delete"), this, &TDataMemo::DeleteSelection)
        ->setEnabled(editable && HasSelection());
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &TDataMemo::SelectAll)->setEnabled(!Text().isEmpty());
    menu.exec(event->globalPos());
}
