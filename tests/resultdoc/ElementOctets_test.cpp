// The octets of an element and the decoding stop, read from documents that
// the engine made: every element of a certificate chain against the engine's
// own offsets, indefinite lengths, truncated PDUs and the statistics block.
#include "ElementOctets.h"

#include "Asn1Ber.h"

#include <QFile>
#include <QtTest>

#include <string>
#include <vector>

namespace {

// Only hexadecimal digits are kept, in upper case, so that rows with blanks and a sample file with
// line ends can be compared with the engine's input as plain strings.
std::string Clean(const QString& hex) {
    std::string digits;
    for (QChar c : hex)
        if (std::isxdigit(c.toLatin1())) digits.push_back(c.toUpper().toLatin1());
    return digits;
}

// Ends the run when the engine fails, because QVERIFY can't be used in a function that returns a
// value. Callers can rely on a document being there.
std::string Document(const std::string& hex) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex, document)) qFatal("the engine made no document");
    return document;
}

// The elements of the document in document order, without the statistics.
std::vector<pugi::xml_node> Elements(const pugi::xml_document& document) {
    std::vector<pugi::xml_node> out;
    // Walks the tree in preorder with a loop instead of recursion, so the nesting depth of a
    // document doesn't use up the stack. For A holding B, followed by C, the result is A, B, C.
    pugi::xml_node node = document.document_element().first_child();
    while (node) {
        // Ends the whole walk, not just this step, which relies on the statistics coming after all
        // elements.
        if (std::string_view(node.name()) == "TRELMARK_INFORMATION") break;
        if (node.type() == pugi::node_element) out.push_back(node);
        // An element whose first child is text is a leaf for this walk; only element children are
        // entered.
        if (node.first_child() && node.first_child().type() == pugi::node_element) {
            node = node.first_child();
            continue;
        }
        // Climbs until an ancestor has a next sibling. A top-level node without one turns into a
        // null node, which ends the outer loop.
        while (node && !node.next_sibling())
            node = node.parent() == document.document_element() ? pugi::xml_node() : node.parent();
        if (node) node = node.next_sibling();
    }
    return out;
}

