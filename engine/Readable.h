// Readable: element types and values as users read them, for the JSON view, the text dump
// and the result window. Every function here is a pure function of the element's class,
// tag number, form and content octets; none cuts a long value (callers do).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Asn1Ber {

// The X.680 name of a universal tag number from 1 to 36 ("BOOLEAN", "OBJECT IDENTIFIER",
// "UTF8String", "RELATIVE-OID-IRI"); empty for 0 (end-of-contents), 15 (reserved) and any
// other number.
std::string_view X680TypeName(int32_t tagNumber);

// Appends the tag as ASN.1 writes it: "[0]" for a context-specific tag, "[APPLICATION 2]",
// "[PRIVATE 5]", "[UNIVERSAL 15]".
void AppendTagText(std::string& out, int32_t tagClass, int32_t tagNumber);

// Appends what the dump and the window call an element: the X.680 name of a universal tag
// that has one, else the tag as AppendTagText writes it.
void AppendTypeOrTag(std::string& out, int32_t tagClass, int32_t tagNumber);

// How a reading's text is to be taken, so that a caller can quote or colour it.
enum class ReadingKind : uint8_t {
    None,       // no reading
    Text,       // the characters of a string type
    Number,     // INTEGER, ENUMERATED, REAL: decimal
    Boolean,    // TRUE or FALSE
    Identifier, // OBJECT IDENTIFIER, RELATIVE-OID: dotted arcs
    Time,       // UTCTime, GeneralizedTime: ISO date and time
    Bits,       // BIT STRING
    Empty,      // NULL
    Malformed,  // content that its type does not allow: "malformed TYPE: why"
};

// The reading of one element. Text is UTF-8 without control characters, so it can go to a
// terminal as it is: C0 controls and DEL are shown as their control pictures (U+2400 to
// U+241F, U+2421), C1 controls and every invalid sequence as U+FFFD, which Replaced counts.
struct Reading {
    ReadingKind Kind = ReadingKind::None;
    std::string Text;
    int64_t Replaced = 0;
    // INTEGER and ENUMERATED: the bits of the value's magnitude (255 and -255 take 8, -1
    // takes 1, 0 takes 0), so a 2048-bit modulus with its leading 00 octet has 2048; else -1.
    int64_t BitLength = -1;
};

// Reads the content of an element given as hex digits (two per octet; a single last digit
// is ignored) into reading, reusing its text's room. Answers whether there is a reading:
// universal primitive elements of the types below, never constructed, context-specific,
// application or private ones, nor OCTET STRING (its hex is its reading), nor the types
// that are constructed by definition (EXTERNAL, EMBEDDED PDV, SEQUENCE, SET, CHARACTER
// STRING). NULL has an empty reading.
// - BOOLEAN: "TRUE" for any octet but 00, "FALSE"; malformed unless one octet.
// - INTEGER, ENUMERATED: signed two's-complement decimal of any size.
// - REAL (X.690 8.5): binary values in the shortest decimal that reads back as the same
//   double when a double holds them exactly, else exactly as "M * 2^E"; decimal forms as
//   their characters; "PLUS-INFINITY", "MINUS-INFINITY", "NOT-A-NUMBER", "-0"; empty
//   content is 0.
// - OBJECT IDENTIFIER "1.2.840.113549", RELATIVE-OID "8571.3.2", arcs of any size.
// - BIT STRING: up to 64 bits as '101'B, longer ones as "2048 bits".
// - UTF8String, OID-IRI, RELATIVE-OID-IRI as UTF-8; BMPString as UTF-16BE with surrogate
//   pairs joined; UniversalString as UTF-32BE; the other string and time-of-day types
//   (ObjectDescriptor, NumericString, PrintableString, TeletexString, VideotexString,
//   IA5String, GraphicString, VisibleString, GeneralString, TIME, DATE, TIME-OF-DAY,
//   DATE-TIME, DURATION) octet by octet as Latin-1, as the value pane reads them.
// - UTCTime "2031-11-10 00:00:00Z" (years 50 to 99 are 19xx, 00 to 49 20xx, as X.509 reads
//   them), GeneralizedTime "2022-09-07 10:11:12.345Z"; seconds may be absent, an offset
//   (+0100) and a fraction stay as written.
// Work is linear in the content but for integers and REAL mantissas of more than 64 bits,
// which GMP writes in decimal.
bool ReadValue(int32_t tagClass, int32_t tagNumber, bool constructed, std::string_view contentHex,
               Reading& reading);

// The bits of the magnitude of INTEGER content given as hex digits, as Reading::BitLength
// counts them (-1 for no content), in time linear in the content: for a caller that shows
// a huge INTEGER without writing all its decimal digits.
int64_t IntegerBitLength(std::string_view contentHex);

} // namespace Asn1Ber
