/*
 * Builds the compare window over one TComparedPair and keeps its trees, hex grids, difference list
 * and status bar on the same row. Navigation, the list and grid clicks all end in a new current
 * row in the selection model both trees share; its change signal runs ShowSelection, which colours
 * the element in both grids and updates the status bar and the list. A click on an octet goes the
 * other way, from offset to element to row, and the flags InTreeClick and GridClicked keep the two
 * directions from feeding each other. Rows are handled in two numberings: comparison rows, which
 * are fixed, and visible positions, which shift as subtrees open and close.
 */
#include "CompareWindow.h"

#include "CompareBars.h"
#include "CompareDifferenceList.h"
#include "CompareTreeView.h"
#include "appconfig.h"
#include "fr_HexGrid.h"
#include "helpcontext.h"
#include "usermodules.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <utility>

using Asn1Compare::ElementIndex;
using Asn1Compare::NoElement;

namespace {

const QColor WindowBackground(241, 240, 240);
// Paths longer than this are shortened in the middle in the status bar.
constexpr qsizetype MostPathCharacters = 240;

QSplitter* Splitter(Qt::Orientation orientation, QWidget* parent, const QColor& colour) {
    auto* splitter = new QSplitter(orientation, parent);
    splitter->setHandleWidth(5);
    // Without this a handle dragged to the end would hide a whole pane.
    splitter->setChildrenCollapsible(false);
    splitter->setStyleSheet(
        QStringLiteral("QSplitter::handle { background-color: %1; }").arg(colour.name()));
    return splitter;
}

const char* DifferenceKindName(Asn1Compare::DifferenceKind kind) {
    switch (kind) {
    case Asn1Compare::DifferenceKind::Changed:
        return "changed";
    case Asn1Compare::DifferenceKind::Removed:
        return "only in A";
    case Asn1Compare::DifferenceKind::Inserted:
        return "only in B";
    case Asn1Compare::DifferenceKind::Encoding:
        return "encoding";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

// Inverts the rows' element indices for one side, so that a grid click gets from an element to its
// row without a search. With Left being 0, NoElement, 1 in rows 0 to 2, the left table is {0, 2}.
// An element in no row keeps -1. Each index in the rows must be below `elements`.
std::vector<int32_t> RowsOfElements(const Asn1Compare::Comparison& c, size_t elements, bool left) {
    std::vector<int32_t> rows(elements, -1);
    for (size_t r = 0; r < c.Rows.size(); ++r) {
        const ElementIndex e = left ? c.Rows[r].Left : c.Rows[r].Right;
        if (e != NoElement) rows[static_cast<size_t>(e)] = static_cast<int32_t>(r);
    }
    return rows;
}

} // namespace

// The order of the calls matters: the parts need the pair, the menu connects to the trees,
// NameParts needs the menu, and FollowProgramModules already ends in ShowSelection, which uses
// trees, grids and status bar.
TCompareWindow::TCompareWindow(TPduHex hexA, QString nameA, TPduHex hexB, QString nameB,
                               QWidget* parent)
    : QWidget(parent, Qt::Window),
      Pair_(std::make_unique<TComparedPair>(std::move(hexA), std::move(nameA), std::move(hexB),
                                            std::move(nameB), nullptr)) {
    RowOfLeft = RowsOfElements(Pair_->Result, Pair_->A.ElementCount(), true);
    RowOfRight = RowsOfElements(Pair_->Result, Pair_->B.ElementCount(), false);
    setWindowTitle(
        QStringLiteral("ASN.1 Decoder Compare - %1 with %2").arg(Pair_->NameA, Pair_->NameB));
    setMinimumSize(600, 350);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, WindowBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    BuildParts();
    BuildColumnMenu();
    NameParts();
    ConnectParts();
    FollowProgramModules();
    StatusBar->SetCounts(Pair_->Result.ContentDifferences, Pair_->Result.EncodingDifferences);
    resize(1300, 800);
    Main_Splitter->setSizes({430, 300});
    // With no row current the search starts from -1 and finds the first difference. Two equal
    // inputs start on their first row, and an empty comparison just gets its grids and status bar
    // cleared.
    if (!Pair_->Result.Differences.empty())
        NextDifference();
    else if (Model->rowCount() > 0)
        SelectComparisonRow(0);
    else
        ShowSelection();
}

// Pair_ is a member and is destroyed before the QWidget base deletes the child trees and the
// model, so the trees must be detached here, while the pair still exists.
TCompareWindow::~TCompareWindow() {
    // The views let go of the model before the pair it shows is freed.
    LeftTree->setModel(nullptr);
    RightTree->setModel(nullptr);
}

// The rows are centred once the trees have their height.
void TCompareWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows, such as after minimising, leave the scroll position where the user put it.
    if (Shown) return;
    Shown = true;
    LeftTree->CentreRow(CurrentRow());
}

// ---------------------------------------------------------------- parts

void TCompareWindow::BuildParts() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Top_Panel = new TCompareTopBar(this);
    layout->addWidget(Top_Panel);

