// Names from a schema for the rows of a result window: a certificate, a CRL entry with its
// reason, a CMS message and a small module of ours with a missing component and absent
// DEFAULTs, each looked up by an element's first octet and depth.
#include "ResultSchemaNames.h"

#include "TypePick.h"

#include <QtTest>

#include <fstream>
#include <sstream>

namespace {

// Only the hex digits of the file are kept, so line breaks and blanks in the data files do no
// harm. Letters a to f in any other text of such a file would be taken as digits too. A file that
// cannot be opened ends the whole run, since qFatal aborts.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    if (!in) qFatal("cannot read %s", path.c_str());
    std::stringstream text;
    text << in.rdbuf();
    std::string hex;
    // The cast to unsigned char matters: std::isxdigit is undefined for a negative char other than
    // EOF.
    for (const char c : text.str())
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    return hex;
}

// Three names stand for data files; any other text is taken to be hex and returned as it is,
// blanks included. A misspelt file name is therefore not reported here but goes on to Load as if
// it were a PDU.
std::string PduOf(const QByteArray& name) {
    if (name == "certificate") return ReadText(SAMPLES_DIR "/certificate.hex");
    if (name == "crl") return ReadText(DATA_DIR "/crl.hex");
    if (name == "cms") return ReadText(DATA_DIR "/cms.hex");
    return name.toStdString(); // the PDU's own hex
}

// A record with a mandatory name and two DEFAULTs.
const char* DemoModule = "Demo DEFINITIONS IMPLICIT TAGS ::= BEGIN\n"
                         "Record ::= SEQUENCE {\n"
                         "    id       INTEGER,\n"
                         "    name     UTF8String,\n"
                         "    critical BOOLEAN DEFAULT FALSE,\n"
                         "    kind     Kind DEFAULT plain }\n"
                         "Kind ::= ENUMERATED { plain(0), fancy(1) }\n"
                         "END\n";

// Linked once, on the first call, and shared by the tests after that. Type numbers from Find are
// used with names loaded from this same schema object, so both must come from one schema. The
// built-in modules are linked in as well, which is why Certificate can be found here beside
// Demo.Record.
std::shared_ptr<const Asn1Schema::Schema> DemoSchema() {
    static const auto schema = std::make_shared<const Asn1Schema::Schema>(
        Asn1Schema::LinkWithBuiltins({{"demo.asn", DemoModule}}));
    return schema;
}

// A module whose one type an INTEGER fits.
std::shared_ptr<const Asn1Schema::Schema> CountSchema() {
    // Kept apart from the demo schema so that a test can scan a PDU with one schema and load the
    // result with the other.
    static const auto schema = std::make_shared<const Asn1Schema::Schema>(
        Asn1Schema::LinkWithBuiltins({{"count.asn", "Count DEFINITIONS ::= BEGIN\n"
                                                    "Count ::= INTEGER\nEND\n"}}));
    return schema;
}

// An empty list gives an empty string, which is what the data rows expect when nothing is missing
// or defaulted.
QString Joined(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& t : texts)
        list << QString::fromStdString(t);
    return list.join(QStringLiteral("; "));
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each test from the slot
// of the same name with _data. Every test makes its own TResultSchemaNames; only the static
// schemas are shared.
class ResultSchemaNamesTest : public QObject {
    Q_OBJECT
private slots:
    void namesOfElements_data();
    void namesOfElements();
    void pickAsTheToolDoes_data();
    void pickAsTheToolDoes();
    void unexpectedElement();
    void noneNamesNothing();
    void listKeptWhereATypeMayFit_data();
    void listKeptWhereATypeMayFit();
    void givenUpListScannedAgain();
    void unknownOpenTypeHasItsPath();
    void dumpLabelsAsTheToolGivesThem();
};

