// The built-in modules: they link cleanly, their key types have the shapes the standards give
// them, and their object sets map identifiers to the right types.
#include "BuiltinModules.h"
#include "SchemaTestText.h"

#include <QtTest>

using namespace SchemaTest;
using Asn1Schema::BuiltinSchema;
using Asn1Schema::Schema;

namespace {

// The table of the open type reached from `type` by the component names in `path`, looking
// through references, tags, SET OF / SEQUENCE OF and OCTET STRING (CONTAINING ...).
int OpenTypeAt(const Schema& s, const char* type, const QList<QByteArray>& path) {
    // A name the schema does not hold gives a negative index, which the checks below turn into a
    // result of -1.
    int t = s.Find(type);
    for (const QByteArray& name : path) {
        if (t < 0) return -1;
        // Resolve comes first because a component's type may be a plain reference with no
        // components of its own. For `authSafe.content`, the type of authSafe has to be resolved
        // before content can be looked up in it.
        const Asn1Schema::TypeNode& n = s.Types[size_t(s.Resolve(t))];
        int next = -1;
        for (const Asn1Schema::Component& c : n.Components)
            if (c.Name == name.toStdString()) next = c.Type;
        // A name that is not among the components leaves -1 here. The check at the top of the loop
        // then returns, or, after the last name, the loop below is skipped and -1 comes back all
        // the same.
        t = next;
    }
    // From the named component the walk follows Target through whatever wraps the open type. For
    // `attrValues` that is the SET OF, for `extnValue` the OCTET STRING. The limit of 16 steps
    // ends the walk when types refer to each other in a circle.
    for (int guard = 0; t >= 0 && guard < 16; ++guard) {
        t = s.Resolve(t);
        const Asn1Schema::TypeNode& n = s.Types[size_t(t)];
        // The table index is returned as it stands, so an open type without a usable table can
        // also give a negative number. The caller has to check the sign before indexing Tables.
        if (n.Kind == Asn1Schema::TypeKind::OpenType) return n.TableIndex;
        t = n.Target;
    }
    return -1;
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in `_data` supplies the
// rows for the slot of the same name without that ending. A new slot must stay under `private
// slots` to be run.
class BuiltinModulesTest : public QObject {
    Q_OBJECT
private slots:
    void linksCleanly();
    void pduTypesExist();
    void shapes_data();
    void shapes();
    void tableRows_data();
    void tableRows();
};

void BuiltinModulesTest::linksCleanly() {
    const Schema& schema = BuiltinSchema();
    // The diagnostics are compared as text rather than counted, so a failure prints the messages
    // themselves.
    QCOMPARE(Diagnostics(schema), QByteArray());
    // Without this check an empty module list could pass the rest: zero modules would equal zero
    // texts, and the loop over the texts would have nothing to test.
    QVERIFY(!Asn1Schema::BuiltinModuleTexts().empty());
    // Comparing addresses shows that a second call returns the same object, so callers can keep a
    // reference and share one linked schema.
    QCOMPARE(&BuiltinSchema(), &schema);
    // One module a file, each file opening with the comment that names its standard.
    QCOMPARE(schema.Modules.size(), Asn1Schema::BuiltinModuleTexts().size());
    for (const Asn1Schema::ModuleText& m : Asn1Schema::BuiltinModuleTexts())
        QVERIFY2(m.Text.starts_with("-- "), m.FileName.c_str());
}

// Every PDU type the list offers exists, under the name given.
void BuiltinModulesTest::pduTypesExist() {
    const Schema& schema = BuiltinSchema();
    // The missing names are gathered into one string before the comparison, so a single failure
    // lists them all instead of stopping at the first.
    QByteArray missing;
    for (const std::string& name : Asn1Schema::BuiltinPduTypes())
        if (schema.Find(name) < 0) missing += QByteArray::fromStdString(name) + " ";
    QCOMPARE(missing, QByteArray());
    // The module name before the dot picks the type from that module. The expected text also shows
    // how Shape prints: named numbers are written out, while a component of a defined type such as
    // PDUs appears by name and is not expanded.
    QCOMPARE(Shape(schema, "Builtin-SNMP.Message"),
             QByteArray("SEQUENCE { version INTEGER { version-1(0), version-2c(1) },"
                        " community OCTET STRING, data PDUs }"));
}

// Each row pairs a type name with the one-level text Shape gives for it. Tags are always written
// with IMPLICIT or EXPLICIT, so the rows also pin down how each module's tagging was resolved, not
// just the tag numbers.
void BuiltinModulesTest::shapes_data() {
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("expected");
    // The type name doubles as the row's tag in the test output, so a type should be listed once
    // here.
    auto row = [](const char* type, const char* expected) {
        QTest::newRow(type) << QByteArray(type) << QByteArray(expected);
    };
    // `{@algorithm}` is the link that tableRows relies on: the value of the algorithm component
    // selects the row of KnownAlgorithms that gives the type of parameters.
    row("AlgorithmIdentifier", "SEQUENCE { algorithm OBJECT IDENTIFIER, parameters "
                               "ALGORITHM.&Params({KnownAlgorithms}{@algorithm}) OPTIONAL }");
    row("Certificate",
        "SEQUENCE { tbsCertificate TBSCertificate, signatureAlgorithm AlgorithmIdentifier,"
        " signatureValue BIT STRING }");
    row("TBSCertificate",
        "SEQUENCE { version [0] EXPLICIT Version DEFAULT v1, serialNumber CertificateSerialNumber,"
        " signature AlgorithmIdentifier, issuer Name, validity Validity, subject Name,"
        " subjectPublicKeyInfo SubjectPublicKeyInfo,"
        " issuerUniqueID [1] IMPLICIT UniqueIdentifier OPTIONAL,"
        " subjectUniqueID [2] IMPLICIT UniqueIdentifier OPTIONAL,"
        " extensions [3] EXPLICIT Extensions OPTIONAL }");
    row("Extension", "SEQUENCE { extnID OBJECT IDENTIFIER, critical BOOLEAN DEFAULT FALSE,"
                     " extnValue OCTET STRING (CONTAINING"
                     " EXTENSION.&ExtnType({KnownExtensions}{@extnID})) }");
    // directoryName is EXPLICIT among IMPLICIT neighbours because Name is a CHOICE. A CHOICE has
    // no tag of its own that could be replaced, so the context tag has to wrap it.
    row("GeneralName",
        "CHOICE { otherName [0] IMPLICIT AnotherName, rfc822Name [1] IMPLICIT IA5String,"
        " dNSName [2] IMPLICIT IA5String, x400Address [3] IMPLICIT ORAddress,"
        " directoryName [4] EXPLICIT Name, ediPartyName [5] IMPLICIT EDIPartyName,"
        " uniformResourceIdentifier [6] IMPLICIT IA5String, iPAddress [7] IMPLICIT OCTET STRING,"
        " registeredID [8] IMPLICIT OBJECT IDENTIFIER }");
    row("TBSCertList",
        "SEQUENCE { version Version OPTIONAL, signature AlgorithmIdentifier, issuer Name,"
        " thisUpdate Time, nextUpdate Time OPTIONAL,"
        " revokedCertificates SEQUENCE OF RevokedCertificate OPTIONAL,"
        " crlExtensions [0] EXPLICIT Extensions OPTIONAL }");
    row("ContentInfo", "SEQUENCE { contentType OBJECT IDENTIFIER,"
                       " content [0] EXPLICIT CONTENT-TYPE.&Type({ContentTypes}{@contentType})"
                       " OPTIONAL }");
    row("SignedData",
        "SEQUENCE { version CMSVersion, digestAlgorithms SET OF AlgorithmIdentifier,"
        " encapContentInfo EncapsulatedContentInfo,"
        " certificates [0] IMPLICIT CertificateSet OPTIONAL,"
        " crls [1] IMPLICIT RevocationInfoChoices OPTIONAL, signerInfos SET OF SignerInfo }");
    row("SignerInfo",
        "SEQUENCE { version CMSVersion, sid SignerIdentifier,"
        " digestAlgorithm AlgorithmIdentifier, signedAttrs [0] IMPLICIT SET OF Attribute OPTIONAL,"
        " signatureAlgorithm AlgorithmIdentifier, signature OCTET STRING,"
        " unsignedAttrs [1] IMPLICIT SET OF Attribute OPTIONAL }");
    // ktri carries no context tag and is told apart by its universal tag, so the numbering of the
    // other alternatives starts at 1.
    row("RecipientInfo",
        "CHOICE { ktri KeyTransRecipientInfo, kari [1] IMPLICIT KeyAgreeRecipientInfo,"
        " kekri [2] IMPLICIT KEKRecipientInfo, pwri [3] IMPLICIT PasswordRecipientInfo,"
        " ori [4] IMPLICIT OtherRecipientInfo }");
    row("TimeStampResp",
        "SEQUENCE { status PKIStatusInfo, timeStampToken TimeStampToken OPTIONAL }");
    row("TSTInfo", "SEQUENCE { version INTEGER { v1(1) }, policy TSAPolicyId,"
                   " messageImprint MessageImprint, serialNumber INTEGER,"
                   " genTime GeneralizedTime, accuracy Accuracy OPTIONAL,"
                   " ordering BOOLEAN DEFAULT FALSE, nonce INTEGER OPTIONAL,"
                   " tsa [0] EXPLICIT GeneralName OPTIONAL,"
                   " extensions [1] IMPLICIT Extensions OPTIONAL }");
    row("OCSPResponse", "SEQUENCE { responseStatus OCSPResponseStatus,"
                        " responseBytes [0] EXPLICIT ResponseBytes OPTIONAL }");
    row("CertStatus", "CHOICE { good [0] IMPLICIT NULL, revoked [1] IMPLICIT RevokedInfo,"
                      " unknown [2] IMPLICIT UnknownInfo }");
    row("PFX", "SEQUENCE { version INTEGER { v3(3) }, authSafe AuthSafeInfo,"
               " macData MacData OPTIONAL }");
    row("SafeBag", "SEQUENCE { bagId OBJECT IDENTIFIER,"
                   " bagValue [0] EXPLICIT BAG-TYPE.&Type({BagTypes}{@bagId}),"
                   " bagAttributes SET OF Attribute OPTIONAL }");
    row("CertificationRequestInfo",
        "SEQUENCE { version INTEGER { v1(0) }, subject Name, subjectPKInfo SubjectPublicKeyInfo,"
        " attributes [0] IMPLICIT SET OF Attribute }");
    // Several alternatives share the type PDU and differ only in their tags, so a wrong tag number
    // would name the wrong operation without any error in the contents.
    row("PDUs", "CHOICE { get-request [0] IMPLICIT PDU, get-next-request [1] IMPLICIT PDU,"
                " response [2] IMPLICIT PDU, set-request [3] IMPLICIT PDU,"
                " trap [4] IMPLICIT Trap-PDU, get-bulk-request [5] IMPLICIT BulkPDU,"
                " inform-request [6] IMPLICIT PDU, snmpV2-trap [7] IMPLICIT PDU,"
                " report [8] IMPLICIT PDU }");
    row("Counter64", "[APPLICATION 6] IMPLICIT INTEGER");
    // `not` is EXPLICIT since Filter is itself a CHOICE, whereas `and` and `or` tag a SET OF,
    // whose tag can be replaced. The closing `...` must survive linking, because it lets later
    // alternatives be taken as extensions.
    row("Filter", "CHOICE { and [0] IMPLICIT SET OF filter Filter,"
                  " or [1] IMPLICIT SET OF filter Filter, not [2] EXPLICIT Filter,"
                  " equalityMatch [3] IMPLICIT AttributeValueAssertion,"
                  " substrings [4] IMPLICIT SubstringFilter,"
                  " greaterOrEqual [5] IMPLICIT AttributeValueAssertion,"
                  " lessOrEqual [6] IMPLICIT AttributeValueAssertion,"
                  " present [7] IMPLICIT AttributeDescription,"
                  " approxMatch [8] IMPLICIT AttributeValueAssertion,"
                  " extensibleMatch [9] IMPLICIT MatchingRuleAssertion, ... }");
    row("Ticket", "[APPLICATION 1] EXPLICIT SEQUENCE { tkt-vno [0] EXPLICIT INTEGER,"
                  " realm [1] EXPLICIT Realm, sname [2] EXPLICIT PrincipalName,"
                  " enc-part [3] EXPLICIT EncryptedData }");
    row("AS-REQ", "[APPLICATION 10] EXPLICIT KDC-REQ");
    // The tags go from 1 to 3 with no 2 between them, so they have to come from the module text
    // and not from the position of the component.
    row("KRB-PRIV", "[APPLICATION 21] EXPLICIT SEQUENCE { pvno [0] EXPLICIT INTEGER,"
                    " msg-type [1] EXPLICIT INTEGER, enc-part [3] EXPLICIT EncryptedData }");
    row("CertTemplate",
        "SEQUENCE { version [0] IMPLICIT Version OPTIONAL,"
        " serialNumber [1] IMPLICIT INTEGER OPTIONAL,"
        " signingAlg [2] IMPLICIT AlgorithmIdentifier OPTIONAL, issuer [3] EXPLICIT Name OPTIONAL,"
        " validity [4] IMPLICIT OptionalValidity OPTIONAL, subject [5] EXPLICIT Name OPTIONAL,"
        " publicKey [6] IMPLICIT SubjectPublicKeyInfo OPTIONAL,"
        " issuerUID [7] IMPLICIT UniqueIdentifier OPTIONAL,"
        " subjectUID [8] IMPLICIT UniqueIdentifier OPTIONAL,"
        " extensions [9] IMPLICIT Extensions OPTIONAL }");
    row("ProofOfPossession",
        "CHOICE { raVerified [0] IMPLICIT NULL, signature [1] IMPLICIT POPOSigningKey,"
        " keyEncipherment [2] EXPLICIT POPOPrivKey, keyAgreement [3] EXPLICIT POPOPrivKey }");
    // Defaults are printed as the module writes them: by value name for sha1Identifier and
    // trailerFieldBC, as a plain number for the salt length.
    row("RSASSA-PSS-params",
        "SEQUENCE { hashAlgorithm [0] EXPLICIT AlgorithmIdentifier DEFAULT sha1Identifier,"
        " maskGenAlgorithm [1] EXPLICIT AlgorithmIdentifier DEFAULT mgf1SHA1,"
        " saltLength [2] EXPLICIT INTEGER DEFAULT 20,"
        " trailerField [3] EXPLICIT INTEGER { trailerFieldBC(1) } DEFAULT trailerFieldBC }");
    row("ECPrivateKey", "SEQUENCE { version INTEGER { ecPrivkeyVer1(1) },"
                        " privateKey OCTET STRING, parameters [0] EXPLICIT ECParameters OPTIONAL,"
                        " publicKey [1] EXPLICIT BIT STRING OPTIONAL }");
}

void BuiltinModulesTest::shapes() {
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, expected);
    QCOMPARE(Shape(BuiltinSchema(), type.constData()), expected);
}

void BuiltinModulesTest::tableRows_data() {
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("expected");
    // The row name is separate from the type here, because one type such as Extension is used with
    // many identifiers.
    auto row = [](const char* name, const char* type, const char* path, const char* id,
                  const char* expected) {
        QTest::newRow(name) << QByteArray(type) << QByteArray(path) << QByteArray(id)
                            << QByteArray(expected);
    };
    row("rsaEncryption takes NULL", "AlgorithmIdentifier", "parameters", "1.2.840.113549.1.1.1",
        "NULL");
    row("ecPublicKey takes the curve", "AlgorithmIdentifier", "parameters", "1.2.840.10045.2.1",
        "ECParameters");
    // `(absent)` means the table has a row for the identifier but the row gives no type. That
    // differs from `(no row)`, where the identifier is not in the table at all.
    row("ecdsa-with-SHA256 takes none", "AlgorithmIdentifier", "parameters", "1.2.840.10045.4.3.2",
        "(absent)");
    row("RSASSA-PSS", "AlgorithmIdentifier", "parameters", "1.2.840.113549.1.1.10",
        "RSASSA-PSS-params");
    row("basic constraints", "Extension", "extnValue", "2.5.29.19", "BasicConstraints");
    row("key usage", "Extension", "extnValue", "2.5.29.15", "KeyUsage");
    row("subject alternative name", "Extension", "extnValue", "2.5.29.17", "GeneralNames");
    row("authority key identifier", "Extension", "extnValue", "2.5.29.35",
        "AuthorityKeyIdentifier");
    row("CRL distribution points", "Extension", "extnValue", "2.5.29.31", "CRLDistributionPoints");
    row("authority information access", "Extension", "extnValue", "1.3.6.1.5.5.7.1.1",
        "AuthorityInfoAccessSyntax");
    row("CRL reason", "Extension", "extnValue", "2.5.29.21", "CRLReason");
    // An identifier the table lacks must be reported as such and not fall back to some other row's
    // type.
    row("unknown extension", "Extension", "extnValue", "2.5.29.99", "(no row)");
    row("country name", "AttributeTypeAndValue", "value", "2.5.4.6", "PrintableString");
    row("common name", "AttributeTypeAndValue", "value", "2.5.4.3", "DirectoryString");
    row("user notice", "PolicyQualifierInfo", "qualifier", "1.3.6.1.5.5.7.2.2", "UserNotice");
    row("signed data", "ContentInfo", "content", "1.2.840.113549.1.7.2", "SignedData");
    row("enveloped data", "ContentInfo", "content", "1.2.840.113549.1.7.3", "EnvelopedData");
    row("authenticated data", "ContentInfo", "content", "1.2.840.113549.1.9.16.1.2",
        "AuthenticatedData");
    row("time-stamp token content", "EncapsulatedContentInfo", "eContent",
        "1.2.840.113549.1.9.16.1.4", "TSTInfo");
    // attrValues is a set of values, so the open type is found one Target further in than the
    // component itself.
    row("message digest", "Attribute", "attrValues", "1.2.840.113549.1.9.4", "OCTET STRING");
    row("signing time", "Attribute", "attrValues", "1.2.840.113549.1.9.5", "Time");
    row("extension request", "Attribute", "attrValues", "1.2.840.113549.1.9.14", "Extensions");
    row("basic OCSP response", "ResponseBytes", "response", "1.3.6.1.5.5.7.48.1.1",
        "BasicOCSPResponse");
    row("OCSP nonce", "Extension", "extnValue", "1.3.6.1.5.5.7.48.1.2", "OCTET STRING");
    row("key bag", "SafeBag", "bagValue", "1.2.840.113549.1.12.10.1.1", "PrivateKeyInfo");
    row("shrouded key bag", "SafeBag", "bagValue", "1.2.840.113549.1.12.10.1.2",
        "EncryptedPrivateKeyInfo");
    row("X.509 certificate in a bag", "CertBag", "certValue", "1.2.840.113549.1.9.22.1",
        "OCTET STRING (CONTAINING Certificate)");
    // The path has two steps: authSafe is looked up in PFX, then content in the type of authSafe.
    // The row's type is itself an OCTET STRING with a type inside, and Describe prints both
    // levels.
    row("PFX data holds the authenticated safe", "PFX", "authSafe.content", "1.2.840.113549.1.7.1",
        "OCTET STRING (CONTAINING AuthenticatedSafe)");
    row("RSA private key", "OneAsymmetricKey", "privateKey", "1.2.840.113549.1.1.1",
        "RSAPrivateKey");
    row("EC private key", "OneAsymmetricKey", "privateKey", "1.2.840.10045.2.1", "ECPrivateKey");
    row("RSA public key", "SubjectPublicKeyInfo", "subjectPublicKey", "1.2.840.113549.1.1.1",
        "RSAPublicKey");
    row("user principal name", "AnotherName", "value", "1.3.6.1.4.1.311.20.2.3", "UTF8String");
    // The module name is needed because AttributeTypeAndValue is defined more than once. The
    // unqualified name in the country name row leads to a different table, with other identifiers.
    row("CRMF registration token", "Builtin-CRMF.AttributeTypeAndValue", "value",
        "1.3.6.1.5.5.7.5.1.1", "UTF8String");
    row("CRMF old certificate id", "Builtin-CRMF.AttributeTypeAndValue", "value",
        "1.3.6.1.5.5.7.5.1.5", "CertId");
    // The same identifier has a row for the algorithm parameters and for the private key, but none
    // for the public key. The key bits are a raw curve point and not BER, so no type may be
    // offered for them.
    row("EC public key is a raw point", "SubjectPublicKeyInfo", "subjectPublicKey",
        "1.2.840.10045.2.1", "(no row)");
}

void BuiltinModulesTest::tableRows() {
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, expected);
    const Schema& schema = BuiltinSchema();
    // Splitting on dots turns `authSafe.content` into two lookups, and a path without a dot into
    // one.
    const int table = OpenTypeAt(schema, type.constData(), path.split('.'));
    // This has to come before the table is indexed: -1 cast to size_t would be an enormous index.
    // QVERIFY2 leaves the function when it fails, so the loop is not reached.
    QVERIFY2(table >= 0, "no open type with a table there");
    // This text remains when the loop finds no row for the identifier, which is what the rows
    // expecting `(no row)` depend on.
    QByteArray found = "(no row)";
    for (const Asn1Schema::TableRow& r : schema.Tables[size_t(table)].Rows) {
        if (r.Id != id.toStdString()) continue;
        // A negative type marks a row that names no type and must not be passed on to Describe as
        // an index.
        found = r.Type < 0 ? QByteArray("(absent)")
                           : QByteArray::fromStdString(Asn1Schema::Describe(schema, r.Type));
        break; // the first row for an identifier is the one a value is matched with
    }
    QCOMPARE(found, expected);
}

// The guiless main runs the tests under a core application, without a display. The moc output is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(BuiltinModulesTest)
#include "BuiltinModules_test.moc"
