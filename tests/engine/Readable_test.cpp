// Element types and values as users read them: tables of content octets and readings.
#include "Readable.h"

#include "OidNames.h"
#include "TestText.h"

#include <QtTest>

using namespace Asn1Ber;

namespace {

// Hex digits of the characters of a text.
QByteArray HexOf(const char* chars) {
    // The text ends at its first NUL, so content with a 00 octet has to be written as hex in the
    // row itself.
    return QByteArray(chars).toHex().toUpper();
}

// Keeps ReadValue's return value apart from the reading, so a test can tell "no reading" from a
// reading with empty text, such as that of NULL.
struct Read {
    bool Has = false;
    Reading R;
};

// Class 0 and constructed false are fixed here, and every call starts with a new Reading;
// noReading() and readingReusesItsText() call ReadValue directly to vary these.
Read ReadUniversal(int tag, const QByteArray& hex) {
    Read out;
    out.Has = ReadValue(0, tag, false, S(hex), out.R);
    return out;
}

} // namespace

// QtTest pairs each slot with the one named with _data added, and runs it once for each row of
// that table.
class ReadableTest : public QObject {
    Q_OBJECT
private slots:
    void typeNames_data();
    void typeNames();
    void tagTexts_data();
    void tagTexts();
    void readings_data();
    void readings();
    void noReading_data();
    void noReading();
    void integers_data();
    void integers();
    void longIntegers_data();
    void longIntegers();
    void identifiersAsObjectIdDotted_data();
    void identifiersAsObjectIdDotted();
    void readingReusesItsText();
};

void ReadableTest::typeNames_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("name");
    // The index is the universal tag number, so the order matters and an entry may not be dropped.
    // Numbers 0, 15 and 37 have no name and keep an empty string; the loop below reads all 38
    // entries.
    const char* const names[] = {"",
                                 "BOOLEAN",
                                 "INTEGER",
                                 "BIT STRING",
                                 "OCTET STRING",
                                 "NULL",
                                 "OBJECT IDENTIFIER",
                                 "ObjectDescriptor",
                                 "EXTERNAL",
                                 "REAL",
                                 "ENUMERATED",
                                 "EMBEDDED PDV",
                                 "UTF8String",
                                 "RELATIVE-OID",
                                 "TIME",
                                 "",
                                 "SEQUENCE",
                                 "SET",
                                 "NumericString",
                                 "PrintableString",
                                 "TeletexString",
                                 "VideotexString",
                                 "IA5String",
                                 "UTCTime",
                                 "GeneralizedTime",
                                 "GraphicString",
                                 "VisibleString",
                                 "GeneralString",
                                 "UniversalString",
                                 "CHARACTER STRING",
                                 "BMPString",
                                 "DATE",
                                 "TIME-OF-DAY",
                                 "DATE-TIME",
                                 "DURATION",
                                 "OID-IRI",
                                 "RELATIVE-OID-IRI",
                                 ""};
    for (int tag = 0; tag <= 37; ++tag)
        QTest::newRow(QByteArray::number(tag)) << tag << QByteArray(names[tag]);
    // Numbers below and far above the table must give an empty name too, not an access outside it.
    QTest::newRow("-1") << -1 << QByteArray();
    QTest::newRow("large") << 1000000 << QByteArray();
}

void ReadableTest::typeNames() {
    QFETCH(int, tag);
    QFETCH(QByteArray, name);
    QCOMPARE(Q(std::string(X680TypeName(tag))), name);
}

void ReadableTest::tagTexts_data() {
    QTest::addColumn<int>("tagClass");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("tagText");
    // The two texts differ only for a universal tag that has a type name: tag 2 is [UNIVERSAL 2]
    // as a tag but INTEGER as a type. Reserved or unknown universal numbers fall back to the tag
    // text.
    QTest::addColumn<QByteArray>("typeOrTag");
    // Class numbers are 0 universal, 1 application, 2 context and 3 private. A context tag is
    // written with its number alone, as in ASN.1 notation.
    QTest::newRow("context 0") << 2 << 0 << QByteArray("[0]") << QByteArray("[0]");
    QTest::newRow("application 2")
        << 1 << 2 << QByteArray("[APPLICATION 2]") << QByteArray("[APPLICATION 2]");
    QTest::newRow("private 5") << 3 << 5 << QByteArray("[PRIVATE 5]") << QByteArray("[PRIVATE 5]");
    QTest::newRow("universal 2") << 0 << 2 << QByteArray("[UNIVERSAL 2]") << QByteArray("INTEGER");
    QTest::newRow("universal 15, reserved")
        << 0 << 15 << QByteArray("[UNIVERSAL 15]") << QByteArray("[UNIVERSAL 15]");
    QTest::newRow("universal 40") << 0 << 40 << QByteArray("[UNIVERSAL 40]")
                                  << QByteArray("[UNIVERSAL 40]");
    // The highest value of a 32-bit int, so the number must be written without overflow.
    QTest::newRow("context 2^31 - 1")
        << 2 << 2147483647 << QByteArray("[2147483647]") << QByteArray("[2147483647]");
}

