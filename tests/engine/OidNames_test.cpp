// Object identifiers in their dotted form, their names from the installed table, and the
// names in the JSON view; the result document is the same with or without a table.
#include "Asn1Ber.h"
#include "OidNames.h"

#include "FakeOidNames.h"
#include "TestText.h"

#include <QFile>
#include <QtTest>

using namespace Asn1Ber;

namespace {

QJsonObject ParseJson(const std::string& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Q(text), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << error.errorString() << "at" << error.offset;
    // After a parse error this is an empty object, so a caller finds no members and no exception
    // is thrown.
    return doc.object();
}

// The first element of a decoding's JSON, or of its first element's children.
QJsonObject FirstOid(const QByteArray& hex) {
    std::string json;
    // A failed decoding also gives an empty object. Tests that expect a member to be absent must
    // therefore first check for one that is present.
    if (!DecodeAsn1BerJson(S(hex), [&json](std::string_view part) { json += part; })) return {};
    QJsonObject e = ParseJson(json).value("elements").toArray().at(0).toObject();
    // Goes down through first children until an element has none. For the PDU 300D0609... this
    // passes the SEQUENCE and ends at the identifier inside it.
    while (e.contains("children"))
        e = e.value("children").toArray().at(0).toObject();
    return e;
}

std::string Document(const std::string& hex) {
    std::string document;
    // Two failed decodings would compare equal here, so a test that compares documents also has to
    // look for content in one of them.
    return DecodeAsn1Ber(hex, document) ? document : std::string("failed");
}

} // namespace

class OidNamesTest : public QObject {
    Q_OBJECT
private slots:
    void dotted_data();
    void dotted();
    void lookupThroughTable_data();
    void lookupThroughTable();
    void lookupWithoutTable();
    void jsonNames_data();
    void jsonNames();
    void documentUnchangedByTable();
};

void OidNamesTest::dotted_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("dotted"); // empty: not an identifier

    // clang-format off
    QTest::newRow("commonName")                << QByteArray("550403")             << QByteArray("2.5.4.3");
    // The first octet holds two arcs: 2A is 42 = 40 * 1 + 2. The others are base 128 with the top
    // bit set on all but the last octet of an arc: 86 48 is 6 * 128 + 72 = 840, and 86 F7 0D is 6
    // * 16384 + 119 * 128 + 13 = 113549.
    QTest::newRow("sha256WithRSAEncryption")   << QByteArray("2A864886F70D01010B") << QByteArray("1.2.840.113549.1.1.11");
    QTest::newRow("lower-case digits")         << QByteArray("2a864886f70d01010b") << QByteArray("1.2.840.113549.1.1.11");
    QTest::newRow("blanks between octets")     << QByteArray("55 04 03")           << QByteArray("2.5.4.3");
    QTest::newRow("first arc 0: 0.0")          << QByteArray("00")                 << QByteArray("0.0");
    // The next rows are the borders of the split by 40: 39 (27) is still 0.39, 40 (28) is 1.0, 79
    // (4F) is 1.39 and 80 (50) is 2.0.
    QTest::newRow("first arc 0: 0.39")         << QByteArray("27")                 << QByteArray("0.39");
    QTest::newRow("first arc 1: 1.0")          << QByteArray("28")                 << QByteArray("1.0");
    QTest::newRow("first arc 1: 1.39")         << QByteArray("4F")                 << QByteArray("1.39");
    QTest::newRow("first arc 2: 2.0")          << QByteArray("50")                 << QByteArray("2.0");
    // Under first arc 2 the second arc may pass 39, so the joint number can take several octets:
    // 88 37 is 8 * 128 + 55 = 1079, and 1079 - 80 = 999.
    QTest::newRow("first arc 2: 2.999")        << QByteArray("8837")               << QByteArray("2.999");
    QTest::newRow("2.999 and one more arc")    << QByteArray("883703")             << QByteArray("2.999.3");
    // Nine septets follow the leading 2, which gives 2 * 128^9 = 2^64, one more than a uint64_t
    // holds. The arc must come out exact and not wrapped to 0.
    QTest::newRow("arc of 2^64")               << QByteArray("5582808080808080808000") << QByteArray("2.5.18446744073709551616");
    // Here the joint first number is 2^64 and 80 is taken off it, so the subtraction too has to
    // work beyond 64 bits.
    QTest::newRow("second arc above 2^64")     << QByteArray("82808080808080808000")   << QByteArray("2.18446744073709551536");
    QTest::newRow("empty")                     << QByteArray("")                   << QByteArray();
    // 84 says that another octet follows, but the content ends there.
    QTest::newRow("trailing continuation bit") << QByteArray("5584")               << QByteArray();
    QTest::newRow("only a continuation octet") << QByteArray("81")                 << QByteArray();
    // A leading 80 adds only zero bits, and BER requires the shortest form of an arc, so this is
    // refused rather than read as 1.
    QTest::newRow("leading 0x80 septet")       << QByteArray("55800103")           << QByteArray();
    QTest::newRow("leading 0x80 first arc")    << QByteArray("8055")               << QByteArray();
    QTest::newRow("not hex")                   << QByteArray("55ZZ03")             << QByteArray();
    QTest::newRow("odd digit count")           << QByteArray("55040")              << QByteArray();
    // clang-format on
}

void OidNamesTest::dotted() {
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, dotted);
    std::string out = "left over";
    // out starts with text in it, so the rows that fail also show that a failed conversion clears
    // it.
    QCOMPARE(ObjectIdDotted(S(hex), out), !dotted.isEmpty());
    QCOMPARE(Q(out), dotted);
}

