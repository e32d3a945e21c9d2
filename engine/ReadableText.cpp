// ReadableText: the readings of strings (Latin-1, UTF-8, UTF-16, UTF-32) and of times
// (UTCTime, GeneralizedTime), with controls made visible and invalid sequences replaced.
#include "ReadableContent.h"

#include <cstdio>
#include <string>

namespace Asn1Ber::ReadableDetail {

namespace {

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

} // namespace

// ------------------------------------------------------------ strings

void ReadLatin1(const Content& c, Reading& r) {
    for (size_t i = 0; i < c.Size(); ++i)
        PutChar(r, c[i]);
}

namespace {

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

} // namespace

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

// ------------------------------------------------------------ times

namespace {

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

} // namespace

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

} // namespace Asn1Ber::ReadableDetail
