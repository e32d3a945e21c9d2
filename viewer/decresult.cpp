#include "decresult.h"

#include "GenRout.h"
#include "ResultFind.h"
#include "ResultModel.h"
#include "ResultStatusBar.h"
#include "ResultTreeView.h"
#include "appconfig.h"
#include "appstate.h"
#include "desktoplinks.h"
#include "fr_HexGrid.h"
#include "frm_text.h"
#include "helpcontext.h"
#include "messages.h"
#include "windowguard.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor WindowBackground(241, 240, 240);
const QColor ValueBackground(218, 226, 235);
const QColor InfoBackground(217, 234, 217);

constexpr int DefaultColumnWidth = 50;

QToolButton* TopButton(QWidget* parent, const QString& icon, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QIcon(LoadTreeImage(icon, 20, parent->devicePixelRatioF())));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(25, 25);
    button->setToolTip(hint);
    return button;
}

QToolButton* PaneButton(QWidget* parent, const QString& text, const QString& hint, bool checkable) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(checkable);
    button->setFixedHeight(20);
    return button;
}

QPlainTextEdit* PaneMemo(QWidget* parent, const QColor& background) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, Qt::black);
    memo->setPalette(palette);
    QFont font = memo->font();
    font.setPixelSize(11);
    memo->setFont(font);
    return memo;
}

QString SplitterStyle(const QColor& colour) {
    return QStringLiteral("QSplitter::handle { background-color: %1; }").arg(colour.name());
}

// Fills a pane; long texts are shown without word wrap, which would make the
// pane slow.
void FillPane(QPlainTextEdit* memo, const std::string& text) {
    memo->clear();
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    memo->setLineWrapMode(PaneWordWrap(static_cast<size_t>(shown.size()))
                              ? QPlainTextEdit::WidgetWidth
                              : QPlainTextEdit::NoWrap);
    memo->setPlainText(shown);
}

// The octet offset of an element: the part of its pos text before the point
// when that is an integer, else 0.
int64_t StartOf(pugi::xml_node element) {
    const std::string_view pos = ResultElement::GetPosText(element);
    const std::string_view whole = pos.substr(0, pos.find('.'));
    if (!GenRout::IsIntegerString(whole)) return 0;
    try {
        return std::stoll(std::string(whole));
    } catch (...) {
        return 0;
    }
}

} // namespace

TSaveFileNameAsker AskSaveFileName = [](QWidget* parent, const QString& caption,
                                        const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, caption, suggested,
                                        QStringLiteral("DER files (*.der);;All files (*)"));
};

// The pictures of a static library are registered by hand, once.
static void InitViewerResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(viewer);
        return true;
    }();
    (void)done;
}

TDecoderResult_Form::TDecoderResult_Form(TViewerHost* host, QWidget* parent)
    : QWidget(parent, Qt::Window), Host(host) {
    InitViewerResources();
    FormCreate();
}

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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildTopPanel();
    layout->addWidget(Top_Panel);
    BuildStopLine();
    layout->addWidget(Stop_Line);
    BuildFindBar();
    layout->addWidget(Find_Panel);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setHandleWidth(5);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setStyleSheet(SplitterStyle(QColor(0, 0, 128)));
    BuildTree();
    BuildLowerArea();
    Splitter1->addWidget(VST);
    Splitter1->addWidget(Info_Panel);
    Splitter1->setStretchFactor(1, 1);
    layout->addWidget(Splitter1, 1);
    Result_StatusBar = new TResultStatusBar(this);
    layout->addWidget(Result_StatusBar);

    ResultClose_Timer = new QTimer(this);
    ResultClose_Timer->setInterval(100);
    ResultClose_Timer->setSingleShot(false);
    connect(ResultClose_Timer, &QTimer::timeout, this,
            &TDecoderResult_Form::ResultClose_TimerTimer);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TDecoderResult_Form::FormHelp);

    ResultPath.clear();
    InputHex.clear();
    SetDocumentLoaded(false);
    Expand_TB->setEnabled(false);
    Collapse_TB->setEnabled(false);
    CopySettings(AppSettings);
    ApplyColumnVisibility();
    Result_StatusBarDrawPanel();
}

void TDecoderResult_Form::CopySettings(const TAppSettings& settings) {
    TreeOptions.IniTree = settings.IniTree;
    TreeOptions.IniThreshold = settings.IniThreshold;
    TreeOptions.Root = settings.Root;
    ShowImages = settings.Images;
    HexMode = settings.HexMode;
    ShowAscii = settings.ShowAscii;
    ShowPosColumn = settings.Pos;
    ShowLenColumn = settings.Len;
    ShowDescriptionColumn = settings.Description;
    if (Model) Model->SetShowImages(ShowImages);
}

