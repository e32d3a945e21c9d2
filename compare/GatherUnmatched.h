// Moving the unmatched elements of one side of an alignment next to those of the other: a
// step of the sibling alignment (Asn1Compare.cpp), kept apart as it needs nothing of the
// comparison but identities and keys.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Asn1Compare {

// The gaps of y, the unmatched elements between two matched ones: gap g stands between its
// matched elements g - 1 and g. Each is found by a scan from the one before, so that going
// through them in order costs one pass over y and keeps nothing per element.
class Gaps {
public:
    explicit Gaps(const std::vector<uint8_t>& unmatched) : Unmatched(unmatched) {}
    // [first, last) of gap g, g at least as large as at the call before.
    std::pair<size_t, size_t> At(size_t g) {
        const size_t m = Unmatched.size();
        for (; G < g && From < m; ++G)
            From = std::min(EndOf(From) + 1, m); // past gap G and the matched element after it
        return {From, EndOf(From)};
    }

private:
    size_t EndOf(size_t from) const {
        while (from < Unmatched.size() && Unmatched[from])
            ++from;
        return from;
    }
    const std::vector<uint8_t>& Unmatched;
    size_t G = 0, From = 0;
};

// Moves the unmatched elements of x within runs of equal keys, so that they stand where y
// has unmatched elements of the same identity. Which of several equal elements the
// shortest script leaves unmatched is arbitrary; where both sides have unmatched elements
// between the same two matched ones, those are aligned with each other afterwards. The k-th
// matched element of a run stays matched to the same element of y, so the script stays
// valid. Linear in the lengths.
// The identities come from idX(i) and idY(j), as the records hold them.
template <class Key, class IdX, class IdY>
void GatherUnmatched(std::span<const Key> keysX, const IdX& idX, std::vector<uint8_t>& unmatchedX,
                     const IdY& idY, const std::vector<uint8_t>& unmatchedY) {
    const size_t n = keysX.size();
    Gaps gaps(unmatchedY);
    std::vector<size_t> placed, spare, need;
    size_t matchedBefore = 0;
    for (size_t p = 0; p < n;) {
        size_t q = p + 1, unmatched = unmatchedX[p];
        for (; q < n && keysX[q] == keysX[p]; ++q)
            unmatched += unmatchedX[q];
        const size_t matched = (q - p) - unmatched;
        if (unmatched > 0 && matched > 0) {
            // Slot t: after the run's t-th matched element, in y's gap matchedBefore + t.
            const size_t slots = matched + 1;
            placed.assign(slots, 0);
            spare.assign(slots, 0);
            need.assign(slots, 0);
            for (size_t t = 0, i = p; i < q; ++i) {
                if (unmatchedX[i])
                    ++placed[t];
                else
                    ++t;
            }
            size_t spareCount = 0, needCount = 0;
            for (size_t t = 0; t < slots; ++t) {
                size_t own = 0;
                const auto [from, to] = gaps.At(matchedBefore + t);
                for (size_t j = from; j < to; ++j)
                    own += idY(j) == idX(p) ? 1 : 0;
                const size_t stay = std::min(placed[t], own);
                spare[t] = placed[t] - stay;
                need[t] = own - stay;
                spareCount += spare[t];
                needCount += need[t];
            }
            // Moves as many spare ones as there are places in need, first slots first.
            const size_t move = std::min(spareCount, needCount);
            if (move > 0) {
                for (size_t t = 0, left = move; t < slots && left > 0; ++t) {
                    const size_t take = std::min(spare[t], left);
                    placed[t] -= take;
                    left -= take;
                }
                for (size_t t = 0, left = move; t < slots && left > 0; ++t) {
                    const size_t give = std::min(need[t], left);
                    placed[t] += give;
                    left -= give;
                }
                size_t i = p;
                for (size_t t = 0; t < slots; ++t) {
                    for (size_t k = 0; k < placed[t]; ++k)
                        unmatchedX[i++] = 1;
                    if (t + 1 < slots) unmatchedX[i++] = 0;
                }
            }
        }
        matchedBefore += matched;
        p = q;
    }
}

} // namespace Asn1Compare
