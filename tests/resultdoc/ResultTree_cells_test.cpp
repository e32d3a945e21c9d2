// The element accessors and the cell texts of the rows, without any widget.
#include "ResultTreeTestDocs.h"

using namespace ResultElement;

// Feeds single parsed elements to the ResultElement accessors, then loads small documents into a
// TResultTree and reads LengthText and CellText of a row. Qt Test runs a slot once per row of its
// _data table, and the values after newRow fill the columns in the order of the addColumn calls,
// so both must change together. The expected lengths follow from four attributes: the header is
// lenpos - pos, the length field datpos - lenpos, and the total adds datlen to both. Each run
// parses its own document, so no state passes between cases.
class ResultTreeCellsTest : public QObject {
    Q_OBJECT
private slots:
    void accessors_data();
    void accessors();
    void lengthText_data();
    void lengthText();
    void longCellTextsAreCut();
};

void ResultTreeCellsTest::accessors_data() {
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

    // With no element the accessors get a null node and must still answer: numbers are 0, while
    // description and value are a single space, not an empty text.
    QTest::newRow("absent element") << ""
                                    << ""
                                    << "" << false << 0 << 0 << 0 << 0 << " "
                                    << " ";
    // Header 3 - 2 = 1, length field 4 - 3 = 1, total 1 + 1 + 1 = 3. The character references in
    // dr are decoded while parsing, giving " (5)".
    QTest::newRow("primitive INTEGER")
        << "<UNIVERSAL_PRIMITIVE_INTEGER pos=\"2.0\" datlen=\"1\" lenpos=\"3\" datpos=\"4\" "
           "dr=\"&#32;&#40;5&#41;\">05</UNIVERSAL_PRIMITIVE_INTEGER>"
        << "UNIVERSAL_PRIMITIVE_INTEGER"
        << "2.0" << true << 1 << 1 << 1 << 3 << " (5)"
        << "05";
    // The value is a single space because the element holds a child element and no text; the total
    // 2 covers only the header and length octets, as datlen is 0.
    QTest::newRow("constructed, indefinite")
        << "<S pos=\"0.0\" datlen=\"0\" lenpos=\"1\" datpos=\"2\">\r\n<I/>\r\n</S>"
        << "S"
        << "0.0" << true << 0 << 1 << 1 << 2 << " "
        << " ";
    // An empty dr gives the same single space as a missing one.
    QTest::newRow("NULL with empty dr")
        << "<UNIVERSAL_PRIMITIVE_NULL pos=\"0.0\" datlen=\"0\" lenpos=\"1\" datpos=\"2\" dr=\"\">"
           "</UNIVERSAL_PRIMITIVE_NULL>"
        << "UNIVERSAL_PRIMITIVE_NULL"
        << "0.0" << true << 0 << 1 << 1 << 2 << " "
        << " ";
    // This one tag name is displayed as NULL.
    QTest::newRow("dummy tag") << "<dummy_tag_inserted_by_trelmark/>"
                               << "NULL"
                               << "" << false << 0 << 0 << 0 << 0 << " "
                               << " ";
    // The match is case-sensitive, so a capital D is enough to show the tag under its own name.
    QTest::newRow("dummy tag, other case") << "<Dummy_tag_inserted_by_trelmark/>"
                                           << "Dummy_tag_inserted_by_trelmark"
                                           << "" << false << 0 << 0 << 0 << 0 << " "
                                           << " ";
    QTest::newRow("no attributes") << "<X>abc</X>"
                                   << "X"
                                   << "" << false << 0 << 0 << 0 << 0 << " "
                                   << "abc";
    // GetPosText returns the raw text and HasLenPos asks only whether the attribute exists. A
    // number must parse as a whole: "1x" counts as 0, not 1.
    QTest::newRow("malformed numbers") << "<X pos=\"a.0\" datlen=\"1x\" lenpos=\"-\" datpos=\"\"/>"
                                       << "X"
                                       << "a.0" << true << 0 << 0 << 0 << 0 << " "
                                       << " ";
    // Without a point the position is not used and the header length is 0, not 9 - 7 = 2. The
    // total is then 0 + 3 + 3 = 6.
    QTest::newRow("pos without point") << "<X pos=\"7\" lenpos=\"9\" datpos=\"12\" datlen=\"3\"/>"
                                       << "X"
                                       << "7" << true << 3 << 0 << 3 << 6 << " "
                                       << " ";
    // 2147483648 is one more than a signed 32-bit integer holds, so GetDataLength answers 0
    // instead of a wrapped number.
    QTest::newRow("datlen beyond 32 bits") << "<X datlen=\"2147483648\"/>"
                                           << "X"
                                           << "" << false << 0 << 0 << 0 << 0 << " "
                                           << " ";
    // Negative numbers are not clamped: -1 - (-4) = 3, 2 - (-1) = 3, and 3 + 3 - 2 = 4.
    QTest::newRow("negative values") << "<X pos=\"-4.0\" lenpos=\"-1\" datpos=\"2\" datlen=\"-2\"/>"
                                     << "X"
                                     << "-4.0" << true << -2 << 3 << 3 << 4 << " "
                                     << " ";
    // The header is 2^31 - 1 + 2^31 = 2^32 - 1, which wraps to -1; the length field is
    // -2147483647, and their sum is exactly the smallest int.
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
    // Only text that comes first in the element counts as its value; text after a child element is
    // ignored.
    QTest::newRow("text after an element") << "<X><Y/>tail</X>"
                                           << "X"
                                           << "" << false << 0 << 0 << 0 << 0 << " "
                                           << " ";
    // The reference decodes to a backslash, so the result holds a backslash and an n, not a line
    // break.
    QTest::newRow("description with char refs") << "<X dr=\"a&#92;nb&amp;&lt;\"/>"
                                                << "X"
                                                << "" << false << 0 << 0 << 0 << 0 << "a\\nb&<"
                                                << " ";
}

