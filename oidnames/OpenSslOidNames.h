// OpenSslOidNames: the names of object identifiers from OpenSSL's object table (libcrypto),
// which names the identifiers of X.500 attributes, algorithms, certificate extensions, CMS
// and PKCS. Only the table is used: the identifier is given in its dotted form, and OpenSSL
// answers its long and short name.
#pragma once

#include "OidNames.h"

namespace Asn1Ber {

class OpenSslOidNames final : public OidNames {
public:
    // True with the name when OpenSSL's table knows the identifier ("2.5.4.3": commonName,
    // CN). False for an unknown identifier and for a text that is not a dotted identifier
    // (digits and points only). Safe to call from several threads at once.
    bool Lookup(std::string_view dotted, OidName& name) const override;
};

// Installs one table of OpenSSL's names for the whole program (InstallOidNames); the program
// calls it once at start-up. Calling it again changes nothing.
void InstallOpenSslOidNames();

} // namespace Asn1Ber
