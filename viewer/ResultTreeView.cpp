/*
 * Paints the result tree's cells and manages its columns. The delegate asks the model for texts,
 * colours and pictures by role and draws them, the tree column apart from the others. The view
 * keeps the switches for columns, names and readings; menu clicks and the window change them, and
 * ApplyColumnVisibility carries them to the header, the menu ticks and the model. SetResultModel
 * has to come before the columns can be fitted, and the widths of the number columns then follow
 * the rows as they arrive.
 */
#include "ResultTreeView.h"

#include "FlatTreeModel.h"
#include "ResultModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace ResultTreeGeometry;

const QColor SelectionBackground(0, 0, 128);

constexpr int DefaultColumnWidth = 50;

} // namespace

// The pictures of a static library are registered by hand, once.
static void InitViewerResources() {
    // A static local is initialised on the first call only, so later calls cost nothing. The
    // function stays at global scope because Q_INIT_RESOURCE cannot be used inside a namespace.
    static const bool done = [] {
        Q_INIT_RESOURCE(viewer);
        return true;
    }();
    (void)done;
}

QPixmap LoadTreeImage(const QString& resource, int size, qreal ratio) {
    InitViewerResources();
    QSvgRenderer renderer(resource);
    // The pixmap holds device pixels: size 20 at ratio 1.5 gives 30 by 30. Setting the ratio at
    // the end makes it draw as 20 again, yet sharp.
    const int pixels = qRound(size * ratio);
    QPixmap pixmap(pixels, pixels);
    // A new pixmap's content is undefined, so it is cleared before the picture is drawn over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// ---------------------------------------------------------------- delegate

TResultTreeDelegate::TResultTreeDelegate(TFlatTreeView* view) : TFlatTreeDelegate(view) {}

void TResultTreeDelegate::SetImages(std::array<QPixmap, 4> treeImages, QPixmap derMark) {
    TreeImages_ = std::move(treeImages);
    DerMark = std::move(derMark);
}

QColor TResultTreeDelegate::TextColour(const QModelIndex& index, bool selectedWithFocus) const {
    // This goes before the model's colour, since any colour the model gives would be hard to read
    // on the selection's dark background.
    if (index.column() == ColParameter && selectedWithFocus) return ResultColors::SelectedFocused;
    const QVariant colour = index.data(Qt::ForegroundRole);
    return colour.isValid() ? colour.value<QColor>() : ResultColors::Navy;
}

void TResultTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    ++PaintedCells_;
    painter->save();
    const QVariant background = index.data(Qt::BackgroundRole);
    // Filled before the text and only when the model names a background; other cells keep what the
    // view painted.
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
// or a reading (or both, the reading last) shows each in a colour of its own after the
// element's own text.
void TResultTreeDelegate::PaintCellText(QPainter* painter, const QRect& rect,
                                        const QModelIndex& index) const {
    constexpr auto flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const QFontMetrics metrics = painter->fontMetrics();
    QString own = index.data().toString();
    // The parts the text ends with, last first, each with its colour.
    std::vector<std::pair<QString, QColor>> ends;
    if (index.column() == ColType) {
        const QString part = index.data(ResultObjectIdNameRole).toString();
        // The part is split off only when the text really ends with it; otherwise the whole cell
        // is drawn in one colour and nothing is lost.
        if (!part.isEmpty() && own.endsWith(part)) {
            own.chop(part.size());
            ends.emplace_back(part, ResultColors::ObjectIdName);
        }
    }
    if (index.column() == ColDescription) {
        // The reading is tried first because it stands last. For a text made of A, name B and
        // reading C, cutting C leaves AB, which then ends with B; the other way round B would not
        // be found.
        for (const auto& [role, colour] :
             {std::pair{int(ResultReadingRole), ResultColors::Reading},
              std::pair{int(ResultObjectIdNameRole), ResultColors::ObjectIdName}}) {
            const QString part = index.data(role).toString();
            if (part.isEmpty() || !own.endsWith(part)) continue;
            own.chop(part.size());
            ends.emplace_back(part, colour);
        }
    }
    painter->setPen(TextColour(index, false));
    QRect rest = rect;
    painter->drawText(rest, flags, metrics.elidedText(own, Qt::ElideRight, rest.width()));
    // Moves on by the full width of the text, not the elided one. When the own text did not fit,
    // no width is left and the loop below draws nothing over the ellipsis.
    rest.setLeft(rest.left() + metrics.horizontalAdvance(own));
    // The parts were gathered from the end, so they are walked backwards to be drawn from left to
    // right.
    for (auto part = ends.rbegin(); part != ends.rend() && rest.width() > 0; ++part) {
        painter->setPen(part->second);
        painter->drawText(rest, flags,
                          metrics.elidedText(part->first, Qt::ElideRight, rest.width()));
        rest.setLeft(rest.left() + metrics.horizontalAdvance(part->first));
    }
}

void TResultTreeDelegate::PaintTreeColumn(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const QRect cell = option.rect;
    // The name is drawn without eliding, so the clip is what keeps it, the lines and the pictures
    // out of the next column.
    painter->setClipRect(cell);
    const int depth = Model()->RowDepth(index.row());
    PaintTreeLines(painter, cell, index.row(), depth);
    PaintExpandBox(painter, cell, index, depth);
    // One indent more than the depth leaves room for the expand box: a row at depth 2 starts its
    // picture three indents in.
    int left = cell.left() + (depth + 1) * Indent;
    const int image = index.data(ResultImageRole).toInt();
    // A number outside the four pictures means none, and the name moves left into the free place.
    if (image >= 0 && image < static_cast<int>(TreeImages_.size())) {
        const int top = cell.top() + (cell.height() - ImageSize) / 2;
        painter->drawPixmap(left, top, TreeImages_[static_cast<size_t>(image)]);
        left += ImageSize + 2;
    }
    // The mark comes after the node's picture and pushes the name right by its own width and 2
    // pixels.
    if (index.data(ResultDerMarkRole).toBool() && !DerMark.isNull()) {
        const int top = cell.top() + (cell.height() - ImageSize) / 2;
        painter->drawPixmap(left, top, DerMark);
        left += ImageSize + 2;
    }
    painter->setFont(index.data(Qt::FontRole).value<QFont>());
    const QString name = index.data().toString();
    // Measured with the font set just above. The rectangle is as wide as the name plus 4, so the
    // selection covers the name and not the whole cell.
    const QRect textRect(left, cell.top(), painter->fontMetrics().horizontalAdvance(name) + 4,
                         cell.height());
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool focused = View()->hasFocus();
    // A selected row in a view without focus gets neither the dark background nor the light text;
    // both hang on the same condition.
    if (selected && focused) painter->fillRect(textRect, SelectionBackground);
    painter->setPen(TextColour(index, selected && focused));
    painter->drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
}

// ---------------------------------------------------------------- view

TResultTreeView::TResultTreeView(QWidget* parent) : TFlatTreeView(parent) {
    // Focus is shown in one cell rather than across the row.
    setAllColumnsShowFocus(false);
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
    SetFlatModel(model, ColParameter);
    // Connected after SetFlatModel because a Qt view's selection model belongs to its current
    // model. With no current row the index is invalid, and the model is given -1.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { Model->SetFocusedRow(current.row()); });
    Delegate_ = new TResultTreeDelegate(this);
    setItemDelegate(Delegate_);
    const qreal ratio = devicePixelRatioF();
    const char* names[] = {"node_closed", "node_open", "group_closed", "group_open"};
    std::array<QPixmap, 4> images;
    // The order of the names is the order of the numbers the model answers for ResultImageRole, as
    // the delegate uses them as an index.
    for (size_t i = 0; i < images.size(); ++i)
        images[i] =
            LoadTreeImage(QStringLiteral(":/viewer/images/%1.svg").arg(QLatin1String(names[i])),
                          ImageSize, ratio);
    Delegate_->SetImages(
        std::move(images),
        LoadTreeImage(QStringLiteral(":/viewer/images/der_mark.svg"), ImageSize, ratio));
    SetUpColumns();
    // Setting the count to 0 makes the next fit measure from the first row again, even when the
    // tree is the same object with as many rows as before.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        MeasuredRows = 0; // a load may have replaced the rows
        FitNumberColumns();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, &TResultTreeView::FitNumberColumns);
    // Measures the rows the model already holds, for which no insert signal will come.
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
    header->resizeSection(ColParameter, ParameterWidth);
    header->resizeSection(ColPos, DefaultColumnWidth);
    header->resizeSection(ColLen, DefaultColumnWidth);
    header->resizeSection(ColValue, DefaultColumnWidth);
    header->resizeSection(ColNo, 10);
    header->resizeSection(ColDescription, 230);
    // The names of a type read with the element's own name: right after Parameter.
    header->resizeSection(ColField, 160);
    header->resizeSection(ColType, 220);
    // Only the visual order changes; the logical indexes used elsewhere stay. Type is placed from
    // Field's new position, so the two moves cannot be swapped. With Parameter at 0, Field goes to
    // 1 and Type to 2.
    header->moveSection(header->visualIndex(ColField), header->visualIndex(ColParameter) + 1);
    header->moveSection(header->visualIndex(ColType), header->visualIndex(ColField) + 1);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point is in the header's coordinates, so it is mapped through the header and not through
    // the view.
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& point) { VSTMenu->popup(this->header()->mapToGlobal(point)); });
    WatchNameColumns();
}

