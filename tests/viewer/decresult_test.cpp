// The result viewer window driven as a user drives it: loading result files
// that the engine made, clicking rows and octets, the stop line, the status
// bar, how the window answers its parts (top bar, find bar, panes, row
// menu), failures and a very deep document. The parts have tests of their own.
#include "decresult.h"

#include "Asn1Ber.h"
#include "ElementPanes.h"
#include "ResultFindBar.h"
#include "ResultModel.h"
#include "ResultPanes.h"
#include "ResultRowMenu.h"
#include "ResultStatusBar.h"
#include "ResultTopBar.h"
#include "ResultTreeView.h"
#include "ViewerTestDocs.h"
#include "appconfig.h"
#include "appstate.h"
#include "desktoplinks.h"
#include "fr_HexGrid.h"
#include "frm_text.h"
#include "helpcontext.h"
#include "messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// One grid message as sent. For hgPosition, LParam is the start octet and High tells whether the
// cursor moves; for hgHighlight, High holds the flags and LParam packs two numbers, which
// LastHighlight takes apart.
struct TGridMessage {
    uint32_t SubCode;
    uint32_t High;
    int64_t LParam;
    friend bool operator==(const TGridMessage&, const TGridMessage&) = default;
};

// Watches what the window sends to its grid.
class TGridRecorder : public QObject {
public:
    // Holds hgPosition and hgHighlight messages in the order they arrived, which LastHighlight
    // relies on. Tests clear it before an action, so that what they read afterwards comes from
    // that action and not from the load.
    QList<TGridMessage> Messages;

    // The last hgPosition and hgHighlight pair, as start, move, flags, second and total.
    QList<int64_t> LastHighlight() const {
        // Searches from the newest message back and accepts an hgHighlight only directly after an
        // hgPosition; it stops at index 1 because it reads i - 1. LParam comes in two widths: with
        // anything above bit 31, the upper 32 bits are the second number and the lower 32 the
        // total; otherwise the two 16-bit halves are. So 0x00010005 reads as 1 and 5, while a
        // total of 65,539 does not fit in 16 bits and needs the wide form.
        for (qsizetype i = Messages.size() - 1; i > 0; --i)
            if (Messages[i].SubCode == hgHighlight && Messages[i - 1].SubCode == hgPosition)
                return {Messages[i - 1].LParam, Messages[i - 1].High, Messages[i].High,
                        Messages[i].LParam >> 32 ? Messages[i].LParam >> 32
                                                 : (Messages[i].LParam >> 16) & 0xFFFF,
                        Messages[i].LParam >> 32 ? Messages[i].LParam & 0xFFFFFFFF
                                                 : Messages[i].LParam & 0xFFFF};
        // Without a recorded pair the list is empty, so a comparison with a full five-number list
        // fails instead of reading stale values.
        return {};
    }

protected:
    // Installed on the grid frame, so it sees each message before the frame does. The fields are
    // copied out because the event does not outlive its delivery, and the cast is valid only after
    // the type check.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == static_cast<QEvent::Type>(HexGridMsg)) {
            const auto& message = *static_cast<THexGridEvent*>(event);
            if (message.SubCode() == hgPosition || message.SubCode() == hgHighlight)
                Messages.append({message.SubCode(), message.HighWord(), message.LParam});
        }
        // False passes the message on to the grid. Returning true would swallow it, and the tests
        // that look at the grid's own state after a highlight would find nothing changed.
        return false;
    }
};

// The host the windows under test report to. It only notes the calls, so a test can check that a
// close was reported once and with the right window index.
class TRecordingHost : public TViewerHost {
public:
    void ResultWindowClosed(int32_t index) override { Closed.append(index); }
    void AboutCommand(QWidget* sender) override { AboutSenders.append(sender); }
    QList<int32_t> Closed;
    QList<QWidget*> AboutSenders;
};

// Takes help requests for as long as the object lives: the constructor registers it as the help
// seam and the destructor sets the seam back to none. It does not restore an earlier seam, so use
// one instance at a time, as a local in the test.
class TRecordedHelp : public THelpSeam {
public:
    TRecordedHelp() { SetHelpSeam(this); }
    ~TRecordedHelp() override { SetHelpSeam(nullptr); }
    void ShowHelp(int context, QWidget*) override { Contexts.append(context); }
    QList<int> Contexts;
};

} // namespace

// Each test builds a result file with the real decoder, opens a window on it through Open, acts
// with mouse and keys, and then compares the tree, the panes, the status bar and the grid. A slot
// named like a test with _data added supplies that test's rows; init and cleanup run around each
// of those rows, so no window or file is carried from one to the next.
class DecResultTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Keep this the first test that writes a file: it expects 1.XML in the window title, and the
    // file counter is not set back between tests.
    void loadSelectsTheFirstRowAndHighlightsIt();
    void treeClickOnIntegerRow();
    void upAndDownKeysSelectRows();
    void everyMoveOfTheCurrentRowIsShown_data();
    void everyMoveOfTheCurrentRowIsShown();
    void selectingARowClearsTheMarkedRange_data();
    void selectingARowClearsTheMarkedRange();
    void valueModeWithoutASelectedRow_data();
    void valueModeWithoutASelectedRow();
    void statusBarNamesTheTopLevelRowOfAnOctet_data();
    void statusBarNamesTheTopLevelRowOfAnOctet();
    void octetClicks_data();
    void octetClicks();
    void clickInTheGapAfterEndOfContents();
    void clickAfterTheLastElement();
    void elementOfMoreThan65535Octets();
    void selectedElementScrolledIntoTheGrid_data();
    void selectedElementScrolledIntoTheGrid();
    void incompleteLastElement_data();
    void octetClickInAnUnbuiltTopLevelRow();
    void largeElementInThePanes();
    void incompleteLastElement();
    void decodingStopLine();
    void noStopLineWhenEverythingIsAnalysed();
    void stopLineGivesTheReason_data();
    void stopLineGivesTheReason();
    void findBarSelectsTheHit();
    void findWaitsForTheTypingToPause();
    void statusBarTexts();
    void valueModeShowsTheFocusedRow();
    void rowMenuActsOnTheRowClicked();
    void settingsReachTheParts();
    void expandAndCollapseAll();
    void layoutOfTheParts();
    void topBarCommands();
    void webViewWithoutABrowser_data();
    void webViewWithoutABrowser();
    void textViewSharedByWindows();
    void busyStateDisablesTheWindow();
    void badFiles_data();
    void badFiles();
    void veryDeepDocument();

private:
    QString WriteResult(const QString& hex);
    QString WriteFile(const QByteArray& bytes);
    TDecoderResult_Form& Open(const QString& path, const QString& inputHex,
                              const TAppSettings& settings = TAppSettings());
    int RowNamed(const QString& name) const;
    QString FocusedName() const;
    void ClickOctet(int octet);
    void ClickRow(int row);
    void RowMenuCommand(int row, const QString& command);

    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TRecordedMessages> Messages;
    std::unique_ptr<TRecordingHost> Host;
    // The window under test, owned here and not by the host. Open replaces it, so a test that
    // opens a second window must go on through Window and not through the reference the first Open
    // returned.
    std::unique_ptr<TDecoderResult_Form> Window;
    // A plain member that outlives the windows; Open installs it on the grid of each new one.
    TGridRecorder Recorder;
    // Counts through the whole run and is not reset by init.
    int FileCount = 0;
};

// Runs before each test and each data row. The recorder is not rebuilt like the other helpers, so
// its list has to be emptied by hand.
void DecResultTest::init() {
    Dir = std::make_unique<QTemporaryDir>();
    Messages = std::make_unique<TRecordedMessages>();
    Host = std::make_unique<TRecordingHost>();
    Recorder.Messages.clear();
}

// The window goes first: it was given a bare pointer to the host and shows a file in the temporary
// directory, so both must still exist while it is destroyed.
void DecResultTest::cleanup() {
    Window.reset();
    Host.reset();
    Messages.reset();
    Dir.reset();
}

