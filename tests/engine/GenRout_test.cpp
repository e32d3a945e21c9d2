// Tests of the GenRout text helpers.
#include <QtTest>

#include "TestText.h"

#include "GenRout.h"

using namespace GenRout;

// QFETCH finds a column by its name and type, so a change to either in a _data slot must be
// repeated in the slot that reads it.
class GenRoutTest : public QObject {
    Q_OBJECT
private slots:
    void isHexString_data();
    void isHexString();
    void isIntegerString_data();
    void isIntegerString();
    void normalizeHex_data();
    void normalizeHex();
    void octetDigits();
    void octetsToHex();
    void removeSpaces();
    void binary();
    void grouping_data();
    void grouping();
    void encodeCharRefs_data();
    void encodeCharRefs();
    void appendCharRefs();
    void decodeCharRefs_data();
    void decodeCharRefs();
};

void GenRoutTest::isHexString_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");
    // Empty text is refused, so true means at least one digit. IsNormalizedHex differs: it accepts
    // empty text.
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("0a") << QByteArray("0a") << true;
    QTest::newRow("0 a") << QByteArray("0 a") << false;
    QTest::newRow("mixed case") << QByteArray("09AFaf") << true;
    QTest::newRow("g") << QByteArray("0g") << false;
}

void GenRoutTest::isHexString() {
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);
    QCOMPARE(IsHexString(S(text)), expected);
    if (text.size() == 1) QCOMPARE(IsHexDigit(text[0]), expected);
}

void GenRoutTest::isIntegerString_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("-12") << QByteArray("-12") << true;
    // A minus counts only as the first character.
    QTest::newRow("1-2") << QByteArray("1-2") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    // A lone minus is accepted, so true does not promise that there is a digit to convert.
    QTest::newRow("lone minus") << QByteArray("-") << true;
    QTest::newRow("hex letter") << QByteArray("1a") << false;
    QTest::newRow("plain") << QByteArray("0123456789") << true;
}

void GenRoutTest::isIntegerString() {
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);
    QCOMPARE(IsIntegerString(S(text)), expected);
}

void GenRoutTest::normalizeHex_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("padOdd");
    QTest::addColumn<QByteArray>("expected");
    // Three digits remain after the blank and the hyphen go, and the zero is put in front, which
    // keeps the value: A12 becomes 0A12.
    QTest::newRow("A 1-2 padded") << QByteArray("A 1-2") << true << QByteArray("0A12");
    QTest::newRow("A 1-2 unpadded") << QByteArray("A 1-2") << false << QByteArray("A12");
    // No digits left is an even count, so nothing is padded and the result is empty rather than 0.
    QTest::newRow("zz padded") << QByteArray("zz") << true << QByteArray("");
    QTest::newRow("even keeps case") << QByteArray("aB\r\ncD") << true << QByteArray("aBcD");
    // The literal is split because a hex escape takes in every hex digit after it; joined, the 0f
    // would become part of the escape.
    QTest::newRow("latin1 dropped") << QByteArray("\xE4"
                                                  "0f")
                                    << true << QByteArray("0f");
}

void GenRoutTest::normalizeHex() {
    QFETCH(QByteArray, text);
    QFETCH(bool, padOdd);
    QFETCH(QByteArray, expected);
    QCOMPARE(Q(NormalizeHex(S(text), padOdd)), expected);
    // KeepHexChars must match normalizing without padding.
    if (!padOdd) QCOMPARE(Q(KeepHexChars(S(text))), expected);
    // Text is normalized exactly when normalizing leaves it as it was. Each row of this table
    // alters its text, so the true results are checked in octetDigits.
    QCOMPARE(IsNormalizedHex(S(text), padOdd), S(expected) == S(text));
}

// Every character as a digit value and in an octet: digits both ways, and any other
// character counts 0 in an octet.
void GenRoutTest::octetDigits() {
    const QByteArray digits = "0123456789abcdefABCDEF";
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const qsizetype at = digits.indexOf(ch);
        // Positions 0 to 15 are the values themselves; the upper-case letters follow at 16 to 21
        // and stand six too high. C is found at 18 and counts 12.
        const int expected = at < 0 ? -1 : (at < 16 ? int(at) : int(at) - 6);
        QCOMPARE(HexDigitValue(ch), expected);
        QCOMPARE(IsHexDigit(ch), expected >= 0);
        // The other digit is fixed so that each half is tested alone. With f as the low digit, a
        // gives 10 * 16 + 15 = 175 and g gives 15.
        QCOMPARE(int(OctetFromDigits(ch, 'f')), std::max(expected, 0) * 16 + 15);
        QCOMPARE(int(OctetFromDigits('8', ch)), 128 + std::max(expected, 0));
        char two[2];
        // The returned pointer is just past the two digits, so calls can be chained. The array has
        // no room for a terminator, and none may be written.
        QVERIFY(PutOctetDigits(two, uint8_t(c)) == two + 2);
        // Qt's own conversion is the independent reference; it writes lower case, hence toUpper.
        QCOMPARE(QByteArray(two, 2), QByteArray(1, ch).toHex().toUpper());
        QCOMPARE(int(OctetFromDigits(two[0], two[1])), c);
    }
    // A, 1 and 2 count; the blank, the hyphen, the Latin-1 byte and g don't.
    QCOMPARE(HexDigitCount("A 1-2\xE4g"), size_t(3));
    QCOMPARE(HexDigitCount(""), size_t(0));
    QVERIFY(IsNormalizedHex("", true));
    QVERIFY(!IsNormalizedHex("abc", true));
    QVERIFY(IsNormalizedHex("abc", false));
}

