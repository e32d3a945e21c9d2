// The result window's find bar on its own, in a window of its own: a pause
// in the typing searches the document and chooses the first hit, F3, Shift+F3, Return and
// the buttons step through the hits, Esc and Close hide the bar, Ctrl+F
// anywhere in the window shows it.
#include "ResultFindBarParts.h"

#include "ResultTree.h"
#include "ViewerTestDocs.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Three INTEGERs 5, 6 and 7, the second in a SEQUENCE with an OCTET STRING;
// the subtrees are left unbuilt, as the window leaves them for many rows.
const char* ThreeIntegers = "3003020105"
                            "3007020106040241"
                            "42"
                            "3003020107";

} // namespace

class ResultFindBarTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void typingChoosesTheFirstHit();
    void stepsGoRoundTheHits();
    void noMatch();
    void noDocumentFindsNothing();
    void buttonsAndKeysHideTheBar();
    void ctrlFShowsTheBarAnywhereInTheWindow();
    void typingGoesOnWhileTheChoiceTakesTheFocus();
    void newDocumentForgetsTheHits();
    void keysDoNotWaitForThePause_data();
    void keysDoNotWaitForThePause();
    void largeDocumentIsSearchedInSlices();

private:
    // The byte positions of the elements chosen so far.
    QList<int> ChosenPositions() const;
    QToolButton* ButtonNamed(const QString& text) const;

    TResultTree Tree;
    std::unique_ptr<QWidget> Window;
    TResultFindBar* Bar = nullptr;
    QLineEdit* Other = nullptr;
    std::unique_ptr<QSignalSpy> Chosen;
};

void ResultFindBarTest::init() {
    LoadTree(Tree, QString::fromLatin1(ThreeIntegers), false);
    Window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(Window.get());
    Bar = new TResultFindBar(Window.get());
    Bar->InstallShortcuts(Window.get());
    Other = new QLineEdit(Window.get());
    layout->addWidget(Bar);
    layout->addWidget(Other);
    Bar->SetDocument(&Tree.ResultDoc());
    Chosen = std::make_unique<QSignalSpy>(Bar, &TResultFindBar::ElementChosen);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    QVERIFY(!Bar->isVisible());
    Bar->ShowFindBar();
}

void ResultFindBarTest::cleanup() {
    Chosen.reset();
    Window.reset();
    Tree.Clear();
}

QList<int> ResultFindBarTest::ChosenPositions() const {
    QList<int> positions;
    for (const QList<QVariant>& arguments : *Chosen) {
        const auto element = arguments.at(0).value<pugi::xml_node>();
        positions << QString::fromStdString(std::string(ResultElement::GetPosText(element)))
                         .section('.', 0, 0)
                         .toInt();
    }
    return positions;
}

QToolButton* ResultFindBarTest::ButtonNamed(const QString& text) const {
    for (QToolButton* button : Bar->findChildren<QToolButton*>())
        if (button->text() == text) return button;
    qFatal("no button %s", qPrintable(text));
}

void ResultFindBarTest::typingChoosesTheFirstHit() {
    QVERIFY(Find_EditOf(*Bar)->hasFocus());
    QTest::keyClicks(Find_EditOf(*Bar), QStringLiteral("(6)"));
    // Nothing is searched while the typing goes on.
    QCOMPARE(Chosen->count(), 0);
    QVERIFY(Bar->Hits().empty());
    QTRY_COMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("1 of 1"));
    // One search, for the whole text, chose the 6.
    QCOMPARE(ChosenPositions(), QList<int>{7});
    QCOMPARE(Bar->Hits().size(), size_t(1));
    QCOMPARE(std::string(ResultElement::GetValueText(Bar->Hits()[0])), std::string("06"));
}

void ResultFindBarTest::stepsGoRoundTheHits() {
    QTest::keyClicks(Find_EditOf(*Bar), QStringLiteral("integer"));
    QTRY_COMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("1 of 3"));
    QCOMPARE(ChosenPositions().last(), 2);
    Chosen->clear();
    QTest::keyClick(Find_EditOf(*Bar), Qt::Key_F3);
    QCOMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("2 of 3"));
    QTest::keyClick(Find_EditOf(*Bar), Qt::Key_Return);
    QCOMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("3 of 3"));
    QTest::keyClick(Find_EditOf(*Bar), Qt::Key_F3);
    QCOMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("1 of 3")); // round again
    QTest::keyClick(Find_EditOf(*Bar), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("3 of 3"));
    QTest::mouseClick(ButtonNamed(QStringLiteral("Previous")), Qt::LeftButton);
    QCOMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("2 of 3"));
    QTest::mouseClick(ButtonNamed(QStringLiteral("Next")), Qt::LeftButton);
    QCOMPARE(ChosenPositions(), (QList<int>{7, 16, 2, 16, 7, 16}));
}

void ResultFindBarTest::noMatch() {
    QTest::keyClicks(Find_EditOf(*Bar), QStringLiteral("BOOLEAN"));
    QTRY_COMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("No match"));
    QVERIFY(Bar->Hits().empty());
    Chosen->clear();
    QTest::keyClick(Find_EditOf(*Bar), Qt::Key_F3);
    QCOMPARE(Chosen->count(), 0);
    Find_EditOf(*Bar)->clear();
    QCOMPARE(Find_LabelOf(*Bar)->text(), QString());
}

