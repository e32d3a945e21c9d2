// Tests of ConvertValue and HexToSignedDecimal.
#include <QtTest>

#include "DecimalReference.h"
#include "TestText.h"

#include "ValueConvert.h"

#include <random>

using namespace Asn1Ber;

namespace {
// Spells text as the hex input ConvertValue takes, so 99 becomes 39 39.
QByteArray HexOf(const char* chars) {
    return QByteArray(chars).toHex(' ').toUpper();
}
} // namespace

class ValueConvertTest : public QObject {
    Q_OBJECT
private slots:
    void convert_data();
    void convert();
    void emptyInput();
    void hexToSignedDecimal_data();
    void hexToSignedDecimal();
    void agreesWithLongDivision();
};

// The type number picks the conversion: 0 boolean, 1 integer, 2 bits, 3 object identifier, 4
// characters, 5 and 6 the two time forms. Numbers outside that range give Error.
void ValueConvertTest::convert_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("bool 00") << QByteArray("00") << 0 << QByteArray("false");
    QTest::newRow("bool 01") << QByteArray("01") << 0 << QByteArray("true");
    QTest::newRow("bool FF") << QByteArray("FF") << 0 << QByteArray("true");
    // The first octet decides; the FF after it doesn't make the value true.
    QTest::newRow("bool 00 FF") << QByteArray("00 FF") << 0 << QByteArray("false");
    QTest::newRow("bool 0") << QByteArray("0") << 0 << QByteArray("false");
    QTest::newRow("bool no hex") << QByteArray("xyz") << 0 << QByteArray("Error");
    QTest::newRow("int 7F") << QByteArray("7F") << 1 << QByteArray("127");
    // Spaces are dropped before the digits are read. With fewer than 8 digits the value is
    // unsigned, so 80 is 128 and not -128.
    QTest::newRow("int 8 0") << QByteArray("8 0") << 1 << QByteArray("128");
    QTest::newRow("int FFFF") << QByteArray("FFFF") << 1 << QByteArray("65535");
    QTest::newRow("int FFFFFFFF") << QByteArray("FF FF FF FF") << 1 << QByteArray("-1");
    QTest::newRow("int 80 00 00 00") << QByteArray("80 00 00 00") << 1 << QByteArray("-2147483648");
    QTest::newRow("int 5 octets") << QByteArray("01 02 03 04 05") << 1 << QByteArray("4328719365");
    QTest::newRow("int 5 octets FF") << QByteArray("FF FF FF FF FF") << 1 << QByteArray("-1");
    QTest::newRow("int 00 80 00 00 00")
        << QByteArray("00 80 00 00 00") << 1 << QByteArray("2147483648");
    // An odd number of digits gets a 0 in front. The value becomes 08 00 00 00 00, whose top bit
    // is clear, and stays positive.
    QTest::newRow("int 9 digits padded")
        << QByteArray("8 00 00 00 00") << 1 << QByteArray("34359738368");
    QTest::newRow("int no hex") << QByteArray("--") << 1 << QByteArray("Error");
    // The first octet counts the unused bits at the end. A8 is 10101000; without its last three
    // bits it leaves 10101, which is 15 in hex and is also shown in groups of four.
    QTest::newRow("bits 03 A8") << QByteArray("03 A8") << 2 << QByteArray("15 [1010.1]");
    // The three unused bits are set here, which makes the value an error.
    QTest::newRow("bits 03 FF") << QByteArray("03 FF") << 2 << QByteArray("Error");
    QTest::newRow("bits odd") << QByteArray("3A8") << 2 << QByteArray("15 [1010.1]");
    // 2A is 42, or 40 * 1 + 2, giving 1 2. 86 48 gives 6 * 128 + 72 = 840. A space follows each
    // number, the last one too.
    QTest::newRow("oid rsa") << QByteArray("2A 86 48 86 F7 0D") << 3
                             << QByteArray("1 2 840 113549 ");
    QTest::newRow("oid no hex") << QByteArray("..") << 3 << QByteArray("Error");
    // The zero octet is left out and the line feed becomes an underscore.
    QTest::newRow("chars") << QByteArray("48 00 69 0A") << 4 << QByteArray("Hi_");
    QTest::newRow("chars no hex") << QByteArray("zz") << 4 << QByteArray("");
    QTest::newRow("chars latin1") << QByteArray("E4") << 4 << QByteArray("\xE4");
    QTest::newRow("utc") << HexOf("990102030405Z") << 5 << QByteArray("99/01/02 03:04:05 Z");
    // Without digits only the space between date and time remains, where other types report Error.
    QTest::newRow("utc no hex") << QByteArray("zz") << 5 << QByteArray(" ");
    QTest::newRow("utc char refs")
        << HexOf("990102030405&#65;") << 5 << QByteArray("99/01/02 03:04:05 A");
    QTest::newRow("gen") << HexOf("19990102030405.5Z") << 6
                         << QByteArray("1999/01/02 03:04:05 .5Z");
    QTest::newRow("type 7") << QByteArray("00") << 7 << QByteArray("Error");
    QTest::newRow("type -1") << QByteArray("00") << -1 << QByteArray("Error");
}

