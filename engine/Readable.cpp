// Readable: element types and values as users read them. Numbers, REAL, identifiers and bit
// strings are read here, and the dispatch by type; strings and times in ReadableText.cpp.
#include "Readable.h"

#include "ReadableContent.h"

#include <gmp.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace Asn1Ber {

using namespace ReadableDetail;

namespace {

// Indexed by universal tag number, so the order is fixed. The empty names at 0 and 15 make
// AppendTypeOrTag fall back to the tag.
constexpr std::array<std::string_view, 37> X680Names = {
    "",
    "BOOLEAN",
    "INTEGER",
    "BIT STRING",
    "OCTET STRING",
    "NULL",
    "OBJECT IDENTIFIER",
    "ObjectDescriptor",
    "EXTERNAL",
    "REAL",
    "ENUMERATED",
    "EMBEDDED PDV",
    "UTF8String",
    "RELATIVE-OID",
    "TIME",
    "",
    "SEQUENCE",
    "SET",
    "NumericString",
    "PrintableString",
    "TeletexString",
    "VideotexString",
    "IA5String",
    "UTCTime",
    "GeneralizedTime",
    "GraphicString",
    "VisibleString",
    "GeneralString",
    "UniversalString",
    "CHARACTER STRING",
    "BMPString",
    "DATE",
    "TIME-OF-DAY",
    "DATE-TIME",
    "DURATION",
    "OID-IRI",
    "RELATIVE-OID-IRI",
};

template <typename Int> void AppendNumber(std::string& out, Int value) {
    // A 64-bit number takes at most 20 characters, sign included, so to_chars cannot run out of
    // room.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, size_t(res.ptr - buf));
}

} // namespace

// Replaces whatever a reader has already put in Text and Kind, so readers may call it halfway
// through. It returns true because a malformed value still counts as read: ReadValue then keeps
// the message. The tag number is not checked and must be an index of X680Names.
bool ReadableDetail::Malformed(Reading& r, int32_t tagNumber, std::string_view why) {
    r.Kind = ReadingKind::Malformed;
    r.Text.assign("malformed ");
    r.Text.append(X680Names[size_t(tagNumber)]);
    r.Text.append(": ");
    r.Text.append(why);
    return true;
}

