// The result window with BER inside OCTET STRINGs and BIT STRINGs: the rows and their
// colour, the information pane, octet clicks into them, the column menu's switch and the row
// menu's "Decode Contents in New Window", driven through the real widgets.
#include "ResultWindowParts.h"
#include "decresult.h"

#include "Asn1Ber.h"
#include "ElementPanes.h"
#include "HexGridParts.h"
#include "ResultModel.h"
#include "ResultRowMenu.h"
#include "ResultTreeView.h"
#include "appconfig.h"
#include "appstate.h"
#include "messages.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Stands in for the program around the window: it satisfies the interface with empty bodies, so
// closing a window or asking for the About box has no effect on a test.
class TQuietHost : public TViewerHost {
public:
    void ResultWindowClosed(int32_t) override {}
    void AboutCommand(QWidget*) override {}
};

// A basicConstraints extension: SEQUENCE { OID, BOOLEAN, OCTET STRING holding
// SEQUENCE { BOOLEAN } }, then a BIT STRING holding a SEQUENCE of two INTEGERs.
// Rows: 0 SEQUENCE, 1 OID, 2 BOOLEAN, 3 OCTET STRING, 4 SEQUENCE (E), 5 BOOLEAN (E),
// 6 BIT STRING, 7 SEQUENCE (E), 8 INTEGER (E), 9 INTEGER (E).
const char* const Pdu = "300F0603551D130101FF0405300301 01FF"
                        "030A0030070202 00C3020103";

// Takes the two blanks out of the literal, so that the decoder and the window both get an unbroken
// run of digits.
QString Hex() {
    return QString::fromLatin1(Pdu).remove(QLatin1Char(' '));
}

} // namespace

// Each test first calls Open(), which fills Window; the other helpers dereference that pointer and
// work only after it. Octet numbers in the tests count from 0 over the whole input: the first
// SEQUENCE takes octets 0 to 16, the BIT STRING 17 to 28.
class EncapsulatedViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsAndColour();
    void infoPaneSaysHowRowsStand_data();
    void infoPaneSaysHowRowsStand();
    void octetClickSelectsTheDeepestElement_data();
    void octetClickSelectsTheDeepestElement();
    void columnMenuSwitchesEncapsulation();
    void decodeContentsInNewWindow_data();
    void decodeContentsInNewWindow();

private:
    void Open(const QString& hex);
    void ClickRow(int row);
    void ClickOctet(int octet);
    QAction* RowMenuItem(int row, const QString& text);
    // Reads what the pane shows at this moment, so a test must select a row before calling it.
    QString InfoText() const { return AddInfo_MemoOf(*Text_PanelOf(*Window))->toPlainText(); }

    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TRecordedMessages> Messages;
    // The window keeps being used with a pointer to this host, so the host is declared before
    // Window and is destroyed after it.
    TQuietHost Host;
    std::unique_ptr<TDecoderResult_Form> Window;
};

void EncapsulatedViewTest::init() {
    Dir = std::make_unique<QTemporaryDir>();
    Messages = std::make_unique<TRecordedMessages>();
}

// Runs after every test and every data row. The window goes first, while the recorder and the
// directory with its result file still exist.
void EncapsulatedViewTest::cleanup() {
    Window.reset();
    Messages.reset();
    Dir.reset();
}