// Rows are only ever appended to a tree, and building a top-level row's
// subtree gives it a Len text, so the new rows and the parents of new rows
// on the first level are all that can hold a wider number.
void TResultTreeView::FitNumberColumns() {
    const TResultTree* tree = Model ? Model->Tree() : nullptr;
    // Another tree, or one with fewer rows than were measured, starts afresh; otherwise the
    // longest texts found so far still count.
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
        // Measures a first-level parent again for its Len text, once for each of its new children;
        // deeper parents are left out.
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
        // Columns only grow here, so a width the user has pulled wider stays.
        if (header->sectionSize(column) < width) header->resizeSection(column, width);
    };
    widen(ColPos, LongestPos);
    widen(ColLen, LongestLen);
}

void TResultTreeView::MeasureNumbers(int32_t node) {
    const TResultTree* tree = Model->Tree();
    // Compares sizes first, so a text is built only when it is longer than the longest so far:
    // 1024 replaces 998, while 999 does not.
    if (static_cast<size_t>(tree->PosTextSize(node)) > LongestPos.size())
        LongestPos = tree->CellText(node, ColPos);
    if (static_cast<size_t>(tree->LengthTextSize(node)) > LongestLen.size())
        LongestLen = tree->CellText(node, ColLen);
}

// Called from the constructor, before there is a model. The items are connected to triggered,
// which Qt sends for a user's click but not for setChecked, so the ticks can be set from code
// without running the click methods.
void TResultTreeView::BuildColumnMenu() {
    VSTMenu = new QMenu(this);
    pmiPos = VSTMenu->addAction(QStringLiteral("Pos"));
    pmiLength = VSTMenu->addAction(QStringLiteral("Length"));
    pmiDescription = VSTMenu->addAction(QStringLiteral("Description"));
    pmiField = VSTMenu->addAction(QStringLiteral("Field"));
    pmiType = VSTMenu->addAction(QStringLiteral("Type"));
    VSTMenu->addSeparator();
    pmiObjectIdNames = VSTMenu->addAction(QStringLiteral("Object Identifier Names"));
    pmiReadings = VSTMenu->addAction(QStringLiteral("Readings"));
    for (QAction* item :
         {pmiPos, pmiLength, pmiDescription, pmiField, pmiType, pmiObjectIdNames, pmiReadings})
        item->setCheckable(true);
    connect(pmiField, &QAction::triggered, this, &TResultTreeView::pmiFieldClick);
    connect(pmiType, &QAction::triggered, this, &TResultTreeView::pmiTypeClick);
    // These ticks show the switches from the start; those of the column items are set by
    // ApplyColumnVisibility.
    pmiObjectIdNames->setChecked(ShowObjectIdNames);
    pmiReadings->setChecked(ShowReadings);
    connect(pmiReadings, &QAction::triggered, this, &TResultTreeView::pmiReadingsClick);
    connect(pmiPos, &QAction::triggered, this, &TResultTreeView::pmiPosClick);
    connect(pmiLength, &QAction::triggered, this, &TResultTreeView::pmiLengthClick);
    connect(pmiDescription, &QAction::triggered, this, &TResultTreeView::pmiDescriptionClick);
    connect(pmiObjectIdNames, &QAction::triggered, this, &TResultTreeView::pmiObjectIdNamesClick);
    pmiEncapsulated = VSTMenu->addAction(QStringLiteral("Decode Encapsulated BER"));
    pmiEncapsulated->setCheckable(true);
    pmiEncapsulated->setChecked(DecodeEncapsulated);
    connect(pmiEncapsulated, &QAction::triggered, this, &TResultTreeView::pmiEncapsulatedClick);
    const std::pair<QObject*, const char*> named[] = {
        {VSTMenu, "VSTMenu"},
        {pmiPos, "pmiPos"},
        {pmiLength, "pmiLength"},
        {pmiDescription, "pmiDescription"},
        {pmiField, "pmiField"},
        {pmiType, "pmiType"},
        {pmiObjectIdNames, "pmiObjectIdNames"},
        {pmiReadings, "pmiReadings"},
        {pmiEncapsulated, "pmiEncapsulated"},
    };
    for (const auto& [object, name] : named)
        object->setObjectName(QLatin1String(name));
}

