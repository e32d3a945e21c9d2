// The syntax tree of one module text, as the parser reads it: types as nodes in one vector
// addressed by index, with the line and column each starts at. Values, objects and object
// sets stay token ranges until the linker knows what they mean (the notation of an object
// depends on its class's WITH SYNTAX, which may come later in the text or another module).
#pragma once

#include "SchemaLexer.h"
#include "SchemaTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Asn1Schema::Syntax {

struct Pos {
    int Line = 0, Column = 0;
};

// Tokens [First, Last) of the file's token vector.
struct Range {
    size_t First = 0, Last = 0;
    bool Empty() const { return First >= Last; }
};

enum class Kind {
    Builtin, // Name: the keyword; Inner: the CONTAINING type or -1
    Sequence,
    Set,
    Choice,
    SequenceOf, // Inner: the element type, ItemName
    SetOf,
    Tagged,     // Inner, Tag, Mode
    Reference,  // Module.Name with Actuals
    Any,        // DefinedBy
    ClassField, // Name: the class, Field: "&Type", TableSet and AtPath from the constraint
    Selection,  // Name: the alternative, Inner: the CHOICE
};

enum class TagMode { Default, Implicit, Explicit };

struct NamedItem {
    std::string Name;
    Range Value; // empty: an ENUMERATED item without a number
    bool Extension = false;
    Pos At;
};

struct Component {
    enum class Kind { Named, ComponentsOf };
    Kind What = Kind::Named;
    std::string Name;
    int Type = -1;
    bool Optional = false;
    Range Default; // non-empty: DEFAULT and its value
    bool Extension = false;
    bool SecondRoot = false; // a root component after the second `...`
    Pos At;
};

struct Actual {
    int Type = -1; // a type (or a class or object set written as a name)
    Range Tokens;  // otherwise: a value, or an object set in braces
};

struct Type {
    Kind What = Kind::Builtin;
    Pos At;
    std::string Name;
    std::string Module;
    std::string Field;
    int Inner = -1;
    std::string ItemName;
    Asn1Schema::Tag TypeTag;
    Range TagNumber; // a tag number written as a value reference
    TagMode Mode = TagMode::Default;
    std::vector<Component> Components;
    bool Extensible = false;
    std::vector<NamedItem> Named;
    std::vector<Actual> Actuals;
    std::string DefinedBy;
    Range TableSet;     // {Set} of a table constraint, braces included
    std::string AtPath; // "@.algorithm" as written, empty when none
};

// A parameter of a parameterised assignment: `Governor : Name` or `Name`.
struct Parameter {
    std::string Name;
    bool HasGovernor = false;
};

// One field of a CLASS: `&id OBJECT IDENTIFIER UNIQUE`, `&Type OPTIONAL`.
struct ClassFieldDecl {
    std::string Name;
    bool TypeField = false; // &Type: a type is its setting
    bool SetField = false;  // &Values Type, &Objects CLASS: a set is its setting
    int Type = -1;          // a fixed-type value field's type
    bool Unique = false;
    bool Optional = false;
    Pos At;
};

// One item of WITH SYNTAX: a literal word, a field, or an optional group `[ ... ]` whose
// items follow it up to GroupEnd.
struct SyntaxItem {
    enum class Kind { Literal, Field, Group };
    Kind What = Kind::Literal;
    std::string Text;
    size_t GroupEnd = 0; // Group: index one past its last item
};

struct ClassDef {
    std::vector<ClassFieldDecl> Fields;
    bool HasSyntax = false;
    std::vector<SyntaxItem> Syntax;
};

struct Assignment {
    enum class Kind {
        Type,     // Name ::= Type
        Value,    // name Governor ::= value (a value, or an object when Governor is a class)
        Governed, // Name Governor ::= { ... } (an object set, or a value set)
        Class,    // NAME ::= CLASS { ... }
    };
    Kind What = Kind::Type;
    std::string Name;
    Pos At;
    std::vector<Parameter> Parameters;
    int Type = -1; // Type: the type; Value, Governed: the governor
    Range Body;    // Value, Governed: the value or braces
    ClassDef Class;
};

struct Import {
    std::string Symbol;
    std::string Module;
    Pos At;
};

struct Module {
    std::string Name;
    Pos At;
    enum class Tagging { Explicit, Implicit, Automatic };
    Tagging Default = Tagging::Explicit;
    bool ExtensibilityImplied = false;
    std::vector<Import> Imports;
    std::vector<Assignment> Assignments;
};

// A parsed text: its tokens, types and modules. The text is kept for token texts.
struct File {
    std::string Name;
    std::string Text;
    std::vector<Token> Tokens;
    std::vector<Type> Types;
    std::vector<Module> Modules;
    std::vector<Diagnostic> Diagnostics;

    std::string_view TextOf(size_t token) const { return TokenText(Text, Tokens[token]); }
    Pos PosOf(size_t token) const { return {Tokens[token].Line, Tokens[token].Column}; }
};

} // namespace Asn1Schema::Syntax
