/*
 * Builds the two panes and fills them from three stored members: the element's record, its note
 * and its reading. ShowRecord replaces all three and then refills both panes; ShowElement ends
 * there too. The mode buttons meet in SetValueMode, which refills the value pane alone. Copy works
 * from the stored members and not from the memos, so ShowValue and CopyVal_TBClick, like
 * ShowAddInfo and InfoText, have to choose their text by the same conditions. The buttons lie in
 * no layout; eventFilter places them whenever their bar is resized.
 */
#include "ElementPanes.h"

#include "ResultNames.h"
#include "ResultTree.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor ValueBackground(218, 226, 235);
const QColor InfoBackground(217, 234, 217);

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
    // The background is a fixed light colour, so the text colour is fixed as well; the light text
    // of a dark desktop theme would hardly show on it.
    palette.setColor(QPalette::Text, Qt::black);
    memo->setPalette(palette);
    QFont font = memo->font();
    font.setPixelSize(11);
    memo->setFont(font);
    return memo;
}

QFrame* PaneBar(QWidget* parent) {
    auto* bar = new QFrame(parent);
    bar->setFixedHeight(24);
    bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return bar;
}

// Fills a pane; long texts are shown without word wrap, which would make the
// pane slow.
void FillPane(QPlainTextEdit* memo, const std::string& text) {
    // The old text goes before the wrap mode changes, so that a long one is not laid out once more
    // just to be replaced.
    memo->clear();
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // The length that decides on wrapping is counted in UTF-16 units after the conversion, not in
    // the bytes of the UTF-8 text.
    memo->setLineWrapMode(PaneWordWrap(static_cast<size_t>(shown.size()))
                              ? QPlainTextEdit::WidgetWidth
                              : QPlainTextEdit::NoWrap);
    memo->setPlainText(shown);
}

} // namespace

TElementPanes::TElementPanes(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter3 = new QSplitter(Qt::Vertical, this);
    Splitter3->setHandleWidth(5);
    // Dragging the handle can shrink a pane to its minimum size but not hide it.
    Splitter3->setChildrenCollapsible(false);
    // The style sheet takes the colour as text: name() gives "#000040" here.
    Splitter3->setStyleSheet(
        QStringLiteral("QSplitter::handle { background-color: %1; }").arg(QColor(0, 0, 64).name()));
    layout->addWidget(Splitter3);
    Splitter3->addWidget(BuildValuePane());
    Splitter3->addWidget(BuildInfoPane());
    // Has to follow both Build calls, which create the parts; before them the pointers are still
    // null.
    NameParts();
}

// Tests find the parts by these names.
void TElementPanes::NameParts() {
    const std::pair<QObject*, const char*> parts[] = {
        {Splitter3, "Splitter3"},     {Value_TopPanel, "Value_TopPanel"},
        {Hex_TB, "Hex_TB"},           {Text_TB, "Text_TB"},
        {Ascii_TB, "Ascii_TB"},       {CopyVal_TB, "CopyVal_TB"},
        {Value_Memo, "Value_Memo"},   {AddInfo_TopPanel, "AddInfo_TopPanel"},
        {CopyInfo_TB, "CopyInfo_TB"}, {AddInfo_Memo, "AddInfo_Memo"},
    };
    for (const auto& [part, name] : parts)
        part->setObjectName(QLatin1String(name));
}

QWidget* TElementPanes::BuildValuePane() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Value_TopPanel = PaneBar(pane);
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
    connect(Hex_TB, &QToolButton::clicked, this, &TElementPanes::Hex_TBClick);
    connect(Text_TB, &QToolButton::clicked, this, &TElementPanes::Text_TBClick);
    connect(Ascii_TB, &QToolButton::clicked, this, &TElementPanes::Ascii_TBClick);
    connect(CopyVal_TB, &QToolButton::clicked, this, &TElementPanes::CopyVal_TBClick);
    // The bar is stored in its field before the filter goes on, because eventFilter tells the two
    // bars apart by comparing with these fields.
    Value_TopPanel->installEventFilter(this);
    Value_Memo = PaneMemo(pane, ValueBackground);
    layout->addWidget(Value_TopPanel);
    layout->addWidget(Value_Memo, 1);
    return pane;
}

QWidget* TElementPanes::BuildInfoPane() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    AddInfo_TopPanel = PaneBar(pane);
    CopyInfo_TB = PaneButton(AddInfo_TopPanel, QStringLiteral("Copy"),
                             QStringLiteral("copy info to clipboard"), false);
    connect(CopyInfo_TB, &QToolButton::clicked, this, &TElementPanes::CopyInfo_TBClick);
    AddInfo_TopPanel->installEventFilter(this);
    AddInfo_Memo = PaneMemo(pane, InfoBackground);
    layout->addWidget(AddInfo_TopPanel);
    layout->addWidget(AddInfo_Memo, 1);
    return pane;
}

// Passes no reading, so the Text mode shows the element's own value and no reading lines follow
// the description.
void TElementPanes::ShowElement(pugi::xml_node element, std::string note) {
    ShowRecord(TElementRecord::Read(element), std::move(note));
}

void TElementPanes::ShowRecord(const TElementRecord& record, std::string note,
                               TPaneReading reading) {
    // All three members are set before either pane is filled, since the Show methods take no
    // arguments and read them; a fill in between would mix two elements.
    Shown = record;
    Note = std::move(note);
    Reading = std::move(reading);
    ShowAddInfo();
    ShowValue();
}