// Only stores the choice; the header and the menu follow at the next ApplyColumnVisibility.
void TResultTreeView::SetColumnSettings(bool pos, bool len, bool description) {
    ShowPosColumn = pos;
    ShowLenColumn = len;
    ShowDescriptionColumn = description;
}

// Answers from the switches, not from the header: Field and Type can be on here while no type is
// active and their sections are hidden.
bool TResultTreeView::ShowsColumn(int column) const {
    switch (column) {
    case ColPos:
        return ShowPosColumn;
    case ColLen:
        return ShowLenColumn;
    case ColDescription:
        return ShowDescriptionColumn;
    case ColField:
        return ShowFieldColumn;
    case ColType:
        return ShowTypeColumn;
    default:
        return true;
    }
}

void TResultTreeView::SetSchemaActive(bool active) {
    SchemaActive = active;
    // The widths are fitted before the columns appear; without a type there is nothing to fit.
    if (active) FitNameColumns();
    ApplyColumnVisibility();
}

void TResultTreeView::SetDecodeEncapsulated(bool on) {
    DecodeEncapsulated = on;
    // Ticks the item without sending DecodeEncapsulatedChanged, which only a click does. The item
    // is null once the menu has been cleared.
    if (pmiEncapsulated) pmiEncapsulated->setChecked(on);
}

