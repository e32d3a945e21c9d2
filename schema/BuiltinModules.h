// The modules shipped with the library: X.509 certificates and CRLs, CMS, keys, requests,
// PKCS #12, OCSP, time stamps and more, written as .asn files under modules/ and compiled in.
//
// Usage:
//     const Asn1Schema::Schema& schema = Asn1Schema::BuiltinSchema();
//     const int cert = schema.Find("Certificate");
#pragma once

#include "SchemaTypes.h"

#include <string>
#include <vector>

namespace Asn1Schema {

struct ModuleText {
    std::string FileName; // "pkix.asn"
    std::string Text;
};

// The built-in module texts, the most used families first (X.509 before CMS before the rest):
// a bare type name defined in several modules is found in the first of them.
const std::vector<ModuleText>& BuiltinModuleTexts();

// The types a whole PDU of a built-in family usually is, the most common first, each by a name
// BuiltinSchema().Find accepts ("Certificate", "Builtin-SNMP.Message"). Types that other types
// also use (a certificate inside signed data) are among them, so the list is not
// Schema::Unreferenced().
const std::vector<std::string>& BuiltinPduTypes();

// All built-in modules parsed and linked together once, on first use (safe from any thread).
// Its diagnostics are kept in the schema, never printed.
const Schema& BuiltinSchema();

} // namespace Asn1Schema
