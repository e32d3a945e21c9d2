// SiblingDiff: the shortest edit script between two sequences of keys, for aligning the
// children of two elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Asn1Compare {

// Finds a longest common subsequence of two key sequences by the O(ND) difference
// algorithm: forward and backward searches meet in a middle snake, and the two halves
// are solved in turn from a work list (no recursion). Memory is linear in n + m for the
// marks and about the square root of n + m for the search itself; time is
// O((n + m) D) for D differences, with a cost limit per split that keeps long lists that
// differ almost everywhere near O((n + m) log(n + m)), at the price of a longer script.
//
// All runs of one object also share a budget of search steps (diagonals tried and equal
// pairs passed). Once it is spent, the rest of a run and every later run align greedily,
// in one linear pass: pairs at the same position are kept where their keys are equal.
// That script is valid but may be longer than the shortest; FellBack() says it happened.
class SiblingDiff {
public:
    // Search steps for all later runs together; unlimited until this is called.
    void SetBudget(int64_t steps) {
        Budget = steps;
        Fallback = false;
    }
    // Whether a run since SetBudget aligned some range greedily.
    bool FellBack() const { return Fallback; }

    // Marks removed[i] for every a[i] outside the common subsequence of a[aFrom, aTo) and
    // b[bFrom, bTo), inserted[j] likewise for b; marks inside those ranges only. The kept
    // keys of a and b, in order, are equal pair by pair. removed and inserted must be at
    // least as long as a and b. Keys are hashes, or codes of them (SiblingKeys).
    void Run(std::span<const uint64_t> a, size_t aFrom, size_t aTo, std::span<const uint64_t> b,
             size_t bFrom, size_t bTo, std::vector<uint8_t>& removed,
             std::vector<uint8_t>& inserted) {
        RunOf(a, aFrom, aTo, b, bFrom, bTo, removed, inserted);
    }
    void Run(std::span<const uint16_t> a, size_t aFrom, size_t aTo, std::span<const uint16_t> b,
             size_t bFrom, size_t bTo, std::vector<uint8_t>& removed,
             std::vector<uint8_t>& inserted) {
        RunOf(a, aFrom, aTo, b, bFrom, bTo, removed, inserted);
    }
    void Run(std::span<const uint8_t> a, size_t aFrom, size_t aTo, std::span<const uint8_t> b,
             size_t bFrom, size_t bTo, std::vector<uint8_t>& removed,
             std::vector<uint8_t>& inserted) {
        RunOf(a, aFrom, aTo, b, bFrom, bTo, removed, inserted);
    }

private:
    struct Split {
        int64_t A;
        int64_t B;
    };
    struct Range {
        int64_t AFrom, ATo, BFrom, BTo;
    };
    template <class Key>
    void RunOf(std::span<const Key> a, size_t aFrom, size_t aTo, std::span<const Key> b,
               size_t bFrom, size_t bTo, std::vector<uint8_t>& removed,
               std::vector<uint8_t>& inserted);
    template <class Key>
    Split MiddleSnake(const Key* A, const Key* B, const Range& r, int64_t costLimit);
    template <class Key>
    void Greedy(const Key* A, const Key* B, const Range& r, std::vector<uint8_t>& removed,
                std::vector<uint8_t>& inserted);

    // Furthest reaching points by diagonal (a index - b index), forward and backward:
    // each search keeps the diagonals within its reach of its start, so these are as long
    // as twice the cost limit, not as the lists.
    std::vector<int64_t> Forward, Backward;
    struct Diagonals {
        int64_t* Base;
        int64_t Offset; // of diagonal 0 from Base
        int64_t& operator[](int64_t d) const { return Base[d + Offset]; }
    };
    std::vector<Range> Work;
    int64_t Budget = INT64_MAX;
    bool Fallback = false;
};

} // namespace Asn1Compare
