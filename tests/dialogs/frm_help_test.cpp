// Tests of the help window over the shipped help file and files of its own.
#include <QtTest>

#include "frm_help.h"
#include "helpcontext.h"
#include "messages.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>

namespace {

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
};

void HelpTest::shippedFileHasEverySection_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("heading");
    QTest::newRow("main window") << 1006 << "Decoding a PDU";
    QTest::newRow("settings") << 1010 << "Settings";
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
    QVERIFY(help.ShowContext(1006, nullptr));
    QCOMPARE(messages.Entries.size(), 2);
}

void HelpTest::emptyFileSaysHelpNotAvailable() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("quillet.html"));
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
        QVERIFY(!ShowHelpContext(1030));
        QCOMPARE(messages.Entries.size(), 1);
        messages.Entries.clear();
        SetHelpSeam(nullptr);
    }
    QVERIFY(messages.Entries.isEmpty());
    // Without a help window the program says so.
    QVERIFY(!ShowHelpContext(1006));
    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Text, QStringLiteral("Help not available !"));
}

QTEST_MAIN(HelpTest)
#include "frm_help_test.moc"
