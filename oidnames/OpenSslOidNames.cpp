#include "OpenSslOidNames.h"

#include <openssl/objects.h>

#include <memory>
#include <string>

namespace Asn1Ber {

namespace {

struct ObjectFree {
    void operator()(ASN1_OBJECT* object) const { ASN1_OBJECT_free(object); }
};

// Digits and single points between them, starting and ending with a digit: the only texts
// handed to OpenSSL, which would otherwise also read names ("commonName") and mistake them
// for identifiers.
bool IsDotted(std::string_view text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    char previous = '.';
    for (char c : text) {
        if (c == '.' && previous == '.') return false;
        if (c != '.' && (c < '0' || c > '9')) return false;
        previous = c;
    }
    return true;
}

} // namespace

bool OpenSslOidNames::Lookup(std::string_view dotted, OidName& name) const {
    if (!IsDotted(dotted)) return false;
    const std::string text(dotted); // OpenSSL wants a terminated text
    const std::unique_ptr<ASN1_OBJECT, ObjectFree> object(OBJ_txt2obj(text.c_str(), 1));
    if (!object) return false;
    const int nid = OBJ_obj2nid(object.get());
    if (nid == NID_undef) return false;
    const char* longName = OBJ_nid2ln(nid);
    const char* shortName = OBJ_nid2sn(nid);
    if (!longName) longName = shortName;
    if (!shortName) shortName = longName;
    if (!longName) return false;
    name.LongName = longName;
    name.ShortName = shortName;
    return true;
}

void InstallOpenSslOidNames() {
    static const OpenSslOidNames table;
    InstallOidNames(&table);
}

} // namespace Asn1Ber
