#include "ResultTreeView.h"

#include "ResultModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace ResultTreeGeometry;

const QColor LineColour(160, 160, 160);
const QColor ButtonBorder(128, 128, 128);
const QColor SelectionBackground(0, 0, 128);

constexpr int DefaultColumnWidth = 50;

// The left edge of the connector column of a level in a cell.
int LevelLeft(const QRect& cell, int level) {
    return cell.left() + level * Indent;
}

void DottedVertical(QPainter* painter, int x, int top, int bottom) {
    for (int y = top + ((top ^ x) & 1); y <= bottom; y += 2)
        painter->drawPoint(x, y);
}

void DottedHorizontal(QPainter* painter, int y, int left, int right) {
    for (int x = left + ((left ^ y) & 1); x <= right; x += 2)
        painter->drawPoint(x, y);
}

} // namespace

// The pictures of a static library are registered by hand, once.
static void InitViewerResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(viewer);
        return true;
    }();
    (void)done;
}

QPixmap LoadTreeImage(const QString& resource, int size, qreal ratio) {
    InitViewerResources();
    QSvgRenderer renderer(resource);
    const int pixels = qRound(size * ratio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// ---------------------------------------------------------------- delegate

TResultTreeDelegate::TResultTreeDelegate(TResultModel* model, QTreeView* view)
    : QStyledItemDelegate(view), Model(model), View(view) {}

QRect TResultTreeDelegate::ButtonRect(const QRect& cell, int depth) {
    const int left = LevelLeft(cell, depth) + (Indent - ButtonSize) / 2;
    const int top = cell.top() + (cell.height() - ButtonSize) / 2;
    return QRect(left, top, ButtonSize, ButtonSize);
}

QSize TResultTreeDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(RowHeight);
    return size;
}

QColor TResultTreeDelegate::TextColour(const QModelIndex& index, bool selectedWithFocus) const {
    if (index.column() == ColParameter && selectedWithFocus) return ResultColors::SelectedFocused;
    const QVariant colour = index.data(Qt::ForegroundRole);
    return colour.isValid() ? colour.value<QColor>() : ResultColors::Navy;
}

void TResultTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    ++PaintedCells;
    painter->save();
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid()) painter->fillRect(option.rect, background.value<QColor>());
    if (index.column() == ColParameter) {
        PaintTreeColumn(painter, option, index);
    } else {
        painter->setFont(index.data(Qt::FontRole).value<QFont>());
        PaintCellText(painter, option.rect.adjusted(CellMargin, 0, -CellMargin, 0), index);
    }
    painter->restore();
}

// A cell's text in its colour; a Description that ends with an object identifier's name
// shows the name in a colour of its own after the identifier's text.
void TResultTreeDelegate::PaintCellText(QPainter* painter, const QRect& rect,
                                        const QModelIndex& index) const {
    constexpr auto flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const QFontMetrics metrics = painter->fontMetrics();
    const QString text = index.data().toString();
    const QString name = index.column() == ColDescription
                             ? index.data(ResultObjectIdNameRole).toString()
                             : QString();
    painter->setPen(TextColour(index, false));
    if (name.isEmpty() || !text.endsWith(name)) {
        painter->drawText(rect, flags, metrics.elidedText(text, Qt::ElideRight, rect.width()));
        return;
    }
    const QString own = text.left(text.size() - name.size());
    painter->drawText(rect, flags, metrics.elidedText(own, Qt::ElideRight, rect.width()));
    const int ownWidth = metrics.horizontalAdvance(own);
    if (ownWidth >= rect.width()) return;
    const QRect rest = rect.adjusted(ownWidth, 0, 0, 0);
    painter->setPen(ResultColors::ObjectIdName);
    painter->drawText(rest, flags, metrics.elidedText(name, Qt::ElideRight, rest.width()));
}

void TResultTreeDelegate::ResetLineCache() {
    LastLines.Node = -1;
}