// Writes the bytes unchanged under the next number, so several files of one test do not overwrite
// each other. The number is raised before use: the first file is 1.XML.
QString DecResultTest::WriteFile(const QByteArray& bytes) {
    const QString path = Dir->filePath(QStringLiteral("%1.XML").arg(++FileCount));
    QFile file(path);
    // A short write counts as a failure too. The run is aborted, since a test on a half-written
    // file would fail for a misleading reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Turns the octets, given as hex, into a result file by way of the real decoder, so the tests
// follow the document format the engine writes. Truncated input yields a document as well; the
// stop line tests depend on that.
QString DecResultTest::WriteResult(const QString& hex) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex.toStdString(), document)) qFatal("the engine made no document");
    return WriteFile(QByteArray::fromStdString(document));
}

// There is no load call: showing the window loads ResultPath. Everything the load uses is
// therefore set before show(). The input octets are passed apart from the result file, which lets
// a test give the grid more octets than the document describes.
TDecoderResult_Form& DecResultTest::Open(const QString& path, const QString& inputHex,
                                         const TAppSettings& settings) {
    // The new window is built before the assignment destroys the previous one; references to the
    // old window and its parts dangle from here on.
    Window = std::make_unique<TDecoderResult_Form>(Host.get());
    Window->CopySettings(settings);
    // EndBusy waits this many milliseconds, so zero keeps the tests quick.
    // busyStateDisablesTheWindow covers the wait itself.
    Window->BusySettleMs = 0;
    Window->ResultPath = path;
    // Counted from zero: the title shows this as (3), and the host gets 2 when the window closes.
    Window->ResultWindowIndex = 2;
    Window->InputHex = inputHex.toStdString();
    // Has to be in place before show(), or the highlight of the first row, sent during the load,
    // would go unrecorded.
    Window->HexGrid_Frame->installEventFilter(&Recorder);
    Window->show();
    // Only a warning, so on a platform that does not report exposure the test still runs and its
    // own checks decide.
    if (!QTest::qWaitForWindowExposed(Window.get())) qWarning("window not exposed");
    return *Window;
}

// Looks through the rows the model holds at the moment, so an element under a collapsed row is not
// found. Of several rows with the same name it returns the first, and -1 if there is none.
int DecResultTest::RowNamed(const QString& name) const {
    for (int row = 0; row < Window->Model->rowCount(); ++row)
        if (Window->Model->index(row, ColParameter).data().toString() == name) return row;
    return -1;
}

// Gives an empty string when no row is current, so comparing with a name fails cleanly instead of
// asking the model for row -1.
QString DecResultTest::FocusedName() const {
    const int row = Window->FocusedRow();
    return row < 0 ? QString() : Window->Model->index(row, ColParameter).data().toString();
}

// Row 0 and column 0 of the grid hold no octets, hence the + 1 on both. With 10 octets a row,
// octet 306 is column 306 % 10 + 1 = 7 in row 306 / 10 + 1 = 31. The function does not scroll; a
// test that needs the cell in view calls ScrollToByte first.
void DecResultTest::ClickOctet(int octet) {
    THexGrid_Frame& grid = *Window->HexGrid_Frame;
    const int perRow = grid.BytesPerRow;
    const QPoint point = grid.HexGrid->CellRect(octet % perRow + 1, octet / perRow + 1).center();
    QTest::mouseClick(grid.HexGrid->viewport(), Qt::LeftButton, {}, point);
}

// Opens the row menu over a row as a right click does and picks a command.
void DecResultTest::RowMenuCommand(int row, const QString& command) {
    const QModelIndex index = Window->Model->index(row, ColParameter);
    // The position of the click is taken from the row's rectangle, which lies inside the viewport
    // only once the row is scrolled into view.
    Window->VST->scrollTo(index);
    const QPoint point = Window->VST->visualRect(index).center();
    // A simulated right button press alone does not produce a context menu event, so the event is
    // built by hand. It carries the point twice: relative to the viewport to find the row, and in
    // screen coordinates to place the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                            Window->VST->viewport()->mapToGlobal(point));
    QApplication::sendEvent(Window->VST->viewport(), &event);
    QVERIFY(Window->RowMenu->isVisible());
    // The menu's commands work on the focused row, so the right click must have moved the focus
    // before one is chosen.
    QCOMPARE(Window->FocusedRow(), row);
    // Stays null when no action bears the text; the check below then fails with the name of the
    // missing command.
    QAction* chosen = nullptr;
    for (QAction* action : Window->RowMenu->actions())
        if (action->text() == command) chosen = action;
    QVERIFY2(chosen, qPrintable(command));
    // trigger() runs the command without a click on the menu, so the menu stays open and has to be
    // hidden here, before the next call opens it again.
    chosen->trigger();
    Window->RowMenu->hide();
}

// Clicks to the right of the row's indentation: a row at depth 2 is hit three indents and 24
// pixels from its left edge. A click further left could meet the expand box and open or close the
// row instead of selecting it. Rows far down must be scrolled into view by the caller.
void DecResultTest::ClickRow(int row) {
    const QModelIndex index = Window->Model->index(row, ColParameter);
    const QRect rect = Window->VST->visualRect(index);
    const int depth = index.data(ResultDepthRole).toInt();
    const QPoint point(rect.left() + (depth + 1) * ResultTreeGeometry::Indent + 24,
                       rect.center().y());
    QTest::mouseClick(Window->VST->viewport(), Qt::LeftButton, {}, point);
}

// Checks the state right after a load, before any input. The five octets are a SEQUENCE at octet 0
// holding one INTEGER at octet 2, hence two rows.
void DecResultTest::loadSelectsTheFirstRowAndHighlightsIt() {
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105");
    QVERIFY(window.LoadSucceeded);
    QVERIFY(window.DocumentLoaded);
    QVERIFY(Messages->Entries.isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("ASN.1 Decoder Result (3) - 1.XML"));
    QCOMPARE(window.Model->rowCount(), 2);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_CONSTRUCTED_SEQUENCE"));
    QCOMPARE(window.VST->selectionModel()->selectedRows().size(), 1);
    // The SEQUENCE: start 0 with the cursor moved, identifier length 1 with the
    // child-rows flag, one length octet, five octets in all.
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{0, 1, 0x8001, 1, 5}));
    QCOMPARE(window.HexGrid_Frame->Logic().HighlightStart, 0);
    QCOMPARE(window.HexGrid_Frame->Logic().LastTotalLen, 5);
    // A constructed element has no value of its own; in hex mode the pane then holds a single
    // blank, in text mode nothing.
    QCOMPARE(window.Text_Panel->Value_Memo->toPlainText(), QStringLiteral(" "));
    // Top-level elements are numbered from 1, unlike rows and octets.
    QCOMPARE(window.SelectedNo, 1u);
    const TResultTopBar& bar = *window.Top_Panel;
    QVERIFY(bar.XML_TB->isEnabled());
    QVERIFY(bar.Web_TB->isEnabled());
    QVERIFY(bar.Expand_TB->isEnabled());
    QVERIFY(bar.Collapse_TB->isEnabled());
    // The tree takes the focus after the load, so arrow keys work without a click first.
    QVERIFY(window.VST->hasFocus());
}

// The load has already highlighted the SEQUENCE, so the recorder is cleared before the click to
// leave only the click's messages.
void DecResultTest::treeClickOnIntegerRow() {
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105");
    const int integer = RowNamed(QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(integer, 1);
    Recorder.Messages.clear();
    ClickRow(integer);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    // Start 2, cursor moved, identifier length 1 without the child-rows flag, one length octet and
    // three octets in all: 02 01 05.
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{2, 1, 1, 1, 3}));
    QCOMPARE(window.HexGrid_Frame->Logic().HighlightStart, 2);
    QVERIFY(window.HexGrid_Frame->Logic().SegmentMode);
    QCOMPARE(window.Text_Panel->Value_Memo->toPlainText(), QStringLiteral("05"));
    const int32_t node = window.Model->NodeAt(integer);
    const std::string_view description =
        ResultElement::GetDescription(window.ResultTree.Row(node).Element);
    // Makes sure there is a description to show; otherwise the comparison below could pass with
    // two empty texts.
    QVERIFY(description.size() > 1);
    QCOMPARE(window.Text_Panel->AddInfo_Memo->toPlainText(),
             QString::fromStdString(AddInfoText(description)));
    QCOMPARE(window.Result_StatusBar->PanelText(1), QStringLiteral("0001 - [1/1] - (0)"));
}

