// Readable: element types and values as users read them.
#include "Readable.h"

#include "GenRout.h"

#include <gmp.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Asn1Ber {

namespace {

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

// The content octets as hex digits.
class Content {
public:
    explicit Content(std::string_view hex) : Hex(hex) {}
    size_t Size() const { return Hex.size() / 2; }
    uint8_t operator[](size_t i) const {
        return GenRout::OctetFromDigits(Hex[2 * i], Hex[2 * i + 1]);
    }

private:
    std::string_view Hex;
};

template <typename Int> void AppendNumber(std::string& out, Int value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, size_t(res.ptr - buf));
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

void PutReplacement(Reading& r) {
    AppendUtf8(r.Text, 0xFFFD);
    ++r.Replaced;
}

// A character of the value: controls become visible so that no reading can steer a
// terminal (an ESC, or a C1 CSI) or break a line.
void PutChar(Reading& r, uint32_t cp) {
    if (cp < 0x20)
        AppendUtf8(r.Text, 0x2400 + cp);
    else if (cp == 0x7F)
        AppendUtf8(r.Text, 0x2421);
    else if (cp >= 0x80 && cp <= 0x9F)
        PutReplacement(r);
    else
        AppendUtf8(r.Text, cp);
}

bool Malformed(Reading& r, int32_t tagNumber, std::string_view why) {
    r.Kind = ReadingKind::Malformed;
    r.Text.assign("malformed ");
    r.Text.append(X680Names[size_t(tagNumber)]);
    r.Text.append(": ");
    r.Text.append(why);
    return true;
}

// ------------------------------------------------------------ strings

void ReadLatin1(const Content& c, Reading& r) {
    for (size_t i = 0; i < c.Size(); ++i)
        PutChar(r, c[i]);
}

// The length of the UTF-8 sequence led by the octet at i that is well formed (RFC 3629),
// or the octets of its longest well-formed start (at least 1) as a negative number.
int Utf8Sequence(const Content& c, size_t i, uint32_t& cp) {
    const uint8_t lead = c[i];
    int length = 0;
    uint8_t low = 0x80, high = 0xBF; // the range of the second octet
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;  // overlong below U+0800
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;  // overlong below U+10000
        if (lead == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        if (i + size_t(k) >= c.Size()) return -k;
        const uint8_t o = c[i + size_t(k)];
        if (k == 1 ? (o < low || o > high) : (o & 0xC0) != 0x80) return -k;
        cp = cp << 6 | (o & 0x3F);
    }
    return length;
}

void ReadUtf8(const Content& c, Reading& r) {
    for (size_t i = 0; i < c.Size();) {
        uint32_t cp = 0;
        const int n = Utf8Sequence(c, i, cp);
        if (n > 0) {
            PutChar(r, cp);
            i += size_t(n);
        } else {
            PutReplacement(r); // one for each longest well-formed start
            i += size_t(-n);
        }
    }
}

void ReadUtf16(const Content& c, Reading& r) {
    const size_t units = c.Size() / 2;
    const auto unit = [&c](size_t u) { return uint32_t(c[2 * u]) << 8 | c[2 * u + 1]; };
    for (size_t u = 0; u < units; ++u) {
        const uint32_t v = unit(u);
        if (v >= 0xD800 && v <= 0xDBFF && u + 1 < units && unit(u + 1) >= 0xDC00 &&
            unit(u + 1) <= 0xDFFF) {
            PutChar(r, 0x10000 + ((v - 0xD800) << 10) + (unit(u + 1) - 0xDC00));
            ++u;
        } else if (v >= 0xD800 && v <= 0xDFFF) {
            PutReplacement(r);
        } else {
            PutChar(r, v);
        }
    }
    if (c.Size() % 2 != 0) PutReplacement(r);
}

void ReadUtf32(const Content& c, Reading& r) {
    for (size_t i = 0; i + 4 <= c.Size(); i += 4) {
        const uint32_t v =
            uint32_t(c[i]) << 24 | uint32_t(c[i + 1]) << 16 | uint32_t(c[i + 2]) << 8 | c[i + 3];
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            PutReplacement(r);
        else
            PutChar(r, v);
    }
    if (c.Size() % 4 != 0) PutReplacement(r);
}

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
    out.resize(at + mpz_sizeinbase(z, 10) + 2);
    mpz_get_str(out.data() + at, 10, z);
    out.resize(at + std::strlen(out.c_str() + at));
}