// Whether the tree line of each level above a row goes on, for the levels
// that fall inside the cell. Rows are painted top to bottom, so a row is
// mostly the child or the next sibling of the row painted before it, whose
// answer it extends; only the first row of a paint walks up its ancestors.
const std::vector<bool>& TResultTreeDelegate::AncestorLines(int node, int depth, int levels) const {
    const TResultTree* tree = Model->Tree();
    const int parent = tree->Row(node).Parent;
    const bool cached = LastLines.Node >= 0 && LastLines.Levels == levels;
    if (cached && parent >= 0 && parent == LastLines.Node) {
        if (LastLines.Depth < levels)
            LastLines.Lines.push_back(tree->HasNextSibling(LastLines.Node));
    } else if (cached && parent == tree->Row(LastLines.Node).Parent) {
        // A sibling of the last row: the same ancestors.
    } else {
        LastLines.Lines.assign(static_cast<size_t>(std::min(depth, levels)), false);
        int ancestor = node;
        for (int level = depth - 1; level >= 0; --level) {
            ancestor = tree->Row(ancestor).Parent;
            if (ancestor < 0) break;
            if (level < levels)
                LastLines.Lines[static_cast<size_t>(level)] = tree->HasNextSibling(ancestor);
        }
    }
    LastLines.Node = node;
    LastLines.Depth = depth;
    LastLines.Levels = levels;
    return LastLines.Lines;
}

// Lines of the levels above the row are painted only where they fall inside the
// cell, so a row nested 100,000 levels deep costs no more than a shallow one.
void TResultTreeDelegate::PaintLines(QPainter* painter, const QRect& cell, int node,
                                     int depth) const {
    const TResultTree* tree = Model->Tree();
    const int levels = cell.width() / Indent + 1;
    painter->setPen(LineColour);
    const int middle = cell.top() + cell.height() / 2;
    if (depth < levels) {
        const int x = LevelLeft(cell, depth) + Indent / 2;
        const bool more = tree->HasNextSibling(node);
        DottedVertical(painter, x, cell.top(), more ? cell.bottom() : middle);
        DottedHorizontal(painter, middle, x, LevelLeft(cell, depth) + Indent - 1);
    }
    const std::vector<bool>& lines = AncestorLines(node, depth, levels);
    for (size_t level = 0; level < lines.size(); ++level)
        if (lines[level])
            DottedVertical(painter, LevelLeft(cell, static_cast<int>(level)) + Indent / 2,
                           cell.top(), cell.bottom());
}

void TResultTreeDelegate::PaintTreeColumn(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const QRect cell = option.rect;
    painter->setClipRect(cell);
    const int depth = index.data(ResultDepthRole).toInt();
    const int node = index.data(ResultNodeRole).toInt();
    PaintLines(painter, cell, node, depth);
    if (index.data(ResultHasChildrenRole).toBool()) {
        const QRect button = ButtonRect(cell, depth);
        painter->setPen(ButtonBorder);
        painter->setBrush(Qt::white);
        painter->drawRect(button.adjusted(0, 0, -1, -1));
        painter->setPen(Qt::black);
        const QPoint centre = button.center();
        painter->drawLine(button.left() + 2, centre.y(), button.right() - 2, centre.y());
        if (!index.data(ResultExpandedRole).toBool())
            painter->drawLine(centre.x(), button.top() + 2, centre.x(), button.bottom() - 2);
    }
    int left = LevelLeft(cell, depth + 1);
    const int image = index.data(ResultImageRole).toInt();
    if (image >= 0 && image < static_cast<int>(TreeImages.size())) {
        const int top = cell.top() + (cell.height() - ImageSize) / 2;
        painter->drawPixmap(left, top, TreeImages[static_cast<size_t>(image)]);
        left += ImageSize + 2;
    }
    painter->setFont(index.data(Qt::FontRole).value<QFont>());
    const QString name = index.data().toString();
    const QRect textRect(left, cell.top(), painter->fontMetrics().horizontalAdvance(name) + 4,
                         cell.height());
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool focused = View->hasFocus();
    if (selected && focused) painter->fillRect(textRect, SelectionBackground);
    painter->setPen(TextColour(index, selected && focused));
    painter->drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
}

