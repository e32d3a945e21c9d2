// Asn1Compare: the structural comparison of two BER decodings.
//
// Each side is the engine's scan of the input's octets, kept in compact records, with an
// element tree over them. Elements are numbered 0, 1, 2, ... in the order of their
// identifier octets, end-of-contents records left out: the order of the result document's
// element lines and of `asn1ber decode --json`, so element e is the e-th element of either.
// A side may also open the BER inside OCTET STRING and BIT STRING contents (the engine's
// FindEncapsulatedBer rule, as the result window opens it): the elements of that BER are the
// holder's children, numbered in the same order of their (input) offsets, and two holders
// are then compared inside as constructed elements are.
//
// Compare() walks both trees at once. The children of two aligned elements are aligned by
// a shortest edit script (SiblingDiff), first over identity and content, so that equal
// elements anchor the alignment, then over identity alone between the anchors. Identity
// is class, form and tag number; content is the content octets of a primitive element and
// the children of a constructed one (the content of a primitive element at which the
// decoding stopped equals only one cut off the same way: for the same reason, with the same
// declared length, both indefinite or neither; a constructed one whose header it cuts off
// equals only one cut off for the same reason). Aligned primitives whose
// content differs are "changed"; aligned constructed elements are compared inside; an element
// without a partner is one removal (left only) or insertion (right only), however large its
// subtree. Equal content written differently (indefinite against definite length, more
// length or identifier octets than needed) is an encoding difference, kept apart from
// content differences. Offsets never count.
//
// Everything runs in loops with explicit stacks, so depth costs no call stack; memory is
// linear in the element counts, time about linear for inputs that differ in few places.
//
// Usage:
//     const auto a = Asn1Compare::DecodedSide::FromOctets(derA); // or FromHex(hexA)
//     const auto b = Asn1Compare::DecodedSide::FromOctets(derB);
//     const Asn1Compare::Comparison c = Asn1Compare::Compare(a, b);
//     for (const Asn1Compare::Row& row : c.Rows) ...        // side by side, in display order
//     for (const Asn1Compare::Difference& d : c.Differences) ... // F7 / Shift+F7 stops
#pragma once

#include "Asn1Ber.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Asn1Compare {

// An element number on one side, or NoElement.
using ElementIndex = int32_t;
inline constexpr ElementIndex NoElement = -1;

// One side of a comparison: a decoding and its element tree. Immutable once built.
// It keeps the input's octets and reads each element's record again from its header there,
// so that per element it keeps only what the octets do not tell: how far its identifier
// stands from the one before and how its depth differs from the one before (an octet each,
// larger steps kept apart), and per block of 64 elements where the first one stands. A
// constructed element, or a holder whose content was opened, also keeps the size of its
// subtree and its content hash; an indefinite length where its end-of-contents ends, and the
// element where the scan stopped its whole record. Record gives each back as the engine's
// record.
class DecodedSide {
public:
    // Decodes octets (the DER or BER as it is) and builds the tree as the decoding goes,
    // keeping the octets and no hex text. Throws std::length_error for an input of 2^31
    // octets or more, or more elements than an ElementIndex counts.
    // With openContents, the BER inside contents becomes the holders' children.
    static DecodedSide FromOctets(std::string octets, bool openContents = false);
    // The same for any text whose hex digits are the octets (other characters ignored, an
    // odd count of digits read with a 0 before the first).
    static DecodedSide FromHex(std::string_view hexText, bool openContents = false);
    DecodedSide(DecodedSide&& other) noexcept = default;
    DecodedSide& operator=(DecodedSide&& other) noexcept = default;
    DecodedSide(const DecodedSide&) = delete;
    DecodedSide& operator=(const DecodedSide&) = delete;