void GenRoutTest::octetsToHex() {
    // The length is passed because the first byte is a NUL, which would otherwise end the string
    // at once.
    QCOMPARE(OctetsToHex(std::string("\x00\x7f\x80\xff", 4)), std::string("007F80FF"));
    QCOMPARE(OctetsToHex(""), std::string());
    std::string big;
    // The narrowing to char keeps the low eight bits. As 7 is odd, any 256 steps in a row produce
    // every byte value once.
    for (int i = 0; i < 10000; ++i)
        big += char(i * 7);
    QCOMPARE(QByteArray::fromStdString(OctetsToHex(big)),
             QByteArray::fromStdString(big).toHex().toUpper());
}

void GenRoutTest::removeSpaces() {
    // Only blanks are removed; tab, carriage return and line feed stay.
    QCOMPARE(Q(RemoveSpaces(" a b\tc\r\n ")), QByteArray("ab\tc\r\n"));
    // The view is six characters long, but the result ends at the NUL, so c and d are lost.
    QCOMPARE(Q(RemoveSpaces(std::string_view("a b\0cd", 6))), QByteArray("ab"));
    QCOMPARE(Q(RemoveSpaces("")), QByteArray(""));
}

void GenRoutTest::binary() {
    // 200 is 128 + 64 + 8. The second argument is the number of digits: smaller values get leading
    // zeros, and larger ones keep only their low bits, as 0x1FF shows.
    QCOMPARE(Q(IntToBinStr(200, 8)), QByteArray("11001000"));
    QCOMPARE(Q(IntToBinStr(5, 8)), QByteArray("00000101"));
    QCOMPARE(Q(IntToBinStr(0x1FF, 8)), QByteArray("11111111"));
    QCOMPARE(Q(IntToBinStr(5, 0)), QByteArray(""));
    QCOMPARE(Q(IntToBinStr(-1, 4)), QByteArray("1111"));
    QCOMPARE(BinStrToInt("11001000"), 200);
    QCOMPARE(BinStrToInt(""), 0);
    // With 32 digits the first is the sign bit, so the result goes negative instead of
    // overflowing.
    QCOMPARE(BinStrToInt("10000000000000000000000000000000"), INT32_MIN);
    QCOMPARE(BinStrToInt(std::string(32, '1')), -1);
}

void GenRoutTest::grouping_data() {
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("expected");
    // Groups are counted from the right, so the short one comes first. No separator is put before
    // a full first group, as 123456 shows.
    QTest::newRow("group 1234567")
        << QByteArray("group") << QByteArray("1234567") << 3 << QByteArray("1.234.567");
    QTest::newRow("group 123456") << QByteArray("group") << QByteArray("123456") << 3
                                  << QByteArray("123.456");
    QTest::newRow("group 1234") << QByteArray("group") << QByteArray("1234") << 3
                                << QByteArray("1.234");
    QTest::newRow("group 999") << QByteArray("group") << QByteArray("999") << 3
                               << QByteArray("999");
    QTest::newRow("group empty") << QByteArray("group") << QByteArray("") << 3 << QByteArray("");
    QTest::newRow("pad 7") << QByteArray("pad") << QByteArray("7") << 4 << QByteArray("0007");
    // Empty text stays empty instead of turning into four zeros.
    QTest::newRow("pad empty") << QByteArray("pad") << QByteArray("") << 4 << QByteArray("");
    // The size is a minimum width, so longer text is not cut.
    QTest::newRow("pad 12345") << QByteArray("pad") << QByteArray("12345") << 4
                               << QByteArray("12345");
    QTest::newRow("sep 1010") << QByteArray("sep") << QByteArray("1010") << 4 << QByteArray("1010");
    QTest::newRow("sep 10101") << QByteArray("sep") << QByteArray("10101") << 4
                               << QByteArray("1010.1");
    // Groups count from the left here. In text longer than one group a full last group is followed
    // by a separator too, while the four digits of the first "sep" row stay bare.
    QTest::newRow("sep 8 bits") << QByteArray("sep") << QByteArray("10101000") << 4
                                << QByteArray("1010.1000.");
    QTest::newRow("sep empty") << QByteArray("sep") << QByteArray("") << 4 << QByteArray("");
}

