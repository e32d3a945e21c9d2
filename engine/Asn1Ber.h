// Asn1Ber: the BER element scanner, the decoder result document and the
// names and value texts of universal types.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Asn1Ber {

// Why a scan ended before it had read every element whole. None: it read up to the end of
// the input without a failed element.
enum class StopReason : uint8_t {
    None,
    IdentifierCut,        // a high tag number runs into the end of the input
    TagNumberTooLong,     // six or more subsequent identifier octets
    TagNumberTooLarge,    // a tag number of 2^31 or more
    LengthMissing,        // the input ends right after the identifier
    LengthCut,            // the input ends inside the length octets
    IndefiniteAtEnd,      // the input ends right after the length octet 80
    LengthTooLong,        // more than 8 length octets
    LengthTooLarge,       // a length that does not fit in a signed 64-bit number
    ContentPastEnd,       // a definite length reaching past the end of the input
    EndOfContentsMissing, // a primitive indefinite element without its end-of-contents
};

// A short English text for the reason: "" for None.
const char* StopReasonText(StopReason reason);

// One decoded BER element. Offsets and lengths are octets; a long-form length of up to
// 8 octets holds any value that fits in a signed 64-bit number.
struct OutputList {
    int32_t TagClass = 0; // 0..3; 255 marks an end-of-contents record
    int32_t TagForm = 0;  // 0 primitive, 1 constructed; 255 end-of-contents
    int32_t TagNumber = 0;
    int64_t DataLen = 0;   // 0 for an indefinite length
    std::string_view Data; // content hex digits, a view into the scanned text
    int64_t Pos = 0;
    int64_t LenPos = 0;
    int64_t DatPos = 0;
    int64_t Level = 0;
    int64_t StrucLen = 0;
    uint64_t EocLevel = 0;
    bool Indefinite = false;            // the length octets were the single octet 80
    StopReason Stop = StopReason::None; // why the scan stopped at this record, if it did

    bool IsEndOfContents() const { return TagClass == 255; }
};

struct DecoderStatistics {
    int64_t InputDataLength = 0;
    int64_t AnalyzedDataLength = 0;
    StopReason Stop = StopReason::None; // not part of the result document
};

// Where and why a scan stopped: at octet Offset (the analysed length) of InputLength.
struct ScanStop {
    StopReason Reason = StopReason::None;
    int64_t Offset = 0;
    int64_t InputLength = 0;

    bool Stopped() const { return Reason != StopReason::None; }
};

// "decoding stopped at octet N of M: REASON"; empty when the scan did not stop.
std::string StopMessage(const ScanStop& stop);

// The identifier and length octets of one element, read by the scanner's own header code.
struct ElementHeader {
    // The identifier octets as far as they go (at most to the end of the data), and why
    // reading them failed: IdentifierCut, TagNumberTooLong, TagNumberTooLarge or None.
    int64_t IdentifierOctets = 0;
    StopReason IdentifierStop = StopReason::None;
    // The length octets that follow them, as many as the first one announces (possibly more
    // than the octets left; 0 without any), and why reading them failed: LengthMissing, LengthCut,
    // IndefiniteAtEnd, LengthTooLong, LengthTooLarge or None. Read even after a tag number
    // that is too long or too large, as the octets still stand there.
    int64_t LengthOctets = 0;
    StopReason LengthStop = StopReason::None;
    bool Indefinite = false;
    // The definite length the length octets give; -1 when they give none.
    int64_t DataLen = -1;
};

// The header of the element at octet at of clean hex digits (two per octet, nothing else).
// With identifierOctets of 0 or more, the identifier is taken as that many octets (those
// a document already placed) and only the length octets after them are read.
ElementHeader ReadElementHeader(std::string_view cleanHex, int64_t at,
                                int64_t identifierOctets = -1);

// Why the scan of a PDU stopped, without building a document: from its hex text (any text,
// only its hex digits count), from its raw octets, or from the statistics of a decoding.
ScanStop FindScanStop(std::string_view hexText);
ScanStop FindScanStopOctets(std::string_view octets);
inline ScanStop ScanStopOf(const DecoderStatistics& stats) {
    return {stats.Stop, stats.AnalyzedDataLength, stats.InputDataLength};
}

// DecoderStatus: the status of one decoding, written into its document. "200 OK", or
// "601 General Error" when memory ran out while the input was cleaned. Each decoding
// carries its own, so that decodings at the same time never see each other's.
struct DecoderStatus {
    std::string Code = "200";
    std::string Description = "OK";
};

// Sets a status from a status text: the code is its first three characters, the
// description its characters from the fifth on.
void SetDecoderStatus(DecoderStatus& status, std::string_view statusText);

// The scanned list together with the cleaned text its Data views point into. A move keeps
// the views on the text they were taken from (a short text lives inside the object, so its
// octets move with it); a copy could only point them at the original, so there is none.
struct ScanResult {
    std::string Text;
    std::vector<OutputList> List;
    DecoderStatistics Statistics;
    DecoderStatus Status;

