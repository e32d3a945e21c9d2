#include "Asn1Ber.h"

#include "Asn1BerScan.h"
#include "GenRout.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <optional>

namespace Asn1Ber {

namespace {

// Longest identifier (one octet and five subsequent ones) plus the longest length octets.
constexpr uint32_t MaxHeaderOctets = 6 + 3;
constexpr uint32_t MaxDefiniteLength = 0xFFFF;

uint32_t OctetsIn(std::string_view text) {
    return static_cast<uint32_t>(
        std::min<size_t>((GenRout::HexDigitCount(text) + 1) / 2, UINT32_MAX));
}

// What the scanner reads: the input itself when it is clean already, else a cleaned copy.
// Failed: memory ran out while cleaning (the decoding's status becomes 601).
struct CleanText {
    std::string_view Input;
    std::string Owned;
    bool IsCopy = false;
    bool Failed = false;

    std::string_view View() const { return IsCopy ? std::string_view(Owned) : Input; }
};

CleanText MakeCleanText(std::string_view hexText, DecoderStatus& status) {
    CleanText clean;
    if (GenRout::IsNormalizedHex(hexText, true)) {
        clean.Input = hexText;
        return clean;
    }
    try {
        clean.Owned = GenRout::NormalizeHex(hexText, true);
        clean.IsCopy = true;
    } catch (const std::bad_alloc&) {
        SetDecoderStatus(status, "601 General Error");
        clean.Failed = true;
    }
    return clean;
}

} // namespace

void SetDecoderStatus(DecoderStatus& status, std::string_view statusText) {
    status.Code = statusText.substr(0, 3);
    status.Description = statusText.size() > 4 ? statusText.substr(4) : std::string_view();
}

// ---- Sources ----

uint8_t HexDigits::Octet(uint32_t at) const {
    const size_t i = size_t(at) * 2;
    return GenRout::OctetFromDigits(S[i], S[i + 1]);
}

std::string_view RawOctets::Digits(uint32_t from, uint32_t to) {
    if (!WithDigits) return {};
    Buffer.resize(size_t(to - from) * 2);
    char* out = Buffer.data();
    for (uint32_t i = from; i < to; ++i)
        out = GenRout::PutOctetDigits(out, Octet(i));
    return Buffer;
}

// ---- Scanner ----

template <class Source>
ScannerOf<Source>::ScannerOf(Source source)
    : Src(std::move(source)), N(static_cast<uint32_t>(Src.Octets())) {}

template <class Source> bool ScannerOf<Source>::Next(OutputList& r) {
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

template <class Source> bool ScannerOf<Source>::ReadIdentifier(OutputList& r) {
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

template <class Source> bool ScannerOf<Source>::ReadLength(OutputList& r) {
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

template <class Source> void ScannerOf<Source>::CheckEndOfContents(OutputList& r) {
    if (EocDepth > 0 && Octet(r.Pos) == 0 && Octet(r.Pos + 1) == 0) {
        r.TagClass = 255;
        r.TagForm = 255;
        r.DatPos = 0;
        --EocDepth;
    } else {
        r.DatPos = p;
    }
}

template <class Source> bool ScannerOf<Source>::ReadContent(OutputList& r) {
    if (uint64_t(p) + r.DataLen > N) {
        r.DatPos = p;
        r.Data = Src.Digits(p, N);
        return false;
    }
    if (r.Indefinite) {
        const uint32_t start = p;
        for (;;) {
            if (p + 1 < N && Octet(p) == 0 && Octet(p + 1) == 0) break;
            ++p;
            if (N - p < 2) {
                r.Data = Src.Digits(start, p);
                return false;
            }
        }
        r.Data = Src.Digits(start, p);
        return true;
    }
    r.DatPos = p;
    r.Data = Src.Digits(p, p + r.DataLen);
    p += r.DataLen;
    return true;
}

template class ScannerOf<HexDigits>;
template class ScannerOf<RawOctets>;

// ---- Levels ----

// Every open definite scope that ends inside the data ends within MaxHeaderOctets +
// MaxDefiniteLength octets of the record being assigned, and also within the data, so a
// ring larger than the smaller of the two never holds two different ends in one slot.
// The ring starts small and grows to the longest scope seen.
namespace {
constexpr uint32_t SmallRing = 256;

uint32_t RingSizeFor(uint64_t span) {
    span = std::min<uint64_t>(span, MaxHeaderOctets + MaxDefiniteLength) + 1;
    uint32_t size = SmallRing;
    while (size <= span)
        size *= 2;
    return size;
}
} // namespace

LevelTracker::LevelTracker(uint32_t octets)
    : Octets(octets), EndsAt(SmallRing, 0), RingMask(SmallRing - 1) {}

void LevelTracker::ReserveFor(size_t mostOpenIndefinite, uint64_t longestScope) {
    OpenIndefinite.reserve(mostOpenIndefinite);
    GrowRing(RingSizeFor(longestScope));
}

// Moves the open ends, all within the ring's size after ExpiredUpTo, into a larger ring.
void LevelTracker::GrowRing(uint32_t size) {
    if (size <= EndsAt.size()) return;
    std::vector<uint32_t> larger(size, 0);
    for (uint32_t i = 1; i <= RingMask + 1; ++i) {
        const uint32_t offset = ExpiredUpTo + i;
        larger[offset & (size - 1)] = EndsAt[offset & RingMask];
    }
    EndsAt.swap(larger);
    RingMask = size - 1;
}

void LevelTracker::ExpireDefiniteScopes(uint32_t pos) {
    if (OpenDefinite == 0) {
        ExpiredUpTo = pos;
        return;
    }
    while (ExpiredUpTo < pos) {
        ++ExpiredUpTo;
        uint32_t& slot = EndsAt[ExpiredUpTo & RingMask];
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
        if (end <= Octets) {
            if (end - r.Pos > RingMask) GrowRing(RingSizeFor(end - r.Pos));
            ++EndsAt[end & RingMask];
        }
        ++OpenDefinite;
    }
}

void AssignLevels(std::vector<OutputList>& list) {
    uint32_t octets = 0;
    if (!list.empty()) octets = list.back().Pos + list.back().StrucLen;
    LevelTracker tracker(octets);
    for (OutputList& r : list)
        tracker.Assign(r);
}

// ---- Entry points ----

namespace {

// Room for the whole document, so that it is never copied while it grows. Pages that are
// reserved but never written are not touched, so the estimate may be generous.
void ReserveDocument(std::string& doc, uint32_t octets) {
    try {
        doc.reserve(size_t(octets) * 72 + 1024);
    } catch (const std::bad_alloc&) {
    }
}

// The largest things a scan meets, so that room for them can be made before writing.
struct Extent {
    size_t LongestDigits = 0;      // content digits of one element
    uint64_t LongestScope = 0;     // octets from a definite constructed element to its end
    size_t DeepestStructure = 0;   // open constructed elements, the innermost included
    size_t MostOpenIndefinite = 0; // indefinite structures open at once
};

// A primitive element's content runs from its DatPos to the end of what the scanner
// consumed for it.
template <class Source> Extent ExtentOf(Source source, uint32_t octets) {
    ScannerOf<Source> scanner(std::move(source));
    LevelTracker tracker(octets);
    OutputList r;
    Extent e;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        e.MostOpenIndefinite = std::max(e.MostOpenIndefinite, tracker.OpenIndefiniteCount());
        if (r.TagForm == 1) e.DeepestStructure = std::max(e.DeepestStructure, size_t(r.Level) + 1);
        if (r.TagForm == 0 && !r.IsEndOfContents() && r.DatPos > 0)
            e.LongestDigits =
                std::max(e.LongestDigits, 2 * (size_t(r.Pos) + r.StrucLen - r.DatPos));
        if (r.TagForm == 1 && !r.Indefinite)
            e.LongestScope = std::max(e.LongestScope, uint64_t(r.StrucLen) + r.DataLen);
    }
    return e;
}

// Allocates all that writing the document needs, so that no part goes out before a
// failure.
template <class Writer>
void ReserveAll(Writer& writer, LevelTracker& tracker, const Extent& extent) {
    writer.ReserveFor(extent.DeepestStructure);
    writer.ReserveForElements(extent.LongestDigits);
    tracker.ReserveFor(extent.MostOpenIndefinite, extent.LongestScope);
}

} // namespace

ScanResult ScanAsn1Ber(std::string_view hexText) {
    ScanResult result;
    result.Text = GenRout::NormalizeHex(hexText, true);
    Scanner scanner{HexDigits(result.Text)};
    LevelTracker tracker(scanner.OctetCount());
    OutputList r;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        result.List.push_back(r);
    }
    result.Statistics = {scanner.OctetCount(), scanner.Position()};
    return result;
}

namespace {

// Scans, assigns levels and writes; the document goes to the sink in parts.
template <class Source, class Writer>
void ScanAndWrite(ScannerOf<Source>& scanner, uint32_t octets, Writer& writer,
                  LevelTracker& tracker, const DecoderStatus& status) {
    writer.Begin();
    OutputList r;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        writer.Write(r);
    }
    writer.Finish({octets, scanner.Position()}, status);
}

// Octets of the input, or nothing when there are more than the records can count.
std::optional<uint32_t> OctetCount(const CleanText& text, std::string_view hexText) {
    if (text.Failed) return OctetsIn(hexText);
    if (text.View().size() / 2 > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(text.View().size() / 2);
}

} // namespace

bool DecodeAsn1Ber(std::string_view hexText, std::string& document) {
    DecoderStatus status;
    const CleanText text = MakeCleanText(hexText, status);
    const std::optional<uint32_t> octets = OctetCount(text, hexText);
    if (!octets) return false;
    try {
        std::string doc;
        ReserveDocument(doc, *octets);
        DocumentWriter writer([&doc](std::string_view part) { doc += part; });
        LevelTracker tracker(*octets);
        Scanner scanner{HexDigits(text.View())};
        ScanAndWrite(scanner, *octets, writer, tracker, status);
        document.swap(doc);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

namespace {

// Streams the decoding of hex text through a writer (the document's or the JSON view's).
template <class Writer> bool StreamHex(std::string_view hexText, const DocumentSink& sink) {
    DecoderStatus status;
    const CleanText text = MakeCleanText(hexText, status);
    const std::optional<uint32_t> octets = OctetCount(text, hexText);
    if (!octets) return false;
    try {
        Writer writer(sink);
        LevelTracker tracker(*octets);
        ReserveAll(writer, tracker, ExtentOf(HexDigits(text.View()), *octets));
        Scanner scanner{HexDigits(text.View())};
        ScanAndWrite(scanner, *octets, writer, tracker, status);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Streams the decoding of raw octets through a writer.
template <class Writer> bool StreamOctets(std::string_view octets, const DocumentSink& sink) {
    if (octets.size() > UINT32_MAX) return false;
    const auto count = static_cast<uint32_t>(octets.size());
    try {
        Writer writer(sink);
        LevelTracker tracker(count);
        const Extent extent = ExtentOf(RawOctets(octets, false), count);
        ReserveAll(writer, tracker, extent);
        RawOctets source(octets);
        source.ReserveDigits(extent.LongestDigits);
        ScannerOf<RawOctets> scanner(std::move(source));
        ScanAndWrite(scanner, count, writer, tracker, DecoderStatus{});
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

bool DecodeAsn1Ber(std::string_view hexText, const DocumentSink& sink) {
    return StreamHex<DocumentWriter>(hexText, sink);
}

bool DecodeAsn1BerOctets(std::string_view octets, const DocumentSink& sink) {
    return StreamOctets<DocumentWriter>(octets, sink);
}

bool DecodeAsn1BerJson(std::string_view hexText, const DocumentSink& sink) {
    return StreamHex<JsonDocumentWriter>(hexText, sink);
}

bool DecodeAsn1BerOctetsJson(std::string_view octets, const DocumentSink& sink) {
    return StreamOctets<JsonDocumentWriter>(octets, sink);
}

} // namespace Asn1Ber
