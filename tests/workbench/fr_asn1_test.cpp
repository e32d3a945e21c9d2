// The input frame inside a main frame, with a recording stand-in for the main
// window: tool row, text and grid modes, Format, Paste, Clear, pages, the
// Decode command with its result file and its failures, the value page.
#include "DataMemo.h"
#include "ValuePage.h"
#include "fr_HexGrid.h"
#include "fr_asn1.h"
#include "fr_main.h"

#include "Asn1Ber.h"
#include "appconfig.h"
#include "appfolders.h"
#include "appstate.h"
#include "messages.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// Records what the frame asks of the main window.
class TRecordingCommands : public TMainCommands {
public:
    // The name is copied from the global ResultFileName at the moment of the call, so a test can
    // see that the frame set it before asking for the file to be opened. The override cursor is
    // null when none is set, hence the check before its shape is read.
    void OpenResultFile() override {
        Calls << QStringLiteral("OpenResultFile");
        OpenedFiles << ResultFileName;
        const QCursor* cursor = QApplication::overrideCursor();
        BusyWhileOpening = cursor && cursor->shape() == Qt::WaitCursor;
    }
    void HelpCommand() override { Calls << QStringLiteral("Help"); }
    void AboutCommand(QWidget* sender) override {
        Calls << QStringLiteral("About");
        AboutSender = sender;
    }
    void ExitCommand() override { Calls << QStringLiteral("Exit"); }
    // The answer is chosen by the test through SettingsAnswer: true stands for a confirmed dialog,
    // false for a cancelled one.
    bool ShowSettingsDialog() override {
        Calls << QStringLiteral("Settings");
        return SettingsAnswer;
    }

    QStringList Calls;
    QStringList OpenedFiles;
    QWidget* AboutSender = nullptr;
    bool SettingsAnswer = true;
    bool BusyWhileOpening = false;
};

// A file that cannot be opened gives an empty array, the same as an empty file, so callers look
// for expected content rather than for a successful read.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PDU of n INTEGER elements inside one SEQUENCE, as hex text.
QString SequenceOfIntegers(int n) {
    // Each element 020101 is three octets: tag, length 1 and value 1. Two elements give length 6
    // and the header 3006; 400 elements give length 1200 and the header 308204B0. From 128 on the
    // length takes the long form with two octets, padded with zeros, so 43 elements give 82 0081.
    // Two octets reach up to 65535, which limits n to 21845.
    QString body;
    for (int i = 0; i < n; ++i)
        body += QStringLiteral("020101");
    const int length = 3 * n;
    QString header = QStringLiteral("30");
    if (length < 128)
        header += QStringLiteral("%1").arg(length, 2, 16, QLatin1Char('0'));
    else
        header += QStringLiteral("82%1").arg(length, 4, 16, QLatin1Char('0'));
    return header + body;
}

} // namespace

// Runs the frame inside a real, shown main frame and checks it through its public widgets, the
// recorded messages, the recorded commands and the files in a temporary folder. Settings and paths
// are globals, so init gives them fresh values before each test function and a test may change
// them freely. The slots whose names end in _data fill the table of rows for the test of the same
// name, which then runs once per row.
class Asn1FrameTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void initFrameGivesTheStartingState();
    void toolRowIsLaidOutAndHinted_data();
    void toolRowIsLaidOutAndHinted();
    void rightGroupAndDecodeButtonFollowTheWidth();
    void pagesAndMainFrame();

    void decodeOnEmptyMemoDoesNothing();
    void decodeChecksTheLengthInUtf8Bytes_data();
    void decodeChecksTheLengthInUtf8Bytes();
    void tooLongSaysTheLimitAndWhereToChangeIt_data();
    void tooLongSaysTheLimitAndWhereToChangeIt();
    void decodeWritesCrLfLinesAndOpensTheFile();
    void secondDecodeNeverReplacesTheFirstFile();
    void unwritableFolderShowsTheReason();
    void fileThatCannotBeWrittenWholeIsRemoved();
    void badInputDecodesWithoutLosingTheMemo_data();
    void badInputDecodesWithoutLosingTheMemo();

    void format_data();
    void format();
    void formatInGridModeLeavesTheGrid();
    void gridModeShowsTheDigitsWithoutItsOwnToolBar();
    void groupButtonsCannotBeReleased();
    void rowWidthAndAsciiDriveTheGridAndAreKept();
    void textChangedInGridModeShowsOnlyWhenEnteredAgain();
    void memoChangeEnablesGridMode_data();
    void memoChangeEnablesGridMode();

    void pasteReplacesTheDataMemoOnEitherPage();
    void memoChangedOnTheValuePageKeepsGridDisabled_data();
    void memoChangedOnTheValuePageKeepsGridDisabled();
    void clearOnTheDataPage();
    void clearOnTheValuePageKeepsTheOutput();
    void pageChangeEnablesTheTools();

    void settingsWritesTheConfiguration();
    void settingsFailureIsReported();
    void helpAboutExitReachTheMainWindow();

    void valuePage_data();
    void valuePage();
    void valueTypeChoiceConvertsNothing();
    void valueInputDoubleClickSelectsAll();
    void valuePanelsFollowTheFrameWidth();

private:
    void TypeInto(TDataMemo* memo, const QString& text);
    void ChooseValuePage();
    QStringList ResultFiles() const;

    // The main frame holds a plain pointer to Commands, so Commands must outlive Main; cleanup
    // takes the objects down in that order. Frame is owned by Main and is valid only between init
    // and cleanup.
    std::unique_ptr<QTemporaryDir> Temp;
    std::unique_ptr<TRecordedMessages> Messages;
    std::unique_ptr<TRecordingCommands> Commands;
    std::unique_ptr<TMain_Frame> Main;
    TASN1_Frame* Frame = nullptr;
};

