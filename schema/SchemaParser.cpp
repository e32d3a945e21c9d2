#include "SchemaParser.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace Asn1Schema {

using namespace Syntax;

namespace {

// Thrown after the diagnostic of a problem was recorded; caught where parsing resumes.
struct Failure {};
// Thrown when a file gives so many errors that more would only repeat them.
struct TooManyErrors {};

constexpr size_t MaxErrorsPerFile = 100;

// Built-in types named by one word, with their universal tags.
struct Universal {
    std::string_view Name;
    uint32_t Tag;
};
constexpr std::array<Universal, 31> OneWordTypes{{
    {"BOOLEAN", 1},
    {"INTEGER", 2},
    {"NULL", 5},
    {"ObjectDescriptor", 7},
    {"EXTERNAL", 8},
    {"REAL", 9},
    {"ENUMERATED", 10},
    {"UTF8String", 12},
    {"RELATIVE-OID", 13},
    {"TIME", 14},
    {"NumericString", 18},
    {"PrintableString", 19},
    {"TeletexString", 20},
    {"T61String", 20},
    {"VideotexString", 21},
    {"IA5String", 22},
    {"UTCTime", 23},
    {"GeneralizedTime", 24},
    {"GraphicString", 25},
    {"VisibleString", 26},
    {"ISO646String", 26},
    {"GeneralString", 27},
    {"UniversalString", 28},
    {"BMPString", 30},
    {"DATE", 31},
    {"TIME-OF-DAY", 32},
    {"DATE-TIME", 33},
    {"DURATION", 34},
    {"OID-IRI", 35},
    {"RELATIVE-OID-IRI", 36},
    {"ANY", 0},
}};

bool IsUpperStart(std::string_view w) {
    return !w.empty() && w[0] >= 'A' && w[0] <= 'Z';
}
bool IsLowerStart(std::string_view w) {
    return !w.empty() && w[0] >= 'a' && w[0] <= 'z';
}

class Parser {
public:
    Parser(File& file, std::vector<Diagnostic>& diagnostics, size_t end)
        : f_(file), diagnostics_(diagnostics), end_(end) {}

    void Modules() {
        try {
            while (Kind(pos_) != TokenKind::End)
                Module();
        } catch (const TooManyErrors&) {
        }
    }

    int TypeAt(size_t& pos) {
        pos_ = pos;
        int type = -1;
        try {
            type = Type();
        } catch (const Failure&) {
        } catch (const TooManyErrors&) {
        }
        pos = pos_;
        return type;
    }

private:
    File& f_;
    std::vector<Diagnostic>& diagnostics_;
    size_t end_;
    size_t pos_ = 0;
    int depth_ = 0;
    Syntax::Module* module_ = nullptr;
    bool enumeratedExtensible_ = false; // the last ENUMERATED read had `...`

    // ---- Tokens ----

    size_t Clamp(size_t i) const { return std::min(i, end_); }
    TokenKind Kind(size_t i) const {
        i = Clamp(i);
        return i >= end_ ? TokenKind::End : f_.Tokens[i].Kind;
    }
    std::string_view Text(size_t i) const {
        i = Clamp(i);
        return i >= end_ ? std::string_view() : f_.TextOf(i);
    }
    bool Is(size_t i, std::string_view text) const {
        const TokenKind k = Kind(i);
        return (k == TokenKind::Word || k == TokenKind::Symbol) && Text(i) == text;
    }
    bool Is(std::string_view text) const { return Is(pos_, text); }
    Pos Here() const { return PosAt(pos_); }
    Pos PosAt(size_t i) const {
        i = std::min(i, f_.Tokens.size() - 1);
        return f_.PosOf(i);
    }

