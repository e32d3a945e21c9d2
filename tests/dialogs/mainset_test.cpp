// Tests of the settings dialog, driven through its controls.
#include <QtTest>

#include "RecordedHelp.h"
#include "appconfig.h"
#include "cl_appdownloader.h"
#include "helpcontext.h"
#include "mainset.h"
#include "messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

// Drives the settings dialog through its own controls and compares the outcome with the global
// AppSettings, which show reads and OK writes. Before each test init resets those settings, builds
// a new dialog and replaces its folder chooser with a function that records the title and returns
// ChooserAnswer. Path shortening is also tested without the dialog, with measuring functions that
// need no font. A test that changes AppSettings directly does so before ShowDialog, because the
// controls are filled when the dialog is shown.
class MainSettingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void showFillsTheControlsFromTheSettings();
    void everyControlFitsTheFixedHeight();
    void longFolderIsShortenedWithTheFullPathAsHint();
    void shortenPath_data();
    void shortenPath();
    void shortenPathMeasuresEachCharacterAFewTimes();
    void sizeFieldRule_data();
    void sizeFieldRule();
    void okTakesOverEveryControl();
    void okWithASizeThatDoesNotConvert_data();
    void okWithASizeThatDoesNotConvert();
    void cancelDiscardsControlsButKeepsAChosenFolder();
    void folderChoice_data();
    void folderChoice();
    void checkForUpdateKeepsTheHintAndTheDialogOpen();
    void helpButtonShowsTheSettingsContext();

private:
    void ShowDialog();
    std::unique_ptr<TMainSetting_Form> Form;
    QStringList ChooserTitles;
    // What the replaced chooser returns. An empty string acts as a cancelled choice.
    QString ChooserAnswer;
};

void MainSettingTest::init() {
    // The settings are global and would otherwise carry over from one test to the next.
    AppSettings = TAppSettings{};
    AppSettings.ResultDir = QStringLiteral("/data/results/");
    Form = std::make_unique<TMainSetting_Form>();
    ChooserTitles.clear();
    ChooserAnswer.clear();
    // The answer is read when the button is clicked and not here, so a test can set it after init.
    Form->ChooseFolder = [this](QWidget*, const QString& title) {
        ChooserTitles.append(title);
        return ChooserAnswer;
    };
}

void MainSettingTest::ShowDialog() {
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
}

