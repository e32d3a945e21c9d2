// Asn1Compare: the structural comparison of two BER decodings.
//
// Each side is the engine's in-memory decoding (Asn1Ber::ScanAsn1Ber) with an element tree
// over it. Elements are numbered 0, 1, 2, ... in the order of their identifier octets,
// end-of-contents records left out: the order of the result document's element lines and
// of `asn1ber decode --json`, so element e is the e-th element of either.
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
//     const auto a = Asn1Compare::DecodedSide::FromHex(hexA);
//     const auto b = Asn1Compare::DecodedSide::FromHex(hexB);
//     const Asn1Compare::Comparison c = Asn1Compare::Compare(a, b);
//     for (const Asn1Compare::Row& row : c.Rows) ...        // side by side, in display order
//     for (const Asn1Compare::Difference& d : c.Differences) ... // F7 / Shift+F7 stops
#pragma once

#include "Asn1Ber.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Asn1Compare {

// An element number on one side, or NoElement.
using ElementIndex = int32_t;
inline constexpr ElementIndex NoElement = -1;

// One side of a comparison: a decoding and its element tree. Immutable once built.
class DecodedSide {
public:
    // Builds the tree over a decoding (levels assigned, as ScanAsn1Ber gives it).
    explicit DecodedSide(Asn1Ber::ScanResult&& scan);
    // Decodes any text (only its hex digits count) and builds the tree.
    static DecodedSide FromHex(std::string_view hexText);
    // The records' Data views point into the decoding's text, which a move of a short text
    // relocates; moving keeps them pointing into it.
    DecodedSide(DecodedSide&& other) noexcept;
    DecodedSide& operator=(DecodedSide&& other) noexcept;
    DecodedSide(const DecodedSide&) = delete;
    DecodedSide& operator=(const DecodedSide&) = delete;

    const Asn1Ber::ScanResult& Scan() const { return Decoding; }
    // Where and why the decoding stopped; Stopped() is false when it read the input whole.
    Asn1Ber::ScanStop Stop() const { return Asn1Ber::ScanStopOf(Decoding.Statistics); }

    size_t ElementCount() const { return RecordOf.size(); }
    const Asn1Ber::OutputList& Record(ElementIndex e) const {
        return Decoding.List[RecordOf[size_t(e)]];
    }
    // The enclosing element, or NoElement at the top.
    ElementIndex Parent(ElementIndex e) const { return ParentOf[size_t(e)]; }
    // Nesting depth: 0 at the top, as the result document nests the element.
    int32_t Depth(ElementIndex e) const { return DepthOf[size_t(e)]; }
    // Position among the elements of the same parent (or of the top), from 0.
    int32_t SiblingIndex(ElementIndex e) const { return SiblingOf[size_t(e)]; }
    // One past the last element of e's subtree: the subtree is [e, SubtreeEnd(e)).
    ElementIndex SubtreeEnd(ElementIndex e) const { return EndOf[size_t(e)]; }
    // The first child is e + 1 when it has one; the next sibling of a child c is
    // SubtreeEnd(c) while that is below SubtreeEnd(e).
    bool HasChildren(ElementIndex e) const { return EndOf[size_t(e)] > e + 1; }
    // A hash of identity and content (the whole subtree for a constructed element), the
    // same for equal content whatever its encoding and letter case.
    uint64_t ContentHash(ElementIndex e) const { return HashOf[size_t(e)]; }

    // One past the last octet of the element: its content and end-of-contents octets
    // included, as far as the input holds them.
    int64_t EndOffset(ElementIndex e) const;
    // The identifier and length octets as hex digits (as far as they were read).
    std::string_view HeaderDigits(ElementIndex e) const;
    // The content digits of a primitive element; empty for a constructed one.
    std::string_view ContentDigits(ElementIndex e) const { return Record(e).Data; }

private:
    void Rebase(const char* oldText);
    void BuildTree();
    void HashContents();

    Asn1Ber::ScanResult Decoding;
    std::vector<uint32_t> RecordOf; // element -> index into Decoding.List
    std::vector<ElementIndex> ParentOf;
    std::vector<int32_t> DepthOf;
    std::vector<int32_t> SiblingOf;
    std::vector<ElementIndex> EndOf;
    std::vector<uint64_t> HashOf;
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

struct Comparison {
    std::vector<Row> Rows;
    std::vector<Difference> Differences; // in row order
    size_t ContentDifferences = 0;       // Changed, Removed and Inserted
    size_t EncodingDifferences = 0;
    // Where each side's decoding stopped, if it did: that side was compared as far as it
    // was decoded, its last element with what the input held of it.
    Asn1Ber::ScanStop StopA, StopB;
    // The search for the fewest differences passed its bound (GreedyAlignmentSteps): some
    // sibling lists were aligned greedily, so their differences may not be the fewest.
    bool GreedyAlignment = false;

    bool Equal(bool contentOnly = false) const {
        return ContentDifferences == 0 && (contentOnly || EncodingDifferences == 0);
    }
    bool Incomplete() const { return StopA.Stopped() || StopB.Stopped(); }
};

// The bound on the search for the fewest differences, in search steps (sibling keys tried
// against each other), for sides of so many elements together: above any two lists of a
// few hundred siblings, and a small multiple of the elements for large inputs, so that
// lists that differ everywhere cost a few times what equal ones do.
int64_t GreedyAlignmentSteps(size_t elements);

Comparison Compare(const DecodedSide& a, const DecodedSide& b);
// The same with another bound on the search (GreedyAlignmentSteps gives the usual one).
Comparison Compare(const DecodedSide& a, const DecodedSide& b, int64_t alignmentSteps);

// How an element is named in a path: the universal type name as the result document
// writes it ("SEQUENCE", "INTEGER", "OBJECT_ID"), or for other classes the class name and
// tag number ("CONTEXT_0", "APPLICATION_5", "PRIVATE_200").
std::string PathName(const Asn1Ber::OutputList& record);

// The path of an element from the top: "SEQUENCE[0] / SEQUENCE[0] / INTEGER[1]", each
// name followed by the index among its siblings. Takes time in proportion to the depth.
std::string ElementPath(const DecodedSide& side, ElementIndex e);

} // namespace Asn1Compare
