// The hex grid frame as its owners drive it: Configure with a shared PDU, an
// element's three ranges coloured, cleared, a range scrolled in, and the octet
// a click chose reported with its offset.
#include "HexGridOwner.h"

// Drives the grid through its typed calls and reads the outcome back from painted cells, the
// status bar, the scroll position and the OctetChosen signal. A slot whose name ends in _data
// supplies the rows for the test of the same name, and each row gets a new grid, so no colour or
// cursor carries over. Octets are turned into cells by octet % width + 1 for the column and octet
// / width + 1 for the row, because column 0 and row 0 are headers.
class HexGridInterfaceTest : public QObject, public THexGridFixture {
    Q_OBJECT
private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void configureSharesCleanDigits_data();
    void configureSharesCleanDigits();
    void elementRangesColoured_data();
    void elementRangesColoured();
    void clearHighlightLeavesNothingColoured();
    void clickReportsTheOctet_data();
    void clickReportsTheOctet();
    void showRangeScrollsItIn();
};

// Digits as the decode hands them over are shown from the owner's own text;
// anything else is cleaned into a text of the grid's own.
void HexGridInterfaceTest::configureSharesCleanDigits_data() {
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<bool>("shared");

    QTest::newRow("clean digits") << QByteArray("3003020105") << QByteArray("3003020105") << true;
    // Lower case counts as clean: the digits keep their case and the text stays shared.
    QTest::newRow("lower case") << QByteArray("0101ff") << QByteArray("0101ff") << true;
    QTest::newRow("blanks") << QByteArray("30 03") << QByteArray("3003") << false;
    // An odd count is filled up with a 0 in front, so ABC reads as the octets 0A and BC.
    QTest::newRow("odd count") << QByteArray("ABC") << QByteArray("0ABC") << false;
}

void HexGridInterfaceTest::configureSharesCleanDigits() {
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, shown);
    QFETCH(bool, shared);

    // The setup is moved into Configure, so pdu is kept apart to compare the grid's text with
    // afterwards.
    const TPduHex pdu(given.toStdString());
    THexGridSetup setup;
    setup.Hex = pdu;
    Owner->Grid->Configure(std::move(setup));
    QCOMPARE(QByteArray::fromStdString(Owner->Grid->Hex()), shown);
    QCOMPARE(Owner->Grid->Hex().SharesTextWith(pdu), shared);
    QCOMPARE(pdu, given.toStdString()); // the owner's text is never changed
}

// An element of 2 identifier octets, 1 length octet and 3 content octets from
// octet 12 on, 16 octets a row: identifier 12-13, length 14, content 15-17.
void HexGridInterfaceTest::elementRangesColoured_data() {
    QTest::addColumn<int>("contentFlag");
    QTest::addColumn<bool>("segments");
    QTest::addColumn<QList<QColor>>("fills"); // octets 11 to 18

    // The first and last colours in each list belong to octets 11 and 18, just outside the
    // element, and show that the colouring stops at its edges.
    const QColor white(Qt::white);
    const QColor id = Rgb(HexGridColors::FirstSegment);
    const QColor len = Rgb(HexGridColors::SecondSegment);
    const QColor pink = Rgb(HexGridColors::PinkContent);
    const QColor gray = Rgb(HexGridColors::GrayContent);
    const QColor olive = Rgb(HexGridColors::OliveContent);
    QTest::newRow("segments, pink content")
        << 0 << true << QList<QColor>{white, id, id, len, pink, pink, pink, white};
    QTest::newRow("segments, gray content of a constructed element")
        << int(hgGrayContent) << true << QList<QColor>{white, id, id, len, gray, gray, gray, white};
    QTest::newRow("segments, olive content")
        << int(hgOliveContent) << true
        << QList<QColor>{white, id, id, len, olive, olive, olive, white};
    // Without segments the identifier and length octets take the content colour as well, so all
    // six octets look alike.
    QTest::newRow("owner wants no segments: one range")
        << 0 << false << QList<QColor>{white, pink, pink, pink, pink, pink, pink, white};
}

