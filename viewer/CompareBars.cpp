/*
 * Builds the two bars of a window that compares results: a row of tool buttons and a status line.
 * The top bar takes no action itself; it turns each click into a signal for its owner to connect
 * to. Its buttons are placed by hand on every resize, while the status bar leaves the placing to a
 * layout. The status bar computes only the total of the counts it is given and otherwise shows
 * what its owner passes in.
 */
#include "CompareBars.h"

#include "ResultTopBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <utility>

TCompareTopBar::TCompareTopBar(QWidget* parent) : QFrame(parent) {
    setFixedHeight(29);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    Previous_TB =
        TopBarButton(this, "diff_previous", QStringLiteral("Previous Difference (Shift+F7)"));
    Next_TB = TopBarButton(this, "diff_next", QStringLiteral("Next Difference (F7)"));
    Expand_TB = TopBarButton(this, "expand_all", QStringLiteral("Expand All"));
    Differences_TB = TopBarButton(this, "collapse_all", QStringLiteral("Collapse Unchanged"));
    List_TB = TopBarButton(this, "diff_list", QStringLiteral("List of Differences (Ctrl+F7)"));
    Help_TB = TopBarButton(this, "help", QStringLiteral("Help"));
    Exit_TB = TopBarButton(this, "exit", QStringLiteral("Exit"));
    // The object names let findChild look the buttons up. A new button needs an entry here, in the
    // connections below and in PlaceButtons.
    const std::pair<QToolButton*, const char*> named[] = {
        {Previous_TB, "Previous_TB"}, {Next_TB, "Next_TB"},
        {Expand_TB, "Expand_TB"},     {Differences_TB, "Differences_TB"},
        {List_TB, "List_TB"},         {Help_TB, "Help_TB"},
        {Exit_TB, "Exit_TB"},
    };
    for (const auto& [button, name] : named)
        button->setObjectName(QLatin1String(name));
    connect(Previous_TB, &QToolButton::clicked, this, &TCompareTopBar::PreviousAsked);
    connect(Next_TB, &QToolButton::clicked, this, &TCompareTopBar::NextAsked);
    connect(Expand_TB, &QToolButton::clicked, this, &TCompareTopBar::ExpandAllAsked);
    connect(Differences_TB, &QToolButton::clicked, this, &TCompareTopBar::ShowDifferencesAsked);
    connect(List_TB, &QToolButton::clicked, this, &TCompareTopBar::ListAsked);
    connect(Help_TB, &QToolButton::clicked, this, &TCompareTopBar::HelpAsked);
    connect(Exit_TB, &QToolButton::clicked, this, &TCompareTopBar::ExitAsked);
}

// The buttons are in no layout, so nothing else moves them. Qt also sends a resize event before a
// widget is first shown, which gives them their first places.
void TCompareTopBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    PlaceButtons();
}

// Help and Exit stand at the right edge, the others at the left, as on the result window.
void TCompareTopBar::PlaceButtons() {
    const int top = (height() - Exit_TB->height()) / 2;
    // Exit goes first because Help is placed from it. In a bar 700 wide with buttons 24 wide, Exit
    // starts at 700 - 24 - 4 = 672 and Help at 672 - 24 - 2 = 646.
    Exit_TB->move(width() - Exit_TB->width() - 4, top);
    Help_TB->move(Exit_TB->x() - Help_TB->width() - 2, top);
    int left = 4;
    // The order in this list is the order on screen. With buttons 24 wide they start at 4, 30, 56
    // and so on.
    for (QToolButton* button : {Previous_TB, Next_TB, Expand_TB, Differences_TB, List_TB}) {
        button->move(left, top);
        left += button->width() + 2;
    }
}

TCompareStatusBar::TCompareStatusBar(QWidget* parent) : QFrame(parent) {
    setFixedHeight(22);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(8);
    Counts_Label = new QLabel(this);
    Counts_Label->setObjectName(QStringLiteral("Counts_Label"));
    Counts_Label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Counts_Label->setMinimumWidth(260);
    Current_Label = new QLabel(this);
    Current_Label->setObjectName(QStringLiteral("Current_Label"));
    Current_Label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A QLabel otherwise guesses the format, and text that looks like markup would be rendered
    // instead of shown as it is.
    Current_Label->setTextFormat(Qt::PlainText);
    Current_Label->setMinimumWidth(10);
    // The width the text asks for is ignored, so a long text is cut off instead of widening the
    // window. The stretch of 1 below gives this label the space that Counts_Label leaves.
    Current_Label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(Counts_Label);
    layout->addWidget(Current_Label, 1);
}

void TCompareStatusBar::SetCounts(size_t content, size_t encoding) {
    const size_t total = content + encoding;
    // Zero gets its own wording and returns early, without the two partial counts.
    if (total == 0) {
        Counts_Label->setText(QStringLiteral("No differences"));
        return;
    }
    // Each arg call fills the lowest marker left, so the calls must keep the order %1 to %4.
    // Counts of 1 and 0 give "1 difference: 1 content, 0 encoding"; 3 and 2 give "5 differences: 3
    // content, 2 encoding".
    Counts_Label->setText(
        QStringLiteral("%1 %2: %3 content, %4 encoding")
            .arg(total)
            .arg(total == 1 ? QStringLiteral("difference") : QStringLiteral("differences"))
            .arg(content)
            .arg(encoding));
}

void TCompareStatusBar::SetCurrent(const QString& text) {
    Current_Label->setText(text);
}
