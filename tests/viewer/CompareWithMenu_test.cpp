// The "Compare with..." menu: the other windows by their titles, then "File...", and the
// choice told by a signal.
#include <QtTest>

#include "BarParts.h"
#include "CompareWithMenu.h"

// Fills a menu from a callback that supplies the candidates, then checks its entries and the
// signals sent when one is triggered. A test sets the callback first, then calls FillMenu() or
// emits aboutToShow(), and only then reads the actions.
class CompareWithMenuTest : public QObject {
    Q_OBJECT
private slots:
    void listsTheCandidatesThenFile();
    void withoutCandidatesOnlyFile();
    void choosingTellsWhich();
    void askedAgainEachTimeItOpens();
};

void CompareWithMenuTest::listsTheCandidatesThenFile() {
    TCompareWithMenu menu;
    menu.SetCandidates([] {
        return std::vector<TCompareCandidate>{{0, QStringLiteral("Result (1) - a.XML")},
                                              {2, QStringLiteral("R&D (3)")}};
    });
    menu.FillMenu();
    QCOMPARE(menu.title(), QStringLiteral("Compare with..."));
    const QList<QAction*> items = menu.actions();
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0]->text(), QStringLiteral("Result (1) - a.XML"));
    // Qt takes a single & in an action's text as the mark of a shortcut letter, so one in a title
    // has to be doubled.
    QCOMPARE(items[1]->text(), QStringLiteral("R&&D (3)")); // shows as "R&D (3)"
    QVERIFY(items[2]->isSeparator());
    QCOMPARE(items[3], MenuItemNamed(menu, "pmiFile"));
    QCOMPARE(items[3]->text(), QStringLiteral("File..."));
}

void CompareWithMenuTest::withoutCandidatesOnlyFile() {
    TCompareWithMenu menu;
    menu.SetCandidates([] { return std::vector<TCompareCandidate>{}; });
    menu.FillMenu();
    // With no candidates the separator is left out too.
    QCOMPARE(menu.actions().size(), 1);
    QCOMPARE(menu.actions()[0]->text(), QStringLiteral("File..."));
}

void CompareWithMenuTest::choosingTellsWhich() {
    TCompareWithMenu menu;
    // The candidate's number, 4, differs from its place in the menu, 0, so a signal that sent the
    // place would fail.
    menu.SetCandidates([] { return std::vector<TCompareCandidate>{{4, QStringLiteral("five")}}; });
    menu.FillMenu();
    QSignalSpy window(&menu, &TCompareWithMenu::WindowChosen);
    QSignalSpy file(&menu, &TCompareWithMenu::FileChosen);
    menu.actions()[0]->trigger();
    QCOMPARE(window.count(), 1);
    QCOMPARE(window[0][0].toInt(), 4);
    MenuItemNamed(menu, "pmiFile")->trigger();
    QCOMPARE(file.count(), 1);
    QCOMPARE(window.count(), 1);
}

void CompareWithMenuTest::askedAgainEachTimeItOpens() {
    TCompareWithMenu menu;
    int asked = 0;
    menu.SetCandidates([&asked] {
        ++asked;
        // The first call returns one candidate, the second two, so the menu's size tells which
        // answer it shows.
        return std::vector<TCompareCandidate>(size_t(asked), {0, QStringLiteral("w")});
    });
    emit menu.aboutToShow();
    QCOMPARE(menu.actions().size(), 3);
    emit menu.aboutToShow();
    // Two candidates, the separator and "File..."; had the 3 earlier entries stayed, there would
    // be 7.
    QCOMPARE(menu.actions().size(), 4);
}

QTEST_MAIN(CompareWithMenuTest)
#include "CompareWithMenu_test.moc"