// An element is addressed by the offset of its identifier octet in the whole PDU and by its depth,
// the outermost being 0. The offsets for the certificate, CRL and CMS rows belong to the data
// files, so replacing one of those files means working out its offsets again.
void ResultSchemaNamesTest::namesOfElements_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<QByteArray>("root"); // "auto": the best candidate
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("defaults");

    // clang-format off
    QTest::newRow("certificate")      << QByteArray("certificate") << QByteArray("auto") << 0 << 0 << "" << "Certificate" << "" << "Builtin-X509" << "" << "" << "";
    // The outer SEQUENCE has a header of four octets, so its first child starts at offset 4, one
    // level down.
    QTest::newRow("tbsCertificate")   << QByteArray("certificate") << QByteArray("auto") << 4 << 1 << "tbsCertificate" << "TBSCertificate" << "" << "Builtin-X509" << "tbsCertificate" << "" << "";
    // The explicit tag is an element of its own: it adds a level of depth but no step to the path.
    // The wrapper at 8 and the INTEGER at 10 therefore share one path, and only the INTEGER has a
    // named value.
    QTest::newRow("version wrapper")  << QByteArray("certificate") << QByteArray("auto") << 8 << 2 << "version" << "Version" << "" << "Builtin-X509" << "tbsCertificate.version" << "" << "";
    QTest::newRow("version v3")       << QByteArray("certificate") << QByteArray("auto") << 10 << 3 << "version" << "Version" << "v3(2)" << "Builtin-X509" << "tbsCertificate.version" << "" << "";
    // A CHOICE has no octets of its own, so one element bears both the component's name and the
    // chosen alternative's. Field joins them with a slash between blanks, Path with a dot.
    QTest::newRow("issuer choice")    << QByteArray("certificate") << QByteArray("auto") << 47 << 2 << "issuer / rdnSequence" << "RDNSequence" << "" << "Builtin-X509" << "tbsCertificate.issuer.rdnSequence" << "" << "";
    // Items count from 0, so [1] is the second. The first starts at 49, after the two header
    // octets of the issuer at 47, and takes 13 octets: 49 + 13 = 62.
    QTest::newRow("item")             << QByteArray("certificate") << QByteArray("auto") << 62 << 3 << "[1]" << "RelativeDistinguishedName" << "" << "Builtin-X509" << "tbsCertificate.issuer.rdnSequence[1]" << "" << "";
    // An absent DEFAULT component is reported on the element that would contain it, here the
    // Extension, and does not count as missing.
    QTest::newRow("absent critical")  << QByteArray("certificate") << QByteArray("auto") << 320 << 4 << "[0]" << "Extension" << "" << "Builtin-X509" << "tbsCertificate.extensions[0]" << "" << "critical BOOLEAN DEFAULT FALSE";
    // The slash in the path marks the step into the contents of the OCTET STRING. Depth goes on
    // through it: the Extension is at 4, extnValue at 5, the SEQUENCE inside at 6 and cA at 7. The
    // offset still counts from the start of the PDU.
    QTest::newRow("inside contents")  << QByteArray("certificate") << QByteArray("auto") << 398 << 7 << "cA" << "BOOLEAN" << "" << "Builtin-X509" << "tbsCertificate.extensions[2].extnValue/cA" << "" << "";
    // The same offset as the row above with a depth one too small: both must agree, or nothing is
    // named.
    QTest::newRow("wrong depth")      << QByteArray("certificate") << QByteArray("auto") << 398 << 6 << "" << "" << "" << "" << "" << "" << "";
    // Offset 11 is the length octet of the version INTEGER that starts at 10, so no element begins
    // there.
    QTest::newRow("not an element")   << QByteArray("certificate") << QByteArray("auto") << 11 << 4 << "" << "" << "" << "" << "" << "" << "";
    // The reason is the whole content of extnValue and not a component of anything, so Field is
    // empty and the path ends with the slash.
    QTest::newRow("crl reason")       << QByteArray("crl") << QByteArray("auto") << 103 << 7 << "" << "CRLReason" << "keyCompromise(1)" << "Builtin-X509" << "tbsCertList.revokedCertificates[0].crlEntryExtensions[0].extnValue/" << "" << "";
    QTest::newRow("crl entry")        << QByteArray("crl") << QByteArray("auto") << 72 << 3 << "[0]" << "RevokedCertificate" << "" << "Builtin-X509" << "tbsCertList.revokedCertificates[0]" << "" << "";
    // Depth 1 is the explicit [0] wrapper of ContentInfo, which puts the SignedData itself at
    // depth 2.
    QTest::newRow("cms signed data")  << QByteArray("cms") << QByteArray("auto") << 19 << 2 << "content" << "SignedData" << "" << "Builtin-CMS" << "content" << "" << "";
    // The module is that of the element's own type, so it changes to Builtin-X509 inside a CMS
    // message.
    QTest::newRow("cms certificate")  << QByteArray("cms") << QByteArray("auto") << 69 << 4 << "[0] / certificate" << "Certificate" << "" << "Builtin-X509" << "content.certificates[0].certificate" << "" << "";
    // The record holds only id, 02 01 05. The mandatory name goes to Missing, the two components
    // with a DEFAULT go to Defaults.
    QTest::newRow("missing, absent")  << QByteArray("3003020105") << QByteArray("Demo.Record") << 0 << 0 << "" << "Record" << "" << "Demo" << "" << "name" << "critical BOOLEAN DEFAULT FALSE; kind Kind DEFAULT plain";
    // After the header, id takes octets 2 to 4 and the empty name 5 and 6, so kind starts at 7.
    // The absent critical is a matter of the record at offset 0 and is not repeated here.
    QTest::newRow("given default")    << QByteArray("3008020105 0C00 0A0101") << QByteArray("Demo.Record") << 7 << 1 << "kind" << "Kind" << "fancy(1)" << "Demo" << "kind" << "" << "";
    // clang-format on
}

