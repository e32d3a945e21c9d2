/*
 * Keeps the list of rows a result tree shows and serves their texts, colours and flags to the
 * view. Visible_ holds one number per row: a node of the tree, or from -2 downwards a code for an
 * entry of Absent_, a row that has no node. Expanding and collapsing insert or remove one range of
 * Visible_ and move FocusedRow_ along, while Expanded_ remembers the state of nodes even when they
 * are hidden. Rows shift, so what must outlast a change goes by node or key. Subtrees are built on
 * demand, which makes the tree grow, and the vectors indexed by node follow.
 */
#include "ResultModel.h"

#include <algorithm>

TResultModel::TResultModel(QObject* parent) : TFlatTreeModel(parent) {}

// ---------------------------------------------------------------- settings

void TResultModel::SetTree(TResultTree* tree) {
    // Starts over with just the top-level nodes, numbered from 0 to TopCount() - 1 and collapsed.
    // The display settings live in the model and are handed to the new tree, so they outlast a
    // change of tree. The caches are emptied, since they are indexed by nodes of the old one; a
    // null tree leaves an empty model.
    beginResetModel();
    Tree_ = tree;
    if (Tree_) Tree_->SetShowObjectIdNames(ShowObjectIdNames_);
    if (Tree_) Tree_->SetShowReadings(ShowReadings_);
    Visible_.clear();
    Expanded_.clear();
    Claims_.clear();
    Absent_.clear();
    AbsentOf_.clear();
    FocusedRow_ = -1;
    if (Tree_) {
        Visible_.resize(static_cast<size_t>(Tree_->TopCount()));
        for (int32_t i = 0; i < Tree_->TopCount(); ++i)
            Visible_[static_cast<size_t>(i)] = i;
        Expanded_.assign(static_cast<size_t>(Tree_->RowCount()), 0);
    }
    endResetModel();
}

void TResultModel::SetShowImages(bool show) {
    if (show == ShowImages_) return;
    ShowImages_ = show;
    if (!Visible_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {ResultImageRole});
}

void TResultModel::SetShowObjectIdNames(bool show) {
    if (show == ShowObjectIdNames_) return;
    // Stored before the check for a tree, so that SetTree can pass on a choice made while none was
    // loaded.
    ShowObjectIdNames_ = show;
    if (!Tree_) return;
    Tree_->SetShowObjectIdNames(show);
    if (!Visible_.empty())
        emit dataChanged(index(0, ColDescription), index(rowCount() - 1, ColDescription),
                         {Qt::DisplayRole, ResultObjectIdNameRole});
}

