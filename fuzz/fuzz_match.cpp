// Random BER matched against a small certificate-like module: tags of both kinds, a CHOICE, a
// SET OF, an open type, DEFAULT and OPTIONAL components, an extension marker, named values and
// a recursive type, BER inside OCTET and BIT STRINGs by CONTAINING and by an open type. Every entry
// of the table must point where it may: a parent before the element, component names inside their
// types; paths, type names and value names are built (MatchCheck.h). Nothing may crash, hang or
// recurse on the input's depth.
#include "MatchCheck.h"
#include "Matcher.h"
#include "ModuleSet.h"

#include <cstdint>
#include <string>

namespace {

constexpr const char* Module = R"(M DEFINITIONS EXPLICIT TAGS ::= BEGIN
ALG ::= TYPE-IDENTIFIER
Cert ::= SEQUENCE { tbs Tbs, alg Alg, sig BIT STRING (CONTAINING Tree) }
Tbs ::= SEQUENCE {
  version [0] Version DEFAULT v1,
  serial INTEGER,
  issuer Name,
  flags [1] IMPLICIT KeyUsage OPTIONAL,
  kind ENUMERATED { a(0), b(1), ... },
  extra SET { x [2] INTEGER, y BOOLEAN OPTIONAL },
  tree Tree OPTIONAL,
  ext [6] SEQUENCE { id ALG.&id({Algs}), value OCTET STRING (CONTAINING ALG.&Type({Algs}{@id})) } OPTIONAL,
  ...,
  later [3] UTF8String OPTIONAL }
Version ::= INTEGER { v1(0), v2(1), v3(2) }
KeyUsage ::= BIT STRING { digitalSignature(0), keyCertSign(5) }
Name ::= CHOICE { rdnSequence SEQUENCE OF RDN, other [4] ANY }
RDN ::= SET OF SEQUENCE { type OBJECT IDENTIFIER, value ANY }
Alg ::= SEQUENCE { algorithm ALG.&id({Algs}), parameters ALG.&Type({Algs}{@algorithm}) OPTIONAL }
Algs ALG ::= { { NULL IDENTIFIED BY { 1 2 3 } } | { Tree IDENTIFIED BY { 1 2 4 } } }
Tree ::= SEQUENCE { value INTEGER, children [5] IMPLICIT SEQUENCE OF Tree OPTIONAL }
END
)";

const Asn1Schema::Schema& Linked() {
    static const Asn1Schema::Schema schema = [] {
        Asn1Schema::ModuleSet set;
        set.Add("m.asn", Module);
        return std::move(set).Link();
    }();
    return schema;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Asn1Schema::Schema& s = Linked();
    MatchCheck::Require(!s.HasErrors());
    MatchCheck::CheckMatch(s, s.Find("Cert"), MatchCheck::Hex(data, size), size);
    return 0;
}
