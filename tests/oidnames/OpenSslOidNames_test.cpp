// Names of object identifiers from OpenSSL's object table: a table of identifiers, texts
// that are not dotted identifiers, lookups from several threads, and the table installed for
// the engine (the result document stays the same, the JSON view gains the names).
#include "Asn1Ber.h"
#include "OpenSslOidNames.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Asn1Ber;

namespace {

// Checks the naming of object identifiers twice: by asking an OpenSslOidNames table directly, and
// through the table installed for the engine. Slots ending in _data supply the rows, and the slot
// of the same name runs once for each row. The installed table is state shared by the whole
// process, so tests that install one first create a TRestoreTable, which puts the earlier one
// back. The two small helpers convert between std::string, which the engine takes, and QByteArray,
// which the rows hold.
QByteArray Q(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Copies by size, so a zero octet inside does not end the text, and a null QByteArray gives an
// empty string.
std::string S(const QByteArray& b) {
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Puts back the table installed before when the scope ends.
class TRestoreTable {
public:
    // Reads the installed table at construction, so the object must be declared before the test
    // installs another.
    TRestoreTable() : Before(InstalledOidNames()) {}
    // Runs as well when a failing QCOMPARE or QVERIFY returns early from the slot, so later tests
    // do not inherit the table.
    ~TRestoreTable() { InstallOidNames(Before); }

private:
    // Not owned; null when no table was installed, and otherwise it must outlive this object.
    const OidNames* Before;
};

} // namespace

class OpenSslOidNamesTest : public QObject {
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void lookupContent_data();
    void lookupContent();
    void manyThreads();
    void installedForTheEngine();
};

void OpenSslOidNamesTest::lookup_data() {
    QTest::addColumn<QByteArray>("dotted");
    QTest::addColumn<QByteArray>("longName"); // empty: no name
    QTest::addColumn<QByteArray>("shortName");

    // clang-format off
    QTest::newRow("X.500 attribute")   << QByteArray("2.5.4.3")               << QByteArray("commonName")               << QByteArray("CN");
    QTest::newRow("signature")         << QByteArray("1.2.840.113549.1.1.11") << QByteArray("sha256WithRSAEncryption")  << QByteArray("RSA-SHA256");
    QTest::newRow("extension")         << QByteArray("2.5.29.19")             << QByteArray("X509v3 Basic Constraints") << QByteArray("basicConstraints");
    QTest::newRow("CMS content type")  << QByteArray("1.2.840.113549.1.7.2")  << QByteArray("pkcs7-signedData")         << QByteArray("pkcs7-signedData");
    // The same text is expected in both columns: this entry has no separate long name.
    QTest::newRow("elliptic curve")    << QByteArray("1.2.840.10045.3.1.7")   << QByteArray("prime256v1")               << QByteArray("prime256v1");
    QTest::newRow("unknown")           << QByteArray("1.2.3.4.5.6.7.8.9")     << QByteArray() << QByteArray();
    QTest::newRow("unknown below a known arc") << QByteArray("2.5.4.3.1")     << QByteArray() << QByteArray();
    // The last arc is one more than the greatest unsigned 64-bit value; cut to 64 bits it would
    // turn into 0.
    QTest::newRow("arc of 2^64")       << QByteArray("2.5.4.18446744073709551616") << QByteArray() << QByteArray();
    // The last arc is 2^128 + 1, which would wrap to 1 in 64 as well as in 128 bits.
    QTest::newRow("arc far above 2^64") << QByteArray("2.5.340282366920938463463374607431768211457") << QByteArray() << QByteArray();
    // OpenSSL's own text conversion can accept names too, so the lookup has to turn down text that
    // is not dotted digits.
    QTest::newRow("a name, not an identifier") << QByteArray("commonName")    << QByteArray() << QByteArray();
    QTest::newRow("a short name")      << QByteArray("CN")                    << QByteArray() << QByteArray();
    QTest::newRow("empty")             << QByteArray("")                      << QByteArray() << QByteArray();
    QTest::newRow("two points")        << QByteArray("2..5.4.3")              << QByteArray() << QByteArray();
    QTest::newRow("point at the end")  << QByteArray("2.5.4.3.")              << QByteArray() << QByteArray();
    QTest::newRow("point at the start") << QByteArray(".2.5.4.3")             << QByteArray() << QByteArray();
    QTest::newRow("blank at the end")  << QByteArray("2.5.4.3 ")              << QByteArray() << QByteArray();
    // clang-format on
}

void OpenSslOidNamesTest::lookup() {
    QFETCH(QByteArray, dotted);
    QFETCH(QByteArray, longName);
    QFETCH(QByteArray, shortName);
    const OpenSslOidNames table;
    // Filled beforehand so that the comparisons below show a failed lookup leaving both names as
    // they were.
    OidName name{"untouched", "untouched"};
    QCOMPARE(table.Lookup(S(dotted), name), !longName.isEmpty());
    QCOMPARE(Q(name.LongName), longName.isEmpty() ? QByteArray("untouched") : longName);
    QCOMPARE(Q(name.ShortName), shortName.isEmpty() ? QByteArray("untouched") : shortName);
}

// Content octets as hex digits through the installed table: malformed content never
// reaches it.
void OpenSslOidNamesTest::lookupContent_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("longName");

    // 55 is 85 = 2 * 40 + 5, so the first octet gives the arcs 2.5, and 04 03 complete 2.5.4.3.
    QTest::newRow("commonName") << QByteArray("550403") << QByteArray("commonName");
    QTest::newRow("subjectKeyIdentifier")
        << QByteArray("551D0E") << QByteArray("X509v3 Subject Key Identifier");
    QTest::newRow("unknown") << QByteArray("2A03") << QByteArray();
    // After 55 come the septet 2 and nine zero septets: 2 * 128^9 = 2^64, just beyond 64 bits.
    QTest::newRow("arc above 2^64") << QByteArray("5582808080808080808000") << QByteArray();
    // 83 has its high bit set, which promises another octet, but the content ends there.
    QTest::newRow("continuation bit on the last octet") << QByteArray("550483") << QByteArray();
    QTest::newRow("leading 0x80 septet") << QByteArray("55048003") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("not hex") << QByteArray("55 04 0G") << QByteArray();
}

void OpenSslOidNamesTest::lookupContent() {
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, longName);
    TRestoreTable restore;
    InstallOpenSslOidNames();
    // Starts empty, so after a failed lookup LongName still equals the empty column.
    OidName name;
    QCOMPARE(LookupObjectIdName(S(hex), name), !longName.isEmpty());
    QCOMPARE(Q(name.LongName), longName);
}

