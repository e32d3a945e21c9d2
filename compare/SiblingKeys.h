// SiblingKeys: the keys of two sibling lists as the alignment (SiblingDiff) reads them,
// kept apart from Asn1Compare.cpp as it needs nothing of the comparison but the hashes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Asn1Compare {

// Short lists keep their content hashes. Long ones keep a code per distinct hash instead
// (equal hashes, equal codes, so the alignment is the same), in one octet while the two
// lists hold at most 256 distinct hashes, two up to 65,536: a list of a million primitives
// of a few values costs an octet a sibling, not eight. Lists of more distinct hashes keep
// the hashes after all, as a table of them would cost more than they do.
class SiblingKeys {
public:
    // The lists longer than this together are coded.
    static constexpr size_t MostHashed = 4096;

    // The keys of a list of n and one of m siblings, whose hashes hashA(i) and hashB(j)
    // give, each read once in order.
    template <class HashA, class HashB>
    void Build(size_t n, const HashA& hashA, size_t m, const HashB& hashB) {
        Clear(n, m);
        if (n + m <= MostHashed) {
            for (size_t i = 0; i < n; ++i)
                HashesA.push_back(hashA(i));
            for (size_t j = 0; j < m; ++j)
                HashesB.push_back(hashB(j));
            return;
        }
        Width = 1;
        bool coded = true;
        for (size_t i = 0; i < n && coded; ++i)
            coded = Put(true, CodeOf(hashA(i)));
        for (size_t j = 0; j < m && coded; ++j)
            coded = Put(false, CodeOf(hashB(j)));
        if (coded) return;
        Clear(0, 0);
        HashesA.reserve(n);
        HashesB.reserve(m);
        for (size_t i = 0; i < n; ++i)
            HashesA.push_back(hashA(i));
        for (size_t j = 0; j < m; ++j)
            HashesB.push_back(hashB(j));
    }

    // Hands both lists' keys to visit as two spans of one element type.
    template <class Visitor> void Visit(const Visitor& visit) const {
        switch (Width) {
        case 1:
            return visit(std::span<const uint8_t>(A1), std::span<const uint8_t>(B1));
        case 2:
            return visit(std::span<const uint16_t>(A2), std::span<const uint16_t>(B2));
        default:
            return visit(std::span<const uint64_t>(HashesA), std::span<const uint64_t>(HashesB));
        }
    }

private:
    void Clear(size_t n, size_t m);
    uint32_t CodeOf(uint64_t hash);
    // False, keeping nothing, for a code past two octets.
    bool Put(bool a, uint32_t code);
    void Grow();

    size_t N = 0, M = 0;
    int Width = 8; // octets a key: 8 for hashes
    std::vector<uint64_t> HashesA, HashesB;
    std::vector<uint8_t> A1, B1;
    std::vector<uint16_t> A2, B2;
    // The distinct hashes met, by open addressing: a slot's code plus one, 0 when free; the
    // slots in use are listed, so that clearing costs what was used.
    std::vector<uint64_t> Slots;
    std::vector<uint32_t> SlotCodes;
    std::vector<uint32_t> Used;
};

} // namespace Asn1Compare