namespace {

// ------------------------------------------------------------ numbers

// An owned GMP integer, cleared however the scope is left.
struct BigInteger {
    mpz_t Z;
    BigInteger() { mpz_init(Z); }
    ~BigInteger() { mpz_clear(Z); }
    BigInteger(const BigInteger&) = delete;
    BigInteger& operator=(const BigInteger&) = delete;
};

void AppendDecimal(std::string& out, const mpz_t z) {
    const size_t at = out.size();
    // For base 10 mpz_sizeinbase is exact or one too large and leaves out the sign. The 2 more are
    // for the minus and the closing NUL; the second resize cuts off what was not used.
    out.resize(at + mpz_sizeinbase(z, 10) + 2);
    mpz_get_str(out.data() + at, 10, z);
    out.resize(at + std::strlen(out.c_str() + at));
}

// Octets [from, to) of the content as an unsigned number.
void ImportOctets(mpz_t z, const Content& c, size_t from, size_t to) {
    std::vector<uint8_t> octets(to - from);
    for (size_t i = from; i < to; ++i)
        octets[i - from] = c[i];
    // Most significant octet first, one octet per word, no bits skipped.
    mpz_import(z, octets.size(), 1, 1, 1, 0, octets.data());
}

// Octets [from, to) as a two's-complement number into z.
void ImportSigned(mpz_t z, const Content& c, size_t from, size_t to) {
    ImportOctets(z, c, from, to);
    // A set top bit means the number is negative, so 2^(8 * octets) is taken off. FF 7F is
    // imported as 65407, and 65407 - 65536 gives -129.
    if (to > from && (c[from] & 0x80) != 0) {
        BigInteger power;
        mpz_setbit(power.Z, 8 * (to - from));
        mpz_sub(z, z, power.Z);
    }
}

int64_t BitLength(const mpz_t z) {
    // GMP gives zero a size of 1, hence the separate case. The sign does not count: -129 has the 8
    // bits of 129.
    return mpz_sgn(z) == 0 ? 0 : int64_t(mpz_sizeinbase(z, 2));
}

// Needs at least one octet, which ReadUniversal checks before the call. Up to 8 octets are read in
// a machine word; only longer numbers pay for GMP. Both ways give the same text and bit length.
void ReadInteger(const Content& c, Reading& r) {
    const size_t n = c.Size();
    if (n <= 8) {
        uint64_t u = 0;
        for (size_t i = 0; i < n; ++i)
            u = u << 8 | c[i];
        // Fills the octets above the content with ones. With 8 octets there is nothing to fill,
        // and a shift by 64 would be undefined.
        if (n < 8 && (c[0] & 0x80) != 0) u |= ~uint64_t(0) << (8 * n); // sign extension
        const auto v = static_cast<int64_t>(u);
        // Negating the unsigned value also works for the smallest int64_t, whose magnitude no
        // int64_t can hold.
        const uint64_t magnitude = v < 0 ? ~u + 1 : u;
        AppendNumber(r.Text, v);
        r.BitLength = 64 - std::countl_zero(magnitude);
        return;
    }
    BigInteger z;
    ImportSigned(z.Z, c, 0, n);
    AppendDecimal(r.Text, z.Z);
    r.BitLength = BitLength(z.Z);
}

bool ReadBoolean(const Content& c, Reading& r) {
    if (c.Size() != 1) return Malformed(r, 1, std::to_string(c.Size()) + " octets, not 1");
    // Any octet other than 0 is TRUE, as BER allows, not just FF.
    r.Text.assign(c[0] != 0 ? "TRUE" : "FALSE");
    return true;
}

// ------------------------------------------------------------ REAL

// The binary form of X.690 8.5.7: sign, base, scale factor, exponent and mantissa.
bool ReadBinaryReal(const Content& c, Reading& r) {
    const uint8_t first = c[0];
    const unsigned baseBits = (first >> 4) & 3;
    if (baseBits == 3) return Malformed(r, 9, "reserved base");
    // The base is 2, 8 or 16, so it can be applied to the exponent as a factor of 1, 3 or 4.
    const unsigned log2Base = baseBits == 0 ? 1 : baseBits == 1 ? 3 : 4;
    const unsigned scale = (first >> 2) & 3;
    size_t expFrom = 1, expOctets = (first & 3) + 1u;
    // Length code 3 means that the next octet gives the count of exponent octets; codes 0 to 2
    // stand for 1 to 3 octets.
    if ((first & 3) == 3) {
        if (c.Size() < 2 || c[1] == 0) return Malformed(r, 9, "no exponent length");
        expFrom = 2;
        expOctets = c[1];
    }
    // Equality is refused too, since it would leave no octet for the mantissa.
    if (c.Size() <= expFrom + expOctets) return Malformed(r, 9, "cut exponent or mantissa");
    BigInteger exponent, mantissa;
    ImportSigned(exponent.Z, c, expFrom, expFrom + expOctets);
    ImportOctets(mantissa.Z, c, expFrom + expOctets, c.Size());
    const bool negative = (first & 0x40) != 0;
    // Must come before the search for the lowest set bit, which a zero mantissa does not have.
    if (mpz_sgn(mantissa.Z) == 0) {
        r.Text.assign(negative ? "-0" : "0");
        return true;
    }
    // value = mantissa * 2^(log2Base * exponent + scale), mantissa made odd.
    mpz_mul_ui(exponent.Z, exponent.Z, log2Base);
    mpz_add_ui(exponent.Z, exponent.Z, scale);
    // Moves trailing zero bits into the exponent, so that equal values read the same. For 80 01 06
    // the mantissa 6 becomes 3 and the exponent 1 becomes 2, which gives 12.
    const mp_bitcnt_t zeros = mpz_scan1(mantissa.Z, 0);
    mpz_fdiv_q_2exp(mantissa.Z, mantissa.Z, zeros);
    mpz_add_ui(exponent.Z, exponent.Z, zeros);
    if (negative) mpz_neg(mantissa.Z, mantissa.Z);
    // At most 53 bits convert to a double exactly, and the exponent limits also keep the casts to
    // long and int within range. Anything else is written as a product below.
    if (mpz_sizeinbase(mantissa.Z, 2) <= 53 && mpz_cmp_si(exponent.Z, -1074) >= 0 &&
        mpz_cmp_si(exponent.Z, 1023) <= 0) {
        const long e = mpz_get_si(exponent.Z);
        const double m = mpz_get_d(mantissa.Z);
        const double d = std::ldexp(m, int(e));
        // A product too large for a double is infinite here; scaling back shows that no bit was
        // lost. Only an exact value is shown as a plain number.
        if (std::isfinite(d) && std::ldexp(d, int(-e)) == m) {
            char buf[32];
            const auto res = std::to_chars(buf, buf + sizeof buf, d);
            r.Text.append(buf, size_t(res.ptr - buf));
            return true;
        }
    }
    // Exact at any size: an odd mantissa 1 with exponent 2000 reads 1 * 2^2000.
    AppendDecimal(r.Text, mantissa.Z);
    r.Text.append(" * 2^");
    AppendDecimal(r.Text, exponent.Z);
    return true;
}

// The decimal forms NR1, NR2 and NR3 of ISO 6093 (X.690 8.5.8): their characters, without
// the leading blanks.
bool ReadDecimalReal(const Content& c, Reading& r) {
    const unsigned form = c[0] & 0x3F;
    if (form < 1 || form > 3) return Malformed(r, 9, "unknown decimal form");
    size_t i = 1;
    while (i < c.Size() && c[i] == ' ')
        ++i;
    if (i == c.Size()) return Malformed(r, 9, "no digits");
    for (; i < c.Size(); ++i) {
        const char ch = char(c[i]);
        // strchr also finds the closing NUL of its list, so a 00 octet needs its own test.
        if (!std::strchr("0123456789+-.,Ee", ch) || ch == '\0')
            return Malformed(r, 9, "not a decimal number");
        r.Text.push_back(ch);
    }
    return true;
}

bool ReadReal(const Content& c, Reading& r) {
    // X.690 encodes the value zero as no content at all.
    if (c.Size() == 0) {
        r.Text.assign("0");
        return true;
    }
    const uint8_t first = c[0];
    // The top two bits choose the form: 1x is binary, 00 decimal and 01 a special value. By the
    // last test first is therefore at least 40, and the limit of 43 keeps the index into special
    // within 0 to 3.
    if ((first & 0x80) != 0) return ReadBinaryReal(c, r);
    if ((first & 0x40) == 0) return ReadDecimalReal(c, r);
    static constexpr std::array<std::string_view, 4> special = {"PLUS-INFINITY", "MINUS-INFINITY",
                                                                "NOT-A-NUMBER", "-0"};
    if (c.Size() != 1 || first > 0x43) return Malformed(r, 9, "unknown special value");
    r.Text.assign(special[first - 0x40]);
    return true;
}

// ------------------------------------------------------------ identifiers

// The arcs of OBJECT IDENTIFIER or RELATIVE-OID content, dotted; false when the content is
// empty, ends inside an arc or writes an arc with a leading 80 octet.
bool AppendArcs(const Content& c, bool relative, std::string& out) {
    const size_t n = c.Size();
    // With the top bit of the last octet clear, the search for an arc's end below always stops
    // inside the content.
    if (n == 0 || (c[n - 1] & 0x80) != 0) return false;
    bool first = !relative;
    for (size_t i = 0; i < n;) {
        if (c[i] == 0x80) return false;
        size_t end = i;
        while ((c[end] & 0x80) != 0)
            ++end;
        ++end;
        // The dot depends on out being empty before the first arc, so the caller must pass an
        // empty text, as ReadValue does by clearing it.
        if (!out.empty()) out.push_back('.');
        if (end - i <= 9) { // 63 bits at most
            uint64_t v = 0;
            for (size_t k = i; k < end; ++k)
                v = v << 7 | (c[k] & 0x7F);
            if (first) {
                // The first number of an OBJECT IDENTIFIER holds two arcs as 40 * top + second,
                // and only top 2 may have a second arc above 39. Octet 55 is 85, so it reads 2.5.
                const uint64_t top = v < 40 ? 0 : v < 80 ? 1 : 2;
                AppendNumber(out, top);
                out.push_back('.');
                v -= 40 * top;
            }
            AppendNumber(out, v);
        } else {
            std::vector<uint8_t> octets(end - i);
            for (size_t k = i; k < end; ++k)
                octets[k - i] = c[k];
            BigInteger v;
            // The one skipped bit per octet is the continuation flag. An arc this long without a
            // leading 80 is at least 2^63, so as a first number it can only belong to top arc 2.
            mpz_import(v.Z, octets.size(), 1, 1, 1, 1, octets.data()); // 7 bits each
            if (first) {
                out.append("2.");
                mpz_sub_ui(v.Z, v.Z, 80);
            }
            AppendDecimal(out, v.Z);
        }
        first = false;
        i = end;
    }
    return true;
}

// ------------------------------------------------------------ bit strings

bool ReadBitString(const Content& c, Reading& r) {
    if (c.Size() == 0) return Malformed(r, 3, "no octets");
    const unsigned unused = c[0];
    if (unused > 7) return Malformed(r, 3, std::to_string(unused) + " unused bits");
    // A lone 0 octet is the valid empty bit string and reads ''B.
    if (c.Size() == 1 && unused != 0) return Malformed(r, 3, "unused bits without bits");
    // For 04 A0 this is 8 - 4 = 4 bits, which read '1010'B. Above 64 bits only the count is given.
    const uint64_t bits = 8 * uint64_t(c.Size() - 1) - unused;
    if (bits > 64) {
        AppendNumber(r.Text, bits);
        r.Text.append(" bits");
        return true;
    }
    r.Text.push_back('\'');
    for (uint64_t b = 0; b < bits; ++b)
        r.Text.push_back((c[1 + b / 8] >> (7 - b % 8)) & 1 ? '1' : '0');
    r.Text.append("'B");
    return true;
}

// ------------------------------------------------------------ dispatch

bool ReadUniversal(int32_t tagNumber, const Content& c, Reading& r) {
    // Kind is set before the reader runs, so that Malformed can still overrule it. False means
    // that the type has no reading here, as with OCTET STRING (4), not that the content is bad.
    switch (tagNumber) {
    case 1:
        r.Kind = ReadingKind::Boolean;
        return ReadBoolean(c, r);
    case 2:
    case 10:
        if (c.Size() == 0) return Malformed(r, tagNumber, "no octets");
        r.Kind = ReadingKind::Number;
        ReadInteger(c, r);
        return true;
    case 3:
        r.Kind = ReadingKind::Bits;
        return ReadBitString(c, r);
    case 5:
        if (c.Size() != 0) return Malformed(r, 5, std::to_string(c.Size()) + " octets, not 0");
        r.Kind = ReadingKind::Empty;
        return true;
    case 6:
    case 13:
        r.Kind = ReadingKind::Identifier;
        if (!AppendArcs(c, tagNumber == 13, r.Text)) return Malformed(r, tagNumber, "bad arcs");
        return true;
    case 9:
        r.Kind = ReadingKind::Number;
        return ReadReal(c, r);
    case 12:
    case 35:
    case 36:
        r.Kind = ReadingKind::Text;
        ReadUtf8(c, r);
        return true;
    case 23:
        r.Kind = ReadingKind::Time;
        return ReadUtcTime(c, r);
    case 24:
        r.Kind = ReadingKind::Time;
        return ReadGeneralizedTime(c, r);
    case 28:
        r.Kind = ReadingKind::Text;
        ReadUtf32(c, r);
        return true;
    case 30:
        r.Kind = ReadingKind::Text;
        ReadUtf16(c, r);
        return true;
    // These types share one octet per character and are read as Latin-1, the date and duration
    // types among them.
    case 7:
    case 14:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 25:
    case 26:
    case 27:
    case 31:
    case 32:
    case 33:
    case 34:
        r.Kind = ReadingKind::Text;
        ReadLatin1(c, r);
        return true;
    default:
        return false;
    }
}

} // namespace

