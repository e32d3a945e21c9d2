// InputFormats: base64, PEM and text conversions of the inputs the decoder is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Asn1Input {

// The octets of a PEM text: the base64 bodies of every BEGIN/END block joined, or the
// whole text as base64 when it has no BEGIN line. Nothing when the base64 is not valid;
// problem then says what is wrong.
std::optional<std::string> PemToOctets(std::string_view text, std::string& problem);

// Standard base64 (RFC 4648) with white space ignored and '=' padding only at the end.
std::optional<std::string> DecodeBase64(std::string_view text, std::string& problem);

// A Latin-1 text as UTF-8.
std::string Latin1ToUtf8(std::string_view text);

} // namespace Asn1Input