    // Where and why the decoding stopped; Stopped() is false when it read the input whole.
    Asn1Ber::ScanStop Stop() const { return Asn1Ber::ScanStopOf(Statistics); }
    // Where the decoding ended short: Stop(), or else, when the input ends inside the
    // content of a constructed element (a definite length past the end, an indefinite one
    // without its end-of-contents), that reason at the end of the input.
    Asn1Ber::ScanStop EndedShort() const;
    // Whether the input ends inside the element's content: a definite length past the end
    // of the input, or an indefinite length without its end-of-contents.
    bool ContentCut(ElementIndex e) const { return ContentCut(e, Record(e)); }
    // The same with the element's record at hand.
    bool ContentCut(ElementIndex e, const Asn1Ber::OutputList& record) const;
    // The element's content octets that the input holds (0 for a header the input cuts).
    int64_t ContentPresent(ElementIndex e) const;

    size_t ElementCount() const { return Steps.size(); }
    // The offset of the element's identifier: Record(e).Pos, without reading its header.
    int64_t Offset(ElementIndex e) const { return Cursor(*this).Offset(e); }
    // Whether the element is an OCTET STRING or BIT STRING whose content was opened: a
    // primitive element with children.
    bool OpensContent(ElementIndex e) const {
        return (Blocks[size_t(e) / BlockSize].Holders >> (size_t(e) % BlockSize) & 1) != 0;
    }
    // Contents are opened only so many holders deep; ContentsCapped() tells that a holder
    // deeper than that was left closed.
    static constexpr size_t MostOpenContents = 64;
    bool ContentsCapped() const { return Capped; }
    // The element's record as the decoding gave it; its Level is its depth in the tree. Its
    // Data stays empty (ContentOctets has the content) and its EocLevel 0.
    Asn1Ber::OutputList Record(ElementIndex e) const { return Cursor(*this).Record(e); }
    // The enclosing element, or NoElement at the top. Takes time in proportion to the
    // elements between the two: the tree keeps no parent links.
    ElementIndex Parent(ElementIndex e) const;
    // Nesting depth: 0 at the top, as the result document nests the element.
    int32_t Depth(ElementIndex e) const { return Cursor(*this).Depth(e); }
    // Position among the elements of the same parent (or of the top), from 0. Takes time in
    // proportion to the elements between the parent and e.
    int32_t SiblingIndex(ElementIndex e) const;
    // One past the last element of e's subtree: the subtree is [e, SubtreeEnd(e)).
    ElementIndex SubtreeEnd(ElementIndex e) const {
        return IsNode(e) ? e + 1 + InsideOf[NodeRank(e)] : e + 1;
    }
    // The first child is e + 1 when it has one; the next sibling of a child c is
    // SubtreeEnd(c) while that is below SubtreeEnd(e).
    bool HasChildren(ElementIndex e) const { return IsNode(e) && InsideOf[NodeRank(e)] != 0; }
    // A hash of identity and content (the whole subtree for a constructed element), the
    // same for equal content whatever its encoding.
    uint64_t ContentHash(ElementIndex e) const { return Cursor(*this).ContentHash(e); }

    // One past the last octet of the element: its content and end-of-contents octets
    // included, as far as the input holds them.
    int64_t EndOffset(ElementIndex e) const;
    // Every octet the side was decoded from.
    std::string_view AllOctets() const { return Octets; }
    // The identifier and length octets (as far as they were read).
    std::string_view HeaderOctets(ElementIndex e) const { return HeaderOctets(Record(e)); }
    // The same from the element's record.
    std::string_view HeaderOctets(const Asn1Ber::OutputList& record) const;
    // The content octets of a primitive element, as far as the input holds them; empty for
    // a constructed one.
    std::string_view ContentOctets(ElementIndex e) const { return ContentOctets(Record(e)); }
    // The same from the element's record.
    std::string_view ContentOctets(const Asn1Ber::OutputList& record) const;

    // Reads elements near the one read before at a constant cost each: the next or the
    // previous one is one step away, any other one a walk through its block of 64. What
    // goes through the side's elements in order keeps one.
    class Cursor {
    public:
        explicit Cursor(const DecodedSide& side) : Side(&side) {}
        int64_t Offset(ElementIndex e) {
            Seek(e);
            return Pos;
        }
        int32_t Depth(ElementIndex e) {
            Seek(e);
            return Level;
        }
        Asn1Ber::OutputList Record(ElementIndex e) {
            Seek(e);
            return Side->RecordAt(e, Pos, Level);
        }
        uint64_t ContentHash(ElementIndex e);

