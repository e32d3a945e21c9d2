// Loading result documents into rows, the element accessors, cell texts and
// the octet-to-row search, without any widget.
#include "ResultTree.h"

#include "Asn1Ber.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <limits>

using namespace ResultElement;

namespace {

// The result document the engine writes for a hex text.
std::string Decoded(const std::string& hex) {
    // qFatal ends the whole test run, so a decoder failure never reaches a comparison. The decoder
    // has to return true even for texts that hold no element: statisticsAndEmptyDocument passes
    // "zz" and selectWithoutRows passes an empty string, and both expect a loadable document
    // without rows.
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex, document)) qFatal("decoding failed");
    return document;
}

// A document with the given element lines between the root tags.
std::string Wrapped(const std::string& lines, const std::string& root = "ASN1_BER_DECODER") {
    // Both arguments go in as raw markup, unescaped, so a case can supply broken XML or attributes
    // with character references. The statistics block is always appended and must never show up as
    // a row; the row counts in the tests rely on that.
    return "<" + root + ">\r\n" + lines +
           "<TRELMARK_INFORMATION>\r\n<DECODER_STATISTICS>\r\n"
           "<INPUT_DATA_LENGTH>0</INPUT_DATA_LENGTH>\r\n</DECODER_STATISTICS>\r\n"
           "</TRELMARK_INFORMATION>\r\n</" +
           root + ">\r\n";
}

// With the defaults, up to 500 top-level rows get their child rows at load. Passing iniTree false
// or a threshold below the number of top-level rows leaves them unbuilt, unless there is just one.
// The root flag decides whether a lone wrapper element keeps its own row, see rootRule.
TResultTreeOptions Options(bool iniTree = true, int32_t threshold = 500, bool root = true) {
    TResultTreeOptions o;
    o.IniTree = iniTree;
    o.IniThreshold = threshold;
    o.Root = root;
    return o;
}

// The first node whose element has this name, in row order; -1 when none.
int32_t NodeNamed(const TResultTree& tree, std::string_view name) {
    // The scan covers rows that exist already, so an element below an unbuilt row is not found.
    // Cases that look rows up this way give each element its own name.
    for (int32_t n = 0; n < tree.RowCount(); ++n)
        if (tree.Row(n).Element.name() == name) return n;
    return -1;
}

// A string_view need not end in a NUL, so the size is passed explicitly. Comparing QStrings also
// makes QCOMPARE print both texts on a mismatch.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first element named name in the document, for the accessor cases.
pugi::xml_node ParsedElement(pugi::xml_document& doc, const char* xml) {
    // The caller owns the document because the returned node is merely a handle into it. The parse
    // result is ignored on purpose of the callers: for an empty text there is no document element
    // and a null node comes back, which the "absent element" case needs.
    doc.load_string(xml);
    return doc.document_element();
}

} // namespace

// The test tables keep their cells as variants, so addColumn and QFETCH need the enum to be a
// known metatype.
Q_DECLARE_METATYPE(TLoadStatus)

class ResultTreeTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the private slots in this order. A slot ending in _data is not a test itself:
    // it fills the table for the slot with the same name before the suffix, which then runs once
    // for each table row. Renaming one of a pair without the other breaks the link.
    void workedExample();
    void loadOutcome_data();
    void loadOutcome();
    void loadFileOutcome();
    void entityIsNotExpanded();
    void statisticsAndEmptyDocument();
    void initialBuild_data();
    void initialBuild();
    void rootRule();
    void accessors_data();
    void accessors();
    void lengthText_data();
    void lengthText();
    void positionInheritance_data();
    void positionInheritance();
    void childrenAreConsecutive();
    void rowOrder();
    void selectElementAtByte_data();
    void selectElementAtByte();
    void selectBuildsFirstRow();
    void selectSkipsRowsWithoutPosition_data();
    void selectSkipsRowsWithoutPosition();
    void incompleteLastElement_data();
    void incompleteLastElement();
    void highlightOfNode();
    void unbuiltRowsAnswerAsBuilt_data();
    void unbuiltRowsAnswerAsBuilt();
    void selectWithoutRows();
    void deepDocument();
    void longCellTextsAreCut();
};

// The PDU is 30 03 02 01 05: a SEQUENCE at octet 0 with three content octets, which are an INTEGER
// at octet 2 with the single content octet 05. Its row numbers, positions and lengths can be
// checked by hand against these five octets.
void ResultTreeTest::workedExample() {
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3003020105"), Options(false)), TLoadStatus::Ok);
    QCOMPARE(tree.TopCount(), 1);
    QCOMPARE(tree.RowCount(), 2);
    const TResultNodeData& seq = tree.Row(0);
    QCOMPARE(Q(seq.Element.name()), QString("UNIVERSAL_CONSTRUCTED_SEQUENCE"));
    QCOMPARE(seq.No, 1u);
    QCOMPARE(seq.BytePos, 0);
    QVERIFY(seq.ChildrenBuilt); // the only top-level row is built even with IniTree off
    QCOMPARE(seq.ChildCount, 1);
    const TResultNodeData& integer = tree.Row(seq.FirstChild);
    QCOMPARE(Q(integer.Element.name()), QString("UNIVERSAL_PRIMITIVE_INTEGER"));
    // A nested row carries the number of its top-level row, not a number of its own.
    QCOMPARE(integer.No, 1u);
    QCOMPARE(integer.BytePos, 2);
    QCOMPARE(integer.Parent, 0);
    QCOMPARE(integer.Depth, 1);

    // The lengths are differences of the position attributes. For the SEQUENCE, pos 0, lenpos 1
    // and datpos 2 give 1 identifier octet and 1 length octet, and with 3 content octets a total
    // of 5. For the INTEGER, 2, 3 and 4 give 1 and 1, and with one content octet a total of 3.
    QCOMPARE(GetHeaderLength(seq.Element), 1);
    QCOMPARE(GetLengthFieldLength(seq.Element), 1);
    QCOMPARE(GetTotalLength(seq.Element), 5);
    QCOMPARE(GetHeaderLength(integer.Element), 1);
    QCOMPARE(GetLengthFieldLength(integer.Element), 1);
    QCOMPARE(GetTotalLength(integer.Element), 3);

    // The lists follow the column order. A missing value or description shows as one space, not as
    // an empty text. The row number is padded to four digits and appears on the top-level row
    // alone; the INTEGER has the same No but an empty cell.
    const QStringList seqCells{"UNIVERSAL_CONSTRUCTED_SEQUENCE", "0.0", "3.0", " ", "0001", " "};
    const QStringList intCells{"UNIVERSAL_PRIMITIVE_INTEGER", "2.0", "1.0", "05", "", " (5)"};
    for (int c = 0; c < ResultColumnCount; ++c) {
        QCOMPARE(Q(tree.CellText(0, c)), seqCells[c]);
        QCOMPARE(Q(tree.CellText(seq.FirstChild, c)), intCells[c]);
    }
    // The size is that of the XML text in bytes, not the five octets of the PDU.
    QCOMPARE(tree.FileSize(), Decoded("3003020105").size());
}