void ReadableTest::tagTexts() {
    QFETCH(int, tagClass);
    QFETCH(int, tag);
    QFETCH(QByteArray, tagText);
    QFETCH(QByteArray, typeOrTag);
    // The text already there shows that the function appends and does not replace.
    std::string out = "x";
    AppendTagText(out, tagClass, tag);
    QCOMPARE(Q(out), "x" + tagText);
    out.clear();
    AppendTypeOrTag(out, tagClass, tag);
    QCOMPARE(Q(out), typeOrTag);
}

// A universal primitive element's content and its reading (UTF-8), with the characters
// shown as U+FFFD.
void ReadableTest::readings_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("replaced");
    // The kinds travel through the table as int, which QtTest can store and print without a
    // registered type; readings() converts the result the same way.
    const int text = int(ReadingKind::Text), number = int(ReadingKind::Number),
              boolean = int(ReadingKind::Boolean), id = int(ReadingKind::Identifier),
              time = int(ReadingKind::Time), bits = int(ReadingKind::Bits),
              empty = int(ReadingKind::Empty), bad = int(ReadingKind::Malformed);
    // BOOLEAN
    QTest::newRow("FALSE") << 1 << QByteArray("00") << boolean << QByteArray("FALSE") << 0;
    QTest::newRow("TRUE FF") << 1 << QByteArray("FF") << boolean << QByteArray("TRUE") << 0;
    // Any octet but 00 reads as TRUE, not just the FF that DER asks for.
    QTest::newRow("TRUE 01") << 1 << QByteArray("01") << boolean << QByteArray("TRUE") << 0;
    QTest::newRow("BOOLEAN empty")
        << 1 << QByteArray() << bad << QByteArray("malformed BOOLEAN: 0 octets, not 1") << 0;
    // A wrong length is reported with the number of octets found, and no value is guessed from the
    // first one.
    QTest::newRow("BOOLEAN two octets")
        << 1 << QByteArray("00FF") << bad << QByteArray("malformed BOOLEAN: 2 octets, not 1") << 0;
    // INTEGER and ENUMERATED (more in integers())
    QTest::newRow("INTEGER empty")
        << 2 << QByteArray() << bad << QByteArray("malformed INTEGER: no octets") << 0;
    // ENUMERATED content is read as a signed number like INTEGER, so FF in the next row is -1.
    QTest::newRow("ENUMERATED 2") << 10 << QByteArray("02") << number << QByteArray("2") << 0;
    QTest::newRow("ENUMERATED -1") << 10 << QByteArray("FF") << number << QByteArray("-1") << 0;
    // NULL
    QTest::newRow("NULL") << 5 << QByteArray() << empty << QByteArray() << 0;
    // NULL has no content, so any octet makes it malformed, even a 00.
    QTest::newRow("NULL with content")
        << 5 << QByteArray("00") << bad << QByteArray("malformed NULL: 1 octets, not 0") << 0;
    // BIT STRING
    QTest::newRow("bits, 5 unused") << 3 << QByteArray("05A0") << bits << QByteArray("'101'B") << 0;
    // The first octet counts unused bits and the rest are the bits: 05A0 in the row above is
    // 10100000 less five, '101'B. With no octets after a 00 the string is empty but well formed.
    QTest::newRow("no bits") << 3 << QByteArray("00") << bits << QByteArray("''B") << 0;
    // 64 bits are still written out one by one; the next row, with one more, gives only the count.
    QTest::newRow("64 bits") << 3 << QByteArray("00FF00FF00FF00FF01") << bits
                             << QByteArray("'1111111100000000111111110000000011111111000000001111"
                                           "111100000001'B")
                             << 0;
    // Nine octets hold 72 bits, and 07 takes off the last seven: 72 - 7 = 65.
    QTest::newRow("65 bits") << 3 << QByteArray("07FFFFFFFFFFFFFFFF80") << bits
                             << QByteArray("65 bits") << 0;
    // 512 digits are 256 octets, which is 2,048 bits.
    QTest::newRow("2048 bits") << 3 << QByteArray("00") + QByteArray(512, 'A') << bits
                               << QByteArray("2048 bits") << 0;
    QTest::newRow("BIT STRING empty")
        << 3 << QByteArray() << bad << QByteArray("malformed BIT STRING: no octets") << 0;
    // Only 0 to 7 bits of the last octet can be unused, so 8 is refused although an octet follows.
    QTest::newRow("8 unused bits")
        << 3 << QByteArray("0800") << bad << QByteArray("malformed BIT STRING: 8 unused bits") << 0;
    // Three unused bits need an octet to be unused in, and none follows.
    QTest::newRow("unused bits of none")
        << 3 << QByteArray("03") << bad
        << QByteArray("malformed BIT STRING: unused bits without bits") << 0;
    // OBJECT IDENTIFIER and RELATIVE-OID
    QTest::newRow("sha256WithRSAEncryption")
        << 6 << QByteArray("2A864886F70D01010B") << id << QByteArray("1.2.840.113549.1.1.11") << 0;
    // Two octets of seven bits each: 8 * 128 + 55 = 1079. The first number joins two arcs as 40 *
    // first + second, and from 80 on the first arc is 2, so 1079 - 80 = 999.
    QTest::newRow("2.999") << 6 << QByteArray("8837") << id << QByteArray("2.999") << 0;
    QTest::newRow("0.0") << 6 << QByteArray("00") << id << QByteArray("0.0") << 0;
    // 55 is 85, thus 2.5. The next arc takes ten octets, a 2 followed by nine groups of seven zero
    // bits: 2 * 2^63 = 2^64, one more than 64 bits can hold.
    QTest::newRow("arc above 2^64") << 6 << QByteArray("5582808080808080808000") << id
                                    << QByteArray("2.5.18446744073709551616") << 0;
    // The same ten octets as first number: the 80 of arc 2 has to be taken off a value beyond 64
    // bits, and 2^64 - 80 ends in 536.
    QTest::newRow("first arc above 2^64") << 6 << QByteArray("82808080808080808000") << id
                                          << QByteArray("2.18446744073709551536") << 0;
    // A relative identifier has no joined first pair: C21B is 66 * 128 + 27 = 8475 as it stands,
    // and in the next row 2A is 42 and not 1.2.
    QTest::newRow("relative") << 13 << QByteArray("C21B0302") << id << QByteArray("8475.3.2") << 0;
    QTest::newRow("relative, one arc") << 13 << QByteArray("2A") << id << QByteArray("42") << 0;
    // 84 has its high bit set, which promises another octet of the arc, but the content ends.
    QTest::newRow("OID cut in an arc") << 6 << QByteArray("5584") << bad
                                       << QByteArray("malformed OBJECT IDENTIFIER: bad arcs") << 0;
    // An arc that begins with 80 has seven leading zero bits that add nothing; such padding is
    // refused, not skipped.
    QTest::newRow("OID leading 80") << 6 << QByteArray("558001") << bad
                                    << QByteArray("malformed OBJECT IDENTIFIER: bad arcs") << 0;
    QTest::newRow("OID empty") << 6 << QByteArray() << bad
                               << QByteArray("malformed OBJECT IDENTIFIER: bad arcs") << 0;
    QTest::newRow("RELATIVE-OID empty")
        << 13 << QByteArray() << bad << QByteArray("malformed RELATIVE-OID: bad arcs") << 0;
    // Strings
    QTest::newRow("UTF8String") << 12 << QByteArray("C3BC E282AC F09F9491") << text
                                << QByteArray("\xC3\xBC\xE2\x82\xAC\xF0\x9F\x94\x91") << 0;
    // An empty string is a reading with empty text, unlike empty BOOLEAN or INTEGER content, which
    // is malformed.
    QTest::newRow("UTF8String empty") << 12 << QByteArray() << text << QByteArray() << 0;
    // 80 gives one mark, C0AF two, the cut E282 one, and F4908080, above 10FFFF, four: 8 in all. A
    // cut but valid beginning counts once, while octets that can't begin or continue a character
    // count one by one, and the good B between them survives.
    QTest::newRow("UTF8String bad octets")
        << 12 << QByteArray("41 80 C0AF E282 42 F4908080") << text
        << QByteArray("A\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                      "B\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")
        << 8;
    // E2 82 is the valid beginning of a three-octet character, so the end of the content gives one
    // mark for both octets.
    QTest::newRow("UTF8String cut at the end")
        << 12 << QByteArray("41E282") << text << QByteArray("A\xEF\xBF\xBD") << 1;
    // ED A0 80 would be the surrogate D800. A0 may not follow ED in UTF-8, so each of the three
    // octets is marked separately.
    QTest::newRow("UTF8String surrogate")
        << 12 << QByteArray("EDA080") << text << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")
        << 3;
    // Controls below 20 and 7F are shown as their control pictures, such as U+241B for 1B, and do
    // not count as replaced. C285 is well-formed UTF-8 for the C1 control U+0085, which becomes
    // U+FFFD and is the one counted.
    QTest::newRow("controls shown") << 12 << QByteArray("1B5B33316D 0A 7F 00 C285") << text
                                    << QByteArray("\xE2\x90\x9B[31m\xE2\x90\x8A\xE2\x90\xA1"
                                                  "\xE2\x90\x80\xEF\xBF\xBD")
                                    << 1;
    QTest::newRow("OID-IRI") << 35 << HexOf("/ISO/a") << text << QByteArray("/ISO/a") << 0;
    // Two octets for each character, high octet first: 20AC is the euro sign.
    QTest::newRow("BMPString") << 30 << QByteArray("0041 00FC 20AC") << text
                               << QByteArray("A\xC3\xBC\xE2\x82\xAC") << 0;
    QTest::newRow("BMPString surrogate pair")
        << 30 << QByteArray("D83DDD11") << text << QByteArray("\xF0\x9F\x94\x91") << 0;
    // The 0041 after the lone high surrogate is still read as A, not swallowed as the other half
    // of a pair. The expected literal is split because \xBD followed directly by A would be read
    // as one longer hex escape.
    QTest::newRow("BMPString lone high surrogate") << 30 << QByteArray("D83D 0041") << text
                                                   << QByteArray("\xEF\xBF\xBD"
                                                                 "A")
                                                   << 1;
    QTest::newRow("BMPString lone low surrogate")
        << 30 << QByteArray("0041 DD11") << text << QByteArray("A\xEF\xBF\xBD") << 1;
    // The third octet is half a character and gives one mark after the A.
    QTest::newRow("BMPString odd octets")
        << 30 << QByteArray("004100") << text << QByteArray("A\xEF\xBF\xBD") << 1;
    QTest::newRow("BMPString one octet")
        << 30 << QByteArray("41") << text << QByteArray("\xEF\xBF\xBD") << 1;
    QTest::newRow("UniversalString")
        << 28 << QByteArray("00000041 0001F511") << text << QByteArray("A\xF0\x9F\x94\x91") << 0;
    // 00110000 is above the last code point and 0000D800 is a surrogate; each group of four octets
    // gives one mark, and reading goes on with the next group.
    QTest::newRow("UniversalString above 10FFFF")
        << 28 << QByteArray("00110000 0000D800 00000042") << text
        << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD"
                      "B")
        << 2;
    // The two octets left over make one mark together, not one each.
    QTest::newRow("UniversalString 6 octets")
        << 28 << QByteArray("00000041 0000") << text << QByteArray("A\xEF\xBF\xBD") << 1;
    QTest::newRow("PrintableString")
        << 19 << HexOf("Example CA") << text << QByteArray("Example CA") << 0;
    // TeletexString octets are taken as Latin-1, so E4 and FC become two-octet UTF-8 characters.
    QTest::newRow("TeletexString Latin-1")
        << 20 << QByteArray("E4FC") << text << QByteArray("\xC3\xA4\xC3\xBC") << 0;
    // 9B is a C1 control and is replaced and counted; 00 becomes its control picture and is not.
    QTest::newRow("IA5String with C1 and NUL")
        << 22 << QByteArray("41 9B 00") << text << QByteArray("A\xEF\xBF\xBD\xE2\x90\x80") << 1;
    QTest::newRow("ObjectDescriptor") << 7 << HexOf("d") << text << QByteArray("d") << 0;
    QTest::newRow("NumericString") << 18 << HexOf("12 34") << text << QByteArray("12 34") << 0;
    QTest::newRow("VideotexString") << 21 << HexOf("v") << text << QByteArray("v") << 0;
    QTest::newRow("GraphicString") << 25 << HexOf("g") << text << QByteArray("g") << 0;
    QTest::newRow("VisibleString") << 26 << HexOf("v s") << text << QByteArray("v s") << 0;
    QTest::newRow("GeneralString") << 27 << HexOf("gs") << text << QByteArray("gs") << 0;
    // The date and time types from here to TIME are Text readings: their characters are shown as
    // they stand, without the separators and checks that UTCTime and GeneralizedTime get.
    QTest::newRow("DATE") << 31 << HexOf("20221231") << text << QByteArray("20221231") << 0;
    QTest::newRow("TIME-OF-DAY") << 32 << HexOf("235959") << text << QByteArray("235959") << 0;
    QTest::newRow("DATE-TIME") << 33 << HexOf("20221231235959") << text
                               << QByteArray("20221231235959") << 0;
    QTest::newRow("DURATION") << 34 << HexOf("P1Y2M") << text << QByteArray("P1Y2M") << 0;
    QTest::newRow("TIME") << 14 << HexOf("2022-12-31") << text << QByteArray("2022-12-31") << 0;
    // UTCTime
    QTest::newRow("UTCTime 49 is 2049")
        << 23 << HexOf("491231235959Z") << time << QByteArray("2049-12-31 23:59:59Z") << 0;
    // The two-digit year turns here: 00 to 49 are 20xx and 50 to 99 are 19xx, as X.509 reads them.
    QTest::newRow("UTCTime 50 is 1950")
        << 23 << HexOf("500101000000Z") << time << QByteArray("1950-01-01 00:00:00Z") << 0;
    QTest::newRow("UTCTime 31") << 23 << HexOf("311110000000Z") << time
                                << QByteArray("2031-11-10 00:00:00Z") << 0;
    // Seconds may be missing, and the reading then leaves them out and does not invent :00.
    QTest::newRow("UTCTime without seconds")
        << 23 << HexOf("9901020304Z") << time << QByteArray("1999-01-02 03:04Z") << 0;
    QTest::newRow("UTCTime offset")
        << 23 << HexOf("9901020304-0500") << time << QByteArray("1999-01-02 03:04-0500") << 0;
    QTest::newRow("UTCTime 29 February of a leap year")
        << 23 << HexOf("240229120000Z") << time << QByteArray("2024-02-29 12:00:00Z") << 0;
    // 2023 is no leap year, so the day is out of range. A malformed time quotes its characters
    // unchanged so that the user can see them.
    QTest::newRow("UTCTime 29 February otherwise")
        << 23 << HexOf("230229120000Z") << bad << QByteArray("malformed UTCTime: \"230229120000Z\"")
        << 0;
    QTest::newRow("UTCTime month 13") << 23 << HexOf("991301000000Z") << bad
                                      << QByteArray("malformed UTCTime: \"991301000000Z\"") << 0;
    // A UTCTime needs Z or an offset; the local GeneralizedTime below is accepted without one.
    QTest::newRow("UTCTime without zone") << 23 << HexOf("990102030405") << bad
                                          << QByteArray("malformed UTCTime: \"990102030405\"") << 0;
    // Hours end at 23, so 24 is refused even with 00 minutes.
    QTest::newRow("UTCTime hour 24") << 23 << HexOf("9901022400Z") << bad
                                     << QByteArray("malformed UTCTime: \"9901022400Z\"") << 0;
    QTest::newRow("UTCTime empty")
        << 23 << QByteArray() << bad << QByteArray("malformed UTCTime: \"\"") << 0;
    // The quoted content goes through the same treatment of controls as strings do: 1B appears as
    // its picture U+241B.
    QTest::newRow("UTCTime with a control")
        << 23 << QByteArray("39391B") << bad << QByteArray("malformed UTCTime: \"99\xE2\x90\x9B\"")
        << 0;
    // GeneralizedTime
    QTest::newRow("GeneralizedTime fraction") << 24 << HexOf("20220907101112.345Z") << time
                                              << QByteArray("2022-09-07 10:11:12.345Z") << 0;
    QTest::newRow("GeneralizedTime local")
        << 24 << HexOf("20220907101112") << time << QByteArray("2022-09-07 10:11:12") << 0;
    // Minutes and seconds may both be missing, and the offset may be hours alone; the reading adds
    // neither.
    QTest::newRow("GeneralizedTime hour offset")
        << 24 << HexOf("2022090710+01") << time << QByteArray("2022-09-07 10+01") << 0;
    // The fraction belongs to the last part given, here the minute, and keeps the comma it was
    // written with.
    QTest::newRow("GeneralizedTime minutes, comma fraction, offset")
        << 24 << HexOf("202209071011,5-0130") << time << QByteArray("2022-09-07 10:11,5-0130") << 0;
    QTest::newRow("GeneralizedTime 1999")
        << 24 << HexOf("19990102030405Z") << time << QByteArray("1999-01-02 03:04:05Z") << 0;
    // A fraction mark must have at least one digit after it.
    QTest::newRow("GeneralizedTime dot without digits")
        << 24 << HexOf("20220907101112.Z") << bad
        << QByteArray("malformed GeneralizedTime: \"20220907101112.Z\"") << 0;
    QTest::newRow("GeneralizedTime minute 60")
        << 24 << HexOf("202209071060Z") << bad
        << QByteArray("malformed GeneralizedTime: \"202209071060Z\"") << 0;
    // Eight digits are the date and two the hour, which leaves a single 1 where the minutes need
    // two digits.
    QTest::newRow("GeneralizedTime odd digits")
        << 24 << HexOf("20220907101Z") << bad
        << QByteArray("malformed GeneralizedTime: \"20220907101Z\"") << 0;
    // REAL
    QTest::newRow("REAL empty is 0") << 9 << QByteArray() << number << QByteArray("0") << 0;
    // The special values 40 to 43 are the whole content in one octet, so a 40 with another octet
    // after it is refused below.
    QTest::newRow("REAL +inf") << 9 << QByteArray("40") << number << QByteArray("PLUS-INFINITY")
                               << 0;
    QTest::newRow("REAL -inf") << 9 << QByteArray("41") << number << QByteArray("MINUS-INFINITY")
                               << 0;
    QTest::newRow("REAL NaN") << 9 << QByteArray("42") << number << QByteArray("NOT-A-NUMBER") << 0;
    // Minus zero has its own octet and keeps its sign, while empty content is plain 0.
    QTest::newRow("REAL -0") << 9 << QByteArray("43") << number << QByteArray("-0") << 0;
    QTest::newRow("REAL special 44")
        << 9 << QByteArray("44") << bad << QByteArray("malformed REAL: unknown special value") << 0;
    QTest::newRow("REAL special of two octets")
        << 9 << QByteArray("4000") << bad << QByteArray("malformed REAL: unknown special value")
        << 0;
    // 80 exponent 00 mantissa 01: 1 * 2^0
    QTest::newRow("REAL binary 1") << 9 << QByteArray("800001") << number << QByteArray("1") << 0;
    // 0.15625 = 5 * 2^-5, sign bit set
    QTest::newRow("REAL binary -0.15625")
        << 9 << QByteArray("C0FB05") << number << QByteArray("-0.15625") << 0;
    // base 8: 3 * 8^2 = 192; base 16, scale factor 1: 3 * 2 * 16^1 = 96
    QTest::newRow("REAL base 8") << 9 << QByteArray("900203") << number << QByteArray("192") << 0;
    // In A4 the two base bits are 10, base 16, and the two scale bits are 01, which doubles the
    // mantissa before the exponent 01 is applied.
    QTest::newRow("REAL base 16, scale 1")
        << 9 << QByteArray("A40103") << number << QByteArray("96") << 0;
    // The double nearest 0.1: 0x1999999999999A * 2^-56
    QTest::newRow("REAL binary 0.1")
        << 9 << QByteArray("81FFC81999999999999A") << number << QByteArray("0.1") << 0;
    // An exponent of two octets, 1 * 2^1000
    QTest::newRow("REAL 2^1000") << 9 << QByteArray("8103E801") << number
                                 << QByteArray("1.0715086071862673e+301") << 0;
    // Beyond a double: 1 * 2^2000, and a 65-bit mantissa
    QTest::newRow("REAL 2^2000") << 9 << QByteArray("8107D001") << number
                                 << QByteArray("1 * 2^2000") << 0;
    // The mantissa takes nine octets, 2^64 + 1. A double would round the last 1 away, so the
    // reading writes the mantissa in full with its power of two.
    QTest::newRow("REAL 65-bit mantissa") << 9 << QByteArray("8000010000000000000001") << number
                                          << QByteArray("18446744073709551617 * 2^0") << 0;
    // An exponent whose length stands in the next octet
    QTest::newRow("REAL long exponent form")
        << 9 << QByteArray("8301FE03") << number << QByteArray("0.75") << 0;
    // A zero mantissa reads as 0 whatever else stands in the first octet and exponent here; only
    // octet 43 gives -0.
    QTest::newRow("REAL zero mantissa")
        << 9 << QByteArray("800000") << number << QByteArray("0") << 0;
    // B0 has both base bits set; 00, 01 and 10 stand for bases 2, 8 and 16, and 11 is reserved.
    QTest::newRow("REAL reserved base")
        << 9 << QByteArray("B00001") << bad << QByteArray("malformed REAL: reserved base") << 0;
    // 81 announces an exponent of two octets, but only one is there and no mantissa.
    QTest::newRow("REAL no mantissa")
        << 9 << QByteArray("8100") << bad << QByteArray("malformed REAL: cut exponent or mantissa")
        << 0;
    // With 83 the next octet counts the exponent's octets, and 0 of them leaves no exponent to
    // read.
    QTest::newRow("REAL exponent length 0")
        << 9 << QByteArray("8300") << bad << QByteArray("malformed REAL: no exponent length") << 0;
    // The first octet names the decimal form, 01 to 03, and the rest is the number as characters.
    // The leading blank is dropped and the number is shown as written, not converted.
    QTest::newRow("REAL NR3") << 9 << QByteArray("03") + HexOf(" 1.5E+3") << number
                              << QByteArray("1.5E+3") << 0;
    QTest::newRow("REAL NR1") << 9 << QByteArray("01") + HexOf("-12") << number << QByteArray("-12")
                              << 0;
    QTest::newRow("REAL decimal letters")
        << 9 << QByteArray("02") + HexOf("1.x") << bad
        << QByteArray("malformed REAL: not a decimal number") << 0;
    QTest::newRow("REAL decimal form 4") << 9 << QByteArray("04") + HexOf("1") << bad
                                         << QByteArray("malformed REAL: unknown decimal form") << 0;
    // Dropping the blanks leaves nothing, which is reported apart from wrong characters.
    QTest::newRow("REAL decimal blanks only") << 9 << QByteArray("01") + HexOf("  ") << bad
                                              << QByteArray("malformed REAL: no digits") << 0;
}

