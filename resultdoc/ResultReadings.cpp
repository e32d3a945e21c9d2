/*
 * Turns an element's record and the PDU's hex digits into the texts the panes show. The tag number
 * comes from the record, except under the name RESERVED, where it is parsed from the identifier
 * octets. ReadElement is the gate in front of every value: it checks that the content is whole and
 * primitive before Asn1Ber::ReadValue decodes it. The functions below it only decide what to add:
 * a type name, quotes, notes, or nothing when the description already says it. No state is kept
 * between calls.
 */
#include "ResultReadings.h"

#include "ElementOctets.h"
#include "GenRout.h"
#include "ResultPanes.h"
#include "TextCase.h"

#include <cstdint>
#include <string>

namespace ResultReadings {

namespace {

constexpr std::string_view ReservedName = "RESERVED";

// Without an underscore rfind gives npos, and npos + 1 wraps to 0, so the whole name is returned.
// UNIVERSAL_PRIMITIVE_30 gives 30.
std::string_view LastNamePart(const TElementRecord& record) {
    const std::string_view name = record.Element().name();
    return name.substr(name.rfind('_') + 1);
}

bool NamedByNumber(std::string_view last) {
    // The empty test is needed because find_first_not_of gives npos for an empty text too, which
    // would pass as a number.
    return !last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos;
}

// The tag number in the element's identifier octets: the low five bits of the first, or,
// when those are all ones, the base-128 number after them (a number below 31 written in the
// long form is still that number); -1 when the octets are not there or it does not fit.
int32_t IdentifierTagNumber(const TElementRecord& record, std::string_view pduHex) {
    const int64_t at = record.Offset();
    const auto octets = static_cast<int64_t>(pduHex.size() / 2);
    // Empty hex digits count as no octets, so every offset ends here with -1.
    if (at < 0 || at >= octets) return -1;
    const auto octet = [pduHex](int64_t k) {
        const size_t digit = static_cast<size_t>(2 * k);
        return GenRout::OctetFromDigits(pduHex[digit], pduHex[digit + 1]);
    };
    const int32_t low = octet(at) & 0x1F;
    // An octet 0C gives 12 and is done; 1F, 3F or FF leave all five bits set and go on to the long
    // form.
    if (low != 0x1F) return low;
    int64_t number = 0;
    for (int64_t k = at + 1; k < octets; ++k) {
        // Each octet adds seven bits, and a clear top bit marks the last one: after 1F, the octets
        // 81 00 give 1 and then 1 * 128 + 0 = 128.
        number = number * 128 + (octet(k) & 0x7F);
        // Testing in every round also keeps the next multiplication far inside 64 bits, however
        // long the number runs.
        if (number > INT32_MAX) return -1;
        if ((octet(k) & 0x80) == 0) return static_cast<int32_t>(number);
    }
    return -1;
}

// The content's hex digits when the document holds all datlen octets of it.
bool WholeContent(const TElementRecord& record, std::string_view& content) {
    const int64_t length = record.DataLength();
    if (!record.FirstChildIsText()) {
        content = {};
        // An element without a text child counts as whole only if it is primitive and truly empty;
        // a length above zero means that its content is not here.
        return length == 0 && !record.IsConstructed();
    }
    content = record.ValueText();
    // Two digits stand for one octet, so a length of 3 needs exactly six digits. The view is set
    // even when the answer is false.
    return content.size() == 2 * static_cast<uint64_t>(length);
}

using TextCase::Lower;

// The description as its text: blanks at either end and one pair of parentheses around it
// dropped (" (5)" is 5).
std::string_view Bare(std::string_view text) {
    const auto trim = [](std::string_view s) {
        const size_t first = s.find_first_not_of(' ');
        // A text of blanks alone must leave here, since substr throws for a start of npos.
        if (first == std::string_view::npos) return std::string_view();
        return s.substr(first, s.find_last_not_of(' ') - first + 1);
    };
    text = trim(text);
    // The size test comes first because front and back need a text that is not empty. Only one
    // pair goes: ((5)) becomes (5).
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')')
        text = trim(text.substr(1, text.size() - 2));
    return text;
}

// Whether the description says what the reading says: the same characters, letter case
// aside, and for an identifier its arcs apart by blanks instead of points.
bool SaysTheSame(std::string_view description, const Asn1Ber::Reading& reading) {
    const std::string_view bare = Bare(description);
    const std::string_view text = reading.Text;
    // Equal lengths are what lets the loop index both texts with i.
    if (bare.size() != text.size()) return false;
    const bool identifier = reading.Kind == Asn1Ber::ReadingKind::Identifier;
    for (size_t i = 0; i < bare.size(); ++i) {
        // For an identifier the description 1 2 840 thus equals the reading 1.2.840.
        const char d = identifier && bare[i] == ' ' ? '.' : Lower(bare[i]);
        if (d != Lower(text[i])) return false;
    }
    return true;
}

void Join(std::string& out, std::string_view part) {
    if (part.empty()) return;
    if (!out.empty()) out += ' ';
    out += part;
}

} // namespace