    private:
        void Seek(ElementIndex e) {
            if (e == At) return;
            if (e == At + 1 && At >= 0) {
                Pos += Side->Step(e);
                Level += 1 - Side->Rise(e);
            } else if (e == At - 1) {
                Pos -= Side->Step(At);
                Level -= 1 - Side->Rise(At);
            } else {
                Side->BlockSeek(e, Pos, Level);
            }
            At = e;
        }
        const DecodedSide* Side;
        ElementIndex At = NoElement;
        int64_t Pos = 0;
        int32_t Level = 0;
    };

private:
    // A count per element, in 16 bits while every count fits them, in 32 bits from the
    // first that does not (a nesting or a subtree of 65,536 elements or more): one width
    // for all, so that reading a count costs no search.
    class SmallCounts {
    public:
        void push_back(int32_t value) {
            if (!IsWide && value > Most) Widen();
            if (IsWide)
                Wide.push_back(value);
            else
                Small.push_back(uint16_t(value));
        }
        void Set(size_t i, int32_t value) {
            if (!IsWide && value > Most) Widen();
            if (IsWide)
                Wide[i] = value;
            else
                Small[i] = uint16_t(value);
        }
        int32_t operator[](size_t i) const { return IsWide ? Wide[i] : Small[i]; }
        size_t size() const { return IsWide ? Wide.size() : Small.size(); }

    private:
        static constexpr int32_t Most = 0xFFFF;
        void Widen() {
            Wide.reserve(Small.capacity());
            Wide.assign(Small.begin(), Small.end());
            std::vector<uint16_t>().swap(Small);
            IsWide = true;
        }
        bool IsWide = false;
        std::vector<uint16_t> Small;
        std::vector<int32_t> Wide;
    };

    // Per 64 elements: where the first stands and how deep, which of them are nodes
    // (constructed, or holders opened), counted from the nodes before the block, which are
    // holders opened, and which have an indefinite length, counted from those before.
    static constexpr size_t BlockSize = 64;
    struct Block {
        uint32_t Pos;
        int32_t Depth;
        uint32_t NodesBefore;
        uint32_t EndsBefore;
        uint64_t Nodes;
        uint64_t Holders;
        uint64_t Indefinite;
    };
    // The elements of a block's bit set before e.
    static size_t Before(uint64_t bits, ElementIndex e) {
        return CountBits(bits & ((uint64_t(1) << (size_t(e) % BlockSize)) - 1));
    }
    // A step or a rise that does not fit an octet is this, and kept in a list apart.
    static constexpr uint8_t Escape = 0xFF;
    using Far = std::pair<ElementIndex, uint32_t>; // by element, for a search
    // While the tree is built: the nodes open (by element and node rank), and the
    // indefinite lengths awaiting their end-of-contents (by their place in Ends).
    struct OpenNode {
        ElementIndex Element;
        uint32_t Rank;
    };
    struct OpenIndefinite {
        size_t Slot;
        uint64_t EocLevel;
    };
    struct Builder {
        std::vector<OpenNode> Opened;
        std::vector<OpenIndefinite> Awaiting;
        int64_t LastPos = 0;
        int32_t LastDepth = 0;
    };
    struct ContentScan; // the BER inside a content being read
    DecodedSide() = default;
    void Scan(bool openContents);
    bool NextInner(std::vector<ContentScan>& inner, Asn1Ber::OutputList& r, bool& last);
    void OpenContent(const Asn1Ber::OutputList& r, std::vector<ContentScan>& inner, Builder& b);
    void Reserve(int64_t octets);
    void Add(const Asn1Ber::OutputList& r, Builder& b);
    void AddNode(ElementIndex e, Builder& b);
    void Finish(Builder& b);
    void HashContents();
    bool IsNode(ElementIndex e) const {
        return (Blocks[size_t(e) / BlockSize].Nodes >> (size_t(e) % BlockSize) & 1) != 0;
    }
    size_t NodeRank(ElementIndex e) const {
        const Block& block = Blocks[size_t(e) / BlockSize];
        return block.NodesBefore + Before(block.Nodes, e);
    }
    // std::popcount without the instruction for it is a library call.
    static size_t CountBits(uint64_t x) {
        x -= (x >> 1) & 0x5555555555555555ULL;
        x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return size_t((x * 0x0101010101010101ULL) >> 56);
    }
    uint32_t Step(ElementIndex e) const {
        const uint8_t s = Steps[size_t(e)];
        return s != Escape ? s : FarValue(FarSteps, e);
    }
    int32_t Rise(ElementIndex e) const {
        const uint8_t s = Rises[size_t(e)];
        return s != Escape ? s : int32_t(FarValue(FarRises, e));
    }
    static uint32_t FarValue(const std::vector<Far>& list, ElementIndex e) {
        return std::lower_bound(list.begin(), list.end(), Far{e, 0})->second;
    }
    void BlockSeek(ElementIndex e, int64_t& pos, int32_t& depth) const;
    Asn1Ber::OutputList RecordAt(ElementIndex e, int64_t pos, int32_t depth) const;
    uint32_t ClosedEnd(ElementIndex e) const;
    uint64_t PrimitiveHash(const Asn1Ber::OutputList& r) const;

