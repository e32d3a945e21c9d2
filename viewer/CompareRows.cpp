#include "CompareRows.h"

#include <algorithm>

TCompareRows::TCompareRows(const Asn1Compare::Comparison& comparison) : C(comparison) {
    const int32_t count = RowCount();
    ParentOf.assign(static_cast<size_t>(count), -1);
    // The rows whose subtree is still open, innermost last.
    std::vector<int32_t> open;
    for (int32_t r = 0; r < count; ++r) {
        while (!open.empty() && End(open.back()) <= r)
            open.pop_back();
        ParentOf[static_cast<size_t>(r)] = open.empty() ? -1 : open.back();
        if (HasChildren(r)) open.push_back(r);
    }
    ShowDifferences();
}

// A row opens when a difference lies below it: a row that is itself the only difference of
// its subtree (encoded differently, its content equal) stays closed.
void TCompareRows::ShowDifferences() {
    Expanded.assign(C.Rows.size(), 0);
    for (size_t r = 0; r < C.Rows.size(); ++r) {
        const Asn1Compare::Row& row = C.Rows[r];
        const int32_t parent = ParentOf[r];
        if (parent >= 0 && (row.SubtreeDiffers || row.SubtreeEncodingDiffers))
            Expanded[static_cast<size_t>(parent)] = 1;
    }
    Rebuild();
}

void TCompareRows::ExpandAll() {
    Expanded.assign(C.Rows.size(), 0);
    for (int32_t r = 0; r < RowCount(); ++r)
        Expanded[static_cast<size_t>(r)] = HasChildren(r);
    Rebuild();
}

// The top-level rows and everything below an expanded row.
void TCompareRows::Rebuild() {
    Visible.clear();
    for (int32_t r = 0; r < RowCount(); r = End(r)) {
        Visible.push_back(r);
        AppendVisibleSubtree(r, Visible);
    }
}

// The rows an expanded row shows below itself, in order: a row's children follow it when
// it is expanded, else the walk jumps past its subtree.
void TCompareRows::AppendVisibleSubtree(int32_t row, std::vector<int32_t>& out) const {
    if (!IsExpanded(row)) return;
    const int32_t end = End(row);
    for (int32_t r = row + 1; r < end; r = IsExpanded(r) ? r + 1 : End(r))
        out.push_back(r);
}

int32_t TCompareRows::RowAt(int32_t visible) const {
    if (visible < 0 || visible >= VisibleCount()) return -1;
    return Visible[static_cast<size_t>(visible)];
}

int32_t TCompareRows::VisibleOf(int32_t row) const {
    const auto found = std::lower_bound(Visible.begin(), Visible.end(), row);
    if (found == Visible.end() || *found != row) return -1;
    return static_cast<int32_t>(found - Visible.begin());
}

bool TCompareRows::HasChildren(int32_t row) const {
    return row >= 0 && row < RowCount() && End(row) > row + 1;
}

bool TCompareRows::IsExpanded(int32_t row) const {
    return row >= 0 && row < RowCount() && Expanded[static_cast<size_t>(row)] != 0;
}

int32_t TCompareRows::Parent(int32_t row) const {
    if (row < 0 || row >= RowCount()) return -1;
    return ParentOf[static_cast<size_t>(row)];
}

bool TCompareRows::HasNextSibling(int32_t row) const {
    if (row < 0 || row >= RowCount()) return false;
    const int32_t parent = Parent(row);
    const int32_t limit = parent >= 0 ? End(parent) : RowCount();
    return End(row) < limit;
}

int32_t TCompareRows::CountToShow(int32_t visible) const {
    const int32_t row = RowAt(visible);
    if (!HasChildren(row) || IsExpanded(row)) return 0;
    int32_t count = 0;
    const int32_t end = End(row);
    for (int32_t r = row + 1; r < end; r = IsExpanded(r) ? r + 1 : End(r))
        ++count;
    return count;
}

void TCompareRows::Expand(int32_t visible) {
    const int32_t row = RowAt(visible);
    if (!HasChildren(row) || IsExpanded(row)) return;
    Expanded[static_cast<size_t>(row)] = 1;
    std::vector<int32_t> shown;
    AppendVisibleSubtree(row, shown);
    Visible.insert(Visible.begin() + visible + 1, shown.begin(), shown.end());
}

// The visible rows of a subtree follow its row and are the ones numbered below its End.
int32_t TCompareRows::CountToHide(int32_t visible) const {
    const int32_t row = RowAt(visible);
    if (!IsExpanded(row)) return 0;
    const auto first = Visible.begin() + visible + 1;
    return static_cast<int32_t>(std::lower_bound(first, Visible.end(), End(row)) - first);
}

void TCompareRows::Collapse(int32_t visible) {
    const int32_t row = RowAt(visible);
    if (!IsExpanded(row)) return;
    const int32_t count = CountToHide(visible);
    Expanded[static_cast<size_t>(row)] = 0;
    const auto first = Visible.begin() + visible + 1;
    Visible.erase(first, first + count);
}

int32_t TCompareRows::PrepareReveal(int32_t row) {
    if (row < 0 || row >= RowCount() || VisibleOf(row) >= 0) return -1;
    // Going up, every collapsed ancestor is marked expanded; the last one met is the
    // topmost, which is visible (all above it are expanded) and is left for the caller.
    int32_t topmost = -1;
    for (int32_t a = Parent(row); a >= 0; a = Parent(a)) {
        if (IsExpanded(a)) continue;
        if (topmost >= 0) Expanded[static_cast<size_t>(topmost)] = 1;
        topmost = a;
    }
    return VisibleOf(topmost);
}

namespace {

// The first difference whose row is above `row` (at or below the row with orEqual).
int32_t FirstAfter(const std::vector<Asn1Compare::Difference>& differences, int32_t row,
                   bool orEqual) {
    const auto found = std::partition_point(differences.begin(), differences.end(),
                                            [row, orEqual](const Asn1Compare::Difference& d) {
                                                const auto r = static_cast<int64_t>(d.RowIndex);
                                                return orEqual ? r < row : r <= row;
                                            });
    return static_cast<int32_t>(found - differences.begin());
}

} // namespace

int32_t TCompareRows::NextDifference(int32_t row) const {
    const int32_t i = FirstAfter(C.Differences, row, false);
    return i < static_cast<int32_t>(C.Differences.size()) ? i : -1;
}

int32_t TCompareRows::PreviousDifference(int32_t row) const {
    if (row < 0) return -1;
    return FirstAfter(C.Differences, row, true) - 1;
}

int32_t TCompareRows::DifferenceAt(int32_t row) const {
    if (row < 0) return -1;
    const int32_t i = FirstAfter(C.Differences, row, true);
    if (i >= static_cast<int32_t>(C.Differences.size())) return -1;
    return static_cast<int64_t>(C.Differences[static_cast<size_t>(i)].RowIndex) == row ? i : -1;
}
