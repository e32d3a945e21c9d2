#include "ResultTree.h"

#include "Asn1Ber.h"
#include "Encapsulated.h"
#include "GenRout.h"
#include "ResultNames.h"
#include "ResultPanes.h"
#include "ResultReadings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

namespace {

constexpr std::string_view RootName = "ASN1_BER_DECODER";

// Parse options: whitespace-only text is dropped, character references are
// decoded, and no entity other than the five predefined ones is expanded.
constexpr unsigned ParseOptions = pugi::parse_default;

bool SameUpperCase(std::string_view name, std::string_view upper) {
    if (name.size() != upper.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

// The statistics block and the request blocks of the document get no row.
bool IsSkippedBlock(pugi::xml_node node) {
    const std::string_view name = node.name();
    return SameUpperCase(name, "TRELMARKREQUESTADDINFO") ||
           SameUpperCase(name, "TRELMARKREQUESTINPUTDATA") || name == "TRELMARK_INFORMATION";
}

} // namespace

using namespace ResultElement;

// ---------------------------------------------------------------- loading

void TResultTree::Clear() {
    ResultDoc_.reset();
    Rows_.clear();
    Rows_.shrink_to_fit();
    Records_.Clear();
    ReadingCells_.Clear();
    InnerDoc_.reset();
    InnerChars_ = 0;
    InnerRoomUsedUp_ = false;
    TopCount_ = 0;
    FileSize_ = 0;
}

TLoadStatus TResultTree::RebuildRows(const TResultTreeOptions& options) {
    Rows_.clear();
    Records_.Clear();
    ReadingCells_.Clear();
    InnerDoc_.reset();
    InnerChars_ = 0;
    InnerRoomUsedUp_ = false;
    TopCount_ = 0;
    return BuildResultTree(options);
}

TLoadStatus TResultTree::LoadFile(const std::filesystem::path& path,
                                  const TResultTreeOptions& options) {
    Clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return TLoadStatus::LoadFailed;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return TLoadStatus::LoadFailed;
    if (!ResultDoc_.load_file(path.c_str(), ParseOptions)) return TLoadStatus::LoadFailed;
    FileSize_ = size;
    return BuildResultTree(options);
}

TLoadStatus TResultTree::LoadText(std::string_view text, const TResultTreeOptions& options) {
    Clear();
    if (!ResultDoc_.load_buffer(text.data(), text.size(), ParseOptions))
        return TLoadStatus::LoadFailed;
    FileSize_ = text.size();
    return BuildResultTree(options);
}

TLoadStatus TResultTree::BuildResultTree(const TResultTreeOptions& options) {
    Options_ = options;
    const pugi::xml_node root = ResultDoc_.document_element();
    if (!SameUpperCase(root.name(), RootName)) return TLoadStatus::NotAResult;
    const TLoadStatus status = AddTopLevelRows(root, options);
    if (status != TLoadStatus::Ok) return status;
    if ((options.IniTree && TopCount_ <= options.IniThreshold) || TopCount_ == 1)
        return BuildAllSubtrees();
    return TLoadStatus::Ok;
}

// The octet offset of an element: the integer before the point of its pos
// text, -1 without a pos text. False when the text has no point or its part
// before the point is not a 32-bit integer.
bool TResultTree::PosValue(std::string_view pos, int32_t& bytePos) {
    bytePos = -1;
    if (pos.empty()) return true;
    int32_t value = 0;
    if (!ElementRecord::PosOffset(pos, value)) return false;
    bytePos = value;
    return true;
}

TLoadStatus TResultTree::AddTopLevelRows(pugi::xml_node root, const TResultTreeOptions& options) {
    size_t count = 0;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
        ++count;
    ReserveRows(count);
    uint32_t n = 0;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (IsSkippedBlock(c)) continue;
        pugi::xml_node shown = c;
        if (!options.Root && c.first_child() && !c.first_child().next_sibling() &&
            !TElementRecord::HasLenPosAttribute(c))
            shown = c.first_child();
        TResultNodeData row;
        row.No = ++n;
        row.Element = shown;
        if (!ReadPos(row)) return TLoadStatus::LoadFailed;
        PushRow(row);
        ++TopCount_;
    }
    return TLoadStatus::Ok;
}

// ---------------------------------------------------------------- building

TLoadStatus TResultTree::BuildAllSubtrees() {
    for (int32_t node = 0; node < TopCount_; ++node)
        if (BuildSubtree(node) != TLoadStatus::Ok) return TLoadStatus::LoadFailed;
    return TLoadStatus::Ok;
}

// Position inheritance over the subtree below subtreeRoot, in document order:
// an element with a pos text gives it to every ancestor above it up to the
// first one with a pos attribute of its own, at most up to subtreeRoot. So
// an element without a position shows that of its first descendant that has
// one. Answers the number of rows the subtree gets, or -1 when a pos text does
// not convert.
int64_t TResultTree::InheritPositions(pugi::xml_node subtreeRoot) {
    int64_t count = 0;
    pugi::xml_node e = subtreeRoot.first_child();
    if (IsTextNode(e)) return count;
    while (e) {
        ++count;
        const std::string_view pos = ElementRecord::PosTextOf(e);
        if (!pos.empty()) {
            int32_t bytePos = 0;
            if (!PosValue(pos, bytePos)) return -1;
            for (pugi::xml_node a = e.parent(); a; a = a.parent()) {
                if (ElementRecord::HasPosAttribute(a)) break;
                ElementRecord::InheritPos(a, e);
                if (a == subtreeRoot) break;
            }
        }
        // Next node in document order among the nodes that get rows: into
        // the children unless the first is text, else on to the next sibling
        // of the nearest ancestor that has one; a text node ends its level.
        pugi::xml_node first = e.first_child();
        if (first && !IsTextNode(first)) {
            e = first;
            continue;
        }
        for (;;) {
            const pugi::xml_node next = e.next_sibling();
            if (next && !IsTextNode(next)) {
                e = next;
                break;
            }
            e = e.parent();
            if (e == subtreeRoot) return count;
        }
    }
    return count;
}

// The document element of the BER inside a primitive element's content, in
// a document of its own with positions counted from the PDU's start (kept
// below InnerDoc_'s root); absent when encapsulation is off, the engine's rule
// refuses the element as the record it was written from, its text holds
// anything but hex digits, or the documents made so far have used up their
// room.
pugi::xml_node TResultTree::EncapsulatedRoot(int32_t node) {
    if (!Options_.Encapsulated) return {};
    const std::string_view name = Row(node).Element.name();
    if (!Asn1Ber::MayEncapsulate(name)) return {};
    // A copy: the rows made below move the records.
    const TElementRecord element = Record(node);
    const std::string_view hex = element.ValueText();
    Asn1Ber::OutputList record;
    record.TagNumber = Asn1Ber::UniversalTagNumber(name.substr(name.rfind('_') + 1));
    record.DataLen = element.DataLength();
    record.Data = hex;
    record.Indefinite = HasPdu_ && ElementOctets::IsIndefinite(element, PduHex_.View());
    int64_t offset = 0;
    if (!Asn1Ber::FindEncapsulatedBer(record, offset)) return {};
    const uint64_t room = 2 * FileSize_ + (uint64_t{1} << 20);
    if (InnerChars_ + hex.size() > room) {
        InnerRoomUsedUp_ = true;
        return {};
    }
    if (!GenRout::IsHexString(hex)) return {};
    const int64_t base = int64_t{element.DatPos32()} + offset;
    std::string text;
    if (!Asn1Ber::WriteEncapsulatedDocument(hex.substr(static_cast<size_t>(offset) * 2), base,
                                            text))
        return {};
    // A holder whose parse failed (memory ran out) stays, unreferenced, until the
    // documents go: removing it would free its part-built tree recursively.
    pugi::xml_node holder = InnerDoc_.append_child(pugi::node_element);
    if (!holder.append_buffer(text.data(), text.size(), ParseOptions)) return {};
    InnerChars_ += text.size();
    return holder.first_child();
}

// Appends the rows for the child elements of node's element, up to its first
// text node; for a primitive element whose content holds BER, the rows of
// that BER's elements.
void TResultTree::MakeChildRows(int32_t node) {
    const TResultNodeData parent = Rows_[static_cast<size_t>(node)];
    const int32_t first = RowCount();
    int32_t count = 0;
    pugi::xml_node e = parent.Element.first_child();
    bool encapsulated = parent.Encapsulated;
    if (IsTextNode(e)) {
        const pugi::xml_node root = EncapsulatedRoot(node);
        e = root ? root.first_child() : pugi::xml_node();
        encapsulated = true;
    }
    for (; e && !IsTextNode(e); e = e.next_sibling()) {
        if (encapsulated && IsSkippedBlock(e)) continue;
        TResultNodeData row;
        row.No = parent.No;
        row.ChildrenBuilt = true;
        row.Element = e;
        ReadPos(row); // pos checked by InheritPositions, or written by the engine
        row.Parent = node;
        row.Depth = parent.Depth + 1;
        row.Encapsulated = encapsulated;
        PushRow(row);
        ++count;
    }
    TResultNodeData& p = Rows_[static_cast<size_t>(node)];
    p.FirstChild = count ? first : -1;
    p.ChildCount = count;
}

TLoadStatus TResultTree::BuildSubtree(int32_t node) {
    if (node < 0 || node >= RowCount()) return TLoadStatus::Ok;
    TResultNodeData& row = Rows_[static_cast<size_t>(node)];
    if (row.ChildrenBuilt) return TLoadStatus::Ok;
    row.ChildrenBuilt = true;
    const int64_t count = InheritPositions(row.Element);
    // Inheritance may have given the element a pos value: its record is read again.
    Records_.Forget(static_cast<size_t>(node));
    ReadPos(row);
    if (count < 0) return TLoadStatus::LoadFailed;
    // Room for the whole subtree at once, growing as push_back would.
    const size_t needed = Rows_.size() + static_cast<size_t>(count);
    if (needed > Rows_.capacity())
        ReserveRows(std::max(needed, Rows_.capacity() + Rows_.capacity() / 2));
    // Breadth first: the children of every row made here go into the slots
    // after it, so each row's children are consecutive.
    const size_t begin = Rows_.size();
    MakeChildRows(node);
    for (size_t i = begin; i < Rows_.size(); ++i)
        MakeChildRows(static_cast<int32_t>(i));
    return TLoadStatus::Ok;
}

// ---------------------------------------------------------------- navigation

int32_t TResultTree::ChildNodeCount(int32_t parent) const {
    if (parent < 0) return TopCount_;
    if (parent >= RowCount()) return 0;
    return Row(parent).ChildCount;
}

int32_t TResultTree::ChildNode(int32_t parent, int32_t i) const {
    if (i < 0 || i >= ChildNodeCount(parent)) return -1;
    return parent < 0 ? i : Row(parent).FirstChild + i;
}

int32_t TResultTree::IndexInParent(int32_t node) const {
    const int32_t parent = Row(node).Parent;
    return parent < 0 ? node : node - Row(parent).FirstChild;
}

bool TResultTree::HasNextSibling(int32_t node) const {
    return IndexInParent(node) + 1 < ChildNodeCount(Row(node).Parent);
}

bool TResultTree::HasChildRows(int32_t node) const {
    const TResultNodeData& row = Row(node);
    return row.ChildrenBuilt ? row.ChildCount > 0 : Record(node).IsConstructed();
}

bool TResultTree::Encapsulates(int32_t node) const {
    const TResultNodeData& row = Row(node);
    return row.ChildCount > 0 && Record(node).FirstChildIsText();
}

std::string TResultTree::EncapsulationNote(int32_t node) const {
    if (node < 0 || node >= RowCount()) return {};
    std::string note;
    const TResultNodeData& row = Row(node);
    if (row.Encapsulated) {
        int32_t holder = row.Parent;
        while (holder >= 0 && !Encapsulates(holder))
            holder = Row(holder).Parent;
        if (holder >= 0) {
            const std::string_view name = DisplayName(Record(holder));
            note += "encapsulated: BER inside the ";
            note += name.ends_with("BITSTRING") ? "BIT STRING" : "OCTET STRING";
            note += " at octet " + std::to_string(Row(holder).BytePos);
        }
    }
    if (Encapsulates(node)) {
        if (!note.empty()) note += '\n';
        note += "encapsulates " + std::to_string(row.ChildCount) +
                (row.ChildCount == 1 ? " element" : " elements") + " from octet " +
                std::to_string(Row(row.FirstChild).BytePos);
    }
    return note;
}

int32_t TResultTree::NextNode(int32_t node) const {
    const TResultNodeData& row = Row(node);
    if (row.ChildCount > 0) return row.FirstChild;
    if (row.Parent < 0) return node + 1 < TopCount_ ? node + 1 : -1; // the common flat case
    for (int32_t n = node; n >= 0; n = Row(n).Parent)
        if (HasNextSibling(n)) return n + 1;
    return -1;
}

int32_t TResultTree::PreviousNode(int32_t node) const {
    if (IndexInParent(node) == 0) return Row(node).Parent;
    int32_t n = node - 1;
    while (Row(n).ChildCount > 0)
        n = Row(n).FirstChild + Row(n).ChildCount - 1;
    return n;
}

// ---------------------------------------------------------------- cell texts

namespace {

// Room for the longest Len text: "-268435455.-7" or a 64-bit length with ".0".
using TLengthDigits = std::array<char, 32>;

// The Len text of a built row's element, written into digits; answers its length.
size_t FormatLength(const TElementRecord& record, TLengthDigits& digits) {
    char* const first = digits.data();
    char* const last = first + digits.size();
    char* end = nullptr;
    if (record.HasLenPos()) {
        end = std::to_chars(first, last, record.DataLength()).ptr;
        *end++ = '.';
        *end++ = '0';
    } else {
        const int32_t datlen = record.DataLength32();
        end = std::to_chars(first, last, datlen / 8).ptr;
        *end++ = '.';
        end = std::to_chars(end, last, datlen % 8).ptr;
    }
    return static_cast<size_t>(end - first);
}

} // namespace

bool TResultTree::ReadPos(TResultNodeData& row) {
    const std::string_view pos = ElementRecord::PosTextOf(row.Element);
    row.PosTextSize = static_cast<uint16_t>(std::min<size_t>(pos.size(), UINT16_MAX));
    return PosValue(pos, row.BytePos);
}

void TResultTree::ReserveRows(size_t count) {
    Rows_.reserve(count);
    Records_.Reserve(count);
}

void TResultTree::PushRow(const TResultNodeData& row) {
    Rows_.push_back(row);
    Records_.Append();
}

int32_t TResultTree::LengthTextSize(int32_t node) const {
    const TResultNodeData& row = Row(node);
    if (!row.ChildrenBuilt) return 0;
    TLengthDigits digits;
    return static_cast<int32_t>(FormatLength(Record(node), digits));
}

std::string TResultTree::LengthText(int32_t node) const {
    const TResultNodeData& row = Row(node);
    if (!row.ChildrenBuilt) return {};
    TLengthDigits digits;
    return std::string(digits.data(), FormatLength(Record(node), digits));
}

std::string TResultTree::NoText(int32_t node) const {
    const TResultNodeData& row = Row(node);
    if (row.Parent >= 0) return {};
    return GenRout::PadWithZeros(std::to_string(row.No), 4);
}

std::string TResultTree::CellText(int32_t node, int column) const {
    if (node < 0 || node >= RowCount()) return {};
    const TElementRecord& record = Record(node);
    switch (column) {
    case ColParameter:
        return std::string(DisplayName(record));
    case ColPos:
        return std::string(record.PosText());
    case ColLen:
        return LengthText(node);
    case ColValue:
        return CellTextStart(record.ValueText());
    case ColNo:
        return NoText(node);
    case ColDescription: {
        std::string text = CellTextStart(record.Description());
        const std::string name = ObjectIdNameText(node);
        if (!name.empty()) text += " " + name;
        const std::string& reading = ReadingText(node);
        // An element without a description (one blank) shows its reading after that blank.
        if (!reading.empty()) text += (text == " " ? "" : " ") + reading;
        return text;
    }
    default:
        return {};
    }
}

std::string TResultTree::ObjectIdNameText(int32_t node) const {
    Asn1Ber::OidName name;
    if (!ShowObjectIdNames_ || node < 0 || node >= RowCount() ||
        !ResultNames::ObjectIdName(Record(node), name))
        return {};
    return name.LongName;
}

const std::string& TResultTree::ReadingText(int32_t node) const {
    static const std::string none;
    if (!ShowReadings_ || node < 0 || node >= RowCount()) return none;
    return ReadingCells_.Get(node, [&] {
        return ResultReadings::DescriptionReading(Record(node), PduHex_.View(), Encapsulates(node));
    });
}

// An element whose type, value and encoding the description and the tree already tell adds
// no lines; any other gets its type first.
std::string TResultTree::ReadingInfo(int32_t node) const {
    if (node < 0 || node >= RowCount()) return {};
    const TElementRecord& record = Record(node);
    const std::string_view pdu = PduHex_.View();
    std::string lines = ResultReadings::ReadingLine(record, pdu, Encapsulates(node));
    if (HasPdu_ && ElementOctets::IsIndefinite(record, pdu)) {
        const bool ended = ClaimOf(node).Kind != TClaimKind::EndOfContentsMissing;
        const TOctetSpan span = ElementOctets::ElementSpan(record, pdu);
        lines += "\n" + ResultReadings::IndefiniteLine(ended ? span.End - 2 : -1);
    }
    lines += ResultDer::ProblemLines(DerFlagsOf(node));
    if (lines.empty() && ResultReadings::MissingTypeName(record, pdu).empty()) return {};
    return ResultReadings::TypeLine(record, pdu) + lines;
}

TPaneReading TResultTree::PaneReading(int32_t node) const {
    TPaneReading reading;
    if (node < 0 || node >= RowCount()) return reading;
    reading.InfoLines = ReadingInfo(node);
    reading.HasText = ResultReadings::StringText(Record(node), PduHex_.View(), reading.Text);
    return reading;
}

std::shared_ptr<const TPduScan> TResultTree::PduScan(const TKeepPduList& keepList) const {
    if (!HasPdu_) return nullptr;
    if (!Scan_) Scan_ = ScanPdu(PduHex_, !DerChecked_, keepList);
    return Scan_;
}

// Without a scan of its own the check makes one pass of the scanner that keeps no list.
const TResultDer& TResultTree::Der() const {
    if (!DerChecked_ && Scan_ && Scan_->DerChecked) return Scan_->Der;
    if (!DerChecked_) {
        Der_.Check(HasPdu_ ? PduHex_.View() : std::string_view());
        DerChecked_ = true;
    }
    return Der_;
}

Asn1Ber::DerFlags TResultTree::DerFlagsOf(int32_t node) const {
    if (!HasPdu_ || node < 0 || node >= RowCount() || Row(node).Encapsulated) return 0;
    return Der().FlagsAt(Record(node).Offset());
}