void TDecoderResult_Form::BuildTopPanel() {
    Top_Panel = new QFrame(this);
    Top_Panel->setFixedHeight(29);
    Top_Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Expand_TB = TopButton(Top_Panel, QStringLiteral(":/viewer/images/expand_all.svg"),
                          QStringLiteral("Expand All"));
    Collapse_TB = TopButton(Top_Panel, QStringLiteral(":/viewer/images/collapse_all.svg"),
                            QStringLiteral("Collapse All"));
    XML_TB = TopButton(Top_Panel, QStringLiteral(":/viewer/images/text_view.svg"),
                       QStringLiteral("Display Result as Text"));
    Web_TB = TopButton(Top_Panel, QStringLiteral(":/viewer/images/web_view.svg"),
                       QStringLiteral("Display Result in Web-Browser"));
    Help_TB =
        TopButton(Top_Panel, QStringLiteral(":/viewer/images/help.svg"), QStringLiteral("Help"));
    About_TB =
        TopButton(Top_Panel, QStringLiteral(":/viewer/images/about.svg"), QStringLiteral("About"));
    Exit_TB =
        TopButton(Top_Panel, QStringLiteral(":/viewer/images/exit.svg"), QStringLiteral("Exit"));
    connect(Expand_TB, &QToolButton::clicked, this, &TDecoderResult_Form::Expand_TBClick);
    connect(Collapse_TB, &QToolButton::clicked, this, &TDecoderResult_Form::Collapse_TBClick);
    connect(XML_TB, &QToolButton::clicked, this, &TDecoderResult_Form::XML_TBClick);
    connect(Web_TB, &QToolButton::clicked, this, &TDecoderResult_Form::Web_TBClick);
    connect(Help_TB, &QToolButton::clicked, this, &TDecoderResult_Form::Help_TBClick);
    connect(About_TB, &QToolButton::clicked, this, &TDecoderResult_Form::About_TBClick);
    connect(Exit_TB, &QToolButton::clicked, this, &TDecoderResult_Form::Exit_TBClick);
    Top_Panel->installEventFilter(this);
}

void TDecoderResult_Form::BuildStopLine() {
    Stop_Line = new QPushButton(this);
    Stop_Line->setFlat(true);
    Stop_Line->setFixedHeight(20);
    Stop_Line->setCursor(Qt::PointingHandCursor);
    Stop_Line->setToolTip(QStringLiteral("Select the last element read"));
    const THexColor tail = HexGridColors::Tail;
    Stop_Line->setStyleSheet(
        QStringLiteral("QPushButton { background-color: rgb(%1, %2, %3); color: rgb(0, 0, 128);"
                       " border: none; text-align: left; padding-left: 6px; font-weight: bold; }")
            .arg(tail.R)
            .arg(tail.G)
            .arg(tail.B));
    Stop_Line->hide();
    connect(Stop_Line, &QPushButton::clicked, this, &TDecoderResult_Form::Stop_LineClick);
}

void TDecoderResult_Form::BuildFindBar() {
    Find_Panel = new QFrame(this);
    Find_Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* layout = new QHBoxLayout(Find_Panel);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("Find:"), Find_Panel));
    Find_Edit = new QLineEdit(Find_Panel);
    Find_Edit->setPlaceholderText(QStringLiteral("name, value or description"));
    Find_Edit->setClearButtonEnabled(true);
    layout->addWidget(Find_Edit, 1);
    auto* previous = PaneButton(Find_Panel, QStringLiteral("Previous"),
                                QStringLiteral("previous hit (Shift+F3)"), false);
    auto* next =
        PaneButton(Find_Panel, QStringLiteral("Next"), QStringLiteral("next hit (F3)"), false);
    auto* hide = PaneButton(Find_Panel, QStringLiteral("Close"),
                            QStringLiteral("close the find bar (Esc)"), false);
    layout->addWidget(previous);
    layout->addWidget(next);
    Find_Label = new QLabel(Find_Panel);
    Find_Label->setMinimumWidth(90);
    layout->addWidget(Find_Label);
    layout->addWidget(hide);
    Find_Panel->hide();
    connect(Find_Edit, &QLineEdit::textChanged, this, &TDecoderResult_Form::Find_EditChanged);
    connect(Find_Edit, &QLineEdit::returnPressed, this, [this] { FindStep(1); });
    connect(next, &QToolButton::clicked, this, [this] { FindStep(1); });
    connect(previous, &QToolButton::clicked, this, [this] { FindStep(-1); });
    connect(hide, &QToolButton::clicked, Find_Panel, &QWidget::hide);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &TDecoderResult_Form::ShowFindBar);
    auto* findNext = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(findNext, &QShortcut::activated, this, [this] { FindStep(1); });
    auto* findPrevious = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(findPrevious, &QShortcut::activated, this, [this] { FindStep(-1); });
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), Find_Edit);
    close->setContext(Qt::WidgetShortcut);
    connect(close, &QShortcut::activated, Find_Panel, &QWidget::hide);
}

