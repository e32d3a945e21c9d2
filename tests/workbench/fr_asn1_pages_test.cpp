// The input frame's Paste and Clear on either page, and the tools each page
// enables.
#include "InputFrameFixture.h"

// The fixture builds a new main frame for each test and each data row, so a page or mode chosen in
// one never carries over to the next.
class InputFramePagesTest : public QObject, public TInputFrameFixture {
    Q_OBJECT
private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void pasteReplacesTheDataMemoOnEitherPage();
    void memoChangedOnTheValuePageKeepsGridDisabled_data();
    void memoChangedOnTheValuePageKeepsGridDisabled();
    void clearOnTheDataPage();
    void clearOnTheValuePageKeepsTheOutput();
    void pageChangeEnablesTheTools();
};

void InputFramePagesTest::pasteReplacesTheDataMemoOnEitherPage() {
    TypeInto(Frame->Data_Memo, QStringLiteral("old text"));
    ChooseValuePage();
    // Typing here puts the focus in the value page's input. Paste must still go to the data memo
    // and leave this field alone.
    TypeInto(Frame->TabSheet2->Input_Edit, QStringLiteral("01"));
    QApplication::clipboard()->setText(QStringLiteral("30 00"));
    QTest::mouseClick(Frame->pmiPaste, Qt::LeftButton);
    QCOMPARE(Frame->DataText(), QStringLiteral("30 00"));
    QCOMPARE(Frame->TabSheet2->Input_Edit->Text(), QStringLiteral("01"));

    // The replaced text comes back with undo.
    Frame->ASN1_PageControl->setCurrentIndex(0);
    Frame->Data_Memo->setFocus();
    // A single undo brings all of the old text back, so Paste has to replace the text as one
    // undoable edit instead of resetting the memo.
    QTest::keyClick(Frame->Data_Memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Frame->DataText(), QStringLiteral("old text"));

    // An empty clipboard is not ignored: Paste then empties the memo, which also disables Grid.
    QApplication::clipboard()->clear();
    QTest::mouseClick(Frame->pmiPaste, Qt::LeftButton);
    QCOMPARE(Frame->DataText(), QString());
    QVERIFY(!Frame->Grid_TB->isEnabled());
}

void InputFramePagesTest::memoChangedOnTheValuePageKeepsGridDisabled_data() {
    QTest::addColumn<bool>("paste");
    QTest::newRow("Paste") << true;
    QTest::newRow("dropped text") << false;
}

// The memo changes on the value page by Paste or by text dropped on the main
// window (which inserts it into the memo); Grid stays disabled there.
void InputFramePagesTest::memoChangedOnTheValuePageKeepsGridDisabled() {
    QFETCH(bool, paste);
    ChooseValuePage();
    QVERIFY(!Frame->Grid_TB->isEnabled());
    if (paste) {
        QApplication::clipboard()->setText(QStringLiteral("30 00"));
        QTest::mouseClick(Frame->pmiPaste, Qt::LeftButton);
    } else {
        Frame->Data_Memo->InsertText(QStringLiteral("30 00"));
    }
    // The memo was empty before, so replacing its text and inserting into it must give the same
    // result.
    QCOMPARE(Frame->DataText(), QStringLiteral("30 00"));
    // On the data page these digits would enable Grid. Here the page decides, and the change must
    // not override it.
    QVERIFY(!Frame->Grid_TB->isEnabled());
    QVERIFY(!Frame->Text_TB->isEnabled());

    // Returning to the data page enables Grid without another change of the memo.
    Frame->ASN1_PageControl->setCurrentIndex(0);
    QVERIFY(Frame->Grid_TB->isEnabled());
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->Logic().HexData, std::string("3000"));
}

void InputFramePagesTest::clearOnTheDataPage() {
    TypeInto(Frame->Data_Memo, QStringLiteral("3000"));
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    // Clear on the data page also leaves grid mode, so the emptied memo is in view and ready for
    // typing.
    QTest::mouseClick(Frame->Clear_TB, Qt::LeftButton);
    QCOMPARE(Frame->DataText(), QString());
    QVERIFY(Frame->Text_TB->isChecked());
    QVERIFY(!Frame->Grid_TB->isChecked());
    QVERIFY(Frame->Data_Memo->isVisible());
    // Text_TB is not in this list: it marks the mode now chosen, while the other four need digits
    // or a visible grid.
    for (QToolButton* button : {Frame->Grid_TB, Frame->Dec_TB, Frame->Hex_TB, Frame->Ascii_TB})
        QVERIFY(!button->isEnabled());
}

void InputFramePagesTest::clearOnTheValuePageKeepsTheOutput() {
    TypeInto(Frame->Data_Memo, QStringLiteral("3000"));
    ChooseValuePage();
    TypeInto(Frame->TabSheet2->Input_Edit, QStringLiteral("FF"));
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    // This output serves as a marker: it must survive Clear, which empties only the input on this
    // page and leaves the data memo alone.
    QCOMPARE(Frame->TabSheet2->Output_Memo->Text(), QStringLiteral("true"));
    QTest::mouseClick(Frame->Clear_TB, Qt::LeftButton);
    QCOMPARE(Frame->TabSheet2->Input_Edit->Text(), QString());
    QCOMPARE(Frame->TabSheet2->Output_Memo->Text(), QStringLiteral("true"));
    QCOMPARE(Frame->DataText(), QStringLiteral("3000"));
    // An empty input converts nothing.
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    // A conversion of the empty input would have replaced the earlier output.
    QCOMPARE(Frame->TabSheet2->Output_Memo->Text(), QStringLiteral("true"));
}

void InputFramePagesTest::pageChangeEnablesTheTools() {
    // The tools fall into two groups: those that act on the memo or the grid, and those that work
    // on both pages.
    const QList<QToolButton*> dataTools{Frame->Text_TB, Frame->Grid_TB, Frame->Format_TB,
                                        Frame->Dec_TB,  Frame->Hex_TB,  Frame->Ascii_TB};
    const QList<QToolButton*> alwaysOn{Frame->pmiPaste, Frame->Clear_TB, Frame->Setting_TB,
                                       Frame->Help_TB,  Frame->About_TB, Frame->Exit_TB};
    ChooseValuePage();
    for (QToolButton* button : dataTools)
        QVERIFY(!button->isEnabled());
    for (QToolButton* button : alwaysOn)
        QVERIFY(button->isEnabled());

    // Back on the data page grid mode can be chosen even with an empty memo.
    Frame->ASN1_PageControl->setCurrentIndex(0);
    QVERIFY(Frame->Text_TB->isEnabled());
    QVERIFY(Frame->Grid_TB->isEnabled());
    QVERIFY(Frame->Format_TB->isEnabled());
    // The page change brings back only what the current mode allows. Text mode is still chosen, so
    // the row width button stays off.
    QVERIFY(!Frame->Dec_TB->isEnabled());
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->Logic().HexData, std::string());
    // A grid without octets still has one row.
    QCOMPARE(Frame->HexGrid_Frame->Logic().RowCount(), 1);

    // Grid mode is kept while the value page is shown. All six data tools come back, including
    // Dec, Hex and Ascii, which are off in text mode.
    ChooseValuePage();
    Frame->ASN1_PageControl->setCurrentIndex(0);
    for (QToolButton* button : dataTools)
        QVERIFY(button->isEnabled());
}

QTEST_MAIN(InputFramePagesTest)
#include "fr_asn1_pages_test.moc"
