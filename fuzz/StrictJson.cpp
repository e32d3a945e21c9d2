/*
 * Turns JSON text into a flat vector of values by moving one cursor forward over the text. The
 * outer loop opens each container, then reads its members or items and links them to it by index,
 * while the scalar readers append decoded text or digits to a value already placed in the vector.
 * Each reader returns false at the first violation, and that false passes straight up and ends the
 * parse, so no reader restores the cursor on failure. After a failure the vector holds whatever
 * was read up to that point.
 */
#include "StrictJson.h"

namespace StrictJson {

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : T(text) {}
    // Parses the whole text as one value; the DOM's first value is the top one.
    bool Parse(std::vector<Value>& dom);

private:
    bool ParseValue(std::vector<Value>& dom, size_t at);
    bool ParseString(std::string& out);
    bool ParseNumber(Value& v);
    bool ParseEscape(std::string& out);
    bool ParseHex4(uint32_t& code);
    bool Utf8Char(std::string& out);
    bool Literal(std::string_view word);
    void SkipBlanks();
    bool More() const { return P < T.size(); }
    char Peek() const { return T[P]; }

    std::string_view T;
    // Never exceeds T.size(), so the subtractions T.size() - P cannot wrap and T.substr(P) cannot
    // throw.
    size_t P = 0;
};

void Reader::SkipBlanks() {
    while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
        ++P;
}

bool Reader::Literal(std::string_view word) {
    if (T.substr(P, word.size()) != word) return false;
    P += word.size();
    return true;
}

bool Reader::ParseHex4(uint32_t& code) {
    if (T.size() - P < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = T[P++];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0) return false;
        code = code << 4 | uint32_t(d);
    }
    return true;
}

// Expects a code point that is no surrogate and at most U+10FFFF, which ParseEscape ensures. For
// example, 0x20AC takes the third branch and gives E2 82 AC.
void PutUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | code >> 18);
        out += char(0x80 | (code >> 12 & 0x3F));
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// After the backslash: one of the eight escapes, a surrogate only as a whole pair.
bool Reader::ParseEscape(std::string& out) {
    if (!More()) return false;
    const char c = T[P++];
    const std::string_view simple = "\"\\/bfnrt";
    // Matched to the string above by position: the escape letter at index i stands for the
    // character at index i here, so both must keep the same order and length.
    const std::string_view meant = "\"\\/\b\f\n\r\t";
    if (const size_t i = simple.find(c); i != std::string_view::npos) {
        out += meant[i];
        return true;
    }
    uint32_t code = 0;
    if (c != 'u' || !ParseHex4(code)) return false;
    // A low half may only follow a high half, which the next branch consumes together with it.
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
        uint32_t low = 0;
        if (!Literal("\\u") || !ParseHex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    PutUtf8(out, code);
    return true;
}

// One character of the text as UTF-8: shortest form, no surrogate, at most U+10FFFF.
bool Reader::Utf8Char(std::string& out) {
    const auto b = uint8_t(T[P]);
    int extra = b < 0x80             ? 0
                : (b & 0xE0) == 0xC0 ? 1
                : (b & 0xF0) == 0xE0 ? 2
                : (b & 0xF8) == 0xF0 ? 3
                                     : -1;
    // Checked before the continuation octets are read, so a sequence cut off by the end of the
    // text fails instead of reading past it.
    if (extra < 0 || T.size() - P < size_t(extra) + 1) return false;
    // The mask drops the length marker of the lead octet: 0x1F, 0x0F and 0x07 for one, two and
    // three continuation octets.
    uint32_t code = extra == 0 ? b : b & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto c = uint8_t(T[P + size_t(i)]);
        if ((c & 0xC0) != 0x80) return false;
        code = code << 6 | (c & 0x3F);
    }
    static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    // Indexed by the number of continuation octets; C0 80 decodes to 0, below 0x80, and is refused
    // as overlong.
    if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    out.append(T.substr(P, size_t(extra) + 1));
    P += size_t(extra) + 1;
    return true;
}

