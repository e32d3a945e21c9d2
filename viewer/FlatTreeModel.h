// TFlatTreeModel: what a TFlatTreeView needs of a tree shown as a flat list of visible rows.
//
// A view that lays out nested rows recursively overflows its stack on a document nested
// 100,000 levels deep, so the models of the result and compare windows have no nesting for
// the view: every visible row is a top-level row (parent() is always invalid), in the order
// a tree shows them, a parent before its children. Each row tells its depth and whether it
// has children and is expanded; the view paints indentation, expand boxes and tree lines
// from these and turns clicks and keys into expanding and collapsing.
#pragma once

#include <QAbstractItemModel>

#include <cstdint>

class TFlatTreeModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    // Depth of a visible row, 0 for a top-level row.
    virtual int RowDepth(int row) const = 0;
    // Whether a visible row has child rows to show and hide.
    virtual bool RowHasChildren(int row) const = 0;
    virtual bool RowExpanded(int row) const = 0;
    // Whether a cell shows an expand box, which a click then toggles. A model may show
    // the box in fewer cells than have children.
    virtual bool ShowsExpandBox(const QModelIndex& index) const {
        return RowHasChildren(index.row());
    }
    // Expands or collapses a visible row as one inserted or removed range below it; a row
    // without children stays as it is.
    virtual void SetRowExpanded(int row, bool expanded) = 0;

    // What a visible row shows, as a key that expanding and collapsing do not change; -1
    // for a row out of range. RowOfKey answers the visible row of a key, -1 when hidden.
    virtual int64_t RowKey(int row) const = 0;
    virtual int RowOfKey(int64_t key) const = 0;
    // For the tree lines: the key of the enclosing row (-1 at the top), and whether another
    // row of the same parent follows the row of a key.
    virtual int64_t ParentKey(int64_t key) const = 0;
    virtual bool KeyHasNextSibling(int64_t key) const = 0;
};