    std::string Octets;
    Asn1Ber::DecoderStatistics Statistics;
    std::vector<uint8_t> Steps; // Pos(e) - Pos(e - 1), 0 for the first
    std::vector<uint8_t> Rises; // Depth(e - 1) + 1 - Depth(e), 0 for the first
    std::vector<Block> Blocks;
    std::vector<Far> FarSteps, FarRises;
    // Where the end-of-contents of each indefinite length ends, 0 for one never closed.
    std::vector<uint32_t> Ends;
    ElementIndex StoppedAt = NoElement;
    Asn1Ber::OutputList Stopped; // the record of the element where the scan stopped
    bool Capped = false;
    SmallCounts InsideOf;         // by node: elements in the subtree after the node itself
    std::vector<uint64_t> HashOf; // by node
};

// What a row of the side-by-side view shows.
enum class RowKind : uint8_t {
    Same,      // aligned, equal content (a constructed one may differ below: SubtreeDiffers)
    Changed,   // aligned primitives with different content, or a constructed element whose
               // header the input cuts off against one whose header it holds
    LeftOnly,  // only on the left (A): a removal, or an element inside one
    RightOnly, // only on the right (B): an insertion, or an element inside one
    Encoding,  // aligned, equal content, encoded differently (see EncodingDiffers)
};

// One row of the aligned trees, in display order (depth first, each element before its
// children, removals before insertions where both stand between the same aligned rows).
struct Row {
    ElementIndex Left = NoElement;  // the element on the left, NoElement for an empty cell
    ElementIndex Right = NoElement; // the element on the right
    int32_t Depth = 0;              // indentation of both cells
    int32_t End = 0;                // one past the last row of this row's subtree
    RowKind Kind = RowKind::Same;
    bool EncodingDiffers = false;        // aligned and encoded differently (also when Changed)
    bool SubtreeDiffers = false;         // a Changed, LeftOnly or RightOnly row at or below
    bool SubtreeEncodingDiffers = false; // an encoding difference at or below
};

// A difference, as a user steps through them: one per changed element, per removed or
// inserted subtree, and per element encoded differently.
enum class DifferenceKind : uint8_t { Changed, Removed, Inserted, Encoding };

struct Difference {
    DifferenceKind Kind = DifferenceKind::Changed;
    size_t RowIndex = 0; // the row in Comparison::Rows (the subtree's first for Removed and
                         // Inserted)
    ElementIndex Left = NoElement;
    ElementIndex Right = NoElement;
    // The identifier offset of each side's element; for the side without one, the offset
    // where it would stand (the end of the preceding sibling, or the parent's first
    // content octet, or 0 at the top).
    int64_t OffsetA = 0;
    int64_t OffsetB = 0;
};

