// The JSON view of a decoding against the scanner's records, read back by Qt's JSON parser.
#include "Asn1Ber.h"

#include "ElementNotes.h"
#include "JsonWriter.h"
#include "TestText.h"

#include <QtTest>

using namespace Asn1Ber;

namespace {

// The parts are joined into Text, and their sizes are kept in order so that a test can check how
// the output was cut.
struct Streamed {
    bool Ok = false;
    std::string Text;
    std::vector<size_t> Parts;
};

// Streams the JSON of a hex text. Ok is handed on unchecked, so a test that cares has to look at
// it.
Streamed Json(const QByteArray& hex) {
    Streamed s;
    s.Ok = DecodeAsn1BerJson(S(hex), [&s](std::string_view part) {
        s.Text += part;
        s.Parts.push_back(part.size());
    });
    return s;
}

// Notes that add nothing: the noted JSON is the plain one.
class NoNotes : public ElementNotes {
public:
    std::string_view TypeName(int, size_t) override { return {}; }
    void WriteMembers(JsonWriter&, int, size_t) override {}
    int ContentList(int, size_t) override { return NoList; }
    void WriteSummary(JsonWriter&) override {}
};

// The noted JSON of the text, and of a scan of it, which is written without a new scan.
std::pair<std::string, std::string> NotedBothWays(const QByteArray& hex, bool encapsulated) {
    // The same notes object serves both calls, which works because NoNotes keeps no state.
    NoNotes notes;
    std::string fromText, fromScan;
    ScanStop textStop, scanStop;
    DecodeAsn1BerJsonNoted(
        S(hex), encapsulated, notes, [&](std::string_view part) { fromText += part; }, &textStop);
    const ScanResult scan = ScanAsn1Ber(S(hex));
    DecodeAsn1BerJsonNoted(
        scan, encapsulated, notes, [&](std::string_view part) { fromScan += part; }, &scanStop);
    // A different stop is added to the second text, so the caller finds both kinds of difference
    // with one comparison of the two strings.
    if (textStop.Offset != scanStop.Offset || textStop.Reason != scanStop.Reason)
        fromScan += " [another stop]";
    return {fromText, fromScan};
}

// A text that cannot be parsed gives a warning with its offset and an empty object. Callers see
// missing members rather than an error, so they should check for an empty root where it matters.
QJsonObject Parse(const std::string& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Q(text), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << error.errorString() << "at" << error.offset;
    return doc.object();
}

// An element with the depth at which it was found, 0 at the top level, to be held against a
// record's Level.
struct Flat {
    QJsonObject Element;
    int Depth = 0;
};

// The elements in document order with their nesting depths, walked with an explicit stack.
std::vector<Flat> Flatten(const QJsonArray& top) {
    // An array being walked and the index of its next item. The index must outlive the visit to
    // the children, as the walk comes back to the same array afterwards.
    struct Open {
        QJsonArray Items;
        qsizetype Next;
    };
    std::vector<Flat> out;
    std::vector<Open> stack{{top, 0}};
    while (!stack.empty()) {
        Open& o = stack.back();
        // An array that is used up is dropped and the walk goes on in its parent. An empty
        // children array is pushed and dropped in the same way.
        if (o.Next == o.Items.size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the push below. That push may move the vector's storage, after
        // which the reference o must not be used.
        const QJsonObject e = o.Items.at(o.Next++).toObject();
        // The depth is the number of arrays around the current one. For an element a with a child
        // b, followed by c, the result is a at 0, b at 1, c at 0.
        out.push_back({e, int(stack.size()) - 1});
        if (e.contains("children")) stack.push_back({e.value("children").toArray(), 0});
    }
    return out;
}

// Builds the name from its three parts joined by underscores, as in UNIVERSAL_PRIMITIVE_INTEGER,
// using the library's own name functions.
QString ElementName(const OutputList& r) {
    return QString::fromStdString(TagClassName(r.TagClass) + "_" + TagFormName(r.TagForm) + "_" +
                                  TagNumberName(r.TagClass, r.TagNumber));
}

// The value text expected for a record: null for classes other than universal and for values that
// have no interpretation. A JSON null is not the same as an empty text.
QJsonValue ValueText(const OutputList& r) {
    std::string text;
    if (r.TagClass == 0 && InterpretUniversalValue(r.TagNumber, r.Data, text))
        return QString::fromLatin1(Q(text));
    return QJsonValue::Null;
}

// Compares one element of the JSON view with the record it was written from.
void CompareElement(const Flat& f, const OutputList& r) {
    const QJsonObject& e = f.Element;
    // The depth comes from the nesting of the children arrays, the level from the scanner, so this
    // shows that structures are opened and closed at the right places.
    QCOMPARE(f.Depth, r.Level);
    QCOMPARE(e.value("name").toString(), ElementName(r));
    QCOMPARE(e.value("class").toString(), QString::fromStdString(TagClassName(r.TagClass)));
    QCOMPARE(e.value("form").toString(), QString::fromStdString(TagFormName(r.TagForm)));
    // toInteger keeps 64-bit numbers exact, where reading them as a double would round large
    // offsets and lengths.
    QCOMPARE(e.value("tagNumber").toInteger(), qint64(r.TagNumber));
    QCOMPARE(e.value("identifierOffset").toInteger(), qint64(r.Pos));
    QCOMPARE(e.value("lengthOffset").toInteger(), qint64(r.LenPos));
    QCOMPARE(e.value("contentOffset").toInteger(), qint64(r.DatPos));
    QCOMPARE(e.value("contentLength").toInteger(), qint64(r.DataLen));
    QCOMPARE(e.value("indefinite").toBool(), r.Indefinite);
    QCOMPARE(e.contains("children"), r.TagForm == 1);
    // StrucLen is the length of the header for a constructed element but includes the content of a
    // whole primitive, so it can be compared with headerLength for constructed ones alone.
    if (r.TagForm == 1) {
        QCOMPARE(e.value("headerLength").toInteger(), qint64(r.StrucLen));
        return;
    }
    // The digits must be those of the input, in their own case, including the part that is left of
    // a cut content.
    QCOMPARE(e.value("valueHex").toString(), QString::fromLatin1(Q(std::string(r.Data))));
    QCOMPARE(e.value("valueText"), ValueText(r));
}

} // namespace

class Asn1BerJsonTest : public QObject {
    Q_OBJECT
private slots:
    void elementsMatchTheRecords_data();
    void elementsMatchTheRecords();
    void headerLengths_data();
    void headerLengths();
    void cutElements_data();
    void cutElements();
    void largestLengthIsWrittenWhole();
    void octetsGiveTheSameJson();
    void largeInputsStreamInBoundedParts_data();
    void largeInputsStreamInBoundedParts();
};

void Asn1BerJsonTest::elementsMatchTheRecords_data() {
    QTest::addColumn<QByteArray>("hex");
    // SAMPLES_DIR has to be defined by the build. Without the file no row is added and the test
    // fails here.
    QFile cert(SAMPLES_DIR "/certificate.hex");
    QVERIFY(cert.open(QIODevice::ReadOnly));
    QTest::newRow("certificate") << cert.readAll();
    // The primitive's content 0102 ends at the first 0000, the second one closes the SEQUENCE, and
    // 05 00 follows at the top level.
    QTest::newRow("indefinite lengths, primitive one included")
        << QByteArray("3080 0480 0102 0000 13024142 0000 05 00");
    QTest::newRow("empty constructed between siblings") << QByteArray("3006 3000 0500 0101FF");
    // The lengths 9, 7, 5 and 3 all end at octet 11, so four children arrays close at once and the
    // last INTEGER is at the top level again.
    QTest::newRow("definite scopes closing together")
        << QByteArray("3009 3007 3005 3003 020107 020102");
    QTest::newRow("content cut short") << QByteArray("3005 0203 0102");
    QTest::newRow("identifier cut short") << QByteArray("0500 1F");
    // 8F 7F is the tag number 15 * 128 + 127 = 2047. 5F 20 is application tag 32 with a zero
    // length.
    QTest::newRow("long tag number and context class")
        << QByteArray("1F8F7F01 2A A003 8001 07 5F2000");
    // Numbers on both sides of 64, each in one octet after the identifier, for the four classes
    // and both forms: sixteen elements.
    QTest::newRow("tag numbers 63 and 64 in every class and form")
        << QByteArray("1F3F00 1F4000 3F3F00 3F4000 5F3F00 5F4000 7F3F00 7F4000"
                      "9F3F00 9F4000 BF3F00 BF4000 DF3F00 DF4000 FF3F00 FF4000");
    // E4 and FC are beyond ASCII; quote, backslash, line feed and 7F test the escaping, since the
    // text must come back unchanged from Qt's parser.
    QTest::newRow("Latin-1, control and quote characters")
        << QByteArray("3010 1402E4FC 130341 0122 1305 225C0A7F41");
    QTest::newRow("lower-case digits kept") << QByteArray("30030201ab");
    QTest::newRow("bit string and times")
        << QByteArray("030200A5 030306A5C0 170D3939303130323033303430355A");
    // Among them are a string with no bits at all, 03 01 00, and one whose last octet has seven
    // unused bits.
    QTest::newRow("bit strings of several octets, lower-case digits")
        << QByteArray("3010 030400a50Fff 0302003c 0301 00 03030700 80");
    QTest::newRow("nothing but blanks") << QByteArray(" \r\n");
    QByteArray deep;
    for (int i = 0; i < 300; ++i)
        deep += "3080";
    deep += "0101FF";
    for (int i = 0; i < 300; ++i)
        deep += "0000";
    QTest::newRow("300 nested indefinite structures") << deep;
}

void Asn1BerJsonTest::elementsMatchTheRecords() {
    QFETCH(QByteArray, hex);
    const ScanResult scan = ScanAsn1Ber(S(hex));
    const Streamed json = Json(hex);
    QVERIFY(json.Ok);
    // The output from a text and from a finished scan must agree with encapsulated off and on. The
    // two settings are not compared with each other, as their output may differ.
    for (const bool encapsulated : {false, true}) {
        const auto [fromText, fromScan] = NotedBothWays(hex, encapsulated);
        QCOMPARE(fromScan, fromText);
    }
    const QJsonObject root = Parse(json.Text);
    QVERIFY(!root.isEmpty());

    const std::vector<Flat> elements = Flatten(root.value("elements").toArray());
    size_t at = 0;
    for (const OutputList& r : scan.List) {
        // End-of-contents records have no element in the JSON, so the index into the elements
        // moves on for the other records alone.
        if (r.IsEndOfContents()) continue;
        QVERIFY(at < elements.size());
        CompareElement(elements[at++], r);
        // A failing QCOMPARE inside CompareElement leaves just that function. Without this check
        // the loop would go on and report each later element too.
        if (QTest::currentTestFailed()) {
            qWarning() << "at element" << at - 1;
            return;
        }
    }
    // The loop shows that no record lacks its element; this shows that there is no element beyond
    // the records.
    QCOMPARE(at, elements.size());

    const QJsonObject stats = root.value("statistics").toObject();
    QCOMPARE(stats.value("inputDataLength").toInteger(), qint64(scan.Statistics.InputDataLength));
    QCOMPARE(stats.value("analyzedDataLength").toInteger(),
             qint64(scan.Statistics.AnalyzedDataLength));
    // The code is 200 for cut inputs as well. Where and why a scan stopped is reported apart from
    // it.
    QCOMPARE(stats.value("errorCode").toString(), QString("200"));
    QCOMPARE(stats.value("errorDescription").toString(), QString("OK"));
}

void Asn1BerJsonTest::headerLengths_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<int>("headerLength");
    // The header is the identifier plus the length octets: 04 82 00 01 is 1 + 3 = 4, and 1F 81 7F
    // 01 is 3 + 1 = 4. In the last row three octets are announced and two are there, which gives 1
    // + 1 + 2 = 4.
    QTest::newRow("short form") << QByteArray("0500") << 2;
    QTest::newRow("two length octets") << QByteArray("04820001 AA") << 4;
    QTest::newRow("three identifier octets") << QByteArray("1F817F 01 AA") << 4;
    QTest::newRow("indefinite") << QByteArray("3080 0000") << 2;
    QTest::newRow("unreadable length: what was read") << QByteArray("04830000") << 4;
}

