// Names of object identifiers in the result rows: the Description cell, the lines of the
// information pane and find, over a small table installed through the engine's interface.
#include "ResultFind.h"
#include "ResultNames.h"
#include "ResultTree.h"

#include "Asn1Ber.h"
#include "FakeOidNames.h"

#include <QtTest>

namespace {

// The document is the engine's XML. Blanks in the hex are accepted, and content cut short by the
// end of the input still gives a document, which one of the rows below relies on.
std::string Document(const std::string& hex) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex, document)) qFatal("the engine made no document");
    return document;
}

// A SEQUENCE (offset 0) of commonName (2), sha256WithRSAEncryption (7), the unknown
// 1.2.840.113549.99 (18), a PrintableString "CN" (27), subjectKeyIdentifier (31) and
// INTEGER 5 (36).
const char* Names = "3025 0603550403 06092A864886F70D01010B 06072A864886F70D63 1302434E 0603551D0E"
                    " 020105";

// The hits keep the order in which they were found, so a comparison checks the order as well. A
// hit without a pos attribute would read as 0, the position of the outer SEQUENCE.
QList<int> Positions(const std::vector<pugi::xml_node>& hits) {
    QList<int> positions;
    for (pugi::xml_node hit : hits)
        positions << hit.attribute("pos").as_int();
    return positions;
}

} // namespace

// Each test installs a table, or none, before it loads its document, so no test depends on what
// another one installed.
class ResultTreeNamesTest : public QObject {
    Q_OBJECT
private slots:
    void descriptionCell_data();
    void descriptionCell();
    void namesSwitchedOff();
    void noTableInstalled();
    void infoLines_data();
    void infoLines();
    void findMatchesNames_data();
    void findMatchesNames();

private:
    // Installed by address, so it has to outlive the installing object in each test; as a member
    // it lives as long as the test object.
    TFakeOidNames Table;
};

// The first element of each PDU is node 0.
void ResultTreeNamesTest::descriptionCell_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QByteArray>("name");

    // clang-format off
    QTest::newRow("known")   << QByteArray("0603550403")             << QByteArray(" (2 5 4 3 ) commonName") << QByteArray("commonName");
    // The first octet holds two arcs: 0x55 is 85 = 2 * 40 + 5, hence 2 5. Then 1D is 29 and 0E is
    // 14.
    QTest::newRow("long name with blanks") << QByteArray("0603551D0E") << QByteArray(" (2 5 29 14 ) X509v3 Subject Key Identifier") << QByteArray("X509v3 Subject Key Identifier");
    QTest::newRow("unknown") << QByteArray("06072A864886F70D63")     << QByteArray(" (1 2 840 113549 99 )")  << QByteArray();
    // 82 gives 2 and the nine octets after it add seven zero bits each: 2 * 2^63 = 2^64 =
    // 18446744073709551616, one more than an unsigned 64-bit number holds. The bracketed list
    // shows -1 for that arc and the dotted form follows it. This is no name, so ObjectIdNameText
    // stays empty.
    QTest::newRow("arc above 2^64") << QByteArray("060B5582808080808080808000") << QByteArray(" (2 5 -1 ) 2.5.18446744073709551616") << QByteArray();
    // 84 has its top bit set, which announces another octet, but the content ends there. The
    // message takes the place of a name in the cell only.
    QTest::newRow("malformed content") << QByteArray("06025584")   << QByteArray(" (2 5 -1 ) malformed OBJECT IDENTIFIER: bad arcs") << QByteArray();
    // The length says four octets and three are there. They spell commonName, but an identifier
    // cut short gets no name.
    QTest::newRow("content cut by the end of the input") << QByteArray("0604550403") << QByteArray(" (2 5 4 3 )") << QByteArray();
    // This row and the next hold the octets of commonName under other tags: the tag decides, not
    // the content.
    QTest::newRow("not an OBJECT IDENTIFIER") << QByteArray("0403550403") << QByteArray(" ") << QByteArray();
    QTest::newRow("context tag with identifier octets") << QByteArray("8003550403") << QByteArray(" ") << QByteArray();
    // clang-format on
}

void ResultTreeNamesTest::descriptionCell() {
    QFETCH(QByteArray, pdu);
    QFETCH(QByteArray, cell);
    QFETCH(QByteArray, name);
    TInstalledOidNames installed(&Table);
    TResultTree tree;
    QCOMPARE(tree.LoadText(Document(pdu.toStdString()), TResultTreeOptions()), TLoadStatus::Ok);
    // Names are shown by default; nothing has switched them on here.
    QVERIFY(tree.ShowObjectIdNames());
    QCOMPARE(QByteArray::fromStdString(tree.CellText(0, ColDescription)), cell);
    QCOMPARE(QByteArray::fromStdString(tree.ObjectIdNameText(0)), name);
    // The other cells stay as they are.
    QCOMPARE(QByteArray::fromStdString(tree.CellText(0, ColValue)).contains(" commonName"), false);
}

