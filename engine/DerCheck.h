// DerCheck: where the encoding of each element departs from DER (X.690 clauses 10 and 11).
//
// The check reads the scanner's records, with their levels assigned, and the octets they
// were scanned from, in one pass: the header and content of each element are judged as
// it comes, the order of a SET's elements by comparing neighbours. An element that the
// input cuts is judged by what stands there: its header, when read whole, but not its
// content; being cut is the scan's stop, not a DER problem of its own.
#pragma once

#include "Asn1Ber.h"

#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Asn1Ber {

// The problems of one element, one bit each; 0 for an element encoded as DER requires.
using DerFlags = uint32_t;
namespace Der {
constexpr DerFlags TagNotShortest = 1u << 0;
constexpr DerFlags LengthNotShortest = 1u << 1;
constexpr DerFlags IndefiniteLength = 1u << 2;
constexpr DerFlags ConstructedString = 1u << 3;
constexpr DerFlags BooleanValue = 1u << 4;
constexpr DerFlags IntegerLeadingOctet = 1u << 5;
constexpr DerFlags EnumeratedLeadingOctet = 1u << 6;
constexpr DerFlags BitStringNoUnusedCount = 1u << 7;
constexpr DerFlags BitStringUnusedAbove7 = 1u << 8;
constexpr DerFlags BitStringEmptyWithUnused = 1u << 9;
constexpr DerFlags BitStringUnusedBitsSet = 1u << 10;
constexpr DerFlags UtcTimeNotZ = 1u << 11;
constexpr DerFlags UtcTimeNoSeconds = 1u << 12;
constexpr DerFlags GeneralizedTimeNotZ = 1u << 13;
constexpr DerFlags GeneralizedTimeNoSeconds = 1u << 14;
constexpr DerFlags GeneralizedTimeComma = 1u << 15;
constexpr DerFlags GeneralizedTimeEmptyFraction = 1u << 16;
constexpr DerFlags GeneralizedTimeFractionZeros = 1u << 17;
constexpr DerFlags SetOrder = 1u << 18;
constexpr DerFlags TrailingOctets = 1u << 19;
constexpr int Count = 20;
} // namespace Der

// The short English text of one problem bit ("length not in the shortest form"); "" for a
// value that is not exactly one known bit.
const char* DerProblemText(DerFlags flag);

// The texts of every bit set in flags, lowest bit first.
std::vector<const char*> DerProblemTexts(DerFlags flags);

// The octets the records were scanned from: clean hex digits (two per octet) or raw octets.
class DerOctets {
public:
    static DerOctets Hex(std::string_view cleanHex) { return DerOctets(cleanHex, true); }
    static DerOctets Raw(std::string_view octets) { return DerOctets(octets, false); }
    int64_t Size() const { return IsHex ? int64_t(S.size() / 2) : int64_t(S.size()); }
    uint8_t At(int64_t at) const;

private:
    DerOctets(std::string_view s, bool hex) : S(s), IsHex(hex) {}
    std::string_view S;
    bool IsHex;
};

// The problems of one element by its index among the records (end-of-contents records
// count too, as they stand in the scanner's list), in eight octets: a record takes two
// octets of input or more, so 44 bits index any input that fits in memory.
struct DerFinding {
    uint64_t Index : 44;
    uint64_t Flags : Der::Count;
};
static_assert(sizeof(DerFinding) == 8 && 44 + Der::Count <= 64);

// Checks records one by one, in the order the scanner gives them. Memory: one finding per
// element with a problem and per SET, and the SETs open at once.
class DerChecker {
public:
    // singlePdu: the octets hold one PDU, so an element after the first top-level one is
    // TrailingOctets; off for the BER inside a content, which may hold several.
    explicit DerChecker(DerOctets octets, bool singlePdu = true);
    void Add(const OutputList& r);
    // The findings in the order of their indexes, every one with a problem. The checker is
    // spent afterwards.
    std::vector<DerFinding> Finish();

private:
    // A SET whose elements are being read: the starts of its last two, the last one's tag,
    // and what their order has shown so far.
    struct OpenSet {
        int64_t Level = 0;
        size_t Slot = 0; // its finding
        int64_t End =
            -1; // where its definite content ends (at most one past the input); -1 when indefinite
        int64_t PrevStart = -1, LastStart = -1;
        int32_t LastClass = 0, LastNumber = 0;
        bool TagsAscend = true, EncodingsAscend = true, SameTag = false;
        // Tags of its primitive elements: in DER order by encodings, an element of the same
        // tag in the constructed form may follow them at a distance.
        std::unordered_set<uint64_t> PrimitiveTags;
    };
    void NoteCut(const OutputList& r);
    DerFlags HeaderProblems(const OutputList& r) const;
    DerFlags ContentProblems(const OutputList& r) const;
    void CloseSets(int64_t level, int64_t at);
    void CloseSet(OpenSet& set, int64_t at, bool lastWhole);
    void AddToSet(OpenSet& set, const OutputList& r);
    bool InOrder(int64_t a, int64_t b, int64_t end) const;

    DerOctets O;
    bool SinglePdu;
    uint64_t Index = 0;
    bool SeenTopLevel = false, TrailingFound = false, CutAtEnd = false;
    uint64_t OpenIndefinite = 0;
    std::vector<DerFinding> Findings;
    std::vector<OpenSet> Sets; // innermost last
};

// The findings of every record scanned from clean hex digits or from raw octets, in a pass
// of their own (for a writer that must name an element's problems before it has seen the
// elements after it, such as a SET's order). singlePdu as for DerChecker.
std::vector<DerFinding> DerFindingsOfHex(std::string_view cleanHex, bool singlePdu);
std::vector<DerFinding> DerFindingsOfOctets(std::string_view octets, bool singlePdu);

// Hands out the findings of records in their order: Take once for every record (end-of-
// contents records too) gives that record's problems.
class DerFindingCursor {
public:
    DerFindingCursor() = default;
    explicit DerFindingCursor(std::vector<DerFinding> findings) : F(std::move(findings)) {}
    DerFlags Take() {
        const uint64_t index = Records++;
        if (Next == F.size() || F[Next].Index != index) return 0;
        return DerFlags(F[Next++].Flags);
    }

private:
    std::vector<DerFinding> F;
    size_t Next = 0;
    uint64_t Records = 0;
};

// The problems of every record of a list that ScanAsn1Ber built (levels assigned), by its
// index; cleanHex is the text its records were scanned from (ScanResult::Text).
std::vector<DerFlags> CheckDer(const std::vector<OutputList>& list, std::string_view cleanHex);

} // namespace Asn1Ber
