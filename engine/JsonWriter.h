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
    static constexpr size_t ChunkSize = 64 * 1024;
    using Sink = std::function<void(std::string_view)>;

    explicit JsonWriter(Sink sink);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // A member name that needs no escaping (plain ASCII letters and digits).
    void Key(std::string_view name);
    void String(std::string_view latin1);
    // A string given as UTF-8, copied as it is but for '"', '\\' and control characters,
    // which are escaped; the caller hands over well-formed UTF-8 (EscapedUtf8 makes any
    // octets so).
    void Utf8String(std::string_view utf8);
    // A string that needs no escaping (printable ASCII without '"' and '\\'), copied as it is.
    void PlainString(std::string_view ascii);
    void Number(uint64_t value);
    void Bool(bool value);
    void Null();
    // A line break before the next value (after its comma), for readers that look at the
    // text line by line.
    void NewLine();

    // The members of an open object written straight as text, for a writer that knows
    // them in advance: Members() begins them (the comma before the first is placed), then
    // Text and Digits put JSON text as it is, all inside room taken with Reserve first.
    // After them the object continues as after any member.
    void Members() {
        if (NeedComma) PutChar(',');
        NeedComma = true;
    }
    void Text(std::string_view json) {
        std::memcpy(Chunk.data() + Len, json.data(), json.size());
        Len += json.size();
    }
    void Digits(uint64_t value) {
        char* at = Chunk.data() + Len;
        Len = size_t(std::to_chars(at, at + 20, value).ptr - Chunk.data());
    }

    // Hands on the buffer once it holds ChunkSize characters.
    void FlushIfFull();
    // Ends the text with a line break and hands on the rest.
    void Finish();
    // Room for n more characters, so that writing them allocates nothing.
    void Reserve(size_t n);
    // Characters a Latin-1 string of n characters takes at most, quotes included.
    static size_t StringRoom(size_t n) { return 6 * n + 2; }

private:
    void Put(std::string_view s);
    void PutChar(char c) { Chunk[Len++] = c; }
    void BeforeValue();

    Sink Out;
    std::string Chunk; // sized to its capacity; Len characters of it are written
    size_t Len = 0;
    bool NeedComma = false;
    bool BreakPending = false;
};

} // namespace Asn1Ber
