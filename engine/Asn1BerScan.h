// Internal pieces of the decoder shared by the scanner and the document writer.
#pragma once

#include "Asn1Ber.h"
#include "DerCheck.h"
#include "ElementNotes.h"
#include "JsonWriter.h"
#include "OidNames.h"
#include "Readable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Asn1Ber {

// The data as cleaned hex text: an even number of hex digits, two per octet.
class HexDigits {
public:
    explicit HexDigits(std::string_view cleanHex) : S(cleanHex) {}
    size_t Octets() const { return S.size() / 2; }
    uint8_t Octet(int64_t at) const;
    std::string_view Digits(int64_t from, int64_t to) {
        return S.substr(size_t(from) * 2, size_t(to - from) * 2);
    }

private:
    std::string_view S;
};

// The data as raw octets. Digits are written as upper-case hex into a buffer of its own,
// valid until the next call; without digits, every element's Data stays empty.
class RawOctets {
public:
    explicit RawOctets(std::string_view octets, bool withDigits = true)
        : O(octets), WithDigits(withDigits) {}
    size_t Octets() const { return O.size(); }
    uint8_t Octet(int64_t at) const { return static_cast<uint8_t>(O[size_t(at)]); }
    std::string_view Digits(int64_t from, int64_t to);
    void ReserveDigits(size_t digits) { Buffer.reserve(digits); }

private:
    std::string_view O;
    bool WithDigits;
    std::string Buffer;
};

// Reads one element after another from the data of a source (HexDigits or RawOctets).
// Records come out in the order in which their identifier octets stand in the data; a
// record's Data stays valid at least until the next record is read.
template <class Source> class ScannerOf {
public:
    explicit ScannerOf(Source source);

    // Reads the next record; false once the scan has ended (no record then).
    bool Next(OutputList& record);

    // ReadElementHeader's reading, with the identifier and length code of Next; the scan
    // ends with it.
    ElementHeader ReadHeaderAt(int64_t at, int64_t identifierOctets);

    int64_t OctetCount() const { return N; }
    int64_t Position() const { return p; }
    // Why the scan stopped; None while it goes on and once it has read the input whole.
    StopReason Reason() const { return Why; }
    DecoderStatistics Statistics() const { return {N, p, Why}; }
    Source& Data() { return Src; }

private:
    bool ReadIdentifier(OutputList& r);
    bool ReadLength(OutputList& r);
    bool ReadLongLength(OutputList& r, int n);
    void CheckEndOfContents(OutputList& r);
    bool ReadContent(OutputList& r);
    bool Fail(StopReason why) {
        Why = why;
        return false;
    }
    uint8_t Octet(int64_t at) const { return Src.Octet(at); }

    Source Src;
    int64_t N = 0;
    int64_t p = 0;
    uint64_t EocDepth = 0;
    StopReason Why = StopReason::None;
    bool Stopped = false;
};

using Scanner = ScannerOf<HexDigits>;
extern template class ScannerOf<HexDigits>;
extern template class ScannerOf<RawOctets>;

// Assigns nesting levels to records as they come from the scanner, in constant time each.
// A record's level counts the constructed elements whose scope covers it: a definite
// element covers the records that start before its content ends, an indefinite one the
// records up to its own end-of-contents record.
class LevelTracker {
public:
    // octets: the length of the scanned data; scopes ending beyond it never close.
    explicit LevelTracker(int64_t octets);
    void Assign(OutputList& r);
    // Room for as many open indefinite structures, as long a definite scope and as many
    // scopes longer than a block as the data holds, so that Assign never allocates.
    void ReserveFor(size_t mostOpenIndefinite, int64_t longestScope, size_t longScopes);
    size_t OpenIndefiniteCount() const { return OpenIndefinite.size(); }

private:
    void ExpireDefiniteScopes(int64_t pos);
    void OpenDefiniteScope(int64_t end);
    void AddFarEnd(int64_t end);
    void MoveFarBlock(int64_t block);
    void GrowRing(uint64_t size);

    int64_t Octets;
    std::vector<uint64_t> EndsAt; // open definite scopes by end offset, modulo its size
    uint64_t RingMask;
    int64_t ExpiredUpTo = 0;              // every end at or below this offset has been counted out
    uint64_t OpenDefinite = 0;            // including those that end beyond the data
    std::vector<uint64_t> OpenIndefinite; // EocLevel of each open indefinite structure
    // Ends too far ahead for the ring wait in one list per block of the data, linked
    // through FarNext (index + 1, 0 ends a list), until the expiry reaches the block before.
    std::vector<int64_t> FarEnds;
    std::vector<size_t> FarNext;
    std::vector<size_t> FarHead;
};

// Writes the lines of the result document record by record into a chunk buffer that is
// handed to the sink whenever it holds ChunkSize characters, and at the end.
class DocumentWriter {
public:
    static constexpr size_t ChunkSize = 64 * 1024;

