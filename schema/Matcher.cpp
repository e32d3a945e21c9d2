// The matching loop: one frame per open constructed element, closed when a record at its
// level or above comes, or at the end of the list.
#include "Matcher.h"

#include <algorithm>
#include <unordered_map>

namespace Asn1Schema {

namespace {

using Asn1Ber::OutputList;

enum class FrameKind : uint8_t {
    Structure, // a SEQUENCE or SET: its children fill components
    ListOf,    // a SEQUENCE OF or SET OF: its children are items
    Wrapper,   // an EXPLICIT tag: one child of the tagged type
    Universal, // ANY, a constructed string or an unexpected element: no names inside
};

struct Frame {
    int64_t Element = 0;
    int64_t Level = 0;
    int32_t Type = -1; // the SEQUENCE, SET, list or Tagged node
    FrameKind Kind = FrameKind::Universal;
    MatchStatus ChildStatus = MatchStatus::Matched; // Universal: what its children get
    bool EndOfContentsSeen = false;
    int32_t Next = 0;  // Structure of a SEQUENCE: the first component still open
    int32_t Items = 0; // children placed so far
    size_t SeenAt = 0; // Structure: its components' elements in the pool, -1 absent
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

int OctetAt(std::string_view hex, size_t i) {
    return HexValue(hex[2 * i]) << 4 | HexValue(hex[2 * i + 1]);
}

// Dotted numbers of an OBJECT IDENTIFIER's content; "" when an arc does not end or does not
// fit in 64 bits (no table holds such an identifier).
std::string DottedIdentifier(std::string_view hex) {
    std::string text;
    const size_t n = hex.size() / 2;
    uint64_t arc = 0;
    bool first = true;
    for (size_t i = 0; i < n; ++i) {
        const int o = OctetAt(hex, i);
        if (arc >> 57) return {};
        arc = arc << 7 | uint64_t(o & 0x7F);
        if (o & 0x80) continue;
        if (first) {
            const uint64_t top = arc < 40 ? 0 : arc < 80 ? 1 : 2;
            text = std::to_string(top) + "." + std::to_string(arc - 40 * top);
            first = false;
        } else
            text += "." + std::to_string(arc);
        arc = 0;
    }
    return n > 0 && (OctetAt(hex, n - 1) & 0x80) == 0 ? text : std::string();
}

// A two's complement INTEGER of 1 to 8 octets in decimal; "" for a longer one.
std::string DecimalInteger(std::string_view hex) {
    const size_t n = hex.size() / 2;
    if (n == 0 || n > 8) return {};
    uint64_t v = OctetAt(hex, 0) & 0x80 ? ~uint64_t(0) : 0;
    for (size_t i = 0; i < n; ++i)
        v = v << 8 | uint64_t(OctetAt(hex, i));
    return std::to_string(int64_t(v));
}

// An identifier's value as a table keys it: an OBJECT IDENTIFIER in dotted numbers, an
// INTEGER in decimal; "" for any other element.
std::string IdentifierText(const OutputList& r) {
    if (r.TagClass != 0 || r.TagForm != 0) return {};
    if (r.TagNumber == 6) return DottedIdentifier(r.Data);
    if (r.TagNumber == 2) return DecimalInteger(r.Data);
    return {};
}

// What an element was matched as: the type it is named by and the node its content is read
// by (references and implicit tags looked through).
struct Fit {
    int Named = -1;
    int Content = -1;
};

// List: std::vector<OutputList> or Asn1Ber::PackedList, both indexed to an OutputList.
template <class List> class Matcher {
public:
    // The outer tags of the types met: a matcher runs once for every content that holds BER,
    // so it must not cost what the schema holds, only what it meets. Matchers of the same
    // schema may share them (the candidates of a ranking meet the same types).
    using TagCache = std::unordered_map<int, OuterTags>;

    Matcher(const Schema& schema, const List& list, const Asn1Ber::DecoderStatistics& stats)
        : S(schema), L(list), Stats(stats), Tags(OwnTags) {}
    Matcher(const Schema& schema, const List& list, const Asn1Ber::DecoderStatistics& stats,
            TagCache& tags)
        : S(schema), L(list), Stats(stats), Tags(tags) {}

    // Matches the first limit records; elements still open after them report nothing missing.
    MatchResult Run(int root, size_t limit);

private:
    void CloseTo(int64_t level);
    void Close(const Frame& f, bool whole);
    void PlaceTop(size_t i);
    void PlaceChild(Frame& parent, size_t i);
    void PlaceInStructure(Frame& parent, size_t i);
    void Place(size_t i, int slot, const Frame* parent);
    void PlaceUniversal(size_t i, MatchStatus status, MatchStatus childStatus);
    void Push(size_t i, FrameKind kind, int type, MatchStatus childStatus);
    bool Fits(int type, const OutputList& r);
    bool Resolve(int slot, const OutputList& r, Fit& fit);
    int OpenTypeRow(int openType, const Frame* parent) const;
    int64_t ComponentInside(int64_t element, std::string_view name) const;
    int64_t InsideWrapper(int64_t element) const;
    void NoteHolder(size_t i, const TypeNode& content, const Frame* parent);
    bool Whole(const Frame& f) const;

    const Schema& S;
    const List& L;
    const Asn1Ber::DecoderStatistics& Stats;
    TagCache OwnTags;
    TagCache& Tags;
    std::vector<Frame> Stack;
    std::vector<int32_t> Seen;
    MatchResult Out;
    int64_t TopElements = 0;
};

template <class List> MatchResult Matcher<List>::Run(int root, size_t limit) {
    Out.Root = root;
    const size_t n = std::min(limit, L.size());
    // Only the records within the limit get an entry: a ranking of many candidates over a
    // large list then costs the budget for each, not the list.
    Out.Elements.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const OutputList& r = L[i];
        // An end-of-contents record stands at the level of the element it ends.
        if (r.IsEndOfContents()) {
            CloseTo(r.Level + 1);
            if (!Stack.empty() && Stack.back().Level == r.Level)
                Stack.back().EndOfContentsSeen = true;
            continue;
        }
        CloseTo(r.Level);
        ElementMatch& e = Out.Elements[i];
        e.Parent = Stack.empty() ? -1 : int32_t(Stack.back().Element);
        if (r.Stop != Asn1Ber::StopReason::None) {
            e.Status = MatchStatus::Stopped;
            continue;
        }
        if (Stack.empty())
            PlaceTop(i);
        else
            PlaceChild(Stack.back(), i);
    }
    while (!Stack.empty()) {
        const Frame f = Stack.back();
        Close(f, n == L.size() && Whole(f));
        Stack.pop_back();
    }
    for (const ElementMatch& e : Out.Elements)
        if (e.Status == MatchStatus::Matched) ++Out.MatchedCount;
    return std::move(Out);
}

template <class List> void Matcher<List>::CloseTo(int64_t level) {
    while (!Stack.empty() && Stack.back().Level >= level) {
        const Frame f = Stack.back();
        Close(f, true);
        Stack.pop_back();
    }
}

// An element still open when the list ends is whole only when the scan read all of it.
template <class List> bool Matcher<List>::Whole(const Frame& f) const {
    if (Stats.Stop != Asn1Ber::StopReason::None) return false;
    const OutputList& r = L[size_t(f.Element)];
    if (r.Indefinite) return f.EndOfContentsSeen;
    return r.DatPos + r.DataLen <= Stats.InputDataLength;
}

template <class List> void Matcher<List>::Close(const Frame& f, bool whole) {
    if (f.Kind != FrameKind::Structure) return;
    ElementMatch& e = Out.Elements[size_t(f.Element)];
    const std::vector<Component>& comps = S.Types[size_t(f.Type)].Components;
    if (whole) {
        e.MissingFirst = uint32_t(Out.Missing.size());
        e.DefaultsFirst = uint32_t(Out.Defaults.size());
        for (size_t c = 0; c < comps.size(); ++c) {
            if (Seen[f.SeenAt + c] >= 0) continue;
            const ComponentRef ref{f.Type, int32_t(c)};
            if (comps[c].HasDefault)
                Out.Defaults.push_back(ref);
            else if (!comps[c].Optional && !comps[c].Extension)
                Out.Missing.push_back(ref);
        }
        e.MissingCount = uint16_t(Out.Missing.size() - e.MissingFirst);
        e.DefaultsCount = uint16_t(Out.Defaults.size() - e.DefaultsFirst);
    }
    Seen.resize(f.SeenAt);
}

// The first top-level element is the value of the root type; any after it is not.
template <class List> void Matcher<List>::PlaceTop(size_t i) {
    if (TopElements++ == 0 && Out.Root >= 0)
        Place(i, Out.Root, nullptr);
    else
        PlaceUniversal(i, MatchStatus::Unexpected, MatchStatus::Unexpected);
}

template <class List> void Matcher<List>::PlaceChild(Frame& parent, size_t i) {
    ElementMatch& e = Out.Elements[i];
    switch (parent.Kind) {
    case FrameKind::Universal:
        e.Item = parent.Items++;
        PlaceUniversal(i, parent.ChildStatus, parent.ChildStatus);
        return;
    case FrameKind::ListOf:
        e.Item = parent.Items++;
        Place(i, S.Types[size_t(parent.Type)].Target, &parent);
        return;
    case FrameKind::Wrapper:
        if (parent.Items++ > 0) {
            PlaceUniversal(i, MatchStatus::Unexpected, MatchStatus::Unexpected);
            return;
        }
        {
            const ElementMatch& wrapper = Out.Elements[size_t(parent.Element)];
            e.Field = wrapper.Field;
            e.Item = wrapper.Item;
            e.Inner = true;
        }
        Place(i, S.Types[size_t(parent.Type)].Target, &parent);
        return;
    case FrameKind::Structure:
        PlaceInStructure(parent, i);
        return;
    }
}

// A SEQUENCE takes the first component from the open one on whose tags fit, so absent
// OPTIONAL and DEFAULT components are passed by tag (a mandatory one passed is missing); a
// SET takes any component not yet filled.
template <class List> void Matcher<List>::PlaceInStructure(Frame& parent, size_t i) {
    const TypeNode& node = S.Types[size_t(parent.Type)];
    const bool inOrder = node.Kind == TypeKind::Sequence;
    const size_t n = node.Components.size();
    const OutputList& r = L[i];
    for (size_t c = inOrder ? size_t(parent.Next) : 0; c < n; ++c) {
        if (Seen[parent.SeenAt + c] >= 0 || !Fits(node.Components[c].Type, r)) continue;
        Seen[parent.SeenAt + c] = int32_t(i);
        if (inOrder) parent.Next = int32_t(c + 1);
        Out.Elements[i].Field = {parent.Type, int32_t(c)};
        const int type = node.Components[c].Type;
        Place(i, type, &parent); // may grow the stack: parent is not used after this
        return;
    }
    if (node.Extensible)
        PlaceUniversal(i, MatchStatus::Extension, MatchStatus::Extension);
    else
        PlaceUniversal(i, MatchStatus::Unexpected, MatchStatus::Unexpected);
}

template <class List> void Matcher<List>::Place(size_t i, int slot, const Frame* parent) {
    const OutputList& r = L[i];
    ElementMatch& e = Out.Elements[i];
    const size_t alternatives = Out.Alternatives.size();
    Fit fit;
    bool fits = Resolve(slot, r, fit);
    if (fits && S.Types[size_t(fit.Content)].Kind == TypeKind::OpenType &&
        S.Types[size_t(fit.Content)].TableIndex >= 0) {
        const int row = OpenTypeRow(fit.Content, parent);
        if (row < 0) {
            PlaceUniversal(i, MatchStatus::OpenTypeUnknown, MatchStatus::Matched);
            return;
        }
        fits = Resolve(row, r, fit);
    }
    if (!fits) {
        Out.Alternatives.resize(alternatives);
        PlaceUniversal(i, MatchStatus::Unexpected, MatchStatus::Unexpected);
        return;
    }
    e.Type = fit.Named;
    e.Status = MatchStatus::Matched;
    e.AltFirst = uint32_t(alternatives);
    e.AltCount = uint16_t(Out.Alternatives.size() - alternatives);
    const TypeNode& content = S.Types[size_t(fit.Content)];
    if (r.TagForm != 1) {
        NoteHolder(i, content, parent);
        return;
    }
    switch (content.Kind) {
    case TypeKind::Sequence:
    case TypeKind::Set:
        Push(i, FrameKind::Structure, fit.Content, MatchStatus::Matched);
        return;
    case TypeKind::SequenceOf:
    case TypeKind::SetOf:
        Push(i, FrameKind::ListOf, fit.Content, MatchStatus::Matched);
        return;
    case TypeKind::Tagged:
        Push(i, FrameKind::Wrapper, fit.Content, MatchStatus::Matched);
        return;
    default:
        Push(i, FrameKind::Universal, -1, MatchStatus::Matched);
        return;
    }
}

template <class List>
void Matcher<List>::PlaceUniversal(size_t i, MatchStatus status, MatchStatus childStatus) {
    ElementMatch& e = Out.Elements[i];
    e.Type = -1;
    e.Status = status;
    if (status == MatchStatus::Unexpected) ++Out.UnexpectedCount;
    if (L[i].TagForm == 1) Push(i, FrameKind::Universal, -1, childStatus);
}

template <class List>
void Matcher<List>::Push(size_t i, FrameKind kind, int type, MatchStatus childStatus) {
    Frame f;
    f.Element = int64_t(i);
    f.Level = L[i].Level;
    f.Type = type;
    f.Kind = kind;
    f.ChildStatus = childStatus;
    if (kind == FrameKind::Structure) {
        f.SeenAt = Seen.size();
        Seen.resize(Seen.size() + S.Types[size_t(type)].Components.size(), -1);
    }
    Stack.push_back(f);
}

template <class List> bool Matcher<List>::Fits(int type, const OutputList& r) {
    if (type < 0) return true;
    const auto [it, added] = Tags.try_emplace(type);
    if (added) it->second = S.OuterTagsOf(type);
    const OuterTags& tags = it->second;
    if (tags.Any) return true;
    const Tag tag{TagClass(r.TagClass), uint32_t(r.TagNumber)};
    for (const Tag& t : tags.Tags)
        if (t == tag) return true;
    return false;
}

// Takes the slot's CHOICE alternatives by the element's tag (recording each), checks the
// tag, then looks through implicit tags to the node the content is read by: an explicit
// Tagged node left there is the wrapper. Each loop is bounded by the number of types, so a
// CHOICE that holds itself untagged cannot hang it.
template <class List> bool Matcher<List>::Resolve(int slot, const OutputList& r, Fit& fit) {
    if (slot < 0) return false;
    int t = S.Resolve(slot);
    fit.Named = slot;
    for (size_t guard = 0; S.Types[size_t(t)].Kind == TypeKind::Choice; ++guard) {
        const std::vector<Component>& alts = S.Types[size_t(t)].Components;
        size_t a = 0;
        while (a < alts.size() && !Fits(alts[a].Type, r))
            ++a;
        if (a == alts.size() || guard > S.Types.size()) return false;
        Out.Alternatives.push_back({t, int32_t(a)});
        fit.Named = alts[a].Type;
        t = S.Resolve(alts[a].Type);
    }
    if (!Fits(t, r)) return false;
    for (size_t guard = 0; guard <= S.Types.size(); ++guard) {
        const TypeNode& node = S.Types[size_t(t)];
        if (node.Kind != TypeKind::Tagged || !node.Implicit || node.Target < 0) break;
        t = S.Resolve(node.Target);
    }
    fit.Content = t;
    return true;
}

// A primitive OCTET STRING or BIT STRING whose type names what it contains. An open type is
// resolved now, while the components beside the holder are at hand.
template <class List>
void Matcher<List>::NoteHolder(size_t i, const TypeNode& content, const Frame* parent) {
    if (content.Kind != TypeKind::Universal || content.Target < 0) return;
    if (content.Keyword != "OCTET STRING" && content.Keyword != "BIT STRING") return;
    int inner = content.Target;
    const TypeNode& target = S.Types[size_t(S.Resolve(inner))];
    if (target.Kind == TypeKind::OpenType && target.TableIndex >= 0)
        inner = OpenTypeRow(S.Resolve(inner), parent);
    if (inner >= 0) Out.Holders.push_back({int64_t(i), inner});
}

// The table's type for the identifier that the open type's IdPath names: the value of a
// component already matched in an enclosing SEQUENCE or SET (`@.id` the innermost, `@..id`
// one further out, `@id` the nearest that has such a component), and for `@a.b` the
// component b inside the value of a, and so on. -1: no such value, or the table has no type
// for it.
template <class List> int Matcher<List>::OpenTypeRow(int openType, const Frame* parent) const {
    const TypeNode& node = S.Types[size_t(openType)];
    if (!parent || node.IdPath.Names.empty() || size_t(node.TableIndex) >= S.Tables.size())
        return -1;
    const std::vector<std::string>& names = node.IdPath.Names;
    int structures = 0;
    for (size_t k = Stack.size(); k-- > 0;) {
        const Frame& f = Stack[k];
        if (f.Kind != FrameKind::Structure) continue;
        ++structures;
        if (node.IdPath.Up > 0 && structures != node.IdPath.Up) continue;
        const std::vector<Component>& comps = S.Types[size_t(f.Type)].Components;
        for (size_t c = 0; c < comps.size(); ++c) {
            if (comps[c].Name != names[0]) continue;
            int64_t element = Seen[f.SeenAt + c];
            for (size_t n = 1; n < names.size() && element >= 0; ++n)
                element = ComponentInside(element, names[n]);
            if (element < 0) return -1;
            const std::string id = IdentifierText(L[size_t(InsideWrapper(element))]);
            for (const TableRow& row : S.Tables[size_t(node.TableIndex)].Rows)
                if (!id.empty() && row.Id == id) return row.Type;
            return -1;
        }
        if (node.IdPath.Up > 0) return -1;
    }
    return -1;
}

// The element that fills the component name inside the (closed) element, or -1. Only its
// first records are looked at: an identifier stands near the start of its SEQUENCE, and a
// bound per look keeps a value with many such references linear.
template <class List>
int64_t Matcher<List>::ComponentInside(int64_t element, std::string_view name) const {
    constexpr int64_t MostLooked = 256;
    const int64_t level = L[size_t(element)].Level;
    const int64_t end = std::min<int64_t>(int64_t(Out.Elements.size()), element + 1 + MostLooked);
    for (int64_t i = element + 1; i < end && L[size_t(i)].Level > level; ++i) {
        const ElementMatch& e = Out.Elements[size_t(i)];
        if (e.Parent == element && !e.Inner && ComponentName(S, e.Field) == name) return i;
    }
    return -1;
}

// The element inside an EXPLICIT wrapper (the identifier itself), else the element.
template <class List> int64_t Matcher<List>::InsideWrapper(int64_t element) const {
    const size_t next = size_t(element) + 1;
    if (L[size_t(element)].TagForm == 1 && next < Out.Elements.size() &&
        Out.Elements[next].Parent == element && Out.Elements[next].Inner)
        return int64_t(next);
    return element;
}

template <class List>
std::vector<TypeFit> RankListTypes(const Schema& schema, const std::vector<int>& candidates,
                                   const List& list, const Asn1Ber::DecoderStatistics& stats,
                                   size_t budget) {
    std::vector<TypeFit> fits;
    if (list.empty() || list[0].IsEndOfContents()) return fits;
    int64_t considered = 0;
    for (size_t i = 0; i < std::min(budget, list.size()); ++i)
        considered += list[i].IsEndOfContents() ? 0 : 1;
    typename Matcher<List>::TagCache tags;
    for (int type : candidates) {
        if (type < 0 || size_t(type) >= schema.Types.size()) continue;
        // The first element alone tells a candidate that does not fit it, without the walk
        // over the budget.
        if (Matcher(schema, list, stats, tags).Run(type, 1).Elements[0].Status !=
            MatchStatus::Matched)
            continue;
        MatchResult m = Matcher(schema, list, stats, tags).Run(type, budget);
        if (m.Elements[0].Status != MatchStatus::Matched) continue;
        TypeFit fit;
        fit.Type = type;
        fit.Considered = considered;
        fit.Matched = m.MatchedCount;
        fit.Unexpected = m.UnexpectedCount;
        fit.Missing = int64_t(m.Missing.size());
        fit.Score = double(fit.Matched - fit.Unexpected - fit.Missing) /
                    double(std::max<int64_t>(considered, 1));
        fits.push_back(fit);
    }
    std::stable_sort(fits.begin(), fits.end(),
                     [](const TypeFit& a, const TypeFit& b) { return a.Score > b.Score; });
    return fits;
}

} // namespace

MatchResult MatchElements(const Schema& schema, int root,
                          const std::vector<Asn1Ber::OutputList>& list,
                          const Asn1Ber::DecoderStatistics& stats) {
    return Matcher(schema, list, stats).Run(root, list.size());
}

MatchResult MatchElements(const Schema& schema, int root, const Asn1Ber::PackedList& list,
                          const Asn1Ber::DecoderStatistics& stats) {
    return Matcher(schema, list, stats).Run(root, list.size());
}

std::vector<TypeFit> RankTypes(const Schema& schema, const std::vector<int>& candidates,
                               const std::vector<Asn1Ber::OutputList>& list,
                               const Asn1Ber::DecoderStatistics& stats, size_t budget) {
    return RankListTypes(schema, candidates, list, stats, budget);
}

std::vector<TypeFit> RankTypes(const Schema& schema, const std::vector<int>& candidates,
                               const Asn1Ber::PackedList& list,
                               const Asn1Ber::DecoderStatistics& stats, size_t budget) {
    return RankListTypes(schema, candidates, list, stats, budget);
}

} // namespace Asn1Schema
