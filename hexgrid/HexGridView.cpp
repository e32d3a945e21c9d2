/*
 * Draws the grid that THexGridLogic computes and turns keys, mouse and wheel into cursor moves and
 * handler calls. Row 0 and column 0 stay fixed while the rest scrolls, vertically in whole rows
 * and horizontally in pixels. CellRect maps a cell to the viewport and CellAt maps a point back,
 * so both must agree on the scroll positions. Keyboard, click and wheel moves all go through
 * MoveCursorTo, where the handler can refuse them. After the logic's layout changes, Relayout has
 * to run, because the scroll ranges are taken from its row and column counts.
 */
#include "HexGridView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int32_t RowHeight = THexGridLogic::RowHeight;
constexpr int32_t HeaderWidth = THexGridLogic::HeaderColWidth;
// Qt gives wheel angles in eighths of a degree, so 120 is the 15 degree notch of a common mouse
// wheel.
constexpr int WheelStep = 120;

QColor ToQColor(THexColor color) {
    return QColor(color.R, color.G, color.B);
}

} // namespace

THexGridView::THexGridView(THexGridLogic& logic, THexGridHandler& handler, QWidget* parent)
    : QAbstractScrollArea(parent), Logic(logic), Handler(handler) {
    // Wheel focus includes focus by Tab and by click.
    setFocusPolicy(Qt::WheelFocus);
    // Opaque painting lets scrolling move the pixels already drawn and repaint
    // only the strip that comes into view.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // The vertical bar counts rows and the horizontal bar counts pixels, so one step is one row or
    // one data column.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(THexGridLogic::DataColWidth);
}

void THexGridView::SetGridFont(const QFont& font) {
    Font = font;
    // The ascent is kept because DrawCell positions text by its baseline. Column widths don't
    // change here; the ASCII column follows Logic.AsciiCharWidth, which is set separately.
    Ascent = QFontMetrics(Font).ascent();
    viewport()->update();
}

void THexGridView::Relayout() {
    UpdateScrollBars();
    viewport()->update();
}

// A row cut off at the bottom doesn't count: a height of 200 gives (200 - 18) / 18 = 10. The
// minimum of 1 keeps paging moving in a very low window.
int32_t THexGridView::FullRowsVisible() const {
    return std::max(1, (viewport()->height() - RowHeight) / RowHeight);
}

// The distance is measured from the left edge of column 1, without the header column or scrolling,
// so column 3 starts at 52.
int32_t THexGridView::ColLeft(int32_t col) const {
    int32_t left = 0;
    for (int32_t c = 1; c < col; ++c)
        left += Logic.ColWidth(c);
    return left;
}

int32_t THexGridView::DataWidth() const {
    return ColLeft(Logic.ColCount());
}

void THexGridView::UpdateScrollBars() {
    const int32_t dataRows = std::max(0, Logic.RowCount() - 1);
    const int32_t fullRows = FullRowsVisible();
    // The last scroll position shows the last row as the lowest full one: 40 data rows with 10
    // visible give a maximum of 30, which puts rows 31 to 40 in view.
    verticalScrollBar()->setRange(0, std::max(0, dataRows - fullRows));
    verticalScrollBar()->setPageStep(fullRows);
    const int32_t visibleWidth = std::max(0, viewport()->width() - HeaderWidth);
    horizontalScrollBar()->setRange(0, std::max(0, DataWidth() - visibleWidth));
    horizontalScrollBar()->setPageStep(std::max(1, visibleWidth));
}

int32_t THexGridView::TopRow() const {
    return verticalScrollBar()->value() + 1;
}

// The rectangle is one pixel smaller than the cell each way, leaving room for the grid lines on
// the right and at the bottom. A scrolled data cell can lie under the headers, so painting relies
// on the clipping in PaintArea.
QRect THexGridView::CellRect(int32_t col, int32_t row) const {
    const int x = (col == 0) ? 0 : HeaderWidth + ColLeft(col) - horizontalScrollBar()->value();
    const int y = (row == 0) ? 0 : RowHeight + (row - TopRow()) * RowHeight;
    return QRect(x, y, Logic.ColWidth(col) - 1, RowHeight - 1);
}

