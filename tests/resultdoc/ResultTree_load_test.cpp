// Loading result documents into rows, without any widget: the outcome of a
// load, the initial build, the root rule, position inheritance, the order
// and slots of the rows, a deep document.
#include "ResultTreeTestDocs.h"

using namespace ResultElement;

// Loads documents from text or from a file into a TResultTree and checks the status, the number of
// rows and the fields of single rows. Loading makes a row for each top-level element and,
// depending on the options, builds the rows below them at once or leaves that to BuildSubtree.
// Children of one parent get consecutive row numbers, so the row number is not the display order;
// NextNode and PreviousNode give that order. Several tests load twice into one tree to show that a
// new load replaces the old rows.
class ResultTreeLoadTest : public QObject {
    Q_OBJECT
private slots:
    void workedExample();
    void loadOutcome_data();
    void loadOutcome();
    void loadFileOutcome();
    void entityIsNotExpanded();
    void statisticsAndEmptyDocument();
    void initialBuild_data();
    void initialBuild();
    void rootRule();
    void positionInheritance_data();
    void positionInheritance();
    void childrenAreConsecutive();
    void rowOrder();
    void deepDocument();
};

// The five octets are a SEQUENCE at offset 0 with 3 content octets, holding an INTEGER at offset 2
// with the single content octet 05.
void ResultTreeLoadTest::workedExample() {
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3003020105"), Options(false)), TLoadStatus::Ok);
    QCOMPARE(tree.TopCount(), 1);
    QCOMPARE(tree.RowCount(), 2);
    const TResultNodeData& seq = tree.Row(0);
    QCOMPARE(Q(seq.Element.name()), QString("UNIVERSAL_CONSTRUCTED_SEQUENCE"));
    // No counts top-level rows from 1, while row indexes start at 0.
    QCOMPARE(seq.No, 1u);
    QCOMPARE(seq.BytePos, 0);
    QVERIFY(seq.ChildrenBuilt); // the only top-level row is built even with IniTree off
    QCOMPARE(seq.ChildCount, 1);
    const TResultNodeData& integer = tree.Row(seq.FirstChild);
    QCOMPARE(Q(integer.Element.name()), QString("UNIVERSAL_PRIMITIVE_INTEGER"));
    // A nested row carries the No of its top-level row, so this is 1 again and not a number of its
    // own.
    QCOMPARE(integer.No, 1u);
    QCOMPARE(integer.BytePos, 2);
    QCOMPARE(integer.Parent, 0);
    QCOMPARE(integer.Depth, 1);

    QCOMPARE(GetHeaderLength(seq.Element), 1);
    QCOMPARE(GetLengthFieldLength(seq.Element), 1);
    // One identifier octet, one length octet and 3 content octets make 5; for the INTEGER below it
    // is 1 + 1 + 1 = 3.
    QCOMPARE(GetTotalLength(seq.Element), 5);
    QCOMPARE(GetHeaderLength(integer.Element), 1);
    QCOMPARE(GetLengthFieldLength(integer.Element), 1);
    QCOMPARE(GetTotalLength(integer.Element), 3);

    // The lists follow the column order of CellText. The SEQUENCE has neither a value nor a
    // description, and these two cells hold a single space rather than nothing.
    const QStringList seqCells{"UNIVERSAL_CONSTRUCTED_SEQUENCE", "0.0", "3.0", " ", "0001", " "};
    const QStringList intCells{"UNIVERSAL_PRIMITIVE_INTEGER", "2.0", "1.0", "05", "", " (5)"};
    for (int c = 0; c < ResultColumnCount; ++c) {
        QCOMPARE(Q(tree.CellText(0, c)), seqCells[c]);
        QCOMPARE(Q(tree.CellText(seq.FirstChild, c)), intCells[c]);
    }
    // FileSize is the size of the result document in bytes, not the 5 octets of the decoded data.
    QCOMPARE(tree.FileSize(), Decoded("3003020105").size());
}

