#include "ElementOctets.h"

#include "GenRout.h"
#include "ResultTree.h"

#include <algorithm>
#include <charconv>

namespace {

// The integer at the start of text (a pos value's part before the point);
// -1 when there is none.
int64_t LeadingNumber(std::string_view text) {
    int64_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return -1;
    return value;
}

int64_t AttributeNumber(pugi::xml_node element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? LeadingNumber(attribute.value()) : -1;
}

int64_t StartOf(pugi::xml_node element) {
    return std::max<int64_t>(LeadingNumber(ResultElement::GetPosText(element)), 0);
}

pugi::xml_node LastElementChild(pugi::xml_node element) {
    pugi::xml_node child = element.last_child();
    while (child && child.type() != pugi::node_element)
        child = child.previous_sibling();
    return child;
}

int64_t OctetCount(std::string_view hex) {
    return static_cast<int64_t>(hex.size() / 2);
}

} // namespace

namespace ElementOctets {

bool IsIndefinite(pugi::xml_node element, std::string_view hex) {
    const int64_t lenPos = AttributeNumber(element, "lenpos");
    const int64_t datPos = AttributeNumber(element, "datpos");
    if (lenPos < 0 || datPos != lenPos + 1 || lenPos >= OctetCount(hex)) return false;
    const size_t digit = static_cast<size_t>(2 * lenPos);
    return GenRout::OctetFromDigits(hex[digit], hex[digit + 1]) == 0x80;
}

TOctetSpan ElementSpan(pugi::xml_node element, std::string_view hex) {
    const int64_t count = OctetCount(hex);
    TOctetSpan span;
    if (!element) return span;
    span.Start = std::min(StartOf(element), count);
    int64_t endOfContents = 0;
    int64_t end = 0;
    for (pugi::xml_node e = element; e;) {
        if (!IsIndefinite(e, hex)) {
            end = StartOf(e) + ResultElement::GetTotalLength(e);
            break;
        }
        endOfContents += 2;
        const pugi::xml_node last = LastElementChild(e);
        if (!last) {
            end = AttributeNumber(e, "datpos");
            break;
        }
        e = last;
    }
    span.End = std::clamp(end + endOfContents, span.Start, count);
    return span;
}

std::string ElementHex(pugi::xml_node element, std::string_view hex) {
    const TOctetSpan span = ElementSpan(element, hex);
    return std::string(
        hex.substr(static_cast<size_t>(2 * span.Start), static_cast<size_t>(2 * span.Length())));
}

std::string ElementOctetString(pugi::xml_node element, std::string_view hex) {
    const std::string digits = ElementHex(element, hex);
    std::string octets;
    octets.reserve(digits.size() / 2);
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        octets.push_back(static_cast<char>(GenRout::OctetFromDigits(digits[i], digits[i + 1])));
    return octets;
}

TDecodingStop ReadDecodingStop(const pugi::xml_document& document) {
    TDecodingStop stop;
    const pugi::xml_node statistics =
        document.document_element().child("TRELMARK_INFORMATION").child("DECODER_STATISTICS");
    const int64_t input = LeadingNumber(statistics.child_value("INPUT_DATA_LENGTH"));
    const int64_t analysed = LeadingNumber(statistics.child_value("ANALYZED_DATA_LENGTH"));
    if (input < 0 || analysed < 0) return stop;
    stop.Input = input;
    stop.Analysed = analysed;
    stop.Stopped = analysed < input;
    return stop;
}

std::string DecodingStopText(const TDecodingStop& stop) {
    return "Decoding stopped at octet " + std::to_string(stop.Analysed) + " of " +
           std::to_string(stop.Input);
}

} // namespace ElementOctets
