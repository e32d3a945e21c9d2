// The result window: its parts built and wired, its life cycle, the loading of a result
// and the top bar's commands; the selection is in decresult_select.cpp.
#include "decresult.h"

#include "Asn1Ber.h"
#include "CompareWithMenu.h"
#include "ElementPanes.h"
#include "ResultFindBar.h"
#include "ResultModel.h"
#include "ResultPanes.h"
#include "ResultRowMenu.h"
#include "ResultStatusBar.h"
#include "ResultTopBar.h"
#include "ResultTreeView.h"
#include "appconfig.h"
#include "appstate.h"
#include "desktoplinks.h"
#include "fr_HexGrid.h"
#include "frm_text.h"
#include "helpcontext.h"
#include "messages.h"
#include "windowguard.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor WindowBackground(241, 240, 240);

// Both of the window's splitters are made here and differ only in orientation and handle colour.
// Children cannot be collapsed, so dragging a handle stops at a part's minimum size instead of
// hiding the part.
QSplitter* Splitter(Qt::Orientation orientation, QWidget* parent, const QColor& colour) {
    auto* splitter = new QSplitter(orientation, parent);
    splitter->setHandleWidth(5);
    splitter->setChildrenCollapsible(false);
    // QColor::name() gives the colour as #rrggbb, the form a style sheet takes: QColor(0, 0, 128)
    // becomes #000080.
    splitter->setStyleSheet(
        QStringLiteral("QSplitter::handle { background-color: %1; }").arg(colour.name()));
    return splitter;
}

} // namespace

// Qt::Window makes this a window of its own even when it has a parent; the parent still owns it
// and deletes it.
TDecoderResult_Form::TDecoderResult_Form(TViewerHost* host, QWidget* parent)
    : QWidget(parent, Qt::Window), Host(host) {
    FormCreate();
}

// Members are destroyed before QWidget's destructor deletes the children, so the model, a child of
// this window, outlives the rows and must drop them here. After FormClose this is a harmless
// repeat.
TDecoderResult_Form::~TDecoderResult_Form() {
    // The view lets go of the model before the rows it shows are freed.
    if (Model) Model->SetTree(nullptr);
}

// ---------------------------------------------------------------- creation and layout

void TDecoderResult_Form::FormCreate() {
    Busy = false;
    setMinimumSize(600, 350);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, WindowBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    // The parts come first: the wiring, the naming and the settings below all dereference them.
    BuildParts();
    ConnectParts();
    BuildTypePicker();

    ResultClose_Timer = new QTimer(this);
    ResultClose_Timer->setInterval(100);
    ResultClose_Timer->setSingleShot(false);
    connect(ResultClose_Timer, &QTimer::timeout, this,
            &TDecoderResult_Form::ResultClose_TimerTimer);
    // Runs after the timer is created because the name table dereferences each part,
    // ResultClose_Timer included.
    NameParts();
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TDecoderResult_Form::FormHelp);
    BuildTextCommands();

    ResultPath.clear();
    InputHex_.clear();
    SetDocumentLoaded(false);
    Top_Panel->SetTreeCommandsEnabled(false);
    CopySettings(AppSettings);
    VST->ApplyColumnVisibility();
    Result_StatusBarDrawPanel();
}

// The window keeps its own copies, so a later change of the settings reaches it only when this
// runs again. LoadResult uses the tree options and ConfigureGrid uses HexMode and ShowAscii; the
// column settings show once ApplyColumnVisibility has run.
void TDecoderResult_Form::CopySettings(const TAppSettings& settings) {
    TreeOptions.IniTree = settings.IniTree;
    TreeOptions.IniThreshold = settings.IniThreshold;
    TreeOptions.Root = settings.Root;
    ShowImages = settings.Images;
    HexMode = settings.HexMode;
    ShowAscii = settings.ShowAscii;
    VST->SetColumnSettings(settings.Pos, settings.Len, settings.Description);
    Model->SetShowImages(ShowImages);
}

