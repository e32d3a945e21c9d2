#include "ElementOctets.h"

#include "Asn1Ber.h"
#include "GenRout.h"
#include "ResultElement.h"

#include <algorithm>
#include <cstdint>

namespace {

int64_t StartOf(pugi::xml_node element) {
    return std::max<int64_t>(ResultElement::LeadingNumber(ResultElement::GetPosText(element)), 0);
}

pugi::xml_node LastElementChild(pugi::xml_node element) {
    pugi::xml_node child = element.last_child();
    while (child && child.type() != pugi::node_element)
        child = child.previous_sibling();
    return child;
}

// The content octets a primitive element's text holds. For an indefinite
// primitive element (which BER forbids) the engine writes datlen 0 and puts
// the octets it read up to the end-of-contents octets into the text, so the
// text is the only measure of its content.
int64_t TextOctets(pugi::xml_node element) {
    if (!ResultElement::FirstChildIsText(element)) return 0;
    return static_cast<int64_t>(ResultElement::GetValueText(element).size() / 2);
}

int64_t OctetCount(std::string_view hex) {
    return static_cast<int64_t>(hex.size() / 2);
}

int32_t Narrow(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

// What an incomplete header read from the PDU claims; left: the octets from its start. A
// tag number that is too long or too large claims nothing past the end.
TElementClaim HeaderClaim(const Asn1Ber::ElementHeader& header, int64_t left) {
    using Asn1Ber::StopReason;
    if (header.IdentifierStop == StopReason::IdentifierCut)
        return {TClaimKind::IdentifierCut, 0, 0};
    if (header.IdentifierStop != StopReason::None) return {};
    if (header.LengthStop == StopReason::LengthMissing) return {TClaimKind::LengthMissing, 0, 0};
    if (header.Indefinite) return {TClaimKind::EndOfContentsMissing, 0, 0};
    const int64_t present = left - header.IdentifierOctets;
    if (header.LengthStop == StopReason::LengthCut)
        return {TClaimKind::LengthCut, header.LengthOctets, present};
    return {TClaimKind::LengthUnreadable, 0, 0};
}

} // namespace

namespace ElementOctets {

TElementExtent ElementExtent(pugi::xml_node element, std::string_view hex) {
    const int64_t count = OctetCount(hex);
    TElementExtent extent;
    if (!element) return extent;
    extent.Start = StartOf(element);
    const int64_t left = std::max<int64_t>(count - extent.Start, 0);
    if (!ResultElement::HasLenPos(element)) {
        extent.TotalLength =
            Narrow(std::min<int64_t>(ResultElement::GetTotalLength(element), left));
        return extent;
    }
    const int64_t lenPos = ResultElement::LeadingNumberAttribute(element, "lenpos");
    const int64_t datPos = ResultElement::LeadingNumberAttribute(element, "datpos");
    const bool headerKnown = lenPos > extent.Start;
    // An incomplete header is read from the PDU; the document's numbers do not place it.
    const bool headerWhole = headerKnown && datPos > lenPos;
    const int64_t known = headerKnown ? std::min(lenPos - extent.Start, left) : -1;
    const Asn1Ber::ElementHeader read = headerWhole
                                            ? Asn1Ber::ElementHeader{}
                                            : Asn1Ber::ReadElementHeader(hex, extent.Start, known);
    const int64_t header = headerKnown ? known : read.IdentifierOctets;
    const int64_t lengthAt = extent.Start + header;
    int64_t lengthField = 0;
    int64_t content = 0;
    if (headerWhole) {
        lengthField = std::min(datPos - lenPos, count - lengthAt);
        content = IsIndefinite(element, hex) && ResultElement::FirstChildIsText(element)
                      ? TextOctets(element)
                      : ResultElement::GetDataLength64(element);
    } else {
        lengthField = std::min(read.LengthOctets, count - lengthAt);
        content = std::max<int64_t>(read.DataLen, 0);
    }
    lengthField = std::max<int64_t>(lengthField, 0);
    // A claimed content of up to 2^63 - 1 octets is cut first, so the sum cannot overflow.
    const int64_t total = std::min(header + lengthField + std::min(content, left), left);
    extent.HeaderLength = Narrow(header);
    extent.LengthFieldLength = Narrow(lengthField);
    extent.TotalLength = Narrow(total);
    return extent;
}

TElementExtent DocumentExtent(pugi::xml_node element) {
    TElementExtent extent;
    if (!element) return extent;
    extent.Start = StartOf(element);
    extent.HeaderLength = std::max(ResultElement::GetHeaderLength(element), 0);
    extent.LengthFieldLength = std::max(ResultElement::GetLengthFieldLength(element), 0);
    extent.TotalLength = std::max(ResultElement::GetTotalLength(element), 0);
    return extent;
}

bool IsIndefinite(pugi::xml_node element, std::string_view hex) {
    const int64_t lenPos = ResultElement::LeadingNumberAttribute(element, "lenpos");
    const int64_t datPos = ResultElement::LeadingNumberAttribute(element, "datpos");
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
            const TElementExtent extent = ElementExtent(e, hex);
            end = extent.Start + extent.TotalLength;
            break;
        }
        endOfContents += 2;
        const pugi::xml_node last = LastElementChild(e);
        if (!last) {
            end = ResultElement::LeadingNumberAttribute(e, "datpos") + TextOctets(e);
            break;
        }
        e = last;
    }
    span.End = std::clamp(end + endOfContents, span.Start, count);
    return span;
}

