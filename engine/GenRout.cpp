// GenRout: small pure text helpers.
#include "GenRout.h"

#include <array>
#include <cstring>

namespace GenRout {

namespace {

bool IsDecDigit(char c) {
    return c >= '0' && c <= '9';
}

// Per character: how EncodeCharRefs writes it (up to six characters, "&#255;").
struct CharRef {
    // EncodeCharRefsTo copies six characters of this whatever len says, so the array must never be
    // shorter than six.
    char text[7];
    unsigned char len;
};

// Filled at compile time: digits and letters stand for themselves, other characters from 32 up
// become decimal references without leading zeros, so 38 gives "&#38;" with len 5. Characters
// below 32 keep len 0 and so vanish from the output.
constexpr std::array<CharRef, 256> MakeCharRefTable() {
    std::array<CharRef, 256> table{};
    for (int c = 0; c < 256; ++c) {
        CharRef& ref = table[c];
        ref.len = 0;
        if (c < 32) continue; // dropped
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            ref.text[0] = static_cast<char>(c);
            ref.len = 1;
            continue;
        }
        int n = 0;
        ref.text[n++] = '&';
        ref.text[n++] = '#';
        if (c >= 100) ref.text[n++] = static_cast<char>('0' + c / 100);
        // The remainder keeps a zero in the middle: 205 gives 20 % 10 = 0, hence "&#205;".
        if (c >= 10) ref.text[n++] = static_cast<char>('0' + (c / 10) % 10);
        ref.text[n++] = static_cast<char>('0' + c % 10);
        ref.text[n++] = ';';
        ref.len = static_cast<unsigned char>(n);
    }
    return table;
}

constexpr std::array<CharRef, 256> kCharRefs = MakeCharRefTable();

} // namespace

bool IsHexString(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!IsHexDigit(c)) return false;
    return true;
}

bool IsIntegerString(std::string_view text) {
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsDecDigit(c) || (i == 0 && c == '-')) continue;
        return false;
    }
    return true;
}

std::string OctetsToHex(std::string_view octets) {
    std::string hex(octets.size() * 2, '0');
    char* out = hex.data();
    for (char c : octets)
        out = PutOctetDigits(out, static_cast<uint8_t>(c));
    return hex;
}

size_t HexDigitCount(std::string_view text) {
    size_t count = 0;
    for (char c : text)
        count += IsHexDigit(c) ? 1 : 0;
    return count;
}

std::string KeepHexChars(std::string_view text) {
    return NormalizeHex(text, false);
}

// Counts the digits first so that the buffer is allocated once. With padOdd an odd count gets a
// zero in front: "A BC" has count 3 and pad 1 and becomes "0ABC". Text without digits gives an
// empty string, never a lone zero.
std::string NormalizeHex(std::string_view text, bool padOdd) {
    const size_t count = HexDigitCount(text);
    const size_t pad = padOdd && (count % 2) == 1 ? 1 : 0;
    // Every character is stored and only a digit moves the end on, so there is no branch
    // per character; the one spare character takes a store after the last digit.
    std::string out(pad + count + 1, '0');
    // Starting one further on leaves the '0' of the fill standing as the padding.
    char* at = out.data() + pad;
    for (char c : text) {
        *at = c;
        at += IsHexDigit(c) ? 1 : 0;
    }
    // Cuts off the spare character, which may hold a non-digit stored after the last digit.
    out.resize(pad + count);
    return out;
}

// Unlike IsHexString this accepts empty text, since normalizing it changes nothing.
bool IsNormalizedHex(std::string_view text, bool padOdd) {
    for (char c : text)
        if (!IsHexDigit(c)) return false;
    return !padOdd || text.size() % 2 == 0;
}

std::string RemoveSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\0') break;
        if (c != ' ') out.push_back(c);
    }
    return out;
}

// Bit k lands at position digits - 1 - k, so 5 in four digits is "0101". Too few digits drop the
// high bits; extra ones repeat the sign, so -1 is all ones at any width.
std::string IntToBinStr(int32_t value, int digits) {
    if (digits <= 0) return {};
    std::string out(static_cast<size_t>(digits), '0');
    const int64_t v = value; // bits above 31 repeat the sign bit
    for (int k = 0; k < digits; ++k) {
        // Shifting a 64-bit value by 64 or more is undefined, so from bit 63 on the sign is used
        // directly.
        const int bit = k < 63 ? static_cast<int>((v >> k) & 1) : (v < 0 ? 1 : 0);
        if (bit) out[static_cast<size_t>(digits - 1 - k)] = '1';
    }
    return out;
}

// The shift is unsigned so that bits pushed out at the top are dropped without overflow: only the
// last 32 characters count, and 32 ones give -1. A character other than '1' counts as 0.
int32_t BinStrToInt(std::string_view bits) {
    uint32_t v = 0;
    for (char c : bits)
        v = (v << 1) | (c == '1' ? 1u : 0u);
    return static_cast<int32_t>(v);
}

