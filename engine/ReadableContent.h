// The pieces shared by the files of the readings (Readable.cpp: names, numbers, REAL,
// identifiers, bit strings and the dispatch; ReadableText.cpp: strings and times): the view of
// the content octets and the readers one file gives the other. Internal to the engine.
#pragma once

#include "GenRout.h"
#include "Readable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Asn1Ber::ReadableDetail {

// The content octets as hex digits.
class Content {
public:
    explicit Content(std::string_view hex) : Hex(hex) {}
    size_t Size() const { return Hex.size() / 2; }
    uint8_t operator[](size_t i) const {
        return GenRout::OctetFromDigits(Hex[2 * i], Hex[2 * i + 1]);
    }

private:
    std::string_view Hex;
};

// Makes r the reading "malformed TYPE: why" of the universal type tagNumber; true.
bool Malformed(Reading& r, int32_t tagNumber, std::string_view why);

// The strings, by their encodings: every octet is a character (Latin-1), UTF-8, UTF-16 and
// UTF-32, big-endian; an invalid sequence is U+FFFD, counted in r.Replaced.
void ReadLatin1(const Content& c, Reading& r);
void ReadUtf8(const Content& c, Reading& r);
void ReadUtf16(const Content& c, Reading& r);
void ReadUtf32(const Content& c, Reading& r);

// The times as ISO dates, or malformed when out of form; both return true.
bool ReadUtcTime(const Content& c, Reading& r);
bool ReadGeneralizedTime(const Content& c, Reading& r);

} // namespace Asn1Ber::ReadableDetail
