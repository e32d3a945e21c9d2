/*
 * Turns module text into a syntax tree: the text is lexed, then a Parser walks the tokens through
 * the shared index pos_, each method reading from there and leaving pos_ after what it took. A
 * problem is recorded and thrown as Failure; Body catches it and goes on at a later assignment.
 * TooManyErrors passes through those handlers and ends the walk. Types are nodes in the file's
 * list, named by index, while values and sets stay as token ranges. SkipItem, RangeText and
 * FoundText need just the lexed tokens and serve the type grammar too.
 */
#include "SchemaParser.h"

#include "SchemaParserCore.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace Asn1Schema {

namespace ParserCore {

// A failed header still leaves its module in the list, with what was read so far, and the body is
// parsed from the next BEGIN. Each path moves pos_ forward or reaches the end, which is what lets
// the loop in Modules finish.
void Parser::Module() {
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

// The optional parts are tested in one fixed order: `Name {oid} "iri" DEFINITIONS AUTOMATIC TAGS
// EXTENSIBILITY IMPLIED ::= BEGIN`. The object identifier and the IRI are passed over and not
// stored; a part out of order fails at the next Expect.
void Parser::Header() {
    module_->At = Here();
    module_->Name = ExpectWord("a module name");
    // ExpectWord has already moved on, so the name is the token at pos_ - 1.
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

// EXPORTS is skipped unread up to its `;`. A failure in IMPORTS costs the rest of that clause,
// while the symbols of FROM groups already completed stay in the module.
void Parser::Body() {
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
            // True means that pos_ is at the next module's name and the missing END was reported,
            // so the check below must not report it again.
            if (Recover(start)) return;
        }
    }
    if (Is("END")) {
        ++pos_;
    } else {
        // Report and not Fail: there is nothing left to recover here, and the module keeps its
        // assignments.
        Report(pos_,
               "expected 'END' at the end of module '" + module_->Name + "', found " + Found(),
               Severity::Error);
    }
}

// Ends one past the symbol, or at the end of the text when it does not come.
void Parser::SkipTo(std::string_view symbol) {
    while (Kind(pos_) != TokenKind::End && !Is(symbol))
        ++pos_;
    if (Kind(pos_) != TokenKind::End) ++pos_;
}

// After a failed assignment that started at `start`: goes on at the next assignment (the
// name before the next `::=`), or at `END`. True when the next module's header came
// first: the module ended without END, which was reported.
bool Parser::Recover(size_t start) {
    // Starting at least one token past `start` makes every recovery go forward, even when the
    // failure was on the first token.
    for (size_t k = std::max(pos_, start + 1); Kind(k) != TokenKind::End; ++k) {
        if (Is(k, "END")) {
            pos_ = k;
            return false;
        }
        if (Is(k, "DEFINITIONS")) {
            size_t name = k - 1;
            // An object identifier may stand between the name and DEFINITIONS: for `Next { 1 2 }
            // DEFINITIONS` this goes from the `}` back to the token before its `{`.
            if (Is(name, "}")) name = MatchingOpen(name, start) - 1;
            // `name < k` also rejects an index that wrapped below zero.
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
        // A result at or before `start` means that this `::=` belongs to the assignment that
        // failed, so the search goes on.
        const size_t first = AssignmentStart(k, start);
        if (first > start && first <= k) {
            pos_ = first;
            return false;
        }
    }
    // Body then finds the end of the text and reports the missing END.
    pos_ = end_;
    return false;
}

// The `{` that a `}` closes, searching back no further than `limit`; `close` when none.
size_t Parser::MatchingOpen(size_t close, size_t limit) const {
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
size_t Parser::AssignmentStart(size_t k, size_t limit) const {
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
        // In `a INTEGER ::= 5` on a line of its own, `a` follows a token of an earlier line and
        // wins at once. With `oid OBJECT IDENTIFIER ::=` in the middle of a line, the words are
        // tried from the right and `oid` is the nearest with a lower-case start.
        if (j > 0 && f_.Tokens[j - 1].Line < f_.Tokens[j].Line) return j;
        if (!lower && IsLowerStart(Text(j))) lower = j;
    }
    if (lower) return *lower;
    // In `A ::= INTEGER B ::= NULL` on one line, the INTEGER before B is a type keyword and so
    // ends the earlier assignment: B is the start. In `Set CLS ::=` the word before CLS is no
    // keyword, so Set is the start.
    if (i >= 1 && Kind(i) == TokenKind::Word && Kind(i - 1) == TokenKind::Word &&
        !IsTypeKeyword(Text(i - 1)))
        return i - 1;
    return i;
}

// Symbols gather until their FROM gives the module name, then move to the module's imports, each
// with its own position: `A, b FROM M C FROM N;` gives A and b from M, and C from N.
void Parser::Imports() {
    ++pos_;
    std::vector<std::pair<std::string, Pos>> symbols;
    while (!Is(";")) {
        if (Kind(pos_) == TokenKind::End)
            Fail(pos_, "expected ';' after the imports, found end of text");
        if (Is("FROM")) {
            ++pos_;
            const std::string from = ExpectWord("a module name after 'FROM'");
            if (Is("{")) {
                // `FROM M id-m` and `FROM M next, other FROM N` look alike up to the lower-case
                // word: a `,` or FROM after it shows that it is the next symbol to import.
                Braces();
            } else if (Kind(pos_) == TokenKind::Word && IsLowerStart(Text(pos_)) &&
                       !Is(pos_ + 1, ",") && !Is(pos_ + 1, "FROM")) {
                ++pos_; // the module's object identifier as a value reference
            }
            // This may step past the end of the text; Kind, Text and Is clamp the index.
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
    // pos_ is still at the `;`, so the skip in Body after this failure ends here and not at a
    // later one.
    if (!symbols.empty())
        Fail(pos_, "expected 'FROM' after the imported symbols, found " + Found());
    ++pos_;
}

// The token after the name and its parameters decides the form: `::=` starts a type or class,
// otherwise a governing type comes first. The result is stored at the very end, so a failure
// leaves no half-read assignment in the module.
void Parser::Assignment() {
    Syntax::Assignment a;
    a.At = Here();
    const size_t nameToken = pos_;
    a.Name = ExpectWord("an assignment");
    if (Is("MACRO")) {
        Warn(nameToken, "the MACRO '" + a.Name + "' is not read");
        // The macro's END has to be consumed here, or Body would take it for the end of the
        // module.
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
        // A class name as governor, as in `Set CLS ::= { ... }`, also reads as a type: Defined
        // makes a reference of it.
        a.Type = Type();
        Expect("::=", "after '" + a.Name + " " + RangeText(f_, {nameToken + 1, pos_}) + "'");
        // The case of the name tells a value, `a INTEGER ::= 5`, from a set, `Set INTEGER ::= { 1
        // | 2 }`; either body is kept as a token range.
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

// The last word before `,` or `}` is the parameter's name, and a `:` shows that a governor came
// before it: `{INTEGER:max, T}` gives max with a governor and T without. What the governor was is
// not kept.
std::vector<Parameter> Parser::Parameters() {
    std::vector<Parameter> out;
    ++pos_;
    while (true) {
        Parameter p;
        while (Kind(pos_) != TokenKind::End && !Is(",") && !Is("}")) {
            if (Is(":")) p.HasGovernor = true;
            // Skipped whole, so that a comma inside the braces does not end the parameter.
            if (Is("{")) {
                Braces();
                continue;
            }
            if (Kind(pos_) == TokenKind::Word) p.Name = Text(pos_);
            ++pos_;
        }
        // Catches `{}`, `{A,,B}` and a text that ends before any name.
        if (p.Name.empty()) Fail(pos_, "expected a parameter name, found " + Found());
        out.push_back(std::move(p));
        if (Is("}")) break;
        Expect(",", "between parameters");
    }
    ++pos_;
    return out;
}

// The test for `}` at the top of the loop lets an empty field list pass, and also a comma after
// the last field.
ClassDef Parser::Class() {
    ClassDef c;
    ++pos_;
    Expect("{", "after 'CLASS'");
    while (!Is("}")) {
        c.Fields.push_back(ClassFieldDecl());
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

// The letter after `&` and the token after the name give the kind: `&Type OPTIONAL` is a type
// field, `&Set INTEGER` a set field, `&id INTEGER` neither of the two.
Syntax::ClassFieldDecl Parser::ClassFieldDecl() {
    Syntax::ClassFieldDecl s;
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
        // A field with a default counts as optional too. The default is read to get past it and is
        // not kept.
        s.Optional = true;
        if (s.TypeField)
            Type();
        else
            Value();
    }
    return s;
}

// The syntax becomes a flat list in which a group is an item holding the index one past its last
// member. `{&Type [ID &id]}` gives &Type at 0, the group at 1, ID at 2 and &id at 3, with GroupEnd
// 4. `groups` holds the indexes of the groups still open.
std::vector<SyntaxItem> Parser::WithSyntax() {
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

} // namespace ParserCore

using namespace Syntax;
using ParserCore::MaxErrorsPerFile;
using ParserCore::OneWordTypes;
using ParserCore::Parser;
using ParserCore::Universal;

Syntax::File ParseFile(std::string fileName, std::string text) {
    File f;
    f.Name = std::move(fileName);
    f.Text = std::move(text);
    // Tokens are offsets into the text, so the text is in its place in the file before it is
    // lexed.
    LexResult lexed = Lex(f.Text);
    f.Tokens = std::move(lexed.Tokens);
    // A type takes a few tokens at least; room for them up front spares the moves of growing.
    f.Types.reserve(f.Tokens.size() / 4);
    for (const LexProblem& p : lexed.Problems) {
        if (f.Diagnostics.size() >= MaxErrorsPerFile / 2) break; // room for the parser's
        f.Diagnostics.push_back({Severity::Error, f.Name, p.Line, p.Column, p.Message});
    }
    // The token list always ends with an End token, and its index is the parser's limit.
    Parser(f, f.Diagnostics, f.Tokens.size() - 1).Modules();
    // The lexer's messages and the parser's in the order of the text.
    std::stable_sort(f.Diagnostics.begin(), f.Diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                         // Equal positions compare as equal, and the stable sort keeps them in the
                         // order they were made: "too many errors" stays behind the error that set
                         // it off.
                         return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
                     });
    return f;
}

// A fresh Parser starts at nesting depth zero and has no module, which the type grammar does not
// use. Tokens from `end` on read as end of text. With `diagnostics` already at MaxErrorsPerFile,
// an error adds no entry and shows just as -1.
int ParseTypeAt(File& file, size_t& pos, size_t end, std::vector<Diagnostic>& diagnostics) {
    return Parser(file, diagnostics, end).TypeAt(pos);
}

// Reports nothing itself: an unchanged `pos` tells the caller that no value was there.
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
            // Stops at `::=`, as Balanced does, so a missing `}` costs a scan to the next
            // assignment and no further.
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
    // For `alt : 5` at 7, 8 and 9, the first item ends at 8 and the one after the colon at 10,
    // which becomes the result. With nothing after the colon the result stays 8 and the colon is
    // left to the caller.
    if (last > pos && f.Tokens[pos].Kind == TokenKind::Word && is(last, ":")) {
        const size_t value = one(last + 1);
        if (value > last + 1) last = value;
    }
    return last;
}

// Layout and comments are lost: `a.b` comes out as `a . b`. An empty range gives an empty string,
// and a range that runs past the tokens is cut off.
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
    // Cut before escaping, so 24 octets can still print as 96 characters.
    if (cut) text = text.substr(0, 24);
    std::string out = "'";
    for (unsigned char c : text) {
        // Octets outside printable ASCII are written as escapes, 0xC3 as `\xC3`, so a UTF-8
        // character split by the cut leaves no broken sequence in the message.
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

// The second list holds the first words of types written with more than one part, and CLASS. Later
// words such as STRING are not found. AssignmentStart uses this to see that a word ends the
// assignment before.
bool IsTypeKeyword(std::string_view word) {
    for (const Universal& u : OneWordTypes)
        if (u.Name == word) return true;
    for (std::string_view w : {"SEQUENCE", "SET", "CHOICE", "BIT", "OCTET", "OBJECT", "EMBEDDED",
                               "CHARACTER", "INSTANCE", "CLASS"})
        if (w == word) return true;
    return false;
}

} // namespace Asn1Schema
