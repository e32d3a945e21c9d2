#include "ResultFindBar.h"

#include "ResultFind.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

namespace {

QToolButton* BarButton(QWidget* parent, const QString& text, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setText(text);
    button->setToolTip(hint);
    button->setFixedHeight(20);
    return button;
}

} // namespace

TResultFindBar::TResultFindBar(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("Find:"), this));
    Find_Edit = new QLineEdit(this);
    Find_Edit->setPlaceholderText(QStringLiteral("name, value or description"));
    Find_Edit->setClearButtonEnabled(true);
    layout->addWidget(Find_Edit, 1);
    auto* previous =
        BarButton(this, QStringLiteral("Previous"), QStringLiteral("previous hit (Shift+F3)"));
    auto* next = BarButton(this, QStringLiteral("Next"), QStringLiteral("next hit (F3)"));
    auto* closeButton =
        BarButton(this, QStringLiteral("Close"), QStringLiteral("close the find bar (Esc)"));
    layout->addWidget(previous);
    layout->addWidget(next);
    Find_Label = new QLabel(this);
    Find_Label->setMinimumWidth(90);
    layout->addWidget(Find_Label);
    layout->addWidget(closeButton);
    hide();
    connect(Find_Edit, &QLineEdit::textChanged, this, &TResultFindBar::Find_EditChanged);
    connect(Find_Edit, &QLineEdit::returnPressed, this, [this] { FindStep(1); });
    connect(next, &QToolButton::clicked, this, [this] { FindStep(1); });
    connect(previous, &QToolButton::clicked, this, [this] { FindStep(-1); });
    connect(closeButton, &QToolButton::clicked, this, &QWidget::hide);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), Find_Edit);
    escape->setContext(Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);
}

// The shortcuts belong to the window: a hidden bar's own shortcuts would not fire.
void TResultFindBar::InstallShortcuts(QWidget* window) {
    auto* find = new QShortcut(QKeySequence::Find, window);
    connect(find, &QShortcut::activated, this, &TResultFindBar::ShowFindBar);
    auto* findNext = new QShortcut(QKeySequence(Qt::Key_F3), window);
    connect(findNext, &QShortcut::activated, this, [this] { FindStep(1); });
    auto* findPrevious = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), window);
    connect(findPrevious, &QShortcut::activated, this, [this] { FindStep(-1); });
}

void TResultFindBar::SetDocument(const pugi::xml_document* document) {
    Document = document;
    FindHits.clear();
    FindHitIndex = -1;
}

void TResultFindBar::ShowFindBar() {
    show();
    Find_Edit->setFocus();
    Find_Edit->selectAll();
}

void TResultFindBar::Find_EditChanged() {
    FindHits = Document ? ResultFind::FindElements(*Document, Find_Edit->text().toStdString())
                        : std::vector<pugi::xml_node>{};
    FindHitIndex = -1;
    if (FindHits.empty()) {
        Find_Label->setText(Find_Edit->text().isEmpty() ? QString() : QStringLiteral("No match"));
        return;
    }
    FindStep(1);
}

// The hit is chosen while the text is typed; the typing goes on in the edit.
void TResultFindBar::FindStep(int step) {
    if (FindHits.empty()) return;
    const bool typing = Find_Edit->hasFocus();
    const int count = static_cast<int>(FindHits.size());
    FindHitIndex = FindHitIndex < 0 && step < 0 ? count - 1 : (FindHitIndex + step + count) % count;
    Find_Label->setText(QStringLiteral("%1 of %2").arg(FindHitIndex + 1).arg(count));
    emit ElementChosen(FindHits[static_cast<size_t>(FindHitIndex)]);
    if (typing) Find_Edit->setFocus();
}