// ---------------------------------------------------------------- view

TResultTreeView::TResultTreeView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setAllColumnsShowFocus(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ResultColors::TreeBackground);
    palette.setColor(QPalette::Text, ResultColors::Navy);
    setPalette(palette);
    setFont(TResultModel::TreeFont());
    setMinimumHeight(50);
    BuildColumnMenu();
}

void TResultTreeView::SetResultModel(TResultModel* model) {
    Model = model;
    setModel(model);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { Model->SetFocusedRow(current.row()); });
    Delegate_ = new TResultTreeDelegate(model, this);
    setItemDelegate(Delegate_);
    const qreal ratio = devicePixelRatioF();
    const char* images[] = {"node_closed", "node_open", "group_closed", "group_open"};
    for (size_t i = 0; i < Delegate_->TreeImages.size(); ++i)
        Delegate_->TreeImages[i] =
            LoadTreeImage(QStringLiteral(":/viewer/images/%1.svg").arg(QLatin1String(images[i])),
                          ImageSize, ratio);
    SetUpColumns();
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        MeasuredRows = 0; // a load may have replaced the rows
        FitNumberColumns();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, &TResultTreeView::FitNumberColumns);
    FitNumberColumns();
}

// ---------------------------------------------------------------- columns

void TResultTreeView::SetUpColumns() {
    QHeaderView* header = this->header();
    header->setFixedHeight(20);
    header->setFont(TResultModel::HeaderFont());
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::ButtonText, ResultColors::Navy);
    headerPalette.setColor(QPalette::WindowText, ResultColors::Navy);
    header->setPalette(headerPalette);
    header->setSectionsMovable(true);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(10);
    header->resizeSection(ColParameter, 405);
    header->resizeSection(ColPos, DefaultColumnWidth);
    header->resizeSection(ColLen, DefaultColumnWidth);
    header->resizeSection(ColValue, DefaultColumnWidth);
    header->resizeSection(ColNo, 10);
    header->resizeSection(ColDescription, 230);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& point) { VSTMenu->popup(this->header()->mapToGlobal(point)); });
}

// Rows are only ever appended to a tree, and building a top-level row's
// subtree gives it a Len text, so the new rows and the parents of new rows
// on the first level are all that can hold a wider number.
void TResultTreeView::FitNumberColumns() {
    const TResultTree* tree = Model ? Model->Tree() : nullptr;
    if (tree != MeasuredTree || (tree && tree->RowCount() < MeasuredRows)) {
        MeasuredTree = tree;
        MeasuredRows = 0;
        LongestPos.clear();
        LongestLen.clear();
    }
    if (!tree || tree->RowCount() == MeasuredRows) return;
    for (int32_t node = MeasuredRows; node < tree->RowCount(); ++node) {
        MeasureNumbers(node);
        const int32_t parent = tree->Row(node).Parent;
        if (parent >= 0 && tree->Row(parent).Parent < 0) MeasureNumbers(parent);
    }
    MeasuredRows = tree->RowCount();
    // Measured in fractions and rounded up: painting elides a text that is
    // wider than its cell by a fraction of a pixel.
    const QFontMetricsF metrics(TResultModel::TreeFont());
    QHeaderView* header = this->header();
    const auto widen = [&](int column, const std::string& text) {
        const int width =
            static_cast<int>(std::ceil(metrics.horizontalAdvance(QString::fromStdString(text)))) +
            2 * CellMargin;
        if (header->sectionSize(column) < width) header->resizeSection(column, width);
    };
    widen(ColPos, LongestPos);
    widen(ColLen, LongestLen);
}

