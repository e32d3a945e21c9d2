// Utf8Text: octets of unknown encoding (file names, for one) shown as UTF-8 without losing any.
#pragma once

#include <string>
#include <string_view>

namespace Asn1Ber {

// The octets as UTF-8 text that gives each of them back: well-formed UTF-8 sequences
// (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF) as they are; every
// other octet, and every control character (below 0x20 and 0x7F), as "\xNN" with two
// upper-case hex digits; a backslash as "\\". So "f\xC3\xBCr" stays "für", the Latin-1
// "f\xFCr" becomes the visible text f\xFCr.
std::string EscapedUtf8(std::string_view octets);

} // namespace Asn1Ber