std::string_view X680TypeName(int32_t tagNumber) {
    // The empty view stands for both a number outside the table and one without a name.
    if (tagNumber < 0 || tagNumber >= int32_t(X680Names.size())) return {};
    return X680Names[size_t(tagNumber)];
}

// Gives -1 for empty content, which tells it from the number 0 with its length of 0. A leading
// sign octet does not count: 00 80 is 128 and has 8 bits.
int64_t IntegerBitLength(std::string_view contentHex) {
    const Content c(contentHex);
    if (c.Size() == 0) return -1;
    BigInteger z;
    ImportSigned(z.Z, c, 0, c.Size());
    return BitLength(z.Z);
}

void AppendTagText(std::string& out, int32_t tagClass, int32_t tagNumber) {
    static constexpr std::array<std::string_view, 4> classes = {"UNIVERSAL ", "APPLICATION ", "",
                                                                "PRIVATE "};
    out.push_back('[');
    // Context-specific tags (class 2) get no word, as in ASN.1 notation: [0] beside [APPLICATION
    // 0]. A class outside 0 to 3 also shows just its number.
    if (tagClass >= 0 && tagClass <= 3) out.append(classes[size_t(tagClass)]);
    AppendNumber(out, tagNumber);
    out.push_back(']');
}

void AppendTypeOrTag(std::string& out, int32_t tagClass, int32_t tagNumber) {
    // The names hold for the universal class only; number 2 in another class is not an INTEGER.
    const std::string_view name = tagClass == 0 ? X680TypeName(tagNumber) : std::string_view();
    if (!name.empty())
        out.append(name);
    else
        AppendTagText(out, tagClass, tagNumber);
}

bool ReadValue(int32_t tagClass, int32_t tagNumber, bool constructed, std::string_view contentHex,
               Reading& reading) {
    // Every field is reset first, so one Reading can serve many elements and its text buffer is
    // reused. The readers rely on this, as several append to Text without clearing it.
    reading.Kind = ReadingKind::None;
    reading.Text.clear();
    reading.Replaced = 0;
    reading.BitLength = -1;
    // Constructed elements hold other elements, and tags outside the universal class do not tell
    // their type, so neither has a value to read.
    if (tagClass != 0 || constructed) return false;
    if (ReadUniversal(tagNumber, Content(contentHex), reading)) return true;
    reading.Kind = ReadingKind::None;
    reading.Text.clear();
    return false;
}

} // namespace Asn1Ber
