// The sections of the shipped help file beyond the context sections: each
// is reached from the contents through its anchor, scrolled into view, and
// names the commands, keys and texts the program shows.
#include <QtTest>

#include "frm_help.h"
#include "messages.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>

namespace {

// The block of the heading with this text; invalid when there is none.
QTextBlock Heading(const QTextDocument* document, const QString& heading) {
    // Takes the first block whose whole text equals the heading and whose heading level is above
    // 0, so a paragraph or a link line with the same words, at level 0, is passed over.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (block.text() == heading && block.blockFormat().headingLevel() > 0) return block;
    return {};
}

// The text of a section: from its heading up to the next heading of the same
// or a higher level.
QString SectionText(const QTextDocument* document, const QString& heading) {
    QTextBlock block = Heading(document, heading);
    // A heading that isn't there gives a null string, in which the caller's search for a non-empty
    // text fails.
    if (!block.isValid()) return {};
    const int level = block.blockFormat().headingLevel();
    QString text;
    for (block = block.next(); block.isValid(); block = block.next()) {
        const int other = block.blockFormat().headingLevel();
        // Body blocks have level 0 and never end the section. From a level 2 heading the text runs
        // on through level 3 headings and stops at the next level 2 or level 1.
        if (other > 0 && other <= level) break;
        // The newline keeps neighbouring blocks apart: an expected text has to stand within one
        // block and can't match across the end of one and the start of the next.
        text += block.text() + QLatin1Char('\n');
    }
    return text;
}

bool HeadingInView(QTextBrowser* browser, const QString& heading) {
    const QTextBlock block = Heading(browser->document(), heading);
    if (!block.isValid()) return false;
    const QScrollBar* bar = browser->verticalScrollBar();
    // The layout gives document coordinates; taking off the scroll value gives viewport ones. A
    // heading at 900 with the bar at 880 has its top at 20.
    const qreal top =
        browser->document()->documentLayout()->blockBoundingRect(block).top() - bar->value();
    // At its maximum the bar can't bring a late heading any higher, so the full height counts.
    // Elsewhere a viewport 400 high accepts tops from 0 up to, but not including, 200.
    const qreal limit = bar->value() == bar->maximum() ? browser->viewport()->height()
                                                       : browser->viewport()->height() / 2;
    return top >= 0 && top < limit;
}

} // namespace

class HelpSectionsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the rows through the _data suffix, so the two slot names have to stay in step.
    void sectionIsReachedAndTellsItsTexts_data();
    void sectionIsReachedAndTellsItsTexts();
};

// Each row: the anchor, the heading, and texts the section holds, separated
// by "|".
void HelpSectionsTest::sectionIsReachedAndTellsItsTexts_data() {
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("texts");
    // The texts are split at each bar and not trimmed, so no text can hold a bar itself, and a
    // literal continued on the next line ends with one to keep its last text separate.
    QTest::newRow("opening files")
        << "open-files"
        << "Opening and dropping files"
        << "Ctrl+O|open from File|All files|*.crt *.cer *.der *.pem|*.der *.ber|*.hex *.txt|PEM|"
           "base64|drop";
    QTest::newRow("keys")
        << "keys"
        << "Keys"
        << "Ctrl+O|Ctrl+Enter|Ctrl+F|F3|Shift+F3|Ctrl+Shift+C|F1|Decode (Ctrl+Enter)";
    QTest::newRow("row menu")
        << "row-menu"
        << "The row menu"
        << "Copy Element as Hex|Copy Element as Base64|Save Element as DER...|Save as Text...|"
           "Copy Value|Copy Description|Decode Contents in New Window";
    QTest::newRow("text dump") << "text-dump"
                               << "The result as text"
                               << "Ctrl+Shift+C|Save as Text...|.txt|Display Result as Text|"
                                  "Listing|Decode Encapsulated BER|not DER";
    QTest::newRow("find") << "find"
                          << "Finding elements"
                          << "Ctrl+F|F3|Shift+F3|1.2.840.113549";
    QTest::newRow("stop line") << "stop-line"
                               << "Where decoding stopped"
                               << "Decoding stopped at octet|length past the end of the input|"
                                  "last element read";
    // The example is 30 with length 0A, 10 octets, followed by just 02 01 05: 3 present, and 5
    // octets in all, hence octet 5 of 5.
    QTest::newRow("claims") << "claims"
                            << "Elements that claim more than they hold"
                            << "30 0A 02 01 05|claims 10 octets, 3 present|Decoding stopped at "
                               "octet 5 of 5: the element at octet 0 claims 10 octets, 3 present";
    QTest::newRow("names") << "oid-names"
                           << "Object identifier names"
                           << " (2 5 4 3 ) commonName|2.5.4.3|CN|Object Identifier Names|Find";
    QTest::newRow("readings")
        << "readings"
        << "Readings and DER marks"
        << "UTF8String|-1234567|2049-01-01 00:00:00Z|Readings|2022-09-07|Type: UTF8String|"
           "end-of-contents at octet|not DER: length not in the shortest form|elements not DER";
    QTest::newRow("encapsulated")
        << "encapsulated"
        << "BER inside OCTET STRING and BIT STRING"
        << "encapsulates|Decode Encapsulated BER|Decode Contents in New Window|unused bits";
    QTest::newRow("modules") << "context-1011"
                             << "ASN.1 modules"
                             << "ASN.1 Modules|Add...|*.asn1|Remove|Pick the type automatically|"
                                "file:line:column: message|asn1ber schema check|No errors|"
                                "Built-in modules only|cannot read|Builtin-X509|64 MB";
    QTest::newRow("field names")
        << "field-names"
        << "Field names and types"
        << "Field|Type|Parameter|Version v3(2)|serialNumber: missing|"
           "critical BOOLEAN DEFAULT FALSE, absent|Copy Path|names stop at octet";
    QTest::newRow("type picker") << "type-picker"
                                 << "The type picker"
                                 << "Certificate (RFC 5280) 100%|None (universal types only)|"
                                    "--schema auto|Pick the type automatically";
}

void HelpSectionsTest::sectionIsReachedAndTellsItsTexts() {
    QFETCH(QString, anchor);
    QFETCH(QString, heading);
    QFETCH(QString, texts);
    TRecordedMessages messages;
    THelp_Form help(QStringLiteral(ASN1BER_HELP_FILE));
    QVERIFY(help.ShowContext(1006, nullptr));
    QVERIFY(messages.Entries.isEmpty());
    // The heading's position depends on the page's layout at the window's real size, so the window
    // has to be exposed before it is measured.
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QTextBrowser* browser = help.Help_Browser;

    // The contents at the top link to the section.
    const QString html = browser->toHtml();
    // The closing quote is part of the search, so a link to a longer anchor that starts the same
    // way doesn't count.
    QVERIFY2(html.contains(QStringLiteral("href=\"#%1\"").arg(anchor)), qPrintable(anchor));
    browser->scrollToAnchor(anchor);
    QVERIFY(HeadingInView(browser, heading));

    const QString section = SectionText(browser->document(), heading);
    // Stops at the first text not found and prints it; upper and lower case have to match.
    for (const QString& text : texts.split(QLatin1Char('|')))
        QVERIFY2(section.contains(text), qPrintable(text));
}

QTEST_MAIN(HelpSectionsTest)
#include "HelpSections_test.moc"