// Everything the frame can read is put in place before it is built: folders, configuration path,
// settings, the message recorder and the commands. A failed check in here makes Qt Test skip the
// test function, so the tests need not repeat these checks.
void Asn1FrameTest::init() {
    Temp = std::make_unique<QTemporaryDir>();
    QVERIFY(Temp->isValid());
    // The folder names end in a slash because file names are appended to them directly.
    AppDataFolder = Temp->path() + QLatin1Char('/');
    TempFolder = Temp->path() + QLatin1Char('/');
    ConfigFilePath = Temp->path() + QStringLiteral("/qelvan.ini");
    AppSettings = TAppSettings();
    // ResultFileName is a global that a former test may have set. A test for a failed decode
    // relies on finding it empty.
    ResultFileName.clear();
    Messages = std::make_unique<TRecordedMessages>();
    Commands = std::make_unique<TRecordingCommands>();
    Main = std::make_unique<TMain_Frame>(Commands.get());
    Frame = Main->ASN1_Frame;
    Main->resize(700, 500);
    Main->show();
    // InitFrame gives the keyboard focus to the memo, which needs a window that is really on
    // screen, so it runs after the wait.
    QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
    Frame->InitFrame();
}

// The frame goes first because it refers to the commands. The temporary folder goes last, since
// its destruction deletes the files written during the test.
void Asn1FrameTest::cleanup() {
    Main.reset();
    Commands.reset();
    Messages.reset();
    Temp.reset();
}

// Sends real key events, so the memo changes the way it does under a user's hands, one character
// at a time. Tests that need a long text or exact line ends use SetText instead.
void Asn1FrameTest::TypeInto(TDataMemo* memo, const QString& text) {
    memo->setFocus();
    QTest::keyClicks(memo, text);
}

// Clicks the tab itself rather than setting the index, so the page change takes the user's way. A
// failed check here leaves only this helper, and the calling test runs on although it is already
// marked as failed.
void Asn1FrameTest::ChooseValuePage() {
    QTabBar* tabs = Frame->ASN1_PageControl->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(Frame->ASN1_PageControl->currentIndex(), 1);
}

// The names are decimal numbers with the ending .XML, and they are sorted as text. The last entry
// is the highest number as long as all names have the same count of digits.
QStringList Asn1FrameTest::ResultFiles() const {
    return QDir(Temp->path()).entryList({QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
}

// First moves the frame away from its starting state in as many ways as possible: memo text, grid
// mode, value page, another value type, an input and a result. Calling InitFrame on a frame that
// is already fresh would prove nothing.
void Asn1FrameTest::initFrameGivesTheStartingState() {
    TypeInto(Frame->Data_Memo, QStringLiteral("3000"));
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    ChooseValuePage();
    QTest::mouseClick(Frame->TabSheet2->Obj_RB, Qt::LeftButton);
    TypeInto(Frame->TabSheet2->Input_Edit, QStringLiteral("2A"));
    // The octet 2A is the object identifier start 1 2, so the result memo holds text that
    // InitFrame has to remove.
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
    // Dec stays the checked row width although it is disabled: checked tells the choice for the
    // next grid, enabled tells whether a grid is shown.
    QVERIFY(Frame->Dec_TB->isChecked());
    for (QToolButton* button : {Frame->Dec_TB, Frame->Hex_TB, Frame->Ascii_TB})
        QVERIFY(!button->isEnabled());
    QCOMPARE(Frame->ValueType(), 0);
    QVERIFY(Frame->TabSheet2->Bool_RB->isChecked());
    QCOMPARE(Frame->TabSheet2->Input_Edit->Text(), QString());
    QCOMPARE(Frame->TabSheet2->Output_Memo->Text(), QString());
}

// Each x follows from the one before it by its width plus the gap: 8 + 23 + 4 = 35 after the first
// button, 62 + 2 + 4 = 68 after the first separator. Inserting or widening one control therefore
// shifts all later rows.
void Asn1FrameTest::toolRowIsLaidOutAndHinted_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("checkable");
    // 23-pixel buttons and 2-pixel separators, 4 pixels apart from x = 8.
    QTest::newRow("Text_TB") << "Text_TB" << 8 << "Text-Mode" << true;
    QTest::newRow("Format_TB") << "Format_TB" << 35 << "Format" << false;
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

void Asn1FrameTest::toolRowIsLaidOutAndHinted() {
    QFETCH(QString, name);
    QFETCH(int, x);
    QFETCH(QString, hint);
    QFETCH(bool, checkable);
    // The control is looked up by its object name, so these names are part of what the frame must
    // keep.
    auto* control = Frame->Top_Panel->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->x(), x);
    // The vertical centres are compared as whole pixels. A button 22 high in a panel 30 high sits
    // at y = 4, and 4 + 11 equals 15.
    QCOMPARE(control->y() + control->height() / 2, Frame->Top_Panel->height() / 2);
    QCOMPARE(control->toolTip(), hint);
    // The separators are no tool buttons, so the cast gives null for them and size, checkable
    // state and icon are checked for the buttons only.
    if (auto* button = qobject_cast<QToolButton*>(control)) {
        QCOMPARE(button->size(), QSize(23, 22));
        QCOMPARE(button->isCheckable(), checkable);
        QVERIFY(!button->icon().isNull());
    }
}

// Two widths are tried because a fixed position could fit one of them by chance. The right group
// is checked from the outside in: Exit is tied to the panel edge and each further button to its
// right-hand neighbour.
void Asn1FrameTest::rightGroupAndDecodeButtonFollowTheWidth() {
    for (int width : {700, 620}) {
        Main->resize(width, 500);
        // Lets pending resize and layout events run before any geometry is read.
        QCoreApplication::processEvents();
        const int panel = Frame->Top_Panel->width();
        // QRect::right is the last pixel inside the rectangle, one less than x plus width, so 1 is
        // added to get the edge. In a panel 700 wide the Exit button ends at 692.
        QCOMPARE(Frame->Exit_TB->geometry().right() + 1, panel - 8);
        QCOMPARE(Frame->About_TB->geometry().right() + 1, Frame->Exit_TB->x() - 4);
        QCOMPARE(Frame->Help_TB->geometry().right() + 1, Frame->About_TB->x() - 4);
        QCOMPARE(Frame->Setting_TB->geometry().right() + 1, Frame->Help_TB->x() - 4);
        QCOMPARE(Frame->Exit_TB->toolTip(), QStringLiteral("Exit"));
        QCOMPARE(Frame->About_TB->toolTip(), QStringLiteral("About"));
        QCOMPARE(Frame->Help_TB->toolTip(), QStringLiteral("Help"));
        QCOMPARE(Frame->Setting_TB->toolTip(), QStringLiteral("Settings"));
        QCOMPARE(Frame->Decode_BitBtn->x(), 8);
        // The button leaves 8 pixels free on either side, 16 together.
        QCOMPARE(Frame->Decode_BitBtn->width(), Frame->Bottom_Panel->width() - 16);
    }
    QCOMPARE(Frame->Top_Panel->height(), 30);
    QCOMPARE(Frame->Bottom_Panel->height(), 36);
    QCOMPARE(Frame->Bottom_Panel->geometry().bottom(), Frame->height() - 1);
    QCOMPARE(Frame->Decode_BitBtn->text(), QStringLiteral("Decode"));
    QVERIFY(Frame->Decode_BitBtn->font().bold());
    QVERIFY(!Frame->Decode_BitBtn->icon().isNull());
    QVERIFY(Frame->minimumHeight() >= 280);
}

void Asn1FrameTest::pagesAndMainFrame() {
    QCOMPARE(Frame->ASN1_PageControl->count(), 2);
    QCOMPARE(Frame->ASN1_PageControl->tabText(0), QStringLiteral("ASN.1 Data Stream"));
    QCOMPARE(Frame->ASN1_PageControl->tabText(1), QStringLiteral("ASN.1 Value"));
    QCOMPARE(Frame->ASN1_PageControl->tabBar()->tabRect(0).size(), QSize(160, 20));
    QVERIFY(Frame->ASN1_PageControl->tabBar()->font().bold());
    // Compares wide, narrow, blank and punctuation characters with the digit 0. Equal advances for
    // all of them mean a fixed-pitch font, whichever family the system supplies.
    const QFontMetricsF metrics(Frame->Data_Memo->font());
    for (QChar c : QStringLiteral("W i.F"))
        QCOMPARE(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('0')));
    QCOMPARE(Frame->Data_Memo->font().pixelSize(), 12);
    QCOMPARE(Main->Panel1->height(), 2);
    QVERIFY(Main->Main_Splitter);
    QCOMPARE(Main->ASN1_Frame->parentWidget(), Main.get());
}

