/*
 * Turns base64 and PEM text into octets and Latin-1 text into UTF-8, keeping no state between
 * calls. PemToOctets walks the text line by line, gathers the lines of each block and hands them
 * to DecodeBase64, which looks every character up in a table built at compile time. A failure
 * comes back as an empty optional with the reason in the caller's problem string; on success that
 * string is left untouched.
 */
#include "InputFormats.h"

#include <array>
#include <cstdint>

namespace Asn1Input {

namespace {

constexpr int8_t Invalid = -1;
constexpr int8_t Space = -2;

constexpr std::array<int8_t, 256> MakeBase64Values() {
    std::array<int8_t, 256> v{};
    // Entries must not stay at zero, because 0 is the value of 'A' and a foreign character would
    // decode as data.
    for (auto& x : v)
        x = Invalid;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        v[static_cast<unsigned char>(alphabet[i])] = int8_t(i);
    for (char c : {' ', '\t', '\r', '\n', '\f', '\v'})
        v[static_cast<unsigned char>(c)] = Space;
    return v;
}
constexpr std::array<int8_t, 256> Base64Value = MakeBase64Values();

std::string_view NextLine(std::string_view text, size_t& at) {
    const size_t eol = text.find('\n', at);
    const size_t end = eol == std::string_view::npos ? text.size() : eol;
    std::string_view line = text.substr(at, end - at);
    // After a final line feed this reaches the text size, so callers looping while at < size get
    // no extra empty line.
    at = end == text.size() ? end : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool IsBoundary(std::string_view line, std::string_view word) {
    return line.starts_with("-----") && line.substr(5).starts_with(word);
}

} // namespace

std::optional<std::string> DecodeBase64(std::string_view text, std::string& problem) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0, padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int8_t v = Base64Value[c];
        if (v == Space) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (v == Invalid || padding > 0) {
            problem = v == Invalid ? "invalid base64 character at offset " + std::to_string(i)
                                   : "base64 data after '=' padding";
            return std::nullopt;
        }
        bits = bits << 6 | uint32_t(v);
        if (++count == 4) {
            out += char(bits >> 16);
            out += char(bits >> 8);
            out += char(bits);
            bits = 0;
            count = 0;
        }
    }
    const bool paddingFits = padding == 0 || (count + padding == 4);
    // One leftover character holds 6 bits, too few for an octet. Padding may be left out, but
    // where present it must fill the last group to four.
    if (count == 1 || !paddingFits) {
        problem = "base64 data of invalid length";
        return std::nullopt;
    }
    // Two characters carry 12 bits and the low 4 are dropped: "QQ==" gives 16 and 16, so bits is
    // 1040 and 1040 >> 4 is 65, 'A'.
    if (count == 2) out += char(bits >> 4);
    if (count == 3) {
        out += char(bits >> 10);
        out += char(bits >> 2);
    }
    return out;
}

std::optional<std::string> PemToOctets(std::string_view text, std::string& problem) {
    std::string octets;
    bool sawBlock = false, inBlock = false;
    std::string body;
    for (size_t at = 0; at < text.size();) {
        const std::string_view line = NextLine(text, at);
        if (IsBoundary(line, "BEGIN ")) {
            sawBlock = inBlock = true;
            body.clear();
        } else if (inBlock && IsBoundary(line, "END ")) {
            inBlock = false;
            auto block = DecodeBase64(body, problem);
            if (!block) return std::nullopt;
            octets += *block;
        } else if (inBlock) {
            body += line;
            body += '\n';
        }
    }
    if (inBlock) {
        problem = "PEM block without END line";
        return std::nullopt;
    }
    if (!sawBlock) return DecodeBase64(text, problem);
    return octets;
}

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += char(c);
        } else {
            // The top two bits go into the lead octet and the low six into the second: 0xE9
            // becomes 0xC3 0xA9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace Asn1Input
