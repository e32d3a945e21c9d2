// ElementOctets: which octets of the PDU an element of a result document
// covers, and how far the decoding got, computed from the document and the
// PDU's hex digits without any widget.
#pragma once

#include "ElementRecord.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>

// The octets of one element: from its first identifier octet up to, not
// including, End. Both lie within the PDU.
struct TOctetSpan {
    int64_t Start = 0;
    int64_t End = 0;
    int64_t Length() const { return End - Start; }
    friend bool operator==(const TOctetSpan&, const TOctetSpan&) = default;
};

// The octets of one element as the grid colours them: identifier octets,
// length octets and the whole element from Start. No part is negative, and
// none reaches past the PDU when the PDU is known.
struct TElementExtent {
    int64_t Start = 0;
    int32_t HeaderLength = 0;
    int32_t LengthFieldLength = 0;
    int32_t TotalLength = 0;
    friend bool operator==(const TElementExtent&, const TElementExtent&) = default;
};

// What an element's own identifier and length octets claim that the PDU does
// not hold, and how much of it is there.
enum class TClaimKind {
    None,
    // A definite length: Claimed content octets, Present of them in the PDU.
    ContentPastEnd,
    // An indefinite length whose end-of-contents octets are not in the PDU.
    EndOfContentsMissing,
    // The PDU ends inside the identifier octets of a high tag number.
    IdentifierCut,
    // The PDU ends after the identifier octets.
    LengthMissing,
    // The length field announces Claimed octets (its first octet included),
    // Present of them in the PDU.
    LengthCut,
    // A length field of more than 8 octets or above 2^63 - 1.
    LengthUnreadable,
};

struct TElementClaim {
    TClaimKind Kind = TClaimKind::None;
    int64_t Claimed = 0;
    int64_t Present = 0;
    bool PastEnd() const { return Kind != TClaimKind::None; }
    friend bool operator==(const TElementClaim&, const TElementClaim&) = default;
};

// How far the decoding got, from the document's statistics block.
struct TDecodingStop {
    // True when fewer octets were analysed than given.
    bool Stopped = false;
    int64_t Analysed = 0;
    int64_t Input = 0;
};

// Each function that takes an element reads its record (TElementRecord::Read);
// a reader with a row passes the row's record instead.
namespace ElementOctets {
// True when the element's length octets are the single octet 80 of an
// indefinite length.
bool IsIndefinite(pugi::xml_node element, std::string_view hex);
bool IsIndefinite(const TElementRecord& record, std::string_view hex);
// The element's octets as they stand in the PDU. Where the document's numbers
// describe them (lenpos after pos, datpos after lenpos) they are taken, cut at
// the PDU's end. An incomplete last element gets lenpos 0 or a datpos below
// lenpos; its identifier and length octets are then read from the PDU itself
// (the identifier up to its last tag octet, the length field as its first
// octet announces), and its content is what its length announces, as far as
// the PDU goes. An element without lenpos has no identifier or length part.
TElementExtent ElementExtent(pugi::xml_node element, std::string_view hex);
TElementExtent ElementExtent(const TElementRecord& record, std::string_view hex);
// The same from the document alone, for a PDU that is not at hand: the
// document's numbers, each negative one taken as 0.
TElementExtent DocumentExtent(pugi::xml_node element);
TElementExtent DocumentExtent(const TElementRecord& record);
// The element's identifier, length and content octets. An indefinite-length
// element runs to the end of its end-of-contents octets: those follow its
// last descendant, so the end is found along the chain of last children,
// two octets for each indefinite element on it. A span that would reach past
// the PDU (a truncated element) ends with the PDU.
TOctetSpan ElementSpan(pugi::xml_node element, std::string_view hex);
TOctetSpan ElementSpan(const TElementRecord& record, std::string_view hex);
// True when the element's own length fields say it ends after the last octet
// of the PDU: a definite length that claims more octets than are left, an
// indefinite element whose end-of-contents octets are missing, or an
// identifier or length field cut by the end.
bool ClaimsPastEnd(pugi::xml_node element, std::string_view hex);
bool ClaimsPastEnd(const TElementRecord& record, std::string_view hex);
// What ClaimsPastEnd finds, with the numbers the information pane tells.
TElementClaim ElementClaim(pugi::xml_node element, std::string_view hex);
TElementClaim ElementClaim(const TElementRecord& record, std::string_view hex);
// The claim told from the element's side, such as "claims 10 octets, 3
// present"; empty for an element that claims nothing past the end.
std::string ClaimText(const TElementClaim& claim);
// The element's octets as hex digits, cut from hex as written there.
std::string ElementHex(pugi::xml_node element, std::string_view hex);
std::string ElementHex(const TElementRecord& record, std::string_view hex);
// The element's octets themselves.
std::string ElementOctetString(pugi::xml_node element, std::string_view hex);
std::string ElementOctetString(const TElementRecord& record, std::string_view hex);

// The statistics of the document, from its last TRELMARK_INFORMATION block
// (the engine writes it last); Stopped stays false when the block is missing
// or its numbers do not read.
TDecodingStop ReadDecodingStop(const pugi::xml_document& document);
// "Decoding stopped at octet N of M".
std::string DecodingStopText(const TDecodingStop& stop);
// The stop line of a document read to its end by its statistics whose last
// top-level element, at octet start, still claims octets past the end:
// "Decoding stopped at octet 5 of 5: the element at octet 0 claims 10
// octets, 3 present".
std::string ClaimStopText(const TDecodingStop& stop, int64_t start, const TElementClaim& claim);
} // namespace ElementOctets
