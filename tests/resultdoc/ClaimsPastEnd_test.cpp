// Elements that claim more octets than the PDU holds, read from documents
// that the engine made: what each claims, how much of it is there, and the
// texts the information pane and the stop line tell.
#include "ElementOctets.h"

#include "Asn1Ber.h"

#include <QtTest>

#include <string>
#include <vector>

namespace {

// Lets the rows group their digits with blanks: "300A 020105" becomes "300A020105". A character
// outside Latin-1 converts to 0 and is dropped like any other non-digit.
std::string Clean(const QString& hex) {
    std::string digits;
    for (QChar c : hex)
        if (std::isxdigit(c.toLatin1())) digits.push_back(c.toUpper().toLatin1());
    return digits;
}

// The elements of the document in document order, without the statistics.
std::vector<pugi::xml_node> Elements(const pugi::xml_document& document) {
    std::vector<pugi::xml_node> out;
    // The document element itself is not a descendant, so index 0 is the first top-level element.
    // Testing ancestor-or-self removes the statistics block together with everything inside it.
    const pugi::xpath_node_set nodes = document.document_element().select_nodes(
        "descendant::*[not(ancestor-or-self::TRELMARK_INFORMATION)]");
    for (const pugi::xpath_node& node : nodes)
        out.push_back(node.node());
    return out;
}

// The text is parsed only if the engine made a document. It may be a local variable because
// load_string keeps its own copy.
bool Load(pugi::xml_document& document, const std::string& hex) {
    std::string text;
    return Asn1Ber::DecodeAsn1Ber(hex, text) && document.load_string(text.c_str());
}

} // namespace

// The first test checks the claim of a single element, the second the stop line built from the
// claim of the last top-level element.
class ClaimsPastEndTest : public QObject {
    Q_OBJECT
private slots:
    void claimOfAnElement_data();
    void claimOfAnElement();
    void stopLineOfACompleteDocument_data();
    void stopLineOfACompleteDocument();
};