bool THexGridView::CellAt(const QPoint& pos, int32_t& col, int32_t& row) const {
    if (pos.x() < 0 || pos.y() < 0) return false;
    // With the header 18 pixels high, y = 60 is two rows below the top row. The row is written
    // before the remaining tests, so it may have changed even when the result is false.
    row = (pos.y() < RowHeight) ? 0 : TopRow() + (pos.y() - RowHeight) / RowHeight;
    if (row >= Logic.RowCount()) return false;
    // The header column is tested first, since scrolled data columns can extend beneath it.
    if (pos.x() < HeaderWidth) {
        col = 0;
        return true;
    }
    int32_t x = HeaderWidth - horizontalScrollBar()->value();
    for (int32_t c = 1; c < Logic.ColCount(); ++c) {
        x += Logic.ColWidth(c);
        if (pos.x() < x) {
            col = c;
            return true;
        }
    }
    return false;
}

void THexGridView::UpdateCell(int32_t col, int32_t row) {
    // The extra pixel takes in the grid lines that CellRect leaves out.
    viewport()->update(CellRect(col, row).adjusted(0, 0, 1, 1));
}

// Scrolls no further than needed: a row above the view becomes the top row, one below it the last
// full row. With 10 full rows, row 25 sets the bar to 15, which shows rows 16 to 25.
void THexGridView::ShowRow(int32_t row) {
    if (row < 1 || row >= Logic.RowCount()) return;
    const int32_t fullRows = FullRowsVisible();
    if (row < TopRow())
        verticalScrollBar()->setValue(row - 1);
    else if (row >= TopRow() + fullRows)
        verticalScrollBar()->setValue(row - fullRows);
}

void THexGridView::ShowRows(int32_t first, int32_t last) {
    if (first < 1 || first >= Logic.RowCount()) return;
    last = std::clamp(last, first, Logic.RowCount() - 1);
    const int32_t fullRows = FullRowsVisible();
    // A range with more rows than fit is shown from its first row, since its end can't be in view
    // as well.
    if (last - first >= fullRows || first < TopRow())
        verticalScrollBar()->setValue(first - 1);
    else if (last >= TopRow() + fullRows)
        verticalScrollBar()->setValue(last - fullRows);
}

void THexGridView::ShowCursor() {
    // With no data rows the cursor still says row 1, but there is no cell to scroll to.
    if (!Logic.HasCursorCell()) return;
    ShowRow(Logic.CursorRow);
    const int32_t left = ColLeft(Logic.CursorCol);
    const int32_t right = left + Logic.ColWidth(Logic.CursorCol);
    const int32_t visibleWidth = viewport()->width() - HeaderWidth;
    const int32_t scrolled = horizontalScrollBar()->value();
    if (left < scrolled)
        horizontalScrollBar()->setValue(left);
    else if (right > scrolled + visibleWidth)
        horizontalScrollBar()->setValue(right - visibleWidth);
}

bool THexGridView::MoveCursorTo(int32_t col, int32_t row) {
    // The ASCII column passes this test, and SetCursor then puts the cursor in the last data
    // column.
    if (row < 1 || row >= Logic.RowCount() || col < 1 || col >= Logic.ColCount()) return false;
    if (col == Logic.CursorCol && row == Logic.CursorRow) {
        ShowCursor();
        return true;
    }
    // The handler is asked before anything changes, and a refusal leaves cursor and scroll
    // position alone. A move to the current cell has returned by now, so it causes no handler
    // calls.
    if (!Handler.HexGridSelectCell(col, row)) return false;
    // The old cell must be marked for repainting while the cursor still names it; the new one is
    // marked after SetCursor, which may have clamped it.
    UpdateCell(Logic.CursorCol, Logic.CursorRow);
    Logic.SetCursor(col, row);
    UpdateCell(Logic.CursorCol, Logic.CursorRow);
    ShowCursor();
    Handler.HexGridCursorMoved();
    return true;
}

