#include "DiffReport.h"

#include "DiffPaths.h"

#include "GenRout.h"
#include "JsonWriter.h"
#include "OidNames.h"
#include "Utf8Text.h"

#include <algorithm>

namespace Asn1Compare {

namespace {

using DiffPaths::PathOf;
using DiffPaths::RowPath;
using DiffPaths::SidePath;

constexpr size_t PreviewOctets = 32;     // longer contents are shown in part
constexpr int32_t MostIndentLevels = 32; // deeper lines tell their depth instead
constexpr size_t MostValueText = 200;    // characters of a value text on a line

// The listing's line for a comparison whose alignment fell back to the greedy one.
constexpr std::string_view GreedyAlignmentNote =
    "alignment: greedy past the search bound, some differences may not be the fewest";

// The listing's line for a side whose contents were opened only so deep.
const std::string ContentsCappedNote = "BER inside contents opened only " +
                                       std::to_string(DecodedSide::MostOpenContents) +
                                       " holders deep";

const char* KindText(DifferenceKind kind) {
    switch (kind) {
    case DifferenceKind::Changed:
        return "changed";
    case DifferenceKind::Removed:
        return "removed";
    case DifferenceKind::Inserted:
        return "inserted";
    case DifferenceKind::Encoding:
        return "encoding";
    }
    return "";
}

bool Shown(const Difference& d, const ReportOptions& o) {
    return !(o.ContentOnly && d.Kind == DifferenceKind::Encoding);
}

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The first octet at which two contents differ (the shorter length when one is the start
// of the other).
size_t FirstDifferentOctet(std::string_view x, std::string_view y) {
    const size_t n = std::min(x.size(), y.size());
    return size_t(std::mismatch(x.begin(), x.begin() + std::ptrdiff_t(n), y.begin()).first -
                  x.begin());
}

void PutHex(std::string& out, uint8_t octet) {
    static const char digits[] = "0123456789ABCDEF";
    out += digits[octet >> 4];
    out += digits[octet & 15];
}

// Content octets in hex, long contents as up to PreviewOctets octets from a line of 16
// before `around`, with "..." where octets are left out and the octet count.
std::string Preview(std::string_view octets, size_t around) {
    const size_t count = octets.size();
    size_t from = 0, to = count;
    if (count > PreviewOctets) {
        from = std::min(around / 16 * 16, count - std::min(count, PreviewOctets));
        to = std::min(count, from + PreviewOctets);
    }
    std::string out;
    if (from > 0) out += "...";
    for (size_t i = from; i < to; ++i)
        PutHex(out, uint8_t(octets[i]));
    if (to < count) out += "...";
    if (count > PreviewOctets) out += " (" + std::to_string(count) + " octets)";
    return out;
}

std::string SpacedHex(std::string_view octets) {
    std::string out;
    for (size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) out += ' ';
        PutHex(out, uint8_t(octets[i]));
    }
    return out;
}

// The name of an object identifier that the installed table knows. A content that the input
// cuts gets none: the octets there may begin another identifier.
bool ObjectName(const DecodedSide& side, ElementIndex e, const Asn1Ber::OutputList& r,
                std::string_view hex, std::string& name) {
    if (r.TagClass != 0 || r.TagNumber != 6 || r.TagForm != 0) return false;
    if (r.Stop != Asn1Ber::StopReason::None || side.ContentCut(e, r)) return false;
    Asn1Ber::OidName found;
    if (!Asn1Ber::LookupObjectIdName(hex, found)) return false;
    name = found.LongName.empty() ? found.ShortName : found.LongName;
    return !name.empty();
}

// What sets an element's header apart from the least that its content needs.
std::string EncodingNote(const Asn1Ber::OutputList& r) {
    std::string note;
    auto add = [&note](const std::string& s) { note += (note.empty() ? "" : ", ") + s; };
    auto count = [](int64_t n, const char* what) {
        return std::to_string(n) + " more " + what + (n == 1 ? " octet" : " octets") +
               " than needed";
    };
    if (r.Indefinite) add("indefinite length");
    const int64_t identifierOctets = r.LenPos > r.Pos ? r.LenPos - r.Pos : 0;
    const int64_t leastIdentifier = r.TagNumber < 31 ? 1 : [&r] {
        int64_t n = 1;
        for (auto v = uint32_t(r.TagNumber); v != 0; v >>= 7)
            ++n;
        return n;
    }();
    if (identifierOctets > leastIdentifier)
        add(count(identifierOctets - leastIdentifier, "identifier"));
    if (!r.Indefinite && r.DatPos > r.LenPos) {
        int64_t least = 1;
        if (r.DataLen >= 0x80)
            for (auto v = uint64_t(r.DataLen); v != 0; v >>= 8)
                ++least;
        if (r.DatPos - r.LenPos > least) add(count(r.DatPos - r.LenPos - least, "length"));
    }
    return note;
}

// The input ends inside the element's identifier or length octets.
bool HeaderCut(Asn1Ber::StopReason stop) {
    using Asn1Ber::StopReason;
    return stop == StopReason::IdentifierCut || stop == StopReason::LengthMissing ||
           stop == StopReason::LengthCut || stop == StopReason::IndefiniteAtEnd;
}

// Whether and how the decoding ended inside the element, for its report line: two elements
// cut off differently may show the same octets.
std::string CutNote(const DecodedSide& side, ElementIndex e, const Asn1Ber::OutputList& r) {
    using Asn1Ber::StopReason;
    if (r.Stop != StopReason::None && r.Stop != StopReason::ContentPastEnd &&
        r.Stop != StopReason::EndOfContentsMissing)
        return std::string("[stopped: ") + Asn1Ber::StopReasonText(r.Stop) + ']';
    if (!side.ContentCut(e, r)) return {};
    if (r.Indefinite) return "[cut: no end-of-contents]";
    return "[cut: " + std::to_string(side.ContentPresent(e)) + " of " + std::to_string(r.DataLen) +
           " content octets]";
}

// ElementValue with the element's record at hand.
std::string ValueOf(const DecodedSide& side, ElementIndex e, const Asn1Ber::OutputList& r,
                    size_t around);

// One difference with what the reports show of it.
struct Item {
    const Difference* D = nullptr;
    std::string PathA, PathB;          // empty for the side without the element
    std::vector<size_t> Before, After; // context rows, in row order
};

// The caller's paths instead of the structural ones, where it has one.
void NamedPaths(const DecodedSide& a, const DecodedSide& b, const Difference& d,
                const ReportOptions& options, Item& item) {
    if (d.Left != NoElement)
        if (std::string p = options.FieldPath(true, a.Record(d.Left).Pos); !p.empty())
            item.PathA = std::move(p);
    if (d.Right != NoElement)
        if (std::string p = options.FieldPath(false, b.Record(d.Right).Pos); !p.empty())
            item.PathB = std::move(p);
}

// Hands each difference that is shown to the writer with its paths, for a report without
// context: the rows are not needed (CompareWithoutRows), the paths come from each side.
template <class Visit>
void WalkDifferencesAlone(const DecodedSide& a, const DecodedSide& b, const Comparison& c,
                          const ReportOptions& o, Visit&& visit) {
    SidePath pathA(a), pathB(b);
    c.ForEachDifference(a, b, [&](const Difference& d) {
        if (!Shown(d, o)) return;
        Item item;
        item.D = &d;
        if (d.Left != NoElement) item.PathA = pathA.To(d.Left);
        if (d.Right != NoElement) item.PathB = pathB.To(d.Right);
        if (o.FieldPath) NamedPaths(a, b, d, o, item);
        visit(item);
    });
}

// Walks the rows in order and hands each difference that is shown to the writer, with its
// paths and context. Context needs the rows; without it, they are not walked.
template <class Visit>
void WalkDifferences(const DecodedSide& a, const DecodedSide& b, const Comparison& c,
                     const ReportOptions& o, Visit&& visit) {
    if (o.Context == 0 || !c.RowsKept) {
        WalkDifferencesAlone(a, b, c, o, visit);
        return;
    }
    const auto& rows = c.Rows;
    auto isDifference = [&](size_t r) {
        const RowKind k = rows[r].Kind;
        return k != RowKind::Same && !(o.ContentOnly && k == RowKind::Encoding);
    };
    RowPath path;
    // Context before: the previous sibling of every row, kept only when asked for.
    std::vector<int32_t> previous;
    std::vector<int32_t> lastAtDepth;
    if (o.Context > 0) previous.assign(rows.size(), -1);
    size_t next = 0;
    const auto& diffs = c.Differences;
    while (next < diffs.size() && !Shown(diffs[next], o))
        ++next;
    for (size_t r = 0; r < rows.size(); ++r) {
        path.Enter(rows, r);
        if (o.Context > 0) {
            const auto d = size_t(rows[r].Depth);
            if (lastAtDepth.size() <= d) lastAtDepth.resize(d + 1, -1);
            const int32_t last = lastAtDepth[d];
            const size_t parent = d == 0 ? 0 : path.Chain()[d - 1];
            if (last >= 0 && (d == 0 || size_t(last) > parent)) previous[r] = last;
            lastAtDepth[d] = int32_t(r);
        }
        if (next >= diffs.size() || diffs[next].RowIndex != r) continue;
        Item item;
        item.D = &diffs[next];
        if (item.D->Left != NoElement) item.PathA = PathOf(a, true, rows, path);
        if (item.D->Right != NoElement) item.PathB = PathOf(b, false, rows, path);
        if (o.FieldPath) NamedPaths(a, b, *item.D, o, item);
        for (int32_t s = previous.empty() ? -1 : previous[r];
             s >= 0 && item.Before.size() < o.Context && !isDifference(size_t(s));
             s = previous[size_t(s)])
            item.Before.push_back(size_t(s));
        std::reverse(item.Before.begin(), item.Before.end());
        if (o.Context > 0) {
            const int32_t d = rows[r].Depth;
            const size_t limit =
                d == 0 ? rows.size() : size_t(rows[path.Chain()[size_t(d) - 1]].End);
            for (auto s = size_t(rows[r].End);
                 s < limit && item.After.size() < o.Context && !isDifference(s);
                 s = size_t(rows[s].End))
                item.After.push_back(s);
        }
        visit(item);
        ++next;
        while (next < diffs.size() && !Shown(diffs[next], o))
            ++next;
    }
}

// ---- Unified ----

class UnifiedWriter {
public:
    UnifiedWriter(const DecodedSide& a, const DecodedSide& b, const Comparison& c,
                  const ReportSink& sink)
        : A(a), B(b), C(c), Sink(sink), AtA(a), AtB(b) {}

