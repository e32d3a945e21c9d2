#include "SiblingKeys.h"

#include <algorithm>
#include <utility>

namespace Asn1Compare {

namespace {

template <class T> void Release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

// Copies narrow codes into wide ones, with room for the whole list.
template <class Wide, class Narrow>
void CopyWide(std::vector<Wide>& wide, std::vector<Narrow>& narrow, size_t room) {
    wide.clear();
    wide.reserve(room);
    wide.assign(narrow.begin(), narrow.end());
    Release(narrow);
}

} // namespace

// The code lists of a long list are released after it, so that they never outlast the
// largest list; the table stays for the next.
void SiblingKeys::Clear(size_t n, size_t m) {
    N = n;
    M = m;
    Width = 8;
    HashesA.clear();
    HashesB.clear();
    Release(A1);
    Release(B1);
    Release(A2);
    Release(B2);
    for (const uint32_t slot : Used)
        SlotCodes[slot] = 0;
    Used.clear();
    if (n + m > MostHashed) {
        A1.reserve(n);
        B1.reserve(m);
    }
}

uint32_t SiblingKeys::CodeOf(uint64_t hash) {
    if (Slots.empty() || 2 * (Used.size() + 1) > Slots.size()) Grow();
    const size_t mask = Slots.size() - 1;
    for (auto slot = size_t(hash) & mask;; slot = (slot + 1) & mask) {
        if (SlotCodes[slot] == 0) {
            Slots[slot] = hash;
            SlotCodes[slot] = uint32_t(Used.size()) + 1;
            Used.push_back(uint32_t(slot));
            return SlotCodes[slot] - 1;
        }
        if (Slots[slot] == hash) return SlotCodes[slot] - 1;
    }
}

// Doubles the table (from 1,024 slots), placing the hashes met again.
void SiblingKeys::Grow() {
    std::vector<uint64_t> slots(std::max<size_t>(1024, 2 * Slots.size()));
    std::vector<uint32_t> codes(slots.size(), 0);
    const size_t mask = slots.size() - 1;
    for (uint32_t& used : Used) {
        auto slot = size_t(Slots[used]) & mask;
        while (codes[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = Slots[used];
        codes[slot] = SlotCodes[used];
        used = uint32_t(slot);
    }
    Slots = std::move(slots);
    SlotCodes = std::move(codes);
}

bool SiblingKeys::Put(bool a, uint32_t code) {
    if (code > 0xFFFF) return false;
    if (Width == 1 && code > 0xFF) {
        CopyWide(A2, A1, N);
        CopyWide(B2, B1, M);
        Width = 2;
    }
    if (Width == 1)
        (a ? A1 : B1).push_back(uint8_t(code));
    else
        (a ? A2 : B2).push_back(uint16_t(code));
    return true;
}

} // namespace Asn1Compare
