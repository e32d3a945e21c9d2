// The result window's top bar on its own: where its buttons stand, their
// hints, which of them are enabled, and the request each one sends.
#include "BarParts.h"
#include "ResultTopBar.h"

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Every test builds its own TResultTopBar, finds the tool buttons by object name through ButtonOf,
// and checks positions, hints, enabled states or signals, so no state passes between tests. hints
// and eachButtonAsksOneThing run once per row of their _data slots. A row carries a short button
// name, which Button turns into the widget.
class ResultTopBarTest : public QObject {
    Q_OBJECT
private slots:
    void layoutFollowsTheWidth();
    void hints_data();
    void hints();
    void eachButtonAsksOneThing_data();
    void eachButtonAsksOneThing();
    void enabling();
};

namespace {

// The lookup goes by the short names used in the data rows. An unknown name stops the run through
// qFatal, so a mistyped row cannot be taken for a failing button.
QToolButton* Button(TResultTopBar& bar, const QString& name) {
    const std::pair<const char*, QToolButton*> buttons[] = {
        {"Expand", ButtonOf(bar, "Expand_TB")}, {"Collapse", ButtonOf(bar, "Collapse_TB")},
        {"XML", ButtonOf(bar, "XML_TB")},       {"Web", ButtonOf(bar, "Web_TB")},
        {"Help", ButtonOf(bar, "Help_TB")},     {"About", ButtonOf(bar, "About_TB")},
        {"Exit", ButtonOf(bar, "Exit_TB")}};
    for (const auto& [text, button] : buttons)
        if (name == QLatin1String(text)) return button;
    qFatal("no button %s", qPrintable(name));
}

} // namespace

void ResultTopBarTest::layoutFollowsTheWidth() {
    TResultTopBar bar;
    bar.resize(800, 29);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QCOMPARE(bar.height(), 29);
    // The bar first grows and then shrinks below its starting width, so the right-hand group has
    // to move both ways while the left-hand group stays put.
    for (const int width : {800, 1000, 600}) {
        bar.resize(width, 29);
        // A shown window may take its new size later, so this waits for the width before any
        // position is read.
        QTRY_COMPARE(bar.width(), width);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. At width 800,
        // right() must be 795, which leaves 4 free pixels; neighbours are 2 pixels apart.
        QCOMPARE(ButtonOf(bar, "Exit_TB")->geometry().right() + 1, width - 4);
        QCOMPARE(ButtonOf(bar, "About_TB")->geometry().right() + 1 + 2,
                 ButtonOf(bar, "Exit_TB")->x());
        QCOMPARE(ButtonOf(bar, "Help_TB")->geometry().right() + 1 + 2,
                 ButtonOf(bar, "About_TB")->x());
        QCOMPARE(ButtonOf(bar, "Expand_TB")->x(), 4);
        QCOMPARE(ButtonOf(bar, "Collapse_TB")->x(),
                 ButtonOf(bar, "Expand_TB")->geometry().right() + 1 + 2);
        QCOMPARE(ButtonOf(bar, "XML_TB")->x(),
                 ButtonOf(bar, "Collapse_TB")->geometry().right() + 1 + 2);
        QCOMPARE(ButtonOf(bar, "Web_TB")->x(), ButtonOf(bar, "XML_TB")->geometry().right() + 1 + 2);
        QCOMPARE(ButtonOf(bar, "Exit_TB")->y(), 2);
    }
}

void ResultTopBarTest::hints_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Expand All") << "Expand"
                                << "Expand All";
    QTest::newRow("Collapse All") << "Collapse"
                                  << "Collapse All";
    QTest::newRow("text view") << "XML"
                               << "Display Result as Text";
    QTest::newRow("web view") << "Web"
                              << "Display Result in Web-Browser";
    QTest::newRow("help") << "Help"
                          << "Help";
    QTest::newRow("about") << "About"
                           << "About";
    QTest::newRow("exit") << "Exit"
                          << "Exit";
}

