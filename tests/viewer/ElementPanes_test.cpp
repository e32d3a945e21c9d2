// The value and information panes on their own: the three renderings of a
// value and the buttons that switch them, descriptions with line breaks,
// word wrap of long texts, the copy buttons and the bars' layout.
#include "ElementPanes.h"

#include "ResultTree.h"
#include "ViewerTestDocs.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

// Exercises TElementPanes without a result window around it. Most tests load a small BER value or
// a result document into a TResultTree, hand its first element to ShowElement() and read the two
// memos back; the layout test needs no element. Mode buttons are clicked with the mouse, so the
// path from button to ValueMode to the redrawn value is covered as a whole. The mode belongs to
// the panes and not to the element, and it outlasts both a new element and Clear().
class ElementPanesTest : public QObject {
    Q_OBJECT
private slots:
    void valueModes();
    void modeButtonsAsLayout_data();
    void modeButtonsAsLayout();
    void longValuesAreNotWrapped();
    void descriptionLineBreaks();
    void copyButtons();
    void clearEmptiesBothPanes();
};

namespace {

// The result is a pugixml handle that owns nothing, so a caller keeps its tree in scope while the
// panes work with the node.
pugi::xml_node FirstElement(const TResultTree& tree) {
    return tree.Row(0).Element;
}

} // namespace

void ElementPanesTest::valueModes() {
    TResultTree tree;
    // Tag 04, length 05, then the octets 41 0A 42 E9 FF, picked so that the three renderings
    // differ: a line feed and two octets above 7F.
    LoadTree(tree, QStringLiteral("0405410A42E9FF"));
    TElementPanes panes;
    const pugi::xml_node element = FirstElement(tree);
    panes.ShowElement(element);
    QCOMPARE(panes.Value_Memo->toPlainText(), QStringLiteral("410A42E9FF"));
    // Hex is the rendering at the start, yet no button is down until one has been clicked.
    QVERIFY(!panes.Hex_TB->isChecked() && !panes.Text_TB->isChecked() &&
            !panes.Ascii_TB->isChecked());

    QTest::mouseClick(panes.Text_TB, Qt::LeftButton);
    QVERIFY(panes.Text_TB->isChecked());
    // Text reads the octets as UTF-8: 0A breaks the line, and E9 and FF, which form no valid
    // sequence here, each become the replacement character U+FFFD.
    QCOMPARE(panes.Value_Memo->toPlainText(), QString::fromUtf8("A\nB\xEF\xBF\xBD\xEF\xBF\xBD"));

    QTest::mouseClick(panes.Ascii_TB, Qt::LeftButton);
    QVERIFY(panes.Ascii_TB->isChecked());
    QVERIFY(!panes.Text_TB->isChecked());
    // ASCII gives one character for each octet: 0A appears as 7F instead of breaking the line, E9
    // as é and FF as ÿ. The literal is split because \x7FB would be read as one longer hex escape.
    QCOMPARE(panes.Value_Memo->toPlainText(), QString::fromUtf8("A\x7F"
                                                                "B\xC3\xA9\xC3\xBF"));

    // The mode's own button again leaves it down and the pane as it is.
    QTest::mouseClick(panes.Ascii_TB, Qt::LeftButton);
    QVERIFY(panes.Ascii_TB->isChecked());
    QCOMPARE(panes.ValueMode, TValueMode::Ascii);

    QTest::mouseClick(panes.Hex_TB, Qt::LeftButton);
    QVERIFY(panes.Hex_TB->isChecked() && !panes.Ascii_TB->isChecked());
    QCOMPARE(panes.Value_Memo->toPlainText(), QStringLiteral("410A42E9FF"));

    // A new element is shown in the mode chosen.
    QTest::mouseClick(panes.Text_TB, Qt::LeftButton);
    TResultTree other;
    LoadTree(other, QStringLiteral("0403414243"));
    panes.ShowElement(FirstElement(other));
    // Text is still the mode, so 41 42 43 appears as letters without another click.
    QCOMPARE(panes.Value_Memo->toPlainText(), QStringLiteral("ABC"));
}

void ElementPanesTest::modeButtonsAsLayout_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("narrow") << 200;
    QTest::newRow("wide") << 600;
}

