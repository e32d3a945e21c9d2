// Tests of the settings dialog, driven through its controls.
#include <QtTest>

#include "RecordedHelp.h"
#include "appconfig.h"
#include "cl_appdownloader.h"
#include "fr_modules.h"
#include "helpcontext.h"
#include "mainset.h"
#include "messages.h"
#include "usermodules.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

// Drives one settings form per test through its real buttons, boxes and fields, then compares
// AppSettings, the controls and the loaded module set. init puts the global settings and the
// process-wide UserModules back to a known state and replaces the folder and file choosers with
// functions that record their arguments and return prepared answers. A test therefore sets its
// answers and settings first, shows the dialog, clicks, and checks. Module loads end later, in the
// event loop, so tests of them wait for the Changed signal.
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
    void modulesPageFitsAndShowsTheSettings();
    void modulesAreAddedRemovedAndLoadedOnOk();
    void cancelLoadsNoModules();
    void aLoadEndingWhileThePageShowsUpdatesIt();
    void modulesPageHasItsOwnHelp();

private:
    void ShowDialog();
    void ShowModulesPage();
    // Clicks OK and waits for the load it starts; false when none came.
    bool OkAndWaitForLoad();
    QStringList ListedModules() const;
    QString ErrorsShown() const;
    std::unique_ptr<TMainSetting_Form> Form;
    // Filled by both choosers, the one for the folder and the one for module files.
    QStringList ChooserTitles;
    QString ChooserAnswer;
    // What the file chooser returns; set it before clicking Add.
    QStringList FilesAnswer;
    QStringList ChooserFolders;
    // Replaced in init, which also deletes the folder of the test before.
    QScopedPointer<QTemporaryDir> Dir;
};