    // firstChunk: the room the buffer starts with; it grows as records need. A small
    // document (the BER inside one content) need not pay for a whole chunk.
    explicit DocumentWriter(DocumentSink sink, size_t firstChunk = ChunkSize + 4096);
    void Begin(int64_t inputLength);
    void Write(const OutputList& r);
    void Finish(const DecoderStatistics& stats, const DecoderStatus& status);
    // Room for structures open this deep, and every cached name built, so that Write
    // allocates only for elements longer than any seen before.
    void ReserveFor(size_t deepestStructure);
    // Room for writing any element with up to this many content digits, of which those
    // with a value text have at most valueDigits.
    void ReserveForElements(size_t valueDigits, size_t digits);

private:
    struct Tag {
        int32_t TagClass;
        int32_t TagForm;
        int32_t TagNumber;
    };
    const std::string& Name(const Tag& tag);
    void Reserve(size_t n);
    void Put(std::string_view s);
    void PutNumber(uint64_t value);
    void PutEndTag(const std::string& name);
    void PutStartTag(const OutputList& r, const std::string& name);
    void PutValueText(const OutputList& r);
    void PutContent(std::string_view data);
    bool PutBitStringValue(std::string_view data);
    void FlushIfFull();
    void CloseTo(size_t depth);

    DocumentSink Sink;
    std::string Chunk; // sized to its capacity; Len characters of it are written
    size_t Len = 0;
    std::vector<Tag> Pending;
    std::string OtherName;
    std::string ValueText;
};

// The result document's name of an element: shared for the common tags, else built into
// other (which then holds it until the next call).
const std::string& ElementName(int32_t tagClass, int32_t tagForm, int32_t tagNumber,
                               std::string& other);
// Builds the shared names now, as they are otherwise built on first use.
void BuildCachedElementNames();

// Writes the JSON view of a decoding record by record, through the same steps as the
// DocumentWriter: elements nest by their levels, end-of-contents records write nothing.
class JsonDocumentWriter {
public:
    explicit JsonDocumentWriter(DocumentSink sink);
    // With encapsulated on, an OCTET STRING or BIT STRING whose content holds BER
    // (FindEncapsulatedBer) gets the elements of that BER under "encapsulated", nested to
    // any depth, with offsets counted from the start of the input, instead of its valueHex
    // and valueText.
    void SetEncapsulated(bool on) { Encapsulated = on; }
    // The DER problems of the input's records (DerChecker), by index: each element with
    // problems gets "derIssues", and the statistics count them.
    void SetDerFindings(std::vector<DerFinding> findings) { Outer.Der = std::move(findings); }
    // Notes asked for every element (ElementNotes.h); none by default.
    void SetNotes(ElementNotes* notes) { Notes = notes; }
    void Begin(int64_t inputLength);
    void Write(const OutputList& r);
    void Finish(const DecoderStatistics& stats, const DecoderStatus& status);
    // Room for structures open this deep and the shared names built, so that Write
    // allocates only for elements longer than any seen before.
    void ReserveFor(size_t deepestStructure);
    // Room for writing any element with up to this many content digits, of which those
    // with a value text have at most valueDigits.
    void ReserveForElements(size_t valueDigits, size_t digits);

private:
    // A constructed element whose children array is open.
    struct OpenElement {
        int64_t DatPos;
        uint64_t EocLevel;
        bool AwaitsEndOfContents; // indefinite; truncated unless its end-of-contents comes
    };
    // The elements of one decoding being written: the input's, or the BER inside a
    // content. Offsets of its records count from its own start; Base is that start in the
    // input.
    struct Scope {
        int64_t InputLength = 0;
        int64_t Base = 0;
        std::vector<OpenElement> Open;
        std::vector<size_t> Awaiting; // indexes into Open of those awaiting end-of-contents
        std::vector<DerFinding> Der;  // by record index, end-of-contents records counted
        size_t DerNext = 0;
        uint64_t Records = 0;
        int NotesList = ElementNotes::InputList; // the list the notes know these records as
        // The problems of the next record, which is counted.
        DerFlags TakeDerFlags();
    };
    // BER inside a content, being scanned: the first one copies its digits (the input's
    // record may not keep them), each one inside it reads from the one around it.
    struct Inner {
        Inner(std::string owned, std::string_view digits, int64_t base);
        std::string Owned;
        Scanner Scan;
        LevelTracker Tracker;
        Scope Elements;
    };
    void WriteElement(const OutputList& r);
    const std::string& HeadText(const OutputList& r);
    void WriteHeaderMembers(const OutputList& r);
    void WriteContent(const OutputList& r);
    void OpenEncapsulated(const OutputList& r, int64_t offset);
    void WriteInner();
    void WriteTruncation(const OutputList& r);
    void WriteObjectIdName(const OutputList& r);
    void WriteDerIssues(DerFlags flags);
    void WriteReading(const OutputList& r);
    void Truncated(int64_t contentPresent);
    void EndOfContents(const OutputList& r);
    void CloseTo(size_t depth, int64_t at);
    bool HasNotes() const { return Notes != nullptr && Cur->NotesList != ElementNotes::NoList; }

    JsonWriter Json;
    bool Encapsulated = false;
    ElementNotes* Notes = nullptr;
    uint64_t NonDerElements = 0;
    Scope Outer;
    Scope* Cur = &Outer;
    std::vector<std::unique_ptr<Inner>> Inners; // innermost last
    std::string OtherName;
    std::string ValueText;
    Reading Read;
    // The names found for the identifiers met so far, by content digits (none: not in the
    // table); a few identifiers recur throughout a certificate, and looking them up costs
    // more than writing them. Bounded, so that distinct ones cannot fill memory.
    std::unordered_map<std::string, std::optional<OidName>> KnownNames;
    std::string NameKey;
    const std::string* KeptHeads; // the head texts shared by every writer, by tag
    std::string OtherHead;        // the head text of an element whose tag has none kept
};

} // namespace Asn1Ber