void TResultTreeView::ApplyColumnVisibility() {
    QHeaderView* header = this->header();
    header->setSectionHidden(ColNo, true);
    header->setSectionHidden(ColPos, !ShowPosColumn);
    header->setSectionHidden(ColLen, !ShowLenColumn);
    header->setSectionHidden(ColDescription, !ShowDescriptionColumn);
    // These two need both an active type and their own switch, so the user's choice outlasts a
    // time without a type.
    header->setSectionHidden(ColField, !(SchemaActive && ShowFieldColumn));
    header->setSectionHidden(ColType, !(SchemaActive && ShowTypeColumn));
    // Puts all sections back to Interactive first. Without this the column stretched by an earlier
    // call would stay stretched beside the new one when Description is switched.
    header->setSectionResizeMode(QHeaderView::Interactive);
    if (ShowDescriptionColumn) {
        header->setSectionResizeMode(ColDescription, QHeaderView::Stretch);
        // Value may have been stretched while Description was hidden, so it gets a fixed width
        // again; this happens at each call with Description shown.
        header->resizeSection(ColValue, 80);
    } else {
        header->setSectionResizeMode(ColValue, QHeaderView::Stretch);
    }
    // One pointer stands for all the items, as ClearColumnMenu sets them to null together.
    if (pmiPos) {
        pmiPos->setChecked(!header->isSectionHidden(ColPos));
        pmiLength->setChecked(!header->isSectionHidden(ColLen));
        pmiDescription->setChecked(!header->isSectionHidden(ColDescription));
        pmiObjectIdNames->setChecked(ShowObjectIdNames);
        // Ticked from the switch and not from the header: without a type the item is greyed but
        // still shows what the user chose.
        pmiField->setChecked(ShowFieldColumn);
        pmiType->setChecked(ShowTypeColumn);
        pmiField->setEnabled(SchemaActive);
        pmiType->setEnabled(SchemaActive);
        pmiReadings->setChecked(ShowReadings);
    }
    // The model is told here as well, so one call brings header, menu and cell texts in line with
    // the switches.
    if (Model) Model->SetShowObjectIdNames(ShowObjectIdNames);
    if (Model) Model->SetShowReadings(ShowReadings);
    FitParameterColumn();
}