// An empty memo is no error: the click gives no message, writes no file and opens nothing. Text
// without a single hex digit is treated differently and does produce a file, see the bad input
// rows.
void Asn1FrameTest::decodeOnEmptyMemoDoesNothing() {
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QVERIFY(Messages->Entries.isEmpty());
    QVERIFY(Commands->Calls.isEmpty());
    QVERIFY(ResultFiles().isEmpty());
}

// The limit is twice MaxPDULength, two hex digits for each octet, so 2000 allows 4000 bytes.
// Blanks and line ends count: 3999 digits and CR LF make 4001. The accented letter is one
// character but two bytes in UTF-8, so 3998 digits with it just fit, while 3999 digits with it
// have only 4000 characters but 4001 bytes and are refused.
void Asn1FrameTest::decodeChecksTheLengthInUtf8Bytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decoded");
    const QString digits(4000, QLatin1Char('0'));
    QTest::newRow("4000 digits") << digits << true;
    QTest::newRow("4000 digits and a blank") << digits + QLatin1Char(' ') << false;
    QTest::newRow("4000 digits and a line end")
        << digits.left(3999) + QStringLiteral("\r\n") << false;
    QTest::newRow("3998 digits and a two-byte letter") << digits.left(3998) + QChar(0xE9) << true;
    QTest::newRow("3999 digits and a two-byte letter") << digits.left(3999) + QChar(0xE9) << false;
}

void Asn1FrameTest::decodeChecksTheLengthInUtf8Bytes() {
    QFETCH(QString, text);
    QFETCH(bool, decoded);
    // Set here explicitly so that the rows stay right if the default changes.
    AppSettings.MaxPDULength = 2000;
    Frame->Data_Memo->SetText(text);
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    // The memo must be unchanged in both outcomes, line ends included; a refused text is kept so
    // that the user can shorten it.
    QCOMPARE(Frame->DataText(), text);
    if (decoded) {
        QVERIFY(Messages->Entries.isEmpty());
        QCOMPARE(Commands->Calls, QStringList{QStringLiteral("OpenResultFile")});
        QCOMPARE(ResultFiles().size(), 1);
    } else {
        QCOMPARE(Messages->Entries.size(), 1);
        QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
        QVERIFY(Messages->Entries[0].Text.startsWith(QStringLiteral("ASN.1 PDU too long !\n")));
        QVERIFY(Commands->Calls.isEmpty());
        QVERIFY(ResultFiles().isEmpty());
    }
}

// The limit shown is the doubled setting: 5 gives 10. A negative setting is treated as zero, so -7
// gives 0 rather than -14.
void Asn1FrameTest::tooLongSaysTheLimitAndWhereToChangeIt_data() {
    QTest::addColumn<int>("maxPduLength");
    QTest::addColumn<QString>("limit");
    QTest::newRow("default") << 2000 << "4000";
    QTest::newRow("small") << 5 << "10";
    QTest::newRow("negative") << -7 << "0";
}

void Asn1FrameTest::tooLongSaysTheLimitAndWhereToChangeIt() {
    QFETCH(int, maxPduLength);
    QFETCH(QString, limit);
    AppSettings.MaxPDULength = maxPduLength;
    // 4001 characters are one more than the largest limit in the table, so the refusal happens in
    // each row.
    Frame->Data_Memo->SetText(QString(4001, QLatin1Char('0')));
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
    QCOMPARE(Messages->Entries[0].Text,
             QStringLiteral("ASN.1 PDU too long !\nThe input may hold at most %1 characters "
                            "(blanks and line ends included); the limit is set in Settings, "
                            "Max. PDU size.")
                 .arg(limit));
}