// The panes show the start of a long text; Copy takes the whole text from
// the element.
void TElementPanes::ShowValue() {
    // The reading's text replaces the element's value in Text mode only; Hex and Ascii show the
    // value itself even when a reading has text.
    if (ValueMode_ == TValueMode::Text && Reading.HasText) {
        FillPane(Value_Memo, CellTextStart(Reading.Text, 4 * ValuePaneOctets));
        return;
    }
    FillPane(Value_Memo, ValuePaneText(Shown.ValueText(), ValueMode_).Text);
}

namespace {

// The reading's lines after the pane's text; alone when the element has no description.
std::string WithReadingLines(std::string text, const std::string& lines) {
    if (lines.empty()) return text;
    // The lines are expected to start with a line break, which joins them to the text above and is
    // dropped when they stand alone: "D" with "\nR" gives "D\nR", while " " with "\nR" gives "R".
    if (text.empty() || text == " ") return lines.substr(1);
    return text + lines;
}

} // namespace

// A description of one blank (the element has none) adds nothing to a note; an object
// identifier with a name gets its long and short name and dotted form below.
std::string TElementPanes::InfoText() const {
    // Takes the same branches as ShowAddInfo, but with AddInfoText in place of InfoPaneText, so
    // the copy has the whole description. A change to the order of the parts belongs in both.
    const std::string_view description = Shown.Description();
    const std::string names = ResultNames::ObjectIdInfo(Shown);
    if (Note.empty()) return WithReadingLines(AddInfoText(description) + names, Reading.InfoLines);
    if (description == " ") return WithReadingLines(Note, Reading.InfoLines);
    return WithReadingLines(Note + "\n" + AddInfoText(description) + names, Reading.InfoLines);
}

void TElementPanes::ShowAddInfo() {
    const std::string_view description = Shown.Description();
    const std::string text = InfoPaneText(description).Text + ResultNames::ObjectIdInfo(Shown);
    if (Note.empty()) {
        FillPane(AddInfo_Memo, WithReadingLines(text, Reading.InfoLines));
        return;
    }
    // With note "N" and reading lines "\nR", a blank description gives "N\nR"; otherwise the
    // description and the identifier's names stand on their own lines between the two.
    FillPane(AddInfo_Memo,
             WithReadingLines(description == " " ? Note : Note + "\n" + text, Reading.InfoLines));
}

void TElementPanes::Clear() {
    // The value mode and the pressed button are kept, so the next element is shown in the mode
    // last chosen.
    Shown = TElementRecord();
    Note.clear();
    Reading = TPaneReading();
    Value_Memo->clear();
    AddInfo_Memo->clear();
}

// The button pressed stays down and the others come up; the pane is filled
// again only when the mode changes, and stays empty while it shows no element.
void TElementPanes::SetValueMode(TValueMode mode, QToolButton* down) {
    // A click has already toggled the checkable button, so pressing the one that is down would
    // raise it; setting all three puts it down again.
    for (QToolButton* button : {Hex_TB, Text_TB, Ascii_TB})
        button->setChecked(button == down);
    // Hex is the mode from the start with no button down, so a first click on HEX presses the
    // button and leaves the pane as it is.
    if (mode == ValueMode_) return;
    ValueMode_ = mode;
    if (Shown.Element()) ShowValue();
}

void TElementPanes::Hex_TBClick() {
    SetValueMode(TValueMode::Hex, Hex_TB);
}

void TElementPanes::Text_TBClick() {
    SetValueMode(TValueMode::Text, Text_TB);
}

void TElementPanes::Ascii_TBClick() {
    SetValueMode(TValueMode::Ascii, Ascii_TB);
}

namespace {

void CopyText(const std::string& text) {
    QApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace

void TElementPanes::CopyVal_TBClick() {
    // The same test as in ShowValue, here with the whole text instead of its start.
    if (ValueMode_ == TValueMode::Text && Reading.HasText) return CopyText(Reading.Text);
    CopyText(ValueForMode(Shown.ValueText(), ValueMode_));
}

void TElementPanes::CopyInfo_TBClick() {
    CopyText(InfoText());
}

bool TElementPanes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == Value_TopPanel)
            Value_TopPanelResize();
        else if (watched == AddInfo_TopPanel)
            AddInfo_TopPanelResize();
    }
    // The event is passed on and not consumed, so the bar still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TElementPanes::Value_TopPanelResize() {
    // With a bar of 24 pixels and buttons of 20 the top is (24 - 20) / 2 = 2.
    const int top = (Value_TopPanel->height() - Hex_TB->height()) / 2;
    int left = 4;
    for (QToolButton* button : {Hex_TB, Text_TB, Ascii_TB, CopyVal_TB}) {
        button->adjustSize();
        button->setFixedHeight(20);
        button->move(left, top);
        // Each button starts 2 pixels after the one before: a first button 30 wide at 4 puts the
        // second at 4 + 30 + 2 = 36. The width is read after adjustSize, which fits it to the
        // button's text.
        left += button->width() + 2;
    }
}

void TElementPanes::AddInfo_TopPanelResize() {
    CopyInfo_TB->adjustSize();
    CopyInfo_TB->setFixedHeight(20);
    CopyInfo_TB->move(4, (AddInfo_TopPanel->height() - CopyInfo_TB->height()) / 2);
}
