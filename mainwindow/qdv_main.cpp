#include "qdv_main.h"

#include "CompareWindow.h"
#include "appconfig.h"
#include "appfolders.h"
#include "cl_appdownloader.h"
#include "datafiles.h"
#include "decresult.h"
#include "fileversion.h"
#include "fr_asn1.h"
#include "fr_main.h"
#include "frm_about.h"
#include "frm_help.h"
#include "helpcontext.h"
#include "mainset.h"
#include "messages.h"
#include "monitors.h"
#include "placement.h"
#include "platform.h"
#include "windoworder.h"

#include "Asn1Ber.h"
#include "DataMemo.h"
#include "GenRout.h"
#include "PduFile.h"
#include "ResultFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString PlacementName = QStringLiteral("qdv_main");
constexpr int32_t DefaultLeft = 100;
constexpr int32_t DefaultTop = 100;
constexpr int32_t DefaultWidth = 700;
constexpr int32_t DefaultHeight = 500;
constexpr int32_t CascadeStep = 30;
constexpr int32_t CascadeOrigin = 50;
// The room a result window needs on the screen before the cascade restarts.
constexpr int32_t ViewerRoomWidth = 1000;
constexpr int32_t ViewerRoomHeight = 700;
// A file larger than this is not opened into the memo.
constexpr qint64 MaxStartupFileSize = 64 * 1024 * 1024;

QSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

QString AskCompareFileByDialog(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Compare with File"), QString(),
                                        QStringLiteral("All files (*)"));
}

QString ExecutableFolder() {
    return QFileInfo(RunningExecutablePath()).absolutePath() + QLatin1Char('/');
}

} // namespace

TOpenFileNameAsker AskOpenFileName = [](QWidget* parent, const QString& caption,
                                        const QString& filters) {
    return QFileDialog::getOpenFileName(parent, caption, QString(), filters);
};

QString PduFileFilters() {
    return QStringLiteral("All files (*);;Certificates (*.crt *.cer *.der *.pem);;PEM (*.pem);;"
                          "DER/BER (*.der *.ber);;Hex text (*.hex *.txt)");
}

void PostCloseResultRequest(QObject* mainWindow, int32_t index, int32_t command) {
    QCoreApplication::postEvent(mainWindow, new TCloseResultEvent(command, index));
}

TQDV_MainForm::TQDV_MainForm(QWidget* parent)
    : QWidget(parent), AskCompareFile(AskCompareFileByDialog), ScreenSize(PrimaryScreenSize) {
    FormCreate();
}

// The result windows still held or waiting for deletion go with the main window.
TQDV_MainForm::~TQDV_MainForm() {
    for (const QPointer<TCompareWindow>& window : CompareWindowList)
        delete window.data();
    for (const QPointer<TDecoderResult_Form>& window : ResultWindowList)
        delete window.data();
    ResultWindowList.clear();
    for (const QPointer<TDecoderResult_Form>& window : Released)
        delete window.data();
    Released.clear();
    if (CurrentHelpSeam() == Help_Form.get()) SetHelpSeam(nullptr);
}