void ReadableTest::readings() {
    QFETCH(int, tag);
    QFETCH(QByteArray, hex);
    QFETCH(int, kind);
    QFETCH(QByteArray, text);
    QFETCH(int, replaced);
    // The rows group their digits with blanks; ReadValue gets them without.
    const Read r = ReadUniversal(tag, QByteArray(hex).replace(' ', ""));
    QVERIFY(r.Has);
    // The text is compared before the kind, so a failing row shows the message or value that was
    // read.
    QCOMPARE(Q(r.R.Text), text);
    QCOMPARE(int(r.R.Kind), kind);
    QCOMPARE(r.R.Replaced, replaced);
}

void ReadableTest::noReading_data() {
    QTest::addColumn<int>("tagClass");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("constructed");
    // An OCTET STRING's octets have no meaning of their own to show, so it has no reading at all,
    // not even an empty one.
    QTest::newRow("OCTET STRING") << 0 << 4 << false;
    QTest::newRow("constructed OCTET STRING") << 0 << 4 << true;
    // The content of a constructed element is other elements, so even a type that has a reading
    // when primitive gets none.
    QTest::newRow("constructed UTF8String") << 0 << 12 << true;
    QTest::newRow("constructed INTEGER") << 0 << 2 << true;
    QTest::newRow("SEQUENCE") << 0 << 16 << true;
    QTest::newRow("EXTERNAL") << 0 << 8 << false;
    QTest::newRow("EMBEDDED PDV") << 0 << 11 << false;
    QTest::newRow("CHARACTER STRING") << 0 << 29 << false;
    QTest::newRow("universal 0") << 0 << 0 << false;
    QTest::newRow("universal 15") << 0 << 15 << false;
    QTest::newRow("universal 37") << 0 << 37 << false;
    // The number 2 means INTEGER only in the universal class; the same holds for the two rows
    // below.
    QTest::newRow("context 2") << 2 << 2 << false;
    QTest::newRow("application 1") << 1 << 1 << false;
    QTest::newRow("private 12") << 3 << 12 << false;
}

