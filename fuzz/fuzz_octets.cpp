// Decodes any bytes as a PDU with the engine and loads the document it writes
// as the result window does, the PDU beside it; then checks what the window
// reads of the octets against the plain reference of ResultReference.h: the
// octets of every row, the octets Copy takes, the stop line, and that a click
// on any octet selects the innermost element that holds it (building an
// unbuilt top-level row on the way) or, outside every element, marks a gap
// around the octet.
#include "Asn1Ber.h"
#include "ElementOctets.h"
#include "ResultReference.h"
#include "ResultTree.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

const char HexDigits[] = "0123456789ABCDEF";

struct TRefElement {
    Reference::TExtent Extent;
    int Depth = 0;
    ptrdiff_t Id = 0;
};

// The extents of every row as the reference has them; the tree's match.
std::vector<TRefElement> CheckExtents(const TResultTree& tree, const pugi::xml_document& ref,
                                      std::string_view hex) {
    std::vector<TRefElement> elements;
    std::unordered_map<ptrdiff_t, int32_t> nodeOf;
    for (int32_t n = 0; n < tree.RowCount(); ++n)
        nodeOf[tree.Row(n).Element.offset_debug()] = n;
    for (const Reference::TRow& row : Reference::AllRows(ref, true)) {
        const Reference::TExtent x = Reference::EngineExtent(row.Element, hex);
        elements.push_back({x, row.Depth, row.Element.offset_debug()});
        Require(nodeOf.count(row.Element.offset_debug()) == 1);
        const int32_t node = nodeOf[row.Element.offset_debug()];
        const TElementExtent got = tree.ExtentOf(node);
        Require(got.Start == x.Start && got.HeaderLength == x.Header &&
                got.LengthFieldLength == x.LengthField && got.TotalLength == x.Total);
        const TByteSelection h = tree.HighlightOfNode(node);
        Require(h.Start == x.Start && h.SecondLen == x.LengthField &&
                h.TotalLen == std::max<int64_t>(x.Total, 1));
        Require((h.Flags & 0xFFF) == std::min<int64_t>(x.Header, 0xFFF));
        Require(((h.Flags & 0x8000) != 0) == (tree.Row(node).ChildCount > 0));
    }
    return elements;
}

bool Nested(const std::vector<TRefElement>& elements);

// The octets Copy takes: a definite element's own, an indefinite one's up to
// its end-of-contents octets. (Children need not lie inside their parent: a
// child whose length claims more than its parent holds runs on past it, and
// its later siblings with it.)
void CheckSpans(const pugi::xml_document& ref, std::string_view hex, bool complete) {
    const int64_t count = static_cast<int64_t>(hex.size() / 2);
    for (const Reference::TRow& row : Reference::AllRows(ref, true)) {
        const pugi::xml_node e = row.Element;
        const TOctetSpan span = ElementOctets::ElementSpan(e, hex);
        Require(0 <= span.Start && span.Start <= span.End && span.End <= count);
        Require(ElementOctets::ElementHex(e, hex) ==
                hex.substr(static_cast<size_t>(2 * span.Start),
                           static_cast<size_t>(2 * span.Length())));
        const Reference::TExtent x = Reference::EngineExtent(e, hex);
        const bool indefinite = ElementOctets::IsIndefinite(e, hex);
        if (!indefinite) Require(span.Start == x.Start && span.End == x.Start + x.Total);
        if (indefinite) {
            Require(span.Start == x.Start && span.End >= x.Start + x.Total);
            // Held to its end-of-contents octets when the whole input was
            // decoded into properly nested elements. A primitive element with an indefinite length
            // (not valid BER, but decoded) is ended at its datpos plus two, inside its content, and
            // is not.
            if (complete && span.End < count && !Reference::IsText(e.first_child()))
                Require(Reference::OctetAt(hex, span.End - 1) == 0 &&
                        Reference::OctetAt(hex, span.End - 2) == 0);
        }
    }
}

// The stop line's numbers: all the octets, and where the engine stopped.
void CheckStop(const pugi::xml_document& ref, std::string_view hex) {
    const TDecodingStop stop = ElementOctets::ReadDecodingStop(ref);
    const Asn1Ber::ScanStop scan = Asn1Ber::FindScanStop(hex);
    Require(stop.Input == static_cast<int64_t>(hex.size() / 2));
    // The document counts an element whose content is missing altogether as
    // analysed, so the scan may stop where the document does not.
    if (stop.Stopped) Require(scan.Stopped() && stop.Analysed == static_cast<int64_t>(scan.Offset));
    if (!scan.Stopped()) Require(!stop.Stopped);
}

// A click on octet p selects the innermost element whose octets hold it (of
// siblings that overlap, as a length that claims more than its parent gives
// them, the one that starts last); an octet that no element holds selects no
// row and is marked by a gap that holds it.
// True when every element's octets lie inside its parent's and after its
// previous sibling's; a length that claims more than the parent holds breaks
// that, and "innermost" has no single meaning then.
bool Nested(const std::vector<TRefElement>& elements) {
    std::vector<const TRefElement*>
        open; // the ancestors of the element at hand, and its last sibling
    for (const TRefElement& e : elements) {
        while (static_cast<int>(open.size()) > e.Depth + 1)
            open.pop_back();
        if (static_cast<int>(open.size()) == e.Depth + 1) {
            const Reference::TExtent& sibling = open.back()->Extent;
            if (e.Extent.Start < sibling.Start + sibling.Total) return false;
            open.pop_back();
        }
        if (!open.empty()) {
            const Reference::TExtent& parent = open.back()->Extent;
            if (e.Extent.Start + e.Extent.Total > parent.Start + parent.Total) return false;
        }
        open.push_back(&e);
    }
    return true;
}