// The rows column is checked for failed loads too, since a failure can leave rows behind.
// Documents travel as QByteArray so that zero bytes and invalid UTF-8 survive.
void ResultTreeLoadTest::loadOutcome_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<TLoadStatus>("status");
    QTest::addColumn<int>("rows");

    const std::string seq = "<S pos=\"0.0\" lenpos=\"1\">\r\n<I pos=\"2.0\">05</I>\r\n</S>\r\n";
    // The root name is compared without regard to case.
    QTest::newRow("root in lower case")
        << QByteArray::fromStdString(Wrapped(seq, "asn1_ber_decoder")) << TLoadStatus::Ok << 2;
    QTest::newRow("root in mixed case")
        << QByteArray::fromStdString(Wrapped(seq, "Asn1_Ber_Decoder")) << TLoadStatus::Ok << 2;
    // Well-formed XML under a foreign root is NotAResult; LoadFailed is for text that does not
    // parse and for bad positions.
    QTest::newRow("another root") << QByteArray::fromStdString(Wrapped(seq, "RESULT"))
                                  << TLoadStatus::NotAResult << 0;
    // The whole root name has to match, so a name that merely begins with the right one is
    // refused.
    QTest::newRow("root with extra letter")
        << QByteArray::fromStdString(Wrapped(seq, "ASN1_BER_DECODERS")) << TLoadStatus::NotAResult
        << 0;
    QTest::newRow("not XML") << QByteArray("30 03 02 01 05") << TLoadStatus::LoadFailed << 0;
    QTest::newRow("empty") << QByteArray() << TLoadStatus::LoadFailed << 0;
    // The first 120 characters end before the root is closed, and a partly parsed document must
    // not show any rows.
    QTest::newRow("truncated") << QByteArray::fromStdString(Decoded("3003020105").substr(0, 120))
                               << TLoadStatus::LoadFailed << 0;
    // The explicit length 10 is needed because the data begins with a zero byte, at which a plain
    // C string would end.
    QTest::newRow("binary garbage")
        << QByteArray("\x00\xff\x3c\x80\x01<\xfe>\x00\x1b", 10) << TLoadStatus::LoadFailed << 0;
    QTest::newRow("pos not an integer")
        << QByteArray::fromStdString(Wrapped("<I pos=\"x.0\">05</I>\r\n"))
        << TLoadStatus::LoadFailed << 0;
    // A load insists on the point after the number, although the accessors accept such a text and
    // merely report a header length of 0.
    QTest::newRow("pos without point")
        << QByteArray::fromStdString(Wrapped("<I pos=\"12\">05</I>\r\n")) << TLoadStatus::LoadFailed
        << 0;
    // 4294967296 is 2^32: cut to 32 bits it would become 0 and pass for a valid position, so it
    // has to be refused instead.
    QTest::newRow("pos beyond 32 bits")
        << QByteArray::fromStdString(Wrapped("<I pos=\"4294967296.0\">05</I>\r\n"))
        << TLoadStatus::LoadFailed << 0;
    // The row of S exists before its child's position is read, so this failure leaves one row. A
    // caller must go by the status, not by whether the tree is empty.
    QTest::newRow("bad pos deep inside")
        << QByteArray::fromStdString(
               Wrapped("<S pos=\"0.0\">\r\n<I pos=\"2x.0\">05</I>\r\n</S>\r\n"))
        << TLoadStatus::LoadFailed << 1;
    // An empty pos counts as absent and not as malformed, so the load succeeds.
    QTest::newRow("empty pos is no position")
        << QByteArray::fromStdString(Wrapped("<I pos=\"\">05</I>\r\n")) << TLoadStatus::Ok << 1;
    QTest::newRow("negative pos") << QByteArray::fromStdString(
                                         Wrapped("<I pos=\"-3.0\">05</I>\r\n"))
                                  << TLoadStatus::Ok << 1;

    // At this nesting depth, code that calls itself once per level could exhaust the stack, so
    // parsing and building have to manage without such recursion.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    QTest::newRow("100,000 levels, unclosed")
        << QByteArray::fromStdString(Wrapped(deep)) << TLoadStatus::LoadFailed << 0;
    std::string closed = deep;
    for (int i = 0; i < 100000; ++i)
        closed += "</a>";
    // These elements carry no position at all and still get one row each, 100,000 in total.
    QTest::newRow("100,000 levels of plain elements")
        << QByteArray::fromStdString(Wrapped(closed)) << TLoadStatus::Ok << 100000;
}

