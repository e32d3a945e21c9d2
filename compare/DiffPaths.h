// The paths the difference reports name elements by ("SEQUENCE[0] / INTEGER[1]"), found
// while the rows or a side's elements are walked in order, so that each costs no walk to the
// top. Used by DiffReport.cpp alone.
#pragma once

#include "Asn1Compare.h"

#include <string>
#include <vector>

namespace Asn1Compare::DiffPaths {

inline constexpr size_t PathHead = 6;  // path elements kept before the shortening ...
inline constexpr size_t PathTail = 12; // ... and after it

// The row path from the top to the row being reported, kept while the rows are walked in
// order, with each element's index among its siblings on either side, so that a
// difference's path costs nothing to find.
class RowPath {
public:
    void Enter(const std::vector<Row>& rows, size_t r) {
        const auto d = size_t(rows[r].Depth);
        Rows.resize(d);
        Rows.push_back(r);
        // Siblings counted at a depth start again below each new row above them.
        NextLeft.resize(d + 1, 0);
        NextRight.resize(d + 1, 0);
        LeftIndex.resize(d);
        RightIndex.resize(d);
        LeftIndex.push_back(rows[r].Left != NoElement ? NextLeft[d]++ : -1);
        RightIndex.push_back(rows[r].Right != NoElement ? NextRight[d]++ : -1);
    }
    const std::vector<size_t>& Chain() const { return Rows; }
    // The sibling index of the element at depth k of the path on one side.
    int32_t SiblingIndex(bool left, size_t k) const { return (left ? LeftIndex : RightIndex)[k]; }

private:
    std::vector<size_t> Rows;
    std::vector<int32_t> NextLeft, NextRight, LeftIndex, RightIndex;
};

// A path of n elements, part(k) naming the k-th from the top; long ones shortened.
template <class Part> std::string JoinPath(size_t n, const Part& part) {
    std::string path;
    for (size_t k = 0; k < n; ++k) {
        if (n > PathHead + PathTail + 1 && k == PathHead) {
            path += " / ... " + std::to_string(n - PathHead - PathTail) + " elements ...";
            k = n - PathTail - 1;
            continue;
        }
        if (k > 0) path += " / ";
        path += part(k);
    }
    return path;
}

inline std::string PathOf(const DecodedSide& side, bool left, const std::vector<Row>& rows,
                          const RowPath& walk) {
    const std::vector<size_t>& chain = walk.Chain();
    return JoinPath(chain.size(), [&](size_t k) {
        const Row& row = rows[chain[k]];
        const ElementIndex e = left ? row.Left : row.Right;
        return PathName(side.Record(e)) + '[' + std::to_string(walk.SiblingIndex(left, k)) + ']';
    });
}

// The path from the top to an element of one side, kept while the side's elements are
// walked in order, with each one's index among its siblings: the path of every difference
// costs one step per element of the side, whatever the rows.
class SidePath {
public:
    explicit SidePath(const DecodedSide& side) : At(side) {}
    // The path of e, which is at or after the element of the path before.
    std::string To(ElementIndex e) {
        for (; Next <= e; ++Next) {
            const auto d = size_t(At.Depth(Next));
            Chain.resize(d);
            Index.resize(d);
            Count.resize(d + 1, 0); // the siblings deeper start again below this one
            Chain.push_back(Next);
            Index.push_back(Count[d]++);
        }
        return JoinPath(Chain.size(), [this](size_t k) {
            return PathName(At.Record(Chain[k])) + '[' + std::to_string(Index[k]) + ']';
        });
    }

private:
    DecodedSide::Cursor At;
    ElementIndex Next = 0;
    std::vector<ElementIndex> Chain;
    std::vector<int32_t> Index, Count;
};

} // namespace Asn1Compare::DiffPaths
