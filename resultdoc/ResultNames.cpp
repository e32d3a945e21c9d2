#include "ResultNames.h"

#include <string_view>

namespace ResultNames {

namespace {

bool IsObjectId(pugi::xml_node element) {
    return std::string_view(element.name()) == "UNIVERSAL_PRIMITIVE_OBJECT_ID";
}

// The content digits of an element whose content is all there; empty otherwise.
std::string_view WholeContent(std::string_view digits, int64_t datlen) {
    if (datlen <= 0 || digits.size() != 2 * static_cast<uint64_t>(datlen)) return {};
    return digits;
}

std::string_view WholeContent(const TElementRecord& record) {
    if (!IsObjectId(record.Element()) || !record.FirstChildIsText()) return {};
    return WholeContent(record.ValueText(), record.DataLength());
}

} // namespace

bool ObjectIdName(const TElementRecord& record, Asn1Ber::OidName& name) {
    const std::string_view digits = WholeContent(record);
    return !digits.empty() && Asn1Ber::LookupObjectIdName(digits, name);
}

// An element without a row (a search of the whole document) reads its content and
// datlen alone.
bool ObjectIdName(pugi::xml_node element, Asn1Ber::OidName& name) {
    const pugi::xml_node first = element.first_child();
    if (!IsObjectId(element) || !ElementRecord::IsTextNode(first)) return false;
    const std::string_view digits =
        WholeContent(first.value(), ElementRecord::DataLengthOf(element));
    return !digits.empty() && Asn1Ber::LookupObjectIdName(digits, name);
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
