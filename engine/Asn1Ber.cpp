#include "Asn1Ber.h"

#include "Asn1BerScan.h"
#include "GenRout.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>

namespace Asn1Ber {

namespace {

std::string ErrorCode = "200";
std::string ErrorDescription = "OK";

constexpr std::array<uint8_t, 256> MakeHexValues() {
    std::array<uint8_t, 256> v{};
    for (int c = '0'; c <= '9'; ++c) v[c] = static_cast<uint8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) v[c] = static_cast<uint8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) v[c] = static_cast<uint8_t>(c - 'a' + 10);
    return v;
}
constexpr std::array<uint8_t, 256> HexValue = MakeHexValues();

// Longest identifier (one octet and five subsequent ones) plus the longest length octets.
constexpr uint32_t MaxHeaderOctets = 6 + 3;
constexpr uint32_t MaxDefiniteLength = 0xFFFF;

// The cleaned text of an input: its hex digits, a 0 in front of an odd count.
// Digits are counted first so that the text is allocated once.
std::string CleanHex(std::string_view text) {
    size_t digits = 0;
    for (char c : text) digits += GenRout::IsHexDigit(c) ? 1 : 0;
    std::string s;
    s.reserve(digits + 1);
    if (digits % 2 == 1) s.push_back('0');
    for (char c : text)
        if (GenRout::IsHexDigit(c)) s.push_back(c);
    return s;
}

uint32_t OctetsIn(std::string_view text) {
    size_t digits = 0;
    for (char c : text) digits += GenRout::IsHexDigit(c) ? 1 : 0;
    return static_cast<uint32_t>(std::min<size_t>((digits + 1) / 2, UINT32_MAX));
}

} // namespace

void SetDecoderStatus(std::string_view statusText) {
    ErrorCode = std::string(statusText.substr(0, 3));
    ErrorDescription = statusText.size() > 4 ? std::string(statusText.substr(4)) : std::string();
}

const std::string& DecoderErrorCode() { return ErrorCode; }
const std::string& DecoderErrorDescription() { return ErrorDescription; }

// ---- Scanner ----

Scanner::Scanner(std::string_view cleanHex)
    : S(cleanHex), N(static_cast<uint32_t>(cleanHex.size() / 2)) {}

uint8_t Scanner::Octet(uint32_t at) const {
    const size_t i = size_t(at) * 2;
    return static_cast<uint8_t>(HexValue[static_cast<uint8_t>(S[i])] << 4 |
                                HexValue[static_cast<uint8_t>(S[i + 1])]);
}

std::string_view Scanner::Digits(uint32_t from, uint32_t to) const {
    return S.substr(size_t(from) * 2, size_t(to - from) * 2);
}

bool Scanner::Next(OutputList& r) {
    if (Stopped || N == 0) return false;
    r = OutputList{};
    r.EocLevel = EocDepth;
    r.Pos = p;
    if (!ReadIdentifier(r) || !ReadLength(r)) {
        Stopped = true;
    } else {
        CheckEndOfContents(r);
        if (r.TagForm == 0 && !r.IsEndOfContents() && !ReadContent(r)) Stopped = true;
    }
    r.StrucLen = p - r.Pos;
    if (p >= N) Stopped = true;
    return true;
}

bool Scanner::ReadIdentifier(OutputList& r) {
    if (p >= N) return false;
    const uint8_t b = Octet(p);
    r.TagClass = b >> 6;
    r.TagForm = (b >> 5) & 1;
    if ((b & 0x1F) != 0x1F) {
        r.TagNumber = b & 0x1F;
        ++p;
        return true;
    }
    ++p;
    // Collection goes on over every octet with bit 8 set, so that a failed identifier
    // leaves the scan position where it ended; the value only counts up to five octets.
    uint64_t value = 0;
    int collected = 0;
    bool more = p < N;
    while (more) {
        const uint8_t o = Octet(p);
        if (collected < 6) value = value << 7 | (o & 0x7F);
        ++collected;
        ++p;
        more = p < N && (o & 0x80) != 0;
    }
    if (p >= N || collected >= 6) return false;
    --p;
    if (value > uint64_t(std::numeric_limits<int32_t>::max())) return false;
    r.TagNumber = static_cast<int32_t>(value);
    ++p;
    return true;
}

bool Scanner::ReadLength(OutputList& r) {
    if (p >= N) return false;
    r.LenPos = p;
    const uint8_t b = Octet(p);
    if ((b & 0x80) == 0) {
        r.DataLen = b & 0x7F;
        ++p;
        return true;
    }
    uint32_t n = b & 0x7F;
    ++p;
    if (p >= N) return false;
    if (n == 0) {
        ++EocDepth;
        r.EocLevel = EocDepth;
        r.Indefinite = true;
        return true;
    }
    uint32_t value = 0;
    int appended = 0;
    while (n > 0 && p < N) {
        value = value << 8 | Octet(p);
        if (++appended == 3) return false;
        --n;
        ++p;
    }
    if (n != 0 || value == 0) return false;
    r.DataLen = value;
    return true;
}

