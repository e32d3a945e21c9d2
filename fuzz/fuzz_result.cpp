// Loads any bytes as a result document, as the viewer does without its window,
// and checks the row tree: links, order, accessors, cell texts and the
// octet-to-row search; then the rows, their build, their positions and cell
// texts, the find hits, the pane texts and the stop line against the plain
// reference of ResultReference.h on the same document. The bytes are also
// decoded as a PDU, so that rows of BER inside OCTET STRINGs and BIT STRINGs
// are met often.
#include "Asn1Ber.h"
#include "ElementOctets.h"
#include "PduScan.h"
#include "ResultDer.h"
#include "ResultFind.h"
#include "ResultPanes.h"
#include "ResultReference.h"
#include "ResultTree.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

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

// Answers whether the search failed to build a subtree (which then stays
// without rows).
bool CheckSelection(TResultTree& tree, uint32_t offset) {
    const TByteSelection s = tree.SelectElementAtByte(offset);
    if (!s.Found) return s.BuildFailed;
    Require(s.PanesRow >= 0 && s.PanesRow < tree.RowCount());
    Require(s.SelectRow == -1 || s.SelectRow == s.PanesRow);
    Require(s.TotalLen != 0);
    Require(s.SelectRow >= 0 || (s.Flags == 0x4000 || s.Flags == 0x2000));
    return false;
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

// ------------------------------------------------------------ against the reference

// Right after the load: a top-level row for each element the reference
// shows, all of them built exactly when the initial build takes them.
void CheckBuildRule(const TResultTree& tree, const pugi::xml_document& ref,
                    const TResultTreeOptions& options) {
    const std::vector<pugi::xml_node> tops = Reference::TopElements(ref, options.Root);
    const int32_t count = static_cast<int32_t>(tops.size());
    Require(tree.TopCount() == count);
    const bool all = (options.IniTree && count <= options.IniThreshold) || count == 1;
    for (int32_t t = 0; t < count; ++t) {
        Require(tree.Row(t).Element.offset_debug() == tops[static_cast<size_t>(t)].offset_debug());
        Require(tree.Row(t).No == static_cast<uint32_t>(t + 1));
        Require(tree.Row(t).ChildrenBuilt == all);
        if (!all) Require(tree.CellText(t, ColLen).empty());
    }
    const size_t rows = all ? Reference::AllRows(ref, options.Root).size() : tops.size();
    Require(static_cast<size_t>(tree.RowCount()) == rows);
}

// The build rule at its edge: loaded again with the threshold at the number
// of top-level rows and one below it.
void CheckBuildRuleAtThreshold(std::string_view text, const pugi::xml_document& ref,
                               TResultTreeOptions options, int32_t topCount) {
    for (const int32_t threshold : {topCount, topCount - 1}) {
        options.IniTree = true;
        options.IniThreshold = threshold;
        TResultTree tree;
        if (tree.LoadText(text, options) == TLoadStatus::Ok) CheckBuildRule(tree, ref, options);
    }
}

std::string PaddedNo(uint32_t no) {
    std::string text = std::to_string(no);
    while (text.size() < 4)
        text.insert(text.begin(), '0');
    return text;
}

// The Description cell: the element's description as the reference reads it, then the
// row's reading when it has one (after a blank, unless the description is a blank alone).
void RequireDescriptionCell(const TResultTree& tree, int32_t node, const std::string& want) {
    const std::string cell = tree.CellText(node, ColDescription);
    const std::string& reading = tree.ReadingText(node);
    if (reading.empty()) return Reference::RequireCell(cell, want);
    Require(cell.size() > reading.size() &&
            cell.compare(cell.size() - reading.size(), reading.size(), reading) == 0);
    std::string own = cell.substr(0, cell.size() - reading.size());
    if (own != " ") own.pop_back();
    Reference::RequireCell(own, want);
}

// The readings of every row: the type and reading lines, the DER marks (which only rows
// of the PDU's own elements carry, each at most once for an element) and their count.
void ReadReadings(const TResultTree& tree) {
    int64_t marked = 0;
    std::unordered_set<int32_t> offsets;
    for (int32_t n = 0; n < tree.RowCount(); ++n) {
        (void)tree.PaneReading(n); // ReadingInfo and the Text mode's string
        const Asn1Ber::DerFlags flags = tree.DerFlagsOf(n);
        if (flags == 0) continue;
        Require(tree.HasPdu() && !tree.Row(n).Encapsulated);
        if (offsets.insert(tree.Row(n).BytePos).second) ++marked;
    }
    Require(marked <= tree.NonDerCount());
}

// With every subtree built: the rows in the reference's order, each
// element's pos attribute as inheritance leaves it (and untouched on
// elements without a row), and every cell text.
void CheckRowsAgainstReference(const TResultTree& tree, const pugi::xml_document& ref,
                               const TResultTreeOptions& options) {
    const std::vector<Reference::TRow> rows = Reference::AllRows(ref, options.Root);
    Require(static_cast<size_t>(tree.RowCount()) == rows.size());
    std::unordered_set<ptrdiff_t> rowElements;
    size_t i = 0;
    for (int32_t n = tree.TopCount() ? 0 : -1; n >= 0; n = tree.NextNode(n), ++i) {
        Require(i < rows.size());
        const Reference::TRow& want = rows[i];
        const TResultNodeData& row = tree.Row(n);
        Require(row.Element.offset_debug() == want.Element.offset_debug());
        Require(row.Depth == want.Depth && row.No == want.No);
        rowElements.insert(want.Element.offset_debug());
        const pugi::xml_node e = want.Element;
        Require(tree.CellText(n, ColParameter) == Reference::DisplayName(e));
        Require(tree.CellText(n, ColPos) == row.Element.attribute("pos").value());
        Require(tree.CellText(n, ColLen) == Reference::LenText(e));
        Reference::RequireCell(tree.CellText(n, ColValue), Reference::ValueText(e));
        Require(tree.CellText(n, ColNo) == (want.Depth == 0 ? PaddedNo(want.No) : ""));
        RequireDescriptionCell(tree, n, Reference::Description(e));
    }
    Require(i == rows.size());
    // Both documents node by node in document order.
    pugi::xml_node a = tree.ResultDoc().first_child();
    pugi::xml_node b = ref.first_child();
    while (a || b) {
        Require(a && b && a.type() == b.type() && a.offset_debug() == b.offset_debug());
        if (b.type() == pugi::node_element) {
            std::string pos;
            const bool has = rowElements.count(b.offset_debug())
                                 ? Reference::ShownPos(b, pos)
                                 : (pos = b.attribute("pos").value(), bool(b.attribute("pos")));
            Require(bool(a.attribute("pos")) == has);
            if (has) Require(pos == a.attribute("pos").value());
        }
        if (a.first_child() || b.first_child()) {
            a = a.first_child();
            b = b.first_child();
            continue;
        }
        while (a && b && !a.next_sibling() && !b.next_sibling()) {
            a = a.parent();
            b = b.parent();
        }
        if (!a || !b) break;
        a = a.next_sibling();
        b = b.next_sibling();
    }
}

bool ContainsNoCase(std::string_view text, std::string_view needle) {
    const std::string t = Reference::Upper(text);
    const std::string n = Reference::Upper(needle);
    return !n.empty() && t.find(n) != std::string::npos;
}

// The elements find looks at: all of them in document order, into an element
// only when it is constructed, except the statistics block at the top.
std::vector<pugi::xml_node> SearchedElements(const pugi::xml_document& doc) {
    std::vector<pugi::xml_node> elements;
    const pugi::xml_node root = doc.document_element();
    std::vector<pugi::xml_node> stack;
    for (pugi::xml_node c = root.last_child(); c; c = c.previous_sibling())
        stack.push_back(c);
    while (!stack.empty()) {
        const pugi::xml_node e = stack.back();
        stack.pop_back();
        if (e.type() != pugi::node_element) continue;
        if (e.parent() == root && std::string_view(e.name()) == "TRELMARK_INFORMATION") continue;
        elements.push_back(e);
        if (!e.first_child() || Reference::IsText(e.first_child())) continue;
        for (pugi::xml_node c = e.last_child(); c; c = c.previous_sibling())
            stack.push_back(c);
    }
    return elements;
}

// Find hits every element whose name, value or description holds the text,
// letter case aside, and only elements it looks at, each once in document
// order; a hit beyond those is a universal element whose shown text or reading holds it.
void CheckFindReference(const pugi::xml_document& doc, std::string_view text) {
    const std::vector<pugi::xml_node> hits = ResultFind::FindElements(doc, text);
    size_t h = 0;
    for (const pugi::xml_node e : SearchedElements(doc)) {
        const bool plain = ContainsNoCase(Reference::DisplayName(e), text) ||
                           ContainsNoCase(Reference::ValueText(e), text) ||
                           ContainsNoCase(Reference::Description(e), text);
        const bool hit = h < hits.size() && hits[h] == e;
        if (plain) Require(hit);
        if (hit && !plain) Require(std::string_view(e.name()).rfind("UNIVERSAL_", 0) == 0);
        if (hit) ++h;
    }
    Require(h == hits.size());
}

std::string Grouped(uint64_t value) {
    std::string digits = std::to_string(value);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ".");
    return digits;
}

