/*
 * Builds the input frame of the main window and carries out its commands. The memo holds the PDU
 * text and is the single source: the hex grid is filled from it when grid mode is switched on, and
 * decoding reads it without changing it. Button clicks and shortcuts end in the same handlers,
 * which act on the data stream or on the value page depending on the current tab. Decoding checks
 * the size limit, writes a result file and passes the result on through Commands, which may be
 * null.
 */
#include "fr_asn1.h"

#include "DataMemo.h"
#include "InputText.h"
#include "ResultFile.h"
#include "ValuePage.h"
#include "WorkbenchLook.h"
#include "fr_HexGrid.h"

#include "Asn1Ber.h"
#include "GenRout.h"
#include "appconfig.h"
#include "appfolders.h"
#include "appstate.h"
#include "messages.h"
#include "platform.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int ButtonWidth = 23;
constexpr int ButtonHeight = 22;
constexpr int ToolRowHeight = 30;
constexpr int BottomHeight = 36;
constexpr int DecodeHeight = 28;

// Tabs of a fixed size, 160 x 20 pixels.
class TFixedTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int /*index*/) const override { return {160, 20}; }
    // The minimum equals the normal size, so tabs keep their width when space is short.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

class TPageControl : public QTabWidget {
public:
    explicit TPageControl(QWidget* parent) : QTabWidget(parent) {
        // setTabBar is a protected member of QTabWidget, hence this subclass. Qt wants the bar set
        // before the first tab is added, which the constructor ensures.
        setTabBar(new TFixedTabBar(this));
    }
};

QToolButton* MakeToolButton(QWidget* parent, const char* name, const char* hint,
                            const char* picture, bool checkable) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(QLatin1String(hint));
    button->setIcon(WorkbenchLook::ToolIcon(QLatin1String(picture)));
    button->setIconSize(QSize(16, 16));
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    // Without a focus policy a click leaves the input focus where it was, for instance in the memo
    // with its cursor and selection.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(ButtonWidth, ButtonHeight);
    return button;
}

QFrame* MakeSeparator(QWidget* parent, const char* name) {
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(QLatin1String(name));
    bevel->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    bevel->setFixedSize(2, ButtonHeight);
    return bevel;
}

bool HasHexDigit(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        // The range test must come before the cast: U+0141 cut down to a char would be 0x41, the
        // letter A, and count as a hex digit.
        return c.unicode() < 0x80 && GenRout::IsHexDigit(static_cast<char>(c.unicode()));
    });
}

// The message for a text over the limit, with the limit and where it is set.
QString TooLongText(qint64 limit) {
    return QStringLiteral("ASN.1 PDU too long !\nThe input may hold at most %1 characters "
                          "(blanks and line ends included); the limit is set in Settings, "
                          "Max. PDU size.")
        .arg(std::max<qint64>(limit, 0));
}

// The question when an opened file's PDU is longer than Decode takes. The texts go in
// in one pass, so that a file name holding "%2" stays as it is.
QString RaiseLimitQuestion(const QString& fileName, qint64 octets, qint64 characters,
                           qint64 needed) {
    // Held in 64 bits so that doubling it below cannot overflow. One octet is two characters, so a
    // setting of 1000 octets is shown as 2000 characters.
    const qint64 limit = AppSettings.MaxPDULength;
    return QStringLiteral("The PDU in '%1' is %2 octets long (%3 characters in the input "
                          "field, line ends included), more than the maximum PDU size of %4 "
                          "octets (%5 characters) allows.\n\n"
                          "Raise the maximum PDU size to %6 octets and decode it now?")
        .arg(fileName, QString::number(octets), QString::number(characters), QString::number(limit),
             QString::number(std::max<qint64>(2 * limit, 0)), QString::number(needed));
}

