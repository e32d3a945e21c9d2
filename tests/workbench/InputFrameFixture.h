// The input frame inside a main frame, with a recording stand-in for the main
// window and a temporary folder for the result files. Shared by the frame's
// tests, one program for each behaviour.
#pragma once

#include "DataMemo.h"
#include "HexGridParts.h"
#include "ValuePage.h"
#include "fr_asn1.h"
#include "fr_main.h"

#include "Asn1Ber.h"
#include "appconfig.h"
#include "appfolders.h"
#include "appstate.h"
#include "messages.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

// Records what the frame asks of the main window.
class TRecordingCommands : public TMainCommands {
public:
    void OpenResultFile() override {
        Calls << QStringLiteral("OpenResultFile");
        OpenedFiles << ResultFileName;
        const QCursor* cursor = QApplication::overrideCursor();
        BusyWhileOpening = cursor && cursor->shape() == Qt::WaitCursor;
    }
    void HelpCommand() override { Calls << QStringLiteral("Help"); }
    void AboutCommand(QWidget* sender) override {
        Calls << QStringLiteral("About");
        AboutSender = sender;
    }
    void ExitCommand() override { Calls << QStringLiteral("Exit"); }
    bool ShowSettingsDialog() override {
        Calls << QStringLiteral("Settings");
        return SettingsAnswer;
    }

    QStringList Calls;
    QStringList OpenedFiles;
    QWidget* AboutSender = nullptr;
    bool SettingsAnswer = true;
    bool BusyWhileOpening = false;
};

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PDU of n INTEGER elements inside one SEQUENCE, as hex text.
inline QString SequenceOfIntegers(int n) {
    QString body;
    for (int i = 0; i < n; ++i)
        body += QStringLiteral("020101");
    const int length = 3 * n;
    QString header = QStringLiteral("30");
    if (length < 128)
        header += QStringLiteral("%1").arg(length, 2, 16, QLatin1Char('0'));
    else
        header += QStringLiteral("82%1").arg(length, 4, 16, QLatin1Char('0'));
    return header + body;
}

// The state of one test: the folders and settings pointed into a temporary
// folder, the recorders, and the main frame shown with the input frame
// initialised. A test class derives from it and calls Init and Cleanup from
// its init and cleanup slots.
class TInputFrameFixture {
protected:
    void Init();
    void Cleanup();

    void TypeInto(TDataMemo* memo, const QString& text);
    void ChooseValuePage();
    QStringList ResultFiles() const;

    std::unique_ptr<QTemporaryDir> Temp;
    std::unique_ptr<TRecordedMessages> Messages;
    std::unique_ptr<TRecordingCommands> Commands;
    std::unique_ptr<TMain_Frame> Main;
    TASN1_Frame* Frame = nullptr;
};

inline void TInputFrameFixture::Init() {
    Temp = std::make_unique<QTemporaryDir>();
    QVERIFY(Temp->isValid());
    AppDataFolder = Temp->path() + QLatin1Char('/');
    TempFolder = Temp->path() + QLatin1Char('/');
    ConfigFilePath = Temp->path() + QStringLiteral("/qelvan.ini");
    AppSettings = TAppSettings();
    ResultFileName.clear();
    Messages = std::make_unique<TRecordedMessages>();
    Commands = std::make_unique<TRecordingCommands>();
    Main = std::make_unique<TMain_Frame>(Commands.get());
    Frame = Main->ASN1_Frame;
    Main->resize(700, 500);
    Main->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
    Frame->InitFrame();
}

inline void TInputFrameFixture::Cleanup() {
    Main.reset();
    Commands.reset();
    Messages.reset();
    Temp.reset();
}

inline void TInputFrameFixture::TypeInto(TDataMemo* memo, const QString& text) {
    memo->setFocus();
    QTest::keyClicks(memo, text);
}

inline void TInputFrameFixture::ChooseValuePage() {
    QTabBar* tabs = Frame->ASN1_PageControl->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(Frame->ASN1_PageControl->currentIndex(), 1);
}

inline QStringList TInputFrameFixture::ResultFiles() const {
    return QDir(Temp->path()).entryList({QStringLiteral("*.XML")}, QDir::Files, QDir::Name);
}
