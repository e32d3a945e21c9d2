/*
 * Draws a flat list of rows as a tree and turns mouse and keyboard input into expanding and
 * collapsing. The view holds the model and the delegate reaches it through the view; both take the
 * place of the expand box from ButtonRect, so what is painted and what is hit agree. A click on a
 * box, a double-click or a key ends in SetRowExpanded of the model. Painting goes row by row
 * through a cache of ancestor lines, which paintEvent empties before the base class paints.
 */
#include "FlatTreeView.h"

#include "FlatTreeModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

using namespace FlatTreeGeometry;

const QColor LineColour(160, 160, 160);
const QColor ButtonBorder(128, 128, 128);

// The left edge of the connector column of a level in a cell.
int LevelLeft(const QRect& cell, int level) {
    return cell.left() + level * Indent;
}

// Starts at the first y with the parity of x, so that the dots of vertical and horizontal lines
// fall on one checkerboard and the lines of neighbouring rows join evenly, though RowHeight is
// odd. With x 8 and top 15, 15 ^ 8 is odd and the first dot is at 16.
void DottedVertical(QPainter* painter, int x, int top, int bottom) {
    for (int y = top + ((top ^ x) & 1); y <= bottom; y += 2)
        painter->drawPoint(x, y);
}

void DottedHorizontal(QPainter* painter, int y, int left, int right) {
    for (int x = left + ((left ^ y) & 1); x <= right; x += 2)
        painter->drawPoint(x, y);
}

} // namespace

// ---------------------------------------------------------------- delegate

TFlatTreeDelegate::TFlatTreeDelegate(TFlatTreeView* view)
    : QStyledItemDelegate(view), View_(view) {}

const TFlatTreeModel* TFlatTreeDelegate::Model() const {
    return View_->FlatModel();
}

// For a cell at (0, 0) that is 15 high, depth 2 gives left 2 * 18 + (18 - 9) / 2 = 40 and top (15
// - 9) / 2 = 3.
QRect TFlatTreeDelegate::ButtonRect(const QRect& cell, int depth) {
    const int left = LevelLeft(cell, depth) + (Indent - ButtonSize) / 2;
    const int top = cell.top() + (cell.height() - ButtonSize) / 2;
    return QRect(left, top, ButtonSize, ButtonSize);
}

QSize TFlatTreeDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(RowHeight);
    return size;
}

void TFlatTreeDelegate::PaintExpandBox(QPainter* painter, const QRect& cell,
                                       const QModelIndex& index, int depth) const {
    if (!Model()->ShowsExpandBox(index)) return;
    const QRect button = ButtonRect(cell, depth);
    painter->setPen(ButtonBorder);
    painter->setBrush(Qt::white);
    painter->drawRect(button.adjusted(0, 0, -1, -1));
    painter->setPen(Qt::black);
    const QPoint centre = button.center();
    painter->drawLine(button.left() + 2, centre.y(), button.right() - 2, centre.y());
    if (!Model()->RowExpanded(index.row()))
        painter->drawLine(centre.x(), button.top() + 2, centre.x(), button.bottom() - 2);
}

void TFlatTreeDelegate::ResetLineCache() {
    LastLines.Key = -1;
}

// Whether the tree line of each level above a row goes on, for the levels that fall inside
// the cell. Rows are painted top to bottom, so a row is mostly the child or the next sibling
// of the row painted before it, whose answer it extends; only the first row of a paint walks
// up its ancestors.
const std::vector<bool>& TFlatTreeDelegate::AncestorLines(int64_t key, int depth,
                                                          int levels) const {
    // Lines[level] tells whether the ancestor at that level has a next sibling. After a row at
    // depth 2 with levels 0 and 1 filled, its child at depth 3 needs just level 2 added, which is
    // whether that row has a next sibling. The reference returned is to the cache and holds good
    // until the next call.
    const TFlatTreeModel* model = Model();
    const int64_t parent = model->ParentKey(key);
    const bool cached = LastLines.Key >= 0 && LastLines.Levels == levels;
    if (cached && parent >= 0 && parent == LastLines.Key) {
        if (LastLines.Depth < levels)
            LastLines.Lines.push_back(model->KeyHasNextSibling(LastLines.Key));
    } else if (cached && parent == model->ParentKey(LastLines.Key)) {
        // A sibling of the last row: the same ancestors.
    } else {
        // Stepping out of a subtree to an ancestor's sibling lands here too. Levels right of the
        // cell are walked through but not stored, so the time grows with the depth while the list
        // stays as short as the cell.
        LastLines.Lines.assign(static_cast<size_t>(std::min(depth, levels)), false);
        int64_t ancestor = key;
        for (int level = depth - 1; level >= 0; --level) {
            ancestor = model->ParentKey(ancestor);
            if (ancestor < 0) break;
            if (level < levels)
                LastLines.Lines[static_cast<size_t>(level)] = model->KeyHasNextSibling(ancestor);
        }
    }
    LastLines.Key = key;
    LastLines.Depth = depth;
    LastLines.Levels = levels;
    return LastLines.Lines;
}

