// OidNames: names of object identifiers, looked up by their dotted form. The engine declares
// the table and holds the one the program installed; tables live in folders of their own, so
// the engine stays free of any registry and another table can be added later.
#pragma once

#include <string>
#include <string_view>

namespace Asn1Ber {

struct OidName {
    std::string LongName;  // e.g. "commonName"
    std::string ShortName; // e.g. "CN"; may equal LongName
};

class OidNames {
public:
    virtual ~OidNames() = default;
    // The name of the identifier "2.5.4.3"; false, and name untouched, when it is unknown.
    virtual bool Lookup(std::string_view dotted, OidName& name) const = 0;
};

// The table in use, or nullptr when none is installed (then no identifier has a name). The
// program installs one at start-up; the table must outlive every use.
const OidNames* InstalledOidNames();
void InstallOidNames(const OidNames* table);

// The dotted form ("2.5.4.3") of OBJECT IDENTIFIER content given as hex digits; false and ""
// for content that is not a well-formed identifier.
bool ObjectIdDotted(std::string_view hexData, std::string& dotted);

// Looks up the content's name in the installed table; false when there is no table, the
// content is malformed or the identifier is unknown.
bool LookupObjectIdName(std::string_view hexData, OidName& name);

} // namespace Asn1Ber