void TResultTreeView::MoveNoColumnFirst() {
    QHeaderView* header = this->header();
    // Moves the column in the visual order only, then hides it as ApplyColumnVisibility does.
    header->moveSection(header->visualIndex(ColNo), 0);
    header->setSectionHidden(ColNo, true);
}

void TResultTreeView::ClearColumnMenu() {
    // clear deletes the actions the menu owns, so the pointers are set to null right after it; the
    // checks in SetDecodeEncapsulated and ApplyColumnVisibility rely on that.
    VSTMenu->clear();
    pmiPos = pmiLength = pmiDescription = pmiObjectIdNames = pmiReadings = nullptr;
    pmiEncapsulated = pmiField = pmiType = nullptr;
}

void TResultTreeView::pmiPosClick() {
    // Qt has already turned the tick over when triggered arrives, so the item holds the new
    // choice. The other click methods read theirs the same way.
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

void TResultTreeView::pmiFieldClick() {
    ShowFieldColumn = pmiField->isChecked();
    ApplyColumnVisibility();
}

void TResultTreeView::pmiTypeClick() {
    ShowTypeColumn = pmiType->isChecked();
    ApplyColumnVisibility();
}

void TResultTreeView::pmiObjectIdNamesClick() {
    // No column changes here, but ApplyColumnVisibility is also what hands this switch to the
    // model.
    ShowObjectIdNames = pmiObjectIdNames->isChecked();
    ApplyColumnVisibility();
}

void TResultTreeView::pmiReadingsClick() {
    ShowReadings = pmiReadings->isChecked();
    ApplyColumnVisibility();
}

void TResultTreeView::pmiEncapsulatedClick() {
    DecodeEncapsulated = pmiEncapsulated->isChecked();
    // The view keeps the choice and announces it; it does not change the rows itself.
    emit DecodeEncapsulatedChanged(DecodeEncapsulated);
}

// ---------------------------------------------------------------- rows

void TResultTreeView::FocusRow(int row) {
    TFlatTreeView::FocusRow(row);
    // A row outside the model is passed on as -1, no focused row.
    if (Model) Model->SetFocusedRow(row >= 0 && row < Model->rowCount() ? row : -1);
}

void TResultTreeView::keyPressEvent(QKeyEvent* event) {
    const int64_t before = CurrentKey();
    TFlatTreeView::keyPressEvent(event);
    // Sent only when the key press really changed the current row, and after the base class has
    // handled it, so a receiver finds the new row in place.
    if (CurrentKey() != before) emit CurrentRowMoved();
}