void TQDV_MainForm::FormCreate() {
    setWindowTitle(QStringLiteral("Halvorin ASN.1 Decoder"));
    setAcceptDrops(true);
    StartedFlag = true;

    Help_Form = std::make_unique<THelp_Form>(ProgramDataFile(HelpFileName()));
    SetHelpSeam(Help_Form.get());

    ReadConfiguration();

    Main_Frame = new TMain_Frame(this, this);
    Main_Frame->setObjectName(QStringLiteral("Main_Frame"));
    Main_Frame->Panel1->hide();
    connect(Main_Frame->ASN1_Frame, &TASN1_Frame::OpenFileRequested, this,
            &TQDV_MainForm::OpenFileCommand);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Main_Frame);

    ResultWindowList.clear();
    CascadeLeft = CascadeOrigin;
    CascadeTop = CascadeOrigin;
    CascadeCount = 0;

    Updater = std::make_unique<TAppDownloader>(QStringLiteral("ASN.1 Decoder"));
    Updater->SetUpdUrl(UpdateAddress());
    Updater->SetCurrVersion(GetFileVersion());
    Updater->SetAppHwnd(static_cast<qint32>(winId()));
    Updater->SetAppSetup(true);
    Updater->SetAutoStart(true);
    Updater->SetDownloaderPath(ExecutableFolder() + QStringLiteral("vimbo.exe"));
    Updater->SetAppVerHint(false);

    Release_Timer = new QTimer(this);
    Release_Timer->setObjectName(QStringLiteral("Release_Timer"));
    Release_Timer->setSingleShot(true);
    Release_Timer->setInterval(50);
    connect(Release_Timer, &QTimer::timeout, this, &TQDV_MainForm::Release_TimerTimer);
    ReturnMemory = [] { ReturnFreeMemory(); };

    Update_Timer = new QTimer(this);
    Update_Timer->setObjectName(QStringLiteral("Update_Timer"));
    Update_Timer->setSingleShot(true);
    Update_Timer->setInterval(1000);
    connect(Update_Timer, &QTimer::timeout, this, &TQDV_MainForm::Update_TimerTimer);

    // The window's help request.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &TQDV_MainForm::HelpCommand);
}

void TQDV_MainForm::SetShellWindows(TAbout_Form* about, TMainSetting_Form* settings) {
    About_Form = about;
    Settings_Form = settings;
}

void TQDV_MainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TQDV_MainForm::FormShow() {
    if (StartedFlag) {
        TASN1_Frame* frame = Main_Frame->ASN1_Frame;
        frame->hide();
        Main_Frame->Main_Splitter->hide();
        frame->show();
        frame->InitFrame();
        if (!StartupFile.isEmpty()) QTimer::singleShot(0, this, &TQDV_MainForm::LoadStartupFile);
    }
    qint32 top = DefaultTop, left = DefaultLeft, width = DefaultWidth, height = DefaultHeight;
    ReadWindowPlacement(PlacementName, top, left, width, height);
    // The inner area, as stored at closing (see PlaceInCascade).
    setGeometry(left, top, width, height);
    Update_Timer->start();
}

// The file named on the command line goes into the memo once, after the
// frame has been put into its starting state and the window has been placed,
// so that what the file brings (an error, the question whether to raise the
// maximum PDU size, a result window) comes over the main window.
void TQDV_MainForm::LoadStartupFile() {
    const QString path = StartupFile;
    StartupFile.clear();
    if (!path.isEmpty()) OpenPduFile(path);
}

