// TComparedPair and TCompareModel: two PDUs compared, and the rows of their comparison as
// a flat item model for the compare window's two trees.
//
// The model follows TResultModel's design: every visible row is a top-level row (parent()
// is always invalid), in tree order, and tells its depth, whether it has children and
// whether it is expanded, so a view paints the indentation and no view lays out nested
// rows (which overflows the stack 100,000 levels deep). Which rows are visible is
// TCompareRows's business; the model announces its changes as one inserted or removed
// range, or as a reset.
//
// Both sides are column groups of the one model (Name, Field, Pos, Len, Value on the left,
// the same on the right); each tree of the window shows one group, so one row number is the
// same aligned row in both.
#pragma once

#include "Asn1Compare.h"
#include "BuiltinModules.h"
#include "CompareFields.h"
#include "CompareRows.h"
#include "FlatTreeModel.h"
#include "PduHex.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QString>

#include <cstdint>
#include <string>

// Two PDUs, their decodings and their comparison. Decodes (the BER inside OCTET and BIT
// STRINGs opened), compares and names the fields of each side by schema (none when null) at
// construction.
struct TComparedPair {
    TComparedPair(TPduHex hexA, QString nameA, TPduHex hexB, QString nameB,
                  const Asn1Schema::Schema* schema = &Asn1Schema::BuiltinSchema());
    TComparedPair(const TComparedPair&) = delete;
    TComparedPair& operator=(const TComparedPair&) = delete;

    TPduHex HexA; // hex digits of each PDU, shared with the grids and the result windows
    TPduHex HexB;
    QString NameA; // how the window calls each side
    QString NameB;
    Asn1Compare::DecodedSide A;
    Asn1Compare::DecodedSide B;
    Asn1Compare::Comparison Result;
    TCompareFields FieldsA; // the field names of each side
    TCompareFields FieldsB;

    // Names the fields anew by another schema (none when null), whose candidate types
    // include the unreferenced ones of these user module files.
    void NameFields(const Asn1Schema::Schema* schema,
                    const std::vector<std::string>& userFiles = {});
};

enum class TCompareSide : uint8_t { Left, Right };

// Columns: a group per side.
enum TCompareColumn : int {
    CmpLeftName = 0,
    CmpLeftField,
    CmpLeftPos,
    CmpLeftLen,
    CmpLeftValue,
    CmpRightName,
    CmpRightField,
    CmpRightPos,
    CmpRightLen,
    CmpRightValue,
    CompareColumnCount,
    CompareSideColumns = CmpRightName, // columns per side
};

// Item data roles beyond Qt's own.
enum TCompareRole : int {
    CompareDepthRole = Qt::UserRole + 1, // int: indentation of the row
    CompareHasChildrenRole,              // bool: the row shows an expand button
    CompareExpandedRole,                 // bool
    CompareRowRole,                      // int: the row of the comparison
    CompareKindRole,                     // int: Asn1Compare::RowKind
    ComparePresentRole,                  // bool: the cell's side has an element in the row
    CompareConstructedRole,              // bool: the cell's element is constructed
    CompareOpensRole, // bool: the cell's element holds others (constructed, or an opened content)
};

// Row colours of the compare window.
namespace CompareColors {
inline const QColor Changed{255, 226, 150};   // amber: aligned, content differs
inline const QColor LeftOnly{255, 200, 200};  // red: removed, only on the left
inline const QColor RightOnly{196, 238, 196}; // green: inserted, only on the right
inline const QColor Encoding{206, 222, 255};  // blue: same content, encoded differently
inline const QColor Missing{228, 228, 228};   // the empty cell of the side without element
} // namespace CompareColors

class TCompareModel : public TFlatTreeModel {
    Q_OBJECT
public:
    // The pair must outlive the model.
    explicit TCompareModel(const TComparedPair& pair, QObject* parent = nullptr);

    const TComparedPair& Pair() const { return Pair_; }
    const TCompareRows& Rows() const { return Rows_; }

    // The comparison row at a visible row (-1 when out of range) and back (-1 when hidden).
    int32_t RowAt(int visible) const { return Rows_.RowAt(visible); }
    int VisibleOf(int32_t row) const { return Rows_.VisibleOf(row); }
    // The element of a side in a visible row, or NoElement.
    Asn1Compare::ElementIndex ElementAt(int visible, TCompareSide side) const;

    void Expand(int visible);
    void Collapse(int visible);
    void Toggle(int visible);
    bool IsExpanded(int visible) const { return Rows_.IsExpanded(RowAt(visible)); }
    // Makes a comparison row visible by expanding its ancestors; answers its visible row.
    int Reveal(int32_t row);
    // Resets to every subtree with a difference expanded / to every row expanded.
    void ShowDifferences();
    void ExpandAll();

    // The text of a cell: the element's name as the result document writes it, its field
    // (TCompareFields::Field), its offset, its content length ("indef" for an indefinite
    // length), and its value (content digits, value text and an object identifier's name).
    // Empty for a side without element.
    QString CellText(int32_t row, int column) const;
    // The fields were named anew: every Field cell changes.
    void FieldsRenamed();
    // The cell's background: the colour of the row's kind on the side it concerns, the
    // empty cell's grey on the other side, none for an unchanged row.
    QColor CellBackground(int32_t row, int column) const;

    static QString HeaderText(int column);
    static TCompareSide SideOf(int column) {
        return column < CompareSideColumns ? TCompareSide::Left : TCompareSide::Right;
    }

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

    // TFlatTreeModel; a row's key is its comparison row. A cell shows its expand box only
    // where its side's element holds others.
    int RowDepth(int visible) const override;
    bool RowHasChildren(int visible) const override { return Rows_.HasChildren(RowAt(visible)); }
    bool RowExpanded(int visible) const override { return IsExpanded(visible); }
    bool ShowsExpandBox(const QModelIndex& index) const override;
    void SetRowExpanded(int visible, bool expanded) override;
    int64_t RowKey(int visible) const override { return RowAt(visible); }
    int RowOfKey(int64_t key) const override;
    int64_t ParentKey(int64_t key) const override;
    bool KeyHasNextSibling(int64_t key) const override;

private:
    void RowChanged(int visible);

    const TComparedPair& Pair_;
    TCompareRows Rows_;
};