// Each row: the PDU, the element's index in document order, the kind of
// claim, the octets claimed and present, and the text.
void ClaimsPastEndTest::claimOfAnElement_data() {
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<int>("index");
    // The kinds travel through the table as int, which Qt Test can store and print without the
    // enum being registered as a metatype.
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("claimed");
    QTest::addColumn<qint64>("present");
    QTest::addColumn<QString>("text");
    const int none = int(TClaimKind::None);
    const int content = int(TClaimKind::ContentPastEnd);
    const int eoc = int(TClaimKind::EndOfContentsMissing);
    const QString noText;
    const QString lacksEoc =
        QStringLiteral("lacks the end-of-contents octets of its indefinite length");
    // The length 0A claims 10 octets, and only the three of the INTEGER follow. The next row shows
    // that this INTEGER, being whole, claims nothing beyond the end.
    QTest::newRow("SEQUENCE claims 10, 3 there")
        << "300A 020105" << 0 << content << 10LL << 3LL << "claims 10 octets, 3 present";
    QTest::newRow("its whole INTEGER") << "300A 020105" << 1 << none << 0LL << 0LL << noText;
    QTest::newRow("whole SEQUENCE") << "3003 020105" << 0 << none << 0LL << 0LL << noText;
    QTest::newRow("one octet short")
        << "0202 05" << 0 << content << 2LL << 1LL << "claims 2 octets, 1 present";
    QTest::newRow("one octet claimed, none there")
        << "0201" << 0 << content << 1LL << 0LL << "claims 1 octet, 0 present";
    // FFFFFFFF is 4294967295, more than a 32-bit integer holds, hence the 64-bit columns.
    QTest::newRow("four-octet length") << "0484 FFFFFFFF 000102" << 0 << content << 4294967295LL
                                       << 3LL << "claims 4294967295 octets, 3 present";
    // This is the largest value of a signed 64-bit integer, so adding any offset to it would
    // overflow.
    QTest::newRow("eight-octet length 2^63-1")
        << "0488 7FFFFFFFFFFFFFFF 00" << 0 << content << 9223372036854775807LL << 1LL
        << "claims 9223372036854775807 octets, 1 present";
    QTest::newRow("outer of two that overrun")
        << "300A 0205 01" << 0 << content << 10LL << 3LL << "claims 10 octets, 3 present";
    QTest::newRow("inner of two that overrun")
        << "300A 0205 01" << 1 << content << 5LL << 1LL << "claims 5 octets, 1 present";
    // The three octets 02 05 01 that the SEQUENCE claims are all there. The INTEGER claims 5 and
    // has 1, and that shortage is not passed up to the parent.
    QTest::newRow("parent that holds its overrunning child")
        << "3003 0205 01" << 0 << none << 0LL << 0LL << noText;
    QTest::newRow("child that overruns its parent and the PDU")
        << "3003 0205 01" << 1 << content << 5LL << 1LL << "claims 5 octets, 1 present";
    QTest::newRow("indefinite without end-of-contents")
        << "3080 020105" << 0 << eoc << 0LL << 0LL << lacksEoc;
    QTest::newRow("indefinite with nothing after it")
        << "3080" << 0 << eoc << 0LL << 0LL << lacksEoc;
    QTest::newRow("indefinite with its end-of-contents")
        << "3080 020105 0000" << 0 << none << 0LL << 0LL << noText;
    QTest::newRow("empty indefinite that ends the input")
        << "3080 0000" << 0 << none << 0LL << 0LL << noText;
    QTest::newRow("outer of nested empty indefinite that end the input")
        << "3080 3080 0000 0000" << 0 << none << 0LL << 0LL << noText;
    // The single 0000 closes the inner element, which leaves the outer one open.
    QTest::newRow("outer of nested indefinite, one end-of-contents")
        << "3080 3080 020105 0000" << 0 << eoc << 0LL << 0LL << lacksEoc;
    QTest::newRow("inner of nested indefinite, one end-of-contents")
        << "3080 3080 020105 0000" << 1 << none << 0LL << 0LL << noText;
    // A lone zero octet between two others doesn't end the content; that takes two in a row.
    QTest::newRow("indefinite primitive without end-of-contents")
        << "0480 A000 A0" << 0 << eoc << 0LL << 0LL << lacksEoc;
    QTest::newRow("indefinite primitive cut in its content")
        << "0480 01 02" << 0 << eoc << 0LL << 0LL << lacksEoc;
    QTest::newRow("indefinite primitive with its end-of-contents")
        << "0480 0102 0000 0500" << 0 << none << 0LL << 0LL << noText;
    QTest::newRow("indefinite whose last child overruns")
        << "3080 0205 01" << 0 << eoc << 0LL << 0LL << lacksEoc;
    QTest::newRow("that child") << "3080 0205 01" << 1 << content << 5LL << 1LL
                                << "claims 5 octets, 1 present";
    // The identifier 1F says that the tag number follows in further octets, and none does.
    QTest::newRow("identifier cut after 1F") << "020105 1F" << 1 << int(TClaimKind::IdentifierCut)
                                             << 0LL << 0LL << "is cut inside its identifier octets";
    // The top bit of 81 says that another octet of the tag number follows, but the PDU ends there.
    QTest::newRow("identifier cut inside the tag number")
        << "020105 1F81" << 1 << int(TClaimKind::IdentifierCut) << 0LL << 0LL
        << "is cut inside its identifier octets";
    // The tag number is long but complete: its last octet, 01, has the top bit clear, and the
    // length 00 comes later in the input. A long tag number by itself is therefore no claim.
    QTest::newRow("tag number of six octets claims nothing")
        << "020105 1F818181818101 0500" << 1 << none << 0LL << 0LL << noText;
    QTest::newRow("high tag number, whole") << "1F8101 00" << 0 << none << 0LL << 0LL << noText;
    QTest::newRow("no length octets") << "02" << 0 << int(TClaimKind::LengthMissing) << 0LL << 0LL
                                      << "is cut before its length octets";
    QTest::newRow("no length octets after a high tag number")
        << "020105 1F8101" << 1 << int(TClaimKind::LengthMissing) << 0LL << 0LL
        << "is cut before its length octets";
    // For this kind the two numbers count octets of the length field, not of content. 84 announces
    // four more, so the field has 5 octets, of which 84 and FF are present.
    QTest::newRow("length field cut") << "020105 0284FF" << 1 << int(TClaimKind::LengthCut) << 5LL
                                      << 2LL << "has a length field of 5 octets, 2 present";
    // The nine length octets have the value 1, and one content octet follows. The element is still
    // unreadable, so the size of the field decides here and not its value.
    QTest::newRow("length of nine octets")
        << "020105 048900000000000000000141" << 1 << int(TClaimKind::LengthUnreadable) << 0LL << 0LL
        << "has a length too large to read";
    QTest::newRow("length of nine octets that ends the input")
        << "0488 FFFFFFFFFFFFFFFF" << 0 << int(TClaimKind::LengthUnreadable) << 0LL << 0LL
        << "has a length too large to read";
    // Eight octets of FF are 2^64 - 1, which a signed 64-bit count can't hold. Compare the row for
    // 2^63 - 1, which is still read as a claim.
    QTest::newRow("length above 2^63-1")
        << "0488 FFFFFFFFFFFFFFFF 41" << 0 << int(TClaimKind::LengthUnreadable) << 0LL << 0LL
        << "has a length too large to read";
}

