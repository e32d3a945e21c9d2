// The element record: every attribute a row's readers use, read once from small documents.
#include "ResultTreeTestDocs.h"

#include "ElementRecord.h"

// The tagClass column and the QTEST that reads it store a TTagClass by its meta-type, so the enum
// has to be known to Qt before either template is used.
Q_DECLARE_METATYPE(TTagClass)

class ElementRecordTest : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void rowsKeepTheInheritedPosition();
};

// Each row streams its values in the order of the addColumn calls. Where the numbers are well
// formed and in range, headerLength is lenpos - pos, lengthFieldLength is datpos - lenpos, and
// totalLength is both of these plus datlen.
void ElementRecordTest::read_data() {
    QTest::addColumn<QString>("xml");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("hasLenPos");
    QTest::addColumn<qint64>("lenPos");
    QTest::addColumn<qint64>("datPos");
    QTest::addColumn<qint64>("dataLength");
    QTest::addColumn<int>("headerLength");
    QTest::addColumn<int>("lengthFieldLength");
    QTest::addColumn<int>("totalLength");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("constructed");
    QTest::addColumn<TTagClass>("tagClass");
    QTest::addColumn<int>("tagNumber");

    // 3 - 2 = 1 identifier octet, 4 - 3 = 1 length octet, and with datlen 1 the total is 3. The
    // character references in dr come back decoded, as " (5)".
    QTest::newRow("primitive INTEGER")
        << "<UNIVERSAL_PRIMITIVE_INTEGER pos=\"2.0\" datlen=\"1\" lenpos=\"3\" datpos=\"4\" "
           "dr=\"&#32;&#40;5&#41;\">05</UNIVERSAL_PRIMITIVE_INTEGER>"
        << qint64(2) << true << qint64(3) << qint64(4) << qint64(1) << 1 << 1 << 3 << " (5)"
        << "05" << false << TTagClass::Universal << 2;
    // Child elements are not value text: the value is a single blank, and so is the description of
    // an element without dr.
    QTest::newRow("constructed SEQUENCE")
        << "<UNIVERSAL_CONSTRUCTED_SEQUENCE pos=\"0.0\" datlen=\"3\" lenpos=\"1\" datpos=\"2\">"
           "<UNIVERSAL_PRIMITIVE_NULL pos=\"2.0\" datlen=\"0\" lenpos=\"3\" datpos=\"4\"/>"
           "</UNIVERSAL_CONSTRUCTED_SEQUENCE>"
        << qint64(0) << true << qint64(1) << qint64(2) << qint64(3) << 1 << 1 << 5 << " "
        << " " << true << TTagClass::Universal << 16;
    // Tag number 31 needs a second identifier octet, so the length starts at 12. A length of 300
    // takes three octets (82 01 2C), so the content starts at 15 and the total is 2 + 3 + 300 =
    // 305.
    QTest::newRow("long-form length, context tag")
        << "<CONTEXT_PRIMITIVE_31 pos=\"10.0\" datlen=\"300\" lenpos=\"12\" datpos=\"15\">ab"
           "</CONTEXT_PRIMITIVE_31>"
        << qint64(10) << true << qint64(12) << qint64(15) << qint64(300) << 2 << 3 << 305 << " "
        << "ab" << false << TTagClass::Context << 31;
    // With datlen 0 the total covers only the two header octets, although a child follows at 6.
    QTest::newRow("indefinite length")
        << "<APPLICATION_CONSTRUCTED_1 pos=\"4.0\" datlen=\"0\" lenpos=\"5\" datpos=\"6\">"
           "<UNIVERSAL_PRIMITIVE_NULL pos=\"6.0\" datlen=\"0\" lenpos=\"7\" datpos=\"8\"/>"
           "</APPLICATION_CONSTRUCTED_1>"
        << qint64(4) << true << qint64(5) << qint64(6) << qint64(0) << 1 << 1 << 2 << " "
        << " " << true << TTagClass::Application << 1;
    // A cut last element: the engine writes lenpos and datpos 0, far below pos.
    QTest::newRow("cut header, far from the start")
        << "<UNIVERSAL_PRIMITIVE_OCTETSTRING pos=\"70000.0\" datlen=\"0\" lenpos=\"0\" "
           "datpos=\"0\"></UNIVERSAL_PRIMITIVE_OCTETSTRING>"
        << qint64(70000) << true << qint64(0) << qint64(0) << qint64(0) << -70000 << 0 << -70000
        << " "
        << " " << false << TTagClass::Universal << 4;
    // The lengths follow the declared datlen of 9, not the two octets present: 1 + 1 + 9 = 11.
    QTest::newRow("cut content")
        << "<UNIVERSAL_PRIMITIVE_BITSTRING pos=\"1.0\" datlen=\"9\" lenpos=\"2\" datpos=\"3\">"
           "0001</UNIVERSAL_PRIMITIVE_BITSTRING>"
        << qint64(1) << true << qint64(2) << qint64(3) << qint64(9) << 1 << 1 << 11 << " "
        << "0001" << false << TTagClass::Universal << 3;
    // LenPos and DatPos answer -1 for an absent attribute, but the arithmetic takes it as 0: 0 - 3
    // = -3, 0 - 0 = 0, and -3 + 0 + 2 = -1. An empty dr reads as a blank, like a missing one.
    QTest::newRow("missing lenpos and datpos")
        << "<PRIVATE_PRIMITIVE_7 pos=\"3.0\" datlen=\"2\" dr=\"\">0102</PRIVATE_PRIMITIVE_7>"
        << qint64(3) << false << qint64(-1) << qint64(-1) << qint64(2) << -3 << 0 << -1 << " "
        << "0102" << false << TTagClass::Private << 7;
    // The positions give 5 and 6, while a lone "-" gives -1. The datlen "1x" counts as 0, and so
    // do all three derived lengths. A name without the class and form parts leaves the class
    // Unknown and the number -1.
    QTest::newRow("malformed numbers keep their leading digits")
        << "<X pos=\"5x.0\" datlen=\"1x\" lenpos=\"6y\" datpos=\"-\">q</X>" << qint64(5) << true
        << qint64(6) << qint64(-1) << qint64(0) << 0 << 0 << 0 << " "
        << "q" << false << TTagClass::Unknown << -1;
    // DataLength answers 0 for a negative datlen, yet the total still uses it: -1 + 4 = 3, 2 + 1 =
    // 3, and 3 + 3 - 2 = 4.
    QTest::newRow("negative datlen counts in 32 bits only")
        << "<X pos=\"-4.0\" lenpos=\"-1\" datpos=\"2\" datlen=\"-2\"/>" << qint64(-4) << true
        << qint64(-1) << qint64(2) << qint64(0) << 3 << 3 << 4 << " "
        << " " << false << TTagClass::Unknown << -1;
    // Positions and DataLength keep their 64-bit values. The derived lengths are 0, although
    // lenpos - pos alone would be 1.
    QTest::newRow("offsets past 2^31")
        << "<UNIVERSAL_PRIMITIVE_OCTETSTRING pos=\"3000000000.0\" datlen=\"5000000000\" "
           "lenpos=\"3000000001\" datpos=\"3000000006\">00</UNIVERSAL_PRIMITIVE_OCTETSTRING>"
        << qint64(3000000000) << true << qint64(3000000001) << qint64(3000000006)
        << qint64(5000000000) << 0 << 0 << 0 << " "
        << "00" << false << TTagClass::Universal << 4;
    // Cut to 32 bits, pos would be 0 and datpos 1, giving a length field of 1. The expected 0
    // tells the two ways of counting apart.
    QTest::newRow("cut header past 2^32")
        << "<UNIVERSAL_PRIMITIVE_NULL pos=\"4294967296.0\" datlen=\"0\" lenpos=\"0\" "
           "datpos=\"4294967297\"/>"
        << qint64(4294967296) << true << qint64(0) << qint64(4294967297) << qint64(0) << 0 << 0 << 0
        << " "
        << " " << false << TTagClass::Universal << 5;
    // Only the first two underscores separate parts: the rest, UTC_TIME, is one type name with
    // number 23.
    QTest::newRow("type name with an underscore")
        << "<UNIVERSAL_PRIMITIVE_UTC_TIME pos=\"0.0\" datlen=\"1\" lenpos=\"1\" datpos=\"2\">"
           "5A</UNIVERSAL_PRIMITIVE_UTC_TIME>"
        << qint64(0) << true << qint64(1) << qint64(2) << qint64(1) << 1 << 1 << 3 << " "
        << "5A" << false << TTagClass::Universal << 23;
    // With no element the positions are -1 but the lengths stay 0, unlike the row with missing
    // attributes.
    QTest::newRow("absent element")
        << "" << qint64(-1) << false << qint64(-1) << qint64(-1) << qint64(0) << 0 << 0 << 0 << " "
        << " " << false << TTagClass::Unknown << -1;
}