// The rows without octets change with the names: the visible rows are listed again, and the
// view's current and selected rows follow their nodes (a layout change, not a reset).
void TResultModel::SetSchemaNames(const TResultSchemaNames* names) {
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // Rows are remembered by key, as their numbers are about to change; the keys have to be read
    // while Visible_ and Absent_ still match.
    std::vector<int64_t> keys;
    keys.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
        keys.push_back(RowKey(i.row()));
    const int32_t focused = NodeAt(FocusedRow_);
    SchemaNames_ = names;
    // AbsentOf_ holds positions in Absent_, and Visible_ holds codes for them, so the three are
    // renewed together.
    Absent_.clear();
    AbsentOf_.clear();
    if (Tree_) {
        Visible_.clear();
        AppendVisibleSubtree(-1, Visible_);
    }
    FocusedRow_ = focused >= 0 ? RowOfNode(focused) : -1;
    QModelIndexList after;
    for (qsizetype k = 0; k < before.size(); ++k) {
        // A row without octets is known by its slot under the old names, so its index becomes
        // invalid instead of pointing at some other row; the index of a node moves to the node's
        // new row.
        const int row = keys[size_t(k)] < AbsentKeyBase ? RowOfKey(keys[size_t(k)]) : -1;
        after.append(row >= 0 ? index(row, before[k].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void TResultModel::SetShowReadings(bool show) {
    if (show == ShowReadings_) return;
    ShowReadings_ = show;
    if (!Tree_) return;
    Tree_->SetShowReadings(show);
    if (!Visible_.empty())
        emit dataChanged(index(0, ColDescription), index(rowCount() - 1, ColDescription),
                         {Qt::DisplayRole, ResultReadingRole});
}

// A row out of range becomes -1, no focus. Both the old and the new row are repainted, since the
// focused background covers the whole row; RowChanged passes over -1.
void TResultModel::SetFocusedRow(int row) {
    const int old = FocusedRow_;
    FocusedRow_ = (row >= 0 && row < rowCount()) ? row : -1;
    if (old == FocusedRow_) return;
    RowChanged(old);
    RowChanged(FocusedRow_);
}

void TResultModel::RowChanged(int row) {
    if (row < 0 || row >= rowCount()) return;
    emit dataChanged(index(row, 0), index(row, ModelColumnCount - 1));
}

// ---------------------------------------------------------------- mapping

int32_t TResultModel::NodeAt(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    // Codes of -2 and below become -1 here, so callers can treat a row without a node like a row
    // out of range.
    return std::max(Visible_[static_cast<size_t>(row)], int32_t{-1});
}

bool TResultModel::IsAbsentRow(int row) const {
    return AbsentAt(row) != nullptr;
}

const TResultModel::TAbsentRow* TResultModel::AbsentAt(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    const int32_t v = Visible_[static_cast<size_t>(row)];
    // Undoes the code: -5 stands for Absent_[3]. The codes leave out -1 because NodeAt uses it for
    // no node. The pointer holds good until Absent_ grows or is cleared.
    return v <= -2 ? &Absent_[static_cast<size_t>(-2 - v)] : nullptr;
}

// Each parent's entries are made the first time its rows are shown and kept, so that
// expanding and collapsing again costs nothing more.
void TResultModel::AppendAbsentRows(int32_t parent, std::vector<int32_t>& out) {
    if (!SchemaNames_) return;
    auto it = AbsentOf_.find(parent);
    if (it == AbsentOf_.end()) {
        const int count = ResultSchemaCells::AbsentRowCount(SchemaNames_, *Tree_, parent);
        if (count == 0) return;
        // The entries of one parent lie side by side, and AbsentOf_ keeps where they begin. If
        // Absent_ has 3 entries and parent 7 gets 2 slots, they become entries 3 and 4 and go out
        // as -5 and -6; the loop below stops at the first entry of another parent.
        it = AbsentOf_.emplace(parent, static_cast<int32_t>(Absent_.size())).first;
        for (int slot = 0; slot < count; ++slot)
            Absent_.push_back({parent, slot});
    }
    for (size_t i = static_cast<size_t>(it->second);
         i < Absent_.size() && Absent_[i].Parent == parent; ++i)
        out.push_back(-2 - static_cast<int32_t>(i));
}

bool TResultModel::ParentHasAbsentRows(int32_t node) const {
    const int32_t parent = Tree_->Row(node).Parent;
    return parent >= 0 && ResultSchemaCells::AbsentRowCount(SchemaNames_, *Tree_, parent) > 0;
}

// Searches Visible_ from the front, as it is in display order and not in node order, so the time
// grows with the number of visible rows. A hidden node gives -1.
int TResultModel::RowOfNode(int32_t node) const {
    const auto it = std::find(Visible_.begin(), Visible_.end(), node);
    return it == Visible_.end() ? -1 : static_cast<int>(it - Visible_.begin());
}

// The range check matters: a search by byte can build rows in the tree before Expanded_ has grown,
// and such a node counts as collapsed.
bool TResultModel::NodeExpanded(int32_t node) const {
    return node >= 0 && static_cast<size_t>(node) < Expanded_.size() &&
           Expanded_[static_cast<size_t>(node)] != 0;
}

void TResultModel::SetNodeExpanded(int32_t node, bool expanded) {
    if (Expanded_.size() < static_cast<size_t>(Tree_->RowCount()))
        Expanded_.resize(static_cast<size_t>(Tree_->RowCount()), 0);
    Expanded_[static_cast<size_t>(node)] = expanded ? 1 : 0;
}

bool TResultModel::IsExpanded(int row) const {
    return NodeExpanded(NodeAt(row));
}

// ---------------------------------------------------------------- expand and collapse

// Appends the rows that show below node while it is expanded: its children,
// and below each expanded child its own visible rows, in display order; node
// -1 stands for the top level. Walks the row links without a stack.
void TResultModel::AppendVisibleSubtree(int32_t node, std::vector<int32_t>& out) {
    // Suppose node 3 has the children 10 and 11, and 10 is expanded with the child 20. The walk
    // gives 10, 20, then the rows without octets of 10, then 11, and at last those of 3. Reaching
    // node again ends it, so rows after the subtree are not taken.
    int32_t n = Tree_->ChildNode(node, 0);
    while (n >= 0) {
        out.push_back(n);
        if (NodeExpanded(n) && Tree_->Row(n).ChildCount > 0) {
            n = Tree_->Row(n).FirstChild;
            continue;
        }
        // On to the next sibling of n or of its nearest ancestor below node; each ancestor
        // left behind ends with its rows without octets.
        while (n >= 0 && n != node && !Tree_->HasNextSibling(n)) {
            n = Tree_->Row(n).Parent;
            if (n >= 0 && n != node) AppendAbsentRows(n, out);
        }
        // Siblings have consecutive numbers, so the next one is n + 1.
        n = (n < 0 || n == node) ? -1 : n + 1;
    }
    if (node >= 0) AppendAbsentRows(node, out);
}

// Builds the subtree of the row's node when it is not built yet.
bool TResultModel::EnsureBuilt(int row) {
    const int32_t node = NodeAt(row);
    if (node < 0 || Tree_->Row(node).ChildrenBuilt) return true;
    const bool ok = Tree_->BuildSubtree(node) == TLoadStatus::Ok;
    // The build may have added rows to the tree; their nodes start out collapsed.
    Expanded_.resize(static_cast<size_t>(Tree_->RowCount()), 0);
    RowChanged(row); // the Len and Pos texts appear
    if (!ok) emit BuildFailed();
    return ok;
}

bool TResultModel::Expand(int row) {
    const int32_t node = NodeAt(row);
    if (node < 0 || NodeExpanded(node)) return true;
    if (!EnsureBuilt(row)) return false;
    // A node without children is left unmarked, which also keeps the range inserted below from
    // being empty.
    if (Tree_->Row(node).ChildCount == 0) return true;
    SetNodeExpanded(node, true);
    std::vector<int32_t> shown;
    // Collected before beginInsertRows, which needs the count. Nodes inside that were still
    // expanded when the row was last collapsed show their rows again.
    AppendVisibleSubtree(node, shown);
    beginInsertRows({}, row + 1, row + static_cast<int>(shown.size()));
    Visible_.insert(Visible_.begin() + row + 1, shown.begin(), shown.end());
    // With row 4 expanded by 3 rows, rows 5 to 7 are new and a focus on 6 moves to 9. It moves
    // before endInsertRows, as that signal may make the view read colours.
    if (FocusedRow_ > row) FocusedRow_ += static_cast<int>(shown.size());
    endInsertRows();
    RowChanged(row);
    return true;
}

void TResultModel::Collapse(int row) {
    const int32_t node = NodeAt(row);
    if (node < 0 || !NodeExpanded(node)) return;
    // Just this node's mark is cleared; those of the nodes inside it stay, for the next Expand.
    SetNodeExpanded(node, false);
    const int32_t depth = Tree_->Row(node).Depth;
    int end = row + 1;
    // The descendants are the rows that follow with a greater depth, rows without octets included,
    // as these count one deeper than their parent.
    while (end < rowCount() && RowDepth(end) > depth)
        ++end;
    if (end > row + 1) {
        beginRemoveRows({}, row + 1, end - 1);
        Visible_.erase(Visible_.begin() + row + 1, Visible_.begin() + end);
        // With row 4 and end 8, rows 5 to 7 go: a focus on 9 moves to 9 - 3 = 6, and one on 6 is
        // dropped.
        if (FocusedRow_ >= end)
            FocusedRow_ -= end - row - 1;
        else if (FocusedRow_ > row)
            FocusedRow_ = -1;
        endRemoveRows();
    }
    RowChanged(row);
}

bool TResultModel::Toggle(int row) {
    if (IsExpanded(row)) {
        Collapse(row);
        return true;
    }
    return Expand(row);
}

void TResultModel::ExpandAll() {
    if (!Tree_) return;
    std::vector<uint8_t> expanded(static_cast<size_t>(Tree_->RowCount()), 0);
    // Builds nothing: a node that has no children in the tree at this moment stays collapsed.
    for (int32_t n = 0; n < Tree_->RowCount(); ++n)
        if (Tree_->Row(n).ChildCount > 0) expanded[static_cast<size_t>(n)] = 1;
    // The visible rows follow from the expanded ones: when every row that can be is expanded
    // already (a list of primitives), nothing changes, and the view need not lay out its rows
    // again (a million rows take tens of milliseconds).
    if (expanded == Expanded_) return;
    // A reset, since the new rows are scattered over the list; the focus and the view's current
    // row and selection are lost with it.
    beginResetModel();
    Expanded_ = std::move(expanded);
    Visible_.clear();
    Visible_.reserve(static_cast<size_t>(Tree_->RowCount()));
    AppendVisibleSubtree(-1, Visible_);
    FocusedRow_ = -1;
    endResetModel();
}

void TResultModel::CollapseAll() {
    // Setting the same tree again takes the list back to its top level. Subtrees built so far stay
    // in the tree, so expanding them needs no new build.
    SetTree(Tree_);
}

int TResultModel::RevealNode(int32_t node) {
    if (!Tree_ || node < 0 || node >= Tree_->RowCount()) return -1;
    // The topmost collapsed ancestor is visible; expanding it with every
    // ancestor below it marked expanded shows the node in one insertion.
    int32_t top = -1;
    // Going upwards, the last collapsed ancestor met is the topmost. With 0 expanded and 12 and 30
    // collapsed above node 45, top ends as 12, 30 is marked below, and expanding 12 brings in 30
    // and 45 together.
    for (int32_t a = Tree_->Row(node).Parent; a >= 0; a = Tree_->Row(a).Parent)
        if (!NodeExpanded(a)) top = a;
    if (top < 0) return RowOfNode(node);
    for (int32_t a = Tree_->Row(node).Parent; a != top; a = Tree_->Row(a).Parent)
        SetNodeExpanded(a, true);
    Expand(RowOfNode(top));
    return RowOfNode(node);
}

TResultModel::TByteHit TResultModel::SelectElementAtByte(uint32_t offset) {
    TByteHit hit;
    if (!Tree_) return hit;
    // The search starts by building the first top-level row, which is always
    // row 0; a failure there ends it.
    if (!EnsureBuilt(0)) return hit;
    hit.Selection = Tree_->SelectElementAtByte(offset);
    if (hit.Selection.BuildFailed) emit BuildFailed();
    // The search may have built a top-level row's subtree: its Len appears.
    if (hit.Selection.BuiltNode >= 0) RowChanged(RowOfNode(hit.Selection.BuiltNode));
    // Comes last, since it needs the rows the search has built and may shift the row numbers.
    if (hit.Selection.SelectRow >= 0) hit.Row = RevealNode(hit.Selection.SelectRow);
    return hit;
}

// ---------------------------------------------------------------- texts and looks

QString TResultModel::HeaderText(int column) {
    switch (column) {
    case ColParameter:
        return QStringLiteral("Parameter");
    case ColPos:
        return QStringLiteral("Pos");
    case ColLen:
        return QStringLiteral("Len");
    case ColValue:
        return QStringLiteral("Value");
    case ColNo:
        return QStringLiteral("No");
    case ColDescription:
        return QStringLiteral("Description");
    default:
        return ResultSchemaCells::HeaderText(column);
    }
}

QFont TResultModel::TreeFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(8);
    return font;
}

QFont TResultModel::HeaderFont() {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

int TResultModel::ImageOf(int32_t node) const {
    const TElementRecord& record = Tree_->Record(node);
    if (!ShowImages_ || !record.IsConstructed()) return ImageNone;
    const bool open = NodeExpanded(node);
    if (record.HasLenPos()) return open ? ImageConstructedOpen : ImageConstructedClosed;
    return open ? ImageOtherOpen : ImageOtherClosed;
}

bool TResultModel::NodeClaimsPastEnd(int32_t node) const {
    const auto n = static_cast<size_t>(node);
    if (Claims_.size() < static_cast<size_t>(Tree_->RowCount()))
        Claims_.resize(static_cast<size_t>(Tree_->RowCount()), 0);
    // 0 is not asked yet, 1 claims past the end, 2 does not. The answer is kept because painting
    // asks for it cell by cell.
    if (Claims_[n] == 0) Claims_[n] = Tree_->ClaimOf(node).PastEnd() ? 1 : 2;
    return Claims_[n] == 1;
}

// ---------------------------------------------------------------- QAbstractItemModel

QModelIndex TResultModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 ||
        column >= ModelColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex TResultModel::parent(const QModelIndex&) const {
    return {};
}

int TResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Visible_.size());
}

int TResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ModelColumnCount;
}

bool TResultModel::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && !Visible_.empty();
}

