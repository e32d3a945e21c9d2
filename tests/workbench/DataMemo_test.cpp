// TDataMemo: typing, deleting, line ends, selection, clipboard, undo, mouse,
// wrapping at the window's width, read-only use and large texts.
#include "DataMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Each test gets a fresh memo with a fixed font and size, sends it keys, clicks or direct calls,
// and compares the text, cursor, selection or rows that result. Positions are offsets into the
// text, in which a line end is the two characters CR and LF, although the cursor steps over it as
// one. The tests share no memo state, but the clipboard belongs to the whole application.
class DataMemoTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typingAndDeleting();
    void enterWritesCrLfAndBackspaceRemovesItWhole();
    void selectionWithShiftReplacedByTyping();
    void clipboardKeys();
    void undoTakesBackTypedWordsAndReplacements();
    void readOnlyKeepsItsText();
    void mouseClickPlacesTheCursorInItsCell();
    void rowsFollowTheWidth();
    void upAndDownKeepTheColumn();
    void controlCharactersArePaintedWithoutHarm();
    void millionCharacterLineStaysEditable();
    void changeSignalOnEveryEdit();

private:
    std::unique_ptr<TDataMemo> Memo;
};

// Keys need a shown and focused memo, so init waits until the window is exposed. If that check
// fails, Qt Test skips the test function.
void DataMemoTest::init() {
    Memo = std::make_unique<TDataMemo>();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // A size in pixels does not depend on the screen's resolution, as one in points would.
    font.setPixelSize(12);
    Memo->setFont(font);
    Memo->resize(300, 200);
    Memo->show();
    QVERIFY(QTest::qWaitForWindowExposed(Memo.get()));
    Memo->setFocus();
}

void DataMemoTest::cleanup() {
    Memo.reset();
}