void TDecoderResult_Form::BuildTree() {
    VST = new TResultTreeView(this);
    Model = new TResultModel(this);
    VST->SetResultModel(Model);
    const qreal ratio = devicePixelRatioF();
    const char* images[] = {"node_closed", "node_open", "group_closed", "group_open"};
    for (size_t i = 0; i < VST->Delegate()->TreeImages.size(); ++i)
        VST->Delegate()->TreeImages[i] =
            LoadTreeImage(QStringLiteral(":/viewer/images/%1.svg").arg(QLatin1String(images[i])),
                          ResultTreeGeometry::ImageSize, ratio);
    QPalette palette = VST->palette();
    palette.setColor(QPalette::Base, ResultColors::TreeBackground);
    palette.setColor(QPalette::Text, ResultColors::Navy);
    VST->setPalette(palette);
    VST->setFont(TResultModel::TreeFont());
    VST->setMinimumHeight(50);

    QHeaderView* header = VST->header();
    header->setFixedHeight(20);
    header->setFont(TResultModel::HeaderFont());
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::ButtonText, ResultColors::Navy);
    headerPalette.setColor(QPalette::WindowText, ResultColors::Navy);
    header->setPalette(headerPalette);
    header->setSectionsMovable(true);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(10);
    header->resizeSection(ColParameter, 405);
    header->resizeSection(ColPos, DefaultColumnWidth);
    header->resizeSection(ColLen, DefaultColumnWidth);
    header->resizeSection(ColValue, DefaultColumnWidth);
    header->resizeSection(ColNo, 10);
    header->resizeSection(ColDescription, 230);

    VSTMenu = new QMenu(this);
    pmiPos = VSTMenu->addAction(QStringLiteral("Pos"));
    pmiLength = VSTMenu->addAction(QStringLiteral("Length"));
    pmiDescription = VSTMenu->addAction(QStringLiteral("Description"));
    for (QAction* item : {pmiPos, pmiLength, pmiDescription})
        item->setCheckable(true);
    connect(pmiPos, &QAction::triggered, this, &TDecoderResult_Form::pmiPosClick);
    connect(pmiLength, &QAction::triggered, this, &TDecoderResult_Form::pmiLengthClick);
    connect(pmiDescription, &QAction::triggered, this, &TDecoderResult_Form::pmiDescriptionClick);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& point) { VSTMenu->popup(VST->header()->mapToGlobal(point)); });

    BuildRowMenu();

    connect(VST, &TResultTreeView::TreeClicked, this, &TDecoderResult_Form::VSTClick);
    connect(VST, &TResultTreeView::TreeKeyUp, this, &TDecoderResult_Form::VSTKeyUp);
    connect(Model, &TResultModel::BuildFailed, this,
            [this] { ShowError(QStringLiteral("Decoder Result could not be loaded !"), this); });
}

void TDecoderResult_Form::BuildRowMenu() {
    RowMenu = new QMenu(this);
    pmiCopyElementHex = RowMenu->addAction(QStringLiteral("Copy Element as Hex"));
    pmiCopyElementBase64 = RowMenu->addAction(QStringLiteral("Copy Element as Base64"));
    pmiSaveElement = RowMenu->addAction(QStringLiteral("Save Element as DER..."));
    RowMenu->addSeparator();
    pmiCopyValue = RowMenu->addAction(QStringLiteral("Copy Value"));
    pmiCopyDescription = RowMenu->addAction(QStringLiteral("Copy Description"));
    connect(pmiCopyElementHex, &QAction::triggered, this,
            &TDecoderResult_Form::pmiCopyElementHexClick);
    connect(pmiCopyElementBase64, &QAction::triggered, this,
            &TDecoderResult_Form::pmiCopyElementBase64Click);
    connect(pmiSaveElement, &QAction::triggered, this, &TDecoderResult_Form::pmiSaveElementClick);
    connect(pmiCopyValue, &QAction::triggered, this, &TDecoderResult_Form::pmiCopyValueClick);
    connect(pmiCopyDescription, &QAction::triggered, this,
            &TDecoderResult_Form::pmiCopyDescriptionClick);
    VST->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(VST, &QWidget::customContextMenuRequested, this, &TDecoderResult_Form::ShowRowMenuAt);
}

