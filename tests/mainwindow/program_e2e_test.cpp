// End-to-end test of the desktop program: the program body runs with a data
// folder of its own, and the test uses it as a user would: paste a
// certificate, decode it, click into the result window's grid, change a
// setting, close the program and read the configuration file it wrote.
#include <QtTest>

#include "HexGridParts.h"
#include "MainFormParts.h"
#include "ResultWindowParts.h"
#include "appconfig.h"
#include "appfolders.h"
#include "datafiles.h"
#include "decresult.h"
#include "fr_asn1.h"
#include "fr_main.h"
#include "frm_about.h"
#include "mainset.h"
#include "program.h"
#include "qdv_main.h"

#include "DataMemo.h"
#include "ResultModel.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// A file that can't be opened gives an empty array, so callers notice it through their checks on
// the content.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The tests share one running program and have no init() or cleanup(), so they depend on their
// order of declaration. The decoded certificate's window serves the click test, and the length of
// 5000 set in the settings test is looked for again after closing. A later test run on its own
// lacks this groundwork.
class ProgramTest : public QObject {
    Q_OBJECT
public:
    TProgramWindows Windows;
    QString DataRoot;

private slots:
    void startsWithItsOwnDataFolderAndDefaults();
    void pasteAndDecodeShowsTheCertificateTree();
    void clickingAnOctetSelectsItsElement();
    void settingsChangeTheMaxPduLength();
    void closingWritesTheConfiguration();

private:
    TASN1_Frame* Frame() const { return Main_FrameOf(*Windows.Main)->ASN1_Frame; }
    // Gives the first result window, or null while none is open.
    TDecoderResult_Form* Viewer() const {
        const auto& list = Windows.Main->ResultWindows();
        return list.empty() ? nullptr : list.front().data();
    }
    // Viewer() is dereferenced unchecked, so a result window must be open before this is called.
    QString RowText(int row, int column = 0) const {
        const TDecoderResult_Form* viewer = Viewer();
        const TResultModel* model = ModelOf(*viewer);
        return model->data(model->index(row, column)).toString();
    }
};

void ProgramTest::startsWithItsOwnDataFolderAndDefaults() {
    QVERIFY(Windows.Main->isVisible());
    QCOMPARE(Windows.Main->windowTitle(), QStringLiteral("Halvorin ASN.1 Decoder"));
    QVERIFY(ConfigFilePath.startsWith(DataRoot));
    // This holds only before the settings test, which leaves a configuration file behind. Until
    // then the values checked below are the built-in defaults.
    QVERIFY(!QFileInfo::exists(ConfigFilePath));
    QVERIFY(AppSettings.ResultDir == DefaultResultFolder);
    QCOMPARE(AppSettings.MaxPDULength, 2000);
    QVERIFY(!Windows.About->isVisible());
    QVERIFY(!Windows.Settings->isVisible());
}

void ProgramTest::pasteAndDecodeShowsTheCertificateTree() {
    const QString certificate = QString::fromLatin1(ReadAll(QStringLiteral(ASN1BER_CERTIFICATE)));
    QVERIFY(certificate.size() > 900);
    QGuiApplication::clipboard()->setText(certificate);
    QTest::mouseClick(Frame()->pmiPaste, Qt::LeftButton);
    QCOMPARE(Frame()->Data_Memo->Text(), certificate);

    QTest::mouseClick(Frame()->Decode_BitBtn, Qt::LeftButton);
    TDecoderResult_Form* viewer = Viewer();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    // The document is not necessarily loaded when the window appears. QTRY_VERIFY keeps the event
    // loop running until it is, and the rows are read only after that.
    QTRY_VERIFY(viewer->TestState().DocumentLoaded);
    QVERIFY(viewer->windowTitle().startsWith(QStringLiteral("ASN.1 Decoder Result (1) - ")));
    QVERIFY2(RowText(0).contains(QStringLiteral("SEQUENCE")), qPrintable(RowText(0)));
    // Under the certificate: its body, its signature algorithm and its signature.
    const TResultModel* model = ModelOf(*viewer);
    int depthOne = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        depthOne += model->index(row, 0).data(ResultDepthRole).toInt() == 1;
    // Depth 1 means a direct child of the outermost SEQUENCE.
    QCOMPARE(depthOne, 3);
    // The program names object identifiers from OpenSSL's table.
    QStringList descriptions;
    for (int row = 0; row < model->rowCount(); ++row)
        descriptions << RowText(row, ColDescription);
    // The list is searched for whole entries, so the leading space and the one before the closing
    // bracket are part of what is expected.
    QVERIFY(descriptions.contains(QStringLiteral(" (2 5 4 3 ) commonName")));
    QVERIFY(descriptions.contains(QStringLiteral(" (2 5 29 19 ) X509v3 Basic Constraints")));
}

