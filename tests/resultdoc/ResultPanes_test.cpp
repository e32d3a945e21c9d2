// Texts of the value pane, the information pane and the status bar.
#include "ResultPanes.h"

#include <QtTest>

namespace {

// Checks the functions that turn a value's hex digits, a description or a count into the strings
// of the panes, a table cell and the status bar. Most tests come in pairs: the slot ending in
// _data fills a table, and Qt Test runs its partner once per row, reading the columns by name.
// Results are compared as UTF-8 octets through Utf8, which makes replacement characters and
// control characters visible. The functions take plain arguments and return their results, so the
// tests share no state and can run in any order.
QByteArray Utf8(const std::string& text) {
    // The explicit size keeps a NUL inside the text; a conversion from the bare pointer would stop
    // there.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

class ResultPanesTest : public QObject {
    Q_OBJECT
private slots:
    void hexToText_data();
    void hexToText();
    void hexToAscii_data();
    void hexToAscii();
    void valueForMode();
    void addInfoText_data();
    void addInfoText();
    void wordWrapEndsAt4096();
    void valuePaneText_data();
    void valuePaneText();
    void infoPaneText_data();
    void infoPaneText();
    void largeTextsCostTheStart();
    void cellTextStart_data();
    void cellTextStart();
    void selectionCounts_data();
    void selectionCounts();
    void fileSize_data();
    void fileSize();
};

void ResultPanesTest::hexToText_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("ABC") << QByteArray("414243") << QByteArray("ABC");
    QTest::newRow("lower case digits") << QByteArray("6a6B") << QByteArray("jk");
    // A single blank holds no pair of digits, so the text is empty.
    QTest::newRow("one blank") << QByteArray(" ") << QByteArray("");
    // Digits are read in pairs: 41 and 42 give A and B, and the lone 4 is dropped.
    QTest::newRow("last odd digit ignored") << QByteArray("41424") << QByteArray("AB");
    QTest::newRow("two-octet UTF-8") << QByteArray("C3A9") << QByteArray("\xC3\xA9");
    QTest::newRow("four-octet UTF-8") << QByteArray("F09F9880") << QByteArray("\xF0\x9F\x98\x80");
    // 80 cannot begin a UTF-8 sequence, so it becomes U+FFFD, written EF BF BD in UTF-8.
    QTest::newRow("lone continuation") << QByteArray("4180") << QByteArray("A\xEF\xBF\xBD");
    // E9 announces two continuation octets, but 41 is none: E9 alone is replaced and 41 is still
    // read as A. The expected literal is in two parts because a hex escape takes in all hex digits
    // after it, so an A directly after BD would become part of the escape.
    QTest::newRow("Latin-1 e acute") << QByteArray("E941")
                                     << QByteArray("\xEF\xBF\xBD"
                                                   "A");
    // E2 82 is a valid start of a three-octet sequence, so the two octets together give one
    // replacement character.
    QTest::newRow("truncated sequence at end")
        << QByteArray("41E282") << QByteArray("A\xEF\xBF\xBD");
    // C0 is never valid in UTF-8 and AF cannot stand alone, hence one replacement for each octet.
    QTest::newRow("overlong slash") << QByteArray("C0AF") << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD");
    // After ED the next octet may be at most 9F. A0 therefore ends the sequence at once, and ED,
    // A0 and 80 are replaced one by one.
    QTest::newRow("surrogate") << QByteArray("EDA080")
                               << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // After F4 the next octet may be at most 8F, so 90 does not continue it and all four octets
    // are replaced singly.
    QTest::newRow("above U+10FFFF")
        << QByteArray("F4908080") << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // The length 2 is needed here, since without it the expected array would end before the NUL.
    QTest::newRow("NUL kept") << QByteArray("4100") << QByteArray("A\0", 2);
}

void ResultPanesTest::hexToText() {
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, text);
    QCOMPARE(Utf8(HexToText(hex.toStdString())), text);
}