    ScanResult() = default;
    ScanResult(const ScanResult&) = delete;
    ScanResult& operator=(const ScanResult&) = delete;
    ScanResult(ScanResult&& other) noexcept;
    ScanResult& operator=(ScanResult&& other) noexcept;
    ~ScanResult() = default;
};

// Decodes any text (only its hex digits count) into the result document.
// Answers false, leaving document unchanged, only when no document could be built.
bool DecodeAsn1Ber(std::string_view hexText, std::string& document);

// Decodes as above, handing the document to the sink in consecutive parts of about 64 KB.
// Everything the writing needs is allocated first, so false comes before any part.
// When stop is given, it receives where and why the scan stopped.
using DocumentSink = std::function<void(std::string_view)>;
bool DecodeAsn1Ber(std::string_view hexText, const DocumentSink& sink, ScanStop* stop = nullptr);

// Streams the document of raw octets: the same as DecodeAsn1Ber of their hex digits,
// written in upper case.
bool DecodeAsn1BerOctets(std::string_view octets, const DocumentSink& sink,
                         ScanStop* stop = nullptr);

// Streams the same decoding as JSON, for scripts: an object with "elements", one object
// per element with its children nested in it, and "statistics". An element whose encoding
// is not DER also has "derIssues" (DerCheck.h), and the statistics count such elements.
// Parts and failure as above.
bool DecodeAsn1BerJson(std::string_view hexText, const DocumentSink& sink,
                       ScanStop* stop = nullptr);
bool DecodeAsn1BerOctetsJson(std::string_view octets, const DocumentSink& sink,
                             ScanStop* stop = nullptr);
// The same JSON in which an element whose content holds BER (Encapsulated.h) also gets the
// elements of that BER under "encapsulated"; memory for them is taken as they are written.
bool DecodeAsn1BerJsonEncapsulated(std::string_view hexText, const DocumentSink& sink,
                                   ScanStop* stop = nullptr);
bool DecodeAsn1BerOctetsJsonEncapsulated(std::string_view octets, const DocumentSink& sink,
                                         ScanStop* stop = nullptr);

// The JSON of hex text (with the BER inside contents when encapsulated), each element also
// with the members the notes give it (ElementNotes.h).
class ElementNotes;
bool DecodeAsn1BerJsonNoted(std::string_view hexText, bool encapsulated, ElementNotes& notes,
                            const DocumentSink& sink, ScanStop* stop = nullptr);
// The same from a scan already made (ScanAsn1Ber of the same text): its records are written
// as they are, without scanning the text again.
bool DecodeAsn1BerJsonNoted(const ScanResult& scan, bool encapsulated, ElementNotes& notes,
                            const DocumentSink& sink, ScanStop* stop = nullptr);

// Scans into a list with levels assigned, as DecodeAsn1Ber does before writing.
ScanResult ScanAsn1Ber(std::string_view hexText);
// ScanAsn1Ber for a text the result may keep: one already clean (as NormalizeHex(text, true)
// gives it) becomes the result's Text without a copy, and its digits are those scanned.
ScanResult ScanAsn1BerOwned(std::string&& hexText);

// ScanAsn1Ber of clean hex digits (two per octet, nothing else, as NormalizeHex(text, true)
// gives them) that outlive the list: the records' Data views point into them, so nothing is
// copied. The list is replaced.
void ScanCleanHex(std::string_view cleanHex, std::vector<OutputList>& list,
                  DecoderStatistics& stats);

// Nesting levels of a list the scanner built, in time linear in its length.
void AssignLevels(std::vector<OutputList>& list);

// Writes the result document of a list with levels; false for an absent list.
bool WriteResultDocument(const std::vector<OutputList>* list, const DecoderStatistics& stats,
                         const DecoderStatus& status, std::string& document);

// Names.
std::string TagClassName(int32_t tagClass);
std::string TagFormName(int32_t tagForm);
std::string UniversalTypeName(int32_t tagNumber);
std::string TagNumberName(int32_t tagClass, int32_t tagNumber);
// The tag number that has typeName as its universal type name (the lowest, for "RESERVED");
// 0 for any other name.
int32_t UniversalTagNumber(std::string_view typeName);

// Value text of a universal primitive element, as the result document shows it, by the
// element's universal type name or, without matching any name, by its tag number.
bool InterpretUniversalValue(std::string_view typeName, std::string_view hexData,
                             std::string& valueText);
bool InterpretUniversalValue(int32_t tagNumber, std::string_view hexData, std::string& valueText);
// Whether a universal primitive element of this tag number is given a value text at all.
bool HasValueText(int32_t tagNumber);

// Single-value decoders: false means the value is malformed and text is empty.
bool DecodeBoolean(std::string_view hexText, std::string& text);
bool DecodeInteger(std::string_view hexText, std::string& text);
bool DecodeBitString(std::string_view hexText, std::string& text);
bool IsValidBitString(std::string_view hexText);
bool DecodeObjectId(std::string_view hexText, std::string& text);
bool DecodeCharString(std::string_view hexText, std::string& text);
bool DecodeUtcTime(std::string_view hexText, std::string& text);
bool DecodeGeneralizedTime(std::string_view hexText, std::string& text);

} // namespace Asn1Ber
