// The structural comparison: alignment, kinds of differences, rows, reports and depth.
#include "Asn1Compare.h"
#include "BerHex.h"
#include "DiffReport.h"
#include "OidNames.h"
#include "SiblingDiff.h"

#include <QtTest>

#include <cstdio>
#include <random>

using namespace Asn1Compare;

namespace {

using BerHex::LengthHex;
using BerHex::Repeat;
using BerHex::Wrap;

// "kind pathA|pathB offsetA offsetB" for every difference, in order.
QStringList Describe(const DecodedSide& a, const DecodedSide& b, const Comparison& c) {
    // Indexed by the numeric value of a difference's Kind, so the order must follow that
    // enumeration's values.
    static const char* const kinds[] = {"changed", "removed", "inserted", "encoding"};
    QStringList out;
    // An inserted element has no left side, so its path comes from B; the other kinds take theirs
    // from A. The index in the path therefore counts siblings of that one side: a removal at [1]
    // and an insertion at [2] number different lists.
    for (const Difference& d : c.Differences) {
        const std::string path =
            d.Left != NoElement ? ElementPath(a, d.Left) : ElementPath(b, d.Right);
        // The two texts go into one arg call, which fills %1 and %2 together, so a percent sign in
        // a path could not be taken for a place marker. The offsets then fill %3 and %4.
        out << QString("%1 %2 %3 %4")
                   .arg(kinds[int(d.Kind)], QString::fromStdString(path))
                   .arg(d.OffsetA)
                   .arg(d.OffsetB);
    }
    return out;
}

// Compares the sides anew and returns the whole report as one text. The writers hand out their
// output in parts, which the sink joins in the order they come; it refers to the local string, so
// it is of use only during this call.
std::string Report(const DecodedSide& a, const DecodedSide& b, const ReportOptions& o,
                   bool json = false) {
    const Comparison c = Compare(a, b);
    std::string out;
    auto sink = [&out](std::string_view part) { out += part; };
    if (json)
        WriteJsonReport(a, b, c, o, sink);
    else
        WriteUnifiedReport(a, b, c, o, sink);
    return out;
}

// Length of a longest common subsequence, by the quadratic table, for checking.
size_t LcsLength(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
    // t[i][j] is the length for the first i keys of a and the first j of b. The extra row and
    // column of zeros stand for an empty prefix, so the loops need no special case for empty
    // lists. For a = 1 2 and b = 2 1, t[1][2] and t[2][1] become 1, and the unequal last keys take
    // the larger of them: 1.
    std::vector<std::vector<size_t>> t(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            t[i][j] =
                a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
}

// Knows a single identifier, so that one report can show an identifier with a name beside one
// without. It must stay alive as long as it is installed.
class TestNames : public Asn1Ber::OidNames {
public:
    bool Lookup(std::string_view dotted, Asn1Ber::OidName& name) const override {
        if (dotted != "1.2.840.113549.1.1.11") return false;
        name = {"sha256WithRSAEncryption", "RSA-SHA256"};
        return true;
    }
};

// CONTEXT_0 around CONTEXT_1 ... around CONTEXT_(levels - 1), all indefinite, around inner.
QByteArray NestedContexts(int levels, const QByteArray& inner) {
    QByteArray hex;
    // 0xA0 + k is a one-octet identifier of a constructed context-specific tag only for k up to
    // 30; 0xBF would start the form with further tag octets. Each level opens with two octets, so
    // inner starts at octet 2 * levels, and is closed by 00 00, four hex digits.
    for (int k = 0; k < levels; ++k)
        hex += QByteArray::number(0xA0 + k, 16) + "80";
    return hex + inner + QByteArray(4 * levels, '0');
}

// The octets 00 01 02 ... (n - 1) as hex, the one at `at` written as `octet` instead.
QByteArray Counting(int n, int at = -1, const char* octet = "") {
    QByteArray hex;
    // The default of -1 matches no k and leaves the count unbroken. Each number is padded to two
    // digits, which holds for n up to 256. Counting(4, 2, "FF") gives 0001FF03.
    for (int k = 0; k < n; ++k)
        hex += k == at ? QByteArray(octet) : QByteArray::number(k, 16).rightJustified(2, '0');
    return hex;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared here. A slot whose name ends in
// _data only fills the table for the slot of the same name without that ending, which then runs
// once for each row. The object holds no state between tests; the one thing shared beyond them is
// the installed name table, which objectIdentifierNames replaces and puts back.
class Asn1CompareTest : public QObject {
    Q_OBJECT
private slots:
    void pairs_data();
    void pairs();
    void rowsOfAnInsertionAndARemoval();
    void siblingDiffIsShortestAndValid();
    void longListsAlignInsideTheCostLimit();
    void reportPaths_data();
    void reportPaths();
    void unifiedReport_data();
    void unifiedReport();
    void jsonReport();
    void jsonReportText_data();
    void jsonReportText();
    void objectIdentifierNames();
    void deepPair();
    void encapsulated_data();
    void encapsulated();
    void encapsulatedChains();
};

// Each row gives two inputs, the differences as Describe writes them, the number of content and of
// encoding differences, and whether a side stopped early. The two offsets count octets from the
// start of A and of B; for an element that one side lacks, that side's offset is the place where
// it would stand.
void Asn1CompareTest::pairs_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("differences");
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("incomplete");

    QTest::newRow("equal") << QByteArray("30 06 02 01 05 01 01 FF")
                           << QByteArray("30060201050101ff") << QStringList() << 0 << 0 << false;
    // Two elements with the same tag between the same neighbours are paired and give one change,
    // not a removal and an insertion.
    QTest::newRow("one changed INTEGER")
        << QByteArray("30 06 02 01 05 02 01 07") << QByteArray("30 06 02 01 05 02 01 08")
        << QStringList{"changed SEQUENCE[0] / INTEGER[1] 5 5"} << 1 << 0 << false;
    // The values are 1 2 3 against 1 3 4. Keeping 1 and 3 leaves the 2 at octet 5 of A as a
    // removal and the 4 at octet 8 of B as an insertion. They lie on different sides of the kept
    // 3, so they are not paired as a change. A has nothing left where the 4 belongs, so its offset
    // is its end, 11.
    QTest::newRow("a removed and an inserted element")
        << QByteArray("30 09 02 01 01 02 01 02 02 01 03")
        << QByteArray("30 09 02 01 01 02 01 03 02 01 04")
        << QStringList{"removed SEQUENCE[0] / INTEGER[1] 5 5",
                       "inserted SEQUENCE[0] / INTEGER[2] 11 8"}
        << 2 << 0 << false;
    QTest::newRow("an insertion keeps the rest aligned")
        << QByteArray("30 09 02 01 01 02 01 02 02 01 03")
        << QByteArray("30 0C 02 01 01 02 01 09 02 01 02 02 01 03")
        << QStringList{"inserted SEQUENCE[0] / INTEGER[1] 5 5"} << 1 << 0 << false;
    // Elements of different types are not paired as a change, even at the same place with the same
    // content octets. The insertion's offset in A is 5, since the removed element before it has
    // been passed.
    QTest::newRow("a changed tag") << QByteArray("30 03 02 01 05") << QByteArray("30 03 04 01 05")
                                   << QStringList{"removed SEQUENCE[0] / INTEGER[0] 2 2",
                                                  "inserted SEQUENCE[0] / OCTETSTRING[0] 5 2"}
                                   << 2 << 0 << false;
    QTest::newRow("a context-specific tag number")
        << QByteArray("A0 03 02 01 05") << QByteArray("A1 03 02 01 05")
        << QStringList{"removed CONTEXT_0[0] 0 0", "inserted CONTEXT_1[0] 5 0"} << 2 << 0 << false;
    QTest::newRow("indefinite against definite length")
        << QByteArray("30 80 02 01 05 00 00") << QByteArray("30 03 02 01 05")
        << QStringList{"encoding SEQUENCE[0] 0 0"} << 0 << 1 << false;
    // Only the INTEGER is listed. The SEQUENCE lengths 04 and 03 differ too, but both are the
    // short form and differ just because of what they hold.
    QTest::newRow("long-form length where short would do")
        << QByteArray("30 04 02 81 01 05") << QByteArray("30 03 02 01 05")
        << QStringList{"encoding SEQUENCE[0] / INTEGER[0] 2 2"} << 0 << 1 << false;
    QTest::newRow("high tag form for a low tag number")
        << QByteArray("1F 05 00") << QByteArray("05 00") << QStringList{"encoding NULL[0] 0 0"} << 0
        << 1 << false;
    // 256 hex digits are 128 octets, which the short form, ending at 127, cannot express. 81 80 is
    // thus the shortest length for B as 01 is for A, and only the content counts as different.
    QTest::newRow("a length grown with its content is no encoding difference")
        << QByteArray("04 01 41") << QByteArray("04 81 80" + QByteArray(256, 'B'))
        << QStringList{"changed OCTETSTRING[0] 0 0"} << 1 << 0 << false;
    QTest::newRow("encoding and content differences apart")
        << QByteArray("30 80 02 01 05 00 00") << QByteArray("30 03 02 01 06")
        << QStringList{"encoding SEQUENCE[0] 0 0", "changed SEQUENCE[0] / INTEGER[0] 2 2"} << 1 << 1
        << false;
    QTest::newRow("letter case of the digits does not count")
        << QByteArray("04 02 ab cd") << QByteArray("04 02 AB CD") << QStringList() << 0 << 0
        << false;
    // Members are aligned by position, for a SET as for a SEQUENCE. Keeping the 2 leaves the 1 as
    // removed before it and as inserted after it.
    QTest::newRow("reordered SET members")
        << QByteArray("31 06 02 01 01 02 01 02") << QByteArray("31 06 02 01 02 02 01 01")
        << QStringList{"removed SET[0] / INTEGER[0] 2 2", "inserted SET[0] / INTEGER[1] 8 5"} << 2
        << 0 << false;
    QTest::newRow("empty inputs") << QByteArray() << QByteArray("  ") << QStringList() << 0 << 0
                                  << false;
    // A's offset stays at 0 for both insertions, while B's moves past the three octets of the
    // INTEGER.
    QTest::newRow("one empty input")
        << QByteArray() << QByteArray("02 01 05 05 00")
        << QStringList{"inserted INTEGER[0] 0 0", "inserted NULL[1] 0 3"} << 2 << 0 << false;
    // The second INTEGER of B declares three octets and has one. It is still paired with its
    // counterpart and reported, and the comparison is marked incomplete.
    QTest::newRow("one side stops: compared as far as it decoded")
        << QByteArray("30 06 02 01 05 02 01 07") << QByteArray("30 06 02 01 05 02 03 07")
        << QStringList{"changed SEQUENCE[0] / INTEGER[1] 5 5"} << 1 << 0 << true;
    // 1F announces further tag octets that never come. The element begun there is kept under tag
    // number 0, so it cannot pair with the INTEGER of A and stands as an insertion at A's end,
    // octet 8.
    QTest::newRow("one side stops inside a header")
        << QByteArray("30 03 02 01 05 02 01 07") << QByteArray("30 03 02 01 05 1F")
        << QStringList{"removed INTEGER[1] 5 5", "inserted UNIVERSAL_0[1] 8 5"} << 2 << 0 << true;
    // Five equal elements can be kept, three before the odd one and two after it. That leaves one
    // INTEGER on each side in the same gap, hence a single change at octet 3 * 3 = 9.
    QTest::newRow("one of several equal elements changed")
        << QByteArray(Repeat("020105", 6).c_str())
        << QByteArray((Repeat("020105", 3) + "020106" + Repeat("020105", 2)).c_str())
        << QStringList{"changed INTEGER[3] 9 9"} << 1 << 0 << false;
    // Each SEQUENCE takes five octets, so the third starts at 10 and the eighth at 35, with their
    // INTEGERs two octets further in. The five equal elements between the changes must stay paired
    // with each other for the two to be told apart.
    QTest::newRow("far apart changes among equal elements")
        << QByteArray((Repeat("3003020105", 8)).c_str())
        << QByteArray(
               (Repeat("3003020105", 2) + "3003020106" + Repeat("3003020105", 4) + "3003020107")
                   .c_str())
        << QStringList{"changed SEQUENCE[2] / INTEGER[0] 12 12",
                       "changed SEQUENCE[7] / INTEGER[0] 37 37"}
        << 2 << 0 << false;
    // Dropping any one of the four equal copies would be as short. The expected choice is the last
    // of the run, at 3 * 5 = 15, next to the element that follows.
    QTest::newRow("a removed copy among equal constructed elements")
        << QByteArray((Repeat("3003020105", 4) + "3003020107").c_str())
        << QByteArray((Repeat("3003020105", 3) + "3003020107").c_str())
        << QStringList{"removed SEQUENCE[3] 15 15"} << 1 << 0 << false;
    // A content the input cuts off equals only one cut off the same way.
    QTest::newRow("cut contents of different declared lengths")
        << QByteArray("04 05 01 02") << QByteArray("04 06 01 02")
        << QStringList{"changed OCTETSTRING[0] 0 0"} << 1 << 0 << true;
    // Here an indefinite length stands on a primitive element, whose content ends at 00 00. B
    // never reaches that mark, so its content counts as cut.
    QTest::newRow("an indefinite content cut off against a whole one")
        << QByteArray("04 80 01 02 00 00") << QByteArray("04 80 01 02 03")
        << QStringList{"changed OCTETSTRING[0] 0 0"} << 1 << 0 << true;
    QTest::newRow("a cut definite content against a cut indefinite one")
        << QByteArray("04 05 01 02") << QByteArray("04 80 01 02 03")
        << QStringList{"changed OCTETSTRING[0] 0 0"} << 1 << 0 << true;
    // Equal and incomplete can hold together: both sides stop at the same place for the same
    // reason, and nothing they decoded differs. A caller that needs certainty has to ask for both.
    QTest::newRow("contents cut off the same way")
        << QByteArray("04 05 01 02") << QByteArray("04 05 01 02") << QStringList() << 0 << 0
        << true;
    // An element without length octets is not treated as one of length zero, although neither has
    // any content to compare.
    QTest::newRow("a missing length against an empty content")
        << QByteArray("02") << QByteArray("02 00") << QStringList{"changed INTEGER[0] 0 0"} << 1
        << 0 << true;
    QTest::newRow("an indefinite length at the end against an empty content")
        << QByteArray("04 80") << QByteArray("04 00") << QStringList{"changed OCTETSTRING[0] 0 0"}
        << 1 << 0 << true;
    // The length octet 81 promises one more octet that is missing. Neither SEQUENCE has children,
    // so only the way the first one ends can tell them apart.
    QTest::newRow("a constructed element cut off in its header against an empty one")
        << QByteArray("02 01 05 30 81") << QByteArray("02 01 05 30 00")
        << QStringList{"changed SEQUENCE[1] 3 3"} << 1 << 0 << true;
    QTest::newRow("constructed elements cut off for the same reason")
        << QByteArray("30 03 02 01 05 30") << QByteArray("30 03 02 01 05 30") << QStringList() << 0
        << 0 << true;
    // A constructed element that the input ends inside, its elements there all equal.
    QTest::newRow("a definite length past the end against a whole element")
        << QByteArray("30 05 02 01 05") << QByteArray("30 03 02 01 05")
        << QStringList{"changed SEQUENCE[0] 0 0"} << 1 << 0 << true;
    // The children are equal and both inputs end at the same octet. The difference lies in the
    // declared lengths alone, 5 against 6, and for elements that are cut this counts as content,
    // not as encoding.
    QTest::newRow("definite lengths past the end, one longer")
        << QByteArray("30 05 02 01 05") << QByteArray("30 06 02 01 05")
        << QStringList{"changed SEQUENCE[0] 0 0"} << 1 << 0 << true;
    QTest::newRow("definite lengths past the end alike")
        << QByteArray("30 05 02 01 05") << QByteArray("30 05 02 01 05") << QStringList() << 0 << 0
        << true;
    QTest::newRow("an indefinite length without its end-of-contents against one with it")
        << QByteArray("30 80 02 01 05") << QByteArray("30 80 02 01 05 00 00")
        << QStringList{"changed SEQUENCE[0] 0 0"} << 1 << 0 << true;
    // The inner SEQUENCE is closed on both sides and equal. Only the outer one lacks its 00 00 in
    // A, so the difference belongs to it and is not repeated for what it holds.
    QTest::newRow("the inner of two indefinite lengths closed, the outer not")
        << QByteArray("30 80 30 80 02 01 05 00 00")
        << QByteArray("30 80 30 80 02 01 05 00 00 00 00") << QStringList{"changed SEQUENCE[0] 0 0"}
        << 1 << 0 << true;
    QTest::newRow("a cut indefinite length against a cut definite one")
        << QByteArray("30 80 02 01 05") << QByteArray("30 05 02 01 05")
        << QStringList{"changed SEQUENCE[0] 0 0"} << 1 << 0 << true;
    // The outer length 7 reaches two octets past the end, while 5 fits exactly. The inner element
    // is whole on both sides and adds no difference.
    QTest::newRow("a whole element inside a cut one")
        << QByteArray("30 07 30 03 02 01 05") << QByteArray("30 05 30 03 02 01 05")
        << QStringList{"changed SEQUENCE[0] 0 0"} << 1 << 0 << true;
    // A whole empty element and one whose length has too many octets (stop reason 7).
    QTest::newRow("a whole constructed element beside one stopped in its length")
        << QByteArray("ED 00 ED ED F3 D5 ED ED ED ED ED ED ED")
        << QByteArray("ED ED ED ED ED ED ED ED ED ED 00")
        << QStringList{"removed PRIVATE_13[0] 0 0"} << 1 << 0 << true;
    // The cut element of B equals the second one of A, which is cut the same way. Were the cut
    // ignored, the first one, with other octets but the same tag, could be paired with it instead.
    QTest::newRow("a whole copy before the cut one is the removal")
        << QByteArray("04 80 01 02 00 00 04 80 01 02 03") << QByteArray("04 80 01 02 03")
        << QStringList{"removed OCTETSTRING[0] 0 0"} << 1 << 0 << true;
    QTest::newRow("constructed elements compared inside")
        << QByteArray("30 0A 30 03 02 01 01 30 03 02 01 02")
        << QByteArray("30 0A 30 03 02 01 01 30 03 02 01 03")
        << QStringList{"changed SEQUENCE[0] / SEQUENCE[1] / INTEGER[0] 9 9"} << 1 << 0 << false;
}

void Asn1CompareTest::pairs() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    const auto left = DecodedSide::FromHex(a.toStdString());
    const auto right = DecodedSide::FromHex(b.toStdString());
    // Decoding needs no success check: input that stops early still gives a side that holds what
    // was decoded, and the stop shows up in Incomplete.
    const Comparison c = Compare(left, right);
    QTEST(Describe(left, right, c), "differences");
    QTEST(int(c.ContentDifferences), "content");
    QTEST(int(c.EncodingDifferences), "encoding");
    QTEST(c.Incomplete(), "incomplete");
    QFETCH(int, content);
    QFETCH(int, encoding);
    // Without an argument Equal asks for no difference of either kind; with true it ignores the
    // encoding ones. The row "indefinite against definite length" is therefore unequal in the
    // first sense and equal in the second.
    QCOMPARE(c.Equal(), content + encoding == 0);
    QCOMPARE(c.Equal(true), content == 0);
    // Swapping the sides swaps the kinds but not the count.
    const Comparison back = Compare(right, left);
    QCOMPARE(int(back.ContentDifferences), content);
    QCOMPARE(int(back.EncodingDifferences), encoding);
}

// The rows show both trees side by side: an empty cell where a side lacks the element, each
// subtree's rows up to End, and where differences lie below.
void Asn1CompareTest::rowsOfAnInsertionAndARemoval() {
    // Elements are numbered from 0 in the order in which they start. In A the removed SEQUENCE and
    // its INTEGER are 2 and 3, which moves the NULL to 4, while in B it is 2. The last INTEGER
    // stands outside the outer SEQUENCE, so there is a second root.
    const auto a = DecodedSide::FromHex("30 0A 02 01 01 30 03 02 01 02 05 00 02 01 09");
    const auto b = DecodedSide::FromHex("30 08 02 01 01 05 00 04 01 41 02 01 09");
    const Comparison c = Compare(a, b);
    struct Expected {
        ElementIndex Left, Right;
        int32_t Depth, End;
        RowKind Kind;
        bool SubtreeDiffers;
    };
    // End is the index of the row after the last one of the subtree. The root covers rows 0 to 5
    // and ends at 6; the removed SEQUENCE in row 2 has its child in row 3 and ends at 4; a row
    // without children ends at the next one. Rows that exist on one side only count as differing
    // themselves, children included, and this carries up to the root.
    const std::vector<Expected> expected = {
        {0, 0, 0, 6, RowKind::Same, true},
        {1, 1, 1, 2, RowKind::Same, false},
        {2, NoElement, 1, 4, RowKind::LeftOnly, true},
        {3, NoElement, 2, 4, RowKind::LeftOnly, true},
        {4, 2, 1, 5, RowKind::Same, false},
        {NoElement, 3, 1, 6, RowKind::RightOnly, true},
        {5, 4, 0, 7, RowKind::Same, false},
    };
    // The sizes are compared first because a failed QCOMPARE leaves the function, which keeps the
    // loop from reading past the shorter list.
    QCOMPARE(c.Rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Row& r = c.Rows[i];
        const Expected& e = expected[i];
        QCOMPARE(r.Left, e.Left);
        QCOMPARE(r.Right, e.Right);
        QCOMPARE(r.Depth, e.Depth);
        QCOMPARE(r.End, e.End);
        QCOMPARE(int(r.Kind), int(e.Kind));
        QCOMPARE(r.SubtreeDiffers, e.SubtreeDiffers);
    }
    // The removed SEQUENCE counts once, at its top row 2; its child in row 3 is shown as removed
    // but is no difference of its own.
    QCOMPARE(c.Differences.size(), size_t(2));
    QCOMPARE(c.Differences[0].RowIndex, size_t(2));
    QCOMPARE(c.Differences[1].RowIndex, size_t(5));
}

// The edit script keeps equal keys in order, and it is as short as a quadratic table says.
void Asn1CompareTest::siblingDiffIsShortestAndValid() {
    // The fixed seed makes every run use the same lists, so that a failure can be repeated.
    std::mt19937 random(7);
    // One object serves all rounds, so anything a run leaves behind in it meets lists of other
    // lengths in the next.
    SiblingDiff diff;
    for (int round = 0; round < 400; ++round) {
        // Between 1 and 5 distinct keys, which makes many scripts equally good and tests the
        // choice among them. With one key all elements are equal, and the shorter list has to be
        // kept whole.
        const int alphabet = 1 + round % 5;
        // Lengths run from 0 to 39, so empty lists come up too.
        std::vector<uint64_t> a(random() % 40), b(random() % 40);
        for (auto& k : a)
            k = random() % uint64_t(alphabet);
        for (auto& k : b)
            k = random() % uint64_t(alphabet);
        // One flag for each key, all clear at the start; Run sets those of the keys to drop from a
        // and to add from b. The arrays must be as long as their lists.
        std::vector<uint8_t> removed(a.size(), 0), inserted(b.size(), 0);
        diff.Run(a, 0, a.size(), b, 0, b.size(), removed, inserted);
        std::vector<uint64_t> keptA, keptB;
        for (size_t i = 0; i < a.size(); ++i)
            if (!removed[i]) keptA.push_back(a[i]);
        for (size_t j = 0; j < b.size(); ++j)
            if (!inserted[j]) keptB.push_back(b[j]);
        // Equal remains show that the script is valid, since what is left of both lists is one
        // common subsequence. If its length is also the greatest possible, no script could remove
        // or insert fewer keys.
        QCOMPARE(keptA, keptB);
        QCOMPARE(keptA.size(), LcsLength(a, b));
    }
}

// Lists far past the cost limit: few differences stay exact, differences everywhere still
// give a valid script, both in time linear enough for a test.
void Asn1CompareTest::longListsAlignInsideTheCostLimit() {
    std::mt19937 random(11);
    const size_t n = 200000;
    std::vector<uint64_t> a(n), b;
    for (auto& k : a)
        k = random();
    // b differs from a in three places: one key erased at 5000, 42 inserted at 150000, and the key
    // at 190000 replaced by 43. Between the first two places the lists are shifted by one against
    // each other, and after them they are in step again.
    b = a;
    b.erase(b.begin() + 5000);
    b.insert(b.begin() + 150000, 42);
    b[190000] = 43;
    SiblingDiff diff;
    std::vector<uint8_t> removed(a.size(), 0), inserted(b.size(), 0);
    diff.Run(a, 0, a.size(), b, 0, b.size(), removed, inserted);
    // The erased and the replaced key are removals, 42 and 43 the insertions: two of each, out of
    // 200000.
    QCOMPARE(std::count(removed.begin(), removed.end(), 1), 2);
    QCOMPARE(std::count(inserted.begin(), inserted.end(), 1), 2);

    for (auto& k : b)
        k = random(); // nothing in common
    b.resize(n);
    // The flags of the first run have to be cleared, or they could be counted with those of the
    // second.
    std::fill(removed.begin(), removed.end(), 0);
    inserted.assign(b.size(), 0);
    diff.Run(a, 0, a.size(), b, 0, b.size(), removed, inserted);
    // Every key is expected to be flagged on both sides. Dropping all of a and adding all of b is
    // a valid script whatever the two lists hold.
    QCOMPARE(size_t(std::count(removed.begin(), removed.end(), 1)), n);
    QCOMPARE(size_t(std::count(inserted.begin(), inserted.end(), 1)), n);
}

// The expected texts are whole reports, compared octet by octet. Each hunk's head gives the offset
// in A after the minus and the one in B after the plus, in decimal.
void Asn1CompareTest::unifiedReport_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("context");
    QTest::addColumn<bool>("contentOnly");
    QTest::addColumn<QByteArray>("expected");
    // In A the OCTET STRING starts at 15, after the 00 00 that closes the inner SEQUENCE at 13. In
    // B that SEQUENCE has a definite length and the BOOLEAN follows directly at 13. The insertion
    // is therefore headed -15 +13.
    const QByteArray a = "30 0F 02 01 01 02 01 02 30 80 02 01 03 00 00 04 00";
    const QByteArray b = "30 10 02 01 01 02 01 07 30 03 02 01 03 01 01 FF 04 00";
    QTest::newRow("differences") << a << b << 0 << false
                                 << QByteArray("--- a.der\n+++ b.der\n"
                                               "@@ -5 +5 @@ changed SEQUENCE[0] / INTEGER[1]\n"
                                               "- INTEGER 02 (2)\n"
                                               "+ INTEGER 07 (7)\n"
                                               "@@ -8 +8 @@ encoding SEQUENCE[0] / SEQUENCE[2]\n"
                                               "- SEQUENCE [30 80] indefinite length\n"
                                               "+ SEQUENCE [30 03]\n"
                                               "@@ -15 +13 @@ inserted SEQUENCE[0] / BOOLEAN[3]\n"
                                               "+ BOOLEAN FF (true)\n");
    // The hunk for the inner SEQUENCE's length form is gone, but the SEQUENCE itself now appears
    // as context for its neighbours. As context it is one line, without its children.
    QTest::newRow("content only, with context")
        << a << b << 1 << true
        << QByteArray("--- a.der\n+++ b.der\n"
                      "@@ -5 +5 @@ changed SEQUENCE[0] / INTEGER[1]\n"
                      "  INTEGER 01 (1)\n"
                      "- INTEGER 02 (2)\n"
                      "+ INTEGER 07 (7)\n"
                      "  SEQUENCE\n"
                      "@@ -15 +13 @@ inserted SEQUENCE[0] / BOOLEAN[3]\n"
                      "  SEQUENCE\n"
                      "+ BOOLEAN FF (true)\n"
                      "  OCTETSTRING\n");
    // Context comes from the difference's own siblings only: not from a cousin before it
    // nor from an uncle after it.
    QTest::newRow("context among cousins and uncles")
        << QByteArray("30 0C 30 03 02 01 01 30 03 02 01 02 05 00")
        << QByteArray("30 0C 30 03 02 01 01 30 03 02 01 03 05 00") << 1 << false
        << QByteArray("--- a.der\n+++ b.der\n"
                      "@@ -9 +9 @@ changed SEQUENCE[0] / SEQUENCE[1] / INTEGER[0]\n"
                      "- INTEGER 02 (2)\n"
                      "+ INTEGER 03 (3)\n");
    // Five siblings with the third changed leave two on either side, so contexts of one and of two
    // can both be filled.
    const QByteArray five = "30 0F 02 01 01 02 01 02 02 01 03 02 01 04 02 01 05";
    const QByteArray fiveChanged = "30 0F 02 01 01 02 01 02 02 01 09 02 01 04 02 01 05";
    QTest::newRow("context of one sibling") << five << fiveChanged << 1 << false
                                            << QByteArray("--- a.der\n+++ b.der\n"
                                                          "@@ -8 +8 @@ changed SEQUENCE[0] / "
                                                          "INTEGER[2]\n"
                                                          "  INTEGER 02 (2)\n"
                                                          "- INTEGER 03 (3)\n"
                                                          "+ INTEGER 09 (9)\n"
                                                          "  INTEGER 04 (4)\n");
    QTest::newRow("context of two siblings") << five << fiveChanged << 2 << false
                                             << QByteArray("--- a.der\n+++ b.der\n"
                                                           "@@ -8 +8 @@ changed SEQUENCE[0] / "
                                                           "INTEGER[2]\n"
                                                           "  INTEGER 01 (1)\n"
                                                           "  INTEGER 02 (2)\n"
                                                           "- INTEGER 03 (3)\n"
                                                           "+ INTEGER 09 (9)\n"
                                                           "  INTEGER 04 (4)\n"
                                                           "  INTEGER 05 (5)\n");
    // Contents of up to 32 octets are shown whole; longer ones as 32 octets from the line of
    // 16 that holds the first difference, as far as the content reaches.
    QTest::newRow("32 octets") << "04 20 " + Counting(32) << "04 20 " + Counting(32, 31, "FF") << 0
                               << false
                               << QByteArray(
                                      "--- a.der\n+++ b.der\n"
                                      "@@ -0 +0 @@ changed OCTETSTRING[0]\n"
                                      "- OCTETSTRING 000102030405060708090A0B0C0D0E0F10111213"
                                      "1415161718191A1B1C1D1E1F\n"
                                      "+ OCTETSTRING 000102030405060708090A0B0C0D0E0F10111213"
                                      "1415161718191A1B1C1D1EFF\n");
    // Octet 35 lies in the line that starts at 32, but only 8 octets follow from there. The window
    // moves back to 40 - 32 = 8 to stay full, so the dots stand in front only.
    QTest::newRow("40 octets, differing at octet 35")
        << "04 28 " + Counting(40) << "04 28 " + Counting(40, 35, "FF") << 0 << false
        << QByteArray("--- a.der\n+++ b.der\n"
                      "@@ -0 +0 @@ changed OCTETSTRING[0]\n"
                      "- OCTETSTRING ...08090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021222324"
                      "252627 (40 octets)\n"
                      "+ OCTETSTRING ...08090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F202122FF24"
                      "252627 (40 octets)\n");
    // Octet 40 lies in the line that starts at 32, and the content goes on past 32 + 32 = 64. The
    // window shows octets 32 to 63, with dots at both ends.
    QTest::newRow("100 octets, differing at octet 40")
        << "04 64 " + Counting(100) << "04 64 " + Counting(100, 40, "FF") << 0 << false
        << QByteArray("--- a.der\n+++ b.der\n"
                      "@@ -0 +0 @@ changed OCTETSTRING[0]\n"
                      "- OCTETSTRING ...202122232425262728292A2B2C2D2E2F303132333435363738393A3B"
                      "3C3D3E3F... (100 octets)\n"
                      "+ OCTETSTRING ...2021222324252627FF292A2B2C2D2E2F303132333435363738393A3B"
                      "3C3D3E3F... (100 octets)\n");
    // An encoding line tells only octets beyond the least the content needs.
    const QByteArray octets126 = "04 7E " + QByteArray(252, '4');
    // The inner element takes 2 + 126 = 128 octets, the smallest size for which the short form no
    // longer does. 81 80 is thus as short as it can be, and A's line gets no remark.
    QTest::newRow("a length of 81 80 is the shortest")
        << "30 81 80 " + octets126 << "30 80 " + octets126 + " 00 00" << 0 << false
        << QByteArray("--- a.der\n+++ b.der\n"
                      "@@ -0 +0 @@ encoding SEQUENCE[0]\n"
                      "- SEQUENCE [30 81 80]\n"
                      "+ SEQUENCE [30 80] indefinite length\n");
    // The length 6 fits one octet, so 81 06 has one too many; 82 00 02 uses three where 02 would
    // do, two too many. The extra octet of the outer header also puts the inner element at 3 in A
    // and at 2 in B.
    QTest::newRow("longer lengths")
        << QByteArray("30 81 06 04 82 00 02 41 42") << QByteArray("30 04 04 02 41 42") << 0 << false
        << QByteArray("--- a.der\n+++ b.der\n"
                      "@@ -0 +0 @@ encoding SEQUENCE[0]\n"
                      "- SEQUENCE [30 81 06] 1 more length octet than "
                      "needed\n"
                      "+ SEQUENCE [30 04]\n"
                      "@@ -3 +2 @@ encoding SEQUENCE[0] / "
                      "OCTETSTRING[0]\n"
                      "- OCTETSTRING [04 82 00 02] 2 more length "
                      "octets than needed\n"
                      "+ OCTETSTRING [04 02]\n");
    // Tag numbers up to 30 fit into the first octet; 31 is the first that needs a second one. 3F
    // 1F is therefore the shortest identifier and only the indefinite length is remarked on.
    QTest::newRow("the identifier 1F 1F is the shortest")
        << QByteArray("3F 1F 80 05 00 00 00") << QByteArray("3F 1F 02 05 00") << 0 << false
        << QByteArray("--- a.der\n+++ b.der\n"
                      "@@ -0 +0 @@ encoding UNIVERSAL_31[0]\n"
                      "- UNIVERSAL_31 [3F 1F 80] indefinite length\n"
                      "+ UNIVERSAL_31 [3F 1F 02]\n");
    // The 80 after 3F carries no bits of the tag number, only the sign that more octets follow, so
    // the identifier is one longer than needed. The NULL shows the other case: a low number
    // written in the high form. One line can carry both a remark on the length and one on the
    // identifier.
    QTest::newRow("longer identifiers")
        << QByteArray("3F 80 1F 80 1F 05 00 00 00") << QByteArray("3F 1F 02 05 00") << 0 << false
        << QByteArray("--- a.der\n+++ b.der\n"
                      "@@ -0 +0 @@ encoding UNIVERSAL_31[0]\n"
                      "- UNIVERSAL_31 [3F 80 1F 80] indefinite length, 1 more identifier octet "
                      "than needed\n"
                      "+ UNIVERSAL_31 [3F 1F 02]\n"
                      "@@ -4 +3 @@ encoding UNIVERSAL_31[0] / NULL[0]\n"
                      "- NULL [1F 05 00] 1 more identifier octet than needed\n"
                      "+ NULL [05 00]\n");
    // Both inputs end with a lone 02. The stops are told before the hunks, but the cut elements
    // are equal and give no difference. The removed SEQUENCE lists its child below it, two spaces
    // further in.
    QTest::newRow("a removed subtree, a stopped side")
        << QByteArray("30 07 30 03 02 01 05 05 00 02") << QByteArray("30 02 05 00 02") << 0 << false
        << QByteArray("--- a.der\n+++ b.der\n"
                      "! A: decoding stopped at octet 10 of 10: the input ends before the length "
                      "octets\n"
                      "! B: decoding stopped at octet 5 of 5: the input ends before the length "
                      "octets\n"
                      "@@ -2 +2 @@ removed SEQUENCE[0] / SEQUENCE[0]\n"
                      "- SEQUENCE\n"
                      "-   INTEGER 05 (5)\n");
}

