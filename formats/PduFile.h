// PduFile: finding the PDU in a file or text of any of the forms users keep their data in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Asn1Input {

enum class PduForm { None, HexText, Binary, Pem, Base64 };

// What was found: the PDU's hex digits, or why there is none.
struct PduInput {
    PduForm Form = PduForm::None;
    std::string Hex;     // hex text: its digits as typed; otherwise upper-case digits
    std::string Text;    // hex text: the text itself
    std::string Note;    // something the user should know, though the PDU was found
    std::string Problem; // empty when a PDU was found

    bool Ok() const { return Problem.empty(); }
};

// The largest file ReadPduFile reads unless told otherwise.
inline constexpr uint64_t DefaultMaxFileBytes = 16 * 1024 * 1024;

// Finds the PDU in the content of a file:
// - text of hex digits, blanks, line ends and ':' separators: the digits as they are;
// - PEM ("-----BEGIN ...-----" to "-----END ...-----"): the first block, with a note when
//   others follow; the text outside the blocks may be in any encoding; an empty first
//   block holds no data;
// - other text of the base64 alphabet: its octets;
// - octets, when they are one or more complete BER elements from the first octet to the
//   last;
// - binary content (a control character other than a blank in it): octets all the same,
//   with a note that they are not complete BER elements, so that a cut or damaged file is
//   decoded as far as it goes;
// - other text: no PDU.
// name is how messages call the input.
PduInput DetectPdu(std::string_view content, std::string_view name);

// DetectPdu of a file's content. Only a regular file is read: a folder, a named pipe, a
// device, a socket, a missing, unreadable, empty or too large file gives a problem without
// its content being read.
PduInput ReadPduFile(const std::string& path, uint64_t maxBytes = DefaultMaxFileBytes);

// True when the octets are one or more complete BER elements, from the first octet to the
// last, none of them an end-of-contents marker at the top.
bool IsBerElements(std::string_view octets);

// Hex digits in lines of digitsPerLine, joined by line feeds.
std::string HexLines(std::string_view hex, size_t digitsPerLine = 32);

// What an input field shows of a PDU found: hex text as it is written, any other form as
// its octets' hex digits in lines of 32.
std::string MemoText(const PduInput& in);

} // namespace Asn1Input
