// The shared text window.
#include "frm_text.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

// Checks the text window first as a single form and then as the one window shared by several
// callers. Write puts bytes into a temporary folder common to the tests, and LoadTextFile or
// ShowTextFile reads them back into the memo. The shared window from Text_Form outlives its test,
// which therefore hides it at the end.
class FrmTextTest : public QObject {
    Q_OBJECT
private slots:
    void captionSizeAndReadOnly();
    void showsTheFileAsStored();
    void missingFileLeavesTheMemoEmpty();
    void oneWindowForEveryCaller();

private:
    QString Write(const QByteArray& bytes, const QString& name);
    QTemporaryDir Dir;
};

QString FrmTextTest::Write(const QByteArray& bytes, const QString& name) {
    const QString path = Dir.filePath(name);
    QFile file(path);
    // The function returns a path, and QVERIFY can only be used where nothing is returned, so a
    // failed write ends the program.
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
    const QByteArray stored("<?xml version=\"1.0\"?>\r\n<ASN1_BER_DECODER>\r\n"
                            "<A pos=\"0.0\" dr=\"caf\xC3\xA9\">05</A>\r\n</ASN1_BER_DECODER>\r\n");
    TText_Form form;
    form.LoadTextFile(Write(stored, QStringLiteral("a.XML")));
    QString expected = QString::fromUtf8(stored);
    // The memo gives back line breaks as a single \n, so the expected text is changed to match.
    // The two bytes C3 A9 must come back as one character.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(form.Text_Memo->toPlainText(), expected);
}

void FrmTextTest::missingFileLeavesTheMemoEmpty() {
    TText_Form form;
    form.LoadTextFile(Write("first text", QStringLiteral("b.XML")));
    QCOMPARE(form.Text_Memo->toPlainText(), QStringLiteral("first text"));
    // The form already holds text, so an empty memo proves that a failed load clears the old one.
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
    shared->hide();
}

QTEST_MAIN(FrmTextTest)
#include "frm_text_test.moc"