// The arrow keys must send the same numbers as a click on the row would. The recorder needs no
// clearing before the Up key, as LastHighlight takes the newest pair.
void DecResultTest::upAndDownKeysSelectRows() {
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105");
    Recorder.Messages.clear();
    QTest::keyClick(window.VST, Qt::Key_Down);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{2, 1, 1, 1, 3}));
    QCOMPARE(window.Text_Panel->Value_Memo->toPlainText(), QStringLiteral("05"));
    QTest::keyClick(window.VST, Qt::Key_Up);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_CONSTRUCTED_SEQUENCE"));
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{0, 1, 0x8001, 1, 5}));
}

// The names double as instructions: the test branches on the first three and looks the others up
// in its key table.
void DecResultTest::everyMoveOfTheCurrentRowIsShown_data() {
    QTest::addColumn<QString>("move");
    for (const char* move : {"click", "expand box of an ancestor", "Collapse All", "Home", "End",
                             "PageUp", "PageDown", "Up", "Down"})
        QTest::newRow(move) << QString::fromLatin1(move);
}

// The certificate's key, a BIT STRING three levels down, is selected; then
// the current row moves another way. The panes, the grid and the status bar
// show the row that is current now.
void DecResultTest::everyMoveOfTheCurrentRowIsShown() {
    QFETCH(QString, move);
    const QString hex = CertificateHex();
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    const int bitString = RowNamed(QStringLiteral("UNIVERSAL_PRIMITIVE_BITSTRING"));
    // The row must lie well down the tree, so that Home, PageUp and the collapsing moves really
    // lead away from it.
    QVERIFY(bitString > 20);
    window.VST->scrollTo(window.Model->index(bitString, ColParameter));
    ClickRow(bitString);
    QCOMPARE(window.FocusedRow(), bitString);
    const QMap<QString, int> keys{{"Home", Qt::Key_Home},     {"End", Qt::Key_End},
                                  {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
                                  {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down}};
    if (move == QLatin1String("click")) {
        ClickRow(bitString - 1);
    } else if (move == QLatin1String("expand box of an ancestor")) {
        // The expand box of the first row can be clicked only when that row is on screen, and the
        // selected row lies far below it.
        window.VST->scrollToTop();
        const QRect first = window.VST->visualRect(window.Model->index(0, ColParameter));
        QTest::mouseClick(window.VST->viewport(), Qt::LeftButton, {},
                          TResultTreeDelegate::ButtonRect(first, 0).center());
        // The certificate is a single top-level element, so closing it leaves one row.
        QCOMPARE(window.Model->rowCount(), 1);
    } else if (move == QLatin1String("Collapse All")) {
        QTest::mouseClick(window.Top_Panel->Collapse_TB, Qt::LeftButton);
    } else {
        QTest::keyClick(window.VST, static_cast<Qt::Key>(keys.value(move)));
    }
    // The expected texts below are worked out from whichever row is current now. One set of checks
    // therefore serves every way of moving, without knowing where PageUp or PageDown lands.
    const int row = window.FocusedRow();
    QVERIFY(row >= 0);
    QVERIFY(row != bitString || window.Model->rowCount() == 1);
    const int32_t node = window.Model->NodeAt(row);
    const TResultNodeData& data = window.ResultTree.Row(node);
    QCOMPARE(window.Text_Panel->Value_Memo->toPlainText(),
             QString::fromStdString(
                 ValueForMode(ResultElement::GetValueText(data.Element), TValueMode::Hex)));
    // A row of BER inside a content says so above its description.
    const std::string note = window.ResultTree.EncapsulationNote(node);
    const std::string info = AddInfoText(ResultElement::GetDescription(data.Element));
    QCOMPARE(window.Text_Panel->AddInfo_Memo->toPlainText(),
             QString::fromStdString(note.empty() ? info : note + "\n" + info));
    QCOMPARE(window.HexGrid_Frame->Logic().HighlightStart, data.BytePos);
    // The grid marks at least one octet, so a total length of zero counts as 1 here.
    QCOMPARE(window.HexGrid_Frame->Logic().LastTotalLen,
             std::max(1, ResultElement::GetTotalLength(data.Element)));
    QCOMPARE(window.Result_StatusBar->PanelText(1),
             QString::fromStdString(SelectionCountsText(true, 1, 1, 1, data.ChildCount)));
}

void DecResultTest::selectingARowClearsTheMarkedRange_data() {
    QTest::addColumn<QString>("selection");
    QTest::newRow("tree click") << "click";
    QTest::newRow("Down key") << "Down";
    QTest::newRow("find hit") << "find";
}

// Octets 5 to 7 are marked with right clicks in the grid; then another row is
// selected. The mark goes, and Len and Copy both speak of the element.
void DecResultTest::selectingARowClearsTheMarkedRange() {
    QFETCH(QString, selection);
    const QString hex = QStringLiteral("300A020105020106020107");
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    THexGrid_Frame& grid = *window.HexGrid_Frame;
    // The first right click sets one end of the range, the second completes it. Octets 5 to 7 are
    // the whole second INTEGER, 02 01 06.
    for (const int octet : {5, 7}) {
        const QPoint point = grid.HexGrid->CellRect(octet % 10 + 1, octet / 10 + 1).center();
        QTest::mouseClick(grid.HexGrid->viewport(), Qt::RightButton, {}, point);
    }
    QVERIFY(grid.Logic().RangeComplete);
    // The mark and the element selected later are both three octets long, so the length alone
    // cannot tell them apart. The flags checked below and the copied octets do.
    QCOMPARE(grid.Logic().SelectedLength, 3);
    if (selection == QLatin1String("click")) {
        ClickRow(1);
    } else if (selection == QLatin1String("Down")) {
        // The clicks went to the grid, so the tree gets the focus back before it is sent a key.
        window.VST->setFocus();
        QTest::keyClick(window.VST, Qt::Key_Down);
    } else {
        window.FindBar->ShowFindBar();
        // The number in brackets appears in an INTEGER's description, which makes the INTEGER with
        // value 5 the only hit.
        QTest::keyClicks(window.FindBar->Find_Edit, QStringLiteral("(5)"));
        QTRY_COMPARE(window.FindBar->Find_Label->text(), QStringLiteral("1 of 1"));
    }
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QVERIFY(!grid.Logic().RangeComplete);
    QVERIFY(!grid.Logic().AnchorSet);
    QCOMPARE(grid.Logic().SelectedLength, 3);
    // Columns 6 and 9 are octets 5 and 8, both outside the selected element. Octet 5 was marked
    // and octet 8 was not, so equal fills show that the mark is gone.
    QCOMPARE(grid.Logic().CellLook(6, 1).Fill, grid.Logic().CellLook(9, 1).Fill); // no mark
    QTest::mouseClick(grid.Copy_TB, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("020105"));
}

// In the first row octet 5 starts the two octets that end the indefinite-length SEQUENCE. In the
// second row the grid holds two octets more than the document was made from, so octet 6 belongs to
// no element.
void DecResultTest::valueModeWithoutASelectedRow_data() {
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
void DecResultTest::valueModeWithoutASelectedRow() {
    QFETCH(QString, document);
    QFETCH(QString, pdu);
    QFETCH(int, octet);
    TDecoderResult_Form& window = Open(WriteResult(document), pdu);
    TElementPanes& panes = *window.Text_Panel;
    ClickOctet(octet);
    // No row is current, so the mode change cannot get its value from the focused row; the panes
    // have to remember the element they show.
    QCOMPARE(window.FocusedRow(), -1);
    QCOMPARE(panes.Value_Memo->toPlainText(), QStringLiteral("05"));
    QTest::mouseClick(panes.Ascii_TB, Qt::LeftButton);
    // ASCII mode shows the control octet 05 as the character 7F.
    QCOMPARE(panes.Value_Memo->toPlainText(), QString(QChar(0x7F)));
    QTest::mouseClick(panes.Hex_TB, Qt::LeftButton);
    QCOMPARE(panes.Value_Memo->toPlainText(), QStringLiteral("05"));
}

// The later octets are the same place in each copy: 480, 486 + 480 = 966 and 972 + 480 = 1452.
void DecResultTest::statusBarNamesTheTopLevelRowOfAnOctet_data() {
    QTest::addColumn<int>("octet");
    QTest::addColumn<QString>("counts");
    // Three certificates of 486 octets each, one after the other.
    QTest::newRow("inside the first") << 100 << "0001 - [3/3] - (0)";
    QTest::newRow("last element of the first") << 480 << "0001 - [3/3] - (0)";
    QTest::newRow("last element of the second") << 966 << "0002 - [3/3] - (0)";
    QTest::newRow("last element of the third") << 1452 << "0003 - [3/3] - (0)";
}

void DecResultTest::statusBarNamesTheTopLevelRowOfAnOctet() {
    QFETCH(int, octet);
    QFETCH(QString, counts);
    const QString hex = CertificateHex().repeated(3);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    // The later octets lie far below the rows the grid shows at first.
    window.HexGrid_Frame->ScrollToByte(octet);
    ClickOctet(octet);
    QVERIFY(window.FocusedRow() >= 0);
    // A nested row carries the number of the top-level element it belongs to. The expected number
    // is taken from the first four characters of the text, so "0002" stands for 2.
    QCOMPARE(window.ResultTree.Row(window.Model->NodeAt(window.FocusedRow())).No,
             static_cast<uint32_t>(counts.left(4).toInt()));
    QCOMPARE(window.Result_StatusBar->PanelText(1), counts);
}

// The second number of each highlight is 0 here, where a click in the tree gives 1: the cursor
// already stands on the octet clicked and is not moved to the element's start.
void DecResultTest::octetClicks_data() {
    QTest::addColumn<int>("octet");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int64_t>>("highlight");
    const QString sequence = QStringLiteral("UNIVERSAL_CONSTRUCTED_SEQUENCE");
    const QString integer = QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER");
    QTest::newRow("identifier of the SEQUENCE")
        << 0 << sequence << QList<int64_t>{0, 0, 0x8001, 1, 5};
    // Identifier and length octets belong to the element they introduce, so octet 1 selects the
    // SEQUENCE although the INTEGER starts right after it.
    QTest::newRow("length of the SEQUENCE") << 1 << sequence << QList<int64_t>{0, 0, 0x8001, 1, 5};
    QTest::newRow("identifier of the INTEGER") << 2 << integer << QList<int64_t>{2, 0, 1, 1, 3};
    QTest::newRow("content of the INTEGER") << 4 << integer << QList<int64_t>{2, 0, 1, 1, 3};
}

void DecResultTest::octetClicks() {
    QFETCH(int, octet);
    QFETCH(QString, name);
    QFETCH(QList<int64_t>, highlight);
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105");
    // Start from the other row, so that the click has to move the selection.
    ClickRow(octet < 2 ? 1 : 0);
    Recorder.Messages.clear();
    ClickOctet(octet);
    QCOMPARE(FocusedName(), name);
    QCOMPARE(window.VST->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(Recorder.LastHighlight(), highlight);
    QCOMPARE(window.HexGrid_Frame->Logic().HighlightStart, highlight[0]);
    QCOMPARE(window.SelectedNo, 1u);
}

// Octets 5 and 6 end the indefinite-length SEQUENCE, and the next INTEGER starts at 7. No row
// stands for those two octets, so a click there has to clear the selection.
void DecResultTest::clickInTheGapAfterEndOfContents() {
    const QString hex = QStringLiteral("30800201050000020106");
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    Recorder.Messages.clear();
    ClickOctet(5);
    QCOMPARE(window.FocusedRow(), -1);
    QVERIFY(window.VST->selectionModel()->selectedRows().isEmpty());
    // The gap is highlighted as a block of two octets from 5 on, with flag 0x2000 in place of an
    // identifier length and no length octets.
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{5, 0, 0x2000, 0, 2}));
    QCOMPARE(window.HexGrid_Frame->Logic().HighlightStart, 5);
    QCOMPARE(window.HexGrid_Frame->Logic().LastTotalLen, 2);
    QVERIFY(!window.HexGrid_Frame->Logic().SegmentMode);
    // The next click into an element selects it again.
    ClickOctet(8);
    // Octet 8 is the length octet of the INTEGER at 7, so the highlight goes back to the element's
    // start.
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{7, 0, 1, 1, 3}));
}