void TResultTreeView::MeasureNumbers(int32_t node) {
    const TResultTree* tree = Model->Tree();
    if (static_cast<size_t>(tree->PosTextSize(node)) > LongestPos.size())
        LongestPos = tree->CellText(node, ColPos);
    if (static_cast<size_t>(tree->LengthTextSize(node)) > LongestLen.size())
        LongestLen = tree->CellText(node, ColLen);
}

void TResultTreeView::BuildColumnMenu() {
    VSTMenu = new QMenu(this);
    pmiPos = VSTMenu->addAction(QStringLiteral("Pos"));
    pmiLength = VSTMenu->addAction(QStringLiteral("Length"));
    pmiDescription = VSTMenu->addAction(QStringLiteral("Description"));
    VSTMenu->addSeparator();
    pmiObjectIdNames = VSTMenu->addAction(QStringLiteral("Object Identifier Names"));
    for (QAction* item : {pmiPos, pmiLength, pmiDescription, pmiObjectIdNames})
        item->setCheckable(true);
    pmiObjectIdNames->setChecked(ShowObjectIdNames);
    connect(pmiPos, &QAction::triggered, this, &TResultTreeView::pmiPosClick);
    connect(pmiLength, &QAction::triggered, this, &TResultTreeView::pmiLengthClick);
    connect(pmiDescription, &QAction::triggered, this, &TResultTreeView::pmiDescriptionClick);
    connect(pmiObjectIdNames, &QAction::triggered, this, &TResultTreeView::pmiObjectIdNamesClick);
    pmiEncapsulated = VSTMenu->addAction(QStringLiteral("Decode Encapsulated BER"));
    pmiEncapsulated->setCheckable(true);
    pmiEncapsulated->setChecked(DecodeEncapsulated);
    connect(pmiEncapsulated, &QAction::triggered, this, &TResultTreeView::pmiEncapsulatedClick);
}

void TResultTreeView::ApplyColumnVisibility() {
    QHeaderView* header = this->header();
    header->setSectionHidden(ColNo, true);
    header->setSectionHidden(ColPos, !ShowPosColumn);
    header->setSectionHidden(ColLen, !ShowLenColumn);
    header->setSectionHidden(ColDescription, !ShowDescriptionColumn);
    header->setSectionResizeMode(QHeaderView::Interactive);
    if (ShowDescriptionColumn) {
        header->setSectionResizeMode(ColDescription, QHeaderView::Stretch);
        header->resizeSection(ColValue, 80);
    } else {
        header->setSectionResizeMode(ColValue, QHeaderView::Stretch);
    }
    if (pmiPos) {
        pmiPos->setChecked(!header->isSectionHidden(ColPos));
        pmiLength->setChecked(!header->isSectionHidden(ColLen));
        pmiDescription->setChecked(!header->isSectionHidden(ColDescription));
        pmiObjectIdNames->setChecked(ShowObjectIdNames);
    }
    if (Model) Model->SetShowObjectIdNames(ShowObjectIdNames);
}

void TResultTreeView::MoveNoColumnFirst() {
    QHeaderView* header = this->header();
    header->moveSection(header->visualIndex(ColNo), 0);
    header->setSectionHidden(ColNo, true);
}

void TResultTreeView::ClearColumnMenu() {
    VSTMenu->clear();
    pmiPos = pmiLength = pmiDescription = pmiObjectIdNames = nullptr;
    pmiEncapsulated = nullptr;
}

void TResultTreeView::pmiPosClick() {
    ShowPosColumn = pmiPos->isChecked();
    ApplyColumnVisibility();
}

void TResultTreeView::pmiLengthClick() {
    ShowLenColumn = pmiLength->isChecked();
    ApplyColumnVisibility();
}

