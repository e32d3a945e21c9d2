// Tests of the names, value texts and single-value decoders of universal types.
#include <QtTest>

#include "TestText.h"

#include "Asn1Ber.h"

using namespace Asn1Ber;

namespace {
// Hex digits of the characters of a text.
QByteArray HexOf(const char* chars) {
    // The size comes from the terminating zero, so a text with a zero character inside would be
    // cut there. toHex gives lower-case digits; the upper-casing brings them into line with the
    // hex written out in the rows.
    return QByteArray(chars).toHex().toUpper();
}
} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data has added,
// and names the row when it fails. Rows hold plain QByteArray, int and bool columns, so the test
// bodies convert to the library's string types just before the call.
class Asn1BerValuesTest : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void interpret_data();
    void interpret();
    void interpretByTagNumber_data();
    void interpretByTagNumber();
    void universalTagNumbers();
    void decoders_data();
    void decoders();
};

// One table serves four lookup functions, chosen by the first column. Only the "tag" rows use b:
// there a is the tag class and b the tag number.
void Asn1BerValuesTest::names_data() {
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("class 0") << QByteArray("class") << 0 << 0 << QByteArray("UNIVERSAL");
    QTest::newRow("class 1") << QByteArray("class") << 1 << 0 << QByteArray("APPLICATION");
    QTest::newRow("class 2") << QByteArray("class") << 2 << 0 << QByteArray("CONTEXT");
    QTest::newRow("class 3") << QByteArray("class") << 3 << 0 << QByteArray("PRIVATE");
    // 255 is the class that the scanner puts into its end-of-contents records, so it has a name
    // although it is no real tag class.
    QTest::newRow("class 255") << QByteArray("class") << 255 << 0 << QByteArray("!EOC");
    // A number without a name comes back as its decimal digits, sign included, and not as an empty
    // text.
    QTest::newRow("class -4") << QByteArray("class") << -4 << 0 << QByteArray("-4");
    QTest::newRow("form 0") << QByteArray("form") << 0 << 0 << QByteArray("PRIMITIVE");
    QTest::newRow("form 1") << QByteArray("form") << 1 << 0 << QByteArray("CONSTRUCTED");
    // Unlike the class, the form has no special name for 255 and falls back to the digits.
    QTest::newRow("form 255") << QByteArray("form") << 255 << 0 << QByteArray("255");
    QTest::newRow("type 1") << QByteArray("type") << 1 << 0 << QByteArray("BOOLEAN");
    QTest::newRow("type 7") << QByteArray("type") << 7 << 0 << QByteArray("OBJECT_DESCRIPTOR");
    // 11 and 28 share one name, so a name cannot always be turned back into its number;
    // universalTagNumbers fixes which number wins.
    QTest::newRow("type 11") << QByteArray("type") << 11 << 0 << QByteArray("RESERVED");
    QTest::newRow("type 16") << QByteArray("type") << 16 << 0 << QByteArray("SEQUENCE");
    QTest::newRow("type 24") << QByteArray("type") << 24 << 0 << QByteArray("GENERALIZED_TIME");
    QTest::newRow("type 27") << QByteArray("type") << 27 << 0 << QByteArray("GENERAL_STRING");
    QTest::newRow("type 28") << QByteArray("type") << 28 << 0 << QByteArray("RESERVED");
    // 0 and 29 lie just outside the named numbers 1 to 28 and show as digits.
    QTest::newRow("type 0") << QByteArray("type") << 0 << 0 << QByteArray("0");
    QTest::newRow("type 29") << QByteArray("type") << 29 << 0 << QByteArray("29");
    // Tag numbers get a type name only in the universal class. In the context and application
    // classes the bare number is expected.
    QTest::newRow("tag context 0") << QByteArray("tag") << 2 << 0 << QByteArray("0");
    QTest::newRow("tag universal 31") << QByteArray("tag") << 0 << 31 << QByteArray("31");
    QTest::newRow("tag universal 2") << QByteArray("tag") << 0 << 2 << QByteArray("INTEGER");
    // Class 255 decides the result before the number is looked at, otherwise this would read "0".
    QTest::newRow("tag eoc") << QByteArray("tag") << 255 << 0 << QByteArray("!EOC");
    QTest::newRow("tag application 5") << QByteArray("tag") << 1 << 5 << QByteArray("5");
}

