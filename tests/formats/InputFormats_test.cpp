// Base64, PEM and text conversions of the decoder's inputs.
#include "InputFormats.h"

#include <QtTest>

using namespace Asn1Input;

class InputFormatsTest : public QObject {
    Q_OBJECT
private slots:
    void base64_data();
    void base64();
    void pem_data();
    void pem();
    void latin1ToUtf8();
};

void InputFormatsTest::base64_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("octets");
    QTest::newRow("empty") << QByteArray("") << true << QByteArray();
    QTest::newRow("no padding needed")
        << QByteArray("MAMCAQU=") << true << QByteArray::fromHex("3003020105");
    // Three characters carry 18 bits: the two octets 30 03 and two bits left over.
    QTest::newRow("two padding characters")
        << QByteArray("MAM=") << true << QByteArray::fromHex("3003");
    // White space is skipped inside a group of four as well as around the text and after the
    // padding.
    QTest::newRow("white space anywhere")
        << QByteArray(" MA\r\nMC\tAQU= \n") << true << QByteArray::fromHex("3003020105");
    QTest::newRow("missing padding is accepted")
        << QByteArray("MAM") << true << QByteArray::fromHex("3003");
    QTest::newRow("character outside the alphabet") << QByteArray("MA*C") << false << QByteArray();
    // Padding ends the data, so a further group is an error even though MAMC is valid by itself.
    QTest::newRow("data after padding") << QByteArray("MA==MAMC") << false << QByteArray();
    // Three characters leave room for one padding character; the second would make a group of
    // five.
    QTest::newRow("too much padding") << QByteArray("MAM==") << false << QByteArray();
    // The fifth character starts a new group, and its six bits are too few for an octet.
    QTest::newRow("single leftover character") << QByteArray("MAMCA") << false << QByteArray();
}

void InputFormatsTest::base64() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, octets);
    std::string problem;
    const auto out = DecodeBase64(text.toStdString(), problem);
    QCOMPARE(out.has_value(), valid);
    if (valid)
        QCOMPARE(QByteArray::fromStdString(*out), octets);
    else
        QVERIFY(!problem.empty());
}

void InputFormatsTest::pem_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("octets");
    QTest::newRow("one block with text around it")
        << QByteArray("subject=x\n-----BEGIN CERTIFICATE-----\nMAMCAQU=\n"
                      "-----END CERTIFICATE-----\ntrailer\n")
        << true << QByteArray::fromHex("3003020105");
    // The octets of both blocks follow each other in order: BQA= gives 05 00 and AQH/ gives 01 01
    // FF. ReadPduFile differs here and takes the first block only.
    QTest::newRow("blocks are joined")
        << QByteArray("-----BEGIN A-----\r\nBQA=\r\n-----END A-----\r\n"
                      "-----BEGIN B-----\r\nAQH/\r\n-----END B-----\r\n")
        << true << QByteArray::fromHex("05000101FF");
    // Without a BEGIN line the text is not refused but decoded as bare base64.
    QTest::newRow("no BEGIN line: the whole input")
        << QByteArray("BQA=\n") << true << QByteArray::fromHex("0500");
    // The base64 in it is complete, but a block that never closes may have been cut, so no octets
    // are returned.
    QTest::newRow("block without END")
        << QByteArray("-----BEGIN A-----\nBQA=\n") << false << QByteArray();
    QTest::newRow("invalid base64 in a block")
        << QByteArray("-----BEGIN A-----\nB!A=\n-----END A-----\n") << false << QByteArray();
}

void InputFormatsTest::pem() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, octets);
    std::string problem;
    const auto out = PemToOctets(text.toStdString(), problem);
    QCOMPARE(out.has_value(), valid);
    if (valid) QCOMPARE(QByteArray::fromStdString(*out), octets);
}

void InputFormatsTest::latin1ToUtf8() {
    // Latin-1 values from 80 up take two bytes: E4 is split into its upper two bits, C0 + 3 = C3,
    // and its lower six, 80 + 24 = A4.
    QCOMPARE(Latin1ToUtf8("A\xE4\xFF"), std::string("A\xC3\xA4\xC3\xBF"));
}

QTEST_APPLESS_MAIN(InputFormatsTest)
#include "InputFormats_test.moc"