// The order counts: Load brings the schema and the PDU, BestType then chooses among the candidates
// found for it, and Pick sets the type that NamesAt answers for.
void ResultSchemaNamesTest::namesOfElements() {
    QFETCH(QByteArray, pdu);
    QFETCH(int, offset);
    QFETCH(QByteArray, root);
    QFETCH(int, depth);
    TResultSchemaNames names;
    names.Load(DemoSchema(), {"demo.asn"}, PduOf(pdu));
    names.Pick(root == "auto" ? names.BestType() : DemoSchema()->Find(root.toStdString()));
    const TSchemaElementNames n = names.NamesAt(offset, depth);
    QTEST(QString::fromStdString(n.Field), "field");
    QTEST(QString::fromStdString(n.Type), "type");
    QTEST(QString::fromStdString(n.Values), "values");
    QTEST(QString::fromStdString(n.Module), "module");
    QTEST(QString::fromStdString(n.Path), "path");
    QTEST(Joined(n.Missing), "missing");
    QTEST(Joined(n.Defaults), "defaults");
}

void ResultSchemaNamesTest::pickAsTheToolDoes_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<QString>("best");
    QTest::newRow("certificate") << QByteArray("certificate") << "Certificate (RFC 5280) 100%";
    QTest::newRow("crl") << QByteArray("crl") << "CertificateList (RFC 5280) 100%";
    QTest::newRow("cms") << QByteArray("cms") << "ContentInfo (RFC 5652) 100%";
}

// More than one candidate is required first, so that the front one is the result of a ranking and
// not merely the only type left.
void ResultSchemaNamesTest::pickAsTheToolDoes() {
    QFETCH(QByteArray, pdu);
    TResultSchemaNames names;
    names.Load(DemoSchema(), {}, PduOf(pdu));
    QVERIFY(names.Candidates().size() > 1);
    QTEST(QString::fromStdString(names.CandidateText(names.Candidates().front())), "best");
}

// An INTEGER where the record's name belongs: unexpected, names go on past it, and the
// information pane can say what the record could take. A second top-level element is
// where names stop.
void ResultSchemaNamesTest::unexpectedElement() {
    TResultSchemaNames names;
    names.Load(DemoSchema(), {"demo.asn"}, "3006020105020107");
    names.Pick(DemoSchema()->Find("Demo.Record"));
    // The INTEGER 7 starts at offset 5, after the two header octets and the three of id. It is no
    // UTF8String, BOOLEAN or ENUMERATED, so it fits none of the remaining components.
    const TSchemaElementNames n = names.NamesAt(5, 1);
    QCOMPARE(n.Status, Asn1Schema::MatchStatus::Unexpected);
    QCOMPARE(QString::fromStdString(n.Path), QString());
    QCOMPARE(names.NamesStopAt(), int64_t{-1});
    // Both DEFAULT components are listed after name, as each could still follow. An element that
    // matched, such as id at 2, has no such list.
    QCOMPARE(QString::fromStdString(names.ExpectedAt(5, 1)), "name, critical, kind");
    QCOMPARE(QString::fromStdString(names.ExpectedAt(2, 1)), QString());
    // The SEQUENCE takes octets 0 to 7, so the NULL at 8 is a second top-level element.
    names.Load(DemoSchema(), {"demo.asn"}, "30060201050201070500");
    names.Pick(DemoSchema()->Find("Demo.Record"));
    QCOMPARE(names.NamesStopAt(), int64_t{8});
}

void ResultSchemaNamesTest::noneNamesNothing() {
    TResultSchemaNames names;
    names.Load(DemoSchema(), {}, PduOf("certificate"));
    names.Pick(names.BestType());
    // Checked before the type is taken away, so that the same lookup failing below can only come
    // from Pick(-1).
    QVERIFY(names.NamesAt(4, 1).Found);
    QCOMPARE(names.NamesStopAt(), int64_t{-1});
    names.Pick(-1);
    QVERIFY(!names.Active());
    QVERIFY(!names.NamesAt(4, 1).Found);
}

