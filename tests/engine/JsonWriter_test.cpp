// The JSON writer, read back by Qt's JSON parser.
#include "JsonWriter.h"

#include <QtTest>

using namespace Asn1Ber;

namespace {

// Everything a writing hands on, and the sizes of the parts.
struct Collected {
    std::string Text;
    std::vector<size_t> Parts;
};

template <class Fn> Collected Write(Fn&& fn) {
    Collected c;
    // The sink holds c by reference, so c is declared first and outlives the writer.
    JsonWriter w([&c](std::string_view part) {
        c.Text += part;
        c.Parts.push_back(part.size());
    });
    fn(w);
    // Hands on the text the writer still holds; a short document arrives only through this call.
    w.Finish();
    return c;
}

QJsonDocument Parse(const std::string& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << error.errorString() << "at" << error.offset;
    return doc;
}

} // namespace

class JsonWriterTest : public QObject {
    Q_OBJECT
private slots:
    void stringsComeBackAsWritten_data();
    void stringsComeBackAsWritten();
    void valuesAndNesting();
    void longTextIsHandedOnInParts();
};

void JsonWriterTest::stringsComeBackAsWritten_data() {
    QTest::addColumn<QByteArray>("latin1");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("quote and backslash") << QByteArray("say \"a\\b\"");
    QTest::newRow("short escapes") << QByteArray("\b\f\n\r\t");
    // The length is given so that it does not depend on a terminating NUL; in the next row the NUL
    // is part of the text.
    QTest::newRow("other control characters") << QByteArray("\x01\x1F\x7F", 3);
    QTest::newRow("NUL inside") << QByteArray("a\0b", 3);
    QTest::newRow("Latin-1 letters as UTF-8") << QByteArray("Gr\xFC\xDF \xE9t\xE9 \xFF");
    QByteArray all;
    // An int counter, since a char could not reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c)
        all += char(c);
    QTest::newRow("every character") << all;
}

// Each text given as Latin-1 (String) and as UTF-8 (Utf8String) comes back the same.
void JsonWriterTest::stringsComeBackAsWritten() {
    QFETCH(QByteArray, latin1);
    const std::string utf8 = QString::fromLatin1(latin1).toStdString();
    const Collected c = Write([&](JsonWriter& w) {
        w.BeginArray();
        w.String(latin1.toStdString());
        w.Utf8String(utf8);
        w.EndArray();
    });
    const QJsonDocument doc = Parse(c.Text);
    QVERIFY(doc.isArray());
    QCOMPARE(doc.array().at(0).toString(), QString::fromLatin1(latin1));
    QCOMPARE(doc.array().at(1).toString(), QString::fromLatin1(latin1));
    // A raw newline is allowed because the writer puts line breaks between elements and at the end
    // of the text.
    for (char ch : c.Text) // control characters only as escapes
        QVERIFY(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n');
}

void JsonWriterTest::valuesAndNesting() {
    const Collected c = Write([](JsonWriter& w) {
        w.BeginObject();
        w.Key("n");
        // The largest 64-bit unsigned value, 2^64 - 1. It is checked in the raw text below, as a
        // double would round it.
        w.Number(18446744073709551615ull);
        w.Key("zero");
        w.Number(0);
        w.Key("flags");
        w.BeginArray();
        w.Bool(true);
        w.NewLine();
        w.Bool(false);
        w.Null();
        w.EndArray();
        w.Key("empty");
        w.BeginObject();
        w.EndObject();
        w.Key("nested");
        w.BeginArray();
        w.BeginArray();
        w.EndArray();
        w.NewLine();
        w.BeginObject();
        w.Key("s");
        w.String("x");
        w.EndObject();
        w.EndArray();
        w.EndObject();
    });
    // Fixes the exact text: a comma goes before the line break that NewLine asks for, empty
    // containers stay closed up, and Finish leaves a newline at the end.
    QCOMPARE(QByteArray::fromStdString(c.Text),
             QByteArray("{\"n\":18446744073709551615,\"zero\":0,\"flags\":[true,\nfalse,null],"
                        "\"empty\":{},\"nested\":[[],\n{\"s\":\"x\"}]}\n"));
    const QJsonObject o = Parse(c.Text).object();
    QCOMPARE(o.value("flags").toArray(), QJsonArray({true, false, QJsonValue::Null}));
    QCOMPARE(o.value("nested").toArray().at(1).toObject().value("s").toString(), QString("x"));
    // Nothing here calls FlushIfFull and the text is short, so it comes as one part.
    QCOMPARE(c.Parts.size(), size_t(1));
}

void JsonWriterTest::longTextIsHandedOnInParts() {
    const int count = 100000; // about 2 MB, several chunks
    const Collected c = Write([&](JsonWriter& w) {
        w.BeginArray();
        for (int i = 0; i < count; ++i) {
            w.NewLine();
            w.BeginObject();
            w.Key("i");
            w.Number(uint64_t(i));
            w.Key("t");
            w.String("\xE4\"");
            w.EndObject();
            // Called after each whole object, so a part passes ChunkSize by less than one object.
            // The longest takes 24 octets with its comma and line break, well under the 64 allowed
            // below.
            w.FlushIfFull();
        }
        w.EndArray();
    });
    QVERIFY(c.Parts.size() > 5);
    // The last part holds whatever was left and may be shorter, so it is not checked. Writing i +
    // 1 on the left also avoids size() - 1 wrapping round when there are no parts.
    for (size_t i = 0; i + 1 < c.Parts.size(); ++i) {
        QVERIFY(c.Parts[i] >= JsonWriter::ChunkSize);
        QVERIFY(c.Parts[i] < JsonWriter::ChunkSize + 64);
    }
    const QJsonArray a = Parse(c.Text).array();
    QCOMPARE(a.size(), count);
    QCOMPARE(a.at(count - 1).toObject().value("i").toInt(), count - 1);
    // The Latin-1 letter comes back from two UTF-8 octets and the quote from its escape.
    QCOMPARE(a.at(7).toObject().value("t").toString(), QString::fromLatin1("\xE4\""));
}

QTEST_APPLESS_MAIN(JsonWriterTest)
#include "JsonWriter_test.moc"