void Asn1BerJsonTest::headerLengths() {
    QFETCH(QByteArray, hex);
    QFETCH(int, headerLength);
    const QJsonArray elements = Parse(Json(hex).Text).value("elements").toArray();
    QCOMPARE(elements.at(0).toObject().value("headerLength").toInt(), headerLength);
}

// Each element in document order as "indefinite/truncated:present" ("-" when not
// truncated), and the statistics' stop reason.
void Asn1BerJsonTest::cutElements_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<QJsonValue>("stopReason");
    const QJsonValue none = QJsonValue::Null;
    QTest::newRow("whole") << QByteArray("3080 020105 0000") << QStringList{"1/-", "0/-"} << none;
    // Nothing follows the 80, so the structure is cut with no content present, and the scan itself
    // reports a stop.
    QTest::newRow("input ends right after 80")
        << QByteArray("3080") << QStringList{"1/0"}
        << QJsonValue("the input ends right after an indefinite length");
    QTest::newRow("primitive content cut") << QByteArray("0205 0102") << QStringList{"0/2"}
                                           << QJsonValue("length past the end of the input");
    // Three of five announced octets are there. The structure counts as truncated, yet the scan
    // has no stop reason because each element inside was read whole.
    QTest::newRow("definite structure longer than the input")
        << QByteArray("3005 020105") << QStringList{"0/3", "0/-"} << none;
    QTest::newRow("indefinite structure without end-of-contents")
        << QByteArray("3080 020105") << QStringList{"1/3", "0/-"} << none;
    // The outer content is the whole inner structure with its end: 2 + 3 + 2 = 7 octets. The inner
    // one found its 0000 and is not truncated.
    QTest::newRow("inner closed, outer not")
        << QByteArray("3080 3080 020105 0000") << QStringList{"1/7", "1/-", "0/-"} << none;
    // The single 00 at the end is half an end-of-contents and is not counted as content, so two
    // octets are present.
    QTest::newRow("primitive indefinite without end-of-contents")
        << QByteArray("0480 4142 00") << QStringList{"1/2"}
        << QJsonValue("the input ends before the end-of-contents octets");
    QTest::newRow("identifier cut") << QByteArray("1F85") << QStringList{"0/0"}
                                    << QJsonValue("the input ends inside the identifier octets");
    // The length 2^63 cannot be held, so there is no announced size that the content could fall
    // short of.
    QTest::newRow("length too large is no cut")
        << QByteArray("0488 8000000000000000 AA") << QStringList{"0/-"}
        << QJsonValue("length too large for a signed 64-bit number");
}

