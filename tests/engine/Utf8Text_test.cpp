// Octets of any encoding as UTF-8 text that keeps every one of them.
#include "Utf8Text.h"

#include <QtTest>

class Utf8TextTest : public QObject {
    Q_OBJECT
private slots:
    void escapedUtf8_data();
    void escapedUtf8();
};

// Well-formed UTF-8 passes unchanged, and other octets become \x with two upper-case digits. A
// backslash is doubled, so an escape can't be mistaken for text that was already there.
void Utf8TextTest::escapedUtf8_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("ASCII") << QByteArray("cert-01.der") << QByteArray("cert-01.der");
    QTest::newRow("two, three and four octets")
        << QByteArray("f\xC3\xBCr \xE2\x82\xAC \xF0\x9F\x94\x91")
        << QByteArray("f\xC3\xBCr \xE2\x82\xAC \xF0\x9F\x94\x91");
    // These octets are U+10FFFF; the row with F4 90 80 80 below would be U+110000, one too far.
    QTest::newRow("highest code point")
        << QByteArray("\xF4\x8F\xBF\xBF") << QByteArray("\xF4\x8F\xBF\xBF");
    QTest::newRow("Latin-1") << QByteArray("f\xFCr.der") << QByteArray("f\\xFCr.der");
    QTest::newRow("lone continuation octet") << QByteArray("a\x80z") << QByteArray("a\\x80z");
    // Both overlong rows would decode to U+002F, the slash, which has a one-octet form, so their
    // octets are escaped one by one.
    QTest::newRow("overlong two octets") << QByteArray("\xC0\xAF") << QByteArray("\\xC0\\xAF");
    QTest::newRow("overlong three octets")
        << QByteArray("\xE0\x80\xAF") << QByteArray("\\xE0\\x80\\xAF");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("\\xED\\xA0\\x80");
    QTest::newRow("above U+10FFFF")
        << QByteArray("\xF4\x90\x80\x80") << QByteArray("\\xF4\\x90\\x80\\x80");
    QTest::newRow("cut at the end") << QByteArray("x\xE2\x82") << QByteArray("x\\xE2\\x82");
    // C3 needs a continuation octet. The parenthesis isn't one, so only C3 is escaped and the
    // parenthesis survives.
    QTest::newRow("lead octet then ASCII") << QByteArray("\xC3(") << QByteArray("\\xC3(");
    QTest::newRow("control characters")
        << QByteArray("a\nb\x7F\x01", 5) << QByteArray("a\\x0Ab\\x7F\\x01");
    // The explicit length is needed because QByteArray would otherwise end the literal at its NUL.
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a\\x00b");
    QTest::newRow("backslash") << QByteArray("C:\\x.der") << QByteArray("C:\\\\x.der");
}

void Utf8TextTest::escapedUtf8() {
    QFETCH(QByteArray, octets);
    QFETCH(QByteArray, text);
    QCOMPARE(QByteArray::fromStdString(Asn1Ber::EscapedUtf8(octets.toStdString())), text);
}

QTEST_GUILESS_MAIN(Utf8TextTest)
#include "Utf8Text_test.moc"