// Goes the way of a real decode: the hex is decoded to an XML document, the document is written to
// a file and the window loads that file. Default settings keep a user's own configuration out of
// the result.
void EncapsulatedViewTest::Open(const QString& hex) {
    std::string document;
    QVERIFY(Asn1Ber::DecodeAsn1Ber(hex.toStdString(), document));
    const QString path = Dir->filePath(QStringLiteral("1.XML"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(document));
    // QFile buffers what it writes, so the file must be closed before the window reads it.
    file.close();
    Window = std::make_unique<TDecoderResult_Form>(&Host);
    Window->CopySettings(TAppSettings());
    Window->SetBusySettleMs(0);
    Window->SetResultPath(path);
    Window->SetInputHex(hex.toStdString());
    Window->resize(900, 700);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    QVERIFY(Window->TestState().LoadSucceeded);
}

// Selects a row by clicking its name and checks that the focus arrived there. The row is scrolled
// into view first, as a click outside the viewport would miss it.
void EncapsulatedViewTest::ClickRow(int row) {
    const QModelIndex index = ModelOf(*Window)->index(row, ColParameter);
    VSTOf(*Window)->scrollTo(index);
    const QRect rect = VSTOf(*Window)->visualRect(index);
    const int depth = index.data(ResultDepthRole).toInt();
    // The name starts further right the deeper the row is. Stepping over depth + 1 indents and 24
    // more pixels lands on it and not on the expand box, where a click would toggle the row.
    QTest::mouseClick(
        VSTOf(*Window)->viewport(), Qt::LeftButton, {},
        QPoint(rect.left() + (depth + 1) * ResultTreeGeometry::Indent + 24, rect.center().y()));
    QCOMPARE(Window->FocusedRow(), row);
}

// The leading :: selects the free function of the same name. Without it the lookup would stop at
// this member, which takes no grid, and the call would not compile.
void EncapsulatedViewTest::ClickOctet(int octet) {
    ::ClickOctet(*HexGrid_FrameOf(*Window), octet);
}

// Opens the row menu over a row as a right click does; answers its item of that text.
QAction* EncapsulatedViewTest::RowMenuItem(int row, const QString& text) {
    const QModelIndex index = ModelOf(*Window)->index(row, ColParameter);
    VSTOf(*Window)->scrollTo(index);
    const QPoint point = VSTOf(*Window)->visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                            VSTOf(*Window)->viewport()->mapToGlobal(point));
    // sendEvent() returns after the event has been handled, so the menu has to be open by then
    // without blocking. A hidden menu or an unknown text gives nullptr, which the caller checks.
    QApplication::sendEvent(VSTOf(*Window)->viewport(), &event);
    if (!RowMenuOf(*Window)->isVisible()) return nullptr;
    for (QAction* action : RowMenuOf(*Window)->actions())
        if (action->text() == text) return action;
    return nullptr;
}

void EncapsulatedViewTest::rowsAndColour() {
    Open(Hex());
    QCOMPARE(ModelOf(*Window)->rowCount(), 10);
    // Only what lies inside a holder has the colour of encapsulated rows; the OCTET STRING in row
    // 3, itself a normal element, stays navy.
    for (int row : {4, 5, 7, 8, 9})
        QCOMPARE(
            ModelOf(*Window)->index(row, ColParameter).data(Qt::ForegroundRole).value<QColor>(),
            ResultColors::Encapsulated);
    QCOMPARE(ModelOf(*Window)->index(3, ColParameter).data(Qt::ForegroundRole).value<QColor>(),
             ResultColors::Navy);
    // The holder's tag and length are octets 10 and 11, so its contents, and with them the inner
    // SEQUENCE, start at 12. Positions refer to the whole input, not to the holder.
    QCOMPARE(ModelOf(*Window)->index(4, ColPos).data().toString(), QStringLiteral("12.0"));
    // The contents are 00 C3. The leading 00 keeps the number positive: 195, where C3 alone would
    // be -61.
    QCOMPARE(ModelOf(*Window)->index(8, ColDescription).data().toString(),
             QStringLiteral(" (195)"));
    QVERIFY(ModelOf(*Window)->index(3, 0).data(ResultHasChildrenRole).toBool());
    QVERIFY(Messages->Entries.isEmpty());
}

// The line about encapsulation comes first and the element's usual description follows on the next
// line. Row 4 has no description of its own, and row 2 is not encapsulated and so has no such
// line.
void EncapsulatedViewTest::infoPaneSaysHowRowsStand_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("info");
    QTest::newRow("OCTET STRING holder") << 3 << "encapsulates 1 element from octet 12";
    QTest::newRow("encapsulated SEQUENCE")
        << 4 << "encapsulated: BER inside the OCTET STRING at octet 10";
    QTest::newRow("encapsulated BOOLEAN")
        << 5 << "encapsulated: BER inside the OCTET STRING at octet 10\n (true)";
    // The contents start at octet 19 with the count of unused bits, so the inner BER starts at 20.
    // The DER remark is there because the first SEQUENCE already ended at octet 16.
    QTest::newRow("BIT STRING holder")
        << 6
        << "encapsulates 1 element from octet 20\n (30 07 02 02 00 C3 02 01 03 "
           "[0011.0000.0000.0111.0000.0010.0000.0010.0000.0000.1100.0011.0000.0010.0000.0001."
           "0000.0011.])\nType: BIT STRING\nnot DER: octets after the end of the PDU";
    QTest::newRow("INTEGER in the BIT STRING")
        << 9 << "encapsulated: BER inside the BIT STRING at octet 17\n (3)";
    QTest::newRow("plain BOOLEAN") << 2 << " (true)";
}