// The row tree's scan keeps its list only where a candidate fits the first element; the
// names read the same either way.
void ResultSchemaNamesTest::listKeptWhereATypeMayFit_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("best");
    // Three top-level INTEGERs, but a list of two records: the scan stopped keeping them before
    // the end.
    QTest::newRow("INTEGERs") << QByteArray("020105020106020107") << false << 2 << QString();
    // No candidate here either, yet the list is whole, as one record is all there is. ListWhole
    // therefore does not promise a candidate.
    QTest::newRow("one INTEGER") << QByteArray("020105") << true << 1 << QString();
    QTest::newRow("certificate") << QByteArray("certificate") << true << 56
                                 << "Certificate (RFC 5280) 100%";
    // The text SEQUENCE in the last column is a marker read by the test, meaning that some
    // candidate must exist, whichever it is. The three records are the SEQUENCE and its two
    // INTEGERs.
    QTest::newRow("a SEQUENCE of INTEGERs")
        << QByteArray("3006020105020107") << true << 3 << "SEQUENCE";
}

void ResultSchemaNamesTest::listKeptWhereATypeMayFit() {
    QFETCH(QByteArray, pdu);
    // KeepList gives the scan its test for whether the list is worth keeping, so it must be made
    // from the schema that Load gets below.
    const auto scan = ScanPdu(PduOf(pdu), true, TResultSchemaNames::KeepList(DemoSchema(), {}));
    QTEST(scan->ListWhole, "whole");
    QTEST(int(scan->List.size()), "records");
    TResultSchemaNames names;
    names.Load(DemoSchema(), {}, scan);
    QFETCH(QString, best);
    if (best == "SEQUENCE") {
        QVERIFY(!names.Candidates().empty());
    } else {
        QCOMPARE(names.Candidates().empty()
                     ? QString()
                     : QString::fromStdString(names.CandidateText(names.Candidates().front())),
                 best);
    }
}

// A list given up for the built-in types is made whole again when the user's module brings
// a type that fits (its count of elements is the whole PDU's).
void ResultSchemaNamesTest::givenUpListScannedAgain() {
    const auto scan = ScanPdu(TPduHex("020105020106020107"), false,
                              TResultSchemaNames::KeepList(DemoSchema(), {}));
    // Without this check the test could pass on a list that had never been given up.
    QVERIFY(!scan->ListWhole);
    TResultSchemaNames names;
    names.Load(CountSchema(), {"count.asn"}, scan);
    QVERIFY(!names.Candidates().empty());
    QCOMPARE(names.Candidates().front().Type, CountSchema()->Find("Count.Count"));
    QCOMPARE(names.Candidates().front().Considered, int64_t{3});
    names.Pick(names.BestType());
    // The first INTEGER fills octets 0 to 2 and Count covers just that one, so names stop at the
    // second, at 3.
    QCOMPARE(names.NamesStopAt(), int64_t{3});
}

// An attribute whose type the table does not know is still placed by the type: its value
// has a path, as the tool's JSON gives it.
void ResultSchemaNamesTest::unknownOpenTypeHasItsPath() {
    std::string pdu = PduOf("certificate");
    const size_t at = pdu.find("0603550406");
    QVERIFY(at != std::string::npos);
    // The new identifier is as long as the old one, so every length and offset in the certificate
    // still holds. 127 is the largest arc that fits one octet, 7F.
    pdu.replace(at, 10, "060355047F"); // the issuer's countryName as an unknown arc 127
    TResultSchemaNames names;
    names.Load(DemoSchema(), {}, pdu);
    names.Pick(names.BestType());
    // The type starts at 53 and takes five octets, which puts the value at 58.
    const TSchemaElementNames n = names.NamesAt(58, 5);
    QCOMPARE(n.Status, Asn1Schema::MatchStatus::OpenTypeUnknown);
    QCOMPARE(QString::fromStdString(n.Path), "tbsCertificate.issuer.rdnSequence[0][0].value");
}

// The labels of Save as Text: as `asn1ber dump --schema` gives them, none for the element
// where a cut certificate's decoding stopped.
void ResultSchemaNamesTest::dumpLabelsAsTheToolGivesThem() {
    TResultSchemaNames names;
    // 140 hex digits are 70 octets, so the element at 66 keeps only four octets, 66 to 69.
    names.Load(DemoSchema(), {}, PduOf("certificate").substr(0, 140));
    names.Pick(DemoSchema()->Find("Certificate"));
    const std::unordered_map<int64_t, std::string> labels = names.DumpLabels();
    // The labels are keyed by offset alone. at() throws for an offset without a label, so the
    // absence of one is tested with count().
    QCOMPARE(QString::fromStdString(labels.at(0)), "Certificate");
    QCOMPARE(QString::fromStdString(labels.at(49)), "[0] RelativeDistinguishedName");
    QCOMPARE(QString::fromStdString(labels.at(53)), "type");
    QCOMPARE(QString::fromStdString(labels.at(64)), "[0] AttributeTypeAndValue");
    QVERIFY(!labels.count(66));
}

// A main with a QCoreApplication and no GUI. The .moc file has to be included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ResultSchemaNamesTest)
#include "ResultSchemaNames_test.moc"