void ElementRecordTest::read() {
    QFETCH(QString, xml);
    // Pugi nodes are handles into their document, so doc is declared before the record and
    // outlives it.
    pugi::xml_document doc;
    const TElementRecord r = TElementRecord::Read(ParsedElement(doc, xml.toUtf8().constData()));
    // QTEST needs the value's type to be exactly the column's, hence the casts to qint64 and int
    // here and below.
    QTEST(qint64(r.Offset()), "offset");
    QTEST(r.HasLenPos(), "hasLenPos");
    QTEST(qint64(r.LenPos()), "lenPos");
    QTEST(qint64(r.DatPos()), "datPos");
    QTEST(qint64(r.DataLength()), "dataLength");
    QTEST(int(r.HeaderLength()), "headerLength");
    QTEST(int(r.LengthFieldLength()), "lengthFieldLength");
    QTEST(int(r.TotalLength()), "totalLength");
    QTEST(Q(r.Description()), "description");
    QTEST(Q(r.ValueText()), "value");
    QTEST(r.IsConstructed(), "constructed");
    // Checked against the same column as IsConstructed: both accessors must agree in every row.
    QTEST(r.TagConstructed(), "constructed");
    QTEST(r.TagClass(), "tagClass");
    QTEST(int(r.TagNumber()), "tagNumber");
}

