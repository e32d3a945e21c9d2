// Asn1Ber names: classes, forms and universal types.
#include "Asn1Ber.h"

#include <string>

namespace Asn1Ber {

namespace {

// Turns the class, form and tag numbers of a BER element into words, and a universal type's word
// back into its number. A number outside the tables comes out as decimal text, so the naming
// functions return text for whatever they are given. Class 255 is not an index into the class
// table: it marks end-of-contents and gives the same name as class and as tag number.
constexpr const char* kEocName = "!EOC";

constexpr const char* kClassNames[4] = {"UNIVERSAL", "APPLICATION", "CONTEXT", "PRIVATE"};

constexpr const char* kFormNames[2] = {"PRIMITIVE", "CONSTRUCTED"};

// Index = tag number; 0 is unused.
constexpr const char* kUniversalNames[29] = {
    nullptr,
    "BOOLEAN",           // 1
    "INTEGER",           // 2
    "BITSTRING",         // 3
    "OCTETSTRING",       // 4
    "NULL",              // 5
    "OBJECT_ID",         // 6
    "OBJECT_DESCRIPTOR", // 7
    "EXTERNAL",          // 8
    "REAL",              // 9
    "ENUMERATED",        // 10
    "RESERVED",          // 11
    "RESERVED",          // 12
    "RESERVED",          // 13
    "RESERVED",          // 14
    "RESERVED",          // 15
    "SEQUENCE",          // 16
    "SET",               // 17
    "NUMERIC_STRING",    // 18
    "PRINTABLE_STRING",  // 19
    "TELETEX_STRING",    // 20
    "VIDEOTEX_STRING",   // 21
    "IA5_STRING",        // 22
    "UTC_TIME",          // 23
    "GENERALIZED_TIME",  // 24
    "GRAPHIC_STRING",    // 25
    "VISIBLE_STRING",    // 26
    "GENERAL_STRING",    // 27
    "RESERVED",          // 28
};

} // namespace

std::string TagClassName(int32_t tagClass) {
    if (tagClass >= 0 && tagClass <= 3) return kClassNames[tagClass];
    if (tagClass == 255) return kEocName;
    return std::to_string(tagClass);
}

std::string TagFormName(int32_t tagForm) {
    if (tagForm == 0 || tagForm == 1) return kFormNames[tagForm];
    return std::to_string(tagForm);
}

std::string UniversalTypeName(int32_t tagNumber) {
    if (tagNumber >= 1 && tagNumber <= 28) return kUniversalNames[tagNumber];
    return std::to_string(tagNumber);
}

// Only class 0 uses the universal names: tag 16 is SEQUENCE there, but "16" in class 2.
std::string TagNumberName(int32_t tagClass, int32_t tagNumber) {
    if (tagClass == 0) return UniversalTypeName(tagNumber);
    if (tagClass == 255) return kEocName;
    return std::to_string(tagNumber);
}

// The search starts at 1 because entry 0 is a null pointer, which must not be compared. RESERVED
// stands in several entries and gives the first, 11.
int32_t UniversalTagNumber(std::string_view typeName) {
    for (int32_t t = 1; t <= 28; ++t)
        if (typeName == kUniversalNames[t]) return t;
    return 0;
}

} // namespace Asn1Ber
