// The parser of SchemaParser.h as a class (internal to schema/): its token helpers here, the
// module and assignment grammar in SchemaParser.cpp, the type grammar in SchemaParserTypes.cpp.
#pragma once

#include "SchemaParser.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Asn1Schema::ParserCore {

using namespace Syntax;

// Thrown after the diagnostic of a problem was recorded; caught where parsing resumes.
struct Failure {};
// Thrown when a file gives so many errors that more would only repeat them.
struct TooManyErrors {};

inline constexpr size_t MaxErrorsPerFile = 100;

// Built-in types named by one word, with their universal tags.
struct Universal {
    std::string_view Name;
    uint32_t Tag;
};
inline constexpr std::array<Universal, 31> OneWordTypes{{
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

inline bool IsUpperStart(std::string_view w) {
    return !w.empty() && w[0] >= 'A' && w[0] <= 'Z';
}
inline bool IsLowerStart(std::string_view w) {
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

    // ---- Modules and assignments (SchemaParser.cpp) ----
    void Module();
    void Header();
    void Body();
    void SkipTo(std::string_view symbol);
    bool Recover(size_t start);
    size_t MatchingOpen(size_t close, size_t limit) const;
    size_t AssignmentStart(size_t k, size_t limit) const;
    void Imports();
    void Assignment();
    std::vector<Parameter> Parameters();
    ClassDef Class();
    Syntax::ClassFieldDecl ClassFieldDecl();
    std::vector<SyntaxItem> WithSyntax();

    // ---- Types (SchemaParserTypes.cpp) ----
    int Type();
    int Tagged();
    int Builtin();
    int InstanceOf(Pos at);
    int Any();
    int Structured(bool sequence);
    void Components(int type, bool choice);
    void SkipException();
    void VersionGroup(int type, bool choice);
    Syntax::Component ComponentOf(bool choice);
    std::vector<NamedItem> NamedItems(bool enumerated);
    int Defined(size_t word);
    void Actuals(int type);
    void Constraint(int type);
};

} // namespace Asn1Schema::ParserCore