void THexGridView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    // Qt doesn't erase an opaque viewport, so the space beside and below the cells has to be
    // filled here.
    painter.fillRect(dirty, palette().button());
    painter.setFont(Font);
    const int w = viewport()->width();
    const int h = viewport()->height();
    // Each area is clipped by itself, so half-scrolled data cells can't paint over the headers.
    PaintArea(painter, QRect(HeaderWidth, RowHeight, w - HeaderWidth, h - RowHeight), dirty, true,
              true);
    PaintArea(painter, QRect(0, RowHeight, HeaderWidth, h - RowHeight), dirty, true, false);
    PaintArea(painter, QRect(HeaderWidth, 0, w - HeaderWidth, RowHeight), dirty, false, true);
    PaintArea(painter, QRect(0, 0, HeaderWidth, RowHeight), dirty, false, false);
}

// Paints the cells of one of the four areas (data, row headers, column headers,
// corner) that touch the dirty rectangle; rows above it are skipped by arithmetic.
void THexGridView::PaintArea(QPainter& painter, const QRect& area, const QRect& dirty, bool rows,
                             bool cols) {
    const QRect clip = area & dirty;
    if (clip.isEmpty()) return;
    painter.setClipRect(clip);
    int32_t firstRow = 0;
    int32_t lastRow = 0;
    if (rows) {
        firstRow = TopRow() + std::max(0, (clip.top() - RowHeight) / RowHeight);
        lastRow = Logic.RowCount() - 1;
    }
    const int32_t firstCol = cols ? 1 : 0;
    const int32_t lastCol = cols ? Logic.ColCount() - 1 : 0;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        const QRect rowRect = CellRect(0, row);
        // Rows run downwards and columns to the right, so the first one past the clip ends its
        // loop.
        if (rowRect.top() > clip.bottom()) break;
        for (int32_t col = firstCol; col <= lastCol; ++col) {
            const QRect rect = CellRect(col, row);
            if (rect.left() > clip.right()) break;
            // Grid lines lie outside the cell rectangle, so a cell is also drawn when only its
            // lines are in the clip.
            if (rect.adjusted(0, 0, 1, 1).intersects(clip)) DrawCell(painter, col, row, rect);
        }
    }
    painter.setClipping(false);
}