    void Header(const ReportOptions& o) {
        Out += "--- " + Asn1Ber::EscapedUtf8(o.NameA) + "\n+++ " + Asn1Ber::EscapedUtf8(o.NameB) +
               "\n";
        if (C.StopA.Stopped()) Out += "! A: " + Asn1Ber::StopMessage(C.StopA) + "\n";
        if (C.StopB.Stopped()) Out += "! B: " + Asn1Ber::StopMessage(C.StopB) + "\n";
        if (A.ContentsCapped()) Out += "! A: " + std::string(ContentsCappedNote) + "\n";
        if (B.ContentsCapped()) Out += "! B: " + std::string(ContentsCappedNote) + "\n";
        if (C.GreedyAlignment) Out += "! " + std::string(GreedyAlignmentNote) + "\n";
    }

    void Write(const Item& item) {
        const Difference& d = *item.D;
        Out += "@@ -" + std::to_string(d.OffsetA) + " +" + std::to_string(d.OffsetB) + " @@ " +
               KindText(d.Kind) + ' ';
        Out += item.PathA.empty() ? item.PathB : item.PathA;
        if (!item.PathA.empty() && !item.PathB.empty() && item.PathA != item.PathB)
            Out += " (B: " + item.PathB + ")";
        Out += '\n';
        for (const size_t r : item.Before)
            Context(r);
        switch (d.Kind) {
        case DifferenceKind::Changed: {
            const size_t at = FirstDifferentOctet(A.ContentOctets(AtA.Record(d.Left)),
                                                  B.ContentOctets(AtB.Record(d.Right)));
            Line('-', A, d.Left, 0, at);
            Line('+', B, d.Right, 0, at);
            break;
        }
        case DifferenceKind::Encoding:
            EncodingLine('-', A, d.Left);
            EncodingLine('+', B, d.Right);
            break;
        case DifferenceKind::Removed:
            Subtree('-', A, d.Left);
            break;
        case DifferenceKind::Inserted:
            Subtree('+', B, d.Right);
            break;
        }
        for (const size_t r : item.After)
            Context(r);
        Flush(false);
    }

