// The result window as octets of its grid are clicked: the element selected,
// gaps and octets after the last element, long and incomplete elements,
// top-level rows built on demand, the status bar after a click.
#include "ResultWindowFixture.h"

class ResultWindowOctetsTest : public QObject, public TResultWindowFixture {
    Q_OBJECT
private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void octetClicks_data();
    void octetClicks();
    void clickInTheGapAfterEndOfContents();
    void clickAfterTheLastElement();
    void elementOfMoreThan65535Octets();
    void incompleteLastElement_data();
    void incompleteLastElement();
    void statusBarNamesTheTopLevelRowOfAnOctet_data();
    void statusBarNamesTheTopLevelRowOfAnOctet();
    void octetClickInAnUnbuiltTopLevelRow();
};

void ResultWindowOctetsTest::octetClicks_data() {
    QTest::addColumn<int>("octet");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int64_t>>("highlight");
    const QString sequence = QStringLiteral("UNIVERSAL_CONSTRUCTED_SEQUENCE");
    const QString integer = QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER");
    QTest::newRow("identifier of the SEQUENCE")
        << 0 << sequence << QList<int64_t>{0, 0, 0x8001, 1, 5};
    QTest::newRow("length of the SEQUENCE") << 1 << sequence << QList<int64_t>{0, 0, 0x8001, 1, 5};
    QTest::newRow("identifier of the INTEGER") << 2 << integer << QList<int64_t>{2, 0, 1, 1, 3};
    QTest::newRow("content of the INTEGER") << 4 << integer << QList<int64_t>{2, 0, 1, 1, 3};
}

void ResultWindowOctetsTest::octetClicks() {
    QFETCH(int, octet);
    QFETCH(QString, name);
    QFETCH(QList<int64_t>, highlight);
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105");
    // Start from the other row, so that the click has to move the selection.
    ClickRow(octet < 2 ? 1 : 0);
    Recorder.Messages.clear();
    ClickOctet(octet);
    QCOMPARE(FocusedName(), name);
    QCOMPARE(VSTOf(window)->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(Recorder.LastHighlight(), highlight);
    QCOMPARE(HexGrid_FrameOf(window)->Logic().HighlightStart, highlight[0]);
    QCOMPARE(window.TestState().SelectedNo, 1u);
}

void ResultWindowOctetsTest::clickInTheGapAfterEndOfContents() {
    const QString hex = QStringLiteral("30800201050000020106");
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    Recorder.Messages.clear();
    ClickOctet(5);
    QCOMPARE(window.FocusedRow(), -1);
    QVERIFY(VSTOf(window)->selectionModel()->selectedRows().isEmpty());
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{5, 0, 0x2000, 0, 2}));
    QCOMPARE(HexGrid_FrameOf(window)->Logic().HighlightStart, 5);
    QCOMPARE(HexGrid_FrameOf(window)->Logic().LastTotalLen, 2);
    QVERIFY(!HexGrid_FrameOf(window)->Logic().SegmentMode);
    // The next click into an element selects it again.
    ClickOctet(8);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{7, 0, 1, 1, 3}));
}

void ResultWindowOctetsTest::clickAfterTheLastElement() {
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105AABB");
    Recorder.Messages.clear();
    ClickOctet(6);
    QCOMPARE(window.FocusedRow(), -1);
    QVERIFY(VSTOf(window)->selectionModel()->selectedRows().isEmpty());
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{6, 0, 0x4000, 0, 1}));
    QCOMPARE(HexGrid_FrameOf(window)->Logic().LastTotalLen, 1);
}

void ResultWindowOctetsTest::elementOfMoreThan65535Octets() {
    // An OCTET STRING of 65,535 content octets, 65,539 octets in all.
    const QString hex = QStringLiteral("0482FFFF") + Repeat("41", 65535);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{0, 1, 1, 3, 65539}));
    QCOMPARE(HexGrid_FrameOf(window)->Logic().LastTotalLen, 65539);
    Recorder.Messages.clear();
    ClickOctet(2);
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{0, 0, 1, 3, 65539}));
}

void ResultWindowOctetsTest::incompleteLastElement_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("octet");
    QTest::addColumn<QList<int64_t>>("highlight");
    // An INTEGER, then the identifier of another one and nothing more.
    QTest::newRow("cut after the identifier") << "02010502" << 3 << QList<int64_t>{3, 1, 1, 0, 1};
    // The second INTEGER's four-octet length reaches far past the three octets left, which
    // are its content as far as it goes.
    QTest::newRow("length past the end")
        << "300C0201050284FFFFFFFF000102" << 12 << QList<int64_t>{5, 1, 1, 5, 9};
}