void ResultPanesTest::hexToAscii_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("ABC") << QByteArray("414243") << QByteArray("ABC");
    // Control characters become 127 in this mode, line breaks included. The literal is split so
    // that B is not read as a digit of the escape.
    QTest::newRow("line feed becomes 127") << QByteArray("410A42")
                                           << QByteArray("A\x7F"
                                                         "B");
    // Both ends of the control range, 0 and 31, are replaced, while 32, the blank, is the first
    // octet kept.
    QTest::newRow("NUL and 31 become 127") << QByteArray("001F20") << QByteArray("\x7F\x7F ");
    QTest::newRow("127 stays") << QByteArray("7F") << QByteArray("\x7F");
    // Octets from 128 up are taken as code points, not as parts of a UTF-8 sequence: 80 becomes
    // U+0080, which is C2 80 in UTF-8.
    QTest::newRow("128 as Latin-1") << QByteArray("80") << QByteArray("\xC2\x80");
    QTest::newRow("e acute as Latin-1") << QByteArray("E9") << QByteArray("\xC3\xA9");
    QTest::newRow("255 as Latin-1") << QByteArray("FF") << QByteArray("\xC3\xBF");
    QTest::newRow("last odd digit ignored") << QByteArray("414") << QByteArray("A");
    QTest::newRow("one blank") << QByteArray(" ") << QByteArray("");
}

void ResultPanesTest::hexToAscii() {
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, text);
    QCOMPARE(Utf8(HexToAscii(hex.toStdString())), text);
}

// The octet 0A tells the modes apart: it stays two digits in Hex, is a line feed in Text and 127
// in Ascii.
void ResultPanesTest::valueForMode() {
    QCOMPARE(ValueForMode("410A", TValueMode::Hex), std::string("410A"));
    QCOMPARE(ValueForMode("410A", TValueMode::Text), std::string("A\n"));
    QCOMPARE(ValueForMode("410A", TValueMode::Ascii), std::string("A\x7F"));
    // Hex mode hands the digits through unchanged, so the blank stays, whereas HexToText and
    // HexToAscii make it empty.
    QCOMPARE(ValueForMode(" ", TValueMode::Hex), std::string(" "));
}

void ResultPanesTest::addInfoText_data() {
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << QByteArray("Integer 5") << QByteArray("Integer 5");
    // The description holds a backslash and the letter n as two characters; the pair becomes one
    // line feed.
    QTest::newRow("two lines") << QByteArray("first\\nsecond") << QByteArray("first\nsecond");
    QTest::newRow("break at end") << QByteArray("a\\n") << QByteArray("a\n");
    // A backslash before another letter or at the end stays as it is.
    QTest::newRow("backslash alone") << QByteArray("a\\b\\") << QByteArray("a\\b\\");
    // A backslash does not escape another one: the first stays, and the second forms a line break
    // with the n.
    QTest::newRow("double backslash n") << QByteArray("a\\\\n") << QByteArray("a\\\n");
    QTest::newRow("one blank") << QByteArray(" ") << QByteArray(" ");
}

void ResultPanesTest::addInfoText() {
    QFETCH(QByteArray, description);
    QFETCH(QByteArray, text);
    QCOMPARE(Utf8(AddInfoText(description.toStdString())), text);
}

void ResultPanesTest::wordWrapEndsAt4096() {
    QVERIFY(PaneWordWrap(0));
    // The limit is inclusive: 4096 still wraps, 4097 does not.
    QVERIFY(PaneWordWrap(4096));
    QVERIFY(!PaneWordWrap(4097));
    QVERIFY(!PaneWordWrap(5000));
}