    [[noreturn]] void Fail(size_t token, const std::string& message) {
        Report(token, message, Severity::Error);
        throw Failure{};
    }
    void Report(size_t token, const std::string& message, Severity level) {
        if (diagnostics_.size() >= MaxErrorsPerFile) throw TooManyErrors{};
        const Pos at = PosAt(token);
        // The lexer already told of an unterminated string or comment: what follows from it
        // (the token is no value, the text has no END) is the same problem.
        if (Kind(token) == TokenKind::Invalid || Kind(token) == TokenKind::End)
            for (const Diagnostic& d : diagnostics_)
                if (d.Message.rfind("unterminated ", 0) == 0 &&
                    (Kind(token) == TokenKind::End || (d.Line == at.Line && d.Column == at.Column)))
                    return;
        diagnostics_.push_back({level, f_.Name, at.Line, at.Column, message});
        if (diagnostics_.size() == MaxErrorsPerFile) {
            diagnostics_.push_back({Severity::Error, f_.Name, at.Line, at.Column,
                                    "too many errors, the rest of the text is not read"});
            throw TooManyErrors{};
        }
    }
    void Warn(size_t token, const std::string& message) {
        Report(token, message, Severity::Warning);
    }

    std::string Found() const { return FoundText(f_, Clamp(pos_)); }

    void Expect(std::string_view text, std::string_view after) {
        if (!Is(text))
            Fail(pos_, "expected '" + std::string(text) + "' " + std::string(after) + ", found " +
                           Found());
        ++pos_;
    }
    std::string ExpectWord(std::string_view what) {
        if (Kind(pos_) != TokenKind::Word)
            Fail(pos_, "expected " + std::string(what) + ", found " + Found());
        return std::string(Text(pos_++));
    }

    struct Nest {
        Parser& P;
        explicit Nest(Parser& p) : P(p) {
            if (++P.depth_ > MaxNesting) {
                --P.depth_;
                P.Fail(P.pos_, "nesting too deep");
            }
        }
        ~Nest() { --P.depth_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
    };

    // The index one past the brace, bracket or parenthesis that closes the one at `open`.
    size_t Balanced(size_t open) {
        const std::string_view o = Text(open);
        const std::string_view c = o == "{" ? "}" : o == "(" ? ")" : "]";
        int depth = 0;
        // No bracket holds an assignment: stopping at `::=` keeps a missing close from costing
        // a scan to the end of the text for each one.
        for (size_t i = open; Kind(i) != TokenKind::End && !Is(i, "::="); ++i) {
            if (Kind(i) != TokenKind::Symbol) continue;
            if (Text(i) == o)
                ++depth;
            else if (Text(i) == c && --depth == 0)
                return i + 1;
        }
        Fail(open, "unbalanced '" + std::string(o) + "': no matching '" + std::string(c) + "'");
    }

    Range Braces() {
        if (!Is("{")) Fail(pos_, "expected '{', found " + Found());
        const size_t first = pos_;
        pos_ = Balanced(pos_);
        return {first, pos_};
    }

    // A value: braces, a signed number, one token; `alternative : value` for a CHOICE.
    Range Value() {
        const size_t first = pos_;
        const size_t last = SkipItem(f_, pos_, end_);
        if (last == first) Fail(pos_, "expected a value, found " + Found());
        if (Is(first, "{")) Balanced(first); // reports an unbalanced brace
        pos_ = last;
        return {first, last};
    }

    int NewType(Syntax::Kind kind, Pos at) {
        Syntax::Type t;
        t.What = kind;
        t.At = at;
        f_.Types.push_back(std::move(t));
        return int(f_.Types.size() - 1);
    }
    Syntax::Type& T(int i) { return f_.Types[size_t(i)]; }

    // ---- Modules ----

    void Module() {
        f_.Modules.emplace_back();
        module_ = &f_.Modules.back();
        try {
            Header();
        } catch (const Failure&) {
            while (Kind(pos_) != TokenKind::End && !Is("BEGIN"))
                ++pos_;
            if (Kind(pos_) == TokenKind::End) return;
            ++pos_;
        }
        Body();
    }

