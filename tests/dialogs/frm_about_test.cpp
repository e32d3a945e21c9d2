// Tests of the about box and the licence window, with data files of their own.
#include <QtTest>

#include "datafiles.h"
#include "desktoplinks.h"
#include "frm_about.h"
#include "frm_license.h"
#include "messages.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The parent folder is created first, since the data file names may lie in subfolders of a new
// temporary folder. If that step fails, opening fails too and the result is false. The file is
// closed on return, so a form can read it at once.
bool WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QColor TextColor(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

// Runs check on the next modal window, then closes it with its OK button.
template <typename TForm> void OnModal(TForm* form, std::function<void()> check) {
    // The timer must be set before the click that opens the window, because that click does not
    // return while the modal window runs. It fires inside the window's own event loop. With form
    // as its context object it is dropped if the form goes first.
    QTimer::singleShot(0, form, [form, check] {
        // The timer may fire before the window is on screen, so this keeps processing events until
        // it is.
        QTRY_VERIFY(form->isVisible());
        check();
        QTest::mouseClick(form->OK_Button, Qt::LeftButton);
    });
}

} // namespace

// Qt Test runs init before and cleanup after each test, and once for each data row, so every run
// has its own data folder and new forms. Slots ending in _data supply the rows for the slot of the
// same name.
class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsVersionTitleNoticeAndConfiguredTexts();
    void missingNoticeShowsErrorNotFound();
    void linksOpenThroughTheDesktop_data();
    void linksOpenThroughTheDesktop();
    void linksAreOnlyTheirText_data();
    void linksAreOnlyTheirText();
    void linkIsBlueUnderThePointerAndNavyAfter();
    void showLicenseOpensTheLicenceWindow();
    void licenceWindowKeepsItsTextWhenTheFileGoes();
    void licenceWindowWithoutFileSaysNotFound();

private:
    QString Notice() const { return Data->filePath(LicenseNoticeFile()); }
    QString LicenseText() const { return Data->filePath(LicenseTextFile()); }
    void ShowAbout();

    // Members are destroyed in reverse order: the about box goes before the licence window it was
    // given, and the folder last.
    std::unique_ptr<QTemporaryDir> Data;
    std::unique_ptr<TLicense_Form> License;
    std::unique_ptr<TAbout_Form> About;
};

void AboutTest::init() {
    Data = std::make_unique<QTemporaryDir>();
    QVERIFY(Data->isValid());
    // The data folder is set before Notice and LicenseText are written and before the forms exist,
    // so that files and forms refer to the same place.
    SetProgramDataFolder(Data->path());
    QVERIFY(WriteFile(Notice(), "Notice line 1\nNotice line 2\n"));
    QVERIFY(WriteFile(LicenseText(), "The licence, first version.\n"));
    License = std::make_unique<TLicense_Form>();
    About = std::make_unique<TAbout_Form>(License.get());
}

void AboutTest::cleanup() {
    // The about box goes first because it was built with a pointer to the licence window. The
    // folder path is reset only when neither form is left.
    About.reset();
    License.reset();
    SetProgramDataFolder(QString());
}

void AboutTest::ShowAbout() {
    About->show();
    QVERIFY(QTest::qWaitForWindowExposed(About.get()));
}

void AboutTest::showsVersionTitleNoticeAndConfiguredTexts() {
    About->RightsNotice = QStringLiteral("Rights notice");
    About->ContactMail = QStringLiteral("help@example.org");
    About->WebAddress = QStringLiteral("https://example.org/decoder");
    ShowAbout();
    QCOMPARE(About->windowTitle(), QStringLiteral("About"));
    QCOMPARE(About->size(), QSize(352, 306));
    QCOMPARE(About->Title->Text(), QStringLiteral("ASN.1 Decoder"));
    QCOMPARE(About->Version_Label->text(),
             QStringLiteral("version : ") + QStringLiteral(ASN1BER_EXPECTED_VERSION));
    // Three dots mean a version of four parts, such as 1.2.3.4.
    QCOMPARE(QString(ASN1BER_EXPECTED_VERSION).count(QLatin1Char('.')), 3);
    QCOMPARE(About->Notice_Memo->toPlainText(), QStringLiteral("Notice line 1\nNotice line 2\n"));
    QCOMPARE(About->Rights_Label->text(), QStringLiteral("Rights notice"));
    QCOMPARE(About->Mail_Label->text(), QStringLiteral("help@example.org"));
    QCOMPARE(About->Web_Label->text(), QStringLiteral("https://example.org/decoder"));

    // The title is painted: navy glyphs with a cream shadow.
    const QImage title = About->Title->grab().toImage();
    // Smoothed glyph edges give mixed colours, so the test asks only for at least one pixel of
    // exactly each colour, wherever it lies.
    bool navy = false, cream = false;
    for (int y = 0; y < title.height(); ++y)
        for (int x = 0; x < title.width(); ++x) {
            const QColor c = title.pixelColor(x, y);
            navy |= c == QColor(0, 0, 128);
            cream |= c == QColor(255, 251, 240);
        }
    QVERIFY(navy);
    QVERIFY(cream);
}

// The box is shown once with the file and once without it. The second show must replace the text
// already loaded, which proves that the notice is read again each time. Unlike the licence window,
// it raises no message.
void AboutTest::missingNoticeShowsErrorNotFound() {
    ShowAbout();
    About->hide();
    QVERIFY(QFile::remove(Notice()));
    TRecordedMessages messages;
    ShowAbout();
    QCOMPARE(About->Notice_Memo->toPlainText(), QStringLiteral("error - not found"));
    QVERIFY(messages.Entries.isEmpty());
}