    void Flush(bool always) {
        if (Out.empty() || (!always && Out.size() < 64 * 1024)) return;
        Sink(Out);
        Out.clear();
    }

private:
    void Line(char marker, const DecodedSide& side, ElementIndex e, int32_t indent, size_t at) {
        Out += marker;
        Out += ' ';
        if (indent > MostIndentLevels) {
            Out.append(size_t(MostIndentLevels) * 2, ' ');
            Out += '(' + std::to_string(indent) + ") ";
        } else {
            Out.append(size_t(indent) * 2, ' ');
        }
        const Asn1Ber::OutputList r = At(side).Record(e);
        Out += PathName(r);
        const std::string value = ValueOf(side, e, r, at);
        if (!value.empty()) Out += ' ' + Latin1ToUtf8(value);
        const std::string cut = CutNote(side, e, r);
        if (!cut.empty()) Out += ' ' + cut;
        Out += '\n';
    }

    void Context(size_t r) {
        const Row& row = C.Rows[r];
        if (row.Left != NoElement)
            Line(' ', A, row.Left, 0, 0);
        else
            Line(' ', B, row.Right, 0, 0);
    }

    void EncodingLine(char marker, const DecodedSide& side, ElementIndex e) {
        Out += marker;
        Out += ' ';
        const Asn1Ber::OutputList r = side.Record(e);
        Out += PathName(r) + " [" + SpacedHex(side.HeaderOctets(r)) + ']';
        const std::string note = EncodingNote(r);
        if (!note.empty()) Out += ' ' + note;
        Out += '\n';
    }