// Each row: the value's hex digits, the mode, the most octets shown, the pane's
// text and how many octets were left out.
void ResultPanesTest::valuePaneText_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("octets");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("more");

    // The modes are stored as int, matching the column's type, and valuePaneText casts them back.
    const int hex = int(TValueMode::Hex), text = int(TValueMode::Text),
              ascii = int(TValueMode::Ascii);
    // Three octets with a limit of three fit exactly, so there is no notice.
    QTest::newRow("short, whole") << QByteArray("414243") << hex << 3 << QByteArray("414243") << 0;
    // The limit counts octets, not digits: 4 octets keep 8 digits, and 7 - 4 = 3 are reported. E2
    // 80 A6 is the ellipsis.
    QTest::newRow("hex cut") << QByteArray("41424344454647") << hex << 4
                             << QByteArray(
                                    "41424344\n\n\xE2\x80\xA6 3 more octets (Copy copies all)")
                             << 3;
    // A cut after 4 octets would part C3 from A9, so it moves back to 3, which leaves 6 - 3 = 3
    // octets.
    QTest::newRow("text cut before a UTF-8 sequence")
        << QByteArray("414243C3A944") << text << 4
        << QByteArray("ABC\n\n\xE2\x80\xA6 3 more octets (Copy copies all)") << 3;
    // Here the limit of 3 falls just behind A9, so the cut stays and 5 - 3 = 2 octets are left.
    QTest::newRow("text cut after a whole sequence")
        << QByteArray("41C3A94444") << text << 3
        << QByteArray("A\xC3\xA9\n\n\xE2\x80\xA6 2 more octets (Copy copies all)") << 2;
    QTest::newRow("ASCII cut") << QByteArray("410A4243") << ascii << 2
                               << QByteArray(
                                      "A\x7F\n\n\xE2\x80\xA6 2 more octets (Copy copies all)")
                               << 2;
    // 2 * 1234 + 2 digits are 1235 octets; one is shown and 1234 are left, with a point between
    // the thousands.
    QTest::newRow("more grouped by points")
        << QByteArray(2 * 1234 + 2, '4') << hex << 1
        << QByteArray("44\n\n\xE2\x80\xA6 1.234 more octets (Copy copies all)") << 1234;
}

void ResultPanesTest::valuePaneText() {
    QFETCH(QByteArray, hex);
    QFETCH(int, mode);
    QFETCH(int, octets);
    const TPaneText pane = ValuePaneText(hex.toStdString(), static_cast<TValueMode>(mode),
                                         static_cast<size_t>(octets));
    // QTEST compares with the named column of the current row, so text and more need no QFETCH.
    QTEST(Utf8(pane.Text), "text");
    QTEST(int(pane.More), "more");
    QCOMPARE(pane.Cut, pane.More > 0);
}

void ResultPanesTest::infoPaneText_data() {
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<int>("octets");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("more");

    // The limit applies to the description as stored: a, backslash, n, b are 4 octets and just
    // fit, though the pane shows 3 characters.
    QTest::newRow("short, whole") << QByteArray("a\\nb") << 4 << QByteArray("a\nb") << 0;
    QTest::newRow("cut") << QByteArray("abcdefg") << 4
                         << QByteArray("abcd\n\n\xE2\x80\xA6 3 more characters (Copy copies all)")
                         << 3;
    // A cut at 4 would separate the backslash from its n, so it moves back to 3. The rest counts
    // as characters: the line break is one, and d, e, f make 4.
    QTest::newRow("not inside a line break")
        << QByteArray("abc\\ndef") << 4
        << QByteArray("abc\n\n\xE2\x80\xA6 4 more characters (Copy copies all)") << 4;
    // The cut moves back from 3 to 2, before C3. The two octets of the accented letter count as
    // one character, so with x there are 2 left.
    QTest::newRow("not inside a UTF-8 sequence")
        << QByteArray("ab\xC3\xA9x") << 3
        << QByteArray("ab\n\n\xE2\x80\xA6 2 more characters (Copy copies all)") << 2;
}

void ResultPanesTest::infoPaneText() {
    QFETCH(QByteArray, description);
    QFETCH(int, octets);
    const TPaneText pane = InfoPaneText(description.toStdString(), static_cast<size_t>(octets));
    QTEST(Utf8(pane.Text), "text");
    QTEST(int(pane.More), "more");
    QCOMPARE(pane.Cut, pane.More > 0);
}