// The document covers octets 0 to 4 while the grid also holds 5 and 6.
void DecResultTest::clickAfterTheLastElement() {
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105AABB");
    Recorder.Messages.clear();
    ClickOctet(6);
    QCOMPARE(window.FocusedRow(), -1);
    QVERIFY(window.VST->selectionModel()->selectedRows().isEmpty());
    // Behind the last element the highlight is the clicked octet alone, with flag 0x4000 where a
    // gap has 0x2000.
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{6, 0, 0x4000, 0, 1}));
    QCOMPARE(window.HexGrid_Frame->Logic().LastTotalLen, 1);
}

void DecResultTest::elementOfMoreThan65535Octets() {
    // An OCTET STRING of 65,535 content octets, 65,539 octets in all.
    const QString hex = QStringLiteral("0482FFFF") + Repeat("41", 65535);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    // One identifier octet, three length octets and 65,535 content octets make 65,539. That is
    // more than 16 bits hold, so this also covers the wide form of the highlight message.
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{0, 1, 1, 3, 65539}));
    QCOMPARE(window.HexGrid_Frame->Logic().LastTotalLen, 65539);
    Recorder.Messages.clear();
    ClickOctet(2);
    // A click on an octet has to carry the large total as well; only the cursor flag differs from
    // the selection at load.
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{0, 0, 1, 3, 65539}));
}

void DecResultTest::selectedElementScrolledIntoTheGrid_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("hexMode");
    QTest::addColumn<bool>("fits");
    // The grid shows six or seven rows. The second extension: 33 octets from
    // octet 351 on; all the extensions: 85 octets from octet 316 on.
    QTest::newRow("fits, 16 octets a row") << 351 << true << true;
    QTest::newRow("fits, 10 octets a row") << 351 << false << true;
    QTest::newRow("longer than the grid, 16 octets a row") << 316 << true << false;
    QTest::newRow("longer than the grid, 10 octets a row") << 316 << false << false;
}

// From a grid scrolled to the top, the element selected low in the
// certificate shows whole with its last octet on the bottom line, or, when it
// is longer than the grid, from its first row on the top line.
void DecResultTest::selectedElementScrolledIntoTheGrid() {
    QFETCH(int, position);
    QFETCH(bool, hexMode);
    QFETCH(bool, fits);
    const QString hex = CertificateHex();
    TAppSettings settings;
    settings.HexMode = hexMode;
    TDecoderResult_Form& window = Open(WriteResult(hex), hex, settings);
    THexGridView& view = *window.HexGrid_Frame->HexGrid;
    // The load may have left the grid anywhere; the test is about scrolling down from the top.
    view.verticalScrollBar()->setValue(0);
    // Finds the row by its start octet, which no two elements share. The row count is tested
    // first, so NodeAt is not asked for a row past the end.
    int row = 0;
    while (row < window.Model->rowCount() &&
           window.ResultTree.Row(window.Model->NodeAt(row)).BytePos != position)
        ++row;
    QVERIFY(row < window.Model->rowCount());
    const TResultNodeData& data = window.ResultTree.Row(window.Model->NodeAt(row));
    const int perRow = window.HexGrid_Frame->BytesPerRow;
    // For the 33 octets from 351 on with 16 a row, the first row is 351 / 16 + 1 = 22 and the last
    // is 383 / 16 + 1 = 24. The 85 octets from 316 on take rows 20 to 26, or rows 32 to 41 with 10
    // a row.
    const int firstRow = position / perRow + 1;
    const int lastRow = (position + ResultElement::GetTotalLength(data.Element) - 1) / perRow + 1;
    QVERIFY(lastRow - firstRow >= 2);
    // A row counts as shown only when it is whole: one cut off by the lower edge of the viewport
    // does not.
    const auto shown = [&view](int gridRow) {
        return gridRow >= view.TopRow() &&
               view.CellRect(1, gridRow).bottom() < view.viewport()->height();
    };
    // The element must start out of sight, or the test would pass without any scrolling.
    QVERIFY(!shown(firstRow));

    window.VST->scrollTo(window.Model->index(row, ColParameter));
    ClickRow(row);
    QCOMPARE(window.FocusedRow(), row);
    if (fits) {
        QVERIFY(shown(firstRow));
        QVERIFY(shown(lastRow));
        // The row after the element must not show: the grid scrolls just far enough to bring the
        // last octet onto the bottom line.
        QVERIFY(!shown(lastRow + 1));
    } else {
        QCOMPARE(view.TopRow(), firstRow);
        QVERIFY(!shown(lastRow));
    }
}

