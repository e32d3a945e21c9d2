// DiffTexts: how the comparison's reports write one element: its value, its header's
// octets, what sets its encoding apart and where the input cuts it.
#pragma once

#include "Asn1Compare.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Asn1Compare::DiffTexts {

// Latin-1 text (the engine's value texts) as UTF-8.
std::string Latin1ToUtf8(std::string_view text);
// The first octet at which two contents differ (the shorter length when one is the start
// of the other).
size_t FirstDifferentOctet(std::string_view x, std::string_view y);
// Content octets in hex, long contents in part around the octet `around`.
std::string Preview(std::string_view octets, size_t around);
// Octets in hex, a blank between two.
std::string SpacedHex(std::string_view octets);
// The name of an object identifier that the installed table knows; none for a cut content.
bool ObjectName(const DecodedSide& side, ElementIndex e, const Asn1Ber::OutputList& r,
                std::string_view hex, std::string& name);
// What sets an element's header apart from the least that its content needs.
std::string EncodingNote(const Asn1Ber::OutputList& r);
// The input ends inside the element's identifier or length octets.
bool HeaderCut(Asn1Ber::StopReason stop);
// Whether and how the decoding ended inside the element: "[cut: ...]", "[stopped: ...]".
std::string CutNote(const DecodedSide& side, ElementIndex e, const Asn1Ber::OutputList& r);
// ElementValue with the element's record at hand.
std::string ValueOf(const DecodedSide& side, ElementIndex e, const Asn1Ber::OutputList& r,
                    size_t around);

} // namespace Asn1Compare::DiffTexts