namespace {

// The first local file among the dropped addresses, or nothing.
QString DroppedFile(const QMimeData* data) {
    if (!data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

} // namespace

bool TQDV_MainForm::OpenPduFile(const QString& path) {
    const Asn1Input::PduInput pdu =
        Asn1Input::ReadPduFile(QFile::encodeName(path).toStdString(), MaxStartupFileSize);
    if (!pdu.Ok()) {
        ShowError(QString::fromStdString(pdu.Problem), this);
        return false;
    }
    TASN1_Frame* frame = Main_Frame->ASN1_Frame;
    frame->Data_Memo->SetText(QString::fromLatin1(Asn1Input::MemoText(pdu)));
    MemoSource.Remember(QFileInfo(path).fileName(),
                        GenRout::NormalizeHex(frame->DataText().toStdString(), false));
    if (!pdu.Note.empty()) ShowWarning(QString::fromStdString(pdu.Note), this);
    frame->OfferToFitMaxPduLength(QFileInfo(path).fileName(),
                                  static_cast<qint64>(pdu.Hex.size() / 2));
    return true;
}

void TQDV_MainForm::OpenFileCommand() {
    const QString path = AskOpenFileName(this, QStringLiteral("Open PDU File"), PduFileFilters());
    if (!path.isEmpty()) OpenPduFile(path);
}

void TQDV_MainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty() || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TQDV_MainForm::dropEvent(QDropEvent* event) {
    const QString file = DroppedFile(event->mimeData());
    if (!file.isEmpty())
        OpenPduFile(file);
    else if (event->mimeData()->hasText())
        Main_Frame->ASN1_Frame->Data_Memo->InsertText(event->mimeData()->text());
    else
        return;
    event->acceptProposedAction();
}

void TQDV_MainForm::Update_TimerTimer() {
    Update_Timer->stop();
    if (AppSettings.AutoUpdate && Updater) Updater->CheckForUpdate(MonitorIndexAt(x(), y()));
}

// Without a hand-off the PDU is the memo's; the window finds its stop itself.
void TQDV_MainForm::OpenResultFile() {
    TDecodedPdu decoded;
    decoded.Path = ResultFileName;
    decoded.Hex = GenRout::NormalizeHex(Main_Frame->ASN1_Frame->DataText().toStdString(), false);
    OpenDecodedResult(std::move(decoded));
}

void TQDV_MainForm::OpenDecodedResult(TDecodedPdu decoded) {
    size_t open = ResultWindowList.size();
    for (size_t i = 0; i < ResultWindowList.size(); ++i)
        if (ResultWindowList[i]) {
            open = i;
            break;
        }
    if (!QFileInfo(ResultFileName).isFile()) {
        ShowError(QStringLiteral("Decoder Result could not be loaded !"), this);
        return;
    }
    if (!AppSettings.NewResultWnd && open < ResultWindowList.size()) ReplaceResultWindow(open);
    const QString sourceName = MemoSource.NameFor(decoded.Hex.View());
    OpenResultWindow(std::move(decoded), sourceName);
}

void TQDV_MainForm::DecodeInNewWindow(const QString& hexDigits, const QString& sourceName) {
    QString error;
    std::optional<TDecodedPdu> decoded =
        DecodeToResultFile(hexDigits.toStdString(), TempFolder, TickCount(), &error);
    if (!decoded) {
        ShowError(error, this);
        return;
    }
    ResultFileName = decoded->Path;
    OpenResultWindow(std::move(*decoded), sourceName);
}

// Opens a decoding's result file in a new result window whose grid shows its PDU.
void TQDV_MainForm::OpenResultWindow(TDecodedPdu decoded, const QString& sourceName) {
    TDecoderResult_Form* window = nullptr;
    try {
        window = new TDecoderResult_Form(this, nullptr);
    } catch (...) {
        window = nullptr;
    }
    if (!window) {
        ShowError(QStringLiteral("Result File could not be opened !"), this);
        return;
    }
    ResultWindowList.emplace_back(window);
    window->SetResultPath(ResultFileName);
    window->SetResultWindowIndex(static_cast<int32_t>(ResultWindowList.size() - 1));
    window->SetInputHex(std::move(decoded.Hex));
    window->SetInputStop(decoded.Stop);
    window->SetSourceName(sourceName);
    window->CopySettings(AppSettings);
    connect(window, &TDecoderResult_Form::DecodeContentsAsked, this,
            &TQDV_MainForm::DecodeInNewWindow);
    window->SetCompareHost(this);
    PlaceInCascade(window);
    ++CascadeCount;
    window->show();
}

void TQDV_MainForm::ReplaceResultWindow(size_t index) {
    TDecoderResult_Form* window = ResultWindowList[index];
    if (window->testAttribute(Qt::WA_WState_Created)) window->close();
    QCoreApplication::processEvents();
    ReleaseEntry(index);
    QCoreApplication::processEvents();
}

// Empties an entry and lets go of the window it still holds.
void TQDV_MainForm::ReleaseEntry(size_t index) {
    if (index >= ResultWindowList.size()) return;
    ReleaseWindow(ResultWindowList[index]);
    ResultWindowList[index] = nullptr;
}

// A released result window is deleted later, from the event loop at
// ReleaseLoopLevel: a window may be let go of while its own code still runs
// further down the stack (closed from the events it processes while it loads,
// or while its menu or a message box is open), and an event loop nested inside
// it would delete it under its own feet.
void TQDV_MainForm::ReleaseWindow(TDecoderResult_Form* window) {
    if (!window) return;
    window->hide();
    Released.emplace_back(window);
    Release_Timer->start();
}

void TQDV_MainForm::Release_TimerTimer() {
    if (QThread::currentThread()->loopLevel() > ReleaseLoopLevel) {
        Release_Timer->start();
        return;
    }
    std::vector<QPointer<TDecoderResult_Form>> windows;
    windows.swap(Released);
    for (const QPointer<TDecoderResult_Form>& window : windows)
        delete window.data();
    // A large result leaves much memory free inside the allocator's heaps.
    if (!windows.empty() && ReturnMemory) ReturnMemory();
}

// Window positions, stored or cascaded, are those of the inner area's corner,
// never of the frame's: under X11 the frame's size is known only after the
// window manager has framed the window, so a frame corner handed to a window
// before it shows becomes its inner corner, and a main window whose frame
// corner is stored at closing comes back one title bar higher at every start.
void TQDV_MainForm::PlaceInCascade(QWidget* window) {
    int32_t left = CascadeLeft + CascadeStep * CascadeCount;
    int32_t top = CascadeTop + CascadeStep * CascadeCount;
    const QSize screen = ScreenSize();
    if (left + ViewerRoomWidth > screen.width() || top + ViewerRoomHeight > screen.height()) {
        left = CascadeOrigin;
        top = CascadeOrigin;
        CascadeLeft = CascadeOrigin;
        CascadeTop = CascadeOrigin;
        CascadeCount = 1;
    }
    window->setGeometry(QRect(QPoint(left, top), window->size()));
}

void TQDV_MainForm::ResultWindowClosed(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= ResultWindowList.size()) return;
    TDecoderResult_Form* window = ResultWindowList[static_cast<size_t>(index)];
    ResultWindowList[static_cast<size_t>(index)] = nullptr;
    ReleaseWindow(window);
}

// ---------------------------------------------------------------- comparing

TDecoderResult_Form* TQDV_MainForm::OpenResultWindow(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= ResultWindowList.size()) return nullptr;
    TDecoderResult_Form* window = ResultWindowList[static_cast<size_t>(index)];
    return window && window->isVisible() ? window : nullptr;
}