void ReadableTest::noReading() {
    QFETCH(int, tagClass);
    QFETCH(int, tag);
    QFETCH(bool, constructed);
    Reading r;
    // A refusal must also clear what was there, or a caller reusing the Reading would show the
    // text of another element.
    r.Text = "old";
    QVERIFY(!ReadValue(tagClass, tag, constructed, "0101", r));
    QCOMPARE(int(r.Kind), int(ReadingKind::None));
    QCOMPARE(Q(r.Text), QByteArray());
}

// INTEGER content, its decimal and the bits of its magnitude.
void ReadableTest::integers_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("decimal");
    // Bits of the magnitude, without the sign: 5 is 101 and has 3, while -128 has magnitude
    // 10000000 and has 8.
    QTest::addColumn<int>("bits");
    QTest::newRow("0") << QByteArray("00") << QByteArray("0") << 0;
    QTest::newRow("5") << QByteArray("05") << QByteArray("5") << 3;
    QTest::newRow("FF is -1") << QByteArray("FF") << QByteArray("-1") << 1;
    QTest::newRow("80 is -128") << QByteArray("80") << QByteArray("-128") << 8;
    QTest::newRow("7F") << QByteArray("7F") << QByteArray("127") << 7;
    // The leading 00 keeps the number positive and adds no bits; without it FF would be -1, as in
    // the row above.
    QTest::newRow("00 FF is 255") << QByteArray("00FF") << QByteArray("255") << 8;
    // In two's complement FF01 is 65281 - 65536 = -255, a magnitude of 8 bits although the content
    // has 16.
    QTest::newRow("FF 01 is -255") << QByteArray("FF01") << QByteArray("-255") << 8;
    // ED2979 is 15542649, less 2^24 gives -1234567. The magnitude lies between 2^20 and 2^21, so
    // it has 21 bits.
    QTest::newRow("request-id -1234567") << QByteArray("ED2979") << QByteArray("-1234567") << 21;
    QTest::newRow("FF FF FF FF is -1") << QByteArray("FFFFFFFF") << QByteArray("-1") << 1;
    QTest::newRow("00 FF FF FF FF") << QByteArray("00FFFFFFFF") << QByteArray("4294967295") << 32;
    // The magnitude 2^63 does not fit a signed 64-bit number, so negating the value to measure or
    // print it would overflow.
    QTest::newRow("8 octets, lowest")
        << QByteArray("8000000000000000") << QByteArray("-9223372036854775808") << 64;
    QTest::newRow("8 octets, highest")
        << QByteArray("7FFFFFFFFFFFFFFF") << QByteArray("9223372036854775807") << 63;
    // Nine octets but still 64 bits: the number of octets alone doesn't tell whether the magnitude
    // fits 64 bits.
    QTest::newRow("9 octets, 2^64 - 1")
        << QByteArray("00FFFFFFFFFFFFFFFF") << QByteArray("18446744073709551615") << 64;
    // The magnitude is 2^64, the first one to need 65 bits.
    QTest::newRow("9 octets, -2^64")
        << QByteArray("FF0000000000000000") << QByteArray("-18446744073709551616") << 65;
    // Repeated FF octets only extend the sign, so the value and its one bit are the same as for a
    // single FF.
    QTest::newRow("9 octets, -1") << QByteArray("FFFFFFFFFFFFFFFFFF") << QByteArray("-1") << 1;
    // The magnitude is 2^63 + 1, just past the lowest signed 64-bit value, with 64 bits.
    QTest::newRow("9 octets, -2^63 - 1")
        << QByteArray("FF7FFFFFFFFFFFFFFF") << QByteArray("-9223372036854775809") << 64;
    QTest::newRow("lower-case digits") << QByteArray("ff01") << QByteArray("-255") << 8;
}