// The rows column is what RowCount returns after the load, also when the load fails, so a case can
// state what a failed load leaves behind.
void ResultTreeTest::loadOutcome_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<TLoadStatus>("status");
    QTest::addColumn<int>("rows");

    const std::string seq = "<S pos=\"0.0\" lenpos=\"1\">\r\n<I pos=\"2.0\">05</I>\r\n</S>\r\n";
    // The root name is matched without regard to case, but as a whole: the cases below with
    // another name or one letter more are NotAResult. Text that does not parse as XML is
    // LoadFailed instead.
    QTest::newRow("root in lower case")
        << QByteArray::fromStdString(Wrapped(seq, "asn1_ber_decoder")) << TLoadStatus::Ok << 2;
    QTest::newRow("root in mixed case")
        << QByteArray::fromStdString(Wrapped(seq, "Asn1_Ber_Decoder")) << TLoadStatus::Ok << 2;
    QTest::newRow("another root") << QByteArray::fromStdString(Wrapped(seq, "RESULT"))
                                  << TLoadStatus::NotAResult << 0;
    QTest::newRow("root with extra letter")
        << QByteArray::fromStdString(Wrapped(seq, "ASN1_BER_DECODERS")) << TLoadStatus::NotAResult
        << 0;
    QTest::newRow("not XML") << QByteArray("30 03 02 01 05") << TLoadStatus::LoadFailed << 0;
    QTest::newRow("empty") << QByteArray() << TLoadStatus::LoadFailed << 0;
    // The first 120 characters of a genuine result end before the root is closed, so the parser
    // has to refuse it.
    QTest::newRow("truncated") << QByteArray::fromStdString(Decoded("3003020105").substr(0, 120))
                               << TLoadStatus::LoadFailed << 0;
    // The length 10 is given because the data holds NUL bytes; without it the array would end
    // before its first byte.
    QTest::newRow("binary garbage")
        << QByteArray("\x00\xff\x3c\x80\x01<\xfe>\x00\x1b", 10) << TLoadStatus::LoadFailed << 0;
    // A pos that is present and not empty must be an integer, a point and the rest. The number
    // before the point has to fit a signed 32-bit value, so 4294967296, which is 2^32, fails the
    // load instead of wrapping to 0.
    QTest::newRow("pos not an integer")
        << QByteArray::fromStdString(Wrapped("<I pos=\"x.0\">05</I>\r\n"))
        << TLoadStatus::LoadFailed << 0;
    QTest::newRow("pos without point")
        << QByteArray::fromStdString(Wrapped("<I pos=\"12\">05</I>\r\n")) << TLoadStatus::LoadFailed
        << 0;
    QTest::newRow("pos beyond 32 bits")
        << QByteArray::fromStdString(Wrapped("<I pos=\"4294967296.0\">05</I>\r\n"))
        << TLoadStatus::LoadFailed << 0;
    // One row remains after this failure: S is valid and has its row by the time the position of
    // its child turns out to be unreadable. A caller must look at the status and not take existing
    // rows as success.
    QTest::newRow("bad pos deep inside")
        << QByteArray::fromStdString(
               Wrapped("<S pos=\"0.0\">\r\n<I pos=\"2x.0\">05</I>\r\n</S>\r\n"))
        << TLoadStatus::LoadFailed << 1;
    // An empty pos counts as having no position and a negative one is still an integer, so neither
    // stops the load.
    QTest::newRow("empty pos is no position")
        << QByteArray::fromStdString(Wrapped("<I pos=\"\">05</I>\r\n")) << TLoadStatus::Ok << 1;
    QTest::newRow("negative pos") << QByteArray::fromStdString(
                                         Wrapped("<I pos=\"-3.0\">05</I>\r\n"))
                                  << TLoadStatus::Ok << 1;

    // These two cases guard against work that recurses once per nesting level, which could exhaust
    // the stack at this depth. Unclosed, the text is refused by the parser; closed, each of the
    // 100,000 elements becomes a row.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    QTest::newRow("100,000 levels, unclosed")
        << QByteArray::fromStdString(Wrapped(deep)) << TLoadStatus::LoadFailed << 0;
    std::string closed = deep;
    for (int i = 0; i < 100000; ++i)
        closed += "</a>";
    QTest::newRow("100,000 levels of plain elements")
        << QByteArray::fromStdString(Wrapped(closed)) << TLoadStatus::Ok << 100000;
}

void ResultTreeTest::loadOutcome() {
    QFETCH(QByteArray, document);
    QFETCH(TLoadStatus, status);
    QFETCH(int, rows);
    TResultTree tree;
    // toStdString keeps the full length of the array, so the NUL bytes in the garbage case reach
    // the loader.
    QCOMPARE(tree.LoadText(document.toStdString(), Options()), status);
    QCOMPARE(tree.RowCount(), rows);
}

void ResultTreeTest::loadFileOutcome() {
    QTemporaryDir dir;
    // The same tree takes all four loads, so the two failures must leave it fit for the next
    // document.
    TResultTree tree;
    const std::filesystem::path missing = dir.filePath("missing.XML").toStdString();
    QCOMPARE(tree.LoadFile(missing, Options()), TLoadStatus::LoadFailed);
    // A directory exists but cannot be read as a document, and is reported just like a missing
    // file.
    QCOMPARE(tree.LoadFile(dir.path().toStdString(), Options()), TLoadStatus::LoadFailed);

    const std::filesystem::path path = dir.filePath("1234.XML").toStdString();
    const std::string document = Decoded("3003020105");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before LoadFile opens it. Binary mode keeps the line ends as they are, which the size
    // comparison below depends on.
    std::ofstream(path, std::ios::binary) << document;
    QCOMPARE(tree.LoadFile(path, Options()), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), 2);
    QCOMPARE(tree.FileSize(), document.size());

    // A second load replaces the first document and its rows.
    std::ofstream(path, std::ios::binary) << Decoded("020105020106");
    // Both documents yield two rows, so RowCount alone would not show the replacement. TopCount
    // does: the first document has one top-level element with a child, the second has two INTEGERs
    // side by side.
    QCOMPARE(tree.LoadFile(path, Options()), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), 2);
    QCOMPARE(tree.TopCount(), 2);
}

