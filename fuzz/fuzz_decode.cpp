// Decodes any bytes as text and as raw octets. The in-memory, streamed and raw-octet
// documents of the same octets agree, and every document keeps its grammar: balanced tags
// matched by name, positions inside the input, hex contents, value texts as character
// references, and statistics that hold the input length and a known status. Every
// element's reading and the text dump are well-formed UTF-8 that no terminal takes for a
// control, and the dump's lines stay short unless it is asked for whole values.
#include "Asn1Ber.h"
#include "GenRout.h"
#include "LevelsReference.h"
#include "Readable.h"
#include "TextDump.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool IsAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Cuts text up to the separator off the front of rest; the separator must be there.
std::string_view Take(std::string_view& rest, std::string_view separator) {
    const size_t at = rest.find(separator);
    Require(at != std::string_view::npos);
    const std::string_view head = rest.substr(0, at);
    rest.remove_prefix(at + separator.size());
    return head;
}

void Expect(std::string_view& rest, std::string_view text) {
    Require(rest.starts_with(text));
    rest.remove_prefix(text.size());
}

// A decimal number as the document writes it: lengths reach 2^63 - 1, 19 digits.
uint64_t Number(std::string_view digits) {
    Require(!digits.empty() && digits.size() <= 19 && (digits == "0" || digits[0] != '0'));
    uint64_t value = 0;
    for (char c : digits) {
        Require(c >= '0' && c <= '9');
        value = value * 10 + uint64_t(c - '0');
    }
    return value;
}

// A value text as EncodeCharRefs writes it: letters and digits as they are, every other
// character from the blank to code 255 as "&#" and its code without leading zeros and ";".
void CheckCharRefs(std::string_view value) {
    while (!value.empty()) {
        if (IsAlnum(value[0])) {
            value.remove_prefix(1);
            continue;
        }
        Expect(value, "&#");
        const uint64_t code = Number(Take(value, ";"));
        Require(code >= 32 && code <= 255 && !IsAlnum(static_cast<char>(code)));
    }
}

// An element name: class, form and tag number name joined by '_'.
void CheckName(std::string_view name, bool constructed) {
    const std::string_view tagClass = Take(name, "_");
    Require(tagClass == "UNIVERSAL" || tagClass == "APPLICATION" || tagClass == "CONTEXT" ||
            tagClass == "PRIVATE");
    Require(Take(name, "_") == (constructed ? "CONSTRUCTED" : "PRIMITIVE"));
    Require(!name.empty());
    if (tagClass != "UNIVERSAL") Number(name);
}

// One element's start tag and what follows it on the line; a constructed element's name is
// pushed onto open.
void CheckStartLine(std::string_view line, uint64_t octets, std::vector<std::string>& open) {
    std::string_view rest = line.substr(1);
    const std::string_view name = Take(rest, " pos=\"");
    Require(Number(Take(rest, ".0\" datlen=\"")) < octets);
    Number(Take(rest, "\" lenpos=\""));
    Require(Number(Take(rest, "\" datpos=\"")) < octets);
    const uint64_t datpos = Number(Take(rest, "\""));
    Require(datpos <= octets);
    if (rest.starts_with(" dr=\"")) {
        Require(name.starts_with("UNIVERSAL_PRIMITIVE_"));
        rest.remove_prefix(5);
        CheckCharRefs(Take(rest, "\""));
    }
    Expect(rest, ">");
    CheckName(name, rest.empty());
    if (rest.empty()) {
        open.emplace_back(name);
        return;
    }
    const std::string end = "</" + std::string(name) + ">";
    Require(rest.ends_with(end));
    rest.remove_suffix(end.size());
    for (char c : rest)
        Require(GenRout::IsHexDigit(c));
}

// Every element line ends with '>', and every end tag closes the innermost open element
// by name.
void CheckElementLines(std::string_view lines, uint64_t octets) {
    std::vector<std::string> open;
    while (!lines.empty()) {
        const std::string_view line = Take(lines, "\r\n");
        Require(line.size() > 2 && line[0] == '<' && line.back() == '>');
        if (line[1] == '/') {
            Require(!open.empty() && line.substr(2, line.size() - 3) == open.back());
            open.pop_back();
        } else {
            CheckStartLine(line, octets, open);
        }
    }
    Require(open.empty());
}