// The highlight's last two numbers are the length octets and the total that really exist. In the
// second row the INTEGER at octet 5 has one identifier octet, five length octets (84 and the four
// after it) and three content octets: 9 in all, whatever the length field claims.
void DecResultTest::incompleteLastElement_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("octet");
    QTest::addColumn<QList<int64_t>>("highlight");
    // An INTEGER, then the identifier of another one and nothing more.
    QTest::newRow("cut after the identifier") << "02010502" << 3 << QList<int64_t>{3, 1, 1, 0, 1};
    // The second INTEGER's four-octet length reaches far past the three octets left, which
    // are its content as far as it goes.
    QTest::newRow("length past the end")
        << "300C0201050284FFFFFFFF000102" << 12 << QList<int64_t>{5, 1, 1, 5, 9};
}

// An element cut by the end of the input is measured by the octets that
// exist: its Len, its colours and an octet click inside it.
void DecResultTest::incompleteLastElement() {
    QFETCH(QString, hex);
    QFETCH(int, octet);
    QFETCH(QList<int64_t>, highlight);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    const int last = window.Model->rowCount() - 1;
    ClickRow(last);
    QCOMPARE(window.FocusedRow(), last);
    QCOMPARE(Recorder.LastHighlight(), highlight);
    const THexGridLogic& grid = window.HexGrid_Frame->Logic();
    QCOMPARE(grid.LastTotalLen, highlight[4]);
    const int octets = static_cast<int>(hex.size() / 2);
    // Goes over the empty cells up to the end of the second grid row. A highlight that trusted the
    // claimed length would colour them.
    for (int empty = octets; empty < 20; ++empty)
        QCOMPARE(grid.CellLook(empty % 10 + 1, empty / 10 + 1).Fill, HexGridColors::White);

    // Selects another row first, so the octet click has to bring the selection back to the cut
    // element.
    ClickRow(0);
    Recorder.Messages.clear();
    ClickOctet(octet);
    QCOMPARE(window.FocusedRow(), last);
    // Only start and total are compared, because the cursor flag of an octet click differs from
    // that of the row click the expected list describes.
    QCOMPARE(Recorder.LastHighlight().value(0), highlight[0]);
    QCOMPARE(Recorder.LastHighlight().value(4), highlight[4]);
}

// With more than 500 top-level rows their subtrees are built on demand; an
// octet click builds the one it needs and selects the innermost element.
void DecResultTest::octetClickInAnUnbuiltTopLevelRow() {
    const QString hex = Repeat("3003020105", 600);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    // Works out to octet 1504; the INTEGER itself starts at 1502, which the highlight below must
    // show.
    const int octet = 300 * 5 + 4; // the INTEGER's content in the 301st SEQUENCE
    window.HexGrid_Frame->ScrollToByte(octet);
    Recorder.Messages.clear();
    // Created after the load, so it holds only the changes the click brings about.
    QSignalSpy changed(window.Model, &QAbstractItemModel::dataChanged);
    ClickOctet(octet);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{1502, 0, 1, 1, 3}));
    QCOMPARE(window.Result_StatusBar->PanelText(1).left(4), QStringLiteral("0301"));
    // The top-level row built by the click shows its Len from then on.
    const int top = window.FocusedRow() - 1;
    QCOMPARE(window.Model->index(top, ColLen).data().toString(), QStringLiteral("3.0"));
    // The two arguments of dataChanged used here are the upper left and lower right corner of the
    // changed block. One signal for that row reaching as far as the Len column is enough; others
    // may come as well.
    bool topRefreshed = false;
    for (const QList<QVariant>& change : changed)
        topRefreshed |= change[0].value<QModelIndex>().row() == top &&
                        change[1].value<QModelIndex>().column() >= ColLen;
    QVERIFY(topRefreshed);

    // A top-level row whose subtree cannot be built is reported.
    QString document = QStringLiteral("<ASN1_BER_DECODER>\r\n");
    // Of the 600 top-level elements only the 301st has a child, and that child's pos is not a
    // number. With this many rows the load does not build subtrees, so it succeeds and the fault
    // appears only when the click asks for that one.
    for (int i = 0; i < 600; ++i)
        document +=
            i == 300
                ? QStringLiteral("<S pos=\"%1.0\">\r\n<I pos=\"x.0\">05</I>\r\n</S>\r\n").arg(i * 5)
                : QStringLiteral("<T pos=\"%1.0\">05</T>\r\n").arg(i * 5);
    document += QStringLiteral("</ASN1_BER_DECODER>\r\n");
    Open(WriteFile(document.toLatin1()), hex);
    QVERIFY(Window->LoadSucceeded);
    // Drops whatever the load reported, so the count below stands for the click alone.
    Messages->Entries.clear();
    Window->HexGrid_Frame->ScrollToByte(octet);
    ClickOctet(octet);
    QCOMPARE(Messages->Entries.size(), 1);
    QVERIFY(Messages->Entries[0].Text.contains(QStringLiteral("could not be loaded")));
}

// The panes show the start of a large element's texts; Copy copies them whole.
void DecResultTest::largeElementInThePanes() {
    // The length field 83 03 0D 40 must agree with this number: 0x030D40 is 200,000.
    const int octets = 200000;
    const QString hex = QStringLiteral("0483030D40") + Repeat("41", octets);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    ClickRow(0);
    const QString value = window.Text_Panel->Value_Memo->toPlainText();
    QCOMPARE(value.left(8), QStringLiteral("41414141"));
    // The whole value would be 400,000 hex digits. The pane must hold only its start and the note
    // on the rest, while Copy takes the full text from the element and not from the pane.
    QVERIFY(value.size() < 10000);
    QVERIFY2(value.contains(QStringLiteral("more octets (Copy copies all)")),
             qPrintable(value.right(80)));
    QTest::mouseClick(window.Text_Panel->CopyVal_TB, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), Repeat("41", octets));
    window.Text_Panel->Text_TBClick();
    QVERIFY(window.Text_Panel->Value_Memo->toPlainText().size() < 5000);
    QTest::mouseClick(window.Text_Panel->CopyVal_TB, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), Repeat("A", octets));

    // A BIT STRING's description lists its bits: long for 20,000 octets.
    const QString bits = QStringLiteral("03824E2100") + Repeat("AA", 20000);
    Open(WriteResult(bits), bits);
    ClickRow(0);
    const std::string info = AddInfoText(ResultElement::GetDescription(Window->FocusedElement()));
    // Makes sure the description is longer than the pane takes; a shorter one would be shown whole
    // and the note checked below would not appear.
    QVERIFY(info.size() > InfoPaneOctets);
    const QString shown = Window->Text_Panel->AddInfo_Memo->toPlainText();
    QVERIFY(shown.size() < 10000);
    QVERIFY(shown.contains(QStringLiteral("more characters (Copy copies all)")));
    QTest::mouseClick(Window->Text_Panel->CopyInfo_TB, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(info));
}

// A SEQUENCE of 100 INTEGERs whose last INTEGER, at octet 304, is cut off
// after its first content octet: the decoding stops at octet 306 of 307.
void DecResultTest::decodingStopLine() {
    // The SEQUENCE's length 0x012F is 303: 100 INTEGERs of three octets and the last three octets.
    // With its four header octets that makes 307. The last INTEGER claims five content octets but
    // has one.
    const QString hex = QStringLiteral("3082012F") + Repeat("020105", 100) + "020501";
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    QVERIFY(window.Stop_Line->isVisible());
    QCOMPARE(
        window.Stop_Line->text(),
        QStringLiteral("Decoding stopped at octet 306 of 307: length past the end of the input"));
    // Both edges are taken in window coordinates: the line lies above the tree.
    QVERIFY(window.Stop_Line->geometry().bottom() < window.VST->mapTo(&window, QPoint(0, 0)).y());
    const THexGrid_Frame& grid = *window.HexGrid_Frame;
    QCOMPARE(grid.Logic().TailStart, 306);
    QCOMPARE(grid.Logic().CellLook(7, 31).Fill, HexGridColors::Tail); // octet 306
    // The load marks the tail but does not scroll to it; only the click on the line does.
    QCOMPARE(grid.HexGrid->TopRow(), 1);

    QTest::mouseClick(window.Stop_Line, Qt::LeftButton);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    const int32_t node = window.Model->NodeAt(window.FocusedRow());
    // The line leads to the element being decoded when it stopped, at 304, not to octet 306 where
    // its tail starts.
    QCOMPARE(window.ResultTree.Row(node).BytePos, 304);
    QCOMPARE(Recorder.LastHighlight().value(0), 304);
    // The stopping octet, 306, must be in view after the click, not just the start of the element.
    const QRect cell = grid.HexGrid->CellRect(7, 31);
    QVERIFY(grid.HexGrid->viewport()->rect().contains(cell));

    // A row selected over the tail leaves the tail colour in place.
    window.VST->scrollToTop();
    ClickRow(0);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_CONSTRUCTED_SEQUENCE"));
    QCOMPARE(grid.Logic().CellLook(7, 31).Fill, HexGridColors::Tail);
    // Octet 305, the last INTEGER's length octet, comes before the tail and is coloured as content
    // of the selected SEQUENCE.
    QCOMPARE(grid.Logic().CellLook(6, 31).Fill, HexGridColors::GrayContent);
}

