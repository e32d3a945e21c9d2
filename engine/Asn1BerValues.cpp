// Asn1Ber value texts: the interpretation of universal primitive elements and the seven
// single-value decoders. The internal Append* routines write straight into
// the caller's text so that the document writer builds no temporary strings.
#include "Asn1Ber.h"
#include "GenRout.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace Asn1Ber {

namespace {

using GenRout::HexDigitValue;

// Value of the octet written by the one or two digits at text[i..]; a non-hex digit
// counts 0 (the decoders that care check the text first).
inline unsigned OctetAt(std::string_view text, size_t i) {
    // The caller must keep i below text.size(), since text[i] is read in either case.
    if (i + 1 >= text.size()) return GenRout::OctetFromDigits('0', text[i]); // a single last digit
    return GenRout::OctetFromDigits(text[i], text[i + 1]);
}

template <typename Int> inline void AppendNumber(std::string& out, Int value) {
    // A 64-bit number takes at most 20 characters, sign included, so to_chars cannot run out of
    // room and its error code is not looked at.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, static_cast<size_t>(res.ptr - buf));
}

inline bool IsHexNoSpaces(std::string_view text) {
    return GenRout::IsHexString(text);
}

// True when the text holds a blank or a NUL, so that RemoveSpaces would change it.
inline bool NeedsRemoveSpaces(std::string_view text) {
    for (char c : text)
        if (c == ' ' || c == '\0') return true;
    return false;
}

// DecodeCharString: complete octets as characters, 00 dropped, 01..1F as '_'.
void AppendCharString(std::string& out, std::string_view hex) {
    // Rounding down drops a single last digit, so OctetAt gets two digits here each time.
    const size_t pairs = hex.size() / 2;
    for (size_t k = 0; k < pairs; ++k) {
        const unsigned code = OctetAt(hex, 2 * k);
        if (code == 0) continue;
        out.push_back(code < 32 ? '_' : static_cast<char>(static_cast<unsigned char>(code)));
    }
}

// DecodeUtcTime (yearLen 2) and DecodeGeneralizedTime (yearLen 4).
void AppendTime(std::string& out, std::string_view hex, size_t yearLen) {
    // The octets are decoded to characters first, and rest walks over them, so t must outlive
    // rest. With yearLen 2, the characters 991231235959Z become "99/12/31 23:59:59 Z".
    std::string t;
    t.reserve(hex.size() / 2);
    AppendCharString(t, hex);
    std::string_view rest = t;
    auto take = [&](size_t count, const char* after) {
        // A field that is not there in full is skipped together with its separator, and what is
        // left over ends up in the tail.
        if (rest.size() >= count) {
            out.append(rest.substr(0, count));
            out.append(after);
            rest.remove_prefix(count);
        }
    };
    take(yearLen, "/");  // year
    take(2, "/");        // month
    take(2, " ");        // day
    take(2, ":");        // hour
    take(2, "");         // minute
    if (!rest.empty()) { // second, unless a zone designator or offset follows
        const char c = rest[0];
        // 9912312359Z has no seconds: the Z stops this step and the text becomes "99/12/31 23:59
        // Z". Without the test, an offset such as +0100 would lose its first two characters to the
        // seconds.
        if (c != 'Z' && c != 'z' && c != '+' && c != '-' && rest.size() >= 2) {
            out.push_back(':');
            out.append(rest.substr(0, 2));
            rest.remove_prefix(2);
        }
    }
    // The blank is written even when nothing is left, so a time without a zone ends in a blank.
    out.push_back(' ');
    out.append(rest);
}

// Appends the decoded bit string of an already spaceless, all-hex D with u unused bits.
void AppendBits(std::string& out, std::string_view d, unsigned u) {
    const size_t octets = d.size() / 2; // a single last digit is ignored
    const size_t totalBits = octets * 8;
    // With no octets but u above 0, the unsigned subtraction would wrap round, hence the test.
    const size_t keptBits = totalBits >= u ? totalBits - u : 0;

    // Hex part: the kept bits aligned to the right end of whole octets.
    unsigned prev = 0;
    for (size_t k = 0; k < octets; ++k) {
        const unsigned cur = OctetAt(d, 2 * k);
        // Shifts the whole string right by u bits, the low u bits of each octet moving to the top
        // of the next. For 6E5DC0 with u = 6: 6E >> 6 is 01, then B8 | 01 is B9, then 74 | 03 is
        // 77, giving "01 B9 77". The mask drops the bits of prev that were already written with
        // the octet before.
        const unsigned v = u == 0 ? cur : (((prev << (8 - u)) | (cur >> u)) & 0xFFu);
        prev = cur;
        out.push_back(GenRout::UpperHexDigits[v >> 4]);
        out.push_back(GenRout::UpperHexDigits[v & 15]);
        out.push_back(' ');
    }

    // Bits part: the kept bits with InsertSeparators (Bits, 4, '.').
    out.push_back('[');
    // More than four kept bits get a dot after each complete group, a complete last one included.
    // The 18 bits of the example above give [0110.1110.0101.1101.11], 8 bits end in a dot, and 4
    // bits have none.
    const bool separate = keptBits > 4;
    const size_t completeGroups = keptBits / 4;
    for (size_t b = 0; b < keptBits; ++b) {
        const unsigned octet = OctetAt(d, 2 * (b / 8));
        out.push_back(((octet >> (7 - b % 8)) & 1u) ? '1' : '0');
        if (separate && (b + 1) % 4 == 0 && (b + 1) / 4 <= completeGroups) out.push_back('.');
    }
    out.push_back(']');
}

bool AppendBitString(std::string& out, std::string_view hex) {
    // Must come first: it guarantees the two digits read next and an unused-bit count of at most
    // 7, which the shifts in AppendBits rely on.
    if (!IsValidBitString(hex)) return false;
    const unsigned u = GenRout::OctetFromDigits(hex[0], hex[1]);
    if (NeedsRemoveSpaces(hex)) {
        const std::string cleaned = GenRout::RemoveSpaces(hex);
        // IsValidBitString has found hex digits in the first two places, so they are still the
        // unused-bit octet after the blanks are gone, and d begins behind them.
        const std::string_view d =
            std::string_view(cleaned).substr(cleaned.size() >= 2 ? 2 : cleaned.size());
        if (!d.empty() && !IsHexNoSpaces(d)) return false;
        AppendBits(out, d, u);
        return true;
    }
    const std::string_view d = hex.substr(2);
    if (!d.empty() && !IsHexNoSpaces(d)) return false;
    AppendBits(out, d, u);
    return true;
}

// Appends the arcs of an already spaceless, non-empty, all-hex S.
void AppendObjectId(std::string& out, std::string_view s) {
    bool first = true;
    size_t pos = 0;
    while (pos < s.size()) {
        int64_t sub;
        unsigned octet = OctetAt(s, pos);
        // A clear top bit means that the sub-identifier is this single octet. Otherwise pos stays
        // where it is, and the loop below reads the same octet again as the first of several.
        if ((octet & 0x80u) == 0) {
            sub = octet;
            pos += 2;
        } else {
            // ReadSubIdentifier.
            uint64_t value = 0;
            bool tooBig = false;
            bool closed = false;
            while (pos < s.size()) {
                octet = OctetAt(s, pos);
                pos += 2;
                if (!tooBig) {
                    value = (value << 7) | (octet & 0x7Fu);
                    // Values of 2^31 and more are given up. The loop still reads on to the octet
                    // that closes the sub-identifier, so that the next arc starts at the right
                    // place, but adds nothing more to value, which therefore cannot overflow.
                    if (value >= (uint64_t(1) << 31)) tooBig = true;
                }
                if ((octet & 0x80u) == 0) {
                    closed = true;
                    break;
                }
            }
            // -1 stands for an arc that is too large or cut off by the end of the data. It is
            // written out as "-1" and does not make the decoding fail.
            sub = (!closed || tooBig) ? -1 : static_cast<int64_t>(value);
        }
        if (first) {
            first = false;
            int64_t a = 0;
            int64_t b = 0;
            if (sub == -1) {
                b = -1;
            } else if (sub != 0) {
                // The first sub-identifier holds two arcs as 40 * a + b, and only a = 2 may have b
                // above 39. 2A is 42 and gives "1 2"; 8837 is 8 * 128 + 55 = 1079 and gives "2
                // 999". With 8648 following 2A, 6 * 128 + 72 adds "840".
                a = sub < 40 ? 0 : (sub < 80 ? 1 : 2);
                b = sub - 40 * a;
            }
            AppendNumber(out, a);
            out.push_back(' ');
            AppendNumber(out, b);
            out.push_back(' ');
        } else {
            AppendNumber(out, sub);
            out.push_back(' ');
        }
    }
}

// The digits are checked before the first arc is appended, so a failure leaves out as it was. Only
// text with blanks is copied.
bool AppendObjectIdChecked(std::string& out, std::string_view hex) {
    if (NeedsRemoveSpaces(hex)) {
        const std::string s = GenRout::RemoveSpaces(hex);
        if (!IsHexNoSpaces(s)) return false;
        AppendObjectId(out, s);
        return true;
    }
    if (!IsHexNoSpaces(hex)) return false;
    AppendObjectId(out, hex);
    return true;
}

// None means that a type has no value text at all. Null is kept apart from it: its interpretation
// succeeds with an empty text.
enum class ValueKind {
    None,
    Boolean,
    Integer,
    BitString,
    ObjectId,
    Null,
    CharString,
    UtcTime,
    GenTime
};

// How each universal tag number's value is interpreted; index = tag number.
constexpr std::array<ValueKind, 29> KindsByTag = [] {
    std::array<ValueKind, 29> k{};
    // Tags not set below, such as OCTETSTRING, SEQUENCE and SET, stay without a value text.
    k.fill(ValueKind::None);
    k[1] = ValueKind::Boolean;
    k[2] = ValueKind::Integer;
    k[3] = ValueKind::BitString;
    k[5] = ValueKind::Null;
    k[6] = ValueKind::ObjectId;
    for (int t : {7, 18, 19, 20, 21, 22, 25, 26, 27}) // OBJECT_DESCRIPTOR and the strings
        k[t] = ValueKind::CharString;
    k[23] = ValueKind::UtcTime;
    k[24] = ValueKind::GenTime;
    return k;
}();

inline ValueKind KindOf(int32_t tagNumber) {
    // The range test guards the table index, as tag numbers read from data can be far larger than
    // 28.
    return tagNumber >= 1 && tagNumber <= 28 ? KindsByTag[tagNumber] : ValueKind::None;
}

// The INTEGER value text of the result document for hex digits without blanks.
void AppendIntegerValue(std::string& out, std::string_view digits) {
    // Beyond four octets only the size is given, counted in whole octets: ten digits give "(40 bit
    // integer)". This form has no leading blank, unlike the one below.
    if (digits.size() > 8) {
        out.push_back('(');
        AppendNumber(out, static_cast<uint64_t>(digits.size() / 2) * 8);
        out.append(" bit integer)");
        return;
    }
    // At most eight digits arrive here, so the shifts lose none of them: 0100 gives " (256)".
    uint32_t v = 0;
    for (char c : digits)
        v = (v << 4) | static_cast<uint32_t>(HexDigitValue(c));
    out.append(" (");
    AppendNumber(out, static_cast<int32_t>(v));
    out.push_back(')');
}

} // namespace