void ResultTreeTest::entityIsNotExpanded() {
    // Expanded, b would be ten times ten letters, that is 100, and more levels would multiply
    // further. The reference to b has to stay as literal text, while the character reference &#32;
    // is still turned into a space.
    const std::string doc = "<!DOCTYPE ASN1_BER_DECODER [<!ENTITY a \"aaaaaaaaaa\">"
                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\r\n" +
                            Wrapped("<I pos=\"0.0\" dr=\"&b;&#32;x\">05</I>\r\n");
    TResultTree tree;
    QCOMPARE(tree.LoadText(doc, Options()), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), 1);
    QCOMPARE(Q(GetDescription(tree.Row(0).Element)), QString("&b; x"));
}

void ResultTreeTest::statisticsAndEmptyDocument() {
    TResultTree tree;
    // A text without hex digits still decodes to a result document, one that holds statistics but
    // no elements. It loads as Ok with no rows, which is different from a failed load.
    QCOMPARE(tree.LoadText(Decoded("zz"), Options()), TLoadStatus::Ok);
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

// A SEQUENCE with one INTEGER takes two rows once built and one before. Two of them therefore give
// 4 rows or 2, which is how the rows column tells whether the children were made at load.
void ResultTreeTest::initialBuild_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<bool>("iniTree");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("built");
    QTest::addColumn<int>("rows");

    const QString two = "3003020105 3003020106";
    QTest::newRow("two, IniTree on") << two << true << 500 << true << 4;
    QTest::newRow("two, IniTree off") << two << false << 500 << false << 2;
    // The threshold is inclusive: two top-level rows are built with a threshold of 2 and left
    // unbuilt with 1.
    QTest::newRow("two, threshold 1") << two << true << 1 << false << 2;
    QTest::newRow("two, threshold 2") << two << true << 2 << true << 4;
    // A single top-level row is built in any case, with IniTree off as well as with a threshold of
    // 0.
    QTest::newRow("one, IniTree off") << "3003020105" << false << 500 << true << 2;
    QTest::newRow("one, threshold 0") << "3003020105" << true << 0 << true << 2;
}

void ResultTreeTest::initialBuild() {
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
        // The length cell stays empty until the row is built.
        QCOMPARE(tree.LengthText(n).empty(), !built);
    }
    if (!built) {
        // The second row is built while the first stays unbuilt. Its child is appended behind the
        // existing rows, so it becomes node 2 with parent 1, and building does not renumber rows
        // that are already there.
        QCOMPARE(tree.BuildSubtree(1), TLoadStatus::Ok);
        QCOMPARE(tree.RowCount(), 3);
        QCOMPARE(tree.Row(2).Parent, 1);
        QCOMPARE(tree.Row(2).No, 2u);
        QCOMPARE(Q(tree.LengthText(1)), QString("3.0"));
    }
}

void ResultTreeTest::rootRule() {
    // The three top-level elements each test one part of the rule: WRAP has one child and no
    // lenpos, TWO has two children, and L has one child but a lenpos of its own.
    const std::string doc =
        Wrapped("<WRAP>\r\n<S pos=\"0.0\" lenpos=\"1\">\r\n<I pos=\"2.0\" "
                "lenpos=\"3\">05</I>\r\n</S>\r\n</WRAP>\r\n"
                "<TWO>\r\n<A pos=\"5.0\">01</A>\r\n<B pos=\"6.0\">02</B>\r\n</TWO>\r\n"
                "<L lenpos=\"1\">\r\n<C pos=\"7.0\">03</C>\r\n</L>\r\n");
    TResultTree tree;
    // With the root flag on, no element is replaced and WRAP keeps its row.
    QCOMPARE(tree.LoadText(doc, Options(true, 500, true)), TLoadStatus::Ok);
    QCOMPARE(Q(tree.Row(0).Element.name()), QString("WRAP"));
    QCOMPARE(tree.Row(0).BytePos, 0); // inherited from S

    // The same text is loaded again into the same tree with the flag off, so everything checked
    // from here on comes from the second load.
    QCOMPARE(tree.LoadText(doc, Options(true, 500, false)), TLoadStatus::Ok);
    QCOMPARE(tree.TopCount(), 3);
    QCOMPARE(Q(tree.Row(0).Element.name()), QString("S")); // one child, no lenpos: replaced
    QCOMPARE(tree.Row(0).BytePos, 0);
    QCOMPARE(tree.Row(0).ChildCount, 1);
    QCOMPARE(Q(tree.Row(1).Element.name()), QString("TWO")); // two children: kept
    QCOMPARE(Q(tree.Row(2).Element.name()), QString("L"));   // has lenpos: kept
    // Replacing WRAP by S swaps one row for one row, so the numbers of the rows after it do not
    // shift.
    QCOMPARE(tree.Row(2).No, 3u);
    // WRAP got no position of its own: inheritance stops at the replacement's row.
    QVERIFY(!tree.ResultDoc().document_element().child("WRAP").attribute("pos"));
}

