// Asn1Ber: the BER element scanner, the decoder result document and the
// names and value texts of universal types.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Asn1Ber {

// One decoded BER element.
struct OutputList {
    int32_t TagClass = 0; // 0..3; 255 marks an end-of-contents record
    int32_t TagForm = 0;  // 0 primitive, 1 constructed; 255 end-of-contents
    int32_t TagNumber = 0;
    uint32_t DataLen = 0;  // 0 for an indefinite length
    std::string_view Data; // content hex digits, a view into the scanned text
    uint32_t Pos = 0;
    uint32_t LenPos = 0;
    uint32_t DatPos = 0;
    int32_t Level = 0;
    uint32_t StrucLen = 0;
    uint32_t EocLevel = 0;
    bool Indefinite = false; // the length octets were the single octet 80

    bool IsEndOfContents() const { return TagClass == 255; }
};

struct DecoderStatistics {
    uint32_t InputDataLength = 0;
    uint32_t AnalyzedDataLength = 0;
};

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

// The scanned list together with the cleaned text its Data views point into.
struct ScanResult {
    std::string Text;
    std::vector<OutputList> List;
    DecoderStatistics Statistics;
    DecoderStatus Status;
};

// Decodes any text (only its hex digits count) into the result document.
// Answers false, leaving document unchanged, only when no document could be built.
bool DecodeAsn1Ber(std::string_view hexText, std::string& document);

// Decodes as above, handing the document to the sink in consecutive parts of about 64 KB.
// Everything the writing needs is allocated first, so false comes before any part.
using DocumentSink = std::function<void(std::string_view)>;
bool DecodeAsn1Ber(std::string_view hexText, const DocumentSink& sink);

// Streams the document of raw octets: the same as DecodeAsn1Ber of their hex digits,
// written in upper case.
bool DecodeAsn1BerOctets(std::string_view octets, const DocumentSink& sink);

// Streams the same decoding as JSON, for scripts: an object with "elements", one object
// per element with its children nested in it, and "statistics". Parts and failure as above.
bool DecodeAsn1BerJson(std::string_view hexText, const DocumentSink& sink);
bool DecodeAsn1BerOctetsJson(std::string_view octets, const DocumentSink& sink);

// Scans into a list with levels assigned, as DecodeAsn1Ber does before writing.
ScanResult ScanAsn1Ber(std::string_view hexText);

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