void ResultFindBarTest::noDocumentFindsNothing() {
    Bar->SetDocument(nullptr);
    QTest::keyClicks(Find_EditOf(*Bar), QStringLiteral("integer"));
    QTRY_COMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("No match"));
    QCOMPARE(Chosen->count(), 0);
}

void ResultFindBarTest::buttonsAndKeysHideTheBar() {
    QTest::keyClick(Find_EditOf(*Bar), Qt::Key_Escape);
    QVERIFY(!Bar->isVisible());
    Bar->ShowFindBar();
    QVERIFY(Bar->isVisible());
    QTest::mouseClick(ButtonNamed(QStringLiteral("Close")), Qt::LeftButton);
    QVERIFY(!Bar->isVisible());
}

void ResultFindBarTest::ctrlFShowsTheBarAnywhereInTheWindow() {
    Find_EditOf(*Bar)->setText(QStringLiteral("integer"));
    QTRY_COMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("1 of 3"));
    Bar->hide();
    Other->setFocus();
    QTest::keyClick(Other, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(Bar->isVisible());
    QVERIFY(Find_EditOf(*Bar)->hasFocus());
    QCOMPARE(Find_EditOf(*Bar)->selectedText(), QStringLiteral("integer"));
    // F3 from elsewhere in the window steps on, and the focus stays there.
    Other->setFocus();
    Chosen->clear();
    QTest::keyClick(Other, Qt::Key_F3);
    QCOMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("2 of 3"));
    QCOMPARE(Chosen->count(), 1);
    QVERIFY(Other->hasFocus());
}

// The window gives the tree the focus when it selects the hit; typing in the
// edit goes on all the same.
void ResultFindBarTest::typingGoesOnWhileTheChoiceTakesTheFocus() {
    connect(Bar, &TResultFindBar::ElementChosen, Other, [this] { Other->setFocus(); });
    QTest::keyClicks(Find_EditOf(*Bar), QStringLiteral("integer"));
    QTRY_COMPARE(Chosen->count(), 1);
    QTest::keyClicks(Find_EditOf(*Bar), QStringLiteral("!"));
    QVERIFY(Find_EditOf(*Bar)->hasFocus());
    QCOMPARE(Find_EditOf(*Bar)->text(), QStringLiteral("integer!"));
    QVERIFY(Other->text().isEmpty());
}

void ResultFindBarTest::newDocumentForgetsTheHits() {
    QTest::keyClicks(Find_EditOf(*Bar), QStringLiteral("integer"));
    QTRY_COMPARE(Bar->Hits().size(), size_t(3));
    Bar->SetDocument(nullptr);
    QVERIFY(Bar->Hits().empty());
    QCOMPARE(Bar->HitIndex(), -1);
    Chosen->clear();
    Bar->FindStep(1);
    QCOMPARE(Chosen->count(), 0);
}

void ResultFindBarTest::keysDoNotWaitForThePause_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QList<int>>("chosen");
    // The pending search chooses the first hit, then the key steps on.
    QTest::newRow("Return") << int(Qt::Key_Return) << false << QList<int>{2, 7};
    QTest::newRow("F3") << int(Qt::Key_F3) << false << QList<int>{2, 7};
    QTest::newRow("Shift+F3") << int(Qt::Key_F3) << true << QList<int>{2, 16};
}

void ResultFindBarTest::keysDoNotWaitForThePause() {
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(QList<int>, chosen);
    QTest::keyClicks(Find_EditOf(*Bar), QStringLiteral("integer"));
    QTest::keyClick(Find_EditOf(*Bar), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(ChosenPositions(), chosen);
    QCOMPARE(Bar->Hits().size(), size_t(3));
    // The search finished does not come back after the pause.
    QTest::qWait(2 * TResultFindBar::TypingPauseMs);
    QCOMPARE(ChosenPositions(), chosen);
}

// More elements than one slice searches; the text as the Text mode shows it
// is found, and typing on after a pause searches again.
void ResultFindBarTest::largeDocumentIsSearchedInSlices() {
    LoadTree(Tree, Repeat("020105", 30000) + "0C0657616C6B6572", false);
    Bar->SetDocument(&Tree.ResultDoc());
    QTest::keyClicks(Find_EditOf(*Bar), QStringLiteral("Wal"));
    QTRY_COMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("1 of 1"));
    QTest::keyClicks(Find_EditOf(*Bar), QStringLiteral("k"));
    QCOMPARE(Find_LabelOf(*Bar)->text(), QString());
    QTRY_COMPARE(Find_LabelOf(*Bar)->text(), QStringLiteral("1 of 1"));
    QCOMPARE(ChosenPositions(), (QList<int>{90000, 90000}));
    QCOMPARE(std::string(ResultElement::GetValueText(Bar->Hits()[0])), std::string("57616C6B6572"));
}

QTEST_MAIN(ResultFindBarTest)
#include "ResultFindBar_test.moc"
