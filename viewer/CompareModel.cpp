/*
 * Decodes and compares two PDUs, then serves the comparison's rows to item views as a flat table.
 * A view's row number is a visible row; Rows_ translates it to a comparison row, which indexes
 * Pair_.Result.Rows and names the element of each side. Expanding and collapsing change only
 * Rows_, and each change is announced to the views as a range or a reset. Cell texts and colours
 * are worked out anew whenever data is asked for them.
 */
#include "CompareModel.h"

#include "Asn1BerScan.h"
#include "DiffReport.h"
#include "ResultModel.h"

using Asn1Compare::ElementIndex;
using Asn1Compare::NoElement;
using Asn1Compare::RowKind;

// Members are initialised in the order the struct declares them, so the digits are in place before
// A and B decode them, and both sides are decoded before Result compares them. The decoding reads
// the members HexA and HexB, since the parameters of the same kind have been moved from.
// Reordering the declarations would break this.
TComparedPair::TComparedPair(TPduHex hexA, QString nameA, TPduHex hexB, QString nameB,
                             const Asn1Schema::Schema* schema)
    : HexA(std::move(hexA)), HexB(std::move(hexB)), NameA(std::move(nameA)),
      NameB(std::move(nameB)), A(Asn1Compare::DecodedSide::FromHex(HexA.View(), true)),
      B(Asn1Compare::DecodedSide::FromHex(HexB.View(), true)), Result(Asn1Compare::Compare(A, B)) {
    NameFields(schema);
}

// Touches only the names; decodings and comparison stay. A model already showing the pair reads
// the new names by its reference, but its views repaint them only after FieldsRenamed.
void TComparedPair::NameFields(const Asn1Schema::Schema* schema,
                               const std::vector<std::string>& userFiles) {
    FieldsA.Build(schema, A, userFiles);
    FieldsB.Build(schema, B, userFiles);
}

TCompareModel::TCompareModel(const TComparedPair& pair, QObject* parent)
    : TFlatTreeModel(parent), Pair_(pair), Rows_(pair.Result) {}

// ---------------------------------------------------------------- rows

ElementIndex TCompareModel::ElementAt(int visible, TCompareSide side) const {
    const int32_t row = RowAt(visible);
    if (row < 0) return NoElement;
    const Asn1Compare::Row& r = Pair_.Result.Rows[static_cast<size_t>(row)];
    return side == TCompareSide::Left ? r.Left : r.Right;
}

// Expanding or collapsing changes the row's own expand box as well, so the whole row is announced,
// across both sides.
void TCompareModel::RowChanged(int visible) {
    if (visible < 0 || visible >= rowCount()) return;
    emit dataChanged(index(visible, 0), index(visible, CompareColumnCount - 1));
}

// The count is asked before anything changes, because Qt wants the range announced ahead of the
// insertion. Row 4 with 3 rows to show announces 5 to 7.
void TCompareModel::Expand(int visible) {
    const int count = Rows_.CountToShow(visible);
    if (count == 0) return;
    beginInsertRows({}, visible + 1, visible + count);
    Rows_.Expand(visible);
    endInsertRows();
    RowChanged(visible);
}

void TCompareModel::Collapse(int visible) {
    if (!IsExpanded(visible)) return;
    const int count = Rows_.CountToHide(visible);
    // An expanded row may have nothing to hide; its state still changes, but an empty range must
    // not be announced to Qt.
    if (count == 0) {
        Rows_.Collapse(visible);
    } else {
        beginRemoveRows({}, visible + 1, visible + count);
        Rows_.Collapse(visible);
        endRemoveRows();
    }
    RowChanged(visible);
}

void TCompareModel::Toggle(int visible) {
    if (IsExpanded(visible))
        Collapse(visible);
    else
        Expand(visible);
}

// At most one Expand follows, so views see at most one inserted range. The visible row is looked
// up last, as the insertion can shift it.
int TCompareModel::Reveal(int32_t row) {
    const int top = Rows_.PrepareReveal(row);
    if (top >= 0) Expand(top);
    return VisibleOf(row);
}

