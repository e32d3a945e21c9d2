/*
 * Builds a row of picture buttons, places them by hand and passes their clicks on as signals. The
 * constructor only creates and connects; positions come from Top_PanelResize, which runs at each
 * resize and when a type picker is added. Compare has no signal, because its button opens a menu
 * that the window supplies.
 */
#include "ResultTopBar.h"

#include "ResultTreeView.h"

#include <QToolButton>

#include <algorithm>
#include <utility>

QToolButton* TopBarButton(QWidget* parent, const char* image, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // The picture is rendered for the parent's pixel ratio at this moment, so the parent must
    // exist and is never null here.
    button->setIcon(QIcon(LoadTreeImage(QStringLiteral(":/viewer/images/%1.svg").arg(image), 20,
                                        parent->devicePixelRatioF())));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(25, 25);
    button->setToolTip(hint);
    return button;
}

TResultTopBar::TResultTopBar(QWidget* parent) : QFrame(parent) {
    // Leaves 2 pixels above and below the 25 pixel buttons.
    setFixedHeight(29);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    Expand_TB = TopBarButton(this, "expand_all", QStringLiteral("Expand All"));
    Collapse_TB = TopBarButton(this, "collapse_all", QStringLiteral("Collapse All"));
    XML_TB = TopBarButton(this, "text_view", QStringLiteral("Display Result as Text"));
    Web_TB = TopBarButton(this, "web_view", QStringLiteral("Display Result in Web-Browser"));
    Compare_TB = TopBarButton(this, "compare", QStringLiteral("Compare with..."));
    // A click opens the menu at once, which is why this button is left out of the connections
    // below; the style sheet then hides the small arrow Qt would draw over the picture.
    Compare_TB->setPopupMode(QToolButton::InstantPopup);
    Compare_TB->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    Help_TB = TopBarButton(this, "help", QStringLiteral("Help"));
    About_TB = TopBarButton(this, "about", QStringLiteral("About"));
    Exit_TB = TopBarButton(this, "exit", QStringLiteral("Exit"));
    const std::pair<QToolButton*, const char*> named[] = {
        {Expand_TB, "Expand_TB"}, {Collapse_TB, "Collapse_TB"}, {XML_TB, "XML_TB"},
        {Web_TB, "Web_TB"},       {Compare_TB, "Compare_TB"},   {Help_TB, "Help_TB"},
        {About_TB, "About_TB"},   {Exit_TB, "Exit_TB"},
    };
    for (const auto& [button, name] : named)
        button->setObjectName(QLatin1String(name));
    connect(Expand_TB, &QToolButton::clicked, this, &TResultTopBar::ExpandAllAsked);
    connect(Collapse_TB, &QToolButton::clicked, this, &TResultTopBar::CollapseAllAsked);
    connect(XML_TB, &QToolButton::clicked, this, &TResultTopBar::TextViewAsked);
    connect(Web_TB, &QToolButton::clicked, this, &TResultTopBar::WebViewAsked);
    connect(Help_TB, &QToolButton::clicked, this, &TResultTopBar::HelpAsked);
    connect(About_TB, &QToolButton::clicked, this, &TResultTopBar::AboutAsked);
    connect(Exit_TB, &QToolButton::clicked, this, &TResultTopBar::ExitAsked);
}

void TResultTopBar::SetDocumentLoaded(bool loaded) {
    XML_TB->setEnabled(loaded);
    Web_TB->setEnabled(loaded);
    // Unloading leaves Expand All and Collapse All as they are; a caller who wants them off says
    // so through SetTreeCommandsEnabled.
    if (loaded) SetTreeCommandsEnabled(true);
}

void TResultTopBar::SetCompareMenu(QMenu* menu) {
    Compare_TB->setMenu(menu);
}

void TResultTopBar::SetTreeCommandsEnabled(bool enabled) {
    Expand_TB->setEnabled(enabled);
    Collapse_TB->setEnabled(enabled);
}

void TResultTopBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    Top_PanelResize();
}

void TResultTopBar::Top_PanelResize() {
    const int top = (height() - Exit_TB->height()) / 2;
    // The right group is placed from the edge inwards, each button from the one before, so the
    // order matters. In a bar 800 wide Exit stands at 771, About at 744 and Help at 717.
    Exit_TB->move(width() - Exit_TB->width() - 4, top);
    About_TB->move(Exit_TB->x() - About_TB->width() - 2, top);
    Help_TB->move(About_TB->x() - Help_TB->width() - 2, top);
    // The left group starts at 4 and steps by 25 + 2, giving 4, 31, 58, 85 and 112; left ends at
    // 139, where the picker's place is counted from.
    int left = 4;
    for (QToolButton* button : {Expand_TB, Collapse_TB, XML_TB, Web_TB, Compare_TB}) {
        button->move(left, top);
        left += button->width() + 2;
    }
    if (!TypePicker) return;
    // As wide as its longest entry, but never over Help.
    const int room = Help_TB->x() - 8 - (left + 6);
    // With Help at 717 the room is 717 - 8 - 145 = 564. In a narrow bar it can turn negative, and
    // the outer max then makes the picker 0 wide instead of passing a negative size.
    TypePicker->resize(std::max(0, std::min(TypePicker->sizeHint().width(), room)),
                       std::min(TypePicker->sizeHint().height(), height() - 4));
    TypePicker->move(left + 6, (height() - TypePicker->height()) / 2);
}

void TResultTopBar::SetTypePicker(QWidget* picker) {
    TypePicker = picker;
    // Qt hides a widget when its parent changes, so show has to follow. The layout is run by hand
    // because adding a child does not resize the bar.
    picker->setParent(this);
    picker->show();
    Top_PanelResize();
}

void TResultTopBar::SetCompareEnabled(bool enabled) {
    Compare_TB->setEnabled(enabled);
}
