// Loads any bytes as a result document, as the viewer does without its window,
// and checks the row tree: links, order, accessors, cell texts and the
// octet-to-row search. The bytes are also decoded as a PDU, so that rows of
// BER inside OCTET STRINGs and BIT STRINGs are met often.
#include "Asn1Ber.h"
#include "ElementOctets.h"
#include "ResultFind.h"
#include "ResultTree.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Every row's children sit in consecutive nodes and point back to it.
void CheckLinks(const TResultTree& tree) {
    Require(tree.TopCount() <= tree.RowCount());
    for (int32_t n = 0; n < tree.RowCount(); ++n) {
        const TResultNodeData& row = tree.Row(n);
        Require((row.Parent < 0) == (n < tree.TopCount()));
        Require(row.ChildCount >= 0);
        Require(row.ChildCount == 0 || row.ChildrenBuilt);
        for (int32_t i = 0; i < row.ChildCount; ++i) {
            const int32_t child = tree.ChildNode(n, i);
            Require(child > n && child < tree.RowCount());
            Require(tree.Row(child).Parent == n);
            Require(tree.Row(child).Depth == row.Depth + 1);
            Require(tree.Row(child).No == row.No);
        }
        // The row's offset is the integer before the point of its pos text.
        const std::string_view pos = ResultElement::GetPosText(row.Element);
        if (pos.empty()) {
            Require(row.BytePos == -1);
        } else {
            const size_t point = pos.find('.');
            Require(point != std::string_view::npos);
            Require(std::stoll(std::string(pos.substr(0, point))) == row.BytePos);
        }
    }
}

// Walking the rows forward and back visits each row once, in reverse.
void CheckOrder(const TResultTree& tree) {
    int32_t count = 0;
    int32_t last = -1;
    for (int32_t n = tree.TopCount() ? 0 : -1; n >= 0; n = tree.NextNode(n)) {
        Require(tree.PreviousNode(n) == last);
        last = n;
        Require(++count <= tree.RowCount());
    }
    Require(count == tree.RowCount());
}

void ReadCells(const TResultTree& tree) {
    for (int32_t n = 0; n < tree.RowCount(); ++n) {
        for (int c = 0; c < ResultColumnCount; ++c)
            (void)tree.CellText(n, c);
        const pugi::xml_node e = tree.Row(n).Element;
        (void)ResultElement::GetTotalLength(e);
        Require(!ResultElement::GetDescription(e).empty());
        Require(!ResultElement::GetValueText(e).empty() || ResultElement::FirstChildIsText(e));
        (void)tree.HasChildRows(n);
    }
}

void CheckSelection(TResultTree& tree, uint32_t offset) {
    const TByteSelection s = tree.SelectElementAtByte(offset);
    if (!s.Found) return;
    Require(s.PanesRow >= 0 && s.PanesRow < tree.RowCount());
    Require(s.SelectRow == -1 || s.SelectRow == s.PanesRow);
    Require(s.TotalLen != 0);
    Require(s.SelectRow >= 0 || (s.Flags == 0x4000 || s.Flags == 0x2000));
}

// The octets of every row lie within the PDU, no part negative, and the
// element octets that Copy takes stay inside it too.
void CheckExtents(const TResultTree& tree, std::string_view hex) {
    const int64_t count = static_cast<int64_t>(hex.size() / 2);
    for (int32_t n = 0; n < tree.RowCount(); ++n) {
        const TElementExtent x = tree.ExtentOf(n);
        Require(x.Start >= 0 && x.HeaderLength >= 0 && x.LengthFieldLength >= 0);
        Require(x.TotalLength >= 0);
        if (x.Start < count) Require(x.Start + x.TotalLength <= count);
        const TOctetSpan span = ElementOctets::ElementSpan(tree.Row(n).Element, hex);
        Require(span.Start >= 0 && span.Start <= span.End && span.End <= count);
        const TByteSelection h = tree.HighlightOfNode(n);
        Require(h.Found && h.TotalLen >= 1 && h.SecondLen >= 0 && h.Flags >= 0);
    }
}

// Typing on narrows the earlier hits to those of a fresh search.
void CheckFind(const TResultTree& tree, std::string_view text) {
    if (text.size() < 2) return;
    const std::string shorter(text.substr(0, 1));
    const std::string longer(text.substr(0, 2));
    TResultFinder finder(tree.ResultDoc());
    finder.Run(shorter);
    Require(finder.Run(longer) == ResultFind::FindElements(tree.ResultDoc(), longer));
}

const char HexDigits[] = "0123456789ABCDEF";

// The PDU: the first octets of the input, in hex.
std::string PduOf(const uint8_t* data, size_t size) {
    std::string hex;
    for (size_t i = 0; i < size && i < 64; ++i) {
        hex += HexDigits[data[i] >> 4];
        hex += HexDigits[data[i] & 15];
    }
    return hex;
}

// The input's own octets as a PDU, decoded by the engine, with the rows of the
// BER inside its contents: each such row lies inside the content of the row
// that holds it, and the checks above hold for them as for any row.
void CheckDecodedPdu(const uint8_t* data, size_t size) {
    std::string hex;
    for (size_t i = 0; i < size && i < 4096; ++i) {
        hex += HexDigits[data[i] >> 4];
        hex += HexDigits[data[i] & 15];
    }
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex, document)) return;
    TResultTree tree;
    tree.SetPduHex(hex);
    Require(tree.LoadText(document, TResultTreeOptions()) == TLoadStatus::Ok);
    CheckLinks(tree);
    CheckOrder(tree);
    ReadCells(tree);
    CheckExtents(tree, hex);
    for (int32_t n = 0; n < tree.RowCount(); ++n) {
        const TResultNodeData& row = tree.Row(n);
        if (!row.Encapsulated || row.Parent < 0) continue;
        const TElementExtent holder = tree.ExtentOf(row.Parent);
        const TElementExtent inner = tree.ExtentOf(n);
        Require(inner.Start > holder.Start);
        Require(inner.Start + inner.TotalLength <= holder.Start + holder.TotalLength);
    }
    CheckSelection(tree, static_cast<uint32_t>(size / 2));
    CheckSelection(tree, static_cast<uint32_t>(size - 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    TResultTreeOptions options;
    options.IniTree = (data[0] & 1) != 0;
    options.Root = (data[0] & 2) != 0;
    options.IniThreshold = data[0] >> 2;
    const uint32_t offset = data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    TResultTree tree;
    const std::string pdu = PduOf(data, size);
    if (data[1] & 1) tree.SetPduHex(pdu);
    const TLoadStatus status = tree.LoadText(text, options);
    if (status != TLoadStatus::LoadFailed) Require(tree.FileSize() == text.size());
    if (status == TLoadStatus::NotAResult) Require(tree.RowCount() == 0);
    CheckLinks(tree);
    CheckOrder(tree);
    ReadCells(tree);
    CheckSelection(tree, offset);
    CheckSelection(tree, 0);
    CheckSelection(tree, 0xFFFFFFFFu);
    (void)tree.BuildAllSubtrees();
    CheckLinks(tree);
    CheckOrder(tree);
    ReadCells(tree);
    CheckSelection(tree, offset);
    if (tree.HasPdu()) CheckExtents(tree, pdu);
    CheckFind(tree, text.substr(std::min<size_t>(text.size(), 1 + offset % 16)));
    CheckDecodedPdu(data, size);
    return 0;
}