void ReadableTest::integers() {
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, decimal);
    QFETCH(int, bits);
    const Read r = ReadUniversal(2, hex);
    QVERIFY(r.Has);
    QCOMPARE(Q(r.R.Text), decimal);
    QCOMPARE(r.R.BitLength, bits);
    // The separate function must agree with the reading, since both give the length for the same
    // content.
    QCOMPARE(IntegerBitLength(S(hex)), bits);
    QCOMPARE(int(r.R.Kind), int(ReadingKind::Number));
}

// Integers longer than 8 octets, up to 300: the sign and the bits of the magnitude, and
// the first and last digits of the 617 of a 2048-bit modulus.
void ReadableTest::longIntegers_data() {
    QTest::addColumn<QByteArray>("hex");
    // An empty decimal means that longIntegers() checks only the number of digits and the ends of
    // the text.
    QTest::addColumn<QByteArray>("decimal");
    QTest::addColumn<int>("bits");
    // A 2048-bit modulus with its leading 00 octet (all ones: 2^2048 - 1), and -2^2047.
    QTest::newRow("2048-bit modulus") << "00" + QByteArray(512, 'F') << QByteArray() << 2048;
    // 80 and 255 octets of 00 are -2^2047. The magnitude is a 1 with 2,047 zeros, so 2,048 bits,
    // the same as the positive modulus above it.
    QTest::newRow("2048-bit negative -2^2047")
        << "80" + QByteArray(510, '0') << QByteArray() << 2048;
    QTest::newRow("300 octets of FF") << QByteArray(600, 'F') << QByteArray("-1") << 1;
    // 299 octets of 00 lead the 01 and must give neither bits nor leading zeros in the decimal.
    QTest::newRow("300 octets, 1") << QByteArray(598, '0') + "01" << QByteArray("1") << 1;
    QTest::newRow("300 octets, -2") << QByteArray(598, 'F') + "FE" << QByteArray("-2") << 2;
    // 2^80 = 1208925819614629174706176
    QTest::newRow("2^80") << "01" + QByteArray(20, '0') << QByteArray("1208925819614629174706176")
                          << 81;
    // FF and ten octets of 00: 2^80 is a 1 with 80 zeros, hence 81 bits.
    QTest::newRow("-2^80") << "FF" + QByteArray(20, '0') << QByteArray("-1208925819614629174706176")
                           << 81;
}