void ResultTreeCellsTest::accessors() {
    QFETCH(QString, xml);
    pugi::xml_document doc;
    // The node is only a handle into doc, so doc has to stay alive until the last accessor has
    // been called.
    const pugi::xml_node e = ParsedElement(doc, xml.toUtf8().constData());
    QTEST(Q(GetDisplayName(e)), "name");
    QTEST(Q(GetPosText(e)), "pos");
    QTEST(HasLenPos(e), "lenpos");
    // QTEST reads the expected value as the type of the actual one, so the casts must match the
    // int columns.
    QTEST(int(GetDataLength(e)), "dataLength");
    QTEST(int(GetHeaderLength(e)), "headerLength");
    QTEST(int(GetLengthFieldLength(e)), "lengthFieldLength");
    QTEST(int(GetTotalLength(e)), "totalLength");
    QTEST(Q(GetDescription(e)), "description");
    QTEST(Q(GetValueText(e)), "value");
}

// With lenpos present datlen counts octets; without it datlen counts bits, shown as whole octets,
// a point and the bits left over.
void ResultTreeCellsTest::lengthText_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("text");
    QTest::newRow("with lenpos") << "<X lenpos=\"1\" datlen=\"3\">01</X>"
                                 << "3.0";
    // 13 bits are one octet and 5 bits, hence "1.5"; the digit after the point is a bit count, not
    // a decimal fraction.
    QTest::newRow("bits 13") << "<X datlen=\"13\">01</X>"
                             << "1.5";
    QTest::newRow("bits 16") << "<X datlen=\"16\">01</X>"
                             << "2.0";
    QTest::newRow("bits 8") << "<X datlen=\"8\">01</X>"
                            << "1.0";
    // Division truncates toward zero, so -13 gives -1 and remainder -5, and both keep their sign.
    QTest::newRow("bits -13") << "<X datlen=\"-13\">01</X>"
                              << "-1.-5";
    QTest::newRow("no datlen") << "<X>01</X>"
                               << "0.0";
    QTest::newRow("lenpos, bad datlen") << "<X lenpos=\"\" datlen=\"z\">01</X>"
                                        << "0.0";
    // Four- and eight-octet lengths that claim more than the PDU holds.
    QTest::newRow("lenpos, 2^32-1") << "<X lenpos=\"1\" datlen=\"4294967295\">01</X>"
                                    << "4294967295.0";
    // The length text reads datlen in 64 bits, unlike GetDataLength, which answers 0 beyond 32
    // bits.
    QTest::newRow("lenpos, 2^63-1") << "<X lenpos=\"1\" datlen=\"9223372036854775807\">01</X>"
                                    << "9223372036854775807.0";
}

void ResultTreeCellsTest::lengthText() {
    QFETCH(QString, element);
    TResultTree tree;
    // Inside a constructed top-level element, so the row is built.
    const std::string doc = Wrapped("<S>\r\n" + element.toStdString() + "\r\n</S>\r\n");
    QCOMPARE(tree.LoadText(doc, Options()), TLoadStatus::Ok);
    // Row 0 is S and row 1 the element under test; the count is checked before row 1 is read.
    QCOMPARE(tree.RowCount(), 2);
    QTEST(Q(tree.LengthText(1)), "text");
    QTEST(Q(tree.CellText(1, ColLen)), "text");
}

// A cell shows the start of a long value or description, not all of it.
void ResultTreeCellsTest::longCellTextsAreCut() {
    const std::string value(100000, 'A');
    const std::string description(100000, 'd');
    TResultTree tree;
    QCOMPARE(tree.LoadText(Wrapped("<I pos=\"0.0\" lenpos=\"1\" dr=\"" + description + "\">" +
                                   value + "</I>\r\n"),
                           Options()),
             TLoadStatus::Ok);
    // The UTF-8 form of the ellipsis takes three bytes, so a cut cell holds 1024 + 3 = 1027 bytes.
    const std::string ellipsis = "\xE2\x80\xA6";
    QCOMPARE(tree.CellText(0, ColValue), value.substr(0, 1024) + ellipsis);
    QCOMPARE(tree.CellText(0, ColDescription), description.substr(0, 1024) + ellipsis);
    // The cut belongs to CellText alone; the accessor still returns the full 100,000 characters.
    QCOMPARE(GetValueText(tree.Row(0).Element).size(), value.size());
}

// No application object is created, which is enough because nothing here needs widgets or an event
// loop.
QTEST_APPLESS_MAIN(ResultTreeCellsTest)
#include "ResultTree_cells_test.moc"
