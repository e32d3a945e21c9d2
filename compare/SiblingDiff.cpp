#include "SiblingDiff.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Asn1Compare {

namespace {

constexpr int64_t Unreached = -1;                                      // forward: no path
constexpr int64_t UnreachedBack = std::numeric_limits<int64_t>::max(); // backward: no path

// Splits cost about the square of this many steps before giving up on the shortest
// script, so a split costs about as much as its range is long.
int64_t CostLimitFor(int64_t keys) {
    return std::max<int64_t>(256, static_cast<int64_t>(std::sqrt(double(keys))));
}

} // namespace

template <class Key>
void SiblingDiff::RunOf(std::span<const Key> a, size_t aFrom, size_t aTo, std::span<const Key> b,
                        size_t bFrom, size_t bTo, std::vector<uint8_t>& removed,
                        std::vector<uint8_t>& inserted) {
    const Key* A = a.data();
    const Key* B = b.data();
    const auto n = static_cast<int64_t>(aTo - aFrom), m = static_cast<int64_t>(bTo - bFrom);
    const int64_t costLimit = CostLimitFor(n + m);
    // A search never goes more than costLimit diagonals from where it starts, and reads
    // one more on each side.
    const auto diagonals = static_cast<size_t>(2 * costLimit + 3);
    if (Forward.size() < diagonals) {
        Forward.resize(diagonals);
        Backward.resize(diagonals);
    }

    Work.clear();
    Work.push_back({int64_t(aFrom), int64_t(aTo), int64_t(bFrom), int64_t(bTo)});
    while (!Work.empty()) {
        Range r = Work.back();
        Work.pop_back();
        const int64_t before = r.ATo - r.AFrom;
        while (r.AFrom < r.ATo && r.BFrom < r.BTo && A[r.AFrom] == B[r.BFrom]) {
            ++r.AFrom;
            ++r.BFrom;
        }
        while (r.AFrom < r.ATo && r.BFrom < r.BTo && A[r.ATo - 1] == B[r.BTo - 1]) {
            --r.ATo;
            --r.BTo;
        }
        Budget -= before - (r.ATo - r.AFrom);
        if (r.AFrom == r.ATo || r.BFrom == r.BTo) {
            for (int64_t i = r.AFrom; i < r.ATo; ++i)
                removed[size_t(i)] = 1;
            for (int64_t j = r.BFrom; j < r.BTo; ++j)
                inserted[size_t(j)] = 1;
            continue;
        }
        const Split s = Budget > 0 ? MiddleSnake(A, B, r, costLimit) : Split{-1, -1};
        if (s.A < 0) { // the budget ran out: this range and the rest go greedily
            Greedy(A, B, r, removed, inserted);
            continue;
        }
        // A split at a corner would hand the same range back; both ranges are non-empty
        // and differ at both ends here, so it cannot happen, but the loop must end anyway.
        if ((s.A == r.AFrom && s.B == r.BFrom) || (s.A == r.ATo && s.B == r.BTo)) {
            for (int64_t i = r.AFrom; i < r.ATo; ++i)
                removed[size_t(i)] = 1;
            for (int64_t j = r.BFrom; j < r.BTo; ++j)
                inserted[size_t(j)] = 1;
            continue;
        }
        Work.push_back({s.A, r.ATo, s.B, r.BTo});
        Work.push_back({r.AFrom, s.A, r.BFrom, s.B});
    }
}

// Keeps a[AFrom + k] and b[BFrom + k] where they are equal, marks everything else.
template <class Key>
void SiblingDiff::Greedy(const Key* A, const Key* B, const Range& r, std::vector<uint8_t>& removed,
                         std::vector<uint8_t>& inserted) {
    Fallback = true;
    int64_t i = r.AFrom, j = r.BFrom;
    for (; i < r.ATo && j < r.BTo; ++i, ++j) {
        if (A[i] == B[j]) continue;
        removed[size_t(i)] = 1;
        inserted[size_t(j)] = 1;
    }
    for (; i < r.ATo; ++i)
        removed[size_t(i)] = 1;
    for (; j < r.BTo; ++j)
        inserted[size_t(j)] = 1;
}