void TResultTreeView::pmiDescriptionClick() {
    ShowDescriptionColumn = pmiDescription->isChecked();
    ApplyColumnVisibility();
}

void TResultTreeView::pmiObjectIdNamesClick() {
    ShowObjectIdNames = pmiObjectIdNames->isChecked();
    ApplyColumnVisibility();
}

void TResultTreeView::pmiEncapsulatedClick() {
    DecodeEncapsulated = pmiEncapsulated->isChecked();
    emit DecodeEncapsulatedChanged(DecodeEncapsulated);
}

// ---------------------------------------------------------------- rows

void TResultTreeView::FocusRow(int row) {
    if (!Model || row < 0 || row >= Model->rowCount()) {
        selectionModel()->clear();
        Model->SetFocusedRow(-1);
        return;
    }
    const QModelIndex index = Model->index(row, ColParameter);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    Model->SetFocusedRow(row);
}

void TResultTreeView::CentreRow(int row) {
    if (!Model || row < 0 || row >= Model->rowCount()) return;
    const int horizontal = horizontalScrollBar()->value();
    scrollTo(Model->index(row, ColParameter), QAbstractItemView::PositionAtCenter);
    horizontalScrollBar()->setValue(horizontal);
}

int TResultTreeView::ButtonRowAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || index.column() != ColParameter ||
        !index.data(ResultHasChildrenRole).toBool())
        return -1;
    const QRect cell = visualRect(index);
    const QRect hit = TResultTreeDelegate::ButtonRect(cell, index.data(ResultDepthRole).toInt())
                          .adjusted(-3, -3, 3, 3);
    return hit.contains(point) ? index.row() : -1;
}

int32_t TResultTreeView::CurrentNode() const {
    return Model ? Model->NodeAt(currentIndex().row()) : -1;
}

void TResultTreeView::ToggleRow(int row) {
    if (!Model || row < 0) return;
    const int current = currentIndex().row();
    const int32_t currentNode = Model->NodeAt(current);
    Model->Toggle(row);
    // Collapsing may remove the current row; the row that held it takes over.
    if (current >= 0 && Model->RowOfNode(currentNode) < 0) {
        FocusRow(row);
        emit CurrentRowMoved();
    }
}

void TResultTreeView::mousePressEvent(QMouseEvent* event) {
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

void TResultTreeView::mouseReleaseEvent(QMouseEvent* event) {
    if (ButtonPressed) {
        ButtonPressed = false;
        event->accept();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) emit TreeClicked();
}

void TResultTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (ButtonRowAt(point) >= 0) {
        ToggleRow(ButtonRowAt(point));
        return;
    }
    const QModelIndex index = indexAt(point);
    if (index.isValid()) ToggleRow(index.row());
}

void TResultTreeView::keyPressEvent(QKeyEvent* event) {
    const int32_t before = CurrentNode();
    ExpandOrCollapseByKey(event);
    if (CurrentNode() != before) emit CurrentRowMoved();
}

// Right and plus expand the current row, left and minus collapse it; other
// keys move as a tree view moves.
void TResultTreeView::ExpandOrCollapseByKey(QKeyEvent* event) {
    const int row = currentIndex().row();
    const int key = event->key();
    const bool expandKey = key == Qt::Key_Right || key == Qt::Key_Plus;
    const bool collapseKey = key == Qt::Key_Left || key == Qt::Key_Minus;
    if (!Model || row < 0 || (!expandKey && !collapseKey)) {
        QTreeView::keyPressEvent(event);
        return;
    }
    if (!Model->index(row, 0).data(ResultHasChildrenRole).toBool()) return;
    if (expandKey && !Model->IsExpanded(row))
        Model->Expand(row);
    else if (collapseKey && Model->IsExpanded(row))
        Model->Collapse(row);
}

void TResultTreeView::paintEvent(QPaintEvent* event) {
    if (Delegate_) Delegate_->ResetLineCache();
    QTreeView::paintEvent(event);
}
