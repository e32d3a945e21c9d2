// The result window's stop line: where and why the decoding stopped, the tail
// of the grid, and a click on the line.
#include "ResultWindowFixture.h"

class ResultWindowStopLineTest : public QObject, public TResultWindowFixture {
    Q_OBJECT
private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void decodingStopLine();
    void stopLineGivesTheReason_data();
    void stopLineGivesTheReason();
    void noStopLineWhenEverythingIsAnalysed();
    void stopLineTellsTheHandedReason();
};

// A SEQUENCE of 100 INTEGERs whose last INTEGER, at octet 304, is cut off
// after its first content octet: the decoding stops at octet 306 of 307.
void ResultWindowStopLineTest::decodingStopLine() {
    const QString hex = QStringLiteral("3082012F") + Repeat("020105", 100) + "020501";
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    QVERIFY(Stop_LineOf(window)->isVisible());
    QCOMPARE(
        Stop_LineOf(window)->text(),
        QStringLiteral("Decoding stopped at octet 306 of 307: length past the end of the input"));
    QVERIFY(Stop_LineOf(window)->geometry().bottom() <
            VSTOf(window)->mapTo(&window, QPoint(0, 0)).y());
    const THexGrid_Frame& grid = *HexGrid_FrameOf(window);
    QCOMPARE(grid.Logic().TailStart, 306);
    QCOMPARE(grid.Logic().CellLook(7, 31).Fill, HexGridColors::Tail); // octet 306
    QCOMPARE(GridView(grid)->TopRow(), 1);

    QTest::mouseClick(Stop_LineOf(window), Qt::LeftButton);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    const int32_t node = ModelOf(window)->NodeAt(window.FocusedRow());
    QCOMPARE(window.TestState().ResultTree.Row(node).BytePos, 304);
    QCOMPARE(Recorder.LastHighlight().value(0), 304);
    const QRect cell = GridView(grid)->CellRect(7, 31);
    QVERIFY(GridView(grid)->viewport()->rect().contains(cell));

    // A row selected over the tail leaves the tail colour in place.
    VSTOf(window)->scrollToTop();
    ClickRow(0);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_CONSTRUCTED_SEQUENCE"));
    QCOMPARE(grid.Logic().CellLook(7, 31).Fill, HexGridColors::Tail);
    QCOMPARE(grid.Logic().CellLook(6, 31).Fill, HexGridColors::GrayContent);
}

void ResultWindowStopLineTest::stopLineGivesTheReason_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("text");
    QTest::newRow("length past the end")
        << "02010502050102"
        << "Decoding stopped at octet 5 of 7: length past the end of the input";
    QTest::newRow("length of nine octets")
        << "020105048900000000000000000141"
        << "Decoding stopped at octet 13 of 15: length of more than 8 octets";
}

void ResultWindowStopLineTest::stopLineGivesTheReason() {
    QFETCH(QString, hex);
    QFETCH(QString, text);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    QVERIFY(Stop_LineOf(window)->isVisible());
    QCOMPARE(Stop_LineOf(window)->text(), text);
}

void ResultWindowStopLineTest::noStopLineWhenEverythingIsAnalysed() {
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105");
    QVERIFY(!Stop_LineOf(window)->isVisible());
    QCOMPARE(HexGrid_FrameOf(window)->Logic().TailStart, -1);

    // A second window on a truncated PDU, then a complete one again.
    Open(WriteResult("3003020105020501"), "3003020105020501");
    QVERIFY(Stop_LineOf(*Window)->isVisible());
    QCOMPARE(Stop_LineOf(*Window)->text(),
             QStringLiteral("Decoding stopped at octet 7 of 8: length past the end of the input"));
    QTest::mouseClick(Stop_LineOf(*Window), Qt::LeftButton);
    QCOMPARE(
        Window->TestState().ResultTree.Row(ModelOf(*Window)->NodeAt(Window->FocusedRow())).BytePos,
        5);
}

QTEST_MAIN(ResultWindowStopLineTest)
#include "decresult_stopline_test.moc"

// The reason the decoding handed over is told as it is: the PDU is not scanned again.
void ResultWindowStopLineTest::stopLineTellsTheHandedReason() {
    const QString hex = QStringLiteral("02010502050102");
    Window = std::make_unique<TDecoderResult_Form>(Host.get());
    Window->SetBusySettleMs(0);
    Window->SetResultPath(WriteResult(hex));
    Window->SetInputHex(hex.toStdString());
    Window->SetInputStop(Asn1Ber::ScanStop{Asn1Ber::StopReason::LengthTooLong, 5, 7});
    Window->show();
    QVERIFY(Stop_LineOf(*Window)->isVisible());
    QCOMPARE(Stop_LineOf(*Window)->text(),
             QStringLiteral("Decoding stopped at octet 5 of 7: length of more than 8 octets"));
}
