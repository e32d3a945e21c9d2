// The main window's part in comparing: a result window's "Compare with..." lists the other
// open result windows and "File...", and a choice opens a compare window of both PDUs.
#include <QtTest>

#include "BarParts.h"
#include "CompareWindow.h"
#include "CompareWindowParts.h"
#include "CompareWithMenu.h"
#include "MainFormHome.h"
#include "MainFormParts.h"
#include "ResultRowMenu.h"
#include "ResultTopBar.h"
#include "ResultWindowParts.h"
#include "appconfig.h"
#include "appfolders.h"
#include "appstate.h"
#include "decresult.h"
#include "fr_HexGrid.h"
#include "fr_asn1.h"
#include "fr_main.h"
#include "messages.h"
#include "placement.h"
#include "placementstore.h"
#include "qdv_main.h"

#include "DataMemo.h"

#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {

// A is a SEQUENCE of INTEGER 5 and BOOLEAN TRUE, 6 content octets. B has INTEGER 6 in the first
// place and a further INTEGER 7 at the end, 9 content octets. The expected count of two
// differences rests on this.
const QString PduA = QStringLiteral("30 06 02 01 05 01 01 FF");
const QString PduB = QStringLiteral("30 09 02 01 06 01 01 FF 02 01 07");

} // namespace

class CompareWiringTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void compareWithListsTheOtherOpenWindows();
    void choosingAWindowOpensACompareWindowOfBothPdus();
    void theRowMenuAndTheTopBarOfferTheSameMenu();
    void fileIsReadInAnyFormAndNamedByItsFileName();
    void cancelledOrUnreadableFileOpensNothing();
    void closingTheMainWindowClosesTheCompareWindows();

private:
    void Decode(const QString& text);
    TDecoderResult_Form* Window(size_t index) const;

    // Declared before Form, so that the form is destroyed first even when cleanup() did not get to
    // run.
    TTestHome Home;
    std::unique_ptr<TQDV_MainForm> Form;
};

void CompareWiringTest::init() {
    QVERIFY(Home.Start());
    Form = NewTestMainForm();
    // Set after the form is made, because making it reads the configuration into AppSettings. With
    // true, each Decode adds a window instead of replacing an open one.
    AppSettings.NewResultWnd = true;
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
}

void CompareWiringTest::cleanup() {
    // The form goes while the home it works in, with its folder and recorded messages, still
    // exists.
    Form.reset();
    Home.Stop();
}

void CompareWiringTest::Decode(const QString& text) {
    TASN1_Frame* frame = Main_FrameOf(*Form)->ASN1_Frame;
    frame->Data_Memo->SetText(text);
    QTest::mouseClick(frame->Decode_BitBtn, Qt::LeftButton);
}

// Gives null both for an index past the end and for an entry whose window was closed. Entries keep
// their index, so the numbers used in a test stay valid after a close.
TDecoderResult_Form* CompareWiringTest::Window(size_t index) const {
    return index < Form->ResultWindows().size() ? Form->ResultWindows()[index].data() : nullptr;
}

void CompareWiringTest::compareWithListsTheOtherOpenWindows() {
    Decode(PduA);
    Decode(PduB);
    Decode(PduA);
    QVERIFY(Window(2));
    // Closing leaves an empty entry in the list, which the menu has to skip. Of three windows, the
    // one asked and the closed one drop out, which leaves one title, the separator and "File...".
    Window(1)->close();
    TCompareWithMenu* menu = CompareMenuOf(*Window(0));
    menu->FillMenu();
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->text(), Window(2)->windowTitle());
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->text(), QStringLiteral("File..."));
    QVERIFY(ButtonOf(*Top_PanelOf(*Window(0)), "Compare_TB")->isEnabled());
}

void CompareWiringTest::choosingAWindowOpensACompareWindowOfBothPdus() {
    Decode(PduA);
    Decode(PduB);
    TDecoderResult_Form* first = Window(0);
    TDecoderResult_Form* second = Window(1);
    QVERIFY(first && second);
    TCompareWithMenu* menu = CompareMenuOf(*first);
    menu->FillMenu();
    QCOMPARE(menu->actions()[0]->text(), second->windowTitle());
    menu->actions()[0]->trigger();
    const std::vector<TCompareWindow*> compares = Form->CompareWindows();
    QCOMPARE(compares.size(), size_t(1));
    TCompareWindow* compare = compares[0];
    QVERIFY(compare->isVisible());
    QCOMPARE(compare->Pair().HexA, first->InputHex());
    QCOMPARE(compare->Pair().HexB, second->InputHex());
    // Equal text would not be enough here: the compare window and its grids are to hold the very
    // text of the result windows, not copies of a possibly large PDU.
    QVERIFY(compare->Pair().HexA.SharesTextWith(first->InputHex()));
    QVERIFY(LeftGridOf(*compare)->Hex().SharesTextWith(first->InputHex()));
    QVERIFY(RightGridOf(*compare)->Hex().SharesTextWith(second->InputHex()));
    QCOMPARE(compare->Pair().NameA, first->windowTitle());
    QCOMPARE(compare->Pair().NameB, second->windowTitle());
    // INTEGER 5 against 6, and INTEGER 7 only in B.
    QCOMPARE(compare->Comparison().ContentDifferences, size_t(2));
    QVERIFY(Home.Messages->Entries.isEmpty());
}