// Paths of up to 19 elements are written whole; longer ones keep their first 6 and last 12.
void Asn1CompareTest::reportPaths_data() {
    QTest::addColumn<int>("levels");
    QTest::addColumn<QByteArray>("line");
    // The INTEGER inside adds one element to the levels, so 18 levels make a path of 19. Each
    // level's header takes two octets, which puts the INTEGER at 36.
    QTest::newRow("19 elements")
        << 18
        << QByteArray("@@ -36 +36 @@ changed CONTEXT_0[0] / CONTEXT_1[0] / CONTEXT_2[0] / "
                      "CONTEXT_3[0] / CONTEXT_4[0] / CONTEXT_5[0] / CONTEXT_6[0] / CONTEXT_7[0] / "
                      "CONTEXT_8[0] / CONTEXT_9[0] / CONTEXT_10[0] / CONTEXT_11[0] / "
                      "CONTEXT_12[0] / CONTEXT_13[0] / CONTEXT_14[0] / CONTEXT_15[0] / "
                      "CONTEXT_16[0] / CONTEXT_17[0] / INTEGER[0]\n");
    // One element more and the path is shortened: 6 + 12 = 18 are kept and 2 left out, CONTEXT_6
    // and CONTEXT_7.
    QTest::newRow("20 elements")
        << 19
        << QByteArray("@@ -38 +38 @@ changed CONTEXT_0[0] / CONTEXT_1[0] / CONTEXT_2[0] / "
                      "CONTEXT_3[0] / CONTEXT_4[0] / CONTEXT_5[0] / ... 2 elements ... / "
                      "CONTEXT_8[0] / CONTEXT_9[0] / CONTEXT_10[0] / CONTEXT_11[0] / "
                      "CONTEXT_12[0] / CONTEXT_13[0] / CONTEXT_14[0] / CONTEXT_15[0] / "
                      "CONTEXT_16[0] / CONTEXT_17[0] / CONTEXT_18[0] / INTEGER[0]\n");
    // Of 30 elements the same 18 are kept, so only the number between the dots grows, to 12.
    QTest::newRow("30 elements")
        << 29
        << QByteArray("@@ -58 +58 @@ changed CONTEXT_0[0] / CONTEXT_1[0] / CONTEXT_2[0] / "
                      "CONTEXT_3[0] / CONTEXT_4[0] / CONTEXT_5[0] / ... 12 elements ... / "
                      "CONTEXT_18[0] / CONTEXT_19[0] / CONTEXT_20[0] / CONTEXT_21[0] / "
                      "CONTEXT_22[0] / CONTEXT_23[0] / CONTEXT_24[0] / CONTEXT_25[0] / "
                      "CONTEXT_26[0] / CONTEXT_27[0] / CONTEXT_28[0] / INTEGER[0]\n");
}