// The order of the addWidget calls is the order on screen from top to bottom. BuildTree and
// BuildLowerArea must run before the splitter is filled, since they create VST and Info_Panel.
void TDecoderResult_Form::BuildParts() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Top_Panel = new TResultTopBar(this);
    layout->addWidget(Top_Panel);
    BuildStopLine();
    layout->addWidget(Stop_Line);
    FindBar = new TResultFindBar(this);
    FindBar->InstallShortcuts(this);
    layout->addWidget(FindBar);
    Splitter1 = Splitter(Qt::Vertical, this, QColor(0, 0, 128));
    BuildTree();
    BuildLowerArea();
    Splitter1->addWidget(VST);
    Splitter1->addWidget(Info_Panel);
    // Index 1 is Info_Panel: when the window grows, the lower area takes the extra height and the
    // tree keeps its own.
    Splitter1->setStretchFactor(1, 1);
    layout->addWidget(Splitter1, 1);
    Result_StatusBar = new TResultStatusBar(this);
    layout->addWidget(Result_StatusBar);
}

// The parts carry the names of their fields, by which the window's tests find them.
void TDecoderResult_Form::NameParts() {
    const std::pair<QObject*, const char*> parts[] = {
        {Top_Panel, "Top_Panel"},
        {Stop_Line, "Stop_Line"},
        {FindBar, "FindBar"},
        {Splitter1, "Splitter1"},
        {VST, "VST"},
        {Model, "Model"},
        {RowMenu, "RowMenu"},
        {CompareMenu, "CompareMenu"},
        {Info_Panel, "Info_Panel"},
        {Splitter2, "Splitter2"},
        {Hex_Panel, "Hex_Panel"},
        {HexGrid_Frame, "HexGrid_Frame"},
        {Text_Panel, "Text_Panel"},
        {Result_StatusBar, "Result_StatusBar"},
        {ResultClose_Timer, "ResultClose_Timer"},
    };
    for (const auto& [part, name] : parts)
        part->setObjectName(QLatin1String(name));
}