std::string ToStdString(const QByteArray& bytes) {
    // The size is passed along, so a NUL character inside the text does not end the copy.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

TASN1_Frame::TASN1_Frame(TMainCommands* commands, QWidget* parent)
    : QFrame(parent), Commands(commands) {
    setMinimumHeight(280);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(3);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(3);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    // Each Build method creates the panel that the following addWidget call takes, so the pairs
    // must stay in this order.
    BuildToolRow();
    layout->addWidget(Top_Panel);
    BuildPages();
    // The stretch of 1 gives the pages all the spare height; the rows above and below have fixed
    // heights.
    layout->addWidget(ASN1_PageControl, 1);
    BuildBottom();
    layout->addWidget(Bottom_Panel);
    InstallShortcuts();
}

// Ctrl+O opens a file and Ctrl+Enter decodes wherever the input focus is in
// the main window, on either page, as the Open and Decode buttons do.
void TASN1_Frame::InstallShortcuts() {
    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    open->setContext(Qt::WindowShortcut);
    connect(open, &QShortcut::activated, this, &TASN1_Frame::Open_TBClick);
    // Qt reports the main Enter key as Key_Return and the one on the numeric keypad as Key_Enter,
    // so each needs a shortcut of its own.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* decode = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        decode->setContext(Qt::WindowShortcut);
        connect(decode, &QShortcut::activated, this, &TASN1_Frame::Decode_BitBtnClick);
    }
}

void TASN1_Frame::BuildToolRow() {
    Top_Panel = new QWidget(this);
    Top_Panel->setObjectName(QStringLiteral("Top_Panel"));
    Top_Panel->setFixedHeight(ToolRowHeight);
    // The buttons are in no layout. The filter lets the frame see the panel's resize events and
    // place them by hand in Top_PanelResize.
    Top_Panel->installEventFilter(this);
    QWidget* p = Top_Panel;
    Text_TB = MakeToolButton(p, "Text_TB", "Text-Mode", "text", true);
    Format_TB = MakeToolButton(p, "Format_TB", "Format", "format", false);
    Spare_1 = MakeSeparator(p, "Spare_1");
    Grid_TB = MakeToolButton(p, "Grid_TB", "Grid-Mode", "grid", true);
    Dec_TB = MakeToolButton(p, "Dec_TB", "decimal", "dec", true);
    Hex_TB = MakeToolButton(p, "Hex_TB", "hexa-decimal", "hex", true);
    Ascii_TB = MakeToolButton(p, "Ascii_TB", "ASCII", "ascii", true);
    Spare_2 = MakeSeparator(p, "Spare_2");
    pmiPaste = MakeToolButton(p, "pmiPaste", "paste from Clipboard", "paste", false);
    Clear_TB = MakeToolButton(p, "Clear_TB", "Clear", "clear", false);
    Spare_3 = MakeSeparator(p, "Spare_3");
    Open_TB = MakeToolButton(p, "Open_TB", "open from File (Ctrl+O)", "open", false);
    Setting_TB = MakeToolButton(p, "Setting_TB", "Settings", "settings", false);
    Help_TB = MakeToolButton(p, "Help_TB", "Help", "help", false);
    About_TB = MakeToolButton(p, "About_TB", "About", "about", false);
    Exit_TB = MakeToolButton(p, "Exit_TB", "Exit", "exit", false);

    connect(Text_TB, &QToolButton::clicked, this, &TASN1_Frame::Text_TBClick);
    connect(Format_TB, &QToolButton::clicked, this, &TASN1_Frame::Format_TBClick);
    connect(Grid_TB, &QToolButton::clicked, this, &TASN1_Frame::Grid_TBClick);
    connect(Dec_TB, &QToolButton::clicked, this, &TASN1_Frame::Dec_TBClick);
    connect(Hex_TB, &QToolButton::clicked, this, &TASN1_Frame::Hex_TBClick);
    connect(Ascii_TB, &QToolButton::clicked, this, &TASN1_Frame::Ascii_TBClick);
    connect(pmiPaste, &QToolButton::clicked, this, &TASN1_Frame::pmiPasteClick);
    connect(Clear_TB, &QToolButton::clicked, this, &TASN1_Frame::Clear_TBClick);
    connect(Open_TB, &QToolButton::clicked, this, &TASN1_Frame::Open_TBClick);
    connect(Setting_TB, &QToolButton::clicked, this, &TASN1_Frame::Setting_TBClick);
    connect(Help_TB, &QToolButton::clicked, this, &TASN1_Frame::Help_TBClick);
    connect(About_TB, &QToolButton::clicked, this, &TASN1_Frame::About_TBClick);
    connect(Exit_TB, &QToolButton::clicked, this, &TASN1_Frame::Exit_TBClick);
}

