/*
 * Walks the octets once from left to right, with a helper measuring each multi-octet sequence: a
 * non-zero length is copied whole, while 0 makes the caller escape one octet and go on.
 */
#include "Utf8Text.h"

#include "GenRout.h"

#include <cstdint>

namespace Asn1Ber {

namespace {

// The length of the well-formed UTF-8 sequence of two or more octets at s[at], or 0.
size_t MultiOctetSequence(std::string_view s, size_t at) {
    // Where char is signed, octets from 0x80 up would compare as negative without this cast.
    const auto octet = [&s](size_t i) { return static_cast<uint8_t>(s[i]); };
    const uint8_t lead = octet(at);
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF; // the range of the second octet
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong below U+0800
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong below U+10000
        if (lead == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // Must precede the reads below, which rely on the whole sequence being present.
    if (s.size() - at < length) return 0;
    if (octet(at + 1) < low || octet(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if ((octet(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

} // namespace

std::string EscapedUtf8(std::string_view octets) {
    std::string out;
    out.reserve(octets.size());
    for (size_t at = 0; at < octets.size();) {
        const auto c = static_cast<uint8_t>(octets[at]);
        // Tested before the printable range, which includes the backslash.
        if (c == '\\') {
            out += "\\\\";
            ++at;
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++at;
        } else if (const size_t n = c >= 0x80 ? MultiOctetSequence(octets, at) : 0; n > 0) {
            out += octets.substr(at, n);
            at += n;
        } else {
            // Only the lead is consumed, so E2 82 41 gives \xE2\x82A.
            char digits[2];
            GenRout::PutOctetDigits(digits, c);
            out += "\\x";
            out.append(digits, 2);
            ++at;
        }
    }
    return out;
}

} // namespace Asn1Ber
