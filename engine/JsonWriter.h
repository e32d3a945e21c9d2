// JsonWriter: a small streaming JSON writer that hands its text on in parts.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace Asn1Ber {

// Writes one JSON text into a chunk buffer and hands the buffer to the sink whenever it
// holds ChunkSize characters (at FlushIfFull) and at Finish. The caller writes values in a
// valid order; the writer places the commas. Strings are given as Latin-1 text, as the
// engine's texts are, and come out as UTF-8 with every control character escaped.
class JsonWriter {
public:
    static constexpr size_t ChunkSize = 256 * 1024;
    using Sink = std::function<void(std::string_view)>;

    explicit JsonWriter(Sink sink);

    // The short values below are inline: an element of the decoder's view is a few dozen
    // of them, and a call for each costs as much as writing its characters.
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // A member name that needs no escaping (plain ASCII letters and digits).
    void Key(std::string_view name) {
        Reserve(name.size() + 5);
        BeforeValue();
        PutChar('"');
        Put(name);
        PutChar('"');
        PutChar(':');
        NeedComma = false;
    }
    void String(std::string_view latin1);
    // A string given as UTF-8, copied as it is but for '"', '\\' and control characters,
    // which are escaped; the caller hands over well-formed UTF-8 (EscapedUtf8 makes any
    // octets so).
    void Utf8String(std::string_view utf8);
    // A string that needs no escaping (printable ASCII without '"' and '\\'), copied as it is.
    void PlainString(std::string_view ascii) {
        Reserve(ascii.size() + 4);
        BeforeValue();
        PutChar('"');
        Put(ascii);
        PutChar('"');
    }
    void Number(uint64_t value) {
        Reserve(22);
        BeforeValue();
        Digits(value);
    }
    void Bool(bool value) {
        Reserve(7);
        BeforeValue();
        Put(value ? std::string_view("true") : std::string_view("false"));
    }
    void Null() {
        Reserve(6);
        BeforeValue();
        Put("null");
    }
    // A line break before the next value (after its comma), for readers that look at the
    // text line by line.
    void NewLine() { BreakPending = true; }

    // The members of an open object written straight as text, for a writer that knows
    // them in advance: Members() begins them (the comma before the first is placed), then
    // Text and Digits put JSON text as it is, all inside room taken with Reserve first.
    // After them the object continues as after any member.
    void Members() {
        if (NeedComma) PutChar(',');
        NeedComma = true;
    }
    void Text(std::string_view json) { Put(json); }
    void Digits(uint64_t value) {
        char* at = Chunk.data() + Len;
        Len = size_t(PutDigits(at, value) - Chunk.data());
    }

    // The same for members written through a pointer of the caller's: MembersAt(n) begins
    // them, takes room for n characters and returns where they go; PutText and PutDigits
    // write there and return the end, and EndMembersAt takes the end of all. In between the
    // writer is not called. The compiler keeps such a pointer in a register, where the
    // writer's own place, in memory, is stored and read again around every character that
    // Text and Digits write (a character store may change any memory as far as it knows).
    char* MembersAt(size_t n) {
        Reserve(n + 1);
        Members();
        return Chunk.data() + Len;
    }
    void EndMembersAt(char* end) { Len = size_t(end - Chunk.data()); }
    static char* PutText(char* at, std::string_view json) {
        if (json.empty()) return at; // an empty view may have no data pointer at all
        std::memcpy(at, json.data(), json.size());
        return at + json.size();
    }
    // Needs room for 20 characters.
    static char* PutDigits(char* at, uint64_t value) {
        return std::to_chars(at, at + 20, value).ptr;
    }

    // Hands on the buffer once it holds ChunkSize characters.
    void FlushIfFull() {
        if (Len >= ChunkSize) Flush();
    }
    // Ends the text with a line break and hands on the rest.
    void Finish();
    // Room for n more characters, so that writing them allocates nothing.
    void Reserve(size_t n) {
        if (Chunk.size() - Len < n) Grow(n);
    }
    // Characters a Latin-1 string of n characters takes at most, quotes included.
    static size_t StringRoom(size_t n) { return 6 * n + 2; }

private:
    void Grow(size_t n);
    void Flush();
    void Put(std::string_view s) {
        if (s.empty()) return; // an empty view may have no data pointer at all
        std::memcpy(Chunk.data() + Len, s.data(), s.size());
        Len += s.size();
    }
    void PutChar(char c) { Chunk[Len++] = c; }
    void BeforeValue() {
        if (NeedComma) PutChar(',');
        if (BreakPending) PutChar('\n');
        BreakPending = false;
        NeedComma = true;
    }
    void Open(char bracket) {
        Reserve(3);
        BeforeValue();
        PutChar(bracket);
        NeedComma = false;
    }
    void Close(char bracket) {
        Reserve(1);
        PutChar(bracket);
        NeedComma = true;
    }

    Sink Out;
    std::string Chunk; // sized to its capacity; Len characters of it are written
    size_t Len = 0;
    bool NeedComma = false;
    bool BreakPending = false;
};

} // namespace Asn1Ber