    void Subtree(char marker, const DecodedSide& side, ElementIndex root) {
        DecodedSide::Cursor at(side);
        const int32_t base = at.Depth(root);
        for (ElementIndex e = root; e < side.SubtreeEnd(root); ++e) {
            Line(marker, side, e, at.Depth(e) - base, 0);
            Flush(false);
        }
    }

    // The lines of a difference read a few records of the same elements, in element order
    // on each side.
    DecodedSide::Cursor& At(const DecodedSide& side) { return &side == &A ? AtA : AtB; }

    const DecodedSide& A;
    const DecodedSide& B;
    const Comparison& C;
    const ReportSink& Sink;
    DecodedSide::Cursor AtA, AtB;
    std::string Out;
};

// ---- JSON ----

class JsonReportWriter {
public:
    JsonReportWriter(const DecodedSide& a, const DecodedSide& b, const Comparison& c,
                     const ReportSink& sink)
        : A(a), B(b), C(c), Json(sink) {}

    void Begin(const ReportOptions& o) {
        Json.BeginObject();
        SideInfo("a", o.NameA, A, C.StopA);
        SideInfo("b", o.NameB, B, C.StopB);
        size_t content = C.ContentDifferences, encoding = o.ContentOnly ? 0 : C.EncodingDifferences;
        Json.Key("equal");
        Json.Bool(content + encoding == 0);
        Json.Key("contentDifferences");
        Json.Number(content);
        Json.Key("encodingDifferences");
        Json.Number(encoding);
        if (C.GreedyAlignment) {
            Json.Key("greedyAlignment");
            Json.Bool(true);
        }
        Json.Key("differences");
        Json.BeginArray();
    }

