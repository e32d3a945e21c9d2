// Tests of the help window over the shipped help file and files of its own.
#include <QtTest>

#include "appconfig.h"
#include "frm_help.h"
#include "helpcontext.h"
#include "mainset.h"
#include "messages.h"

#include <QAbstractTextDocumentLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>

namespace {

// Empty text counts as written, as the 0 octets written equal its size of 0. The file closes when
// the function returns, so the help window reads it complete.
bool WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Whether the block with the text heading lies in the browser's viewport,
// in its upper half unless the document ends before.
bool HeadingInView(QTextBrowser* browser, const QString& heading) {
    const QTextDocument* document = browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text() != heading || block.blockFormat().headingLevel() == 0) continue;
        const qreal top = document->documentLayout()->blockBoundingRect(block).top() -
                          browser->verticalScrollBar()->value();
        const QScrollBar* bar = browser->verticalScrollBar();
        const qreal limit = bar->value() == bar->maximum() ? browser->viewport()->height()
                                                           : browser->viewport()->height() / 2;
        return top >= 0 && top < limit;
    }
    return false;
}

// Counts the mouse presses that reach a widget.
class TPressCounter : public QObject {
public:
    // No removal call is needed: Qt drops an event filter when the filter object is destroyed, so
    // a counter can live on the stack for one click.
    explicit TPressCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for a press and 0 for other events, so the release of the same
        // click doesn't count.
        Presses += event->type() == QEvent::MouseButtonPress;
        // False lets the event go on to the widget, which acts on the click as usual.
        return false;
    }
};

// Clicks into the help text as the window system delivers it, so that a
// window blocked by a modal dialog does not get the click.
int PressesReachingHelp(THelp_Form& help) {
    // A text browser gets its mouse events on its viewport, so the filter sits there. The click
    // goes to the top-level window, which is why the point is mapped to help's coordinates and why
    // the window must have been shown, so that its handle exists.
    TPressCounter counter(help.Help_Browser->viewport());
    const QPoint inText = help.Help_Browser->viewport()->mapTo(&help, QPoint(20, 20));
    QTest::mouseClick(help.windowHandle(), Qt::LeftButton, {}, inText);
    return counter.Presses;
}

} // namespace

class HelpTest : public QObject {
    Q_OBJECT
private slots:
    void shippedFileHasEverySection_data();
    void shippedFileHasEverySection();
    void missingFileSaysHelpfileNotFound();
    void missingSectionSaysHelpNotAvailableEachTime();
    void emptyFileSaysHelpNotAvailable();
    void installedSeamServesShowHelpContext();
    void helpFromTheModalSettingsDialogCanBeUsed_data();
    void helpFromTheModalSettingsDialogCanBeUsed();
};

void HelpTest::shippedFileHasEverySection_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("heading");
    QTest::newRow("main window") << 1006 << "Decoding a PDU";
    QTest::newRow("settings") << 1010 << "Settings";
    QTest::newRow("settings: modules") << 1011 << "ASN.1 modules";
    QTest::newRow("result window") << 1020 << "The result window";
}

void HelpTest::shippedFileHasEverySection() {
    QFETCH(int, context);
    QFETCH(QString, heading);
    TRecordedMessages messages;
    THelp_Form help(QStringLiteral(ASN1BER_HELP_FILE));
    QVERIFY(help.ShowContext(context, nullptr));
    QVERIFY(messages.Entries.isEmpty());
    QVERIFY(help.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // Scrolls once more after the window is exposed, so the heading is measured in the page at its
    // real size and the check rests on the anchor, not on where ShowContext left the page.
    help.Help_Browser->scrollToAnchor(HelpAnchor(context));
    QVERIFY(HeadingInView(help.Help_Browser, heading));
}

void HelpTest::missingFileSaysHelpfileNotFound() {
    QTemporaryDir dir;
    TRecordedMessages messages;
    THelp_Form help(dir.filePath(QStringLiteral("quillet.html")));
    QVERIFY(!help.ShowContext(1006, nullptr));
    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Caption, QStringLiteral("Error"));
    QCOMPARE(messages.Entries[0].Text, QStringLiteral("Helpfile not found !"));
    QVERIFY(!help.isVisible());
}