// The expected numbers follow from header = lenpos - pos, length field = datpos - lenpos and total
// = header + length field + datlen. These cases call the accessors on parsed elements directly, so
// they also cover attribute values that a load would refuse.
void ResultTreeTest::accessors_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pos");
    QTest::addColumn<bool>("lenpos");
    QTest::addColumn<int>("dataLength");
    QTest::addColumn<int>("headerLength");
    QTest::addColumn<int>("lengthFieldLength");
    QTest::addColumn<int>("totalLength");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("value");

    // An empty text parses to a null node. The accessors must accept it: numbers are 0, name and
    // position are empty, and description and value are one space.
    QTest::newRow("absent element") << ""
                                    << ""
                                    << "" << false << 0 << 0 << 0 << 0 << " "
                                    << " ";
    QTest::newRow("primitive INTEGER")
        << "<UNIVERSAL_PRIMITIVE_INTEGER pos=\"2.0\" datlen=\"1\" lenpos=\"3\" datpos=\"4\" "
           "dr=\"&#32;&#40;5&#41;\">05</UNIVERSAL_PRIMITIVE_INTEGER>"
        << "UNIVERSAL_PRIMITIVE_INTEGER"
        << "2.0" << true << 1 << 1 << 1 << 3 << " (5)"
        << "05";
    // For the indefinite length, datlen is 0, so the total is 2 and covers the identifier and
    // length octets without the content. The element's content is markup, which does not count as
    // a value.
    QTest::newRow("constructed, indefinite")
        << "<S pos=\"0.0\" datlen=\"0\" lenpos=\"1\" datpos=\"2\">\r\n<I/>\r\n</S>"
        << "S"
        << "0.0" << true << 0 << 1 << 1 << 2 << " "
        << " ";
    QTest::newRow("NULL with empty dr")
        << "<UNIVERSAL_PRIMITIVE_NULL pos=\"0.0\" datlen=\"0\" lenpos=\"1\" datpos=\"2\" dr=\"\">"
           "</UNIVERSAL_PRIMITIVE_NULL>"
        << "UNIVERSAL_PRIMITIVE_NULL"
        << "0.0" << true << 0 << 1 << 1 << 2 << " "
        << " ";
    // The placeholder element is displayed as NULL. The name is compared exactly, so the next
    // case, with a capital D, shows its own name.
    QTest::newRow("dummy tag") << "<dummy_tag_inserted_by_trelmark/>"
                               << "NULL"
                               << "" << false << 0 << 0 << 0 << 0 << " "
                               << " ";
    QTest::newRow("dummy tag, other case") << "<Dummy_tag_inserted_by_trelmark/>"
                                           << "Dummy_tag_inserted_by_trelmark"
                                           << "" << false << 0 << 0 << 0 << 0 << " "
                                           << " ";
    QTest::newRow("no attributes") << "<X>abc</X>"
                                   << "X"
                                   << "" << false << 0 << 0 << 0 << 0 << " "
                                   << "abc";
    // Numbers that cannot be read count as 0. HasLenPos is still true, because it asks whether the
    // attribute exists and not whether its value is usable.
    QTest::newRow("malformed numbers") << "<X pos=\"a.0\" datlen=\"1x\" lenpos=\"-\" datpos=\"\"/>"
                                       << "X"
                                       << "a.0" << true << 0 << 0 << 0 << 0 << " "
                                       << " ";
    // Without a point the position is not usable and the header length is 0, not 9 - 7 = 2. The
    // other lengths do not need pos: 12 - 9 = 3 for the length field, and with 3 content octets a
    // total of 6.
    QTest::newRow("pos without point") << "<X pos=\"7\" lenpos=\"9\" datpos=\"12\" datlen=\"3\"/>"
                                       << "X"
                                       << "7" << true << 3 << 0 << 3 << 6 << " "
                                       << " ";
    // 2147483648 is one more than a signed 32-bit value holds, and the accessor answers 0.
    // LengthText is not bound to that range, see lengthText_data.
    QTest::newRow("datlen beyond 32 bits") << "<X datlen=\"2147483648\"/>"
                                           << "X"
                                           << "" << false << 0 << 0 << 0 << 0 << " "
                                           << " ";
    // Negative values are calculated with as they stand: -1 - (-4) = 3, 2 - (-1) = 3, and 3 + 3 -
    // 2 = 4.
    QTest::newRow("negative values") << "<X pos=\"-4.0\" lenpos=\"-1\" datpos=\"2\" datlen=\"-2\"/>"
                                     << "X"
                                     << "-4.0" << true << -2 << 3 << 3 << 4 << " "
                                     << " ";
    // The differences leave the 32-bit range and must wrap in a defined way. 2147483647 -
    // (-2147483648) is 2^32 - 1, which wraps to -1; 0 - 2147483647 fits; their sum is the smallest
    // 32-bit value.
    QTest::newRow("lengths wrap at 32 bits")
        << "<X pos=\"-2147483648.0\" lenpos=\"2147483647\" datpos=\"0\"/>"
        << "X"
        << "-2147483648.0" << true << 0 << -1 << -2147483647 << std::numeric_limits<int>::min()
        << " "
        << " ";
    QTest::newRow("CDATA content") << "<X><![CDATA[4142]]></X>"
                                   << "X"
                                   << "" << false << 0 << 0 << 0 << 0 << " "
                                   << "4142";
    // The value is taken from text at the start of the element. Text that follows a child element
    // is not picked up.
    QTest::newRow("text after an element") << "<X><Y/>tail</X>"
                                           << "X"
                                           << "" << false << 0 << 0 << 0 << 0 << " "
                                           << " ";
    // Character references and predefined entities are decoded once. The result holds a backslash
    // followed by the letter n, and that pair is not turned into a line break.
    QTest::newRow("description with char refs") << "<X dr=\"a&#92;nb&amp;&lt;\"/>"
                                                << "X"
                                                << "" << false << 0 << 0 << 0 << 0 << "a\\nb&<"
                                                << " ";
}

void ResultTreeTest::accessors() {
    QFETCH(QString, xml);
    // The node refers to memory of this document, so the document has to stay alive until the last
    // accessor call.
    pugi::xml_document doc;
    const pugi::xml_node e = ParsedElement(doc, xml.toUtf8().constData());
    QTEST(Q(GetDisplayName(e)), "name");
    QTEST(Q(GetPosText(e)), "pos");
    QTEST(HasLenPos(e), "lenpos");
    // The casts give each result the column's type, int, as QTEST fetches the expected value with
    // the type of the actual one.
    QTEST(int(GetDataLength(e)), "dataLength");
    QTEST(int(GetHeaderLength(e)), "headerLength");
    QTEST(int(GetLengthFieldLength(e)), "lengthFieldLength");
    QTEST(int(GetTotalLength(e)), "totalLength");
    QTEST(Q(GetDescription(e)), "description");
    QTEST(Q(GetValueText(e)), "value");
}

// What datlen counts depends on lenpos. With the attribute present it is octets and the part after
// the point is 0; without it, datlen is bits, written as whole octets, a point and the bits left
// over: 13 is 1 octet and 5 bits, so 1.5.
void ResultTreeTest::lengthText_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    QTest::newRow("with lenpos") << "<X lenpos=\"1\" datlen=\"3\">01</X>"
                                 << "3.0";
    QTest::newRow("bits 13") << "<X datlen=\"13\">01</X>"
                             << "1.5";
    QTest::newRow("bits 16") << "<X datlen=\"16\">01</X>"
                             << "2.0";
    QTest::newRow("bits 8") << "<X datlen=\"8\">01</X>"
                            << "1.0";
    // Division and remainder both keep the sign, -13 / 8 = -1 and -13 % 8 = -5, so the minus
    // appears on both sides of the point.
    QTest::newRow("bits -13") << "<X datlen=\"-13\">01</X>"
                              << "-1.-5";
    QTest::newRow("no datlen") << "<X>01</X>"
                               << "0.0";
    // An empty lenpos is still present, so datlen is read as octets; being unreadable, it counts
    // as 0.
    QTest::newRow("lenpos, bad datlen") << "<X lenpos=\"\" datlen=\"z\">01</X>"
                                        << "0.0";
    // Four- and eight-octet lengths that claim more than the PDU holds.
    QTest::newRow("lenpos, 2^32-1") << "<X lenpos=\"1\" datlen=\"4294967295\">01</X>"
                                    << "4294967295.0";
    // The largest signed 64-bit value must be shown in full, although GetDataLength works with 32
    // bits.
    QTest::newRow("lenpos, 2^63-1") << "<X lenpos=\"1\" datlen=\"9223372036854775807\">01</X>"
                                    << "9223372036854775807.0";
}