std::vector<TCompareCandidate> TQDV_MainForm::CompareCandidates(int32_t windowIndex) {
    std::vector<TCompareCandidate> candidates;
    for (size_t i = 0; i < ResultWindowList.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        if (index == windowIndex) continue;
        if (const TDecoderResult_Form* window = OpenResultWindow(index))
            candidates.push_back({index, window->windowTitle()});
    }
    return candidates;
}

void TQDV_MainForm::CompareWithWindow(int32_t windowIndex, int32_t otherIndex) {
    TDecoderResult_Form* window = OpenResultWindow(windowIndex);
    const TDecoderResult_Form* other = OpenResultWindow(otherIndex);
    if (!window || !other || window == other) return;
    OpenCompareWindow(window->InputHex(), window->windowTitle(), other->InputHex(),
                      other->windowTitle(), window);
}

// The file is read as a dropped file is: any form the program reads a PDU from.
void TQDV_MainForm::CompareWithFile(int32_t windowIndex) {
    TDecoderResult_Form* window = OpenResultWindow(windowIndex);
    if (!window || !AskCompareFile) return;
    const QString path = AskCompareFile(window);
    if (path.isEmpty()) return;
    const Asn1Input::PduInput pdu =
        Asn1Input::ReadPduFile(QFile::encodeName(path).toStdString(), MaxStartupFileSize);
    if (!pdu.Ok()) {
        ShowError(QString::fromStdString(pdu.Problem), window);
        return;
    }
    if (!pdu.Note.empty()) ShowWarning(QString::fromStdString(pdu.Note), window);
    OpenCompareWindow(window->InputHex(), window->windowTitle(), pdu.Hex,
                      QFileInfo(path).fileName(), window);
}

