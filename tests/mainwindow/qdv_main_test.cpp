// Tests of the main window with the real input frame and result windows, in a
// data folder of their own.
#include <QtTest>

#include "BarParts.h"
#include "MainFormHome.h"
#include "MainFormParts.h"
#include "RecordedHelp.h"
#include "ResultFile.h"
#include "ResultTopBar.h"
#include "ResultWindowParts.h"
#include "appconfig.h"
#include "appfolders.h"
#include "appstate.h"
#include "cl_appdownloader.h"
#include "decresult.h"
#include "filesizelimit.h"
#include "fr_HexGrid.h"
#include "fr_asn1.h"
#include "fr_main.h"
#include "frm_about.h"
#include "frm_license.h"
#include "mainset.h"
#include "messages.h"
#include "placement.h"
#include "placementstore.h"
#include "qdv_main.h"
#include "specialfiles.h"

#include "Asn1Ber.h"
#include "DataMemo.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

#include <fcntl.h>

#include <chrono>
#include <thread>

namespace {

const QString Pdu = QStringLiteral("30 06 02 01 05 01 01 FF");

// Checks, at the moment the configuration cannot be written, that no result
// window is left open.
class TClosingWatch : public TMessageSeam {
public:
    // Takes over the message boxes from construction to destruction and then hands them back to
    // the seam that was there before, so watches have to end in the reverse order of their start.
    explicit TClosingWatch(const QList<QPointer<TDecoderResult_Form>>& windows)
        : Windows(windows), Previous(CurrentMessageSeam()) {
        SetMessageSeam(this);
    }
    ~TClosingWatch() override { SetMessageSeam(Previous); }
    void Show(TMessageKind, const QString& text, QWidget*) override {
        Texts.append(text);
        // A deleted window has turned its QPointer null, and a closed one waiting for deletion is
        // hidden; neither counts as open. The count adds up over all messages, so the test also
        // checks that there was just one.
        for (const auto& window : Windows)
            if (window && window->isVisible()) ++OpenAtMessage;
    }
    QList<QPointer<TDecoderResult_Form>> Windows;
    QStringList Texts;
    int OpenAtMessage = 0;

private:
    TMessageSeam* Previous;
};

// Result windows that exist, shown or not.
int ViewerCount() {
    // A window that was closed but not yet deleted is still among the top-level widgets and is
    // counted, so callers wait with QTRY_ macros for the count to drop.
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<TDecoderResult_Form*>(widget) != nullptr;
    return count;
}

// The corner of a window's inner area. The offscreen platform frames every
// window, 2 pixels on each side, so it differs from the frame's corner pos().
QPoint Corner(const QWidget* window) {
    return window->geometry().topLeft();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void creationReadsTheConfigurationAndSetsUpTheWindow();
    void firstShowUsesTheDefaultPlacementAndStartsTheUpdateTimer();
    void updateTimerChecksOnlyWhenAutoUpdateIsOn_data();
    void updateTimerChecksOnlyWhenAutoUpdateIsOn();
    void storedPlacementComesBackRunAfterRun();
    void mainFrameKeepsItsMinimumWidth();
    void startupFileGoesIntoTheMemo();
    void unreadableStartupFileIsReported();
    void droppedFile_data();
    void droppedFile();
    void droppedTextIsPasted();
    void missingResultFileOpensNothing();
    void decodeOpensAViewerWithTheInputHex();
    void decodedPduIsHeldOnce();
    void decodeHandsTheEngineStopToTheViewer();
    void cascadeSteps30();
    void cascadeRestartsAtTheScreenEdge();
    void replaceKeepsOneVisibleWindow();
    void replaceClosesOnlyTheLowestOpenIndex();
    void userClosedWindowLeavesAnEmptyEntry();
    void freedMemoryIsReturnedAfterAWindowIsDeleted();
    void closeRequest_data();
    void closeRequest();
    void closingClosesEveryViewerBeforeWritingTheConfiguration();
    void closingWritesTheConfiguration();
    void unreadableConfigurationIsNamedAtStartAndExit();
    void fullDiskAtExitKeepsTheOldFiles();
    void closingWhileAResultWindowLoads();
    void closeRequestForAWindowThatIsLoading();
    void commandsReachAboutSettingsAndHelp();
    void activatingTheMainWindowClearsTheViewerClaim();

private:
    void CreateForm();
    void ShowForm();
    void Decode(const QString& text = Pdu);
    TDecoderResult_Form* Window(size_t index) const;

    // Members are destroyed in reverse order, which takes the form away before the recorder, the
    // store and the folder it works with. A new member that the form uses belongs above Form.
    std::unique_ptr<QTemporaryDir> Root;
    std::unique_ptr<TIniPlacementStore> Placement;
    std::unique_ptr<TRecordedMessages> Messages;
    std::unique_ptr<TQDV_MainForm> Form;
};

// Prepares the surroundings but no form, so that a test can first write a configuration file or a
// placement for the form to read.
void MainFormTest::init() {
    Root = std::make_unique<QTemporaryDir>();
    QVERIFY(Root->isValid());
    UseTemporaryHome(*Root);
    // Guards the user's own settings: if the data folder were not inside the temporary one, the
    // tests would overwrite real files.
    QVERIFY(AppDataFolder.startsWith(Root->path()));
    Placement = std::make_unique<TIniPlacementStore>(Root->filePath("placement.ini"));
    SetPlacementStore(Placement.get());
    // These flags are global and keep the value the previous test left, so each test starts by
    // clearing them.
    ViewerActivatedFlag = false;
    ViewerBusyFlag = false;
    Messages = std::make_unique<TRecordedMessages>();
}

// The form goes first, while its message recorder and placement store still exist. The store is
// unregistered before it is deleted, because SetPlacementStore was given a bare pointer.
void MainFormTest::cleanup() {
    Form.reset();
    Messages.reset();
    SetPlacementStore(nullptr);
    Placement.reset();
    Root.reset();
}

void MainFormTest::CreateForm() {
    Form = NewTestMainForm();
}

// Keeps a form that the test has already made and prepared, and makes one otherwise. A failed
// QVERIFY in here marks the test as failed but returns only from this helper, so the caller goes
// on.
void MainFormTest::ShowForm() {
    if (!Form) CreateForm();
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
}

// Decodes text through the input frame, as the Decode button does.
void MainFormTest::Decode(const QString& text) {
    TASN1_Frame* frame = Main_FrameOf(*Form)->ASN1_Frame;
    frame->Data_Memo->SetText(text);
    QTest::mouseClick(frame->Decode_BitBtn, Qt::LeftButton);
}

// Null means either an index beyond the list or an entry emptied by closing its window. The tests
// rely on the second meaning to see that a window is gone.
TDecoderResult_Form* MainFormTest::Window(size_t index) const {
    return index < Form->ResultWindows().size() ? Form->ResultWindows()[index].data() : nullptr;
}

void MainFormTest::creationReadsTheConfigurationAndSetsUpTheWindow() {
    QFile ini(ConfigFilePath);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Both values differ from the state without a file, where NewResultWnd is true, so the checks
    // below can only pass if the file was read.
    ini.write("[Main]\nNewResultWnd=0\n[ASN1]\nMaxPDULength=77\n");
    ini.close();
    // Cleared first because the flag is global and an earlier test's form may have left it set.
    StartedFlag = false;
    CreateForm();
    QVERIFY(StartedFlag);
    QCOMPARE(Form->windowTitle(), QStringLiteral("Halvorin ASN.1 Decoder"));
    QVERIFY(!AppSettings.NewResultWnd);
    QCOMPARE(AppSettings.MaxPDULength, 77);
    QVERIFY(Form->ResultWindows().empty());
    QCOMPARE(Form->Cascade().Left, 50);
    QCOMPARE(Form->Cascade().Top, 50);
    QCOMPARE(Form->Cascade().Count, 0);
    QVERIFY(Form->GetUpdater());
    QVERIFY(!Form->GetUpdater()->GetAppVerHint());
    QVERIFY(Main_FrameOf(*Form)->Panel1->isHidden());
    QVERIFY(Messages->Entries.isEmpty());
}

void MainFormTest::firstShowUsesTheDefaultPlacementAndStartsTheUpdateTimer() {
    ShowForm();
    // The default placement is that of the inner area, without the frame, as for the stored
    // placements tested further down.
    QCOMPARE(Corner(Form.get()), QPoint(100, 100));
    QCOMPARE(Form->size(), QSize(700, 500));
    QVERIFY(Main_FrameOf(*Form)->Main_Splitter->isHidden());
    QVERIFY(Main_FrameOf(*Form)->ASN1_Frame->isVisible());
    QVERIFY(Update_TimerOf(*Form)->isActive());
    QVERIFY(Update_TimerOf(*Form)->isSingleShot());
    QCOMPARE(Update_TimerOf(*Form)->interval(), 1000);
    QVERIFY(Main_FrameOf(*Form)->ASN1_Frame->Data_Memo->Text().isEmpty());
}

void MainFormTest::updateTimerChecksOnlyWhenAutoUpdateIsOn_data() {
    QTest::addColumn<bool>("autoUpdate");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

// A stand-in downloader that does nothing shows whether a check was made.
void MainFormTest::updateTimerChecksOnlyWhenAutoUpdateIsOn() {
    QFETCH(bool, autoUpdate);
    // The system's "true" command ends at once with success, so the check is started for real but
    // fetches nothing, and no version hint can appear.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("true"));
    QVERIFY(!program.isEmpty());
    CreateForm();
    Form->GetUpdater()->SetDownloaderPath(program);
    // Must come after CreateForm, which reads the configuration into AppSettings, and before the
    // timer started by the first show runs out.
    AppSettings.AutoUpdate = autoUpdate;
    ShowForm();
    // A single-shot timer turns inactive when it fires, so this waits for that moment. Three
    // seconds leave room for its interval of one second.
    QTRY_VERIFY_WITH_TIMEOUT(!Update_TimerOf(*Form)->isActive(), 3000);
    // A configuration path appears once a check has been made, so it must be filled with
    // autoUpdate on and empty with it off.
    QCOMPARE(!Form->GetUpdater()->GetConfigPath().isEmpty(), autoUpdate);
    QVERIFY(!Form->GetUpdater()->GetAppVerHint());
    if (autoUpdate) QCOMPARE(Form->GetUpdater()->GetAppMonIdx(), 1);
}

// Placements are those of the inner area, as read at closing and applied at the
// next start: a frame corner stored and applied as the inner corner moved the
// window up by the frame's height at every run.
void MainFormTest::storedPlacementComesBackRunAfterRun() {
    // Inside the offscreen screen of 800 x 600, so the fitting leaves it alone.
    WriteWindowPlacement(QStringLiteral("qdv_main"), 40, 50, 640, 480);
    // Several runs are needed because a shift by the frame adds up: each run must start from
    // exactly what the one before stored.
    for (int run = 1; run <= 3; ++run) {
        CreateForm();
        ShowForm();
        QVERIFY(Form->frameGeometry().top() < Form->geometry().top()); // a title bar of sorts
        // The store takes top before left, while QRect takes x before y: the stored 40, 50 is
        // therefore the rectangle at 50, 40.
        QCOMPARE(Form->geometry(), QRect(50, 40, 640, 480));
        Form->close();
        // Destroying the form makes the next round a real start that reads the placement again. It
        // also lets the ShowForm after the loop build a new form.
        Form.reset();
        qint32 top = 0, left = 0, width = 0, height = 0;
        QVERIFY(ReadWindowPlacement(QStringLiteral("qdv_main"), top, left, width, height));
        QCOMPARE(QList<qint32>({top, left, width, height}), QList<qint32>({40, 50, 640, 480}));
    }
    ShowForm();
    // A placement that differs in all four numbers shows that closing stores the current geometry
    // and does not just keep what was read. Left 60 and top 30 come back as top 30, left 60.
    Form->setGeometry(60, 30, 650, 490);
    Form->close();
    qint32 top = 0, left = 0, width = 0, height = 0;
    QVERIFY(ReadWindowPlacement(QStringLiteral("qdv_main"), top, left, width, height));
    QCOMPARE(QList<qint32>({top, left, width, height}), QList<qint32>({30, 60, 650, 490}));
}

// Narrower than 600 pixels the tool row's right-hand group covered the left
// one, and a click on the Paste icon's visible part opened Settings.
void MainFormTest::mainFrameKeepsItsMinimumWidth() {
    ShowForm();
    // Asks for half the minimum width; the form has to refuse or the frame has to keep its 600
    // pixels. The events are then processed so that the layout has settled before it is measured.
    Form->resize(300, 500);
    QCoreApplication::processEvents();
    QVERIFY2(Main_FrameOf(*Form)->width() >= 600, qPrintable(QString::number(Form->width())));
    TASN1_Frame* frame = Main_FrameOf(*Form)->ASN1_Frame;
    for (QWidget* control : frame->Top_Panel->findChildren<QWidget*>()) {
        const QPoint centre = control->geometry().center();
        // childAt gives the topmost child at a point, so a control whose centre is covered by a
        // neighbour yields the neighbour and fails.
        QCOMPARE(frame->Top_Panel->childAt(centre), control);
    }
}

void MainFormTest::startupFileGoesIntoTheMemo() {
    const QString path = Root->filePath("pdu.hex");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("30 03 02 01 05\n");
    file.close();
    CreateForm();
    // The name has to be set before the first show, which loads the file and uses the name up.
    Form->SetStartupFile(path);
    ShowForm();
    QCOMPARE(Main_FrameOf(*Form)->ASN1_Frame->Data_Memo->Text(),
             QStringLiteral("30 03 02 01 05\n"));
    // Only once: a later show starts empty again.
    Form->hide();
    Form->show();
    QVERIFY(Main_FrameOf(*Form)->ASN1_Frame->Data_Memo->Text().isEmpty());
}

void MainFormTest::unreadableStartupFileIsReported() {
    CreateForm();
    Form->SetStartupFile(Root->filePath("missing.hex"));
    ShowForm();
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
    QVERIFY(Messages->Entries[0].Text.contains(QStringLiteral("missing.hex")));
    // The message does not stop the start: the window comes up with the file left out.
    QVERIFY(Form->isVisible());
}

void MainFormTest::droppedFile_data() {
    QTest::addColumn<QString>("kind"); // "file", or a special file of specialfiles.h
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("memo");    // what the memo shows afterwards
    QTest::addColumn<QString>("caption"); // of the one message box, if any
    QTest::addColumn<QString>("message");
    // A SEQUENCE of 34 content octets (hex 22) holding an OCTET STRING of 32 (hex 20), 36 octets
    // in all. The memo shows 16 octets on a line, hence lines of 16, 16 and 4.
    const QByteArray der = QByteArray::fromHex("3022 0420 000102030405060708090A0B0C0D0E0F"
                                               "101112131415161718191A1B1C1D1E1F");
    const QString lines = "30220420000102030405060708090A0B\n0C0D0E0F101112131415161718191A1B\n"
                          "1C1D1E1F";
    const QString incomplete =
        "'drop.bin' does not hold complete BER elements; it is decoded as far as it goes.";
    QTest::newRow("binary DER") << "file" << der << lines << ""
                                << "";
    QTest::newRow("PEM") << "file"
                         << "-----BEGIN X-----\n" + der.toBase64() + "\n-----END X-----\n"
                         << lines << ""
                         << "";
    // The text before the block is not ASCII and must be passed over. In the literal each \x
    // escape ends because the next letter is no hex digit; a name with a letter from a to f there
    // would need the string to be split.
    QTest::newRow("PEM under a subject in UTF-8")
        << "file"
        << "Zertifikat f\xC3\xBCr M\xC3\xBCller\n-----BEGIN X-----\n" + der.toBase64() +
               "\n-----END X-----\n"
        << lines << ""
        << "";
    // "as it was" is the text put into the memo before the drop, so in these rows it says that a
    // refused file leaves the user's input alone.
    QTest::newRow("empty PEM block: memo unchanged")
        << "file" << QByteArray("-----BEGIN X-----\n-----END X-----\n") << "as it was"
        << "Error"
        << "'drop.bin' holds no data.";
    // The second block decodes to 05 00, a valid NULL element. It is left out for being second,
    // not for being broken.
    QTest::newRow("two PEM blocks: the first, with a warning")
        << "file"
        << "-----BEGIN X-----\n" + der.toBase64() + "\n-----END X-----\n" +
               "-----BEGIN Y-----\nBQA=\n-----END Y-----\n"
        << lines << "Warning"
        << "'drop.bin' holds 2 PEM blocks; only the first one was taken.";
    // The first 20 octets hold both headers and 16 of the 32 content octets. The SEQUENCE
    // announces 34 octets and 18 are there, so the data is taken as it is and the user is warned.
    QTest::newRow("DER cut in a content: its octets, with a warning")
        << "file" << der.left(20) << "30220420000102030405060708090A0B\n0C0D0E0F"
        << "Warning" << incomplete;
    // Read as BER, hex 89 is a tag and hex 50 a length of 80, but only 14 octets follow. The data
    // is therefore incomplete rather than unreadable, and gives a warning instead of an error.
    QTest::newRow("PNG: its octets, with a warning")
        << "file" << QByteArray::fromHex("89504E470D0A1A0A0000000D49484452")
        << "89504E470D0A1A0A0000000D49484452"
        << "Warning" << incomplete;
    QTest::newRow("plain words: memo unchanged")
        << "file" << QByteArray("Dear reader,\n") << "as it was"
        << "Error"
        << "'drop.bin' holds neither BER/DER data nor its hex, PEM or base64 text.";
    QTest::newRow("empty file: memo unchanged") << "file" << QByteArray() << "as it was"
                                                << "Error"
                                                << "'drop.bin' is empty.";
    QTest::newRow("named pipe: memo unchanged")
        << "fifo" << QByteArray() << "as it was"
        << "Error"
        << "'drop.bin' is a named pipe, not a regular file.";
}

// Drops a file as a file manager does: its address, onto the memo.
void MainFormTest::droppedFile() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, memo);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    const QString path = Root->filePath("drop.bin");
    if (kind == "file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file closes at the end of this block, which puts its content on the disk before the
        // drop reads it.
        file.write(content);
    } else {
        QVERIFY(MakeSpecialFile(kind, path));
    }
    // Should the window wait for a writer of the pipe, one comes after five seconds.
    std::thread writer([path, kind] {
        // For regular files the thread ends at once, so the join below costs no time.
        if (kind != "fifo") return;
        std::this_thread::sleep_for(std::chrono::seconds(5));
        // Without O_NONBLOCK this open would itself hang when nobody reads the pipe; with it, it
        // fails at once. If the window does wait, the open succeeds and the close gives the reader
        // its end of file, so the test fails instead of hanging.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    ShowForm();
    TDataMemo* dataMemo = Main_FrameOf(*Form)->ASN1_Frame->Data_Memo;
    dataMemo->SetText(QStringLiteral("as it was"));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = dataMemo->mapTo(Form.get(), dataMemo->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The events are sent straight to the form, with no real drag. The enter event has to be
    // accepted first, since a real drag would not deliver a drop to a window that refused it.
    QApplication::sendEvent(Form.get(), &enter);
    QVERIFY(enter.isAccepted());
    QElapsedTimer took;
    took.start();
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &drop);
    // Taken before the join, which for the pipe lasts until the writer's five seconds are over and
    // would otherwise look like a slow drop.
    const bool waited = took.elapsed() > 4000;
    // Joined before the checks: a failing check returns from the function, and destroying a thread
    // that is still joinable ends the whole test program.
    writer.join();

    QVERIFY2(!waited, "the drop waited for a writer of the pipe");
    QCOMPARE(dataMemo->Text(), memo);
    // An empty caption in the table stands for no message at all, so the number of boxes is
    // checked in every row.
    QCOMPARE(Messages->Entries.size(), caption.isEmpty() ? 0 : 1);
    if (!caption.isEmpty()) {
        QCOMPARE(Messages->Entries[0].Caption, caption);
        QCOMPARE(Messages->Entries[0].Text, message);
    }
}

void MainFormTest::droppedTextIsPasted() {
    ShowForm();
    TDataMemo* dataMemo = Main_FrameOf(*Form)->ASN1_Frame->Data_Memo;
    dataMemo->SetText(QStringLiteral("30 03 |"));
    // Position 6 lies after "30 03 " and before the bar, which marks the end of the old text. The
    // dropped text has to go in at the cursor and leave the bar behind it.
    dataMemo->SetCursorPosition(6);
    QMimeData data;
    data.setText(QStringLiteral("02 01 05 "));
    const QPoint at = dataMemo->mapTo(Form.get(), dataMemo->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &drop);
    QCOMPARE(dataMemo->Text(), QStringLiteral("30 03 02 01 05 |"));
    QVERIFY(Messages->Entries.isEmpty());
}

void MainFormTest::missingResultFileOpensNothing() {
    ShowForm();
    Decode();
    QCOMPARE(Form->ResultWindows().size(), size_t(1));
    // ResultFileName is global and names the file OpenResultFile loads. It is set after Decode,
    // which fills it with the path of its own result.
    ResultFileName = Root->filePath("deleted.XML");
    Form->OpenResultFile();
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Text, QStringLiteral("Decoder Result could not be loaded !"));
    // The failed attempt must not leave an entry in the list, since later windows take their index
    // from its length.
    QCOMPARE(Form->ResultWindows().size(), size_t(1));
    QVERIFY(Window(0)->isVisible());
}

void MainFormTest::decodeOpensAViewerWithTheInputHex() {
    ShowForm();
    // The input mixes a line break, lower-case digits and letters that are no hex. The blanks and
    // "zz" are dropped, and the case of "ff" is kept in the window's hex.
    Decode(QStringLiteral("30 06 02 01 05\n01 01 ff zz"));
    QVERIFY(Messages->Entries.isEmpty());
    TDecoderResult_Form* window = Window(0);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->TestState().ResultPath, ResultFileName);
    QVERIFY(ResultFileName.startsWith(TempFolder));
    QCOMPARE(window->TestState().ResultWindowIndex, 0);
    QCOMPARE(window->InputHex(), std::string("30060201050101ff"));
    QVERIFY(window->TestState().DocumentLoaded);
}

