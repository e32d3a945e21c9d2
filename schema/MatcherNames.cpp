// What a match table says of one element, as text: its path, its type's name, the names of
// its value.
#include "Matcher.h"

#include "Readable.h"

#include <algorithm>

namespace Asn1Schema {

const char* MatchStatusText(MatchStatus status) {
    switch (status) {
    case MatchStatus::None:
        return "";
    case MatchStatus::Matched:
        return "matched";
    case MatchStatus::Unexpected:
        return "unexpected";
    case MatchStatus::Extension:
        return "extension";
    case MatchStatus::OpenTypeUnknown:
        return "openTypeUnknown";
    case MatchStatus::Stopped:
        return "stopped";
    }
    return "";
}

// The view points into the schema's own name, so it must not outlive the schema; an invalid
// reference gives an empty view.
std::string_view ComponentName(const Schema& schema, ComponentRef ref) {
    if (!ref.Valid()) return {};
    return schema.Types[size_t(ref.Owner)].Components[size_t(ref.Index)].Name;
}

// The component's name wins over the list index, and the alternatives taken follow, joined by " /
// ": field `a` with alternatives `b` and `c` gives "a / b / c", item 2 with none gives "[2]".
std::string FieldLabel(const Schema& schema, const MatchResult& result, const ElementMatch& m) {
    std::string label;
    if (m.Field.Valid())
        label = ComponentName(schema, m.Field);
    else if (m.Item >= 0)
        label = "[" + std::to_string(m.Item) + "]";
    for (uint32_t i = 0; i < m.AltCount; ++i) {
        const std::string_view alt = ComponentName(schema, result.Alternatives[m.AltFirst + i]);
        // An alternative named like the whole label so far would only repeat it, as when field and
        // alternative are both `a`.
        if (alt == label) continue;
        if (!label.empty()) label += " / ";
        label += alt;
    }
    return label;
}

// Empty for an element the types did not place. Otherwise the field label comes first, then the
// type name, with a blank between them only when both are there.
std::string DumpLabel(const Schema& schema, const MatchResult& result, const ElementMatch& m,
                      const Asn1Ber::OutputList& record) {
    if (!PlacedByType(m.Status)) return {};
    std::string label = FieldLabel(schema, result, m);
    const std::string type = TypeName(schema, m.Type);
    // Only class 0, the universal one, has a standard name. For other classes this stays empty, so
    // a type name that is not empty is kept.
    const std::string_view x680 =
        record.TagClass == 0 ? Asn1Ber::X680TypeName(record.TagNumber) : "";
    if (!type.empty() && type != x680) label += (label.empty() ? "" : " ") + type;
    return label;
}

namespace {

// The part of the path one element adds, without the leading '.'.
void AppendSegment(const Schema& schema, const MatchResult& match, const ElementMatch& e,
                   std::string& out) {
    // An Inner element adds neither name nor index, only the alternatives chosen at it.
    if (!e.Inner) {
        if (e.Field.Valid()) out.append(".").append(ComponentName(schema, e.Field));
        if (e.Item >= 0) out.append("[").append(std::to_string(e.Item)).append("]");
    }
    for (uint32_t a = 0; a < e.AltCount; ++a)
        out.append(".").append(ComponentName(schema, match.Alternatives[e.AltFirst + a]));
}

} // namespace

// Climbs the Parent links to the element whose parent is negative, then joins the segments from
// the outermost down: ".c[1]", ".b" and "" collected on the way up become "b.c[1]".
std::string ElementPath(const Schema& schema, const MatchResult& match, size_t element) {
    std::vector<std::string> segments;
    for (int64_t i = int64_t(element); i >= 0; i = match.Elements[size_t(i)].Parent) {
        std::string segment;
        AppendSegment(schema, match, match.Elements[size_t(i)], segment);
        segments.push_back(std::move(segment));
    }
    std::string path;
    for (size_t k = segments.size(); k-- > 0;)
        path += segments[k];
    // A path that begins with an index, like "[0].a", has no dot to drop.
    if (!path.empty() && path[0] == '.') path.erase(0, 1);
    return path;
}

// Raw is first cut to the length stored for the element now on top, which removes what an earlier
// sibling had appended. The new length is stored so that the next Push can do the same.
void PathCursor::Push(size_t element) {
    Raw.resize(Stack.empty() ? 0 : Stack.back().Length);
    AppendSegment(S, M, M.Elements[element], Raw);
    Stack.push_back({int64_t(element), Raw.size()});
}

// Gives the same text as ElementPath but keeps the ancestors between calls, so an element asked
// for after its parent costs one segment instead of a whole climb. The view points into Raw and
// holds only until the next call.
std::string_view PathCursor::Path(size_t element) {
    const int64_t parent = M.Elements[element].Parent;
    // Drops earlier siblings and all below them until the parent is on top. For an element without
    // a parent this empties the stack.
    while (!Stack.empty() && Stack.back().Element != parent)
        Stack.pop_back();
    if (Stack.empty() && parent >= 0) {
        // Not after its parent: the ancestors are put back, outermost first.
        std::vector<int64_t> chain;
        for (int64_t i = parent; i >= 0; i = M.Elements[size_t(i)].Parent)
            chain.push_back(i);
        for (size_t k = chain.size(); k-- > 0;)
            Push(size_t(chain[k]));
    }
    Push(element);
    std::string_view path = Raw;
    if (!path.empty() && path[0] == '.') path.remove_prefix(1);
    return path;
}

// The first name found wins. A nameless tagged node is passed through to the type it tags, so a
// nameless [0] around a type named `Foo` gives "Foo".
std::string TypeName(const Schema& schema, int type) {
    // The guard ends a cycle of nameless tagged nodes, which then gives an empty name, as a
    // negative type does.
    for (size_t guard = 0; type >= 0 && guard <= schema.Types.size(); ++guard) {
        const TypeNode& node = schema.Types[size_t(type)];
        if (!node.Name.empty()) return node.Name;
        if (node.Kind == TypeKind::Tagged) {
            type = node.Target;
            continue;
        }
        if (!node.Keyword.empty()) return node.Keyword;
        switch (node.Kind) {
        case TypeKind::Sequence:
            return "SEQUENCE";
        case TypeKind::Set:
            return "SET";
        case TypeKind::Choice:
            return "CHOICE";
        case TypeKind::SequenceOf:
            return "SEQUENCE OF";
        case TypeKind::SetOf:
            return "SET OF";
        case TypeKind::OpenType:
            return node.ClassField;
        default:
            return "ANY";
        }
    }
    return {};
}

namespace {

// A character that is no hex digit counts as 0.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The caller must make sure that octet i exists: there is no range check here.
int Octet(std::string_view hex, size_t i) {
    return HexValue(hex[2 * i]) << 4 | HexValue(hex[2 * i + 1]);
}

// A two's complement content of 1 to 8 octets.
bool SmallInteger(std::string_view hex, int64_t& value) {
    const size_t n = hex.size() / 2;
    if (n == 0 || n > 8) return false;
    // Starting from all ones when the sign bit is set extends the sign: "FF" becomes -1, while
    // "0080" starts from zero and becomes 128. Unsigned arithmetic keeps the shifts well defined.
    uint64_t v = Octet(hex, 0) & 0x80 ? ~uint64_t(0) : 0;
    for (size_t i = 0; i < n; ++i)
        v = v << 8 | uint64_t(Octet(hex, i));
    value = int64_t(v);
    return true;
}

// The first octet counts the unused bits at the end. In "0560" it is 5, which leaves 8 - 5 = 3
// bits; 0x60 has bits 1 and 2 set, so the names for 1 and 2 come out.
void NamedBits(const TypeNode& node, std::string_view hex, std::vector<std::string_view>& out) {
    const size_t n = hex.size() / 2;
    if (n < 2) return;
    const int64_t bits = int64_t(n - 1) * 8 - (Octet(hex, 0) & 7);
    std::vector<const NamedNumber*> set;
    for (const NamedNumber& named : node.Named) {
        const int64_t bit = named.Value;
        if (bit < 0 || bit >= bits) continue;
        // Bit 0 is the highest bit of the octet after the count. Bit 9 is in octet 1 + 9 / 8 = 2,
        // under the mask 0x80 >> 1 = 0x40.
        if (Octet(hex, size_t(1 + bit / 8)) & (0x80 >> (bit % 8))) set.push_back(&named);
    }
    // Names come out in bit order, whatever the order in the schema; names that share a bit keep
    // their schema order.
    std::stable_sort(set.begin(), set.end(), [](const NamedNumber* a, const NamedNumber* b) {
        return a->Value < b->Value;
    });
    for (const NamedNumber* named : set)
        out.push_back(named->Name);
}

} // namespace

// Gives names for primitive records only. A BIT STRING can give several, other types at most one;
// the views point into the schema.
std::vector<std::string_view> ValueNames(const Schema& schema, const ElementMatch& match,
                                         const Asn1Ber::OutputList& record) {
    std::vector<std::string_view> names;
    if (match.Type < 0 || record.TagForm != 0 || record.IsEndOfContents()) return names;
    int t = schema.Resolve(match.Type);
    // The tagged type may again be a reference or a tagged node, so each step resolves anew. The
    // guard bounds a cycle.
    for (size_t guard = 0; guard <= schema.Types.size(); ++guard) {
        const TypeNode& node = schema.Types[size_t(t)];
        if (node.Kind != TypeKind::Tagged || node.Target < 0) break;
        t = schema.Resolve(node.Target);
    }
    const TypeNode& node = schema.Types[size_t(t)];
    if (node.Kind != TypeKind::Universal || node.Named.empty()) return names;
    if (node.Keyword == "BIT STRING") {
        NamedBits(node, record.Data, names);
        return names;
    }
    int64_t value = 0;
    // Empty content or more than 8 octets gives no name.
    if (!SmallInteger(record.Data, value)) return names;
    for (const NamedNumber& named : node.Named)
        if (named.Value == value) {
            // Of several names with the same value the first in the schema is taken.
            names.push_back(named.Name);
            break;
        }
    return names;
}

} // namespace Asn1Schema
