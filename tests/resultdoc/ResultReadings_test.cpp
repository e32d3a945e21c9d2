// Readings in the result rows: the Description cell's reading after the element's own text,
// the information pane's lines (type, reading, the end of an indefinite length, the DER
// problems), the Text mode's string text, the switch that hides the readings, find and the
// count of elements that are not DER.
#include "ResultDer.h"
#include "ResultFind.h"
#include "ResultTree.h"

#include "ResultTreeTestDocs.h"

#include <QtTest>

namespace {

// An indefinite SEQUENCE (0) of a UTF8String "Aé" (2), a BMPString of U+1F600 as a surrogate
// pair (7), INTEGER -1234567 (13), UTCTime 49 (18) and 50 (33), a GeneralizedTime (48) and a
// BIT STRING holding BER (65); its end-of-contents octets at 71.
const char* const Mixed = "3080"
                          "0C0341C3A9"
                          "1E04D83DDE00"
                          "0203ED2979"
                          "170D3439303130313030303030305A"
                          "170D3530303130313030303030305A"
                          "180F32303232303930373130313131325A"
                          "0304000201 05"
                          "0000";

// A tree loaded from hex that may hold blanks for legibility. The tree gets the same octets in two
// forms: as plain PDU hex and as the decoded document. Failures end the run through qFatal,
// because a QVERIFY in a constructor or helper would only return from it and let the test go on
// with a half-made tree.
struct TLoaded {
    TResultTree Tree;
    explicit TLoaded(const std::string& hex) {
        std::string clean;
        for (char c : hex)
            if (c != ' ') clean += c;
        Tree.SetPduHex(clean);
        if (Tree.LoadText(Decoded(clean), Options()) != TLoadStatus::Ok) qFatal("load failed");
    }
    // The node of the element at an offset (the first one, in row order).
    int32_t At(int offset) const {
        // Compares against the record's offset, so tests can name elements by octet position
        // instead of depending on row numbers.
        for (int32_t n = 0; n < Tree.RowCount(); ++n)
            if (Tree.Record(n).Offset() == offset) return n;
        // qFatal does not return, so no value is needed after it.
        qFatal("no element at that offset");
    }
};

// The pos attribute has the form "7.0"; as_int stops at the point and gives 7. A missing attribute
// would give 0.
QList<int> Positions(const std::vector<pugi::xml_node>& hits) {
    QList<int> positions;
    for (pugi::xml_node hit : hits)
        positions << hit.attribute("pos").as_int();
    return positions;
}

} // namespace

// Qt Test runs each slot once for every row of the slot with the same name plus _data, so the two
// names must be kept in step.
class ResultReadingsTest : public QObject {
    Q_OBJECT
private slots:
    void descriptionCell_data();
    void descriptionCell();
    void readingsSwitchedOff();
    void infoLines_data();
    void infoLines();
    void stringText_data();
    void stringText();
    void findMatchesReadings_data();
    void findMatchesReadings();
    void derCount_data();
    void derCount();
};

// The cell is the element's own description followed by a blank and the reading, when there is
// one. A blank description adds no second blank: " " and the reading give " UTF8String ...".
void ResultReadingsTest::descriptionCell_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("cell");

    QTest::newRow("UTF8String, named RESERVED") << Mixed << 2 << " UTF8String \"Aé\"";
    // D83D DE00 is one character: 10000 + (3D << 10) + 200 = 1F600, all in hex.
    QTest::newRow("BMPString with a surrogate pair") << Mixed << 7 << " BMPString \"😀\"";
    // The description takes ED2979 as unsigned, 15542649; the reading takes it as two's
    // complement: 15542649 - 16777216 = -1234567.
    QTest::newRow("negative INTEGER") << Mixed << 13 << " (15542649) -1234567";
    // Two-digit years below 50 belong to 20xx, those from 50 on to 19xx. This row and the next
    // stand on either side of that limit.
    QTest::newRow("UTCTime 49 is 2049")
        << Mixed << 18 << " (49/01/01 00:00:00 Z) 2049-01-01 00:00:00Z";
    QTest::newRow("UTCTime 50 is 1950")
        << Mixed << 33 << " (50/01/01 00:00:00 Z) 1950-01-01 00:00:00Z";
    QTest::newRow("GeneralizedTime")
        << Mixed << 48 << " (2022/09/07 10:11:12 Z) 2022-09-07 10:11:12Z";
    QTest::newRow("BIT STRING holding BER: no reading")
        << Mixed << 65 << " (02 01 05 [0000.0010.0000.0001.0000.0101.])";
    QTest::newRow("indefinite SEQUENCE: no reading") << Mixed << 0 << " ";
    // The reading would be AB, which the description already shows, so nothing is added.
    QTest::newRow("description says the same: none") << "3006 14024142 010100" << 2 << " (AB)";
    QTest::newRow("BOOLEAN, letter case aside") << "3003 0101FF" << 2 << " (true)";
    // Five octets are declared and two are present, so no text is read from the part.
    QTest::newRow("content cut: the type name only") << "0C0541 42" << 0 << " UTF8String";
    // 1F announces a tag number in the following octet; 0C is 12, UTF8String, just as in the
    // one-octet form.
    QTest::newRow("UTF8String, its tag in the long form")
        << "1F0C024142" << 0 << " UTF8String \"AB\"";
    // 2A is 42 = 40 * 1 + 2, giving the arcs 1 and 2. The dotted form would differ from the
    // description only in its separators.
    QTest::newRow("OBJECT IDENTIFIER, arcs apart by blanks: none")
        << "06032A0304" << 0 << " (1 2 3 4 )";
}

