// The octet-to-row search and the highlight of a row, without any widget:
// rows without a position, incomplete elements, unbuilt top-level rows.
#include "ResultTreeTestDocs.h"

using namespace ResultElement;

// Asks a TResultTree which element holds a given octet, with SelectElementAtByte, and which octets
// belong to a given row, with HighlightOfNode. Both answer with a TByteSelection: Start is the
// first octet, the low part of Flags the number of identifier octets, SecondLen the length field
// and TotalLen the whole element. The search can build unbuilt top-level rows and so change the
// tree, which is why comparisons start from fresh trees. Where a test supplies the PDU text, it
// does so before loading.
class ResultTreeSelectTest : public QObject {
    Q_OBJECT
private slots:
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
};

void ResultTreeSelectTest::selectElementAtByte_data() {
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
    // The INTEGER occupies octets 2 to 4. Its identifier, length and content octets all give the
    // same answer: start 2, then 1 + 1 + 1 = 3 octets.
    QTest::newRow("content octet of INTEGER")
        << "3003020105" << 4u << integer << integer << qint64(2) << 1 << 1 << 3 << 1u;
    QTest::newRow("identifier of INTEGER")
        << "3003020105" << 2u << integer << integer << qint64(2) << 1 << 1 << 3 << 1u;
    QTest::newRow("length octet of INTEGER")
        << "3003020105" << 3u << integer << integer << qint64(2) << 1 << 1 << 3 << 1u;
    // Flags 0x8001 is the one identifier octet with 0x8000 added, which the SEQUENCE has and the
    // INTEGER does not. The total 5 includes the child.
    QTest::newRow("identifier of SEQUENCE")
        << "3003020105" << 0u << seq << seq << qint64(0) << 0x8001 << 1 << 5 << 1u;
    QTest::newRow("length octet of SEQUENCE")
        << "3003020105" << 1u << seq << seq << qint64(0) << 0x8001 << 1 << 5 << 1u;
    // Octets 5 and 6 are the end-of-contents pair, which has no row. Nothing is selected, but the
    // two octets are still reported, with flag 0x2000.
    QTest::newRow("end-of-contents gap")
        << "30800201050000020106" << 5u << "" << integer << qint64(5) << 0x2000 << 0 << 2 << 2u;
    QTest::newRow("second INTEGER after the gap")
        << "30800201050000020106" << 8u << integer << integer << qint64(7) << 1 << 1 << 3 << 2u;
    // Beyond the data the answer starts at the requested octet itself, spans one octet and carries
    // 0x4000.
    QTest::newRow("after the last element")
        << "020105" << 20u << "" << integer << qint64(20) << 0x4000 << 0 << 1 << 1u;
    // Five octets end at offset 4, so offset 5 is already treated like one far behind the end.
    QTest::newRow("octet right after the last element")
        << "3003020105" << 5u << "" << integer << qint64(5) << 0x4000 << 0 << 1 << 1u;
    // The second INTEGER starts at 3, and SelectedNo is 2 because the number counts top-level rows
    // from 1.
    QTest::newRow("second top-level element")
        << "020105020106" << 4u << integer << integer << qint64(3) << 1 << 1 << 3 << 2u;
}

void ResultTreeSelectTest::selectElementAtByte() {
    QFETCH(QString, hex);
    QFETCH(uint, offset);
    QFETCH(QString, selected);
    QFETCH(QString, panes);
    TResultTree tree;
    QCOMPARE(tree.LoadText(Decoded(hex.toStdString()), Options()), TLoadStatus::Ok);
    const TByteSelection s = tree.SelectElementAtByte(offset);
    // Found is true even for gaps and for octets behind the end; only SelectRow tells whether a
    // row was hit.
    QVERIFY(s.Found);
    QCOMPARE(s.SelectRow < 0 ? QString() : Q(tree.Row(s.SelectRow).Element.name()), selected);
    // PanesRow is a valid row even when SelectRow is negative, so it needs no check before use.
    QCOMPARE(Q(tree.Row(s.PanesRow).Element.name()), panes);
    // The casts give the values the exact types of the columns, which QTEST relies on when it
    // reads the expected data.
    QTEST(uint(s.SelectedNo), "no");
    QTEST(qint64(s.Start), "start");
    QTEST(int(s.Flags), "flags");
    QTEST(int(s.SecondLen), "secondLen");
    QTEST(int(s.TotalLen), "totalLen");
}

