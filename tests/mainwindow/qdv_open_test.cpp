// Opening a PDU file on the main window: a PDU longer than Decode takes brings the question
// whether to raise the maximum PDU size, and the result windows decoded from a file name it
// in their titles, which "Compare with..." lists.
#include <QtTest>

#include "CompareWithMenu.h"
#include "MainFormHome.h"
#include "MainFormParts.h"
#include "ResultModel.h"
#include "ResultRowMenu.h"
#include "ResultTreeView.h"
#include "ResultWindowParts.h"
#include "appconfig.h"
#include "appfolders.h"
#include "appstate.h"
#include "decresult.h"
#include "fr_asn1.h"
#include "fr_main.h"
#include "messages.h"
#include "placement.h"
#include "placementstore.h"
#include "qdv_main.h"

#include "DataMemo.h"

#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {

// A SEQUENCE of one OCTET STRING of 28 octets: 30 octets, 61 characters in the memo (a line
// of 32 digits, a line feed, 28 digits).
QByteArray ThirtyOctets() {
    // The outer length 1C is 28: the two header octets 04 1A and the 0x1A = 26 data octets that
    // the loop appends. With the four octets of this line that makes 30.
    QByteArray der = QByteArray::fromHex("301C041A");
    for (char c = 0; c < 26; ++c)
        der.append(c);
    return der;
}

// A SEQUENCE of OCTET STRINGs, 2100 octets in all: 4200 digits in 131 lines of 32 and one
// of 8, 4331 characters.
QByteArray LongPdu() {
    // The outer length 0830 is 2096. Sixteen strings of 3 header and 127 data octets give 2080,
    // the last one adds 4 + 12 = 16, and the outer header of 4 brings the total to 2100. Changing
    // the loop means changing this length as well.
    QByteArray der = QByteArray::fromHex("30820830");
    for (int i = 0; i < 16; ++i) {
        der.append(QByteArray::fromHex("04817F"));
        der.append(QByteArray(127, char(i)));
    }
    der.append(QByteArray::fromHex("0482000C"));
    der.append(QByteArray(12, 'x'));
    return der;
}

// A file that can't be opened reads as empty, so a search in the result finds nothing instead of
// failing.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs init and cleanup around each data row, so every row starts with its own home folder
// and main window. A slot named with _data fills the table for the slot of the same name.
class OpenPduTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void longPduAsksToRaiseTheLimit_data();
    void longPduAsksToRaiseTheLimit();
    void titleNamesTheFileThePduCameFrom_data();
    void titleNamesTheFileThePduCameFrom();
    void contentsWindowNamesTheElementItCameFrom();
    void compareWithListsTheFileNames();

private:
    TASN1_Frame* Frame() const { return Main_FrameOf(*Form)->ASN1_Frame; }
    QString WriteFile(const QString& name, const QByteArray& content) const;
    void OpenAs(const QString& how, const QString& path);
    // The index counts from 0, while the number shown in a window title counts from 1.
    TDecoderResult_Form* Window(size_t index) const;
    QString ExpectedTitle(size_t index, const QString& source) const;

    TTestHome Home;
    std::unique_ptr<TQDV_MainForm> Form;
    // Holds the file name asker found at the start of a test, because OpenAs replaces the global
    // one.
    TOpenFileNameAsker SavedAsker;
};

void OpenPduTest::init() {
    QVERIFY(Home.Start());
    SavedAsker = AskOpenFileName;
    Form = NewTestMainForm();
}

// Tears down in the reverse order of init: the form goes while the home it was created in still
// exists. The asker is put back so that a path captured by one test can't answer in the next.
void OpenPduTest::cleanup() {
    Form.reset();
    AskOpenFileName = SavedAsker;
    Home.Stop();
}