void ReadableTest::longIntegers() {
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, decimal);
    QFETCH(int, bits);
    const Read r = ReadUniversal(2, hex);
    QVERIFY(r.Has);
    QCOMPARE(r.R.BitLength, bits);
    QCOMPARE(IntegerBitLength(S(hex)), bits);
    if (!decimal.isEmpty()) QCOMPARE(Q(r.R.Text), decimal);
    // Both rows without a decimal have 2,048 bits; the leading 00 of the positive one tells them
    // apart.
    if (bits == 2048 && hex.startsWith("00")) {
        // 2^2048 - 1 has 617 digits.
        QCOMPARE(r.R.Text.size(), size_t(617));
        QVERIFY(Q(r.R.Text).endsWith("230655"));
        QVERIFY(Q(r.R.Text).startsWith("3231700607131100730071487668866995196044410266971548"));
    } else if (bits == 2048) {
        // 2^2047 has 617 digits as well, and the minus sign adds one character.
        QCOMPARE(r.R.Text.size(), size_t(617 + 1));
        QVERIFY(Q(r.R.Text).startsWith("-16158503035655503650357438344334975980222051334857"));
        QVERIFY(Q(r.R.Text).endsWith("115328"));
    }
}

// The dotted arcs of OBJECT IDENTIFIER content are those of ObjectIdDotted.
void ReadableTest::identifiersAsObjectIdDotted_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("commonName") << QByteArray("550403");
    // 82 37 is 2 * 128 + 55 = 311, the one arc here that takes two octets.
    QTest::newRow("1.3.6.1.4.1.311.60.2.1.3") << QByteArray("2B0601040182373C020103");
    QTest::newRow("2.25 UUID arc") << QByteArray("6983C2D6A8D5D6D6F2D2AFE5E5AAD5A6F6A8E654");
    // Nine groups of seven bits, all ones, are 2^63 - 1 and fit a signed 64-bit number.
    QTest::newRow("arc of exactly 9 octets") << QByteArray("2AFFFFFFFFFFFFFFFF7F");
    // The tenth octet adds bit 63 and the arc becomes 2^64 - 1, the last that fits 64 bits.
    QTest::newRow("arc of 10 octets") << QByteArray("2A81FFFFFFFFFFFFFFFF7F");
    // 79 is 1.39, the highest number of root arc 1; 80 in the next row is 2.0, where the
    // subtraction changes.
    QTest::newRow("first arc 79") << QByteArray("4F");
    QTest::newRow("first arc 80") << QByteArray("50");
}