void GenRoutTest::grouping() {
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, text);
    QFETCH(int, size);
    QFETCH(QByteArray, expected);
    std::string result;
    // Any name other than group or pad ends up at InsertSeparators, so a misspelt name in the
    // table would test the wrong helper.
    if (function == "group")
        result = GroupDigits(S(text), size, '.');
    else if (function == "pad")
        result = PadWithZeros(S(text), size);
    else
        result = InsertSeparators(S(text), size, '.');
    QCOMPARE(Q(result), expected);
}

void GenRoutTest::encodeCharRefs_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("blank parens") << QByteArray(" (5)") << QByteArray("&#32;&#40;5&#41;");
    // Tab, carriage return and line feed vanish without a reference, so encoding such text can't
    // be undone.
    QTest::newRow("controls dropped") << QByteArray("a\tb\r\nc") << QByteArray("abc");
    // Bytes are taken as unsigned: E4 becomes 228, not a negative number. 127 is a control
    // character too, yet it is kept.
    QTest::newRow("latin1") << QByteArray("\xE4\x7F\xFF") << QByteArray("&#228;&#127;&#255;");
    QTest::newRow("alnum") << QByteArray("Az09") << QByteArray("Az09");
    QTest::newRow("markup") << QByteArray("<&\">") << QByteArray("&#60;&#38;&#34;&#62;");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
}

void GenRoutTest::encodeCharRefs() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(Q(EncodeCharRefs(S(text))), expected);
}

// Text already in the output is left alone, so the = in front is not encoded.
void GenRoutTest::appendCharRefs() {
    std::string out = "x=";
    AppendCharRefs(out, " (5)");
    // The explicit length of 2 takes the NUL into the view; it is dropped, and the z after it
    // still arrives.
    AppendCharRefs(out, std::string_view("\0z", 2));
    QCOMPARE(Q(out), QByteArray("x=&#32;&#40;5&#41;z"));
    // Every byte value round-trips except the dropped controls.
    std::string all;
    // Starts at 32 because lower values are dropped and could not come back.
    for (int c = 32; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    QCOMPARE(Q(DecodeCharRefs(EncodeCharRefs(all))), Q(all));
}

void GenRoutTest::decodeCharRefs_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("dec and hex") << QByteArray("a&#66;c&#x44;") << QByteArray("aBcD");
    // A bad digit ends the decoding: the reference gives nothing, and cd after it is lost as well.
    QTest::newRow("bad digit") << QByteArray("ab&#6z;cd") << QByteArray("ab");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("plain") << QByteArray("a b") << QByteArray("a b");
    QTest::newRow("hex lower") << QByteArray("&#xe4;") << QByteArray("\xE4");
    // Values are reduced modulo 256: 321 - 256 = 65, which is A.
    QTest::newRow("modulo 256") << QByteArray("&#321;") << QByteArray("A");
    // The number is 10^23 - 679. 10^23 is divisible by 256, and -679 + 768 = 89, which is Y. The
    // remainder must therefore survive far more digits than an integer type holds.
    QTest::newRow("huge decimal") << QByteArray("&#99999999999999999999321;") << QByteArray("Y");
    QTest::newRow("huge hex") << QByteArray("&#xFFFFFFFFFFFF41;") << QByteArray("A");
    QTest::newRow("amp near end") << QByteArray("ab&#") << QByteArray("ab");
    QTest::newRow("empty digits") << QByteArray("a&#;b") << QByteArray("a");
    QTest::newRow("hex letter in decimal") << QByteArray("a&#4A;") << QByteArray("a");
    // Without a semicolon the final character is taken as the end of the reference, so 65 is
    // decoded and the last 6 dropped.
    QTest::newRow("last char not collected") << QByteArray("a&#656") << QByteArray("aA");
    // The character after the ampersand is not checked to be a number sign.
    QTest::newRow("any char after amp") << QByteArray("&?65;") << QByteArray("A");
    // A value of 0 ends the result, so b is lost. 256 does the same, as it is tested after the
    // reduction.
    QTest::newRow("zero ends") << QByteArray("a&#0;b") << QByteArray("a");
    QTest::newRow("256 ends") << QByteArray("a&#256;b") << QByteArray("a");
}

void GenRoutTest::decodeCharRefs() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(Q(DecodeCharRefs(S(text))), expected);
}

QTEST_APPLESS_MAIN(GenRoutTest)
#include "GenRout_test.moc"