// The text goes from "30 03" to "30 0" with Backspace and to "0 0" with Home and Delete. Right
// then moves behind the first 0, where the A is inserted.
void DataMemoTest::typingAndDeleting() {
    QTest::keyClicks(Memo.get(), QStringLiteral("30 03"));
    QCOMPARE(Memo->Text(), QStringLiteral("30 03"));
    QTest::keyClick(Memo.get(), Qt::Key_Backspace);
    QTest::keyClick(Memo.get(), Qt::Key_Home);
    QTest::keyClick(Memo.get(), Qt::Key_Delete);
    QTest::keyClick(Memo.get(), Qt::Key_Right);
    QTest::keyClicks(Memo.get(), QStringLiteral("A"));
    QCOMPARE(Memo->Text(), QStringLiteral("0A 0"));
    QTest::keyClick(Memo.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(Memo->CursorPosition(), 4);
}

void DataMemoTest::enterWritesCrLfAndBackspaceRemovesItWhole() {
    QTest::keyClicks(Memo.get(), QStringLiteral("ab"));
    QTest::keyClick(Memo.get(), Qt::Key_Return);
    QTest::keyClicks(Memo.get(), QStringLiteral("cd"));
    QCOMPARE(Memo->Text(), QStringLiteral("ab\r\ncd"));
    QCOMPARE(Memo->RowCount(), 2);
    // In "ab\r\ncd" the c is at 4 and the CR at 2. Home goes to 4, Left jumps over the pair to 2,
    // and Right goes back to 4.
    QTest::keyClick(Memo.get(), Qt::Key_Home);
    QTest::keyClick(Memo.get(), Qt::Key_Left);
    QCOMPARE(Memo->CursorPosition(), 2);
    QTest::keyClick(Memo.get(), Qt::Key_Right);
    QCOMPARE(Memo->CursorPosition(), 4);
    // Backspace at 4 has to remove both characters; a CR left behind would show in the text.
    QTest::keyClick(Memo.get(), Qt::Key_Backspace);
    QCOMPARE(Memo->Text(), QStringLiteral("abcd"));
    QCOMPARE(Memo->RowCount(), 1);
}

void DataMemoTest::selectionWithShiftReplacedByTyping() {
    QTest::keyClicks(Memo.get(), QStringLiteral("0102 0304"));
    QTest::keyClick(Memo.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(Memo.get(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(Memo->SelectedText(), QStringLiteral("04"));
    QTest::keyClicks(Memo.get(), QStringLiteral("FF"));
    QCOMPARE(Memo->Text(), QStringLiteral("0102 03FF"));
    // The cursor stands behind the typed FF, so selecting back to the start of the line covers the
    // whole text.
    QTest::keyClick(Memo.get(), Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(Memo->SelectedText(), QStringLiteral("0102 03FF"));
    QTest::keyClick(Memo.get(), Qt::Key_Delete);
    QCOMPARE(Memo->Text(), QString());
}

void DataMemoTest::clipboardKeys() {
    QTest::keyClicks(Memo.get(), QStringLiteral("30 00"));
    QTest::keyClick(Memo.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Memo.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("30 00"));
    QTest::keyClick(Memo.get(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Memo->Text(), QString());
    // Each paste leaves the cursor behind the inserted text, so the second is appended to the
    // first.
    QTest::keyClick(Memo.get(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Memo.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Memo->Text(), QStringLiteral("30 0030 00"));
}

// There are three undo steps: the typed "0102", the replacement by SetText and the typed "XY".
// SetText is therefore an edit that can be undone and does not clear the history.
void DataMemoTest::undoTakesBackTypedWordsAndReplacements() {
    QTest::keyClicks(Memo.get(), QStringLiteral("0102"));
    Memo->SetText(QStringLiteral("pasted"));
    QTest::keyClick(Memo.get(), Qt::Key_End);
    QTest::keyClicks(Memo.get(), QStringLiteral("XY"));
    QCOMPARE(Memo->Text(), QStringLiteral("pastedXY"));
    QTest::keyClick(Memo.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Memo->Text(), QStringLiteral("pasted"));
    QTest::keyClick(Memo.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Memo->Text(), QStringLiteral("0102"));
    QTest::keyClick(Memo.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Memo->Text(), QString());
    QVERIFY(!Memo->CanUndo());
    // Two of the three steps are redone: the first brings back "0102", the second "pasted".
    QTest::keyClick(Memo.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(Memo.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Memo->Text(), QStringLiteral("pasted"));
}

// Typing, Backspace and Cut must leave the text alone, while selecting and copying still work.
void DataMemoTest::readOnlyKeepsItsText() {
    Memo->SetText(QStringLiteral("result"));
    Memo->SetReadOnly(true);
    QTest::keyClicks(Memo.get(), QStringLiteral("x"));
    QTest::keyClick(Memo.get(), Qt::Key_Backspace);
    QTest::keyClick(Memo.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Memo.get(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(Memo.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Memo->Text(), QStringLiteral("result"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("result"));
}

void DataMemoTest::mouseClickPlacesTheCursorInItsCell() {
    Memo->SetText(QStringLiteral("0123456789\r\nabc"));
    const qreal cell = QFontMetricsF(Memo->font()).horizontalAdvance(QLatin1Char('0'));
    const int line = QFontMetrics(Memo->font()).height();
    // The text starts 3 pixels from the edge, so this point is on the boundary in front of the
    // fifth character, halfway down the first row.
    QTest::mouseClick(Memo->viewport(), Qt::LeftButton, {},
                      QPoint(3 + qRound(cell * 4), 3 + line / 2));
    QCOMPARE(Memo->CursorPosition(), 4);
    // The second line starts at 12, after ten digits and the line end, so column 2 is position 14.
    // Shift extends the selection from 4 to there.
    QTest::mouseClick(Memo->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(3 + qRound(cell * 2), 3 + line + line / 2));
    QCOMPARE(Memo->SelectedText(), QStringLiteral("456789\r\nab"));
    // A click below the last row and to the right of its text goes to the end.
    QTest::mouseClick(Memo->viewport(), Qt::LeftButton, {}, QPoint(280, 190));
    QCOMPARE(Memo->CursorPosition(), Memo->Text().size());
}

void DataMemoTest::rowsFollowTheWidth() {
    Memo->SetText(QString(1000, QLatin1Char('F')));
    const qsizetype columns = Memo->Columns();
    QVERIFY(columns > 10);
    // The text has no line ends, so the rows come from wrapping alone and the division rounds up:
    // 42 columns would give 1041 / 42 = 24 rows, the last one with 34 characters.
    QCOMPARE(Memo->RowCount(), (1000 + columns - 1) / columns);
    Memo->resize(150, 200);
    // Pending resize events are handled before the new column count is read.
    QCoreApplication::processEvents();
    QVERIFY(Memo->Columns() < columns);
    QCOMPARE(Memo->RowCount(), (1000 + Memo->Columns() - 1) / Memo->Columns());
    // Every column fits in the viewport.
    const qreal cell = QFontMetricsF(Memo->font()).horizontalAdvance(QLatin1Char('0'));
    QVERIFY(3 + Memo->Columns() * cell <= Memo->viewport()->width());
    QVERIFY(Memo->verticalScrollBar()->maximum() > 0);
}

void DataMemoTest::upAndDownKeepTheColumn() {
    // The three lines start at 0, 8 and 12, and the text ends at 18.
    Memo->SetText(QStringLiteral("abcdef\r\nxy\r\nuvwxyz"));
    Memo->SetCursorPosition(4);
    QTest::keyClick(Memo.get(), Qt::Key_Down);
    QCOMPARE(Memo->CursorPosition(), 10); // end of the short line
    QTest::keyClick(Memo.get(), Qt::Key_Down);
    QCOMPARE(Memo->CursorPosition(), 16); // column 4 again
    // With no row below, Down goes to the end of the text.
    QTest::keyClick(Memo.get(), Qt::Key_Down);
    QCOMPARE(Memo->CursorPosition(), 18);
    // Up from the last line stops at 10, the end of the short line, so the selection runs from 10
    // to 18 and includes the line end.
    QTest::keyClick(Memo.get(), Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(Memo->SelectedText(), QStringLiteral("\r\nuvwxyz"));
}

void DataMemoTest::controlCharactersArePaintedWithoutHarm() {
    // The length 5 keeps the zero character in the string. The four UTF-8 bytes become one
    // character stored as a surrogate pair.
    const QString text = QString::fromLatin1("30\0\x01\x7f", 5) + QChar(0xFFFD) +
                         QString::fromUtf8("\xF0\x9F\x92\xA9") + QStringLiteral("\t00");
    Memo->SetText(text);
    // Selecting everything makes grab() paint these characters in their selected state.
    Memo->SelectAll();
    const QImage image = Memo->grab().toImage();
    QVERIFY(!image.isNull());
    QCOMPARE(Memo->Text(), text);
    // None of these characters, the tab included, may start a new row.
    QCOMPARE(Memo->RowCount(), 1);
}

void DataMemoTest::millionCharacterLineStaysEditable() {
    Memo->SetText(QString(1'000'000, QLatin1Char('A')));
    const int64_t rows = Memo->RowCount();
    QCOMPARE(rows, (1'000'000 + Memo->Columns() - 1) / Memo->Columns());
    Memo->SetCursorPosition(500'000);
    // Placing the cursor has to scroll it into view, so the first visible row is no longer row 0.
    QVERIFY(Memo->TopRow() > 0);
    QTest::keyClicks(Memo.get(), QStringLiteral("0123"));
    QCOMPARE(Memo->Text().mid(500'000, 4), QStringLiteral("0123"));
    QTest::keyClick(Memo.get(), Qt::Key_PageDown);
    QTest::keyClick(Memo.get(), Qt::Key_End, Qt::ControlModifier);
    // The scroll bar counts in rows, so at the end of the text its maximum equals the top row.
    QCOMPARE(Memo->TopRow(), Memo->verticalScrollBar()->maximum());
    QVERIFY(!Memo->grab().isNull());
}

void DataMemoTest::changeSignalOnEveryEdit() {
    // The spy is connected before the first key, so no signal is missed.
    QSignalSpy changed(Memo.get(), &TDataMemo::TextChanged);
    QTest::keyClicks(Memo.get(), QStringLiteral("ab"));
    QTest::keyClick(Memo.get(), Qt::Key_Backspace);
    Memo->SetText(QStringLiteral("x"));
    QTest::keyClick(Memo.get(), Qt::Key_Left); // no change
    Memo->Clear();
    // The five signals are two typed characters, Backspace, SetText and Clear. SetText replaces
    // the old text but reports a single change.
    QCOMPARE(changed.count(), 5);
}

QTEST_MAIN(DataMemoTest)
#include "DataMemo_test.moc"