void ReadableTest::identifiersAsObjectIdDotted() {
    QFETCH(QByteArray, hex);
    std::string dotted;
    // Has to succeed first, or the comparison would run against an empty or partial text.
    QVERIFY(ObjectIdDotted(S(hex), dotted));
    const Read r = ReadUniversal(6, hex);
    QVERIFY(r.Has);
    QCOMPARE(Q(r.R.Text), Q(dotted));
}

// A reading after another starts afresh: no text, count or bit length of the last one.
void ReadableTest::readingReusesItsText() {
    Reading r;
    // A lone continuation octet, chosen because it leaves a count of 1 that the later readings
    // must not inherit.
    QVERIFY(ReadValue(0, 12, false, "80", r));
    QCOMPARE(r.Replaced, 1);
    QVERIFY(ReadValue(0, 2, false, "FF01", r));
    QCOMPARE(r.BitLength, 8);
    QVERIFY(ReadValue(0, 19, false, "41", r));
    QCOMPARE(Q(r.Text), QByteArray("A"));
    QCOMPARE(r.Replaced, 0);
    // -1 stands for a reading that is no integer, so it differs from the 0 bits of the number 0.
    QCOMPARE(r.BitLength, -1);
}

QTEST_APPLESS_MAIN(ReadableTest)
#include "Readable_test.moc"
