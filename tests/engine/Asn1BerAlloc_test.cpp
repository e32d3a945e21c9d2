// Memory running out at any point of a decode: a complete document or none at all.
#include "Asn1Ber.h"

#include <QtTest>

#include <cstdlib>
#include <new>

namespace {
// With a value of k the next k allocations succeed and the one after them throws. Back below zero,
// it also tells a test that the failure has taken place.
long AllocationsUntilFailure = -1; // < 0: never fail
}

// Replaces the program's global allocation function, so that allocations made with new deep inside
// the decoder and its containers are counted too.
void* operator new(std::size_t size) {
    if (AllocationsUntilFailure == 0) {
        // Disarmed before the throw: one allocation fails per run, and those made afterwards, such
        // as for an error document, succeed.
        AllocationsUntilFailure = -1;
        throw std::bad_alloc();
    }
    if (AllocationsUntilFailure > 0) --AllocationsUntilFailure;
    // A request for zero bytes asks for one, since malloc(0) may return null and would look like
    // exhausted memory.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

class Asn1BerAllocTest : public QObject {
    Q_OBJECT
private slots:
    void everyFailurePointGivesWholeDocumentOrNone();
    void streamingFailsBeforeAnyPart_data();
    void streamingFailsBeforeAnyPart();
};

void Asn1BerAllocTest::everyFailurePointGivesWholeDocumentOrNone() {
    const std::string input = "30 80 A0 03 02 01 05 13 02 41 42 30 03 06 01 2A 00 00";
    std::string normal;
    QVERIFY(Asn1Ber::DecodeAsn1Ber(input, normal));

    bool sawGeneralError = false, sawNoDocument = false;
    for (long k = 0; k < 200; ++k) {
        std::string doc = "unchanged";
        AllocationsUntilFailure = k;
        const bool ok = Asn1Ber::DecodeAsn1Ber(input, doc);
        // Read before the counter is reset on the next line, which would make every run look
        // failed. A decode that makes exactly k allocations ends with the counter at 0 and counts
        // as not failed.
        const bool failureHappened = AllocationsUntilFailure < 0;
        AllocationsUntilFailure = -1;
        // No allocation was left to fail, so a larger k would show nothing new.
        if (!failureHappened) {
            QCOMPARE(ok, true);
            QCOMPARE(doc, normal);
            break;
        }
        if (!ok) {
            QCOMPARE(doc, std::string("unchanged"));
            sawNoDocument = true;
            continue;
        }
        QVERIFY(doc.starts_with("<ASN1_BER_DECODER>\r\n"));
        QVERIFY(doc.ends_with("</ASN1_BER_DECODER>\r\n"));
        // A failure may also be reported inside a complete document with status 601; any other
        // document must equal the normal one.
        if (doc.find("<ERROR_CODE>601</ERROR_CODE>\r\n<ERROR_DESCRIPTION>General Error<") !=
            std::string::npos)
            sawGeneralError = true;
        else
            QCOMPARE(doc, normal);
    }
    QVERIFY(sawGeneralError);
    QVERIFY(sawNoDocument);
}

// A document of several parts: a failure at any allocation either comes before the first
// part or not at all.
void Asn1BerAllocTest::streamingFailsBeforeAnyPart_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("json");
    QByteArray many, deep;
    for (int i = 0; i < 3000; ++i)
        many += "30800201051303414243030300A8F00000";
    // The second structure's first element closes all 20,000 of the first at once.
    const QByteArray nested =
        QByteArray("3080").repeated(20000) + "0500" + QByteArray("0000").repeated(20000);
    deep = nested + nested;
    QTest::newRow("many small structures") << many << false;
    QTest::newRow("one element closing thousands") << deep << false;
    QTest::newRow("JSON of many small structures") << many << true;
    QTest::newRow("JSON with one element closing thousands") << deep << true;
}

void Asn1BerAllocTest::streamingFailsBeforeAnyPart() {
    QFETCH(QByteArray, input);
    QFETCH(bool, json);
    const auto decode = [json](const std::string& text, const Asn1Ber::DocumentSink& sink) {
        return json ? Asn1Ber::DecodeAsn1BerJson(text, sink) : Asn1Ber::DecodeAsn1Ber(text, sink);
    };
    std::string normal;
    const std::string text = input.toStdString();
    if (json)
        QVERIFY(decode(text, [&](std::string_view part) { normal += part; }));
    else
        QVERIFY(Asn1Ber::DecodeAsn1Ber(text, normal));
    QVERIFY(normal.size() > 3 * 65536);

    std::string streamed;
    streamed.reserve(normal.size());
    for (long k = 0;; ++k) {
        QVERIFY(k < 100000);
        streamed.clear();
        AllocationsUntilFailure = k;
        const bool ok = decode(text, [&](std::string_view part) {
            streamed += part; // within the reserved capacity: allocates nothing
        });
        const bool failureHappened = AllocationsUntilFailure < 0;
        AllocationsUntilFailure = -1;
        // A part handed to the sink can't be taken back, so a false result is accepted just when
        // nothing was streamed.
        if (!ok) {
            QVERIFY(streamed.empty());
            continue;
        }
        if (streamed.find("<ERROR_CODE>601<") == std::string::npos &&
            streamed.find("\"errorCode\":\"601\"") == std::string::npos)
            QCOMPARE(streamed, normal);
        // Reached with a true result; the sweep goes on until k allocations are enough for the
        // whole decode.
        if (!failureHappened) break;
    }
}

QTEST_APPLESS_MAIN(Asn1BerAllocTest)
#include "Asn1BerAlloc_test.moc"