    // The model comes before the sides, because BuildSide hands it to each tree, and setting up a
    // tree already measures header texts.
    Model = new TCompareModel(*Pair_, this);
    Main_Splitter = Splitter(Qt::Vertical, this, QColor(0, 0, 128));
    Trees_Splitter = Splitter(Qt::Horizontal, Main_Splitter, QColor(0, 0, 64));
    Grids_Splitter = Splitter(Qt::Horizontal, Main_Splitter, QColor(0, 0, 64));
    Trees_Splitter->addWidget(BuildSide(TCompareSide::Left));
    Trees_Splitter->addWidget(BuildSide(TCompareSide::Right));
    LeftGrid = new THexGrid_Frame(Grids_Splitter);
    RightGrid = new THexGrid_Frame(Grids_Splitter);
    Grids_Splitter->addWidget(LeftGrid);
    Grids_Splitter->addWidget(RightGrid);
    Main_Splitter->addWidget(Trees_Splitter);
    Main_Splitter->addWidget(Grids_Splitter);
    Main_Splitter->setStretchFactor(0, 1);
    layout->addWidget(Main_Splitter, 1);

    // ConfigureGrid finds its grid through GridOf, so both grid fields must be set by now.
    ConfigureGrid(TCompareSide::Left, Pair_->HexA);
    ConfigureGrid(TCompareSide::Right, Pair_->HexB);

    StatusBar = new TCompareStatusBar(this);
    layout->addWidget(StatusBar);

    Differences_List = new TCompareDifferenceList(this);
    // As a tool window the list is a separate window that stays above this one, though it remains
    // its child and is deleted with it.
    Differences_List->setWindowFlags(Qt::Tool);
    Differences_List->resize(480, 400);
}

// A side: its caption over its tree.
// The parts carry the names of their fields, by which the window's tests find them.
void TCompareWindow::NameParts() {
    // The table copies the pointers and the loop dereferences each of them, so every part listed
    // must have been created before this runs.
    const std::pair<QObject*, const char*> parts[] = {
        {Top_Panel, "Top_Panel"},
        {LeftCaption, "LeftCaption"},
        {RightCaption, "RightCaption"},
        {Main_Splitter, "Main_Splitter"},
        {Trees_Splitter, "Trees_Splitter"},
        {Grids_Splitter, "Grids_Splitter"},
        {Model, "Model"},
        {LeftTree, "LeftTree"},
        {RightTree, "RightTree"},
        {LeftGrid, "LeftGrid"},
        {RightGrid, "RightGrid"},
        {StatusBar, "StatusBar"},
        {Column_Menu, "Column_Menu"},
        {Differences_List, "Differences_List"},
    };
    for (const auto& [part, name] : parts)
        part->setObjectName(QLatin1String(name));
}