// The PDU is a SEQUENCE of length 6 holding the INTEGER 5 and the BOOLEAN true, three octets each.
// It is spread over two lines to show that blanks and the line end between the octets do not
// disturb the decoding.
void Asn1FrameTest::decodeWritesCrLfLinesAndOpensTheFile() {
    const QString pdu = QStringLiteral("30 06 02 01 05\n01 01 ff");
    Frame->Data_Memo->SetText(pdu);
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);

    QVERIFY(Messages->Entries.isEmpty());
    QCOMPARE(Commands->Calls, QStringList{QStringLiteral("OpenResultFile")});
    const QStringList files = ResultFiles();
    QCOMPARE(files.size(), 1);
    // The name is a plain decimal number without a leading zero.
    QVERIFY(QRegularExpression(QStringLiteral("^[1-9][0-9]*\\.XML$")).match(files[0]).hasMatch());
    QCOMPARE(ResultFileName, TempFolder + files[0]);
    QCOMPARE(Commands->OpenedFiles, QStringList{ResultFileName});
    // The wait cursor must cover the opening of the result as well as the decoding, and it must be
    // gone when the click returns.
    QVERIFY(Commands->BusyWhileOpening);
    QVERIFY(!QApplication::overrideCursor());

    std::string document;
    // Calls the decoder directly on the same text, so the comparison covers only what the frame
    // adds on the way to the file.
    QVERIFY(Asn1Ber::DecodeAsn1Ber(pdu.toStdString(), document));
    QByteArray expected = QByteArray::fromStdString(document);
    // Folds CR LF to LF before expanding again. Expanding at once would turn an existing CR LF
    // into CR CR LF.
    expected.replace("\r\n", "\n").replace('\n', "\r\n");
    if (!expected.endsWith("\r\n")) expected += "\r\n";
    const QByteArray written = ReadFile(ResultFileName);
    QCOMPARE(written, expected);
    QVERIFY(written.contains("<ASN1_BER_DECODER"));
    // Equal counts mean that no line feed stands in the file without its carriage return.
    QCOMPARE(written.count("\n"), written.count("\r\n"));
    QCOMPARE(Frame->DataText(), pdu);
}

// The clicks follow one another so quickly that the numbers used as names could coincide. Each
// decode must still get a file of its own, so three clicks leave three files and three different
// opened names.
void Asn1FrameTest::secondDecodeNeverReplacesTheFirstFile() {
    TypeInto(Frame->Data_Memo, QStringLiteral("020105"));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    const QStringList files = ResultFiles();
    QCOMPARE(files.size(), 3);
    QCOMPARE(Commands->OpenedFiles.size(), 3);
    QCOMPARE(QSet<QString>(Commands->OpenedFiles.begin(), Commands->OpenedFiles.end()).size(), 3);

    // A file of the next tick that is there already stays as it is.
    const quint64 tick = files.last().chopped(4).toULongLong();
    // Occupies the 999 numbers after the latest one, so a decode within that span meets names that
    // already exist and has to take another.
    for (quint64 next = tick + 1; next < tick + 1000; ++next) {
        QFile blocker(TempFolder + QString::number(next) + QStringLiteral(".XML"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("earlier result");
    }
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QCOMPARE(ReadFile(TempFolder + QString::number(tick + 1) + QStringLiteral(".XML")),
             QByteArray("earlier result"));
    QVERIFY(Messages->Entries.isEmpty());
    QCOMPARE(Commands->OpenedFiles.size(), 4);
    // The blocking files hold other text, so finding the decoder's root element shows that the
    // opened file was newly written.
    QVERIFY(ReadFile(Commands->OpenedFiles.last()).contains("<ASN1_BER_DECODER"));
}

// The folder does not exist, so the file cannot be created. The message must carry the system's
// reason and the path. The failure must also restore the cursor, leave ResultFileName empty, open
// nothing and not create the folder on the quiet.
void Asn1FrameTest::unwritableFolderShowsTheReason() {
    TempFolder = Temp->path() + QStringLiteral("/missing/");
    TypeInto(Frame->Data_Memo, QStringLiteral("020105"));
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
    QVERIFY2(Messages->Entries[0].Text.contains(QStringLiteral("No such file or directory")),
             qPrintable(Messages->Entries[0].Text));
    QVERIFY(Messages->Entries[0].Text.contains(TempFolder));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(Commands->Calls.isEmpty());
    QVERIFY(ResultFileName.isEmpty());
    QVERIFY(!QFileInfo::exists(TempFolder));
    QCOMPARE(Frame->DataText(), QStringLiteral("020105"));
}

// The process may write no file longer than 4 KB, so the document stops
// half-way the way it does on a full disk.
void Asn1FrameTest::fileThatCannotBeWrittenWholeIsRemoved() {
    // The PDU has 2408 hex digits, far below the limit of 10000 set here, so the length check lets
    // it pass and the failure comes from writing.
    const QString pdu = SequenceOfIntegers(400);
    Frame->Data_Memo->SetText(pdu);
    AppSettings.MaxPDULength = 5000;
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays, because an ordinary process could not
    // raise it again afterwards.
    rlimit small = saved;
    small.rlim_cur = 4096;
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, which the frame can handle. The
    // handler is therefore changed before the limit is lowered and put back after it is lifted.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    // The limit is lifted before the first check on the result. A failing check returns from the
    // function at once and would leave the limit in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
    QVERIFY(Messages->Entries[0].Text.contains(QStringLiteral("could not be written")));
    QVERIFY(Commands->Calls.isEmpty());
    // The half-written document must not stay behind, where it could be taken for a complete
    // result.
    QVERIFY(ResultFiles().isEmpty());
    QCOMPARE(Frame->DataText(), pdu);
}

// None of these rows is refused: whatever the text is, the decoder produces a document that is
// opened.
void Asn1FrameTest::badInputDecodesWithoutLosingTheMemo_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("no hex digit") << QStringLiteral("xyz, ;-)");
    // An octal escape takes at most three digits, so the literal reads 3, 0, NUL, 0, NUL, NUL. The
    // length 6 is passed because the conversion would otherwise stop at the first NUL.
    QTest::newRow("NUL characters") << QString::fromLatin1("30\0000\0\0", 6);
    // The bytes FF and FE cannot occur in UTF-8, so the conversion puts replacement characters in
    // their place.
    QTest::newRow("replacement characters of bad UTF-8") << QString::fromUtf8("02 01 \xff\xfe 05");
    QTest::newRow("binary") << QString::fromLatin1(QByteArray::fromHex("00ff3082fe10e0a1"));
    // The length FF FF announces 65535 octets, but a single one follows.
    QTest::newRow("truncated element") << QStringLiteral("30 82 FF FF 02");
}

void Asn1FrameTest::badInputDecodesWithoutLosingTheMemo() {
    QFETCH(QString, text);
    Frame->Data_Memo->SetText(text);
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    // Besides staying complete, the memo must keep the odd characters as they are: decoding works
    // on a copy and does not tidy the input.
    QCOMPARE(Frame->DataText(), text);
    QVERIFY(Messages->Entries.isEmpty());
    QCOMPARE(Commands->Calls, QStringList{QStringLiteral("OpenResultFile")});
    QVERIFY(ReadFile(ResultFileName).contains("ASN1_BER_DECODER"));
}

// Format keeps the hex digits only, turns them to upper case and ends each line of 32 digits, and
// the last shorter one, with CR LF. So 33 digits give a full line and a line with the single 7,
// which is not padded to a pair. Existing line ends are dropped, so two lines of 16 become one of
// 32. Without a hex digit the result is empty, with no line end either.
void Asn1FrameTest::format_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("a b c") << QStringLiteral("a b c") << QStringLiteral("ABC\r\n");
    const QString digits33 = QStringLiteral("0123456789abcdef0123456789ABCDEF7");
    QTest::newRow("33 digits") << digits33
                               << QStringLiteral("0123456789ABCDEF0123456789ABCDEF\r\n7\r\n");
    QTest::newRow("32 digits in lines") << QStringLiteral("0123456789abcdef\r\n0123456789ABCDEF")
                                        << QStringLiteral("0123456789ABCDEF0123456789ABCDEF\r\n");
    QTest::newRow("no hex digit") << QStringLiteral("xyz") << QString();
    QTest::newRow("non-Latin letters dropped")
        << QString::fromUtf8("3\xc3\xa9 0\xe2\x82\xac") << QStringLiteral("30\r\n");
}