void ResultReadingsTest::descriptionCell() {
    QFETCH(QString, hex);
    QFETCH(int, offset);
    QFETCH(QString, cell);
    const TLoaded loaded(hex.toStdString());
    QCOMPARE(Q(loaded.Tree.CellText(loaded.At(offset), ColDescription)), cell);
}

// Off, every cell shows the description alone; on again, the readings come back.
void ResultReadingsTest::readingsSwitchedOff() {
    // The switch acts on the loaded tree, without a new load. Element 13 has a description of its
    // own and element 2 a blank one, so both kinds of cell are covered.
    TLoaded loaded(Mixed);
    TResultTree& tree = loaded.Tree;
    tree.SetShowReadings(false);
    QCOMPARE(Q(tree.CellText(loaded.At(13), ColDescription)), QStringLiteral(" (15542649)"));
    QCOMPARE(Q(tree.CellText(loaded.At(2), ColDescription)), QStringLiteral(" "));
    // The reading itself is an empty string when switched off; the blank in the cell comes from
    // the description.
    QCOMPARE(Q(tree.ReadingText(loaded.At(2))), QString());
    tree.SetShowReadings(true);
    QCOMPARE(Q(tree.CellText(loaded.At(13), ColDescription)),
             QStringLiteral(" (15542649) -1234567"));
}

// Every line starts with a newline and the last has none after it, so the text can be appended to
// other text. With nothing to say it is empty.
void ResultReadingsTest::infoLines_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("lines");

    QTest::newRow("indefinite SEQUENCE")
        << Mixed << 0
        << "\nType: SEQUENCE\nindefinite length, end-of-contents at octet 71\n"
           "not DER: indefinite length";
    // The inner SEQUENCE starts at 2 and its INTEGER takes 4 to 6, so its end is at 7; the octets
    // at 9 close the outer one.
    QTest::newRow("nested indefinite ends before its parent's end")
        << "3080 3080 020105 0000 0000" << 2
        << "\nType: SEQUENCE\nindefinite length, end-of-contents at octet 7\n"
           "not DER: indefinite length";
    QTest::newRow("indefinite without end-of-contents")
        << "3080 020105" << 0
        << "\nType: SEQUENCE\nindefinite length, no end-of-contents found\n"
           "not DER: indefinite length";
    QTest::newRow("UTF8String") << Mixed << 2 << "\nType: UTF8String\nReading: Aé";
    QTest::newRow("negative INTEGER") << Mixed << 13 << "\nType: INTEGER\nReading: -1234567";
    // C3 opens a two-octet sequence, but 28 cannot continue it. C3 alone is replaced and counted,
    // and 28 stays as "(".
    QTest::newRow("invalid UTF-8 counted")
        << "0C02C328" << 0
        << "\nType: UTF8String\nReading: \xEF\xBF\xBD( (1 not readable, shown as U+FFFD)";
    // A length of 3 fits in one octet, so 81 03 is valid BER but not the shortest form.
    QTest::newRow("context tag, long length form")
        << "A0810302 0105" << 0 << "\nType: [0]\nnot DER: length not in the shortest form";
    QTest::newRow("said by the name and the description: nothing") << "14024142" << 0 << "";
    // Four octets are declared and one is present: the Reading line is left out, the Type line
    // stays.
    QTest::newRow("cut content of a type named by number: type alone")
        << "1E0400" << 0 << "\nType: BMPString";
    // The leading 00 is only the sign octet: the value is 2^63, which needs 64 bits. The next row
    // also has nine content octets but holds 2^64, so the bit count follows the value, not the
    // octets.
    QTest::newRow("INTEGER of 64 bits: no bit count")
        << "0209008000000000000000" << 0 << "\nType: INTEGER\nReading: 9223372036854775808";
    QTest::newRow("INTEGER of 65 bits: its bit count")
        << "0209010000000000000000" << 0
        << "\nType: INTEGER\nReading: 18446744073709551616 (65 bits)";
}

void ResultReadingsTest::infoLines() {
    QFETCH(QString, hex);
    QFETCH(int, offset);
    QFETCH(QString, lines);
    const TLoaded loaded(hex.toStdString());
    QCOMPARE(Q(loaded.Tree.ReadingInfo(loaded.At(offset))), lines);
}