void Asn1CompareTest::reportPaths() {
    QFETCH(int, levels);
    // Only the innermost INTEGER differs, so there is one hunk and its path runs through all
    // levels.
    const auto a = DecodedSide::FromHex(NestedContexts(levels, "020105").toStdString());
    const auto b = DecodedSide::FromHex(NestedContexts(levels, "020106").toStdString());
    ReportOptions o;
    o.NameA = "a.der";
    o.NameB = "b.der";
    QFETCH(QByteArray, line);
    QCOMPARE(QByteArray::fromStdString(Report(a, b, o)),
             "--- a.der\n+++ b.der\n" + line + "- INTEGER 05 (5)\n+ INTEGER 06 (6)\n");
}

void Asn1CompareTest::unifiedReport() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, context);
    QFETCH(bool, contentOnly);
    ReportOptions o;
    // The names are printed as given in the first two lines, so they have to match the expected
    // texts.
    o.NameA = "a.der";
    o.NameB = "b.der";
    o.Context = size_t(context);
    o.ContentOnly = contentOnly;
    const std::string out =
        Report(DecodedSide::FromHex(a.toStdString()), DecodedSide::FromHex(b.toStdString()), o);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(out), expected);
}

void Asn1CompareTest::jsonReport() {
    // The octet E9 alone is no valid UTF-8. A report that copied it raw into a string would not
    // parse, so the value has to be shown in another way, as valueHex below. The inserted SEQUENCE
    // of B starts at 8, which is the end of A.
    const auto a = DecodedSide::FromHex("30 06 02 01 05 0C 01 E9");
    const auto b = DecodedSide::FromHex("30 0A 02 01 05 0C 01 EA 30 02 05 00");
    ReportOptions o;
    o.NameA = "a";
    o.NameB = "b";
    o.Context = 1;
    const std::string out = Report(a, b, o, true);
    QJsonParseError error;
    const QJsonObject doc =
        QJsonDocument::fromJson(QByteArray::fromStdString(out), &error).object();
    // This comes first because a failed parse gives an empty object, in which a missing "equal"
    // would also read as false and pass the next check.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc["equal"].toBool(), false);
    QCOMPARE(doc["contentDifferences"].toInt(), 2);
    QCOMPARE(doc["a"].toObject()["elements"].toInt(), 3);
    // A missing key reads as undefined, which isNull does not accept. The check thus proves that
    // the key is written and holds null, which means that the side was decoded to its end.
    QVERIFY(doc["b"].toObject()["stopped"].isNull());
    const QJsonArray diffs = doc["differences"].toArray();
    QCOMPARE(diffs.size(), 2);
    const QJsonObject changed = diffs[0].toObject();
    QCOMPARE(changed["kind"].toString(), "changed");
    QCOMPARE(changed["pathA"].toString(), "SEQUENCE[0] / RESERVED[1]");
    QCOMPARE(changed["a"].toObject()["valueHex"].toString(), "E9");
    QCOMPARE(changed["b"].toObject()["name"].toString(), "UNIVERSAL_PRIMITIVE_RESERVED");
    // With a context of 1 the sibling before the change is given as an element of its own. Its
    // text keeps the leading space and the brackets that the other report prints after the hex.
    QCOMPARE(changed["before"].toArray()[0].toObject()["valueText"].toString(), " (5)");
    const QJsonObject inserted = diffs[1].toObject();
    QCOMPARE(inserted["kind"].toString(), "inserted");
    // The side that lacks the element has null for both path and element, while its offset is
    // still given.
    QVERIFY(inserted["pathA"].isNull());
    QVERIFY(inserted["a"].isNull());
    QCOMPARE(inserted["offsetA"].toInt(), 8);
    QCOMPARE(inserted["offsetB"].toInt(), 8);
    const QJsonObject element = inserted["b"].toObject();
    // The header holds the identifier and length octets alone; what the element contains is nested
    // under children.
    QCOMPARE(element["header"].toString(), "3002");
    QCOMPARE(element["children"].toArray()[0].toObject()["name"].toString(),
             "UNIVERSAL_PRIMITIVE_NULL");
}

