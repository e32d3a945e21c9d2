// The result document, byte for byte.
#include "Asn1Ber.h"

#include "Asn1BerScan.h"
#include "BerHex.h"
#include "GenRout.h"

#include <QtTest>

#include <random>
#include <thread>

using namespace Asn1Ber;

namespace {

using BerHex::Repeat;

// Document fills %1 with the input length and %2 with the analysed length. The status is fixed at
// 200 OK, and documents() uses it for cut inputs too: a scan that stops early still counts as a
// successful decoding here.
const char* const Statistics200 = "<TRELMARK_INFORMATION>\r\n<DECODER_STATISTICS>\r\n"
                                  "<INPUT_DATA_LENGTH>%1</INPUT_DATA_LENGTH>\r\n"
                                  "<ANALYZED_DATA_LENGTH>%2</ANALYZED_DATA_LENGTH>\r\n"
                                  "<ERROR_CODE>200</ERROR_CODE>\r\n"
                                  "<ERROR_DESCRIPTION>OK</ERROR_DESCRIPTION>\r\n"
                                  "</DECODER_STATISTICS>\r\n</TRELMARK_INFORMATION>\r\n";

// A whole document from its element lines (joined with CR LF) and its two lengths.
QByteArray Document(const QStringList& elementLines, int input, int analysed) {
    // Each line ends in CR LF, the root lines included, because the result is compared byte for
    // byte with the decoder's output.
    QString doc = "<ASN1_BER_DECODER>\r\n";
    for (const QString& line : elementLines)
        doc += line + "\r\n";
    // The arguments go into the statistics template before it joins the document, so a percent
    // sign in an element line could not be taken for a place marker. The first arg fills the
    // lowest marker, %1, and the second fills %2.
    doc += QString::fromLatin1(Statistics200).arg(input).arg(analysed);
    doc += "</ASN1_BER_DECODER>\r\n";
    return doc.toLatin1();
}

// Runs the in-memory decoding. A refusal comes back as a text that no document equals, so a
// comparison fails with a readable message instead of showing an empty string.
QByteArray Decode(const QByteArray& hex) {
    std::string doc;
    if (!DecodeAsn1Ber(hex.toStdString(), doc)) return "decoder failed";
    return QByteArray::fromStdString(doc);
}

// Element lines of a document, without root and statistics lines; checks that start and
// end tags balance on the way.
int CountBalancedElements(const std::string& doc) {
    // Start and end tags are only counted, their names are not compared. For 30 03 02 01 05 the
    // SEQUENCE line gives depth 1 and one element, the INTEGER line a second element, the end tag
    // depth 0, and the result is 2.
    int depth = 0, elements = 0;
    // Skips the root's start tag. The walk ends at the statistics block, so the root's end tag is
    // not met and depth 0 means that no element is open.
    size_t at = doc.find("\r\n") + 2;
    const size_t end = doc.find("<TRELMARK_INFORMATION>");
    while (at < end) {
        const size_t eol = doc.find("\r\n", at);
        const std::string_view line(doc.data() + at, eol - at);
        if (line.starts_with("</")) {
            // An end tag belongs to an element that was counted at its start tag, so it changes
            // the depth but not the count.
            --depth;
        } else if (line.ends_with("\">")) {
            // A line ending in a quote and a bracket is a start tag with nothing behind it, which
            // opens a structure. A primitive has its end tag on the same line, so even an empty
            // NULL with dr="" does not end this way.
            ++depth;
            ++elements;
        } else {
            ++elements;
        }
        // Must be checked on each line: an end tag too early followed by a spare start tag would
        // bring the depth back to 0 at the end.
        if (depth < 0) return -1;
        at = eol + 2;
    }
    return depth == 0 ? elements : -1;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot ending in
// _data first to get the rows for the slot of the same name. Moving a slot therefore changes which
// decoding is the first of the process.
class Asn1BerDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void decodingsAtTheSameTime(); // first, so that it builds the shared names
    void workedExample();
    void documents_data();
    void documents();
    void writerKeepsTagsBalancedWhateverTheLevels();
    void absentListWritesNothing();
    void eachDocumentWritesItsOwnStatus();
    void deepNestingStaysBalanced();
    void streamedDocumentIsTheSame();
    void bitStringValueTexts();
    void rawOctetsGiveTheSameDocument();
};

void Asn1BerDocumentTest::workedExample() {
    // The whole text is spelled out without the Document helper, so a mistake in the helper or its
    // template cannot hide here. The dr attribute holds character references: &#32;&#40;5&#41;
    // reads as a blank and (5).
    const QByteArray expected =
        "<ASN1_BER_DECODER>\r\n"
        "<UNIVERSAL_CONSTRUCTED_SEQUENCE pos=\"0.0\" datlen=\"3\" lenpos=\"1\" datpos=\"2\">\r\n"
        "<UNIVERSAL_PRIMITIVE_INTEGER pos=\"2.0\" datlen=\"1\" lenpos=\"3\" datpos=\"4\" "
        "dr=\"&#32;&#40;5&#41;\">05</UNIVERSAL_PRIMITIVE_INTEGER>\r\n"
        "</UNIVERSAL_CONSTRUCTED_SEQUENCE>\r\n"
        "<TRELMARK_INFORMATION>\r\n"
        "<DECODER_STATISTICS>\r\n"
        "<INPUT_DATA_LENGTH>5</INPUT_DATA_LENGTH>\r\n"
        "<ANALYZED_DATA_LENGTH>5</ANALYZED_DATA_LENGTH>\r\n"
        "<ERROR_CODE>200</ERROR_CODE>\r\n"
        "<ERROR_DESCRIPTION>OK</ERROR_DESCRIPTION>\r\n"
        "</DECODER_STATISTICS>\r\n"
        "</TRELMARK_INFORMATION>\r\n"
        "</ASN1_BER_DECODER>\r\n";
    QCOMPARE(Decode("30 03 02 01 05"), expected);
}

void Asn1BerDocumentTest::documents_data() {
    // Column names and types must match the QFETCH lines in documents(). A row gives the element
    // lines alone; root and statistics are added there.
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("analysed");

    // The INTEGER 02 01 05 when its identifier is octet 2 of the input. It fits the rows where a
    // two-octet header stands before it, whatever that header's class or length form is.
    const QString integer5 =
        "<UNIVERSAL_PRIMITIVE_INTEGER pos=\"2.0\" datlen=\"1\" lenpos=\"3\" "
        "datpos=\"4\" dr=\"&#32;&#40;5&#41;\">05</UNIVERSAL_PRIMITIVE_INTEGER>";
    // An indefinite length is written as datlen 0. The closing 00 00 gets no line of its own but
    // counts as analysed, which makes 7 of 7 octets.
    QTest::newRow("indefinite sequence")
        << QByteArray("30 80 02 01 05 00 00")
        << QStringList{"<UNIVERSAL_CONSTRUCTED_SEQUENCE pos=\"0.0\" datlen=\"0\" lenpos=\"1\" "
                       "datpos=\"2\">",
                       integer5, "</UNIVERSAL_CONSTRUCTED_SEQUENCE>"}
        << 7 << 7;
    // An empty value text still gives a dr attribute. The OCTET STRING in the next row has no
    // value text, and there the attribute is absent.
    QTest::newRow("null") << QByteArray("05 00")
                          << QStringList{"<UNIVERSAL_PRIMITIVE_NULL pos=\"0.0\" datlen=\"0\" "
                                         "lenpos=\"1\" datpos=\"2\" "
                                         "dr=\"\"></UNIVERSAL_PRIMITIVE_NULL>"}
                          << 2 << 2;
    QTest::newRow("octet string has no value text")
        << QByteArray("04 02 41 42")
        << QStringList{"<UNIVERSAL_PRIMITIVE_OCTETSTRING pos=\"0.0\" datlen=\"2\" lenpos=\"1\" "
                       "datpos=\"2\">4142</UNIVERSAL_PRIMITIVE_OCTETSTRING>"}
        << 4 << 4;
    // With eight content octets the value text is the fixed phrase (64 bit integer), without a
    // leading blank, in place of a decimal number.
    QTest::newRow("64 bit integer")
        << QByteArray("02 08 0102030405060708")
        << QStringList{"<UNIVERSAL_PRIMITIVE_INTEGER pos=\"0.0\" datlen=\"8\" lenpos=\"1\" "
                       "datpos=\"2\" dr=\"&#40;64&#32;bit&#32;integer&#41;\">0102030405060708"
                       "</UNIVERSAL_PRIMITIVE_INTEGER>"}
        << 10 << 10;
    QTest::newRow("context constructed holding a universal integer")
        << QByteArray("A1 03 02 01 05")
        << QStringList{"<CONTEXT_CONSTRUCTED_1 pos=\"0.0\" datlen=\"3\" lenpos=\"1\" datpos=\"2\">",
                       integer5, "</CONTEXT_CONSTRUCTED_1>"}
        << 5 << 5;
    // Offsets count from the start of the input, not from the element before: the second INTEGER
    // starts at octet 3, so its length is at 4 and its content at 5.
    QTest::newRow("two top-level elements")
        << QByteArray("02 01 05 02 01 06")
        << QStringList{"<UNIVERSAL_PRIMITIVE_INTEGER pos=\"0.0\" datlen=\"1\" lenpos=\"1\" "
                       "datpos=\"2\" dr=\"&#32;&#40;5&#41;\">05</UNIVERSAL_PRIMITIVE_INTEGER>",
                       "<UNIVERSAL_PRIMITIVE_INTEGER pos=\"3.0\" datlen=\"1\" lenpos=\"4\" "
                       "datpos=\"5\" dr=\"&#32;&#40;6&#41;\">06</UNIVERSAL_PRIMITIVE_INTEGER>"}
        << 6 << 6;
    QTest::newRow("no hex digits") << QByteArray("xyz - !?") << QStringList{} << 0 << 0;
    // The announced length 5 is kept in datlen, while the content and its value come from the two
    // octets present: 0102 is 258. The analysed length ends after the header, at 2 of 4.
    QTest::newRow("truncated content")
        << QByteArray("02 05 01 02")
        << QStringList{"<UNIVERSAL_PRIMITIVE_INTEGER pos=\"0.0\" datlen=\"5\" lenpos=\"1\" "
                       "datpos=\"2\" dr=\"&#32;&#40;258&#41;\">0102</UNIVERSAL_PRIMITIVE_INTEGER>"}
        << 4 << 2;
    // DF 81 48 is a tag number in several octets: 1 * 128 + 72 = 200. Its identifier takes octets
    // 2 to 4, hence lenpos 5. Universal tag 30 has no name here and is written as its number.
    QTest::newRow("application, private and high tags")
        << QByteArray("45 00 DF 81 48 00 1E 00")
        << QStringList{"<APPLICATION_PRIMITIVE_5 pos=\"0.0\" datlen=\"0\" lenpos=\"1\" "
                       "datpos=\"2\"></APPLICATION_PRIMITIVE_5>",
                       "<PRIVATE_PRIMITIVE_200 pos=\"2.0\" datlen=\"0\" lenpos=\"5\" "
                       "datpos=\"6\"></PRIVATE_PRIMITIVE_200>",
                       "<UNIVERSAL_PRIMITIVE_30 pos=\"6.0\" datlen=\"0\" lenpos=\"7\" "
                       "datpos=\"8\"></UNIVERSAL_PRIMITIVE_30>"}
        << 8 << 8;
    // With no indefinite length open, 00 00 closes nothing and is an ordinary element with tag 0
    // and no content.
    QTest::newRow("universal tag 0 at top level")
        << QByteArray("00 00")
        << QStringList{"<UNIVERSAL_PRIMITIVE_0 pos=\"0.0\" datlen=\"0\" lenpos=\"1\" "
                       "datpos=\"2\"></UNIVERSAL_PRIMITIVE_0>"}
        << 2 << 2;
    // The SET announces five octets and none follow. Both structures still get end tags, the inner
    // one first, so the document stays well formed for an unfinished input.
    QTest::newRow("unclosed structures are closed at the end")
        << QByteArray("30 80 31 05")
        << QStringList{"<UNIVERSAL_CONSTRUCTED_SEQUENCE pos=\"0.0\" datlen=\"0\" lenpos=\"1\" "
                       "datpos=\"2\">",
                       "<UNIVERSAL_CONSTRUCTED_SET pos=\"2.0\" datlen=\"5\" lenpos=\"3\" "
                       "datpos=\"4\">",
                       "</UNIVERSAL_CONSTRUCTED_SET>", "</UNIVERSAL_CONSTRUCTED_SEQUENCE>"}
        << 4 << 4;
    QTest::newRow("printable string with punctuation")
        << QByteArray("13 03 41 2D 7A")
        << QStringList{"<UNIVERSAL_PRIMITIVE_PRINTABLE_STRING pos=\"0.0\" datlen=\"3\" "
                       "lenpos=\"1\" datpos=\"2\" dr=\"&#32;&#40;A&#45;z&#41;\">412D7A"
                       "</UNIVERSAL_PRIMITIVE_PRINTABLE_STRING>"}
        << 5 << 5;
    // The length field 83 00 00 05 takes four octets, so the content starts at 1 + 4 = 5. The
    // inner element needs six octets although five are announced; it counts as a child because it
    // starts inside the SEQUENCE.
    QTest::newRow("length of three octets")
        << QByteArray("30 83 00 00 05 02 83 00 00 01 07")
        << QStringList{"<UNIVERSAL_CONSTRUCTED_SEQUENCE pos=\"0.0\" datlen=\"5\" lenpos=\"1\" "
                       "datpos=\"5\">",
                       "<UNIVERSAL_PRIMITIVE_INTEGER pos=\"5.0\" datlen=\"1\" lenpos=\"6\" "
                       "datpos=\"10\" dr=\"&#32;&#40;7&#41;\">07</UNIVERSAL_PRIMITIVE_INTEGER>",
                       "</UNIVERSAL_CONSTRUCTED_SEQUENCE>"}
        << 11 << 11;
    // 7F followed by seven FF is 2^63 - 1, the largest signed 64-bit number. The content offset is
    // 2 + 8 = 10, where the analysis ends, and the two octets that exist are still written.
    QTest::newRow("largest length, content cut")
        << QByteArray("04 88 7F FF FF FF FF FF FF FF 41 42")
        << QStringList{"<UNIVERSAL_PRIMITIVE_OCTETSTRING pos=\"0.0\" "
                       "datlen=\"9223372036854775807\" "
                       "lenpos=\"1\" datpos=\"10\">4142</UNIVERSAL_PRIMITIVE_OCTETSTRING>"}
        << 12 << 10;
    // 81 00 says zero in two octets, so the content offset moves from 2 to 3 while the element
    // stays an empty NULL.
    QTest::newRow("long-form zero length")
        << QByteArray("05 81 00")
        << QStringList{"<UNIVERSAL_PRIMITIVE_NULL pos=\"0.0\" datlen=\"0\" "
                       "lenpos=\"1\" datpos=\"3\" "
                       "dr=\"\"></UNIVERSAL_PRIMITIVE_NULL>"}
        << 3 << 3;
}

void Asn1BerDocumentTest::documents() {
    QFETCH(QByteArray, hex);
    QFETCH(QStringList, lines);
    QFETCH(int, input);
    QFETCH(int, analysed);
    // One comparison covers the elements, the separators and both lengths, so any stray byte in
    // the document fails the row.
    QCOMPARE(Decode(hex), Document(lines, input, analysed));
}

void Asn1BerDocumentTest::writerKeepsTagsBalancedWhateverTheLevels() {
    // Hand-made records with levels that do not fit together. Fields left alone keep their
    // defaults, and the names expected below show that the default class is universal.
    std::vector<OutputList> list(3);
    list[0].TagForm = 1;
    list[0].TagNumber = 16;
    list[1].TagForm = 1;
    list[1].TagNumber = 17;
    list[1].Level = 5; // deeper than anything open: written at the current depth
    list[2].TagNumber = 5;
    list[2].Level = 0;
    std::string doc;
    // The two lengths reach the statistics block alone, which neither of the checks below reads.
    QVERIFY(WriteResultDocument(&list, {3, 3}, DecoderStatus{}, doc));
    QCOMPARE(CountBalancedElements(doc), 3);
    // The NULL at level 0 must close both open structures first, the SET before the SEQUENCE,
    // although the SET's level of 5 was never really reached.
    QVERIFY(doc.find("</UNIVERSAL_CONSTRUCTED_SET>\r\n</UNIVERSAL_CONSTRUCTED_SEQUENCE>\r\n"
                     "<UNIVERSAL_PRIMITIVE_NULL") != std::string::npos);
}

void Asn1BerDocumentTest::absentListWritesNothing() {
    // The text is filled beforehand so that clearing it would show: on a null list the writer
    // returns false and must leave its target as it was.
    std::string doc = "unchanged";
    QVERIFY(!WriteResultDocument(nullptr, {}, DecoderStatus{}, doc));
    QCOMPARE(doc, std::string("unchanged"));
}

// Two documents written side by side: each shows the status it was given, and a decoding
// in between does not change either.
void Asn1BerDocumentTest::eachDocumentWritesItsOwnStatus() {
    const ScanResult scan = ScanAsn1Ber("3003020105");
    DecoderStatus failed;
    // The text is split at the blank into the code 601 and the description General Error, which
    // the document shows in separate elements.
    SetDecoderStatus(failed, "601 General Error");
    std::string first, second, decoded;
    QVERIFY(WriteResultDocument(&scan.List, scan.Statistics, failed, first));
    // This decoding ends with status 200 between the two writes. If the status were kept in one
    // shared place, it would leak into the second document.
    QVERIFY(DecodeAsn1Ber("0500", decoded));
    QVERIFY(WriteResultDocument(&scan.List, scan.Statistics, scan.Status, second));
    QVERIFY(first.find("<ERROR_CODE>601</ERROR_CODE>\r\n"
                       "<ERROR_DESCRIPTION>General Error</ERROR_DESCRIPTION>") !=
            std::string::npos);
    // Writing a scan with its own status must give what a direct decoding gives, even after the
    // same scan was written with another status.
    QCOMPARE(QByteArray::fromStdString(second), Decode("3003020105"));
    QVERIFY(decoded.find("<ERROR_CODE>200</ERROR_CODE>") != std::string::npos);
}

// Decodings on two threads at once, each streaming and in memory, give the documents they
// give one after the other; the first decodings of the process build the shared names.
void Asn1BerDocumentTest::decodingsAtTheSameTime() {
    // The two inputs use different tags, so the threads need different names. DF 8F 01 is the
    // private tag 15 * 128 + 1 = 1921, while the first input nests a context structure in
    // indefinite ones.
    const std::string inputs[2] = {Repeat("30 80 A0 03 02 01 05 13 02 41 42 00 00 ", 2000),
                                   Repeat("DF 8F 01 01 FF 04 02 61 62 ", 3000)};
    // The first index is the thread, the second the way of decoding: 0 in memory, 1 streamed. Each
    // thread writes its own row, so the strings need no lock.
    std::string parallel[2][2];
    auto decode = [&](int k) {
        // Repeating the work gives the two threads time to overlap. The streaming callback
        // appends, so without the clear a round would add to the text of the one before.
        for (int round = 0; round < 20; ++round) {
            parallel[k][0].clear();
            DecodeAsn1Ber(inputs[k], parallel[k][0]);
            parallel[k][1].clear();
            DecodeAsn1Ber(inputs[k], [&](std::string_view part) { parallel[k][1] += part; });
        }
    };
    std::thread first(decode, 0), second(decode, 1);
    // Both joins come before the first QVERIFY. A failing QVERIFY returns from the function at
    // once, and destroying a thread that is still joinable would end the process.
    first.join();
    second.join();
    for (int k = 0; k < 2; ++k) {
        std::string alone;
        QVERIFY(DecodeAsn1Ber(inputs[k], alone));
        // Keeps the inputs large enough for the streamed decoding to deliver more than one part; a
        // short document would leave the joining of parts untested.
        QVERIFY(alone.size() > 100000);
        QVERIFY(parallel[k][0] == alone);
        QVERIFY(parallel[k][1] == alone);
    }
}

void Asn1BerDocumentTest::deepNestingStaysBalanced() {
    // Handling that recursed once per structure would need 100000 nested calls here, so this also
    // guards the use of the stack.
    const size_t depth = 100000;
    std::string doc;
    QVERIFY(DecodeAsn1Ber(Repeat("3080", depth) + "0500" + Repeat("0000", depth), doc));
    // The structures plus the one NULL. The end-of-contents octets close structures and are not
    // elements.
    QCOMPARE(CountBalancedElements(doc), int(depth + 1));
    // Two octets for each opening, two for the NULL and two for each closing: 200000 + 2 + 200000
    // = 400002.
    QVERIFY(doc.find("<ANALYZED_DATA_LENGTH>400002<") != std::string::npos);
}

void Asn1BerDocumentTest::streamedDocumentIsTheSame() {
    // The fourth input closes 4999 of 5000 structures, leaving one for the end of the input. In
    // the last, 03 0D 40 announces 200000 content octets, and 03 0D 47 is 200007: those, their
    // 5-octet header and the 2-octet NULL.
    const std::string inputs[] = {
        "",
        "30 03 02 01 05",
        "30 80 31 05",
        Repeat("3080", 5000) + Repeat("0101FF", 3000) + Repeat("0000", 4999),
        Repeat("1303414243", 20000) + "02 05 01 02",
        "30 83 03 0D 47 04 83 03 0D 40" + Repeat("AB", 200000) + "0500",
    };
    for (const std::string& input : inputs) {
        std::string whole, streamed;
        int parts = 0;
        size_t largestPart = 0;
        QVERIFY(DecodeAsn1Ber(input, whole));
        QVERIFY(DecodeAsn1Ber(input, [&](std::string_view part) {
            streamed += part;
            ++parts;
            largestPart = std::max(largestPart, part.size());
        }));
        QCOMPARE(streamed, whole);
        // Documents up to 70000 characters come in a single part and longer ones in several. An
        // input whose document comes close to this size could fail without any fault in the
        // decoder.
        QCOMPARE(parts > 1, whole.size() > 70000);
        QVERIFY(largestPart < DocumentWriter::ChunkSize + 4096); // a long content goes in parts
    }
}

// Bit strings are written from tables; the text must be the interpreted value encoded.
void Asn1BerDocumentTest::bitStringValueTexts() {
    // The fixed seed gives the same strings in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        // At most 40 octets, so the length octet, which also counts the octet for the unused bits,
        // is at most 41 (29 in hex) and stays in the short form.
        const int octets = int(rng() % 40) + 1;
        std::string data = "00";
        // The first content octet gives the number of unused bits. It is 00 in about three of four
        // strings and 00 to 07 in the rest.
        if (rng() % 4 == 0) data[1] = char('0' + rng() % 8);
        // The case of the digits is chosen once per string, as the decoder takes both and a table
        // lookup has to cope with both.
        const char* digits = rng() % 2 ? "0123456789ABCDEF" : "0123456789abcdef";
        for (int k = 0; k < 2 * octets; ++k)
            data += digits[rng() % 16];
        std::string value;
        std::string expected = "<UNIVERSAL_PRIMITIVE_BITSTRING";
        char len[8];
        std::snprintf(len, sizeof len, "%02X", octets + 1);
        std::string doc;
        QVERIFY(DecodeAsn1Ber("03" + std::string(len) + data, doc));
        const bool interpreted = InterpretUniversalValue("BITSTRING", data, value);
        const std::string dr = " dr=\"" + GenRout::EncodeCharRefs(value) + "\">";
        // Checked in both directions: the encoded text must be in the document when the value can
        // be interpreted, and must be missing when it cannot.
        QVERIFY2((doc.find(dr) != std::string::npos) == interpreted, data.c_str());
    }
}

