// The shared text window.
#include "frm_text.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// Loads small files into the text window and compares what its memos, tabs and caption then hold.
// Four tests build a form of their own; the test of the shared window goes through ShowTextFile
// and Text_Form instead. Input files come from Write, which puts them in one temporary folder
// shared by all tests, so every test picks its own file names.
class FrmTextTest : public QObject {
    Q_OBJECT
private slots:
    void captionSizeAndReadOnly();
    void showsTheFileAsStored();
    void missingFileLeavesTheMemoEmpty();
    void oneWindowForEveryCaller();
    void listingMadeWhenItsPageIsShown();

private:
    QString Write(const QByteArray& bytes, const QString& name);
    QTemporaryDir Dir;
};

// Returns the full path, so a call can stand directly as the argument of a load. A failed open or
// short write ends the whole run with qFatal, as QVERIFY returns without a value and cannot be
// used in a function returning a string.
QString FrmTextTest::Write(const QByteArray& bytes, const QString& name) {
    const QString path = Dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void FrmTextTest::captionSizeAndReadOnly() {
    TText_Form form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Decoder Result"));
    QCOMPARE(form.size(), QSize(722, 432));
    QVERIFY(form.Text_Memo->isReadOnly());
    QVERIFY(form.isWindow());
}

void FrmTextTest::showsTheFileAsStored() {
    // C3 A9 is one character in UTF-8, so a load that took octets for characters would show two.
    const QByteArray stored("<?xml version=\"1.0\"?>\r\n<ASN1_BER_DECODER>\r\n"
                            "<A pos=\"0.0\" dr=\"caf\xC3\xA9\">05</A>\r\n</ASN1_BER_DECODER>\r\n");
    TText_Form form;
    form.LoadTextFile(Write(stored, QStringLiteral("a.XML")));
    QString expected = QString::fromUtf8(stored);
    // The memo reports each line break as a single \n, so the CRLF pairs are folded before
    // comparing.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(form.Text_Memo->toPlainText(), expected);
}

void FrmTextTest::missingFileLeavesTheMemoEmpty() {
    TText_Form form;
    // Text must be there first, or an empty memo after the failed load would prove nothing.
    form.LoadTextFile(Write("first text", QStringLiteral("b.XML")));
    QCOMPARE(form.Text_Memo->toPlainText(), QStringLiteral("first text"));
    form.LoadTextFile(Dir.filePath(QStringLiteral("missing.XML")));
    QCOMPARE(form.Text_Memo->toPlainText(), QString());
}

void FrmTextTest::oneWindowForEveryCaller() {
    QWidget first, second;
    ShowTextFile(Write("document one", QStringLiteral("one.XML")), &first);
    TText_Form* shared = Text_Form();
    QVERIFY(shared->isVisible());
    ShowTextFile(Write("document two", QStringLiteral("two.XML")), &second);
    QCOMPARE(Text_Form(), shared);
    QCOMPARE(shared->Text_Memo->toPlainText(), QStringLiteral("document two"));
    // The shared form is not owned by this test, so it is hidden, not deleted.
    shared->hide();
}

// The listing is made once, when its page is first shown; the next result's listing
// replaces it, and without one the page is disabled and the document shown.
void FrmTextTest::listingMadeWhenItsPageIsShown() {
    TText_Form form;
    QCOMPARE(form.Pages->currentIndex(), 0);
    QCOMPARE(form.Pages->currentWidget(), form.Text_Memo);
    QVERIFY(!form.Pages->isTabEnabled(1));
    int made = 0;
    form.SetListing([&made] {
        ++made;
        return QStringLiteral("    0  2+0     NULL\n");
    });
    QVERIFY(form.Pages->isTabEnabled(1));
    QCOMPARE(made, 0);
    form.Pages->setCurrentIndex(1);
    form.Pages->setCurrentIndex(0);
    form.Pages->setCurrentIndex(1);
    QCOMPARE(made, 1);
    QCOMPARE(form.Listing_Memo->toPlainText(), QStringLiteral("    0  2+0     NULL\n"));
    QVERIFY(form.Listing_Memo->isReadOnly());

    // The listing page is still the current one, so the new listing must appear without a page
    // change.
    form.SetListing([] { return QStringLiteral("    0  2+1     BOOLEAN TRUE\n"); });
    QCOMPARE(form.Listing_Memo->toPlainText(), QStringLiteral("    0  2+1     BOOLEAN TRUE\n"));
    form.SetListing({});
    QCOMPARE(form.Pages->currentIndex(), 0);
    QVERIFY(!form.Pages->isTabEnabled(1));
    QCOMPARE(form.Listing_Memo->toPlainText(), QString());
}

QTEST_MAIN(FrmTextTest)
#include "frm_text_test.moc"