void ClaimsPastEndTest::claimOfAnElement() {
    QFETCH(QString, pdu);
    QFETCH(int, index);
    QFETCH(int, kind);
    QFETCH(qint64, claimed);
    QFETCH(qint64, present);
    QFETCH(QString, text);
    const std::string hex = Clean(pdu);
    pugi::xml_document document;
    QVERIFY(Load(document, hex));
    const std::vector<pugi::xml_node> elements = Elements(document);
    // Guards the access below against a row whose index doesn't match the elements the engine
    // made.
    QVERIFY(index < int(elements.size()));
    const TElementClaim claim = ElementOctets::ElementClaim(elements[size_t(index)], hex);
    QCOMPARE(int(claim.Kind), kind);
    QCOMPARE(claim.Claimed, claimed);
    QCOMPARE(claim.Present, present);
    QCOMPARE(QString::fromStdString(ElementOctets::ClaimText(claim)), text);
    // The mark and the warning on saving agree for every element.
    for (pugi::xml_node element : elements)
        QCOMPARE(ElementOctets::ElementClaim(element, hex).PastEnd(),
                 ElementOctets::ClaimsPastEnd(element, hex));
}

// The stop line for a document whose statistics say every octet was read.
void ClaimsPastEndTest::stopLineOfACompleteDocument_data() {
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<QString>("text");
    QTest::newRow("SEQUENCE claims 10")
        << "300A 020105"
        << "Decoding stopped at octet 5 of 5: the element at octet 0 claims 10 octets, 3 present";
    // The stop line gives the offset in the whole PDU: the INTEGER before it takes octets 0 to 2,
    // so the SEQUENCE starts at 3. It claims 9 octets and 3 are left, which ends the PDU at octet
    // 8.
    QTest::newRow("second top-level element")
        << "020105 3009 020106"
        << "Decoding stopped at octet 8 of 8: the element at octet 3 claims 9 octets, 3 present";
    QTest::newRow("indefinite without end-of-contents")
        << "3080 020105"
        << "Decoding stopped at octet 5 of 5: the element at octet 0 lacks the end-of-contents "
           "octets of its indefinite length";
}

void ClaimsPastEndTest::stopLineOfACompleteDocument() {
    QFETCH(QString, pdu);
    QFETCH(QString, text);
    const std::string hex = Clean(pdu);
    pugi::xml_document document;
    QVERIFY(Load(document, hex));
    const TDecodingStop stop = ElementOctets::ReadDecodingStop(document);
    // The statistics alone report no stop for these PDUs, so the line has to come from the claim
    // of the last element.
    QVERIFY(!stop.Stopped);
    // The statistics block follows the last top-level element directly, so its previous sibling is
    // the element that can run past the end. A cut further inside is not looked for here.
    const pugi::xml_node last =
        document.document_element().child("TRELMARK_INFORMATION").previous_sibling();
    const TElementClaim claim = ElementOctets::ElementClaim(last, hex);
    QVERIFY(claim.PastEnd());
    // stoll stops at the first character that isn't a digit, so a position written as "3.0" gives
    // 3. It throws on an empty value, which makes the attribute a precondition.
    const int64_t start = std::stoll(last.attribute("pos").value());
    // All three parts go into one text: the octet counts from the statistics, the start of the
    // element and its claim.
    QCOMPARE(QString::fromStdString(ElementOctets::ClaimStopText(stop, start, claim)), text);
}

// The tests need no widgets, so the application object is created without a GUI.
QTEST_GUILESS_MAIN(ClaimsPastEndTest)
#include "ClaimsPastEnd_test.moc"