void ResultTreeTest::lengthText() {
    QFETCH(QString, element);
    TResultTree tree;
    // Inside a constructed top-level element, so the row is built.
    const std::string doc = Wrapped("<S>\r\n" + element.toStdString() + "\r\n</S>\r\n");
    QCOMPARE(tree.LoadText(doc, Options()), TLoadStatus::Ok);
    // Row 0 is the enclosing S and row 1 the element under test. The cell of the length column
    // must show the same text as LengthText.
    QCOMPARE(tree.RowCount(), 2);
    QTEST(Q(tree.LengthText(1)), "text");
    QTEST(Q(tree.CellText(1, ColLen)), "text");
}

// An element without a pos attribute takes the position of the first element below it that has
// one. The names are listed in row order and paired with the expected positions; an empty text
// stands for no position.
void ResultTreeTest::positionInheritance_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("positions");

    QTest::newRow("first child's position") << "<A>\r\n<B pos=\"7.0\">01</B>\r\n</A>\r\n"
                                            << QStringList{"A", "B"} << QStringList{"7.0", "7.0"};
    QTest::newRow("through two levels")
        << "<A>\r\n<B>\r\n<C pos=\"9.0\">01</C>\r\n</B>\r\n</A>\r\n"
        << QStringList{"A", "B", "C"} << QStringList{"9.0", "9.0", "9.0"};
    // D comes before C in the text, so A takes 7.0 although C is the nearer descendant. Children
    // get their rows before grandchildren, which is why D is listed last.
    QTest::newRow("first in document order, not the shallowest")
        << "<A>\r\n<B>\r\n<D pos=\"7.0\">01</D>\r\n</B>\r\n<C pos=\"9.0\">01</C>\r\n</A>\r\n"
        << QStringList{"A", "B", "C", "D"} << QStringList{"7.0", "7.0", "9.0", "7.0"};
    // C passes 5.0 up to B, and the climb ends at A because A has a position of its own, 1.0.
    QTest::newRow("stops at an own position")
        << "<A pos=\"1.0\">\r\n<B>\r\n<C pos=\"5.0\">01</C>\r\n</B>\r\n</A>\r\n"
        << QStringList{"A", "B", "C"} << QStringList{"1.0", "5.0", "5.0"};
    // An empty pos is an attribute that is present, so it blocks the climb like a real position. B
    // stays without one, and A above it gets nothing either.
    QTest::newRow("stops at an empty pos")
        << "<A>\r\n<B pos=\"\">\r\n<C pos=\"5.0\">01</C>\r\n</B>\r\n</A>\r\n"
        << QStringList{"A", "B", "C"} << QStringList{"", "", "5.0"};
    // Nothing below B has a position, so B and E stay without one, and A takes 3.0 from its second
    // child.
    QTest::newRow("later sibling when the first has none")
        << "<A>\r\n<B>\r\n<E/>\r\n</B>\r\n<C pos=\"3.0\">01</C>\r\n</A>\r\n"
        << QStringList{"A", "B", "C", "E"} << QStringList{"3.0", "", "3.0", ""};
    // The content of B starts with text, so B is treated as a value: the C after the text gets no
    // row, and its position is not passed up.
    QTest::newRow("elements after text get no row")
        << "<A>\r\n<B>01<C pos=\"4.0\"/></B>\r\n</A>\r\n"
        << QStringList{"A", "B"} << QStringList{"", ""};
}

void ResultTreeTest::positionInheritance() {
    QFETCH(QString, lines);
    QFETCH(QStringList, names);
    QFETCH(QStringList, positions);
    TResultTree tree;
    QCOMPARE(tree.LoadText(Wrapped(lines.toStdString()), Options()), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const int32_t node = NodeNamed(tree, names[i].toStdString());
        QVERIFY2(node >= 0, qPrintable(names[i]));
        // GetPosText reads the element itself, so this checks that an inherited position is
        // written into the loaded document and not just into the row.
        QCOMPARE(Q(GetPosText(tree.Row(node).Element)), positions[i]);
        // BytePos is the number before the point, 7 for "7.0", and -1 for a row without a
        // position.
        const int expected = positions[i].isEmpty() ? -1 : positions[i].split('.')[0].toInt();
        QCOMPARE(tree.Row(node).BytePos, expected);
    }
}

// A row stores its first child and a count, nothing more, so the children of a row must lie next
// to each other in node order. The loop checks this for each row together with the parent, depth
// and sibling answers.
void ResultTreeTest::childrenAreConsecutive() {
    // SEQUENCE { SEQUENCE { INTEGER, INTEGER }, INTEGER, SET { NULL } }
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3010 3006 020101 020102 020103 3102 0500"), Options()),
             TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), 7);
    for (int32_t n = 0; n < tree.RowCount(); ++n) {
        const TResultNodeData& row = tree.Row(n);
        for (int32_t i = 0; i < row.ChildCount; ++i) {
            const int32_t child = tree.ChildNode(n, i);
            QCOMPARE(child, row.FirstChild + i);
            QCOMPARE(tree.Row(child).Parent, n);
            QCOMPARE(tree.Row(child).Depth, row.Depth + 1);
            QCOMPARE(tree.IndexInParent(child), i);
            QCOMPARE(tree.HasNextSibling(child), i + 1 < row.ChildCount);
        }
        QCOMPARE(tree.HasChildRows(n), row.ChildCount > 0);
    }
    // The outer SEQUENCE has children 0 to 2, so index 3 is past the end and gives -1. As a
    // parent, -1 stands for the level above the top rows, whose child count is the number of
    // top-level rows.
    QCOMPARE(tree.ChildNode(0, 3), -1);
    QCOMPARE(tree.ChildNodeCount(-1), 1);
}

void ResultTreeTest::rowOrder() {
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded("3010 3006 020101 020102 020103 3102 0500 020104"), Options()),
             TLoadStatus::Ok);
    // Rows as listed fully expanded: the offsets rise in document order.
    QList<int> order;
    int32_t last = -1;
    // Node numbers are not display order, because siblings are stored together ahead of their own
    // children. NextNode goes down into the children first, then on to the next sibling of the row
    // or of a row above it, and gives a negative number at the end.
    for (int32_t n = 0; n >= 0; n = tree.NextNode(n)) {
        order << tree.Row(n).BytePos;
        last = n;
    }
    QCOMPARE(order, (QList<int>{0, 2, 4, 7, 10, 13, 15, 17}));
    QList<int> back;
    // Walking back from the last row must visit the same rows in reverse, so the offsets are put
    // in front and the two lists have to match.
    for (int32_t n = last; n >= 0; n = tree.PreviousNode(n))
        back.prepend(tree.Row(n).BytePos);
    QCOMPARE(back, order);
}