// A top-level element without a pos value takes that of its first descendant once its
// subtree is built; its row's record, which every cell reads, says so too.
void ElementRecordTest::rowsKeepTheInheritedPosition() {
    TResultTree tree;
    const std::string doc = Wrapped("<WRAP><UNIVERSAL_PRIMITIVE_NULL pos=\"7.0\" datlen=\"0\" "
                                    "lenpos=\"8\" datpos=\"9\"/></WRAP>\r\n<X pos=\"1.0\"/>\r\n");
    QCOMPARE(tree.LoadText(doc, Options(false)), TLoadStatus::Ok);
    // Before the build the record has no position to offer; this shows that the 7.0 below comes
    // from BuildSubtree.
    QVERIFY(!tree.Record(0).HasPos());
    QCOMPARE(tree.BuildSubtree(0), TLoadStatus::Ok);
    QCOMPARE(Q(tree.Record(0).PosText()), QString("7.0"));
    QCOMPARE(qint64(tree.Record(0).Offset()), qint64(7));
    QCOMPARE(Q(tree.CellText(0, ColPos)), QString("7.0"));
    // The two top-level elements hold rows 0 and 1, so the child built afterwards is row 2. Its
    // total is 1 + 1 + 0 = 2.
    QCOMPARE(qint64(tree.Record(2).Start()), qint64(7));
    QCOMPARE(tree.Record(2).TotalLength(), 2);
}

// Runs without an application object. The moc file is included below because the Q_OBJECT class is
// declared in this .cpp.
QTEST_APPLESS_MAIN(ElementRecordTest)
#include "ElementRecord_test.moc"