std::string MoreLine(uint64_t more, const char* unit) {
    return "\n\n\xE2\x80\xA6 " + Grouped(more) + " more " + unit + " (Copy copies all)";
}

// Every "\n" pair of a description as a line break.
std::string InfoText(std::string_view description) {
    std::string text;
    for (size_t i = 0; i < description.size(); ++i) {
        const bool lineBreak =
            description[i] == '\\' && i + 1 < description.size() && description[i + 1] == 'n';
        text += lineBreak ? '\n' : description[i];
        i += lineBreak ? 1 : 0;
    }
    return text;
}

// Characters of a text, a "\n" pair counting as one.
uint64_t Characters(std::string_view text) {
    uint64_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<uint8_t>(text[i]) & 0xC0) == 0x80) continue;
        ++count;
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') ++i;
    }
    return count;
}

// The value and info panes with a limit of `limit` octets: the whole text when
// it fits, else a start of it (never splitting a character or a "\n" pair)
// and a line naming what is left out.
void CheckPanes(std::string_view value, std::string_view description, size_t limit) {
    const size_t octets = value.size() / 2;
    for (const TValueMode mode : {TValueMode::Hex, TValueMode::Text, TValueMode::Ascii}) {
        const TPaneText pane = ValuePaneText(value, mode, limit);
        Require(pane.Cut == (octets > limit));
        if (!pane.Cut) {
            Require(pane.More == 0 && pane.Text == ValueForMode(value, mode));
            continue;
        }
        const size_t shown = octets - pane.More;
        Require(pane.More <= octets && shown <= limit);
        Require(mode == TValueMode::Text ? shown + 3 >= limit : shown == limit);
        Require(pane.Text ==
                ValueForMode(value.substr(0, 2 * shown), mode) + MoreLine(pane.More, "octets"));
        if (mode == TValueMode::Hex)
            Require(pane.Text.compare(0, 2 * shown, value, 0, 2 * shown) == 0);
    }
    const TPaneText info = InfoPaneText(description, limit);
    Require(info.Cut == (description.size() > limit));
    if (!info.Cut) {
        Require(info.More == 0 && info.Text == InfoText(description));
        return;
    }
    bool matched = false;
    for (size_t cut = limit + 1; cut-- > 0 && cut + 5 > limit && !matched;) {
        if (cut > 0 && description[cut - 1] == '\\' && description[cut] == 'n') continue;
        matched =
            info.More == Characters(description.substr(cut)) &&
            info.Text == InfoText(description.substr(0, cut)) + MoreLine(info.More, "characters");
    }
    Require(matched);
}