// Qt Test calls this before each test function and again before each data row, so no row sees what
// an earlier one changed.
void MainSettingTest::init() {
    // Several tests count on the defaults set here: new result window and temp deletion on, auto
    // update off, a PDU size of 2000. A changed default turns their single clicks into the
    // opposite result.
    AppSettings = TAppSettings{};
    AppSettings.ResultDir = QStringLiteral("/data/results/");
    Form = std::make_unique<TMainSetting_Form>();
    ChooserTitles.clear();
    ChooserAnswer.clear();
    // The answer is read when the button is clicked, not now, so a test may set it after the
    // dialog is shown. An empty answer stands for a cancelled choice.
    Form->ChooseFolder = [this](QWidget*, const QString& title) {
        ChooserTitles.append(title);
        return ChooserAnswer;
    };
    FilesAnswer.clear();
    ChooserFolders.clear();
    Form->Modules_Frame->ChooseFiles = [this](QWidget*, const QString& title,
                                              const QString& folder) {
        ChooserTitles.append(title);
        ChooserFolders.append(folder);
        return FilesAnswer;
    };
    Dir.reset(new QTemporaryDir);
    QVERIFY(Dir->isValid());
    const QList<std::pair<QString, QByteArray>> modules{
        {"good.asn", "Mine DEFINITIONS ::= BEGIN\nFoo ::= INTEGER\nEND\n"},
        {"bad.asn", "Broken DEFINITIONS ::= BEGIN\nBar ::= SEQUENCE {\n  a INTEGER\n"
                    "  b BOOLEAN }\nEND\n"}};
    for (const auto& [name, text] : modules) {
        QFile file(Dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // An empty list takes effect at once, so there is no load to wait for here.
    UserModules().Load({});
    UserModules().SetAutoPick(true);
}

// A failed QVERIFY leaves only this helper; the calling test is marked as failed but runs on.
void MainSettingTest::ShowDialog() {
    Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
}

void MainSettingTest::showFillsTheControlsFromTheSettings() {
    AppSettings.NewResultWnd = false;
    AppSettings.DelTemp = true;
    AppSettings.AutoUpdate = true;
    AppSettings.MaxPDULength = 4096;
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
    // The same form is shown a second time, so values read only in its constructor would fail
    // here.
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
        // The dialog cannot grow, so a layout short of room would squeeze a control below the
        // height it asks for.
        QVERIFY2(control->height() >= control->sizeHint().height(),
                 qPrintable(control->metaObject()->className()));
        // Controls may sit inside pages and groups, so their position is translated to dialog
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
    // Measured in the label's own font, as another font would give another width. The name of the
    // last folder has to survive the shortening.
    QVERIFY(QFontMetrics(Form->ResultDir_Label->font()).horizontalAdvance(shown) <= 380);
    QCOMPARE(Form->ResultDir_Label->toolTip(), path);
}

void MainSettingTest::shortenPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width"); // in characters: the test measures one pixel per character
    QTest::addColumn<QString>("shown");
    // The path has exactly 15 characters: a text as wide as the limit still fits.
    QTest::newRow("fits") << "/aaaa/bbbb/cccc" << 15 << "/aaaa/bbbb/cccc";
    // Keeping dddd, eeee and ffff gives 19 characters of the 20 allowed; keeping cccc as well
    // would give 24.
    QTest::newRow("inner names give way from the left")
        << "/aaaa/bbbb/cccc/dddd/eeee/ffff" << 20 << "/.../dddd/eeee/ffff";
    QTest::newRow("trailing separator") << "/aaaa/bbbb/cccc/dddd/" << 12 << "/.../dddd/";
    // The drive stays in front of the dots, and the result fills the 16 characters exactly.
    QTest::newRow("drive and backslashes")
        << "C:\\aaaa\\bbbb\\cccc\\dddd" << 16 << "C:\\...\\cccc\\dddd";
    // The last name is kept whole even though the result, 25 characters, is wider than the 10
    // allowed.
    QTest::newRow("not even the last name fits")
        << "/aaaa/bbbb/cccccccccccccccccccc" << 10 << "/.../cccccccccccccccccccc";
    // With no inner name to drop, the path comes back unchanged and without dots.
    QTest::newRow("one long name") << "/cccccccccccccccccccc" << 10 << "/cccccccccccccccccccc";
}

void MainSettingTest::shortenPath() {
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(QString, shown);
    // Passing the measure as a function keeps these rows independent of the fonts installed.
    QCOMPARE(ShortenPathBy(
                 path, [](const QString& text) { return int(text.size()); }, width),
             shown);
}

// A folder of 16,000 levels: every character is measured a few times at most,
// not once for every folder name dropped.
void MainSettingTest::shortenPathMeasuresEachCharacterAFewTimes() {
    QString path;
    // Gives 164,890 characters. Measuring the remaining path again after each dropped name would
    // add up to over a billion, against the limit of about 1.3 million below.
    for (int i = 0; i < 16000; ++i)
        path += QStringLiteral("/level%1").arg(i);
    qint64 measured = 0;
    const TTextWidth measure = [&measured](const QString& text) {
        // Counts the work by characters rather than by time, so the result does not depend on the
        // machine's speed.
        measured += text.size();
        return int(text.size()) * 7;
    };
    const QString shown = ShortenPathBy(path, measure, 380);
    QVERIFY(shown.startsWith("/.../level"));
    QVERIFY(shown.endsWith("/level15999"));
    QVERIFY(shown.size() * 7 <= 380);
    // The last names are 11 characters each with their separator. Of the 54 characters that fit
    // into 380 at 7 each, "/..." and four names take 48, or 336 pixels; a fifth name would make
    // 59, or 413.
    QVERIFY((shown.size() + 11) * 7 > 380); // no more dropped than needed
    QVERIFY2(measured <= 8 * path.size(),
             qPrintable(QStringLiteral("%1 characters measured for a path of %2")
                            .arg(measured)
                            .arg(path.size())));
}

// A text that cannot be part of a number is replaced as a whole by 1000; the typed character is
// not merely dropped, which would leave 2000.
void MainSettingTest::sizeFieldRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // The field starts with "2000"; typed keys go to its end.
    QTest::newRow("digits") << "5"
                            << "20005";
    QTest::newRow("letter") << "x"
                            << "1000";
    QTest::newRow("blank") << " "
                           << "1000";
    QTest::newRow("minus after digits") << "-"
                                        << "1000";
}

void MainSettingTest::sizeFieldRule() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    ShowDialog();
    Form->MaxPDU_Edit->setFocus();
    // Makes the typed key an addition to 2000, wherever setting the focus left the cursor or
    // selection.
    QTest::keyClick(Form->MaxPDU_Edit, Qt::Key_End);
    QTest::keyClicks(Form->MaxPDU_Edit, typed);
    QCOMPARE(Form->MaxPDU_Edit->text(), expected);
}

