/*
 * Shows one side of the comparison as a tree, although the model beneath is a flat list. The
 * delegate paints indentation and plus or minus buttons from the depth, children and expanded
 * roles, and the view finds clicks on them with the same ButtonRect. Mouse and keys end in the
 * model's Toggle, Expand or Collapse, whose row signals then update the view. SetCompareModel has
 * to run before rows can be focused, centred or toggled.
 */
#include "CompareTreeView.h"

#include "ResultModel.h"
#include "ResultTreeView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

using namespace ResultTreeGeometry;

const QColor ButtonBorder(128, 128, 128);
const QColor SelectionBackground(0, 0, 128);
const QColor SelectionFrame(0, 0, 128);

} // namespace

// ---------------------------------------------------------------- delegate

TCompareDelegate::TCompareDelegate(QTreeView* view) : QStyledItemDelegate(view), View(view) {}

// Centres the button in the indentation step of its depth. If Indent were 20 and ButtonSize 10, a
// row at depth 2 would have its button 2 * 20 + 5 = 45 pixels from the cell's left edge. Painting
// and hit testing share this, so they can't drift apart.
QRect TCompareDelegate::ButtonRect(const QRect& cell, int depth) {
    const int left = cell.left() + depth * Indent + (Indent - ButtonSize) / 2;
    const int top = cell.top() + (cell.height() - ButtonSize) / 2;
    return QRect(left, top, ButtonSize, ButtonSize);
}

QSize TCompareDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // One height for each cell is what setUniformRowHeights in the view relies on.
    size.setHeight(RowHeight);
    return size;
}

// The selected row keeps the colour of its kind and gets a navy frame, so a difference
// stays recognisable while it is current.
void TCompareDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // Clip, font, pen and brush all change below, and the painter is shared with the cells drawn
    // next.
    painter->save();
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid()) painter->fillRect(option.rect, background.value<QColor>());
    if (index.column() % CompareSideColumns == CmpLeftName) {
        PaintNameColumn(painter, option, index);
    } else {
        painter->setFont(index.data(Qt::FontRole).value<QFont>());
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        const QRect text = option.rect.adjusted(CellMargin, 0, -CellMargin, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight,
                                                            text.width()));
    }
    if (option.state.testFlag(QStyle::State_Selected)) {
        // PaintNameColumn leaves its clip set. Only the top and bottom lines are drawn, so the
        // frames of neighbouring cells join into one along the row.
        painter->setClipping(false);
        painter->setPen(SelectionFrame);
        const QRect r = option.rect;
        painter->drawLine(r.left(), r.top(), r.right(), r.top());
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    painter->restore();
}

void TCompareDelegate::PaintNameColumn(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const QRect cell = option.rect;
    // Deep rows are indented far to the right, and names aren't elided; without the clip they
    // would run into the next column.
    painter->setClipRect(cell);
    // A side without an element shows only its background colour.
    if (!index.data(ComparePresentRole).toBool()) return;
    const int depth = index.data(CompareDepthRole).toInt();
    // An aligned row can have children while this side's element is primitive, so the button
    // appears only where the element is constructed.
    if (index.data(CompareHasChildrenRole).toBool() &&
        index.data(CompareConstructedRole).toBool()) {
        const QRect button = ButtonRect(cell, depth);
        painter->setPen(ButtonBorder);
        painter->setBrush(Qt::white);
        // An outline drawn with a one pixel pen reaches one pixel past the rectangle's width and
        // height, hence the -1.
        painter->drawRect(button.adjusted(0, 0, -1, -1));
        painter->setPen(Qt::black);
        const QPoint centre = button.center();
        painter->drawLine(button.left() + 2, centre.y(), button.right() - 2, centre.y());
        // The horizontal stroke alone is a minus; a collapsed row gets the vertical one too and
        // shows a plus.
        if (!index.data(CompareExpandedRole).toBool())
            painter->drawLine(centre.x(), button.top() + 2, centre.x(), button.bottom() - 2);
    }
    const int left = cell.left() + (depth + 1) * Indent;
    // The text starts one step right of the button's. When the column is too narrow for that
    // depth, no name is drawn.
    if (left >= cell.right()) return;
    painter->setFont(index.data(Qt::FontRole).value<QFont>());
    const QString name = index.data().toString();
    // Two pixels of margin on either side of the name. The selection fills only this rectangle,
    // leaving the row's colour visible around it.
    const QRect textRect(left, cell.top(), painter->fontMetrics().horizontalAdvance(name) + 4,
                         cell.height());
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (selected) painter->fillRect(textRect, SelectionBackground);
    painter->setPen(selected ? QColor(Qt::white) : index.data(Qt::ForegroundRole).value<QColor>());
    painter->drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
}

// ---------------------------------------------------------------- view

TCompareTreeView::TCompareTreeView(TCompareSide side, QWidget* parent)
    : QTreeView(parent), Side_(side) {
    // The tree view's own decoration, expanding and indentation are off: to it each row is top
    // level, and the delegate and the handlers below do that work.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // Lets Qt place rows without measuring each of them, which matters in long comparisons.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ResultColors::TreeBackground);
    palette.setColor(QPalette::Text, ResultColors::Navy);
    setPalette(palette);
    setFont(TResultModel::TreeFont());
    setMinimumHeight(50);
    // A view doesn't take ownership of its delegate; passing this as the parent gets it deleted
    // with the view.
    setItemDelegate(new TCompareDelegate(this));
}