void TASN1_Frame::BuildPages() {
    ASN1_PageControl = new TPageControl(this);
    ASN1_PageControl->setObjectName(QStringLiteral("ASN1_PageControl"));
    ASN1_PageControl->tabBar()->setFont(WorkbenchLook::Font(QStringLiteral("Verdana"), 12, true));

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* pageLayout = new QVBoxLayout(TabSheet1);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    Data_Memo = new TDataMemo(TabSheet1);
    Data_Memo->setObjectName(QStringLiteral("Data_Memo"));
    Data_Memo->setFont(WorkbenchLook::CourierFont());
    pageLayout->addWidget(Data_Memo);
    HexGrid_Frame = new THexGrid_Frame(TabSheet1);
    HexGrid_Frame->setObjectName(QStringLiteral("HexGrid_Frame"));
    HexGrid_Frame->hide();
    pageLayout->addWidget(HexGrid_Frame);
    connect(Data_Memo, &TDataMemo::TextChanged, this, &TASN1_Frame::Data_MemoChange);

    // Created without a parent; addTab below hands the page to the tab widget, which then owns it.
    TabSheet2 = new TValuePage;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    ASN1_PageControl->addTab(TabSheet1, QStringLiteral("ASN.1 Data Stream"));
    ASN1_PageControl->addTab(TabSheet2, QStringLiteral("ASN.1 Value"));
    // Connected after both tabs are in, because adding the first tab already makes it current and
    // emits currentChanged. The handler therefore does not run while the frame is being built.
    connect(ASN1_PageControl, &QTabWidget::currentChanged, this,
            &TASN1_Frame::ASN1_PageControlChange);
}

void TASN1_Frame::BuildBottom() {
    Bottom_Panel = new QWidget(this);
    Bottom_Panel->setObjectName(QStringLiteral("Bottom_Panel"));
    Bottom_Panel->setFixedHeight(BottomHeight);
    Bottom_Panel->installEventFilter(this);
    Decode_BitBtn = new QPushButton(QStringLiteral("Decode"), Bottom_Panel);
    Decode_BitBtn->setObjectName(QStringLiteral("Decode_BitBtn"));
    Decode_BitBtn->setToolTip(QStringLiteral("Decode (Ctrl+Enter)"));
    Decode_BitBtn->setFont(WorkbenchLook::Font(QStringLiteral("Arial"), 13, true));
    Decode_BitBtn->setIcon(WorkbenchLook::ToolIcon(QStringLiteral("decode")));
    Decode_BitBtn->setIconSize(QSize(16, 16));
    connect(Decode_BitBtn, &QPushButton::clicked, this, &TASN1_Frame::Decode_BitBtnClick);
}

// Only watches: the event is passed on to the base class in every case, so the panels still handle
// their own resizing.
bool TASN1_Frame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == Top_Panel)
            Top_PanelResize();
        else if (watched == Bottom_Panel)
            Bottom_PanelResize();
    }
    return QFrame::eventFilter(watched, event);
}

void TASN1_Frame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    FrameResize();
}

