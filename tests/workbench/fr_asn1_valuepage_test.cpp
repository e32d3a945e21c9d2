// The input frame's value page: each type converted, the type choice, the
// input field and the panels at any width.
#include "InputFrameFixture.h"

// The conversions are table-driven: valuePage() runs once for each row of valuePage_data(), with
// init() and cleanup() around every row.
class InputFrameValuePageTest : public QObject, public TInputFrameFixture {
    Q_OBJECT
private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void valuePage_data();
    void valuePage();
    void valueTypeChoiceConvertsNothing();
    void valueInputDoubleClickSelectsAll();
    void valuePanelsFollowTheFrameWidth();
};

// The type is the object name of a radio button, the input is typed exactly as given, and the
// output must match to the last character, trailing blanks included.
void InputFrameValuePageTest::valuePage_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("Boolean 00") << "Bool_RB"
                                << "00"
                                << "false";
    QTest::newRow("Boolean 01") << "Bool_RB"
                                << "01"
                                << "true";
    QTest::newRow("Boolean FF") << "Bool_RB"
                                << "FF"
                                << "true";
    // Only the first octet decides: 00 gives false although FF follows.
    QTest::newRow("Boolean 00 FF") << "Bool_RB"
                                   << "00 FF"
                                   << "false";
    // A single digit already counts as an octet, while input without any hex digit, as in the next
    // row, gives Error.
    QTest::newRow("Boolean one digit") << "Bool_RB"
                                       << "0"
                                       << "false";
    QTest::newRow("Boolean no digit") << "Bool_RB"
                                      << "xy"
                                      << "Error";
    // Blanks between digits are skipped, so "8 0" is the one octet 80. It reads as 128 and not
    // -128: the rows with one or two octets expect unsigned values.
    QTest::newRow("Integer 8 0") << "Int_RB"
                                 << "8 0"
                                 << "128";
    QTest::newRow("Integer 7F") << "Int_RB"
                                << "7F"
                                << "127";
    QTest::newRow("Integer FFFF") << "Int_RB"
                                  << "FFFF"
                                  << "65535";
    // At four octets the sign bit counts: FFFFFFFF is -1, whereas FFFF above is 65535.
    QTest::newRow("Integer FFFFFFFF") << "Int_RB"
                                      << "FFFFFFFF"
                                      << "-1";
    QTest::newRow("Integer 80000000") << "Int_RB"
                                      << "80 00 00 00"
                                      << "-2147483648";
    QTest::newRow("Integer no digit") << "Int_RB"
                                      << "-"
                                      << "Error";
    // The first octet gives the number of unused bits at the end. A8 is 10101000; without its last
    // 3 bits 10101 remains, shown as hex 15 and then as bits with a point after every four.
    QTest::newRow("BitString 03 A8") << "Bit_RB"
                                     << "03 A8"
                                     << "15 [1010.1]";
    // FF has ones in the 3 bits declared unused; they must be zero, so the result is Error.
    QTest::newRow("BitString 03 FF") << "Bit_RB"
                                     << "03 FF"
                                     << "Error";
    // 2A is 42 = 40 * 1 + 2, giving "1 2". 86 48 is 6 * 128 + 72 = 840, and 86 F7 0D is 6 * 16384
    // + 119 * 128 + 13 = 113549. Every number is followed by a blank, the last one too.
    QTest::newRow("ObjectID") << "Obj_RB"
                              << "2A 86 48 86 F7 0D"
                              << "1 2 840 113549 ";
    // 00 is left out and the control character 0A appears as an underscore.
    QTest::newRow("Char. Set") << "String_RB"
                               << "48 00 69 0A"
                               << "Hi_";
    // The octets are the characters 990102030405Z. The two-digit year is shown as it is, with no
    // century added.
    QTest::newRow("UTC Time") << "UTime_RB"
                              << "3939303130323033303430355A"
                              << "99/01/02 03:04:05 Z";
    QTest::newRow("Gen. Time") << "GTime_RB"
                               << "31393939303130323033303430355A"
                               << "1999/01/02 03:04:05 Z";
    // Longer integers: the two's-complement value of their full width.
    QTest::newRow("Integer five octets") << "Int_RB"
                                         << "01 02 03 04 05"
                                         << "4328719365";
    QTest::newRow("Integer five octets negative") << "Int_RB"
                                                  << "FF FF FF FF FE"
                                                  << "-2";
    QTest::newRow("Integer 5000 digits of F")
        << "Int_RB" << QString(5000, QLatin1Char('F')) << "-1";
    // 2^63 is one more than a signed 64-bit integer can hold, so the result cannot pass through
    // such a type. The leading 00 keeps the number positive.
    QTest::newRow("Integer 2^63") << "Int_RB"
                                  << "00 80 00 00 00 00 00 00 00"
                                  << "9223372036854775808";
}