// In Flags the low digits hold the number of identifier octets, and the SEQUENCE rows have 0x8000
// in addition. 0x2000 and 0x4000 mark octets that belong to no row. SecondLen is the number of
// length octets.
void ResultTreeTest::selectElementAtByte_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<uint>("offset");
    QTest::addColumn<QString>("selected"); // name, or empty when no row is selected
    QTest::addColumn<QString>("panes");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("secondLen");
    QTest::addColumn<int>("totalLen");
    QTest::addColumn<uint>("no"); // SelectedNo: the top-level row of the last row passed

    const QString seq = "UNIVERSAL_CONSTRUCTED_SEQUENCE";
    const QString integer = "UNIVERSAL_PRIMITIVE_INTEGER";
    QTest::newRow("content octet of INTEGER")
        << "3003020105" << 4u << integer << integer << qint64(2) << 1 << 1 << 3 << 1u;
    QTest::newRow("identifier of INTEGER")
        << "3003020105" << 2u << integer << integer << qint64(2) << 1 << 1 << 3 << 1u;
    QTest::newRow("length octet of INTEGER")
        << "3003020105" << 3u << integer << integer << qint64(2) << 1 << 1 << 3 << 1u;
    QTest::newRow("identifier of SEQUENCE")
        << "3003020105" << 0u << seq << seq << qint64(0) << 0x8001 << 1 << 5 << 1u;
    QTest::newRow("length octet of SEQUENCE")
        << "3003020105" << 1u << seq << seq << qint64(0) << 0x8001 << 1 << 5 << 1u;
    // In 30 80 02 01 05 00 00 02 01 06 the first INTEGER ends at octet 4 and the next starts at 7,
    // so 5 and 6 are the end-of-contents octets. No row is selected, the panes still show an
    // INTEGER, and the two octets from 5 on are coloured.
    QTest::newRow("end-of-contents gap")
        << "30800201050000020106" << 5u << "" << integer << qint64(5) << 0x2000 << 0 << 2 << 2u;
    QTest::newRow("second INTEGER after the gap")
        << "30800201050000020106" << 8u << integer << integer << qint64(7) << 1 << 1 << 3 << 2u;
    // Behind the last element the selection starts at the requested offset itself and is one octet
    // long, however far out it is. Octet 5 of a five-octet PDU, in the next case, is the nearest
    // such offset.
    QTest::newRow("after the last element")
        << "020105" << 20u << "" << integer << qint64(20) << 0x4000 << 0 << 1 << 1u;
    QTest::newRow("octet right after the last element")
        << "3003020105" << 5u << "" << integer << qint64(5) << 0x4000 << 0 << 1 << 1u;
    QTest::newRow("second top-level element")
        << "020105020106" << 4u << integer << integer << qint64(3) << 1 << 1 << 3 << 2u;
}

void ResultTreeTest::selectElementAtByte() {
    QFETCH(QString, hex);
    QFETCH(uint, offset);
    QFETCH(QString, selected);
    QFETCH(QString, panes);
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded(hex.toStdString()), Options()), TLoadStatus::Ok);
    const TByteSelection s = tree.SelectElementAtByte(offset);
    // Found is also true for a gap and behind the end. A negative SelectRow is what says that no
    // row is selected, and PanesRow has a row to show in all of these cases.
    QVERIFY(s.Found);
    QCOMPARE(s.SelectRow < 0 ? QString() : Q(tree.Row(s.SelectRow).Element.name()), selected);
    QCOMPARE(Q(tree.Row(s.PanesRow).Element.name()), panes);
    QTEST(uint(s.SelectedNo), "no");
    QTEST(qint64(s.Start), "start");
    QTEST(int(s.Flags), "flags");
    QTEST(int(s.SecondLen), "secondLen");
    QTEST(int(s.TotalLen), "totalLen");
}