// A 50 MB description and a 1 MB value give pane texts of the size shown,
// and Copy's whole texts are still there.
void ResultPanesTest::largeTextsCostTheStart() {
    const std::string description(50'000'000, 'x');
    const TPaneText info = InfoPaneText(description);
    // The 100 spare octets leave room for the notice behind the cut text.
    QVERIFY(info.Text.size() < InfoPaneOctets + 100);
    QCOMPARE(info.More, uint64_t(50'000'000 - InfoPaneOctets));
    const std::string value(2'000'000, '4'); // "DDD..."
    for (TValueMode mode : {TValueMode::Hex, TValueMode::Text, TValueMode::Ascii}) {
        const TPaneText pane = ValuePaneText(value, mode);
        // In Hex mode an octet takes two digits, hence the factor 2; the other modes show one
        // character for each 44.
        QVERIFY(pane.Text.size() < 2 * ValuePaneOctets + 100);
        QCOMPARE(pane.More, uint64_t(1'000'000 - ValuePaneOctets));
    }
    // ValueForMode has no limit: 2,000,000 digits give 1,000,000 characters.
    QCOMPARE(ValueForMode(value, TValueMode::Text).size(), size_t(1'000'000));
}

void ResultPanesTest::cellTextStart_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("octets");
    QTest::addColumn<QByteArray>("cell");
    QTest::newRow("short") << QByteArray("abc") << 3 << QByteArray("abc");
    // The ellipsis comes on top of the limit, so the cell is longer than 3 octets.
    QTest::newRow("cut") << QByteArray("abcd") << 3 << QByteArray("abc\xE2\x80\xA6");
    QTest::newRow("not inside a UTF-8 sequence")
        << QByteArray("ab\xC3\xA9") << 3 << QByteArray("ab\xE2\x80\xA6");
}

void ResultPanesTest::cellTextStart() {
    QFETCH(QByteArray, text);
    QFETCH(int, octets);
    QTEST(Utf8(CellTextStart(text.toStdString(), static_cast<size_t>(octets))), "cell");
}

void ResultPanesTest::selectionCounts_data() {
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<uint>("selectedNo");
    QTest::addColumn<qint64>("visible");
    QTest::addColumn<qint64>("roots");
    QTest::addColumn<qint64>("children");
    QTest::addColumn<QString>("text");
    // Values must have exactly the column's type, because Qt Test checks it, hence 1u and the
    // qint64 casts. The selected number is padded with zeros to four digits.
    QTest::newRow("example document") << true << 1u << qint64(1) << qint64(1) << qint64(1)
                                      << QStringLiteral("0001 - [1/1] - (1)");
    QTest::newRow("nothing selected") << true << 0u << qint64(0) << qint64(0) << qint64(0)
                                      << QStringLiteral("0000 - [0/0] - (0)");
    // Four digits is a minimum width, so longer numbers are not cut.
    QTest::newRow("five digits") << true << 12345u << qint64(20000) << qint64(20000) << qint64(3)
                                 << QStringLiteral("12345 - [20000/20000] - (3)");
    // Without a document the counts passed are ignored.
    QTest::newRow("no document") << false << 7u << qint64(1) << qint64(1) << qint64(1)
                                 << QStringLiteral("- [-/-]");
}

void ResultPanesTest::selectionCounts() {
    QFETCH(bool, loaded);
    QFETCH(uint, selectedNo);
    QFETCH(qint64, visible);
    QFETCH(qint64, roots);
    QFETCH(qint64, children);
    QFETCH(QString, text);
    QCOMPARE(
        QString::fromStdString(SelectionCountsText(loaded, selectedNo, visible, roots, children)),
        text);
}

void ResultPanesTest::fileSize_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0 bytes");
    QTest::newRow("three digits") << qint64(999) << QStringLiteral("999 bytes");
    // Points group the digits in threes from the right, starting with the fourth digit.
    QTest::newRow("four digits") << qint64(1052) << QStringLiteral("1.052 bytes");
    QTest::newRow("hundred megabytes") << qint64(104857600) << QStringLiteral("104.857.600 bytes");
}

void ResultPanesTest::fileSize() {
    QFETCH(qint64, size);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(FileSizeText(size)), text);
}

QTEST_APPLESS_MAIN(ResultPanesTest)
#include "ResultPanes_test.moc"
