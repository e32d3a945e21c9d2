#include "Asn1Ber.h"

#include "Asn1BerScan.h"
#include "GenRout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <new>

namespace Asn1Ber {

namespace {

// Element names for the common tags are built once, on first use, and shared by every
// writer: they never change, and building them for each decoding costs more than decoding
// a small input.
constexpr int32_t CachedTagNumbers = 64;

int NameCacheIndex(int32_t tagClass, int32_t tagForm, int32_t tagNumber) {
    if (tagClass < 0 || tagClass > 3 || tagForm < 0 || tagForm > 1 || tagNumber < 0 ||
        tagNumber >= CachedTagNumbers)
        return -1;
    return (tagClass * 2 + tagForm) * CachedTagNumbers + tagNumber;
}

void BuildName(std::string& name, int32_t tagClass, int32_t tagForm, int32_t tagNumber) {
    name.clear();
    name += TagClassName(tagClass);
    name += '_';
    name += TagFormName(tagForm);
    name += '_';
    name += TagNumberName(tagClass, tagNumber);
}

using NameTable = std::array<std::string, 4 * 2 * CachedTagNumbers>;

const NameTable& CachedNames() {
    static const NameTable names = [] {
        NameTable v;
        for (int32_t c = 0; c < 4; ++c)
            for (int32_t f = 0; f < 2; ++f)
                for (int32_t t = 0; t < CachedTagNumbers; ++t)
                    BuildName(v[size_t(NameCacheIndex(c, f, t))], c, f, t);
        return v;
    }();
    return names;
}

// The value text of a bit string without unused bits, already written as character
// references: " (" then "XX " per octet, "[", "bbbb.bbbb." per octet, "])".
// Entries are padded so that each is copied with one fixed-size move.
struct OctetText {
    char Hex[8];   // "XX&#32;"
    char Bits[24]; // "bbbb&#46;bbbb&#46;"
};

constexpr std::array<OctetText, 256> MakeOctetTexts() {
    std::array<OctetText, 256> t{};
    for (int o = 0; o < 256; ++o) {
        OctetText& x = t[o];
        x.Hex[0] = GenRout::UpperHexDigits[o >> 4];
        x.Hex[1] = GenRout::UpperHexDigits[o & 15];
        const char blank[] = "&#32;";
        for (int i = 0; i < 5; ++i)
            x.Hex[2 + i] = blank[i];
        int n = 0;
        for (int bit = 7; bit >= 0; --bit) {
            x.Bits[n++] = (o >> bit) & 1 ? '1' : '0';
            if (bit % 4 == 0) {
                const char dot[] = "&#46;";
                for (int i = 0; i < 5; ++i)
                    x.Bits[n++] = dot[i];
            }
        }
    }
    return t;
}
constexpr std::array<OctetText, 256> OctetTexts = MakeOctetTexts();

} // namespace

DocumentWriter::DocumentWriter(DocumentSink sink, size_t firstChunk) : Sink(std::move(sink)) {
    Chunk.resize(firstChunk);
    OtherName.reserve(64);
}

// Also makes sure the shared names are built, as they are otherwise built on first use.
void DocumentWriter::ReserveFor(size_t deepestStructure) {
    Pending.reserve(deepestStructure);
    CachedNames();
}

// An element's value text holds at most 7 characters per content digit (a bit string:
// "XX " and "bbbb.bbbb." per octet) and each becomes at most 6 in the document.
void DocumentWriter::ReserveForElements(size_t valueDigits, size_t digits) {
    ValueText.reserve(7 * valueDigits + 64);
    Reserve(std::max(43 * valueDigits, digits) + 1024);
}

void DocumentWriter::Reserve(size_t n) {
    if (Chunk.size() - Len < n) Chunk.resize(std::max(2 * Chunk.size(), Len + n));
}

inline void DocumentWriter::Put(std::string_view s) {
    if (s.empty()) return; // an empty view may have no data pointer at all
    std::memcpy(Chunk.data() + Len, s.data(), s.size());
    Len += s.size();
}

inline void DocumentWriter::PutNumber(uint64_t value) {
    char* at = Chunk.data() + Len;
    Len = size_t(std::to_chars(at, at + 20, value).ptr - Chunk.data());
}

const std::string& ElementName(int32_t tagClass, int32_t tagForm, int32_t tagNumber,
                               std::string& other) {
    const int i = NameCacheIndex(tagClass, tagForm, tagNumber);
    if (i >= 0) return CachedNames()[size_t(i)];
    BuildName(other, tagClass, tagForm, tagNumber);
    return other;
}

void BuildCachedElementNames() {
    CachedNames();
}

const std::string& DocumentWriter::Name(const Tag& tag) {
    return ElementName(tag.TagClass, tag.TagForm, tag.TagNumber, OtherName);
}

void DocumentWriter::PutEndTag(const std::string& name) {
    Reserve(name.size() + 8);
    Put("</");
    Put(name);
    Put(">\r\n");
}

void DocumentWriter::PutStartTag(const OutputList& r, const std::string& name) {
    Reserve(name.size() + 128);
    Put("<");
    Put(name);
    Put(" pos=\"");
    PutNumber(uint64_t(r.Pos));
    Put(".0\" datlen=\"");
    PutNumber(uint64_t(r.DataLen));
    Put("\" lenpos=\"");
    PutNumber(uint64_t(r.LenPos));
    Put("\" datpos=\"");
    PutNumber(uint64_t(r.DatPos));
    Put("\"");
    PutValueText(r);
    Put(">");
}

// A bit string whose first octet says no bits are unused, written straight from tables.
bool DocumentWriter::PutBitStringValue(std::string_view data) {
    if (data.size() < 4 || data[0] != '0' || data[1] != '0') return false;
    const size_t octets = data.size() / 2 - 1;
    Reserve(octets * 25 + 64);
    Put(" dr=\"&#32;&#40;");
    char* hex = Chunk.data() + Len;
    char* bits = hex + 7 * octets + 5;
    for (size_t i = 0; i < octets; ++i) {
        const OctetText& text =
            OctetTexts[GenRout::OctetFromDigits(data[2 + 2 * i], data[3 + 2 * i])];
        std::memcpy(hex + 7 * i, text.Hex, 8);
        std::memcpy(bits + 18 * i, text.Bits, 24);
    }
    std::memcpy(bits - 5, "&#91;", 5); // after the loop: the last padded copy reaches it
    Len += 25 * octets + 5;
    Put("&#93;&#41;\"");
    return true;
}

void DocumentWriter::PutValueText(const OutputList& r) {
    if (r.TagClass != 0 || r.TagForm != 0 || r.TagNumber < 1 || r.TagNumber > 28) return;
    if (r.TagNumber == 3 && PutBitStringValue(r.Data)) return;
    if (!InterpretUniversalValue(r.TagNumber, r.Data, ValueText)) return;
    Reserve(6 * ValueText.size() + 16);
    Put(" dr=\"");
    Len = size_t(GenRout::EncodeCharRefsTo(Chunk.data() + Len, ValueText) - Chunk.data());
    Put("\"");
}

// Long contents go through the chunk in parts, so that the chunk never has to hold one
// whole (a single element may be as large as the input).
void DocumentWriter::PutContent(std::string_view data) {
    while (data.size() > ChunkSize) {
        Reserve(ChunkSize);
        Put(data.substr(0, ChunkSize));
        data.remove_prefix(ChunkSize);
        FlushIfFull();
    }
    Reserve(data.size());
    Put(data);
}

void DocumentWriter::FlushIfFull() {
    if (Len < ChunkSize) return;
    Sink({Chunk.data(), Len});
    Len = 0;
}

void DocumentWriter::Begin(int64_t) {
    Reserve(32);
    Put("<ASN1_BER_DECODER>\r\n");
}

void DocumentWriter::Write(const OutputList& r) {
    if (r.IsEndOfContents()) return;
    if (r.Level < static_cast<int64_t>(Pending.size()))
        CloseTo(size_t(std::max<int64_t>(r.Level, 0)));
    const Tag tag{r.TagClass, r.TagForm, r.TagNumber};
    const std::string& name = Name(tag);
    PutStartTag(r, name);
    if (r.TagForm == 0) {
        PutContent(r.Data);
        PutEndTag(name);
    } else {
        Reserve(2);
        Put("\r\n");
        Pending.push_back(tag);
    }
    FlushIfFull();
}

// Writes the end tags of the open structures above the given depth. A record can close
// very many at once, so the chunk is handed on as it fills.
void DocumentWriter::CloseTo(size_t depth) {
    while (Pending.size() > depth) {
        PutEndTag(Name(Pending.back()));
        Pending.pop_back();
        FlushIfFull();
    }
}

void DocumentWriter::Finish(const DecoderStatistics& stats, const DecoderStatus& status) {
    CloseTo(0);
    Reserve(512);
    Put("<TRELMARK_INFORMATION>\r\n<DECODER_STATISTICS>\r\n<INPUT_DATA_LENGTH>");
    PutNumber(uint64_t(stats.InputDataLength));
    Put("</INPUT_DATA_LENGTH>\r\n<ANALYZED_DATA_LENGTH>");
    PutNumber(uint64_t(stats.AnalyzedDataLength));
    Put("</ANALYZED_DATA_LENGTH>\r\n<ERROR_CODE>");
    Put(std::string_view(status.Code).substr(0, 3));
    Put("</ERROR_CODE>\r\n<ERROR_DESCRIPTION>");
    Put(std::string_view(status.Description).substr(0, 100));
    Put("</ERROR_DESCRIPTION>\r\n</DECODER_STATISTICS>\r\n</TRELMARK_INFORMATION>\r\n"
        "</ASN1_BER_DECODER>\r\n");
    Sink({Chunk.data(), Len});
    Len = 0;
}

bool WriteResultDocument(const std::vector<OutputList>* list, const DecoderStatistics& stats,
                         const DecoderStatus& status, std::string& document) {
    if (list == nullptr) return false;
    try {
        std::string doc;
        DocumentWriter writer([&doc](std::string_view part) { doc += part; });
        writer.Begin(stats.InputDataLength);
        for (const OutputList& r : *list)
            writer.Write(r);
        writer.Finish(stats, status);
        document.swap(doc);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace Asn1Ber