// The window, its tree and its grid share the one text the decoding made, on
// both roads to a window; the hand-off's text is the one they share.
void MainFormTest::decodedPduIsHeldOnce() {
    ShowForm();
    QString error;
    std::optional<TDecodedPdu> decoded =
        DecodeToResultFile("30 06 02 01 05\n01 01 ff", TempFolder, 7, &error);
    QVERIFY2(decoded, qPrintable(error));
    // Taken before the result is moved into the form, as decoded must not be read afterwards. It
    // holds on to the same text, which lets the test recognise it in the window.
    const TPduHex handedOver = decoded->Hex;
    ResultFileName = decoded->Path;
    Form->OpenDecodedResult(std::move(*decoded));
    Form->DecodeInNewWindow(QStringLiteral("05 00"), QStringLiteral("contents"));
    QVERIFY(Messages->Entries.isEmpty());
    // Sharing with the hand-off is checked for the first window alone; the second road makes its
    // text itself and can only be compared inside its window, which the loop does for both.
    QVERIFY(Window(0) && Window(0)->InputHex().SharesTextWith(handedOver));
    for (int i = 0; i < 2; ++i) {
        const TDecoderResult_Form* window = Window(i);
        QVERIFY(window);
        QVERIFY(!window->InputHex().empty());
        QVERIFY(window->InputHex().SharesTextWith(HexGrid_FrameOf(*window)->Hex()));
        QVERIFY(window->InputHex().SharesTextWith(window->TestState().ResultTree.PduHex()));
    }
}