Qt::ItemFlags TResultModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant TResultModel::AbsentRowData(const TAbsentRow& absent, int column, int role) const {
    bool isDefault = false;
    switch (role) {
    case Qt::DisplayRole:
        if (column != ColParameter) return QString();
        return ResultSchemaCells::AbsentRowText(SchemaNames_, *Tree_, absent.Parent, absent.Slot,
                                                isDefault);
    case Qt::ForegroundRole:
        return ResultColors::Gray;
    case Qt::FontRole: {
        ResultSchemaCells::AbsentRowText(SchemaNames_, *Tree_, absent.Parent, absent.Slot,
                                         isDefault);
        QFont font = TreeFont();
        font.setItalic(isDefault);
        return font;
    }
    case ResultAbsentDefaultRole:
        ResultSchemaCells::AbsentRowText(SchemaNames_, *Tree_, absent.Parent, absent.Slot,
                                         isDefault);
        return isDefault;
    case ResultDepthRole:
        return Tree_->Row(absent.Parent).Depth + 1;
    case ResultHasChildrenRole:
    case ResultExpandedRole:
    case ResultClaimRole:
        return false;
    case ResultImageRole:
        return int(ImageNone);
    case ResultNodeRole:
        return -1;
    case ResultHasNextSiblingRole:
        return absent.Slot + 1 <
               ResultSchemaCells::AbsentRowCount(SchemaNames_, *Tree_, absent.Parent);
    default:
        return {};
    }
}

