// TextDump: a decoding as an indented listing, written line by line.
#include "TextDump.h"

#include "Asn1BerScan.h"
#include "Encapsulated.h"
#include "GenRout.h"
#include "OidNames.h"
#include "Readable.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <unordered_map>

namespace Asn1Ber {

namespace {

constexpr size_t ChunkSize = 64 * 1024;
constexpr size_t MostReadingCharacters = 64;
constexpr size_t MostHexOctets = 32;
constexpr int64_t MostIndentedDepth = 32; // two columns each: 64 columns
// The longest INTEGER whose decimal is written unless the dump is whole: GMP writes its
// 9,865 digits in microseconds, while the digits of millions of octets take seconds.
constexpr int64_t MostDecimalOctets = 4096;

// ANSI colours; empty without colour.
struct Palette {
    std::string_view Constructed, Primitive, Tagged, Quiet, Text, Value, Bad, Note, Off;
};
constexpr Palette Plain{};
constexpr Palette Colors{"\x1b[1m",  "\x1b[36m", "\x1b[35m", "\x1b[2m", "\x1b[32m",
                         "\x1b[33m", "\x1b[31m", "\x1b[34m", "\x1b[0m"};

int Digits(uint64_t n) {
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// Octets of identifier and length; for an element whose header could not be read, the
// octets the scanner consumed for it.
int64_t HeaderLength(const OutputList& r) {
    return r.DatPos > r.Pos ? r.DatPos - r.Pos : r.StrucLen;
}

bool LengthUnreadable(StopReason stop) {
    return stop == StopReason::LengthMissing || stop == StopReason::LengthCut ||
           stop == StopReason::LengthTooLong || stop == StopReason::LengthTooLarge;
}

bool IdentifierUnreadable(StopReason stop) {
    return stop == StopReason::IdentifierCut || stop == StopReason::TagNumberTooLong ||
           stop == StopReason::TagNumberTooLarge;
}

// The characters of UTF-8 text: its octets that start one.
size_t Utf8Characters(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        n += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
    return n;
}

// The octets of the first count characters of UTF-8 text.
size_t Utf8Prefix(std::string_view s, size_t count) {
    size_t at = 0;
    for (; at < s.size(); ++at)
        if ((static_cast<uint8_t>(s[at]) & 0xC0) != 0x80 && count-- == 0) break;
    return at;
}

class DumpWriter {
public:
    DumpWriter(const TextDumpOptions& options, const DocumentSink& sink, int64_t inputLength,
               DerFindingCursor der);
    void Write(const OutputList& r);
    void Finish(const ScanStop& stop);

private:
    // BER inside a content, being scanned: the first one copies its digits (the input's
    // record may not keep them), each one inside it reads from the one around it.
    struct Inner {
        Inner(std::string owned, std::string_view digits, int64_t base, int64_t depth);
        std::string Owned;
        Scanner Scan;
        LevelTracker Tracker;
        int64_t Base;
        int64_t Depth;
        DerFindingCursor Der;
    };
    // Where the records being written come from: the input or a content.
    struct Scope {
        int64_t Base = 0;
        int64_t Depth = 0;
        int64_t InputLength = 0;
        DerFindingCursor* Der = nullptr;
    };
    void WriteRecord(const OutputList& r, const Scope& scope);
    void WriteInner();
    void PutPrefix(int64_t offset, const OutputList& r, int64_t depth);
    void PutName(const OutputList& r);
    void PutElement(const OutputList& r, const Scope& scope, bool holder);
    void PutValue(const OutputList& r, bool holder);
    void PutValueNames(const OutputList& r, const Scope& scope);
    void PutCutElement(const OutputList& r, const Scope& scope);
    void PutReading(const OutputList& r);
    void PutHugeInteger(const OutputList& r);
    void PutObjectIdName();
    void PutHex(std::string_view digits);
    void PutCut(std::string_view what, size_t rest, std::string_view unit);
    void PutProblems(const OutputList& r, int64_t offset, DerFlags der);
    void EndLine();
    void Put(std::string_view s) { Chunk.append(s); }
    void PutLong(std::string_view s, bool upperCase = false);
    void FlushIfFull();
    template <typename Int> void PutNumber(Int n, int width = 0);
    void Color(std::string_view on) { Chunk.append(on); }
    bool InRange(int64_t offset) const { return offset >= Options.From && offset < Options.To; }
    bool StopInRange(const ScanStop& stop) const;

    const TextDumpOptions& Options;
    const DocumentSink& Sink;
    const Palette& P;
    int OffsetWidth;
    int LengthWidth;
    int64_t InputLength;
    std::optional<int64_t> FirstDepth;
    std::string Chunk;
    std::string Name;
    Reading Read;
    std::vector<std::string> Problems;
    std::string LabelText;
    std::vector<std::unique_ptr<Inner>> Inners; // innermost last
    DerFindingCursor OuterDer;
    // Names of the identifiers met so far by their dotted form, bounded as in the JSON view.
    std::unordered_map<std::string, std::optional<OidName>> KnownNames;
};

DumpWriter::Inner::Inner(std::string owned, std::string_view digits, int64_t base, int64_t depth)
    : Owned(std::move(owned)), Scan(HexDigits(Owned.empty() ? digits : std::string_view(Owned))),
      Tracker(Scan.OctetCount()), Base(base), Depth(depth) {}

DumpWriter::DumpWriter(const TextDumpOptions& options, const DocumentSink& sink,
                       int64_t inputLength, DerFindingCursor der)
    : Options(options), Sink(sink), P(options.Color ? Colors : Plain),
      OffsetWidth(std::max(5, Digits(uint64_t(inputLength)))),
      LengthWidth(std::max(6, Digits(uint64_t(inputLength)) + 2)), InputLength(inputLength) {
    Chunk.reserve(ChunkSize + 1024);
    OuterDer = std::move(der);
}

template <typename Int> void DumpWriter::PutNumber(Int n, int width) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    const auto len = int(res.ptr - buf);
    if (width > len) Chunk.append(size_t(width - len), ' ');
    Chunk.append(buf, size_t(len));
}

void DumpWriter::FlushIfFull() {
    if (Chunk.size() < ChunkSize) return;
    Sink(Chunk);
    Chunk.clear();
}

void DumpWriter::EndLine() {
    Chunk.push_back('\n');
    FlushIfFull();
}

// A text of any length, handed on in chunks as it goes so that a whole value of a large
// element is never copied whole; hex digits optionally in upper case.
void DumpWriter::PutLong(std::string_view s, bool upperCase) {
    while (!s.empty()) {
        const size_t n = std::min(s.size(), ChunkSize);
        const size_t at = Chunk.size();
        Chunk.append(s.substr(0, n));
        if (upperCase)
            for (size_t i = at; i < Chunk.size(); ++i)
                if (Chunk[i] >= 'a' && Chunk[i] <= 'f') Chunk[i] = char(Chunk[i] - 'a' + 'A');
        s.remove_prefix(n);
        FlushIfFull();
    }
}

// "   offset  header+length  " and the indent of the depth.
void DumpWriter::PutPrefix(int64_t offset, const OutputList& r, int64_t depth) {
    PutNumber(offset, OffsetWidth);
    Put("  ");
    const size_t start = Chunk.size();
    PutNumber(HeaderLength(r));
    Chunk.push_back('+');
    if (r.Indefinite)
        Put("inf");
    else if (LengthUnreadable(r.Stop) || IdentifierUnreadable(r.Stop))
        Chunk.push_back('?');
    else
        PutNumber(r.DataLen);
    const size_t used = Chunk.size() - start;
    Chunk.append(used < size_t(LengthWidth) ? size_t(LengthWidth) - used + 2 : 2, ' ');
    if (depth <= MostIndentedDepth) {
        Chunk.append(size_t(2 * depth), ' ');
        return;
    }
    const size_t indentStart = Chunk.size();
    Chunk.append(50, ' ');
    Put("depth ");
    PutNumber(depth);
    Chunk.push_back(' ');
    const size_t indent = Chunk.size() - indentStart;
    if (indent < 2 * MostIndentedDepth) Chunk.append(size_t(2 * MostIndentedDepth) - indent, ' ');
}

void DumpWriter::PutName(const OutputList& r) {
    const std::string_view color = r.TagClass != 0  ? P.Tagged
                                   : r.TagForm == 1 ? P.Constructed
                                                    : P.Primitive;
    Color(color);
    AppendTypeOrTag(Chunk, r.TagClass, r.TagNumber);
    Color(P.Off);
}

// The cut of a long value: "... (N more UNIT)".
void DumpWriter::PutCut(std::string_view what, size_t rest, std::string_view unit) {
    Put(what);
    if (rest == 0) return;
    Color(P.Quiet);
    Put("... (");
    PutNumber(rest);
    Chunk.push_back(' ');
    Put(unit);
    Put(")");
    Color(P.Off);
}

void DumpWriter::PutHex(std::string_view digits) {
    const size_t octets = digits.size() / 2;
    const size_t shown = Options.Full ? octets : std::min(octets, MostHexOctets);
    PutLong(digits.substr(0, 2 * shown), true);
    PutCut("", octets - shown, "more octets");
}

void DumpWriter::PutObjectIdName() {
    const OidNames* table = InstalledOidNames();
    if (table == nullptr) return;
    constexpr size_t MostKnownNames = 4096;
    std::optional<OidName> found;
    const std::optional<OidName>* known = &found;
    if (const auto it = KnownNames.find(Read.Text); it != KnownNames.end()) {
        known = &it->second;
    } else {
        OidName name;
        if (table->Lookup(Read.Text, name)) found = std::move(name);
        if (KnownNames.size() < MostKnownNames)
            known = &KnownNames.emplace(Read.Text, std::move(found)).first->second;
    }
    if (!*known) return;
    Put(" (");
    Color(P.Text);
    Put((*known)->LongName);
    Color(P.Off);
    Put(")");
}

void DumpWriter::PutReading(const OutputList& r) {
    if (Read.Kind == ReadingKind::Empty) return;
    Chunk.push_back(' ');
    if (Read.BitLength > 64) {
        Put("(");
        PutNumber(Read.BitLength);
        Put(" bits) ");
    }
    const bool quoted = Read.Kind == ReadingKind::Text;
    const std::string_view text = Read.Text;
    const size_t characters = Utf8Characters(text);
    const size_t shown = Options.Full ? characters : std::min(characters, MostReadingCharacters);
    Color(Read.Kind == ReadingKind::Malformed ? P.Bad : quoted ? P.Text : P.Value);
    if (quoted) Chunk.push_back('"');
    PutLong(text.substr(0, Options.Full ? text.size() : Utf8Prefix(text, shown)));
    if (quoted) Chunk.push_back('"');
    Color(P.Off);
    PutCut("", characters - shown, Read.BitLength >= 0 ? "more digits" : "more characters");
    if (Read.Replaced > 0) {
        Color(P.Bad);
        Put(" (");
        PutNumber(Read.Replaced);
        Put(" not readable, shown as U+FFFD)");
        Color(P.Off);
    }
    if (Read.Kind == ReadingKind::Identifier && r.TagNumber == 6) PutObjectIdName();
    // What the reading does not show: the bits of a long BIT STRING, a malformed content.
    if (Read.Kind == ReadingKind::Malformed || (Read.Kind == ReadingKind::Bits && r.DataLen > 9)) {
        Chunk.push_back(' ');
        PutHex(Read.Kind == ReadingKind::Bits ? r.Data.substr(2) : r.Data);
    }
}

// An INTEGER too long to write its decimal digits in time linear in its length: its bit
// length and its hex digits.
void DumpWriter::PutHugeInteger(const OutputList& r) {
    Put(" (");
    PutNumber(IntegerBitLength(r.Data));
    Put(" bits, hex) ");
    PutHex(r.Data);
}

// The value of a primitive element: its reading when its content is all there, else its
// hex digits, and what is cut.
void DumpWriter::PutValue(const OutputList& r, bool holder) {
    if (holder) {
        Color(P.Note);
        Put(" (encapsulated BER)");
        Color(P.Off);
        return;
    }
    const bool whole = r.Stop == StopReason::None && !r.Indefinite && r.DataLen >= 0 &&
                       r.Data.size() == 2 * uint64_t(r.DataLen);
    if (whole && !Options.Full && r.TagClass == 0 && (r.TagNumber == 2 || r.TagNumber == 10) &&
        r.DataLen > MostDecimalOctets)
        return PutHugeInteger(r);
    if (whole && ReadValue(r.TagClass, r.TagNumber, false, r.Data, Read)) return PutReading(r);
    if (!r.Data.empty()) {
        Chunk.push_back(' ');
        PutHex(r.Data);
    }
}

void DumpWriter::PutProblems(const OutputList& r, int64_t offset, DerFlags der) {
    Problems.clear();
    if (Options.Problems) Options.Problems(r, offset, Problems);
    if (der == 0 && Problems.empty()) return;
    Color(P.Bad);
    Put(" !");
    bool first = true;
    const auto text = [&](std::string_view t) {
        Put(first ? " " : "; ");
        Put(t);
        first = false;
    };
    for (const char* t : DerProblemTexts(der))
        text(t);
    for (const std::string& t : Problems)
        text(t);
    Color(P.Off);
}

// What the input cuts of an element: its length octets, its end-of-contents or the octets
// its definite length announces.
void DumpWriter::PutCutElement(const OutputList& r, const Scope& scope) {
    const bool pastEnd =
        r.Stop == StopReason::ContentPastEnd ||
        (r.Stop == StopReason::None && !r.Indefinite && r.DataLen > scope.InputLength - r.DatPos);
    if (!pastEnd && r.Stop != StopReason::EndOfContentsMissing &&
        r.Stop != StopReason::IndefiniteAtEnd && !LengthUnreadable(r.Stop))
        return;
    Color(P.Bad);
    if (LengthUnreadable(r.Stop)) {
        Put(" (unreadable length)");
    } else if (pastEnd) {
        Put(" (cut: ");
        PutNumber(scope.InputLength - r.DatPos);
        Put(" of ");
        PutNumber(r.DataLen);
        Put(" octets)");
    } else {
        Put(" (cut: no end-of-contents)");
    }
    Color(P.Off);
}

void DumpWriter::PutElement(const OutputList& r, const Scope& scope, bool holder) {
    if (r.IsEndOfContents()) {
        Color(P.Quiet);
        Put("end-of-contents");
        Color(P.Off);
        return;
    }
    if (IdentifierUnreadable(r.Stop)) {
        Color(P.Bad);
        Put("(unreadable identifier)");
        Color(P.Off);
        return;
    }
    if (Options.Label) {
        LabelText.clear();
        Options.Label(r, scope.Base + r.Pos, LabelText);
        if (!LabelText.empty()) {
            Color(P.Quiet);
            Put(LabelText);
            Color(P.Off);
            Chunk.push_back(' ');
        }
    }
    PutName(r);
    if (r.TagForm == 0) {
        PutValue(r, holder);
        PutValueNames(r, scope);
    }
    PutCutElement(r, scope);
}

void DumpWriter::PutValueNames(const OutputList& r, const Scope& scope) {
    if (!Options.ValueNames) return;
    LabelText.clear();
    Options.ValueNames(r, scope.Base + r.Pos, LabelText);
    if (LabelText.empty()) return;
    Put(" (");
    Color(P.Text);
    Put(LabelText);
    Color(P.Off);
    Put(")");
}

void DumpWriter::WriteRecord(const OutputList& r, const Scope& scope) {
    const int64_t offset = scope.Base + r.Pos;
    const int64_t level = scope.Depth + std::max<int64_t>(r.Level, 0);
    const DerFlags der = scope.Der ? scope.Der->Take() : 0;
    int64_t holderAt = 0;
    const bool holder =
        Options.Encapsulated && !r.IsEndOfContents() && FindEncapsulatedBer(r, holderAt) &&
        scope.Base + r.DatPos + r.DataLen > Options.From && scope.Base + r.DatPos < Options.To;
    if (InRange(offset)) {
        if (!FirstDepth) FirstDepth = level;
        PutPrefix(offset, r, std::max<int64_t>(level - *FirstDepth, 0));
        PutElement(r, scope, holder);
        PutProblems(r, offset, der);
        EndLine();
    }
    if (!holder) return;
    const std::string_view ber = r.Data.substr(size_t(holderAt) * 2);
    const int64_t base = scope.Base + r.DatPos + holderAt;
    // The input's records may reuse their digits' buffer; those of inner BER stay put.
    Inners.push_back(Inners.empty()
                         ? std::make_unique<Inner>(std::string(ber), ber, base, level + 1)
                         : std::make_unique<Inner>(std::string(), ber, base, level + 1));
    Inner& inner = *Inners.back();
    if (Options.DerIssues)
        inner.Der = DerFindingCursor(
            DerFindingsOfHex(inner.Owned.empty() ? ber : std::string_view(inner.Owned), false));
}

void DumpWriter::Write(const OutputList& r) {
    WriteRecord(r, {0, 0, InputLength, &OuterDer});
    WriteInner();
}

// Writes the elements of the BER found inside contents, innermost first, until every one
// is written whole; an element inside that holds BER itself opens the next one.
void DumpWriter::WriteInner() {
    while (!Inners.empty()) {
        Inner& inner = *Inners.back();
        OutputList r;
        if (inner.Scan.Next(r)) {
            inner.Tracker.Assign(r);
            WriteRecord(r, {inner.Base, inner.Depth, inner.Scan.OctetCount(), &inner.Der});
            continue;
        }
        Inners.pop_back();
    }
}

// The stop line belongs to the elements written when the scan stopped inside them: at an
// octet of the range, or at the end of the input when the range reaches it.
bool DumpWriter::StopInRange(const ScanStop& stop) const {
    return stop.Offset >= Options.From &&
           (stop.Offset < Options.To || (stop.Offset == InputLength && Options.To >= InputLength));
}

void DumpWriter::Finish(const ScanStop& stop) {
    if (stop.Stopped() && StopInRange(stop)) {
        Color(P.Bad);
        Put("! ");
        Put(StopMessage(stop));
        Color(P.Off);
        EndLine();
    }
    if (!Chunk.empty()) Sink(Chunk);
    Chunk.clear();
}

template <class Source>
ScanStop Dump(Source source, std::vector<DerFinding> der, const TextDumpOptions& options,
              const DocumentSink& sink) {
    ScannerOf<Source> scanner(std::move(source));
    const int64_t octets = scanner.OctetCount();
    LevelTracker tracker(octets);
    DumpWriter writer(options, sink, octets, DerFindingCursor(std::move(der)));
    OutputList r;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        writer.Write(r);
        if (r.Pos >= options.To) break;
    }
    const ScanStop stop = ScanStopOf(scanner.Statistics());
    writer.Finish(stop);
    return stop;
}

} // namespace

ScanStop WriteTextDump(std::string_view hexText, const TextDumpOptions& options,
                       const DocumentSink& sink) {
    const auto dump = [&](std::string_view clean) {
        std::vector<DerFinding> der;
        if (options.DerIssues) der = DerFindingsOfHex(clean, true);
        return Dump(HexDigits(clean), std::move(der), options, sink);
    };
    if (GenRout::IsNormalizedHex(hexText, true)) return dump(hexText);
    return dump(GenRout::NormalizeHex(hexText, true));
}

ScanStop WriteTextDumpOctets(std::string_view octets, const TextDumpOptions& options,
                             const DocumentSink& sink) {
    std::vector<DerFinding> der;
    if (options.DerIssues) der = DerFindingsOfOctets(octets, true);
    return Dump(RawOctets(octets), std::move(der), options, sink);
}

} // namespace Asn1Ber
