// Hex texts of BER for tests: a unit repeated, the DER length octets of a content, and an
// element made of its identifier, that length and its content.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace BerHex {

inline std::string Repeat(std::string_view unit, size_t count) {
    std::string out;
    out.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

// The DER length octets of a content of n octets (n below 2^24), as hex.
inline std::string LengthHex(size_t n) {
    char length[32];
    if (n < 0x80)
        std::snprintf(length, sizeof length, "%02zX", n);
    else if (n < 0x100)
        std::snprintf(length, sizeof length, "81%02zX", n);
    else if (n < 0x10000)
        std::snprintf(length, sizeof length, "82%04zX", n);
    else
        std::snprintf(length, sizeof length, "83%06zX", n);
    return length;
}

// The element of the given identifier (hex) around hexContent, with its DER length.
inline std::string Wrap(std::string_view identifier, std::string_view hexContent) {
    return std::string(identifier) + LengthHex(hexContent.size() / 2) + std::string(hexContent);
}

} // namespace BerHex