void ResultTreeTest::selectBuildsFirstRow() {
    TResultTree tree;
    // Two top-level rows with IniTree off are both unbuilt, so the search itself has to build what
    // it needs.
    QCOMPARE(tree.LoadText(Decoded("3003020105 3003020106"), Options(false)), TLoadStatus::Ok);
    QVERIFY(!tree.Row(0).ChildrenBuilt);
    const TByteSelection s = tree.SelectElementAtByte(4);
    QVERIFY(tree.Row(0).ChildrenBuilt);
    // The search builds the row that holds the octet and leaves the other one alone.
    QVERIFY(!tree.Row(1).ChildrenBuilt);
    QVERIFY(s.Found);
    QCOMPARE(Q(tree.Row(s.SelectRow).Element.name()), QString("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(s.Start, 2);
    // An octet inside the second, unbuilt row builds that row and selects
    // the innermost element, the INTEGER, as in a result built at load.
    const TByteSelection second = tree.SelectElementAtByte(9);
    QVERIFY(tree.Row(1).ChildrenBuilt);
    // BuiltNode names the row that this search built. The second SEQUENCE starts at octet 5 and
    // its INTEGER at 7, so octet 9 is the INTEGER's content octet.
    QCOMPARE(second.BuiltNode, 1);
    QCOMPARE(tree.Row(second.SelectRow).Parent, 1);
    QCOMPARE(Q(tree.Row(second.SelectRow).Element.name()), QString("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(second.SelectedNo, 2u);
    QCOMPARE(second.Start, 7);
    QCOMPARE(second.Flags, 1);
    QCOMPARE(second.TotalLen, 3);
}

// Hand-written documents whose rows are not all positioned: the search steps
// back over rows without a position to the row that holds the octet.
void ResultTreeTest::selectSkipsRowsWithoutPosition_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<uint>("offset");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("totalLen");

    // A covers octets 0 to 2 and C covers 3 to 5; the rows put between them have no position. For
    // octet 2 the search meets C, which starts too late, and has to pass over B, and D in the
    // second case, to arrive at A.
    const QString a = "<A pos=\"0.0\" lenpos=\"1\" datpos=\"2\" datlen=\"1\">05</A>\r\n";
    const QString c = "<C pos=\"3.0\" lenpos=\"4\" datpos=\"5\" datlen=\"1\">07</C>\r\n";
    QTest::newRow("one row without pos") << a + "<B>06</B>\r\n" + c << 2u << "A" << qint64(0) << 3;
    QTest::newRow("two rows without pos")
        << a + "<B>06</B>\r\n<D>08</D>\r\n" + c << 2u << "A" << qint64(0) << 3;
    QTest::newRow("the positioned row after them")
        << a + "<B>06</B>\r\n" + c << 4u << "C" << qint64(3) << 3;
}

void ResultTreeTest::selectSkipsRowsWithoutPosition() {
    QFETCH(QString, lines);
    QFETCH(uint, offset);
    TResultTree tree;
    QCOMPARE(tree.LoadText(Wrapped(lines.toStdString()), Options()), TLoadStatus::Ok);
    const TByteSelection s = tree.SelectElementAtByte(offset);
    QVERIFY(s.Found);
    // This has to hold before SelectRow is used as an index in the next line.
    QVERIFY(s.SelectRow >= 0);
    QTEST(Q(tree.Row(s.SelectRow).Element.name()), "selected");
    QTEST(qint64(s.Start), "start");
    QTEST(int(s.TotalLen), "totalLen");
}

// The engine writes lenpos="0" datpos="0" for a last element cut in its
// length field, and a datpos below lenpos for one whose length does not fit:
// its lengths are what the PDU holds, never negative, and a click on any of
// its octets selects it.
void ResultTreeTest::incompleteLastElement_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<bool>("withPdu");
    QTest::addColumn<uint>("offset");
    QTest::addColumn<int>("selectedIndex"); // in display order; -1 for none
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("secondLen");
    QTest::addColumn<int>("totalLen");

    // In 02 01 05 02 the second INTEGER consists of its identifier at octet 3 and nothing else, so
    // it has 1 identifier octet, 0 length octets and a total of 1. The answer is the same without
    // the PDU.
    const QString cut = "02010502";
    // In these 14 octets the second INTEGER starts at 5. Its length field is 84 FF FF FF FF, five
    // octets, and claims 4294967295, but three content octets are left. Its total is therefore 1 +
    // 5 + 3 = 9, ending with octet 13.
    const QString huge = "300C0201050284FFFFFFFF000102";
    QTest::newRow("cut after the identifier") << cut << true << 3u << 1 << qint64(3) << 1 << 0 << 1;
    QTest::newRow("cut, without the PDU") << cut << false << 3u << 1 << qint64(3) << 1 << 0 << 1;
    QTest::newRow("cut, the element before") << cut << true << 2u << 0 << qint64(0) << 1 << 1 << 3;
    QTest::newRow("length too large: identifier")
        << huge << true << 5u << 2 << qint64(5) << 1 << 5 << 9;
    QTest::newRow("length too large: length octet")
        << huge << true << 8u << 2 << qint64(5) << 1 << 5 << 9;
    QTest::newRow("length too large: last octet")
        << huge << true << 13u << 2 << qint64(5) << 1 << 5 << 9;
    // The enclosing SEQUENCE is not affected by its child: 1 + 1 + 12 = 14 octets.
    QTest::newRow("length too large: the SEQUENCE")
        << huge << true << 1u << 0 << qint64(0) << 0x8001 << 1 << 14;
    // The identifier 1F 81 takes two octets and is cut there, so the low digits of Flags are 2,
    // there are no length octets, and the total is 2.
    QTest::newRow("high tag cut") << "0201051F81" << true << 4u << 1 << qint64(3) << 2 << 0 << 2;
    // The length claims five content octets and two are there, which gives 1 + 1 + 2 = 4.
    QTest::newRow("content cut") << "02050102" << true << 3u << 0 << qint64(0) << 1 << 1 << 4;
}

void ResultTreeTest::incompleteLastElement() {
    QFETCH(QString, hex);
    QFETCH(bool, withPdu);
    QFETCH(uint, offset);
    QFETCH(int, selectedIndex);
    TResultTree tree;
    // The PDU is set before the load, as in the other tests that use it.
    if (withPdu) tree.SetPduHex(hex.toStdString());
    QCOMPARE(tree.LoadText(Decoded(hex.toStdString()), Options()), TLoadStatus::Ok);
    int32_t expected = 0;
    // The expected row is given by its place in display order, so it is reached by stepping from
    // row 0 and not used as a node number.
    for (int i = 0; i < selectedIndex; ++i)
        expected = tree.NextNode(expected);
    const TByteSelection s = tree.SelectElementAtByte(offset);
    QVERIFY(s.Found);
    QCOMPARE(s.SelectRow, expected);
    QTEST(qint64(s.Start), "start");
    QTEST(int(s.Flags), "flags");
    QTEST(int(s.SecondLen), "secondLen");
    QTEST(int(s.TotalLen), "totalLen");
    // Selecting the row colours the same octets, its child rows aside.
    const TByteSelection h = tree.HighlightOfNode(expected);
    QCOMPARE(h.Start, s.Start);
    QCOMPARE(h.SecondLen, s.SecondLen);
    QCOMPARE(h.TotalLen, s.TotalLen);
    // Flags of the two selections are not compared with each other; it is enough here that they
    // are not negative.
    QVERIFY(h.TotalLen >= 1 && h.SecondLen >= 0 && h.Flags >= 0);
    // Two hex digits make one octet. The hex texts of this table have no spaces, so half the size
    // is the octet count that a selection must not run past.
    if (withPdu) QVERIFY(h.Start + h.TotalLen <= hex.size() / 2);
}

void ResultTreeTest::highlightOfNode() {
    TResultTree tree;
    tree.SetPduHex("3003020105");
    QCOMPARE(tree.LoadText(Decoded("3003020105"), Options()), TLoadStatus::Ok);
    const TByteSelection seq = tree.HighlightOfNode(0);
    QVERIFY(seq.Found);
    QCOMPARE(seq.Start, 0);
    QCOMPARE(seq.Flags, 0x8001);
    QCOMPARE(seq.SecondLen, 1);
    QCOMPARE(seq.TotalLen, 5);
    const TByteSelection integer = tree.HighlightOfNode(1);
    QCOMPARE(integer.Start, 2);
    QCOMPARE(integer.Flags, 1);
    QCOMPARE(integer.SecondLen, 1);
    QCOMPARE(integer.TotalLen, 3);
    // The document has nodes 0 and 1. A number on either side of that range is answered with Found
    // false.
    QVERIFY(!tree.HighlightOfNode(2).Found);
    QVERIFY(!tree.HighlightOfNode(-1).Found);
}

// With more top-level rows than the initial build takes, every octet selects
// what it selects when all rows are built at load.
void ResultTreeTest::unbuiltRowsAnswerAsBuilt_data() {
    QTest::addColumn<QString>("hex");
    QTest::newRow("three SEQUENCEs") << "3003020105 3006 3004 02020106 3080 020107 0000";
    QTest::newRow("primitive rows between")
        << "020101 3005 A003 020102 0500 3003 040141 0101FF 3000";
    QTest::newRow("incomplete last") << "3003020105 3003020106 3005020107";
    QTest::newRow("last cut in a header") << "3003020105 3003 02";
}

void ResultTreeTest::unbuiltRowsAnswerAsBuilt() {
    QFETCH(QString, hex);
    std::string pdu = hex.toStdString();
    // The octet count is taken from the number of digits, so the spaces must go first.
    pdu.erase(std::remove(pdu.begin(), pdu.end(), ' '), pdu.end());
    const std::string document = Decoded(pdu);
    const uint32_t octets = static_cast<uint32_t>(pdu.size() / 2);
    // The range ends two offsets behind the last octet, so the answers past the end are compared
    // as well.
    for (uint32_t offset = 0; offset <= octets + 1; ++offset) {
        // Both trees are made anew for each offset. A search builds rows, and a lazy tree kept
        // from one offset to the next would soon be a built one.
        TResultTree built;
        TResultTree lazy;
        built.SetPduHex(pdu);
        lazy.SetPduHex(pdu);
        QCOMPARE(built.LoadText(document, Options()), TLoadStatus::Ok);
        QCOMPARE(lazy.LoadText(document, Options(true, 1)), TLoadStatus::Ok);
        const TByteSelection want = built.SelectElementAtByte(offset);
        const TByteSelection got = lazy.SelectElementAtByte(offset);
        // The offset becomes the failure message, as the loop has no table row to name it.
        const QByteArray at = QByteArray::number(offset);
        QVERIFY2(got.Found == want.Found, at);
        // Only the sign is compared. The trees build rows in different orders, so the same element
        // can have different node numbers in each.
        QVERIFY2((got.SelectRow < 0) == (want.SelectRow < 0), at);
        // The two trees parse the same text: an element is known by where it
        // stands in that text.
        if (want.SelectRow >= 0)
            QVERIFY2(lazy.Row(got.SelectRow).Element.offset_debug() ==
                         built.Row(want.SelectRow).Element.offset_debug(),
                     at);
        QVERIFY2(lazy.Row(got.PanesRow).Element.offset_debug() ==
                     built.Row(want.PanesRow).Element.offset_debug(),
                 at);
        QVERIFY2(got.SelectedNo == want.SelectedNo, at);
        QVERIFY2(got.Start == want.Start && got.Flags == want.Flags, at);
        QVERIFY2(got.SecondLen == want.SecondLen && got.TotalLen == want.TotalLen, at);
    }
}

void ResultTreeTest::selectWithoutRows() {
    TResultTree tree;
    // A tree that has never loaded anything must answer as well, with Found false.
    QVERIFY(!tree.SelectElementAtByte(0).Found);
    QCOMPARE(tree.LoadText(Decoded(""), Options()), TLoadStatus::Ok);
    QVERIFY(!tree.SelectElementAtByte(0).Found);
    // No row has the position 0.0.
    QCOMPARE(tree.LoadText(Wrapped("<I pos=\"1.0\" lenpos=\"2\">05</I>\r\n"), Options()),
             TLoadStatus::Ok);
    // The row does start at octet 1, yet the search finds nothing, as it depends on a row at
    // position 0.0.
    QVERIFY(!tree.SelectElementAtByte(1).Found);
    // Rows without positions at the end.
    QCOMPARE(tree.LoadText(Wrapped("<I pos=\"0.0\" lenpos=\"1\" datpos=\"2\" datlen=\"1\">05</I>"
                                   "\r\n<J>06</J>\r\n"),
                           Options()),
             TLoadStatus::Ok);
    QVERIFY(!tree.SelectElementAtByte(9).Found);
}

void ResultTreeTest::deepDocument() {
    const int depth = 100000;
    std::string hex;
    // Each 30 80 opens a SEQUENCE of indefinite length inside the one before, and each 00 00
    // closes one. Row k is then at depth k and at octet 2k.
    for (int i = 0; i < depth; ++i)
        hex += "3080";
    for (int i = 0; i < depth; ++i)
        hex += "0000";
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded(hex), Options()), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), depth);
    QCOMPARE(tree.Row(depth - 1).Depth, depth - 1);
    QCOMPARE(tree.Row(depth - 1).BytePos, 2 * (depth - 1));
    int32_t last = 0;
    // Each row has at most one child, so display order equals node order here. The walk goes
    // through 100,000 rows and must end at the innermost.
    for (int32_t n = 0; n >= 0; n = tree.NextNode(n))
        last = n;
    QCOMPARE(last, depth - 1);
    QCOMPARE(tree.PreviousNode(last), depth - 2);
    // Octet 199,999 is the length octet of the innermost SEQUENCE, which starts at 199,998.
    const TByteSelection s = tree.SelectElementAtByte(2 * depth - 1);
    QVERIFY(s.Found);
    QCOMPARE(s.SelectRow, depth - 1);
    QCOMPARE(s.Start, 2 * (depth - 1));
    // Clearing has to cope with the same depth as loading and leaves a tree without rows that can
    // load again.
    tree.Clear();
    QCOMPARE(tree.RowCount(), 0);

    // Only the innermost of 100,000 nested elements has a position: every
    // element above it takes that position, in one walk up.
    std::string lines;
    // 99,999 elements around the one with the position make 100,000 rows. A fresh search downwards
    // from each of them would take billions of steps.
    for (int i = 0; i < depth - 1; ++i)
        lines += "<S>";
    lines += "<I pos=\"42.0\" lenpos=\"43\">05</I>";
    for (int i = 0; i < depth - 1; ++i)
        lines += "</S>";
    QCOMPARE(tree.LoadText(Wrapped(lines), Options()), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), depth);
    QCOMPARE(tree.Row(0).BytePos, 42);
    QCOMPARE(tree.Row(depth / 2).BytePos, 42);
    QCOMPARE(Q(GetPosText(tree.Row(0).Element)), QString("42.0"));
}

