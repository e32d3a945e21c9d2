// The value and information panes on their own: the three renderings of a
// value and the buttons that switch them, descriptions with line breaks,
// word wrap of long texts, the copy buttons and the bars' layout.
#include "ElementPanesParts.h"

#include "ResultTree.h"
#include "ViewerTestDocs.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

// All tests but the layout one load BER elements, or a hand-written result document, into a
// TResultTree, hand its first row to free-standing TElementPanes and read back what the two text
// boxes hold. The buttons are pressed with simulated mouse clicks, so a test takes the user's path
// from click to mode change to new rendering. Every test builds its own trees and panes on the
// stack, so no mode or element carries over to the next one. The clipboard does outlive a test,
// and is therefore read right after the click that fills it.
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

// Needs a tree with at least one row. The pugixml node returned is a light handle that does not
// own the element, so it is of use only while the document behind it stays loaded.
pugi::xml_node FirstElement(const TResultTree& tree) {
    return tree.Row(0).Element;
}

} // namespace

// The content octets 41 0A 42 E9 FF tell the three renderings apart: a line feed and two octets
// above 7F come out differently in each of them.
void ElementPanesTest::valueModes() {
    TResultTree tree;
    LoadTree(tree, QStringLiteral("0405410A42E9FF"));
    TElementPanes panes;
    const pugi::xml_node element = FirstElement(tree);
    panes.ShowElement(element);
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QStringLiteral("410A42E9FF"));
    // Hex is what the pane starts with, yet none of the three buttons is down until one has been
    // clicked.
    QVERIFY(!Hex_TBOf(panes)->isChecked() && !Text_TBOf(panes)->isChecked() &&
            !Ascii_TBOf(panes)->isChecked());

    QTest::mouseClick(Text_TBOf(panes), Qt::LeftButton);
    QVERIFY(Text_TBOf(panes)->isChecked());
    // Text reads the octets as UTF-8: 0A breaks the line, while E9 and FF form no valid sequence
    // and become one U+FFFD (EF BF BD) each.
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QString::fromUtf8("A\nB\xEF\xBF\xBD\xEF\xBF\xBD"));

    QTest::mouseClick(Ascii_TBOf(panes), Qt::LeftButton);
    QVERIFY(Ascii_TBOf(panes)->isChecked());
    QVERIFY(!Text_TBOf(panes)->isChecked());
    // ASCII goes octet by octet: the control character 0A turns into U+007F, E9 into U+00E9 and FF
    // into U+00FF. The literal is split after \x7F because the B that follows is a hex digit and
    // would be read as part of the escape.
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QString::fromUtf8("A\x7F"
                                                                   "B\xC3\xA9\xC3\xBF"));

    // The mode's own button again leaves it down and the pane as it is.
    QTest::mouseClick(Ascii_TBOf(panes), Qt::LeftButton);
    QVERIFY(Ascii_TBOf(panes)->isChecked());
    QCOMPARE(panes.ValueMode(), TValueMode::Ascii);

    QTest::mouseClick(Hex_TBOf(panes), Qt::LeftButton);
    QVERIFY(Hex_TBOf(panes)->isChecked() && !Ascii_TBOf(panes)->isChecked());
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QStringLiteral("410A42E9FF"));

    // A new element is shown in the mode chosen.
    QTest::mouseClick(Text_TBOf(panes), Qt::LeftButton);
    TResultTree other;
    LoadTree(other, QStringLiteral("0403414243"));
    // In hex this element would read 414243, so the expected ABC shows that the mode outlived the
    // change of element.
    panes.ShowElement(FirstElement(other));
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QStringLiteral("ABC"));
}

// Qt Test calls this first and then runs modeButtonsAsLayout() once per row. Both widths expect
// the same button positions, so the buttons must keep to the left however wide the panes are.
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
    // The layout may settle only after the window is exposed, hence the retrying comparison; the
    // fixed positions below are read once the panel has its final width.
    QTRY_COMPARE(Value_TopPanelOf(panes)->width(), width);
    QCOMPARE(Value_TopPanelOf(panes)->height(), 24);
    QCOMPARE(Hex_TBOf(panes)->x(), 4);
    // QRect::right() is the last pixel inside the button, so 1 leads to the first pixel past it
    // and 2 is the gap between neighbours.
    QCOMPARE(Text_TBOf(panes)->x(), Hex_TBOf(panes)->geometry().right() + 1 + 2);
    QCOMPARE(Ascii_TBOf(panes)->x(), Text_TBOf(panes)->geometry().right() + 1 + 2);
    QCOMPARE(CopyVal_TBOf(panes)->x(), Ascii_TBOf(panes)->geometry().right() + 1 + 2);
    QCOMPARE(CopyInfo_TBOf(panes)->x(), 4);
    QCOMPARE(Hex_TBOf(panes)->toolTip(), QStringLiteral("show value as HEX"));
    QCOMPARE(Text_TBOf(panes)->toolTip(), QStringLiteral("show value as text"));
    QCOMPARE(Ascii_TBOf(panes)->toolTip(), QStringLiteral("show value as ASCII"));
    QCOMPARE(CopyVal_TBOf(panes)->toolTip(), QStringLiteral("copy value to clipboard"));
    QCOMPARE(CopyInfo_TBOf(panes)->toolTip(), QStringLiteral("copy info to clipboard"));
    QCOMPARE(Value_MemoOf(panes)->palette().color(QPalette::Base), QColor(218, 226, 235));
    QCOMPARE(AddInfo_MemoOf(panes)->palette().color(QPalette::Base), QColor(217, 234, 217));
    QVERIFY(Value_MemoOf(panes)->isReadOnly() && AddInfo_MemoOf(panes)->isReadOnly());
}