// Both roads to a window hand it the stop of the engine's own decoding.
void MainFormTest::decodeHandsTheEngineStopToTheViewer() {
    ShowForm();
    // Octets 0 to 2 are a complete INTEGER 5. The second INTEGER has its header at octets 3 and 4
    // and announces 5 octets, but 2 are left, so the stop is at octet 5 of 7, where the content
    // begins.
    Decode(QStringLiteral("02 01 05 02 05 01 02"));
    TDecoderResult_Form* window = Window(0);
    QVERIFY(window);
    QVERIFY(window->TestState().InputStop);
    QCOMPARE(window->TestState().InputStop->Reason, Asn1Ber::StopReason::ContentPastEnd);
    QCOMPARE(window->TestState().InputStop->Offset, 5);
    QCOMPARE(window->TestState().InputStop->InputLength, 7);
    QCOMPARE(Stop_LineOf(*window)->text(),
             QStringLiteral("Decoding stopped at octet 5 of 7: length past the end of the input"));

    // After the complete 05 00 comes tag 04 at octet 2 with nothing behind it. The missing length
    // would be at octet 3, which equals the input length.
    Form->DecodeInNewWindow(QStringLiteral("05 00 04"), QStringLiteral("contents"));
    QVERIFY(Messages->Entries.isEmpty());
    TDecoderResult_Form* contents = Window(1);
    QVERIFY(contents);
    QCOMPARE(contents->InputHex(), std::string("050004"));
    QVERIFY(contents->TestState().InputStop);
    QCOMPARE(contents->TestState().InputStop->Reason, Asn1Ber::StopReason::LengthMissing);
    QCOMPARE(contents->TestState().InputStop->Offset, 3);
    QCOMPARE(contents->TestState().InputStop->InputLength, 3);
}