void CompareWiringTest::theRowMenuAndTheTopBarOfferTheSameMenu() {
    Decode(PduA);
    TDecoderResult_Form* window = Window(0);
    // Compares pointers: the button and the row menu lead to one menu object, so filling it once
    // serves both.
    QCOMPARE(ButtonOf(*Top_PanelOf(*window), "Compare_TB")->menu(), CompareMenuOf(*window));
    QCOMPARE(ButtonOf(*Top_PanelOf(*window), "Compare_TB")->toolTip(),
             QStringLiteral("Compare with..."));
    QVERIFY(RowMenuOf(*window)->actions().contains(CompareMenuOf(*window)->menuAction()));
    QCOMPARE(CompareMenuOf(*window)->menuAction()->text(), QStringLiteral("Compare with..."));
    QVERIFY(CompareMenuOf(*window)->menuAction()->isEnabled());
}

void CompareWiringTest::fileIsReadInAnyFormAndNamedByItsFileName() {
    Decode(PduA);
    // The file holds B as raw octets.
    const QString path = Home.Root->filePath(QStringLiteral("other.der"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // fromHex skips the blanks, so the file gets 11 octets: tag 30, length 09 and the 9 octets of
    // content.
    file.write(QByteArray::fromHex(PduB.toLatin1()));
    file.close();
    QWidget* askedOver = nullptr;
    // Takes the place of the file dialog, which would block the test. The lambda refers to the
    // local variables, so it must be used while this function runs.
    Form->SetAskCompareFile([&](QWidget* parent) {
        askedOver = parent;
        return path;
    });
    CompareMenuOf(*Window(0))->FillMenu();
    MenuItemNamed(*CompareMenuOf(*Window(0)), "pmiFile")->trigger();
    QCOMPARE(askedOver, Window(0));
    QCOMPARE(Form->CompareWindows().size(), size_t(1));
    TCompareWindow* compare = Form->CompareWindows()[0];
    QCOMPARE(compare->Pair().NameB, QStringLiteral("other.der"));
    // Octets read from a file come out as upper-case hex without blanks, so PduB only has to lose
    // its blanks to match.
    QCOMPARE(QString::fromStdString(compare->Pair().HexB), QString(PduB).remove(QLatin1Char(' ')));
    QCOMPARE(compare->Comparison().ContentDifferences, size_t(2));
}

void CompareWiringTest::cancelledOrUnreadableFileOpensNothing() {
    Decode(PduA);
    // An empty name is what a cancelled dialog gives. It must lead to neither a window nor a
    // message, while the missing file further down must give one error.
    Form->SetAskCompareFile([](QWidget*) { return QString(); });
    CompareMenuOf(*Window(0))->FillMenu();
    MenuItemNamed(*CompareMenuOf(*Window(0)), "pmiFile")->trigger();
    QVERIFY(Form->CompareWindows().empty());
    QVERIFY(Home.Messages->Entries.isEmpty());

    const QString missing = Home.Root->filePath(QStringLiteral("missing.der"));
    Form->SetAskCompareFile([&](QWidget*) { return missing; });
    MenuItemNamed(*CompareMenuOf(*Window(0)), "pmiFile")->trigger();
    QVERIFY(Form->CompareWindows().empty());
    QCOMPARE(Home.Messages->Entries.size(), 1);
    QCOMPARE(Home.Messages->Entries[0].Caption, QStringLiteral("Error"));
}

void CompareWiringTest::closingTheMainWindowClosesTheCompareWindows() {
    Decode(PduA);
    Decode(PduB);
    Form->CompareWithWindow(0, 1);
    // The QPointer turns null when the window is destroyed, so the last check tells a deleted
    // window from one that is merely hidden.
    QPointer<TCompareWindow> compare = Form->CompareWindows().at(0);
    Form->close();
    // No event loop runs between these lines, and deleteLater() takes effect only when its event
    // is delivered, so the test delivers it by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(compare.isNull());
}

QTEST_MAIN(CompareWiringTest)
#include "qdv_compare_test.moc"