// Lookups from several threads at once all get their own answers.
void OpenSslOidNamesTest::manyThreads() {
    const OpenSslOidNames table;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2.5.4.3", "commonName"},
        {"2.5.4.6", "countryName"},
        {"1.2.840.113549.1.1.11", "sha256WithRSAEncryption"},
        {"1.2.3.4.5.6.7.8.9", ""},
    };
    // The workers only count; the comparison is made on the test's own thread after they have
    // ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // The index t is captured by value because the loop changes it while threads run; the rest is
    // shared by reference.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // Thread t starts at case t, so at i = 0 the four threads ask for cases 0, 1, 2
                // and 3, and an answer mixed up between threads would show.
                const auto& [dotted, expected] = cases[size_t(i + t) % cases.size()];
                OidName name;
                const bool found = table.Lookup(dotted, name);
                if (found != !expected.empty() || name.LongName != expected) ++wrong;
            }
        });
    // All threads must be joined before the locals they refer to go away, and destroying a
    // joinable std::thread would end the program.
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(wrong.load(), 0);
}

// With the table installed, the result document of the sample certificate is the same byte
// for byte, and the JSON view names its identifiers.
void OpenSslOidNamesTest::installedForTheEngine() {
    QFile cert(SAMPLES_DIR "/certificate.hex");
    QVERIFY(cert.open(QIODevice::ReadOnly));
    const std::string hex = S(cert.readAll());
    TRestoreTable restore;
    std::string withoutDocument, withDocument, withoutJson, withJson;
    // Null means no table, so the first pair of results is made without names whatever was
    // installed before.
    InstallOidNames(nullptr);
    QVERIFY(DecodeAsn1Ber(hex, withoutDocument));
    QVERIFY(DecodeAsn1BerJson(hex, [&](std::string_view part) { withoutJson += part; }));
    InstallOpenSslOidNames();
    QVERIFY(InstalledOidNames() != nullptr);
    QVERIFY(DecodeAsn1Ber(hex, withDocument));
    QVERIFY(DecodeAsn1BerJson(hex, [&](std::string_view part) { withJson += part; }));
    QVERIFY(withDocument == withoutDocument);
    // Without a table the member must be absent, which shows that the names found below come from
    // the installed one.
    QVERIFY(withoutJson.find("\"oidName\"") == std::string::npos);
    QVERIFY(withJson.find(R"("oidName":"commonName","oidShortName":"CN")") != std::string::npos);
}

QTEST_GUILESS_MAIN(OpenSslOidNamesTest)
#include "OpenSslOidNames_test.moc"
