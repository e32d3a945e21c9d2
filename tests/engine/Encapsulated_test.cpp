// BER inside OCTET STRINGs and BIT STRINGs: the rule that finds it, the document of what is
// found with positions counted from the PDU's start, and the JSON view's "encapsulated".
#include "Asn1Ber.h"
#include "BerHex.h"
#include "Encapsulated.h"
#include "GenRout.h"

#include "TestText.h"

#include <QtTest>

using namespace Asn1Ber;

namespace {

using BerHex::LengthHex;

// depth SEQUENCEs, each holding the next, around inner (hex digits).
std::string NestedSequences(int depth, std::string inner) {
    // Builds from the inside out, so each length covers what is already wrapped; size() / 2 turns
    // hex digits into octets. Depth 1 around 0500 gives 30020500.
    for (int i = 0; i < depth; ++i)
        inner = "30" + LengthHex(inner.size() / 2) + inner;
    return inner;
}

// depth OCTET STRINGs, each holding the next as its whole content, around inner.
std::string NestedOctetStrings(int depth, std::string inner) {
    for (int i = 0; i < depth; ++i)
        inner = "04" + LengthHex(inner.size() / 2) + inner;
    return inner;
}

// depth BIT STRINGs without unused bits, each holding the next, around inner.
std::string NestedBitStrings(int depth, std::string inner) {
    // The length counts one octet more than inner, for the 00 that says no bits are unused: 020105
    // becomes 030400020105.
    for (int i = 0; i < depth; ++i)
        inner = "03" + LengthHex(inner.size() / 2 + 1) + "00" + inner;
    return inner;
}

size_t Count(const std::string& text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Joins the parts the sink receives. A failed decoding returns an empty string whatever was
// already written, so Parse and Count then find nothing.
std::string JsonOf(const std::string& hex, bool encapsulated) {
    std::string text;
    const DocumentSink sink = [&text](std::string_view part) { text += part; };
    const bool ok =
        encapsulated ? DecodeAsn1BerJsonEncapsulated(hex, sink) : DecodeAsn1BerJson(hex, sink);
    return ok ? text : std::string();
}

// A syntax error leaves doc null and the returned object empty, so the caller's own checks fail;
// the warning gives the place in the text.
QJsonObject Parse(const std::string& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Q(text), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << error.errorString() << "at" << error.offset;
    return doc.object();
}

std::string ReadSampleHex() {
    QFile f(QStringLiteral(SAMPLES_DIR "/certificate.hex"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return GenRout::NormalizeHex(S(f.readAll()), false);
}

// Every element object that has "encapsulated", with the objects inside it, walked with an
// explicit stack.
std::vector<QJsonObject> Holders(const QJsonArray& top) {
    std::vector<QJsonObject> out;
    std::vector<QJsonArray> stack{top};
    while (!stack.empty()) {
        // Copied before pop_back destroys the entry, and because the push_back calls below may
        // move the stack's storage while items is walked.
        const QJsonArray items = stack.back();
        stack.pop_back();
        for (const QJsonValue& v : items) {
            const QJsonObject e = v.toObject();
            if (e.contains("encapsulated")) {
                out.push_back(e);
                // Lists inside a holder and lists of children both go on the stack, so holders at
                // any depth are reached, in stack order and not in document order.
                stack.push_back(e.value("encapsulated").toArray());
            }
            if (e.contains("children")) stack.push_back(e.value("children").toArray());
        }
    }
    return out;
}

} // namespace

// QtTest runs the private slots in this order and feeds a slot from the one of the same name with
// _data added, so a new table-driven test needs both declared here.
class Encapsulated_test : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void onlyOctetAndBitStrings();
    void deepNesting_data();
    void deepNesting();
    void documentCountsFromThePdu();
    void jsonWithoutTheFlagIsUnchanged();
    void jsonCertificate();
    void jsonNestedHolders();
    void ruleOfARecord_data();
    void ruleOfARecord();
    void jsonChainStaysLinear_data();
    void jsonChainStaysLinear();
};

void Encapsulated_test::rule_data() {
    QTest::addColumn<int>("tagNumber");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("found");
    // Octets before the BER within the content: 1 for a BIT STRING, whose first octet counts
    // unused bits, 0 for an OCTET STRING. Rows that expect no BER carry 0, which rule() does not
    // compare.
    QTest::addColumn<int>("offset");

    // Extension values of a certificate (the OCTET STRING's content).
    QTest::newRow("basicConstraints CA") << 4 << QByteArray("30 03 01 01 FF") << true << 0;
    QTest::newRow("subjectKeyIdentifier, a lone OCTET STRING")
        << 4 << QByteArray("04 08 01 02 03 04 05 06 07 08") << true << 0;
    QTest::newRow("keyUsage, a lone BIT STRING") << 4 << QByteArray("03 02 01 86") << true << 0;
    QTest::newRow("extKeyUsage") << 4 << QByteArray("30 0A 06 08 2B 06 01 05 05 07 03 01") << true
                                 << 0;
    // Public keys and signatures in BIT STRINGs.
    QTest::newRow("RSA public key")
        << 3 << QByteArray("00 30 09 02 03 00 C3 A5 02 02 01 01") << true << 1;
    QTest::newRow("ECDSA signature") << 3 << QByteArray("00 30 06 02 01 05 02 01 07") << true << 1;
    // Read as BER after the 00, 04 6B would be an OCTET STRING of 107 octets, but only 9 follow.
    QTest::newRow("EC point, no BER")
        << 3 << QByteArray("00 04 6B 17 D1 F2 E1 2C 42 47 F8 BC") << false << 0;
    // 30 03 02 01 05 would fit by itself; the 04 in front, four unused bits, is what rules it out.
    QTest::newRow("BIT STRING with unused bits")
        << 3 << QByteArray("04 30 03 02 01 05") << false << 0;
    QTest::newRow("BIT STRING of only the unused-bits octet")
        << 3 << QByteArray("00") << false << 0;
    // Text that happens to start like a SEQUENCE.
    QTest::newRow("text '0 abc'") << 4 << QByteArray("30 20 61 62 63") << false << 0;
    QTest::newRow("text '01234'") << 4 << QByteArray("30 31 32 33 34") << false << 0;
    // Here the outer length 3 fits; only the look inside fails, where 61 62 claims 98 octets and
    // one is left.
    QTest::newRow("text '0\\x03abc'") << 4 << QByteArray("30 03 61 62 63") << false << 0;
    // Truncated or ill-fitting BER.
    QTest::newRow("SEQUENCE claims more than it holds")
        << 4 << QByteArray("30 05 02 01 05") << false << 0;
    QTest::newRow("last INTEGER cut") << 4 << QByteArray("30 03 02 01") << false << 0;
    // The INTEGER's value 05 is in the content but beyond the SEQUENCE, which ends after two
    // octets.
    QTest::newRow("child runs past its parent") << 4 << QByteArray("30 02 02 01 05") << false << 0;
    QTest::newRow("a lone octet after the SEQUENCE")
        << 4 << QByteArray("30 03 02 01 05 00") << false << 0;
    QTest::newRow("indefinite without end-of-contents")
        << 4 << QByteArray("30 80 02 01 05") << false << 0;
    // The inner SEQUENCE's length 2 covers the first 00 00 and the next pair closes the outer one,
    // so the lengths add up; an end-of-contents inside a definite length is refused all the same.
    QTest::newRow("end-of-contents inside a definite SEQUENCE")
        << 4 << QByteArray("30 80 30 02 00 00 00 00") << false << 0;
    QTest::newRow("primitive of indefinite length")
        << 4 << QByteArray("04 80 41 00 00") << false << 0;
    QTest::newRow("universal tag 0") << 4 << QByteArray("00 00") << false << 0;
    // Both INTEGERs fit without a gap, yet a run of elements is not taken when all are primitive.
    // A lone primitive is, and so is a run with a constructed element in it, as the rows below
    // show.
    QTest::newRow("two primitives, no constructed")
        << 4 << QByteArray("02 01 05 02 01 06") << false << 0;
    QTest::newRow("one octet") << 4 << QByteArray("30") << false << 0;
    QTest::newRow("empty") << 4 << QByteArray("") << false << 0;
    // Length 02 matches the four digits after it, so only a check of the digits themselves can
    // refuse the G.
    QTest::newRow("not a hex digit inside a primitive")
        << 4 << QByteArray("04024G41") << false << 0;
    // rule() drops the blank, leaving 11 digits: a whole SEQUENCE and half an octet.
    QTest::newRow("odd digit count") << 4 << QByteArray("3003020105 0") << false << 0;
    // BER that fits.
    QTest::newRow("lone INTEGER filling the content") << 4 << QByteArray("02 01 05") << true << 0;
    QTest::newRow("constructed, then a primitive")
        << 4 << QByteArray("30 03 02 01 05 05 00") << true << 0;
    QTest::newRow("empty SEQUENCE and an INTEGER")
        << 4 << QByteArray("30 00 02 01 05") << true << 0;
    QTest::newRow("indefinite SEQUENCE") << 4 << QByteArray("30 80 02 01 05 00 00") << true << 0;
    QTest::newRow("lower-case context tag") << 4 << QByteArray("a0 03 02 01 0f") << true << 0;
}

void Encapsulated_test::rule() {
    QFETCH(int, tagNumber);
    QFETCH(QByteArray, content);
    QFETCH(bool, found);
    QFETCH(int, offset);
    std::string hex = S(content);
    std::erase(hex, ' ');
    // Starts at a value no row expects, so a match that leaves the offset unset fails the
    // comparison.
    int64_t berOffset = -1;
    QCOMPARE(FindEncapsulatedBer(tagNumber, hex, berOffset), found);
    if (found) QCOMPARE(berOffset, int64_t(offset));
}

void Encapsulated_test::onlyOctetAndBitStrings() {
    int64_t offset = 0;
    // The same digits under tag 4 would be accepted, so the tag number alone decides here.
    QVERIFY(!FindEncapsulatedBer(2, "3003020105", offset));
    // The arguments are class, constructed flag and tag number; the overload below answers the
    // same question from the element's name.
    QVERIFY(MayEncapsulate(0, 0, 4));
    QVERIFY(MayEncapsulate(0, 0, 3));
    QVERIFY(!MayEncapsulate(0, 1, 4)); // constructed OCTET STRING
    QVERIFY(!MayEncapsulate(2, 0, 4)); // [4]
    QVERIFY(MayEncapsulate("UNIVERSAL_PRIMITIVE_OCTETSTRING"));
    QVERIFY(MayEncapsulate("UNIVERSAL_PRIMITIVE_BITSTRING"));
    QVERIFY(!MayEncapsulate("UNIVERSAL_CONSTRUCTED_OCTETSTRING"));
    QVERIFY(!MayEncapsulate("CONTEXT_PRIMITIVE_4"));
}

void Encapsulated_test::deepNesting_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("found");
    // A check that called itself for each level would go 10,000 calls deep on these rows.
    const std::string definite = NestedSequences(10000, "0500");
    QTest::newRow("10,000 definite SEQUENCEs") << Q(definite) << true;
    std::string indefinite;
    for (int i = 0; i < 10000; ++i)
        indefinite += "3080";
    indefinite += "0500";
    for (int i = 0; i < 10000; ++i)
        indefinite += "0000";
    QTest::newRow("10,000 indefinite SEQUENCEs") << Q(indefinite) << true;
    // Four digits are one 00 00 pair, so the outermost SEQUENCE stays open.
    QTest::newRow("10,000 indefinite, one end-of-contents short")
        << Q(indefinite.substr(0, indefinite.size() - 4)) << false;
    std::string cut = definite;
    // Each enclosing length now also claims one octet more than is left, beginning with the
    // outermost.
    cut.resize(cut.size() - 2); // the NULL loses its length octet
    QTest::newRow("10,000 definite, innermost cut") << Q(cut) << false;
}

void Encapsulated_test::deepNesting() {
    QFETCH(QByteArray, content);
    QFETCH(bool, found);
    int64_t offset = 0;
    QCOMPARE(FindEncapsulatedBer(4, S(content), offset), found);
}

void Encapsulated_test::documentCountsFromThePdu() {
    // At base 0 the document is exactly that of the BER decoded on its own.
    std::string whole;
    QVERIFY(DecodeAsn1Ber("3003020105", whole));
    std::string inner;
    QVERIFY(WriteEncapsulatedDocument("3003020105", 0, inner));
    QCOMPARE(Q(inner), Q(whole));
    // At base 7 every position moves by 7; lengths and values stay.
    QVERIFY(WriteEncapsulatedDocument("3080020105 0000", 7, inner));
    // The SEQUENCE starts at 0 + 7, its length octet is at 8 and its content at 9; datlen is 0
    // because 80 gives no length.
    QVERIFY(Q(inner).contains(
        R"(<UNIVERSAL_CONSTRUCTED_SEQUENCE pos="7.0" datlen="0" lenpos="8" datpos="9">)"));
    // In the BER alone the INTEGER's three octets are at 2, 3 and 4, here at 9, 10 and 11. The dr
    // text is " (5)" with blank and parentheses as character references.
    QVERIFY(Q(inner).contains(
        R"(<UNIVERSAL_PRIMITIVE_INTEGER pos="9.0" datlen="1" lenpos="10" datpos="11" dr="&#32;&#40;5&#41;">05</UNIVERSAL_PRIMITIVE_INTEGER>)"));
}

void Encapsulated_test::jsonWithoutTheFlagIsUnchanged() {
    const std::string hex = ReadSampleHex();
    QVERIFY(!hex.empty());
    std::string plain;
    QVERIFY(DecodeAsn1BerJson(hex, [&plain](std::string_view part) { plain += part; }));
    QCOMPARE(Q(JsonOf(hex, false)), Q(plain));
    QVERIFY(!Q(plain).contains("encapsulated"));
}

// In the sample certificate: the subject key identifier, the key usage and basic
// constraints values, and the ECDSA signature; offsets count from the PDU's start.
void Encapsulated_test::jsonCertificate() {
    const std::string hex = ReadSampleHex();
    const QJsonObject doc = Parse(JsonOf(hex, true));
    const std::vector<QJsonObject> holders = Holders(doc.value("elements").toArray());
    // Also fails when the sample or its decoding gave nothing, as the loop would then check no
    // holder at all.
    QVERIFY(holders.size() >= 3);
    for (const QJsonObject& h : holders) {
        // A BIT STRING's content starts with the unused-bits octet, so its BER starts one octet
        // after contentOffset.
        const bool bitString = h.value("tagNumber").toInt() == 3;
        const QJsonArray inner = h.value("encapsulated").toArray();
        QVERIFY(!inner.isEmpty());
        const QJsonObject first = inner.at(0).toObject();
        QCOMPARE(first.value("identifierOffset").toInt(),
                 h.value("contentOffset").toInt() + (bitString ? 1 : 0));
        // The same element object as anywhere else.
        for (const char* key : {"name", "class", "form", "tagNumber", "lengthOffset",
                                "contentOffset", "headerLength", "contentLength", "indefinite"})
            QVERIFY2(first.contains(key), key);
        // The BER inside ends on the holder's last octet.
        const QJsonObject last = inner.at(inner.size() - 1).toObject();
        // Content offset plus length is the place just past an element. In 04 05 30 03 02 01 05
        // the SEQUENCE gives 4 + 3 and the holder 2 + 5, both 7.
        QCOMPARE(last.value("contentOffset").toInt() + last.value("contentLength").toInt(),
                 h.value("contentOffset").toInt() + h.value("contentLength").toInt());
    }
}

// An OCTET STRING holding a SEQUENCE that holds an OCTET STRING holding an INTEGER, and a
// chain of 200 OCTET STRINGs each holding the next.
void Encapsulated_test::jsonNestedHolders() {
    const QJsonObject doc = Parse(JsonOf("04 07 30 05 04 03 02 01 05", true));
    const QJsonObject outer = doc.value("elements").toArray().at(0).toObject();
    const QJsonObject seq = outer.value("encapsulated").toArray().at(0).toObject();
    // The identifiers are at 0 (outer 04), 2 (30), 4 (inner 04) and 6 (02), counted through the
    // whole input and not from each holder's content.
    QCOMPARE(seq.value("identifierOffset").toInt(), 2);
    const QJsonObject inner = seq.value("children").toArray().at(0).toObject();
    QCOMPARE(inner.value("identifierOffset").toInt(), 4);
    const QJsonObject integer = inner.value("encapsulated").toArray().at(0).toObject();
    QCOMPARE(integer.value("identifierOffset").toInt(), 6);
    QCOMPARE(integer.value("valueText").toString(), QStringLiteral(" (5)"));
    // The nine octets count once; what is found inside the holders is not added again.
    QCOMPARE(doc.value("statistics").toObject().value("analyzedDataLength").toInt(), 9);

    const std::string chain = NestedOctetStrings(200, "020105");
    QJsonObject e = Parse(JsonOf(chain, true)).value("elements").toArray().at(0).toObject();
    int depth = 0;
    int64_t pos = 0;
    while (e.contains("encapsulated")) {
        // An OCTET STRING's content is the next element, so each one starts at the content offset
        // of the one before, however many octets its length takes.
        QCOMPARE(e.value("identifierOffset").toInteger(), pos);
        pos = e.value("contentOffset").toInteger();
        e = e.value("encapsulated").toArray().at(0).toObject();
        ++depth;
    }
    QCOMPARE(depth, 200);
    QCOMPARE(e.value("name").toString(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(e.value("identifierOffset").toInteger(), int64_t(chain.size() / 2 - 3));
}

// The first element of a PDU as the scanner reads it, asked as a whole.
void Encapsulated_test::ruleOfARecord_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("offset");
    QTest::newRow("OCTET STRING holding a SEQUENCE")
        << QByteArray("04 05 30 03 02 01 05") << true << 0;
    QTest::newRow("BIT STRING holding a SEQUENCE")
        << QByteArray("03 06 00 30 03 02 01 05") << true << 1;
    // The five octets present are a whole SEQUENCE, but length 06 asks for one more, so the cut
    // record is refused.
    QTest::newRow("content cut by the end of the input")
        << QByteArray("04 06 30 03 02 01 05") << false << 0;
    QTest::newRow("indefinite, cut before its end-of-contents")
        << QByteArray("04 80 A0 00 A0") << false << 0;
    QTest::newRow("indefinite, with its end-of-contents")
        << QByteArray("04 80 30 03 02 01 05 00 00") << false << 0;
    QTest::newRow("constructed OCTET STRING") << QByteArray("24 05 30 03 02 01 05") << false << 0;
    QTest::newRow("context tag 4") << QByteArray("84 05 30 03 02 01 05") << false << 0;
}

void Encapsulated_test::ruleOfARecord() {
    QFETCH(QByteArray, pdu);
    QFETCH(bool, found);
    QFETCH(int, offset);
    const ScanResult scan = ScanAsn1Ber(S(pdu));
    QVERIFY(!scan.List.empty());
    int64_t berOffset = -1;
    QCOMPARE(FindEncapsulatedBer(scan.List.front(), berOffset), found);
    if (found) QCOMPARE(berOffset, int64_t(offset));
    // The JSON opens exactly what the rule opens.
    QCOMPARE(Q(JsonOf(S(pdu), true)).contains("\"encapsulated\""), found);
}

// 8,000 OCTET STRINGs or BIT STRINGs, each holding the next: a holder writes its elements
// instead of its digits and value text, so the JSON grows with the input, not its square
// (31 KB of input once gave 255 MB).
void Encapsulated_test::jsonChainStaysLinear_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<int>("octets");
    // The first 63 wrappers have headers of 2 octets and reach 129 octets, the next 43 have 3 and
    // reach 258, the other 7,894 have 4: 258 + 31,576 = 31,834.
    QTest::newRow("OCTET STRINGs") << Q(NestedOctetStrings(8000, "020105")) << 31834;
    // With the unused-bits octet a wrapper adds 3, 4 or 5 octets: 42 wrappers bring the 3 octets
    // to 129, 32 more reach 257, and 7,926 times 5 makes 39,887.
    QTest::newRow("BIT STRINGs") << Q(NestedBitStrings(8000, "020105")) << 39887;
}

void Encapsulated_test::jsonChainStaysLinear() {
    QFETCH(QByteArray, pdu);
    QFETCH(int, octets);
    const std::string hex = S(pdu);
    QCOMPARE(int(hex.size() / 2), octets);
    const std::string json = JsonOf(hex, true);
    QCOMPARE(Count(json, "\"encapsulated\""), size_t(8000));
    // The innermost INTEGER alone keeps its digits and value text; the 8,000 holders have neither.
    QCOMPARE(Count(json, "\"valueHex\""), size_t(1));
    QCOMPARE(Count(json, "\"valueText\""), size_t(1));
    // Leaves about 375 characters for each of the 8,001 elements.
    QVERIFY2(json.size() < 3'000'000, std::to_string(json.size()).c_str());
    // The comma ends the number, so 31831 cannot match as the start of a longer one.
    const std::string innermost = "\"identifierOffset\":" + std::to_string(octets - 3) + ",";
    QCOMPARE(Count(json, innermost), size_t(1));
    const std::string analysed = "\"analyzedDataLength\":" + std::to_string(octets) + ",";
    QCOMPARE(Count(json, analysed), size_t(1));
}

// Provides main without an application object. The .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(Encapsulated_test)
#include "Encapsulated_test.moc"
