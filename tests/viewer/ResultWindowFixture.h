// A result window opened on a result file that the engine made, with
// recorders for what it sends to its grid, tells its host and shows in
// message boxes, and the clicks a user makes on rows and octets. Shared by the
// window's tests, one program for each behaviour.
#pragma once

#include "ResultWindowParts.h"
#include "decresult.h"

#include "Asn1Ber.h"
#include "ElementPanes.h"
#include "HexGridParts.h"
#include "RecordedHelp.h"
#include "ResultFindBar.h"
#include "ResultModel.h"
#include "ResultPanes.h"
#include "ResultRowMenu.h"
#include "ResultStatusBar.h"
#include "ResultTopBar.h"
#include "ResultTreeView.h"
#include "ViewerTestDocs.h"
#include "appconfig.h"
#include "appstate.h"
#include "desktoplinks.h"
#include "frm_text.h"
#include "helpcontext.h"
#include "messages.h"
#include "usermodules.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

// One message to the grid, by value, so that tests can compare whole lists with the defaulted
// equality. LParam has 64 bits because a highlight may pack two 32-bit numbers into it.
struct TGridMessage {
    uint32_t SubCode;
    uint32_t High;
    int64_t LParam;
    friend bool operator==(const TGridMessage&, const TGridMessage&) = default;
};

// Watches what the window sends to its grid.
class TGridRecorder : public QObject {
public:
    QList<TGridMessage> Messages;

    // The last hgPosition and hgHighlight pair, as start, move, flags, second and total.
    QList<int64_t> LastHighlight() const {
        // Searches from the newest message back, stopping at index 1 so that the one before it
        // exists. The second number and the total come packed two ways: 0x00030005 gives 3 and 5
        // from 16-bit halves, while 3 << 32 | 70000 has a nonzero upper half and gives 3 and
        // 70000.
        for (qsizetype i = Messages.size() - 1; i > 0; --i)
            if (Messages[i].SubCode == hgHighlight && Messages[i - 1].SubCode == hgPosition)
                return {Messages[i - 1].LParam, Messages[i - 1].High, Messages[i].High,
                        Messages[i].LParam >> 32 ? Messages[i].LParam >> 32
                                                 : (Messages[i].LParam >> 16) & 0xFFFF,
                        Messages[i].LParam >> 32 ? Messages[i].LParam & 0xFFFFFFFF
                                                 : Messages[i].LParam & 0xFFFF};
        // An empty list means that no hgPosition was directly followed by an hgHighlight.
        return {};
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The cast is valid only for this event type, so the type is tested first. Other subcodes
        // are dropped, which keeps a position and its highlight adjacent in the list even if
        // another message came between them.
        if (event->type() == static_cast<QEvent::Type>(HexGridMsg)) {
            const auto& message = *static_cast<THexGridEvent*>(event);
            if (message.SubCode() == hgPosition || message.SubCode() == hgHighlight)
                Messages.append({message.SubCode(), message.HighWord(), message.LParam});
        }
        // Returning false lets the grid receive the message as usual; the recorder only listens.
        return false;
    }
};

// Keeps the calls in order, so a test can check how often the host was told and with what.
class TRecordingHost : public TViewerHost {
public:
    void ResultWindowClosed(int32_t index) override { Closed.append(index); }
    void AboutCommand(QWidget* sender) override { AboutSenders.append(sender); }
    QList<int32_t> Closed;
    QList<QWidget*> AboutSenders;
};

// The state of one test: a temporary folder for the result files, the
// recorders, and the window opened last. A test class derives from it and
// calls Init and Cleanup from its init and cleanup slots.
class TResultWindowFixture {
protected:
    void Init();
    void Cleanup();

    QString WriteResult(const QString& hex);
    QString WriteFile(const QByteArray& bytes);
    TDecoderResult_Form& Open(const QString& path, const QString& inputHex,
                              const TAppSettings& settings = TAppSettings());
    int RowNamed(const QString& name) const;
    QString FocusedName() const;
    void ClickOctet(int octet);
    void ClickRow(int row);
    void RowMenuCommand(int row, const QString& command);

    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TRecordedMessages> Messages;
    std::unique_ptr<TRecordingHost> Host;
    // Declared after the host and the folder, so it is destroyed before them even when Cleanup was
    // not called.
    std::unique_ptr<TDecoderResult_Form> Window;
    TGridRecorder Recorder;
    // Runs on across tests, so a file name is not used twice by one fixture.
    int FileCount = 0;
};