void TFlatTreeDelegate::PaintTreeLines(QPainter* painter, const QRect& cell, int row,
                                       int depth) const {
    const int64_t key = Model()->RowKey(row);
    if (key < 0) return;
    const int levels = cell.width() / Indent + 1;
    painter->setPen(LineColour);
    const int middle = cell.top() + cell.height() / 2;
    if (depth < levels) {
        const int x = LevelLeft(cell, depth) + Indent / 2;
        const bool more = Model()->KeyHasNextSibling(key);
        DottedVertical(painter, x, cell.top(), more ? cell.bottom() : middle);
        DottedHorizontal(painter, middle, x, LevelLeft(cell, depth) + Indent - 1);
    }
    const std::vector<bool>& lines = AncestorLines(key, depth, levels);
    for (size_t level = 0; level < lines.size(); ++level)
        if (lines[level])
            DottedVertical(painter, LevelLeft(cell, static_cast<int>(level)) + Indent / 2,
                           cell.top(), cell.bottom());
}

// ---------------------------------------------------------------- view

TFlatTreeView::TFlatTreeView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void TFlatTreeView::SetFlatModel(TFlatTreeModel* model, int treeColumn) {
    // Set before setModel, so that a delegate asked for sizes or cells during that call finds the
    // new model through FlatModel.
    Model_ = model;
    TreeColumn_ = treeColumn;
    setModel(model);
    WatchColumnDrags();
}

void TFlatTreeView::FocusRow(int row) {
    if (!Model_ || row < 0 || row >= Model_->rowCount()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(Model_->index(row, TreeColumn_),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
}

void TFlatTreeView::CentreRow(int row) {
    if (!Model_ || row < 0 || row >= Model_->rowCount()) return;
    const int horizontal = horizontalScrollBar()->value();
    scrollTo(Model_->index(row, TreeColumn_), QAbstractItemView::PositionAtCenter);
    horizontalScrollBar()->setValue(horizontal);
}

int TFlatTreeView::ButtonRowAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!Model_ || !index.isValid() || index.column() != TreeColumn_ ||
        !Model_->ShowsExpandBox(index))
        return -1;
    // The box grows by 3 pixels on each side, from 9 to 15, as high as a default row. indexAt has
    // already settled the row, so a neighbour's box cannot answer.
    const QRect hit =
        TFlatTreeDelegate::ButtonRect(visualRect(index), Model_->RowDepth(index.row()))
            .adjusted(-3, -3, 3, 3);
    return hit.contains(point) ? index.row() : -1;
}

int64_t TFlatTreeView::CurrentKey() const {
    return Model_ ? Model_->RowKey(currentIndex().row()) : -1;
}

void TFlatTreeView::ToggleRow(int row) {
    if (!Model_ || row < 0) return;
    // The key is taken first, since row numbers shift when rows go away. With row 4 collapsed and
    // the current row 6 inside it, RowOfKey then answers -1 and row 4 is focused; a current row
    // below the subtree is still found by its key and stays.
    const int64_t current = CurrentKey();
    Model_->SetRowExpanded(row, !Model_->RowExpanded(row));
    // Collapsing may take the current row away; the collapsed row takes over.
    if (current >= 0 && Model_->RowOfKey(current) < 0) {
        FocusRow(row);
        emit CurrentRowMoved();
    }
}

// A press on an expand box toggles at once and is kept from QTreeView, so the current row does not
// move to it. ButtonPressed makes the release that follows vanish too, so that it emits no
// TreeClicked.
void TFlatTreeView::mousePressEvent(QMouseEvent* event) {
    ButtonPressed = false;
    if (event->button() == Qt::LeftButton) {
        const int row = ButtonRowAt(event->position().toPoint());
        if (row >= 0) {
            ButtonPressed = true;
            ToggleRow(row);
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void TFlatTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (ButtonPressed) {
        ButtonPressed = false;
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) emit TreeClicked();
}

// A double-click anywhere on a row, its expand box included, toggles it.
void TFlatTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) ToggleRow(index.row());
}

// Right and plus expand the current row, left and minus collapse it; other keys move as a
// tree view moves.
void TFlatTreeView::keyPressEvent(QKeyEvent* event) {
    const int row = currentIndex().row();
    const int key = event->key();
    const bool expandKey = key == Qt::Key_Right || key == Qt::Key_Plus;
    const bool collapseKey = key == Qt::Key_Left || key == Qt::Key_Minus;
    if (!Model_ || row < 0 || (!expandKey && !collapseKey)) {
        QTreeView::keyPressEvent(event);
        return;
    }
    // The row collapsed here is the current row itself, so it stays visible and needs none of
    // ToggleRow's care. A key that asks for the state the row already has does nothing and is not
    // passed on.
    if (Model_->RowHasChildren(row) && Model_->RowExpanded(row) != expandKey)
        Model_->SetRowExpanded(row, expandKey);
}

void TFlatTreeView::paintEvent(QPaintEvent* event) {
    // The tree may have changed since the last paint, and the cache knows its row by key alone, so
    // an old answer could be drawn as if it were current.
    if (auto* delegate = qobject_cast<TFlatTreeDelegate*>(itemDelegate()))
        delegate->ResetLineCache();
    QTreeView::paintEvent(event);
}
