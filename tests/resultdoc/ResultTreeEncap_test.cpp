// Rows for BER inside OCTET STRINGs and BIT STRINGs: which contents get them, their
// positions in the PDU, the octet-to-row search through them, any depth, and the switch.
#include "ResultTree.h"

#include "Asn1Ber.h"
#include "BerHex.h"
#include "GenRout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <sstream>

using namespace ResultElement;

namespace {

using BerHex::Wrap;

std::string Clean(const std::string& hex) {
    return GenRout::NormalizeHex(hex, false);
}

// Loads the engine's document of a PDU, with the PDU at hand as the window has it.
TLoadStatus Load(TResultTree& tree, const std::string& hex, bool encapsulated = true) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex, document)) qFatal("decoding failed");
    tree.SetPduHex(Clean(hex));
    TResultTreeOptions options;
    options.Encapsulated = encapsulated;
    return tree.LoadText(document, options);
}

// Every row in the order of a fully expanded tree: depth, the tag part of the name, the
// position, and "E" for an encapsulated row.
QString Listing(const TResultTree& tree) {
    QStringList lines;
    for (int32_t n = tree.TopCount() > 0 ? 0 : -1; n >= 0; n = tree.NextNode(n)) {
        const TResultNodeData& row = tree.Row(n);
        std::string name(GetDisplayName(row.Element));
        name = name.substr(name.rfind('_') + 1);
        lines << QStringLiteral("%1 %2 %3%4")
                     .arg(row.Depth)
                     .arg(QString::fromStdString(name))
                     .arg(row.BytePos)
                     .arg(row.Encapsulated ? QStringLiteral(" E") : QString());
    }
    return lines.join(QLatin1Char('|'));
}

// The identifier offsets of the elements whose content a tree opens, in row order.
QString TreeHolders(const TResultTree& tree) {
    QStringList offsets;
    for (int32_t n = tree.TopCount() > 0 ? 0 : -1; n >= 0; n = tree.NextNode(n))
        if (tree.Encapsulates(n)) offsets << QString::number(tree.Row(n).BytePos);
    return offsets.join(QLatin1Char(' '));
}

// The same of asn1ber decode --json --encapsulated: the elements with "encapsulated", in
// the order of their identifier octets.
QString JsonHolders(const std::string& hex) {
    std::string text;
    if (!Asn1Ber::DecodeAsn1BerJsonEncapsulated(hex,
                                                [&text](std::string_view part) { text += part; }))
        qFatal("decoding failed");
    std::vector<qint64> offsets;
    std::vector<QJsonArray> stack{QJsonDocument::fromJson(QByteArray::fromStdString(text))
                                      .object()
                                      .value("elements")
                                      .toArray()};
    while (!stack.empty()) {
        const QJsonArray items = stack.back();
        stack.pop_back();
        for (const QJsonValue& v : items) {
            const QJsonObject e = v.toObject();
            if (e.contains("encapsulated")) {
                offsets.push_back(e.value("identifierOffset").toInteger());
                stack.push_back(e.value("encapsulated").toArray());
            }
            if (e.contains("children")) stack.push_back(e.value("children").toArray());
        }
    }
    std::sort(offsets.begin(), offsets.end());
    QStringList texts;
    for (const qint64 offset : offsets)
        texts << QString::number(offset);
    return texts.join(QLatin1Char(' '));
}

std::string Serialized(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

} // namespace

class ResultTreeEncap_test : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void sameHoldersAsTheJson_data();
    void sameHoldersAsTheJson();
    void cellsAndOctets();
    void octetClicks_data();
    void octetClicks();
    void deepInsideOneContent();
    void chainOfContents();
    void chainTooLongForTheRoom();
    void switchRebuildsRows();
    void documentStaysAsWritten();
};

