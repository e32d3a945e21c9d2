// A small table of object identifier names for tests, so that what shows names can be tested
// without OpenSSL's table; and a guard that installs a table for the life of a scope.
#pragma once

#include "OidNames.h"

#include <map>
#include <string>

class TFakeOidNames final : public Asn1Ber::OidNames {
public:
    // commonName, sha256WithRSAEncryption, subjectKeyIdentifier and an identifier whose
    // long and short names are the same.
    TFakeOidNames()
        : Names{{"2.5.4.3", {"commonName", "CN"}},
                {"1.2.840.113549.1.1.11", {"sha256WithRSAEncryption", "RSA-SHA256"}},
                {"2.5.29.14", {"X509v3 Subject Key Identifier", "subjectKeyIdentifier"}},
                {"1.2.3", {"sameName", "sameName"}}} {}

    bool Lookup(std::string_view dotted, Asn1Ber::OidName& name) const override {
        ++Lookups;
        const auto it = Names.find(std::string(dotted));
        if (it == Names.end()) return false;
        name = it->second;
        return true;
    }

    std::map<std::string, Asn1Ber::OidName> Names;
    mutable long Lookups = 0;
};

// Installs a table (or none) and puts back the one installed before when the scope ends.
class TInstalledOidNames {
public:
    explicit TInstalledOidNames(const Asn1Ber::OidNames* table)
        : Before(Asn1Ber::InstalledOidNames()) {
        Asn1Ber::InstallOidNames(table);
    }
    ~TInstalledOidNames() { Asn1Ber::InstallOidNames(Before); }
    TInstalledOidNames(const TInstalledOidNames&) = delete;
    TInstalledOidNames& operator=(const TInstalledOidNames&) = delete;

private:
    const Asn1Ber::OidNames* Before;
};
