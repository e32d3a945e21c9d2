/*
 * Works out which octets of a PDU, given as hex digits, an element of the decoded XML document
 * occupies, and what the element claims that the PDU does not hold. The positions come from the
 * element's record; the PDU itself is consulted for the indefinite-length octet and for headers
 * the record cannot place. ElementExtent measures one header with its content, while ElementSpan
 * and ElementClaim also follow the chain of last children to account for end-of-contents octets.
 * The hex and octet string functions cut out what ElementSpan finds, and the text functions turn
 * claims and decoder statistics into messages. No state is kept between calls, so the record and
 * the digits passed together must belong to the same PDU.
 */
#include "ElementOctets.h"

#include "Asn1Ber.h"
#include "ElementRecord.h"
#include "GenRout.h"

#include <algorithm>
#include <cstdint>

namespace {

using Record = TElementRecord;

// Steps back over text and other non-element nodes; the result is a null node when the element has
// no element child.
pugi::xml_node LastElementChild(pugi::xml_node element) {
    pugi::xml_node child = element.last_child();
    while (child && child.type() != pugi::node_element)
        child = child.previous_sibling();
    return child;
}

// A link of a chain of last children: its element and, read alone, the two numbers that
// tell whether the chain goes on. Whole reads the rest of the link that ends it.
struct TChainLink {
    pugi::xml_node Element;
    int64_t LenPos = -1;
    int64_t DatPos = -1;

