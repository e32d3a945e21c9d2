// Random BER, and real certificates, CMS messages, CRLs, OCSP and PKCS #12 files mutated,
// matched against the built-in type the first octet picks, with the BER inside contents (the
// extension values, the CMS content, the PKCS #12 bags, the OCSP response). Every list's
// table is checked and every element named (MatchCheck.h): nothing may crash, hang or grow
// worse than linearly with the input.
#include "BuiltinModules.h"
#include "MatchCheck.h"

#include <array>
#include <cstdint>

namespace {

// The first octet, modulo the count, picks one of them.
constexpr std::array<const char*, 8> Roots = {"Certificate",    "ContentInfo",  "CertificateList",
                                              "OCSPResponse",   "OCSPRequest",  "PFX",
                                              "PrivateKeyInfo", "TimeStampResp"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const Asn1Schema::Schema& s = Asn1Schema::BuiltinSchema();
    const int root = s.Find(Roots[data[0] % Roots.size()]);
    MatchCheck::Require(root >= 0);
    MatchCheck::CheckMatch(s, root, MatchCheck::Hex(data + 1, size - 1), size - 1);
    return 0;
}