void ResultTreeLoadTest::loadOutcome() {
    QFETCH(QByteArray, document);
    QFETCH(TLoadStatus, status);
    QFETCH(int, rows);
    TResultTree tree;
    // toStdString copies by length, so the zero bytes of the binary case reach LoadText.
    QCOMPARE(tree.LoadText(document.toStdString(), Options()), status);
    QCOMPARE(tree.RowCount(), rows);
}

void ResultTreeLoadTest::loadFileOutcome() {
    QTemporaryDir dir;
    TResultTree tree;
    const std::filesystem::path missing = dir.filePath("missing.XML").toStdString();
    QCOMPARE(tree.LoadFile(missing, Options()), TLoadStatus::LoadFailed);
    // A path that exists but names a directory fails in the same way as a missing file.
    QCOMPARE(tree.LoadFile(dir.path().toStdString(), Options()), TLoadStatus::LoadFailed);

    const std::filesystem::path path = dir.filePath("1234.XML").toStdString();
    const std::string document = Decoded("3003020105");
    // Binary mode keeps the line ends as written, which the size check below depends on. The
    // unnamed stream is destroyed at the end of the statement, so the file is flushed and closed
    // before LoadFile opens it.
    std::ofstream(path, std::ios::binary) << document;
    QCOMPARE(tree.LoadFile(path, Options()), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), 2);
    QCOMPARE(tree.FileSize(), document.size());

    // A second load replaces the first document and its rows.
    std::ofstream(path, std::ios::binary) << Decoded("020105020106");
    QCOMPARE(tree.LoadFile(path, Options()), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), 2);
    // Both files give two rows, so only this count tells them apart: the first had one top-level
    // row with a child, the second has two INTEGERs side by side.
    QCOMPARE(tree.TopCount(), 2);
}

// Expanded, b would grow to ten times ten letters. The reference has to stay in the description as
// plain text.
void ResultTreeLoadTest::entityIsNotExpanded() {
    const std::string doc = "<!DOCTYPE ASN1_BER_DECODER [<!ENTITY a \"aaaaaaaaaa\">"
                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\r\n" +
                            Wrapped("<I pos=\"0.0\" dr=\"&b;&#32;x\">05</I>\r\n");
    TResultTree tree;
    QCOMPARE(tree.LoadText(doc, Options()), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), 1);
    // The entity reference stays as written, while the numeric reference next to it is still
    // decoded to a space.
    QCOMPARE(Q(GetDescription(tree.Row(0).Element)), QString("&b; x"));
}

void ResultTreeLoadTest::statisticsAndEmptyDocument() {
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("zz"), Options()), TLoadStatus::Ok);
    // The document holds only its statistics block, and that block never becomes a row.
    QCOMPARE(tree.RowCount(), 0);
    QCOMPARE(tree.TopCount(), 0);

    const std::string blocks = "<TrelmarkRequestAddInfo/>\r\n<TRELMARKREQUESTINPUTDATA/>\r\n"
                               "<trelmark_information/>\r\n<I pos=\"0.0\">05</I>\r\n";
    QCOMPARE(tree.LoadText(Wrapped(blocks), Options()), TLoadStatus::Ok);
    // Only TRELMARK_INFORMATION is compared exactly; the two request blocks in any case.
    QCOMPARE(tree.TopCount(), 2);
    QCOMPARE(Q(tree.Row(0).Element.name()), QString("trelmark_information"));
    QCOMPARE(tree.Row(1).No, 2u);
}