void MainSettingTest::okTakesOverEveryControl() {
    ShowDialog();
    // Each click flips a default, so all three settings must differ from their start values after
    // OK.
    QTest::mouseClick(Form->NewResultWnd_CB, Qt::LeftButton);
    QTest::mouseClick(Form->DelTemp_CB, Qt::LeftButton);
    QTest::mouseClick(Form->AutoUpdate_CB, Qt::LeftButton);
    Form->MaxPDU_Edit->selectAll();
    QTest::keyClick(Form->MaxPDU_Edit, Qt::Key_Backspace);
    QCOMPARE(Form->MaxPDU_Edit->text(), QStringLiteral("1000")); // emptied: the rule steps in
    Form->MaxPDU_Edit->selectAll();
    // The minus arrives alone, before the 5. The field rule has to let it stand, or 1000 would
    // take its place and the text could not end as -5.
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

// None of these can be stored as a 32-bit signed number: the second and third rows are one past
// either end of the range, and the last does not fit into 64 bits either.
void MainSettingTest::okWithASizeThatDoesNotConvert_data() {
    QTest::addColumn<QString>("size");
    QTest::newRow("lone minus") << "-";
    QTest::newRow("past 32 bits") << "2147483648";
    QTest::newRow("below 32 bits") << "-2147483649";
    QTest::newRow("many digits") << "99999999999999999999";
}

void MainSettingTest::okWithASizeThatDoesNotConvert() {
    QFETCH(QString, size);
    TRecordedMessages messages;
    // A full copy, to show later that a refused OK changed no setting at all.
    const TAppSettings before = AppSettings;
    ShowDialog();
    QTest::mouseClick(Form->NewResultWnd_CB, Qt::LeftButton);
    QTest::mouseClick(Form->AutoUpdate_CB, Qt::LeftButton);
    Form->MaxPDU_Edit->setText(size);
    // The field rule lets these texts through, so refusing them is left to the OK button.
    QCOMPARE(Form->MaxPDU_Edit->text(), size);
    QTest::mouseClick(Form->OK_Button, Qt::LeftButton);

    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Caption, QStringLiteral("Error"));
    QVERIFY(messages.Entries[0].Text.contains(QStringLiteral("Max. PDU size")));
    QVERIFY(Form->isVisible());
    // Two boxes were changed as well, so the size has to be converted before any control is taken
    // over; otherwise half of the input would be stored.
    QVERIFY(AppSettings == before);
    // What the user entered is still there to correct.
    QCOMPARE(Form->MaxPDU_Edit->text(), size);
    QVERIFY(!Form->NewResultWnd_CB->isChecked());
}

void MainSettingTest::cancelDiscardsControlsButKeepsAChosenFolder() {
    ShowDialog();
    ChooserAnswer = QStringLiteral("/srv/chosen");
    QTest::mouseClick(Form->ResultDir_Button, Qt::LeftButton);
    QTest::mouseClick(Form->DelTemp_CB, Qt::LeftButton);
    Form->MaxPDU_Edit->setText(QStringLiteral("77"));
    QTest::mouseClick(Form->Cancel_Button, Qt::LeftButton);

    QCOMPARE(Form->result(), int(QDialog::Rejected));
    QVERIFY(!Form->isVisible());
    QVERIFY(AppSettings.DelTemp);
    QCOMPARE(AppSettings.MaxPDULength, 2000);
    // The folder goes into the settings when it is chosen, not at OK, so Cancel does not take it
    // back. The separator at the end is added on the way.
    QCOMPARE(AppSettings.ResultDir, QStringLiteral("/srv/chosen/"));

    // The form is the same one, so the discarded values must be overwritten by the settings when
    // it shows again.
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
    // Appending a separator without looking would give "//" here.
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
    // Also proves that one click opens the chooser once.
    QCOMPARE(ChooserTitles, QStringList{QStringLiteral("Select the folder for Decoder Results")});
    QCOMPARE(AppSettings.ResultDir, expected);
    QCOMPARE(Form->ResultDir_Label->text(), expected);
    QCOMPARE(Form->ResultDir_Label->toolTip(), expected);
}

void MainSettingTest::checkForUpdateKeepsTheHintAndTheDialogOpen() {
    // A command that ends at once without doing anything takes the downloader's place. It has to
    // be on the search path, or the test fails here.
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
    // F1 goes to the form itself and must lead to the same context as the button.
    QTest::keyClick(Form.get(), Qt::Key_F1);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(help.Contexts, (QList<int>{1010, 1010}));
    QVERIFY(Form->isVisible());
}

