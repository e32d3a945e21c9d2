// asn1ber schema check: module files in, their diagnostics and types out, and the exit codes.
#include "ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

const QByteArray Record = "Demo { 1 2 3 } DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                          "  Record ::= SEQUENCE { id INTEGER, kind Kind, note Note OPTIONAL }\n"
                          "  Kind ::= ENUMERATED { a, b }\n"
                          "END\n";
// `Kind` comes from the `Demo` module in `Record`, so the two texts have to be passed to the tool
// together for the import to resolve.
const QByteArray Uses = "Uses DEFINITIONS ::= BEGIN\n"
                        "IMPORTS Kind FROM Demo;\n"
                        "  Pair ::= SET OF Kind\n"
                        "END\n";
// No file of the test supplies `Builtin-X509`; the import has to be met by the tool itself.
const QByteArray Chain = "Chain DEFINITIONS ::= BEGIN\n"
                         "IMPORTS Certificate FROM Builtin-X509;\n"
                         "  Chain ::= SEQUENCE OF Certificate\n"
                         "END\n";
const QByteArray Broken = "Broken DEFINITIONS ::= BEGIN\n"
                          "  T ::= SEQUENCE { a INTEGER OPTIONAL OPTIONAL }\n"
                          "  U ::= CHOICE { b BOOLEAN }\n"
                          "END\n";

// One line per element the JSON gives a path: `path typeName`, then ` =` and its value names
// (joined by ','), and for an OBJECT IDENTIFIER (of any type name) its dotted reading. A walk with
// a stack, as the BER inside contents nests the objects.
QStringList PathLines(const QByteArray& json) {
    QStringList lines;
    // Text that does not parse as a JSON object leaves an undefined value here. The walk then ends
    // with an empty list, and a caller sees its paths as not found.
    QList<QJsonValue> pending{QJsonDocument::fromJson(json).object().value("elements")};
    while (!pending.isEmpty()) {
        // Taking from the end means later siblings come out before earlier ones, so the lines are
        // not in document order. Callers may test for membership but not compare the list as a
        // sequence.
        const QJsonValue v = pending.takeLast();
        if (v.isArray()) {
            for (const QJsonValue item : v.toArray())
                pending.append(item);
            continue;
        }
        const QJsonObject o = v.toObject();
        // An element without a path adds no line, but there is no `continue`: whatever is nested
        // in it is still visited below.
        if (o.contains("path")) {
            QString line = o["path"].toString() + " " + o["typeName"].toString();
            const QJsonValue names = o["valueName"];
            // `valueName` is either one string, as in `Version =v2`, or an array of names to join.
            // When the key is absent both tests fail and the line ends with the type name.
            if (names.isString()) line += " =" + names.toString();
            if (names.isArray()) {
                QStringList all;
                for (const QJsonValue name : names.toArray())
                    all << name.toString();
                line += " =" + all.join(',');
            }
            // The tag is tested, not the type name, since an identifier may be shown as
            // `ContentType` or `TSAPolicyId`. One that carries a tag of another class gets no
            // reading here.
            if (o["class"] == "UNIVERSAL" && o["tagNumber"] == 6)
                line += " " + o["reading"].toString();
            lines << line;
        }
        // An element can have both keys, so each is tried. The array is pushed whole and split
        // into its items when it is taken off the stack.
        for (const char* inside : {"children", "encapsulated"})
            if (o[inside].isArray()) pending.append(o[inside]);
    }
    return lines;
}

} // namespace

// Runs the tool as a user would and compares exit codes and text, or JSON turned into lines by
// `PathLines`. Each `_data` slot supplies the rows for the slot of the same name, which runs once
// per row.
class Asn1berSchemaTest : public QObject {
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void types_data();
    void types();
    void pickedTypes_data();
    void pickedTypes();
    void unreadableModules_data();
    void unreadableModules();
};