// The windows open without names from a schema, as the tests of rows, panes and octets
// expect them; the tests of the names switch the automatic pick on.
inline void TResultWindowFixture::Init() {
    UserModules().SetAutoPick(false);
    Dir = std::make_unique<QTemporaryDir>();
    Messages = std::make_unique<TRecordedMessages>();
    Host = std::make_unique<TRecordingHost>();
    Recorder.Messages.clear();
}

// The window goes first because it holds the host's pointer, and the folder last so that the
// result file is there as long as the window is.
inline void TResultWindowFixture::Cleanup() {
    Window.reset();
    Host.reset();
    Messages.reset();
    Dir.reset();
}

inline QString TResultWindowFixture::WriteFile(const QByteArray& bytes) {
    const QString path = Dir->filePath(QStringLiteral("%1.XML").arg(++FileCount));
    QFile file(path);
    // A short write is as fatal as a failed open: a test on a cut-off document would fail for a
    // misleading reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

inline QString TResultWindowFixture::WriteResult(const QString& hex) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex.toStdString(), document)) qFatal("the engine made no document");
    return WriteFile(QByteArray::fromStdString(document));
}

inline TDecoderResult_Form& TResultWindowFixture::Open(const QString& path, const QString& inputHex,
                                                       const TAppSettings& settings) {
    Window = std::make_unique<TDecoderResult_Form>(Host.get());
    Window->CopySettings(settings);
    Window->SetBusySettleMs(0);
    Window->SetResultPath(path);
    Window->SetResultWindowIndex(2);
    Window->SetInputHex(inputHex.toStdString());
    HexGrid_FrameOf(*Window)->installEventFilter(&Recorder);
    Window->show();
    if (!QTest::qWaitForWindowExposed(Window.get())) qWarning("window not exposed");
    return *Window;
}

inline int TResultWindowFixture::RowNamed(const QString& name) const {
    const TResultModel* model = ModelOf(*Window);
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, ColParameter).data().toString() == name) return row;
    return -1;
}

inline QString TResultWindowFixture::FocusedName() const {
    const int row = Window->FocusedRow();
    return row < 0 ? QString() : ModelOf(*Window)->index(row, ColParameter).data().toString();
}

inline void TResultWindowFixture::ClickOctet(int octet) {
    ::ClickOctet(*HexGrid_FrameOf(*Window), octet);
}

// Opens the row menu over a row as a right click does and picks a command.
inline void TResultWindowFixture::RowMenuCommand(int row, const QString& command) {
    const QModelIndex index = ModelOf(*Window)->index(row, ColParameter);
    VSTOf(*Window)->scrollTo(index);
    const QPoint point = VSTOf(*Window)->visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                            VSTOf(*Window)->viewport()->mapToGlobal(point));
    QApplication::sendEvent(VSTOf(*Window)->viewport(), &event);
    QVERIFY(RowMenuOf(*Window)->isVisible());
    QCOMPARE(Window->FocusedRow(), row);
    QAction* chosen = nullptr;
    for (QAction* action : RowMenuOf(*Window)->actions())
        if (action->text() == command) chosen = action;
    QVERIFY2(chosen, qPrintable(command));
    chosen->trigger();
    RowMenuOf(*Window)->hide();
}

inline void TResultWindowFixture::ClickRow(int row) {
    const QModelIndex index = ModelOf(*Window)->index(row, ColParameter);
    const QRect rect = VSTOf(*Window)->visualRect(index);
    const int depth = index.data(ResultDepthRole).toInt();
    const QPoint point(rect.left() + (depth + 1) * ResultTreeGeometry::Indent + 24,
                       rect.center().y());
    QTest::mouseClick(VSTOf(*Window)->viewport(), Qt::LeftButton, {}, point);
}