void Asn1BerJsonTest::cutElements() {
    QFETCH(QByteArray, hex);
    QFETCH(QStringList, elements);
    QFETCH(QJsonValue, stopReason);
    const QJsonObject root = Parse(Json(hex).Text);
    QStringList described;
    for (const Flat& f : Flatten(root.value("elements").toArray())) {
        const QJsonObject& e = f.Element;
        // The two members come together or not at all, so a reader may take either as a sign of
        // the other.
        QCOMPARE(e.contains("contentPresent"), e.contains("truncated"));
        described << QStringLiteral("%1/%2")
                         .arg(e.value("indefinite").toBool() ? 1 : 0)
                         .arg(e.value("truncated").toBool()
                                  ? QString::number(e.value("contentPresent").toInteger())
                                  : QStringLiteral("-"));
    }
    QCOMPARE(described, elements);
    QCOMPARE(root.value("statistics").toObject().value("stopReason"), stopReason);
}

// 2^63 - 1 is beyond what a double holds exactly, so the text itself is checked.
void Asn1BerJsonTest::largestLengthIsWrittenWhole() {
    const std::string text = Json("0488 7FFFFFFFFFFFFFFF 0102").Text;
    // The comma is part of the search, so a rounded number, an exponent or further digits would
    // not match.
    QVERIFY(text.find("\"contentLength\":9223372036854775807,") != std::string::npos);
    QVERIFY(text.find("\"truncated\":true,\"contentPresent\":2,") != std::string::npos);
}