// Children are built at load when there is just one top-level row, or when IniTree is on and the
// number of top-level rows does not exceed the threshold.
void ResultTreeLoadTest::initialBuild_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<bool>("iniTree");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("built");
    QTest::addColumn<int>("rows");

    const QString two = "3003020105 3003020106";
    // Two SEQUENCEs with one INTEGER each give 2 + 2 = 4 rows when built, and 2 when not.
    QTest::newRow("two, IniTree on") << two << true << 500 << true << 4;
    QTest::newRow("two, IniTree off") << two << false << 500 << false << 2;
    QTest::newRow("two, threshold 1") << two << true << 1 << false << 2;
    // The threshold is inclusive: two top-level rows at threshold 2 are still built.
    QTest::newRow("two, threshold 2") << two << true << 2 << true << 4;
    QTest::newRow("one, IniTree off") << "3003020105" << false << 500 << true << 2;
    // A single top-level row is built whatever the options say, even with a threshold of 0.
    QTest::newRow("one, threshold 0") << "3003020105" << true << 0 << true << 2;
}

void ResultTreeLoadTest::initialBuild() {
    QFETCH(QString, hex);
    QFETCH(bool, iniTree);
    QFETCH(int, threshold);
    QFETCH(bool, built);
    QFETCH(int, rows);
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded(hex.toStdString()), Options(iniTree, threshold)),
             TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), rows);
    for (int32_t n = 0; n < tree.TopCount(); ++n) {
        QCOMPARE(tree.Row(n).No, uint32_t(n + 1));
        QCOMPARE(tree.Row(n).ChildrenBuilt, built);
        QVERIFY(tree.HasChildRows(n)); // unbuilt rows still show that they have children
        // The length text of a top-level row stays empty until its children are built, so an empty
        // text here does not mean a length of zero.
        QCOMPARE(tree.LengthText(n).empty(), !built);
    }
    if (!built) {
        // Building only the second row appends its INTEGER as row 2, behind both top-level rows.
        // The first one stays unbuilt, hence three rows and not four.
        QCOMPARE(tree.BuildSubtree(1), TLoadStatus::Ok);
        QCOMPARE(tree.RowCount(), 3);
        QCOMPARE(tree.Row(2).Parent, 1);
        QCOMPARE(tree.Row(2).No, 2u);
        QCOMPARE(Q(tree.LengthText(1)), QString("3.0"));
    }
}

void ResultTreeLoadTest::rootRule() {
    // Three containers without a position, one for each outcome of the rule: WRAP has one child
    // and no lenpos, TWO has two children, and L has one child but also a lenpos.
    const std::string doc =
        Wrapped("<WRAP>\r\n<S pos=\"0.0\" lenpos=\"1\">\r\n<I pos=\"2.0\" "
                "lenpos=\"3\">05</I>\r\n</S>\r\n</WRAP>\r\n"
                "<TWO>\r\n<A pos=\"5.0\">01</A>\r\n<B pos=\"6.0\">02</B>\r\n</TWO>\r\n"
                "<L lenpos=\"1\">\r\n<C pos=\"7.0\">03</C>\r\n</L>\r\n");
    TResultTree tree;
    QCOMPARE(tree.LoadText(doc, Options(true, 500, true)), TLoadStatus::Ok);
    QCOMPARE(Q(tree.Row(0).Element.name()), QString("WRAP"));
    QCOMPARE(tree.Row(0).BytePos, 0); // inherited from S

    // With Root off, a top-level element that has exactly one child and no lenpos gives up its row
    // to that child. The number of top-level rows stays 3, and S keeps its own child I.
    QCOMPARE(tree.LoadText(doc, Options(true, 500, false)), TLoadStatus::Ok);
    QCOMPARE(tree.TopCount(), 3);
    QCOMPARE(Q(tree.Row(0).Element.name()), QString("S")); // one child, no lenpos: replaced
    QCOMPARE(tree.Row(0).BytePos, 0);
    QCOMPARE(tree.Row(0).ChildCount, 1);
    QCOMPARE(Q(tree.Row(1).Element.name()), QString("TWO")); // two children: kept
    QCOMPARE(Q(tree.Row(2).Element.name()), QString("L"));   // has lenpos: kept
    QCOMPARE(tree.Row(2).No, 3u);
    // WRAP got no position of its own: inheritance stops at the replacement's row.
    QVERIFY(!tree.ResultDoc().document_element().child("WRAP").attribute("pos"));
}

