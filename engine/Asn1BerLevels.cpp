// Nesting levels of the scanned records, assigned as the records come.
#include "Asn1Ber.h"

#include "Asn1BerScan.h"

#include <algorithm>

namespace Asn1Ber {

// Open definite scopes are counted by their end offset in a ring that the expiry walks
// octet by octet. A ring slot must never hold two different ends, so an end goes into the
// ring only when it lies less than two blocks ahead; ends further ahead wait in a list of
// their block and enter the ring when the expiry reaches the block before theirs. Each end
// is handled a fixed number of times, so the cost stays linear in the data.
namespace {
constexpr uint64_t SmallRing = 256;
constexpr int BlockBits = 16;
constexpr int64_t BlockMask = (int64_t(1) << BlockBits) - 1;
constexpr int64_t RingReach = int64_t(2) << BlockBits;    // ends nearer than this go into the ring
constexpr uint64_t LargestRing = uint64_t(RingReach) * 2; // larger than any distance it holds

uint64_t RingSizeFor(int64_t span) {
    const uint64_t need = uint64_t(std::clamp<int64_t>(span, 0, RingReach));
    uint64_t size = SmallRing;
    while (size <= need)
        size *= 2;
    return size;
}
} // namespace

LevelTracker::LevelTracker(int64_t octets)
    : Octets(octets), EndsAt(SmallRing, 0), RingMask(SmallRing - 1) {}

void LevelTracker::ReserveFor(size_t mostOpenIndefinite, int64_t longestScope, size_t longScopes) {
    OpenIndefinite.reserve(mostOpenIndefinite);
    GrowRing(RingSizeFor(longestScope));
    if (longScopes == 0) return;
    GrowRing(LargestRing);
    FarHead.assign(size_t(Octets >> BlockBits) + 2, 0);
    FarEnds.reserve(longScopes);
    FarNext.reserve(longScopes);
}

// Moves the open ends, all within the ring's size after ExpiredUpTo, into a larger ring.
void LevelTracker::GrowRing(uint64_t size) {
    if (size <= EndsAt.size()) return;
    std::vector<uint64_t> larger(size, 0);
    for (uint64_t i = 1; i <= RingMask + 1; ++i) {
        const uint64_t offset = uint64_t(ExpiredUpTo) + i;
        larger[offset & (size - 1)] = EndsAt[offset & RingMask];
    }
    EndsAt.swap(larger);
    RingMask = size - 1;
}

void LevelTracker::AddFarEnd(int64_t end) {
    if (FarHead.empty()) {
        GrowRing(LargestRing);
        FarHead.assign(size_t(Octets >> BlockBits) + 2, 0);
    }
    const auto block = size_t(end >> BlockBits);
    FarEnds.push_back(end);
    FarNext.push_back(FarHead[block]);
    FarHead[block] = FarEnds.size();
}

void LevelTracker::MoveFarBlock(int64_t block) {
    if (size_t(block) >= FarHead.size()) return;
    for (size_t i = FarHead[size_t(block)]; i != 0; i = FarNext[i - 1])
        ++EndsAt[uint64_t(FarEnds[i - 1]) & RingMask];
    FarHead[size_t(block)] = 0;
}

void LevelTracker::ExpireDefiniteScopes(int64_t pos) {
    if (OpenDefinite == 0) { // then no end waits in a block list either
        ExpiredUpTo = pos;
        return;
    }
    while (ExpiredUpTo < pos) {
        ++ExpiredUpTo;
        if ((ExpiredUpTo & BlockMask) == 0 && !FarHead.empty())
            MoveFarBlock((ExpiredUpTo >> BlockBits) + 1);
        uint64_t& slot = EndsAt[uint64_t(ExpiredUpTo) & RingMask];
        OpenDefinite -= slot;
        slot = 0;
    }
}

// Called with the expiry at the scope's own offset, so the end lies ahead of it.
void LevelTracker::OpenDefiniteScope(int64_t end) {
    ++OpenDefinite;
    const int64_t span = end - ExpiredUpTo;
    if (span >= RingReach) {
        AddFarEnd(end);
        return;
    }
    if (uint64_t(span) > RingMask) GrowRing(RingSizeFor(span));
    ++EndsAt[uint64_t(end) & RingMask];
}

void LevelTracker::Assign(OutputList& r) {
    ExpireDefiniteScopes(r.Pos);
    if (r.IsEndOfContents() && !OpenIndefinite.empty() && OpenIndefinite.back() == r.EocLevel)
        OpenIndefinite.pop_back();
    r.Level = static_cast<int64_t>(OpenDefinite + OpenIndefinite.size());
    if (r.TagForm != 1) return;
    if (r.Indefinite) {
        OpenIndefinite.push_back(r.EocLevel);
    } else if (r.DataLen > Octets - r.Pos - r.StrucLen) {
        ++OpenDefinite; // ends beyond the data: never closes
    } else if (r.DataLen > 0) {
        OpenDefiniteScope(r.Pos + r.StrucLen + r.DataLen);
    }
}

void AssignLevels(std::vector<OutputList>& list) {
    int64_t octets = 0;
    if (!list.empty()) octets = list.back().Pos + list.back().StrucLen;
    LevelTracker tracker(octets);
    for (OutputList& r : list)
        tracker.Assign(r);
}

} // namespace Asn1Ber
