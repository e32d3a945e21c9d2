/*
 * Turns a finished comparison into a report, either a listing for people or JSON for scripts, and
 * hands the text to a sink in parts. Both forms share one walk: it goes through the differences in
 * order, leaves out those the options hide, and gives the rest to a writer as an Item holding
 * paths and context rows. The walk uses the comparison's rows only when context is asked for and
 * the rows were kept; otherwise the differences and the two sides suffice. A writer has a fixed
 * order of calls: an opening part, one Write per item, then a closing call that sends what is
 * still buffered.
 */
#include "DiffReport.h"

#include "DiffPaths.h"
#include "DiffTexts.h"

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
using DiffTexts::CutNote;
using DiffTexts::EncodingNote;
using DiffTexts::FirstDifferentOctet;
using DiffTexts::HeaderCut;
using DiffTexts::Latin1ToUtf8;
using DiffTexts::ObjectName;
using DiffTexts::SpacedHex;
using DiffTexts::ValueOf;

// Without a cap, a deeply nested subtree would make the listing grow with the square of its depth,
// as a line's blanks grow with its level.
constexpr int32_t MostIndentLevels = 32; // deeper lines tell their depth instead

// The listing's line for a comparison whose alignment fell back to the greedy one.
constexpr std::string_view GreedyAlignmentNote =
    "alignment: greedy past the search bound, some differences may not be the fewest";

// The listing's line for a side whose contents were opened only so deep.
const std::string ContentsCappedNote = "BER inside contents opened only " +
                                       std::to_string(DecodedSide::MostOpenContents) +
                                       " holders deep";

// The words serve both the listing and the JSON "kind" member, so changing one changes both
// formats.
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

// The test for rows in WalkDifferences (isDifference) must follow the same rule, or a hidden
// difference would still cut context short.
bool Shown(const Difference& d, const ReportOptions& o) {
    return !(o.ContentOnly && d.Kind == DifferenceKind::Encoding);
}

// One difference with what the reports show of it.
struct Item {
    // Borrowed for the length of one visit: it may point at the argument of a callback, so a
    // writer must not keep it after Write returns.
    const Difference* D = nullptr;
    std::string PathA, PathB;          // empty for the side without the element
    std::vector<size_t> Before, After; // context rows, in row order
};

// The caller's paths instead of the structural ones, where it has one.
void NamedPaths(const DecodedSide& a, const DecodedSide& b, const Difference& d,
                const ReportOptions& options, Item& item) {
    // Callers test that FieldPath is set, since calling an empty std::function throws. They also
    // fill in the structural paths first, because an empty answer here leaves the path as it was.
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
        // Leaves only the lambda, so this difference is skipped and the walk goes on.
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
    // Context asked of a comparison without rows also ends up here; Before and After then stay
    // empty and nothing is reported as an error.
    if (o.Context == 0 || !c.RowsKept) {
        WalkDifferencesAlone(a, b, c, o, visit);
        return;
    }
    const auto& rows = c.Rows;
    // With ContentOnly, a row that differs only in encoding counts as unchanged, so it can serve
    // as context instead of ending it.
    auto isDifference = [&](size_t r) {
        const RowKind k = rows[r].Kind;
        return k != RowKind::Same && !(o.ContentOnly && k == RowKind::Encoding);
    };
    RowPath path;
    // Context before: the previous sibling of every row.
    std::vector<int32_t> previous(rows.size(), -1);
    // Holds the latest row seen at a depth under whatever parent, so an entry may be stale once
    // the walk has moved on to another parent.
    std::vector<int32_t> lastAtDepth;
    // Index of the next shown difference. It moves on only when the walk reaches exactly that
    // RowIndex, so Differences must be in rising row order with one shown difference per row; one
    // that is passed by would hold up all that follow.
    size_t next = 0;
    const auto& diffs = c.Differences;
    while (next < diffs.size() && !Shown(diffs[next], o))
        ++next;
    for (size_t r = 0; r < rows.size(); ++r) {
        // Rows without a difference are entered too, because Chain() must name the current
        // ancestors when the parent row is looked up below.
        path.Enter(rows, r);
        const auto depth = size_t(rows[r].Depth);
        if (lastAtDepth.size() <= depth) lastAtDepth.resize(depth + 1, -1);
        const int32_t last = lastAtDepth[depth];
        const size_t parent = depth == 0 ? 0 : path.Chain()[depth - 1];
        // A row is a sibling only if it comes after the parent. With rows 0 to 4 at depths 0, 1,
        // 2, 1, 2, row 4 finds row 2 as the last at its depth, but its parent is row 3, so it has
        // no previous sibling; row 3 finds row 1 after parent 0 and takes it. At depth 0 there is
        // no parent to check.
        if (last >= 0 && (depth == 0 || size_t(last) > parent)) previous[r] = last;
        lastAtDepth[depth] = int32_t(r);
        if (next >= diffs.size() || diffs[next].RowIndex != r) continue;
        Item item;
        item.D = &diffs[next];
        if (item.D->Left != NoElement) item.PathA = PathOf(a, true, rows, path);
        if (item.D->Right != NoElement) item.PathB = PathOf(b, false, rows, path);
        if (o.FieldPath) NamedPaths(a, b, *item.D, o, item);
        // Follows the sibling links backwards and stops at the first difference, so a neighbouring
        // change is not shown as context. The nearest sibling is collected first: with Context 2
        // and siblings at rows 5, 7 and 9, row 9 gathers 7, 5, which the reversal turns into 5, 7.
        for (int32_t s = previous[r];
             s >= 0 && item.Before.size() < o.Context && !isDifference(size_t(s));
             s = previous[size_t(s)])
            item.Before.push_back(size_t(s));
        std::reverse(item.Before.begin(), item.Before.end());
        // End is one past a row's last descendant, so jumping from End to End visits siblings
        // only. For a parent ending at 10 and a difference in row 4 ending at 6, the first
        // candidate is row 6; if that one ends at 7, row 7 is next, and row 10 is out of bounds.
        const size_t limit = depth == 0 ? rows.size() : size_t(rows[path.Chain()[depth - 1]].End);
        for (auto s = size_t(rows[r].End);
             s < limit && item.After.size() < o.Context && !isDifference(s);
             s = size_t(rows[s].End))
            item.After.push_back(s);
        visit(item);
        ++next;
        while (next < diffs.size() && !Shown(diffs[next], o))
            ++next;
    }
}

