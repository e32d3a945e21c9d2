// The input frame's starting state, its tool row and pages laid out at any
// width, and the commands that go to the main window (Settings, Help,
// About, Exit).
#include "InputFrameFixture.h"

// Qt Test runs init() before and cleanup() after every test function, and around every row of a
// data-driven one, so a test may leave the frame in any state.
class InputFrameToolRowTest : public QObject, public TInputFrameFixture {
    Q_OBJECT
private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void initFrameGivesTheStartingState();
    void toolRowIsLaidOutAndHinted_data();
    void toolRowIsLaidOutAndHinted();
    void rightGroupAndDecodeButtonFollowTheWidth();
    void pagesAndMainFrame();
    void settingsWritesTheConfiguration();
    void settingsFailureIsReported();
    void helpAboutExitReachTheMainWindow();
};

// Moves everything the checks look at away from its starting value first: data, grid view, page,
// value type, input and result. Without that, an InitFrame() that did nothing could still pass.
void InputFrameToolRowTest::initFrameGivesTheStartingState() {
    // The data goes in before the click on Grid_TB: the checks below expect that button to be
    // disabled when there is no data, and a disabled button ignores clicks.
    TypeInto(Frame->Data_Memo, QStringLiteral("3000"));
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    ChooseValuePage();
    QTest::mouseClick(Frame->TabSheet2->Obj_RB, Qt::LeftButton);
    TypeInto(Frame->TabSheet2->Input_Edit, QStringLiteral("2A"));
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);

    Frame->InitFrame();
    QCOMPARE(Frame->ASN1_PageControl->currentIndex(), 0);
    QCOMPARE(Frame->DataText(), QString());
    QVERIFY(Frame->Data_Memo->hasFocus());
    QVERIFY(Frame->Data_Memo->isVisible());
    QVERIFY(!Frame->HexGrid_Frame->isVisible());
    QVERIFY(Frame->Text_TB->isChecked());
    QVERIFY(!Frame->Grid_TB->isChecked());
    QVERIFY(!Frame->Grid_TB->isEnabled());
    // Checked and enabled are separate states in Qt: Dec_TB has to stay the chosen one of the
    // three although none of them can be clicked.
    QVERIFY(Frame->Dec_TB->isChecked());
    for (QToolButton* button : {Frame->Dec_TB, Frame->Hex_TB, Frame->Ascii_TB})
        QVERIFY(!button->isEnabled());
    QCOMPARE(Frame->ValueType(), 0);
    QVERIFY(Frame->TabSheet2->Bool_RB->isChecked());
    QCOMPARE(Frame->TabSheet2->Input_Edit->Text(), QString());
    QCOMPARE(Frame->TabSheet2->Output_Memo->Text(), QString());
}

// One row per control, from left to right. The name is the object name used for the lookup, and
// separators have an empty hint and false for checkable.
void InputFrameToolRowTest::toolRowIsLaidOutAndHinted_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("checkable");
    // 23-pixel buttons and 2-pixel separators, 4 pixels apart from x = 8.
    QTest::newRow("Text_TB") << "Text_TB" << 8 << "Text-Mode" << true;
    QTest::newRow("Format_TB") << "Format_TB" << 35 << "Format" << false;
    // Worked positions: Format_TB at 35 plus 23 for the button plus 4 for the gap gives 62 here,
    // and this separator of 2 plus 4 puts Grid_TB at 68. Inserting a control shifts every x after
    // it.
    QTest::newRow("Spare_1") << "Spare_1" << 62 << "" << false;
    QTest::newRow("Grid_TB") << "Grid_TB" << 68 << "Grid-Mode" << true;
    QTest::newRow("Dec_TB") << "Dec_TB" << 95 << "decimal" << true;
    QTest::newRow("Hex_TB") << "Hex_TB" << 122 << "hexa-decimal" << true;
    QTest::newRow("Ascii_TB") << "Ascii_TB" << 149 << "ASCII" << true;
    QTest::newRow("Spare_2") << "Spare_2" << 176 << "" << false;
    QTest::newRow("pmiPaste") << "pmiPaste" << 182 << "paste from Clipboard" << false;
    QTest::newRow("Clear_TB") << "Clear_TB" << 209 << "Clear" << false;
    QTest::newRow("Spare_3") << "Spare_3" << 236 << "" << false;
}

void InputFrameToolRowTest::toolRowIsLaidOutAndHinted() {
    QFETCH(QString, name);
    QFETCH(int, x);
    QFETCH(QString, hint);
    QFETCH(bool, checkable);
    auto* control = Frame->Top_Panel->findChild<QWidget*>(name);
    // findChild() returns null for an unknown object name, so this stops the row before the
    // pointer is used.
    QVERIFY(control);
    QCOMPARE(control->x(), x);
    // Compares vertical centres, with halves rounded down. A button 22 high in the panel of 30
    // must have y = 4, since 4 + 11 = 15 = 30 / 2.
    QCOMPARE(control->y() + control->height() / 2, Frame->Top_Panel->height() / 2);
    QCOMPARE(control->toolTip(), hint);
    // For a control that is not a QToolButton the cast gives null, so its size, icon and checkable
    // column are not looked at.
    if (auto* button = qobject_cast<QToolButton*>(control)) {
        QCOMPARE(button->size(), QSize(23, 22));
        QCOMPARE(button->isCheckable(), checkable);
        QVERIFY(!button->icon().isNull());
    }
}