void MainSettingTest::ShowModulesPage() {
    ShowDialog();
    QCOMPARE(Form->Main_PageControl->count(), 2);
    QCOMPARE(Form->Main_PageControl->tabText(1), QStringLiteral("ASN.1 Modules"));
    // Has to come after the show, because every show goes back to the first page.
    Form->Main_PageControl->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
}

bool MainSettingTest::OkAndWaitForLoad() {
    // Created before the click, so a signal sent during it is counted too.
    QSignalSpy changed(&UserModules(), &TUserModules::Changed);
    QTest::mouseClick(Form->OK_Button, Qt::LeftButton);
    // Waits for loading to end, not for the first signal, because a changed auto-pick setting
    // sends Changed as well. If OK started nothing, Loading() is false at once, the spy is empty
    // and the result is false.
    return QTest::qWaitFor([] { return !UserModules().Loading(); }, 10000) && !changed.isEmpty();
}

QStringList MainSettingTest::ListedModules() const {
    QStringList files;
    for (int row = 0; row < Form->Modules_Frame->Modules_List->count(); ++row)
        files << Form->Modules_Frame->Modules_List->item(row)->text();
    return files;
}

QString MainSettingTest::ErrorsShown() const {
    // The temporary folder has another name in each run, so expected texts say DIR instead.
    return Form->Modules_Frame->Errors_Memo->toPlainText().replace(Dir->path(), "DIR");
}

void MainSettingTest::modulesPageFitsAndShowsTheSettings() {
    AppSettings.ModuleFiles = QStringList{"/srv/a.asn", "b.asn1"};
    AppSettings.AutoPick = false;
    ShowModulesPage();
    TModules_Frame* page = Form->Modules_Frame;
    QCOMPARE(Form->height(), 300);
    QCOMPARE(ListedModules(), (QStringList{"/srv/a.asn", "b.asn1"}));
    QVERIFY(!page->AutoPick_CB->isChecked());
    QCOMPARE(page->AutoPick_CB->text(), QStringLiteral("Pick the type automatically"));
    // The file list comes from AppSettings, but this text comes from the modules really loaded,
    // and nothing has loaded these two files.
    QCOMPARE(ErrorsShown(), QStringLiteral("Built-in modules only"));
    // Nothing is selected yet, so there is nothing to remove.
    QVERIFY(!page->Remove_Button->isEnabled());
    const QList<QWidget*> controls{page->Modules_List, page->Add_Button, page->Remove_Button,
                                   page->AutoPick_CB, page->Errors_Memo};
    for (QWidget* control : controls) {
        // The list and the memo can scroll and may be smaller than they would like, so only their
        // minimum height is required here.
        QVERIFY2(control->height() >= control->minimumSizeHint().height(),
                 qPrintable(control->metaObject()->className()));
        const QRect inDialog(control->mapTo(Form.get(), QPoint(0, 0)), control->size());
        QVERIFY(Form->rect().contains(inDialog));
    }
    // The next show opens on "Main" again.
    Form->hide();
    ShowDialog();
    QCOMPARE(Form->Main_PageControl->currentIndex(), 0);
}

