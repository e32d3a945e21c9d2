// ResultNames: the names of the object identifiers in a result document, from the table the
// program installed (Asn1Ber::InstalledOidNames). The document itself carries no names; they
// are looked up when a cell, the information pane or a search asks, so loading costs nothing
// more, and a document shows no names when no table is installed.
#pragma once

#include "ElementRecord.h"
#include "OidNames.h"

#include <pugixml.hpp>

#include <string>

namespace ResultNames {

// True when the element is a UNIVERSAL_PRIMITIVE_OBJECT_ID whose content holds all of its
// datlen octets as a well-formed identifier that the installed table knows. An element whose
// content the input cut gets no name: its octets may name another identifier.
bool ObjectIdName(const TElementRecord& record, Asn1Ber::OidName& name);
bool ObjectIdName(pugi::xml_node element, Asn1Ber::OidName& name);

// The lines the information pane adds below an object identifier's description when it has
// a name: "Name: commonName", "Short name: CN" and "Dotted form: 2.5.4.3", each after a line
// break. Empty for any other element.
std::string ObjectIdInfo(const TElementRecord& record);
std::string ObjectIdInfo(pugi::xml_node element);

} // namespace ResultNames