    void Write(const Item& item) {
        const Difference& d = *item.D;
        Json.NewLine();
        Json.BeginObject();
        Json.Key("kind");
        Json.PlainString(KindText(d.Kind));
        Json.Key("pathA");
        OptionalString(item.PathA);
        Json.Key("pathB");
        OptionalString(item.PathB);
        Json.Key("offsetA");
        Json.Number(uint64_t(d.OffsetA));
        Json.Key("offsetB");
        Json.Number(uint64_t(d.OffsetB));
        const bool whole = d.Kind == DifferenceKind::Removed || d.Kind == DifferenceKind::Inserted;
        Json.Key("a");
        if (d.Left == NoElement)
            Json.Null();
        else
            Element(A, d.Left, whole);
        Json.Key("b");
        if (d.Right == NoElement)
            Json.Null();
        else
            Element(B, d.Right, whole);
        Context("before", item.Before);
        Context("after", item.After);
        Json.EndObject();
        Json.FlushIfFull();
    }

    void Finish() {
        Json.EndArray();
        Json.EndObject();
        Json.Finish();
    }

private:
    void SideInfo(const char* key, const std::string& name, const DecodedSide& side,
                  const Asn1Ber::ScanStop& stop) {
        Json.Key(key);
        Json.BeginObject();
        Json.Key("name");
        Json.Utf8String(Asn1Ber::EscapedUtf8(name));
        Json.Key("elements");
        Json.Number(uint64_t(side.ElementCount()));
        Json.Key("stopped");
        if (stop.Stopped())
            Json.String(Asn1Ber::StopMessage(stop));
        else
            Json.Null();
        if (side.ContentsCapped()) {
            Json.Key("contentsCapped");
            Json.Bool(true);
        }
        Json.EndObject();
    }

    void OptionalString(const std::string& s) {
        if (s.empty())
            Json.Null();
        else
            Json.String(s);
    }

    void Context(const char* key, const std::vector<size_t>& rows) {
        Json.Key(key);
        Json.BeginArray();
        for (const size_t r : rows) {
            const Row& row = C.Rows[r];
            if (row.Left != NoElement)
                Element(A, row.Left, false);
            else
                Element(B, row.Right, false);
        }
        Json.EndArray();
    }

    // One element's members, its object left open for a constructed one. Within a whole
    // subtree an opened content has its elements under "encapsulated" instead of its value,
    // as `decode --json --encapsulated` writes it.
    void Members(const DecodedSide& side, ElementIndex e, bool whole) {
        const auto& r = side.Record(e);
        Json.BeginObject();
        Json.Key("name");
        Json.PlainString(Asn1Ber::TagClassName(r.TagClass) + "_" + Asn1Ber::TagFormName(r.TagForm) +
                         "_" + Asn1Ber::TagNumberName(r.TagClass, r.TagNumber));
        Json.Key("offset");
        Json.Number(uint64_t(r.Pos));
        Json.Key("header");
        Json.String(GenRout::OctetsToHex(side.HeaderOctets(r)));
        Json.Key("indefinite");
        Json.Bool(r.Indefinite);
        if (HeaderCut(r.Stop) || side.ContentCut(e, r)) {
            Json.Key("truncated");
            Json.Bool(true);
            Json.Key("contentPresent");
            Json.Number(uint64_t(std::max<int64_t>(side.ContentPresent(e), 0)));
        }
        if (r.TagForm == 1 || (whole && side.OpensContent(e))) return;
        const std::string hex = GenRout::OctetsToHex(side.ContentOctets(r));
        Json.Key("valueHex");
        Json.String(hex);
        Json.Key("valueText");
        std::string text;
        if (r.TagClass == 0 && Asn1Ber::InterpretUniversalValue(r.TagNumber, hex, text))
            Json.String(text);
        else
            Json.Null();
        Json.Key("objectName");
        std::string name;
        if (ObjectName(side, e, r, hex, name))
            Json.String(name);
        else
            Json.Null();
    }