void TASN1_Frame::InitFrame() {
    // The data page must be current first, since Data_MemoChange returns at once on the value page
    // and Grid_TB would keep its old state.
    ASN1_PageControl->setCurrentIndex(0);
    Data_Memo->Clear();
    TabSheet2->InitPage();
    Text_TB->setChecked(true);
    // setChecked does not emit clicked, so the handler is called directly to hide the grid and
    // disable its tools.
    Text_TBClick();
    Dec_TB->setChecked(true);
    // Called directly so that Grid_TB is disabled for the empty memo whether or not clearing it
    // sent a signal.
    Data_MemoChange();
    Data_Memo->setFocus();
}

QString TASN1_Frame::DataText() const {
    return Data_Memo->Text();
}

int32_t TASN1_Frame::ValueType() const {
    return TabSheet2->ValueType;
}

bool TASN1_Frame::DataStreamActive() const {
    // Index 0 is TabSheet1, because BuildPages adds it first; changing the order of the tabs would
    // swap the meaning of this test.
    return ASN1_PageControl->currentIndex() == 0;
}

void TASN1_Frame::Decode_BitBtnClick() {
    if (DataStreamActive())
        DecodeDataStream();
    else
        TabSheet2->ConvertValue();
}

// Decodes only after the user agreed to a higher limit. When the text fits already, is too long
// for the setting, or the answer is no, it returns without decoding and leaves the setting alone.
void TASN1_Frame::OfferToFitMaxPduLength(const QString& fileName, qint64 octets) {
    // Counted in UTF-8 bytes of the whole memo, blanks and line ends included, because
    // DecodeDataStream measures the text the same way.
    const qint64 characters = DataText().toUtf8().size();
    if (characters <= 2 * static_cast<qint64>(AppSettings.MaxPDULength)) return;
    // Rounded up, so that an odd count fits too: 101 characters need 51 octets, which allow 102
    // characters, while 50 would allow only 100.
    const qint64 needed = (characters + 1) / 2;
    // The setting is a 32-bit number, and a larger value would be cut by the cast below.
    if (needed > std::numeric_limits<qint32>::max()) return;
    if (!AskQuestion(RaiseLimitQuestion(fileName, octets, characters, needed), this)) return;
    // Set before the decoding below, which reads it again for its own check. If the configuration
    // cannot be written, the error is shown, but the new limit holds for the running program and
    // the decoding goes on.
    AppSettings.MaxPDULength = static_cast<qint32>(needed);
    QString problem;
    if (!WriteConfiguration(&problem)) ShowError(IniWriteErrorText(problem), this);
    DecodeDataStream();
}

// The document goes straight from the decoder into the file, part by part;
// the memo is never changed, whatever happens.
void TASN1_Frame::DecodeDataStream() {
    const QString text = DataText();
    if (text.isEmpty()) return;
    // A UTF-8 form is never shorter than the UTF-16 text, so a text too long
    // already is refused without converting it.
    const qint64 limit = 2 * static_cast<qint64>(AppSettings.MaxPDULength);
    const QByteArray utf8 = text.size() > limit ? QByteArray() : text.toUtf8();
    // The text's own length is tested again because the byte array was left empty for a text that
    // is too long, and an empty array would pass the second test.
    if (text.size() > limit || utf8.size() > limit) {
        ShowError(TooLongText(limit), this);
        return;
    }
    WorkbenchLook::TBusyCursor busy;
    QString error;
    std::optional<TDecodedPdu> decoded =
        DecodeToResultFile(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())),
                           TempFolder, TickCount(), &error);
    if (!decoded) {
        // Without this the message box would appear under the busy cursor, which otherwise lasts
        // until the method ends.
        busy.Release();
        ShowError(error, this);
        return;
    }
    // The path is copied before the result is moved into the call below, after which decoded must
    // not be read.
    ResultFileName = decoded->Path;
    if (Commands) Commands->OpenDecodedResult(std::move(*decoded));
}

// The memo also changes on the value page (Paste, a dropped text), where the
// data-stream tools stay disabled; the page change sets them on return.
void TASN1_Frame::Data_MemoChange() {
    if (!DataStreamActive()) return;
    const QString& text = Data_Memo->Text();
    // A text that is not empty but has no hex digit leaves the button as it was.
    if (text.isEmpty())
        Grid_TB->setEnabled(false);
    else if (HasHexDigit(text))
        Grid_TB->setEnabled(true);
}