    void Header() {
        module_->At = Here();
        module_->Name = ExpectWord("a module name");
        if (!IsUpperStart(module_->Name))
            Fail(pos_ - 1, "expected a module name, found '" + module_->Name + "'");
        if (Is("{")) Braces();
        if (Kind(pos_) == TokenKind::CString) ++pos_; // an IRI
        Expect("DEFINITIONS", "after the module name");
        if (Is("EXPLICIT") || Is("IMPLICIT") || Is("AUTOMATIC")) {
            module_->Default = Is("EXPLICIT")   ? Syntax::Module::Tagging::Explicit
                               : Is("IMPLICIT") ? Syntax::Module::Tagging::Implicit
                                                : Syntax::Module::Tagging::Automatic;
            ++pos_;
            Expect("TAGS", "after the tag default");
        }
        if (Is("EXTENSIBILITY")) {
            ++pos_;
            Expect("IMPLIED", "after 'EXTENSIBILITY'");
            module_->ExtensibilityImplied = true;
        }
        Expect("::=", "after 'DEFINITIONS'");
        Expect("BEGIN", "after 'DEFINITIONS ::='");
    }

    void Body() {
        if (Is("EXPORTS")) SkipTo(";");
        if (Is("IMPORTS")) {
            try {
                Imports();
            } catch (const Failure&) {
                SkipTo(";");
            }
        }
        while (Kind(pos_) != TokenKind::End && !Is("END")) {
            const size_t start = pos_;
            try {
                Assignment();
            } catch (const Failure&) {
                if (Recover(start)) return;
            }
        }
        if (Is("END")) {
            ++pos_;
        } else {
            Report(pos_,
                   "expected 'END' at the end of module '" + module_->Name + "', found " + Found(),
                   Severity::Error);
        }
    }

    void SkipTo(std::string_view symbol) {
        while (Kind(pos_) != TokenKind::End && !Is(symbol))
            ++pos_;
        if (Kind(pos_) != TokenKind::End) ++pos_;
    }

    // After a failed assignment that started at `start`: goes on at the next assignment (the
    // name before the next `::=`), or at `END`. True when the next module's header came
    // first: the module ended without END, which was reported.
    bool Recover(size_t start) {
        for (size_t k = std::max(pos_, start + 1); Kind(k) != TokenKind::End; ++k) {
            if (Is(k, "END")) {
                pos_ = k;
                return false;
            }
            if (Is(k, "DEFINITIONS")) {
                size_t name = k - 1;
                if (Is(name, "}")) name = MatchingOpen(name, start) - 1;
                if (name > start && name < k && Kind(name) == TokenKind::Word) {
                    pos_ = name;
                    Report(pos_,
                           "expected 'END' at the end of module '" + module_->Name + "', found " +
                               Found(),
                           Severity::Error);
                    return true;
                }
            }
            if (!Is(k, "::=")) continue;
            const size_t first = AssignmentStart(k, start);
            if (first > start && first <= k) {
                pos_ = first;
                return false;
            }
        }
        pos_ = end_;
        return false;
    }

    // The `{` that a `}` closes, searching back no further than `limit`; `close` when none.
    size_t MatchingOpen(size_t close, size_t limit) const {
        int depth = 0;
        for (size_t i = close; i > limit; --i) {
            if (Is(i, "}"))
                ++depth;
            else if (Is(i, "{") && --depth == 0)
                return i;
        }
        return close;
    }

    // Where the assignment whose `::=` is at `k` starts: `Name`, `Name{...}`, `name Type`,
    // `Name CLASS`, `name OBJECT IDENTIFIER`.
    size_t AssignmentStart(size_t k, size_t limit) const {
        if (k == 0) return k;
        size_t i = k - 1;
        if (Is(i, "}")) {
            const size_t open = MatchingOpen(i, limit);
            return open > 0 ? open - 1 : i;
        }
        // `name Type ::=`, `name OBJECT IDENTIFIER ::=`, `Name CLASS ::=`: of the words before
        // `::=`, the one that starts a line, else a value name, else the word before a governor.
        std::optional<size_t> lower;
        for (size_t back = 0; back < 4 && i >= back; ++back) {
            const size_t j = i - back;
            if (j <= limit || Kind(j) != TokenKind::Word) break;
            if (j > 0 && f_.Tokens[j - 1].Line < f_.Tokens[j].Line) return j;
            if (!lower && IsLowerStart(Text(j))) lower = j;
        }
        if (lower) return *lower;
        if (i >= 1 && Kind(i) == TokenKind::Word && Kind(i - 1) == TokenKind::Word &&
            !IsTypeKeyword(Text(i - 1)))
            return i - 1;
        return i;
    }