void Asn1FrameTest::format() {
    QFETCH(QString, text);
    QFETCH(QString, formatted);
    Frame->Data_Memo->SetText(text);
    QTest::mouseClick(Frame->Format_TB, Qt::LeftButton);
    QCOMPARE(Frame->DataText(), formatted);
}

// The grid takes its digits when grid mode is entered, and Format changes the memo alone. The
// three digits a b c were padded in front to the whole octets 0a bc; the memo afterwards holds ABC
// without padding, and the grid still shows the older digits in lower case.
void Asn1FrameTest::formatInGridModeLeavesTheGrid() {
    TypeInto(Frame->Data_Memo, QStringLiteral("a b c"));
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->HexData, std::string("0abc"));
    QTest::mouseClick(Frame->Format_TB, Qt::LeftButton);
    QCOMPARE(Frame->DataText(), QStringLiteral("ABC\r\n"));
    QCOMPARE(Frame->HexGrid_Frame->HexData, std::string("0abc"));
}

void Asn1FrameTest::gridModeShowsTheDigitsWithoutItsOwnToolBar() {
    // The trailing letters are no hex digits, so they are left out and five octets reach the grid.
    TypeInto(Frame->Data_Memo, QStringLiteral("30 03 02 01 05 zz"));
    QVERIFY(Frame->Grid_TB->isEnabled());
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QVERIFY(Frame->Grid_TB->isChecked());
    QVERIFY(!Frame->Text_TB->isChecked());
    QVERIFY(!Frame->Data_Memo->isVisible());
    QVERIFY(Frame->HexGrid_Frame->isVisible());
    QVERIFY(Frame->HexGrid_Frame->HexGrid->isVisible());
    // The grid frame has a tool bar of its own. It stays hidden because Dec, Hex and ASCII in the
    // input frame's tool row do its work.
    QVERIFY(!Frame->HexGrid_Frame->ToolBar1->isVisible());
    QCOMPARE(Frame->HexGrid_Frame->HexData, std::string("3003020105"));
    // Inside the input frame the grid only displays: notification, highlighting and selection are
    // off and no window is set to be notified.
    QVERIFY(!Frame->HexGrid_Frame->NotifyEnabled);
    QVERIFY(!Frame->HexGrid_Frame->HighlightEnabled);
    QVERIFY(!Frame->HexGrid_Frame->SelectionEnabled);
    QVERIFY(!Frame->HexGrid_Frame->NotifyWnd);
    QCOMPARE(Frame->HexGrid_Frame->BytesPerRow, 10);
    for (QToolButton* button : {Frame->Dec_TB, Frame->Hex_TB, Frame->Ascii_TB})
        QVERIFY(button->isEnabled());

    QTest::mouseClick(Frame->Text_TB, Qt::LeftButton);
    QVERIFY(Frame->Text_TB->isChecked());
    QVERIFY(!Frame->Grid_TB->isChecked());
    QVERIFY(Frame->Data_Memo->isVisible());
    QVERIFY(!Frame->HexGrid_Frame->isVisible());
    for (QToolButton* button : {Frame->Dec_TB, Frame->Hex_TB, Frame->Ascii_TB})
        QVERIFY(!button->isEnabled());
}