bool Reader::ParseString(std::string& out) {
    if (!More() || Peek() != '"') return false;
    ++P;
    while (More()) {
        // A run of plain characters at once.
        size_t end = P;
        while (end < T.size() && uint8_t(T[end]) >= 0x20 && uint8_t(T[end]) < 0x80 &&
               T[end] != '"' && T[end] != '\\')
            ++end;
        out.append(T.substr(P, end - P));
        P = end;
        if (!More()) break;
        const char c = Peek();
        if (c == '"') {
            ++P;
            return true;
        }
        if (uint8_t(c) < 0x20) return false;
        if (c == '\\') {
            ++P;
            if (!ParseEscape(out)) return false;
        } else if (!Utf8Char(out)) {
            return false;
        }
    }
    // The text ended before a closing quote.
    return false;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool Reader::ParseNumber(Value& v) {
    const size_t start = P;
    if (More() && Peek() == '-') ++P;
    if (!More() || !IsDigit(Peek())) return false;
    // Nothing more is taken after a leading zero, so "01" reads as 0 and the leftover 1 makes
    // Parse fail.
    if (Peek() == '0') {
        ++P;
    } else {
        while (More() && IsDigit(Peek()))
            ++P;
    }
    const size_t digitsEnd = P;
    if (More() && Peek() == '.') {
        ++P;
        if (!More() || !IsDigit(Peek())) return false;
        while (More() && IsDigit(Peek()))
            ++P;
    }
    if (More() && (Peek() == 'e' || Peek() == 'E')) {
        ++P;
        if (More() && (Peek() == '+' || Peek() == '-')) ++P;
        if (!More() || !IsDigit(Peek())) return false;
        while (More() && IsDigit(Peek()))
            ++P;
    }
    v.Type = Kind::Number;
    // The largest 19-digit number, 9999999999999999999, is below 2^64, so the sum below cannot
    // overflow. A sign, fraction or exponent, as in -5, 1.0 or 1e2, leaves Integer false and Int
    // at 0.
    v.Integer = P == digitsEnd && T[start] != '-' && digitsEnd - start <= 19;
    for (size_t i = start; v.Integer && i < digitsEnd; ++i)
        v.Int = v.Int * 10 + uint64_t(T[i] - '0');
    return true;
}

// A scalar into dom[at], or the opening of a container.
bool Reader::ParseValue(std::vector<Value>& dom, size_t at) {
    if (!More()) return false;
    // This reference stays valid only as long as nothing called from here adds to dom.
    Value& v = dom[at];
    switch (Peek()) {
    case '{':
        v.Type = Kind::Object;
        ++P;
        return true;
    case '[':
        v.Type = Kind::Array;
        ++P;
        return true;
    case '"':
        v.Type = Kind::String;
        return ParseString(v.Text);
    case 't':
    case 'f':
        v.Type = Kind::Bool;
        // Only the type is kept; which of the two words was read is not stored.
        return Literal("true") || Literal("false");
    case 'n':
        return Literal("null");
    default:
        return ParseNumber(v);
    }
}

// Containers are filled with an explicit stack, so any depth parses without recursion.
bool Reader::Parse(std::vector<Value>& dom) {
    dom.assign(1, Value{});
    std::vector<size_t> open;
    SkipBlanks();
    if (!ParseValue(dom, 0)) return false;
    if (dom[0].Type == Kind::Object || dom[0].Type == Kind::Array) open.push_back(0);
    while (!open.empty()) {
        // Held as an index, since adding a child below may reallocate dom and would leave a
        // reference dangling.
        const size_t c = open.back();
        const bool object = dom[c].Type == Kind::Object;
        const size_t count = object ? dom[c].Members.size() : dom[c].Items.size();
        SkipBlanks();
        // A closing bracket is accepted only here, before the comma is consumed, so "[1,]" fails
        // when a value is sought at the bracket.
        if (More() && Peek() == (object ? '}' : ']')) {
            ++P;
            open.pop_back();
            continue;
        }
        if (count > 0) {
            if (!More() || Peek() != ',') return false;
            ++P;
            SkipBlanks();
        }
        std::string key;
        if (object) {
            if (!ParseString(key)) return false;
            for (const auto& member : dom[c].Members)
                if (member.first == key) return false;
            SkipBlanks();
            if (!More() || Peek() != ':') return false;
            ++P;
            SkipBlanks();
        }
        const size_t child = dom.size();
        dom.emplace_back();
        if (!ParseValue(dom, child)) return false;
        if (object)
            dom[c].Members.emplace_back(std::move(key), child);
        else
            dom[c].Items.push_back(child);
        // The child goes on top of the stack and is filled completely before its parent continues.
        // For [1,[2]] the values are array, 1, array, 2; the first lists items 1 and 2, the inner
        // one item 3.
        if (dom[child].Type == Kind::Object || dom[child].Type == Kind::Array)
            open.push_back(child);
    }
    SkipBlanks();
    return !More();
}

} // namespace

bool Parse(std::string_view text, std::vector<Value>& values) {
    return Reader(text).Parse(values);
}

} // namespace StrictJson