// These rows fix the exact text, including the order of the keys and the line breaks, which a
// parsed document would not show. The raw strings need the delimiter j because a value such as "
// (5)" contains a bracket followed by a quote, which would end a plain raw string.
void Asn1CompareTest::jsonReportText_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("contentOnly");
    QTest::addColumn<QByteArray>("expected");
    // Constructed elements carry children, primitive ones valueHex, valueText and objectName. The
    // NULL must land beside the inner SEQUENCE and not in it, which tests that a level is closed
    // when the depth falls back.
    QTest::newRow("an inserted subtree nests by depth")
        << QByteArray() << QByteArray("30 07 30 03 02 01 05 05 00") << false
        << QByteArray(
               R"j({"a":{"name":"a.der","elements":0,"stopped":null},)j"
               R"j("b":{"name":"b.der","elements":4,"stopped":null},)j"
               R"j("equal":false,"contentDifferences":1,"encodingDifferences":0,)j"
               "\"differences\":[\n"
               R"j({"kind":"inserted","pathA":null,"pathB":"SEQUENCE[0]",)j"
               R"j("offsetA":0,"offsetB":0,"a":null,)j"
               R"j("b":{"name":"UNIVERSAL_CONSTRUCTED_SEQUENCE","offset":0,"header":"3007",)j"
               R"j("indefinite":false,"children":[)j"
               R"j({"name":"UNIVERSAL_CONSTRUCTED_SEQUENCE","offset":2,"header":"3003",)j"
               R"j("indefinite":false,"children":[)j"
               R"j({"name":"UNIVERSAL_PRIMITIVE_INTEGER","offset":4,"header":"0201",)j"
               R"j("indefinite":false,"valueHex":"05","valueText":" (5)","objectName":null}]},)j"
               R"j({"name":"UNIVERSAL_PRIMITIVE_NULL","offset":7,"header":"0500",)j"
               R"j("indefinite":false,"valueHex":"","valueText":"","objectName":null}]},)j"
               R"j("before":[],"after":[]}]})j"
               "\n");
    // The comparison itself finds one encoding difference here; with content only the report
    // leaves it out of the count and of the list, and calls the sides equal.
    QTest::newRow("content only leaves encoding out")
        << QByteArray("30 80 02 01 05 00 00") << QByteArray("30 03 02 01 05") << true
        << QByteArray(R"j({"a":{"name":"a.der","elements":2,"stopped":null},)j"
                      R"j("b":{"name":"b.der","elements":2,"stopped":null},)j"
                      R"j("equal":true,"contentDifferences":0,"encodingDifferences":0,)j"
                      R"j("differences":[]})j"
                      "\n");
}