// Text and Grid form one group, Dec and Hex another. Clicking the checked button of a group must
// leave it checked and its mode in force, or the frame could end up with neither mode chosen.
void Asn1FrameTest::groupButtonsCannotBeReleased() {
    TypeInto(Frame->Data_Memo, QStringLiteral("3000"));
    QTest::mouseClick(Frame->Text_TB, Qt::LeftButton);
    QVERIFY(Frame->Text_TB->isChecked());
    QVERIFY(Frame->Data_Memo->isVisible());
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QVERIFY(Frame->Grid_TB->isChecked());
    QVERIFY(Frame->HexGrid_Frame->isVisible());
    QTest::mouseClick(Frame->Dec_TB, Qt::LeftButton);
    QVERIFY(Frame->Dec_TB->isChecked());
    QVERIFY(!Frame->Hex_TB->isChecked());
    QCOMPARE(Frame->HexGrid_Frame->BytesPerRow, 10);
    QTest::mouseClick(Frame->Hex_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->Hex_TB, Qt::LeftButton);
    QVERIFY(Frame->Hex_TB->isChecked());
    QVERIFY(!Frame->Dec_TB->isChecked());
    QCOMPARE(Frame->HexGrid_Frame->BytesPerRow, 16);
}

void Asn1FrameTest::rowWidthAndAsciiDriveTheGridAndAreKept() {
    // 64 digits are 32 octets, enough for more than one row at either width.
    Frame->Data_Memo->SetText(QString(64, QLatin1Char('4')));
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->Hex_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->BytesPerRow, 16);
    // The hidden buttons of the grid frame follow the tool row, so both sets show the same choice.
    QVERIFY(Frame->HexGrid_Frame->Hex_TB->isChecked());
    QVERIFY(!Frame->HexGrid_Frame->ShowAscii);
    QTest::mouseClick(Frame->Ascii_TB, Qt::LeftButton);
    QVERIFY(Frame->Ascii_TB->isChecked());
    QVERIFY(Frame->HexGrid_Frame->ShowAscii);
    QVERIFY(Frame->HexGrid_Frame->Ascii_TB->isChecked());

    // Leaving grid mode and entering it again must bring back the chosen row width and the ASCII
    // column, not the defaults.
    QTest::mouseClick(Frame->Text_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->BytesPerRow, 16);
    QVERIFY(Frame->HexGrid_Frame->ShowAscii);
    QVERIFY(Frame->Hex_TB->isChecked());
    QVERIFY(Frame->Ascii_TB->isChecked());

    // ASCII is a switch of its own and goes off with a second click, unlike the grouped Dec and
    // Hex buttons.
    QTest::mouseClick(Frame->Ascii_TB, Qt::LeftButton);
    QVERIFY(!Frame->HexGrid_Frame->ShowAscii);
    QTest::mouseClick(Frame->Dec_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->BytesPerRow, 10);
}

// The grid holds a copy of the digits from the moment it was entered. A paste in grid mode changes
// the memo only; going to text mode and back reads the memo again and drops the blanks, so AA BB
// CC becomes AABBCC.
void Asn1FrameTest::textChangedInGridModeShowsOnlyWhenEnteredAgain() {
    TypeInto(Frame->Data_Memo, QStringLiteral("0102"));
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QApplication::clipboard()->setText(QStringLiteral("AA BB CC"));
    QTest::mouseClick(Frame->pmiPaste, Qt::LeftButton);
    QCOMPARE(Frame->DataText(), QStringLiteral("AA BB CC"));
    QCOMPARE(Frame->HexGrid_Frame->HexData, std::string("0102"));
    QVERIFY(Frame->HexGrid_Frame->isVisible());

    QTest::mouseClick(Frame->Text_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->HexData, std::string("AABBCC"));
}

// A change of the memo enables Grid when there is a hex digit and disables it when the memo is
// empty. Any other text leaves the state as it was, so xyz keeps Grid disabled after an empty memo
// but enabled after 12.
void Asn1FrameTest::memoChangeEnablesGridMode_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no hex digit keeps disabled") << ""
                                                 << "xyz" << false;
    QTest::newRow("a hex digit enables") << ""
                                         << "xyz1" << true;
    QTest::newRow("no hex digit keeps enabled") << "12"
                                                << "xyz" << true;
    QTest::newRow("empty disables") << "12"
                                    << "" << false;
}

void Asn1FrameTest::memoChangeEnablesGridMode() {
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(bool, enabled);
    // The first round types the text and deletes it again, which shows that emptying the memo
    // disables Grid. The second round sets the starting point for the change under test.
    TypeInto(Frame->Data_Memo, first);
    QTest::keyClick(Frame->Data_Memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Frame->Data_Memo, Qt::Key_Delete);
    if (!first.isEmpty()) QVERIFY(!Frame->Grid_TB->isEnabled());
    TypeInto(Frame->Data_Memo, first);
    // With everything selected, the first key typed replaces the old text in one step. The memo is
    // thus not empty in between, which would disable Grid and spoil the row that expects it to
    // stay enabled.
    QTest::keyClick(Frame->Data_Memo, Qt::Key_A, Qt::ControlModifier);
    if (then.isEmpty())
        QTest::keyClick(Frame->Data_Memo, Qt::Key_Backspace);
    else
        QTest::keyClicks(Frame->Data_Memo, then);
    QCOMPARE(Frame->DataText(), then);
    QCOMPARE(Frame->Grid_TB->isEnabled(), enabled);
}

// The value page is in front when Paste is clicked, and its input has text of its own. Only the
// data memo may change, whichever page the user sees.
void Asn1FrameTest::pasteReplacesTheDataMemoOnEitherPage() {
    TypeInto(Frame->Data_Memo, QStringLiteral("old text"));
    ChooseValuePage();
    TypeInto(Frame->TabSheet2->Input_Edit, QStringLiteral("01"));
    QApplication::clipboard()->setText(QStringLiteral("30 00"));
    QTest::mouseClick(Frame->pmiPaste, Qt::LeftButton);
    QCOMPARE(Frame->DataText(), QStringLiteral("30 00"));
    QCOMPARE(Frame->TabSheet2->Input_Edit->Text(), QStringLiteral("01"));

    // The replaced text comes back with undo.
    Frame->ASN1_PageControl->setCurrentIndex(0);
    Frame->Data_Memo->setFocus();
    // A single undo restores the old text, so Paste has to replace the content through the memo's
    // editing and not reset the document, which would lose the undo history.
    QTest::keyClick(Frame->Data_Memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Frame->DataText(), QStringLiteral("old text"));

    // An empty clipboard is pasted as empty text: the memo is emptied rather than left alone, and
    // Grid goes off with it.
    QApplication::clipboard()->clear();
    QTest::mouseClick(Frame->pmiPaste, Qt::LeftButton);
    QCOMPARE(Frame->DataText(), QString());
    QVERIFY(!Frame->Grid_TB->isEnabled());
}

