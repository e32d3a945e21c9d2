// ValueConvert: the single-value conversion of the value page.
#include "ValueConvert.h"

#include "Asn1Ber.h"
#include "GenRout.h"

#include <gmp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Asn1Ber {

namespace {

const char* const kError = "Error";

// An owned GMP integer, cleared however the scope is left.
struct BigInteger {
    mpz_t Z;
    BigInteger() { mpz_init(Z); }
    ~BigInteger() { mpz_clear(Z); }
    BigInteger(const BigInteger&) = delete;
    BigInteger& operator=(const BigInteger&) = delete;
};

} // namespace

// The conversion works on GMP integers: reading the digits is linear, and GMP writes the
// decimal digits by divide and conquer over powers of ten, so a million hex digits take a
// small fraction of a second where repeated long division took minutes.
std::string HexToSignedDecimal(std::string_view hexDigits) {
    // Width in bits: at least 32 (up to 8 digits the value is a 32-bit one), else 4 per digit.
    const size_t digits = hexDigits.size();
    const size_t widthBits = std::max<size_t>(32, digits * 4);
    const bool negative = digits >= 8 && GenRout::OctetFromDigits('0', hexDigits[0]) >= 8;

    // The octets of the digits, most significant first (a non-digit counts 0).
    std::vector<uint8_t> octets((digits + 1) / 2);
    const size_t odd = digits % 2;
    if (odd == 1) octets[0] = GenRout::OctetFromDigits('0', hexDigits[0]);
    for (size_t i = odd; i < digits; i += 2)
        octets[(i + odd) / 2] = GenRout::OctetFromDigits(hexDigits[i], hexDigits[i + 1]);

    BigInteger value;
    mpz_import(value.Z, octets.size(), 1, 1, 1, 0, octets.data());
    if (negative) { // magnitude = 2^width - value
        BigInteger power;
        mpz_setbit(power.Z, widthBits);
        mpz_sub(value.Z, power.Z, value.Z);
    }

    // Room for every digit, the sign and GMP's closing NUL, made here so that a shortage of
    // memory shows as std::bad_alloc rather than inside GMP.
    std::string out(mpz_sizeinbase(value.Z, 10) + 2, '\0');
    if (negative) out[0] = '-';
    mpz_get_str(out.data() + (negative ? 1 : 0), 10, value.Z);
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::optional<std::string> ConvertValue(std::string_view input, int valueType) {
    if (input.empty()) return std::nullopt;
    const std::string h = GenRout::NormalizeHex(input, true);
    std::string text;
    switch (valueType) {
    case vtBoolean:
        if (!DecodeBoolean(h, text)) return kError;
        return text == "00" ? "false" : "true";
    case vtInteger:
        if (!DecodeInteger(h, text)) return kError;
        return HexToSignedDecimal(text);
    case vtBitString:
        if (!DecodeBitString(h, text)) return kError;
        return text;
    case vtObjectId:
        if (!DecodeObjectId(h, text)) return kError;
        return text;
    case vtCharString:
        if (!DecodeCharString(h, text)) return kError;
        return text;
    case vtUtcTime:
        if (!DecodeUtcTime(h, text)) return kError;
        return GenRout::DecodeCharRefs(text);
    case vtGeneralizedTime:
        if (!DecodeGeneralizedTime(h, text)) return kError;
        return GenRout::DecodeCharRefs(text);
    default:
        return kError;
    }
}

} // namespace Asn1Ber