void Asn1BerJsonTest::octetsGiveTheSameJson() {
    // Ends with a cut identifier, so the report of a stop is compared too. The blanks are ignored
    // by fromHex and by the decoder alike.
    const QByteArray hex = "3080 0480 0102 0000 3003 020105 0000 1F8F";
    std::string fromOctets;
    QVERIFY(DecodeAsn1BerOctetsJson(S(QByteArray::fromHex(hex)),
                                    [&](std::string_view part) { fromOctets += part; }));
    QCOMPARE(Q(fromOctets), Q(Json(hex).Text));
}

void Asn1BerJsonTest::largeInputsStreamInBoundedParts_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<bool>("parse");
    // Each repetition is a closed structure of 17 octets with an INTEGER, a string and a bit
    // string, so the JSON has 5000 top-level elements.
    QByteArray many;
    for (int i = 0; i < 5000; ++i)
        many += "30800201051303414243030300A8F00000";
    QTest::newRow("many small structures") << many << true;
    // The last element closes 20,000 open structures at once.
    QByteArray deep;
    for (int i = 0; i < 20000; ++i)
        deep += "3080";
    deep += "0500";
    // Not parsed: Qt's JSON parser refuses documents that are nested too deeply, so the test looks
    // at the end of the text instead.
    QTest::newRow("20,000 structures closed at the end") << deep << false;
}

void Asn1BerJsonTest::largeInputsStreamInBoundedParts() {
    QFETCH(QByteArray, hex);
    QFETCH(bool, parse);
    const Streamed json = Json(hex);
    QVERIFY(json.Ok);
    QVERIFY(json.Parts.size() > 3);
    // A part may pass the chunk size by less than 1024 characters. For the deep input this means
    // that the long run of closing brackets is also handed out in pieces.
    for (size_t part : json.Parts)
        QVERIFY(part < JsonWriter::ChunkSize + 1024);
    if (parse) {
        const QJsonObject root = Parse(json.Text);
        QCOMPARE(root.value("elements").toArray().size(), 5000);
    } else {
        // The statistics come last, so finding their end shows that the output was completed after
        // the closing of the structures.
        QVERIFY(json.Text.ends_with("\"errorDescription\":\"OK\"}}\n"));
    }
}

QTEST_APPLESS_MAIN(Asn1BerJsonTest)
#include "Asn1BerJson_test.moc"
