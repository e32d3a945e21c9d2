/*
 * Turns type nodes back into one line of ASN.1-like text by recursion. Inline picks the form by
 * the node's kind and calls itself for the types inside, with Components and NamedList writing the
 * braces of structured types and of named values. Recursion normally ends at a reference, which
 * gives just its target's name, so a type that contains itself by name still has finite text. The
 * depth passed down catches the remaining cycles.
 */
#include "SchemaDescribe.h"

namespace Asn1Schema {

namespace {

// Inline types nest no deeper than the parser allows; the cap only guards a selection type
// that selects itself.
constexpr int MaxDepth = 64;

std::string Inline(const Schema& s, int type, int depth);

// The "..." goes before the first extension item of an enumeration: `a` and `b` with `c` as
// extension give " { a(0), b(1), ..., c(2) }".
std::string NamedList(const std::vector<NamedNumber>& named, bool enumerated, bool extensible) {
    std::string out = " { ";
    bool extension = false;
    for (size_t i = 0; i < named.size(); ++i) {
        if (i > 0) out += ", ";
        if (enumerated && named[i].Extension && !extension) {
            out += "..., ";
            extension = true;
        }
        out += named[i].Name + "(" + std::to_string(named[i].Value) + ")";
    }
    // An extensible list in which no marker was written gets it at the end.
    if (extensible && !extension) out += ", ...";
    return out + " }";
}

std::string Components(const Schema& s, const TypeNode& n, int depth) {
    if (n.Components.empty()) return n.Extensible ? " { ... }" : " {}";
    std::string out = " { ";
    bool inExtension = false, marked = false;
    for (size_t i = 0; i < n.Components.size(); ++i) {
        const Component& c = n.Components[i];
        if (i > 0) out += ", ";
        // A marker is written at each change between root and extension, so root `a`, extension
        // `b`, root `c` reads "a, ..., b, ..., c", each with its type.
        if (c.Extension != inExtension) {
            out += "..., ";
            inExtension = c.Extension;
            marked = true;
        }
        out += c.Name + " " + Inline(s, c.Type, depth + 1);
        // DEFAULT takes the place of OPTIONAL when both flags are set.
        if (c.HasDefault)
            out += " DEFAULT " + c.DefaultValue;
        else if (c.Optional)
            out += " OPTIONAL";
    }
    // Extensible, but no component lies in an extension: the marker would otherwise be lost.
    if (n.Extensible && !marked) out += ", ...";
    return out + " }";
}

// An index out of range, such as a Target of -1, gives "?", so callers here pass targets on
// unchecked.
std::string Inline(const Schema& s, int type, int depth) {
    if (type < 0 || size_t(type) >= s.Types.size()) return "?";
    if (depth > MaxDepth) return "...";
    const TypeNode& n = s.Types[size_t(type)];
    switch (n.Kind) {
    case TypeKind::Universal: {
        std::string out = n.Keyword;
        if (!n.Named.empty()) out += NamedList(n.Named, n.Keyword == "ENUMERATED", n.Extensible);
        // On a universal node Target is the type held in its contents, not a type it stands for.
        if (n.Target >= 0) out += " (CONTAINING " + Inline(s, n.Target, depth + 1) + ")";
        return out;
    }
    case TypeKind::Sequence:
        return "SEQUENCE" + Components(s, n, depth);
    case TypeKind::Set:
        return "SET" + Components(s, n, depth);
    case TypeKind::Choice:
        return "CHOICE" + Components(s, n, depth);
    case TypeKind::SequenceOf:
    case TypeKind::SetOf:
        return std::string(n.Kind == TypeKind::SequenceOf ? "SEQUENCE OF " : "SET OF ") +
               (n.ItemName.empty() ? "" : n.ItemName + " ") + Inline(s, n.Target, depth + 1);
    case TypeKind::Tagged:
        return TagText(n.TypeTag) + (n.Implicit ? " IMPLICIT " : " EXPLICIT ") +
               Inline(s, n.Target, depth + 1);
    case TypeKind::Reference: {
        if (n.Target < 0) return n.Name + " (undefined)";
        const TypeNode& t = s.Types[size_t(n.Target)];
        // Only a defined target with a name can be shown by that name; the others are written out
        // in place.
        if (t.Kind == TypeKind::Undefined || t.Name.empty()) return Inline(s, n.Target, depth + 1);
        return t.Name;
    }
    case TypeKind::Any:
        return n.DefinedBy.empty() ? "ANY" : "ANY DEFINED BY " + n.DefinedBy;
    case TypeKind::OpenType: {
        if (n.TableIndex < 0) return n.ClassField;
        // One dot for each level up, then the names joined by dots: Up 1 with `a` and `b` gives
        // "@.a.b", Up 0 gives "@a.b".
        std::string path = "@";
        for (int i = 0; i < n.IdPath.Up; ++i)
            path += ".";
        for (size_t i = 0; i < n.IdPath.Names.size(); ++i)
            path += (i > 0 ? "." : "") + n.IdPath.Names[i];
        return n.ClassField + "({" + s.Tables[size_t(n.TableIndex)].Name + "}{" + path + "})";
    }
    case TypeKind::Undefined:
        return n.Name + " (undefined)";
    }
    return "?";
}

} // namespace

std::string Describe(const Schema& schema, int type) {
    return Inline(schema, type, 0);
}

std::string DescribeTable(const Schema& schema, int table) {
    if (table < 0 || size_t(table) >= schema.Tables.size()) return "(no table)";
    std::string out;
    for (const TableRow& row : schema.Tables[size_t(table)].Rows) {
        if (!out.empty()) out += ", ";
        out += row.Id + ": " + (row.Type < 0 ? "(absent)" : Describe(schema, row.Type));
    }
    return out;
}

// A class other than the three named here adds no word, so the number stands alone in the
// brackets.
std::string TagText(const Tag& tag) {
    const char* cls = tag.Class == TagClass::Universal     ? "UNIVERSAL "
                      : tag.Class == TagClass::Application ? "APPLICATION "
                      : tag.Class == TagClass::Private     ? "PRIVATE "
                                                           : "";
    std::string out = "[";
    out += cls;
    out += std::to_string(tag.Number);
    out += ']';
    return out;
}

} // namespace Asn1Schema
