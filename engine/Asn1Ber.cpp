#include "Asn1Ber.h"

#include "Asn1BerScan.h"
#include "DerCheck.h"
#include "GenRout.h"

#include <algorithm>
#include <limits>
#include <new>

namespace Asn1Ber {

namespace {

int64_t OctetsIn(std::string_view text) {
    return static_cast<int64_t>((GenRout::HexDigitCount(text) + 1) / 2);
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

uint8_t HexDigits::Octet(int64_t at) const {
    const size_t i = size_t(at) * 2;
    return GenRout::OctetFromDigits(S[i], S[i + 1]);
}

std::string_view RawOctets::Digits(int64_t from, int64_t to) {
    if (!WithDigits) return {};
    Buffer.resize(size_t(to - from) * 2);
    char* out = Buffer.data();
    for (int64_t i = from; i < to; ++i)
        out = GenRout::PutOctetDigits(out, Octet(i));
    return Buffer;
}

// ---- Scanner ----

template <class Source>
ScannerOf<Source>::ScannerOf(Source source)
    : Src(std::move(source)), N(static_cast<int64_t>(Src.Octets())) {}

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
    r.Stop = Why;
    if (p >= N) Stopped = true;
    return true;
}

template <class Source>
ElementHeader ScannerOf<Source>::ReadHeaderAt(int64_t at, int64_t identifierOctets) {
    ElementHeader header;
    OutputList r;
    const int64_t start = std::clamp<int64_t>(at, 0, N);
    p = start;
    Why = StopReason::None;
    if (identifierOctets < 0) {
        // A tag number that is too large stops the scan on its last octet, which still
        // belongs to the identifier.
        if (!ReadIdentifier(r) && Why == StopReason::TagNumberTooLarge) ++p;
    } else
        p = std::min(start + identifierOctets, N);
    header.IdentifierOctets = p - start;
    // A whole identifier that ends the data is no fault of the identifier: the
    // length read below says what is missing.
    header.IdentifierStop = Why == StopReason::LengthMissing ? StopReason::None : Why;
    if (p < N) {
        const uint8_t first = Octet(p);
        const int64_t announced = first < 0x80 ? 1 : 1 + (first & 0x7F);
        header.LengthOctets = announced;
    }
    Why = StopReason::None;
    const bool whole = ReadLength(r);
    header.LengthStop = Why;
    header.Indefinite = r.Indefinite;
    if (whole && !r.Indefinite) header.DataLen = r.DataLen;
    Stopped = true;
    return header;
}

template <class Source> bool ScannerOf<Source>::ReadIdentifier(OutputList& r) {
    if (p >= N) return Fail(StopReason::IdentifierCut);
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
    bool whole = false;
    while (more) {
        const uint8_t o = Octet(p);
        if (collected < 6) value = value << 7 | (o & 0x7F);
        ++collected;
        ++p;
        whole = (o & 0x80) == 0;
        more = p < N && !whole;
    }
    // An identifier whose last octet ends the input is whole: what is missing
    // is its length, as after a one-octet identifier.
    if (p >= N)
        return Fail(whole && collected < 6 ? StopReason::LengthMissing : StopReason::IdentifierCut);
    if (collected >= 6) return Fail(StopReason::TagNumberTooLong);
    --p;
    if (value > uint64_t(std::numeric_limits<int32_t>::max()))
        return Fail(StopReason::TagNumberTooLarge);
    r.TagNumber = static_cast<int32_t>(value);
    ++p;
    return true;
}

template <class Source> bool ScannerOf<Source>::ReadLength(OutputList& r) {
    if (p >= N) return Fail(StopReason::LengthMissing);
    r.LenPos = p;
    const uint8_t b = Octet(p);
    if ((b & 0x80) == 0) {
        r.DataLen = b & 0x7F;
        ++p;
        return true;
    }
    const int n = b & 0x7F;
    ++p;
    // The indefinite form is marked even when nothing follows it.
    r.Indefinite = n == 0;
    if (p >= N) return Fail(n == 0 ? StopReason::IndefiniteAtEnd : StopReason::LengthCut);
    if (n > 0) return ReadLongLength(r, n);
    ++EocDepth;
    r.EocLevel = EocDepth;
    return true;
}

// Up to 8 length octets, leading zeros included; the scan stops on a ninth one (the scan
// position stays on it) and after a value beyond the signed 64-bit range.
template <class Source> bool ScannerOf<Source>::ReadLongLength(OutputList& r, int n) {
    constexpr int MostLengthOctets = 8;
    uint64_t value = 0;
    int read = 0;
    while (n > 0 && p < N) {
        if (read == MostLengthOctets) return Fail(StopReason::LengthTooLong);
        value = value << 8 | Octet(p);
        ++read;
        --n;
        ++p;
    }
    if (n != 0) return Fail(StopReason::LengthCut);
    if (value > uint64_t(std::numeric_limits<int64_t>::max()))
        return Fail(StopReason::LengthTooLarge);
    r.DataLen = static_cast<int64_t>(value);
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
    if (r.DataLen > N - p) { // p + DataLen could pass the largest int64_t
        r.DatPos = p;
        r.Data = Src.Digits(p, N);
        return Fail(StopReason::ContentPastEnd);
    }
    if (r.Indefinite) {
        const int64_t start = p;
        for (;;) {
            if (p + 1 < N && Octet(p) == 0 && Octet(p + 1) == 0) break;
            ++p;
            if (N - p < 2) {
                r.Data = Src.Digits(start, p);
                return Fail(StopReason::EndOfContentsMissing);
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

ElementHeader ReadElementHeader(std::string_view cleanHex, int64_t at, int64_t identifierOctets) {
    Scanner scanner{HexDigits(cleanHex)};
    return scanner.ReadHeaderAt(at, identifierOctets);
}
template class ScannerOf<RawOctets>;

// ---- Entry points ----

namespace {

// Room for the whole document, so that it is never copied while it grows. Pages that are
// reserved but never written are not touched, so the estimate may be generous.
void ReserveDocument(std::string& doc, int64_t octets) {
    const auto room = std::min<uint64_t>(uint64_t(octets), doc.max_size() / 128) * 72 + 1024;
    try {
        doc.reserve(size_t(room));
    } catch (const std::bad_alloc&) {
    }
}

// The largest things a scan meets, so that room for them can be made before writing.
struct Extent {
    size_t LongestDigits = 0;      // content digits of one element
    size_t LongestValueDigits = 0; // content digits of one element that gets a value text
    int64_t LongestScope = 0;      // octets from a definite constructed element to its end
    size_t LongScopes = 0;         // definite constructed elements of 64 KB or more
    size_t DeepestStructure = 0;   // open constructed elements, the innermost included
    size_t MostOpenIndefinite = 0; // indefinite structures open at once
};

// A primitive element's content runs from its DatPos to the end of what the scanner
// consumed for it. Scopes count only as far as the data reaches.
// When der is given, it checks each record on the way.
template <class Records> Extent ExtentOfRecords(Records& records, int64_t octets, DerChecker* der) {
    LevelTracker tracker(octets);
    OutputList r;
    Extent e;
    while (records.Next(r)) {
        tracker.Assign(r);
        if (der != nullptr) der->Add(r);
        e.MostOpenIndefinite = std::max(e.MostOpenIndefinite, tracker.OpenIndefiniteCount());
        if (r.TagForm == 1) e.DeepestStructure = std::max(e.DeepestStructure, size_t(r.Level) + 1);
        if (r.TagForm == 0 && !r.IsEndOfContents() && r.DatPos > 0) {
            const auto digits = size_t(2 * (r.Pos + r.StrucLen - r.DatPos));
            e.LongestDigits = std::max(e.LongestDigits, digits);
            if (r.TagClass == 0 && HasValueText(r.TagNumber))
                e.LongestValueDigits = std::max(e.LongestValueDigits, digits);
        }
        if (r.TagForm == 1 && !r.Indefinite) {
            const int64_t scope = r.StrucLen + std::min(r.DataLen, octets);
            e.LongestScope = std::max(e.LongestScope, scope);
            if (scope >= 0x10000) ++e.LongScopes;
        }
    }
    return e;
}

template <class Source> Extent ExtentOf(Source source, int64_t octets, DerChecker* der = nullptr) {
    ScannerOf<Source> scanner(std::move(source));
    return ExtentOfRecords(scanner, octets, der);
}

// The records of a list already scanned, read again as a scanner hands them out.
struct ListRecords {
    const std::vector<OutputList>& List;
    const DecoderStatistics& Stats;
    size_t Next_ = 0;

    bool Next(OutputList& r) {
        if (Next_ == List.size()) return false;
        r = List[Next_++];
        return true;
    }
    DecoderStatistics Statistics() const { return Stats; }
};

// Allocates all that writing the document needs, so that no part goes out before a
// failure.
template <class Writer>
void ReserveAll(Writer& writer, LevelTracker& tracker, const Extent& extent) {
    writer.ReserveFor(extent.DeepestStructure);
    writer.ReserveForElements(extent.LongestValueDigits, extent.LongestDigits);
    tracker.ReserveFor(extent.MostOpenIndefinite, extent.LongestScope, extent.LongScopes);
}

} // namespace

ScanResult::ScanResult(ScanResult&& other) noexcept {
    *this = std::move(other);
}

ScanResult& ScanResult::operator=(ScanResult&& other) noexcept {
    if (this == &other) return *this;
    const char* from = other.Text.data();
    const size_t size = other.Text.size();
    Text = std::move(other.Text);
    List = std::move(other.List);
    Statistics = other.Statistics;
    Status = std::move(other.Status);
    other.Text.clear();
    other.List.clear();
    if (Text.data() == from) return *this;
    // Only a text short enough to live inside the object moves; its list is as short.
    const uintptr_t base = reinterpret_cast<uintptr_t>(from);
    for (OutputList& r : List) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(r.Data.data()) - base;
        if (at <= size) r.Data = std::string_view(Text.data() + at, r.Data.size());
    }
    return *this;
}

void ScanCleanHex(std::string_view cleanHex, std::vector<OutputList>& list,
                  DecoderStatistics& stats) {
    Scanner scanner{HexDigits(cleanHex)};
    LevelTracker tracker(scanner.OctetCount());
    // Every record but a last cut one takes two octets or more. Room for that many is
    // taken up front, so that the list never grows by copying; pages untouched cost no
    // memory. Past a bound the list grows as usual, so no huge room is asked for at once.
    constexpr int64_t MostReserved = int64_t(1) << 22;
    list.clear();
    list.reserve(size_t(std::min(scanner.OctetCount() / 2 + 1, MostReserved)));
    OutputList r;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        list.push_back(r);
    }
    stats = scanner.Statistics();
}

ScanResult ScanAsn1Ber(std::string_view hexText) {
    ScanResult result;
    result.Text = GenRout::NormalizeHex(hexText, true);
    ScanCleanHex(result.Text, result.List, result.Statistics);
    return result;
}

ScanResult ScanAsn1BerOwned(std::string&& hexText) {
    ScanResult result;
    if (GenRout::IsNormalizedHex(hexText, true))
        result.Text = std::move(hexText);
    else
        result.Text = GenRout::NormalizeHex(hexText, true);
    ScanCleanHex(result.Text, result.List, result.Statistics);
    return result;
}

namespace {

// Scans, assigns levels and writes; the document goes to the sink in parts. The input
// length is given, as a text whose cleaning failed is scanned as empty.
template <class Records, class Writer>
DecoderStatistics ScanAndWrite(Records& scanner, int64_t octets, Writer& writer,
                               LevelTracker& tracker, const DecoderStatus& status) {
    writer.Begin(octets);
    OutputList r;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        writer.Write(r);
    }
    DecoderStatistics stats = scanner.Statistics();
    stats.InputDataLength = octets;
    writer.Finish(stats, status);
    return stats;
}

// When memory ran out while cleaning, the octets that the input's hex digits stand for.
int64_t OctetCount(const CleanText& text, std::string_view hexText) {
    if (text.Failed) return OctetsIn(hexText);
    return static_cast<int64_t>(text.View().size() / 2);
}

void Report(ScanStop* stop, const DecoderStatistics& stats) {
    if (stop != nullptr) *stop = ScanStopOf(stats);
}

} // namespace

bool DecodeAsn1Ber(std::string_view hexText, std::string& document) {
    DecoderStatus status;
    const CleanText text = MakeCleanText(hexText, status);
    const int64_t octets = OctetCount(text, hexText);
    try {
        std::string doc;
        ReserveDocument(doc, octets);
        DocumentWriter writer([&doc](std::string_view part) { doc += part; });
        LevelTracker tracker(octets);
        Scanner scanner{HexDigits(text.View())};
        ScanAndWrite(scanner, octets, writer, tracker, status);
        document.swap(doc);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

namespace {

void Configure(DocumentWriter&, bool, ElementNotes* = nullptr) {}
void Configure(JsonDocumentWriter& writer, bool encapsulated, ElementNotes* notes = nullptr) {
    writer.SetEncapsulated(encapsulated);
    writer.SetNotes(notes);
}

// The checker that the first pass over the records feeds: the JSON view tells DER problems,
// the result document does not.
DerChecker* DerCheckFor(DocumentWriter&, DerChecker&) {
    return nullptr;
}
DerChecker* DerCheckFor(JsonDocumentWriter&, DerChecker& checker) {
    return &checker;
}
void TakeDerFindings(DocumentWriter&, DerChecker&) {}
void TakeDerFindings(JsonDocumentWriter& writer, DerChecker& checker) {
    writer.SetDerFindings(checker.Finish());
}

// Streams the decoding of hex text through a writer (the document's or the JSON view's).
template <class Writer>
bool StreamHex(std::string_view hexText, const DocumentSink& sink, ScanStop* stop,
               bool encapsulated = false, ElementNotes* notes = nullptr) {
    DecoderStatus status;
    const CleanText text = MakeCleanText(hexText, status);
    const int64_t octets = OctetCount(text, hexText);
    try {
        Writer writer(sink);
        Configure(writer, encapsulated, notes);
        LevelTracker tracker(octets);
        DerChecker der(DerOctets::Hex(text.View()));
        ReserveAll(writer, tracker,
                   ExtentOf(HexDigits(text.View()), octets, DerCheckFor(writer, der)));
        TakeDerFindings(writer, der);
        Scanner scanner{HexDigits(text.View())};
        Report(stop, ScanAndWrite(scanner, octets, writer, tracker, status));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Streams the decoding of raw octets through a writer.
template <class Writer>
bool StreamOctets(std::string_view octets, const DocumentSink& sink, ScanStop* stop,
                  bool encapsulated = false) {
    const auto count = static_cast<int64_t>(octets.size());
    try {
        Writer writer(sink);
        Configure(writer, encapsulated);
        LevelTracker tracker(count);
        DerChecker der(DerOctets::Raw(octets));
        const Extent extent = ExtentOf(RawOctets(octets, false), count, DerCheckFor(writer, der));
        ReserveAll(writer, tracker, extent);
        TakeDerFindings(writer, der);
        RawOctets source(octets);
        source.ReserveDigits(extent.LongestDigits);
        ScannerOf<RawOctets> scanner(std::move(source));
        Report(stop, ScanAndWrite(scanner, count, writer, tracker, DecoderStatus{}));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

bool DecodeAsn1Ber(std::string_view hexText, const DocumentSink& sink, ScanStop* stop) {
    return StreamHex<DocumentWriter>(hexText, sink, stop);
}

bool DecodeAsn1BerOctets(std::string_view octets, const DocumentSink& sink, ScanStop* stop) {
    return StreamOctets<DocumentWriter>(octets, sink, stop);
}

bool DecodeAsn1BerJson(std::string_view hexText, const DocumentSink& sink, ScanStop* stop) {
    return StreamHex<JsonDocumentWriter>(hexText, sink, stop);
}

bool DecodeAsn1BerOctetsJson(std::string_view octets, const DocumentSink& sink, ScanStop* stop) {
    return StreamOctets<JsonDocumentWriter>(octets, sink, stop);
}

bool DecodeAsn1BerJsonEncapsulated(std::string_view hexText, const DocumentSink& sink,
                                   ScanStop* stop) {
    return StreamHex<JsonDocumentWriter>(hexText, sink, stop, true);
}

bool DecodeAsn1BerOctetsJsonEncapsulated(std::string_view octets, const DocumentSink& sink,
                                         ScanStop* stop) {
    return StreamOctets<JsonDocumentWriter>(octets, sink, stop, true);
}

bool DecodeAsn1BerJsonNoted(std::string_view hexText, bool encapsulated, ElementNotes& notes,
                            const DocumentSink& sink, ScanStop* stop) {
    return StreamHex<JsonDocumentWriter>(hexText, sink, stop, encapsulated, &notes);
}

bool DecodeAsn1BerJsonNoted(const ScanResult& scan, bool encapsulated, ElementNotes& notes,
                            const DocumentSink& sink, ScanStop* stop) {
    const auto octets = static_cast<int64_t>(scan.Text.size() / 2);
    try {
        JsonDocumentWriter writer(sink);
        Configure(writer, encapsulated, &notes);
        LevelTracker tracker(octets);
        DerChecker der(DerOctets::Hex(scan.Text));
        ListRecords first{scan.List, scan.Statistics};
        ReserveAll(writer, tracker, ExtentOfRecords(first, octets, &der));
        TakeDerFindings(writer, der);
        ListRecords records{scan.List, scan.Statistics};
        Report(stop, ScanAndWrite(records, octets, writer, tracker, scan.Status));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace Asn1Ber