// In the first row the INTEGER at 3 claims five octets and has two, so its content starts at 5,
// where decoding stops. In the second, 89 announces nine length octets, at 5 to 13. Together they
// say no more than 1, but their count alone is refused, and decoding stops at the ninth.
void DecResultTest::stopLineGivesTheReason_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("text");
    QTest::newRow("length past the end")
        << "02010502050102"
        << "Decoding stopped at octet 5 of 7: length past the end of the input";
    QTest::newRow("length of nine octets")
        << "020105048900000000000000000141"
        << "Decoding stopped at octet 13 of 15: length of more than 8 octets";
}

void DecResultTest::stopLineGivesTheReason() {
    QFETCH(QString, hex);
    QFETCH(QString, text);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    QVERIFY(window.Stop_Line->isVisible());
    QCOMPARE(window.Stop_Line->text(), text);
}

void DecResultTest::noStopLineWhenEverythingIsAnalysed() {
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105");
    QVERIFY(!window.Stop_Line->isVisible());
    // -1 stands for no tail, as 0 would be a real octet.
    QCOMPARE(window.HexGrid_Frame->Logic().TailStart, -1);

    // A second window on a truncated PDU, then a complete one again.
    Open(WriteResult("3003020105020501"), "3003020105020501");
    QVERIFY(Window->Stop_Line->isVisible());
    QCOMPARE(Window->Stop_Line->text(),
             QStringLiteral("Decoding stopped at octet 7 of 8: length past the end of the input"));
    QTest::mouseClick(Window->Stop_Line, Qt::LeftButton);
    // The click selects the cut element at its start, not the octet named in the line.
    QCOMPARE(Window->ResultTree.Row(Window->Model->NodeAt(Window->FocusedRow())).BytePos, 5);
}

// A hit of the find bar inside a top-level row whose subtree is not built at
// load is made visible and selected as a click selects it, while the typing
// goes on in the bar.
void DecResultTest::findBarSelectsTheHit() {
    TAppSettings settings;
    // With this off the load builds no subtrees, even for a document this small, so the hit lies
    // in a part of the tree that does not exist yet.
    settings.IniTree = false;
    // The blanks part the three SEQUENCEs for the reader only. They start at octets 0, 5 and 14,
    // and their INTEGERs at 2, 7 and 16.
    const QString hex = QStringLiteral("3003020105 3007020106040241 42 3003020107").remove(' ');
    TDecoderResult_Form& window = Open(WriteResult(hex), hex, settings);
    TResultFindBar& bar = *window.FindBar;
    QVERIFY(!bar.isVisible());
    QVERIFY(!window.ResultTree.Row(1).ChildrenBuilt);

    QTest::keyClick(window.VST, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar.isVisible());
    QVERIFY(bar.Find_Edit->hasFocus());
    QTest::keyClicks(bar.Find_Edit, QStringLiteral("(6)"));
    // The search starts only after the typing has paused, so the label is waited for.
    QTRY_COMPARE(bar.Find_Label->text(), QStringLiteral("1 of 1"));
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(window.ResultTree.Row(window.Model->NodeAt(window.FocusedRow())).BytePos, 7);
    QCOMPARE(Recorder.LastHighlight().value(0), 7);
    QVERIFY(window.Text_Panel->AddInfo_Memo->toPlainText().contains(QStringLiteral("(6)")));
    QCOMPARE(window.Result_StatusBar->PanelText(1), QStringLiteral("0002 - [3/3] - (0)"));
    // Selecting the hit must not take the focus away from the edit, or the next letters typed
    // would go to the tree.
    QVERIFY(bar.Find_Edit->hasFocus());

    bar.Find_Edit->clear();
    QTest::keyClicks(bar.Find_Edit, QStringLiteral("integer"));
    // The lower-case text matches the upper-case names, so there are three hits. The new search
    // begins at the first one; F3 and then Return step to the second and the third.
    QTRY_COMPARE(window.ResultTree.Row(window.Model->NodeAt(window.FocusedRow())).BytePos, 2);
    QTest::keyClick(bar.Find_Edit, Qt::Key_F3);
    QTest::keyClick(bar.Find_Edit, Qt::Key_Return);
    QCOMPARE(window.ResultTree.Row(window.Model->NodeAt(window.FocusedRow())).BytePos, 16);
    // F3 in the tree steps on as well.
    window.VST->setFocus();
    QTest::keyClick(window.VST, Qt::Key_F3);
    // After the last hit the search starts over, so F3 goes from octet 16 back to octet 2.
    QCOMPARE(window.ResultTree.Row(window.Model->NodeAt(window.FocusedRow())).BytePos, 2);
    QCOMPARE(bar.Find_Label->text(), QStringLiteral("1 of 3"));
}

