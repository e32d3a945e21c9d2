// The result window's value and info panes and its status bar: value modes
// with and without a selected row, large elements, the status bar texts.
#include "ResultWindowFixture.h"

class ResultWindowPanesTest : public QObject, public TResultWindowFixture {
    Q_OBJECT
private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void valueModeShowsTheFocusedRow();
    void valueModeWithoutASelectedRow_data();
    void valueModeWithoutASelectedRow();
    void largeElementInThePanes();
    void statusBarTexts();
};

// A change of the value mode shows the focused row's value again.
void ResultWindowPanesTest::valueModeShowsTheFocusedRow() {
    const QString hex = QStringLiteral("30070405410A42E9FF");
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    TElementPanes& panes = *Text_PanelOf(window);
    ClickRow(1);
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QStringLiteral("410A42E9FF"));
    QTest::mouseClick(Text_TBOf(panes), Qt::LeftButton);
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QString::fromUtf8("A\nB\xEF\xBF\xBD\xEF\xBF\xBD"));
    ClickRow(0);
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QString());
    ClickRow(1);
    QTest::mouseClick(Ascii_TBOf(panes), Qt::LeftButton);
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QString::fromUtf8("A\x7F"
                                                                   "B\xC3\xA9\xC3\xBF"));
}

void ResultWindowPanesTest::valueModeWithoutASelectedRow_data() {
    QTest::addColumn<QString>("document"); // the PDU the result document was made of
    QTest::addColumn<QString>("pdu");      // the PDU in the grid
    QTest::addColumn<int>("octet");
    QTest::newRow("gap of end-of-contents octets") << "30800201050000020106"
                                                   << "30800201050000020106" << 5;
    QTest::newRow("after the last element") << "3003020105"
                                            << "3003020105AABB" << 6;
}

// A click outside every element leaves no row selected; the panes show the
// element before it. A change of the value mode shows that element in the
// new mode.
void ResultWindowPanesTest::valueModeWithoutASelectedRow() {
    QFETCH(QString, document);
    QFETCH(QString, pdu);
    QFETCH(int, octet);
    TDecoderResult_Form& window = Open(WriteResult(document), pdu);
    TElementPanes& panes = *Text_PanelOf(window);
    ClickOctet(octet);
    QCOMPARE(window.FocusedRow(), -1);
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QStringLiteral("05"));
    QTest::mouseClick(Ascii_TBOf(panes), Qt::LeftButton);
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QString(QChar(0x7F)));
    QTest::mouseClick(Hex_TBOf(panes), Qt::LeftButton);
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QStringLiteral("05"));
}

// The panes show the start of a large element's texts; Copy copies them whole.
void ResultWindowPanesTest::largeElementInThePanes() {
    const int octets = 200000;
    const QString hex = QStringLiteral("0483030D40") + Repeat("41", octets);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    ClickRow(0);
    const QString value = Value_MemoOf(*Text_PanelOf(window))->toPlainText();
    QCOMPARE(value.left(8), QStringLiteral("41414141"));
    QVERIFY(value.size() < 10000);
    QVERIFY2(value.contains(QStringLiteral("more octets (Copy copies all)")),
             qPrintable(value.right(80)));
    QTest::mouseClick(CopyVal_TBOf(*Text_PanelOf(window)), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), Repeat("41", octets));
    QTest::mouseClick(Text_TBOf(*Text_PanelOf(window)), Qt::LeftButton);
    QVERIFY(Value_MemoOf(*Text_PanelOf(window))->toPlainText().size() < 5000);
    QTest::mouseClick(CopyVal_TBOf(*Text_PanelOf(window)), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), Repeat("A", octets));

    // A BIT STRING's description lists its bits: long for 20,000 octets.
    const QString bits = QStringLiteral("03824E2100") + Repeat("AA", 20000);
    Open(WriteResult(bits), bits);
    ClickRow(0);
    // The bits' reading and the type follow the description.
    const std::string info = AddInfoText(ResultElement::GetDescription(Window->FocusedElement())) +
                             "\nType: BIT STRING\nReading: 160000 bits";
    QVERIFY(info.size() > InfoPaneOctets);
    const QString shown = AddInfo_MemoOf(*Text_PanelOf(*Window))->toPlainText();
    QVERIFY(shown.size() < 10000);
    QVERIFY(shown.contains(QStringLiteral("more characters (Copy copies all)")));
    QTest::mouseClick(CopyInfo_TBOf(*Text_PanelOf(*Window)), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(info));
}

void ResultWindowPanesTest::statusBarTexts() {
    const QString path = WriteResult("3003020105");
    TDecoderResult_Form& window = Open(path, "3003020105");
    const TResultStatusBar& bar = *Result_StatusBarOf(window);
    QCOMPARE(bar.PanelText(0), QStringLiteral("Msg"));
    QCOMPARE(bar.PanelText(1), QStringLiteral("0001 - [1/1] - (1)"));
    QCOMPARE(bar.PanelText(2), QStringLiteral("Result"));
    QCOMPARE(bar.PanelText(3), QString::fromStdString(FileSizeText(QFileInfo(path).size())));
    QCOMPARE(bar.PanelText(4), QStringLiteral("Mark"));
    QCOMPARE(bar.PanelText(5), QString());
    QCOMPARE(bar.height(), 19);

    // Two top-level elements with three and no children.
    const QString two = QStringLiteral("3009020101020102020103") + QStringLiteral("0500");
    Open(WriteResult(two), two);
    QCOMPARE(Result_StatusBarOf(*Window)->PanelText(1), QStringLiteral("0001 - [2/2] - (3)"));
    ClickRow(RowNamed(QStringLiteral("UNIVERSAL_PRIMITIVE_NULL")));
    QCOMPARE(Result_StatusBarOf(*Window)->PanelText(1), QStringLiteral("0002 - [2/2] - (0)"));
}

QTEST_MAIN(ResultWindowPanesTest)
#include "decresult_panes_test.moc"