    void Imports() {
        ++pos_;
        std::vector<std::pair<std::string, Pos>> symbols;
        while (!Is(";")) {
            if (Kind(pos_) == TokenKind::End)
                Fail(pos_, "expected ';' after the imports, found end of text");
            if (Is("FROM")) {
                ++pos_;
                const std::string from = ExpectWord("a module name after 'FROM'");
                if (Is("{")) {
                    Braces();
                } else if (Kind(pos_) == TokenKind::Word && IsLowerStart(Text(pos_)) &&
                           !Is(pos_ + 1, ",") && !Is(pos_ + 1, "FROM")) {
                    ++pos_; // the module's object identifier as a value reference
                }
                if (Is("WITH")) pos_ += 2; // WITH SUCCESSORS, WITH DESCENDANTS
                for (auto& [name, at] : symbols)
                    module_->Imports.push_back({name, from, at});
                symbols.clear();
                continue;
            }
            const Pos at = Here();
            symbols.emplace_back(ExpectWord("a symbol to import"), at);
            if (Is("{")) {
                ++pos_;
                Expect("}", "after '{' of an imported parameterised symbol");
            }
            if (Is(",")) ++pos_;
        }
        if (!symbols.empty())
            Fail(pos_, "expected 'FROM' after the imported symbols, found " + Found());
        ++pos_;
    }

    // ---- Assignments ----

    void Assignment() {
        Syntax::Assignment a;
        a.At = Here();
        const size_t nameToken = pos_;
        a.Name = ExpectWord("an assignment");
        if (Is("MACRO")) {
            Warn(nameToken, "the MACRO '" + a.Name + "' is not read");
            while (Kind(pos_) != TokenKind::End && !Is("END"))
                ++pos_;
            if (Kind(pos_) != TokenKind::End) ++pos_;
            return;
        }
        if (Is("{")) a.Parameters = Parameters();
        if (Is("::=")) {
            if (!IsUpperStart(a.Name))
                Fail(pos_, "expected a type after '" + a.Name + "', found '::='");
            ++pos_;
            if (Is("CLASS")) {
                a.What = Syntax::Assignment::Kind::Class;
                a.Class = Class();
            } else {
                a.What = Syntax::Assignment::Kind::Type;
                a.Type = Type();
            }
        } else {
            a.Type = Type();
            Expect("::=", "after '" + a.Name + " " + RangeText(f_, {nameToken + 1, pos_}) + "'");
            if (IsLowerStart(a.Name)) {
                a.What = Syntax::Assignment::Kind::Value;
                a.Body = Value();
            } else {
                a.What = Syntax::Assignment::Kind::Governed;
                a.Body = Braces();
            }
        }
        module_->Assignments.push_back(std::move(a));
    }

    std::vector<Parameter> Parameters() {
        std::vector<Parameter> out;
        ++pos_;
        while (true) {
            Parameter p;
            while (Kind(pos_) != TokenKind::End && !Is(",") && !Is("}")) {
                if (Is(":")) p.HasGovernor = true;
                if (Is("{")) {
                    Braces();
                    continue;
                }
                if (Kind(pos_) == TokenKind::Word) p.Name = Text(pos_);
                ++pos_;
            }
            if (p.Name.empty()) Fail(pos_, "expected a parameter name, found " + Found());
            out.push_back(std::move(p));
            if (Is("}")) break;
            Expect(",", "between parameters");
        }
        ++pos_;
        return out;
    }

    ClassDef Class() {
        ClassDef c;
        ++pos_;
        Expect("{", "after 'CLASS'");
        while (!Is("}")) {
            c.Fields.push_back(FieldSpec());
            if (Is(",")) {
                ++pos_;
            } else if (!Is("}")) {
                Fail(pos_, "expected '}' after the fields of a class, found " + Found());
            }
        }
        ++pos_;
        if (Is("WITH")) {
            ++pos_;
            Expect("SYNTAX", "after 'WITH'");
            c.HasSyntax = true;
            c.Syntax = WithSyntax();
        }
        return c;
    }