bool ClaimsPastEnd(pugi::xml_node element, std::string_view hex) {
    return ElementClaim(element, hex).PastEnd();
}

// An indefinite element claims its end-of-contents octets, which follow its
// last descendant: along the chain of last children each indefinite element
// adds two octets, and the first definite element on it must leave room for
// them.
TElementClaim ElementClaim(pugi::xml_node element, std::string_view hex) {
    const int64_t count = OctetCount(hex);
    TElementClaim claim;
    int64_t endOfContents = 0;
    for (pugi::xml_node e = element; e;) {
        if (!IsIndefinite(e, hex)) {
            if (!ResultElement::HasLenPos(e)) return claim;
            const int64_t start = StartOf(e);
            const int64_t lenPos = ResultElement::LeadingNumberAttribute(e, "lenpos");
            const int64_t datPos = ResultElement::LeadingNumberAttribute(e, "datpos");
            const bool headerWhole = lenPos > start && datPos > lenPos;
            if (e != element) {
                // A definite element on the chain below the element.
                const int64_t left = count - datPos - endOfContents;
                if (!headerWhole || left < 0 || ResultElement::GetDataLength64(e) > left)
                    claim.Kind = TClaimKind::EndOfContentsMissing;
                return claim;
            }
            if (headerWhole) {
                const int64_t content = ResultElement::GetDataLength64(e);
                const int64_t left = std::max<int64_t>(count - datPos, 0);
                if (content > left) claim = {TClaimKind::ContentPastEnd, content, left};
                return claim;
            }
            // An incomplete header: the document could not place the content.
            return HeaderClaim(Asn1Ber::ReadElementHeader(hex, start), count - start);
        }
        endOfContents += 2;
        const pugi::xml_node last = LastElementChild(e);
        if (!last) {
            if (ResultElement::LeadingNumberAttribute(e, "datpos") + TextOctets(e) + endOfContents >
                count)
                claim.Kind = TClaimKind::EndOfContentsMissing;
            return claim;
        }
        e = last;
    }
    return claim;
}

namespace {

std::string Octets(int64_t count) {
    return std::to_string(count) + (count == 1 ? " octet" : " octets");
}

} // namespace

std::string ClaimText(const TElementClaim& claim) {
    switch (claim.Kind) {
    case TClaimKind::None:
        return {};
    case TClaimKind::ContentPastEnd:
        return "claims " + Octets(claim.Claimed) + ", " + std::to_string(claim.Present) +
               " present";
    case TClaimKind::EndOfContentsMissing:
        return "lacks the end-of-contents octets of its indefinite length";
    case TClaimKind::IdentifierCut:
        return "is cut inside its identifier octets";
    case TClaimKind::LengthMissing:
        return "is cut before its length octets";
    case TClaimKind::LengthCut:
        return "has a length field of " + Octets(claim.Claimed) + ", " +
               std::to_string(claim.Present) + " present";
    case TClaimKind::LengthUnreadable:
        return "has a length too large to read";
    }
    return {};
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
    // The engine writes the statistics last; searching from the end finds them at once in a
    // document of a million top-level elements.
    pugi::xml_node information = document.document_element().last_child();
    while (information && std::string_view(information.name()) != "TRELMARK_INFORMATION")
        information = information.previous_sibling();
    const pugi::xml_node statistics = information.child("DECODER_STATISTICS");
    const int64_t input = ResultElement::LeadingNumber(statistics.child_value("INPUT_DATA_LENGTH"));
    const int64_t analysed =
        ResultElement::LeadingNumber(statistics.child_value("ANALYZED_DATA_LENGTH"));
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

std::string ClaimStopText(const TDecodingStop& stop, int64_t start, const TElementClaim& claim) {
    return DecodingStopText(stop) + ": the element at octet " + std::to_string(start) + " " +
           ClaimText(claim);
}

} // namespace ElementOctets