// Differences one after another, as CompareWithoutRows keeps them: Count differences of one
// kind in consecutive rows, whose elements follow one another on each side that has them (a
// long list of inserted primitives is one run). The k-th is at RowIndex + k, its elements
// Left + k and Right + k, its offsets theirs, or for a side without one the same as the
// first's. Offsets and rows in 32 bits: a side holds less than 2^31 octets and elements.
struct DifferenceRun {
    uint32_t RowIndex = 0;
    ElementIndex Left = NoElement, Right = NoElement;
    uint32_t OffsetA = 0, OffsetB = 0;
    uint32_t Count = 0;
    DifferenceKind Kind = DifferenceKind::Changed;
    // Read through cursors on the two sides: the differences of a run are one step apart.
    Difference At(DecodedSide::Cursor& a, DecodedSide::Cursor& b, uint32_t k) const {
        const auto step = ElementIndex(k);
        Difference d{Kind, size_t(RowIndex) + k, Left, Right, OffsetA, OffsetB};
        if (Left != NoElement) d.OffsetA = a.Offset(d.Left += step);
        if (Right != NoElement) d.OffsetB = b.Offset(d.Right += step);
        return d;
    }
};

struct Comparison {
    std::vector<Row> Rows; // empty unless RowsKept
    bool RowsKept = true;
    std::vector<Difference> Differences; // in row order; empty unless RowsKept
    std::vector<DifferenceRun> Runs;     // the differences when not RowsKept
    size_t ContentDifferences = 0;       // Changed, Removed and Inserted
    size_t EncodingDifferences = 0;
    // Where each side's decoding ended short (DecodedSide::EndedShort), if it did: that side
    // was compared as far as it was decoded, its last elements with what the input held.
    Asn1Ber::ScanStop StopA, StopB;
    // The search for the fewest differences passed its bound (GreedyAlignmentSteps): some
    // sibling lists were aligned greedily, so their differences may not be the fewest.
    bool GreedyAlignment = false;

    bool Equal(bool contentOnly = false) const {
        return ContentDifferences == 0 && (contentOnly || EncodingDifferences == 0);
    }
    bool Incomplete() const { return StopA.Stopped() || StopB.Stopped(); }
    // Hands every difference to visit in row order, from Differences or from Runs.
    template <class Visit>
    void ForEachDifference(const DecodedSide& a, const DecodedSide& b, Visit&& visit) const {
        for (const Difference& d : Differences)
            visit(d);
        DecodedSide::Cursor atA(a), atB(b);
        for (const DifferenceRun& run : Runs)
            for (uint32_t k = 0; k < run.Count; ++k)
                visit(run.At(atA, atB, k));
    }
};

// The bound on the search for the fewest differences, in search steps (sibling keys tried
// against each other), for sides of so many elements together: above any two lists of a
// few hundred siblings, and a small multiple of the elements for large inputs, so that
// lists that differ everywhere cost a few times what equal ones do.
int64_t GreedyAlignmentSteps(size_t elements);

Comparison Compare(const DecodedSide& a, const DecodedSide& b);
// The same with another bound on the search (GreedyAlignmentSteps gives the usual one).
Comparison Compare(const DecodedSide& a, const DecodedSide& b, int64_t alignmentSteps);

// The same without the rows (RowsKept false): the differences in Runs, their RowIndex still
// counting the rows before them, and the counts; enough for the reports without context
// siblings, in a fraction of the memory.
Comparison CompareWithoutRows(const DecodedSide& a, const DecodedSide& b);

// How an element is named in a path: the universal type name as the result document
// writes it ("SEQUENCE", "INTEGER", "OBJECT_ID"), or for other classes the class name and
// tag number ("CONTEXT_0", "APPLICATION_5", "PRIVATE_200").
std::string PathName(const Asn1Ber::OutputList& record);

// The path of an element from the top: "SEQUENCE[0] / SEQUENCE[0] / INTEGER[1]", each
// name followed by the index among its siblings. Takes time in proportion to the depth.
std::string ElementPath(const DecodedSide& side, ElementIndex e);

} // namespace Asn1Compare