    Syntax::FieldSpec FieldSpec() {
        Syntax::FieldSpec s;
        s.At = Here();
        if (Kind(pos_) != TokenKind::Field)
            Fail(pos_, "expected a field such as '&id', found " + Found());
        s.Name = Text(pos_++);
        const bool typeName = IsUpperStart(s.Name.substr(1));
        if (typeName && (Is(",") || Is("}") || Is("OPTIONAL") || Is("DEFAULT"))) {
            s.TypeField = true;
        } else {
            s.Type = Type();
            s.SetField = typeName;
        }
        if (Is("UNIQUE")) {
            ++pos_;
            s.Unique = true;
        }
        if (Is("OPTIONAL")) {
            ++pos_;
            s.Optional = true;
        } else if (Is("DEFAULT")) {
            ++pos_;
            s.Optional = true;
            if (s.TypeField)
                Type();
            else
                Value();
        }
        return s;
    }

    std::vector<SyntaxItem> WithSyntax() {
        std::vector<SyntaxItem> items;
        std::vector<size_t> groups;
        Expect("{", "after 'WITH SYNTAX'");
        while (!Is("}") || !groups.empty()) {
            const TokenKind k = Kind(pos_);
            if (k == TokenKind::End)
                Fail(pos_, "expected '}' after the syntax of a class, found end of text");
            SyntaxItem item;
            item.Text = Text(pos_);
            // `[[` and `]]` are two groups opening or closing.
            if (Is("[") || Is("[[")) {
                for (size_t n = Is("[[") ? 2 : 1; n > 0; --n) {
                    if (groups.size() >= size_t(MaxNesting)) Fail(pos_, "nesting too deep");
                    groups.push_back(items.size());
                    items.push_back({SyntaxItem::Kind::Group, "[", 0});
                }
                ++pos_;
                continue;
            }
            if (Is("]") || Is("]]")) {
                for (size_t n = Is("]]") ? 2 : 1; n > 0; --n) {
                    if (groups.empty()) Fail(pos_, "unbalanced ']' in the syntax of a class");
                    items[groups.back()].GroupEnd = items.size();
                    groups.pop_back();
                }
                ++pos_;
                continue;
            }
            if (k == TokenKind::Field) {
                item.What = SyntaxItem::Kind::Field;
            }
            items.push_back(std::move(item));
            ++pos_;
        }
        ++pos_;
        return items;
    }

    // ---- Types ----

    int Type() {
        Nest nest(*this);
        const Pos at = Here();
        int type;
        if (Is("[")) {
            type = Tagged();
        } else {
            const size_t word = pos_;
            if (Kind(pos_) != TokenKind::Word) Fail(pos_, "expected a type, found " + Found());
            type = Builtin();
            if (type < 0) type = Defined(word);
            T(type).At = at;
        }
        while (Is("("))
            Constraint(type);
        return type;
    }