void EncapsulatedViewTest::infoPaneSaysHowRowsStand() {
    QFETCH(int, row);
    QFETCH(QString, info);
    Open(Hex());
    ClickRow(row);
    QCOMPARE(InfoText(), info);
}

// An octet belongs to all elements around it, and the innermost one wins. Octet 16 lies within
// rows 0, 3, 4 and 5 and selects 5; octet 11 comes before the inner SEQUENCE and so selects the
// holder.
void EncapsulatedViewTest::octetClickSelectsTheDeepestElement_data() {
    QTest::addColumn<int>("octet");
    QTest::addColumn<int>("row");
    QTest::newRow("inside the encapsulated BOOLEAN") << 16 << 5;
    QTest::newRow("encapsulated SEQUENCE's length") << 13 << 4;
    QTest::newRow("holder's length octet") << 11 << 3;
    // Octet 19 is part of the BIT STRING's contents but not of the BER inside it, so the click
    // stays with the holder.
    QTest::newRow("unused-bits octet of the BIT STRING") << 19 << 6;
    QTest::newRow("last INTEGER") << 28 << 9;
}

void EncapsulatedViewTest::octetClickSelectsTheDeepestElement() {
    QFETCH(int, octet);
    QFETCH(int, row);
    Open(Hex());
    ClickOctet(octet);
    QCOMPARE(Window->FocusedRow(), row);
}

// Off: the rows go and the element selected stays selected, or the holder of an
// encapsulated one is; on again: they come back.
void EncapsulatedViewTest::columnMenuSwitchesEncapsulation() {
    Open(Hex());
    QAction* item = MenuItemOf(*VSTOf(*Window), "pmiEncapsulated");
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Decode Encapsulated BER"));
    QVERIFY(item->isCheckable());
    QVERIFY(item->isChecked());
    QVERIFY(VSTMenuOf(*VSTOf(*Window))->actions().contains(item));
    ClickRow(5);
    item->trigger();
    QVERIFY(!item->isChecked());
    // Of ten rows the five encapsulated ones (4, 5, 7, 8 and 9) go. The BOOLEAN selected in row 5
    // is among them, so the focus falls back to its OCTET STRING in row 3.
    QCOMPARE(ModelOf(*Window)->rowCount(), 5);
    QCOMPARE(Window->FocusedRow(), 3);
    QCOMPARE(InfoText(), QStringLiteral(" "));
    item->trigger();
    QCOMPARE(ModelOf(*Window)->rowCount(), 10);
    // Switching on again does not return to the BOOLEAN: the holder keeps the focus, and its pane
    // text has to be renewed to mention the contents again.
    QCOMPARE(Window->FocusedRow(), 3);
    QVERIFY(InfoText().startsWith(QStringLiteral("encapsulates")));
    QVERIFY(Messages->Entries.isEmpty());
}

void EncapsulatedViewTest::decodeContentsInNewWindow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("digits"); // empty: the item is disabled
    QTest::newRow("OCTET STRING") << 3 << "30030101FF";
    // The digits are octets 20 to 28. The 00 at octet 19 is left out, since a decoder would take
    // it for a tag.
    QTest::newRow("BIT STRING, without its unused-bits octet") << 6 << "3007020200C3020103";
    QTest::newRow("encapsulated BOOLEAN") << 5 << "FF";
    QTest::newRow("OBJECT IDENTIFIER") << 1 << "551D13";
    QTest::newRow("constructed") << 0 << "";
}

void EncapsulatedViewTest::decodeContentsInNewWindow() {
    QFETCH(int, row);
    QFETCH(QString, digits);
    Open(Hex());
    QSignalSpy asked(Window.get(), &TDecoderResult_Form::DecodeContentsAsked);
    QAction* item = RowMenuItem(row, QStringLiteral("Decode Contents in New Window"));
    // The item has to be in the menu for every row; for a constructed element it is merely
    // disabled.
    QVERIFY(item);
    QCOMPARE(item->isEnabled(), !digits.isEmpty());
    if (item->isEnabled()) item->trigger();
    // trigger() runs the action without closing the popup, so the menu is hidden by hand before
    // the test ends or goes on.
    RowMenuOf(*Window)->hide();
    if (digits.isEmpty()) {
        QCOMPARE(asked.count(), 0);
        return;
    }
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.at(0).at(0).toString(), digits);
}

QTEST_MAIN(EncapsulatedViewTest)
#include "EncapsulatedView_test.moc"