int32_t UniversalTagNumber(const TElementRecord& record, std::string_view pduHex) {
    if (record.TagClass() != TTagClass::Universal) return -1;
    if (LastNamePart(record) == ReservedName) return IdentifierTagNumber(record, pduHex);
    return record.TagNumber();
}

std::string_view MissingTypeName(const TElementRecord& record, std::string_view pduHex) {
    const std::string_view last = LastNamePart(record);
    if (record.TagClass() != TTagClass::Universal || (last != ReservedName && !NamedByNumber(last)))
        return {};
    return Asn1Ber::X680TypeName(UniversalTagNumber(record, pduHex));
}

bool ReadElement(const TElementRecord& record, std::string_view pduHex, bool encapsulates,
                 Asn1Ber::Reading& reading) {
    // Reset before any test, so that a caller sees None whenever the element is turned away here.
    reading.Kind = Asn1Ber::ReadingKind::None;
    std::string_view content;
    if (encapsulates || record.TagConstructed() || !WholeContent(record, content)) return false;
    const int32_t tag = UniversalTagNumber(record, pduHex);
    // The indefinite form can only be seen in the PDU's digits, so without them this test is
    // passed over.
    if (tag < 0 || (!pduHex.empty() && ElementOctets::IsIndefinite(record, pduHex))) return false;
    return Asn1Ber::ReadValue(0, tag, false, content, reading);
}

std::string DescriptionReading(const TElementRecord& record, std::string_view pduHex,
                               bool encapsulates) {
    std::string out(MissingTypeName(record, pduHex));
    Asn1Ber::Reading reading;
    // The order matters: the reading is filled only once ReadElement has returned true, and the
    // later tests look into it.
    if (!ReadElement(record, pduHex, encapsulates, reading) ||
        reading.Kind == Asn1Ber::ReadingKind::Empty || SaysTheSame(record.Description(), reading))
        return out;
    const std::string shown = CellTextStart(reading.Text);
    Join(out, reading.Kind == Asn1Ber::ReadingKind::Text ? "\"" + shown + "\"" : shown);
    return out;
}

std::string SearchText(const TElementRecord& record, std::string_view pduHex) {
    std::string out(MissingTypeName(record, pduHex));
    Asn1Ber::Reading reading;
    // No comparison with the description here: find gets the reading even where the cell leaves it
    // out as a repetition.
    if (ReadElement(record, pduHex, false, reading)) Join(out, reading.Text);
    return out;
}

std::string TypeLine(const TElementRecord& record, std::string_view pduHex) {
    const int32_t tag = record.TagClass() == TTagClass::Universal
                            ? UniversalTagNumber(record, pduHex)
                            : record.TagNumber();
    if (tag < 0 || record.TagClass() == TTagClass::Unknown) return {};
    std::string out = "\nType: ";
    Asn1Ber::AppendTypeOrTag(out, static_cast<int32_t>(record.TagClass()), tag);
    return out;
}

std::string ReadingLine(const TElementRecord& record, std::string_view pduHex, bool encapsulates) {
    Asn1Ber::Reading reading;
    if (!ReadElement(record, pduHex, encapsulates, reading) ||
        reading.Kind == Asn1Ber::ReadingKind::Empty || SaysTheSame(record.Description(), reading))
        return {};
    std::string out = "\nReading: " + CellTextStart(reading.Text, InfoPaneOctets);
    if (reading.Replaced > 0)
        out += " (" + std::to_string(reading.Replaced) + " not readable, shown as U+FFFD)";
    // An INTEGER of exactly 64 bits gets no note; one of 65 ends in (65 bits).
    if (reading.BitLength > 64) out += " (" + std::to_string(reading.BitLength) + " bits)";
    return out;
}

std::string IndefiniteLine(int64_t eocAt) {
    if (eocAt < 0) return "indefinite length, no end-of-contents found";
    return "indefinite length, end-of-contents at octet " + std::to_string(eocAt);
}

bool StringText(const TElementRecord& record, std::string_view pduHex, std::string& text) {
    Asn1Ber::Reading reading;
    // On false the caller's text is left as it was.
    if (!ReadElement(record, pduHex, false, reading) || reading.Kind != Asn1Ber::ReadingKind::Text)
        return false;
    text = std::move(reading.Text);
    return true;
}

} // namespace ResultReadings
