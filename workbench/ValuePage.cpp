/*
 * Builds a page with a row of type buttons, an input memo and a read-only result memo, and
 * converts from one memo to the other. Clicking a type button only stores its number in ValueType;
 * ConvertValue reads that number and the input when it is called. Positions are fixed in pixels
 * and only widths change: resizeEvent stretches the bevel, while the panels wait for their owner
 * to call SetPanelWidth.
 */
#include "ValuePage.h"

#include "DataMemo.h"
#include "WorkbenchLook.h"

#include "ValueConvert.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int PanelHeight = 80;
constexpr int BevelHeight = 257;
const QColor Navy(0, 0, 128);
const QColor Cream(255, 251, 240);

// Sets both text roles because it serves labels and radio buttons alike, and a style may draw a
// button's caption with either role.
void MakeNavyVerdana(QWidget* widget) {
    widget->setFont(WorkbenchLook::Font(QStringLiteral("Verdana"), 11));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Navy);
    palette.setColor(QPalette::ButtonText, Navy);
    widget->setPalette(palette);
}

} // namespace

TValuePage::TValuePage(QWidget* parent) : QWidget(parent) {
    // Created first so that it lies beneath the other children, which Qt stacks in the order of
    // their creation.
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Bevel1->setGeometry(0, 0, 600, BevelHeight);

    Bool_RB = AddType(QStringLiteral("Boolean"), 8, 0);
    Int_RB = AddType(QStringLiteral("Integer"), 76, 1);
    Bit_RB = AddType(QStringLiteral("BitString"), 141, 2);
    Obj_RB = AddType(QStringLiteral("ObjectID"), 212, 3);
    String_RB = AddType(QStringLiteral("Char. Set"), 288, 4);
    UTime_RB = AddType(QStringLiteral("UTC Time"), 370, 5);
    GTime_RB = AddType(QStringLiteral("Gen. Time"), 450, 6);
    Bool_RB->setObjectName(QStringLiteral("Bool_RB"));
    Int_RB->setObjectName(QStringLiteral("Int_RB"));
    Bit_RB->setObjectName(QStringLiteral("Bit_RB"));
    Obj_RB->setObjectName(QStringLiteral("Obj_RB"));
    String_RB->setObjectName(QStringLiteral("String_RB"));
    UTime_RB->setObjectName(QStringLiteral("UTime_RB"));
    GTime_RB->setObjectName(QStringLiteral("GTime_RB"));
    // setChecked does not emit clicked, so the handler from AddType stays silent here; the state
    // agrees because ValueType starts at 0.
    Bool_RB->setChecked(true);

    In_Label = new QLabel(QStringLiteral("Input"), this);
    In_Label->setObjectName(QStringLiteral("In_Label"));
    MakeNavyVerdana(In_Label);
    In_Label->move(8, 40);
    // AddPanel creates the memo and stores it in Input_Edit through its reference parameter, so
    // the lines using the memo must follow this one.
    Input_Panel = AddPanel(56, palette().color(QPalette::Light), Input_Edit);
    Input_Panel->setObjectName(QStringLiteral("Input_Panel"));
    Input_Edit->setObjectName(QStringLiteral("Input_Edit"));
    connect(Input_Edit, &TDataMemo::DoubleClicked, this, &TValuePage::Input_EditDblClick);

    Res_Label = new QLabel(QStringLiteral("Result"), this);
    Res_Label->setObjectName(QStringLiteral("Res_Label"));
    MakeNavyVerdana(Res_Label);
    Res_Label->move(8, 142);
    Output_Panel = AddPanel(158, Cream, Output_Memo);
    Output_Panel->setObjectName(QStringLiteral("Output_Panel"));
    Output_Memo->setObjectName(QStringLiteral("Output_Memo"));
    Output_Memo->SetReadOnly(true);
}

QRadioButton* TValuePage::AddType(const QString& caption, int x, int32_t type) {
    auto* button = new QRadioButton(caption, this);
    MakeNavyVerdana(button);
    button->adjustSize();
    button->move(x, 19);
    // The number is captured by value, one for each button. The buttons exclude one another
    // because they are radio buttons with the same parent.
    connect(button, &QRadioButton::clicked, this, [this, type] { ValueType = type; });
    return button;
}

// A lowered panel with a 5-pixel border around a memo without a border.
QFrame* TValuePage::AddPanel(int y, const QColor& color, TDataMemo*& memo) {
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    // Window colours the border around the memo and Base the memo's own background; with the same
    // colour in both, the panel looks like one field.
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
    panel->setGeometry(8, y, 575, PanelHeight);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(5, 5, 5, 5);
    memo = new TDataMemo(panel);
    memo->setFrameStyle(QFrame::NoFrame);
    memo->setFont(WorkbenchLook::CourierFont());
    QPalette memoPalette = memo->palette();
    memoPalette.setColor(QPalette::Base, color);
    memo->setPalette(memoPalette);
    layout->addWidget(memo);
    return panel;
}

void TValuePage::InitPage() {
    Bool_RB->setChecked(true);
    // Must be set by hand, since setChecked emits no clicked; otherwise the type chosen last would
    // stay in force under a checked Boolean button.
    ValueType = 0;
    Input_Edit->Clear();
    Output_Memo->Clear();
}

void TValuePage::SetPanelWidth(int width) {
    Input_Panel->resize(width, PanelHeight);
    Output_Panel->resize(width, PanelHeight);
}

void TValuePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Bevel1->resize(width(), BevelHeight);
}

void TValuePage::ConvertValue() {
    const QByteArray input = Input_Edit->Text().toUtf8();
    WorkbenchLook::TBusyCursor busy;
    // The view passed on points into input, so input has to stay alive during the call.
    const std::optional<std::string> output =
        Asn1Ber::ConvertValue(std::string_view(input.constData(), input.size()), ValueType);
    // Without a value the earlier result stays in the output memo.
    if (!output) return;
    Output_Memo->SetText(
        QString::fromLatin1(output->data(), static_cast<qsizetype>(output->size())));
}

void TValuePage::Input_EditDblClick() {
    Input_Edit->SelectAll();
}
