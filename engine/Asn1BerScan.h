// Internal pieces of the decoder shared by the scanner and the document writer.
#pragma once

#include "Asn1Ber.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Asn1Ber {

// Reads one element after another from cleaned hex text (an even number of hex digits).
// Records come out in the order in which their identifier octets stand in the data.
class Scanner {
public:
    explicit Scanner(std::string_view cleanHex);

    // Reads the next record; false once the scan has ended (no record then).
    bool Next(OutputList& record);

    uint32_t OctetCount() const { return N; }
    uint32_t Position() const { return p; }

private:
    bool ReadIdentifier(OutputList& r);
    bool ReadLength(OutputList& r);
    void CheckEndOfContents(OutputList& r);
    bool ReadContent(OutputList& r);
    uint8_t Octet(uint32_t at) const;
    std::string_view Digits(uint32_t from, uint32_t to) const;

    std::string_view S;
    uint32_t N = 0;
    uint32_t p = 0;
    uint32_t EocDepth = 0;
    bool Stopped = false;
};

// Assigns nesting levels to records as they come from the scanner, in constant time each.
// A record's level counts the constructed elements whose scope covers it: a definite
// element covers the records that start before its content ends, an indefinite one the
// records up to its own end-of-contents record.
class LevelTracker {
public:
    LevelTracker();
    void Assign(OutputList& r);

private:
    void ExpireDefiniteScopes(uint32_t pos);

    std::vector<uint32_t> EndsAt; // open definite scopes by end offset, modulo its size
    uint32_t ExpiredUpTo = 0;     // every end at or below this offset has been counted out
    uint32_t OpenDefinite = 0;
    std::vector<uint32_t> OpenIndefinite; // EocLevel of each open indefinite structure
};

// Appends the lines of the result document record by record.
class DocumentWriter {
public:
    explicit DocumentWriter(std::string& document);
    void Begin();
    void Write(const OutputList& r);
    void Finish(const DecoderStatistics& stats);

private:
    struct Tag {
        int32_t TagClass;
        int32_t TagForm;
        int32_t TagNumber;
    };
    void AppendName(const Tag& tag);
    void AppendEndTag(const Tag& tag);
    void AppendNumber(uint64_t value);
    void AppendAttribute(std::string_view name, uint32_t value, std::string_view suffix = {});
    void AppendValueText(const OutputList& r);

    std::string& Doc;
    std::vector<Tag> Pending;
    std::vector<std::string> NameCache;
    std::string ValueText;
};

} // namespace Asn1Ber