// Pads with zeros on the left up to minLen, then groups from the right, so a short group stands
// first: "12345" in threes with ',' becomes "12,345".
std::string GroupText(std::string_view text, int minLen, int groupSize, char separator) {
    std::string padded;
    if (minLen > 0 && static_cast<size_t>(minLen) > text.size())
        padded.assign(static_cast<size_t>(minLen) - text.size(), '0');
    padded.append(text);
    if (groupSize <= 0 || padded.size() <= static_cast<size_t>(groupSize)) return padded;
    const size_t g = static_cast<size_t>(groupSize);
    const size_t len = padded.size();
    std::string out;
    out.reserve(len + len / g);
    size_t first = len % g;
    // For a length that divides evenly the first group is a full one; an empty one would put a
    // separator in front of the text.
    if (first == 0) first = g;
    out.append(padded, 0, first);
    for (size_t i = first; i < len; i += g) {
        out.push_back(separator);
        out.append(padded, i, g);
    }
    return out;
}

std::string GroupDigits(std::string_view text, int groupSize, char separator) {
    if (text.empty()) return {};
    return GroupText(text, 0, groupSize, separator);
}

// Group size 0 turns grouping off, so the blank passed as separator is not used. Empty text stays
// empty instead of becoming a row of zeros.
std::string PadWithZeros(std::string_view text, int width) {
    if (text.empty()) return {};
    return GroupText(text, width, 0, ' ');
}

// Groups from the left, unlike GroupText, and puts a separator after every full group: "ABCDE" in
// twos gives "AB CD E", and "ABCD" gives "AB CD " with one at the end.
std::string InsertSeparators(std::string_view text, int groupSize, char separator) {
    if (text.empty()) return {};
    if (groupSize <= 0 || text.size() <= static_cast<size_t>(groupSize)) return std::string(text);
    const size_t g = static_cast<size_t>(groupSize);
    const size_t n = text.size() / g;
    std::string out;
    out.reserve(text.size() + n);
    for (size_t i = 0; i < n; ++i) {
        out.append(text.substr(i * g, g));
        out.push_back(separator);
    }
    out.append(text.substr(n * g));
    return out;
}

char* EncodeCharRefsTo(char* dst, std::string_view text) {
    for (unsigned char c : text) {
        const CharRef& ref = kCharRefs[c];
        // The copy has a fixed size and only len moves dst on, so the next character overwrites
        // the surplus. Even the last character therefore needs six characters of room.
        std::memcpy(dst, ref.text, 6);
        dst += ref.len;
    }
    return dst;
}

// Grows out to the worst case, writes in place and then cuts it back to what was used.
void AppendCharRefs(std::string& out, std::string_view text) {
    const size_t at = out.size();
    out.resize(at + 6 * text.size());
    char* end = EncodeCharRefsTo(out.data() + at, text);
    out.resize(static_cast<size_t>(end - out.data()));
}

std::string EncodeCharRefs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendCharRefs(out, text);
    return out;
}

// A malformed reference ends the work, and what was decoded before it is returned with no sign of
// the failure. In "a&#98;c" the reference yields 'b' and reading goes on behind the ';', giving
// "abc".
std::string DecodeCharRefs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0; // 0-based position
    while (i < n) {
        const char c = text[i];
        if (c != '&') {
            if (c == '\0') return out;
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 2 >= n) // '&' among the last two characters
            return out;
        size_t j = i + 2; // the character after '&' stands for '#', skipped unread
        bool hex = false;
        if (text[j] == 'x') {
            hex = true;
            ++j;
        }
        // Collect until ';' or the last character (which is not collected).
        uint32_t value = 0; // reduced modulo 256 while collecting
        size_t digits = 0;
        // Testing j + 1 < n first also guards the read of text[j]: after a closing "&#x" j equals
        // n.
        while (j + 1 < n && text[j] != ';') {
            const int v = HexDigitValue(text[j]); // decimal digits are the values below 10
            if (v < 0 || (!hex && v > 9)) return out;
            // Reducing at each step gives the same remainder as reducing the whole number and
            // cannot overflow however many digits follow: 321 runs through 3 and 32 to 321 % 256 =
            // 65, 'A'.
            value = (value * (hex ? 16u : 10u) + static_cast<unsigned>(v)) % 256u;
            ++digits;
            ++j;
        }
        if (digits == 0) // fails IsHexString / IsIntegerString
            return out;
        // A reference that comes to 0, multiples of 256 included, ends the text just as a raw NUL
        // does.
        if (value == 0) return out;
        out.push_back(static_cast<char>(static_cast<unsigned char>(value)));
        i = j + 1; // skip the ';' (or the last character)
    }
    return out;
}

} // namespace GenRout