QVariant TResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !Tree_ || index.row() >= rowCount()) return {};
    // Handled first, so that the code below can count on a node of 0 or more.
    if (const TAbsentRow* absent = AbsentAt(index.row())) {
        if (role == Qt::BackgroundRole && index.row() == FocusedRow_)
            return ResultColors::FocusedBackground;
        return AbsentRowData(*absent, index.column(), role);
    }
    const int32_t node = NodeAt(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column >= ResultColumnCount)
            return ResultSchemaCells::CellText(SchemaNames_, *Tree_, node, column);
        return QString::fromStdString(Tree_->CellText(node, column));
    case Qt::ForegroundRole:
        if (column >= ResultColumnCount) {
            const QColor colour = ResultSchemaCells::Foreground(SchemaNames_, *Tree_, node);
            return colour.isValid() ? colour : ResultColors::Navy;
        }
        if (column == ColParameter && Tree_->Row(node).Encapsulated)
            return ResultColors::Encapsulated;
        if (column == ColParameter)
            return Tree_->Record(node).IsConstructed() ? ResultColors::Constructed
                                                       : ResultColors::Navy;
        return (column == ColPos || column == ColLen) ? ResultColors::Gray : ResultColors::Navy;
    case Qt::BackgroundRole:
        if (index.row() == FocusedRow_) return ResultColors::FocusedBackground;
        if (NodeClaimsPastEnd(node)) return ResultColors::ClaimsPastEnd;
        return {};
    case Qt::FontRole:
        return TreeFont();
    case ResultDepthRole:
        return Tree_->Row(node).Depth;
    case ResultHasChildrenRole:
        return Tree_->HasChildRows(node);
    case ResultExpandedRole:
        return NodeExpanded(node);
    case ResultImageRole:
        return column == ColParameter ? ImageOf(node) : int(ImageNone);
    case ResultNodeRole:
        return node;
    case ResultHasNextSiblingRole:
        return KeyHasNextSibling(node);
    case ResultClaimRole:
        return NodeClaimsPastEnd(node);
    case ResultObjectIdNameRole:
        if (column == ColType)
            return ResultSchemaCells::ValueNamesText(SchemaNames_, *Tree_, node, column);
        if (column != ColDescription) return {};
        return QString::fromStdString(Tree_->ObjectIdNameText(node));
    case ResultReadingRole:
        if (column != ColDescription) return {};
        return QString::fromStdString(Tree_->ReadingText(node));
    case ResultDerMarkRole:
        return column == ColParameter && Tree_->DerFlagsOf(node) != 0;
    default:
        return {};
    }
}