void Asn1CompareTest::jsonReportText() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, contentOnly);
    ReportOptions o;
    o.NameA = "a.der";
    o.NameB = "b.der";
    o.ContentOnly = contentOnly;
    const std::string out = Report(DecodedSide::FromHex(a.toStdString()),
                                   DecodedSide::FromHex(b.toStdString()), o, true);
    QTEST(QByteArray::fromStdString(out), "expected");
}

void Asn1CompareTest::objectIdentifierNames() {
    const TestNames names;
    // The installed table is shared by the whole program, so the one found here is kept to be put
    // back.
    const Asn1Ber::OidNames* before = Asn1Ber::InstalledOidNames();
    Asn1Ber::InstallOidNames(&names);
    // The identifiers differ in the last octet, 0B against 0C, so they end in 11 and 12, and only
    // the first is in the table.
    const auto a = DecodedSide::FromHex("06 09 2A 86 48 86 F7 0D 01 01 0B");
    const auto b = DecodedSide::FromHex("06 09 2A 86 48 86 F7 0D 01 01 0C");
    const std::string out = Report(a, b, ReportOptions());
    const std::string json = Report(a, b, ReportOptions(), true);
    // A content that the input cuts is no known identifier, whatever its octets begin.
    const auto cut = DecodedSide::FromHex("06 0A 2A 86 48 86 F7 0D 01 01 0B");
    // Both sides hold the same nine octets, but this one declares ten. The only difference is the
    // cut, and the name may appear on the whole side alone.
    const std::string cutOut = Report(cut, a, ReportOptions());
    const std::string cutJson = Report(cut, a, ReportOptions(), true);
    // All reports are made before this line and checked after it. A failed check leaves the
    // function at once, and if names were still installed then, later tests would reach a table
    // that no longer exists.
    Asn1Ber::InstallOidNames(before);
    QVERIFY2(cutOut.find("- OBJECT_ID 2A864886F70D01010B (1 2 840 113549 1 1 11 ) [cut: 9 of 10 "
                         "content octets]\n+ OBJECT_ID 2A864886F70D01010B (1 2 840 113549 1 1 11 "
                         ") sha256WithRSAEncryption\n") != std::string::npos,
             cutOut.c_str());
    QVERIFY(cutJson.find(
                "\"truncated\":true,\"contentPresent\":9,\"valueHex\":\"2A864886F70D01010B\"") !=
            std::string::npos);
    // In this JSON the known identifier on the other side has its name, so the null comes from the
    // cut one.
    QVERIFY(cutJson.find("\"objectName\":null") != std::string::npos);
    QVERIFY2(out.find("- OBJECT_ID 2A864886F70D01010B (1 2 840 113549 1 1 11 ) "
                      "sha256WithRSAEncryption\n+ OBJECT_ID 2A864886F70D01010C (1 2 840 113549 "
                      "1 1 12 )\n") != std::string::npos,
             out.c_str());
    QVERIFY(json.find("\"objectName\":\"sha256WithRSAEncryption\"") != std::string::npos);
}