QWidget* TCompareWindow::BuildSide(TCompareSide side) {
    auto* panel = new QWidget(Trees_Splitter);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* caption = new QLabel(CaptionText(side), panel);
    // A name that happens to look like markup is shown as it is.
    caption->setTextFormat(Qt::PlainText);
    caption->setContentsMargins(6, 2, 6, 2);
    // With the Ignored policy a long name does not force a minimum width on its side; it is cut
    // off instead, and the splitter can still move.
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    caption->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
    auto* tree = new TCompareTreeView(side, panel);
    tree->SetCompareModel(Model);
    // Equal viewport heights keep the rows of both trees level to the last one.
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(caption);
    layout->addWidget(tree, 1);
    // The fields are set here, not by the caller; ConnectParts and the column menu rely on both
    // sides having been built.
    if (side == TCompareSide::Left) {
        LeftCaption = caption;
        LeftTree = tree;
    } else {
        RightCaption = caption;
        RightTree = tree;
    }
    return panel;
}

// "A: name", and where the decoding of that side stopped, if it did.
QString TCompareWindow::CaptionText(TCompareSide side) const {
    const bool left = side == TCompareSide::Left;
    // Both values go into one arg call, which replaces them in a single pass: a name that contains
    // "%1" is not taken for a placeholder.
    QString text = QStringLiteral("%1: %2").arg(left ? QStringLiteral("A") : QStringLiteral("B"),
                                                left ? Pair_->NameA : Pair_->NameB);
    const Asn1Ber::ScanStop stop = left ? Pair_->Result.StopA : Pair_->Result.StopB;
    if (stop.Stopped())
        text += QStringLiteral(" (%1)").arg(QString::fromStdString(Asn1Ber::StopMessage(stop)));
    return text;
}

// A right click on either header offers the columns besides Parameter, each shown or hidden
// on both sides at once.
void TCompareWindow::BuildColumnMenu() {
    Column_Menu = new QMenu(this);
    const std::pair<int, const char*> columns[] = {
        {CmpLeftField, "pmiField"},
        {CmpLeftPos, "pmiPos"},
        {CmpLeftLen, "pmiLen"},
        {CmpLeftValue, "pmiValue"},
    };
    // The lambda copies the column under a name of its own, as a structured binding cannot be
    // captured directly in C++17.
    for (const auto& [column, name] : columns) {
        QAction* action = Column_Menu->addAction(TCompareModel::HeaderText(column));
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        action->setChecked(true);
        connect(action, &QAction::toggled, this,
                [this, column = column](bool on) { SetColumnShown(column, on); });
    }
    for (TCompareTreeView* tree : {LeftTree, RightTree})
        connect(tree, &TCompareTreeView::ColumnMenuAsked, Column_Menu,
                [this](const QPoint& at) { Column_Menu->popup(at); });
}

// Serves the menu and direct calls alike. Setting the check mark emits toggled only when it
// changes, so a call that came from the menu ends here, and a direct one passes through once more
// with the same value and then stops.
void TCompareWindow::SetColumnShown(int sideColumn, bool shown) {
    LeftTree->SetColumnShown(sideColumn, shown);
    RightTree->SetColumnShown(sideColumn, shown);
    for (QAction* action : Column_Menu->actions())
        if (action->text() == TCompareModel::HeaderText(sideColumn)) action->setChecked(shown);
}

// Applies the program's modules once now and again at each change. With automatic picking off the
// schema is null, while the user's files are still passed on. As `this` is the connection's
// context, the connection ends with the window.
void TCompareWindow::FollowProgramModules() {
    const auto apply = [this] {
        TUserModules& modules = UserModules();
        SetSchema(modules.AutoPick() ? modules.Schema() : nullptr, modules.Files());
    };
    connect(&UserModules(), &TUserModules::Changed, this, apply);
    apply();
}

