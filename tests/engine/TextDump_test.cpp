// The text dump as the engine writes it: a range of elements, problem texts at the ends of
// lines, and the parts handed to the sink.
#include "TextDump.h"

#include "TestText.h"

#include <QtTest>

#include <limits>

using namespace Asn1Ber;

namespace {

// Joins the parts in the order the sink receives them, so callers compare one text however the
// dump was split. When parts is given, it collects the size of each part.
QByteArray Dump(const QByteArray& hex, const TextDumpOptions& options,
                std::vector<size_t>* parts = nullptr) {
    std::string text;
    WriteTextDump(S(hex), options, [&](std::string_view part) {
        text += part;
        if (parts != nullptr) parts->push_back(part.size());
    });
    return Q(text);
}

// SEQUENCE { INTEGER 5, SEQUENCE { INTEGER 7, NULL }, OCTET STRING holding an INTEGER }
const QByteArray Pdu = "300F 020105 3005 020107 0500 0403 020109";

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot's _data partner
// first for its rows. As the class stands in a .cpp file, the .moc include at the end is needed to
// link it.
class TextDumpTest : public QObject {
    Q_OBJECT
private slots:
    void ranges_data();
    void ranges();
    void stopLineOnlyInsideTheRange_data();
    void stopLineOnlyInsideTheRange();
    void problemsEndTheirLines();
    void partsAreBounded();
};

// A line holds the element's offset, its header and content lengths as 2+15, then an indented name
// and value. The range is half open: From is the first octet and To the one after the last.
void TextDumpTest::ranges_data() {
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<QByteArray>("expected");
    // Pdu has 17 octets, so the end of 18 lies one past it and must still give the whole dump.
    QTest::newRow("whole") << qint64(0) << qint64(18)
                           << QByteArray("    0  2+15    SEQUENCE\n"
                                         "    2  2+1       INTEGER 5\n"
                                         "    5  2+5       SEQUENCE\n"
                                         "    7  2+1         INTEGER 7\n"
                                         "   10  2+0         NULL\n"
                                         "   12  2+3       OCTET STRING (encapsulated BER)\n"
                                         "   14  2+1         INTEGER 9\n");
    // The SEQUENCE covers octets 5 to 11, so the OCTET STRING at 12 stays out. Indentation
    // restarts at the first element of the range, not at its depth in the whole input.
    QTest::newRow("inner SEQUENCE, depths from its own")
        << qint64(5) << qint64(12)
        << QByteArray("    5  2+5     SEQUENCE\n"
                      "    7  2+1       INTEGER 7\n"
                      "   10  2+0       NULL\n");
    QTest::newRow("holder and the BER inside it")
        << qint64(12) << qint64(17)
        << QByteArray("   12  2+3     OCTET STRING (encapsulated BER)\n"
                      "   14  2+1       INTEGER 9\n");
    // The range begins inside the OCTET STRING's content: the holder gets no line, and the INTEGER
    // stands at depth zero.
    QTest::newRow("an element inside a holder")
        << qint64(14) << qint64(17) << QByteArray("   14  2+1     INTEGER 9\n");
}

void TextDumpTest::ranges() {
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(QByteArray, expected);
    TextDumpOptions options;
    options.From = from;
    options.To = to;
    QCOMPARE(Dump(Pdu, options), expected);
}

// The line on where decoding stopped goes with the elements the scan stopped in: at an octet
// inside them, or at the end of the input for the element that reaches it.
void TextDumpTest::stopLineOnlyInsideTheRange_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<QByteArray>("expected");
    // SEQUENCE { INTEGER 5, OCTET STRING of 5 octets, 2 of them present }
    const QByteArray cutContent = "3008 020105 0405 4142";
    // The OCTET STRING's content starts at octet 7 and would need to reach 12, but the input ends
    // at 9. The stop offset is therefore 7, and the outer SEQUENCE has 7 of its 8 content octets.
    const QByteArray stoppedInContent =
        "! decoding stopped at octet 7 of 9: length past the end of the input\n";
    // The + binds tighter than <<, so the joined literals and the stop line enter the column as
    // one QByteArray.
    QTest::newRow("SEQUENCE holding the cut content")
        << cutContent << qint64(0) << qint64(9)
        << "    0  2+8     SEQUENCE (cut: 7 of 8 octets)\n"
           "    2  2+1       INTEGER 5\n"
           "    5  2+5       OCTET STRING 4142 (cut: 2 of 5 octets)\n" +
               stoppedInContent;
    // The range ends at 5, before the stop at octet 7, so no stop line may appear.
    QTest::newRow("INTEGER before the cut content")
        << cutContent << qint64(2) << qint64(5) << QByteArray("    2  2+1     INTEGER 5\n");
    QTest::newRow("the cut OCTET STRING")
        << cutContent << qint64(5) << qint64(9)
        << "    5  2+5     OCTET STRING 4142 (cut: 2 of 5 octets)\n" + stoppedInContent;
    // SEQUENCE { INTEGER 5 }, NULL, then an INTEGER's identifier octet without its length.
    const QByteArray cutHeader = "3003020105 0500 02";
    // The lone identifier is octet 7, so decoding stops at 8, which is also the input's size.
    const QByteArray stoppedAtEnd =
        "! decoding stopped at octet 8 of 8: the input ends before the length octets\n";
    QTest::newRow("NULL just before the cut header")
        << cutHeader << qint64(5) << qint64(7) << QByteArray("    5  2+0     NULL\n");
    // The stop offset 8 equals the end of this range, so a plain half-open test would drop the
    // stop line. It belongs here because the element reaches the end of the input.
    QTest::newRow("the cut header at the end")
        << cutHeader << qint64(7) << qint64(8)
        << "    7  1+?     INTEGER (unreadable length)\n" + stoppedAtEnd;
    // The largest possible end must act as no limit. The three top-level elements share one depth.
    QTest::newRow("whole input") << cutHeader << qint64(0) << std::numeric_limits<qint64>::max()
                                 << "    0  2+3     SEQUENCE\n"
                                    "    2  2+1       INTEGER 5\n"
                                    "    5  2+0     NULL\n"
                                    "    7  1+?     INTEGER (unreadable length)\n" +
                                        stoppedAtEnd;
}