// Both rows must end the same way, because what counts is the change of the memo and not the route
// it took.
void Asn1FrameTest::memoChangedOnTheValuePageKeepsGridDisabled_data() {
    QTest::addColumn<bool>("paste");
    QTest::newRow("Paste") << true;
    QTest::newRow("dropped text") << false;
}

// The memo changes on the value page by Paste or by text dropped on the main
// window (which inserts it into the memo); Grid stays disabled there.
void Asn1FrameTest::memoChangedOnTheValuePageKeepsGridDisabled() {
    QFETCH(bool, paste);
    ChooseValuePage();
    QVERIFY(!Frame->Grid_TB->isEnabled());
    if (paste) {
        QApplication::clipboard()->setText(QStringLiteral("30 00"));
        QTest::mouseClick(Frame->pmiPaste, Qt::LeftButton);
    } else {
        Frame->Data_Memo->InsertText(QStringLiteral("30 00"));
    }
    QCOMPARE(Frame->DataText(), QStringLiteral("30 00"));
    QVERIFY(!Frame->Grid_TB->isEnabled());
    QVERIFY(!Frame->Text_TB->isEnabled());

    // The change made on the other page counts once the data page is back in front: Grid is
    // enabled and takes the new digits.
    Frame->ASN1_PageControl->setCurrentIndex(0);
    QVERIFY(Frame->Grid_TB->isEnabled());
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->HexData, std::string("3000"));
}

// Grid mode is entered first, so that Clear has to do more than empty the memo: it goes back to
// text mode and disables the grid tools.
void Asn1FrameTest::clearOnTheDataPage() {
    TypeInto(Frame->Data_Memo, QStringLiteral("3000"));
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->Clear_TB, Qt::LeftButton);
    QCOMPARE(Frame->DataText(), QString());
    QVERIFY(Frame->Text_TB->isChecked());
    QVERIFY(!Frame->Grid_TB->isChecked());
    QVERIFY(Frame->Data_Memo->isVisible());
    for (QToolButton* button : {Frame->Grid_TB, Frame->Dec_TB, Frame->Hex_TB, Frame->Ascii_TB})
        QVERIFY(!button->isEnabled());
}

// On the value page Clear empties the input alone. The last result and the data memo stay, as does
// the result when Decode is clicked on the empty input.
void Asn1FrameTest::clearOnTheValuePageKeepsTheOutput() {
    TypeInto(Frame->Data_Memo, QStringLiteral("3000"));
    ChooseValuePage();
    TypeInto(Frame->TabSheet2->Input_Edit, QStringLiteral("FF"));
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QCOMPARE(Frame->TabSheet2->Output_Memo->Text(), QStringLiteral("true"));
    QTest::mouseClick(Frame->Clear_TB, Qt::LeftButton);
    QCOMPARE(Frame->TabSheet2->Input_Edit->Text(), QString());
    QCOMPARE(Frame->TabSheet2->Output_Memo->Text(), QStringLiteral("true"));
    QCOMPARE(Frame->DataText(), QStringLiteral("3000"));
    // An empty input converts nothing.
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QCOMPARE(Frame->TabSheet2->Output_Memo->Text(), QStringLiteral("true"));
}

// The value page disables the six tools that work on the data memo's view, while Paste, Clear and
// the four commands on the right stay usable on both pages.
void Asn1FrameTest::pageChangeEnablesTheTools() {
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
    // The frame is still in text mode, so the tools for the grid stay off although the page is
    // back.
    QVERIFY(!Frame->Dec_TB->isEnabled());
    QTest::mouseClick(Frame->Grid_TB, Qt::LeftButton);
    QCOMPARE(Frame->HexGrid_Frame->HexData, std::string());
    QCOMPARE(Frame->HexGrid_Frame->Logic().RowCount(), 1);

    // This time the data page is left in grid mode. Returning must keep that mode, and so the Dec,
    // Hex and ASCII buttons are enabled too.
    ChooseValuePage();
    Frame->ASN1_PageControl->setCurrentIndex(0);
    for (QToolButton* button : dataTools)
        QVERIFY(button->isEnabled());
}

