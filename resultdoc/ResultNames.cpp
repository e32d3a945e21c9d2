#include "ResultNames.h"

#include <string_view>

namespace ResultNames {

namespace {

bool IsObjectId(const TElementRecord& record) {
    return std::string_view(record.Element().name()) == "UNIVERSAL_PRIMITIVE_OBJECT_ID";
}

// The content digits of an element whose content is all there; empty otherwise.
std::string_view WholeContent(const TElementRecord& record) {
    if (!IsObjectId(record) || !record.FirstChildIsText()) return {};
    const std::string_view digits = record.ValueText();
    const int64_t datlen = record.DataLength();
    if (datlen <= 0 || digits.size() != 2 * static_cast<uint64_t>(datlen)) return {};
    return digits;
}

} // namespace

bool ObjectIdName(const TElementRecord& record, Asn1Ber::OidName& name) {
    const std::string_view digits = WholeContent(record);
    return !digits.empty() && Asn1Ber::LookupObjectIdName(digits, name);
}

bool ObjectIdName(pugi::xml_node element, Asn1Ber::OidName& name) {
    return ObjectIdName(TElementRecord::Read(element), name);
}

std::string ObjectIdInfo(const TElementRecord& record) {
    Asn1Ber::OidName name;
    std::string dotted;
    if (!ObjectIdName(record, name) || !Asn1Ber::ObjectIdDotted(WholeContent(record), dotted))
        return {};
    return "\nName: " + name.LongName + "\nShort name: " + name.ShortName +
           "\nDotted form: " + dotted;
}

std::string ObjectIdInfo(pugi::xml_node element) {
    return ObjectIdInfo(TElementRecord::Read(element));
}

} // namespace ResultNames