void TDecoderResult_Form::BuildLowerArea() {
    Info_Panel = new QWidget(this);
    Info_Panel->setMinimumHeight(50);
    auto* layout = new QHBoxLayout(Info_Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Horizontal, Info_Panel);
    Splitter2->setHandleWidth(5);
    Splitter2->setChildrenCollapsible(false);
    Splitter2->setStyleSheet(SplitterStyle(QColor(0, 0, 64)));
    layout->addWidget(Splitter2);

    Hex_Panel = new QWidget(Splitter2);
    auto* hexLayout = new QVBoxLayout(Hex_Panel);
    hexLayout->setContentsMargins(0, 0, 0, 0);
    HexGrid_Frame = new THexGrid_Frame(Hex_Panel);
    HexGrid_Frame->NotifyWnd = this;
    hexLayout->addWidget(HexGrid_Frame);

    Text_Panel = new QWidget(Splitter2);
    auto* textLayout = new QVBoxLayout(Text_Panel);
    textLayout->setContentsMargins(0, 0, 0, 0);
    Splitter3 = new QSplitter(Qt::Vertical, Text_Panel);
    Splitter3->setHandleWidth(5);
    Splitter3->setChildrenCollapsible(false);
    Splitter3->setStyleSheet(SplitterStyle(QColor(0, 0, 64)));
    textLayout->addWidget(Splitter3);
    Splitter3->addWidget(BuildValuePane());
    Splitter3->addWidget(BuildInfoPane());

    Splitter2->addWidget(Hex_Panel);
    Splitter2->addWidget(Text_Panel);
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({505, 290});
}

QWidget* TDecoderResult_Form::BuildValuePane() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Value_TopPanel = new QFrame(pane);
    Value_TopPanel->setFixedHeight(24);
    Value_TopPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Hex_TB = PaneButton(Value_TopPanel, QStringLiteral("HEX"), QStringLiteral("show value as HEX"),
                        true);
    Text_TB = PaneButton(Value_TopPanel, QStringLiteral("Text"),
                         QStringLiteral("show value as text"), true);
    Ascii_TB = PaneButton(Value_TopPanel, QStringLiteral("ASCII"),
                          QStringLiteral("show value as ASCII"), true);
    CopyVal_TB = PaneButton(Value_TopPanel, QStringLiteral("Copy"),
                            QStringLiteral("copy value to clipboard"), false);
    // One group of which at most one button is down; none is down at first.
    for (QToolButton* button : {Hex_TB, Text_TB, Ascii_TB})
        button->setAutoExclusive(false);
    connect(Hex_TB, &QToolButton::clicked, this, &TDecoderResult_Form::Hex_TBClick);
    connect(Text_TB, &QToolButton::clicked, this, &TDecoderResult_Form::Text_TBClick);
    connect(Ascii_TB, &QToolButton::clicked, this, &TDecoderResult_Form::Ascii_TBClick);
    connect(CopyVal_TB, &QToolButton::clicked, this, &TDecoderResult_Form::CopyVal_TBClick);
    Value_TopPanel->installEventFilter(this);
    Value_Memo = PaneMemo(pane, ValueBackground);
    layout->addWidget(Value_TopPanel);
    layout->addWidget(Value_Memo, 1);
    return pane;
}

QWidget* TDecoderResult_Form::BuildInfoPane() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    AddInfo_TopPanel = new QFrame(pane);
    AddInfo_TopPanel->setFixedHeight(24);
    AddInfo_TopPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    CopyInfo_TB = PaneButton(AddInfo_TopPanel, QStringLiteral("Copy"),
                             QStringLiteral("copy info to clipboard"), false);
    connect(CopyInfo_TB, &QToolButton::clicked, this, &TDecoderResult_Form::CopyInfo_TBClick);
    AddInfo_TopPanel->installEventFilter(this);
    AddInfo_Memo = PaneMemo(pane, InfoBackground);
    layout->addWidget(AddInfo_TopPanel);
    layout->addWidget(AddInfo_Memo, 1);
    return pane;
}

void TDecoderResult_Form::ArrangeLayout() {
    const int total = Splitter1->height() > 0 ? Splitter1->height() : height();
    Splitter1->setSizes({350, std::max(50, total - 350 - Splitter1->handleWidth())});
}

void TDecoderResult_Form::Top_PanelResize() {
    const int width = Top_Panel->width();
    const int top = (Top_Panel->height() - Exit_TB->height()) / 2;
    Exit_TB->move(width - Exit_TB->width() - 4, top);
    About_TB->move(Exit_TB->x() - About_TB->width() - 2, top);
    Help_TB->move(About_TB->x() - Help_TB->width() - 2, top);
    int left = 4;
    for (QToolButton* button : {Expand_TB, Collapse_TB, XML_TB, Web_TB}) {
        button->move(left, top);
        left += button->width() + 2;
    }
}

void TDecoderResult_Form::Value_TopPanelResize() {
    const int top = (Value_TopPanel->height() - Hex_TB->height()) / 2;
    int left = 4;
    for (QToolButton* button : {Hex_TB, Text_TB, Ascii_TB, CopyVal_TB}) {
        button->adjustSize();
        button->setFixedHeight(20);
        button->move(left, top);
        left += button->width() + 2;
    }
}