void CheckDocument(std::string_view doc, uint64_t octets) {
    std::string_view rest = doc;
    Expect(rest, "<ASN1_BER_DECODER>\r\n");
    CheckElementLines(Take(rest, "<TRELMARK_INFORMATION>\r\n"), octets);
    Expect(rest, "<DECODER_STATISTICS>\r\n<INPUT_DATA_LENGTH>");
    Require(Number(Take(rest, "</INPUT_DATA_LENGTH>\r\n<ANALYZED_DATA_LENGTH>")) == octets);
    Require(Number(Take(rest, "</ANALYZED_DATA_LENGTH>\r\n")) <= octets);
    Require(rest.starts_with("<ERROR_CODE>200</ERROR_CODE>\r\n"
                             "<ERROR_DESCRIPTION>OK</ERROR_DESCRIPTION>\r\n") ||
            rest.starts_with("<ERROR_CODE>601</ERROR_CODE>\r\n"
                             "<ERROR_DESCRIPTION>General Error</ERROR_DESCRIPTION>\r\n"));
    Take(rest, "</ERROR_DESCRIPTION>\r\n");
    Require(rest == "</DECODER_STATISTICS>\r\n</TRELMARK_INFORMATION>\r\n</ASN1_BER_DECODER>\r\n");
}

std::string InMemory(std::string_view text) {
    std::string doc;
    Require(Asn1Ber::DecodeAsn1Ber(text, doc));
    return doc;
}

// The document of the text, also checked to be what the streaming decode hands on.
std::string Decoded(std::string_view text) {
    const std::string doc = InMemory(text);
    std::string streamed;
    Require(Asn1Ber::DecodeAsn1Ber(text, [&](std::string_view part) { streamed += part; }));
    Require(streamed == doc);
    CheckDocument(doc, (GenRout::HexDigitCount(text) + 1) / 2);
    return doc;
}

// The linear level assignment agrees with the rule applied literally.
void CheckLevels(std::string_view text) {
    Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(text);
    std::vector<Asn1Ber::OutputList> literal = scan.List;
    AssignLevelsLiteral(literal);
    for (size_t i = 0; i < literal.size(); ++i)
        Require(literal[i].Level == scan.List[i].Level);
}

std::string LowerHex(std::string_view octets) {
    std::string hex = GenRout::OctetsToHex(octets);
    for (char& c : hex)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return hex;
}

// Well-formed UTF-8 (RFC 3629) without C0 controls (but line feeds where allowed), DEL or
// C1 controls; answers the longest line in octets.
size_t CheckSafeUtf8(std::string_view s, bool lineFeeds) {
    size_t longest = 0, line = 0;
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<uint8_t>(s[i]);
        if (lead == '\n') {
            Require(lineFeeds);
            longest = std::max(longest, line);
            line = 0;
            ++i;
            continue;
        }
        size_t n = lead < 0x80                    ? 1
                   : lead >= 0xC2 && lead <= 0xDF ? 2
                   : lead >= 0xE0 && lead <= 0xEF ? 3
                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                  : 0;
        Require(n > 0 && i + n <= s.size());
        uint32_t cp = n == 1 ? lead : lead & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto c = static_cast<uint8_t>(s[i + k]);
            Require((c & 0xC0) == 0x80);
            cp = cp << 6 | (c & 0x3F);
        }
        static constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        Require(cp >= least[n] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF));
        // An ESC may only open a colour sequence, which the dump writes itself.
        Require(cp >= 0x20 || cp == 0x1B);
        Require(cp != 0x7F && (cp < 0x80 || cp > 0x9F));
        line += n;
        i += n;
    }
    return std::max(longest, line);
}

void CheckReadings(std::string_view text) {
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(text);
    Asn1Ber::Reading reading;
    for (const Asn1Ber::OutputList& r : scan.List) {
        if (r.IsEndOfContents()) continue;
        Asn1Ber::ReadValue(r.TagClass, r.TagNumber, r.TagForm == 1, r.Data, reading);
        Require(reading.Text.find('\x1b') == std::string::npos);
        CheckSafeUtf8(reading.Text, false);
    }
}

// The dump of the octets, cut and coloured, and that of their hex digits, whole and plain.
// (The two sources give the same records, as the documents above show.)
void CheckDump(std::string_view octets, std::string_view hex) {
    std::string cut, whole;
    Asn1Ber::TextDumpOptions options;
    options.Color = true;
    Asn1Ber::WriteTextDumpOctets(octets, options, [&](std::string_view part) { cut += part; });
    // An indent of 64 columns, a cut value of 64 characters and 32 octets, and notes.
    Require(CheckSafeUtf8(cut, true) <= 1024);
    options.Color = false;
    options.Full = true;
    Asn1Ber::WriteTextDump(hex, options, [&](std::string_view part) { whole += part; });
    CheckSafeUtf8(whole, true);
    Require(whole.find('\x1b') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Decoded(bytes);
    Decoded(LowerHex(bytes));
    const std::string upper = Decoded(GenRout::OctetsToHex(bytes));
    std::string raw;
    Require(Asn1Ber::DecodeAsn1BerOctets(bytes, [&](std::string_view part) { raw += part; }));
    Require(raw == upper);
    if (size <= 4096) CheckLevels(LowerHex(bytes));
    CheckReadings(GenRout::OctetsToHex(bytes));
    CheckDump(bytes, LowerHex(bytes));
    return 0;
}