// Measures at two widths, so that positions which are right at only one of them fail. The right
// group is checked as a chain from the panel edge inwards, each button against its right
// neighbour.
void InputFrameToolRowTest::rightGroupAndDecodeButtonFollowTheWidth() {
    for (int width : {700, 620}) {
        Main->resize(width, 500);
        // Lets pending resize and layout events run before any geometry is read.
        QCoreApplication::processEvents();
        const int panel = Frame->Top_Panel->width();
        // QRect::right() is x + width - 1, so the 1 is added back to get the true edge. In a panel
        // 700 wide, Exit_TB would have to end at 692.
        QCOMPARE(Frame->Exit_TB->geometry().right() + 1, panel - 8);
        QCOMPARE(Frame->About_TB->geometry().right() + 1, Frame->Exit_TB->x() - 4);
        QCOMPARE(Frame->Help_TB->geometry().right() + 1, Frame->About_TB->x() - 4);
        QCOMPARE(Frame->Setting_TB->geometry().right() + 1, Frame->Help_TB->x() - 4);
        QCOMPARE(Frame->Exit_TB->toolTip(), QStringLiteral("Exit"));
        QCOMPARE(Frame->About_TB->toolTip(), QStringLiteral("About"));
        QCOMPARE(Frame->Help_TB->toolTip(), QStringLiteral("Help"));
        QCOMPARE(Frame->Setting_TB->toolTip(), QStringLiteral("Settings"));
        QCOMPARE(Frame->Decode_BitBtn->x(), 8);
        // 8 pixels are left free on each side, hence 16 less than the panel.
        QCOMPARE(Frame->Decode_BitBtn->width(), Frame->Bottom_Panel->width() - 16);
    }
    QCOMPARE(Frame->Top_Panel->height(), 30);
    QCOMPARE(Frame->Bottom_Panel->height(), 36);
    // bottom() is likewise one less than y + height, so this means the panel ends on the last
    // pixel row of the frame.
    QCOMPARE(Frame->Bottom_Panel->geometry().bottom(), Frame->height() - 1);
    QCOMPARE(Frame->Decode_BitBtn->text(), QStringLiteral("Decode"));
    QVERIFY(Frame->Decode_BitBtn->font().bold());
    QVERIFY(!Frame->Decode_BitBtn->icon().isNull());
    QVERIFY(Frame->minimumHeight() >= 280);
}

void InputFrameToolRowTest::pagesAndMainFrame() {
    QCOMPARE(Frame->ASN1_PageControl->count(), 2);
    QCOMPARE(Frame->ASN1_PageControl->tabText(0), QStringLiteral("ASN.1 Data Stream"));
    QCOMPARE(Frame->ASN1_PageControl->tabText(1), QStringLiteral("ASN.1 Value"));
    QCOMPARE(Frame->ASN1_PageControl->tabBar()->tabRect(0).size(), QSize(160, 20));
    QVERIFY(Frame->ASN1_PageControl->tabBar()->font().bold());
    const QFontMetricsF metrics(Frame->Data_Memo->font());
    // Wide, narrow and blank characters must all advance as far as a zero, which holds only for a
    // fixed-pitch font. Checking the widths also catches a substituted font that a check of the
    // family name could miss.
    for (QChar c : QStringLiteral("W i.F"))
        QCOMPARE(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('0')));
    // pixelSize() gives -1 for a font whose size was set in points, so the size has to be set in
    // pixels.
    QCOMPARE(Frame->Data_Memo->font().pixelSize(), 12);
    QCOMPARE(Main->Panel1->height(), 2);
    QVERIFY(Main->Main_Splitter);
    QCOMPARE(Main->ASN1_Frame->parentWidget(), Main.get());
}

// The refused dialog comes first, because the check that no file exists would mean nothing once
// the accepted one had written it.
void InputFrameToolRowTest::settingsWritesTheConfiguration() {
    AppSettings.MaxPDULength = 1234;
    Commands->SettingsAnswer = false;
    QTest::mouseClick(Frame->Setting_TB, Qt::LeftButton);
    QCOMPARE(Commands->Calls, QStringList{QStringLiteral("Settings")});
    QVERIFY(!QFileInfo::exists(ConfigFilePath));

    Commands->SettingsAnswer = true;
    QTest::mouseClick(Frame->Setting_TB, Qt::LeftButton);
    QVERIFY(ReadFile(ConfigFilePath).contains("MaxPDULength=1234"));
    QVERIFY(Messages->Entries.isEmpty());
}

void InputFrameToolRowTest::settingsFailureIsReported() {
    // The directory "missing" does not exist, and opening a file for writing does not create
    // directories, so the write fails. SettingsAnswer is not set here, so the test relies on the
    // fixture accepting by default.
    ConfigFilePath = Temp->path() + QStringLiteral("/missing/qelvan.ini");
    QTest::mouseClick(Frame->Setting_TB, Qt::LeftButton);
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
    const QStringList lines = Messages->Entries[0].Text.split('\n');
    // The message has three lines. The first two are compared exactly, the path with the
    // platform's own separators; the third is only counted.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Ini-File could not be written !"));
    QCOMPARE(lines[1], QDir::toNativeSeparators(ConfigFilePath));
}

// Clicks from the value page, so the commands must not depend on the data page being in front.
// Calls must list them in the order of the clicks.
void InputFrameToolRowTest::helpAboutExitReachTheMainWindow() {
    ChooseValuePage();
    QTest::mouseClick(Frame->Help_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->About_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->Exit_TB, Qt::LeftButton);
    // The extra parentheses keep the commas inside the braces from being read by the preprocessor
    // as further arguments of QCOMPARE.
    QCOMPARE(Commands->Calls, (QStringList{QStringLiteral("Help"), QStringLiteral("About"),
                                           QStringLiteral("Exit")}));
    QCOMPARE(Commands->AboutSender, Frame);
}

// Supplies main() with a QApplication. The .moc include below it is needed because a class with
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(InputFrameToolRowTest)
#include "fr_asn1_toolrow_test.moc"