void TCompareWindow::SetSchema(std::shared_ptr<const Asn1Schema::Schema> schema,
                               std::vector<std::string> userFiles) {
    // The schema is stored before its raw pointer is passed on, so the window's share keeps it
    // alive for as long as this schema is in use here.
    Schema_ = std::move(schema);
    UserFiles = std::move(userFiles);
    // The names come first, then the model announces them, and only then are the columns fitted,
    // since the fit measures the new texts.
    Pair_->NameFields(Schema_.get(), UserFiles);
    Model->FieldsRenamed();
    for (TCompareTreeView* tree : {LeftTree, RightTree})
        tree->FitFieldColumn();
    // The list's lines contain field paths and are now out of date. An open list is refilled at
    // once, a hidden one when it is next shown.
    ListFilled = false;
    if (Differences_List->isVisible()) ShowDifferenceList();
    // The current row has not changed, so no signal would refresh the path in the status bar.
    ShowSelection();
}

// As high as its lines (up to 20 of them), beside the window where the screen has room for
// it, else over the window's top right corner.
void TCompareWindow::PlaceDifferenceList() {
    const int lines = std::clamp(Differences_List->count(), 1, 20);
    // An empty list has no row to measure and sizeHintForRow answers -1; the maximum keeps the
    // height positive.
    const int line = std::max(Differences_List->sizeHintForRow(0), 1);
    // Five lines of 18 pixels with a frame of 1 make 5 * 18 + 2 + 4 = 96 pixels.
    Differences_List->resize(Differences_List->width(),
                             lines * line + 2 * Differences_List->frameWidth() + 4);
    const QRect frame = frameGeometry();
    const QScreen* screen = this->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    // With the window's right edge at 1300 and a list 480 wide, 1788 is needed, which fits a
    // screen that ends at 1919. Without a screen the empty rectangle's right edge is -1, so a
    // window at ordinary coordinates gets the list over its corner.
    if (frame.right() + 8 + Differences_List->frameGeometry().width() <= room.right())
        Differences_List->move(frame.right() + 8, frame.top());
    else
        Differences_List->move(frame.right() - Differences_List->frameGeometry().width() - 20,
                               frame.top() + 60);
}

QString TCompareWindow::DifferenceLine(int k) const {
    // k counts from 0 and is shown from 1. Kind and path are filled in by one call, so a percent
    // sign in the path is left alone.
    const Asn1Compare::Difference& d = Comparison().Differences[static_cast<size_t>(k)];
    return QStringLiteral("%1  %2  %3")
        .arg(k + 1)
        .arg(QLatin1String(DifferenceKindName(d.Kind)), RowPath(static_cast<int32_t>(d.RowIndex)));
}

// The lines are made when the list is first shown, and again after the fields were named
// anew; the list stands at the window's right edge.
void TCompareWindow::ShowDifferenceList() {
    // Filling builds a path for every difference, so it is skipped while the lines still hold. The
    // count is capped at INT_MAX because the list numbers its lines with int.
    if (!ListFilled) {
        Differences_List->Fill(
            static_cast<int>(std::min<size_t>(Comparison().Differences.size(), INT_MAX)),
            [this](int k) { return DifferenceLine(k); },
            [this](int k) {
                switch (Comparison().Differences[static_cast<size_t>(k)].Kind) {
                case Asn1Compare::DifferenceKind::Changed:
                    return CompareColors::Changed;
                case Asn1Compare::DifferenceKind::Removed:
                    return CompareColors::LeftOnly;
                case Asn1Compare::DifferenceKind::Inserted:
                    return CompareColors::RightOnly;
                case Asn1Compare::DifferenceKind::Encoding:
                    break;
                }
                return CompareColors::Encoding;
            });
        ListFilled = true;
    }
    // Only a hidden list is placed; one already open stays where the user moved it, also when it
    // is refilled.
    if (!Differences_List->isVisible()) PlaceDifferenceList();
    // DifferenceAt gives -1 when the current row is no difference, and then no line matches.
    Differences_List->MarkCurrent(Model->Rows().DifferenceAt(CurrentComparisonRow()));
    Differences_List->show();
    Differences_List->raise();
}

