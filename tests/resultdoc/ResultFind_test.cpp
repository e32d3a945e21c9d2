// Finding elements by name, value and description in a document whose
// subtrees are not built yet, and the rows made for the hits.
#include "ResultFind.h"

#include "Asn1Ber.h"

#include <QtTest>

namespace {

std::string Document(const std::string& hex) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex, document)) qFatal("the engine made no document");
    return document;
}

// Three top-level SEQUENCEs holding the INTEGERs 5, 6 and 7 (with an OCTET
// STRING 4142 in the second); with IniTree off no subtree is built at load.
const char* ThreeSequences = "3003020105 3007020106040241 42 3003020107";

// A SEQUENCE (offset 0) of a UTF8String "Walker" (2), the object identifier
// 1.2.840.113549.1.1.11 (10), a PrintableString "Walkabout" (21) and an
// INTEGER 5 (32), then a BMPString "Wa" (35).
const char* Strings = "301F 0C0657616C6B6572 06092A864886F70D01010B 130957616C6B61626F7574 020105"
                      " 1E0400570061";

QList<int> Positions(const std::vector<pugi::xml_node>& hits) {
    QList<int> positions;
    for (pugi::xml_node hit : hits)
        positions << hit.attribute("pos").as_int();
    return positions;
}

} // namespace

class ResultFindTest : public QObject {
    Q_OBJECT
private slots:
    void findElements_data();
    void findElements();
    void hitsGetRowsWhenNeeded();
    void textsAsShown_data();
    void textsAsShown();
    void documentWithoutElements();
    void typingNarrowsTheHits_data();
    void typingNarrowsTheHits();
    void searchInParts();
};

void ResultFindTest::findElements_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("positions");

    QTest::newRow("name, any letter case") << "integer" << QList<int>{2, 7, 16};
    QTest::newRow("description") << "(6)" << QList<int>{7};
    QTest::newRow("value hex") << "4142" << QList<int>{10};
    QTest::newRow("constructed names") << "SEQUENCE" << QList<int>{0, 5, 14};
    QTest::newRow("statistics are not searched") << "ANALYZED" << QList<int>{};
    QTest::newRow("no match") << "BOOLEAN" << QList<int>{};
    QTest::newRow("empty text") << "" << QList<int>{};
}

void ResultFindTest::findElements() {
    QFETCH(QString, text);
    QFETCH(QList<int>, positions);

    pugi::xml_document document;
    QVERIFY(document.load_string(Document(ThreeSequences).c_str()));
    QList<int> found;
    for (pugi::xml_node hit : ResultFind::FindElements(document, text.toStdString()))
        found << hit.attribute("pos").as_int();
    QCOMPARE(found, positions);
}

void ResultFindTest::hitsGetRowsWhenNeeded() {
    TResultTree tree;
    TResultTreeOptions options;
    options.IniTree = false;
    QCOMPARE(tree.LoadText(Document(ThreeSequences), options), TLoadStatus::Ok);
    QCOMPARE(tree.TopCount(), 3);
    QVERIFY(!tree.Row(1).ChildrenBuilt);

    const std::vector<pugi::xml_node> hits = ResultFind::FindElements(tree.ResultDoc(), "4142");
    QCOMPARE(hits.size(), size_t{1});
    const int32_t node = ResultFind::NodeOfElement(tree, hits[0]);
    QVERIFY(node >= 0);
    QVERIFY(tree.Row(1).ChildrenBuilt);
    QVERIFY(!tree.Row(2).ChildrenBuilt);
    QCOMPARE(tree.Row(node).Element, hits[0]);
    QCOMPARE(tree.Row(node).Parent, 1);
    QCOMPARE(tree.Row(node).BytePos, 10);

    // A top-level hit needs no build; an element of no row has no node.
    const int32_t top = ResultFind::NodeOfElement(tree, tree.Row(2).Element);
    QCOMPARE(top, 2);
    QCOMPARE(ResultFind::NodeOfElement(tree, pugi::xml_node()), -1);
}