// 100,000 nested elements: the trees, the walk and the report go by loops.
void Asn1CompareTest::deepPair() {
    const int depth = 100000;
    // Indefinite lengths keep every header at two octets and every end at two, whatever the depth,
    // so offsets can be worked out by hand.
    const std::string open = Repeat("3080", depth), close = Repeat("0000", depth);
    const auto a = DecodedSide::FromHex(open + "020105" + close);
    const auto b = DecodedSide::FromHex(open + "020106" + close);
    // The elements form a single chain, so an element's number equals its depth and the INTEGER is
    // number 100000.
    QCOMPARE(a.ElementCount(), size_t(depth + 1));
    QCOMPARE(a.Depth(depth), depth);
    const Comparison c = Compare(a, b);
    QCOMPARE(c.Rows.size(), size_t(depth + 1));
    QCOMPARE(c.Rows[0].End, depth + 1);
    QVERIFY(c.Rows[0].SubtreeDiffers);
    QCOMPARE(c.Differences.size(), size_t(1));
    // The INTEGER follows 100000 headers of two octets and starts at 200000.
    QCOMPARE(c.Differences[0].OffsetA, int64_t(2 * depth));
    QCOMPARE(c.Differences[0].Left, depth);
    // The outermost element ends behind everything: two octets to open and two to close each
    // level, and three for the INTEGER, 400003 in all.
    QCOMPARE(a.EndOffset(0), int64_t(4 * depth + 3));
    // The path has 100001 elements; with 6 and 12 kept, 99983 are left out.
    const std::string out = Report(a, b, ReportOptions());
    QVERIFY(out.find("changed SEQUENCE[0] / SEQUENCE[0] / SEQUENCE[0] / SEQUENCE[0] / "
                     "SEQUENCE[0] / SEQUENCE[0] / ... 99983 elements ... / SEQUENCE[0]") !=
            std::string::npos);
    QVERIFY(out.find("- INTEGER 05 (5)\n+ INTEGER 06 (6)\n") != std::string::npos);

    // Removing the whole deep subtree lists it by depth without indenting past a limit.
    const auto empty = DecodedSide::FromHex("");
    // The removal is one difference at the root, yet each of the elements still gets its own row
    // with its depth.
    const Comparison gone = Compare(a, empty);
    QCOMPARE(gone.Differences.size(), size_t(1));
    QCOMPARE(gone.Rows.size(), size_t(depth + 1));
    QCOMPARE(gone.Rows[size_t(depth)].Depth, depth);
}