// Typing in the find bar leaves the selection alone until the typing pauses;
// Return goes on at once. A string is found by the text it shows.
void DecResultTest::findWaitsForTheTypingToPause() {
    // The SEQUENCE holds an INTEGER at 2, a string of six letters at 5 and another INTEGER at 13.
    const QString hex = QStringLiteral("300E020105 0C0657616C6B6572 020106").remove(' ');
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    TResultFindBar& bar = *window.FindBar;
    QTest::keyClick(window.VST, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(bar.Find_Edit, QStringLiteral("Walk"));
    // Read at once, without waiting: the letters are typed but the search has not run, so the
    // selection is still that of the load.
    QCOMPARE(window.FocusedRow(), 0);
    QTRY_COMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_RESERVED")); // tag 12
    QCOMPARE(bar.Find_Label->text(), QStringLiteral("1 of 1"));
    QCOMPARE(Recorder.LastHighlight().value(0), 5);
    QVERIFY(bar.Find_Edit->hasFocus());

    bar.Find_Edit->clear();
    QTest::keyClicks(bar.Find_Edit, QStringLiteral("integer"));
    // Sent before the pause is over. The Return runs the pending search itself and goes on to the
    // second INTEGER, which is why the label can be checked without a wait.
    QTest::keyClick(bar.Find_Edit, Qt::Key_Return);
    QCOMPARE(bar.Find_Label->text(), QStringLiteral("2 of 2"));
    QCOMPARE(window.ResultTree.Row(window.Model->NodeAt(window.FocusedRow())).BytePos, 13);
}

// The bar alternates between a caption and its value: panels 0, 2 and 4 are captions. The counts
// read as the number of the top-level element, the number of top-level elements in brackets, and
// the children of the selected row in parentheses.
void DecResultTest::statusBarTexts() {
    const QString path = WriteResult("3003020105");
    TDecoderResult_Form& window = Open(path, "3003020105");
    const TResultStatusBar& bar = *window.Result_StatusBar;
    QCOMPARE(bar.PanelText(0), QStringLiteral("Msg"));
    QCOMPARE(bar.PanelText(1), QStringLiteral("0001 - [1/1] - (1)"));
    QCOMPARE(bar.PanelText(2), QStringLiteral("Result"));
    // The size of the result file on disk, not that of the decoded input.
    QCOMPARE(bar.PanelText(3), QString::fromStdString(FileSizeText(QFileInfo(path).size())));
    QCOMPARE(bar.PanelText(4), QStringLiteral("Mark"));
    // Empty because no octets are marked in the grid.
    QCOMPARE(bar.PanelText(5), QString());
    QCOMPARE(bar.height(), 19);

    // Two top-level elements with three and no children.
    const QString two = QStringLiteral("3009020101020102020103") + QStringLiteral("0500");
    Open(WriteResult(two), two);
    QCOMPARE(Window->Result_StatusBar->PanelText(1), QStringLiteral("0001 - [2/2] - (3)"));
    ClickRow(RowNamed(QStringLiteral("UNIVERSAL_PRIMITIVE_NULL")));
    QCOMPARE(Window->Result_StatusBar->PanelText(1), QStringLiteral("0002 - [2/2] - (0)"));
}

// A change of the value mode shows the focused row's value again.
void DecResultTest::valueModeShowsTheFocusedRow() {
    const QString hex = QStringLiteral("30070405410A42E9FF");
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    TElementPanes& panes = *window.Text_Panel;
    ClickRow(1);
    QCOMPARE(panes.Value_Memo->toPlainText(), QStringLiteral("410A42E9FF"));
    QTest::mouseClick(panes.Text_TB, Qt::LeftButton);
    // 0A becomes a line break in text mode. E9 and FF are not valid UTF-8 here, so each turns into
    // a replacement character.
    QCOMPARE(panes.Value_Memo->toPlainText(), QString::fromUtf8("A\nB\xEF\xBF\xBD\xEF\xBF\xBD"));
    // Moves away and back, so that the value of row 1 is fetched anew and not just left standing.
    ClickRow(0);
    QCOMPARE(panes.Value_Memo->toPlainText(), QString());
    ClickRow(1);
    QTest::mouseClick(panes.Ascii_TB, Qt::LeftButton);
    // ASCII mode shows 0A as 7F and takes E9 and FF as Latin-1 letters. The literal is split
    // because the B would otherwise be read as a further hex digit of the escape before it.
    QCOMPARE(panes.Value_Memo->toPlainText(), QString::fromUtf8("A\x7F"
                                                                "B\xC3\xA9\xC3\xBF"));
}

// A right click on a row selects it as a click does and opens the row menu
// over it; the menu copies that element, its value as the pane shows it and
// its description.
void DecResultTest::rowMenuActsOnTheRowClicked() {
    // The rows are the outer SEQUENCE at 0, the inner one at 2, its INTEGER at 4, the second
    // INTEGER at 9 and a NULL at 14, outside the outer SEQUENCE.
    const QString hex = QStringLiteral("30803080020105000002010600000500");
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_CONSTRUCTED_SEQUENCE"));
    RowMenuCommand(1, QStringLiteral("Copy Element as Hex"));
    // An element of indefinite length is copied together with the two octets that end it: seven
    // octets from octet 2 on.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("30800201050000"));
    QCOMPARE(Recorder.LastHighlight().value(0), 2);
    RowMenuCommand(3, QStringLiteral("Copy Element as Base64"));
    QCOMPARE(QApplication::clipboard()->text(),
             QString::fromLatin1(QByteArray::fromHex("020106").toBase64()));
    // Copy Value follows the mode of the pane, so 05 is copied as the character 7F and not as two
    // hex digits.
    QTest::mouseClick(window.Text_Panel->Ascii_TB, Qt::LeftButton);
    RowMenuCommand(2, QStringLiteral("Copy Value"));
    QCOMPARE(QApplication::clipboard()->text(), window.Text_Panel->Value_Memo->toPlainText());
    QCOMPARE(QApplication::clipboard()->text(), QString(QChar(0x7F)));
    RowMenuCommand(3, QStringLiteral("Copy Description"));
    QCOMPARE(QApplication::clipboard()->text(), window.Text_Panel->AddInfo_Memo->toPlainText());
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("(6)")));
}

// The window's settings reach its parts: the columns go to the tree view,
// the row width and the ASCII column to the grid; the copies change, the
// settings they came from do not.
void DecResultTest::settingsReachTheParts() {
    TAppSettings settings;
    settings.Description = false;
    settings.Pos = false;
    settings.HexMode = true;
    settings.ShowAscii = false;
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105", settings);
    QHeaderView* header = window.VST->header();
    QVERIFY(header->isSectionHidden(ColDescription));
    QVERIFY(header->isSectionHidden(ColPos));
    // Left at its default, this column shows that only the columns switched off are hidden.
    QVERIFY(!header->isSectionHidden(ColLen));
    QVERIFY(!window.VST->pmiDescription->isChecked());
    QCOMPARE(window.HexGrid_Frame->BytesPerRow, 16);
    QVERIFY(!window.HexGrid_Frame->ShowAscii);
    window.VST->pmiDescription->trigger();
    QVERIFY(!header->isSectionHidden(ColDescription));
    QVERIFY(AppSettings.Description);
}

void DecResultTest::expandAndCollapseAll() {
    // SEQUENCE { SEQUENCE { INTEGER 5, SEQUENCE { NULL } } }
    const QString nested = QStringLiteral("3009300702010530020500");
    TDecoderResult_Form& window = Open(WriteResult(nested), nested);
    const int all = window.Model->rowCount();
    QCOMPARE(all, 5);
    // Selects the innermost row, which Collapse All then removes from the model; the current row
    // has to move to one that remains.
    ClickRow(all - 1);
    QTest::mouseClick(window.Top_Panel->Collapse_TB, Qt::LeftButton);
    QCOMPARE(window.Model->rowCount(), 1);
    QCOMPARE(window.FocusedRow(), 0);
    // The grid follows that move by itself and highlights the top-level element.
    QCOMPARE(Recorder.LastHighlight().value(0), 0);
    QTest::mouseClick(window.Top_Panel->Expand_TB, Qt::LeftButton);
    QCOMPARE(window.Model->rowCount(), all);
    // Expanding brings the rows back but leaves the selection on the top-level row.
    QCOMPARE(window.FocusedRow(), 0);
}

void DecResultTest::layoutOfTheParts() {
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105");
    QCOMPARE(window.size(), QSize(800, 600));
    QCOMPARE(window.VST->height(), 350);
    const int treeTop = window.VST->mapTo(&window, QPoint(0, 0)).y();
    // QRect::bottom() is the last pixel inside, so the + 1 gives the edge where the next part
    // begins. The same holds for the status bar and the Exit button below.
    QCOMPARE(window.Top_Panel->geometry().bottom() + 1, treeTop);
    QCOMPARE(window.Hex_Panel->width(), 505);
    QVERIFY(window.Text_Panel->geometry().left() > window.Hex_Panel->geometry().right());
    QCOMPARE(window.Result_StatusBar->geometry().bottom() + 1, window.height());
    // The No column comes first and stays hidden.
    QCOMPARE(window.VST->header()->logicalIndex(0), int(ColNo));
    QVERIFY(window.VST->header()->isSectionHidden(ColNo));
    window.resize(1000, 600);
    // The parts are laid out some time after the resize, hence the wait.
    QTRY_COMPARE(window.Top_Panel->width(), 1000);
    QCOMPARE(window.Top_Panel->Exit_TB->geometry().right() + 1, 1000 - 4);
}

