// The input frame's text and grid modes: Format, the grid shown for the
// digits, the row width and ASCII buttons, and when Grid is enabled.
#include "InputFrameFixture.h"

// QObject has to stay the first base class, because moc requires it when a class has several.
class InputFrameModesTest : public QObject, public TInputFrameFixture {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row as well as each test, so every row
    // starts with a new main frame and new settings.
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void format_data();
    void format();
    void formatInGridModeLeavesTheGrid();
    void gridModeShowsTheDigitsWithoutItsOwnToolBar();
    void groupButtonsCannotBeReleased();
    void rowWidthAndAsciiDriveTheGridAndAreKept();
    void textChangedInGridModeShowsOnlyWhenEnteredAgain();
    void memoChangeEnablesGridMode_data();
    void memoChangeEnablesGridMode();
};

void InputFrameModesTest::format_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formatted");
    // Format does not pad: three digits stay three, in upper case and with a line end.
    QTest::newRow("a b c") << QStringLiteral("a b c") << QStringLiteral("ABC\r\n");
    // One digit more than a full line: the first 32 digits fill a line of 16 octets and the 7 goes
    // on a line of its own.
    const QString digits33 = QStringLiteral("0123456789abcdef0123456789ABCDEF7");
    QTest::newRow("33 digits") << digits33
                               << QStringLiteral("0123456789ABCDEF0123456789ABCDEF\r\n7\r\n");
    // The line break in the input is dropped before the digits are divided again, so two lines of
    // 16 digits become one of 32.
    QTest::newRow("32 digits in lines") << QStringLiteral("0123456789abcdef\r\n0123456789ABCDEF")
                                        << QStringLiteral("0123456789ABCDEF0123456789ABCDEF\r\n");
    // With no digits left the result is empty, without even a line end.
    QTest::newRow("no hex digit") << QStringLiteral("xyz") << QString();
    // The octets are the UTF-8 forms of an e with an acute accent and of the euro sign. The
    // accented letter must not count as the hex digit E, so only 3 and 0 remain.
    QTest::newRow("non-Latin letters dropped")
        << QString::fromUtf8("3\xc3\xa9 0\xe2\x82\xac") << QStringLiteral("30\r\n");
}

void InputFrameModesTest::format() {
    QFETCH(QString, text);
    QFETCH(QString, formatted);
    Frame->Data_Memo->SetText(text);
    QTest::mouseClick(Frame->Format_TB, Qt::LeftButton);
    QCOMPARE(Frame->DataText(), formatted);
}

void InputFrameModesTest::formatInGridModeLeavesTheGrid() {
    TypeInto(Frame->Data_Memo, QStringLiteral("a b c"));
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    // The grid needs whole octets, so the odd count of three digits gets a 0 in front. The case
    // stays as typed.
    QCOMPARE(Frame->HexGrid_Frame->Logic().HexData, std::string("0abc"));
    QTest::mouseClick(Frame->Format_TB, Qt::LeftButton);
    // Format works on the memo even while the grid covers it. The grid holds its own copy, taken
    // when grid mode was entered, so it keeps the padded lower-case digits.
    QCOMPARE(Frame->DataText(), QStringLiteral("ABC\r\n"));
    QCOMPARE(Frame->HexGrid_Frame->Logic().HexData, std::string("0abc"));
}