void THexGridView::DrawCell(QPainter& painter, int32_t col, int32_t row, const QRect& rect) {
    ++DrawnCells;
    const THexCellLook look = Logic.CellLook(col, row);
    painter.setPen(ToQColor(HexGridColors::Silver));
    painter.drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
    painter.drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
    if (look.Header) {
        painter.fillRect(rect, palette().button());
        painter.setPen(Qt::white);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(ToQColor(HexGridColors::HeaderShadow));
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    } else {
        painter.fillRect(rect, ToQColor(look.Fill));
        if (look.CursorFrame) {
            painter.setPen(ToQColor(HexGridColors::Navy));
            // A one-pixel pen draws rectangles one pixel wider and higher than given, so the frame
            // is shrunk to stay inside the cell.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
    const std::string text = Logic.CellTextAt(col, row);
    if (text.empty()) return;
    painter.setPen(ToQColor(look.Text));
    // Text is placed by its baseline, and Latin-1 turns each byte of the text into exactly one
    // character.
    painter.drawText(rect.left() + 6, rect.top() + 1 + Ascent,
                     QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void THexGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Page steps and scroll ranges depend on the viewport size, so they are worked out again.
    UpdateScrollBars();
}

void THexGridView::scrollContentsBy(int dx, int dy) {
    const int w = viewport()->width();
    const int h = viewport()->height();
    // The vertical bar counts rows, so dy is turned into pixels: moving the bar from 5 to 7 gives
    // dy = -2 and shifts the picture up by 36. The row headers move along and the column headers
    // stay.
    if (dy != 0) viewport()->scroll(0, dy * RowHeight, QRect(0, RowHeight, w, h - RowHeight));
    // Here the column headers move with the data, and the row headers stay.
    if (dx != 0) viewport()->scroll(dx, 0, QRect(HeaderWidth, 0, w - HeaderWidth, h));
}

bool THexGridView::Navigate(int key, Qt::KeyboardModifiers modifiers) {
    int32_t col = Logic.CursorCol;
    int32_t row = Logic.CursorRow;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_PageUp:
        row -= FullRowsVisible();
        break;
    case Qt::Key_PageDown:
        row += FullRowsVisible();
        break;
    case Qt::Key_Home:
        col = 1;
        if (ctrl) row = 1;
        break;
    case Qt::Key_End:
        // End goes to the last data column, not to the ASCII column, even if the last row is
        // shorter.
        col = Logic.Width();
        if (ctrl) row = Logic.RowCount() - 1;
        break;
    default:
        return false;
    }
    // Moves stop at the edges and don't wrap into the next row.
    col = std::clamp(col, 1, Logic.Width());
    row = std::clamp(row, 1, std::max(1, Logic.RowCount() - 1));
    MoveCursorTo(col, row);
    // A navigation key counts as used even when the cursor couldn't move, so keyPressEvent doesn't
    // pass it on.
    return true;
}

void THexGridView::keyPressEvent(QKeyEvent* event) {
    // The order matters: blocked input is swallowed, then the handler may claim the key, and only
    // an unclaimed key moves the cursor.
    if (InputBlocked || Handler.HexGridKeyDown(event->key()) ||
        Navigate(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    event->ignore();
}

void THexGridView::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // A held key produces repeated release events; only the real release reaches the handler.
    if (InputBlocked || event->isAutoRepeat()) return;
    Handler.HexGridKeyUp();
}

void THexGridView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (InputBlocked || event->button() != Qt::LeftButton) return;
    // This is set even when the press hits no cell, because a click counts anywhere in the
    // viewport.
    LeftPressed = true;
    setFocus(Qt::MouseFocusReason);
    int32_t col = -1;
    int32_t row = -1;
    if (CellAt(event->position().toPoint(), col, row) && col >= 1 && row >= 1)
        MoveCursorTo(col, row);
}

void THexGridView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (InputBlocked) return;
    const QPoint pos = event->position().toPoint();
    // A click needs the left button pressed here earlier and released inside the viewport. It is
    // worked out before LeftPressed is cleared.
    const bool click =
        event->button() == Qt::LeftButton && LeftPressed && viewport()->rect().contains(pos);
    if (event->button() == Qt::LeftButton) LeftPressed = false;
    int32_t col = -1;
    int32_t row = -1;
    // CellAt may have written a row before failing, so both are reset and the handler gets -1 for
    // no cell.
    if (!CellAt(pos, col, row)) col = row = -1;
    Handler.HexGridMouseUp(event->button(), col, row);
    if (click) Handler.HexGridClick();
}

// Each wheel step moves the cursor one row, as a string grid does.
void THexGridView::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (InputBlocked) return;
    // Small deltas add up until a full step is reached: three of 50 make 150, which is one step
    // with 30 kept for the next event.
    WheelRemainder += event->angleDelta().y();
    while (WheelRemainder >= WheelStep) {
        WheelRemainder -= WheelStep;
        Handler.HexGridMouseWheelUp();
        // At the first row MoveCursorTo rejects row 0, so the handler hears of the step but the
        // cursor stays.
        MoveCursorTo(Logic.CursorCol, Logic.CursorRow - 1);
    }
    while (WheelRemainder <= -WheelStep) {
        WheelRemainder += WheelStep;
        Handler.HexGridMouseWheelDown();
        MoveCursorTo(Logic.CursorCol, Logic.CursorRow + 1);
    }
}