// The column open says whether contents are decoded further, and elementsA counts the elements of
// A, which shows whether its contents were in fact opened.
void Asn1CompareTest::encapsulated_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("elementsA");
    QTest::addColumn<QStringList>("differences");

    QTest::newRow("same BER inside")
        << QByteArray("30 09 02 01 01 04 04 30 02 05 00") << QByteArray("3009020101040430020500")
        << true << 5 << QStringList();
    // The offsets count from the start of the whole input, not of the holder: the OCTET STRING is
    // at 5, its SEQUENCE at 7 and the BOOLEAN at 9. The holder's own octets differ as well, but
    // only the element inside is reported.
    QTest::newRow("changed inside an OCTET STRING")
        << QByteArray("30 0A 02 01 01 04 05 30 03 01 01 FF")
        << QByteArray("30 0A 02 01 01 04 05 30 03 01 01 00") << true << 5
        << QStringList{"changed SEQUENCE[0] / OCTETSTRING[1] / SEQUENCE[0] / BOOLEAN[0] 9 9"};
    // The same input left closed has three elements, and the difference falls on the OCTET STRING
    // itself.
    QTest::newRow("closed contents compared as octets")
        << QByteArray("30 0A 02 01 01 04 05 30 03 01 01 FF")
        << QByteArray("30 0A 02 01 01 04 05 30 03 01 01 00") << false << 3
        << QStringList{"changed SEQUENCE[0] / OCTETSTRING[1] 5 5"};
    // The first content octet of a BIT STRING is the number of unused bits, so the BER inside
    // starts one octet later, at 3.
    QTest::newRow("changed inside a BIT STRING")
        << QByteArray("03 06 00 30 03 02 01 05") << QByteArray("03 06 00 30 03 02 01 06") << true
        << 3 << QStringList{"changed BITSTRING[0] / SEQUENCE[0] / INTEGER[0] 5 5"};
    QTest::newRow("a BIT STRING with unused bits holds no BER")
        << QByteArray("03 06 01 30 03 02 01 05") << QByteArray("03 06 01 30 03 02 01 06") << true
        << 1 << QStringList{"changed BITSTRING[0] 0 0"};
    // Only A can be opened, so there are two differences: the holder, whose octets cannot be
    // matched element by element, and the SEQUENCE that B has no counterpart for.
    QTest::newRow("one side holds no BER")
        << QByteArray("04 05 30 03 02 01 05") << QByteArray("04 02 FF FF") << true << 3
        << QStringList{"changed OCTETSTRING[0] 0 0", "removed OCTETSTRING[0] / SEQUENCE[0] 2 2"};
    // The longer length inside makes the holder one octet longer too, 06 against 05. That follows
    // from the inner encoding and is not reported again.
    QTest::newRow("encoded differently inside")
        << QByteArray("04 05 30 03 02 01 05") << QByteArray("04 06 30 81 03 02 01 05") << true << 3
        << QStringList{"encoding OCTETSTRING[0] / SEQUENCE[0] 2 2"};
    QTest::newRow("an OCTET STRING inside an OCTET STRING")
        << QByteArray("04 05 04 03 01 01 00") << QByteArray("04 05 04 03 01 01 FF") << true << 3
        << QStringList{"changed OCTETSTRING[0] / OCTETSTRING[0] / BOOLEAN[0] 4 4"};
}

