// End-to-end test of the user's ASN.1 modules in the desktop program: the modules named in
// the configuration file are loaded at start-up, and closing the program writes them back.
#include <QtTest>

#include "appconfig.h"
#include "appfolders.h"
#include "datafiles.h"
#include "program.h"
#include "qdv_main.h"
#include "usermodules.h"

namespace {

// A file that cannot be opened reads as empty, so a configuration that was not written fails the
// content checks below instead of stopping the test here.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Comparing the count with the size catches a short write as well as a failed one. The QFile
// closes, and so flushes, when the function returns.
bool WriteAll(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

class ProgramModulesTest : public QObject {
    Q_OBJECT
public:
    TProgramWindows Windows;
    QString Module;  // the good module file
    QString Missing; // a module file that does not exist

private slots:
    void configuredModulesAreLoadedAtStart();
    void closingWritesTheModulesBack();
};

void ProgramModulesTest::configuredModulesAreLoadedAtStart() {
    // The modules may still be loading when the window is up, so the checks wait for Loading() to
    // end, with events running, for up to ten seconds.
    QVERIFY(QTest::qWaitFor([] { return !UserModules().Loading(); }, 10000));
    QVERIFY(UserModules().Files() ==
            (std::vector<std::string>{Module.toStdString(), Missing.toStdString()}));
    QVERIFY(!UserModules().AutoPick());
    QVERIFY(UserModules().Schema()->Find("Mine.Foo") >= 0);
    QCOMPARE(UserModules().Errors().size(), size_t(1));
    QCOMPARE(QString::fromStdString(ModuleErrorText(UserModules().Errors()[0])),
             "cannot read " + Missing + ": No such file or directory");
}

void ProgramModulesTest::closingWritesTheModulesBack() {
    // The file that main() wrote holds the same lines the test looks for. With it removed,
    // whatever is read below was written by closing the window.
    QVERIFY(QFile::remove(ConfigFilePath));
    Windows.Main->close();
    const QByteArray ini = ReadAll(ConfigFilePath);
    for (const QByteArray& line : {QByteArray("[ASN1Modules]"), QByteArray("AutoPick=0"),
                                   "Module1=" + Module.toUtf8(), "Module2=" + Missing.toUtf8()})
        QVERIFY2(ini.contains(line), line.constData());
}

int main(int argc, char* argv[]) {
    QTemporaryDir root;
    if (!root.isValid()) return 1;
    // Both variables have to be set before RunDecoderProgram starts the program, which then finds
    // its configuration under the temporary folder and needs no display.
    qputenv("appdata", root.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SetProgramDataFolder(QStringLiteral(ASN1BER_APP_DATA_DIR));

    ProgramModulesTest test;
    test.Module = root.filePath("mine.asn");
    test.Missing = root.filePath("gone.asn");
    const QString config = root.filePath("Halvorin/Varneth/qelvan.ini");
    if (!QDir().mkpath(QFileInfo(config).absolutePath()) ||
        !WriteAll(test.Module, "Mine DEFINITIONS ::= BEGIN\nFoo ::= INTEGER\nEND\n") ||
        !WriteAll(config, "[ASN1Modules]\nAutoPick=0\nModule1=" + test.Module.toUtf8() +
                              "\nModule2=" + test.Missing.toUtf8() + "\n"))
        return 1;

    int status = 1;
    // The program gets its name alone; the command line of the test goes to qExec.
    char* programArgs[] = {argv[0], nullptr};
    int programArgc = 1;
    const int exitCode =
        RunDecoderProgram(programArgc, programArgs, [&](const TProgramWindows& windows) {
            test.Windows = windows;
            // The slots run in the order of their declaration: the first needs the loaded modules,
            // the second closes the window and ends their use.
            status = QTest::qExec(&test, argc, argv);
            // The window is still open if the closing test was not selected on the command line or
            // failed before its close().
            if (windows.Main->isVisible()) windows.Main->close();
            QCoreApplication::exit(0);
        });
    // A failed test outranks the program's exit code. As status starts at 1, a start that does not
    // reach the callback fails too.
    return status != 0 ? status : exitCode;
}

#include "program_modules_test.moc"