void TDecoderResult_Form::AddInfo_TopPanelResize() {
    CopyInfo_TB->adjustSize();
    CopyInfo_TB->setFixedHeight(20);
    CopyInfo_TB->move(4, (AddInfo_TopPanel->height() - CopyInfo_TB->height()) / 2);
}

bool TDecoderResult_Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == Top_Panel)
            Top_PanelResize();
        else if (watched == Value_TopPanel)
            Value_TopPanelResize();
        else if (watched == AddInfo_TopPanel)
            AddInfo_TopPanelResize();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- life cycle

void TDecoderResult_Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (Shown) return;
    Shown = true;
    FormShow();
}

void TDecoderResult_Form::FormShow() {
    Value_Memo->clear();
    AddInfo_Memo->clear();
    resize(800, 600);
    QHeaderView* header = VST->header();
    header->moveSection(header->visualIndex(ColNo), 0);
    header->setSectionHidden(ColNo, true);
    LoadResult();
    if (!LoadSucceeded) ResultClose_Timer->start();
    ArrangeLayout();
}

void TDecoderResult_Form::closeEvent(QCloseEvent* event) {
    if (!Closed) FormClose();
    event->accept();
}

void TDecoderResult_Form::FormClose() {
    Closed = true;
    BeginBusy();
    VST->hide();
    Model->SetTree(nullptr);
    QCoreApplication::processEvents();
    ResultClose_Timer->stop();
    FindHits.clear(); // they point into the document freed here
    FindHitIndex = -1;
    ResultTree.Clear();
    SetDocumentLoaded(false);
    VSTMenu->clear();
    pmiPos = pmiLength = pmiDescription = nullptr;
    if (Host) Host->ResultWindowClosed(ResultWindowIndex);
    EndBusy();
}

void TDecoderResult_Form::ResultClose_TimerTimer() {
    ResultClose_Timer->stop();
    close();
}

void TDecoderResult_Form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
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
    if (BusySettleMs <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(BusySettleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

bool TDecoderResult_Form::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    HoldWindowPosition(eventType, message, Busy || ViewerBusyFlag);
    return QWidget::nativeEvent(eventType, message, result);
}

// ---------------------------------------------------------------- loading

void TDecoderResult_Form::SetDocumentLoaded(bool loaded) {
    DocumentLoaded = loaded;
    XML_TB->setEnabled(loaded);
    Web_TB->setEnabled(loaded);
    if (loaded) {
        Expand_TB->setEnabled(true);
        Collapse_TB->setEnabled(true);
    }
}

void TDecoderResult_Form::ConfigureGrid() {
    HexGrid_Frame->HexData = InputHex;
    HexGrid_Frame->NotifyEnabled = true;
    HexGrid_Frame->HighlightEnabled = true;
    HexGrid_Frame->SelectionEnabled = true;
    HexGrid_Frame->BytesPerRow = HexMode ? 16 : 10;
    HexGrid_Frame->ShowAscii = ShowAscii;
    HexGrid_Frame->LoadGrid();
}

void TDecoderResult_Form::LoadResult() {
    SelectedNo = 0;
    ConfigureGrid();
    ApplyColumnVisibility();
    setWindowTitle(QStringLiteral("ASN.1 Decoder Result (%1) - %2")
                       .arg(ResultWindowIndex + 1)
                       .arg(QFileInfo(ResultPath).fileName()));
    Model->SetShowImages(ShowImages);
    BeginBusy();
    VST->hide();
    const TLoadStatus status =
        ResultTree.LoadFile(std::filesystem::path(ResultPath.toStdU16String()), TreeOptions);
    Model->SetTree(&ResultTree);
    VST->show();
    EndBusy();
    ShowTreeResult(status);
    ShowDecodingStop();
    RefreshStatusCounts();
    Expand_TB->setEnabled(true);
    Collapse_TB->setEnabled(true);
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
        if (const QScreen* screen = this->screen()) move(screen->geometry().right() + 1, y());
        return;
    case TLoadStatus::LoadFailed:
        LoadSucceeded = false;
        SetDocumentLoaded(Model->rowCount() > 0);
        ShowError(QStringLiteral("Decoder Result could not be loaded !"), this);
        ResultClose_Timer->start();
        return;
    case TLoadStatus::Ok:
        break;
    }
    LoadSucceeded = true;
    SetDocumentLoaded(true);
    VisibleTopCount = ResultTree.TopCount();
    ApplyColumnVisibility();
    Model->ExpandAll();
    FocusFirstRow();
}

void TDecoderResult_Form::ShowDecodingStop() {
    DecodingStop =
        LoadSucceeded ? ElementOctets::ReadDecodingStop(ResultTree.ResultDoc()) : TDecodingStop{};
    if (!DecodingStop.Stopped) {
        Stop_Line->hide();
        HexGrid_Frame->SetTailStart(-1);
        return;
    }
    Stop_Line->setText(QString::fromStdString(ElementOctets::DecodingStopText(DecodingStop)));
    Stop_Line->show();
    HexGrid_Frame->SetTailStart(DecodingStop.Analysed);
}

