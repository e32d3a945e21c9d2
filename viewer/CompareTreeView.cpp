/*
 * Paints one side's tree of a comparison and sizes its columns. The delegate fills each cell with
 * the model's background colour, then draws either the indented name with its expand box or plain
 * elided text, and last the frame of the selected row. The view hides the other side's columns of
 * the shared model when SetCompareModel runs. From then on the model's signals drive the Field
 * column: a reset fits it anew, inserted rows can widen it, and a width set by the user stops
 * both.
 */
#include "CompareTreeView.h"

#include "ResultModel.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

namespace {

using namespace FlatTreeGeometry;

const QColor SelectionBackground(0, 0, 128);
const QColor SelectionFrame(0, 0, 128);
constexpr int FieldMost = 160;

} // namespace

// ---------------------------------------------------------------- delegate

TCompareDelegate::TCompareDelegate(TFlatTreeView* view) : TFlatTreeDelegate(view) {}

// The selected row keeps the colour of its kind and gets a navy frame, so a difference
// stays recognisable while it is current.
void TCompareDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // PaintNameColumn sets a clip rectangle, and both branches change font and pen; save and
    // restore keep that from reaching the next cell.
    painter->save();
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid()) painter->fillRect(option.rect, background.value<QColor>());
    // The remainder maps a column of either side to its place in the group, so the right side's
    // name column takes this branch too.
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
    // Each cell draws its top and bottom edge but no sides, so the frames of neighbouring cells
    // join into one band across the row.
    if (option.state.testFlag(QStyle::State_Selected)) {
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
    // A row without an element on this side stops after the clip is set: it keeps its background
    // and gets its frame from paint, but has no box and no name.
    const QRect cell = option.rect;
    painter->setClipRect(cell);
    if (!index.data(ComparePresentRole).toBool()) return;
    const int depth = Model()->RowDepth(index.row());
    PaintExpandBox(painter, cell, index, depth);
    // A name at depth 0 starts one Indent in, at depth 2 three. Past the right edge of a narrow
    // column there is no room for text.
    const int left = cell.left() + (depth + 1) * Indent;
    if (left >= cell.right()) return;
    painter->setFont(index.data(Qt::FontRole).value<QFont>());
    const QString name = index.data().toString();
    // The 4 extra pixels leave 2 on either side of the name, as the text is drawn 2 pixels in.
    const QRect textRect(left, cell.top(), painter->fontMetrics().horizontalAdvance(name) + 4,
                         cell.height());
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (selected) painter->fillRect(textRect, SelectionBackground);
    painter->setPen(selected ? QColor(Qt::white) : index.data(Qt::ForegroundRole).value<QColor>());
    painter->drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
}

// ---------------------------------------------------------------- view

TCompareTreeView::TCompareTreeView(TCompareSide side, QWidget* parent)
    : TFlatTreeView(parent), Side_(side) {
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ResultColors::TreeBackground);
    palette.setColor(QPalette::Text, ResultColors::Navy);
    setPalette(palette);
    setFont(TResultModel::TreeFont());
    setMinimumHeight(50);
    setItemDelegate(new TCompareDelegate(this));
}

int TCompareTreeView::NameColumn() const {
    return Side_ == TCompareSide::Left ? CmpLeftName : CmpRightName;
}

void TCompareTreeView::SetCompareModel(TCompareModel* model) {
    // The model has to be set first, since the header has no sections to hide or size without it.
    SetFlatModel(model, NameColumn());
    QHeaderView* header = this->header();
    header->setFixedHeight(20);
    header->setFont(TResultModel::HeaderFont());
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(10);
    const int first = NameColumn();
    // The model holds the columns of both sides; the ones outside this side's group are hidden.
    // The CmpLeft constants then serve as offsets from the first column of either group.
    for (int column = 0; column < CompareColumnCount; ++column)
        header->setSectionHidden(column, column < first || column >= first + CompareSideColumns);
    const QFontMetrics metrics(TResultModel::TreeFont());
    header->resizeSection(first + CmpLeftName, 300);
    header->resizeSection(first + CmpLeftField, WidestText(first + CmpLeftField, 0, 0));
    header->resizeSection(first + CmpLeftPos, metrics.horizontalAdvance(QStringLiteral("0000000")));
    header->resizeSection(first + CmpLeftLen, metrics.horizontalAdvance(QStringLiteral("000000")));
    // The request arrives in the header's own coordinates, while a menu pops up at a global
    // position, hence mapToGlobal.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint& at) { emit ColumnMenuAsked(header->mapToGlobal(at)); });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { WidenFieldColumn(first, last); });
    connect(model, &QAbstractItemModel::modelReset, this, &TCompareTreeView::FitFieldColumn);
}

// Without names the column keeps only the room of its header, which Value takes instead.
void TCompareTreeView::FitFieldColumn() {
    const int column = NameColumn() + CmpLeftField;
    if (UserSized(column)) return;
    const int top = TopRow();
    header()->resizeSection(column, std::min(WidestText(column, top, top + FittedRows), FieldMost));
}

void TCompareTreeView::WidenFieldColumn(int first, int last) {
    // Of the inserted rows, only those among the FittedRows from the top row on are measured.
    // rowsInserted gives an inclusive last: rows 3 to 12 with top row 5 are measured from 5 up to,
    // not including, 13, if FittedRows reaches that far.
    const int column = NameColumn() + CmpLeftField;
    const int top = TopRow();
    const int begin = std::max(first, top);
    const int end = std::min(last + 1, top + FittedRows);
    if (UserSized(column) || begin >= end) return;
    const int width = std::min(WidestText(column, begin, end), FieldMost);
    // Insertions never narrow the column; FitFieldColumn can.
    if (header()->sectionSize(column) < width) header()->resizeSection(column, width);
}

void TCompareTreeView::SetColumnShown(int sideColumn, bool shown) {
    // The name column carries the expand boxes, so a request for it is ignored, like one past the
    // group.
    if (sideColumn <= CmpLeftName || sideColumn >= CompareSideColumns) return;
    header()->setSectionHidden(NameColumn() + sideColumn, !shown);
}

bool TCompareTreeView::ShowsColumn(int sideColumn) const {
    return !header()->isSectionHidden(NameColumn() + sideColumn);
}