void HexGridInterfaceTest::elementRangesColoured() {
    QFETCH(int, contentFlag);
    QFETCH(bool, segments);
    QFETCH(QList<QColor>, fills);

    // Set before anything is coloured, because the owner answers from this value while the grid's
    // request is being delivered. TOwner takes 1 as yes, so 2 turns the segments off.
    Owner->SegmentAnswer = segments ? 1 : 2;
    Owner->Load(Bytes(64), 16);
    THexGrid_Frame& grid = *Owner->Grid;
    // The colour flag shares one 16-bit value with the identifier count of 2. The 6 is the length
    // of the whole element, so the content is 6 - 2 - 1 = 3 octets.
    grid.HighlightElement({12, static_cast<uint16_t>(2 | contentFlag), 1, 6}, false);
    for (int i = 0; i < fills.size(); ++i) {
        const int octet = 11 + i;
        // The element crosses a row end: octet 15 is column 16 of row 1, and octet 16 is column 1
        // of row 2.
        QCOMPARE(FillOf(grid, octet % 16 + 1, octet / 16 + 1), fills[i]);
    }
    QCOMPARE(GridStatusBar(grid)->PanelText(9), QStringLiteral(" 00006"));
}

void HexGridInterfaceTest::clearHighlightLeavesNothingColoured() {
    Owner->Load(Bytes(64), 16);
    THexGrid_Frame& grid = *Owner->Grid;
    grid.HighlightElement({12, 2, 1, 6}, true);
    QCOMPARE(FillOf(grid, 16, 1), Rgb(HexGridColors::PinkContent)); // octet 15, content
    grid.ClearHighlight();
    // Octets 16 and 17 were coloured in row 2, so that row is checked whole, together with octet
    // 15 at the end of row 1.
    for (int col = 1; col <= 16; ++col)
        QCOMPARE(FillOf(grid, col, 2), QColor(Qt::white));
    QCOMPARE(FillOf(grid, 16, 1), QColor(Qt::white));
    QCOMPARE(grid.Logic().CursorCol, 13); // the cursor stays where the element put it
}

void HexGridInterfaceTest::clickReportsTheOctet_data() {
    QTest::addColumn<int>("bytesPerRow");
    QTest::addColumn<int>("octet");

    QTest::newRow("10 a row, first octet") << 10 << 0;
    // Octet 27 is column 8 of row 3.
    QTest::newRow("10 a row, third row") << 10 << 27;
    QTest::newRow("16 a row, last octet of a row") << 16 << 31;
    // Octet 99 is 6 * 16 + 3, so it sits in column 4 of row 7, which is only partly filled.
    QTest::newRow("16 a row, last octet of the data") << 16 << 99;
}

void HexGridInterfaceTest::clickReportsTheOctet() {
    QFETCH(int, bytesPerRow);
    QFETCH(int, octet);

    Owner->Load(Bytes(100), bytesPerRow);
    THexGrid_Frame& grid = *Owner->Grid;
    // The spy starts after loading, so it counts the click alone, which must give exactly one
    // report.
    QSignalSpy chosen(&grid, &THexGrid_Frame::OctetChosen);
    ClickOctet(grid, octet);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toLongLong(), qint64(octet));
}

void HexGridInterfaceTest::showRangeScrollsItIn() {
    Owner->Load(Bytes(4096), 16);
    THexGrid_Frame& grid = *Owner->Grid;
    THexGridView& view = *GridView(grid);
    QCOMPARE(view.TopRow(), 1);
    grid.ShowRange(16 * 100, 16 * 2); // rows 101 and 102
    // A row counts as shown only if it is not above the top row and its lower edge is inside the
    // viewport; a row cut off at the bottom does not.
    const auto shown = [&view](int row) {
        return row >= view.TopRow() && view.CellRect(1, row).bottom() < view.viewport()->height();
    };
    QVERIFY(shown(101));
    QVERIFY(shown(102));
    // Row 103 has to stay out of full view: the grid scrolls down only until the end of the range
    // fits.
    QVERIFY(!shown(103));
}

QTEST_MAIN(HexGridInterfaceTest)
#include "fr_HexGrid_interface_test.moc"
