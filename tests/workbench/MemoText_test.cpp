// TMemoText: line index, wrapping into rows, positions and rows, edits.
#include "MemoText.h"

#include <QtTest>

namespace {

// Every row as "start+length", for comparing layouts in one line.
QString Rows(const TMemoText& text) {
    QStringList rows;
    for (int64_t row = 0; row < text.RowCount(); ++row)
        rows << QStringLiteral("%1+%2").arg(text.RowStart(row)).arg(text.RowLength(row));
    return rows.join(QLatin1Char(' '));
}

// The width is set while the text is still empty; millionCharacterLine covers the other order,
// where SetColumns has to lay out text that is already there.
TMemoText Make(const QString& content, qsizetype columns) {
    TMemoText text;
    text.SetColumns(columns);
    text.SetText(content);
    return text;
}

} // namespace

// Each test builds a TMemoText with a narrow width, so that a few characters are enough to wrap.
// Layouts are compared as the strings that Rows gives, and positions count UTF-16 units from the
// start of the text, line ends included.
class MemoTextTest : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void positionsAndRowsAgree();
    void endOfAFullRowStaysInIt();
    void posAtClampsToTheRow();
    void editsKeepTheIndexAsARebuildWould_data();
    void editsKeepTheIndexAsARebuildWould();
    void stepsOverLineEndsAndSurrogates();
    void millionCharacterLine();
};

void MemoTextTest::rows_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("rows");
    QTest::newRow("empty") << "" << 4 << "0+0";
    QTest::newRow("short line") << "abc" << 4 << "0+3";
    QTest::newRow("full row") << "abcd" << 4 << "0+4";
    // Ten characters at four columns give rows at 0, 4 and 8, the last one holding the two left
    // over.
    QTest::newRow("wrapped") << "abcdefghij" << 4 << "0+4 4+4 8+2";
    // The LF at 5 ends the second line and opens a third, empty one at 6, so a closing line end
    // adds a row.
    QTest::newRow("LF lines") << "ab\ncd\n" << 4 << "0+2 3+2 6+0";
    // CR LF takes positions 4 and 5 but counts in no row's length. The full row before it does not
    // spill into an extra empty row.
    QTest::newRow("CR LF hidden") << "abcd\r\nef" << 4 << "0+4 6+2";
    QTest::newRow("empty lines") << "\n\r\n" << 4 << "0+0 1+0 3+0";
    QTest::newRow("lone CR is a character") << "a\rb" << 4 << "0+3";
    QTest::newRow("one column") << "abc" << 1 << "0+1 1+1 2+1";
}

void MemoTextTest::rows() {
    QFETCH(QString, content);
    QFETCH(int, columns);
    QFETCH(QString, rows);
    QCOMPARE(Rows(Make(content, columns)), rows);
}

void MemoTextTest::positionsAndRowsAgree() {
    const TMemoText text = Make(QStringLiteral("abcdefghij\r\nxy\nz"), 4);
    for (qsizetype pos = 0; pos <= text.Text().size(); ++pos) {
        // In this text each CR belongs to a CR LF, and the position between the two has no cell,
        // so it cannot make the round trip.
        if (pos > 0 && text.Text()[pos - 1] == QLatin1Char('\r')) continue; // inside a line end
        const TMemoText::TRowPos at = text.RowOf(pos);
        QCOMPARE(text.PosAt(at.Row, at.Col), pos);
    }
}

void MemoTextTest::endOfAFullRowStaysInIt() {
    const TMemoText text = Make(QStringLiteral("abcdefgh\nij"), 4);
    // Position 8 is the LF after "efgh". The line has no third row to hold it, so it stays in row
    // 1, one past the last cell.
    QCOMPARE(text.RowOf(8).Row, 1);
    QCOMPARE(text.RowOf(8).Col, 4);
    QCOMPARE(text.RowOf(4).Row, 1); // inside the line, the next row's first cell
    QCOMPARE(text.RowOf(4).Col, 0);
    QCOMPARE(text.RowOf(9).Row, 2);
}