bool InterpretUniversalValue(std::string_view typeName, std::string_view hexData,
                             std::string& valueText) {
    // An unknown name becomes tag 0, which has no value kind, so the result is false.
    return InterpretUniversalValue(UniversalTagNumber(typeName), hexData, valueText);
}

bool HasValueText(int32_t tagNumber) {
    // Also true for NULL, although its text is empty.
    return KindOf(tagNumber) != ValueKind::None;
}

bool InterpretUniversalValue(int32_t tagNumber, std::string_view hexData, std::string& valueText) {
    // Cleared before anything else, so the text is empty whenever false is returned. The kinds
    // that return inside the switch have finished their text; those that break still need the
    // closing parenthesis.
    valueText.clear();
    bool ok = true;
    switch (KindOf(tagNumber)) {
    case ValueKind::None:
        return false;
    case ValueKind::Null:
        return true;
    case ValueKind::Boolean:
        if (!GenRout::IsHexString(hexData)) return false;
        // Only the first octet decides, and each value but 00 counts as true.
        valueText = hexData.substr(0, 2) == "00" ? " (false)" : " (true)";
        return true;
    case ValueKind::Integer:
        if (NeedsRemoveSpaces(hexData)) {
            const std::string v = GenRout::RemoveSpaces(hexData);
            if (!GenRout::IsHexString(v)) return false;
            AppendIntegerValue(valueText, v);
        } else {
            if (!GenRout::IsHexString(hexData)) return false;
            AppendIntegerValue(valueText, hexData);
        }
        return true;
    case ValueKind::BitString:
        valueText.append(" (");
        ok = AppendBitString(valueText, hexData);
        break;
    case ValueKind::ObjectId:
        valueText.append(" (");
        ok = AppendObjectIdChecked(valueText, hexData);
        break;
    case ValueKind::CharString:
        valueText.append(" (");
        AppendCharString(valueText, hexData);
        break;
    case ValueKind::UtcTime:
        valueText.append(" (");
        AppendTime(valueText, hexData, 2);
        break;
    case ValueKind::GenTime:
        valueText.append(" (");
        AppendTime(valueText, hexData, 4);
        break;
    }
    if (!ok) {
        // Removes the opening parenthesis that was written before the decoder failed.
        valueText.clear();
        return false;
    }
    valueText.push_back(')');
    return true;
}

