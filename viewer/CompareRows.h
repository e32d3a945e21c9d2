// TCompareRows: which rows of a comparison the compare window shows, and where the next and
// previous difference lie. Plain C++ over Asn1Compare::Comparison, no widgets.
//
// The rows of a comparison are a tree in display order (each row before its subtree, a
// subtree being [row, Row.End)). The visible rows are a flat list of row numbers, always in
// increasing order, so that looking a row up is a binary search. At the start a row is
// expanded exactly when a difference lies below it: unchanged subtrees show as one
// collapsed row, every difference is visible. Expanding a row puts its visible subtree
// right below it, collapsing takes it away; both are one contiguous range of the list, and
// the Count functions tell its size before the change (a model announces it first). Every
// walk is a loop; depth costs no call stack.
#pragma once

#include "Asn1Compare.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TCompareRows {
public:
    // Keeps a reference to the comparison, which must outlive this object.
    explicit TCompareRows(const Asn1Compare::Comparison& comparison);

    const Asn1Compare::Comparison& Comparison() const { return C; }
    int32_t RowCount() const { return static_cast<int32_t>(C.Rows.size()); }

    // The starting state: rows with a difference below them expanded, the others collapsed.
    void ShowDifferences();
    // Every row that has children expanded.
    void ExpandAll();

    int32_t VisibleCount() const { return static_cast<int32_t>(Visible.size()); }
    // The comparison row shown at a visible position; -1 out of range.
    int32_t RowAt(int32_t visible) const;
    // The visible position of a comparison row; -1 when it is hidden or out of range.
    int32_t VisibleOf(int32_t row) const;

    bool HasChildren(int32_t row) const;
    bool IsExpanded(int32_t row) const;
    // The enclosing row, or -1 at the top.
    int32_t Parent(int32_t row) const;
    // Whether another row of the same parent follows (the tree line goes on below it).
    bool HasNextSibling(int32_t row) const;

    // The number of rows that expanding the row at a visible position would insert below
    // it (0 when it is expanded already or has no children), then the expansion itself.
    int32_t CountToShow(int32_t visible) const;
    void Expand(int32_t visible);
    // The number of rows that collapsing would remove below it, then the collapse.
    int32_t CountToHide(int32_t visible) const;
    void Collapse(int32_t visible);

    // Prepares making a hidden row visible: marks every collapsed ancestor below the
    // topmost collapsed one expanded and answers the topmost one's visible position, which
    // the caller then expands (CountToShow, Expand). -1 when the row is visible already.
    int32_t PrepareReveal(int32_t row);

    // The difference after / before a comparison row (an index into
    // Comparison::Differences): the first whose row lies below `row` / the last above it.
    // From row -1 NextDifference gives the first. -1 when there is none.
    int32_t NextDifference(int32_t row) const;
    int32_t PreviousDifference(int32_t row) const;
    // The difference at a row (the first of them when a row has two), or -1.
    int32_t DifferenceAt(int32_t row) const;

private:
    int32_t End(int32_t row) const { return C.Rows[static_cast<size_t>(row)].End; }
    void AppendVisibleSubtree(int32_t row, std::vector<int32_t>& out) const;
    void Rebuild();

    const Asn1Compare::Comparison& C;
    std::vector<int32_t> ParentOf;
    std::vector<uint8_t> Expanded; // per comparison row
    std::vector<int32_t> Visible;  // comparison rows shown, increasing
};