// `out` is the whole of standard output: diagnostics first, then each module with its types in the
// order they are defined. A warning leaves the exit code at 0, while a parse error makes it 1.
void Asn1berSchemaTest::check_data() {
    QTest::addColumn<QList<QByteArray>>("modules");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QByteArray>("out");
    // Files are named m0.asn, m1.asn, ... in the order given.
    QTest::newRow("a module with a warning") << QList<QByteArray>{Record} << 0
                                             << QByteArray("m0.asn:2:53: warning: 'Note' is not "
                                                           "defined\n"
                                                           "Demo (m0.asn): 2 types\n"
                                                           "  Record  SEQUENCE\n"
                                                           "  Kind  ENUMERATED\n");
    // The importing module comes first, so the import has to resolve against a file given later.
    // The warning names m1.asn, as `Record` is now the second file, but its position stays 2:53.
    QTest::newRow("an import from another file")
        << QList<QByteArray>{Uses, Record} << 0
        << QByteArray("m1.asn:2:53: warning: 'Note' is not defined\n"
                      "Uses (m0.asn): 1 type\n"
                      "  Pair  SET OF\n"
                      "Demo (m1.asn): 2 types\n"
                      "  Record  SEQUENCE\n"
                      "  Kind  ENUMERATED\n");
    QTest::newRow("an import from a built-in module") << QList<QByteArray>{Chain} << 0
                                                      << QByteArray("Chain (m0.asn): 1 type\n"
                                                                    "  Chain  SEQUENCE OF\n");
    // `T` is dropped and not counted, which leaves `1 type`. The message has no `warning:` label,
    // and the exit code is 1 although `U` is still listed.
    QTest::newRow("an error keeps the rest")
        << QList<QByteArray>{Broken} << 1
        << QByteArray("m0.asn:2:39: expected '}' after component list, found 'OPTIONAL'\n"
                      "Broken (m0.asn): 1 type\n"
                      "  U  CHOICE\n");
}

void Asn1berSchemaTest::check() {
    QFETCH(QList<QByteArray>, modules);
    QFETCH(int, exit);
    QFETCH(QByteArray, out);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The tool prints file names as they were given. Working inside the temporary directory allows
    // short relative names, so the expected text does not depend on where that directory is.
    QDir::setCurrent(dir.path());
    QStringList args{"schema", "check"};
    for (qsizetype i = 0; i < modules.size(); ++i) {
        const QString name = QString("m%1.asn").arg(i);
        // The file object is local to the loop body, so its destructor flushes and closes the file
        // before the tool is run.
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(modules[i]);
        args << name;
    }
    const Run r = Asn1ber(args);
    QCOMPARE(r.Out, out);
    QCOMPARE(r.Exit, exit);
    // Diagnostics about the content of a module belong to standard output, so standard error has
    // to be empty even in the row that exits with 1.
    QCOMPARE(r.Err, QByteArray());
}

// A module path that holds no module text is refused with its reason, also one that never
// ends: a device is read only up to the cap.
void Asn1berSchemaTest::unreadableModules_data() {
    // The rows rely on a Unix-like system: `/dev/zero` has to exist, and the reason for the
    // missing file is the system's own error text.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("missing") << "/no/such.asn"
                             << QByteArray("asn1ber: cannot read /no/such.asn: No such file or "
                                           "directory\n");
    QTest::newRow("folder") << "/" << QByteArray("asn1ber: cannot read /: it is a folder\n");
    QTest::newRow("endless device")
        << "/dev/zero" << QByteArray("asn1ber: /dev/zero is larger than 64 MB, not a module\n");
}

// Both commands that load modules have to refuse the path with the same message and exit code 2,
// which sets an unreadable file apart from the 1 of a module with errors.
void Asn1berSchemaTest::unreadableModules() {
    QFETCH(QString, path);
    QFETCH(QByteArray, err);
    const Run check = Asn1ber({"schema", "check", path});
    QCOMPARE(check.Err, err);
    QCOMPARE(check.Exit, 2);
    QCOMPARE(check.Out, QByteArray());
    // The input is well formed, a SEQUENCE of 3 octets holding INTEGER 5, so the failure can only
    // come from the module path.
    const Run types = Asn1ber({"schema", "types", "--schema-module", path, "--from", "hex"},
                              QByteArray("3003020105"));
    QCOMPARE(types.Err, err);
    QCOMPARE(types.Exit, 2);
}

// An empty `input` goes with a row that names its file in `args`; the other rows pass hex text as
// the input.
void Asn1berSchemaTest::types_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("a certificate")
        << QStringList{"schema", "types", SAMPLES_DIR "/certificate.pem"} << QByteArray()
        << QByteArray("100.0%  Builtin-X509.Certificate  (56 of 56 elements matched, 0 "
                      "unexpected, 0 missing)");
    // Record { id 5, kind b } under automatic tags: [0] 5, [1] 1.
    QTest::newRow("a type of the user's module")
        << QStringList{"schema", "types", "--schema-module", "m.asn", "--from", "hex"}
        << QByteArray("30 06 80 01 05 81 01 01")
        << QByteArray("100.0%  Demo.Record  (3 of 3 elements matched, 0 unexpected, 0 missing)");
    // A lone BOOLEAN matches no known type. That is an answer and not a failure: the message is on
    // standard output and the exit code is still 0.
    QTest::newRow("nothing fits") << QStringList{"schema", "types", "--from", "hex"}
                                  << QByteArray("01 01 FF")
                                  << QByteArray("no type fits the first element");
}