// Octets drawn from those that open, close and nest structures, plus any others.
void Asn1BerDocumentTest::rawOctetsGiveTheSameDocument() {
    static const uint8_t common[] = {0x00, 0x80, 0x30, 0xA0, 0x24, 0x02, 0x01, 0x03,
                                     0x04, 0x05, 0x06, 0x13, 0x17, 0x1F, 0x81, 0x82};
    std::mt19937 rng(11);
    for (int i = 0; i < 3000; ++i) {
        std::string octets;
        // From 0 to 63 octets, so an empty input is drawn as well. About two in three octets come
        // from the table, which makes nested and closed structures frequent.
        for (int n = int(rng() % 64); n > 0; --n)
            octets += char(rng() % 3 ? common[rng() % std::size(common)] : rng() % 256);
        // The first round is one large input. The count of 7 is needed because the text contains
        // zero octets, which would end a plain C string. Each repetition closes its primitive but
        // not its 30 80, so 4000 structures end up nested.
        if (i == 0) octets = Repeat(std::string("\x30\x80\x04\x80\x41\x00\x00", 7), 4000);
        // Upper case is needed because hex text keeps the case of its content digits, while raw
        // octets have none to keep.
        const QByteArray hex = QByteArray::fromStdString(octets).toHex().toUpper();
        std::string expected, streamed;
        QVERIFY(DecodeAsn1Ber(hex.toStdString(), expected));
        QVERIFY(DecodeAsn1BerOctets(octets, [&](std::string_view part) { streamed += part; }));
        QVERIFY2(streamed == expected, hex.constData());
    }
}

QTEST_APPLESS_MAIN(Asn1BerDocumentTest)
#include "Asn1BerDocument_test.moc"