QVariant TResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ModelColumnCount) return {};
    switch (role) {
    case Qt::DisplayRole:
        return HeaderText(section);
    case Qt::FontRole:
        return HeaderFont();
    case Qt::ForegroundRole:
        return ResultColors::Navy;
    default:
        return {};
    }
}

// ---------------------------------------------------------------- flat tree

int TResultModel::RowDepth(int row) const {
    if (const TAbsentRow* absent = AbsentAt(row)) return Tree_->Row(absent->Parent).Depth + 1;
    const int32_t node = NodeAt(row);
    return node < 0 ? 0 : Tree_->Row(node).Depth;
}

// Node numbers are keys as they are. Keys of rows without octets start at AbsentKeyBase, with the
// slot in the low 8 bits and the parent above them. Parent 5 and slot 2 give the base plus 5 * 256
// + 2 = 1282, and ParentKey gets 5 back by 1282 >> 8. This needs slots below 256 and node numbers
// below the base.
int64_t TResultModel::RowKey(int row) const {
    if (const TAbsentRow* absent = AbsentAt(row))
        return AbsentKeyBase + (int64_t{absent->Parent} << 8) + absent->Slot;
    return NodeAt(row);
}

bool TResultModel::RowHasChildren(int row) const {
    const int32_t node = NodeAt(row);
    return node >= 0 && Tree_->HasChildRows(node);
}

