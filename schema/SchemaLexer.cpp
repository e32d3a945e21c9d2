/*
 * Cuts ASN.1 text into tokens in one pass from left to right. Run alternates between skipping
 * blanks and comments and letting Next read one token, chosen by its first character, until an End
 * token closes the list. Tokens hold offsets and lengths, not text, so a reader needs the same
 * text to see their characters. Bad input does not stop the pass: it becomes Invalid tokens, and
 * unclosed comments and badly formed quoted strings are also reported as problems with their
 * position.
 */
#include "SchemaLexer.h"

#include <cstddef>

namespace Asn1Schema {

namespace {

// Plain ASCII ranges, independent of the locale and free of trouble with negative char values.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAlnum(char c) {
    return IsLetter(c) || IsDigit(c);
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // Good for one call per object, since the result is moved out. The loop ends because Next
    // consumes at least one character each time.
    LexResult Run() {
        while (true) {
            SkipBlanksAndComments();
            if (pos_ >= text_.size()) break;
            Next();
        }
        // End has length 0 and the position just after the last character, even for empty text.
        Push(TokenKind::End, pos_, line_, column_);
        return std::move(out_);
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1, column_ = 1;
    LexResult out_;

    // Past the end this gives '\0', so looking one character ahead needs no range check.
    char At(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

    // All movement goes through here, which keeps line and column in step with pos_. There must be
    // a character left. Columns count chars, and only '\n' starts a new line.
    void Advance() {
        if (text_[pos_] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        ++pos_;
    }

    // Call it after the token's characters are consumed, since the length is what lies between
    // start and pos_. Line and column must be saved before that.
    void Push(TokenKind kind, size_t start, int line, int column) {
        Token t;
        t.Kind = kind;
        t.Offset = uint32_t(start);
        t.Length = uint32_t(pos_ - start);
        t.Line = line;
        t.Column = column;
        out_.Tokens.push_back(t);
    }

    void Problem(int line, int column, std::string message) {
        // The cap keeps badly broken text from filling memory with messages; tokens are still
        // produced.
        if (out_.Problems.size() < 1000)
            out_.Problems.push_back({line, column, std::move(message)});
    }

    void SkipBlanksAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (IsBlank(c)) {
                Advance();
            } else if (c == '-' && At(pos_ + 1) == '-') {
                SkipLineComment();
            } else if (c == '/' && At(pos_ + 1) == '*') {
                SkipBlockComment();
            } else {
                return;
            }
        }
    }

    // `--` ends at the end of the line or at the next `--`.
    void SkipLineComment() {
        // The opening hyphens are passed first, or they would be taken for the closing pair. So
        // "----" is a complete, empty comment.
        Advance();
        Advance();
        while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') {
            if (text_[pos_] == '-' && At(pos_ + 1) == '-') {
                Advance();
                Advance();
                return;
            }
            Advance();
        }
    }

    // `/* */` nests.
    void SkipBlockComment() {
        // Kept so that the message points to where the comment opens, not to the end of the text.
        const int line = line_, column = column_;
        int depth = 0;
        while (pos_ < text_.size()) {
            if (text_[pos_] == '/' && At(pos_ + 1) == '*') {
                ++depth;
                Advance();
                Advance();
            } else if (text_[pos_] == '*' && At(pos_ + 1) == '/') {
                Advance();
                Advance();
                if (--depth == 0) return;
            } else {
                Advance();
            }
        }
        Problem(line, column, "unterminated comment");
    }

    void Next() {
        const size_t start = pos_;
        const int line = line_, column = column_;
        const char c = text_[pos_];
        if (IsLetter(c)) {
            Word();
            Push(TokenKind::Word, start, line, column);
        } else if (IsDigit(c)) {
            // Digits only: a sign is a symbol of its own, so "-5" gives two tokens.
            while (IsDigit(At(pos_)))
                Advance();
            Push(TokenKind::Number, start, line, column);
        } else if (c == '&' && IsLetter(At(pos_ + 1))) {
            Advance();
            Word();
            Push(TokenKind::Field, start, line, column);
        } else if (c == '"') {
            CString(start, line, column);
        } else if (c == '\'') {
            QuotedString(start, line, column);
        } else if (IsSymbol(c)) {
            Symbol();
            Push(TokenKind::Symbol, start, line, column);
        } else {
            // At least the first character: a lone `&` starts no token either.
            Advance();
            // A run of unusable characters becomes one Invalid token rather than one for each
            // character.
            while (pos_ < text_.size() && !IsBlank(text_[pos_]) && !StartsToken(text_[pos_]))
                Advance();
            Push(TokenKind::Invalid, start, line, column);
        }
    }

    static bool IsSymbol(char c) {
        return std::string_view("{}()[],;.|^!@<>:-=*+/_~#$%?\\`").find(c) != std::string_view::npos;
    }
    static bool StartsToken(char c) {
        return IsAlnum(c) || c == '&' || c == '"' || c == '\'' || IsSymbol(c);
    }

    // Letters, digits and single hyphens between them: `a--b` is `a` and a comment.
    void Word() {
        Advance();
        while (pos_ < text_.size()) {
            if (IsAlnum(text_[pos_])) {
                Advance();
            } else if (text_[pos_] == '-' && IsAlnum(At(pos_ + 1))) {
                Advance();
            } else {
                return;
            }
        }
    }

    void Symbol() {
        const std::string_view rest = text_.substr(pos_);
        size_t n = 1;
        // Most symbols are one character: only these few start a longer one.
        const char c = rest[0];
        // Longer symbols must come before their own beginnings: with ".." first, "..." would be
        // split into ".." and ".".
        for (std::string_view s : {"::=", "...", "..", "[[", "]]"}) {
            if (c == s[0] && rest.substr(0, s.size()) == s) {
                n = s.size();
                break;
            }
        }
        for (size_t i = 0; i < n; ++i)
            Advance();
    }

    // "..." with "" for a quote inside; may span lines.
    void CString(size_t start, int line, int column) {
        Advance();
        while (pos_ < text_.size()) {
            if (text_[pos_] == '"') {
                Advance();
                // A second quote right after the first is content, and the Advance below consumes
                // it: "a""b" with its outer quotes is one token of 6 characters.
                if (At(pos_) != '"') return Push(TokenKind::CString, start, line, column);
            }
            Advance();
        }
        Problem(line, column, "unterminated string");
        // The token takes all the rest of the text, as no closing quote was found.
        Push(TokenKind::Invalid, start, line, column);
    }

    // '0101'B or '0A'H; blanks inside are allowed.
    void QuotedString(size_t start, int line, int column) {
        Advance();
        while (pos_ < text_.size() && text_[pos_] != '\'')
            Advance();
        if (pos_ >= text_.size()) {
            Problem(line, column, "unterminated string");
            return Push(TokenKind::Invalid, start, line, column);
        }
        Advance();
        // At the end of the text this is '\0', which leads to the message below.
        const char suffix = At(pos_);
        if (suffix == 'B' || suffix == 'H') {
            Advance();
            return Push(suffix == 'B' ? TokenKind::BString : TokenKind::HString, start, line,
                        column);
        }
        Problem(line, column, "expected 'B' or 'H' after a quoted string");
        Push(TokenKind::Invalid, start, line, column);
    }
};

} // namespace

LexResult Lex(std::string_view text) {
    // Token offsets and lengths have 32 bits, so the text is cut to a size they can express.
    if (text.size() > 0xFFFFFFF0u) text = text.substr(0, 0xFFFFFFF0u);
    return Lexer(text).Run();
}

} // namespace Asn1Schema