// Octets [from, to) of the content as an unsigned number.
void ImportOctets(mpz_t z, const Content& c, size_t from, size_t to) {
    std::vector<uint8_t> octets(to - from);
    for (size_t i = from; i < to; ++i)
        octets[i - from] = c[i];
    mpz_import(z, octets.size(), 1, 1, 1, 0, octets.data());
}

// Octets [from, to) as a two's-complement number into z.
void ImportSigned(mpz_t z, const Content& c, size_t from, size_t to) {
    ImportOctets(z, c, from, to);
    if (to > from && (c[from] & 0x80) != 0) {
        BigInteger power;
        mpz_setbit(power.Z, 8 * (to - from));
        mpz_sub(z, z, power.Z);
    }
}

int64_t BitLength(const mpz_t z) {
    return mpz_sgn(z) == 0 ? 0 : int64_t(mpz_sizeinbase(z, 2));
}

void ReadInteger(const Content& c, Reading& r) {
    const size_t n = c.Size();
    if (n <= 8) {
        uint64_t u = 0;
        for (size_t i = 0; i < n; ++i)
            u = u << 8 | c[i];
        if (n < 8 && (c[0] & 0x80) != 0) u |= ~uint64_t(0) << (8 * n); // sign extension
        const auto v = static_cast<int64_t>(u);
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
    r.Text.assign(c[0] != 0 ? "TRUE" : "FALSE");
    return true;
}

// ------------------------------------------------------------ REAL

// The binary form of X.690 8.5.7: sign, base, scale factor, exponent and mantissa.
bool ReadBinaryReal(const Content& c, Reading& r) {
    const uint8_t first = c[0];
    const unsigned baseBits = (first >> 4) & 3;
    if (baseBits == 3) return Malformed(r, 9, "reserved base");
    const unsigned log2Base = baseBits == 0 ? 1 : baseBits == 1 ? 3 : 4;
    const unsigned scale = (first >> 2) & 3;
    size_t expFrom = 1, expOctets = (first & 3) + 1u;
    if ((first & 3) == 3) {
        if (c.Size() < 2 || c[1] == 0) return Malformed(r, 9, "no exponent length");
        expFrom = 2;
        expOctets = c[1];
    }
    if (c.Size() <= expFrom + expOctets) return Malformed(r, 9, "cut exponent or mantissa");
    BigInteger exponent, mantissa;
    ImportSigned(exponent.Z, c, expFrom, expFrom + expOctets);
    ImportOctets(mantissa.Z, c, expFrom + expOctets, c.Size());
    const bool negative = (first & 0x40) != 0;
    if (mpz_sgn(mantissa.Z) == 0) {
        r.Text.assign(negative ? "-0" : "0");
        return true;
    }
    // value = mantissa * 2^(log2Base * exponent + scale), mantissa made odd.
    mpz_mul_ui(exponent.Z, exponent.Z, log2Base);
    mpz_add_ui(exponent.Z, exponent.Z, scale);
    const mp_bitcnt_t zeros = mpz_scan1(mantissa.Z, 0);
    mpz_fdiv_q_2exp(mantissa.Z, mantissa.Z, zeros);
    mpz_add_ui(exponent.Z, exponent.Z, zeros);
    if (negative) mpz_neg(mantissa.Z, mantissa.Z);
    if (mpz_sizeinbase(mantissa.Z, 2) <= 53 && mpz_cmp_si(exponent.Z, -1074) >= 0 &&
        mpz_cmp_si(exponent.Z, 1023) <= 0) {
        const long e = mpz_get_si(exponent.Z);
        const double m = mpz_get_d(mantissa.Z);
        const double d = std::ldexp(m, int(e));
        if (std::isfinite(d) && std::ldexp(d, int(-e)) == m) {
            char buf[32];
            const auto res = std::to_chars(buf, buf + sizeof buf, d);
            r.Text.append(buf, size_t(res.ptr - buf));
            return true;
        }
    }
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
        if (!std::strchr("0123456789+-.,Ee", ch) || ch == '\0')
            return Malformed(r, 9, "not a decimal number");
        r.Text.push_back(ch);
    }
    return true;
}