void MainSettingTest::modulesAreAddedRemovedAndLoadedOnOk() {
    const QString good = Dir->filePath("good.asn");
    const QString bad = Dir->filePath("bad.asn");
    ShowModulesPage();
    TModules_Frame* page = Form->Modules_Frame;
    FilesAnswer = QStringList{good, bad};
    QTest::mouseClick(page->Add_Button, Qt::LeftButton);
    FilesAnswer = QStringList{bad}; // listed already
    QTest::mouseClick(page->Add_Button, Qt::LeftButton);
    QCOMPARE(ChooserTitles, (QStringList{"Add ASN.1 module files", "Add ASN.1 module files"}));
    // The first choice starts without a folder, the second in the folder of the files added
    // before.
    QCOMPARE(ChooserFolders, (QStringList{"", Dir->path()}));
    // A file already listed is not added a second time, and the order of adding is kept.
    QCOMPARE(ListedModules(), (QStringList{good, bad}));
    QVERIFY(OkAndWaitForLoad());
    QCOMPARE(AppSettings.ModuleFiles, (QStringList{good, bad}));
    QVERIFY(UserModules().Files() ==
            (std::vector<std::string>{good.toStdString(), bad.toStdString()}));
    // Find gives a negative number for an unknown type. The good module is usable although the
    // other file failed.
    QVERIFY(UserModules().Schema()->Find("Mine.Foo") >= 0);

    ShowModulesPage();
    // The page is filled again at this show, now with the errors of the load that OK started.
    QCOMPARE(ErrorsShown(),
             QStringLiteral("DIR/bad.asn:4:3: expected '}' after component list, found 'b'"));
    page->Modules_List->item(1)->setSelected(true);
    QVERIFY(page->Remove_Button->isEnabled());
    QTest::mouseClick(page->Remove_Button, Qt::LeftButton);
    QCOMPARE(ListedModules(), QStringList{good});
    QTest::mouseClick(page->AutoPick_CB, Qt::LeftButton);
    QVERIFY(OkAndWaitForLoad());
    QCOMPARE(AppSettings.ModuleFiles, QStringList{good});
    QVERIFY(!AppSettings.AutoPick);
    QVERIFY(!UserModules().AutoPick());
    QVERIFY(UserModules().Files() == std::vector<std::string>{good.toStdString()});
    ShowModulesPage();
    // Differs from "Built-in modules only", which is shown while no user file is loaded.
    QCOMPARE(ErrorsShown(), QStringLiteral("No errors"));

    // The same list again starts no load.
    QSignalSpy changed(&UserModules(), &TUserModules::Changed);
    QTest::mouseClick(Form->OK_Button, Qt::LeftButton);
    // A signal that must not come can only be shown by giving it time to arrive.
    QTest::qWait(50);
    QCOMPARE(changed.size(), 0);
}

void MainSettingTest::cancelLoadsNoModules() {
    AppSettings.ModuleFiles = QStringList{"/srv/a.asn"};
    ShowModulesPage();
    FilesAnswer = QStringList{Dir->filePath("good.asn")};
    QTest::mouseClick(Form->Modules_Frame->Add_Button, Qt::LeftButton);
    // Row 0 is the file from the settings, as added files go to the end. The list now differs from
    // the settings by one file added and one removed.
    Form->Modules_Frame->Modules_List->item(0)->setSelected(true);
    QTest::mouseClick(Form->Modules_Frame->Remove_Button, Qt::LeftButton);
    QTest::mouseClick(Form->Modules_Frame->AutoPick_CB, Qt::LeftButton);
    QSignalSpy changed(&UserModules(), &TUserModules::Changed);
    QTest::mouseClick(Form->Cancel_Button, Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(changed.size(), 0);
    QVERIFY(!UserModules().Loading());
    QCOMPARE(AppSettings.ModuleFiles, QStringList{"/srv/a.asn"});
    QVERIFY(AppSettings.AutoPick);
    ShowModulesPage();
    QCOMPARE(ListedModules(), QStringList{"/srv/a.asn"});
    QVERIFY(Form->Modules_Frame->AutoPick_CB->isChecked());
}

// The load at start-up may end while the user has the page open.
void MainSettingTest::aLoadEndingWhileThePageShowsUpdatesIt() {
    ShowModulesPage();
    QCOMPARE(ErrorsShown(), QStringLiteral("Built-in modules only"));
    QSignalSpy changed(&UserModules(), &TUserModules::Changed);
    // The file does not exist, so the load ends with an error text that cannot be mistaken for
    // what the page showed before.
    UserModules().Load({Dir->filePath("gone.asn").toStdString()});
    QVERIFY(changed.wait(10000));
    // The page was neither left nor shown again, so the new text can only come from the page
    // following the load.
    QCOMPARE(ErrorsShown(), QStringLiteral("cannot read DIR/gone.asn: No such file or directory"));
}

void MainSettingTest::modulesPageHasItsOwnHelp() {
    TRecordedHelp help;
    ShowModulesPage();
    QTest::mouseClick(Form->Help_Button, Qt::LeftButton);
    QTest::keyClick(Form.get(), Qt::Key_F1);
    // Help follows the page in front at the time of the click: 1011 for the modules page, by
    // button and by F1, then 1010 for the first page.
    Form->Main_PageControl->setCurrentIndex(0);
    QTest::mouseClick(Form->Help_Button, Qt::LeftButton);
    QCOMPARE(help.Contexts, (QList<int>{1011, 1011, 1010}));
}

QTEST_MAIN(MainSettingTest)
#include "mainset_test.moc"