// Drops the result of Expand; a failed build is told by BuildFailed instead.
void TResultModel::SetRowExpanded(int row, bool expanded) {
    if (expanded)
        Expand(row);
    else
        Collapse(row);
}

int TResultModel::RowOfKey(int64_t key) const {
    if (Tree_ && key >= AbsentKeyBase) {
        for (int row = 0; row < rowCount(); ++row)
            if (RowKey(row) == key) return row;
        return -1;
    }
    // The range is checked before the key is narrowed to 32 bits, where a large one could turn
    // into some other node.
    return Tree_ && key >= 0 && key < Tree_->RowCount() ? RowOfNode(static_cast<int32_t>(key)) : -1;
}

// Expects a key taken from a row; -1 is not caught here, so the delegate's line painting checks
// for it first.
int64_t TResultModel::ParentKey(int64_t key) const {
    if (key >= AbsentKeyBase) return (key - AbsentKeyBase) >> 8;
    return Tree_->Row(static_cast<int32_t>(key)).Parent;
}

// The last child of an element with rows without octets still has rows after it.
bool TResultModel::KeyHasNextSibling(int64_t key) const {
    if (key >= AbsentKeyBase) {
        const auto parent = static_cast<int32_t>((key - AbsentKeyBase) >> 8);
        return ((key - AbsentKeyBase) & 0xFF) + 1 <
               ResultSchemaCells::AbsentRowCount(SchemaNames_, *Tree_, parent);
    }
    const auto node = static_cast<int32_t>(key);
    return Tree_->HasNextSibling(node) || ParentHasAbsentRows(node);
}