void TDecoderResult_Form::BuildTree() {
    VST = new TResultTreeView(this);
    Model = new TResultModel(this);
    VST->SetResultModel(Model);
    RowMenu = new TResultRowMenu(this);
    CompareMenu = new TCompareWithMenu(this);
    // CompareHost is read when the menu asks for candidates, not when the menu is built, so a host
    // set after construction counts. Without a host the list is empty.
    CompareMenu->SetCandidates([this] {
        return CompareHost ? CompareHost->CompareCandidates(ResultWindowIndex)
                           : std::vector<TCompareCandidate>();
    });
    RowMenu->addSeparator();
    RowMenu->addMenu(CompareMenu);
    // With this policy the view emits customContextMenuRequested on a right click, which
    // ConnectParts leads to ShowRowMenuAt.
    VST->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TDecoderResult_Form::BuildLowerArea() {
    Info_Panel = new QWidget(this);
    Info_Panel->setMinimumHeight(50);
    auto* layout = new QHBoxLayout(Info_Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = Splitter(Qt::Horizontal, Info_Panel, QColor(0, 0, 64));
    layout->addWidget(Splitter2);

    Hex_Panel = new QWidget(Splitter2);
    auto* hexLayout = new QVBoxLayout(Hex_Panel);
    hexLayout->setContentsMargins(0, 0, 0, 0);
    HexGrid_Frame = new THexGrid_Frame(Hex_Panel);
    connect(HexGrid_Frame, &THexGrid_Frame::OctetChosen, this,
            &TDecoderResult_Form::GridOctetChosen);
    connect(HexGrid_Frame, &THexGrid_Frame::SegmentsAsked, this,
            &TDecoderResult_Form::AnswerGridSegments);
    hexLayout->addWidget(HexGrid_Frame);
    Text_Panel = new TElementPanes(Splitter2);

    Splitter2->addWidget(Hex_Panel);
    Splitter2->addWidget(Text_Panel);
    Splitter2->setStretchFactor(1, 1);
    // 505 + 290 and the 5 pixel handle make 800, the width FormShow gives the window. Beyond that
    // the stretch factor gives extra width to Text_Panel.
    Splitter2->setSizes({505, 290});
}

// The parts know nothing of each other; the window answers what they ask.
void TDecoderResult_Form::ConnectParts() {
    connect(Top_Panel, &TResultTopBar::ExpandAllAsked, this, &TDecoderResult_Form::Expand_TBClick);
    connect(Top_Panel, &TResultTopBar::CollapseAllAsked, this,
            &TDecoderResult_Form::Collapse_TBClick);
    connect(Top_Panel, &TResultTopBar::TextViewAsked, this, &TDecoderResult_Form::XML_TBClick);
    connect(Top_Panel, &TResultTopBar::WebViewAsked, this, &TDecoderResult_Form::Web_TBClick);
    connect(Top_Panel, &TResultTopBar::HelpAsked, this, &TDecoderResult_Form::Help_TBClick);
    connect(Top_Panel, &TResultTopBar::AboutAsked, this, &TDecoderResult_Form::About_TBClick);
    // Exit takes the same way as the window's close button, through closeEvent, so FormClose does
    // its work in both cases.
    connect(Top_Panel, &TResultTopBar::ExitAsked, this, &QWidget::close);
    // The same menu object is also a submenu of RowMenu, so its candidates and enabled state are
    // shared by both places.
    Top_Panel->SetCompareMenu(CompareMenu);
    connect(CompareMenu, &TCompareWithMenu::WindowChosen, this, [this](int32_t other) {
        if (CompareHost) CompareHost->CompareWithWindow(ResultWindowIndex, other);
    });
    connect(CompareMenu, &TCompareWithMenu::FileChosen, this, [this] {
        if (CompareHost) CompareHost->CompareWithFile(ResultWindowIndex);
    });
    connect(FindBar, &TResultFindBar::ElementChosen, this, &TDecoderResult_Form::SelectElement);
    // Clicks and key moves end in the same slot, so a selection is handled alike however it was
    // made.
    connect(VST, &TResultTreeView::TreeClicked, this, &TDecoderResult_Form::VSTClick);
    connect(VST, &TResultTreeView::CurrentRowMoved, this, &TDecoderResult_Form::VSTClick);
    connect(VST, &QWidget::customContextMenuRequested, this, &TDecoderResult_Form::ShowRowMenuAt);
    connect(VST, &TResultTreeView::DecodeEncapsulatedChanged, this,
            &TDecoderResult_Form::SetDecodeEncapsulated);
    connect(RowMenu, &TResultRowMenu::DecodeContentsAsked, this,
            &TDecoderResult_Form::AskToDecodeContents);
    connect(Model, &TResultModel::BuildFailed, this,
            [this] { ShowError(QStringLiteral("Decoder Result could not be loaded !"), this); });
}

// Gives the tree 350 pixels and the lower area the rest, at least 50. A splitter 560 high gives
// 560 - 350 - 5 = 205; one 380 high would leave 25, so 50 is asked for. Before the splitter has a
// height, the window's height stands in.
void TDecoderResult_Form::ArrangeLayout() {
    const int total = Splitter1->height() > 0 ? Splitter1->height() : height();
    Splitter1->setSizes({350, std::max(50, total - 350 - Splitter1->handleWidth())});
}

// ---------------------------------------------------------------- life cycle

void TDecoderResult_Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing loads the result; hiding and showing the window again leaves it as it
    // is. Shown is set before FormShow because loading processes events, which could bring another
    // show event.
    if (Shown) return;
    Shown = true;
    FirstShowing = true;
    FormShow();
    FirstShowing = false;
}

// The base call delivers showEvent, so the first load runs inside it and EndBusy can only note
// that settling is due. It is made up for here, once the window is visible. The flag is cleared
// first because Settle runs an event loop that may lead back here.
void TDecoderResult_Form::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (!visible || !SettlePending) return;
    SettlePending = false;
    Settle();
}

void TDecoderResult_Form::FormShow() {
    Text_Panel->Clear();
    resize(800, 600);
    VST->MoveNoColumnFirst();
    LoadResult();
    // This runs inside showEvent, so a failed load does not close the window directly but leaves
    // it to the timer, 100 ms later in the event loop.
    if (!LoadSucceeded) ResultClose_Timer->start();
    ArrangeLayout();
}

void TDecoderResult_Form::closeEvent(QCloseEvent* event) {
    // Closed lets the teardown run once, even if a second close event arrives while FormClose is
    // processing events.
    if (!Closed) FormClose();
    event->accept();
}

