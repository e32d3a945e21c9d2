// JsonWriter: a small streaming JSON writer that hands its text on in parts.
#pragma once

#include <array>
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
        Reserve(26);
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
    // Digits writes a number. DigitsNear writes one up to 99 above the number written last
    // by either, from that one's digits with the last two rewritten, or in full when a
    // carry reaches past them: the offsets of an element lie a few octets apart, and
    // converting each in full costs most of writing them. Each needs room for 24.
    void Digits(uint64_t value) {
        LastLen = size_t(std::to_chars(LastDigits, LastDigits + 20, value).ptr - LastDigits);
        LastValue = value;
        PutLastDigits();
    }
    void DigitsNear(uint64_t value) {
        if (value < LastValue || value - LastValue >= 100 - LastValue % 100 || LastLen < 2)
            return Digits(value);
        const uint64_t lastTwo = LastValue % 100 + (value - LastValue);
        std::memcpy(LastDigits + LastLen - 2, DigitPairs.data() + 2 * lastTwo, 2);
        LastValue = value;
        PutLastDigits();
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
    void PutLastDigits() {
        std::memcpy(Chunk.data() + Len, LastDigits, sizeof LastDigits);
        Len += LastLen;
    }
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
    char LastDigits[24] = {}; // the number written last, copied whole with the padding
    size_t LastLen = 0;
    uint64_t LastValue = 0;

    // "00" to "99".
    static constexpr std::array<char, 200> DigitPairs = [] {
        std::array<char, 200> pairs{};
        for (int i = 0; i < 100; ++i) {
            pairs[size_t(2 * i)] = char('0' + i / 10);
            pairs[size_t(2 * i + 1)] = char('0' + i % 10);
        }
        return pairs;
    }();
};

} // namespace Asn1Ber