bool ReadReal(const Content& c, Reading& r) {
    if (c.Size() == 0) {
        r.Text.assign("0");
        return true;
    }
    const uint8_t first = c[0];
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
    if (n == 0 || (c[n - 1] & 0x80) != 0) return false;
    bool first = !relative;
    for (size_t i = 0; i < n;) {
        if (c[i] == 0x80) return false;
        size_t end = i;
        while ((c[end] & 0x80) != 0)
            ++end;
        ++end;
        if (!out.empty()) out.push_back('.');
        if (end - i <= 9) { // 63 bits at most
            uint64_t v = 0;
            for (size_t k = i; k < end; ++k)
                v = v << 7 | (c[k] & 0x7F);
            if (first) {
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
    if (c.Size() == 1 && unused != 0) return Malformed(r, 3, "unused bits without bits");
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

// ------------------------------------------------------------ times

// The characters of a time, with any control made visible, for a malformed one's text.
std::string TimeCharacters(const Content& c) {
    Reading chars;
    ReadLatin1(c, chars);
    return "\"" + chars.Text + "\"";
}

// The characters of a time in a buffer of its own: a time of more is malformed.
class TimeText {
public:
    bool Read(const Content& c) {
        if (c.Size() > sizeof Chars) return false;
        Length = c.Size();
        for (size_t i = 0; i < Length; ++i)
            Chars[i] = char(c[i]);
        return true;
    }
    std::string_view View() const { return {Chars, Length}; }

private:
    char Chars[64];
    size_t Length = 0;
};

bool AllDigits(std::string_view s) {
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return !s.empty();
}

int Two(std::string_view s, size_t at) {
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

int DaysIn(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// "YYYY-MM-DD hh" from the digits of a date and an hour; false when a field is out of range.
bool AppendDateHour(std::string& out, int year, std::string_view mmddhh) {
    const int month = Two(mmddhh, 0), day = Two(mmddhh, 2), hour = Two(mmddhh, 4);
    if (month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) || hour > 23) return false;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", year);
    out.append(buf);
    out.push_back('-');
    out.append(mmddhh.substr(0, 2));
    out.push_back('-');
    out.append(mmddhh.substr(2, 2));
    out.push_back(' ');
    out.append(mmddhh.substr(4, 2));
    return true;
}

// A zone: "Z", "+hhmm"/"-hhmm" or, with hoursOnly allowed, "+hh"/"-hh"; empty is none.
bool ValidZone(std::string_view zone, bool hoursOnly) {
    if (zone.empty() || zone == "Z") return true;
    if (zone[0] != '+' && zone[0] != '-') return false;
    const std::string_view d = zone.substr(1);
    if (!AllDigits(d) || (d.size() != 4 && !(hoursOnly && d.size() == 2))) return false;
    return Two(d, 0) <= 23 && (d.size() == 2 || Two(d, 2) <= 59);
}

// Minutes and seconds as written ("mm" or "mmss"), each appended after ':'.
bool AppendMinutesSeconds(std::string& out, std::string_view digits) {
    for (size_t at = 0; at < digits.size(); at += 2) {
        if (Two(digits, at) > (at == 0 ? 59 : 60)) return false;
        out.push_back(':');
        out.append(digits.substr(at, 2));
    }
    return true;
}

// UTCTime: YYMMDDhhmm[ss] then Z or an offset of four digits.
bool ReadUtcTime(const Content& c, Reading& r) {
    TimeText text;
    if (!text.Read(c)) return Malformed(r, 23, TimeCharacters(c));
    const std::string_view s = text.View();
    const size_t zoneAt = s.find_first_not_of("0123456789");
    const std::string_view digits = s.substr(0, zoneAt);
    const std::string_view zone = zoneAt == s.npos ? std::string_view() : s.substr(zoneAt);
    const int yy = digits.size() >= 2 ? Two(digits, 0) : 0;
    if ((digits.size() != 10 && digits.size() != 12) || zone.empty() || !ValidZone(zone, false) ||
        !AppendDateHour(r.Text, yy < 50 ? 2000 + yy : 1900 + yy, digits.substr(2, 6)) ||
        !AppendMinutesSeconds(r.Text, digits.substr(8)))
        return Malformed(r, 23, TimeCharacters(c));
    r.Text.append(zone);
    return true;
}

// GeneralizedTime: YYYYMMDDhh[mm[ss]][(.|,)fraction][Z|+hh[mm]|-hh[mm]]; without a zone it
// is local time.
bool ReadGeneralizedTime(const Content& c, Reading& r) {
    TimeText text;
    if (!text.Read(c)) return Malformed(r, 24, TimeCharacters(c));
    const std::string_view all = text.View();
    const size_t fracAt = all.find_first_not_of("0123456789");
    const std::string_view digits = all.substr(0, fracAt);
    std::string_view rest = fracAt == all.npos ? std::string_view() : all.substr(fracAt);
    std::string_view fraction;
    if (!rest.empty() && (rest[0] == '.' || rest[0] == ',')) {
        const size_t end = rest.find_first_not_of("0123456789", 1);
        fraction = rest.substr(0, end);
        rest = end == rest.npos ? std::string_view() : rest.substr(end);
        if (fraction.size() < 2) return Malformed(r, 24, TimeCharacters(c));
    }
    if ((digits.size() != 10 && digits.size() != 12 && digits.size() != 14) ||
        !ValidZone(rest, true) ||
        !AppendDateHour(r.Text, Two(digits, 0) * 100 + Two(digits, 2), digits.substr(4, 6)) ||
        !AppendMinutesSeconds(r.Text, digits.substr(10)))
        return Malformed(r, 24, TimeCharacters(c));
    r.Text.append(fraction);
    r.Text.append(rest);
    return true;
}

// ------------------------------------------------------------ dispatch

bool ReadUniversal(int32_t tagNumber, const Content& c, Reading& r) {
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
    if (tagNumber < 0 || tagNumber >= int32_t(X680Names.size())) return {};
    return X680Names[size_t(tagNumber)];
}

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
    if (tagClass >= 0 && tagClass <= 3) out.append(classes[size_t(tagClass)]);
    AppendNumber(out, tagNumber);
    out.push_back(']');
}

void AppendTypeOrTag(std::string& out, int32_t tagClass, int32_t tagNumber) {
    const std::string_view name = tagClass == 0 ? X680TypeName(tagNumber) : std::string_view();
    if (!name.empty())
        out.append(name);
    else
        AppendTagText(out, tagClass, tagNumber);
}

bool ReadValue(int32_t tagClass, int32_t tagNumber, bool constructed, std::string_view contentHex,
               Reading& reading) {
    reading.Kind = ReadingKind::None;
    reading.Text.clear();
    reading.Replaced = 0;
    reading.BitLength = -1;
    if (tagClass != 0 || constructed) return false;
    if (ReadUniversal(tagNumber, Content(contentHex), reading)) return true;
    reading.Kind = ReadingKind::None;
    reading.Text.clear();
    return false;
}

} // namespace Asn1Ber