void ResultTopBarTest::hints() {
    QFETCH(QString, button);
    QFETCH(QString, hint);
    TResultTopBar bar;
    // The bar is not shown here: hint and icon must be in place once it is constructed.
    QCOMPARE(Button(bar, button)->toolTip(), hint);
    QVERIFY(!Button(bar, button)->icon().isNull());
}

void ResultTopBarTest::eachButtonAsksOneThing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("request");
    const char* buttons[] = {"Expand", "Collapse", "XML", "Web", "Help", "About", "Exit"};
    // The row's number doubles as the index of the expected signal, so this array and the spies in
    // eachButtonAsksOneThing must keep the same order. "XML" is 2, and the spy at index 2 watches
    // TextViewAsked.
    for (int i = 0; i < 7; ++i)
        QTest::newRow(buttons[i]) << buttons[i] << i;
}

void ResultTopBarTest::eachButtonAsksOneThing() {
    QFETCH(QString, button);
    QFETCH(int, request);
    TResultTopBar bar;
    bar.resize(800, 29);
    // A disabled button ignores clicks, and the view and tree buttons depend on a loaded document.
    bar.SetDocumentLoaded(true);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // QSignalSpy cannot be copied, so the vector holds pointers.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    spies.push_back(std::make_unique<QSignalSpy>(&bar, &TResultTopBar::ExpandAllAsked));
    spies.push_back(std::make_unique<QSignalSpy>(&bar, &TResultTopBar::CollapseAllAsked));
    spies.push_back(std::make_unique<QSignalSpy>(&bar, &TResultTopBar::TextViewAsked));
    spies.push_back(std::make_unique<QSignalSpy>(&bar, &TResultTopBar::WebViewAsked));
    spies.push_back(std::make_unique<QSignalSpy>(&bar, &TResultTopBar::HelpAsked));
    spies.push_back(std::make_unique<QSignalSpy>(&bar, &TResultTopBar::AboutAsked));
    spies.push_back(std::make_unique<QSignalSpy>(&bar, &TResultTopBar::ExitAsked));
    QTest::mouseClick(Button(bar, button), Qt::LeftButton);
    // All the spies are checked, so a click that also sends a second request fails as well.
    for (size_t i = 0; i < spies.size(); ++i)
        QCOMPARE(spies[i]->count(), static_cast<int>(i) == request ? 1 : 0);
}

void ResultTopBarTest::enabling() {
    TResultTopBar bar;
    bar.SetDocumentLoaded(false);
    // This call is needed besides the one above, because unloading a document leaves Expand and
    // Collapse as they were. The steps below build on each other's state, so their order matters.
    bar.SetTreeCommandsEnabled(false);
    for (QToolButton* button : {ButtonOf(bar, "Expand_TB"), ButtonOf(bar, "Collapse_TB"),
                                ButtonOf(bar, "XML_TB"), ButtonOf(bar, "Web_TB")})
        QVERIFY(!button->isEnabled());
    for (QToolButton* button :
         {ButtonOf(bar, "Help_TB"), ButtonOf(bar, "About_TB"), ButtonOf(bar, "Exit_TB")})
        QVERIFY(button->isEnabled());
    // A loaded document enables the views and the tree commands with them.
    bar.SetDocumentLoaded(true);
    for (QToolButton* button : {ButtonOf(bar, "Expand_TB"), ButtonOf(bar, "Collapse_TB"),
                                ButtonOf(bar, "XML_TB"), ButtonOf(bar, "Web_TB")})
        QVERIFY(button->isEnabled());
    // Unloading disables the views only.
    bar.SetDocumentLoaded(false);
    QVERIFY(!ButtonOf(bar, "XML_TB")->isEnabled() && !ButtonOf(bar, "Web_TB")->isEnabled());
    QVERIFY(ButtonOf(bar, "Expand_TB")->isEnabled() && ButtonOf(bar, "Collapse_TB")->isEnabled());
    bar.SetTreeCommandsEnabled(false);
    QVERIFY(!ButtonOf(bar, "Expand_TB")->isEnabled() && !ButtonOf(bar, "Collapse_TB")->isEnabled());
}

QTEST_MAIN(ResultTopBarTest)
#include "ResultTopBar_test.moc"
