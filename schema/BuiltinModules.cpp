/*
 * Supplies the compiled-in ASN.1 modules as texts, as one linked schema and as a list of names for
 * whole PDUs. Each accessor holds its result in a function-local static, built on the first call
 * and returned by const reference afterwards. BuiltinSchema feeds the joined texts to a ModuleSet
 * in their table order, so asking for the schema builds the texts too.
 */
#include "BuiltinModules.h"

#include "ModuleSet.h"
#include "modules/BuiltinPieces.h"

#include <utility>

namespace Asn1Schema {

const std::vector<ModuleText>& BuiltinModuleTexts() {
    static const std::vector<ModuleText> texts = [] {
        std::vector<ModuleText> out;
        for (size_t i = 0; i < Builtin::PieceCount; ++i) {
            const Builtin::Piece& piece = Builtin::Pieces[i];
            // A text may be split into several pieces, which must stand next to each other in the
            // table: pieces of files a, a, b give two entries, while a, b, a would give three.
            if (out.empty() || out.back().FileName != piece.File)
                out.push_back({piece.File, std::string()});
            out.back().Text += piece.Text;
        }
        return out;
    }();
    return texts;
}

const std::vector<std::string>& BuiltinPduTypes() {
    static const std::vector<std::string> names = {
        // certificates, revocation lists, requests and signed or enveloped messages
        "Certificate", "CertificateList", "CertificationRequest", "ContentInfo", "PFX",
        "AttributeCertificate",
        // keys and their parameters
        "PrivateKeyInfo", "EncryptedPrivateKeyInfo", "RSAPrivateKey", "RSAPublicKey",
        "ECPrivateKey", "SubjectPublicKeyInfo", "ECParameters", "DHParameter", "DomainParameters",
        "Dss-Parms", "ECDSA-Sig-Value",
        // status and time-stamp services, certificate management
        "OCSPRequest", "OCSPResponse", "BasicOCSPResponse", "TimeStampReq", "TimeStampResp",
        "TSTInfo", "PKIMessage", "CertReqMessages",
        // network protocols
        "Builtin-SNMP.Message", "LDAPMessage", "AS-REQ", "AS-REP", "TGS-REQ", "TGS-REP", "AP-REQ",
        "AP-REP", "KRB-SAFE", "KRB-PRIV", "KRB-CRED", "KRB-ERROR"};
    return names;
}

const Schema& BuiltinSchema() {
    static const Schema schema = [] {
        ModuleSet set;
        for (const ModuleText& m : BuiltinModuleTexts())
            set.Add(m.FileName, m.Text);
        return std::move(set).Link();
    }();
    return schema;
}

} // namespace Asn1Schema