// A cell shows the start of a long value or description, not all of it.
void ResultTreeTest::longCellTextsAreCut() {
    // The texts are plain ASCII, so bytes and characters are the same and the cut position is
    // exact.
    const std::string value(100000, 'A');
    const std::string description(100000, 'd');
    TResultTree tree;
    QCOMPARE(tree.LoadText(Wrapped("<I pos=\"0.0\" lenpos=\"1\" dr=\"" + description + "\">" +
                                   value + "</I>\r\n"),
                           Options()),
             TLoadStatus::Ok);
    // The ellipsis is one character but three bytes in UTF-8, so a cut cell holds 1024 + 3 = 1027
    // bytes.
    const std::string ellipsis = "\xE2\x80\xA6";
    QCOMPARE(tree.CellText(0, ColValue), value.substr(0, 1024) + ellipsis);
    QCOMPARE(tree.CellText(0, ColDescription), description.substr(0, 1024) + ellipsis);
    // The cut applies to the cell text; the accessor still gives the whole value.
    QCOMPARE(GetValueText(tree.Row(0).Element).size(), value.size());
}

// No application object is created, as nothing here needs an event loop or a widget. The class
// with Q_OBJECT is defined in a source file, so its generated moc code has to be included after
// it.
QTEST_APPLESS_MAIN(ResultTreeTest)
#include "ResultTree_test.moc"