void Asn1berSchemaTest::types() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, firstLine);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir::setCurrent(dir.path());
    QFile f("m.asn");
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The module is written for every row, though just the row that passes `--schema-module m.asn`
    // reads it.
    f.write(Record);
    // `f` stays in scope while the tool runs, so it has to be closed here or the text could still
    // sit in its buffer.
    f.close();
    const Run r = Asn1ber(args, input);
    QCOMPARE(r.Exit, 0);
    // Only the best match is compared, so other candidates may appear below it without breaking
    // the test.
    QCOMPARE(r.Out.split('\n').first(), firstLine);
    QCOMPARE(r.Err, QByteArray());
}

// The PKI fixtures of tests/cli/schema/pki (made by make.sh there): the type `schema types`
// ranks first and `decode --json --schema auto` uses, and a few of the paths that the type,
// its open types and the BER inside contents give (a PKCS #8 key by the identifier inside
// its AlgorithmIdentifier, `@privateKeyAlgorithm.algorithm`).
void Asn1berSchemaTest::pickedTypes_data() {
    // Entries in `paths` have the exact form `PathLines` builds. A `/` steps into the BER inside a
    // value: `privateKey/` is the root element found there, and `privateKey/version` a component
    // of it. Lists count from 0, as in `[0]`.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("CRL with a revoked entry")
        << "crl.der" << QByteArray("Builtin-X509.CertificateList")
        << QStringList{
               "tbsCertList.version Version =v2",
               "tbsCertList.revokedCertificates[0].userCertificate CertificateSerialNumber",
               "tbsCertList.revokedCertificates[0].crlEntryExtensions[0].extnID OBJECT "
               "IDENTIFIER 2.5.29.21",
               "tbsCertList.revokedCertificates[0].crlEntryExtensions[0].extnValue/ CRLReason "
               "=keyCompromise",
               "tbsCertList.crlExtensions[1].extnValue/ CRLNumber"};
    QTest::newRow("certification request")
        << "request.der" << QByteArray("Builtin-PKCS10.CertificationRequest")
        << QStringList{"certificationRequestInfo.version INTEGER =v1",
                       "certificationRequestInfo.subjectPKInfo SubjectPublicKeyInfo",
                       "certificationRequestInfo.attributes SET OF"};
    // `signedAttrs[1]` depends on the order of attributes in the fixture, so a regenerated file
    // that orders them differently needs another index. `utcTime` is a CHOICE alternative and
    // takes a step in the path like a component.
    QTest::newRow("CMS SignedData")
        << "signed.der" << QByteArray("Builtin-CMS.ContentInfo")
        << QStringList{"content SignedData",
                       "content.encapContentInfo.eContentType ContentType 1.2.840.113549.1.7.1",
                       "content.certificates[0].certificate Certificate",
                       "content.signerInfos[0] SignerInfo",
                       "content.signerInfos[0].sid.issuerAndSerialNumber.serialNumber "
                       "CertificateSerialNumber",
                       "content.signerInfos[0].signedAttrs[1].attrValues[0].utcTime UTCTime",
                       "content.signerInfos[0].signature OCTET STRING"};
    QTest::newRow("RSA key, traditional")
        << "rsa-traditional.der" << QByteArray("Builtin-Algorithms.RSAPrivateKey")
        << QStringList{"modulus INTEGER", "coefficient INTEGER"};
    QTest::newRow("EC key, traditional")
        << "ec-traditional.der" << QByteArray("Builtin-Algorithms.ECPrivateKey")
        << QStringList{"version INTEGER =ecPrivkeyVer1",
                       "parameters.namedCurve OBJECT IDENTIFIER 1.2.840.10045.3.1.7",
                       "publicKey BIT STRING"};
    QTest::newRow("RSA key, PKCS #8")
        << "rsa-pkcs8.der" << QByteArray("Builtin-PKCS8.PrivateKeyInfo")
        << QStringList{"privateKeyAlgorithm.algorithm OBJECT IDENTIFIER 1.2.840.113549.1.1.1",
                       "privateKey OCTET STRING", "privateKey/ RSAPrivateKey",
                       "privateKey/version INTEGER =two-prime", "privateKey/modulus INTEGER"};
    // The outer type is the same as in the row above, yet `privateKey/` has to read as
    // `ECPrivateKey` here and as `RSAPrivateKey` there.
    QTest::newRow("EC key, PKCS #8")
        << "ec-pkcs8.der" << QByteArray("Builtin-PKCS8.PrivateKeyInfo")
        << QStringList{"privateKeyAlgorithm.parameters.namedCurve OBJECT IDENTIFIER "
                       "1.2.840.10045.3.1.7",
                       "privateKey/ ECPrivateKey", "privateKey/version INTEGER =ecPrivkeyVer1"};
    // The two items of the safe differ: the path into `[0]` ends at `EncryptedData`, while `[1]`
    // opens further, so its bag paths cross two levels of contained BER and have two slashes.
    QTest::newRow("PKCS #12")
        << "bundle.p12" << QByteArray("Builtin-PKCS12.PFX")
        << QStringList{"version INTEGER =v3",
                       "authSafe.content/ AuthenticatedSafe",
                       "authSafe.content/[0].contentType OBJECT IDENTIFIER 1.2.840.113549.1.7.6",
                       "authSafe.content/[0].content EncryptedData",
                       "authSafe.content/[1].content/[0].bagId OBJECT IDENTIFIER "
                       "1.2.840.113549.1.12.10.1.2",
                       "authSafe.content/[1].content/[0].bagValue EncryptedPrivateKeyInfo",
                       "macData.mac DigestInfo"};
    QTest::newRow("OCSP request")
        << "ocsp-request.der" << QByteArray("Builtin-OCSP.OCSPRequest")
        << QStringList{"tbsRequest.requestList[0].reqCert CertID",
                       "tbsRequest.requestList[0].reqCert.serialNumber CertificateSerialNumber"};
    QTest::newRow("OCSP response")
        << "ocsp-response.der" << QByteArray("Builtin-OCSP.OCSPResponse")
        << QStringList{"responseStatus OCSPResponseStatus =successful",
                       "responseBytes.response/ BasicOCSPResponse",
                       "responseBytes.response/tbsResponseData.responderID.byName Name",
                       "responseBytes.response/tbsResponseData.responses[0].certStatus.revoked."
                       "revocationReason CRLReason =keyCompromise",
                       "responseBytes.response/certs[0] Certificate"};
    QTest::newRow("time-stamp request")
        << "ts-request.der" << QByteArray("Builtin-TSP.TimeStampReq")
        << QStringList{"version INTEGER =v1", "messageImprint.hashedMessage OCTET STRING",
                       "certReq BOOLEAN"};
    // The policy line carries a dotted reading after a type name other than OBJECT IDENTIFIER,
    // which covers the tag test in `PathLines`.
    QTest::newRow("time-stamp response")
        << "ts-response.der" << QByteArray("Builtin-TSP.TimeStampResp")
        << QStringList{"status.status PKIStatus =granted", "timeStampToken.content SignedData",
                       "timeStampToken.content.encapContentInfo.eContent/ TSTInfo",
                       "timeStampToken.content.encapContentInfo.eContent/policy TSAPolicyId "
                       "1.2.3.4.1",
                       "timeStampToken.content.encapContentInfo.eContent/genTime "
                       "GeneralizedTime"};
}