void MainFormTest::cascadeSteps30() {
    ShowForm();
    for (int i = 0; i < 3; ++i)
        Decode();
    // Each window lies 30 pixels further right and down than the one before: 50, 80, 110.
    QCOMPARE(Corner(Window(0)), QPoint(50, 50));
    QCOMPARE(Corner(Window(1)), QPoint(80, 80));
    QCOMPARE(Corner(Window(2)), QPoint(110, 110));
    QCOMPARE(Form->Cascade().Count, 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Window(size_t(i))->TestState().ResultWindowIndex, i);
}

void MainFormTest::cascadeRestartsAtTheScreenEdge() {
    CreateForm();
    // A made-up screen size lets the edge fall at a chosen step, whatever the size of the
    // offscreen screen.
    Form->SetScreenSize([] { return QSize(1120, 1080); });
    ShowForm();
    for (int i = 0; i < 5; ++i)
        Decode();
    // 110 + 1000 gives 1110, which still fits into 1120, so the third window is the last one
    // before the restart.
    QCOMPARE(Corner(Window(2)), QPoint(110, 110));
    QCOMPARE(Corner(Window(3)), QPoint(50, 50)); // 140 + 1000 passes 1120
    // The window after a restart lands at 110 and not at 80: the restarted window counts for two
    // steps. Count is then 3 again, so the next position would once more be 140.
    QCOMPARE(Corner(Window(4)), QPoint(110, 110));
    QCOMPARE(Form->Cascade().Count, 3);

    // The height restarts it too.
    Form->SetScreenSize([] { return QSize(1920, 790); });
    Decode(); // 140 + 700 passes 790
    QCOMPARE(Corner(Window(5)), QPoint(50, 50));
}