// Word wrap only for values of at most 4096 characters.
void ElementPanesTest::longValuesAreNotWrapped() {
    TResultTree shortValue;
    LoadTree(shortValue, QStringLiteral("0405410A42E9FF"));
    TResultTree longValue;
    // 82 09C4 is a two-octet length of 2500. The limit counts the characters shown, not octets:
    // 2500 octets make 5000 hex digits, which is over 4096.
    LoadTree(longValue, QStringLiteral("048209C4") + Repeat("41", 2500));
    TElementPanes panes;
    panes.ShowElement(FirstElement(shortValue));
    QCOMPARE(Value_MemoOf(panes)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The same panes are used again, so the wrap mode has to be set anew for each element shown.
    panes.ShowElement(FirstElement(longValue));
    QCOMPARE(Value_MemoOf(panes)->toPlainText().size(), 5000);
    QCOMPARE(Value_MemoOf(panes)->lineWrapMode(), QPlainTextEdit::NoWrap);
}

void ElementPanesTest::descriptionLineBreaks() {
    TResultTree tree;
    QCOMPARE(tree.LoadText(
                 "<?xml version=\"1.0\"?>\r\n<ASN1_BER_DECODER>\r\n"
                 "<UNIVERSAL_PRIMITIVE_INTEGER pos=\"0.0\" lenpos=\"1\" datpos=\"2\" datlen=\"1\" "
                 "dr=\"first line\\nsecond line\">05</UNIVERSAL_PRIMITIVE_INTEGER>\r\n"
                 "</ASN1_BER_DECODER>\r\n",
                 TResultTreeOptions()),
             TLoadStatus::Ok);
    TElementPanes panes;
    panes.ShowElement(FirstElement(tree));
    QCOMPARE(AddInfo_MemoOf(panes)->toPlainText(), QStringLiteral("first line\nsecond line"));
    // Two blocks prove a real line break in the document, not just a character that looks like
    // one.
    QCOMPARE(AddInfo_MemoOf(panes)->document()->blockCount(), 2);
    QCOMPARE(Value_MemoOf(panes)->toPlainText(), QStringLiteral("05"));
}

void ElementPanesTest::copyButtons() {
    TResultTree tree;
    LoadTree(tree, QStringLiteral("020105"));
    TElementPanes panes;
    panes.ShowElement(FirstElement(tree));
    QTest::mouseClick(CopyVal_TBOf(panes), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("05"));
    QTest::mouseClick(CopyInfo_TBOf(panes), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), AddInfo_MemoOf(panes)->toPlainText());
    // The comparison above would also hold for two empty texts; finding the decoded value of octet
    // 05 rules that out.
    QVERIFY(AddInfo_MemoOf(panes)->toPlainText().contains(QStringLiteral("(5)")));
}

// Cleared panes show no element, in any mode.
void ElementPanesTest::clearEmptiesBothPanes() {
    TResultTree tree;
    LoadTree(tree, QStringLiteral("020105"));
    TElementPanes panes;
    panes.ShowElement(FirstElement(tree));
    panes.Clear();
    QVERIFY(Value_MemoOf(panes)->toPlainText().isEmpty());
    QVERIFY(AddInfo_MemoOf(panes)->toPlainText().isEmpty());
    // A mode click renders the value again, which must not bring the cleared INTEGER back; the
    // mode itself still changes.
    QTest::mouseClick(Ascii_TBOf(panes), Qt::LeftButton);
    QVERIFY(Value_MemoOf(panes)->toPlainText().isEmpty());
    QCOMPARE(panes.ValueMode(), TValueMode::Ascii);
}

// The macro creates the QApplication that widgets and clipboard need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ElementPanesTest)
#include "ElementPanes_test.moc"
