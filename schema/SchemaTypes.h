// The linked set of ASN.1 types: one vector of type nodes addressed by index. A recursive type
// is only an index back into the vector, so the whole set is freed at once and walking it
// never follows pointers that could dangle.
//
// What a matcher reads: every tag is final (module defaults and automatic tags applied), so a
// Tagged node with Implicit replaces the outer tag of its Target, one without wraps a
// constructed element holding the Target; COMPONENTS OF is already expanded; a Reference is
// followed with Schema::Resolve; OuterTagsOf says which tags may start a value, for OPTIONAL
// components and CHOICE alternatives. Any, OpenType without a table and Undefined match any
// element.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Asn1Schema {

enum class TagClass { Universal, Application, Context, Private };

struct Tag {
    TagClass Class = TagClass::Universal;
    uint32_t Number = 0;
    bool operator==(const Tag&) const = default;
};

enum class TypeKind {
    Universal,  // a built-in type with its universal tag (INTEGER, UTF8String, ...)
    Sequence,   // components in order
    Set,        // components in any order
    Choice,     // one of the components (its alternatives)
    SequenceOf, // Target: the element type
    SetOf,      // Target: the element type
    Tagged,     // Target: the inner type; TypeTag and Implicit say how it is tagged
    Reference,  // Target: the referenced type (a type assignment or an expanded instance)
    Any,        // ANY, ANY DEFINED BY (DefinedBy) or a value nobody can tell the type of
    OpenType,   // CLASS.&Type: Table maps identifier values to types, IdPath names the
                // component that holds the identifier; Table -1: matched like ANY
    Undefined,  // a name no module defines: matched like ANY, shown as "Name (undefined)"
};

struct Component {
    std::string Name;
    int Type = -1;
    bool Optional = false; // may be absent: OPTIONAL, or DEFAULT (then HasDefault too)
    bool HasDefault = false;
    std::string DefaultValue; // the value as written, tokens joined by blanks
    bool Extension = false;   // an extension addition (after `...`, inside `[[ ]]`)
};

// A named number of INTEGER, a named bit of BIT STRING or an item of ENUMERATED.
struct NamedNumber {
    std::string Name;
    int64_t Value = 0;
    bool Extension = false; // an ENUMERATED item after `...`
};

// A reference from an open type to the component that holds its identifier: `@a.b` counts
// from the outermost type that holds the open type (Up 0), `@.a` from the innermost SEQUENCE
// or SET (Up 1), `@..a` one further out (Up 2).
struct ComponentPath {
    int Up = 0;
    std::vector<std::string> Names;
};

struct TableRow {
    std::string Id; // an object identifier as dotted numbers ("1.2.840.113549.1.1.1") or an
                    // integer in decimal
    int Type = -1;  // -1: the object has no setting for the field (the value is absent)
};

// The types of an object set's open type field, keyed by the identifier field's value.
struct Table {
    std::string Name; // the object set ("ExtensionSet"), for messages
    std::vector<TableRow> Rows;
};

struct TypeNode {
    TypeKind Kind = TypeKind::Undefined;
    std::string Name;    // a type assignment's name, a reference's target name
    std::string Keyword; // Universal: "INTEGER", "OCTET STRING", "UTF8String", ...
    std::string Module;  // the module the type was written in
    std::string File;
    int Line = 0;
    int Column = 0;

    Tag TypeTag;           // Universal: its universal tag; Tagged: the tag written
    bool Implicit = false; // Tagged: the tag replaces the inner type's outer tag
    int Target = -1;       // see TypeKind; for an OCTET or BIT STRING, the CONTAINING type or -1
    std::string ItemName;  // SEQUENCE OF item Type: "item"

    std::vector<Component> Components; // Sequence, Set, Choice
    bool Extensible = false;           // an extension marker `...` in the components or items
    std::vector<NamedNumber> Named;    // INTEGER, BIT STRING, ENUMERATED

    std::string DefinedBy;  // ANY DEFINED BY: the component that holds the identifier
    int TableIndex = -1;    // OpenType
    ComponentPath IdPath;   // OpenType
    std::string ClassField; // OpenType: "EXTENSION.&ExtnType", for display
};

enum class Severity { Error, Warning };

struct Diagnostic {
    Severity Level = Severity::Error;
    std::string File;
    int Line = 0;
    int Column = 0;
    std::string Message;
    // "file:line:column: message", warnings with "warning: " before the message.
    std::string ToString() const;
};

// The outer tags a value of a type may start with: one for most types, the alternatives'
// tags for an untagged CHOICE, none but Any for ANY, open types and undefined references.
struct OuterTags {
    std::vector<Tag> Tags;
    bool Any = false;
};

struct ModuleInfo {
    std::string Name;
    std::string File;
    std::vector<std::string> TypeNames; // its type assignments in the order written
};

class Schema {
public:
    std::vector<TypeNode> Types;
    std::vector<Table> Tables;
    std::vector<ModuleInfo> Modules;
    std::vector<Diagnostic> Diagnostics;

    // A top-level type by "Type" (the first module that defines it) or "Module.Type"; -1 when
    // there is none.
    int Find(std::string_view name) const;
    // The node behind references: follows Reference nodes to the first other kind (a cycle
    // of references ends at the node where it closes).
    int Resolve(int type) const;
    OuterTags OuterTagsOf(int type) const;
    // The top-level types of the modules that no other type refers to, in module order: the
    // candidates for the outermost type of a PDU.
    std::vector<int> Unreferenced() const;
    bool HasErrors() const;

    // Top-level type index by module and name, filled by the linker.
    struct Entry {
        std::string Module, Name;
        int Type = -1;
    };
    std::vector<Entry> TopLevel;
};

} // namespace Asn1Schema
