#include "ResultNames.h"

#include "ResultElement.h"

#include <string_view>

namespace ResultNames {

namespace {

bool IsObjectId(pugi::xml_node element) {
    return std::string_view(element.name()) == "UNIVERSAL_PRIMITIVE_OBJECT_ID";
}

// The content digits of an element whose content is all there; empty otherwise.
std::string_view WholeContent(pugi::xml_node element) {
    if (!IsObjectId(element) || !ResultElement::FirstChildIsText(element)) return {};
    const std::string_view digits = ResultElement::GetValueText(element);
    const int64_t datlen = ResultElement::GetDataLength64(element);
    if (datlen <= 0 || digits.size() != 2 * static_cast<uint64_t>(datlen)) return {};
    return digits;
}

} // namespace

bool ObjectIdName(pugi::xml_node element, Asn1Ber::OidName& name) {
    const std::string_view digits = WholeContent(element);
    return !digits.empty() && Asn1Ber::LookupObjectIdName(digits, name);
}

std::string ObjectIdInfo(pugi::xml_node element) {
    Asn1Ber::OidName name;
    std::string dotted;
    if (!ObjectIdName(element, name) || !Asn1Ber::ObjectIdDotted(WholeContent(element), dotted))
        return {};
    return "\nName: " + name.LongName + "\nShort name: " + name.ShortName +
           "\nDotted form: " + dotted;
}

} // namespace ResultNames
