// Random BER matched against a small certificate-like module: tags of both kinds, a CHOICE, a
// SET OF, an open type, DEFAULT and OPTIONAL components, an extension marker, named values and
// a recursive type, BER inside OCTET and BIT STRINGs by CONTAINING and by an open type. Every entry
// of the table must point where it may: a parent before the element, component names inside their
// types; paths and value names are built for the first elements. Nothing may crash, hang or recurse
// on the input's depth.
#include "Matcher.h"
#include "ModuleSet.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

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

void CheckRef(const Asn1Schema::Schema& s, Asn1Schema::ComponentRef ref) {
    Require(ref.Owner >= 0 && size_t(ref.Owner) < s.Types.size());
    Require(ref.Index >= 0 && size_t(ref.Index) < s.Types[size_t(ref.Owner)].Components.size());
}

// Every entry of one list's table; paths of its first elements.
void CheckTable(const Asn1Schema::Schema& s, const std::vector<Asn1Ber::OutputList>& list,
                const Asn1Schema::FullMatch& full, int inner) {
    const Asn1Schema::MatchResult& m = inner < 0 ? full.Outer : full.Inner[size_t(inner)].Match;
    Require(m.Elements.size() == list.size());
    for (size_t i = 0; i < m.Elements.size(); ++i) {
        const Asn1Schema::ElementMatch& e = m.Elements[i];
        Require(e.Parent < int64_t(i));
        Require(e.Type >= -1 && e.Type < int(s.Types.size()));
        Require((e.Status == Asn1Schema::MatchStatus::None) == list[i].IsEndOfContents());
        if (e.Field.Valid()) CheckRef(s, e.Field);
        Require(e.AltFirst + e.AltCount <= m.Alternatives.size());
        Require(e.MissingFirst + e.MissingCount <= m.Missing.size());
        Require(e.DefaultsFirst + e.DefaultsCount <= m.Defaults.size());
        if (i < 64) {
            Asn1Schema::FullPath(s, full, inner, i);
            Asn1Schema::TypeName(s, e.Type);
        }
        Asn1Schema::ValueNames(s, e, list[i]);
    }
    for (const Asn1Schema::ComponentRef& r : m.Alternatives)
        CheckRef(s, r);
    for (const Asn1Schema::ComponentRef& r : m.Missing)
        CheckRef(s, r);
    for (const Asn1Schema::ComponentRef& r : m.Defaults)
        CheckRef(s, r);
    Require(m.MatchedCount + m.UnexpectedCount <= int64_t(m.Elements.size()));
    for (const Asn1Schema::ContentHolder& h : m.Holders)
        Require(h.Element >= 0 && size_t(h.Element) < list.size() && h.Type >= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 * size);
    for (size_t i = 0; i < size; ++i)
        hex.append({Digits[data[i] >> 4], Digits[data[i] & 15]});
    const Asn1Schema::Schema& s = Linked();
    Require(!s.HasErrors());
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(hex);
    const Asn1Schema::FullMatch full =
        Asn1Schema::MatchWithContents(s, s.Find("Cert"), scan.List, scan.Statistics);
    for (size_t k = 0; k < full.Inner.size(); ++k) {
        const Asn1Schema::InnerMatch& inner = full.Inner[k];
        Require(inner.Outer < int(k) && inner.Base > 0 && inner.Base < int64_t(size));
        CheckTable(s, inner.List, full, int(k));
    }
    CheckTable(s, scan.List, full, -1);
    return 0;
}