void TDecoderResult_Form::Stop_LineClick() {
    SelectLastElementRead();
    HexGrid_Frame->ScrollToByte(DecodingStop.Analysed);
}

void TDecoderResult_Form::SelectLastElementRead() {
    if (ResultTree.TopCount() == 0) return;
    int32_t node = ResultTree.TopCount() - 1;
    if (!Model->Expand(Model->RowOfNode(node))) return;
    for (int32_t count = ResultTree.ChildNodeCount(node); count > 0;
         count = ResultTree.ChildNodeCount(node))
        node = ResultTree.ChildNode(node, count - 1);
    const int row = Model->RevealNode(node);
    if (row < 0) return;
    VST->FocusRow(row);
    VST->CentreRow(row);
    VSTClick();
}

void TDecoderResult_Form::FocusFirstRow() {
    if (Model->rowCount() == 0) return;
    VST->FocusRow(0);
    VST->scrollToTop();
    VSTClick();
}

void TDecoderResult_Form::ApplyColumnVisibility() {
    QHeaderView* header = VST->header();
    header->setSectionHidden(ColNo, true);
    header->setSectionHidden(ColPos, !ShowPosColumn);
    header->setSectionHidden(ColLen, !ShowLenColumn);
    header->setSectionHidden(ColDescription, !ShowDescriptionColumn);
    header->setSectionResizeMode(QHeaderView::Interactive);
    if (ShowDescriptionColumn) {
        header->setSectionResizeMode(ColDescription, QHeaderView::Stretch);
        header->resizeSection(ColValue, 80);
    } else {
        header->setSectionResizeMode(ColValue, QHeaderView::Stretch);
    }
    if (pmiPos) {
        pmiPos->setChecked(!header->isSectionHidden(ColPos));
        pmiLength->setChecked(!header->isSectionHidden(ColLen));
        pmiDescription->setChecked(!header->isSectionHidden(ColDescription));
    }
}

void TDecoderResult_Form::pmiPosClick() {
    ShowPosColumn = pmiPos->isChecked();
    ApplyColumnVisibility();
}

void TDecoderResult_Form::pmiLengthClick() {
    ShowLenColumn = pmiLength->isChecked();
    ApplyColumnVisibility();
}

void TDecoderResult_Form::pmiDescriptionClick() {
    ShowDescriptionColumn = pmiDescription->isChecked();
    ApplyColumnVisibility();
}

// ---------------------------------------------------------------- top bar

void TDecoderResult_Form::Expand_TBClick() {
    const int32_t focusedNode = Model->NodeAt(FocusedRow());
    Model->ExpandAll();
    if (focusedNode >= 0) {
        VST->FocusRow(Model->RowOfNode(focusedNode));
        VST->CentreRow(Model->RowOfNode(focusedNode));
    }
}

void TDecoderResult_Form::Collapse_TBClick() {
    Model->CollapseAll();
    FocusFirstRow();
}

void TDecoderResult_Form::XML_TBClick() {
    ShowTextFile(ResultPath, this);
}

void TDecoderResult_Form::Web_TBClick() {
    OpenDesktopUrl(QUrl::fromLocalFile(ResultPath));
}

void TDecoderResult_Form::Help_TBClick() {
    ShowHelpContext(HelpContextViewer, this);
}

void TDecoderResult_Form::About_TBClick() {
    if (Host) Host->AboutCommand(this);
}

void TDecoderResult_Form::Exit_TBClick() {
    close();
}

// ---------------------------------------------------------------- selection and panes

int TDecoderResult_Form::FocusedRow() const {
    return Model->FocusedRow();
}

void TDecoderResult_Form::VSTClick() {
    InTreeClick = true;
    const int row = FocusedRow();
    if (row >= 0) {
        ShowSelection(row);
        VST->FocusRow(row);
        SelectedNo = ResultTree.Row(Model->NodeAt(row)).No;
    }
    if (VST->isVisible()) VST->setFocus();
    InTreeClick = false;
    RefreshStatusCounts();
}

void TDecoderResult_Form::VSTKeyUp(int key) {
    if (key == Qt::Key_Up || key == Qt::Key_Down) VSTClick();
}

void TDecoderResult_Form::ShowSelection(int row) {
    const int32_t node = Model->NodeAt(row);
    if (node >= 0) {
        const TResultNodeData& data = ResultTree.Row(node);
        const pugi::xml_node element = data.Element;
        ShowAddInfo(element);
        ShowValue(element);
        uint32_t flags = static_cast<uint32_t>(ResultElement::GetHeaderLength(element));
        if (data.ChildCount > 0) flags |= hgGrayContent;
        int32_t total = ResultElement::GetTotalLength(element);
        if (total == 0) total = 1;
        SendHighlight(StartOf(element), true, flags,
                      static_cast<uint32_t>(ResultElement::GetLengthFieldLength(element)),
                      static_cast<uint32_t>(total));
    }
    Result_StatusBarDrawPanel();
}

