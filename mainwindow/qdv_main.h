// qdv_main: the main window. It hosts the input frame, opens every decoder
// result in a result window of its own, keeps the list of those windows and
// closes them when the program ends. Its creation and closing drive the
// configuration file, the window placement and the update check.
#pragma once

#include "CompareWithMenu.h"
#include "PduSource.h"
#include "appstate.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QTimer;
class TAbout_Form;
class TAppDownloader;
class TCompareWindow;
class TDecoderResult_Form;
class THelp_Form;
class TMainSetting_Form;
class TMain_Frame;

// The local request that closes a result window: command 177 with the
// window's index, posted to the main window.
constexpr QEvent::Type CloseResultEventType = QEvent::Type(0xA401);
constexpr int32_t CloseResultCommand = 177;

class TCloseResultEvent : public QEvent {
public:
    TCloseResultEvent(int32_t command, int32_t index)
        : QEvent(CloseResultEventType), Command(command), Index(index) {}
    const int32_t Command;
    const int32_t Index;
};

// Posts the request to close the result window at index to the main window.
void PostCloseResultRequest(QObject* mainWindow, int32_t index,
                            int32_t command = CloseResultCommand);

// Asks for a file to open into the memo; an empty answer cancels. A file
// dialog by default; tests put their own answer in.
using TOpenFileNameAsker =
    std::function<QString(QWidget* parent, const QString& caption, const QString& filters)>;
extern TOpenFileNameAsker AskOpenFileName;
// The file types the open dialog offers: all files first, then certificates,
// PEM, DER/BER and hex text.
QString PduFileFilters();

class TQDV_MainForm : public QWidget,
                      public TMainCommands,
                      public TViewerHost,
                      public TCompareHost {
    Q_OBJECT
public:
    // Runs the creation handler: reads the configuration, creates the list of
    // result windows and the update launcher.
    explicit TQDV_MainForm(QWidget* parent = nullptr);
    ~TQDV_MainForm() override;

    // The about box and the settings dialog that the commands show.
    void SetShellWindows(TAbout_Form* about, TMainSetting_Form* settings);
    TAppDownloader* GetUpdater() const { return Updater.get(); }

    // A file whose PDU goes into the memo (OpenPduFile) when the window is first shown.
    void SetStartupFile(const QString& path) { StartupFile = path; }

    // Puts the PDU of a file in any form it is kept in (hex text, BER/DER, PEM, base64)
    // into the memo as hex in lines of 32 digits. A file without one leaves the memo as it
    // was and says why in an "Error" box; a note (PEM blocks skipped) comes as a "Warning".
    // A PDU longer than Decode takes brings the question whether to raise the maximum PDU
    // size (TASN1_Frame::OfferToFitMaxPduLength).
    bool OpenPduFile(const QString& path);
    // Open (Ctrl+O or the input frame's Open button): asks for a file and opens
    // it with OpenPduFile, as a dropped file is opened.
    void OpenFileCommand();

    // TMainCommands
    void OpenResultFile() override;
    void OpenDecodedResult(TDecodedPdu decoded) override;
    void HelpCommand() override;
    void AboutCommand(QWidget* sender) override;
    void ExitCommand() override;
    bool ShowSettingsDialog() override;
    // TViewerHost
    void ResultWindowClosed(int32_t index) override;
    // Decodes hex digits as the Decode button does and shows the result in a
    // new result window, whatever NewResultWnd says (a result window asks for
    // it from its row menu and stays open); the memo is not touched. sourceName
    // says where the digits came from, after the new window's title.
    void DecodeInNewWindow(const QString& hexDigits, const QString& sourceName = QString());

    // TCompareHost: the result windows' "Compare with...".
    std::vector<TCompareCandidate> CompareCandidates(int32_t windowIndex) override;
    void CompareWithWindow(int32_t windowIndex, int32_t otherIndex) override;
    void CompareWithFile(int32_t windowIndex) override;

    // Asks for the file to compare a result window's PDU with; an empty answer cancels. A
    // file dialog by default; tests put their own answer in.
    void SetAskCompareFile(std::function<QString(QWidget* parent)> ask) {
        AskCompareFile = std::move(ask);
    }
    // Opens a compare window of two PDUs (hex digits, shared) over the window `near`.
    TCompareWindow* OpenCompareWindow(TPduHex hexA, const QString& nameA, TPduHex hexB,
                                      const QString& nameB, QWidget* near);
    // The compare windows opened and not yet closed.
    std::vector<TCompareWindow*> CompareWindows() const;
    void CloseAllCompareWindows();

    void CloseAllResultWindows();
    void CloseResultWindow(int32_t index);

    // Every result window opened so far, in opening order; a closed one leaves
    // an empty entry, so indexes never change.
    const std::vector<QPointer<TDecoderResult_Form>>& ResultWindows() const {
        return ResultWindowList;
    }

    // Where the next result window goes: the cascade's origin and the windows placed since.
    struct TCascade {
        int32_t Left;
        int32_t Top;
        int32_t Count;
    };
    TCascade Cascade() const { return {CascadeLeft, CascadeTop, CascadeCount}; }
    // The size of the primary screen that the cascade restarts against; the screen's own
    // by default.
    void SetScreenSize(std::function<QSize()> size) { ScreenSize = std::move(size); }
    // The event loop level at which closed result windows are deleted: that of the
    // program's own loop (1) by default; 0 where nothing runs the loop (tests).
    void SetReleaseLoopLevel(int level) { ReleaseLoopLevel = level; }
    // What gives freed memory back to the system once released windows are deleted.
    void SetReturnMemory(std::function<void()> giveBack) { ReturnMemory = std::move(giveBack); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void customEvent(QEvent* event) override;
    // A dropped file is opened with OpenPduFile; dropped text is pasted as text.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QString StartupFile;
    std::function<QString(QWidget* parent)> AskCompareFile;
    int32_t CascadeLeft = 50;
    int32_t CascadeTop = 50;
    int32_t CascadeCount = 0;
    // The size of the primary screen that the cascade restarts against.
    std::function<QSize()> ScreenSize;

    // The event loop level at which closed result windows are deleted: that
    // of the program's own loop; 0 where nothing runs the loop (tests).
    int ReleaseLoopLevel = 1;
    // Gives freed memory back to the system once released windows are deleted.
    std::function<void()> ReturnMemory;

    // Parts; the frame and the timers carry their field names as object names.
    TMain_Frame* Main_Frame = nullptr;
    QTimer* Update_Timer = nullptr;
    QTimer* Release_Timer = nullptr;
    std::unique_ptr<THelp_Form> Help_Form;

    void FormCreate();
    void FormShow();
    void FormClose();
    void Update_TimerTimer();
    void LoadStartupFile();
    void ReplaceResultWindow(size_t index);
    void OpenResultWindow(TDecodedPdu decoded, const QString& sourceName);
    void ReleaseEntry(size_t index);
    void ReleaseWindow(TDecoderResult_Form* window);
    void Release_TimerTimer();
    void PlaceInCascade(QWidget* window);

    TDecoderResult_Form* OpenResultWindow(int32_t index) const;

    // The file the memo's PDU came from, named in the result windows' titles.
    TPduSource MemoSource;
    std::vector<QPointer<TDecoderResult_Form>> ResultWindowList;
    std::vector<QPointer<TCompareWindow>> CompareWindowList;
    std::vector<QPointer<TDecoderResult_Form>> Released;
    std::unique_ptr<TAppDownloader> Updater;
    TAbout_Form* About_Form = nullptr;
    TMainSetting_Form* Settings_Form = nullptr;
    bool Closed = false;
};