void MainFormTest::replaceKeepsOneVisibleWindow() {
    AppSettings.NewResultWnd = false;
    // The form is made in ShowForm and reads the configuration, which would overwrite the value
    // set above. The file therefore has to say the same.
    QFile ini(ConfigFilePath);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Main]\nNewResultWnd=0\n");
    ini.close();
    ShowForm();
    Decode();
    QPointer<TDecoderResult_Form> first = Window(0);
    Decode();
    // The replaced window keeps its place as an empty entry and the new one is appended, so
    // indexes handed out earlier do not shift.
    QCOMPARE(Form->ResultWindows().size(), size_t(2));
    QVERIFY(!Window(0));
    QVERIFY(Window(1));
    QVERIFY(Window(1)->isVisible());
    QCOMPARE(Window(1)->TestState().ResultWindowIndex, 1);
    // The entry is emptied at once, but the window object is deleted later from the event loop, so
    // this check has to wait.
    QTRY_VERIFY(!first);
    int visible = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        visible += qobject_cast<TDecoderResult_Form*>(widget) && widget->isVisible();
    QCOMPARE(visible, 1);
}

void MainFormTest::replaceClosesOnlyTheLowestOpenIndex() {
    ShowForm();
    for (int i = 0; i < 3; ++i)
        Decode();
    Window(0)->close();
    QVERIFY(!Window(0));
    // Set after the windows are open, so the three decodings above add windows and only the next
    // one replaces.
    AppSettings.NewResultWnd = false;
    Decode();
    QCOMPARE(Form->ResultWindows().size(), size_t(4));
    // Entry 0 is already empty, so the lowest open index is 1. Just that window closes, and 2
    // stays open although the setting asks for replacement.
    QVERIFY(!Window(1));
    QVERIFY(Window(2) && Window(2)->isVisible());
    QVERIFY(Window(3) && Window(3)->isVisible());
    QCOMPARE(Window(3)->TestState().ResultWindowIndex, 3);
}

