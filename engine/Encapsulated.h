// Encapsulated: BER that stands inside the content of an OCTET STRING or a BIT STRING, as
// certificates carry their extension values and public keys and CMS its signed content.
//
// One rule decides for every reader of it (the result viewer and the JSON writer): the
// content of a primitive universal OCTET STRING, or that of a BIT STRING after its first
// octet when that octet is 0 (no unused bits), holds BER when it decodes exactly and
// completely: one or more elements, the scan never stops, every constructed element is
// filled exactly by what it holds, primitive elements have definite lengths, the last
// element ends on the last octet, and there is a constructed element or a single element
// that fills the whole content. The element itself must be all there: a primitive element of
// an indefinite length (which BER does not allow), with or without its end-of-contents
// octets, or one whose content the input cuts, is never opened.
#pragma once

#include "Asn1Ber.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Asn1Ber {

// Whether an element of this kind is asked at all: a primitive universal OCTET STRING (4)
// or BIT STRING (3). The second form takes the result document's element name.
bool MayEncapsulate(int32_t tagClass, int32_t tagForm, int32_t tagNumber);
bool MayEncapsulate(std::string_view elementName);

// Applies the rule to the content of such an element, given as its hex digits (two per
// octet, nothing else; letter case does not matter). On true, berOffset is the octet of the
// content at which the BER starts: 0 for an OCTET STRING, 1 for a BIT STRING. Most
// contents that hold no BER are refused after their first few octets; a content that passes
// the structure costs one scan of its elements and one look at each of its digits.
bool FindEncapsulatedBer(int32_t tagNumber, std::string_view contentHex, int64_t& berOffset);

// The whole rule for one element as the scanner reads it: an OCTET STRING or BIT STRING
// (MayEncapsulate) at which the scan did not stop, of a definite length whose DataLen octets
// Data holds, whose content passes the rule above. A result document's element is asked as
// the record it was written from: the class, form and tag number of its name, datlen as
// DataLen, its text as Data and, with the PDU at hand, whether its length octet is 80.
// Data must be hex digits, as a record's always are: they are not looked at one by one, so
// that a chain of contents each holding the next costs one pass over the input.
bool FindEncapsulatedBer(const OutputList& element, int64_t& berOffset);

// The rule above on a content given as its octets (as a comparison keeps them), for an
// element that is all there. It looks only at the elements of the BER, not into their
// contents, so a chain of contents each holding the next costs one pass over the input.
bool FindEncapsulatedBerInOctets(int32_t tagNumber, std::string_view content, int64_t& berOffset);

// The result document of BER found inside a PDU, exactly as DecodeAsn1Ber writes the
// document of berHex except that every position (pos, lenpos, datpos) is counted from the
// PDU's start: base is the offset of the BER's first octet in the PDU. False only when
// memory ran out.
bool WriteEncapsulatedDocument(std::string_view berHex, int64_t base, std::string& document);

} // namespace Asn1Ber