void InputFrameModesTest::gridModeShowsTheDigitsWithoutItsOwnToolBar() {
    // The spaces and the two letters z are not hex digits, so the grid should get five octets.
    TypeInto(Frame->Data_Memo, QStringLiteral("30 03 02 01 05 zz"));
    QVERIFY(Frame->Grid_TB->isEnabled());
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QVERIFY(Frame->Grid_TB->isChecked());
    QVERIFY(!Frame->Text_TB->isChecked());
    QVERIFY(!Frame->Data_Memo->isVisible());
    QVERIFY(Frame->HexGrid_Frame->isVisible());
    QVERIFY(GridView(*Frame->HexGrid_Frame)->isVisible());
    // The grid's own tool bar stays hidden because the input frame's Dec, Hex and Ascii buttons do
    // its work here.
    QVERIFY(!GridToolBar(*Frame->HexGrid_Frame)->isVisible());
    QCOMPARE(Frame->HexGrid_Frame->Logic().HexData, std::string("3003020105"));
    // With these three off the grid only displays. The click on an octet below confirms it by
    // expecting no signal.
    QVERIFY(!Frame->HexGrid_Frame->Logic().NotifyEnabled);
    QVERIFY(!Frame->HexGrid_Frame->Logic().HighlightEnabled);
    QVERIFY(!Frame->HexGrid_Frame->Logic().SelectionEnabled);
    // The spy has to exist before the click, or it would count nothing whatever the grid did.
    QSignalSpy chosen(Frame->HexGrid_Frame, &THexGrid_Frame::OctetChosen);
    ClickOctet(*Frame->HexGrid_Frame, 2);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(Frame->HexGrid_Frame->Logic().BytesPerRow, 10);
    for (QToolButton* button : {Frame->Dec_TB, Frame->Hex_TB, Frame->Ascii_TB})
        QVERIFY(button->isEnabled());

    QTest::mouseClick(Frame->Text_TB, Qt::LeftButton);
    QVERIFY(Frame->Text_TB->isChecked());
    QVERIFY(!Frame->Grid_TB->isChecked());
    QVERIFY(Frame->Data_Memo->isVisible());
    QVERIFY(!Frame->HexGrid_Frame->isVisible());
    // The row width and ASCII buttons act on the grid alone, so they go off again with it.
    for (QToolButton* button : {Frame->Dec_TB, Frame->Hex_TB, Frame->Ascii_TB})
        QVERIFY(!button->isEnabled());
}

void InputFrameModesTest::groupButtonsCannotBeReleased() {
    TypeInto(Frame->Data_Memo, QStringLiteral("3000"));
    // Text is already the chosen mode, so this click must neither release the button nor change
    // the view.
    QTest::mouseClick(Frame->Text_TB, Qt::LeftButton);
    QVERIFY(Frame->Text_TB->isChecked());
    QVERIFY(Frame->Data_Memo->isVisible());
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    // The second click lands on a button that is already down. If it could be released, neither
    // mode would be chosen.
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QVERIFY(Frame->Grid_TB->isChecked());
    QVERIFY(Frame->HexGrid_Frame->isVisible());
    QTest::mouseClick(Frame->Dec_TB, Qt::LeftButton);
    QVERIFY(Frame->Dec_TB->isChecked());
    QVERIFY(!Frame->Hex_TB->isChecked());
    QCOMPARE(Frame->HexGrid_Frame->Logic().BytesPerRow, 10);
    QTest::mouseClick(Frame->Hex_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->Hex_TB, Qt::LeftButton);
    QVERIFY(Frame->Hex_TB->isChecked());
    QVERIFY(!Frame->Dec_TB->isChecked());
    QCOMPARE(Frame->HexGrid_Frame->Logic().BytesPerRow, 16);
}