void ResultTreeEncap_test::rows_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<bool>("encapsulated");
    QTest::addColumn<QString>("listing");

    QTest::newRow("basicConstraints extension")
        << QByteArray("30 0F 06 03 55 1D 13 01 01 FF 04 05 30 03 01 01 FF") << true
        << "0 SEQUENCE 0|1 ID 2|1 BOOLEAN 7|1 OCTETSTRING 10|2 SEQUENCE 12 E|3 BOOLEAN 14 E";
    QTest::newRow("public key BIT STRING")
        << QByteArray("03 0A 00 30 07 02 02 00 C3 02 01 03") << true
        << "0 BITSTRING 0|1 SEQUENCE 3 E|2 INTEGER 5 E|2 INTEGER 9 E";
    QTest::newRow("text starting with 0x30")
        << QByteArray("04 05 30 20 61 62 63") << true << "0 OCTETSTRING 0";
    QTest::newRow("BIT STRING with unused bits")
        << QByteArray("03 06 04 30 03 02 01 05") << true << "0 BITSTRING 0";
    QTest::newRow("truncated inner BER")
        << QByteArray("04 05 30 05 02 01 05") << true << "0 OCTETSTRING 0";
    QTest::newRow("holder cut by the end of the PDU")
        << QByteArray("04 07 30 03 02 01 05") << true << "0 OCTETSTRING 0";
    QTest::newRow("holder inside a holder")
        << QByteArray("04 07 30 05 04 03 02 01 05") << true
        << "0 OCTETSTRING 0|1 SEQUENCE 2 E|2 OCTETSTRING 4 E|3 INTEGER 6 E";
    QTest::newRow("switched off") << QByteArray("04 07 30 05 04 03 02 01 05") << false
                                  << "0 OCTETSTRING 0";
    QTest::newRow("two top-level holders")
        << QByteArray("04 03 02 01 05 04 03 02 01 06") << true
        << "0 OCTETSTRING 0|1 INTEGER 2 E|0 OCTETSTRING 5|1 INTEGER 7 E";
}

void ResultTreeEncap_test::rows() {
    QFETCH(QByteArray, pdu);
    QFETCH(bool, encapsulated);
    QFETCH(QString, listing);
    TResultTree tree;
    QCOMPARE(Load(tree, pdu.toStdString(), encapsulated), TLoadStatus::Ok);
    QCOMPARE(Listing(tree), listing);
}

// One rule, the engine's, decides which contents the rows open and which the JSON opens.
void ResultTreeEncap_test::sameHoldersAsTheJson_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<QString>("holders");
    QTest::newRow("extension value") << QByteArray("30 0F 06 03 55 1D 13 01 01 FF 04 05 30 03 01 "
                                                   "01 FF")
                                     << "10";
    QTest::newRow("BIT STRING") << QByteArray("03 0A 00 30 07 02 02 00 C3 02 01 03") << "0";
    QTest::newRow("holder inside a holder") << QByteArray("04 07 30 05 04 03 02 01 05") << "0 4";
    QTest::newRow("holder cut by the end of the PDU") << QByteArray("04 07 30 03 02 01 05") << "";
    QTest::newRow("indefinite, cut before its end-of-contents")
        << QByteArray("04 80 A0 00 A0") << "";
    QTest::newRow("indefinite, with its end-of-contents")
        << QByteArray("04 80 30 03 02 01 05 00 00") << "";
    QTest::newRow("indefinite inside a holder")
        << QByteArray("04 09 30 07 04 80 02 01 05 00 00") << "";
    QTest::newRow("holder after a cut indefinite SEQUENCE")
        << QByteArray("30 80 04 03 02 01 05") << "2";
}

void ResultTreeEncap_test::sameHoldersAsTheJson() {
    QFETCH(QByteArray, pdu);
    QFETCH(QString, holders);
    const std::string hex = Clean(pdu.toStdString());
    TResultTree tree;
    QCOMPARE(Load(tree, hex), TLoadStatus::Ok);
    QCOMPARE(TreeHolders(tree), holders);
    QCOMPARE(JsonHolders(hex), holders);
}