// ---- Unified ----

class UnifiedWriter {
public:
    // The sides, the comparison and the sink are kept by reference and must outlive the writer.
    UnifiedWriter(const DecodedSide& a, const DecodedSide& b, const Comparison& c,
                  const ReportSink& sink)
        : A(a), B(b), C(c), Sink(sink), AtA(a), AtB(b) {}

    // Only fills the buffer. The closing Flush(true) sends it, so inputs without differences still
    // yield a listing with its two name lines.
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
        // An inserted element has no path in A, so B's stands in the heading. When both exist and
        // differ, as INTEGER[1] and INTEGER[2], the heading reads "INTEGER[1] (B: INTEGER[2])".
        Out += item.PathA.empty() ? item.PathB : item.PathA;
        if (!item.PathA.empty() && !item.PathB.empty() && item.PathA != item.PathB)
            Out += " (B: " + item.PathB + ")";
        Out += '\n';
        for (const size_t r : item.Before)
            Context(r);
        switch (d.Kind) {
        case DifferenceKind::Changed: {
            // Both lines are shortened around the same octet, so that the difference is visible in
            // them. For two contents of 100 octets first differing at octet 50, each line shows
            // octets 48 to 79.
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

    // The sink gets a view of the buffer, which is cleared right afterwards, so it must copy what
    // it wants to keep. Flushes come only after complete lines, so no part ends in the middle of
    // one.
    void Flush(bool always) {
        if (Out.empty() || (!always && Out.size() < 64 * 1024)) return;
        Sink(Out);
        Out.clear();
    }

private:
    void Line(char marker, const DecodedSide& side, ElementIndex e, int32_t indent, size_t at) {
        Out += marker;
        Out += ' ';
        // At level 40 the line has 64 blanks followed by "(40) ", so the true depth can still be
        // read.
        if (indent > MostIndentLevels) {
            Out.append(size_t(MostIndentLevels) * 2, ' ');
            Out += '(' + std::to_string(indent) + ") ";
        } else {
            Out.append(size_t(indent) * 2, ' ');
        }
        const Asn1Ber::OutputList r = At(side).Record(e);
        Out += PathName(r);
        const std::string value = ValueOf(side, e, r, at);
        // The value text is Latin-1 while the listing is UTF-8: the single octet E9 has to become
        // C3 A9.
        if (!value.empty()) Out += ' ' + Latin1ToUtf8(value);
        const std::string cut = CutNote(side, e, r);
        if (!cut.empty()) Out += ' ' + cut;
        Out += '\n';
    }

    // A row present on both sides is written as A has it. With ContentOnly the two may differ in
    // their header octets, which this line does not show.
    void Context(size_t r) {
        const Row& row = C.Rows[r];
        if (row.Left != NoElement)
            Line(' ', A, row.Left, 0, 0);
        else
            Line(' ', B, row.Right, 0, 0);
    }

    // Shows the header octets instead of the value, since that is where the sides differ. An
    // INTEGER of five octets with the header 02 81 05 gets the note "1 more length octet than
    // needed", while 02 05 gets none.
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
        // Depths are taken relative to the root, so a subtree removed from deep inside the input
        // still starts at the left margin.
        const int32_t base = at.Depth(root);
        for (ElementIndex e = root; e < side.SubtreeEnd(root); ++e) {
            Line(marker, side, e, at.Depth(e) - base, 0);
            // Flushing inside the loop keeps a large removed or inserted subtree from piling up in
            // memory as one block.
            Flush(false);
        }
    }

    // The lines of a difference read a few records of the same elements, in element order
    // on each side.
    DecodedSide::Cursor& At(const DecodedSide& side) { return &side == &A ? AtA : AtB; }

    // At() tells the sides apart by address, so the methods must be handed these very objects; a
    // copy of A would be read through B's cursor.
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

    // Leaves the outer object and the "differences" array open for Write to add to; Finish closes
    // them.
    void Begin(const ReportOptions& o) {
        Json.BeginObject();
        SideInfo("a", o.NameA, A, C.StopA);
        SideInfo("b", o.NameB, B, C.StopB);
        // "equal" follows what the report shows. With no content differences and 3 encoding ones,
        // ContentOnly gives equal true and a count of 0; without it, equal is false and the count
        // is 3.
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
        // Only an element that one side lacks is written with its contents. A changed or
        // re-encoded constructed element gets its own members without children, as what differs
        // inside it is not part of this entry.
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

    // Closes in reverse order what Begin opened, so it must come after the last Write.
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

    // An empty path stands for a side without the element, which JSON tells as null rather than as
    // an empty string.
    void OptionalString(const std::string& s) {
        if (s.empty())
            Json.Null();
        else
            Json.String(s);
    }

    // Context elements are written without their insides, so a large unchanged sibling costs one
    // short object when it is constructed.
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
            // A negative count is raised to 0 first, as the cast to unsigned would turn it into a
            // huge number.
            Json.Number(uint64_t(std::max<int64_t>(side.ContentPresent(e), 0)));
        }
        // Leaves without value members when the element's contents are nested instead, or when it
        // is constructed and has no value of its own. The condition for opened contents must match
        // the one in Element, or an object would have both a value and nested elements, or
        // neither.
        if (r.TagForm == 1 || (whole && side.OpensContent(e))) return;
        // One hex string serves the value, its text and the object name lookup.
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
            // Closes the arrays that this element no longer belongs to. For depths 1, 2, 3, 2 with
            // the first two constructed, open grows to 1, 2; the second element of depth 2 pops
            // the 2, ending its array and object, and then lands in the array of depth 1. The
            // explicit stack replaces recursion, so nesting in the input does not use up the call
            // stack.
            while (!open.empty() && open.back() >= at.Depth(e)) {
                Json.EndArray();
                Json.EndObject();
                open.pop_back();
            }
            Members(side, e, whole);
            // The BER inside an opened content is nested as `decode --json --encapsulated`
            // nests it.
            const bool constructed = at.Record(e).TagForm == 1;
            // Members left the object open. It is closed exactly once: in the other branch for an
            // element with nothing nested, or when its depth is popped.
            if (whole && (constructed || side.OpensContent(e))) {
                Json.Key(constructed ? "children" : "encapsulated");
                Json.BeginArray();
                open.push_back(at.Depth(e));
            } else {
                Json.EndObject();
            }
            Json.FlushIfFull();
        }
        // The subtree's last element has no successor to close its ancestors, so what is still
        // open is closed here, innermost first.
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

// The final Flush(true) matters: text below the 64 KiB mark is held back until then, which for a
// short report is all of it.
void WriteUnifiedReport(const DecodedSide& a, const DecodedSide& b, const Comparison& c,
                        const ReportOptions& options, const ReportSink& sink) {
    UnifiedWriter writer(a, b, c, sink);
    writer.Header(options);
    WalkDifferences(a, b, c, options, [&writer](const Item& item) { writer.Write(item); });
    writer.Flush(true);
}

// Finish runs even when no difference was shown, leaving "differences" an empty array and the
// document complete.
void WriteJsonReport(const DecodedSide& a, const DecodedSide& b, const Comparison& c,
                     const ReportOptions& options, const ReportSink& sink) {
    JsonReportWriter writer(a, b, c, sink);
    writer.Begin(options);
    WalkDifferences(a, b, c, options, [&writer](const Item& item) { writer.Write(item); });
    writer.Finish();
}

} // namespace Asn1Compare