    int Tagged() {
        const int type = NewType(Syntax::Kind::Tagged, Here());
        ++pos_;
        TagClass cls = TagClass::Context;
        if (Is("UNIVERSAL"))
            cls = TagClass::Universal;
        else if (Is("APPLICATION"))
            cls = TagClass::Application;
        else if (Is("PRIVATE"))
            cls = TagClass::Private;
        if (cls != TagClass::Context) ++pos_;
        T(type).TypeTag.Class = cls;
        if (Kind(pos_) == TokenKind::Number) {
            const std::string_view digits = Text(pos_);
            uint64_t n = 0;
            for (char c : digits) {
                n = n * 10 + uint64_t(c - '0');
                if (n > 0xFFFFFFFFu) Fail(pos_, "tag number too large");
            }
            T(type).TypeTag.Number = uint32_t(n);
            ++pos_;
        } else if (Kind(pos_) == TokenKind::Word && IsLowerStart(Text(pos_))) {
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
        const int inner = Type();
        T(type).Inner = inner;
        return type;
    }

    // A built-in type at pos_, or -1 when the word names none.
    int Builtin() {
        const std::string_view w = Text(pos_);
        const Pos at = Here();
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
            if (u.Name != w || u.Name == "ANY") continue;
            const int t = simple(u.Name, u.Tag, 1);
            if (w == "INTEGER" && Is("{")) T(t).Named = NamedItems(false);
            if (w == "ENUMERATED") {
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
    int InstanceOf(Pos at) {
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
        if (Is("(") && Is(pos_ + 1, "{")) {
            const size_t close = Balanced(pos_) - 1;
            ++pos_;
            T(type).TableSet = Braces();
            T(type).AtPath = "@type-id";
            if (pos_ != close)
                Fail(pos_, "expected ')' after the table constraint, found " + Found());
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

    int Any() {
        const int t = NewType(Syntax::Kind::Any, Here());
        ++pos_;
        if (Is("DEFINED")) {
            ++pos_;
            Expect("BY", "after 'ANY DEFINED'");
            T(t).DefinedBy = ExpectWord("the component that defines the type");
        }
        return t;
    }

    int Structured(bool sequence) {
        const Pos at = Here();
        ++pos_;
        if (Is("{")) {
            const int t = NewType(sequence ? Syntax::Kind::Sequence : Syntax::Kind::Set, at);
            Components(t, false);
            return t;
        }
        if (Is("SIZE")) {
            ++pos_;
            if (!Is("(")) Fail(pos_, "expected '(' after 'SIZE', found " + Found());
            pos_ = Balanced(pos_);
        } else if (Is("(")) {
            pos_ = Balanced(pos_);
        }
        Expect("OF", std::string("after '") + (sequence ? "SEQUENCE" : "SET") + "'");
        const int t = NewType(sequence ? Syntax::Kind::SequenceOf : Syntax::Kind::SetOf, at);
        if (Kind(pos_) == TokenKind::Word && IsLowerStart(Text(pos_)) && !Is(pos_ + 1, "<")) {
            T(t).ItemName = Text(pos_++);
        }
        const int element = Type();
        T(t).Inner = element;
        return t;
    }

    // `{ name Type OPTIONAL, COMPONENTS OF T, ..., [[ ... ]] }` of a SEQUENCE, SET or CHOICE.
    void Components(int type, bool choice) {
        const std::string after = choice ? "after alternative list" : "after component list";
        Expect("{", choice ? "after 'CHOICE'" : "before component list");
        int markers = 0;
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

    void SkipException() {
        ++pos_;
        while (Kind(pos_) != TokenKind::End && !Is(",") && !Is("}")) {
            if (Is("{") || Is("("))
                pos_ = Balanced(pos_);
            else
                ++pos_;
        }
    }

    void VersionGroup(int type, bool choice) {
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

    Syntax::Component ComponentOf(bool choice) {
        Syntax::Component c;
        c.At = Here();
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
        if (choice) return c;
        if (Is("OPTIONAL")) {
            ++pos_;
            c.Optional = true;
        } else if (Is("DEFAULT")) {
            ++pos_;
            c.Default = Value();
        }
        return c;
    }

    std::vector<NamedItem> NamedItems(bool enumerated) {
        std::vector<NamedItem> items;
        Expect("{", enumerated ? "after 'ENUMERATED'" : "before named numbers");
        bool extension = false;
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
                        Fail(pos_,
                             "expected a number after '" + item.Name + " (', found " + Found());
                    ++pos_;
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
    int Defined(size_t word) {
        const Pos at = Here();
        std::string name(Text(pos_++));
        if (IsLowerStart(name)) {
            if (!Is("<")) Fail(word, "expected a type, found '" + name + "'");
            ++pos_;
            const int t = NewType(Syntax::Kind::Selection, at);
            T(t).Name = name;
            const int inner = Type();
            T(t).Inner = inner;
            return t;
        }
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

    void Actuals(int type) {
        ++pos_;
        while (true) {
            Actual a;
            const TokenKind k = Kind(pos_);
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
    void Constraint(int type) {
        const size_t open = pos_;
        const size_t close = Balanced(open) - 1;
        if (T(type).What == Syntax::Kind::ClassField && Is(open + 1, "{")) {
            pos_ = open + 1;
            T(type).TableSet = Braces();
            if (Is("{")) {
                const Range at = Braces();
                T(type).AtPath = RangeText(f_, {at.First + 1, at.Last - 1});
            }
            if (pos_ != close)
                Fail(pos_, "expected ')' after the table constraint, found " + Found());
            pos_ = close + 1;
            return;
        }
        int depth = 0;
        for (size_t i = open; i < close; ++i) {
            if (Is(i, "("))
                ++depth;
            else if (Is(i, ")"))
                --depth;
            else if (depth == 1 && Is(i, "CONTAINING")) {
                pos_ = i + 1;
                const int contained = Type();
                if (T(type).What == Syntax::Kind::Builtin) T(type).Inner = contained;
                i = pos_ - 1;
            }
        }
        pos_ = close + 1;
    }
};

} // namespace

Syntax::File ParseFile(std::string fileName, std::string text) {
    File f;
    f.Name = std::move(fileName);
    f.Text = std::move(text);
    LexResult lexed = Lex(f.Text);
    f.Tokens = std::move(lexed.Tokens);
    for (const LexProblem& p : lexed.Problems) {
        if (f.Diagnostics.size() >= MaxErrorsPerFile / 2) break; // room for the parser's
        f.Diagnostics.push_back({Severity::Error, f.Name, p.Line, p.Column, p.Message});
    }
    Parser(f, f.Diagnostics, f.Tokens.size() - 1).Modules();
    // The lexer's messages and the parser's in the order of the text.
    std::stable_sort(f.Diagnostics.begin(), f.Diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                         return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
                     });
    return f;
}

int ParseTypeAt(File& file, size_t& pos, size_t end, std::vector<Diagnostic>& diagnostics) {
    return Parser(file, diagnostics, end).TypeAt(pos);
}

size_t SkipItem(const File& f, size_t pos, size_t end) {
    auto is = [&](size_t i, std::string_view s) {
        return i < end &&
               (f.Tokens[i].Kind == TokenKind::Symbol || f.Tokens[i].Kind == TokenKind::Word) &&
               f.TextOf(i) == s;
    };
    auto one = [&](size_t i) -> size_t {
        if (i >= end) return i;
        if (is(i, "{")) {
            int depth = 0;
            for (size_t j = i; j < end && !is(j, "::="); ++j) {
                if (is(j, "{"))
                    ++depth;
                else if (is(j, "}") && --depth == 0)
                    return j + 1;
            }
            return i + 1; // unbalanced: the caller reports it
        }
        if (is(i, "-") && i + 1 < end && f.Tokens[i + 1].Kind == TokenKind::Number) return i + 2;
        const TokenKind k = f.Tokens[i].Kind;
        if (k == TokenKind::Symbol || k == TokenKind::End || k == TokenKind::Invalid) return i;
        if (k == TokenKind::Number && is(i + 1, ".") && i + 2 < end &&
            f.Tokens[i + 2].Kind == TokenKind::Number)
            return i + 3; // a real number
        return i + 1;
    };
    size_t last = one(pos);
    if (last > pos && f.Tokens[pos].Kind == TokenKind::Word && is(last, ":")) {
        const size_t value = one(last + 1);
        if (value > last + 1) last = value;
    }
    return last;
}

std::string RangeText(const File& f, Range range) {
    std::string out;
    for (size_t i = range.First; i < range.Last && i < f.Tokens.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += f.TextOf(i);
    }
    return out;
}

std::string FoundText(const File& f, size_t token) {
    if (token >= f.Tokens.size() || f.Tokens[token].Kind == TokenKind::End) return "end of text";
    std::string_view text = f.TextOf(token);
    const bool cut = text.size() > 24;
    if (cut) text = text.substr(0, 24);
    std::string out = "'";
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out + (cut ? "...'" : "'");
}

bool IsTypeKeyword(std::string_view word) {
    for (const Universal& u : OneWordTypes)
        if (u.Name == word) return true;
    for (std::string_view w : {"SEQUENCE", "SET", "CHOICE", "BIT", "OCTET", "OBJECT", "EMBEDDED",
                               "CHARACTER", "INSTANCE", "CLASS"})
        if (w == word) return true;
    return false;
}

} // namespace Asn1Schema