void TDecoderResult_Form::FormClose() {
    // Order matters here. Closed is set before events are processed, the model drops the tree
    // before ResultTree is cleared, and the row menu and text panes are emptied before that too,
    // so none of them is left showing freed elements.
    Closed = true;
    BeginBusy();
    VST->hide();
    Model->SetTree(nullptr);
    QCoreApplication::processEvents();
    ResultClose_Timer->stop();
    RowMenu->SetTargetRecord(TElementRecord(), nullptr, TValueMode::Hex);
    Text_Panel->Clear();
    ResultTree.Clear();
    SetDocumentLoaded(false);
    VST->ClearColumnMenu();
    if (Host) Host->ResultWindowClosed(ResultWindowIndex);
    EndBusy();
}

void TDecoderResult_Form::ResultClose_TimerTimer() {
    // The timer repeats, and closing processes events, so without this stop another tick could
    // call close() again in the middle of the teardown.
    ResultClose_Timer->stop();
    close();
}

void TDecoderResult_Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange comes both when the window gains and when it loses activation;
    // isActiveWindow() keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TDecoderResult_Form::FormActivate() {
    ViewerActivatedFlag = true;
}

void TDecoderResult_Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TDecoderResult_Form::FormResize() {
    VST->viewport()->update();
}

void TDecoderResult_Form::FormHelp() {
    ShowHelpContext(HelpContextViewer, this);
}

// While busy the window takes no input; the platform guard keeps it in place
// where the platform allows a window to refuse a move.
void TDecoderResult_Form::BeginBusy() {
    // These are plain flags, not counters: an inner EndBusy would end an outer busy stretch, so
    // the pairs must not be nested.
    Busy = true;
    ViewerBusyFlag = true;
    setEnabled(false);
}

// Input that arrived while the window was disabled is used up in the events
// processed at the end, so it does not reach the window afterwards.
void TDecoderResult_Form::EndBusy() {
    ViewerBusyFlag = false;
    Busy = false;
    setEnabled(true);
    // With no settling time, or during the first showing, pending events are processed once. In
    // the second case setVisible does the settling later.
    if (BusySettleMs <= 0 || FirstShowing) {
        QCoreApplication::processEvents();
        // While the window is being shown it is not on the screen yet.
        SettlePending = FirstShowing && BusySettleMs > 0;
        return;
    }
    Settle();
}

