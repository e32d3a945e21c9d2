// GenRout: small pure text helpers shared by the engine and the windows.
// Texts are strings of 8-bit characters; no routine changes the case of a hex digit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace GenRout {

// Checks.
bool IsHexDigit(char c);
bool IsHexString(std::string_view text);     // non-empty and only hex digits
bool IsIntegerString(std::string_view text); // non-empty decimal digits, '-' allowed first

// Cleaning.
std::string KeepHexChars(std::string_view text);
std::string NormalizeHex(std::string_view text, bool padOdd);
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
