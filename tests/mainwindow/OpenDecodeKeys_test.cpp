// Ctrl+O and Ctrl+Enter on the main window, and the Open button: a file is
// opened into the memo as a dropped file is, through the dialog seam; Decode
// runs as its button runs it.
#include <QtTest>

#include "MainFormHome.h"
#include "MainFormParts.h"
#include "appconfig.h"
#include "appfolders.h"
#include "appstate.h"
#include "fr_asn1.h"
#include "fr_main.h"
#include "messages.h"
#include "placement.h"
#include "placementstore.h"
#include "qdv_main.h"

#include "DataMemo.h"
#include "ValuePage.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// What the dialog seam was asked, and the answer it gives.
struct TAskedDialog {
    int Calls = 0;
    QWidget* Parent = nullptr;
    QString Caption;
    QString Filters;
    QString Answer;
};

} // namespace

class OpenDecodeKeysTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openLoadsAsADrop_data();
    void openLoadsAsADrop();
    void hintsNameTheKeys();
    void ctrlEnterDecodes_data();
    void ctrlEnterDecodes();

private:
    TASN1_Frame* Frame() const { return Main_FrameOf(*Form)->ASN1_Frame; }

    TTestHome Home;
    std::unique_ptr<TQDV_MainForm> Form;
    TAskedDialog Asked;
    TOpenFileNameAsker SavedAsker;
};

void OpenDecodeKeysTest::init() {
    QVERIFY(Home.Start());
    Asked = TAskedDialog{};
    SavedAsker = AskOpenFileName;
    AskOpenFileName = [this](QWidget* parent, const QString& caption, const QString& filters) {
        ++Asked.Calls;
        Asked.Parent = parent;
        Asked.Caption = caption;
        Asked.Filters = filters;
        return Asked.Answer;
    };
    Form = NewTestMainForm();
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    QApplication::setActiveWindow(Form.get());
}

void OpenDecodeKeysTest::cleanup() {
    Form.reset();
    AskOpenFileName = SavedAsker;
    Home.Stop();
}

// Each row: how Open is asked for ("ctrl+o in memo", "ctrl+o on value page",
// "button"), the file's content ("" for a cancelled dialog), what the memo
// shows afterwards, and the caption of the one message box, if any.
void OpenDecodeKeysTest::openLoadsAsADrop_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("caption");
    const QByteArray der = QByteArray::fromHex("3003020105");
    const QByteArray pem = "-----BEGIN X-----\n" + der.toBase64() + "\n-----END X-----\n";
    QTest::newRow("Ctrl+O in the memo, DER") << "ctrl+o in memo" << der << "3003020105"
                                             << "";
    QTest::newRow("Ctrl+O on the value page, PEM") << "ctrl+o on value page" << pem << "3003020105"
                                                   << "";
    QTest::newRow("Open button, hex text")
        << "button" << QByteArray("30 03 02 01 05\n") << "30 03 02 01 05\n"
        << "";
    QTest::newRow("Ctrl+O, cancelled") << "ctrl+o in memo" << QByteArray() << "as it was"
                                       << "";
    QTest::newRow("Ctrl+O, words: memo unchanged")
        << "ctrl+o in memo" << QByteArray("Dear reader,\n") << "as it was"
        << "Error";
}