// Waits BusySettleMs milliseconds in a local event loop. Events are handled meanwhile, so other
// slots of this window can run before the caller's next statement.
void TDecoderResult_Form::Settle() {
    QEventLoop loop;
    QTimer::singleShot(BusySettleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

bool TDecoderResult_Form::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // Either flag is enough to hold the window. The message goes on to QWidget in any case.
    HoldWindowPosition(eventType, message, Busy || ViewerBusyFlag);
    return QWidget::nativeEvent(eventType, message, result);
}

// ---------------------------------------------------------------- loading

// The find bar searches the document only while it is loaded.
void TDecoderResult_Form::SetDocumentLoaded(bool loaded) {
    DocumentLoaded = loaded;
    Top_Panel->SetDocumentLoaded(loaded);
    // Comparing needs both a loaded document and a host to carry it out. The menu is switched
    // through its menuAction, which is its entry in the row menu.
    const bool comparable = loaded && CompareHost;
    Top_Panel->SetCompareEnabled(comparable);
    CompareMenu->menuAction()->setEnabled(comparable);
    FindBar->SetDocument(loaded ? &ResultTree.ResultDoc() : nullptr, ResultTree.PduHex());
}

void TDecoderResult_Form::ConfigureGrid() {
    THexGridSetup setup;
    // InputHex_ is not moved from, although the setup is moved below: LoadResult still hands it to
    // ResultTree afterwards.
    setup.Hex = InputHex_;
    setup.BytesPerRow = HexMode ? 16 : 10;
    setup.ShowAscii = ShowAscii;
    setup.Notify = true;
    setup.Highlight = true;
    setup.Selection = true;
    HexGrid_Frame->Configure(std::move(setup));
}

void TDecoderResult_Form::LoadResult() {
    SelectedNo = 0;
    ConfigureGrid();
    VST->ApplyColumnVisibility();
    // The index counts from 0 and the title from 1: index 0 with a file a.xml gives "ASN.1 Decoder
    // Result (1) - a.xml". The file name is the last argument filled in, so a %1 inside it stays
    // as it is.
    QString title = QStringLiteral("ASN.1 Decoder Result (%1) - %2")
                        .arg(ResultWindowIndex + 1)
                        .arg(QFileInfo(ResultPath).fileName());
    if (!SourceName.isEmpty()) title += QStringLiteral(" - ") + SourceName;
    setWindowTitle(title);
    Model->SetShowImages(ShowImages);
    BeginBusy();
    VST->hide();
    // Incomplete elements are measured against the octets that exist.
    ResultTree.SetPduHex(InputHex_);
    // Going through UTF-16 keeps characters of the path that a narrow local encoding might lose.
    const TLoadStatus status =
        ResultTree.LoadFile(std::filesystem::path(ResultPath.toStdU16String()), TreeOptions);
    // The model gets the tree whatever the status, because ShowTreeResult asks it whether a failed
    // load still left rows.
    Model->SetTree(&ResultTree);
    LoadSchemaNames();
    VST->show();
    EndBusy();
    // Comes after EndBusy so that an error message opens over an enabled window.
    ShowTreeResult(status);
    ShowDecodingStop();
    RefreshStatusCounts();
    Top_Panel->SetTreeCommandsEnabled(true);
}

void TDecoderResult_Form::ShowTreeResult(TLoadStatus status) {
    VST->setFont(TResultModel::TreeFont());
    switch (status) {
    case TLoadStatus::NotAResult:
        LoadSucceeded = false;
        SetDocumentLoaded(false);
        ShowError(
            QStringLiteral("The selected input file does not contain an ASN.1 Decoder result !"),
            this);
        // Moves the window just past the screen's right edge, out of sight until the timer closes
        // it. QRect::right() is the last column inside: on a screen 1920 wide starting at 0 it is
        // 1919, so x becomes 1920.
        if (const QScreen* screen = this->screen()) move(screen->geometry().right() + 1, y());
        return;
    case TLoadStatus::LoadFailed:
        LoadSucceeded = false;
        // Rows read before the failure still count as a document until the window closes.
        SetDocumentLoaded(Model->rowCount() > 0);
        ShowError(QStringLiteral("Decoder Result could not be loaded !"), this);
        // On the first showing FormShow starts the timer as well; starting a running QTimer only
        // begins its 100 ms again.
        ResultClose_Timer->start();
        return;
    case TLoadStatus::Ok:
        break;
    }
    LoadSucceeded = true;
    SetDocumentLoaded(true);
    VisibleTopCount = ResultTree.TopCount();
    VST->ApplyColumnVisibility();
    Model->ExpandAll();
    FocusFirstRow();
}

void TDecoderResult_Form::FocusFirstRow() {
    if (Model->rowCount() == 0) return;
    VST->FocusRow(0);
    VST->scrollToTop();
    // CurrentRowMoved reports moves made by keys, so after setting the focus from code the
    // selection is handled by a direct call.
    VSTClick();
}

// ---------------------------------------------------------------- top bar commands

void TDecoderResult_Form::Expand_TBClick() {
    // Remembers the node, not the row, because expanding puts new rows above it: an element in row
    // 3 may end up in row 12. A negative node means no row had the focus, and then the view is
    // left where it is.
    const int32_t focusedNode = Model->NodeAt(FocusedRow());
    Model->ExpandAll();
    if (focusedNode >= 0) {
        VST->FocusRow(Model->RowOfNode(focusedNode));
        VST->CentreRow(Model->RowOfNode(focusedNode));
    }
}

void TDecoderResult_Form::Collapse_TBClick() {
    Model->CollapseAll();
    // The element focused before may no longer have a row once its parents are collapsed, so the
    // focus goes to the first row.
    FocusFirstRow();
}

void TDecoderResult_Form::XML_TBClick() {
    ShowTextFile(ResultPath, this, ListingMaker());
}

void TDecoderResult_Form::Web_TBClick() {
    // The message below is reached only when the desktop did not take the URL.
    if (OpenDesktopUrl(QUrl::fromLocalFile(ResultPath))) return;
    ShowError(QStringLiteral("No web browser could be started to show %1 !")
                  .arg(QDir::toNativeSeparators(ResultPath)),
              this);
}

void TDecoderResult_Form::Help_TBClick() {
    ShowHelpContext(HelpContextViewer, this);
}

void TDecoderResult_Form::About_TBClick() {
    if (Host) Host->AboutCommand(this);
}