void TASN1_Frame::Text_TBClick() {
    // The button has already toggled when clicked arrives. Unchecked here means the user clicked
    // the active mode, so the check mark is put back and nothing else happens. Grid_TBClick,
    // Dec_TBClick and Hex_TBClick keep their pairs of buttons the same way, so one of each pair
    // stays on.
    if (!Text_TB->isChecked()) {
        Text_TB->setChecked(true);
        return;
    }
    Grid_TB->setChecked(false);
    for (QToolButton* button : {Dec_TB, Hex_TB, Ascii_TB})
        button->setEnabled(false);
    ShowTextMode();
}

void TASN1_Frame::Grid_TBClick() {
    if (!Grid_TB->isChecked()) {
        Grid_TB->setChecked(true);
        return;
    }
    Text_TB->setChecked(false);
    for (QToolButton* button : {Dec_TB, Hex_TB, Ascii_TB})
        button->setEnabled(true);
    ShowGridMode();
}

void TASN1_Frame::ShowTextMode() {
    HexGrid_Frame->hide();
    Data_Memo->show();
}

// The grid only shows the data: no messages, colouring or range marking, and
// the frame's own tool bar stays hidden since this tool row drives it.
void TASN1_Frame::ShowGridMode() {
    WorkbenchLook::TBusyCursor busy;
    Data_Memo->hide();
    HexGrid_Frame->show();
    THexGridSetup setup;
    // The grid gets its own copy of the hex characters as they are now, with blanks, line ends and
    // other characters left out.
    setup.Hex = GenRout::KeepHexChars(ToStdString(Data_Memo->Text().toUtf8()));
    // The row width and the ASCII column stay as this tool row last switched them.
    setup.BytesPerRow = HexGrid_Frame->Logic().BytesPerRow;
    setup.ShowAscii = HexGrid_Frame->Logic().ShowAscii;
    setup.ToolBarShown = false;
    HexGrid_Frame->Configure(std::move(setup));
}

void TASN1_Frame::Format_TBClick() {
    FormatHexLines();
}

void TASN1_Frame::FormatHexLines() {
    WorkbenchLook::TBusyCursor busy;
    const std::string lines = InputText::FormatHexLines(ToStdString(Data_Memo->Text().toUtf8()));
    // The formatted text holds only hex digits, CR and LF, so Latin-1 converts it exactly. A memo
    // without hex digits becomes empty, but SetText can be undone.
    Data_Memo->SetText(QString::fromLatin1(lines.data(), static_cast<qsizetype>(lines.size())));
}

void TASN1_Frame::Dec_TBClick() {
    if (!Dec_TB->isChecked()) {
        Dec_TB->setChecked(true);
        return;
    }
    // setChecked sends no clicked signal, so switching the partner off does not run its handler.
    Hex_TB->setChecked(false);
    HexGrid_Frame->SwitchBytesPerRow(10);
}

void TASN1_Frame::Hex_TBClick() {
    if (!Hex_TB->isChecked()) {
        Hex_TB->setChecked(true);
        return;
    }
    Dec_TB->setChecked(false);
    HexGrid_Frame->SwitchBytesPerRow(16);
}

void TASN1_Frame::Ascii_TBClick() {
    // An independent switch, unlike the decimal and hexadecimal pair: a second click turns the
    // column off again.
    HexGrid_Frame->SwitchAsciiColumn(Ascii_TB->isChecked());
}

void TASN1_Frame::pmiPasteClick() {
    WorkbenchLook::TBusyCursor busy;
    // Replaces the whole memo text, not just the selection; the change can be undone.
    Data_Memo->SetText(QApplication::clipboard()->text());
}

void TASN1_Frame::Open_TBClick() {
    emit OpenFileRequested();
}

