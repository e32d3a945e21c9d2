// ResultElement: the attributes of one element of a result document, asked
// one at a time of an element that has no row (tests, fuzzers and walks over
// the document). Each reads the element's record (ElementRecord); readers
// with a row take the row's record instead. Above ElementRecord.h only.
#pragma once

#include "ElementRecord.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string_view>

// Element accessors. Each takes a document element, possibly absent, and
// never fails: a missing or malformed attribute gives the default. The texts
// returned point into the document and stay valid until it changes.
namespace ResultElement {
// The element's name; "NULL" for dummy_tag_inserted_by_trelmark; empty for
// an absent element.
std::string_view GetDisplayName(pugi::xml_node element);
// The pos value as written (for example 12.0); empty when absent.
std::string_view GetPosText(pugi::xml_node element);
// True when the element has a lenpos attribute, whatever its value.
bool HasLenPos(pugi::xml_node element);
// datlen when it is an integer, else 0.
int32_t GetDataLength(pugi::xml_node element);
// datlen as a 64-bit number: lengths of up to eight octets, 0 when it is not a number.
int64_t GetDataLength64(pugi::xml_node element);
// lenpos minus the integer part of pos (identifier octets); 0 when the part
// of pos before the point is not an integer.
int32_t GetHeaderLength(pugi::xml_node element);
// datpos minus lenpos (length octets); a missing or malformed one counts 0.
int32_t GetLengthFieldLength(pugi::xml_node element);
// Header, length-field and data lengths added; 0 for an absent element.
int32_t GetTotalLength(pugi::xml_node element);
// The dr value when present and not empty; else one blank.
std::string_view GetDescription(pugi::xml_node element);
// The text of the element's first child node when that is text (a
// primitive element's content octets in hex); else one blank.
std::string_view GetValueText(pugi::xml_node element);
// True when the element's first child node is text or CDATA.
bool FirstChildIsText(pugi::xml_node element);
// True when the element has a first child node that is not text: it is
// constructed, gets maroon text and a row image, and has child rows once
// its subtree is built.
bool IsConstructed(pugi::xml_node element);
// A text or CDATA node (a primitive element's content).
bool IsTextNode(pugi::xml_node node);
// The integer at the start of a text (a pos value's part before the point),
// in 64 bits; -1 when there is none.
int64_t LeadingNumber(std::string_view text);
// The element's name as a row shows it (GetDisplayName), from its record.
std::string_view DisplayName(const TElementRecord& record);
} // namespace ResultElement