void HelpTest::missingSectionSaysHelpNotAvailableEachTime() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quillet.html"));
    QVERIFY(WriteFile(file, "<html><body><h2><a name=\"context-1006\">Main</a></h2>"
                            "<p>Text</p></body></html>"));
    TRecordedMessages messages;
    THelp_Form help(file);
    QVERIFY(!help.ShowContext(1010, nullptr));
    QVERIFY(!help.ShowContext(1010, nullptr));
    QCOMPARE(messages.Entries.size(), 2);
    QCOMPARE(messages.Entries[1].Text, QStringLiteral("Help not available !"));
    QVERIFY(!help.isVisible());
    // The same window still opens the section its file has after two failed requests, and the
    // count staying at 2 shows that success adds no message.
    QVERIFY(help.ShowContext(1006, nullptr));
    QCOMPARE(messages.Entries.size(), 2);
}

void HelpTest::emptyFileSaysHelpNotAvailable() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quillet.html"));
    // The file exists but holds no section, so the expected text is the one for a missing section,
    // not the one for a missing file.
    QVERIFY(WriteFile(file, ""));
    TRecordedMessages messages;
    THelp_Form help(file);
    QVERIFY(!help.ShowContext(1006, nullptr));
    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Text, QStringLiteral("Help not available !"));
}

void HelpTest::installedSeamServesShowHelpContext() {
    TRecordedMessages messages;
    {
        THelp_Form help(QStringLiteral(ASN1BER_HELP_FILE));
        SetHelpSeam(&help);
        QVERIFY(ShowHelpContext(1020));
        QVERIFY(help.isVisible());
        QVERIFY(!ShowHelpContext(1099));
        QCOMPARE(messages.Entries.size(), 1);
        // Emptied so that the check after the block sees just what is recorded from here on, the
        // window's destruction included.
        messages.Entries.clear();
        // The seam points at a window local to this block, so it is taken back before that window
        // is destroyed.
        SetHelpSeam(nullptr);
    }
    QVERIFY(messages.Entries.isEmpty());
    // Without a help window the program says so.
    QVERIFY(!ShowHelpContext(1006));
    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Text, QStringLiteral("Help not available !"));
}

void HelpTest::helpFromTheModalSettingsDialogCanBeUsed_data() {
    QTest::addColumn<bool>("openBefore");
    QTest::newRow("opened from the dialog") << false;
    QTest::newRow("open already, asked for again from the dialog") << true;
}

// The settings dialog runs as the Settings button runs it: modal, in its own
// event loop. Help asked for with its Help button takes clicks while the dialog
// is open, and afterwards.
void HelpTest::helpFromTheModalSettingsDialogCanBeUsed() {
    QFETCH(bool, openBefore);
    AppSettings = TAppSettings{};
    THelp_Form help(QStringLiteral(ASN1BER_HELP_FILE));
    SetHelpSeam(&help);
    if (openBefore) {
        QVERIFY(ShowHelpContext(HelpContextMain));
        QVERIFY(QTest::qWaitForWindowExposed(&help));
    }
    TMainSetting_Form settings;
    // Stays -1 when no click was tried, because the dialog or the help window didn't show; 0 means
    // the click was held back, 1 that it arrived.
    int whileOpen = -1;
    // exec doesn't return until the dialog closes, so these steps are queued beforehand and run in
    // the dialog's own event loop.
    QTimer::singleShot(0, &settings, [&] {
        if (settings.isVisible()) {
            QTest::mouseClick(settings.Help_Button, Qt::LeftButton);
            if (QTest::qWaitForWindowExposed(&help)) whileOpen = PressesReachingHelp(help);
        }
        // Reached whether or not the help window showed, as otherwise exec would keep the test
        // waiting.
        settings.reject();
    });
    settings.exec();
    // Taken back before the checks, since a failing check leaves the function at once and destroys
    // the window.
    SetHelpSeam(nullptr);
    QCOMPARE(whileOpen, 1);
    QVERIFY(help.isVisible());
    // Each call makes a new counter, so the second click gives 1 again, not 2.
    QCOMPARE(PressesReachingHelp(help), 1);
}

QTEST_MAIN(HelpTest)
#include "frm_help_test.moc"