void AboutTest::linksOpenThroughTheDesktop_data() {
    QTest::addColumn<bool>("mail");
    QTest::addColumn<QString>("expected");
    // The label holds the bare address, and the click must add the mailto: scheme. The web address
    // is passed on unchanged.
    QTest::newRow("e-mail") << true << "mailto:help@example.org";
    QTest::newRow("web") << false << "https://example.org/decoder";
}

void AboutTest::linksOpenThroughTheDesktop() {
    QFETCH(bool, mail);
    QFETCH(QString, expected);
    About->ContactMail = QStringLiteral("help@example.org");
    About->WebAddress = QStringLiteral("https://example.org/decoder");
    ShowAbout();
    TRecordedLinks links;
    QTest::mouseClick(mail ? About->Mail_Label : About->Web_Label, Qt::LeftButton);
    // Comparing the whole list also catches a link that is opened twice.
    QCOMPARE(links.Urls, QList<QUrl>{QUrl(expected)});
    QVERIFY(About->isVisible());
}

// A click in a link's row beside its text opens nothing; the text itself is the link.
void AboutTest::linksAreOnlyTheirText_data() {
    QTest::addColumn<bool>("mail");
    QTest::newRow("e-mail") << true;
    QTest::newRow("web") << false;
}

void AboutTest::linksAreOnlyTheirText() {
    QFETCH(bool, mail);
    ShowAbout();
    TLinkLabel* link = mail ? About->Mail_Label : About->Web_Label;
    // The text is measured in the label's own font. If it is 120 pixels wide, the two clicks land
    // 80 pixels left and right of its centre, which is 20 pixels beyond either end.
    const int textWidth = QFontMetrics(link->font()).horizontalAdvance(link->text());
    const QPoint textCentre = link->mapTo(About.get(), link->rect().center());
    TRecordedLinks links;
    for (int beside : {-(textWidth / 2 + 20), textWidth / 2 + 20}) {
        const QPoint point(textCentre.x() + beside, textCentre.y());
        QVERIFY(About->rect().contains(point));
        // The click goes to the window, and Qt finds the widget under the point. Sent to the label
        // itself, it would arrive there wherever the text ends.
        QTest::mouseClick(About->windowHandle(), Qt::LeftButton, {}, point);
    }
    QVERIFY(links.Urls.isEmpty());
    // The same kind of click on the text must open one link. This shows that the list was empty
    // because of the position and not because clicks were lost.
    QTest::mouseClick(About->windowHandle(), Qt::LeftButton, {}, textCentre);
    QCOMPARE(links.Urls.size(), 1);
}

void AboutTest::linkIsBlueUnderThePointerAndNavyAfter() {
    ShowAbout();
    TLinkLabel* link = About->Web_Label;
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(link->font().underline());
    QVERIFY(link->font().bold());
    QCOMPARE(TextColor(link), QColor(0, 0, 128));
    // Enter and leave events are sent straight to the label, so the result does not depend on
    // where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(link, &enter);
    QCOMPARE(TextColor(link), QColor(0, 0, 255));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    QCOMPARE(TextColor(link), QColor(0, 0, 128));
}

void AboutTest::showLicenseOpensTheLicenceWindow() {
    ShowAbout();
    QString shown;
    // The text is copied while the window is open. Capturing shown by reference works because the
    // click below returns only after the window has been closed.
    OnModal(License.get(), [&] { shown = License->License_Memo->toPlainText(); });
    QTest::mouseClick(About->License_Button, Qt::LeftButton);
    QCOMPARE(shown, QStringLiteral("The licence, first version.\n"));
    QVERIFY(!License->isVisible());
    QVERIFY(About->isVisible());
}

void AboutTest::licenceWindowKeepsItsTextWhenTheFileGoes() {
    QCOMPARE(License->windowTitle(), QStringLiteral("Sorvanta License"));
    QCOMPARE(License->size(), QSize(604, 371));
    TRecordedMessages messages;
    License->show();
    QCOMPARE(License->License_Memo->toPlainText(), QStringLiteral("The licence, first version.\n"));
    License->hide();
    // The file goes between two shows of the same form. The second show keeps the text of the
    // first and reports one error that names the file. As the count is 1, the first show reported
    // nothing.
    QVERIFY(QFile::remove(LicenseText()));
    License->show();
    QCOMPARE(License->License_Memo->toPlainText(), QStringLiteral("The licence, first version.\n"));
    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Caption, QStringLiteral("Error"));
    QVERIFY(messages.Entries[0].Text.contains(QStringLiteral("license-readme.txt")));
}

void AboutTest::licenceWindowWithoutFileSaysNotFound() {
    // The file is gone before the first show, so there is no earlier text to keep. The memo then
    // gets the error text, and the message comes as well.
    QVERIFY(QFile::remove(LicenseText()));
    TRecordedMessages messages;
    License->show();
    QCOMPARE(License->License_Memo->toPlainText(), QStringLiteral("error - not found"));
    QCOMPARE(messages.Entries.size(), 1);
    // OK keeps 8 pixels from the right edge.
    QVERIFY(QTest::qWaitForWindowExposed(License.get()));
    // The edge is x plus width, as QRect::right() would be one pixel less. In a parent 604 pixels
    // wide the sum must be 596.
    const QRect ok = License->OK_Button->geometry();
    QCOMPARE(License->OK_Button->parentWidget()->width() - (ok.x() + ok.width()), 8);
}

QTEST_MAIN(AboutTest)
#include "frm_about_test.moc"