void ValueConvertTest::convert() {
    QFETCH(QByteArray, input);
    QFETCH(int, type);
    QFETCH(QByteArray, expected);
    const std::optional<std::string> result = ConvertValue(S(input), type);
    // QVERIFY leaves the function on failure, so the dereference below is reached only with a
    // value.
    QVERIFY(result.has_value());
    QCOMPARE(Q(*result), expected);
}

// Empty input gives no value at all, even for the invalid types -1 and 7, whereas input without
// hex digits still gives a text.
void ValueConvertTest::emptyInput() {
    for (int type = -1; type <= 7; ++type)
        QVERIFY(!ConvertValue("", type).has_value());
}

// Up to 7 digits are read as unsigned, and from 8 on as two's complement of their own width. So 80
// is 128, but 80000000 is -2147483648.
void ValueConvertTest::hexToSignedDecimal_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray("") << QByteArray("0");
    QTest::newRow("80") << QByteArray("80") << QByteArray("128");
    QTest::newRow("7FFFFFFF") << QByteArray("7FFFFFFF") << QByteArray("2147483647");
    QTest::newRow("80000000") << QByteArray("80000000") << QByteArray("-2147483648");
    QTest::newRow("0000000000") << QByteArray("0000000000") << QByteArray("0");
    QTest::newRow("0102030405") << QByteArray("0102030405") << QByteArray("4328719365");
    QTest::newRow("8000000000") << QByteArray("8000000000") << QByteArray("-549755813888");
    QTest::newRow("64-bit max") << QByteArray("7fffffffffffffff")
                                << QByteArray("9223372036854775807");
    QTest::newRow("64-bit min") << QByteArray("8000000000000000")
                                << QByteArray("-9223372036854775808");
    QTest::newRow("2^64") << QByteArray("010000000000000000") << QByteArray("18446744073709551616");
    QTest::newRow("128-bit -2") << QByteArray(32, 'F').replace(31, 1, "E") << QByteArray("-2");
    // The leading 0 keeps the top bit clear; starting at C, the number would be negative. The next
    // row is its two's complement in the same 26 digits.
    QTest::newRow("10^30") << QByteArray("0C9F2C9CD04674EDEA40000000")
                           << QByteArray("1000000000000000000000000000000");
    QTest::newRow("-10^30") << QByteArray("F360D3632FB98B1215C0000000")
                            << QByteArray("-1000000000000000000000000000000");
}

void ValueConvertTest::hexToSignedDecimal() {
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, expected);
    QCOMPARE(Q(HexToSignedDecimal(S(hex))), expected);
}

// Random digit strings of every length up to 300 and of longer lengths around the sizes
// where GMP changes method, each as it comes and with its first digit forced to 8-F and
// to 0-7 so that both signs occur; lower-case and non-digit characters included.
void ValueConvertTest::agreesWithLongDivision() {
    // The fixed seed yields the same digits on each run, so a failure can be repeated.
    std::mt19937 rng(20261215);
    const char alphabet[] = "0123456789ABCDEFabcdef0F-";
    auto randomDigits = [&](size_t n) {
        std::string s(n, '0');
        // sizeof counts the terminating NUL, hence the minus one, which leaves 25 characters to
        // draw from.
        for (char& c : s)
            c = alphabet[rng() % (sizeof alphabet - 1)];
        return s;
    };
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (size_t n : {511, 512, 513, 1000, 1999, 4096, 8191, 12000, 20001})
        lengths.push_back(n);
    for (size_t n : lengths) {
        std::string hex = randomDigits(n);
        // The first pass keeps the random digit, and the later ones overwrite it in place. The
        // empty string has no first digit to replace, so the length is checked before the write.
        for (const char* first : {"", "8", "3"}) {
            if (*first != '\0' && n > 0) hex[0] = *first;
            QCOMPARE(Q(HexToSignedDecimal(hex)), Q(SignedDecimalByLongDivision(hex)));
        }
    }
    // From 8 digits on, all ones is -1 at any width. A lone top bit is the most negative value,
    // and a 0 in front turns it positive: 80000000 is -2147483648, 080000000 is 2147483648. The
    // odd widths 9 and 17 show that the sign comes from the first digit given, without the padding
    // ConvertValue applies.
    for (size_t n : {8, 9, 16, 17, 64, 1000}) { // all ones and a lone top bit, each width
        const std::string ones(n, 'F');
        std::string top(n, '0');
        top[0] = '8';
        QCOMPARE(Q(HexToSignedDecimal(ones)), QByteArray("-1"));
        QCOMPARE(Q(HexToSignedDecimal(top)), Q(SignedDecimalByLongDivision(top)));
        QCOMPARE(Q(HexToSignedDecimal("0" + top)), Q(SignedDecimalByLongDivision("0" + top)));
    }
}

QTEST_APPLESS_MAIN(ValueConvertTest)
#include "ValueConvert_test.moc"