void ResultTreeSelectTest::selectBuildsFirstRow() {
    TResultTree tree;
    // With IniTree off and two top-level rows, neither has its children built after the load.
    QCOMPARE(tree.LoadText(Decoded("3003020105 3003020106"), Options(false)), TLoadStatus::Ok);
    QVERIFY(!tree.Row(0).ChildrenBuilt);
    const TByteSelection s = tree.SelectElementAtByte(4);
    QVERIFY(tree.Row(0).ChildrenBuilt);
    // The search builds only the row it needs, and the second SEQUENCE stays unbuilt.
    QVERIFY(!tree.Row(1).ChildrenBuilt);
    QVERIFY(s.Found);
    QCOMPARE(Q(tree.Row(s.SelectRow).Element.name()), QString("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(s.Start, 2);
    // An octet inside the second, unbuilt row builds that row and selects
    // the innermost element, the INTEGER, as in a result built at load.
    const TByteSelection second = tree.SelectElementAtByte(9);
    QVERIFY(tree.Row(1).ChildrenBuilt);
    // BuiltNode names the top-level row that this search has just built, so a caller can tell that
    // the tree has grown.
    QCOMPARE(second.BuiltNode, 1);
    QCOMPARE(tree.Row(second.SelectRow).Parent, 1);
    QCOMPARE(Q(tree.Row(second.SelectRow).Element.name()), QString("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(second.SelectedNo, 2u);
    // The second SEQUENCE starts at 5 and its INTEGER at 7, so octet 9 is the last one of the
    // INTEGER.
    QCOMPARE(second.Start, 7);
    QCOMPARE(second.Flags, 1);
    QCOMPARE(second.TotalLen, 3);
}

// Hand-written documents whose rows are not all positioned: the search steps
// back over rows without a position to the row that holds the octet.
void ResultTreeSelectTest::selectSkipsRowsWithoutPosition_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<uint>("offset");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("totalLen");

    // A covers octets 0 to 2 and C octets 3 to 5; the rows placed between them have no position.
    const QString a = "<A pos=\"0.0\" lenpos=\"1\" datpos=\"2\" datlen=\"1\">05</A>\r\n";
    const QString c = "<C pos=\"3.0\" lenpos=\"4\" datpos=\"5\" datlen=\"1\">07</C>\r\n";
    // Octet 2 lies before C, so the search goes back from there, passes B and ends at A.
    QTest::newRow("one row without pos") << a + "<B>06</B>\r\n" + c << 2u << "A" << qint64(0) << 3;
    // A single step back is not enough here: both B and D must be passed to reach A.
    QTest::newRow("two rows without pos")
        << a + "<B>06</B>\r\n<D>08</D>\r\n" + c << 2u << "A" << qint64(0) << 3;
    // An octet inside C is found as usual, and the rows without a position before it do not
    // disturb the search.
    QTest::newRow("the positioned row after them")
        << a + "<B>06</B>\r\n" + c << 4u << "C" << qint64(3) << 3;
}

void ResultTreeSelectTest::selectSkipsRowsWithoutPosition() {
    QFETCH(QString, lines);
    QFETCH(uint, offset);
    TResultTree tree;
    QCOMPARE(tree.LoadText(Wrapped(lines.toStdString()), Options()), TLoadStatus::Ok);
    const TByteSelection s = tree.SelectElementAtByte(offset);
    QVERIFY(s.Found);
    // A negative row would be an invalid index below, so this check has to come first.
    QVERIFY(s.SelectRow >= 0);
    QTEST(Q(tree.Row(s.SelectRow).Element.name()), "selected");
    QTEST(qint64(s.Start), "start");
    QTEST(int(s.TotalLen), "totalLen");
}

// The engine writes lenpos="0" datpos="0" for a last element cut in its
// length field, and a datpos below lenpos for one whose length does not fit:
// its lengths are what the PDU holds, never negative, and a click on any of
// its octets selects it.
void ResultTreeSelectTest::incompleteLastElement_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<bool>("withPdu");
    QTest::addColumn<uint>("offset");
    QTest::addColumn<int>("selectedIndex"); // in display order; -1 for none
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("secondLen");
    QTest::addColumn<int>("totalLen");

    // A complete INTEGER in octets 0 to 2, then a lone identifier octet at offset 3.
    const QString cut = "02010502";
    // Of the 14 octets the second INTEGER starts at 5: one identifier octet, then 84 and four more
    // length octets, then only 3 content octets although the length claims 2^32 - 1.
    const QString huge = "300C0201050284FFFFFFFF000102";
    // Only the identifier is there, so the length field has 0 octets and the element 1.
    QTest::newRow("cut after the identifier") << cut << true << 3u << 1 << qint64(3) << 1 << 0 << 1;
    // The same answer has to come from the document alone, without the PDU text.
    QTest::newRow("cut, without the PDU") << cut << false << 3u << 1 << qint64(3) << 1 << 0 << 1;
    QTest::newRow("cut, the element before") << cut << true << 2u << 0 << qint64(0) << 1 << 1 << 3;
    // 1 + 5 + 3 = 9 octets, which ends exactly with the data: 5 + 9 = 14. The claimed length plays
    // no part in the total.
    QTest::newRow("length too large: identifier")
        << huge << true << 5u << 2 << qint64(5) << 1 << 5 << 9;
    QTest::newRow("length too large: length octet")
        << huge << true << 8u << 2 << qint64(5) << 1 << 5 << 9;
    QTest::newRow("length too large: last octet")
        << huge << true << 13u << 2 << qint64(5) << 1 << 5 << 9;
    // The enclosing SEQUENCE is complete, with 1 + 1 + 12 = 14 octets, and is not affected by its
    // cut child.
    QTest::newRow("length too large: the SEQUENCE")
        << huge << true << 1u << 0 << qint64(0) << 0x8001 << 1 << 14;
    // 1F announces a tag number in further octets, and the high bit of 81 says that another would
    // follow. Both octets belong to the identifier, so Flags is 2.
    QTest::newRow("high tag cut") << "0201051F81" << true << 4u << 1 << qint64(3) << 2 << 0 << 2;
    // The length claims 5 content octets but 2 are present: 1 + 1 + 2 = 4.
    QTest::newRow("content cut") << "02050102" << true << 3u << 0 << qint64(0) << 1 << 1 << 4;
}

void ResultTreeSelectTest::incompleteLastElement() {
    QFETCH(QString, hex);
    QFETCH(bool, withPdu);
    QFETCH(uint, offset);
    QFETCH(int, selectedIndex);
    TResultTree tree;
    if (withPdu) tree.SetPduHex(hex.toStdString());
    QCOMPARE(tree.LoadText(Decoded(hex.toStdString()), Options()), TLoadStatus::Ok);
    // The table counts in display order, so the row number is found by walking with NextNode from
    // row 0; the count itself is not a row number.
    int32_t expected = 0;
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
    // An element always covers at least its first octet, even when the length field is missing.
    QVERIFY(h.TotalLen >= 1 && h.SecondLen >= 0 && h.Flags >= 0);
    // Two hex digits make one octet, so half the text length is the limit the highlight must not
    // pass.
    if (withPdu) QVERIFY(h.Start + h.TotalLen <= hex.size() / 2);
}

void ResultTreeSelectTest::highlightOfNode() {
    TResultTree tree;
    tree.SetPduHex("3003020105");
    QCOMPARE(tree.LoadText(Decoded("3003020105"), Options()), TLoadStatus::Ok);
    const TByteSelection seq = tree.HighlightOfNode(0);
    QVERIFY(seq.Found);
    QCOMPARE(seq.Start, 0);
    // The highlight uses the same flag values as the search, 0x8001 for the SEQUENCE and 1 for the
    // INTEGER.
    QCOMPARE(seq.Flags, 0x8001);
    QCOMPARE(seq.SecondLen, 1);
    QCOMPARE(seq.TotalLen, 5);
    const TByteSelection integer = tree.HighlightOfNode(1);
    QCOMPARE(integer.Start, 2);
    QCOMPARE(integer.Flags, 1);
    QCOMPARE(integer.SecondLen, 1);
    QCOMPARE(integer.TotalLen, 3);
    // The tree has rows 0 and 1. An index on either side of them is answered with Found false
    // instead of being read.
    QVERIFY(!tree.HighlightOfNode(2).Found);
    QVERIFY(!tree.HighlightOfNode(-1).Found);
}

// With more top-level rows than the initial build takes, every octet selects
// what it selects when all rows are built at load.
void ResultTreeSelectTest::unbuiltRowsAnswerAsBuilt_data() {
    QTest::addColumn<QString>("hex");
    // The rows differ in shape: one level, two levels, and an indefinite length whose closing 00
    // 00 falls into a gap.
    QTest::newRow("three SEQUENCEs") << "3003020105 3006 3004 02020106 3080 020107 0000";
    // Rows that have no children stand between rows that do, and the last SEQUENCE is empty.
    QTest::newRow("primitive rows between")
        << "020101 3005 A003 020102 0500 3003 040141 0101FF 3000";
    // The last SEQUENCE claims 5 content octets but only its 3-octet INTEGER follows.
    QTest::newRow("incomplete last") << "3003020105 3003020106 3005020107";
    // The last SEQUENCE claims 3 content octets and holds a single identifier octet.
    QTest::newRow("last cut in a header") << "3003020105 3003 02";
}

void ResultTreeSelectTest::unbuiltRowsAnswerAsBuilt() {
    QFETCH(QString, hex);
    std::string pdu = hex.toStdString();
    // The spaces only make the table readable; they have to go before the length is halved to
    // count the octets.
    pdu.erase(std::remove(pdu.begin(), pdu.end(), ' '), pdu.end());
    const std::string document = Decoded(pdu);
    const uint32_t octets = static_cast<uint32_t>(pdu.size() / 2);
    // The range goes two offsets beyond the last octet, so the answers behind the end are compared
    // as well. Both trees are made anew each time, because an earlier search would have left the
    // lazy tree partly built.
    for (uint32_t offset = 0; offset <= octets + 1; ++offset) {
        TResultTree built;
        TResultTree lazy;
        built.SetPduHex(pdu);
        lazy.SetPduHex(pdu);
        QCOMPARE(built.LoadText(document, Options()), TLoadStatus::Ok);
        // Each case has at least two top-level rows, so a threshold of 1 leaves them unbuilt here.
        QCOMPARE(lazy.LoadText(document, Options(true, 1)), TLoadStatus::Ok);
        const TByteSelection want = built.SelectElementAtByte(offset);
        const TByteSelection got = lazy.SelectElementAtByte(offset);
        const QByteArray at = QByteArray::number(offset);
        // The offset is passed as the failure message, since the loop would otherwise hide which
        // octet differs.
        QVERIFY2(got.Found == want.Found, at);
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
        // Top-level numbers do not depend on when children are built, so they compare directly,
        // unlike row numbers.
        QVERIFY2(got.SelectedNo == want.SelectedNo, at);
        QVERIFY2(got.Start == want.Start && got.Flags == want.Flags, at);
        QVERIFY2(got.SecondLen == want.SecondLen && got.TotalLen == want.TotalLen, at);
    }
}

void ResultTreeSelectTest::selectWithoutRows() {
    TResultTree tree;
    // A tree that was never loaded has to answer as well, with Found false.
    QVERIFY(!tree.SelectElementAtByte(0).Found);
    QCOMPARE(tree.LoadText(Decoded(""), Options()), TLoadStatus::Ok);
    QVERIFY(!tree.SelectElementAtByte(0).Found);
    // No row has the position 0.0.
    QCOMPARE(tree.LoadText(Wrapped("<I pos=\"1.0\" lenpos=\"2\">05</I>\r\n"), Options()),
             TLoadStatus::Ok);
    // Octet 1 is the very start of the only row and is still not found: the search depends on a
    // row at offset 0.
    QVERIFY(!tree.SelectElementAtByte(1).Found);
    // Rows without positions at the end.
    QCOMPARE(tree.LoadText(Wrapped("<I pos=\"0.0\" lenpos=\"1\" datpos=\"2\" datlen=\"1\">05</I>"
                                   "\r\n<J>06</J>\r\n"),
                           Options()),
             TLoadStatus::Ok);
    // Octet 9 is behind A, but the last row has no position, so the answer is Found false rather
    // than the 0x4000 result that a positioned last row gives.
    QVERIFY(!tree.SelectElementAtByte(9).Found);
}

QTEST_APPLESS_MAIN(ResultTreeSelectTest)
#include "ResultTree_select_test.moc"