void TCompareWindow::ConnectParts() {
    // One selection for both trees: the current row is the same aligned row in each.
    RightTree->setSelectionModel(LeftTree->selectionModel());
    // The right tree has been given this same selection model, so one connection covers a change
    // made in either tree.
    connect(LeftTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TCompareWindow::ShowSelection);
    // The trees scroll together, row for row.
    connect(LeftTree->verticalScrollBar(), &QScrollBar::valueChanged,
            RightTree->verticalScrollBar(), &QScrollBar::setValue);
    // The two connections do not run in circles: a scroll bar emits valueChanged only when its
    // value really changes, so the echo finds the value already set.
    connect(RightTree->verticalScrollBar(), &QScrollBar::valueChanged,
            LeftTree->verticalScrollBar(), &QScrollBar::setValue);
    // Trees and grids keep the same division between the sides.
    connect(Trees_Splitter, &QSplitter::splitterMoved, this,
            [this] { Grids_Splitter->setSizes(Trees_Splitter->sizes()); });
    // setSizes does not emit splitterMoved, so following the other splitter does not start a loop.
    connect(Grids_Splitter, &QSplitter::splitterMoved, this,
            [this] { Trees_Splitter->setSizes(Grids_Splitter->sizes()); });
    for (TCompareTreeView* tree : {LeftTree, RightTree})
        connect(tree, &TCompareTreeView::CurrentRowMoved, this, &TCompareWindow::ShowSelection);

    connect(Top_Panel, &TCompareTopBar::PreviousAsked, this, &TCompareWindow::PreviousDifference);
    connect(Top_Panel, &TCompareTopBar::NextAsked, this, &TCompareWindow::NextDifference);
    connect(Top_Panel, &TCompareTopBar::ExpandAllAsked, this, &TCompareWindow::ExpandAll);
    connect(Top_Panel, &TCompareTopBar::ShowDifferencesAsked, this,
            &TCompareWindow::ShowDifferences);
    connect(Top_Panel, &TCompareTopBar::ListAsked, this, &TCompareWindow::ShowDifferenceList);
    // The list's line number is the index into Differences, as the list is filled in that order.
    connect(Differences_List, &TCompareDifferenceList::DifferenceChosen, this, [this](int k) {
        SelectComparisonRow(
            static_cast<int32_t>(Comparison().Differences[static_cast<size_t>(k)].RowIndex));
    });
    connect(Top_Panel, &TCompareTopBar::HelpAsked, this,
            [this] { ShowHelpContext(HelpContextCompare, this); });
    connect(Top_Panel, &TCompareTopBar::ExitAsked, this, &QWidget::close);

    auto* next = new QShortcut(QKeySequence(Qt::Key_F7), this);
    connect(next, &QShortcut::activated, this, &TCompareWindow::NextDifference);
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7), this);
    connect(previous, &QShortcut::activated, this, &TCompareWindow::PreviousDifference);
    auto* list = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F7), this);
    connect(list, &QShortcut::activated, this, &TCompareWindow::ShowDifferenceList);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this,
            [this] { ShowHelpContext(HelpContextCompare, this); });
}

// Every row is a BER element: its identifier, length and content are coloured apart.
void TCompareWindow::ConfigureGrid(TCompareSide side, const TPduHex& hex) {
    THexGrid_Frame* grid = GridOf(side);
    connect(grid, &THexGrid_Frame::OctetChosen, this,
            [this, side](qint64 offset) { GridOctetChosen(side, offset); });
    connect(grid, &THexGrid_Frame::SegmentsAsked, grid, [grid] { grid->SetSegmentsShown(true); });
    THexGridSetup setup;
    setup.Hex = hex;
    // The settings are read once, when the window is built; a later change does not reach a window
    // already open.
    setup.BytesPerRow = AppSettings.HexMode ? 16 : 10;
    setup.ShowAscii = AppSettings.ShowAscii;
    setup.Notify = true;
    setup.Highlight = true;
    setup.Selection = true;
    grid->Configure(std::move(setup));
}