void TDecoderResult_Form::ShowValue(pugi::xml_node element) {
    FillPane(Value_Memo, ValueForMode(ResultElement::GetValueText(element), ValueMode));
}

void TDecoderResult_Form::ShowAddInfo(pugi::xml_node element) {
    FillPane(AddInfo_Memo, AddInfoText(ResultElement::GetDescription(element)));
}

// The lengths go to the grid as full 32-bit numbers, so elements of 65,536
// octets and more are coloured whole.
void TDecoderResult_Form::SendHighlight(int64_t start, bool moveCursor, uint32_t flags,
                                        uint32_t secondLen, uint32_t totalLen) {
    const QPointer<QObject> grid(HexGrid_Frame);
    SendHexGridMsg(grid, HexGridPositionWParam(moveCursor), start);
    SendHexGridMsg(grid, HexGridHighlightWParam(static_cast<uint16_t>(flags)),
                   HexGridHighlightLParam(secondLen, totalLen));
}

void TDecoderResult_Form::customEvent(QEvent* event) {
    if (event->type() == static_cast<QEvent::Type>(HexGridMsg))
        HexGridMessage(*static_cast<THexGridEvent*>(event));
}

void TDecoderResult_Form::HexGridMessage(const THexGridEvent& message) {
    switch (message.SubCode()) {
    case hgPosition:
        if (InTreeClick) {
            InTreeClick = false;
            return;
        }
        GridClickPending = true;
        SelectElementAtByte(static_cast<uint32_t>(message.LParam));
        return;
    case hgSegments: {
        const int32_t node = Model->NodeAt(FocusedRow());
        const bool segments = node >= 0 && ResultElement::HasLenPos(ResultTree.Row(node).Element);
        SendHexGridMsg(QPointer<QObject>(HexGrid_Frame), message.WParam, segments ? 1 : 2);
        return;
    }
    default:
        return;
    }
}

void TDecoderResult_Form::SelectElementAtByte(uint32_t offset) {
    if (!GridClickPending) return;
    GridClickPending = false;
    const TResultModel::TByteHit hit = Model->SelectElementAtByte(offset);
    const TByteSelection& found = hit.Selection;
    if (!found.Found) return;
    SelectedNo = found.SelectedNo;
    if (hit.Row >= 0) {
        VST->FocusRow(hit.Row);
        VST->CentreRow(hit.Row);
    } else {
        VST->FocusRow(-1);
    }
    if (found.PanesRow >= 0) {
        const pugi::xml_node element = ResultTree.Row(found.PanesRow).Element;
        ShowAddInfo(element);
        ShowValue(element);
    }
    SendHighlight(found.Start, false, static_cast<uint32_t>(found.Flags),
                  static_cast<uint32_t>(found.SecondLen), static_cast<uint32_t>(found.TotalLen));
    RefreshStatusCounts();
}

void TDecoderResult_Form::SetValueMode(TValueMode mode) {
    if (mode == ValueMode) return;
    ValueMode = mode;
    const int32_t node = Model->NodeAt(FocusedRow());
    if (node >= 0) ShowValue(ResultTree.Row(node).Element);
}

void TDecoderResult_Form::Hex_TBClick() {
    Text_TB->setChecked(false);
    Ascii_TB->setChecked(false);
    Hex_TB->setChecked(true);
    SetValueMode(TValueMode::Hex);
}

void TDecoderResult_Form::Text_TBClick() {
    Hex_TB->setChecked(false);
    Ascii_TB->setChecked(false);
    Text_TB->setChecked(true);
    SetValueMode(TValueMode::Text);
}

void TDecoderResult_Form::Ascii_TBClick() {
    Hex_TB->setChecked(false);
    Text_TB->setChecked(false);
    Ascii_TB->setChecked(true);
    SetValueMode(TValueMode::Ascii);
}

void TDecoderResult_Form::CopyVal_TBClick() {
    QApplication::clipboard()->setText(Value_Memo->toPlainText());
}

void TDecoderResult_Form::CopyInfo_TBClick() {
    QApplication::clipboard()->setText(AddInfo_Memo->toPlainText());
}

// ---------------------------------------------------------------- find

void TDecoderResult_Form::ShowFindBar() {
    Find_Panel->show();
    Find_Edit->setFocus();
    Find_Edit->selectAll();
}

void TDecoderResult_Form::Find_EditChanged() {
    FindHits = DocumentLoaded ? ResultFind::FindElements(ResultTree.ResultDoc(),
                                                         Find_Edit->text().toStdString())
                              : std::vector<pugi::xml_node>{};
    FindHitIndex = -1;
    if (FindHits.empty()) {
        Find_Label->setText(Find_Edit->text().isEmpty() ? QString() : QStringLiteral("No match"));
        return;
    }
    FindStep(1);
}