// With contents opened, the BER inside OCTET and BIT STRINGs is compared element by element.
void Asn1CompareTest::encapsulated() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, open);
    // Both sides are decoded with the same setting; otherwise one would have elements that the
    // other cannot have.
    const auto left = DecodedSide::FromHex(a.toStdString(), open);
    const auto right = DecodedSide::FromHex(b.toStdString(), open);
    QTEST(int(left.ElementCount()), "elementsA");
    const Comparison c = Compare(left, right);
    QTEST(Describe(left, right, c), "differences");
    QFETCH(QStringList, differences);
    QCOMPARE(c.Equal(), differences.isEmpty());
}

// A chain of 100,000 OCTET STRINGs, each holding the next, opens to the last link; contents
// nested inside others that are not their holders' last element open only so deep, and say
// so.
void Asn1CompareTest::encapsulatedChains() {
    const int links = 100000;
    // The headers, innermost first; each link's length counts the links inside it.
    std::vector<std::string> headers;
    // Starts with the three octets of the INTEGER. A header can be written only when the size of
    // what it encloses is known, so the loop goes outwards: 04 03 around 3 octets, 04 05 around 5,
    // then 04 07, with longer headers from 128 on. At most five octets a link keep the total near
    // 500000, below the 2^24 that LengthHex can write.
    size_t inside = 3;
    for (int k = 0; k < links; ++k) {
        headers.push_back("04" + LengthHex(inside));
        inside += headers.back().size() / 2;
    }
    std::string prefix;
    // The text needs the outermost header first, so the list is read backwards. Collecting and
    // then joining avoids moving the whole text for each link, as putting every header in front
    // would.
    for (size_t k = headers.size(); k-- > 0;)
        prefix += headers[k];
    const std::string a = prefix + "020105", b = prefix + "020106";
    const auto left = DecodedSide::FromHex(a, true);
    const auto right = DecodedSide::FromHex(b, true);
    // Each link is one element, and the INTEGER at the end is one more, so it has the number and
    // the depth 100000.
    QCOMPARE(left.ElementCount(), size_t(links + 1));
    QCOMPARE(left.Depth(links), links);
    // A link that is the last element of its holder does not count towards the limit on depth,
    // however long the chain.
    QVERIFY(!left.ContentsCapped());
    const Comparison c = Compare(left, right);
    QCOMPARE(c.Differences.size(), size_t(1));
    QCOMPARE(c.Differences[0].Left, links);

    std::string nested = "0500";
    // Each round puts a SEQUENCE into an OCTET STRING, with a NULL after the previous content.
    // That NULL keeps each inner holder from being the last element, so the 70 holders do use up
    // the limit.
    for (int k = 0; k < 70; ++k)
        nested = Wrap("04", Wrap("30", nested + "0500"));
    const auto deep = DecodedSide::FromHex(nested, true);
    QVERIFY(deep.ContentsCapped());
    int32_t deepest = 0;
    for (ElementIndex e = 0; e < ElementIndex(deep.ElementCount()); ++e)
        deepest = std::max(deepest, deep.Depth(e));
    // A holder and its SEQUENCE add two levels, which puts the holders at depths 0, 2, 4 and so
    // on. With 64 opened, the 65th at depth 128 is the deepest element left.
    QCOMPARE(deepest, 2 * 64); // the 65th holder, left closed
    // The other side only serves as something to compare with; the note names A because that is
    // the side with the limit reached.
    const std::string out = Report(deep, right, ReportOptions());
    QVERIFY2(out.find("\n! A: BER inside contents opened only 64 holders deep\n") !=
                 std::string::npos,
             out.c_str());
    QVERIFY(Report(deep, right, ReportOptions(), true).find("\"contentsCapped\":true") !=
            std::string::npos);
}

// Makes a main without an application object, as nothing here uses windows or an event loop. The
// class is declared in a source file, so the generated code for its slots has to be included below
// it.
QTEST_APPLESS_MAIN(Asn1CompareTest)
#include "Asn1Compare_test.moc"