void MainFormTest::userClosedWindowLeavesAnEmptyEntry() {
    ShowForm();
    Decode();
    Decode();
    QTest::mouseClick(ButtonOf(*Top_PanelOf(*Window(0)), "Exit_TB"), Qt::LeftButton);
    QVERIFY(!Window(0));
    QCOMPARE(Window(1)->TestState().ResultWindowIndex, 1);
    Decode();
    QCOMPARE(Form->ResultWindows().size(), size_t(3));
    // The gap at index 0 is not filled: the new window takes the length of the list, 2, as its
    // index.
    QCOMPARE(Window(2)->TestState().ResultWindowIndex, 2);
}

// The memory a result window held goes back to the system once the window is
// deleted, not while it still exists.
void MainFormTest::freedMemoryIsReturnedAfterAWindowIsDeleted() {
    ShowForm();
    int returned = 0;
    int windowsAtReturn = -1;
    // Replaces the real hand-back of memory and notes how many windows exist at that moment.
    // Hidden windows count too, so a call made before the deletion would show one window too many.
    Form->SetReturnMemory([&] {
        ++returned;
        windowsAtReturn = ViewerCount();
    });
    Decode();
    Decode();
    QTest::mouseClick(ButtonOf(*Top_PanelOf(*Window(0)), "Exit_TB"), Qt::LeftButton);
    // The click closes the window, but its deletion waits for the event loop, so nothing may have
    // been returned yet. The next line runs the loop until it has.
    QCOMPARE(returned, 0);
    QTRY_COMPARE(returned, 1);
    QCOMPARE(windowsAtReturn, 1);
    QVERIFY(Window(1));
    // The second window is closed through a posted request, the other way a window can go, and the
    // memory must be returned after it as well.
    PostCloseResultRequest(Form.get(), 1);
    QTRY_COMPARE(returned, 2);
    QCOMPARE(windowsAtReturn, 0);
    QTest::qWait(100); // no window left to release: nothing more to return
    QCOMPARE(returned, 2);
}

void MainFormTest::closeRequest_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<bool>>("openAfter");
    // With windows 0 to 2 open, the list gives their expected state after the request. The other
    // rows must change nothing: an index out of range at either end, an entry without a window,
    // and a command other than 177.
    QTest::newRow("closes the window at the index") << 177 << 1 << QList<bool>{true, false, true};
    QTest::newRow("index equal to the count") << 177 << 3 << QList<bool>{true, true, true};
    QTest::newRow("negative index") << 177 << -1 << QList<bool>{true, true, true};
    QTest::newRow("already empty entry") << 177 << 4 << QList<bool>{true, true, true};
    QTest::newRow("other command") << 176 << 1 << QList<bool>{true, true, true};
}