void MainSettingTest::showFillsTheControlsFromTheSettings() {
    AppSettings.NewResultWnd = false;
    AppSettings.DelTemp = true;
    AppSettings.AutoUpdate = true;
    AppSettings.MaxPDULength = 4096;
    // No tab is selected beforehand, so the Main tab found below must have been chosen by showing
    // the dialog.
    Form->Main_PageControl->setCurrentIndex(-1);
    ShowDialog();
    QCOMPARE(Form->windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(Form->width(), 443);
    QCOMPARE(Form->height(), 300);
    QCOMPARE(Form->Main_PageControl->tabText(Form->Main_PageControl->currentIndex()),
             QStringLiteral("Main"));
    QVERIFY(!Form->NewResultWnd_CB->isChecked());
    QVERIFY(Form->DelTemp_CB->isChecked());
    QVERIFY(Form->AutoUpdate_CB->isChecked());
    QCOMPARE(Form->MaxPDU_Edit->text(), QStringLiteral("4096"));
    QCOMPARE(Form->ResultDir_Label->text(), QStringLiteral("/data/results/"));
    QCOMPARE(Form->ResultDir_Label->toolTip(), QStringLiteral("/data/results/"));

    // Refilled at the next show.
    Form->hide();
    AppSettings.NewResultWnd = true;
    AppSettings.MaxPDULength = -5;
    ShowDialog();
    QVERIFY(Form->NewResultWnd_CB->isChecked());
    QCOMPARE(Form->MaxPDU_Edit->text(), QStringLiteral("-5"));
}

void MainSettingTest::everyControlFitsTheFixedHeight() {
    ShowDialog();
    const QList<QWidget*> controls{
        Form->ResultDir_Label, Form->ResultDir_Button, Form->NewResultWnd_CB,    Form->DelTemp_CB,
        Form->MaxPDU_Edit,     Form->AutoUpdate_CB,    Form->CheckUpdate_Button, Form->OK_Button};
    for (QWidget* control : controls) {
        // A control lower than its size hint would have its text or frame cut off.
        QVERIFY2(control->height() >= control->sizeHint().height(),
                 qPrintable(control->metaObject()->className()));
        // The controls are nested inside other widgets, so their position is converted to dialog
        // coordinates before it is compared with the dialog's area.
        const QRect inDialog(control->mapTo(Form.get(), QPoint(0, 0)), control->size());
        QVERIFY(Form->rect().contains(inDialog));
    }
}

void MainSettingTest::longFolderIsShortenedWithTheFullPathAsHint() {
    const QString path =
        QStringLiteral("/home/someone/a rather long folder name/another long folder name/"
                       "and one more level of folders/yet another one/DecoderResult/");
    AppSettings.ResultDir = path;
    ShowDialog();
    const QString shown = Form->ResultDir_Label->text();
    QVERIFY(shown != path);
    QVERIFY(shown.contains(QStringLiteral("...")));
    QVERIFY2(shown.endsWith(QStringLiteral("/DecoderResult/")), qPrintable(shown));
    // The label text must fit into 380 pixels in the label's own font, while the hint keeps the
    // complete path.
    QVERIFY(QFontMetrics(Form->ResultDir_Label->font()).horizontalAdvance(shown) <= 380);
    QCOMPARE(Form->ResultDir_Label->toolTip(), path);
}

void MainSettingTest::shortenPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width"); // in characters: the test measures one pixel per character
    QTest::addColumn<QString>("shown");
    // The path has exactly 15 characters, so a width that is just reached still counts as fitting.
    QTest::newRow("fits") << "/aaaa/bbbb/cccc" << 15 << "/aaaa/bbbb/cccc";
    // The path of 30 characters loses three names and comes to 19. Keeping cccc as well would make
    // 24, more than the 20 allowed.
    QTest::newRow("inner names give way from the left")
        << "/aaaa/bbbb/cccc/dddd/eeee/ffff" << 20 << "/.../dddd/eeee/ffff";
    // The separator at the end is kept and counted: the result has 10 characters, and with cccc it
    // would have 15 against a limit of 12.
    QTest::newRow("trailing separator") << "/aaaa/bbbb/cccc/dddd/" << 12 << "/.../dddd/";
    // The drive stays in front of the dots, and the result fills the 16 characters exactly.
    QTest::newRow("drive and backslashes")
        << "C:\\aaaa\\bbbb\\cccc\\dddd" << 16 << "C:\\...\\cccc\\dddd";
    // The last name is never cut. Once all names before it are gone, the result may be wider than
    // the limit.
    QTest::newRow("not even the last name fits")
        << "/aaaa/bbbb/cccccccccccccccccccc" << 10 << "/.../cccccccccccccccccccc";
    // There is no inner name to drop, so no dots appear and the path stays as it is.
    QTest::newRow("one long name") << "/cccccccccccccccccccc" << 10 << "/cccccccccccccccccccc";
}

void MainSettingTest::shortenPath() {
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(QString, shown);
    // The width of a text is its number of characters, which makes the rows independent of fonts.
    QCOMPARE(ShortenPathBy(
                 path, [](const QString& text) { return int(text.size()); }, width),
             shown);
}

// A folder of 16,000 levels: every character is measured a few times at most,
// not once for every folder name dropped.
void MainSettingTest::shortenPathMeasuresEachCharacterAFewTimes() {
    QString path;
    for (int i = 0; i < 16000; ++i)
        path += QStringLiteral("/level%1").arg(i);
    qint64 measured = 0;
    const TTextWidth measure = [&measured](const QString& text) {
        // Each call adds the length of the text it was given, so the sum shows the work done and
        // does not depend on the speed of the machine.
        measured += text.size();
        return int(text.size()) * 7;
    };
    const QString shown = ShortenPathBy(path, measure, 380);
    QVERIFY(shown.startsWith("/.../level"));
    QVERIFY(shown.endsWith("/level15999"));
    QVERIFY(shown.size() * 7 <= 380);
    // One more name, such as /level15995, has 11 characters. At 7 pixels each, four names and the
    // leading dots take 48 characters or 336 pixels, and a fifth would need 413.
    QVERIFY((shown.size() + 11) * 7 > 380); // no more dropped than needed
    // The path has 164,890 characters, so about 1.3 million may be measured. Measuring the rest
    // again after each dropped name would take over a thousand million.
    QVERIFY2(measured <= 8 * path.size(),
             qPrintable(QStringLiteral("%1 characters measured for a path of %2")
                            .arg(measured)
                            .arg(path.size())));
}

