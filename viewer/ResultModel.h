// TResultModel: the rows of a TResultTree as a flat list of visible rows for
// the result viewer's tree view.
//
// A view that lays out nested rows recursively overflows its stack on a
// document nested 100,000 levels deep, so this model has no nesting for the
// view: every visible row is a top-level row of the model (parent() is always
// invalid), in the order a tree shows them (a parent before its children).
// Each row tells its depth, whether it has children and whether it is
// expanded; a delegate paints indentation, tree lines and expand buttons from
// these. Expanding inserts the newly visible rows below the row, collapsing
// removes them, each as one contiguous range; every walk is an explicit loop.
//
// Columns are those of TResultColumn (Parameter, Pos, Len, Value, No,
// Description), then Field and Type (TSchemaColumn); the view hides No and moves
// it first, and shows Field and Type after Parameter.
#pragma once

#include "FlatTreeModel.h"
#include "ResultSchemaCells.h"
#include "ResultTree.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>

#include <cstdint>
#include <unordered_map>
#include <vector>

// Colours of the result tree.
namespace ResultColors {
inline const QColor TreeBackground{255, 251, 240}; // cream, the view's base
inline const QColor FocusedBackground{255, 240, 202};
inline const QColor Constructed{128, 0, 0}; // maroon
inline const QColor Navy{0, 0, 128};
inline const QColor Gray{128, 128, 128};
inline const QColor SelectedFocused{255, 255, 255}; // name of the selected row while focused
// Background of a row whose element claims octets past the end of the PDU.
inline const QColor ClaimsPastEnd{255, 214, 214};
inline const QColor ObjectIdName{0, 128, 0};   // green: an identifier's name after its text
inline const QColor Encapsulated{0, 128, 128}; // teal: name of a row of BER inside a content
inline const QColor Reading{128, 0, 128};      // purple: a reading after the description
} // namespace ResultColors

// Row image kinds (indexes into the window's four tree images).
enum TResultImage : int {
    ImageNone = -1,
    ImageConstructedClosed = 0, // element with lenpos, collapsed
    ImageConstructedOpen = 1,   // element with lenpos, expanded
    ImageOtherClosed = 2,       // constructed element without lenpos, collapsed
    ImageOtherOpen = 3,         // constructed element without lenpos, expanded
};

// Item data roles beyond Qt's own.
enum TResultRole : int {
    // int: depth of the row, 0 for a top-level row.
    ResultDepthRole = Qt::UserRole + 1,
    // bool: the row shows an expand button.
    ResultHasChildrenRole,
    // bool: the row is expanded.
    ResultExpandedRole,
    // int (TResultImage), column 0 only: the row image, ImageNone when
    // ShowImages is off or the element is not constructed.
    ResultImageRole,
    // int: the row's node in the TResultTree.
    ResultNodeRole,
    // bool: a sibling follows the row (the tree line goes on below it).
    ResultHasNextSiblingRole,
    // bool: the row's element claims octets past the end of the PDU
    // (TResultTree::ClaimOf); such rows get the ClaimsPastEnd background
    // unless focused.
    ResultClaimRole,
    // bool: a row without octets is an absent DEFAULT (grey italic) rather than a missing
    // component (grey).
    ResultAbsentDefaultRole = Qt::UserRole + 40,
    // QString, columns Description and Type only: the object identifier's name (the named
    // values of Type) that the cell's text ends with, painted in a colour of its own; empty
    // when there is none.
    ResultObjectIdNameRole,
    // QString, column Description only: the reading the cell's text ends with
    // (TResultTree::ReadingText), painted in a colour of its own; empty when there is none.
    ResultReadingRole,
    // bool, column Parameter only: the row's element is not encoded as DER requires.
    ResultDerMarkRole,
};

class TResultModel : public TFlatTreeModel {
    Q_OBJECT
public:
    explicit TResultModel(QObject* parent = nullptr);

    // The tree the model shows; the caller owns it and keeps it alive while
    // it is set. Resets the model with every row collapsed (nullptr: empty).
    // After the tree changes by a load, call SetTree again.
    void SetTree(TResultTree* tree);
    TResultTree* Tree() const { return Tree_; }