void DecResultTest::topBarCommands() {
    const QString path = WriteResult("3003020105");
    TDecoderResult_Form& window = Open(path, "3003020105");
    // Both recorders are locals: they take the help and link requests during this test and let go
    // of them at its end.
    TRecordedHelp help;
    TRecordedLinks opens;
    TResultTopBar& bar = *window.Top_Panel;
    QTest::mouseClick(bar.Help_TB, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_F1);
    // The button and the F1 key must ask for the same help topic.
    QCOMPARE(help.Contexts, (QList<int>{1020, 1020}));
    QTest::mouseClick(bar.Web_TB, Qt::LeftButton);
    QCOMPARE(opens.Urls, QList<QUrl>{QUrl::fromLocalFile(path)});
    QTest::mouseClick(bar.About_TB, Qt::LeftButton);
    QCOMPARE(Host->AboutSenders, QList<QWidget*>{&window});
    QTest::mouseClick(bar.Exit_TB, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    // The index set in Open, reported once.
    QCOMPARE(Host->Closed, QList<int32_t>{2});
    // A window closed once is not reported again when the main window closes it.
    window.close();
    QCOMPARE(Host->Closed, QList<int32_t>{2});
    // Closing hides the window and lets go of the document, but the object lives on until the test
    // drops it. That is why its parts can still be looked at here.
    QVERIFY(!window.DocumentLoaded);
    QVERIFY(!bar.XML_TB->isEnabled());
    QCOMPARE(window.Model->rowCount(), 0);
    QVERIFY(window.FindBar->FindHits.empty());
    QVERIFY(window.VST->VSTMenu->actions().isEmpty());
}

void DecResultTest::webViewWithoutABrowser_data() {
    QTest::addColumn<bool>("opens");
    QTest::newRow("a browser opens the file") << true;
    QTest::newRow("no browser is found") << false;
}

// The web button says so when no program could be started for the result file.
void DecResultTest::webViewWithoutABrowser() {
    QFETCH(bool, opens);
    const QString path = WriteResult("3003020105");
    TDecoderResult_Form& window = Open(path, "3003020105");
    TRecordedLinks links;
    links.Opens = opens;
    QTest::mouseClick(window.Top_Panel->Web_TB, Qt::LeftButton);
    // The attempt is the same in both cases; only the answer to it decides whether a message
    // follows.
    QCOMPARE(links.Urls, QList<QUrl>{QUrl::fromLocalFile(path)});
    if (opens) {
        QVERIFY(Messages->Entries.isEmpty());
        return;
    }
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Kind, TMessageKind::Error);
    QCOMPARE(Messages->Entries[0].Text,
             QStringLiteral("No web browser could be started to show %1 !")
                 .arg(QDir::toNativeSeparators(path)));
    // Unlike a failed load, a missing browser does not close the window.
    QVERIFY(window.isVisible());
}

void DecResultTest::textViewSharedByWindows() {
    const QString first = WriteResult("3003020105");
    const QString second = WriteResult("0500");
    TDecoderResult_Form& one = Open(first, "3003020105");
    QTest::mouseClick(one.Top_Panel->XML_TB, Qt::LeftButton);
    QFile stored(first);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QString expected = QString::fromUtf8(stored.readAll());
    // The file has CR LF line ends, while the edit returns its text with LF alone.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QVERIFY(Text_Form()->isVisible());
    QCOMPARE(Text_Form()->Text_Memo->toPlainText(), expected);

    // Made by hand because Open would destroy the first window, and the test needs both at once.
    auto other = std::make_unique<TDecoderResult_Form>(Host.get());
    other->BusySettleMs = 0;
    other->ResultPath = second;
    other->show();
    QTest::mouseClick(other->Top_Panel->XML_TB, Qt::LeftButton);
    QVERIFY(
        Text_Form()->Text_Memo->toPlainText().contains(QStringLiteral("UNIVERSAL_PRIMITIVE_NULL")));
    // The text window is shared and not owned by this test, so it is hidden for the tests that
    // follow.
    Text_Form()->hide();
}

void DecResultTest::busyStateDisablesTheWindow() {
    // The window is never shown, so no load runs and the busy state changes only through the two
    // calls below.
    Window = std::make_unique<TDecoderResult_Form>(Host.get());
    TDecoderResult_Form& window = *Window;
    window.BusySettleMs = 50;
    window.BeginBusy();
    QVERIFY(window.Busy);
    QVERIFY(ViewerBusyFlag);
    QVERIFY(!window.isEnabled());
    QElapsedTimer timer;
    timer.start();
    window.EndBusy();
    // EndBusy returns only after the settle time of 50 ms. The limit is a little lower to allow
    // for timer rounding.
    QVERIFY(timer.elapsed() >= 45);
    QVERIFY(!window.Busy);
    QVERIFY(!ViewerBusyFlag);
    QVERIFY(window.isEnabled());

    // A global flag that an earlier window may have set, so it is cleared before checking that
    // FormActivate sets it.
    ViewerActivatedFlag = false;
    window.FormActivate();
    QVERIFY(ViewerActivatedFlag);
}

// Content that cannot be read as a result gives one message, and well-formed XML with another root
// gives the other. The exists column separates a missing file from an empty one, as both have no
// content.
void DecResultTest::badFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");
    const QString notLoaded = QStringLiteral("Decoder Result could not be loaded !");
    const QString notAResult =
        QStringLiteral("The selected input file does not contain an ASN.1 Decoder result !");
    QTest::newRow("not XML") << QByteArray("this is no XML <<") << true << notLoaded;
    QTest::newRow("empty") << QByteArray() << true << notLoaded;
    // The length is given because the data starts with a zero octet, where a plain string would
    // end.
    QTest::newRow("binary garbage") << QByteArray("\x00\xFF\x10<\x80", 5) << true << notLoaded;
    QTest::newRow("truncated") << QByteArray("<ASN1_BER_DECODER><A pos=\"0.0\">") << true
                               << notLoaded;
    QTest::newRow("pos not an integer")
        << QByteArray("<ASN1_BER_DECODER><A pos=\"x.0\"/></ASN1_BER_DECODER>") << true << notLoaded;
    QTest::newRow("another root") << QByteArray("<OTHER><A pos=\"0.0\"/></OTHER>") << true
                                  << notAResult;
    QTest::newRow("missing") << QByteArray() << false << notLoaded;
}

void DecResultTest::badFiles() {
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(QString, message);
    const QString path = exists ? WriteFile(content) : Dir->filePath(QStringLiteral("none.XML"));
    TDecoderResult_Form& window = Open(path, "3003020105");
    // The load runs while the window is being shown, so the message is already there when Open
    // returns.
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
    QCOMPARE(Messages->Entries[0].Text, message);
    // The window does not close inside the load but through this timer shortly afterwards.
    QVERIFY(window.ResultClose_Timer->isActive());
    QCOMPARE(window.ResultClose_Timer->interval(), 100);
    // With the wrong root nothing counts as loaded, and the window waits for its closing beyond
    // the right edge of the screen.
    if (message.startsWith(QStringLiteral("The selected"))) {
        QVERIFY(!window.DocumentLoaded);
        QVERIFY(!window.Top_Panel->XML_TB->isEnabled());
        QVERIFY(window.x() >= window.screen()->geometry().right());
    }
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(Host->Closed, QList<int32_t>{2});
    // Checked again after the close, which must not add a second message.
    QCOMPARE(Messages->Entries.size(), 1);
}

void DecResultTest::veryDeepDocument() {
    constexpr int depth = 100000;
    // Each level opens with 30 80 and is ended by its own 00 00, which makes 400,000 octets. Code
    // that recursed once a level would need 100,000 nested calls, so decoding, loading, collapsing
    // and closing are all tried at this depth.
    const QString hex = Repeat("3080", depth) + Repeat("0000", depth);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    QVERIFY(window.LoadSucceeded);
    QCOMPARE(window.Model->rowCount(), depth);
    // Scrolling paints the rows on screen, not the rows above them.
    TResultTreeDelegate& delegate = *window.VST->Delegate();
    delegate.PaintedCells = 0;
    window.VST->scrollToBottom();
    // grab() paints at once, so the counter is filled when the next lines read it.
    QVERIFY(!window.VST->viewport()->grab().isNull());
    // The two extra rows allow for one cut off at the top and one at the bottom.
    const int rowsOnScreen = window.VST->viewport()->height() / ResultTreeGeometry::RowHeight + 2;
    QVERIFY(delegate.PaintedCells > 0);
    QVERIFY(delegate.PaintedCells <= rowsOnScreen * ResultColumnCount);
    QTest::mouseClick(window.Top_Panel->Collapse_TB, Qt::LeftButton);
    QCOMPARE(window.Model->rowCount(), 1);
    QTest::mouseClick(window.Top_Panel->Expand_TB, Qt::LeftButton);
    QCOMPARE(window.Model->rowCount(), depth);
    // Octet 10,001 is the length octet of the SEQUENCE that has 5,000 others around it, since each
    // level takes two octets; the depth is counted from 0.
    ClickOctet(2 * 5000 + 1);
    QCOMPARE(window.Model->index(window.FocusedRow(), ColParameter).data(ResultDepthRole).toInt(),
             5000);
    QVERIFY(!window.VST->viewport()->grab().isNull());
    // Closing has to give up the whole deep tree and still report to the host once.
    window.close();
    QCOMPARE(Host->Closed, QList<int32_t>{2});
}

// Supplies main with a QApplication. The include after it is needed because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_MAIN(DecResultTest)
#include "decresult_test.moc"