// The stop line's numbers as the statistics block writes them.
void CheckStop(const pugi::xml_document& doc) {
    const TDecodingStop stop = ElementOctets::ReadDecodingStop(doc);
    // The engine writes one statistics block, last; of several in an edited document the
    // last one counts.
    pugi::xml_node information;
    for (const pugi::xml_node n : doc.document_element().children("TRELMARK_INFORMATION"))
        information = n;
    const pugi::xml_node statistics = information.child("DECODER_STATISTICS");
    const int64_t input = Reference::Leading(statistics.child_value("INPUT_DATA_LENGTH"));
    const int64_t analysed = Reference::Leading(statistics.child_value("ANALYZED_DATA_LENGTH"));
    if (input < 0 || analysed < 0 || input >= (int64_t{1} << 40) ||
        analysed >= (int64_t{1} << 40)) {
        Require(!stop.Stopped || (input >= 0 && analysed >= 0));
        return;
    }
    Require(stop.Input == input && stop.Analysed == analysed && stop.Stopped == (analysed < input));
    Require(ElementOctets::DecodingStopText(stop) == "Decoding stopped at octet " +
                                                         std::to_string(analysed) + " of " +
                                                         std::to_string(input));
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

// The DER marks found in the pass of the shared scan (the one the names read) are those of
// the tree's own check, in count and on every row of the PDU's elements.
void CheckSharedScanDer(const TResultTree& tree, const std::string& hex) {
    const std::shared_ptr<const TPduScan> scan = ScanPdu(hex, true);
    Require(scan->DerChecked && scan->Der.NonDerCount() == tree.NonDerCount());
    for (int32_t n = 0; n < tree.RowCount(); ++n)
        if (!tree.Row(n).Encapsulated)
            Require(scan->Der.FlagsAt(tree.Record(n).Offset()) == tree.DerFlagsOf(n));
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
    ReadReadings(tree);
    CheckSharedScanDer(tree, hex);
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
    // The reference walks the document's own elements; rows of BER inside contents are
    // checked on their own (CheckDecodedPdu).
    options.Encapsulated = false;
    const uint32_t offset = data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    TResultTree tree;
    const std::string pdu = PduOf(data, size);
    if (data[1] & 1) tree.SetPduHex(pdu);
    const TLoadStatus status = tree.LoadText(text, options);
    if (status != TLoadStatus::LoadFailed) Require(tree.FileSize() == text.size());
    if (status == TLoadStatus::NotAResult) Require(tree.RowCount() == 0);
    pugi::xml_document ref;
    const bool parsed = static_cast<bool>(ref.load_buffer(text.data(), text.size()));
    if (status == TLoadStatus::Ok) {
        CheckBuildRule(tree, ref, options);
        CheckBuildRuleAtThreshold(text, ref, options, tree.TopCount());
    }
    CheckLinks(tree);
    CheckOrder(tree);
    ReadCells(tree);
    bool buildFailed = CheckSelection(tree, offset);
    buildFailed |= CheckSelection(tree, 0);
    buildFailed |= CheckSelection(tree, 0xFFFFFFFFu);
    const TLoadStatus built = tree.BuildAllSubtrees();
    CheckLinks(tree);
    CheckOrder(tree);
    ReadCells(tree);
    ReadReadings(tree);
    if (status == TLoadStatus::Ok && built == TLoadStatus::Ok && !buildFailed)
        CheckRowsAgainstReference(tree, ref, options);
    CheckSelection(tree, offset);
    if (tree.HasPdu()) CheckExtents(tree, pdu);
    CheckFind(tree, text.substr(std::min<size_t>(text.size(), 1 + offset % 16)));
    if (parsed) {
        const size_t from = std::min<size_t>(text.size(), 2 + offset % 8);
        CheckFindReference(
            ref, text.substr(from, std::min<size_t>(text.size() - from, 1 + (offset >> 5))));
        CheckStop(ref);
        // Small limits, so that the texts of a fuzzed document are cut at every place.
        for (const Reference::TRow& row : Reference::AllRows(ref, options.Root))
            for (size_t limit = 0; limit < 24; ++limit)
                CheckPanes(Reference::ValueText(row.Element), Reference::Description(row.Element),
                           limit);
    }
    CheckDecodedPdu(data, size);
    return 0;
}
