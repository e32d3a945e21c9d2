// ResultReadings: an element's type and value as users read them (the engine's ReadValue),
// for the result window's Description cells, information pane, Text mode and find. The
// result document names UTF8String and the other types it does not know RESERVED or by
// their number, and shows some values in forms of its own (an INTEGER unsigned, a UTCTime
// as 49/01/01); a reading says what the type and value are. Every function is a pure
// function of the element's record and the PDU's hex digits (empty when not at hand).
#pragma once

#include "ElementRecord.h"
#include "Readable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What the result window's panes show of a reading: the information pane's lines below the
// description, and for a string type the text the Text mode shows instead of the content
// read as UTF-8.
struct TPaneReading {
    std::string InfoLines;
    bool HasText = false;
    std::string Text;
};

// The Description readings of the rows drawn so far, by node: a bit for each row asked
// about, and the text only for the rows that have one, so that scrolling through a million
// rows without readings keeps an eighth of an octet for each.
class TReadingCache {
public:
    void Clear() {
        Known_.clear();
        Texts_.clear();
    }
    // The reading of a node, made by make on its first use.
    template <typename Make> const std::string& Get(int32_t node, Make make) {
        static const std::string none;
        const size_t n = static_cast<size_t>(node);
        if (n >= Known_.size()) Known_.resize(n + 1, false);
        if (!Known_[n]) {
            Known_[n] = true;
            std::string text = make();
            if (!text.empty()) Texts_.emplace(node, std::move(text));
        }
        const auto it = Texts_.find(node);
        return it == Texts_.end() ? none : it->second;
    }

private:
    std::vector<bool> Known_;
    std::unordered_map<int32_t, std::string> Texts_;
};

namespace ResultReadings {

// The universal tag number of an element: the one its name gives, or for a RESERVED one
// (11 to 15 and 28) the number in its identifier octet in the PDU; -1 for the other classes,
// an end-of-contents mark, or a RESERVED element without the PDU.
int32_t UniversalTagNumber(const TElementRecord& record, std::string_view pduHex);

// The X.680 name of a universal element whose document name does not carry it (RESERVED,
// or a number such as UNIVERSAL_PRIMITIVE_30): "UTF8String", "BMPString"; empty otherwise.
std::string_view MissingTypeName(const TElementRecord& record, std::string_view pduHex);

// Reads the value of a universal primitive element whose content the document holds whole.
// False, with no reading, for content that the input cuts, an indefinite length, a content
// whose BER the tree shows as rows (encapsulates), and the types without a reading (OCTET
// STRING, the constructed ones).
bool ReadElement(const TElementRecord& record, std::string_view pduHex, bool encapsulates,
                 Asn1Ber::Reading& reading);

// What the Description cell adds after the element's description: the missing type name,
// then the reading (a string's characters in double quotes) unless the description already
// says the same, letter case and its parentheses aside. Empty when there is nothing to add.
std::string DescriptionReading(const TElementRecord& record, std::string_view pduHex,
                               bool encapsulates);

// The reading as find matches it: the missing type name and the whole reading, unquoted.
std::string SearchText(const TElementRecord& record, std::string_view pduHex);

// The information pane's type line, after a line break: "\nType: UTF8String" (the X.680
// name, else the tag as ASN.1 writes it, "[0]"); empty when the name tells no tag.
std::string TypeLine(const TElementRecord& record, std::string_view pduHex);

// The information pane's reading line, after a line break, when the Description cell would
// show a reading: "\nReading: -1234567", with the characters that could not be read counted
// and the bits of an INTEGER above 64, cut after InfoPaneOctets octets; else empty.
std::string ReadingLine(const TElementRecord& record, std::string_view pduHex, bool encapsulates);

// The line of an indefinite-length element: "indefinite length, end-of-contents at octet N"
// with N the first of its end-of-contents octets, or "indefinite length, no end-of-contents
// found" when the PDU ends first (eocAt < 0).
std::string IndefiniteLine(int64_t eocAt);

// The Text mode's text of a string type (UTF8String as UTF-8, BMPString as UTF-16BE,
// UniversalString as UTF-32BE, the 8-bit types as Latin-1), as the Description reads it;
// false for any other element, which the Text mode shows as UTF-8.
bool StringText(const TElementRecord& record, std::string_view pduHex, std::string& text);

} // namespace ResultReadings