void ElementPanesTest::modeButtonsAsLayout() {
    QFETCH(int, width);
    TElementPanes panes;
    panes.resize(width, 300);
    panes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panes));
    // The window system may settle the size some time after the window is exposed, so the width is
    // polled before positions are read.
    QTRY_COMPARE(panes.Value_TopPanel->width(), width);
    QCOMPARE(panes.Value_TopPanel->height(), 24);
    QCOMPARE(panes.Hex_TB->x(), 4);
    // QRect::right() is the last pixel inside, left + width - 1; adding 1 gives the first free
    // pixel and 2 is the gap. A button at 4 that is 20 wide ends at 23, and the next starts at 26.
    QCOMPARE(panes.Text_TB->x(), panes.Hex_TB->geometry().right() + 1 + 2);
    QCOMPARE(panes.Ascii_TB->x(), panes.Text_TB->geometry().right() + 1 + 2);
    QCOMPARE(panes.CopyVal_TB->x(), panes.Ascii_TB->geometry().right() + 1 + 2);
    QCOMPARE(panes.CopyInfo_TB->x(), 4);
    QCOMPARE(panes.Hex_TB->toolTip(), QStringLiteral("show value as HEX"));
    QCOMPARE(panes.Text_TB->toolTip(), QStringLiteral("show value as text"));
    QCOMPARE(panes.Ascii_TB->toolTip(), QStringLiteral("show value as ASCII"));
    QCOMPARE(panes.CopyVal_TB->toolTip(), QStringLiteral("copy value to clipboard"));
    QCOMPARE(panes.CopyInfo_TB->toolTip(), QStringLiteral("copy info to clipboard"));
    QCOMPARE(panes.Value_Memo->palette().color(QPalette::Base), QColor(218, 226, 235));
    QCOMPARE(panes.AddInfo_Memo->palette().color(QPalette::Base), QColor(217, 234, 217));
    QVERIFY(panes.Value_Memo->isReadOnly() && panes.AddInfo_Memo->isReadOnly());
}

// Word wrap only for values of at most 4096 characters.
void ElementPanesTest::longValuesAreNotWrapped() {
    TResultTree shortValue;
    LoadTree(shortValue, QStringLiteral("0405410A42E9FF"));
    TResultTree longValue;
    // Length 82 09C4 means two length octets holding 2500. As hex that is 5000 characters, above
    // the limit of 4096, while the short value has only 10.
    LoadTree(longValue, QStringLiteral("048209C4") + Repeat("41", 2500));
    TElementPanes panes;
    panes.ShowElement(FirstElement(shortValue));
    QCOMPARE(panes.Value_Memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    panes.ShowElement(FirstElement(longValue));
    QCOMPARE(panes.Value_Memo->toPlainText().size(), 5000);
    QCOMPARE(panes.Value_Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
}

void ElementPanesTest::descriptionLineBreaks() {
    TResultTree tree;
    // The C++ literal puts a backslash and the letter n into the dr attribute, not a line feed;
    // the pane has to turn the pair into a break.
    QCOMPARE(tree.LoadText(
                 "<?xml version=\"1.0\"?>\r\n<ASN1_BER_DECODER>\r\n"
                 "<UNIVERSAL_PRIMITIVE_INTEGER pos=\"0.0\" lenpos=\"1\" datpos=\"2\" datlen=\"1\" "
                 "dr=\"first line\\nsecond line\">05</UNIVERSAL_PRIMITIVE_INTEGER>\r\n"
                 "</ASN1_BER_DECODER>\r\n",
                 TResultTreeOptions()),
             TLoadStatus::Ok);
    TElementPanes panes;
    panes.ShowElement(FirstElement(tree));
    QCOMPARE(panes.AddInfo_Memo->toPlainText(), QStringLiteral("first line\nsecond line"));
    // toPlainText() also gives \n for a soft line separator, so the block count is what proves a
    // real second line.
    QCOMPARE(panes.AddInfo_Memo->document()->blockCount(), 2);
    QCOMPARE(panes.Value_Memo->toPlainText(), QStringLiteral("05"));
}

void ElementPanesTest::copyButtons() {
    TResultTree tree;
    LoadTree(tree, QStringLiteral("020105"));
    TElementPanes panes;
    panes.ShowElement(FirstElement(tree));
    QTest::mouseClick(panes.CopyVal_TB, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("05"));
    QTest::mouseClick(panes.CopyInfo_TB, Qt::LeftButton);
    // The clipboard still holds "05" from the first button, so a copy that did nothing would show
    // here.
    QCOMPARE(QApplication::clipboard()->text(), panes.AddInfo_Memo->toPlainText());
    QVERIFY(panes.AddInfo_Memo->toPlainText().contains(QStringLiteral("(5)")));
}

// Cleared panes show no element, in any mode.
void ElementPanesTest::clearEmptiesBothPanes() {
    TResultTree tree;
    LoadTree(tree, QStringLiteral("020105"));
    TElementPanes panes;
    panes.ShowElement(FirstElement(tree));
    panes.Clear();
    QVERIFY(panes.Value_Memo->toPlainText().isEmpty());
    QVERIFY(panes.AddInfo_Memo->toPlainText().isEmpty());
    // A change of mode renders the value anew; had Clear() emptied only the memos and kept the
    // element, its value would come back here.
    QTest::mouseClick(panes.Ascii_TB, Qt::LeftButton);
    QVERIFY(panes.Value_Memo->toPlainText().isEmpty());
    QCOMPARE(panes.ValueMode, TValueMode::Ascii);
}

QTEST_MAIN(ElementPanesTest)
#include "ElementPanes_test.moc"