// An element without a pos takes the first one found below it in document order. Names must be
// unique within a case because rows are looked up by name; an empty position means that none was
// found.
void ResultTreeLoadTest::positionInheritance_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("positions");

    QTest::newRow("first child's position") << "<A>\r\n<B pos=\"7.0\">01</B>\r\n</A>\r\n"
                                            << QStringList{"A", "B"} << QStringList{"7.0", "7.0"};
    QTest::newRow("through two levels")
        << "<A>\r\n<B>\r\n<C pos=\"9.0\">01</C>\r\n</B>\r\n</A>\r\n"
        << QStringList{"A", "B", "C"} << QStringList{"9.0", "9.0", "9.0"};
    // D lies deeper than C but comes first in the text, so A takes 7.0 from D and not 9.0 from C.
    QTest::newRow("first in document order, not the shallowest")
        << "<A>\r\n<B>\r\n<D pos=\"7.0\">01</D>\r\n</B>\r\n<C pos=\"9.0\">01</C>\r\n</A>\r\n"
        << QStringList{"A", "B", "C", "D"} << QStringList{"7.0", "7.0", "9.0", "7.0"};
    // A keeps its own 1.0, and the position of C climbs no further than B.
    QTest::newRow("stops at an own position")
        << "<A pos=\"1.0\">\r\n<B>\r\n<C pos=\"5.0\">01</C>\r\n</B>\r\n</A>\r\n"
        << QStringList{"A", "B", "C"} << QStringList{"1.0", "5.0", "5.0"};
    // An empty pos also ends the climb: B stays without a position and A gets none through it.
    QTest::newRow("stops at an empty pos")
        << "<A>\r\n<B pos=\"\">\r\n<C pos=\"5.0\">01</C>\r\n</B>\r\n</A>\r\n"
        << QStringList{"A", "B", "C"} << QStringList{"", "", "5.0"};
    // Nothing below B has a position, so A looks on to its next child and takes 3.0. B itself
    // takes nothing from its sibling C.
    QTest::newRow("later sibling when the first has none")
        << "<A>\r\n<B>\r\n<E/>\r\n</B>\r\n<C pos=\"3.0\">01</C>\r\n</A>\r\n"
        << QStringList{"A", "B", "C", "E"} << QStringList{"3.0", "", "3.0", ""};
    // Text comes first in B, so B is a value: C gets no row, and its position is not passed up.
    QTest::newRow("elements after text get no row")
        << "<A>\r\n<B>01<C pos=\"4.0\"/></B>\r\n</A>\r\n"
        << QStringList{"A", "B"} << QStringList{"", ""};
}

void ResultTreeLoadTest::positionInheritance() {
    QFETCH(QString, lines);
    QFETCH(QStringList, names);
    QFETCH(QStringList, positions);
    TResultTree tree;
    QCOMPARE(tree.LoadText(Wrapped(lines.toStdString()), Options()), TLoadStatus::Ok);
    // Comparing the count first catches rows that the name lookups below would never notice.
    QCOMPARE(tree.RowCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const int32_t node = NodeNamed(tree, names[i].toStdString());
        QVERIFY2(node >= 0, qPrintable(names[i]));
        // The inherited position is written into the XML element itself, so the accessor and
        // BytePos must agree.
        QCOMPARE(Q(GetPosText(tree.Row(node).Element)), positions[i]);
        // BytePos is the number before the point, and -1 stands for no position.
        const int expected = positions[i].isEmpty() ? -1 : positions[i].split('.')[0].toInt();
        QCOMPARE(tree.Row(node).BytePos, expected);
    }
}

