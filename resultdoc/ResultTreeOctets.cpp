// The result tree between octets and rows: the PDU's hex, an element's extent and claim, the
// highlight of a row and the row of an octet.
#include "ResultTree.h"

#include "Asn1Ber.h"
#include "GenRout.h"

#include <algorithm>
#include <string>

namespace {

// Differences and sums wrap to 32 bits, as the row's lengths travel as such.
int32_t Wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

} // namespace

// ---------------------------------------------------------------- octet to row

void TResultTree::SetPduHex(TPduHex hex) {
    PduHex_ = std::move(hex);
    HasPdu_ = true;
    ReadingCells_.Clear();
    DerChecked_ = false;
    Scan_.reset();
}

TElementExtent TResultTree::ExtentOf(int32_t node) const {
    const TElementRecord& record = Record(node);
    return HasPdu_ ? ElementOctets::ElementExtent(record, PduHex_.View())
                   : ElementOctets::DocumentExtent(record);
}

TElementClaim TResultTree::ClaimOf(int32_t node) const {
    return HasPdu_ ? ElementOctets::ElementClaim(Record(node), PduHex_.View()) : TElementClaim{};
}

namespace {

// The identifier length travels in the low 12 bits of the highlight flags.
int32_t IdentifierFlags(const TElementExtent& extent) {
    return std::min(extent.HeaderLength, 0xFFF);
}

} // namespace

TByteSelection TResultTree::HighlightOfNode(int32_t node) const {
    TByteSelection h;
    if (node < 0 || node >= RowCount()) return h;
    const TElementExtent extent = ExtentOf(node);
    h.Found = true;
    h.SelectRow = node;
    h.PanesRow = node;
    h.SelectedNo = Row(node).No;
    h.Start = extent.Start;
    h.Flags = IdentifierFlags(extent) | (Row(node).ChildCount > 0 ? 0x8000 : 0);
    h.SecondLen = extent.LengthFieldLength;
    h.TotalLen = std::max(extent.TotalLength, 1);
    return h;
}

bool TResultTree::IsUnbuiltTop(int32_t node) const {
    return Row(node).Parent < 0 && !Row(node).ChildrenBuilt;
}

bool TResultTree::BuildForSearch(int32_t node, TByteSelection& result) {
    if (BuildSubtree(node) != TLoadStatus::Ok) {
        result.BuildFailed = true;
        return false;
    }
    result.BuiltNode = node;
    return true;
}

// Steps on from row r while the offset lies beyond the current row's
// position, skipping rows without one, then back over the rows without a
// position to the row before. False when the rows run out on the way.
bool TResultTree::WalkToOffset(uint32_t offset, int32_t& r, uint32_t& selectedNo, int64_t& lastPos,
                               bool& pastEnd, TByteSelection& result) {
    uint32_t cur = static_cast<uint32_t>(Row(r).BytePos);
    pastEnd = false;
    while (offset > cur) {
        const int32_t next = NextNode(r);
        if (next < 0) {
            pastEnd = true;
            break;
        }
        r = next;
        selectedNo = Row(r).No;
        for (;;) {
            // An unbuilt top-level row may take a position from its subtree.
            if (Row(r).BytePos == -1 && IsUnbuiltTop(r) && !BuildForSearch(r, result)) return false;
            if (Row(r).BytePos != -1) break;
            r = NextNode(r);
            if (r < 0) return false;
        }
        cur = static_cast<uint32_t>(Row(r).BytePos);
        lastPos = Row(r).BytePos;
    }
    if (offset != cur && !pastEnd) {
        r = PreviousNode(r);
        while (r >= 0 && !Record(r).HasPos())
            r = PreviousNode(r);
        if (r < 0) return false;
    }
    return true;
}

TByteSelection TResultTree::SelectElementAtByte(uint32_t offset) {
    TByteSelection result;
    if (TopCount_ == 0) return result;
    int32_t r = 0;
    if (IsUnbuiltTop(r) && !BuildForSearch(r, result)) return result;
    uint32_t selectedNo = Row(r).No;
    while (Record(r).PosText() != "0.0") {
        r = NextNode(r);
        if (r < 0) return result;
        if (IsUnbuiltTop(r) && !BuildForSearch(r, result)) return result;
    }
    int64_t lastPos = 0;
    bool pastEnd = false;
    if (!WalkToOffset(offset, r, selectedNo, lastPos, pastEnd, result)) return result;
    // The search ended on a top-level row whose subtree is not built: build
    // it and search on inside it, as if it had been built at load.
    while (IsUnbuiltTop(r)) {
        if (!BuildForSearch(r, result)) return result;
        if (Row(r).ChildCount == 0) break;
        if (!WalkToOffset(offset, r, selectedNo, lastPos, pastEnd, result)) return result;
    }
    int64_t start = Row(r).BytePos;
    int32_t flags = IdentifierFlags(ExtentOf(r));
    if (Row(r).ChildCount > 0) {
        if (!Record(r).HasLenPos()) {
            while (Row(r).ChildCount > 0)
                r = Row(r).FirstChild;
        } else {
            flags |= 0x8000;
        }
    }
    if (Record(r).HasLenPos() && flags == 0) flags = 1;
    const TElementExtent extent = ExtentOf(r);

    result.Found = true;
    result.SelectRow = r;
    result.PanesRow = r;
    result.SelectedNo = selectedNo;
    int32_t totalLen = std::max(extent.TotalLength, 1);
    int32_t secondLen = extent.LengthFieldLength;
    if (start + totalLen <= int64_t{offset}) {
        if (pastEnd) {
            flags = 0x4000;
            start = offset;
            totalLen = 1;
        } else {
            flags = 0x2000;
            start += totalLen;
            const int64_t gap = lastPos - start;
            totalLen = gap > 0 ? Wrap32(gap) : 1;
        }
        secondLen = 0;
        result.SelectRow = -1;
    }
    result.Start = start;
    result.Flags = flags;
    result.SecondLen = secondLen;
    result.TotalLen = totalLen;
    return result;
}