// Rows may appear and vanish in many places at once, so a reset replaces single ranges. Indexes
// held by a view become invalid, while a row's key stays good.
void TCompareModel::ShowDifferences() {
    beginResetModel();
    Rows_.ShowDifferences();
    endResetModel();
}

void TCompareModel::ExpandAll() {
    beginResetModel();
    Rows_.ExpandAll();
    endResetModel();
}

// ---------------------------------------------------------------- cells

namespace {

const Asn1Compare::DecodedSide& SideOfPair(const TComparedPair& pair, TCompareSide side) {
    return side == TCompareSide::Left ? pair.A : pair.B;
}

ElementIndex ElementOfRow(const Asn1Compare::Row& row, TCompareSide side) {
    return side == TCompareSide::Left ? row.Left : row.Right;
}

} // namespace

// Takes a comparison row, not a visible one, so hidden rows can be asked for too.
QString TCompareModel::CellText(int32_t row, int column) const {
    if (row < 0 || row >= Rows_.RowCount() || column < 0 || column >= CompareColumnCount) return {};
    const TCompareSide side = SideOf(column);
    const ElementIndex e = ElementOfRow(Pair_.Result.Rows[static_cast<size_t>(row)], side);
    if (e == NoElement) return {};
    const Asn1Compare::DecodedSide& decoded = SideOfPair(Pair_, side);
    const Asn1Ber::OutputList& r = decoded.Record(e);
    // The remainder folds the right group onto the left one: CmpRightLen is 8, and 8 % 5 gives 3,
    // CmpLeftLen.
    switch (column % CompareSideColumns) {
    case CmpLeftName: {
        std::string other;
        return QString::fromStdString(
            Asn1Ber::ElementName(r.TagClass, r.TagForm, r.TagNumber, other));
    }
    case CmpLeftField: {
        const std::string_view field =
            (side == TCompareSide::Left ? Pair_.FieldsA : Pair_.FieldsB).Field(e);
        return QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
    }
    case CmpLeftPos:
        return QString::number(r.Pos);
    case CmpLeftLen:
        return r.Indefinite ? QStringLiteral("indef") : QString::number(r.DataLen);
    case CmpLeftValue:
        return QString::fromLatin1(Asn1Compare::ElementValue(decoded, e));
    default:
        return {};
    }
}

void TCompareModel::FieldsRenamed() {
    // With no rows the last index would be for row -1, an invalid range.
    if (rowCount() == 0) return;
    // The two Field columns, 1 and 6, are not adjacent; one range would also announce the columns
    // between them.
    emit dataChanged(index(0, CmpLeftField), index(rowCount() - 1, CmpLeftField));
    emit dataChanged(index(0, CmpRightField), index(rowCount() - 1, CmpRightField));
}

QColor TCompareModel::CellBackground(int32_t row, int column) const {
    if (row < 0 || row >= Rows_.RowCount()) return {};
    const Asn1Compare::Row& r = Pair_.Result.Rows[static_cast<size_t>(row)];
    const TCompareSide side = SideOf(column);
    // Tested before the kind, so a LeftOnly row is red on the left and grey on the right.
    if (ElementOfRow(r, side) == NoElement) return CompareColors::Missing;
    switch (r.Kind) {
    case RowKind::Changed:
        return CompareColors::Changed;
    case RowKind::LeftOnly:
        return CompareColors::LeftOnly;
    case RowKind::RightOnly:
        return CompareColors::RightOnly;
    case RowKind::Encoding:
        return CompareColors::Encoding;
    case RowKind::Same:
        break;
    }
    // A row of kind Same can still carry an encoding difference, and is then blue.
    return r.EncodingDiffers ? CompareColors::Encoding : QColor();
}

QString TCompareModel::HeaderText(int column) {
    switch (column % CompareSideColumns) {
    case CmpLeftName:
        return QStringLiteral("Parameter");
    case CmpLeftField:
        return QStringLiteral("Field");
    case CmpLeftPos:
        return QStringLiteral("Pos");
    case CmpLeftLen:
        return QStringLiteral("Len");
    case CmpLeftValue:
        return QStringLiteral("Value");
    default:
        return {};
    }
}

// ---------------------------------------------------------------- QAbstractItemModel