    // The element, with everything inside it as nested "children" when whole.
    void Element(const DecodedSide& side, ElementIndex root, bool whole) {
        const ElementIndex end = whole ? side.SubtreeEnd(root) : root + 1;
        std::vector<int32_t> open; // depths of the constructed elements whose array is open
        DecodedSide::Cursor at(side);
        for (ElementIndex e = root; e < end; ++e) {
            while (!open.empty() && open.back() >= at.Depth(e)) {
                Json.EndArray();
                Json.EndObject();
                open.pop_back();
            }
            Members(side, e, whole);
            // The BER inside an opened content is nested as `decode --json --encapsulated`
            // nests it.
            const bool constructed = at.Record(e).TagForm == 1;
            if (whole && (constructed || side.OpensContent(e))) {
                Json.Key(constructed ? "children" : "encapsulated");
                Json.BeginArray();
                open.push_back(at.Depth(e));
            } else {
                Json.EndObject();
            }
            Json.FlushIfFull();
        }
        for (; !open.empty(); open.pop_back()) {
            Json.EndArray();
            Json.EndObject();
        }
    }

    const DecodedSide& A;
    const DecodedSide& B;
    const Comparison& C;
    Asn1Ber::JsonWriter Json;
};

} // namespace

std::string ElementValue(const DecodedSide& side, ElementIndex e, size_t around) {
    return ValueOf(side, e, side.Record(e), around);
}

namespace {

std::string ValueOf(const DecodedSide& side, ElementIndex e, const Asn1Ber::OutputList& r,
                    size_t around) {
    if (r.TagForm == 1) return {};
    const std::string_view octets = side.ContentOctets(r);
    std::string out = Preview(octets, around);
    // An opened content is told by the elements inside it; reading it whole here would cost
    // a chain of contents, each holding the next, its length once per link.
    if (side.OpensContent(e)) return out;
    // The value texts read hex digits; one element's are made for the time of its line.
    const std::string hex = GenRout::OctetsToHex(octets);
    std::string text;
    if (r.TagClass == 0 && Asn1Ber::InterpretUniversalValue(r.TagNumber, hex, text)) {
        const size_t first = text.find_first_not_of(' ');
        if (first != std::string::npos) {
            text.erase(0, first);
            if (text.size() > MostValueText) text = text.substr(0, MostValueText) + "...";
            out += (out.empty() ? "" : " ") + text;
        }
    }
    std::string name;
    if (ObjectName(side, e, r, hex, name)) out += ' ' + name;
    return out;
}

} // namespace

void WriteUnifiedReport(const DecodedSide& a, const DecodedSide& b, const Comparison& c,
                        const ReportOptions& options, const ReportSink& sink) {
    UnifiedWriter writer(a, b, c, sink);
    writer.Header(options);
    WalkDifferences(a, b, c, options, [&writer](const Item& item) { writer.Write(item); });
    writer.Flush(true);
}

void WriteJsonReport(const DecodedSide& a, const DecodedSide& b, const Comparison& c,
                     const ReportOptions& options, const ReportSink& sink) {
    JsonReportWriter writer(a, b, c, sink);
    writer.Begin(options);
    WalkDifferences(a, b, c, options, [&writer](const Item& item) { writer.Write(item); });
    writer.Finish();
}

} // namespace Asn1Compare