void InputFrameValuePageTest::valuePage() {
    QFETCH(QString, type);
    QFETCH(QString, input);
    QFETCH(QString, output);
    ChooseValuePage();
    auto* button = Frame->TabSheet2->findChild<QRadioButton*>(type);
    QVERIFY(button);
    // Clicks near the left edge, on the round indicator. The default is the centre of the widget,
    // which can lie beyond the caption, where a radio button does not react.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QVERIFY(button->isChecked());
    TypeInto(Frame->TabSheet2->Input_Edit, input);
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QCOMPARE(Frame->TabSheet2->Output_Memo->Text(), output);
    // Decoding must leave the typed text as it was, and the two checks after it demand that no
    // main window command is called and no result file appears.
    QCOMPARE(Frame->TabSheet2->Input_Edit->Text(), input);
    QVERIFY(Commands->Calls.isEmpty());
    QVERIFY(ResultFiles().isEmpty());
}

// Only the Decode button may convert. The input 80 is true as a Boolean but would be 128 as an
// Integer, so a conversion set off by a type click would show in the result.
void InputFrameValuePageTest::valueTypeChoiceConvertsNothing() {
    ChooseValuePage();
    TValuePage* page = Frame->TabSheet2;
    // The order matters: the index in this list must equal ValueType(), from 0 for Bool_RB to 6
    // for GTime_RB, and the captions follow the same order.
    const QList<QRadioButton*> buttons{page->Bool_RB,   page->Int_RB,   page->Bit_RB,  page->Obj_RB,
                                       page->String_RB, page->UTime_RB, page->GTime_RB};
    const QStringList captions{"Boolean",   "Integer",  "BitString", "ObjectID",
                               "Char. Set", "UTC Time", "Gen. Time"};
    TypeInto(page->Input_Edit, QStringLiteral("80"));
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QCOMPARE(page->Output_Memo->Text(), QStringLiteral("true"));
    for (int type = 0; type < buttons.size(); ++type) {
        QCOMPARE(buttons[type]->text(), captions[type]);
        QTest::mouseClick(buttons[type], Qt::LeftButton, {},
                          QPoint(6, buttons[type]->height() / 2));
        QCOMPARE(Frame->ValueType(), type);
        QCOMPARE(page->Output_Memo->Text(), QStringLiteral("true"));
    }
}

void InputFrameValuePageTest::valueInputDoubleClickSelectsAll() {
    ChooseValuePage();
    TDataMemo* input = Frame->TabSheet2->Input_Edit;
    TypeInto(input, QStringLiteral("01 02 03"));
    // The click goes to the viewport, the child widget that receives the mouse in a scroll area.
    // An ordinary double click would select just the word "01", so the whole text shows that the
    // field handles it differently.
    QTest::mouseDClick(input->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(input->SelectedText(), QStringLiteral("01 02 03"));
    QVERIFY(Frame->TabSheet2->Output_Memo->IsReadOnly());
}

void InputFrameValuePageTest::valuePanelsFollowTheFrameWidth() {
    for (int width : {700, 600}) {
        Main->resize(width, 500);
        QCoreApplication::processEvents();
        // The expected width is taken from the frame's inner width, without its border, and not
        // from the window: 600 inside would give 575.
        const int expected = Frame->contentsRect().width() - 25;
        QCOMPARE(Frame->TabSheet2->Input_Panel->width(), expected);
        QCOMPARE(Frame->TabSheet2->Output_Panel->width(), expected);
    }
    // The panel's own width is put into the expected rectangle, so this checks position and height
    // only; the width was checked in the loop.
    QCOMPARE(Frame->TabSheet2->Input_Panel->geometry(),
             QRect(8, 56, Frame->TabSheet2->Input_Panel->width(), 80));
    QCOMPARE(Frame->TabSheet2->Output_Panel->pos(), QPoint(8, 158));
    QCOMPARE(Frame->TabSheet2->Bool_RB->pos(), QPoint(8, 19));
    QCOMPARE(Frame->TabSheet2->GTime_RB->pos(), QPoint(450, 19));
    QCOMPARE(Frame->TabSheet2->In_Label->pos(), QPoint(8, 40));
    QCOMPARE(Frame->TabSheet2->Res_Label->pos(), QPoint(8, 142));
    QCOMPARE(Frame->TabSheet2->Bevel1->height(), 257);
    QCOMPARE(Frame->TabSheet2->In_Label->text(), QStringLiteral("Input"));
    QCOMPARE(Frame->TabSheet2->Res_Label->text(), QStringLiteral("Result"));
    QCOMPARE(Frame->TabSheet2->Output_Panel->palette().color(QPalette::Window),
             QColor(255, 251, 240));
}

QTEST_MAIN(InputFrameValuePageTest)
#include "fr_asn1_valuepage_test.moc"