// The dialog's answer decides: after a false answer no configuration file may appear, after a true
// one the current settings are written. The unusual value 1234 shows that the file holds the
// setting in force and not a default.
void Asn1FrameTest::settingsWritesTheConfiguration() {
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

void Asn1FrameTest::settingsFailureIsReported() {
    // The parent folder is missing, so the configuration file cannot be created.
    ConfigFilePath = Temp->path() + QStringLiteral("/missing/qelvan.ini");
    QTest::mouseClick(Frame->Setting_TB, Qt::LeftButton);
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
    const QStringList lines = Messages->Entries[0].Text.split('\n');
    // The message has three lines: the heading, the path in the platform's own notation and one
    // more, which is not compared here.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Ini-File could not be written !"));
    QCOMPARE(lines[1], QDir::toNativeSeparators(ConfigFilePath));
}

void Asn1FrameTest::helpAboutExitReachTheMainWindow() {
    // Started from the value page, since these commands must work there as well.
    ChooseValuePage();
    QTest::mouseClick(Frame->Help_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->About_TB, Qt::LeftButton);
    QTest::mouseClick(Frame->Exit_TB, Qt::LeftButton);
    QCOMPARE(Commands->Calls, (QStringList{QStringLiteral("Help"), QStringLiteral("About"),
                                           QStringLiteral("Exit")}));
    // The sender handed over is the input frame itself and not the button that was clicked.
    QCOMPARE(Commands->AboutSender, Frame);
}

void Asn1FrameTest::valuePage_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    // The first octet decides a Boolean: zero is false and any other value shown here is true, so
    // 01 and FF give the same result.
    QTest::newRow("Boolean 00") << "Bool_RB"
                                << "00"
                                << "false";
    QTest::newRow("Boolean 01") << "Bool_RB"
                                << "01"
                                << "true";
    QTest::newRow("Boolean FF") << "Bool_RB"
                                << "FF"
                                << "true";
    // The second octet is ignored, so FF after 00 does not make the value true.
    QTest::newRow("Boolean 00 FF") << "Bool_RB"
                                   << "00 FF"
                                   << "false";
    QTest::newRow("Boolean one digit") << "Bool_RB"
                                       << "0"
                                       << "false";
    QTest::newRow("Boolean no digit") << "Bool_RB"
                                      << "xy"
                                      << "Error";
    // Digits are joined across the blank to 80. Up to two octets the rows read the number as
    // unsigned, so 80 gives 128 and FFFF gives 65535.
    QTest::newRow("Integer 8 0") << "Int_RB"
                                 << "8 0"
                                 << "128";
    QTest::newRow("Integer 7F") << "Int_RB"
                                << "7F"
                                << "127";
    QTest::newRow("Integer FFFF") << "Int_RB"
                                  << "FFFF"
                                  << "65535";
    // Four octets are read as a signed 32-bit number, so FFFFFFFF is -1 and 80000000 is the
    // smallest value, -2147483648.
    QTest::newRow("Integer FFFFFFFF") << "Int_RB"
                                      << "FFFFFFFF"
                                      << "-1";
    QTest::newRow("Integer 80000000") << "Int_RB"
                                      << "80 00 00 00"
                                      << "-2147483648";
    QTest::newRow("Integer no digit") << "Int_RB"
                                      << "-"
                                      << "Error";
    // The first octet says that three bits at the end are unused. A8 is 10101000; without its last
    // three bits 10101 remains, shown as hex 15 and as bits in groups of four.
    QTest::newRow("BitString 03 A8") << "Bit_RB"
                                     << "03 A8"
                                     << "15 [1010.1]";
    // The three unused bits of FF are ones instead of zeros, which is reported as an error.
    QTest::newRow("BitString 03 FF") << "Bit_RB"
                                     << "03 FF"
                                     << "Error";
    // 2A is 42, that is 1 times 40 plus 2. 86 48 gives 6 * 128 + 72 = 840, and 86 F7 0D gives 6 *
    // 16384 + 119 * 128 + 13 = 113549. A blank follows each number, the last one included.
    QTest::newRow("ObjectID") << "Obj_RB"
                              << "2A 86 48 86 F7 0D"
                              << "1 2 840 113549 ";
    // The NUL is left out and the line feed is shown as an underscore.
    QTest::newRow("Char. Set") << "String_RB"
                               << "48 00 69 0A"
                               << "Hi_";
    // The octets are the characters 990102030405Z; the year keeps its two digits, while the
    // general time below has four.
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
    // 5000 digits are 2500 octets, far beyond any built-in integer type; with all bits set the
    // value is still -1.
    QTest::newRow("Integer 5000 digits of F")
        << "Int_RB" << QString(5000, QLatin1Char('F')) << "-1";
    // The leading zero octet keeps the sign bit clear. Without it the remaining eight octets would
    // be negative in this reading.
    QTest::newRow("Integer 2^63") << "Int_RB"
                                  << "00 80 00 00 00 00 00 00 00"
                                  << "9223372036854775808";
}

void Asn1FrameTest::valuePage() {
    QFETCH(QString, type);
    QFETCH(QString, input);
    QFETCH(QString, output);
    ChooseValuePage();
    auto* button = Frame->TabSheet2->findChild<QRadioButton*>(type);
    QVERIFY(button);
    // Clicks near the left edge, where the indicator is. A radio button reacts on its indicator
    // and caption, so the middle of a wide button with a short caption could miss.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    QVERIFY(button->isChecked());
    TypeInto(Frame->TabSheet2->Input_Edit, input);
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QCOMPARE(Frame->TabSheet2->Output_Memo->Text(), output);
    QCOMPARE(Frame->TabSheet2->Input_Edit->Text(), input);
    // A conversion on the value page stays on the page: it writes no result file and asks nothing
    // of the main window.
    QVERIFY(Commands->Calls.isEmpty());
    QVERIFY(ResultFiles().isEmpty());
}

// ValueType is the position of the chosen button, counted from 0 for Boolean to 6 for Gen. Time,
// so the order of the two lists matters. The input 80 gives true as a Boolean but 128 as an
// Integer, so a conversion started by the choice alone would show in the result.
void Asn1FrameTest::valueTypeChoiceConvertsNothing() {
    ChooseValuePage();
    TValuePage* page = Frame->TabSheet2;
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

void Asn1FrameTest::valueInputDoubleClickSelectsAll() {
    ChooseValuePage();
    TDataMemo* input = Frame->TabSheet2->Input_Edit;
    TypeInto(input, QStringLiteral("01 02 03"));
    // The event goes to the viewport, which receives the mouse in a scrolling text widget. A plain
    // text widget would select one word on a double click; here all three octets with their blanks
    // must be selected.
    QTest::mouseDClick(input->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(input->SelectedText(), QStringLiteral("01 02 03"));
    QVERIFY(Frame->TabSheet2->Output_Memo->IsReadOnly());
}

// Both panels follow the frame's inner width less 25 pixels, checked at two widths. The remaining
// positions do not depend on the width and are read once after the loop.
void Asn1FrameTest::valuePanelsFollowTheFrameWidth() {
    for (int width : {700, 600}) {
        Main->resize(width, 500);
        QCoreApplication::processEvents();
        const int expected = Frame->contentsRect().width() - 25;
        QCOMPARE(Frame->TabSheet2->Input_Panel->width(), expected);
        QCOMPARE(Frame->TabSheet2->Output_Panel->width(), expected);
    }
    // The width is taken from the panel itself, as the loop has checked it already; only position
    // and height are fixed. The panel ends at 56 + 80 = 136, above the result label at 142.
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

QTEST_MAIN(Asn1FrameTest)
#include "fr_asn1_test.moc"