void ResultFindTest::textsAsShown_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("positions");

    QTest::newRow("UTF8String as text") << "Walk" << QList<int>{2, 21};
    QTest::newRow("text, other letter case") << "WALKER" << QList<int>{2};
    QTest::newRow("PrintableString as text") << "about" << QList<int>{21};
    QTest::newRow("object identifier with points") << "1.2.840.113549" << QList<int>{10};
    QTest::newRow("object identifier, inner arcs") << "113549.1.1.11" << QList<int>{10};
    QTest::newRow("object identifier as written") << "840 113549" << QList<int>{10};
    QTest::newRow("points of no identifier") << "5.1" << QList<int>{};
    QTest::newRow("INTEGER content is not text") << "\x05" << QList<int>{};
    QTest::newRow("hex still found") << "57616C" << QList<int>{2, 21};
}

void ResultFindTest::textsAsShown() {
    QFETCH(QString, text);
    pugi::xml_document document;
    QVERIFY(document.load_string(Document(Strings).c_str()));
    QTEST(Positions(ResultFind::FindElements(document, text.toStdString())), "positions");
}

void ResultFindTest::documentWithoutElements() {
    for (const char* xml : {"<ASN1_BER_DECODER/>", "<ASN1_BER_DECODER>text</ASN1_BER_DECODER>",
                            "<ASN1_BER_DECODER><TRELMARK_INFORMATION><X>a</X>"
                            "</TRELMARK_INFORMATION></ASN1_BER_DECODER>"}) {
        pugi::xml_document document;
        QVERIFY(document.load_string(xml));
        QVERIFY(ResultFind::FindElements(document, "a").empty());
    }
    pugi::xml_document empty;
    QVERIFY(ResultFind::FindElements(empty, "a").empty());
}

// Each row: texts typed one after another; after each, the finder's hits are
// those of a fresh search.
void ResultFindTest::typingNarrowsTheHits_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("typing on") << QStringList{"w", "wa", "wal", "walk", "walke", "walker"};
    QTest::newRow("backspace") << QStringList{"walker", "walk", "wal"};
    QTest::newRow("other text") << QStringList{"walk", "integer", "in", ""};
    QTest::newRow("text within, not at the start") << QStringList{"alk", "walk", "walka"};
}

void ResultFindTest::typingNarrowsTheHits() {
    QFETCH(QStringList, texts);
    pugi::xml_document document;
    QVERIFY(document.load_string(Document(Strings).c_str()));
    TResultFinder finder(document);
    for (const QString& text : texts) {
        const std::string t = text.toStdString();
        QCOMPARE(Positions(finder.Run(t)), Positions(ResultFind::FindElements(document, t)));
        QCOMPARE(finder.Text(), t);
    }
}

void ResultFindTest::searchInParts() {
    pugi::xml_document document;
    QVERIFY(document.load_string(Document(Strings).c_str()));
    TResultFinder finder(document);
    finder.Start("a");
    int steps = 0;
    while (!finder.Continue(1))
        ++steps;
    QVERIFY(finder.Done());
    QCOMPARE(steps, 5); // one element a step: the sixth ends the search
    QCOMPARE(Positions(finder.Hits()), Positions(ResultFind::FindElements(document, "a")));

    // Typing on searches only the hits of the shorter text: two steps for
    // the two hits of "wal", where the document has six elements.
    QCOMPARE(Positions(finder.Run("wal")), (QList<int>{2, 21}));
    finder.Start("walk");
    QVERIFY(!finder.Continue(1));
    QVERIFY(finder.Continue(1));
    QCOMPARE(Positions(finder.Hits()), (QList<int>{2, 21}));

    // A search cut short is not narrowed: the longer text searches the whole
    // document again.
    finder.Start("1");
    QVERIFY(!finder.Continue(1));
    finder.Start("1.2");
    while (!finder.Continue(1)) {
    }
    QCOMPARE(Positions(finder.Hits()), (QList<int>{10}));
}

QTEST_APPLESS_MAIN(ResultFindTest)
#include "ResultFind_test.moc"