// Switched off, every Description cell is the description alone; the switch outlives a load.
void ResultTreeNamesTest::namesSwitchedOff() {
    TInstalledOidNames installed(&Table);
    TResultTree tree;
    QCOMPARE(tree.LoadText(Document(Names), TResultTreeOptions()), TLoadStatus::Ok);
    QCOMPARE(tree.CellText(1, ColDescription), std::string(" (2 5 4 3 ) commonName"));
    tree.SetShowObjectIdNames(false);
    // Nothing is loaded between the switch and this read, so the cell follows the switch at once.
    QCOMPARE(tree.CellText(1, ColDescription), std::string(" (2 5 4 3 )"));
    QCOMPARE(tree.ObjectIdNameText(1), std::string());
    // Fresh options do not bring the names back: the switch belongs to the tree and not to
    // TResultTreeOptions.
    QCOMPARE(tree.LoadText(Document(Names), TResultTreeOptions()), TLoadStatus::Ok);
    QVERIFY(!tree.ShowObjectIdNames());
    QCOMPARE(tree.CellText(2, ColDescription), std::string(" (1 2 840 113549 1 1 11 )"));
    tree.SetShowObjectIdNames(true);
    QCOMPARE(tree.CellText(2, ColDescription),
             std::string(" (1 2 840 113549 1 1 11 ) sha256WithRSAEncryption"));
}

void ResultTreeNamesTest::noTableInstalled() {
    TInstalledOidNames none(nullptr);
    TResultTree tree;
    QCOMPARE(tree.LoadText(Document(Names), TResultTreeOptions()), TLoadStatus::Ok);
    QCOMPARE(tree.CellText(1, ColDescription), std::string(" (2 5 4 3 )"));
    QCOMPARE(ResultNames::ObjectIdInfo(tree.Row(1).Element), std::string());
    // The document itself has only the numbers of an identifier, so without a table there is no
    // commonName to find.
    QVERIFY(ResultFind::FindElements(tree.ResultDoc(), "commonName").empty());
}

void ResultTreeNamesTest::infoLines_data() {
    QTest::addColumn<int>("node");
    QTest::addColumn<QByteArray>("lines");

    // Nodes are numbered in row order: 0 is the SEQUENCE, 1 commonName, and so on. Each line
    // starts with its own line break, so the text can be put after other lines, and it is wholly
    // empty where there is no name.
    QTest::newRow("commonName") << 1
                                << QByteArray("\nName: commonName\nShort name: CN"
                                              "\nDotted form: 2.5.4.3");
    QTest::newRow("sha256WithRSAEncryption")
        << 2
        << QByteArray("\nName: sha256WithRSAEncryption\nShort name: RSA-SHA256"
                      "\nDotted form: 1.2.840.113549.1.1.11");
    // Without a name even the dotted form is left out.
    QTest::newRow("unknown identifier") << 3 << QByteArray();
    QTest::newRow("a string") << 4 << QByteArray();
    QTest::newRow("constructed") << 0 << QByteArray();
}

void ResultTreeNamesTest::infoLines() {
    QFETCH(int, node);
    QFETCH(QByteArray, lines);
    TInstalledOidNames installed(&Table);
    TResultTree tree;
    QCOMPARE(tree.LoadText(Document(Names), TResultTreeOptions()), TLoadStatus::Ok);
    QCOMPARE(QByteArray::fromStdString(ResultNames::ObjectIdInfo(tree.Row(node).Element)), lines);
}

void ResultTreeNamesTest::findMatchesNames_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("positions");

    QTest::newRow("long name, any letter case") << "COMMONNAME" << QList<int>{2};
    QTest::newRow("part of a long name") << "WithRSA" << QList<int>{7};
    // Only the short name RSA-SHA256 matches; the long name has no hyphen.
    QTest::newRow("short name") << "rsa-sha256" << QList<int>{7};
    QTest::newRow("long name with blanks") << "subject key" << QList<int>{31};
    // "CN" is the short name of commonName and the text of the PrintableString.
    QTest::newRow("short name and a string") << "cn" << QList<int>{2, 27};
    // The Description cell separates arcs with blanks, so this hit comes from the dotted form,
    // 1.2.840.113549.99.
    QTest::newRow("no name of an unknown identifier") << "113549.99" << QList<int>{18};
}

void ResultTreeNamesTest::findMatchesNames() {
    QFETCH(QString, text);
    QFETCH(QList<int>, positions);
    TInstalledOidNames installed(&Table);
    pugi::xml_document document;
    QVERIFY(document.load_string(Document(Names).c_str()));
    QCOMPARE(Positions(ResultFind::FindElements(document, text.toStdString())), positions);
    // The typed text narrows the hits of its start.
    TResultFinder finder(document);
    // The result is dropped on purpose: this run only leaves hits for the next one to narrow. Its
    // text must be the start of the full text, and the narrowed hits must equal those of a search
    // from scratch.
    finder.Run(text.left(1).toStdString());
    QCOMPARE(Positions(finder.Run(text.toStdString())), positions);
}

// No application object is made, as these tests need no event loop.
QTEST_APPLESS_MAIN(ResultTreeNamesTest)
#include "ResultTreeNames_test.moc"