void TASN1_Frame::Clear_TBClick() {
    // On the value page only that page's input is emptied, and the PDU in the memo stays.
    if (!DataStreamActive()) {
        TabSheet2->Input_Edit->Clear();
        return;
    }
    Data_Memo->Clear();
    Text_TB->setChecked(true);
    Text_TBClick();
    // An empty memo has nothing to show as a grid. Grid_TB comes back through Data_MemoChange once
    // the memo holds a hex digit, the other three when grid mode is switched on.
    for (QToolButton* button : {Grid_TB, Dec_TB, Hex_TB, Ascii_TB})
        button->setEnabled(false);
}

void TASN1_Frame::ASN1_PageControlChange() {
    const bool dataStream = DataStreamActive();
    for (QToolButton* button : {Text_TB, Grid_TB, Format_TB})
        button->setEnabled(dataStream);
    // The number and ASCII switches act on the grid, so they are enabled only while the data page
    // is current and in grid mode.
    const bool gridTools = dataStream && Grid_TB->isChecked();
    for (QToolButton* button : {Dec_TB, Hex_TB, Ascii_TB})
        button->setEnabled(gridTools);
}

void TASN1_Frame::Setting_TBClick() {
    // When the dialog answers false, the configuration file is not written.
    if (!Commands || !Commands->ShowSettingsDialog()) return;
    QString problem;
    if (!WriteConfiguration(&problem)) ShowError(IniWriteErrorText(problem), this);
}

void TASN1_Frame::Help_TBClick() {
    if (Commands) Commands->HelpCommand();
}

void TASN1_Frame::About_TBClick() {
    if (Commands) Commands->AboutCommand(this);
}

void TASN1_Frame::Exit_TBClick() {
    if (Commands) Commands->ExitCommand();
}

// Left group from x = 8, right group from the right edge, 4 pixels apart.
void TASN1_Frame::Top_PanelResize() {
    // Centres the buttons: (30 - 22) / 2 leaves 4 pixels above and below. Text_TB starts at 8,
    // Format_TB at 8 + 23 + 4 = 35, and the 2-pixel separator at 62, which puts Grid_TB at 68.
    const int y = (ToolRowHeight - ButtonHeight) / 2;
    int x = 8;
    for (QWidget* control : {static_cast<QWidget*>(Text_TB), static_cast<QWidget*>(Format_TB),
                             static_cast<QWidget*>(Spare_1), static_cast<QWidget*>(Grid_TB),
                             static_cast<QWidget*>(Dec_TB), static_cast<QWidget*>(Hex_TB),
                             static_cast<QWidget*>(Ascii_TB), static_cast<QWidget*>(Spare_2),
                             static_cast<QWidget*>(pmiPaste), static_cast<QWidget*>(Clear_TB),
                             static_cast<QWidget*>(Spare_3), static_cast<QWidget*>(Open_TB)}) {
        control->move(x, y);
        x += control->width() + 4;
    }
    int right = Top_Panel->width() - 8;
    // Placed from the right edge inwards, so the list runs against the order on screen. In a panel
    // 600 pixels wide Exit_TB starts at 592 - 23 = 569 and About_TB at 542.
    for (QToolButton* button : {Exit_TB, About_TB, Help_TB, Setting_TB}) {
        button->move(right - button->width(), y);
        right -= button->width() + 4;
    }
}

void TASN1_Frame::Bottom_PanelResize() {
    // The button fills the panel's width except for 8 pixels on each side and is centred with (36
    // - 28) / 2 = 4 pixels above it.
    Decode_BitBtn->setGeometry(8, (BottomHeight - DecodeHeight) / 2, Bottom_Panel->width() - 16,
                               DecodeHeight);
}

void TASN1_Frame::FrameResize() {
    // Follows the frame's inner width, so the two value panels grow and shrink with the window.
    TabSheet2->SetPanelWidth(contentsRect().width() - 25);
}