void OidNamesTest::lookupThroughTable_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("longName"); // empty: no name
    QTest::addColumn<QByteArray>("shortName");
    QTest::addColumn<bool>("asksTable");

    QTest::newRow("known") << QByteArray("550403") << QByteArray("commonName") << QByteArray("CN")
                           << true;
    QTest::newRow("known, long") << QByteArray("2A864886F70D01010B")
                                 << QByteArray("sha256WithRSAEncryption")
                                 << QByteArray("RSA-SHA256") << true;
    // A well-formed identifier missing from the table: the table is asked once and the lookup
    // fails.
    QTest::newRow("unknown") << QByteArray("2A04") << QByteArray() << QByteArray() << true;
    // The size of an arc is no reason to refuse a lookup; the table is asked here as well.
    QTest::newRow("arc above 2^64")
        << QByteArray("5582808080808080808000") << QByteArray() << QByteArray() << true;
    // Content that is no identifier is turned away before the table is asked, so the lookup count
    // stays 0.
    QTest::newRow("malformed: continuation at the end")
        << QByteArray("5504 83") << QByteArray() << QByteArray() << false;
    QTest::newRow("malformed: empty") << QByteArray() << QByteArray() << QByteArray() << false;
}

void OidNamesTest::lookupThroughTable() {
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, longName);
    QFETCH(QByteArray, shortName);
    QFETCH(bool, asksTable);
    TFakeOidNames table;
    TInstalledOidNames installed(&table);
    // Filled beforehand to show that a lookup without a result leaves the long name as the caller
    // had it.
    OidName name{"untouched", "untouched"};
    QCOMPARE(LookupObjectIdName(S(hex), name), !longName.isEmpty());
    QCOMPARE(table.Lookups, asksTable ? 1L : 0L);
    if (longName.isEmpty()) {
        QCOMPARE(name.LongName, std::string("untouched"));
    } else {
        QCOMPARE(Q(name.LongName), longName);
        QCOMPARE(Q(name.ShortName), shortName);
    }
}

void OidNamesTest::lookupWithoutTable() {
    TInstalledOidNames none(nullptr);
    OidName name;
    QVERIFY(!LookupObjectIdName("550403", name));
    QVERIFY(name.LongName.empty());
}

void OidNamesTest::jsonNames_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<QString>("longName"); // empty: neither member
    QTest::addColumn<QString>("shortName");

    QTest::newRow("known") << QByteArray("0603550403") << "commonName"
                           << "CN";
    QTest::newRow("known, inside a SEQUENCE")
        << QByteArray("300D06092A864886F70D01010B0500") << "sha256WithRSAEncryption"
        << "RSA-SHA256";
    // Both members are expected even if they carry the same text; the short one is not dropped as
    // a repeat.
    QTest::newRow("long and short name the same") << QByteArray("06022A03") << "sameName"
                                                  << "sameName";
    QTest::newRow("unknown") << QByteArray("06022A04") << QString() << QString();
    QTest::newRow("malformed content") << QByteArray("06025584") << QString() << QString();
    // The length says four octets but three are there, and those three alone are the identifier of
    // commonName. A cut value must not get the name of its prefix.
    QTest::newRow("cut to the prefix of a known identifier")
        << QByteArray("0604550403") << QString() << QString();
    // 86 is tag number 6 in the context-specific class. Its content would be a known identifier,
    // but the tag does not make it an OBJECT IDENTIFIER.
    QTest::newRow("OBJECT IDENTIFIER tag of another class")
        << QByteArray("8603550403") << QString() << QString();
}

void OidNamesTest::jsonNames() {
    QFETCH(QByteArray, pdu);
    QFETCH(QString, longName);
    QFETCH(QString, shortName);
    TFakeOidNames table;
    TInstalledOidNames installed(&table);
    const QJsonObject e = FirstOid(pdu);
    // Shows that an element was decoded at all; without this, the rows that expect no name would
    // pass on an empty object.
    QVERIFY(e.contains("valueHex"));
    QCOMPARE(e.contains("oidName"), !longName.isEmpty());
    QCOMPARE(e.contains("oidShortName"), !longName.isEmpty());
    if (!longName.isEmpty()) {
        QCOMPARE(e.value("oidName").toString(), longName);
        QCOMPARE(e.value("oidShortName").toString(), shortName);
    }
    // The same PDU is decoded again with no table, so a name found above can only have come from
    // the table.
    TInstalledOidNames none(nullptr);
    QVERIFY(!FirstOid(pdu).contains("oidName"));
}

// The result document is the engine's own format and never carries names.
void OidNamesTest::documentUnchangedByTable() {
    QFile cert(SAMPLES_DIR "/certificate.hex");
    QVERIFY(cert.open(QIODevice::ReadOnly));
    const std::string hex = S(cert.readAll());
    std::string without;
    {
        TInstalledOidNames none(nullptr);
        without = Document(hex);
    }
    TFakeOidNames table;
    TInstalledOidNames installed(&table);
    const std::string with = Document(hex);
    // Equal documents alone would not show that the table was left alone; the count does.
    QVERIFY(table.Lookups == 0);
    QVERIFY(with == without);
    // The character references spell " (2 5 4 3 )", the arcs of commonName without a name. Finding
    // them also rules out that both documents are just the word "failed".
    QVERIFY(without.find("&#32;&#40;2&#32;5&#32;4&#32;3&#32;&#41;") != std::string::npos);
}

QTEST_APPLESS_MAIN(OidNamesTest)
#include "OidNames_test.moc"