// Two copies of the sample certificate in one SEQUENCE.
std::string CertificateChain(std::string& certificate) {
    QFile file(QStringLiteral(SAMPLES_DIR "/certificate.hex"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("no sample certificate");
    certificate = Clean(QString::fromLatin1(file.readAll()));
    // A certificate of 500 octets has 1000 digits, and two copies of it hold 1000 octets. The
    // digit count is therefore already the content length of the outer SEQUENCE.
    const size_t length = certificate.size(); // two copies: twice the octets, in digits
    char header[16];
    // 82 announces exactly two length octets, so both copies together must not exceed 65535
    // octets. The header then has 8 digits, which fit the buffer with the terminating zero.
    std::snprintf(header, sizeof header, "3082%04X", static_cast<unsigned>(length));
    return header + certificate + certificate;
}

} // namespace

// Most tests build a document with the engine, pick an element by its index in document order and
// compare what ElementOctets reads from it with values written out by hand. The chain test takes
// the expected values from the engine's own scan instead.
class ElementOctetsTest : public QObject {
    Q_OBJECT
private slots:
    void chainMatchesTheEngineOffsets();
    void indefiniteAndTruncated_data();
    void indefiniteAndTruncated();
    void extent_data();
    void extent();
    void documentExtent();
    void deepIndefiniteChain();
    void claimsPastEnd_data();
    void claimsPastEnd();
    void decodingStop_data();
    void decodingStop();
};

// Scans the same digits twice, once for the engine's raw records and once for the document, and
// walks both lists in step.
void ElementOctetsTest::chainMatchesTheEngineOffsets() {
    std::string certificate;
    const std::string hex = CertificateChain(certificate);
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(hex);
    // The comparison below makes sense only if the engine read the chain to its end.
    QCOMPARE(scan.Statistics.AnalyzedDataLength, scan.Statistics.InputDataLength);
    pugi::xml_document document;
    QVERIFY(document.load_string(Document(hex).c_str()));
    const std::vector<pugi::xml_node> elements = Elements(document);

    size_t next = 0;
    for (const Asn1Ber::OutputList& record : scan.List) {
        // End-of-contents octets have a record in the scan but no element in the document, so they
        // are passed over without advancing the element index.
        if (record.IsEndOfContents()) continue;
        QVERIFY(next < elements.size());
        const pugi::xml_node element = elements[next++];
        // The end is the offset just after the last content octet. The position is widened before
        // the addition, so the sum is made in 64 bits.
        const int64_t end = int64_t{record.DatPos} + record.DataLen;
        QCOMPARE(ElementOctets::ElementSpan(element, hex), (TOctetSpan{record.Pos, end}));
        // Each octet takes two digits: an element from octet 2 up to 5 is the substring that
        // starts at digit 4 and is 6 digits long.
        QCOMPARE(ElementOctets::ElementHex(element, hex),
                 hex.substr(2 * record.Pos, static_cast<size_t>(2 * (end - record.Pos))));
    }
    // The loop would not notice elements left over after the last record; this does.
    QCOMPARE(next, elements.size());

    // The second certificate taken out of the chain is the sample itself.
    const pugi::xml_node second = elements[0].last_child();
    QCOMPARE(ElementOctets::ElementHex(second, hex), certificate);
    const std::string octets = ElementOctets::ElementOctetString(second, hex);
    // ElementOctetString gives raw octets, so they are turned back into digits for the comparison.
    QCOMPARE(QByteArray::fromStdString(octets).toHex().toUpper().toStdString(), certificate);
}

// Each row: the PDU, the element's index in document order, its octets.
void ElementOctetsTest::claimsPastEnd_data() {
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("past");
    QTest::newRow("whole SEQUENCE") << "3003 020105" << 0 << false;
    QTest::newRow("whole INTEGER") << "3003 020105" << 1 << false;
    // The header claims 10 octets and 3 follow. The next row asks about the INTEGER inside, which
    // is complete and must not inherit the result of its parent.
    QTest::newRow("SEQUENCE claims 10, 3 there") << "300A 020105" << 0 << true;
    QTest::newRow("its whole INTEGER") << "300A 020105" << 1 << false;
    QTest::newRow("content one octet short") << "0202 05" << 0 << true;
    // The counterpart of the row before: both claimed octets are there, so ending exactly with the
    // PDU is not past the end.
    QTest::newRow("content exactly there") << "0202 0506" << 0 << false;
    QTest::newRow("four-octet length past the end") << "0484 FFFFFFFF 000102" << 0 << true;
    QTest::newRow("eight-octet length 2^63-1") << "0488 7FFFFFFFFFFFFFFF 00" << 0 << true;
    QTest::newRow("length field cut") << "020105 0284FF" << 1 << true;
    QTest::newRow("identifier cut") << "020105 1F" << 1 << true;
    QTest::newRow("indefinite with its end-of-contents") << "3080 020105 0000" << 0 << false;
    QTest::newRow("indefinite without end-of-contents") << "3080 020105" << 0 << true;
    // One 0000 is too few for two open elements. It closes the inner one, and the outer one runs
    // out of input.
    QTest::newRow("nested indefinite, one end-of-contents") << "3080 3080 020105 0000" << 0 << true;
    QTest::newRow("element after a whole one") << "020105 0500" << 1 << false;
}

// Whether saving an element gives a file that is not valid DER.
void ElementOctetsTest::claimsPastEnd() {
    QFETCH(QString, pdu);
    QFETCH(int, index);
    QFETCH(bool, past);
    const std::string hex = Clean(pdu);
    pugi::xml_document document;
    // The digits are cleaned once and used both for the document and for the call under test,
    // since offsets in the document refer to exactly this input.
    QVERIFY(document.load_string(Document(hex).c_str()));
    const std::vector<pugi::xml_node> elements = Elements(document);
    QVERIFY(index < int(elements.size()));
    QCOMPARE(ElementOctets::ClaimsPastEnd(elements[size_t(index)], hex), past);
}

void ElementOctetsTest::indefiniteAndTruncated_data() {
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("octets");

    QTest::newRow("indefinite SEQUENCE") << "3080 020105 0000" << 0 << "3080 020105 0000";
    QTest::newRow("its INTEGER") << "3080 020105 0000" << 1 << "020105";
    // The indexes are 0 for the outer SEQUENCE, 1 for the inner, 2 for the INTEGER 5 and 3 for the
    // INTEGER 6. End-of-contents octets take no index.
    const char* nested = "3080 3080 020105 0000 020106 0000";
    QTest::newRow("outer of nested") << nested << 0 << "3080 3080 020105 0000 020106 0000";
    QTest::newRow("inner of nested") << nested << 1 << "3080 020105 0000";
    QTest::newRow("sibling after inner") << nested << 3 << "020106";
    // Both pairs of zero octets stand at the end. The first belongs to the inner element, and the
    // second must not be added to it.
    QTest::newRow("indefinite inside indefinite, last")
        << "3080 A080 020105 0000 0000" << 1 << "A080 020105 0000";
    QTest::newRow("empty indefinite") << "3080 3080 0000 0000" << 1 << "3080 0000";
    QTest::newRow("empty indefinite, outer") << "3080 3080 0000 0000" << 0 << "3080 3080 0000 0000";
    // The zero octets belong to the SEQUENCE, so its octets end at 4, where the NULL 0500 starts.
    QTest::newRow("indefinite before a top-level sibling") << "3080 0000 0500" << 0 << "3080 0000";
    QTest::newRow("top-level sibling") << "3080 0000 0500" << 1 << "0500";
    QTest::newRow("definite empty") << "3000" << 0 << "3000";
    QTest::newRow("definite SEQUENCE of indefinite")
        << "3007 3080 020105 0000" << 0 << "3007 3080 020105 0000";
    QTest::newRow("indefinite without end-of-contents ends with the PDU")
        << "3080 020105" << 0 << "3080 020105";
    // The INTEGER claims 5 octets and has 1. Its octets are cut at the end of the PDU instead of
    // reaching beyond it.
    QTest::newRow("truncated content ends with the PDU") << "3003 020105 020501" << 2 << "020501";
    QTest::newRow("length beyond the PDU") << "3010 020105" << 0 << "3010 020105";
    QTest::newRow("last cut after its identifier") << "020105 02" << 1 << "02";
    // The parts add up to the outer length 0C: 3 for the first INTEGER, 6 for the identifier and
    // length field of the second, and 3 for what follows. The second one claims far more, so it
    // takes everything up to the end.
    QTest::newRow("last with a length that does not fit")
        << "300C 020105 0284FFFFFFFF 000102" << 2 << "0284FFFFFFFF 000102";
    QTest::newRow("last cut in a high tag") << "020105 1F81" << 1 << "1F81";
    // BER forbids a primitive element of indefinite length; the engine reads its content up
    // to two zero octets.
    QTest::newRow("indefinite primitive with its end-of-contents")
        << "0480 0102 0000 0500" << 0 << "0480 0102 0000";
    QTest::newRow("indefinite primitive without end-of-contents")
        << "0480 A000 A0" << 0 << "0480 A000 A0";
}

// Each row: the PDU, the element's index in document order, and its octets
// split as the grid colours them.
void ElementOctetsTest::extent_data() {
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<int>("index");
    QTest::addColumn<qint64>("start");
    // The header column counts the identifier octets alone, and the length octets have their own
    // column. Content is what remains of the total: the INTEGER 020105 has 3 - 1 - 1 = 1 octet.
    QTest::addColumn<int>("header");
    QTest::addColumn<int>("lengthField");
    QTest::addColumn<int>("total");

    QTest::newRow("whole INTEGER") << "3003 020105" << 1 << qint64(2) << 1 << 1 << 3;
    // 81 and 03 form a length field of 2 octets; with the identifier and 3 content octets the
    // total is 6.
    QTest::newRow("long length form") << "048103 414243" << 0 << qint64(0) << 1 << 2 << 6;
    // Five content octets are claimed but two exist, so the total is 1 + 1 + 2 = 4. The total
    // counts what is present, not what is claimed.
    QTest::newRow("content cut by the PDU") << "020501 02" << 0 << qint64(0) << 1 << 1 << 4;
    QTest::newRow("lenpos 0: identifier alone") << "020105 02" << 1 << qint64(3) << 1 << 0 << 1;
    // The length field is 84 and its four octets, 5 in all. Together with the identifier and the 3
    // octets left in the PDU that gives 9.
    QTest::newRow("datpos below lenpos: length field read from the PDU")
        << "300C 020105 0284FFFFFFFF 000102" << 2 << qint64(5) << 1 << 5 << 9;
    QTest::newRow("length field cut") << "020105 0284FF" << 1 << qint64(3) << 1 << 2 << 3;
    QTest::newRow("high tag cut") << "020105 1F81" << 1 << qint64(3) << 2 << 0 << 2;
    // 1F 81 01 are the 3 identifier octets. The length field should have 5 octets, and the 4
    // present, 84 05 00 00, take up the rest, so there is no content.
    QTest::newRow("high tag, length field cut")
        << "020105 1F8101 8405 0000" << 1 << qint64(3) << 3 << 4 << 7;
    // Content of 2^63 - 1 octets claimed: the sum of the parts must not overflow.
    QTest::newRow("eight-octet length 2^63-1")
        << "0288 7FFFFFFFFFFFFFFF 00" << 0 << qint64(0) << 1 << 9 << 11;
    // The total is 1 + 1 + 2 = 4 and leaves out the closing 0000, whereas ElementHex includes it
    // for the same PDU in indefiniteAndTruncated.
    QTest::newRow("indefinite primitive: its content")
        << "0480 0102 0000 0500" << 0 << qint64(0) << 1 << 1 << 4;
    QTest::newRow("indefinite primitive without end-of-contents: its content")
        << "0480 A000 A0" << 0 << qint64(0) << 1 << 1 << 4;
}

void ElementOctetsTest::extent() {
    QFETCH(QString, pdu);
    QFETCH(int, index);
    const std::string hex = Clean(pdu);
    pugi::xml_document document;
    QVERIFY(document.load_string(Document(hex).c_str()));
    const std::vector<pugi::xml_node> elements = Elements(document);
    QVERIFY(static_cast<size_t>(index) < elements.size());
    const TElementExtent extent = ElementOctets::ElementExtent(elements[index], hex);
    // QTEST compares with the column of the given name in the current row, so these columns aren't
    // fetched first. The casts have to match the column types exactly.
    QTEST(qint64(extent.Start), "start");
    QTEST(int(extent.HeaderLength), "header");
    QTEST(int(extent.LengthFieldLength), "lengthField");
    QTEST(int(extent.TotalLength), "total");
}

// Without the PDU the document's numbers are taken, a negative one as 0; an
// element without lenpos has no identifier or length part.
void ElementOctetsTest::documentExtent() {
    pugi::xml_document document;
    // The document is written by hand to hold combinations of numbers chosen for this test. For A,
    // lenpos 0 lies 3 below pos, and the expected lengths are 0 rather than negative.
    QVERIFY(document.load_string("<R><A pos=\"3.0\" datlen=\"0\" lenpos=\"0\" datpos=\"0\"/>"
                                 "<B pos=\"1.0\" datlen=\"9\"/></R>"));
    const pugi::xml_node a = document.document_element().first_child();
    QCOMPARE(ElementOctets::DocumentExtent(a), (TElementExtent{3, 0, 0, 0}));
    const pugi::xml_node b = a.next_sibling();
    QCOMPARE(ElementOctets::ElementExtent(b, "00112233445566778899"), (TElementExtent{1, 0, 0, 8}));
}

void ElementOctetsTest::indefiniteAndTruncated() {
    QFETCH(QString, pdu);
    QFETCH(int, index);
    QFETCH(QString, octets);

    const std::string hex = Clean(pdu);
    pugi::xml_document document;
    QVERIFY(document.load_string(Document(hex).c_str()));
    const std::vector<pugi::xml_node> elements = Elements(document);
    QVERIFY(static_cast<size_t>(index) < elements.size());
    // The expected octets are cleaned like the input, so the rows can group them with blanks too.
    QCOMPARE(QString::fromStdString(ElementOctets::ElementHex(elements[index], hex)),
             QString::fromStdString(Clean(octets)));
}

void ElementOctetsTest::deepIndefiniteChain() {
    // Deep enough to show whether finding the end of an indefinite element copes with extreme
    // nesting. The walk in Elements isn't needed, as only the outermost element is looked at.
    const int depth = 20000;
    std::string hex;
    for (int i = 0; i < depth; ++i)
        hex += "3080";
    hex += "0500";
    for (int i = 0; i < depth; ++i)
        hex += "0000";
    pugi::xml_document document;
    QVERIFY(document.load_string(Document(hex).c_str()));
    const pugi::xml_node outer = document.document_element().first_child();
    // The outermost element closes with the last pair of zero octets and so covers the whole PDU:
    // 40000 octets of headers, 2 for the NULL and 40000 of end-of-contents, 80002 in all.
    QCOMPARE(ElementOctets::ElementSpan(outer, hex),
             (TOctetSpan{0, static_cast<int64_t>(hex.size() / 2)}));
}

void ElementOctetsTest::decodingStop_data() {
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("text");

    // The SEQUENCE takes octets 0 to 4 and the header of the INTEGER octets 5 and 6. Its 5 content
    // octets would start at 7, where a single octet is left, so the stop is at 7 of 8.
    QTest::newRow("truncated INTEGER after a SEQUENCE")
        << "3003020105 020501" << true << "Decoding stopped at octet 7 of 8";
    QTest::newRow("everything analysed") << "3003020105" << false << "";
    QTest::newRow("content ends early") << "020501" << true << "Decoding stopped at octet 2 of 3";
    // Empty input still has to yield a document, since Document ends the run otherwise, and it
    // must not count as a stop.
    QTest::newRow("no hex digits") << "" << false << "";
}

void ElementOctetsTest::decodingStop() {
    QFETCH(QString, pdu);
    QFETCH(bool, stopped);
    QFETCH(QString, text);

    pugi::xml_document document;
    QVERIFY(document.load_string(Document(Clean(pdu)).c_str()));
    const TDecodingStop stop = ElementOctets::ReadDecodingStop(document);
    QCOMPARE(stop.Stopped, stopped);
    // The text is checked only for rows that stop; the empty text in the other rows is never
    // compared.
    if (stopped) QCOMPARE(QString::fromStdString(ElementOctets::DecodingStopText(stop)), text);
}

// Nothing here needs an event loop, so the tests run without an application object.
QTEST_APPLESS_MAIN(ElementOctetsTest)
#include "ElementOctets_test.moc"