void OpenDecodeKeysTest::openLoadsAsADrop() {
    QFETCH(QString, how);
    QFETCH(QByteArray, content);
    QFETCH(QString, memo);
    QFETCH(QString, caption);
    if (!content.isEmpty()) {
        Asked.Answer = Home.Root->filePath("pdu.file");
        QFile file(Asked.Answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    TASN1_Frame* frame = Frame();
    frame->Data_Memo->SetText(QStringLiteral("as it was"));
    if (how == "button") {
        QTest::mouseClick(frame->Open_TB, Qt::LeftButton);
    } else if (how == "ctrl+o on value page") {
        frame->ASN1_PageControl->setCurrentIndex(1);
        frame->TabSheet2->Input_Edit->setFocus();
        QTest::keyClick(frame->TabSheet2->Input_Edit, Qt::Key_O, Qt::ControlModifier);
    } else {
        frame->Data_Memo->setFocus();
        QTest::keyClick(frame->Data_Memo, Qt::Key_O, Qt::ControlModifier);
    }
    QCOMPARE(Asked.Calls, 1);
    QCOMPARE(Asked.Parent, Form.get());
    QCOMPARE(Asked.Caption, QStringLiteral("Open PDU File"));
    QCOMPARE(Asked.Filters, QStringLiteral("All files (*);;Certificates (*.crt *.cer *.der *.pem);;"
                                           "PEM (*.pem);;DER/BER (*.der *.ber);;"
                                           "Hex text (*.hex *.txt)"));
    QCOMPARE(frame->Data_Memo->Text(), memo);
    QCOMPARE(Home.Messages->Entries.size(), caption.isEmpty() ? 0 : 1);
    if (!caption.isEmpty()) QCOMPARE(Home.Messages->Entries[0].Caption, caption);
    QCOMPARE(Form->ResultWindows().size(), size_t(0));
}

// The keys are named in the hints, as the tool row names its commands; the
// Open button follows the left group's last separator.
void OpenDecodeKeysTest::hintsNameTheKeys() {
    TASN1_Frame* frame = Frame();
    QCOMPARE(frame->Open_TB->toolTip(), QStringLiteral("open from File (Ctrl+O)"));
    QCOMPARE(frame->Decode_BitBtn->toolTip(), QStringLiteral("Decode (Ctrl+Enter)"));
    QCOMPARE(frame->Open_TB->x(), frame->Spare_3->geometry().right() + 1 + 4);
    QCOMPARE(frame->Open_TB->size(), QSize(23, 22));
    QVERIFY(!frame->Open_TB->icon().isNull());
    QVERIFY(frame->Open_TB->geometry().right() < frame->Setting_TB->x());
}

// Each row: the page, the key (Return or the keypad's Enter) and whether
// Ctrl is held. With Ctrl a result window opens (data-stream page) or the
// value is converted (value page); without it the memo gets a line end.
void OpenDecodeKeysTest::ctrlEnterDecodes_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::newRow("Ctrl+Return, data stream") << 0 << int(Qt::Key_Return) << true;
    QTest::newRow("Ctrl+Enter on the keypad, data stream") << 0 << int(Qt::Key_Enter) << true;
    QTest::newRow("Return alone, data stream") << 0 << int(Qt::Key_Return) << false;
    QTest::newRow("Ctrl+Return, value page") << 1 << int(Qt::Key_Return) << true;
}

void OpenDecodeKeysTest::ctrlEnterDecodes() {
    QFETCH(int, page);
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    TASN1_Frame* frame = Frame();
    frame->Data_Memo->SetText(QStringLiteral("30 03 02 01 05"));
    frame->ASN1_PageControl->setCurrentIndex(page);
    TDataMemo* target = page == 0 ? frame->Data_Memo : frame->TabSheet2->Input_Edit;
    if (page == 1) {
        frame->TabSheet2->Int_RB->click();
        target->SetText(QStringLiteral("0100"));
    }
    target->setFocus();
    target->SetCursorPosition(target->Text().size());
    Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    if (key == Qt::Key_Enter) modifiers |= Qt::KeypadModifier;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QVERIFY(Home.Messages->Entries.isEmpty());
    if (page == 1) {
        QCOMPARE(frame->TabSheet2->Output_Memo->Text(), QStringLiteral("256"));
        QCOMPARE(Form->ResultWindows().size(), size_t(0));
        return;
    }
    QCOMPARE(Form->ResultWindows().size(), size_t(ctrl ? 1 : 0));
    QCOMPARE(frame->Data_Memo->Text(),
             ctrl ? QStringLiteral("30 03 02 01 05") : QStringLiteral("30 03 02 01 05\r\n"));
}

QTEST_MAIN(OpenDecodeKeysTest)
#include "OpenDecodeKeys_test.moc"
