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

} // namespace

class ResultFindTest : public QObject {
    Q_OBJECT
private slots:
    void findElements_data();
    void findElements();
    void hitsGetRowsWhenNeeded();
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

QTEST_APPLESS_MAIN(ResultFindTest)
#include "ResultFind_test.moc"