void MainSettingTest::sizeFieldRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // The field starts with "2000"; typed keys go to its end.
    QTest::newRow("digits") << "5"
                            << "20005";
    // A character that does not make a number resets the field to 1000. It does not bring back the
    // earlier 2000.
    QTest::newRow("letter") << "x"
                            << "1000";
    QTest::newRow("blank") << " "
                           << "1000";
    // A minus is refused only behind digits. At the start it is accepted, as the test of the OK
    // button shows.
    QTest::newRow("minus after digits") << "-"
                                        << "1000";
}

void MainSettingTest::sizeFieldRule() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    ShowDialog();
    Form->MaxPDU_Edit->setFocus();
    QTest::keyClick(Form->MaxPDU_Edit, Qt::Key_End);
    QTest::keyClicks(Form->MaxPDU_Edit, typed);
    QCOMPARE(Form->MaxPDU_Edit->text(), expected);
}

void MainSettingTest::okTakesOverEveryControl() {
    ShowDialog();
    QTest::mouseClick(Form->NewResultWnd_CB, Qt::LeftButton);
    QTest::mouseClick(Form->DelTemp_CB, Qt::LeftButton);
    QTest::mouseClick(Form->AutoUpdate_CB, Qt::LeftButton);
    Form->MaxPDU_Edit->selectAll();
    QTest::keyClick(Form->MaxPDU_Edit, Qt::Key_Backspace);
    QCOMPARE(Form->MaxPDU_Edit->text(), QStringLiteral("1000")); // emptied: the rule steps in
    Form->MaxPDU_Edit->selectAll();
    // The keys arrive one by one, so the field must accept a lone minus for a moment. If the rule
    // reset it to 1000, the next key would give 10005.
    QTest::keyClicks(Form->MaxPDU_Edit, QStringLiteral("-5"));
    QCOMPARE(Form->MaxPDU_Edit->text(), QStringLiteral("-5"));
    QTest::mouseClick(Form->OK_Button, Qt::LeftButton);

    QCOMPARE(Form->result(), int(QDialog::Accepted));
    QVERIFY(!Form->isVisible());
    QVERIFY(!AppSettings.NewResultWnd);
    QVERIFY(!AppSettings.DelTemp);
    QVERIFY(AppSettings.AutoUpdate);
    QCOMPARE(AppSettings.MaxPDULength, -5);
}

void MainSettingTest::okWithASizeThatDoesNotConvert_data() {
    QTest::addColumn<QString>("size");
    QTest::newRow("lone minus") << "-";
    // This is one more than the largest 32-bit signed number, and the next row is one less than
    // the smallest.
    QTest::newRow("past 32 bits") << "2147483648";
    QTest::newRow("below 32 bits") << "-2147483649";
    QTest::newRow("many digits") << "99999999999999999999";
}

void MainSettingTest::okWithASizeThatDoesNotConvert() {
    QFETCH(QString, size);
    TRecordedMessages messages;
    // The copy is compared with the settings after OK, to show that a bad size stops the other
    // controls from being taken over as well.
    const TAppSettings before = AppSettings;
    ShowDialog();
    QTest::mouseClick(Form->NewResultWnd_CB, Qt::LeftButton);
    QTest::mouseClick(Form->AutoUpdate_CB, Qt::LeftButton);
    // The value is set in one step, and the check below confirms that the field's rule leaves it
    // alone. The error must therefore come from OK.
    Form->MaxPDU_Edit->setText(size);
    QCOMPARE(Form->MaxPDU_Edit->text(), size);
    QTest::mouseClick(Form->OK_Button, Qt::LeftButton);

    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Caption, QStringLiteral("Error"));
    QVERIFY(messages.Entries[0].Text.contains(QStringLiteral("Max. PDU size")));
    QVERIFY(Form->isVisible());
    QVERIFY(AppSettings == before);
    // What the user entered is still there to correct.
    QCOMPARE(Form->MaxPDU_Edit->text(), size);
    QVERIFY(!Form->NewResultWnd_CB->isChecked());
}