// Searches forward from the top left and backward from the bottom right of the range,
// one more difference at a time, until a path of each overlaps on a diagonal; the point
// where they meet splits the range into two with about half the differences each. Past the
// cost limit it splits at the point that got furthest instead. Gives {-1, -1} once the
// budget is spent.
template <class Key>
SiblingDiff::Split SiblingDiff::MiddleSnake(const Key* A, const Key* B, const Range& r,
                                            int64_t costLimit) {
    const int64_t dmin = r.AFrom - r.BTo, dmax = r.ATo - r.BFrom;
    const int64_t fmid = r.AFrom - r.BFrom, bmid = r.ATo - r.BTo;
    const Diagonals fwd{Forward.data(), costLimit + 1 - fmid};
    const Diagonals bwd{Backward.data(), costLimit + 1 - bmid};
    const bool odd = ((fmid - bmid) & 1) != 0;
    int64_t fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    fwd[fmid] = r.AFrom;
    bwd[bmid] = r.ATo;

    for (int64_t cost = 1;; ++cost) {
        if (Budget <= 0) return {-1, -1};
        // Forward: diagonal d holds the furthest a index reached with this many differences.
        if (fmin > dmin)
            fwd[--fmin - 1] = Unreached;
        else
            ++fmin;
        if (fmax < dmax)
            fwd[++fmax + 1] = Unreached;
        else
            --fmax;
        for (int64_t d = fmax; d >= fmin; d -= 2) {
            // From diagonal d - 1 one element of a more; from d + 1 one element of b more.
            const int64_t fromA = fwd[d - 1] == Unreached ? Unreached : fwd[d - 1] + 1;
            const int64_t fromB = fwd[d + 1];
            const bool aOk = fromA != Unreached && fromA <= r.ATo;
            const bool bOk = fromB != Unreached && fromB - d <= r.BTo;
            if (!aOk && !bOk) {
                fwd[d] = Unreached;
                continue;
            }
            int64_t i = aOk && (!bOk || fromA > fromB) ? fromA : fromB;
            int64_t j = i - d;
            const int64_t start = i;
            while (i < r.ATo && j < r.BTo && A[i] == B[j]) {
                ++i;
                ++j;
            }
            Budget -= 1 + (i - start);
            fwd[d] = i;
            if (odd && bmin <= d && d <= bmax && bwd[d] <= i) return {i, j};
        }

        // Backward: diagonal d holds the smallest a index reached from the end.
        if (bmin > dmin)
            bwd[--bmin - 1] = UnreachedBack;
        else
            ++bmin;
        if (bmax < dmax)
            bwd[++bmax + 1] = UnreachedBack;
        else
            --bmax;
        for (int64_t d = bmax; d >= bmin; d -= 2) {
            // From diagonal d + 1 one element of a less; from d - 1 one element of b less.
            const int64_t fromA = bwd[d + 1] == UnreachedBack ? UnreachedBack : bwd[d + 1] - 1;
            const int64_t fromB = bwd[d - 1];
            const bool aOk = fromA != UnreachedBack && fromA >= r.AFrom;
            const bool bOk = fromB != UnreachedBack && fromB - d >= r.BFrom;
            if (!aOk && !bOk) {
                bwd[d] = UnreachedBack;
                continue;
            }
            int64_t i = aOk && (!bOk || fromA < fromB) ? fromA : fromB;
            int64_t j = i - d;
            const int64_t start = i;
            while (i > r.AFrom && j > r.BFrom && A[i - 1] == B[j - 1]) {
                --i;
                --j;
            }
            Budget -= 1 + (start - i);
            bwd[d] = i;
            if (!odd && fmin <= d && d <= fmax && i <= fwd[d]) return {i, j};
        }

        if (cost < costLimit) continue;
        // Too costly: split where a path got furthest from its start, forward or backward.
        int64_t fbest = -1, fbestA = r.AFrom;
        for (int64_t d = fmax; d >= fmin; d -= 2) {
            if (fwd[d] == Unreached) continue;
            const int64_t i = std::min(fwd[d], r.ATo), j = i - d;
            if (j > r.BTo || j < r.BFrom) continue;
            if (i + j > fbest) {
                fbest = i + j;
                fbestA = i;
            }
        }
        int64_t bbest = std::numeric_limits<int64_t>::max(), bbestA = r.ATo;
        for (int64_t d = bmax; d >= bmin; d -= 2) {
            if (bwd[d] == UnreachedBack) continue;
            const int64_t i = std::max(bwd[d], r.AFrom), j = i - d;
            if (j < r.BFrom || j > r.BTo) continue;
            if (i + j < bbest) {
                bbest = i + j;
                bbestA = i;
            }
        }
        const int64_t forwardGain = fbest - (r.AFrom + r.BFrom);
        const int64_t backwardGain = (r.ATo + r.BTo) - bbest;
        if (fbest >= 0 && forwardGain >= backwardGain) return {fbestA, fbest - fbestA};
        if (bbest != std::numeric_limits<int64_t>::max()) return {bbestA, bbest - bbestA};
        return {r.AFrom, r.BFrom}; // no path at all: the caller takes the range as changed
    }
}

template void SiblingDiff::RunOf(std::span<const uint64_t>, size_t, size_t,
                                 std::span<const uint64_t>, size_t, size_t, std::vector<uint8_t>&,
                                 std::vector<uint8_t>&);
template void SiblingDiff::RunOf(std::span<const uint16_t>, size_t, size_t,
                                 std::span<const uint16_t>, size_t, size_t, std::vector<uint8_t>&,
                                 std::vector<uint8_t>&);
template void SiblingDiff::RunOf(std::span<const uint8_t>, size_t, size_t, std::span<const uint8_t>,
                                 size_t, size_t, std::vector<uint8_t>&, std::vector<uint8_t>&);

} // namespace Asn1Compare