void ResultTreeLoadTest::childrenAreConsecutive() {
    // SEQUENCE { SEQUENCE { INTEGER, INTEGER }, INTEGER, SET { NULL } }
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3010 3006 020101 020102 020103 3102 0500"), Options()),
             TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), 7);
    for (int32_t n = 0; n < tree.RowCount(); ++n) {
        const TResultNodeData& row = tree.Row(n);
        for (int32_t i = 0; i < row.ChildCount; ++i) {
            const int32_t child = tree.ChildNode(n, i);
            // FirstChild plus the index is enough to find a child, which holds only while siblings
            // stay in one unbroken block.
            QCOMPARE(child, row.FirstChild + i);
            QCOMPARE(tree.Row(child).Parent, n);
            QCOMPARE(tree.Row(child).Depth, row.Depth + 1);
            QCOMPARE(tree.IndexInParent(child), i);
            QCOMPARE(tree.HasNextSibling(child), i + 1 < row.ChildCount);
        }
        QCOMPARE(tree.HasChildRows(n), row.ChildCount > 0);
    }
    // The outer SEQUENCE has three children, 0 to 2, so index 3 is answered with -1.
    QCOMPARE(tree.ChildNode(0, 3), -1);
    // Parent -1 stands for the level above the top-level rows, so its child count is the number of
    // those rows.
    QCOMPARE(tree.ChildNodeCount(-1), 1);
}

void ResultTreeLoadTest::rowOrder() {
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3010 3006 020101 020102 020103 3102 0500 020104"), Options()),
             TLoadStatus::Ok);
    // Rows as listed fully expanded: the offsets rise in document order.
    QList<int> order;
    int32_t last = -1;
    // NextNode steps into children before it moves to the next sibling and returns -1 after the
    // last row. The last valid row is kept as the start of the walk back.
    for (int32_t n = 0; n >= 0; n = tree.NextNode(n)) {
        order << tree.Row(n).BytePos;
        last = n;
    }
    QCOMPARE(order, (QList<int>{0, 2, 4, 7, 10, 13, 15, 17}));
    QList<int> back;
    // Prepending turns the backward walk around, so both lists compare directly.
    for (int32_t n = last; n >= 0; n = tree.PreviousNode(n))
        back.prepend(tree.Row(n).BytePos);
    QCOMPARE(back, order);
}

void ResultTreeLoadTest::deepDocument() {
    const int depth = 100000;
    std::string hex;
    // The pair 30 80 opens a SEQUENCE of indefinite length, so no nested lengths have to be
    // computed; each one is closed by 00 00.
    for (int i = 0; i < depth; ++i)
        hex += "3080";
    for (int i = 0; i < depth; ++i)
        hex += "0000";
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded(hex), Options()), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), depth);
    // Each row has one child at most, so row numbers and depths coincide, and with two header
    // octets per level row 99,999 starts at 199,998.
    QCOMPARE(tree.Row(depth - 1).Depth, depth - 1);
    QCOMPARE(tree.Row(depth - 1).BytePos, 2 * (depth - 1));
    int32_t last = 0;
    for (int32_t n = 0; n >= 0; n = tree.NextNode(n))
        last = n;
    QCOMPARE(last, depth - 1);
    QCOMPARE(tree.PreviousNode(last), depth - 2);
    // Octet 199,999 is the length octet of the innermost SEQUENCE, so the search has to go down
    // through the full depth.
    const TByteSelection s = tree.SelectElementAtByte(2 * depth - 1);
    QVERIFY(s.Found);
    QCOMPARE(s.SelectRow, depth - 1);
    QCOMPARE(s.Start, 2 * (depth - 1));
    tree.Clear();
    QCOMPARE(tree.RowCount(), 0);

    // Only the innermost of 100,000 nested elements has a position: every
    // element above it takes that position, in one walk up.
    std::string lines;
    for (int i = 0; i < depth - 1; ++i)
        lines += "<S>";
    // This element is the last of the 100,000 levels, below 99,999 elements that have no
    // attributes.
    lines += "<I pos=\"42.0\" lenpos=\"43\">05</I>";
    for (int i = 0; i < depth - 1; ++i)
        lines += "</S>";
    QCOMPARE(tree.LoadText(Wrapped(lines), Options()), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), depth);
    QCOMPARE(tree.Row(0).BytePos, 42);
    QCOMPARE(tree.Row(depth / 2).BytePos, 42);
    QCOMPARE(Q(GetPosText(tree.Row(0).Element)), QString("42.0"));
}

QTEST_APPLESS_MAIN(ResultTreeLoadTest)
#include "ResultTree_load_test.moc"