    // Row images on or off (setting Images); on by default.
    void SetShowImages(bool show);
    bool ShowImages() const { return ShowImages_; }
    // Names of object identifiers in the Description column; on by default. Applies to the
    // tree set now and to every tree set later.
    void SetShowObjectIdNames(bool show);
    bool ShowObjectIdNames() const { return ShowObjectIdNames_; }
    // The names of the picked ASN.1 type for the Field and Type columns (nullptr: none);
    // the caller keeps them alive while set and calls again after a new pick.
    void SetSchemaNames(const TResultSchemaNames* names);
    const TResultSchemaNames* SchemaNames() const { return SchemaNames_; }
    // Readings in the Description column; on by default, for this tree and later ones.
    void SetShowReadings(bool show);
    bool ShowReadings() const { return ShowReadings_; }
    // The focused row, whose cells get the focused background; -1 for none.
    // Follows inserted and removed rows.
    void SetFocusedRow(int row);
    int FocusedRow() const { return FocusedRow_; }

    // Mapping between visible rows and tree nodes.
    int32_t NodeAt(int row) const; // -1 for a row out of range or a row without octets
    // The rows without octets that the names of a type add below an expanded element, after
    // its children: its missing mandatory components and its absent DEFAULTs. They have no
    // node (NodeAt -1), so the grid, the panes, the row menu and the text dump pass them by.
    bool IsAbsentRow(int row) const;
    int RowOfNode(int32_t node) const; // -1 when the node is not visible

    // Expanding and collapsing one visible row. Expanding a row whose
    // subtree is not built yet builds it first (BuildSubtree); a row without
    // children is left as it is. Return false only when building failed
    // (a pos value that does not convert).
    bool Expand(int row);
    void Collapse(int row);
    bool Toggle(int row);
    bool IsExpanded(int row) const;
    // Expands every built row that has child rows / collapses every row; the
    // model is reset, so the view's current row and selection are cleared and
    // the window sets them again (RowOfNode).
    void ExpandAll();
    void CollapseAll();
    // Makes a node visible by expanding its ancestors; answers its row.
    int RevealNode(int32_t node);
    // Runs TResultTree::SelectElementAtByte and makes the row found
    // visible; Row answers its visible row (-1 when none is selected). When
    // building a top-level row on the way fails, BuildFailed is emitted and
    // nothing is found.
    struct TByteHit {
        TByteSelection Selection;
        int Row = -1;
    };
    TByteHit SelectElementAtByte(uint32_t offset);

    // Header texts of the columns.
    static QString HeaderText(int column);
    // Fonts of the tree (Courier New, 8 points) and of its header (Arial,
    // bold, 11 pixels).
    static QFont TreeFont();
    static QFont HeaderFont();

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // TFlatTreeModel; a row's key is its node.
    int RowDepth(int row) const override;
    bool RowHasChildren(int row) const override;
    bool RowExpanded(int row) const override { return IsExpanded(row); }
    void SetRowExpanded(int row, bool expanded) override;
    int64_t RowKey(int row) const override;
    int RowOfKey(int64_t key) const override;
    int64_t ParentKey(int64_t key) const override;
    bool KeyHasNextSibling(int64_t key) const override;

signals:
    // Building a subtree failed while expanding or selecting by octet.
    void BuildFailed();

private:
    bool EnsureBuilt(int row);
    struct TAbsentRow;
    QVariant AbsentRowData(const TAbsentRow& absent, int column, int role) const;
    void AppendVisibleSubtree(int32_t node, std::vector<int32_t>& out);
    void RowChanged(int row);
    bool NodeExpanded(int32_t node) const;
    void SetNodeExpanded(int32_t node, bool expanded);
    int ImageOf(int32_t node) const;
    bool NodeClaimsPastEnd(int32_t node) const;

    TResultTree* Tree_ = nullptr;
    const TResultSchemaNames* SchemaNames_ = nullptr;
    // The rows without octets: Visible_ holds -(2 + i) for Absent_[i]; AbsentOf_ maps a parent
    // node to the first of its entries, made once for each parent while the names stay.
    struct TAbsentRow {
        int32_t Parent = -1;
        int32_t Slot = 0;
    };
    std::vector<TAbsentRow> Absent_;
    std::unordered_map<int32_t, int32_t> AbsentOf_;
    void AppendAbsentRows(int32_t parent, std::vector<int32_t>& out);
    const TAbsentRow* AbsentAt(int row) const;
    bool ParentHasAbsentRows(int32_t node) const;
    static constexpr int64_t AbsentKeyBase = int64_t{1} << 40;
    std::vector<int32_t> Visible_;  // node of each visible row
    std::vector<uint8_t> Expanded_; // per node
    // Per node: 0 not known yet, 1 claims past the end, 2 does not. An
    // indefinite element's answer walks its chain of last children, which
    // repaints must not repeat.
    mutable std::vector<uint8_t> Claims_;
    bool ShowImages_ = true;
    bool ShowObjectIdNames_ = true;
    bool ShowReadings_ = true;
    int FocusedRow_ = -1;
};
