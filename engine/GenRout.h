// GenRout: small pure text helpers shared by the engine and the windows.
// Texts are strings of 8-bit characters; no routine changes the case of a hex digit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace GenRout {

namespace Detail {
// Per character: its value as a hex digit, or NotHex. NotHex is negative and has no bits in
// the low four, so that masking with 15 makes any other character count 0.
inline constexpr int8_t NotHex = -16;
constexpr std::array<int8_t, 256> MakeHexDigitValues() {
    std::array<int8_t, 256> v{};
    for (auto& x : v)
        x = NotHex;
    for (int c = '0'; c <= '9'; ++c)
        v[c] = int8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        v[c] = int8_t(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        v[c] = int8_t(c - 'a' + 10);
    return v;
}
inline constexpr std::array<int8_t, 256> HexDigitValues = MakeHexDigitValues();
} // namespace Detail

// The upper-case hex digits by value.
inline constexpr char UpperHexDigits[] = "0123456789ABCDEF";

// Value of a hex digit; -1 for any other character.
constexpr int HexDigitValue(char c) {
    const int v = Detail::HexDigitValues[static_cast<uint8_t>(c)];
    return v < 0 ? -1 : v;
}

// Checks.
constexpr bool IsHexDigit(char c) {
    return Detail::HexDigitValues[static_cast<uint8_t>(c)] >= 0;
}
bool IsHexString(std::string_view text);     // non-empty and only hex digits
bool IsIntegerString(std::string_view text); // non-empty decimal digits, '-' allowed first

// Octets and their digits.
// The octet that two hex digits write, most significant first; a character that is not a
// hex digit counts 0.
constexpr uint8_t OctetFromDigits(char high, char low) {
    return static_cast<uint8_t>((Detail::HexDigitValues[static_cast<uint8_t>(high)] & 15) << 4 |
                                (Detail::HexDigitValues[static_cast<uint8_t>(low)] & 15));
}
// Writes the two upper-case hex digits of an octet at dst; answers the end of what was written.
inline char* PutOctetDigits(char* dst, uint8_t octet) {
    dst[0] = UpperHexDigits[octet >> 4];
    dst[1] = UpperHexDigits[octet & 15];
    return dst + 2;
}
std::string OctetsToHex(std::string_view octets); // two upper-case digits per octet

// Cleaning.
size_t HexDigitCount(std::string_view text);
std::string KeepHexChars(std::string_view text); // NormalizeHex (text, false)
std::string NormalizeHex(std::string_view text, bool padOdd);
// True when NormalizeHex (text, padOdd) is text itself, so that a caller can skip the copy.
bool IsNormalizedHex(std::string_view text, bool padOdd);
std::string RemoveSpaces(std::string_view text); // drops blanks; ends before a NUL

// Binary digit strings.
std::string IntToBinStr(int32_t value, int digits);
int32_t BinStrToInt(std::string_view bits);

// Padding and grouping for display.
std::string GroupText(std::string_view text, int minLen, int groupSize, char separator);
std::string GroupDigits(std::string_view text, int groupSize, char separator);
std::string PadWithZeros(std::string_view text, int width);
std::string InsertSeparators(std::string_view text, int groupSize, char separator);

// XML character references.
std::string EncodeCharRefs(std::string_view text);
void AppendCharRefs(std::string& out, std::string_view text); // EncodeCharRefs appended to out
// EncodeCharRefs written to dst, which has room for 6 characters per character of text;
// answers the end of what was written.
char* EncodeCharRefsTo(char* dst, std::string_view text);
std::string DecodeCharRefs(std::string_view text);

} // namespace GenRout