int TCompareTreeView::NameColumn() const {
    return Side_ == TCompareSide::Left ? CmpLeftName : CmpRightName;
}

void TCompareTreeView::SetCompareModel(TCompareModel* model) {
    Model = model;
    // The header has no sections until the model is set, so hiding and sizing them must come
    // after.
    setModel(model);
    QHeaderView* header = this->header();
    header->setFixedHeight(20);
    header->setFont(TResultModel::HeaderFont());
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(10);
    const int first = NameColumn();
    // Hides the other side's group. For the right side first is 4, so columns 4 to 7 stay and 0 to
    // 3 go.
    for (int column = 0; column < CompareColumnCount; ++column)
        header->setSectionHidden(column, column < first || column >= first + CompareSideColumns);
    const QFontMetrics metrics(TResultModel::TreeFont());
    // The left column numbers start at 0 and so serve as offsets within either group. Value gets
    // no width, as the last section shown stretches.
    header->resizeSection(first + CmpLeftName, 320);
    header->resizeSection(first + CmpLeftPos, metrics.horizontalAdvance(QStringLiteral("0000000")));
    header->resizeSection(first + CmpLeftLen, metrics.horizontalAdvance(QStringLiteral("000000")));
}

void TCompareTreeView::FocusRow(int row) {
    if (!Model || row < 0 || row >= Model->rowCount()) {
        // A row out of range leaves neither a selection nor a current row.
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(Model->index(row, NameColumn()),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
}

void TCompareTreeView::CentreRow(int row) {
    if (!Model || row < 0 || row >= Model->rowCount()) return;
    // scrollTo may also scroll sideways to bring the name column into view, so the horizontal
    // position is kept and put back.
    const int horizontal = horizontalScrollBar()->value();
    scrollTo(Model->index(row, NameColumn()), QAbstractItemView::PositionAtCenter);
    horizontalScrollBar()->setValue(horizontal);
}

int TCompareTreeView::ButtonRowAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    // The same conditions under which the delegate paints a button, so a click can't hit one that
    // isn't drawn.
    if (!index.isValid() || index.column() != NameColumn() ||
        !index.data(CompareHasChildrenRole).toBool() ||
        !index.data(CompareConstructedRole).toBool())
        return -1;
    // Three pixels more on each side make the small button easier to hit.
    const QRect hit =
        TCompareDelegate::ButtonRect(visualRect(index), index.data(CompareDepthRole).toInt())
            .adjusted(-3, -3, 3, 3);
    return hit.contains(point) ? index.row() : -1;
}

void TCompareTreeView::ToggleRow(int row) {
    if (!Model || row < 0) return;
    // Remembered as a comparison row, because visible positions shift once rows are inserted or
    // removed.
    const int32_t current = Model->RowAt(currentIndex().row());
    Model->Toggle(row);
    // Collapsing may take the current row away; the collapsed row takes over.
    if (current >= 0 && Model->VisibleOf(current) < 0) {
        // Qt picks some remaining row itself when the current one is removed; this overrides that
        // choice. The signal follows, so its receivers already find the new current row.
        FocusRow(row);
        emit CurrentRowMoved();
    }
}

void TCompareTreeView::mousePressEvent(QMouseEvent* event) {
    ButtonPressed = false;
    if (event->button() == Qt::LeftButton) {
        const int row = ButtonRowAt(event->position().toPoint());
        if (row >= 0) {
            // The press is kept from QTreeView, so a button click doesn't select the row. The flag
            // makes the matching release be swallowed as well.
            ButtonPressed = true;
            ToggleRow(row);
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void TCompareTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (ButtonPressed) {
        ButtonPressed = false;
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void TCompareTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // Works anywhere on the row. Qt delivers the second of two quick clicks as a double click
    // instead of a press, so on a button both still count and the row ends as it began. Rows
    // without children stay unchanged.
    if (index.isValid()) ToggleRow(index.row());
}

// Right and plus expand the current row, left and minus collapse it; other keys move as a
// tree view moves.
void TCompareTreeView::keyPressEvent(QKeyEvent* event) {
    const int row = currentIndex().row();
    const int key = event->key();
    const bool expandKey = key == Qt::Key_Right || key == Qt::Key_Plus;
    const bool collapseKey = key == Qt::Key_Left || key == Qt::Key_Minus;
    // With no current row, currentIndex().row() is -1 and the key goes to QTreeView.
    if (!Model || row < 0 || (!expandKey && !collapseKey)) {
        QTreeView::keyPressEvent(event);
        return;
    }
    // No focus repair is needed as in ToggleRow: the current row is the one being expanded or
    // collapsed, so it stays visible. Expanding an expanded row, or collapsing a collapsed one,
    // does nothing.
    if (expandKey)
        Model->Expand(row);
    else
        Model->Collapse(row);
}