void MemoTextTest::posAtClampsToTheRow() {
    const TMemoText text = Make(QStringLiteral("abcdefghij\nxy"), 4);
    QCOMPARE(text.PosAt(0, 99), 3); // a wrapped row ends before the next row's first cell
    // Row 2 is the last row of its line, so its end is a valid position: 10, where the LF stands.
    QCOMPARE(text.PosAt(2, 99), 10);
    QCOMPARE(text.PosAt(3, 99), 13);
    // A row past the end becomes the last one, which starts at 11, and a negative row becomes the
    // first.
    QCOMPARE(text.PosAt(99, 0), 11);
    QCOMPARE(text.PosAt(-5, 1), 1);
}

void MemoTextTest::editsKeepTheIndexAsARebuildWould_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("type in a line") << "abc\ndef" << 1 << 0 << "XYZW";
    QTest::newRow("insert a line end") << "abcdef" << 3 << 0 << "\r\n";
    QTest::newRow("join two lines") << "abc\r\ndef" << 3 << 2 << "";
    QTest::newRow("replace across lines") << "ab\ncd\nef\ngh" << 1 << 7 << "1\n2\n3";
    // The inserted CR joins the LF behind it, so a line end that was one unit long becomes two
    // without a new line appearing.
    QTest::newRow("CR before an LF") << "ab\ncd" << 2 << 0 << "\r";
    // The CR left alone becomes an ordinary character. Both lines merge into one of five
    // characters, laid out as 0+3 3+2.
    QTest::newRow("remove the LF of CR LF") << "ab\r\ncd" << 3 << 1 << "";
    QTest::newRow("everything") << "ab\ncd" << 0 << 5 << "";
    QTest::newRow("append") << "ab\n" << 3 << 0 << "cdefghijk\n";
}

void MemoTextTest::editsKeepTheIndexAsARebuildWould() {
    QFETCH(QString, content);
    QFETCH(int, pos);
    QFETCH(int, count);
    QFETCH(QString, inserted);
    TMemoText edited = Make(content, 3);
    edited.Replace(pos, count, inserted);
    QString expected = content;
    expected.replace(pos, count, inserted);
    QCOMPARE(edited.Text(), expected);
    // The edited index has to match one built from scratch on the same final text, so the test
    // needs no expected rows of its own.
    const TMemoText rebuilt = Make(expected, 3);
    QCOMPARE(edited.LineCount(), rebuilt.LineCount());
    QCOMPARE(Rows(edited), Rows(rebuilt));
}

void MemoTextTest::stepsOverLineEndsAndSurrogates() {
    const QString pile = QString::fromUtf8("\xF0\x9F\x92\xA9"); // one character, two UTF-16 units
    const TMemoText text = Make(QStringLiteral("a\r\nb") + pile + QStringLiteral("c"), 10);
    // Units are a at 0, CR LF at 1 and 2, b at 3, the pair at 4 and 5, c at 6. A step from 1 lands
    // on 3 and one from 4 on 6, never inside either pair.
    QCOMPARE(text.NextPos(1), 3);
    QCOMPARE(text.PrevPos(3), 1);
    QCOMPARE(text.NextPos(4), 6);
    QCOMPARE(text.PrevPos(6), 4);
    QCOMPARE(text.NextPos(7), 7);
    QCOMPARE(text.PrevPos(0), 0);
}

void MemoTextTest::millionCharacterLine() {
    TMemoText text = Make(QString(1'000'000, QLatin1Char('A')), 80);
    QCOMPARE(text.RowCount(), 12'500);
    QCOMPARE(text.RowStart(6'000), 480'000);
    text.Replace(500'000, 0, QStringLiteral("B"));
    // 12,500 rows of 80 were exactly full, so one more character needs a row for itself.
    QCOMPARE(text.RowCount(), 12'501);
    text.SetColumns(100);
    QCOMPARE(text.RowCount(), 10'001);
    // The end of the text lies in the last row, which holds a single character: 10,000 rows of 100
    // come before it.
    QCOMPARE(text.RowOf(1'000'001).Row, 10'000);
}

QTEST_APPLESS_MAIN(MemoTextTest)
#include "MemoText_test.moc"