// An encapsulated row shows and colours like any other: Pos, Len, value, description, and
// its octets in the PDU; the holder counts as a row with children.
void ResultTreeEncap_test::cellsAndOctets() {
    TResultTree tree;
    Load(tree, "03 0A 00 30 07 02 02 00 C3 02 01 03");
    QCOMPARE(tree.RowCount(), 4);
    QVERIFY(tree.Encapsulates(0));
    QVERIFY(tree.HasChildRows(0));
    QVERIFY(!tree.Encapsulates(1)); // constructed
    const int32_t integer = tree.ChildNode(1, 0);
    QCOMPARE(tree.CellText(integer, ColPos), std::string("5.0"));
    QCOMPARE(tree.CellText(integer, ColLen), std::string("2.0"));
    QCOMPARE(tree.CellText(integer, ColValue), std::string("00C3"));
    QCOMPARE(tree.CellText(integer, ColDescription), std::string(" (195)"));
    QCOMPARE(tree.ExtentOf(integer), (TElementExtent{5, 1, 1, 4}));
    const TByteSelection holder = tree.HighlightOfNode(0);
    QCOMPARE(holder.Start, int64_t(0));
    QCOMPARE(holder.TotalLen, 12);
    QCOMPARE(holder.Flags, 0x8001);
    const TByteSelection seq = tree.HighlightOfNode(1);
    QCOMPARE(seq.Start, int64_t(3));
    QCOMPARE(seq.Flags, 0x8001);
    QCOMPARE(seq.SecondLen, 1);
    QCOMPARE(seq.TotalLen, 9);
}

void ResultTreeEncap_test::octetClicks_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pos");

    const QByteArray key("03 0A 00 30 07 02 02 00 C3 02 01 03");
    QTest::newRow("BIT STRING identifier") << key << 0 << "UNIVERSAL_PRIMITIVE_BITSTRING" << 0;
    QTest::newRow("unused-bits octet") << key << 2 << "UNIVERSAL_PRIMITIVE_BITSTRING" << 0;
    QTest::newRow("inner SEQUENCE length") << key << 4 << "UNIVERSAL_CONSTRUCTED_SEQUENCE" << 3;
    QTest::newRow("first INTEGER content") << key << 8 << "UNIVERSAL_PRIMITIVE_INTEGER" << 5;
    QTest::newRow("last octet") << key << 11 << "UNIVERSAL_PRIMITIVE_INTEGER" << 9;
    const QByteArray nested("04 07 30 05 04 03 02 01 05 02 01 07");
    QTest::newRow("innermost INTEGER") << nested << 8 << "UNIVERSAL_PRIMITIVE_INTEGER" << 6;
    QTest::newRow("inner OCTET STRING") << nested << 5 << "UNIVERSAL_PRIMITIVE_OCTETSTRING" << 4;
    QTest::newRow("element after the holder") << nested << 10 << "UNIVERSAL_PRIMITIVE_INTEGER" << 9;
}

void ResultTreeEncap_test::octetClicks() {
    QFETCH(QByteArray, pdu);
    QFETCH(int, offset);
    QFETCH(QString, name);
    QFETCH(int, pos);
    TResultTree tree;
    Load(tree, pdu.toStdString());
    const TByteSelection s = tree.SelectElementAtByte(uint32_t(offset));
    QVERIFY(s.Found);
    QVERIFY(s.SelectRow >= 0);
    QCOMPARE(QString::fromUtf8(tree.Row(s.SelectRow).Element.name()), name);
    QCOMPARE(tree.Row(s.SelectRow).BytePos, pos);
    QCOMPARE(s.Start, int64_t(pos));
}