void Asn1BerValuesTest::names() {
    QFETCH(QByteArray, function);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QByteArray, expected);
    std::string result;
    // A function text other than the first three ends in the last branch, so a misspelt row would
    // silently test TagNumberName.
    if (function == "class")
        result = TagClassName(a);
    else if (function == "form")
        result = TagFormName(a);
    else if (function == "type")
        result = UniversalTypeName(a);
    else
        result = TagNumberName(a, b);
    QCOMPARE(Q(result), expected);
}

// The expected text is exactly what gets appended after a type name, including the leading blank
// and the brackets. A refused value must leave an empty text.
void Asn1BerValuesTest::interpret_data() {
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("boolean 00") << QByteArray("BOOLEAN") << QByteArray("00") << true
                                << QByteArray(" (false)");
    QTest::newRow("boolean 01") << QByteArray("BOOLEAN") << QByteArray("01") << true
                                << QByteArray(" (true)");
    // Any non-zero octet counts as true, not just FF.
    QTest::newRow("boolean FF") << QByteArray("BOOLEAN") << QByteArray("FF") << true
                                << QByteArray(" (true)");
    // The first octet alone decides: 00 gives false even though FF follows.
    QTest::newRow("boolean 00FF") << QByteArray("BOOLEAN") << QByteArray("00FF") << true
                                  << QByteArray(" (false)");
    QTest::newRow("boolean empty")
        << QByteArray("BOOLEAN") << QByteArray("") << false << QByteArray("");
    QTest::newRow("integer 05") << QByteArray("INTEGER") << QByteArray("05") << true
                                << QByteArray(" (5)");
    // A single octet is read without a sign, so 80 gives 128.
    QTest::newRow("integer 80") << QByteArray("INTEGER") << QByteArray("80") << true
                                << QByteArray(" (128)");
    QTest::newRow("integer FF") << QByteArray("INTEGER") << QByteArray("FF") << true
                                << QByteArray(" (255)");
    // Four octets fill a signed 32-bit number, so here the top bit does make the value negative:
    // FFFFFFFF is -1 and 80000000 is the lowest value.
    QTest::newRow("integer FFFFFFFF")
        << QByteArray("INTEGER") << QByteArray("FFFFFFFF") << true << QByteArray(" (-1)");
    QTest::newRow("integer 80000000")
        << QByteArray("INTEGER") << QByteArray("80000000") << true << QByteArray(" (-2147483648)");
    // From five octets on only the size is given, 5 * 8 = 40 bits. This text has no leading blank,
    // unlike the ones with a value.
    QTest::newRow("integer 5 octets") << QByteArray("INTEGER") << QByteArray("0102030405") << true
                                      << QByteArray("(40 bit integer)");
    QTest::newRow("integer 8 octets") << QByteArray("INTEGER") << QByteArray("0102030405060708")
                                      << true << QByteArray("(64 bit integer)");
    QTest::newRow("integer empty")
        << QByteArray("INTEGER") << QByteArray("") << false << QByteArray("");
    // NULL succeeds with an empty text whatever its content is, so success does not imply that
    // there is something to show.
    QTest::newRow("null") << QByteArray("NULL") << QByteArray("1234") << true << QByteArray("");
    QTest::newRow("null empty") << QByteArray("NULL") << QByteArray("") << true << QByteArray("");
    // 03 is the count of unused bits. A8 is 10101000; shifted right by three it is 10101, which is
    // hex 15, and the five used bits are shown in groups of four.
    QTest::newRow("bitstring") << QByteArray("BITSTRING") << QByteArray("03A8") << true
                               << QByteArray(" (15 [1010.1])");
    QTest::newRow("bitstring invalid")
        << QByteArray("BITSTRING") << QByteArray("03FF") << false << QByteArray("");
    // 2A is 42 = 40 * 1 + 2, giving 1 2. 86 48 is 6 * 128 + 72 = 840, and 86 F7 0D is 6 * 16384 +
    // 119 * 128 + 13 = 113549. Each arc is followed by a blank, hence the one before the bracket.
    QTest::newRow("oid") << QByteArray("OBJECT_ID") << QByteArray("2A864886F70D") << true
                         << QByteArray(" (1 2 840 113549 )");
    QTest::newRow("oid empty") << QByteArray("OBJECT_ID") << QByteArray("") << false
                               << QByteArray("");
    // The 00 octet is dropped and the line feed 0A becomes an underscore, so the text stays on one
    // line.
    QTest::newRow("ia5") << QByteArray("IA5_STRING") << QByteArray("4800690A") << true
                         << QByteArray(" (Hi_)");
    QTest::newRow("printable") << QByteArray("PRINTABLE_STRING") << QByteArray("4869") << true
                               << QByteArray(" (Hi)");
    QTest::newRow("object descriptor")
        << QByteArray("OBJECT_DESCRIPTOR") << QByteArray("41") << true << QByteArray(" (A)");
    // An empty character string is a valid value and shows as empty brackets, while an empty
    // INTEGER or BOOLEAN is refused.
    QTest::newRow("numeric empty")
        << QByteArray("NUMERIC_STRING") << QByteArray("") << true << QByteArray(" ()");
    QTest::newRow("utc") << QByteArray("UTC_TIME") << HexOf("990102030405Z") << true
                         << QByteArray(" (99/01/02 03:04:05 Z)");
    // The blank that separates the time from the zone is written even when both are missing.
    QTest::newRow("utc empty") << QByteArray("UTC_TIME") << QByteArray("") << true
                               << QByteArray(" ( )");
    QTest::newRow("generalized") << QByteArray("GENERALIZED_TIME") << HexOf("19990102030405.5Z")
                                 << true << QByteArray(" (1999/01/02 03:04:05 .5Z)");
    // The types from here on have no value text: the call returns false, which does not mean that
    // the content is malformed.
    QTest::newRow("octetstring") << QByteArray("OCTETSTRING") << QByteArray("41") << false
                                 << QByteArray("");
    QTest::newRow("enumerated") << QByteArray("ENUMERATED") << QByteArray("01") << false
                                << QByteArray("");
    QTest::newRow("real") << QByteArray("REAL") << QByteArray("01") << false << QByteArray("");
    QTest::newRow("sequence") << QByteArray("SEQUENCE") << QByteArray("0500") << false
                              << QByteArray("");
    QTest::newRow("set") << QByteArray("SET") << QByteArray("0500") << false << QByteArray("");
    // Type names are matched with their case.
    QTest::newRow("lower case name")
        << QByteArray("boolean") << QByteArray("01") << false << QByteArray("");
}