void Asn1berSchemaTest::pickedTypes() {
    QFETCH(QString, file);
    QFETCH(QByteArray, type);
    QFETCH(QStringList, paths);
    const QString path = PKI_DIR "/" + file;
    const Run ranked = Asn1ber({"schema", "types", "--from", "der", path});
    QCOMPARE(ranked.Exit, 0);
    // Columns are separated by two spaces; `simplified` reduces them to one, so `100.0%
    // Builtin-X509.Certificate  (56 ...` splits with the percentage at index 0 and the type at
    // index 1.
    const QList<QByteArray> first = ranked.Out.split('\n').first().simplified().split(' ');
    // Empty output splits into a single empty string, so the size is checked before index 1 is
    // read.
    QVERIFY(first.size() > 1);
    QCOMPARE(first[1], type);
    // `--encapsulated` asks for the BER inside contents, which the expected paths with a `/` need.
    const Run decoded =
        Asn1ber({"decode", "--json", "--encapsulated", "--schema", "auto", "--from", "der", path});
    QCOMPARE(decoded.Exit, 0);
    const QJsonObject schema = QJsonDocument::fromJson(decoded.Out).object()["schema"].toObject();
    // The JSON gives module and type apart; joined with a dot they have to equal the name ranked
    // first, so both commands must agree on the choice.
    QCOMPARE((schema["module"].toString() + "." + schema["type"].toString()).toUtf8(), type);
    const QStringList lines = PathLines(decoded.Out);
    // Whole lines are matched, so an entry such as `publicKey BIT STRING` also requires that no
    // value name follows. Elements that are not listed go unchecked.
    for (const QString& expected : paths)
        QVERIFY2(lines.contains(expected), qPrintable("no element '" + expected + "'"));
}

// The guiless main creates a core application, so the test runs without a display.
QTEST_GUILESS_MAIN(Asn1berSchemaTest)
#include "asn1ber_schema_test.moc"