// The end-of-contents octets of the indefinite elements.
std::vector<bool> EndOfContents(const pugi::xml_document& ref, std::string_view hex) {
    const int64_t count = static_cast<int64_t>(hex.size() / 2);
    std::vector<bool> marks(static_cast<size_t>(count) + 2, false);
    for (const Reference::TRow& row : Reference::AllRows(ref, true)) {
        if (!ElementOctets::IsIndefinite(row.Element, hex)) continue;
        const TOctetSpan span = ElementOctets::ElementSpan(row.Element, hex);
        for (int64_t i = std::max(span.End - 2, span.Start); i < span.End; ++i)
            marks[static_cast<size_t>(i)] = true;
    }
    return marks;
}

// Where the decoding stopped inside a constructed element, the octets after
// its last child's extent still belong to the element, but the search, which
// ends at the last element that starts before the octet, marks them as lying
// after the last element: there only a selected row is checked.
void CheckClick(TResultTree& tree, const std::vector<TRefElement>& elements, uint32_t p,
                bool stopped, bool endOfContents) {
    const TRefElement* innermost = nullptr;
    for (const TRefElement& e : elements)
        if (e.Extent.Start <= p && p < e.Extent.Start + e.Extent.Total &&
            (!innermost || e.Depth > innermost->Depth ||
             (e.Depth == innermost->Depth && e.Extent.Start >= innermost->Extent.Start)))
            innermost = &e;
    const TByteSelection s = tree.SelectElementAtByte(p);
    Require(!s.BuildFailed);
    if (elements.empty()) {
        Require(!s.Found);
        return;
    }
    Require(s.Found);
    if (stopped && s.SelectRow < 0) return;
    if (s.SelectRow >= 0) {
        // The row selected holds the octet, whatever the nesting.
        const TElementExtent x = tree.ExtentOf(s.SelectRow);
        Require(x.Start <= p && p < x.Start + std::max(x.TotalLength, 1));
    }
    // End-of-contents octets belong to no element's extent: a click there
    // marks a gap, even inside a definite parent.
    if (!Nested(elements) || endOfContents) return;
    if (innermost) {
        Require(s.SelectRow >= 0);
        Require(tree.Row(s.SelectRow).Element.offset_debug() == innermost->Id);
        Require(s.Start == innermost->Extent.Start);
        Require(s.TotalLen == std::max<int64_t>(innermost->Extent.Total, 1));
        int32_t top = s.SelectRow;
        while (tree.Row(top).Parent >= 0)
            top = tree.Row(top).Parent;
        Require(tree.Row(top).ChildrenBuilt);
    } else {
        Require(s.SelectRow == -1);
        Require(s.Flags == 0x2000 || s.Flags == 0x4000);
        Require(s.Start <= p && p < s.Start + s.TotalLen);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    TResultTreeOptions options;
    options.IniTree = (data[0] & 1) != 0;
    options.IniThreshold = data[0] >> 1;
    // The reference knows the elements the engine read; rows of BER inside contents are
    // checked by fuzz_result.
    options.Encapsulated = false;
    std::string hex;
    for (size_t i = 1; i < size; ++i) {
        hex += HexDigits[data[i] >> 4];
        hex += HexDigits[data[i] & 15];
    }
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex, document)) return 0;

    pugi::xml_document ref;
    Require(ref.load_buffer(document.data(), document.size()));
    CheckStop(ref, hex);
    const bool stopped = Asn1Ber::FindScanStop(hex).Stopped();

    // Every octet clicked, each in a window loaded afresh (the first click
    // builds what later ones would find built) and in one that keeps its
    // rows; then the rows' own octets with everything built.
    const uint32_t count = static_cast<uint32_t>(size - 1);
    TResultTree kept;
    kept.SetPduHex(hex);
    Require(kept.LoadText(document, options) == TLoadStatus::Ok);
    std::vector<TRefElement> elements;
    {
        TResultTree all;
        all.SetPduHex(hex);
        Require(all.LoadText(document, options) == TLoadStatus::Ok);
        Require(all.BuildAllSubtrees() == TLoadStatus::Ok);
        elements = CheckExtents(all, ref, hex);
    }
    CheckSpans(ref, hex, !stopped && Nested(elements));
    const std::vector<bool> endOfContents = EndOfContents(ref, hex);
    for (uint32_t p = 0; p <= count + 1; ++p) {
        if (p % 7 == 3) {
            TResultTree fresh;
            fresh.SetPduHex(hex);
            Require(fresh.LoadText(document, options) == TLoadStatus::Ok);
            CheckClick(fresh, elements, p, stopped, endOfContents[p]);
        }
        CheckClick(kept, elements, p, stopped, endOfContents[p]);
    }
    return 0;
}