void ProgramTest::clickingAnOctetSelectsItsElement() {
    TDecoderResult_Form* viewer = Viewer();
    QVERIFY(viewer);
    THexGrid_Frame* grid = HexGrid_FrameOf(*viewer);
    const int32_t perRow = grid->Logic().BytesPerRow;
    // Octet 10 is the identifier of the version number: 30 82 01 E2 30 82 01 89 A0 03 [02] 01 02.
    const int32_t offset = 10;
    // Cells count from 1, with the column first. At ten octets a row octet 10 is column 1 of row
    // 2, at sixteen it is column 11 of row 1, so the place is worked out from the grid's current
    // width.
    const QRect cell = GridView(*grid)->CellRect(1 + offset % perRow, 1 + offset / perRow);
    QTest::mouseClick(GridView(*grid)->viewport(), Qt::LeftButton, {}, cell.center());
    // The selection may follow the click with a delay. A row must be focused before its text can
    // be read, and the next check waits again until it is the right row.
    QTRY_VERIFY(viewer->FocusedRow() >= 0);
    QTRY_VERIFY2(RowText(viewer->FocusedRow()).contains(QStringLiteral("INTEGER")),
                 qPrintable(RowText(viewer->FocusedRow())));
    QVERIFY2(RowText(viewer->FocusedRow(), 1).startsWith(QStringLiteral("10")),
             qPrintable(RowText(viewer->FocusedRow(), 1)));
}

void ProgramTest::settingsChangeTheMaxPduLength() {
    TMainSetting_Form* settings = Windows.Settings;
    bool shown = false;
    // The timer is set before the click because the dialog holds up the click until it is closed.
    // The lambda then runs inside that wait, fills in the dialog and presses OK. It holds the
    // local variable by reference, so it has to run before this function returns.
    QTimer::singleShot(0, settings, [&] {
        shown = settings->isVisible();
        settings->MaxPDU_Edit->setFocus();
        // The typed digits replace the selected old value. Without the selection they would be
        // added to it.
        settings->MaxPDU_Edit->selectAll();
        QTest::keyClicks(settings->MaxPDU_Edit, QStringLiteral("5000"));
        QTest::mouseClick(settings->OK_Button, Qt::LeftButton);
    });
    QTest::mouseClick(Frame()->Setting_TB, Qt::LeftButton);
    QVERIFY(shown);
    QCOMPARE(AppSettings.MaxPDULength, 5000);
    QVERIFY(ReadAll(ConfigFilePath).contains("MaxPDULength=5000"));
}

void ProgramTest::closingWritesTheConfiguration() {
    // Closing the program may delete the result window. The QPointer then turns null, where a
    // plain pointer would dangle.
    QPointer<TDecoderResult_Form> viewer = Viewer();
    // The settings test already wrote this file. Once it is removed, whatever is read below must
    // have been written on closing.
    QVERIFY(QFile::remove(ConfigFilePath));
    QTest::mouseClick(Frame()->Exit_TB, Qt::LeftButton);
    QVERIFY(!Windows.Main->isVisible());
    QVERIFY(!viewer || !viewer->isVisible());
    const QByteArray ini = ReadAll(ConfigFilePath);
    for (const char* line :
         {"[Main]", "[DR_General]", "[DR_Input]", "[DR_Filter]", "[DR_Docking]", "[ASN1]",
          "[General]", "MaxPDULength=5000", "NewResultWnd=1", "AutoUpdate=0"})
        QVERIFY2(ini.contains(line), line);
}

int main(int argc, char* argv[]) {
    QTemporaryDir root;
    if (!root.isValid()) return 1;
    // Both variables must be set before the program body starts: Qt reads the platform when the
    // application object is created, and the data folder has to be the temporary one from the
    // beginning.
    qputenv("appdata", root.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SetProgramDataFolder(QStringLiteral(ASN1BER_APP_DATA_DIR));

    ProgramTest test;
    test.DataRoot = root.path();
    // Starts as a failure, so that a program which never calls the function below does not pass.
    int status = 1;
    // The program sees only its own name. The command line's options are meant for Qt Test and go
    // to qExec().
    char* programArgs[] = {argv[0], nullptr};
    int programArgc = 1;
    const int exitCode =
        RunDecoderProgram(programArgc, programArgs, [&](const TProgramWindows& windows) {
            test.Windows = windows;
            status = QTest::qExec(&test, argc, argv);
            // If the closing test failed or was not selected, the main window is still open and is
            // closed here.
            if (windows.Main->isVisible()) windows.Main->close();
            QCoreApplication::exit(0);
        });
    // A failed test decides the result. The program's own exit code counts only when the tests
    // passed.
    return status != 0 ? status : exitCode;
}

#include "program_e2e_test.moc"