// Ends the run with qFatal because QVERIFY can't be used in a function that returns a value. A
// short write counts as a failure too, so a test never opens half a PDU.
QString OpenPduTest::WriteFile(const QString& name, const QByteArray& content) const {
    const QString path = Home.Root->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Opens a file as the user does: "open" (Ctrl+O and the dialog), "drop" (onto the main
// window) or "start" (named on the command line).
void OpenPduTest::OpenAs(const QString& how, const QString& path) {
    // The startup file is handed over before the window is shown, as a command line is known by
    // then. A word other than the three, such as "none", merely shows the window.
    if (how == "start") Form->SetStartupFile(path);
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    if (how == "open") {
        // The path is captured by value because the asker stays installed after this function
        // returns.
        AskOpenFileName = [path](QWidget*, const QString&, const QString&) { return path; };
        QTest::keyClick(Form.get(), Qt::Key_O, Qt::ControlModifier);
    } else if (how == "drop") {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = Form->rect().center();
        // A drop is preceded by a drag enter, as in a real drag. sendEvent returns only after the
        // event is handled, so the events and the mime data can live on the stack.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &drop);
    }
}

TDecoderResult_Form* OpenPduTest::Window(size_t index) const {
    // An index past the end gives a null pointer, which lets the tests use this call to ask
    // whether a window exists at all.
    return index < Form->ResultWindows().size() ? Form->ResultWindows()[index].data() : nullptr;
}

QString OpenPduTest::ExpectedTitle(size_t index, const QString& source) const {
    // The window must exist, since its result file name is part of the title. ExpectedTitle(0,
    // "a.der") gives "ASN.1 Decoder Result (1) - ", the name of the result file and " - a.der".
    const QString title = QStringLiteral("ASN.1 Decoder Result (%1) - %2")
                              .arg(index + 1)
                              .arg(QFileInfo(Window(index)->TestState().ResultPath).fileName());
    return source.isEmpty() ? title : title + " - " + source;
}

void OpenPduTest::longPduAsksToRaiseTheLimit_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<int>("limitAfter");
    QTest::addColumn<int>("windows");
    // The limit is applied to characters, two per octet, and line ends count. The 61 characters
    // need 61 / 2 rounded up, 31 octets; a limit of 30 would allow 60 characters and still be too
    // small.
    const QString thirty =
        "The PDU in 'pdu.der' is 30 octets long (61 characters in the input field, line ends "
        "included), more than the maximum PDU size of 20 octets (40 characters) allows.\n\n"
        "Raise the maximum PDU size to 31 octets and decode it now?";
    QTest::newRow("Ctrl+O, Yes: raised, written, decoded")
        << "open" << 20 << ThirtyOctets() << true << thirty << 31 << 1;
    QTest::newRow("drop, Yes") << "drop" << 20 << ThirtyOctets() << true << thirty << 31 << 1;
    QTest::newRow("FILE, Yes") << "start" << 20 << ThirtyOctets() << true << thirty << 31 << 1;
    QTest::newRow("No: nothing decoded, the limit stays")
        << "open" << 20 << ThirtyOctets() << false << thirty << 20 << 0;
    // Here 4331 characters exceed 2 * 2000 = 4000, and half of 4331 rounded up is 2166.
    QTest::newRow("the default limit, 2100 octets")
        << "open" << 2000 << LongPdu() << true
        << "The PDU in 'pdu.der' is 2100 octets long (4331 characters in the input field, line "
           "ends included), more than the maximum PDU size of 2000 octets (4000 characters) "
           "allows.\n\nRaise the maximum PDU size to 2166 octets and decode it now?"
        << 2166 << 1;
    // This is the boundary: 31 octets allow 62 characters and the memo holds 61. No window is
    // expected because opening alone doesn't decode; only the Yes answer does.
    QTest::newRow("a PDU that fits: no question, nothing decoded")
        << "open" << 31 << ThirtyOctets() << true << "" << 31 << 0;
}

void OpenPduTest::longPduAsksToRaiseTheLimit() {
    QFETCH(QString, how);
    QFETCH(int, limit);
    QFETCH(QByteArray, content);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(int, limitAfter);
    QFETCH(int, windows);
    // The limit and the prepared answer must be set before the file is opened, since the question
    // comes up during opening.
    AppSettings.MaxPDULength = limit;
    Home.Messages->Answer = answer;
    const QString path = WriteFile("pdu.der", content);
    OpenAs(how, path);

    QCOMPARE(Home.Messages->Entries.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QCOMPARE(Home.Messages->Entries[0].Kind, TMessageKind::Question);
        QCOMPARE(Home.Messages->Entries[0].Caption, QStringLiteral("Question"));
        QCOMPARE(Home.Messages->Entries[0].Text, question);
    }
    // The whole PDU is in the input field whatever the answer was, apart from the line feeds,
    // which are removed from a copy.
    QCOMPARE(Frame()->DataText().remove('\n'), QString::fromLatin1(content.toHex().toUpper()));
    QCOMPARE(AppSettings.MaxPDULength, limitAfter);
    const QByteArray written = "MaxPDULength=" + QByteArray::number(limitAfter);
    // The settings file is written only when the limit was raised: after 20 to 31 it holds
    // "MaxPDULength=31", and after No it must not hold "MaxPDULength=20".
    QCOMPARE(ReadAll(ConfigFilePath).contains(written), limitAfter != limit);
    QCOMPARE(Form->ResultWindows().size(), size_t(windows));
    if (windows) QVERIFY(Window(0)->TestState().DocumentLoaded);
}

void OpenPduTest::titleNamesTheFileThePduCameFrom_data() {
    QTest::addColumn<QString>("file"); // empty: nothing opened
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("format");
    QTest::addColumn<QString>("source");
    QTest::newRow("opened from a file") << "cert.der"
                                        << "" << false << "cert.der";
    QTest::newRow("typed") << ""
                           << "30 03 02 01 05" << false << "";
    // The typed octets add a second element after the opened one, so the PDU is no longer the
    // file's and the title drops the name.
    QTest::newRow("edited after opening") << "cert.der"
                                          << "02 01 07" << false << "";
    QTest::newRow("a blank typed after opening: the same PDU") << "cert.der"
                                                               << " " << false << "cert.der";
    QTest::newRow("formatted after opening: the same PDU") << "cert.hex"
                                                           << "" << true << "cert.hex";
}

void OpenPduTest::titleNamesTheFileThePduCameFrom() {
    QFETCH(QString, file);
    QFETCH(QString, typed);
    QFETCH(bool, format);
    QFETCH(QString, source);
    if (file.isEmpty())
        OpenAs("none", QString());
    else
        OpenAs("open", WriteFile(file, file.endsWith(".hex") ? QByteArray("30 06 02 01 05 0c 01 41")
                                                             : QByteArray::fromHex("3003020105")));
    if (!typed.isEmpty()) {
        // The cursor goes to the end so that the keys append to the opened digits instead of
        // landing in front of them.
        Frame()->Data_Memo->SetCursorPosition(Frame()->DataText().size());
        QTest::keyClicks(Frame()->Data_Memo, typed);
    }
    if (format) QTest::mouseClick(Frame()->Format_TB, Qt::LeftButton);
    QTest::mouseClick(Frame()->Decode_BitBtn, Qt::LeftButton);
    QVERIFY(Home.Messages->Entries.isEmpty());
    // ExpectedTitle dereferences this window, so its existence is checked first.
    QVERIFY(Window(0));
    QCOMPARE(Window(0)->windowTitle(), ExpectedTitle(0, source));
}

// The window of decoded contents names the element by its first octet, and the window.
void OpenPduTest::contentsWindowNamesTheElementItCameFrom() {
    // A SEQUENCE of the INTEGER 5 and an OCTET STRING (at octet 5) that holds the INTEGER 7.
    OpenAs("open", WriteFile("outer.der", QByteArray::fromHex("300802010504030201 07")));
    QTest::mouseClick(Frame()->Decode_BitBtn, Qt::LeftButton);
    TDecoderResult_Form* outer = Window(0);
    QVERIFY(outer && outer->TestState().LoadSucceeded);
    outer->SetDecodeEncapsulated(false);
    // Stays -1 when no row matches. The loop doesn't stop at a match, which is harmless with a
    // single OCTET STRING in the PDU.
    int row = -1;
    for (int r = 0; r < ModelOf(*outer)->rowCount(); ++r)
        if (ModelOf(*outer)->index(r, ColParameter).data().toString() ==
            "UNIVERSAL_PRIMITIVE_OCTETSTRING")
            row = r;
    QVERIFY(row >= 0);
    const QPoint point =
        VSTOf(*outer)->visualRect(ModelOf(*outer)->index(row, ColParameter)).center();
    outer->ShowRowMenuAt(point);
    // The action is triggered without a click, so the menu doesn't close by itself and is hidden
    // in the next step.
    RowMenuItemOf(*RowMenuOf(*outer), "pmiDecodeContents")->trigger();
    RowMenuOf(*outer)->hide();
    // Polls through the event loop, so the second window may also appear some time after the
    // trigger.
    QTRY_VERIFY(Window(1));
    // Only the content is decoded: the octets 04 03 at offsets 5 and 6 are left out.
    QCOMPARE(Window(1)->InputHex(), std::string("020107"));
    QCOMPARE(Window(1)->windowTitle(),
             ExpectedTitle(1, "contents of the element at octet 5 in Result (1)"));
}

void OpenPduTest::compareWithListsTheFileNames() {
    // The second decoding has to open a window of its own, as the test needs two of them to
    // compare.
    AppSettings.NewResultWnd = true;
    OpenAs("open", WriteFile("a.der", QByteArray::fromHex("3003020105")));
    QTest::mouseClick(Frame()->Decode_BitBtn, Qt::LeftButton);
    OpenAs("open", WriteFile("b.der", QByteArray::fromHex("3003020106")));
    QTest::mouseClick(Frame()->Decode_BitBtn, Qt::LeftButton);
    QVERIFY(Window(1));
    TCompareWithMenu* menu = CompareMenuOf(*Window(1));
    menu->FillMenu();
    QStringList items;
    for (const QAction* action : menu->actions())
        items << action->text();
    // The null string is the text of the separator. The window that owns the menu, b.der, is not
    // offered for comparison with itself.
    QCOMPARE(items, QStringList({ExpectedTitle(0, "a.der"), QString(), "File..."}));
}

QTEST_MAIN(OpenPduTest)
#include "qdv_open_test.moc"