void InputFrameModesTest::rowWidthAndAsciiDriveTheGridAndAreKept() {
    // 64 digits make 32 octets, enough for several rows at either width: four rows of 10 or two
    // rows of 16.
    Frame->Data_Memo->SetText(QString(64, QLatin1Char('4')));
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->Hex_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->Logic().BytesPerRow, 16);
    // The grid's own button has to follow even though its tool bar is hidden, so that button and
    // row width never disagree.
    QVERIFY(GridButton(*Frame->HexGrid_Frame, "Hex_TB")->isChecked());
    QVERIFY(!Frame->HexGrid_Frame->Logic().ShowAscii);
    QTest::mouseClick(Frame->Ascii_TB, Qt::LeftButton);
    QVERIFY(Frame->Ascii_TB->isChecked());
    QVERIFY(Frame->HexGrid_Frame->Logic().ShowAscii);
    QVERIFY(GridButton(*Frame->HexGrid_Frame, "Ascii_TB")->isChecked());

    // A round trip through text mode loads the grid again, and this must not reset the row width
    // or the ASCII column.
    QTest::mouseClick(Frame->Text_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->Logic().BytesPerRow, 16);
    QVERIFY(Frame->HexGrid_Frame->Logic().ShowAscii);
    QVERIFY(Frame->Hex_TB->isChecked());
    QVERIFY(Frame->Ascii_TB->isChecked());

    // Unlike Dec and Hex, which exclude each other, Ascii is a switch of its own: a second click
    // turns it off and leaves the row width alone.
    QTest::mouseClick(Frame->Ascii_TB, Qt::LeftButton);
    QVERIFY(!Frame->HexGrid_Frame->Logic().ShowAscii);
    QTest::mouseClick(Frame->Dec_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->Logic().BytesPerRow, 10);
}

void InputFrameModesTest::textChangedInGridModeShowsOnlyWhenEnteredAgain() {
    TypeInto(Frame->Data_Memo, QStringLiteral("0102"));
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QApplication::clipboard()->setText(QStringLiteral("AA BB CC"));
    // Paste replaces the memo's text behind the grid. The grid keeps the digits it took on entry
    // and stays in view.
    QTest::mouseClick(Frame->pmiPaste, Qt::LeftButton);
    QCOMPARE(Frame->DataText(), QStringLiteral("AA BB CC"));
    QCOMPARE(Frame->HexGrid_Frame->Logic().HexData, std::string("0102"));
    QVERIFY(Frame->HexGrid_Frame->isVisible());

    // Going back to text and choosing Grid again is what copies the memo's digits afresh.
    QTest::mouseClick(Frame->Text_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->Logic().HexData, std::string("AABBCC"));
}

void InputFrameModesTest::memoChangeEnablesGridMode_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no hex digit keeps disabled") << ""
                                                 << "xyz" << false;
    QTest::newRow("a hex digit enables") << ""
                                         << "xyz1" << true;
    // A change to text without hex digits leaves the button as it was, so the result depends on
    // the state before: "xyz" keeps Grid disabled after an empty memo and enabled after "12".
    QTest::newRow("no hex digit keeps enabled") << "12"
                                                << "xyz" << true;
    QTest::newRow("empty disables") << "12"
                                    << "" << false;
}

void InputFrameModesTest::memoChangeEnablesGridMode() {
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(bool, enabled);
    TypeInto(Frame->Data_Memo, first);
    // Select all and delete empty the memo, which must disable Grid at once. The check is skipped
    // when first is empty, as nothing was typed.
    QTest::keyClick(Frame->Data_Memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Frame->Data_Memo, Qt::Key_Delete);
    if (!first.isEmpty()) QVERIFY(!Frame->Grid_TB->isEnabled());
    // The starting text is typed again, since the step above removed it.
    TypeInto(Frame->Data_Memo, first);
    // Typing over the selection replaces it. If the memo counted as empty in between, "12" to
    // "xyz" would end with Grid disabled, as no digit follows to enable it.
    QTest::keyClick(Frame->Data_Memo, Qt::Key_A, Qt::ControlModifier);
    // An empty string sends no keys, so the selection has to be removed with Backspace.
    if (then.isEmpty())
        QTest::keyClick(Frame->Data_Memo, Qt::Key_Backspace);
    else
        QTest::keyClicks(Frame->Data_Memo, then);
    QCOMPARE(Frame->DataText(), then);
    QCOMPARE(Frame->Grid_TB->isEnabled(), enabled);
}

// The tests need widgets, focus and the clipboard, so this main creates a full QApplication.
QTEST_MAIN(InputFrameModesTest)
#include "fr_asn1_modes_test.moc"
