// The result window's find bar: hits in rows not yet built, F3 and Return,
// and a search that waits for the typing to pause.
#include "ResultWindowFixture.h"

class ResultWindowFindTest : public QObject, public TResultWindowFixture {
    Q_OBJECT
private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void findBarSelectsTheHit();
    void findWaitsForTheTypingToPause();
};

// A hit of the find bar inside a top-level row whose subtree is not built at
// load is made visible and selected as a click selects it, while the typing
// goes on in the bar.
void ResultWindowFindTest::findBarSelectsTheHit() {
    TAppSettings settings;
    settings.IniTree = false;
    const QString hex = QStringLiteral("3003020105 3007020106040241 42 3003020107").remove(' ');
    TDecoderResult_Form& window = Open(WriteResult(hex), hex, settings);
    TResultFindBar& bar = *FindBarOf(window);
    QVERIFY(!bar.isVisible());
    QVERIFY(!window.TestState().ResultTree.Row(1).ChildrenBuilt);

    QTest::keyClick(VSTOf(window), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar.isVisible());
    QVERIFY(Find_EditOf(bar)->hasFocus());
    QTest::keyClicks(Find_EditOf(bar), QStringLiteral("(6)"));
    QTRY_COMPARE(Find_LabelOf(bar)->text(), QStringLiteral("1 of 1"));
    QCOMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_INTEGER"));
    QCOMPARE(
        window.TestState().ResultTree.Row(ModelOf(window)->NodeAt(window.FocusedRow())).BytePos, 7);
    QCOMPARE(Recorder.LastHighlight().value(0), 7);
    QVERIFY(AddInfo_MemoOf(*Text_PanelOf(window))->toPlainText().contains(QStringLiteral("(6)")));
    QCOMPARE(Result_StatusBarOf(window)->PanelText(1), QStringLiteral("0002 - [3/3] - (0)"));
    QVERIFY(Find_EditOf(bar)->hasFocus());

    Find_EditOf(bar)->clear();
    QTest::keyClicks(Find_EditOf(bar), QStringLiteral("integer"));
    QTRY_COMPARE(
        window.TestState().ResultTree.Row(ModelOf(window)->NodeAt(window.FocusedRow())).BytePos, 2);
    QTest::keyClick(Find_EditOf(bar), Qt::Key_F3);
    QTest::keyClick(Find_EditOf(bar), Qt::Key_Return);
    QCOMPARE(
        window.TestState().ResultTree.Row(ModelOf(window)->NodeAt(window.FocusedRow())).BytePos,
        16);
    // F3 in the tree steps on as well.
    VSTOf(window)->setFocus();
    QTest::keyClick(VSTOf(window), Qt::Key_F3);
    QCOMPARE(
        window.TestState().ResultTree.Row(ModelOf(window)->NodeAt(window.FocusedRow())).BytePos, 2);
    QCOMPARE(Find_LabelOf(bar)->text(), QStringLiteral("1 of 3"));
}

// Typing in the find bar leaves the selection alone until the typing pauses;
// Return goes on at once. A string is found by the text it shows.
void ResultWindowFindTest::findWaitsForTheTypingToPause() {
    const QString hex = QStringLiteral("300E020105 0C0657616C6B6572 020106").remove(' ');
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    TResultFindBar& bar = *FindBarOf(window);
    QTest::keyClick(VSTOf(window), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Find_EditOf(bar), QStringLiteral("Walk"));
    QCOMPARE(window.FocusedRow(), 0);
    QTRY_COMPARE(FocusedName(), QStringLiteral("UNIVERSAL_PRIMITIVE_RESERVED")); // tag 12
    QCOMPARE(Find_LabelOf(bar)->text(), QStringLiteral("1 of 1"));
    QCOMPARE(Recorder.LastHighlight().value(0), 5);
    QVERIFY(Find_EditOf(bar)->hasFocus());

    Find_EditOf(bar)->clear();
    QTest::keyClicks(Find_EditOf(bar), QStringLiteral("integer"));
    QTest::keyClick(Find_EditOf(bar), Qt::Key_Return);
    QCOMPARE(Find_LabelOf(bar)->text(), QStringLiteral("2 of 2"));
    QCOMPARE(
        window.TestState().ResultTree.Row(ModelOf(window)->NodeAt(window.FocusedRow())).BytePos,
        13);
}

QTEST_MAIN(ResultWindowFindTest)
#include "decresult_find_test.moc"
