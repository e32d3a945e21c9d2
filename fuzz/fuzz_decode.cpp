// Decodes any bytes, as text and as raw octets, and checks what must hold for every input.
#include "Asn1Ber.h"
#include "LevelsReference.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

uint64_t NumberBetween(std::string_view doc, std::string_view open, std::string_view close) {
    const size_t at = doc.find(open);
    Require(at != std::string_view::npos);
    const size_t from = at + open.size();
    const size_t to = doc.find(close, from);
    Require(to != std::string_view::npos);
    return std::stoull(std::string(doc.substr(from, to - from)));
}

bool IsCharRefChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '&' ||
           c == '#' || c == ';';
}

void CheckValueTexts(std::string_view line) {
    const size_t at = line.find(" dr=\"");
    if (at == std::string_view::npos) return;
    const size_t end = line.find('"', at + 5);
    Require(end != std::string_view::npos);
    for (char c : line.substr(at + 5, end - at - 5))
        Require(IsCharRefChar(c));
}

// Start and end tags balance, and every value text is made of character references.
void CheckElementLines(std::string_view doc) {
    long depth = 0;
    size_t at = doc.find("\r\n") + 2;
    const size_t end = doc.find("<TRELMARK_INFORMATION>\r\n");
    Require(end != std::string_view::npos);
    while (at < end) {
        const size_t eol = doc.find("\r\n", at);
        Require(eol != std::string_view::npos && eol < end);
        const std::string_view line = doc.substr(at, eol - at);
        Require(line.size() > 2 && line[0] == '<');
        if (line[1] == '/') {
            Require(--depth >= 0);
        } else if (line.back() == '>' && line.find("</") == std::string_view::npos) {
            ++depth;
        }
        CheckValueTexts(line);
        at = eol + 2;
    }
    Require(depth == 0);
}

void CheckDocument(std::string_view text) {
    std::string doc;
    Require(Asn1Ber::DecodeAsn1Ber(text, doc));
    Require(doc.starts_with("<ASN1_BER_DECODER>\r\n"));
    Require(doc.ends_with("</ASN1_BER_DECODER>\r\n"));
    CheckElementLines(doc);
    const uint64_t input = NumberBetween(doc, "<INPUT_DATA_LENGTH>", "<");
    const uint64_t analysed = NumberBetween(doc, "<ANALYZED_DATA_LENGTH>", "<");
    Require(analysed <= input);
}

// The linear level assignment agrees with the rule applied literally.
void CheckLevels(std::string_view text) {
    Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(text);
    std::vector<Asn1Ber::OutputList> literal = scan.List;
    AssignLevelsLiteral(literal);
    for (size_t i = 0; i < literal.size(); ++i)
        Require(literal[i].Level == scan.List[i].Level);
}

std::string AsHex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckDocument(text);
    const std::string octets = AsHex(data, size);
    CheckDocument(octets);
    if (size <= 4096) CheckLevels(octets);
    return 0;
}