THexGrid_Frame* TCompareWindow::GridOf(TCompareSide side) const {
    return side == TCompareSide::Left ? LeftGrid : RightGrid;
}

const Asn1Compare::DecodedSide& TCompareWindow::DecodedOf(TCompareSide side) const {
    return side == TCompareSide::Left ? Pair_->A : Pair_->B;
}

// ---------------------------------------------------------------- rows

int TCompareWindow::CurrentRow() const {
    // Asking the left tree is enough, as the selection model is shared. The result is a visible
    // position, or -1 with nothing current.
    const QModelIndex current = LeftTree->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int32_t TCompareWindow::CurrentComparisonRow() const {
    // Turns the position into the comparison row, which stays the same when subtrees open or
    // close. Code that changes what is visible has to keep this number, not CurrentRow.
    return Model->RowAt(CurrentRow());
}

// Reveal opens the collapsed ancestors and answers the row's visible position, which is valid only
// after that. Acting on the left tree suffices: the right one follows through the shared selection
// and the linked scroll bars.
void TCompareWindow::SelectComparisonRow(int32_t row) {
    const int visible = Model->Reveal(row);
    if (visible < 0) return;
    LeftTree->FocusRow(visible);
    LeftTree->CentreRow(visible);
}

void TCompareWindow::NextDifference() {
    // The search runs over comparison rows, so it also finds differences inside collapsed
    // subtrees. A row with two differences counts as one stop: with differences at rows 4, 9 and
    // 9, going on from 4 leads to 9, and from 9 there is nothing further.
    const int32_t k = Model->Rows().NextDifference(CurrentComparisonRow());
    if (k < 0) return;
    SelectComparisonRow(
        static_cast<int32_t>(Comparison().Differences[static_cast<size_t>(k)].RowIndex));
}

void TCompareWindow::PreviousDifference() {
    // With differences at rows 4, 9 and 9, row 12 leads back to 9 and row 9 to 4. With no row
    // current there is no previous one and the selection stays.
    const int32_t k = Model->Rows().PreviousDifference(CurrentComparisonRow());
    if (k < 0) return;
    SelectComparisonRow(
        static_cast<int32_t>(Comparison().Differences[static_cast<size_t>(k)].RowIndex));
}

void TCompareWindow::ExpandAll() {
    // The comparison row is taken before the change, because the same row then stands at another
    // visible position.
    const int32_t row = CurrentComparisonRow();
    Model->ExpandAll();
    if (row >= 0) SelectComparisonRow(row);
}

// The current row stays current; inside a subtree that collapses, its collapsed row takes
// over.
void TCompareWindow::ShowDifferences() {
    int32_t row = CurrentComparisonRow();
    Model->ShowDifferences();
    // The climb ends at the latest at a top-level row, since those are visible in every state.
    while (row >= 0 && Model->VisibleOf(row) < 0)
        row = Model->Rows().Parent(row);
    if (row >= 0) SelectComparisonRow(row);
}

// ---------------------------------------------------------------- selection and grids

void TCompareWindow::ShowSelection() {
    const int32_t row = CurrentComparisonRow();
    // Highlighting can move a grid's cursor, which may report an octet as chosen. The flag makes
    // GridOctetChosen ignore that, else the report could select a different row than the one being
    // shown.
    InTreeClick = true;
    ShowElementInGrid(TCompareSide::Left, row);
    ShowElementInGrid(TCompareSide::Right, row);
    InTreeClick = false;
    StatusBar->SetCurrent(CurrentText(row));
    // Before the first fill there are no lines to mark; ShowDifferenceList marks the current one
    // itself.
    if (ListFilled) Differences_List->MarkCurrent(Model->Rows().DifferenceAt(row));
}

// Colours the side's element of a comparison row in its grid, identifier, length and
// content octets apart; a row without an element on that side leaves nothing coloured
// there and, at a difference, shows the place where the element would stand.
void TCompareWindow::ShowElementInGrid(TCompareSide side, int32_t row) {
    THexGrid_Frame* grid = GridOf(side);
    if (!(GridClicked && ClickedSide == side)) grid->ClearRangeShown();
    // Row -1 gives no element and no difference, so the grid is merely cleared and not scrolled.
    const Asn1Compare::Row* r = row >= 0 ? &Comparison().Rows[static_cast<size_t>(row)] : nullptr;
    const ElementIndex e = r ? (side == TCompareSide::Left ? r->Left : r->Right) : NoElement;
    if (e == NoElement) {
        grid->ClearHighlight();
        const int32_t k = Model->Rows().DifferenceAt(row);
        if (k >= 0) {
            const Asn1Compare::Difference& d = Comparison().Differences[static_cast<size_t>(k)];
            // An element missing on this side has no octets here, so the place comes from the
            // difference, which holds an offset for each side.
            grid->ScrollToByte(side == TCompareSide::Left ? d.OffsetA : d.OffsetB);
        }
        return;
    }
    const Asn1Compare::DecodedSide& decoded = DecodedOf(side);
    const Asn1Ber::OutputList& record = decoded.Record(e);
    // An element at Pos 10 with LenPos 11, DatPos 13 and end 141 has 1 identifier octet, 2 length
    // octets and 131 octets in total. The lower bounds keep the parts from going negative and the
    // total at 1 or more, as the results are cast to unsigned types.
    const int64_t start = record.Pos;
    const int64_t identifier = std::max<int64_t>(record.LenPos - record.Pos, 0);
    const int64_t length = std::max<int64_t>(record.DatPos - record.LenPos, 0);
    const int64_t total = std::max<int64_t>(decoded.EndOffset(e) - start, 1);
    // The identifier count is capped at 0xFFF, the low twelve bits, and shares one 16-bit value
    // with the hgGrayContent flag.
    const uint32_t flags = static_cast<uint32_t>(std::min<int64_t>(identifier, 0xFFF)) |
                           (record.TagForm == 1 ? hgGrayContent : 0);
    // The grid clicked keeps its cursor on the octet clicked.
    const bool moveCursor = !(GridClicked && ClickedSide == side);
    grid->HighlightElement({start, static_cast<uint16_t>(flags), static_cast<uint32_t>(length),
                            static_cast<uint32_t>(std::min<int64_t>(total, UINT32_MAX))},
                           moveCursor);
    // The grid that was clicked is not scrolled either, so the octet stays under the mouse; the
    // other grid moves to its own element.
    if (moveCursor) grid->ShowRange(start, total);
}

void TCompareWindow::GridOctetChosen(TCompareSide side, qint64 offset) {
    if (!InTreeClick) SelectElementAtByte(side, static_cast<uint32_t>(offset));
}

// The innermost element that holds the octet: the last one starting at or before it, or
// the nearest of its ancestors that reaches past it.
void TCompareWindow::SelectElementAtByte(TCompareSide side, int64_t offset) {
    // The binary search needs the records in increasing order of Pos. With starts 0, 2, 5 and ends
    // 10, 5, 8, offset 8 finds the third element; it ends at 8 and so does not hold the octet, and
    // the climb reaches its parent, which ends at 10.
    const Asn1Compare::DecodedSide& decoded = DecodedOf(side);
    ElementIndex low = 0, high = static_cast<ElementIndex>(decoded.ElementCount());
    while (low < high) {
        const ElementIndex middle = low + (high - low) / 2;
        if (decoded.Record(middle).Pos <= offset)
            low = middle + 1;
        else
            high = middle;
    }
    ElementIndex e = low - 1;
    while (e != NoElement && decoded.EndOffset(e) <= offset)
        e = decoded.Parent(e);
    if (e == NoElement) return;
    const std::vector<int32_t>& rows = side == TCompareSide::Left ? RowOfLeft : RowOfRight;
    // The element's row may lie in a collapsed subtree; Reveal opens the way to it.
    const int32_t row = rows[static_cast<size_t>(e)];
    const int visible = Model->Reveal(row);
    if (visible < 0) return;
    // FocusRow makes the row current, which runs ShowSelection before it returns, and
    // ShowElementInGrid reads these two fields there. They must be set before the call and
    // GridClicked cleared after it, else later selections would leave this grid's cursor behind.
    GridClicked = true;
    ClickedSide = side;
    LeftTree->FocusRow(visible);
    LeftTree->CentreRow(visible);
    GridClicked = false;
}

// The left element's path, or the right one's for a row only on the right.
QString TCompareWindow::RowPath(int32_t row) const {
    if (row < 0 || static_cast<size_t>(row) >= Comparison().Rows.size()) return {};
    const Asn1Compare::Row& r = Comparison().Rows[static_cast<size_t>(row)];
    // A row has an element on at least one side, so when Left is missing, Right is the one to use,
    // with the fields and decoding of that same side.
    const bool left = r.Left != NoElement;
    const ElementIndex e = left ? r.Left : r.Right;
    const TCompareFields& fields = left ? Pair_->FieldsA : Pair_->FieldsB;
    const Asn1Compare::DecodedSide& side = left ? Pair_->A : Pair_->B;
    // Below the nearest element the type names (inside a content the type does not open, or
    // an ANY), the path goes on by structure.
    std::vector<ElementIndex> below;
    // Climbs until an element with a named path is met and gathers the unnamed ones on the way,
    // innermost first.
    ElementIndex named = e;
    while (named != NoElement && !fields.HasPath(named)) {
        below.push_back(named);
        named = side.Parent(named);
    }
    // Nothing up to the root is named, for instance without a schema, so the whole path is given
    // by structure.
    if (named == NoElement) return QString::fromStdString(Asn1Compare::ElementPath(side, e));
    std::string path = fields.Path(named);
    // Read backwards, the gathered elements run from the outermost to the innermost: a named path
    // "a.b" with two unnamed levels becomes "a.b / X[0] / Y[1]", the number being the place among
    // the siblings. The test before the decrement lets the unsigned counter stop at 0.
    for (size_t k = below.size(); k-- > 0;)
        path += " / " + Asn1Compare::PathName(side.Record(below[k])) + '[' +
                std::to_string(side.SiblingIndex(below[k])) + ']';
    return QString::fromStdString(path);
}

// "Difference 2 of 5, changed: tbsCertificate.serialNumber", or the path alone for a row
// that is no difference.
QString TCompareWindow::CurrentText(int32_t row) const {
    if (row < 0) return {};
    QString path = RowPath(row);
    // Of a path of 300 characters the first 80 and the last 160 remain. The larger share goes to
    // the end, where the element itself is named.
    if (path.size() > MostPathCharacters)
        path = path.left(MostPathCharacters / 3) + QStringLiteral(" ... ") +
               path.right(MostPathCharacters * 2 / 3);
    // When a row has two differences this is the first of them, so the number and kind shown are
    // that one's.
    const int32_t k = Model->Rows().DifferenceAt(row);
    if (k < 0) return path;
    const Asn1Compare::Difference& d = Comparison().Differences[static_cast<size_t>(k)];
    return QStringLiteral("Difference %1 of %2, %3: %4")
        .arg(k + 1)
        .arg(Comparison().Differences.size())
        .arg(QLatin1String(DifferenceKindName(d.Kind)), path);
}