// The has column is separate from the text, so that an element without string text can be told
// from one whose text is empty.
void ResultReadingsTest::stringText_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<bool>("has");
    QTest::addColumn<QString>("text");

    // The combining accent 0301 stays a character of its own after the A, and the surrogate pair
    // becomes one character.
    QTest::newRow("BMPString as UTF-16BE") << "1E0800410301D83DDE00" << true << "A\u0301😀";
    QTest::newRow("UniversalString as UTF-32BE") << "1C080000004100000E01" << true << "A\u0E01";
    QTest::newRow("TeletexString as Latin-1") << "140241E9" << true << "Aé";
    QTest::newRow("INTEGER: none") << "020105" << false << "";
}

// The Text mode's text agrees with the Description's reading.
void ResultReadingsTest::stringText() {
    QFETCH(QString, hex);
    QFETCH(bool, has);
    QFETCH(QString, text);
    const TLoaded loaded(hex.toStdString());
    // Each document holds a single element, so its row is 0.
    const TPaneReading reading = loaded.Tree.PaneReading(0);
    QCOMPARE(reading.HasText, has);
    QCOMPARE(Q(reading.Text), text);
}

// The searched texts occur in the readings but not in the descriptions, which write 2022/09/07,
// 49/01/01 and 15542649. A hit therefore shows that readings are searched.
void ResultReadingsTest::findMatchesReadings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("positions");

    QTest::newRow("ISO date of a GeneralizedTime") << "2022-09-07" << QList<int>{48};
    QTest::newRow("ISO year of a UTCTime") << "2049-" << QList<int>{18};
    QTest::newRow("signed integer") << "-1234567" << QList<int>{13};
    QTest::newRow("type name of a RESERVED element") << "utf8string" << QList<int>{2};
    QTest::newRow("BMPString's characters") << "😀" << QList<int>{7};
}

void ResultReadingsTest::findMatchesReadings() {
    QFETCH(QString, text);
    QFETCH(QList<int>, positions);
    const TLoaded loaded(Mixed);
    // The finder takes the PDU hex besides the document here, and it searches the document rather
    // than the rows.
    TResultFinder finder(loaded.Tree.ResultDoc(), loaded.Tree.PduHex());
    QCOMPARE(Positions(finder.Run(text.toStdString())), positions);
}

void ResultReadingsTest::derCount_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("marked");

    // Three different grounds: the indefinite length at 0, the length 81 01 at 2, and at 6 a
    // BOOLEAN true written as 01, where DER asks for FF.
    QTest::newRow("indefinite SEQUENCE, long length inside")
        << "3080 028101 05 0101 01 0000" << 3 << "3 elements not DER" << QList<int>{0, 2, 6};
    // DER orders the members of a SET OF by their encodings, so 020105 belongs before 020107. The
    // SET is marked, not its members.
    QTest::newRow("SET out of order")
        << "3106 020107 020105" << 1 << "1 element not DER" << QList<int>{0};
    QTest::newRow("DER") << "3006 020105 0101FF" << 0 << "" << QList<int>{};
    // The INTEGER after the end-of-contents starts at 6, so the check goes on past the closed
    // SEQUENCE.
    QTest::newRow("after an end-of-contents")
        << "3080 0500 0000 028101 05" << 2 << "2 elements not DER" << QList<int>{0, 6};
    QTest::newRow("long length in the BER inside an OCTET STRING: not marked")
        << "0405 3081020500" << 0 << "" << QList<int>{};
    // The INTEGER at 3 is in the shortest form by itself; it is marked for following a first
    // top-level element, which stays unmarked.
    QTest::newRow("a second top-level element")
        << "020105 020106 3080 0000" << 2 << "2 elements not DER" << QList<int>{3, 6};
    // The OCTET STRING at 6 declares five octets and has one. It still counts for its long length,
    // as do the elements before it.
    QTest::newRow("scan stops in a content")
        << "3080 028101 05 048105 41" << 3 << "3 elements not DER" << QList<int>{0, 2, 6};
}

// The count and the marked rows; end-of-contents octets are no element of their own. The
// same whether the check scans the PDU itself or shares the scan the names read.
void ResultReadingsTest::derCount() {
    QFETCH(QString, hex);
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(QList<int>, marked);
    // Each pass loads a new tree, so the first pass cannot profit from a scan made in the second.
    // Asking for PduScan before the count is what sets up the shared case.
    for (const bool shared : {false, true}) {
        const TLoaded loaded(hex.toStdString());
        if (shared) QVERIFY(loaded.Tree.PduScan() != nullptr);
        QCOMPARE(loaded.Tree.NonDerCount(), int64_t(count));
        // The text is empty for 0 and uses the singular for 1.
        QCOMPARE(Q(ResultDer::CountText(loaded.Tree.NonDerCount())), text);
        QList<int> rows;
        // Collects offsets in row order, so the expected lists must be in that order too.
        // Comparing them with the count's own table value checks that marks and count agree.
        for (int32_t n = 0; n < loaded.Tree.RowCount(); ++n)
            if (loaded.Tree.DerFlagsOf(n) != 0) rows << int(loaded.Tree.Record(n).Offset());
        QCOMPARE(rows, marked);
    }
}

QTEST_APPLESS_MAIN(ResultReadingsTest)
#include "ResultReadings_test.moc"
