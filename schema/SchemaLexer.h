// The tokens of ASN.1 module text (X.680 clause 12): names, numbers, strings, symbols, with
// the line and column each starts at. Comments are dropped; characters that start no token
// become one Invalid token per run, so junk costs one token, not one per octet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Asn1Schema {

enum class TokenKind : uint8_t {
    Word,    // a type or value reference, an identifier or a keyword ("RELATIVE-OID")
    Number,  // decimal digits
    CString, // "text" with its quotes
    BString, // '0101'B
    HString, // '0A'H
    Field,   // &id, &Type
    Symbol,  // ::= ... .. [[ ]] and single characters { } ( ) [ ] , ; . | ^ ! @ < > : - and so on
    Invalid, // characters that start no token, an unterminated string
    End,
};

struct Token {
    TokenKind Kind = TokenKind::End;
    uint32_t Offset = 0; // into the text
    uint32_t Length = 0;
    int Line = 1;
    int Column = 1;
};

struct LexProblem {
    int Line = 0, Column = 0;
    std::string Message;
};

struct LexResult {
    std::vector<Token> Tokens; // always ends with one End token
    std::vector<LexProblem> Problems;
};

// Texts longer than 4 GiB are cut at 4 GiB (offsets are 32 bits).
LexResult Lex(std::string_view text);

inline std::string_view TokenText(std::string_view text, const Token& t) {
    return text.substr(t.Offset, t.Length);
}

} // namespace Asn1Schema
