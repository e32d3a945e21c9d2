// ValueConvert: the single-value conversion behind the value page and `asn1ber convert`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Asn1Ber {

enum ValueType : int {
    vtBoolean = 0,
    vtInteger = 1,
    vtBitString = 2,
    vtObjectId = 3,
    vtCharString = 4,
    vtUtcTime = 5,
    vtGeneralizedTime = 6,
};

// The output text for the input digits and value type: "true"/"false", the number, the
// decoded text or "Error". Nothing for an empty input, so the caller keeps its output.
// The text holds 8-bit character codes (Latin-1).
std::optional<std::string> ConvertValue(std::string_view input, int valueType);

// Hex digits read as a two's-complement integer of their full width, in decimal;
// up to 8 digits they are an unsigned 32-bit value taken as signed 32-bit.
std::string HexToSignedDecimal(std::string_view hexDigits);

} // namespace Asn1Ber