void TDecoderResult_Form::FindStep(int step) {
    if (FindHits.empty()) return;
    const bool typing = Find_Edit->hasFocus();
    const int count = static_cast<int>(FindHits.size());
    FindHitIndex = FindHitIndex < 0 && step < 0 ? count - 1 : (FindHitIndex + step + count) % count;
    Find_Label->setText(QStringLiteral("%1 of %2").arg(FindHitIndex + 1).arg(count));
    SelectElement(FindHits[static_cast<size_t>(FindHitIndex)]);
    if (typing) Find_Edit->setFocus();
}

void TDecoderResult_Form::SelectElement(pugi::xml_node element) {
    const int32_t node = ResultFind::NodeOfElement(ResultTree, element);
    if (node < 0) return;
    const int row = Model->RevealNode(node);
    if (row < 0) return;
    VST->FocusRow(row);
    VST->CentreRow(row);
    VSTClick();
}

// ---------------------------------------------------------------- row menu

void TDecoderResult_Form::ShowRowMenuAt(const QPoint& point) {
    const int row = VST->indexAt(point).row();
    if (row < 0 || Model->NodeAt(row) < 0) return;
    VST->FocusRow(row);
    VSTClick();
    RowMenu->popup(VST->viewport()->mapToGlobal(point));
}

pugi::xml_node TDecoderResult_Form::FocusedElement() const {
    const int32_t node = Model->NodeAt(FocusedRow());
    return node >= 0 ? ResultTree.Row(node).Element : pugi::xml_node();
}

// The digits are cut from the grid's own cleaned copy of the PDU, so they
// read as the grid's copy writes them.
void TDecoderResult_Form::pmiCopyElementHexClick() {
    const pugi::xml_node element = FocusedElement();
    if (!element) return;
    QApplication::clipboard()->setText(
        QString::fromStdString(ElementOctets::ElementHex(element, HexGrid_Frame->Logic().HexData)));
}

void TDecoderResult_Form::pmiCopyElementBase64Click() {
    const pugi::xml_node element = FocusedElement();
    if (!element) return;
    const QByteArray octets = QByteArray::fromStdString(
        ElementOctets::ElementOctetString(element, HexGrid_Frame->Logic().HexData));
    QApplication::clipboard()->setText(QString::fromLatin1(octets.toBase64()));
}

void TDecoderResult_Form::pmiSaveElementClick() {
    const pugi::xml_node element = FocusedElement();
    if (!element) return;
    const QString name =
        AskSaveFileName(this, QStringLiteral("Save Element as DER"), QStringLiteral("element.der"));
    if (name.isEmpty()) return;
    const QByteArray octets = QByteArray::fromStdString(
        ElementOctets::ElementOctetString(element, HexGrid_Frame->Logic().HexData));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(octets) != octets.size() || !file.flush()) {
        file.close();
        ShowError(QStringLiteral("The element could not be saved to %1 !")
                      .arg(QDir::toNativeSeparators(name)),
                  this);
    }
}

void TDecoderResult_Form::pmiCopyValueClick() {
    const pugi::xml_node element = FocusedElement();
    if (!element) return;
    QApplication::clipboard()->setText(
        QString::fromStdString(ValueForMode(ResultElement::GetValueText(element), ValueMode)));
}

void TDecoderResult_Form::pmiCopyDescriptionClick() {
    const pugi::xml_node element = FocusedElement();
    if (!element) return;
    QApplication::clipboard()->setText(
        QString::fromStdString(AddInfoText(ResultElement::GetDescription(element))));
}

// ---------------------------------------------------------------- status bar

void TDecoderResult_Form::RefreshStatusCounts() {
    if (DocumentLoaded) {
        RootCount = ResultTree.TopCount();
        const int32_t node = Model->NodeAt(FocusedRow());
        FocusedChildCount = node >= 0 ? ResultTree.Row(node).ChildCount : 0;
    }
    Result_StatusBarDrawPanel();
}

void TDecoderResult_Form::Result_StatusBarDrawPanel() {
    Result_StatusBar->SetPanelText(0, QStringLiteral("Msg"));
    Result_StatusBar->SetPanelText(
        1, QString::fromStdString(SelectionCountsText(DocumentLoaded, SelectedNo, VisibleTopCount,
                                                      RootCount, FocusedChildCount)));
    Result_StatusBar->SetPanelText(2, QStringLiteral("Result"));
    Result_StatusBar->SetPanelText(
        3, QString::fromStdString(FileSizeText(static_cast<int64_t>(ResultTree.FileSize()))));
    Result_StatusBar->SetPanelText(4, QStringLiteral("Mark"));
}
