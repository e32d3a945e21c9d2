/*
 * Escapes strings through a table worked out at compile time, and holds the parts of the writer
 * that are too large or too rare to be inline. Both string methods take their room for the worst
 * case first, then write through a bare pointer and store the new length at the end. Text leaves
 * the buffer only through Flush and Finish, which keep the buffer's size for the next part.
 */
#include "JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace Asn1Ber {

namespace {

// Per Latin-1 character: its JSON form in UTF-8, up to six characters ("\u001F").
struct Escaped {
    char Text[6];
    unsigned char Len;
};

constexpr std::array<Escaped, 256> MakeEscapes() {
    std::array<Escaped, 256> t{};
    const char* hex = "0123456789ABCDEF";
    for (int c = 0; c < 256; ++c) {
        Escaped& e = t[c];
        if (c == '"' || c == '\\') {
            e = {{'\\', char(c)}, 2};
        } else if (c < 0x20) {
            const char shortForm = c == '\b'   ? 'b'
                                   : c == '\f' ? 'f'
                                   : c == '\n' ? 'n'
                                   : c == '\r' ? 'r'
                                   : c == '\t' ? 't'
                                               : 0;
            if (shortForm != 0)
                e = {{'\\', shortForm}, 2};
            else
                e = {{'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]}, 6};
        } else if (c < 0x80) {
            e = {{char(c)}, 1};
        } else {
            // Two UTF-8 octets cover the rest of Latin-1: E9 becomes C3 A9.
            e = {{char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))}, 2};
        }
    }
    return t;
}
constexpr std::array<Escaped, 256> Escapes = MakeEscapes();

} // namespace

JsonWriter::JsonWriter(Sink sink) : Out(std::move(sink)) {
    Chunk.resize(ChunkSize + 4096);
}

void JsonWriter::Grow(size_t n) {
    Chunk.resize(std::max(2 * Chunk.size(), Len + n));
}

void JsonWriter::String(std::string_view latin1) {
    Reserve(StringRoom(latin1.size()) + 2);
    BeforeValue();
    PutChar('"');
    char* at = Chunk.data() + Len;
    for (unsigned char c : latin1) {
        const Escaped& e = Escapes[c];
        if (e.Len == 1) {
            *at++ = char(c);
        } else {
            // Copies all six octets whatever Len is, as a fixed size is cheap. The surplus is
            // overwritten by what follows and stays inside the six characters reserved per input
            // character.
            std::memcpy(at, e.Text, sizeof e.Text);
            at += e.Len;
        }
    }
    Len = size_t(at - Chunk.data());
    PutChar('"');
}

void JsonWriter::Utf8String(std::string_view utf8) {
    Reserve(StringRoom(utf8.size()) + 2);
    BeforeValue();
    PutChar('"');
    char* at = Chunk.data() + Len;
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        const Escaped& e = Escapes[c];
        // Octets from 80 up are already UTF-8 here, so the table's Latin-1 conversion must not
        // touch them.
        if (c >= 0x80 || e.Len == 1) {
            *at++ = ch;
        } else {
            std::memcpy(at, e.Text, sizeof e.Text);
            at += e.Len;
        }
    }
    Len = size_t(at - Chunk.data());
    PutChar('"');
}

void JsonWriter::Flush() {
    Out({Chunk.data(), Len});
    Len = 0;
}

void JsonWriter::Finish() {
    Reserve(1);
    PutChar('\n');
    Out({Chunk.data(), Len});
    Len = 0;
    // Without this reset a following text would begin with a comma.
    NeedComma = BreakPending = false;
}

} // namespace Asn1Ber