bool DecodeBoolean(std::string_view hexText, std::string& text) {
    text.clear();
    if (!GenRout::IsHexString(hexText)) return false;
    // Reduces the content to two fixed texts: FF gives "01" just as 01 does.
    text = hexText.substr(0, 2) == "00" ? "00" : "01";
    return true;
}

bool DecodeInteger(std::string_view hexText, std::string& text) {
    // The result is the hex digits without blanks, not a decimal number.
    text = GenRout::RemoveSpaces(hexText);
    if (!GenRout::IsHexString(text)) {
        text.clear();
        return false;
    }
    return true;
}

bool IsValidBitString(std::string_view hexText) {
    const size_t n = hexText.size();
    // The unused-bit octet and at least one content octet are required, so "00" alone is refused.
    if (n < 4) return false;
    // Only the digits at both ends are checked here; AppendBitString checks those between them.
    for (size_t i : {size_t(0), size_t(1), n - 2, n - 1})
        if (!GenRout::IsHexDigit(hexText[i])) return false;
    const int u = GenRout::OctetFromDigits(hexText[0], hexText[1]);
    if (u > 7) return false;
    const int last = GenRout::OctetFromDigits(hexText[n - 2], hexText[n - 1]);
    return last <= ((0xFF << u) & 0xFF);
}

bool DecodeBitString(std::string_view hexText, std::string& text) {
    // The Append routines add to what is there, so the text must be emptied first.
    text.clear();
    if (!AppendBitString(text, hexText)) {
        text.clear();
        return false;
    }
    return true;
}

// Each arc is followed by a blank, the last one too: 2B gives "1 3 ".
bool DecodeObjectId(std::string_view hexText, std::string& text) {
    text.clear();
    if (!AppendObjectIdChecked(text, hexText)) {
        text.clear();
        return false;
    }
    return true;
}

bool DecodeCharString(std::string_view hexText, std::string& text) {
    text.clear();
    AppendCharString(text, hexText);
    // There is no failure case: the digits are not checked, and an empty input gives an empty
    // text.
    return true;
}

bool DecodeUtcTime(std::string_view hexText, std::string& text) {
    text.clear();
    AppendTime(text, hexText, 2);
    return true;
}

bool DecodeGeneralizedTime(std::string_view hexText, std::string& text) {
    text.clear();
    // The year takes four characters, so 20240131120000.5Z becomes "2024/01/31 12:00:00 .5Z", the
    // fraction staying in the tail with the zone.
    AppendTime(text, hexText, 4);
    return true;
}

} // namespace Asn1Ber