void Asn1BerValuesTest::interpret() {
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, hex);
    QFETCH(bool, ok);
    QFETCH(QByteArray, expected);
    // Starting from a non-empty text proves that each call replaces it, also when it fails or when
    // the value text is empty.
    std::string text = "stale";
    QCOMPARE(InterpretUniversalValue(S(type), S(hex), text), ok);
    QCOMPARE(Q(text), expected);
}

// The value text of every universal tag number, looked up by the number and by its type
// name, against the text written out.
void Asn1BerValuesTest::interpretByTagNumber_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected");
    // The same octets go to tags 23 and 24, which shows that the two time types split them
    // differently.
    const QByteArray utc = HexOf("990102030405Z");
    const QByteArray none;
    auto row = [](int tag, const QByteArray& hex, bool ok, const QByteArray& expected) {
        QTest::addRow("tag %d", tag) << tag << hex << ok << expected;
    };
    row(-1, "41", false, none);
    row(0, "41", false, none);
    row(1, "FF", true, " (true)");
    row(2, "05", true, " (5)");
    row(3, "03A8", true, " (15 [1010.1])");
    row(4, "41", false, none);
    row(5, "1234", true, "");
    row(6, "2A864886F70D", true, " (1 2 840 113549 )");
    row(7, "4142", true, " (AB)");
    for (int tag : {8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
        row(tag, "41", false, none);
    for (int tag : {18, 19, 20, 21, 22})
        row(tag, "4142", true, " (AB)");
    row(23, utc, true, " (99/01/02 03:04:05 Z)");
    // The first four characters are taken as the year, so 990102030405Z splits into 9901, 02, 03,
    // 04 and 05. Nothing is left for the seconds and Z follows directly.
    row(24, utc, true, " (9901/02/03 04:05 Z)");
    for (int tag : {25, 26, 27})
        row(tag, "4142", true, " (AB)");
    row(28, "41", false, none);
    row(29, "41", false, none);
    row(31, "41", false, none);
}

void Asn1BerValuesTest::interpretByTagNumber() {
    QFETCH(int, tag);
    QFETCH(QByteArray, hex);
    QFETCH(bool, ok);
    QFETCH(QByteArray, expected);
    std::string byTag = "stale", byName = "stale";
    QCOMPARE(InterpretUniversalValue(tag, S(hex), byTag), ok);
    QCOMPARE(Q(byTag), expected);
    // The second lookup goes through the name. Tags that share the name RESERVED still agree with
    // the first one because none of them has a value text.
    QCOMPARE(InterpretUniversalValue(UniversalTypeName(tag), S(hex), byName), ok);
    QCOMPARE(Q(byName), expected);
}

// Turns each number into its name and back. Numbers without a type name become digits, which are
// no known name and give 0.
void Asn1BerValuesTest::universalTagNumbers() {
    for (int32_t tag = -1; tag <= 31; ++tag) {
        const int32_t named = UniversalTagNumber(UniversalTypeName(tag));
        // Every number named RESERVED comes back as 11, the lowest of them. The test for 28 has to
        // stand before the range 1 to 28, which would otherwise expect 28 itself.
        QCOMPARE(named, tag >= 11 && tag <= 15  ? 11
                        : tag == 28             ? 11
                        : tag >= 1 && tag <= 28 ? tag
                                                : 0);
    }
    QCOMPARE(UniversalTagNumber("OBJECT_ID"), 6);
    QCOMPARE(UniversalTagNumber("boolean"), 0);
    QCOMPARE(UniversalTagNumber(""), 0);
}

// These rows call the decoders directly, so the texts lack the blank and brackets of the interpret
// rows, and the hex may contain blanks, which the decoders treat differently.
void Asn1BerValuesTest::decoders_data() {
    QTest::addColumn<QByteArray>("decoder");
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("bool 00") << QByteArray("bool") << QByteArray("00") << true << QByteArray("00");
    // The result is a normalised octet, 00 or 01, and not a word.
    QTest::newRow("bool FF") << QByteArray("bool") << QByteArray("FF") << true << QByteArray("01");
    // A blank makes DecodeBoolean fail, while DecodeInteger in the next row removes it.
    QTest::newRow("bool blank") << QByteArray("bool") << QByteArray("00 FF") << false
                                << QByteArray("");
    QTest::newRow("int blanks") << QByteArray("int") << QByteArray("01 02") << true
                                << QByteArray("0102");
    QTest::newRow("int case kept")
        << QByteArray("int") << QByteArray("aB") << true << QByteArray("aB");
    QTest::newRow("int non-hex") << QByteArray("int") << QByteArray("0x12") << false
                                 << QByteArray("");
    QTest::newRow("bits 03 A8") << QByteArray("bits") << QByteArray("03 A8") << true
                                << QByteArray("15 [1010.1]");
    // With no unused bits nothing is shifted. A dot follows each full group of four, so eight bits
    // end in a dot and five bits do not.
    QTest::newRow("bits 00 A8") << QByteArray("bits") << QByteArray("00 A8") << true
                                << QByteArray("A8 [1010.1000.]");
    // The shift runs across octets: A8F0 shifted right by four is 0A8F, and 16 - 4 = 12 bits are
    // shown.
    QTest::newRow("bits 04 A8 F0") << QByteArray("bits") << QByteArray("04 A8 F0") << true
                                   << QByteArray("0A 8F [1010.1000.1111.]");
    QTest::newRow("bits 03 FF") << QByteArray("bits") << QByteArray("03 FF") << false
                                << QByteArray("");
    // The low three bits of A9 are 001. The shift drops them, so the text equals that of 03 A8.
    QTest::newRow("bits 03 A9") << QByteArray("bits") << QByteArray("03 A9") << true
                                << QByteArray("15 [1010.1]");
    QTest::newRow("bits 07 80") << QByteArray("bits") << QByteArray("0780") << true
                                << QByteArray("01 [1]");
    QTest::newRow("bits 07 81") << QByteArray("bits") << QByteArray("0781") << false
                                << QByteArray("");
    // At most seven bits of an octet can be unused, so a count of 8 is refused.
    QTest::newRow("bits 08 00") << QByteArray("bits") << QByteArray("0800") << false
                                << QByteArray("");
    QTest::newRow("bits 03") << QByteArray("bits") << QByteArray("03") << false << QByteArray("");
    // Lower-case digits are accepted but the result is upper case. ABC0 shifted right by six is
    // 02AF, and 16 - 6 = 10 bits remain.
    QTest::newRow("bits 06 abc0") << QByteArray("bits") << QByteArray("06abc0") << true
                                  << QByteArray("02 AF [1010.1011.11]");
    // The decoders test compares this row's name to skip one check, so renaming the row means
    // changing it there too.
    QTest::newRow("bits inner non-hex")
        << QByteArray("bits") << QByteArray("00 G0 A8") << false << QByteArray("");
    QTest::newRow("bits trailing blank")
        << QByteArray("bits") << QByteArray("00 A8 ") << false << QByteArray("");
    QTest::newRow("oid 00") << QByteArray("oid") << QByteArray("00") << true << QByteArray("0 0 ");
    // The top bit of 81 announces another octet that never comes. Such an arc shows as -1 and the
    // call still succeeds.
    QTest::newRow("oid 81") << QByteArray("oid") << QByteArray("81") << true << QByteArray("0 -1 ");
    QTest::newRow("oid 55 04 03") << QByteArray("oid") << QByteArray("55 04 03") << true
                                  << QByteArray("2 5 4 3 ");
    QTest::newRow("oid rsa") << QByteArray("oid") << QByteArray("2A 86 48 86 F7 0D") << true
                             << QByteArray("1 2 840 113549 ");
    // These four rows sit on both sides of the limits 40 and 80, where the first arc changes: 39
    // gives 0 39, 40 gives 1 0, 79 gives 1 39 and 80 gives 2 0.
    QTest::newRow("oid 27") << QByteArray("oid") << QByteArray("27") << true << QByteArray("0 39 ");
    QTest::newRow("oid 28") << QByteArray("oid") << QByteArray("28") << true << QByteArray("1 0 ");
    QTest::newRow("oid 4F") << QByteArray("oid") << QByteArray("4F") << true << QByteArray("1 39 ");
    QTest::newRow("oid 50") << QByteArray("oid") << QByteArray("50") << true << QByteArray("2 0 ");
    // 88 37 is 8 * 128 + 55 = 1079. Under first arc 2 the second arc may exceed 39, so it is 1079
    // - 80 = 999.
    QTest::newRow("oid first 2 arc")
        << QByteArray("oid") << QByteArray("8837") << true << QByteArray("2 999 ");
    QTest::newRow("oid unclosed later")
        << QByteArray("oid") << QByteArray("2A8648") << true << QByteArray("1 2 840 ");
    QTest::newRow("oid unclosed tail")
        << QByteArray("oid") << QByteArray("2A86") << true << QByteArray("1 2 -1 ");
    // A lone last digit is read as an octet of that value, here 5.
    QTest::newRow("oid single digit")
        << QByteArray("oid") << QByteArray("2A5") << true << QByteArray("1 2 5 ");
    // 8 * 2^28 is 2^31, one more than a signed 32-bit number holds, so the arc shows as -1. The
    // next row is the largest arc that still fits.
    QTest::newRow("oid 2^31") << QByteArray("oid") << QByteArray("2A8880808000") << true
                              << QByteArray("1 2 -1 ");
    QTest::newRow("oid 2^31-1") << QByteArray("oid") << QByteArray("2A87FFFFFF7F") << true
                                << QByteArray("1 2 2147483647 ");
    QTest::newRow("oid empty") << QByteArray("oid") << QByteArray(" ") << false << QByteArray("");
    QTest::newRow("oid non-hex") << QByteArray("oid") << QByteArray("2A,86") << false
                                 << QByteArray("");
    QTest::newRow("chars") << QByteArray("chars") << QByteArray("4800690A") << true
                           << QByteArray("Hi_");
    // Here a lone last digit is dropped, unlike in an object identifier, and octets above 7F pass
    // through unchanged.
    QTest::newRow("chars latin1 odd")
        << QByteArray("chars") << QByteArray("E4FF7") << true << QByteArray("\xE4\xFF");
    QTest::newRow("utc no seconds")
        << QByteArray("utc") << HexOf("9901020304Z") << true << QByteArray("99/01/02 03:04 Z");
    QTest::newRow("utc minus") << QByteArray("utc") << HexOf("9901020304-0500") << true
                               << QByteArray("99/01/02 03:04 -0500");
    QTest::newRow("utc plus") << QByteArray("utc") << HexOf("9901020304+0100") << true
                              << QByteArray("99/01/02 03:04 +0100");
    QTest::newRow("utc seconds, no zone")
        << QByteArray("utc") << HexOf("990102030405") << true << QByteArray("99/01/02 03:04:05 ");
    // Seconds need two digits. A single one is taken for the start of the zone part and follows
    // the blank.
    QTest::newRow("utc one seconds digit")
        << QByteArray("utc") << HexOf("99010203040") << true << QByteArray("99/01/02 03:04 0");
    QTest::newRow("utc seconds and offset") << QByteArray("utc") << HexOf("990102030405-0500")
                                            << true << QByteArray("99/01/02 03:04:05 -0500");
    QTest::newRow("utc lower z") << QByteArray("utc") << HexOf("9901020304z") << true
                                 << QByteArray("99/01/02 03:04 z");
    QTest::newRow("utc empty") << QByteArray("utc") << QByteArray("") << true << QByteArray(" ");
    // Only full pairs are placed in the date; the remaining 2 goes behind the separating blank.
    QTest::newRow("utc short") << QByteArray("utc") << HexOf("99012") << true
                               << QByteArray("99/01/ 2");
    QTest::newRow("gen") << QByteArray("gen") << HexOf("19990102030405.5Z") << true
                         << QByteArray("1999/01/02 03:04:05 .5Z");
}

void Asn1BerValuesTest::decoders() {
    QFETCH(QByteArray, decoder);
    QFETCH(QByteArray, hex);
    QFETCH(bool, ok);
    QFETCH(QByteArray, expected);
    std::string text = "stale";
    bool result = false;
    // Any decoder text not named here, not just "gen", goes to DecodeGeneralizedTime.
    if (decoder == "bool")
        result = DecodeBoolean(S(hex), text);
    else if (decoder == "int")
        result = DecodeInteger(S(hex), text);
    else if (decoder == "bits") {
        result = DecodeBitString(S(hex), text);
        // IsValidBitString agrees except where only a non-hex inner character fails.
        if (!QTest::currentDataTag() || QByteArray(QTest::currentDataTag()) != "bits inner non-hex")
            QCOMPARE(IsValidBitString(S(hex)), ok);
    } else if (decoder == "oid")
        result = DecodeObjectId(S(hex), text);
    else if (decoder == "chars")
        result = DecodeCharString(S(hex), text);
    else if (decoder == "utc")
        result = DecodeUtcTime(S(hex), text);
    else
        result = DecodeGeneralizedTime(S(hex), text);
    QCOMPARE(result, ok);
    QCOMPARE(Q(text), expected);
}

// Runs without an application object, as nothing here needs an event loop. The moc output is
// included after the class because the class is defined in this source file.
QTEST_APPLESS_MAIN(Asn1BerValuesTest)
#include "Asn1BerValues_test.moc"
