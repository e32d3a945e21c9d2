// Converts any text as each value type and checks each output against the cleaned digits:
// Boolean by its first octet, integers against the long division, bit strings bit for bit,
// object identifiers by their arcs, characters and times by the characters they hold.
#include "DecimalReference.h"
#include "GenRout.h"
#include "ValueConvert.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Asn1Ber::ValueType;

void Require(bool condition) {
    if (!condition) std::abort();
}

std::vector<uint8_t> OctetsOf(std::string_view hex) {
    std::vector<uint8_t> octets;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        octets.push_back(GenRout::OctetFromDigits(hex[i], hex[i + 1]));
    return octets;
}

void CheckBoolean(const std::string& out, std::string_view hex) {
    if (hex.empty()) return Require(out == "Error");
    Require(out == (hex.starts_with("00") ? "false" : "true"));
}

void CheckInteger(const std::string& out, std::string_view hex) {
    if (hex.empty()) return Require(out == "Error");
    Require(out == SignedDecimalByLongDivision(hex));
}

// "XX " per whole octet after the first, then the kept bits in brackets, a '.' after every
// complete group of four when there are more than four. The kept bits are the leading bits
// of the content; the hex part shows them aligned to the right end of whole octets.
void CheckBitString(const std::string& out, std::string_view hex) {
    const std::vector<uint8_t> o = OctetsOf(hex);
    const size_t n = hex.size();
    const unsigned unused = n >= 4 ? o[0] : 8;
    if (unused > 7 || o.back() > ((0xFF << unused) & 0xFF)) return Require(out == "Error");
    const size_t octets = o.size() - 1, kept = 8 * octets - unused;
    std::string bits, shown;
    for (size_t b = 0; b < kept; ++b)
        bits += (o[1 + b / 8] >> (7 - b % 8)) & 1 ? '1' : '0';
    for (size_t b = 0; b < kept; ++b)
        shown += bits.substr(b, 1) + ((b + 1) % 4 == 0 && kept > 4 ? "." : "");
    const std::string aligned = std::string(unused, '0') + bits;
    std::string expected;
    for (size_t k = 0; k < octets; ++k) {
        uint8_t v = 0;
        for (size_t b = 0; b < 8; ++b)
            v = uint8_t(v << 1 | (aligned[8 * k + b] == '1'));
        char two[2];
        GenRout::PutOctetDigits(two, v);
        expected += std::string(two, 2) + " ";
    }
    Require(out == expected + "[" + shown + "]");
}

// One arc per subidentifier and one more for the first: each a decimal number, -1 for an
// unfinished or too large subidentifier, followed by a blank.
void CheckObjectId(const std::string& out, std::string_view hex) {
    if (hex.empty()) return Require(out == "Error");
    const std::vector<uint8_t> o = OctetsOf(hex);
    size_t subidentifiers = o.back() & 0x80 ? 1 : 0;
    for (uint8_t x : o)
        subidentifiers += x & 0x80 ? 0 : 1;
    std::string_view rest = out;
    size_t arcs = 0;
    while (!rest.empty()) {
        const size_t blank = rest.find(' ');
        Require(blank != std::string_view::npos && blank > 0);
        std::string_view arc = rest.substr(0, blank);
        if (arc == "-1") arc = "0";
        Require(arc.size() <= 10 && (arc == "0" || arc[0] != '0'));
        for (char c : arc)
            Require(c >= '0' && c <= '9');
        Require(std::stoll(std::string(arc)) < (int64_t(1) << 31));
        rest.remove_prefix(blank + 1);
        ++arcs;
    }
    Require(arcs == subidentifiers + 1);
}

// The characters of the octets: 00 dropped, codes below the blank as '_'.
std::string Characters(std::string_view hex) {
    std::string chars;
    for (uint8_t x : OctetsOf(hex))
        if (x != 0) chars += x < 32 ? '_' : static_cast<char>(x);
    return chars;
}

// A time holds the characters in their order with at most six separators put in; when
// there is no character reference among them, nothing else changes.
void CheckTime(const std::string& out, std::string_view hex) {
    const std::string chars = Characters(hex);
    if (chars.find('&') != std::string::npos) return;
    Require(out.size() > chars.size() && out.size() <= chars.size() + 6);
    size_t at = 0;
    for (char c : out)
        if (at < chars.size() && c == chars[at]) ++at;
    Require(at == chars.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int type = data[0] % 8; // 7 is no type at all
    const auto out = Asn1Ber::ConvertValue(text, type);
    Require(text.empty() == !out.has_value());
    if (!out) return 0;
    const std::string hex = GenRout::NormalizeHex(text, true);
    switch (type) {
    case Asn1Ber::vtBoolean:
        CheckBoolean(*out, hex);
        break;
    case Asn1Ber::vtInteger:
        CheckInteger(*out, hex);
        break;
    case Asn1Ber::vtBitString:
        CheckBitString(*out, hex);
        break;
    case Asn1Ber::vtObjectId:
        CheckObjectId(*out, hex);
        break;
    case Asn1Ber::vtCharString:
        Require(*out == Characters(hex));
        break;
    case Asn1Ber::vtUtcTime:
    case Asn1Ber::vtGeneralizedTime:
        CheckTime(*out, hex);
        break;
    default:
        Require(*out == "Error");
    }
    return 0;
}