void MainSettingTest::cancelDiscardsControlsButKeepsAChosenFolder() {
    ShowDialog();
    ChooserAnswer = QStringLiteral("/srv/chosen");
    // The chosen folder goes into AppSettings at once, with a separator added, so Cancel does not
    // undo it. The check box and the size are written only by OK.
    QTest::mouseClick(Form->ResultDir_Button, Qt::LeftButton);
    QTest::mouseClick(Form->DelTemp_CB, Qt::LeftButton);
    Form->MaxPDU_Edit->setText(QStringLiteral("77"));
    QTest::mouseClick(Form->Cancel_Button, Qt::LeftButton);

    QCOMPARE(Form->result(), int(QDialog::Rejected));
    QVERIFY(!Form->isVisible());
    QVERIFY(AppSettings.DelTemp);
    QCOMPARE(AppSettings.MaxPDULength, 2000);
    QCOMPARE(AppSettings.ResultDir, QStringLiteral("/srv/chosen/"));

    // Showing the dialog again fills the controls from the settings, which drops the cancelled
    // entries.
    ShowDialog();
    QVERIFY(Form->DelTemp_CB->isChecked());
    QCOMPARE(Form->MaxPDU_Edit->text(), QStringLiteral("2000"));
    QCOMPARE(Form->ResultDir_Label->text(), QStringLiteral("/srv/chosen/"));
}

void MainSettingTest::folderChoice_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder") << "/srv/out"
                            << "/srv/out/";
    // The root already ends with a separator, and a second one must not be added.
    QTest::newRow("root keeps one separator") << "/"
                                              << "/";
    QTest::newRow("already ends with separator") << "/srv/out/"
                                                 << "/srv/out/";
    QTest::newRow("cancelled keeps the folder") << ""
                                                << "/data/results/";
}

void MainSettingTest::folderChoice() {
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    ShowDialog();
    ChooserAnswer = answer;
    QTest::mouseClick(Form->ResultDir_Button, Qt::LeftButton);
    QCOMPARE(ChooserTitles, QStringList{QStringLiteral("Select the folder for Decoder Results")});
    QCOMPARE(AppSettings.ResultDir, expected);
    QCOMPARE(Form->ResultDir_Label->text(), expected);
    QCOMPARE(Form->ResultDir_Label->toolTip(), expected);
}

void MainSettingTest::checkForUpdateKeepsTheHintAndTheDialogOpen() {
    // The system command true does nothing and reports success, so it can serve as the downloader
    // program without any effect.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("true"));
    QVERIFY(!program.isEmpty());
    TAppDownloader updater(QStringLiteral("ASN.1 Decoder"));
    updater.SetDownloaderPath(program);
    Form->SetUpdater(&updater);
    ShowDialog();
    QTest::mouseClick(Form->CheckUpdate_Button, Qt::LeftButton);
    QVERIFY(updater.GetAppVerHint());
    QVERIFY(!updater.GetConfigPath().isEmpty());
    QCOMPARE(updater.GetAppMonIdx(), 1);
    QVERIFY(Form->isVisible());
    // A later check in the same run still carries the hint.
    updater.CheckForUpdate(1);
    QVERIFY(updater.GetAppVerHint());
}

void MainSettingTest::helpButtonShowsTheSettingsContext() {
    TRecordedHelp help;
    ShowDialog();
    QTest::mouseClick(Form->Help_Button, Qt::LeftButton);
    QTest::keyClick(Form.get(), Qt::Key_F1);
    // The Help button and the F1 key each ask for the same context, hence two equal entries in
    // order.
    QCOMPARE(help.Contexts, (QList<int>{1010, 1010}));
    QVERIFY(Form->isVisible());
}

QTEST_MAIN(MainSettingTest)
#include "mainset_test.moc"