TCompareWindow* TQDV_MainForm::OpenCompareWindow(TPduHex hexA, const QString& nameA, TPduHex hexB,
                                                 const QString& nameB, QWidget* near) {
    auto* window = new TCompareWindow(std::move(hexA), nameA, std::move(hexB), nameB);
    window->setAttribute(Qt::WA_DeleteOnClose);
    std::erase_if(CompareWindowList,
                  [](const QPointer<TCompareWindow>& open) { return open.isNull(); });
    CompareWindowList.emplace_back(window);
    if (near) window->move(near->pos() + QPoint(CascadeStep, CascadeStep));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

std::vector<TCompareWindow*> TQDV_MainForm::CompareWindows() const {
    std::vector<TCompareWindow*> windows;
    for (const QPointer<TCompareWindow>& window : CompareWindowList)
        if (window) windows.push_back(window);
    return windows;
}

void TQDV_MainForm::CloseAllCompareWindows() {
    for (TCompareWindow* window : CompareWindows())
        window->close();
    CompareWindowList.clear();
}

// ---------------------------------------------------------------- closing

void TQDV_MainForm::CloseAllResultWindows() {
    for (size_t i = 0; i < ResultWindowList.size(); ++i) {
        TDecoderResult_Form* window = ResultWindowList[i];
        if (!window) continue;
        if (window->testAttribute(Qt::WA_WState_Created)) window->close();
        ReleaseEntry(i);
        QCoreApplication::processEvents();
    }
    ResultWindowList.clear();
}

void TQDV_MainForm::CloseResultWindow(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= ResultWindowList.size()) return;
    const size_t entry = static_cast<size_t>(index);
    if (!ResultWindowList[entry]) return;
    ResultWindowList[entry]->close();
    QCoreApplication::processEvents();
    ReleaseEntry(entry);
    QCoreApplication::processEvents();
}

void TQDV_MainForm::customEvent(QEvent* event) {
    if (event->type() != CloseResultEventType) return QWidget::customEvent(event);
    const auto* request = static_cast<TCloseResultEvent*>(event);
    if (request->Command == CloseResultCommand) CloseResultWindow(request->Index);
}

void TQDV_MainForm::HelpCommand() {
    ShowHelpContext(HelpContextMain, this);
}

void TQDV_MainForm::AboutCommand(QWidget*) {
    if (About_Form) About_Form->exec();
}

void TQDV_MainForm::ExitCommand() {
    close();
}

bool TQDV_MainForm::ShowSettingsDialog() {
    return Settings_Form && Settings_Form->exec() == QDialog::Accepted;
}

void TQDV_MainForm::closeEvent(QCloseEvent* event) {
    if (!Closed) FormClose();
    QWidget::closeEvent(event);
}

void TQDV_MainForm::FormClose() {
    Closed = true;
    const QRect inner = geometry();
    WriteWindowPlacement(PlacementName, inner.top(), inner.left(), inner.width(), inner.height());
    CloseAllCompareWindows();
    CloseAllResultWindows();
    QCoreApplication::processEvents();
    QString problem;
    if (StartedFlag && !WriteConfiguration(&problem)) ShowError(IniWriteErrorText(problem), this);
    Updater.reset();
    // The help window and the text window must not keep the program running.
    if (Help_Form) Help_Form->hide();
    QCoreApplication::quit();
}

// Activating the main window ends the result windows' claim to stay in front.
// Elsewhere than on Windows the window manager alone decides the stacking
// order: Qt hears of a change only after it happened, so the main window never
// raises itself and nothing more can be done.
void TQDV_MainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && StartedFlag && isActiveWindow())
        ViewerActivatedFlag = false;
    QWidget::changeEvent(event);
}

bool TQDV_MainForm::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    TMainWindowState state;
    state.Started = StartedFlag;
    state.ViewerActivated = ViewerActivatedFlag;
    state.ViewerBusy = ViewerBusyFlag;
    state.MainActive = isActiveWindow();
    state.MainVisible = isVisible();
    TWindowOrderDecision decision;
    if (ApplyMainWindowOrderGuard(eventType, message, state, decision) &&
        decision.ClearViewerActivated)
        ViewerActivatedFlag = false;
    return QWidget::nativeEvent(eventType, message, result);
}