QModelIndex TCompareModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 ||
        column >= CompareColumnCount)
        return {};
    // No internal pointer is needed: row and column say everything in a flat model.
    return createIndex(row, column);
}

QModelIndex TCompareModel::parent(const QModelIndex&) const {
    return {};
}

int TCompareModel::rowCount(const QModelIndex& parent) const {
    // Only the invisible root has rows; depth is told by CompareDepthRole instead.
    return parent.isValid() ? 0 : Rows_.VisibleCount();
}

int TCompareModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : CompareColumnCount;
}

bool TCompareModel::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && rowCount() > 0;
}

QVariant TCompareModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this) return {};
    const int32_t row = RowAt(index.row());
    if (row < 0) return {};
    const int column = index.column();
    const Asn1Compare::Row& r = Pair_.Result.Rows[static_cast<size_t>(row)];
    const TCompareSide side = SideOf(column);
    const ElementIndex e = ElementOfRow(r, side);
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, column);
    case Qt::BackgroundRole: {
        const QColor colour = CellBackground(row, column);
        // An invalid colour becomes an empty QVariant, which leaves the view its default
        // background.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ForegroundRole:
        // Tested by remainder, so both sides' columns get the same colours.
        if (column % CompareSideColumns == CmpLeftPos || column % CompareSideColumns == CmpLeftLen)
            return ResultColors::Gray;
        if (column % CompareSideColumns == CmpLeftName && e != NoElement &&
            SideOfPair(Pair_, side).Record(e).TagForm == 1)
            return ResultColors::Constructed;
        return ResultColors::Navy;
    case Qt::FontRole:
        return TResultModel::TreeFont();
    case CompareDepthRole:
        return r.Depth;
    case CompareHasChildrenRole:
        return Rows_.HasChildren(row);
    case CompareExpandedRole:
        return Rows_.IsExpanded(row);
    case CompareRowRole:
        return row;
    case CompareKindRole:
        return static_cast<int>(r.Kind);
    case ComparePresentRole:
        return e != NoElement;
    case CompareConstructedRole:
        return e != NoElement && SideOfPair(Pair_, side).Record(e).TagForm == 1;
    case CompareOpensRole:
        // Covers more than CompareConstructedRole: a primitive element whose content was opened
        // also holds rows below it.
        return e != NoElement && (SideOfPair(Pair_, side).Record(e).TagForm == 1 ||
                                  SideOfPair(Pair_, side).OpensContent(e));
    default:
        return {};
    }
}

QVariant TCompareModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= CompareColumnCount) return {};
    switch (role) {
    case Qt::DisplayRole:
        return HeaderText(section);
    case Qt::FontRole:
        return TResultModel::HeaderFont();
    case Qt::ForegroundRole:
        return ResultColors::Navy;
    default:
        return {};
    }
}

Qt::ItemFlags TCompareModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Expansion is handled by this model, so Qt is told that no item has children.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// ---------------------------------------------------------------- flat tree

int TCompareModel::RowDepth(int visible) const {
    const int32_t row = RowAt(visible);
    return row < 0 ? 0 : Pair_.Result.Rows[static_cast<size_t>(row)].Depth;
}

// Having children is a matter of the row, opening one of the side: a LeftOnly row with children
// shows its box on the left only, since the right cell has no element.
bool TCompareModel::ShowsExpandBox(const QModelIndex& index) const {
    return RowHasChildren(index.row()) && data(index, CompareOpensRole).toBool();
}

void TCompareModel::SetRowExpanded(int visible, bool expanded) {
    if (expanded)
        Expand(visible);
    else
        Collapse(visible);
}

// The range is checked in 64 bits before narrowing, so a large key cannot wrap to another row. A
// hidden row also answers -1.
int TCompareModel::RowOfKey(int64_t key) const {
    return key < 0 || key >= Rows_.RowCount() ? -1 : VisibleOf(static_cast<int32_t>(key));
}

// The key is itself a comparison row, so it needs no lookup among the visible rows.
int64_t TCompareModel::ParentKey(int64_t key) const {
    return Rows_.Parent(static_cast<int32_t>(key));
}

bool TCompareModel::KeyHasNextSibling(int64_t key) const {
    return Rows_.HasNextSibling(static_cast<int32_t>(key));
}