    explicit TChainLink(const Record& first)
        : Element(first.Element()), LenPos(first.LenPos()), DatPos(first.DatPos()) {}
    // Reads just the two positions, so walking down a deep chain does not build a full record for
    // each link.
    void MoveTo(pugi::xml_node element) {
        Element = element;
        ElementRecord::ReadLengthPositions(element, LenPos, DatPos);
    }
    // While the chain has not moved, the record already at hand is returned instead of being read
    // from the document again.
    Record Whole(const Record& first) const {
        return Element == first.Element() ? first : Record::Read(Element);
    }
};

// The content octets a primitive element's text holds. For an indefinite
// primitive element (which BER forbids) the engine writes datlen 0 and puts
// the octets it read up to the end-of-contents octets into the text, so the
// text is the only measure of its content.
int64_t TextOctets(const Record& record) {
    // The text holds two hex digits per octet, so "0105FF" counts as 3 octets; an element whose
    // first child is not text counts as 0.
    if (!record.FirstChildIsText()) return 0;
    return static_cast<int64_t>(record.ValueText().size() / 2);
}

// An odd last digit is dropped: five digits count as 2 octets.
int64_t OctetCount(std::string_view hex) {
    return static_cast<int64_t>(hex.size() / 2);
}

// Brings a 64-bit count into the range 0 to INT32_MAX, so negative values become 0 and huge ones
// saturate instead of wrapping.
int32_t Narrow(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

// What an incomplete header read from the PDU claims; left: the octets from its start. A
// tag number that is too long or too large claims nothing past the end.
TElementClaim HeaderClaim(const Asn1Ber::ElementHeader& header, int64_t left) {
    using Asn1Ber::StopReason;
    // The identifier is judged before the length, since a length can be read only after a complete
    // identifier.
    if (header.IdentifierStop == StopReason::IdentifierCut)
        return {TClaimKind::IdentifierCut, 0, 0};
    if (header.IdentifierStop != StopReason::None) return {};
    if (header.LengthStop == StopReason::LengthMissing) return {TClaimKind::LengthMissing, 0, 0};
    if (header.Indefinite) return {TClaimKind::EndOfContentsMissing, 0, 0};
    // The octets left for the length field: with 3 octets from the element's start and a 1-octet
    // identifier, 2 are present, to be set against the size the length field should have.
    const int64_t present = left - header.IdentifierOctets;
    if (header.LengthStop == StopReason::LengthCut)
        return {TClaimKind::LengthCut, header.LengthOctets, present};
    return {TClaimKind::LengthUnreadable, 0, 0};
}

} // namespace

namespace ElementOctets {

// Measures the element's own header and content, capped at the end of the PDU. End-of-contents
// octets are not counted here; ElementSpan adds them.
TElementExtent ElementExtent(const Record& record, std::string_view hex) {
    const int64_t count = OctetCount(hex);
    TElementExtent extent;
    if (!record.Element()) return extent;
    extent.Start = record.Start();
    const int64_t left = std::max<int64_t>(count - extent.Start, 0);
    // Without a length position the header cannot be split, so only the start and the document's
    // total, cut to the octets left, are filled in.
    if (!record.HasLenPos()) {
        extent.TotalLength = Narrow(std::min<int64_t>(record.TotalLength(), left));
        return extent;
    }
    const int64_t lenPos = record.LenPos();
    const int64_t datPos = record.DatPos();
    const bool headerKnown = lenPos > extent.Start;
    // An incomplete header is read from the PDU; the document's numbers do not place it.
    const bool headerWhole = headerKnown && datPos > lenPos;
    // Octets of the identifier, from the start to the length position; -1 stands for a length
    // position that does not lie after the start.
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
        // For an indefinite element holding text the data length of 0 would lose the content, so
        // the text is measured; any other element uses its recorded data length.
        content = IsIndefinite(record, hex) && record.FirstChildIsText() ? TextOctets(record)
                                                                         : record.DataLength();
    } else {
        lengthField = std::min(read.LengthOctets, count - lengthAt);
        content = std::max<int64_t>(read.DataLen, 0);
    }
    // A start beyond the end of the PDU makes the remaining count negative; the field is then
    // taken as empty.
    lengthField = std::max<int64_t>(lengthField, 0);
    // A claimed content of up to 2^63 - 1 octets is cut first, so the sum cannot overflow.
    const int64_t total = std::min(header + lengthField + std::min(content, left), left);
    extent.HeaderLength = Narrow(header);
    extent.LengthFieldLength = Narrow(lengthField);
    extent.TotalLength = Narrow(total);
    return extent;
}

// Reads a full record on each call; code that already holds the record does better with the
// overload above. The same goes for the other pairs below.
TElementExtent ElementExtent(pugi::xml_node element, std::string_view hex) {
    return ElementExtent(Record::Read(element), hex);
}

// Takes the numbers as the document states them, without comparing them with the PDU, so the
// extent may reach past its end; negative lengths become 0.
TElementExtent DocumentExtent(const Record& record) {
    TElementExtent extent;
    if (!record.Element()) return extent;
    extent.Start = record.Start();
    extent.HeaderLength = std::max(record.HeaderLength(), 0);
    extent.LengthFieldLength = std::max(record.LengthFieldLength(), 0);
    extent.TotalLength = std::max(record.TotalLength(), 0);
    return extent;
}

TElementExtent DocumentExtent(pugi::xml_node element) {
    return DocumentExtent(Record::Read(element));
}

// Indefinite means a single length octet of value 0x80. In 30 80 02 01 05 00 00 the outer element
// has lenPos 1 and datPos 2, and octet 1 is 80. The bounds are tested first, so both digits can be
// read.
bool IsIndefinite(int64_t lenPos, int64_t datPos, std::string_view hex) {
    if (lenPos < 0 || datPos != lenPos + 1 || lenPos >= OctetCount(hex)) return false;
    const size_t digit = static_cast<size_t>(2 * lenPos);
    return GenRout::OctetFromDigits(hex[digit], hex[digit + 1]) == 0x80;
}

bool IsIndefinite(const Record& record, std::string_view hex) {
    return IsIndefinite(record.LenPos(), record.DatPos(), hex);
}

bool IsIndefinite(pugi::xml_node element, std::string_view hex) {
    return IsIndefinite(Record::Read(element), hex);
}

// Covers the element with its end-of-contents octets. In 30 80 02 01 05 00 00 the outer element
// adds 2, its last child starts at 2 and takes 3 octets, so the end is 5 + 2 = 7.
TOctetSpan ElementSpan(const Record& record, std::string_view hex) {
    const int64_t count = OctetCount(hex);
    TOctetSpan span;
    if (!record.Element()) return span;
    span.Start = std::min(record.Start(), count);
    int64_t endOfContents = 0;
    int64_t end = 0;
    for (TChainLink link(record);;) {
        if (!IsIndefinite(link.LenPos, link.DatPos, hex)) {
            const TElementExtent extent = ElementExtent(link.Whole(record), hex);
            end = extent.Start + extent.TotalLength;
            break;
        }
        endOfContents += 2;
        const pugi::xml_node last = LastElementChild(link.Element);
        if (!last) {
            // An indefinite element without element children ends the chain; its content is
            // whatever its text holds, possibly nothing.
            end = link.DatPos + TextOctets(link.Whole(record));
            break;
        }
        link.MoveTo(last);
    }
    // Start was cut to the octet count above, which keeps the lower bound of the clamp from
    // exceeding the upper one. Missing end-of-contents octets are cut off here too.
    span.End = std::clamp(end + endOfContents, span.Start, count);
    return span;
}

TOctetSpan ElementSpan(pugi::xml_node element, std::string_view hex) {
    return ElementSpan(Record::Read(element), hex);
}

bool ClaimsPastEnd(const Record& record, std::string_view hex) {
    return ElementClaim(record, hex).PastEnd();
}

bool ClaimsPastEnd(pugi::xml_node element, std::string_view hex) {
    return ElementClaim(Record::Read(element), hex).PastEnd();
}

// An indefinite element claims its end-of-contents octets, which follow its
// last descendant: along the chain of last children each indefinite element
// adds two octets, and the first definite element on it must leave room for
// them.
TElementClaim ElementClaim(const Record& record, std::string_view hex) {
    const int64_t count = OctetCount(hex);
    TElementClaim claim;
    int64_t endOfContents = 0;
    if (!record.Element()) return claim;
    for (TChainLink link(record);;) {
        if (!IsIndefinite(link.LenPos, link.DatPos, hex)) {
            const Record e = link.Whole(record);
            if (!e.HasLenPos()) return claim;
            const int64_t start = e.Start();
            const int64_t lenPos = e.LenPos();
            const int64_t datPos = e.DatPos();
            const bool headerWhole = lenPos > start && datPos > lenPos;
            // Reached only through indefinite parents, so a shortage is reported as their missing
            // end-of-contents octets. In 30 80 02 01 05 00 the child's content starts at 4 and 2
            // octets are reserved: 6 - 4 - 2 leaves 0 for 1 content octet.
            if (e.Element() != record.Element()) {
                // A definite element on the chain below the element.
                const int64_t left = count - datPos - endOfContents;
                if (!headerWhole || left < 0 || e.DataLength() > left)
                    claim.Kind = TClaimKind::EndOfContentsMissing;
                return claim;
            }
            if (headerWhole) {
                const int64_t content = e.DataLength();
                const int64_t left = std::max<int64_t>(count - datPos, 0);
                // For 04 05 01 02 the content starts at 2 of 4 octets, so 5 are claimed and 2
                // present.
                if (content > left) claim = {TClaimKind::ContentPastEnd, content, left};
                return claim;
            }
            // An incomplete header: the document could not place the content.
            return HeaderClaim(Asn1Ber::ReadElementHeader(hex, start), count - start);
        }
        endOfContents += 2;
        const pugi::xml_node last = LastElementChild(link.Element);
        if (!last) {
            // For a bare 30 80 the sum is 2 + 0 + 2 = 4, more than the 2 octets there are.
            if (link.DatPos + TextOctets(link.Whole(record)) + endOfContents > count)
                claim.Kind = TClaimKind::EndOfContentsMissing;
            return claim;
        }
        link.MoveTo(last);
    }
}

TElementClaim ElementClaim(pugi::xml_node element, std::string_view hex) {
    return ElementClaim(Record::Read(element), hex);
}

namespace {

std::string Octets(int64_t count) {
    return std::to_string(count) + (count == 1 ? " octet" : " octets");
}

} // namespace

// Gives a predicate without its subject; ClaimStopText puts "the element at octet N" in front of
// it. No claim gives an empty text.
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

std::string ElementHex(const Record& record, std::string_view hex) {
    const TOctetSpan span = ElementSpan(record, hex);
    // Span positions count octets and the digits come in pairs, hence the doubling.
    return std::string(
        hex.substr(static_cast<size_t>(2 * span.Start), static_cast<size_t>(2 * span.Length())));
}

std::string ElementHex(pugi::xml_node element, std::string_view hex) {
    return ElementHex(Record::Read(element), hex);
}

// Returns raw octets, which may include zeros, so the result must be handled by its size and not
// as a terminated text.
std::string ElementOctetString(const Record& record, std::string_view hex) {
    const std::string digits = ElementHex(record, hex);
    std::string octets;
    octets.reserve(digits.size() / 2);
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        octets.push_back(static_cast<char>(GenRout::OctetFromDigits(digits[i], digits[i + 1])));
    return octets;
}

std::string ElementOctetString(pugi::xml_node element, std::string_view hex) {
    return ElementOctetString(Record::Read(element), hex);
}

TDecodingStop ReadDecodingStop(const pugi::xml_document& document) {
    TDecodingStop stop;
    // The engine writes the statistics last; searching from the end finds them at once in a
    // document of a million top-level elements.
    pugi::xml_node information = document.document_element().last_child();
    while (information && std::string_view(information.name()) != "TRELMARK_INFORMATION")
        information = information.previous_sibling();
    // pugixml lets a null node be asked for children and values, so a document without this
    // element needs no test of its own here.
    const pugi::xml_node statistics = information.child("DECODER_STATISTICS");
    const int64_t input = ElementRecord::LeadingNumber(statistics.child_value("INPUT_DATA_LENGTH"));
    const int64_t analysed =
        ElementRecord::LeadingNumber(statistics.child_value("ANALYZED_DATA_LENGTH"));
    // A negative number on either side leaves the result at its defaults, so no stop is reported
    // from incomplete statistics.
    if (input < 0 || analysed < 0) return stop;
    stop.Input = input;
    stop.Analysed = analysed;
    // Decoding counts as stopped only when fewer octets were analysed than were given: 40 of 100
    // is a stop, 100 of 100 is not.
    stop.Stopped = analysed < input;
    return stop;
}

std::string DecodingStopText(const TDecodingStop& stop) {
    return "Decoding stopped at octet " + std::to_string(stop.Analysed) + " of " +
           std::to_string(stop.Input);
}

// Joins both messages, for example "Decoding stopped at octet 2 of 4: the element at octet 0
// claims 5 octets, 2 present".
std::string ClaimStopText(const TDecodingStop& stop, int64_t start, const TElementClaim& claim) {
    return DecodingStopText(stop) + ": the element at octet " + std::to_string(start) + " " +
           ClaimText(claim);
}

} // namespace ElementOctets
