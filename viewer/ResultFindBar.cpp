/*
 * Runs a text search beside the typing and steps through its hits. A change of the text sets
 * SearchPending and starts Pause_Timer; its timeout starts the finder and Slice_Timer, whose ticks
 * search slice by slice until SearchFinished takes the hits and has FindStep announce one by
 * ElementChosen. SearchPending stays set from the change until the hits are taken, and FindStep
 * goes by it to finish a search on the spot. StopSearch ends both timers and comes first where the
 * text or the document changes.
 */
#include "ResultFindBar.h"

#include "ResultFind.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

namespace {

// The parent owns the button. A QToolButton takes the focus by Tab but not by a click, so a click
// on Next leaves it in the edit, where FindStep looks for it.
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
    Find_Edit->setObjectName(QStringLiteral("Find_Edit"));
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
    Find_Label->setObjectName(QStringLiteral("Find_Label"));
    Find_Label->setMinimumWidth(90);
    layout->addWidget(Find_Label);
    layout->addWidget(closeButton);
    hide();
    Pause_Timer = new QTimer(this);
    Pause_Timer->setSingleShot(true);
    Pause_Timer->setInterval(TypingPauseMs);
    connect(Pause_Timer, &QTimer::timeout, this, &TResultFindBar::StartSearch);
    Slice_Timer = new QTimer(this);
    // A timer of 0 ms fires once the event loop has dealt with what is waiting, so input and
    // painting get their turn between two slices.
    Slice_Timer->setInterval(0);
    connect(Slice_Timer, &QTimer::timeout, this, &TResultFindBar::SearchSlice);
    connect(Find_Edit, &QLineEdit::textChanged, this, &TResultFindBar::Find_EditChanged);
    connect(Find_Edit, &QLineEdit::returnPressed, this, [this] { FindStep(1); });
    connect(next, &QToolButton::clicked, this, [this] { FindStep(1); });
    connect(previous, &QToolButton::clicked, this, [this] { FindStep(-1); });
    connect(closeButton, &QToolButton::clicked, this, &QWidget::hide);
    // Esc as a key of the edit, not a shortcut: a shortcut would also take the
    // Esc the window sends the grid when a hit is selected after a pause.
    Find_Edit->installEventFilter(this);
}

bool TResultFindBar::eventFilter(QObject* watched, QEvent* event) {
    // Hiding keeps the text, the hits and the index, so F3 goes on stepping while the bar is
    // closed.
    if (watched == Find_Edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// Defined here, where TResultFinder is a complete type, as the unique_ptr member needs for
// deleting it.
TResultFindBar::~TResultFindBar() = default;

// The shortcuts belong to the window: a hidden bar's own shortcuts would not fire.
void TResultFindBar::InstallShortcuts(QWidget* window) {
    auto* find = new QShortcut(QKeySequence::Find, window);
    connect(find, &QShortcut::activated, this, &TResultFindBar::ShowFindBar);
    auto* findNext = new QShortcut(QKeySequence(Qt::Key_F3), window);
    connect(findNext, &QShortcut::activated, this, [this] { FindStep(1); });
    auto* findPrevious = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), window);
    connect(findPrevious, &QShortcut::activated, this, [this] { FindStep(-1); });
}

void TResultFindBar::SetDocument(const pugi::xml_document* document, TPduHex pduHex) {
    // The timers are stopped first: a slice left over from the old document would otherwise go on
    // with a new finder that was not started.
    StopSearch();
    Document = document;
    Finder = document ? std::make_unique<TResultFinder>(*document, std::move(pduHex)) : nullptr;
    if (Finder) Finder->SetExtraMatch(ExtraMatch);
    FindHits.clear();
    FindHitIndex = -1;
}

void TResultFindBar::SetExtraMatch(std::function<bool(pugi::xml_node, std::string_view)> match) {
    ExtraMatch = std::move(match);
    if (Finder) Finder->SetExtraMatch(ExtraMatch);
    if (!Find_Edit->text().isEmpty()) Find_EditChanged();
}

void TResultFindBar::ShowFindBar() {
    show();
    Find_Edit->setFocus();
    Find_Edit->selectAll();
}

// Each change of the text waits for the typing to pause; an empty text finds
// nothing at once.
void TResultFindBar::Find_EditChanged() {
    StopSearch();
    FindHits.clear();
    FindHitIndex = -1;
    Find_Label->clear();
    if (Find_Edit->text().isEmpty()) return;
    SearchPending = true;
    Pause_Timer->start();
}

void TResultFindBar::StopSearch() {
    Pause_Timer->stop();
    Slice_Timer->stop();
    SearchPending = false;
}

void TResultFindBar::StartSearch() {
    if (Finder) Finder->Start(Find_Edit->text().toStdString());
    Slice_Timer->start();
}

void TResultFindBar::SearchSlice() {
    if (!Finder || Finder->Continue(SliceElements)) SearchFinished();
}

// Takes the hits and goes to the first, or says there is none.
void TResultFindBar::SearchFinished() {
    // Clears SearchPending before the call of FindStep below, which would otherwise find the
    // search still pending and come back here without end.
    StopSearch();
    FindHits = Finder ? Finder->Hits() : std::vector<pugi::xml_node>{};
    FindHitIndex = -1;
    if (FindHits.empty()) {
        Find_Label->setText(QStringLiteral("No match"));
        return;
    }
    FindStep(1);
}

// Enter and F3 act on the text as typed, without waiting for the pause.
void TResultFindBar::FinishPendingSearch() {
    if (!SearchPending) return;
    // An active pause means that the finder has not been started with this text; once slices are
    // running, the search goes on from where it got to.
    if (Pause_Timer->isActive() && Finder) Finder->Start(Find_Edit->text().toStdString());
    while (Finder && !Finder->Continue(SliceElements)) {
    }
    SearchFinished();
}

// The hit is chosen while the text is typed; the typing goes on in the edit.
void TResultFindBar::FindStep(int step) {
    FinishPendingSearch();
    if (FindHits.empty()) return;
    const bool typing = Find_Edit->hasFocus();
    const int count = static_cast<int>(FindHits.size());
    // The added count keeps the remainder from going negative. With 5 hits, a step of -1 gives 4
    // when no hit was gone to yet, and (0 - 1 + 5) % 5 = 4 from the first; a step of 1 from the
    // last gives (4 + 1 + 5) % 5 = 0.
    FindHitIndex = FindHitIndex < 0 && step < 0 ? count - 1 : (FindHitIndex + step + count) % count;
    Find_Label->setText(QStringLiteral("%1 of %2").arg(FindHitIndex + 1).arg(count));
    emit ElementChosen(FindHits[static_cast<size_t>(FindHitIndex)]);
    if (typing) Find_Edit->setFocus();
}