void MainFormTest::closeRequest() {
    QFETCH(int, command);
    QFETCH(int, index);
    QFETCH(QList<bool>, openAfter);
    ShowForm();
    for (int i = 0; i < 3; ++i)
        Decode();
    // The row for the empty entry needs more windows than the others. Two further decodings fill
    // indexes 3 and 4 and the last is closed again, so the expected list grows by one open and one
    // empty entry.
    if (index == 4) {
        Decode();
        Decode();
        Window(4)->close();
        openAfter << true << false;
    }
    // The request is posted, not carried out at once, so the events have to be processed before
    // the windows are looked at.
    PostCloseResultRequest(Form.get(), index, command);
    QCoreApplication::processEvents();
    for (int i = 0; i < openAfter.size(); ++i)
        QCOMPARE(Window(size_t(i)) != nullptr, openAfter[i]);
    QVERIFY(Messages->Entries.isEmpty());
}

void MainFormTest::closingClosesEveryViewerBeforeWritingTheConfiguration() {
    ShowForm();
    for (int i = 0; i < 3; ++i)
        Decode();
    // Kept apart from the form's own list, which closing empties, so that the windows can still be
    // watched afterwards.
    const QList<QPointer<TDecoderResult_Form>> windows{Window(0), Window(1), Window(2)};
    // A folder where the file should be makes writing fail.
    QVERIFY(QDir().mkpath(ConfigFilePath));
    // From here to the end of the function messages go to the watch and not to the recorder. The
    // failed write is what makes the form show one, at the very moment the configuration is being
    // written.
    TClosingWatch watch(windows);
    Form->close();
    QCOMPARE(watch.Texts.size(), 1);
    // Compares the first line only, as the lines after it name the path and the reason.
    QCOMPARE(watch.Texts[0].section('\n', 0, 0), QStringLiteral("Ini-File could not be written !"));
    QCOMPARE(watch.OpenAtMessage, 0);
    QVERIFY(Form->ResultWindows().empty());
    QVERIFY(!Form->GetUpdater());
    // Closing empties the list at once, while the windows themselves are deleted later from the
    // event loop, so each pointer is waited for.
    for (const auto& window : windows)
        QTRY_VERIFY(!window);
}

// The user hears once at start that the file is not read, and at the exit
// which file was not written and why.
void MainFormTest::unreadableConfigurationIsNamedAtStartAndExit() {
    QFile ini(ConfigFilePath);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The control character 01 makes the file count as no text file. NewResultWnd=0 stands before
    // it, so the setting staying true shows that no part of the file was used.
    const QByteArray text("[Main]\nNewResultWnd=0\n\x01\n");
    ini.write(text);
    ini.close();
    const QString path = QDir::toNativeSeparators(ConfigFilePath);
    ShowForm();
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Warning"));
    QVERIFY2(Messages->Entries[0].Text.contains(path + "\ncould not be read: not a text file."),
             qPrintable(Messages->Entries[0].Text));
    QVERIFY(Messages->Entries[0].Text.contains("The default settings are used"));
    QVERIFY(AppSettings.NewResultWnd);
    Form->close();
    QCOMPARE(Messages->Entries.size(), 2);
    QCOMPARE(Messages->Entries[1].Caption, QStringLiteral("Error"));
    QCOMPARE(Messages->Entries[1].Text.split('\n'),
             QStringList({"Ini-File could not be written !", path,
                          "It could not be read (not a text file) and is left as it is."}));
    // Byte for byte the old content: a file that could not be read is not overwritten with
    // defaults, which would cost the user the settings in it.
    QCOMPARE(ReadAll(ConfigFilePath), text);
}

// On a disk that is full after 64 octets neither file is replaced by the
// part of it that fitted, and the exit message names the settings file and
// the system's reason.
void MainFormTest::fullDiskAtExitKeepsTheOldFiles() {
    const QString placementPath = Root->filePath("placement.ini");
    ShowForm();
    // This first run, without a limit, writes both files in full and so gives the old state that
    // must survive.
    Form->close();
    Form.reset();
    const QByteArray settings = ReadAll(ConfigFilePath);
    const QByteArray placement = ReadAll(placementPath);
    // Both files must be longer than 64 octets, or they would fit under the limit and their
    // writing would not fail.
    QVERIFY(settings.size() > 64 && placement.size() > 64);
    ShowForm();
    // A changed placement and a changed setting make the new files differ from the old ones;
    // otherwise a successful write could pass for an untouched file.
    Form->setGeometry(60, 30, 650, 490);
    AppSettings.MaxPDULength = 4321;
    {
        // The limit holds for this block only and is lifted before the files are read and
        // compared.
        TFileSizeLimit full(64);
        QVERIFY(full.IsActive());
        Form->close();
    }
    QCOMPARE(ReadAll(ConfigFilePath), settings);
    QCOMPARE(ReadAll(placementPath), placement);
    // One message for two failed writes: the placement fails silently, and the box speaks of the
    // settings file alone.
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
    QCOMPARE(Messages->Entries[0].Text.split('\n'),
             QStringList({"Ini-File could not be written !",
                          QDir::toNativeSeparators(ConfigFilePath), "File too large."}));
    // The pattern ends in a star so that it also finds a partly written file with a longer name.
    // None may be left next to the old one.
    QCOMPARE(QDir(AppDataFolder).entryList({"*.ini*"}, QDir::Files), QStringList{"qelvan.ini"});
}