// An element cut by the end of the input is measured by the octets that
// exist: its Len, its colours and an octet click inside it.
void ResultWindowOctetsTest::incompleteLastElement() {
    QFETCH(QString, hex);
    QFETCH(int, octet);
    QFETCH(QList<int64_t>, highlight);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    const int last = ModelOf(window)->rowCount() - 1;
    ClickRow(last);
    QCOMPARE(window.FocusedRow(), last);
    QCOMPARE(Recorder.LastHighlight(), highlight);
    const THexGridLogic& grid = HexGrid_FrameOf(window)->Logic();
    QCOMPARE(grid.LastTotalLen, highlight[4]);
    const int octets = static_cast<int>(hex.size() / 2);
    for (int empty = octets; empty < 20; ++empty)
        QCOMPARE(grid.CellLook(empty % 10 + 1, empty / 10 + 1).Fill, HexGridColors::White);

    ClickRow(0);
    Recorder.Messages.clear();
    ClickOctet(octet);
    QCOMPARE(window.FocusedRow(), last);
    QCOMPARE(Recorder.LastHighlight().value(0), highlight[0]);
    QCOMPARE(Recorder.LastHighlight().value(4), highlight[4]);
}

void ResultWindowOctetsTest::statusBarNamesTheTopLevelRowOfAnOctet_data() {
    QTest::addColumn<int>("octet");
    QTest::addColumn<QString>("counts");
    // Three certificates of 486 octets each, one after the other.
    QTest::newRow("inside the first") << 100 << "0001 - [3/3] - (0)";
    QTest::newRow("last element of the first") << 480 << "0001 - [3/3] - (0)";
    QTest::newRow("last element of the second") << 966 << "0002 - [3/3] - (0)";
    QTest::newRow("last element of the third") << 1452 << "0003 - [3/3] - (0)";
}

void ResultWindowOctetsTest::statusBarNamesTheTopLevelRowOfAnOctet() {
    QFETCH(int, octet);
    QFETCH(QString, counts);
    const QString hex = CertificateHex().repeated(3);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    HexGrid_FrameOf(window)->ScrollToByte(octet);
    ClickOctet(octet);
    QVERIFY(window.FocusedRow() >= 0);
    QCOMPARE(window.TestState().ResultTree.Row(ModelOf(window)->NodeAt(window.FocusedRow())).No,
             static_cast<uint32_t>(counts.left(4).toInt()));
    QCOMPARE(Result_StatusBarOf(window)->PanelText(1), counts);
}

// With more than 500 top-level rows their subtrees are built on demand; an
// octet click builds the one it needs and selects the innermost element.
void ResultWindowOctetsTest::octetClickInAnUnbuiltTopLevelRow() {
    const QString hex = Repeat("3003020105", 600);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    const int octet = 300 * 5 + 4; // the INTEGER's content in the 301st SEQUENCE
    HexGrid_FrameOf(window)->ScrollToByte(octet);
    Recorder.Messages.clear();
    QSignalSpy changed(ModelOf(window), &QAbstractItemModel::dataChanged);
    ClickOctet(octet);
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(Recorder.LastHighlight(), (QList<int64_t>{1502, 0, 1, 1, 3}));
    QCOMPARE(Result_StatusBarOf(window)->PanelText(1).left(4), QStringLiteral("0301"));
    // The top-level row built by the click shows its Len from then on.
    const int top = window.FocusedRow() - 1;
    QCOMPARE(ModelOf(window)->index(top, ColLen).data().toString(), QStringLiteral("3.0"));
    bool topRefreshed = false;
    for (const QList<QVariant>& change : changed)
        topRefreshed |= change[0].value<QModelIndex>().row() == top &&
                        change[1].value<QModelIndex>().column() >= ColLen;
    QVERIFY(topRefreshed);

    // A top-level row whose subtree cannot be built is reported.
    QString document = QStringLiteral("<ASN1_BER_DECODER>\r\n");
    for (int i = 0; i < 600; ++i)
        document +=
            i == 300
                ? QStringLiteral("<S pos=\"%1.0\">\r\n<I pos=\"x.0\">05</I>\r\n</S>\r\n").arg(i * 5)
                : QStringLiteral("<T pos=\"%1.0\">05</T>\r\n").arg(i * 5);
    document += QStringLiteral("</ASN1_BER_DECODER>\r\n");
    Open(WriteFile(document.toLatin1()), hex);
    QVERIFY(Window->TestState().LoadSucceeded);
    Messages->Entries.clear();
    HexGrid_FrameOf(*Window)->ScrollToByte(octet);
    ClickOctet(octet);
    QCOMPARE(Messages->Entries.size(), 1);
    QVERIFY(Messages->Entries[0].Text.contains(QStringLiteral("could not be loaded")));
}

QTEST_MAIN(ResultWindowOctetsTest)
#include "decresult_octets_test.moc"