void TextDumpTest::stopLineOnlyInsideTheRange() {
    QFETCH(QByteArray, pdu);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(QByteArray, expected);
    TextDumpOptions options;
    options.From = from;
    options.To = to;
    QCOMPARE(Dump(pdu, options), expected);
}

void TextDumpTest::problemsEndTheirLines() {
    TextDumpOptions options;
    std::vector<int64_t> asked;
    // The callback gets an element's offset and fills in texts; left empty, they add nothing to
    // the line. Several texts follow one exclamation mark, separated by semicolons.
    options.Problems = [&asked](const OutputList&, int64_t offset,
                                std::vector<std::string>& texts) {
        asked.push_back(offset);
        if (offset == 5) texts = {"first", "second"};
        if (offset == 14) texts = {"inside"};
    };
    const QList<QByteArray> lines = Dump(Pdu, options).split('\n');
    QCOMPARE(lines[2], QByteArray("    5  2+5       SEQUENCE ! first; second"));
    QCOMPARE(lines[1], QByteArray("    2  2+1       INTEGER 5"));
    QCOMPARE(lines[6], QByteArray("   14  2+1         INTEGER 9 ! inside"));
    // Each element is asked about once, in input order, including the INTEGER at 14 inside the
    // OCTET STRING. The parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(asked, (std::vector<int64_t>{0, 2, 5, 7, 10, 12, 14}));
}

// A long dump reaches the sink in parts of about 64 KB, never whole.
void TextDumpTest::partsAreBounded() {
    const QByteArray many = "3083030D40" + QByteArray("020105").repeated(0x030D40 / 3);
    std::vector<size_t> parts;
    const QByteArray text = Dump(many, TextDumpOptions(), &parts);
    // One line for the SEQUENCE and one for each of the 66666 INTEGERs, the quotient being rounded
    // down.
    QCOMPARE(text.count('\n'), 1 + 0x030D40 / 3);
    // At 27 octets or more for an INTEGER line the text is about 1.8 MB, or some 27 parts of 64
    // KB, so 10 is a loose lower bound.
    QVERIFY(parts.size() > 10);
    for (size_t p : parts)
        QVERIFY(p <= 64 * 1024 + 200);
}

QTEST_APPLESS_MAIN(TextDumpTest)
#include "TextDump_test.moc"