// 10,000 SEQUENCEs nested inside one OCTET STRING: every level a row, and a click on the
// last octet selects the innermost NULL.
void ResultTreeEncap_test::deepInsideOneContent() {
    std::string inner = "0500";
    for (int i = 0; i < 10000; ++i)
        inner = Wrap("30", inner);
    const std::string pdu = Wrap("04", inner);
    TResultTree tree;
    QCOMPARE(Load(tree, pdu), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), 10002);
    const uint32_t last = uint32_t(pdu.size() / 2 - 1);
    const TByteSelection s = tree.SelectElementAtByte(last);
    QVERIFY(s.Found);
    QCOMPARE(QString::fromUtf8(tree.Row(s.SelectRow).Element.name()),
             QStringLiteral("UNIVERSAL_PRIMITIVE_NULL"));
    QCOMPARE(tree.Row(s.SelectRow).Depth, 10001);
    QVERIFY(tree.Row(s.SelectRow).Encapsulated);
    QCOMPARE(s.Start, int64_t(last - 1));
}

// 300 OCTET STRINGs, each the whole content of the one around it: each level is decoded
// when its row is made, and a click reaches the INTEGER at the bottom.
void ResultTreeEncap_test::chainOfContents() {
    std::string pdu = "020105";
    for (int i = 0; i < 300; ++i)
        pdu = Wrap("04", pdu);
    TResultTree tree;
    QCOMPARE(Load(tree, pdu), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), 301);
    const TByteSelection s = tree.SelectElementAtByte(uint32_t(pdu.size() / 2 - 1));
    QVERIFY(s.Found);
    QCOMPARE(tree.Row(s.SelectRow).Depth, 300);
    QCOMPARE(QString::fromUtf8(tree.Row(s.SelectRow).Element.name()),
             QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
}

// Each level of a chain copies the levels below it; a chain whose copies would outgrow a
// few times the result file is decoded only as far as they fit.
void ResultTreeEncap_test::chainTooLongForTheRoom() {
    std::string pdu = "020105";
    for (int i = 0; i < 10000; ++i)
        pdu = Wrap("04", pdu);
    TResultTree tree;
    QCOMPARE(Load(tree, pdu), TLoadStatus::Ok);
    QVERIFY(tree.RowCount() > 10);
    QVERIFY(tree.RowCount() < 1000);
    // The deepest row decoded is selected for a click on the last octet.
    const TByteSelection s = tree.SelectElementAtByte(uint32_t(pdu.size() / 2 - 1));
    QVERIFY(s.Found);
    QCOMPARE(tree.Row(s.SelectRow).Depth, tree.RowCount() - 1);
}

void ResultTreeEncap_test::switchRebuildsRows() {
    TResultTree tree;
    Load(tree, "04 07 30 05 04 03 02 01 05");
    QCOMPARE(tree.RowCount(), 4);
    TResultTreeOptions options = tree.Options();
    options.Encapsulated = false;
    QCOMPARE(tree.RebuildRows(options), TLoadStatus::Ok);
    QCOMPARE(Listing(tree), QStringLiteral("0 OCTETSTRING 0"));
    QVERIFY(!tree.Options().Encapsulated);
    options.Encapsulated = true;
    QCOMPARE(tree.RebuildRows(options), TLoadStatus::Ok);
    QCOMPARE(tree.RowCount(), 4);
}

// The rows of encapsulated BER come from documents of their own: the result document is
// the same with and without them.
void ResultTreeEncap_test::documentStaysAsWritten() {
    const std::string pdu = "30 0F 06 03 55 1D 13 01 01 FF 04 05 30 03 01 01 FF";
    TResultTree on, off;
    Load(on, pdu, true);
    Load(off, pdu, false);
    QVERIFY(on.RowCount() > off.RowCount());
    QCOMPARE(Serialized(on.ResultDoc()), Serialized(off.ResultDoc()));
    std::string document;
    Asn1Ber::DecodeAsn1Ber(pdu, document);
    pugi::xml_document parsed;
    parsed.load_buffer(document.data(), document.size());
    QCOMPARE(Serialized(on.ResultDoc()), Serialized(parsed));
}

QTEST_APPLESS_MAIN(ResultTreeEncap_test)
#include "ResultTreeEncap_test.moc"