void Scanner::CheckEndOfContents(OutputList& r) {
    if (EocDepth > 0 && Octet(r.Pos) == 0 && Octet(r.Pos + 1) == 0) {
        r.TagClass = 255;
        r.TagForm = 255;
        r.DatPos = 0;
        --EocDepth;
    } else {
        r.DatPos = p;
    }
}

bool Scanner::ReadContent(OutputList& r) {
    if (uint64_t(p) + r.DataLen > N) {
        r.DatPos = p;
        r.Data = Digits(p, N);
        return false;
    }
    if (r.Indefinite) {
        const uint32_t start = p;
        for (;;) {
            if (p + 1 < N && Octet(p) == 0 && Octet(p + 1) == 0) break;
            ++p;
            if (N - p < 2) {
                r.Data = Digits(start, p);
                return false;
            }
        }
        r.Data = Digits(start, p);
        return true;
    }
    r.DatPos = p;
    r.Data = Digits(p, p + r.DataLen);
    p += r.DataLen;
    return true;
}

// ---- Levels ----

namespace {
// Every open definite scope ends within MaxHeaderOctets + MaxDefiniteLength octets of the
// record being assigned, so a ring of this size never holds two different ends in one slot.
constexpr uint32_t RingSize = 1u << 17;
static_assert(RingSize > MaxHeaderOctets + MaxDefiniteLength);
} // namespace

LevelTracker::LevelTracker() : EndsAt(RingSize, 0) {}

void LevelTracker::ExpireDefiniteScopes(uint32_t pos) {
    if (OpenDefinite == 0) {
        ExpiredUpTo = pos;
        return;
    }
    while (ExpiredUpTo < pos) {
        ++ExpiredUpTo;
        uint32_t& slot = EndsAt[ExpiredUpTo & (RingSize - 1)];
        OpenDefinite -= slot;
        slot = 0;
    }
}

void LevelTracker::Assign(OutputList& r) {
    ExpireDefiniteScopes(r.Pos);
    if (r.IsEndOfContents() && !OpenIndefinite.empty() && OpenIndefinite.back() == r.EocLevel)
        OpenIndefinite.pop_back();
    r.Level = static_cast<int32_t>(OpenDefinite + OpenIndefinite.size());
    if (r.TagForm != 1) return;
    if (r.Indefinite) {
        OpenIndefinite.push_back(r.EocLevel);
    } else if (r.DataLen > 0) {
        const uint64_t end = uint64_t(r.Pos) + r.StrucLen + r.DataLen;
        ++EndsAt[end & (RingSize - 1)];
        ++OpenDefinite;
    }
}

void AssignLevels(std::vector<OutputList>& list) {
    LevelTracker tracker;
    for (OutputList& r : list) tracker.Assign(r);
}

// ---- Entry points ----

ScanResult ScanAsn1Ber(std::string_view hexText) {
    SetDecoderStatus("200 OK");
    ScanResult result;
    result.Text = CleanHex(hexText);
    Scanner scanner(result.Text);
    LevelTracker tracker;
    OutputList r;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        result.List.push_back(r);
    }
    result.Statistics = {scanner.OctetCount(), scanner.Position()};
    return result;
}

namespace {

// Room for the whole document, so that it is never copied while it grows. Pages that are
// reserved but never written are not touched, so the estimate may be generous.
void ReserveDocument(std::string& doc, uint32_t octets) {
    try {
        doc.reserve(size_t(octets) * 72 + 1024);
    } catch (const std::bad_alloc&) {
    }
}

} // namespace

bool DecodeAsn1Ber(std::string_view hexText, std::string& document) {
    SetDecoderStatus("200 OK");
    std::string text;
    bool scan = true;
    try {
        text = CleanHex(hexText);
        if (text.size() / 2 > UINT32_MAX) return false;
    } catch (const std::bad_alloc&) {
        SetDecoderStatus("601 General Error");
        scan = false;
    }
    try {
        std::string doc;
        Scanner scanner(text);
        ReserveDocument(doc, scanner.OctetCount());
        DocumentWriter writer(doc);
        LevelTracker tracker;
        writer.Begin();
        OutputList r;
        while (scan && scanner.Next(r)) {
            tracker.Assign(r);
            writer.Write(r);
        }
        const uint32_t input = scan ? scanner.OctetCount() : OctetsIn(hexText);
        writer.Finish({input, scanner.Position()});
        document.swap(doc);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace Asn1Ber