void MainFormTest::closingWritesTheConfiguration() {
    ShowForm();
    // Both settings are changed after ShowForm, since making the form loads the configuration and
    // would undo them.
    AppSettings.MaxPDULength = 4321;
    AppSettings.AutoUpdate = true;
    QTest::mouseClick(Main_FrameOf(*Form)->ASN1_Frame->Exit_TB, Qt::LeftButton);
    QVERIFY(!Form->isVisible());
    const QByteArray ini = ReadAll(ConfigFilePath);
    QVERIFY(ini.contains("MaxPDULength=4321"));
    QVERIFY(ini.contains("AutoUpdate=1"));
    QVERIFY(Messages->Entries.isEmpty());
}

// The close arrives from the event processing that a loading result window
// runs; the windows go only once control is back in the event loop.
void MainFormTest::closingWhileAResultWindowLoads() {
    ShowForm();
    Decode();
    int windowsAtClose = -1;
    // The timer is due at once but fires only when events are processed, which first happens
    // inside the loading started by the Decode below. That places the close in the middle of it.
    QTimer::singleShot(0, Form.get(), [&] {
        windowsAtClose = int(Form->ResultWindows().size());
        Form->close();
    });
    Decode();
    // Two windows at the close prove that the second one was already listed and still loading; the
    // start value of -1 would mean that the close did not come at all.
    QTRY_COMPARE(windowsAtClose, 2);
    QVERIFY(!Form->isVisible());
    QVERIFY(Form->ResultWindows().empty());
    // An empty list is not enough, since the loading window still has code running on it when the
    // form closes. Its deletion is seen here, once the event loop runs.
    QTRY_COMPARE(ViewerCount(), 0);
}

// The request arrives while the window it names is still loading.
void MainFormTest::closeRequestForAWindowThatIsLoading() {
    ShowForm();
    Decode();
    // Posted while index 1 is still free. The next Decode takes that index and processes the event
    // during its loading, so the request hits a window that is not finished.
    PostCloseResultRequest(Form.get(), 1);
    Decode();
    QTRY_VERIFY(!Window(1));
    QVERIFY(Window(0) && Window(0)->isVisible());
    Decode();
    // Index 1 stays used up although its window hardly lived, so the next window gets 2.
    QCOMPARE(Window(2)->TestState().ResultWindowIndex, 2);
    // Windows 0 and 2 remain. The one closed while loading must really be deleted, not just
    // hidden, for the count to come down to two.
    QTRY_COMPARE(ViewerCount(), 2);
}

void MainFormTest::commandsReachAboutSettingsAndHelp() {
    TLicense_Form license;
    TAbout_Form about(&license);
    TMainSetting_Form settings;
    CreateForm();
    Form->SetShellWindows(&about, &settings);
    ShowForm();
    TRecordedHelp help;
    TASN1_Frame* frame = Main_FrameOf(*Form)->ASN1_Frame;

    bool aboutShown = false;
    // The dialog keeps the click below from returning until it is closed, so its inspection and
    // closing have to be queued beforehand and run from the dialog's own event loop.
    QTimer::singleShot(0, &about, [&] {
        aboutShown = about.isVisible();
        about.accept();
    });
    QTest::mouseClick(frame->About_TB, Qt::LeftButton);
    QVERIFY(aboutShown);

    // Queued for the same reason: it types a new value and presses OK while the click on the
    // settings button is still waiting.
    QTimer::singleShot(0, &settings, [&] {
        settings.MaxPDU_Edit->setText(QStringLiteral("3333"));
        QTest::mouseClick(settings.OK_Button, Qt::LeftButton);
    });
    QTest::mouseClick(frame->Setting_TB, Qt::LeftButton);
    QCOMPARE(AppSettings.MaxPDULength, 3333);
    // The value is in the file while the main window is still open, so OK saves at once and does
    // not leave it to the exit.
    QVERIFY(ReadAll(ConfigFilePath).contains("MaxPDULength=3333"));

    QTest::mouseClick(frame->Help_TB, Qt::LeftButton);
    Form->activateWindow();
    // A key press reaches the form's F1 handling reliably only once the window is active, so the
    // test waits for that.
    QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    QTest::keyClick(Form.get(), Qt::Key_F1);
    // The Help button and F1 must both lead to the same help context, each recorded once, in place
    // of a real help viewer.
    QCOMPARE(help.Contexts, (QList<int>{1006, 1006}));
    QVERIFY(Messages->Entries.isEmpty());
}

void MainFormTest::activatingTheMainWindowClearsTheViewerClaim() {
    ShowForm();
    Decode();
    Window(0)->activateWindow();
    // Activation reaches the window through events, so the flag is waited for. Seeing it set first
    // gives the later check for a cleared flag its meaning.
    QTRY_VERIFY(ViewerActivatedFlag);
    Form->activateWindow();
    QTRY_VERIFY(!ViewerActivatedFlag);
}

QTEST_MAIN(MainFormTest)
#include "qdv_main_test.moc"
