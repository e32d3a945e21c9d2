// The type grammar of the parser: built-in types, tags, SEQUENCE, SET, CHOICE and their
// components, named numbers, references with actual parameters, and constraints.
#include "SchemaParserCore.h"

namespace Asn1Schema::ParserCore {

// Each type inside another is read through here, so Nest counts the depth of the whole recursion.
// The result is an index into f_.Types and stays good when that list grows; a reference from T may
// not, and has to be fetched again after a nested call.
int Parser::Type() {
    Nest nest(*this);
    const Pos at = Here();
    int type;
    if (Is("[")) {
        type = Tagged();
    } else {
        const size_t word = pos_;
        if (Kind(pos_) != TokenKind::Word) Fail(pos_, "expected a type, found " + Found());
        type = Builtin();
        // Builtin gives -1 without moving pos_, so Defined reads the same word again.
        if (type < 0) type = Defined(word);
        T(type).At = at;
    }
    // Several constraints may follow, as in `INTEGER (0..9) (1 | 3)`. In `SEQUENCE OF INTEGER
    // (0..9)` the nested call has already taken the constraint, so it belongs to the element.
    while (Is("("))
        Constraint(type);
    return type;
}

// Reads `[APPLICATION 3] IMPLICIT T`. The tag node is appended before the type it wraps, while
// InstanceOf builds from the inside out, so the order of indexes says nothing about nesting.
int Parser::Tagged() {
    const int type = NewType(Syntax::Kind::Tagged, Here());
    ++pos_;
    TagClass cls = TagClass::Context;
    if (Is("UNIVERSAL"))
        cls = TagClass::Universal;
    else if (Is("APPLICATION"))
        cls = TagClass::Application;
    else if (Is("PRIVATE"))
        cls = TagClass::Private;
    // Context is what a tag without a class word gets, so in that case there is no word to pass
    // over.
    if (cls != TagClass::Context) ++pos_;
    T(type).TypeTag.Class = cls;
    if (Kind(pos_) == TokenKind::Number) {
        const std::string_view digits = Text(pos_);
        uint64_t n = 0;
        for (char c : digits) {
            n = n * 10 + uint64_t(c - '0');
            // Tested after each digit: n is at most 0xFFFFFFFF before a step, and ten times that
            // plus 9 fits 64 bits, however long the number is. 4294967295 passes, 4294967296
            // fails.
            if (n > 0xFFFFFFFFu) Fail(pos_, "tag number too large");
        }
        T(type).TypeTag.Number = uint32_t(n);
        ++pos_;
    } else if (Kind(pos_) == TokenKind::Word && IsLowerStart(Text(pos_))) {
        // A tag number given by name, as in `[my-tag]`, is kept as its token and not resolved
        // here.
        T(type).TagNumber = {pos_, pos_ + 1};
        ++pos_;
    } else {
        Fail(pos_, "expected a tag number, found " + Found());
    }
    Expect("]", "after the tag number");
    if (Is("IMPLICIT") || Is("EXPLICIT")) {
        T(type).Mode = Is("IMPLICIT") ? TagMode::Implicit : TagMode::Explicit;
        ++pos_;
    }
    // Type can grow f_.Types, so its result is held in a local before T(type) is looked up.
    const int inner = Type();
    T(type).Inner = inner;
    return type;
}

// A built-in type at pos_, or -1 when the word names none.
int Parser::Builtin() {
    // Stays the first word after `simple` has moved pos_, which the tests for INTEGER and
    // ENUMERATED below rely on.
    const std::string_view w = Text(pos_);
    const Pos at = Here();
    // `words` is the number of tokens the name takes, passed over once the node is made.
    auto simple = [&](std::string_view name, uint32_t tag, size_t words) {
        const int t = NewType(Syntax::Kind::Builtin, at);
        T(t).Name = name;
        T(t).TypeTag = {TagClass::Universal, tag};
        pos_ += words;
        return t;
    };
    if (w == "ANY") return Any();
    if (w == "SEQUENCE" || w == "SET") return Structured(w == "SEQUENCE");
    if (w == "CHOICE") {
        const int t = NewType(Syntax::Kind::Choice, at);
        ++pos_;
        Components(t, true);
        return t;
    }
    // A two-word name counts when its second word is there. A lone BIT is not in the table below
    // either and gives -1, so Type reads it as a reference.
    if (w == "BIT" && Is(pos_ + 1, "STRING")) {
        const int t = simple("BIT STRING", 3, 2);
        if (Is("{")) T(t).Named = NamedItems(false);
        return t;
    }
    if (w == "OCTET" && Is(pos_ + 1, "STRING")) return simple("OCTET STRING", 4, 2);
    if (w == "OBJECT" && Is(pos_ + 1, "IDENTIFIER")) return simple("OBJECT IDENTIFIER", 6, 2);
    if (w == "EMBEDDED" && Is(pos_ + 1, "PDV")) return simple("EMBEDDED PDV", 11, 2);
    if (w == "CHARACTER" && Is(pos_ + 1, "STRING")) return simple("CHARACTER STRING", 29, 2);
    if (w == "INSTANCE" && Is(pos_ + 1, "OF")) return InstanceOf(at);
    for (const Universal& u : OneWordTypes) {
        // ANY was handled above together with its DEFINED BY; its table entry must not make a
        // Builtin node with tag 0.
        if (u.Name != w || u.Name == "ANY") continue;
        const int t = simple(u.Name, u.Tag, 1);
        if (w == "INTEGER" && Is("{")) T(t).Named = NamedItems(false);
        if (w == "ENUMERATED") {
            // NamedItems leaves in enumeratedExtensible_ whether it met `...`, so it has to run
            // before the flag is read.
            std::vector<NamedItem> items = NamedItems(true);
            T(t).Extensible = enumeratedExtensible_;
            T(t).Named = std::move(items);
        }
        return t;
    }
    return -1;
}

// INSTANCE OF C (X.681 annex C): [UNIVERSAL 8] IMPLICIT SEQUENCE { type-id C.&id,
// value [0] EXPLICIT C.&Type }, a table constraint `({Set})` relating the two.
int Parser::InstanceOf(Pos at) {
    // Passes over INSTANCE and OF. The nodes are then built from the inside out, as Inner and the
    // components need the index of what they hold.
    pos_ += 2;
    const std::string cls = ExpectWord("a class after 'INSTANCE OF'");
    auto field = [&](const char* name) {
        const int f = NewType(Syntax::Kind::ClassField, at);
        T(f).Name = cls;
        T(f).Field = name;
        return f;
    };
    const int id = field("&id");
    const int type = field("&Type");
    // A parenthesis without a brace after it is left to the loop in Type, which passes over it by
    // balance.
    if (Is("(") && Is(pos_ + 1, "{")) {
        // The index of the `)`. With `({Set})` at 20 to 24, Braces takes 21 to 23 and must leave
        // pos_ at 24; anything more before the `)` is an error.
        const size_t close = Balanced(pos_) - 1;
        ++pos_;
        T(type).TableSet = Braces();
        // Set as if `{@type-id}` had been written after the set, naming the first component of the
        // sequence built below.
        T(type).AtPath = "@type-id";
        if (pos_ != close) Fail(pos_, "expected ')' after the table constraint, found " + Found());
        pos_ = close + 1;
    }
    const int value = NewType(Syntax::Kind::Tagged, at);
    T(value).TypeTag = {TagClass::Context, 0};
    T(value).Mode = TagMode::Explicit;
    T(value).Inner = type;
    const int sequence = NewType(Syntax::Kind::Sequence, at);
    Syntax::Component typeId, valueField;
    typeId.Name = "type-id";
    typeId.Type = id;
    typeId.At = at;
    valueField.Name = "value";
    valueField.Type = value;
    valueField.At = at;
    T(sequence).Components = {typeId, valueField};
    const int outer = NewType(Syntax::Kind::Tagged, at);
    T(outer).Name = "INSTANCE OF"; // not a tag written, for automatic tagging
    T(outer).TypeTag = {TagClass::Universal, 8};
    T(outer).Mode = TagMode::Implicit;
    T(outer).Inner = sequence;
    return outer;
}

// A bare ANY leaves DefinedBy unset. `ANY DEFINED BY algorithm` stores the name, which is not
// checked here against the components around it.
int Parser::Any() {
    const int t = NewType(Syntax::Kind::Any, Here());
    ++pos_;
    if (Is("DEFINED")) {
        ++pos_;
        Expect("BY", "after 'ANY DEFINED'");
        T(t).DefinedBy = ExpectWord("the component that defines the type");
    }
    return t;
}

// What follows the keyword tells the two families apart: `{` starts a component list, anything
// else has to lead to OF. A size before OF, written `SIZE (1..5)` or `(SIZE (1..5))`, is passed
// over and not kept.
int Parser::Structured(bool sequence) {
    const Pos at = Here();
    ++pos_;
    if (Is("{")) {
        const int t = NewType(sequence ? Syntax::Kind::Sequence : Syntax::Kind::Set, at);
        Components(t, false);
        return t;
    }
    if (Is("SIZE")) {
        ++pos_;
        // Balanced takes the token it is given for an opening one, so that has to be certain
        // first.
        if (!Is("(")) Fail(pos_, "expected '(' after 'SIZE', found " + Found());
        pos_ = Balanced(pos_);
    } else if (Is("(")) {
        pos_ = Balanced(pos_);
    }
    Expect("OF", std::string("after '") + (sequence ? "SEQUENCE" : "SET") + "'");
    const int t = NewType(sequence ? Syntax::Kind::SequenceOf : Syntax::Kind::SetOf, at);
    // `SEQUENCE OF item INTEGER` names its element. In `SEQUENCE OF item < Choice` the same word
    // starts a selection type, which the `<` shows.
    if (Kind(pos_) == TokenKind::Word && IsLowerStart(Text(pos_)) && !Is(pos_ + 1, "<")) {
        T(t).ItemName = Text(pos_++);
    }
    const int element = Type();
    T(t).Inner = element;
    return t;
}

// `{ name Type OPTIONAL, COMPONENTS OF T, ..., [[ ... ]] }` of a SEQUENCE, SET or CHOICE.
void Parser::Components(int type, bool choice) {
    const std::string after = choice ? "after alternative list" : "after component list";
    Expect("{", choice ? "after 'CHOICE'" : "before component list");
    // Counts the `...` met so far: in `{ a A, ..., b B, ..., c C }`, a is read at 0 and is a plain
    // root component, b at 1 is an extension, and c at 2 belongs to the second root.
    int markers = 0;
    // An empty list is accepted here, but a comma asks for a further entry: `{ a A, }` fails in
    // ComponentOf.
    if (Is("}")) {
        ++pos_;
        return;
    }
    while (true) {
        if (Is("...")) {
            ++markers;
            T(type).Extensible = true;
            ++pos_;
            if (Is("!")) SkipException();
        } else if (Is("[[")) {
            VersionGroup(type, choice);
        } else {
            Syntax::Component c = ComponentOf(choice);
            c.Extension = markers == 1;
            c.SecondRoot = markers >= 2;
            T(type).Components.push_back(std::move(c));
        }
        if (Is(",")) {
            ++pos_;
            continue;
        }
        if (!Is("}")) Fail(pos_, "expected '}' " + after + ", found " + Found());
        ++pos_;
        return;
    }
}

// Passes over `! 5` or `! T : v` up to the `,` or `}` that goes on with the list. Braces and
// parentheses are jumped as a whole, since a comma inside them does not end the exception. The
// callers have seen the `!`.
void Parser::SkipException() {
    ++pos_;
    while (Kind(pos_) != TokenKind::End && !Is(",") && !Is("}")) {
        if (Is("{") || Is("("))
            pos_ = Balanced(pos_);
        else
            ++pos_;
    }
}

// The members join the type's component list one by one, marked as extensions whatever the count
// of `...` is. Neither the grouping nor a version number, as in `[[ 2: a A, b B ]]`, is kept. An
// empty group fails in ComponentOf.
void Parser::VersionGroup(int type, bool choice) {
    ++pos_;
    if (Kind(pos_) == TokenKind::Number && Is(pos_ + 1, ":")) pos_ += 2;
    while (true) {
        Syntax::Component c = ComponentOf(choice);
        c.Extension = true;
        T(type).Components.push_back(std::move(c));
        if (Is(",")) {
            ++pos_;
            continue;
        }
        Expect("]]", "after the components of a version group");
        return;
    }
}

Syntax::Component Parser::ComponentOf(bool choice) {
    Syntax::Component c;
    c.At = Here();
    // COMPONENTS OF gives an entry with a type but no name. In a CHOICE the word falls through to
    // the next check, which refuses it for its upper-case start.
    if (!choice && Is("COMPONENTS") && Is(pos_ + 1, "OF")) {
        pos_ += 2;
        c.What = Syntax::Component::Kind::ComponentsOf;
        c.Type = Type();
        return c;
    }
    if (Kind(pos_) != TokenKind::Word || !IsLowerStart(Text(pos_)))
        Fail(pos_, std::string("expected ") + (choice ? "an alternative" : "a component") +
                       " name, found " + Found());
    c.Name = Text(pos_++);
    c.Type = Type();
    // An alternative takes neither of the words below: an OPTIONAL after it is left in place, and
    // Components fails on it with "expected '}'".
    if (choice) return c;
    if (Is("OPTIONAL")) {
        ++pos_;
        c.Optional = true;
    } else if (Is("DEFAULT")) {
        ++pos_;
        // Kept as a token range, since the type it belongs to may be a reference that is not
        // resolved here.
        c.Default = Value();
    }
    return c;
}

// Serves ENUMERATED and the named numbers of INTEGER and BIT STRING. ENUMERATED alone may have
// `...` and items without a number: `{ red(0), green, ..., blue(5) }` sets no Value for green and
// marks blue as an extension. An empty `{}` fails for both.
std::vector<NamedItem> Parser::NamedItems(bool enumerated) {
    std::vector<NamedItem> items;
    Expect("{", enumerated ? "after 'ENUMERATED'" : "before named numbers");
    bool extension = false;
    // Cleared for each list, or an ENUMERATED without `...` would take over the mark of an earlier
    // one.
    enumeratedExtensible_ = false;
    while (true) {
        if (enumerated && Is("...")) {
            extension = true;
            enumeratedExtensible_ = true;
            ++pos_;
            if (Is("!")) SkipException();
        } else {
            NamedItem item;
            item.At = Here();
            item.Extension = extension;
            item.Name = ExpectWord(enumerated ? "an enumeration item" : "a name");
            if (Is("(")) {
                ++pos_;
                const size_t first = pos_;
                if (Is("-")) ++pos_;
                if (Kind(pos_) != TokenKind::Number && Kind(pos_) != TokenKind::Word)
                    Fail(pos_, "expected a number after '" + item.Name + " (', found " + Found());
                ++pos_;
                // The range includes the sign: `(-1)` gives two tokens, `(5)` one.
                item.Value = {first, pos_};
                Expect(")", "after the number of '" + item.Name + "'");
            } else if (!enumerated) {
                Fail(pos_, "expected '(' after '" + item.Name + "', found " + Found());
            }
            items.push_back(std::move(item));
        }
        if (Is(",")) {
            ++pos_;
            continue;
        }
        Expect("}", enumerated ? "after the enumeration items" : "after the named numbers");
        return items;
    }
}

// A type reference, `Module.Type`, `CLASS.&Field`, `name < Type` or `Type{actuals}`.
int Parser::Defined(size_t word) {
    const Pos at = Here();
    std::string name(Text(pos_++));
    // A type name starts in upper case, so a lower-case word has to be the alternative in a
    // selection type. The error points at `word`, because pos_ has moved on.
    if (IsLowerStart(name)) {
        if (!Is("<")) Fail(word, "expected a type, found '" + name + "'");
        ++pos_;
        const int t = NewType(Syntax::Kind::Selection, at);
        T(t).Name = name;
        const int inner = Type();
        T(t).Inner = inner;
        return t;
    }
    // A `.` is taken when a field follows, `CLS.&id`, or further down a word, `Mod.Type`;
    // otherwise it is left to the caller.
    if (Is(".") && Kind(pos_ + 1) == TokenKind::Field) {
        const int t = NewType(Syntax::Kind::ClassField, at);
        T(t).Name = name;
        while (Is(".") && Kind(pos_ + 1) == TokenKind::Field) {
            T(t).Field = Text(pos_ + 1);
            pos_ += 2;
        }
        return t;
    }
    const int t = NewType(Syntax::Kind::Reference, at);
    if (Is(".") && Kind(pos_ + 1) == TokenKind::Word) {
        T(t).Module = name;
        name = Text(pos_ + 1);
        pos_ += 2;
        if (Is(".") && Kind(pos_ + 1) == TokenKind::Field) {
            // For `Mod.CLS.&id` the node made as a reference turns into a class field with the
            // name CLS, and the module name is dropped.
            T(t).What = Syntax::Kind::ClassField;
            T(t).Module.clear();
            while (Is(".") && Kind(pos_ + 1) == TokenKind::Field) {
                T(t).Field = Text(pos_ + 1);
                pos_ += 2;
            }
        }
    }
    T(t).Name = name;
    if (Is("{")) Actuals(t);
    return t;
}

// Each actual parameter becomes either a type or a token range: `{INTEGER, 5, {Set}, max}` gives a
// type and then three ranges.
void Parser::Actuals(int type) {
    ++pos_;
    while (true) {
        Actual a;
        const TokenKind k = Kind(pos_);
        // A lower-case word is a value when the parameter ends right after it; in `alt < Choice`
        // it starts a type instead.
        const bool value = k == TokenKind::Number || k == TokenKind::CString ||
                           k == TokenKind::BString || k == TokenKind::HString || Is("-") ||
                           (k == TokenKind::Word && IsLowerStart(Text(pos_)) &&
                            (Is(pos_ + 1, ",") || Is(pos_ + 1, "}")));
        if (Is("{") || value) {
            a.Tokens = Value();
        } else {
            a.Type = Type();
        }
        T(type).Actuals.push_back(a);
        if (Is(",")) {
            ++pos_;
            continue;
        }
        Expect("}", "after the actual parameters");
        return;
    }
}

// `( ... )` after a type: skipped by balance, except a table constraint of a class field
// (`({Set}{@id})`) and CONTAINING of a string (`(CONTAINING T ENCODED BY v)`).
void Parser::Constraint(int type) {
    const size_t open = pos_;
    // Done first, so the parenthesis is known to close before anything in it is read. Both ways
    // out of this method then leave pos_ at close + 1.
    const size_t close = Balanced(open) - 1;
    if (T(type).What == Syntax::Kind::ClassField && Is(open + 1, "{")) {
        pos_ = open + 1;
        T(type).TableSet = Braces();
        if (Is("{")) {
            const Range at = Braces();
            // The range without its braces; an empty `{}` gives an empty path.
            T(type).AtPath = RangeText(f_, {at.First + 1, at.Last - 1});
        }
        if (pos_ != close) Fail(pos_, "expected ')' after the table constraint, found " + Found());
        pos_ = close + 1;
        return;
    }
    // The opening parenthesis brings the depth to 1, so CONTAINING counts directly inside it and
    // not within a nested pair.
    int depth = 0;
    for (size_t i = open; i < close; ++i) {
        if (Is(i, "("))
            ++depth;
        else if (Is(i, ")"))
            --depth;
        else if (depth == 1 && Is(i, "CONTAINING")) {
            pos_ = i + 1;
            const int contained = Type();
            // For other nodes the contained type is read, with its errors, but not attached: the
            // Tagged node of an INSTANCE OF, for one, already uses Inner for the type it wraps.
            if (T(type).What == Syntax::Kind::Builtin) T(type).Inner = contained;
            // The loop's own ++i then goes on at the token after the contained type, such as
            // ENCODED.
            i = pos_ - 1;
        }
    }
    pos_ = close + 1;
}

} // namespace Asn1Schema::ParserCore
