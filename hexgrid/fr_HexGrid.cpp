/*
 * Builds a frame from a tool bar, a painted grid and a status bar, and keeps them in step with one
 * THexGridLogic that the frame and the view share. Configure fills in the settings and LoadGrid
 * lays out and shows the parts. HighlightElement comes in as events through customEvent, while
 * buttons, keys and mouse call the frame's methods directly. A change goes into GridLogic first,
 * then to the view, then to the status bar. The owner hears of it through signals; cursor notices
 * wait on NotifyPending or the wheel timer, so that moving about does not report at once.
 */
#include "fr_HexGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Both bars are built with height 0 and take these heights in LoadGrid, so an unloaded frame shows
// neither.
constexpr int ToolBarHeight = 29;
constexpr int StatusBarHeight = 19;

// The fallback is a fixed-pitch font too, because the ASCII column's width is measured from a
// single character, W.
QFont GridFont() {
    QFont font = QFontDatabase::families().contains(QStringLiteral("Courier New"))
                     ? QFont(QStringLiteral("Courier New"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

// The button pictures: a short text or, for Copy, two overlapping sheets.
QIcon ToolIcon(const QString& text) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 0, 128));
    if (text.isEmpty()) {
        painter.setBrush(Qt::white);
        painter.drawRect(1, 1, 9, 10);
        // Drawn second, so that its white fill covers the corner of the first sheet.
        painter.drawRect(5, 4, 9, 10);
    } else {
        QFont font = QApplication::font();
        // A text of two characters needs the smaller size to fit the 16 pixel picture.
        font.setPixelSize(text.size() > 1 ? 9 : 12);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    }
    return QIcon(pixmap);
}

QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& hint,
                        const QString& picture, bool checkable) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(ToolIcon(picture));
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setFixedSize(24, 23);
    // Stays disabled until LoadGrid, since there is no data to switch or copy before that.
    button->setEnabled(false);
    return button;
}

QFrame* MakeSeparator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(8);
    return line;
}

// The character of chars that takes the most room, count times.
QString WidestChars(const QFontMetrics& metrics, const QString& chars, int count) {
    // Needs at least one character in chars, as front() has no result for an empty string.
    QChar widest = chars.front();
    for (QChar c : chars)
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest)) widest = c;
    return QString(count, widest);
}

// The ASCII value panel shows one character made from a byte through Latin-1, so its width has to
// allow for each of the 256 codes.
QString AllLatin1Chars() {
    QString chars;
    for (int code = 0; code < 256; ++code)
        chars += QChar(code);
    return chars;
}

QColor ToQColor(THexColor color) {
    return QColor(color.R, color.G, color.B);
}

} // namespace

THexGrid_Frame::THexGrid_Frame(QWidget* parent) : QFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolBar();
    layout->addWidget(ToolBar1);

    // The view keeps references to GridLogic and to this frame as its handler; it reads its cells
    // from the one and reports keys and mouse actions to the other.
    HexGrid = new THexGridView(GridLogic, *this, this);
    HexGrid->setObjectName(QStringLiteral("HexGrid"));
    const QFont font = GridFont();
    HexGrid->SetGridFont(font);
    // Has to be measured with the same font that the view draws with, since ColWidth multiplies it
    // by the bytes per row.
    GridLogic.AsciiCharWidth = QFontMetrics(font).horizontalAdvance(QLatin1Char('W'));
    // GridShown relies on this: until LoadGrid shows the grid, requests change the logic without
    // moving the cursor or repainting.
    HexGrid->hide();
    layout->addWidget(HexGrid, 1);

    BuildStatusBar();
    layout->addWidget(Hex_StatusBar);

    SendNotifyTimer = new QTimer(this);
    SendNotifyTimer->setObjectName(QStringLiteral("SendNotifyTimer"));
    SendNotifyTimer->setInterval(100);
    // One timeout per start; the wheel handlers start it again when further steps come.
    SendNotifyTimer->setSingleShot(true);
    connect(SendNotifyTimer, &QTimer::timeout, this, &THexGrid_Frame::SendNotifyTimerTimer);
}

void THexGrid_Frame::BuildToolBar() {
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Height 0 keeps the bar in the layout without taking up room.
    ToolBar1->setFixedHeight(0);
    auto* row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    Dec_TB = MakeButton(ToolBar1, QStringLiteral("Dec_TB"), QStringLiteral("Decimal"),
                        QStringLiteral("10"), true);
    Hex_TB = MakeButton(ToolBar1, QStringLiteral("Hex_TB"), QStringLiteral("Hex"),
                        QStringLiteral("16"), true);
    Ascii_TB = MakeButton(ToolBar1, QStringLiteral("Ascii_TB"), QStringLiteral("ASCII"),
                          QStringLiteral("A"), true);
    Copy_TB = MakeButton(ToolBar1, QStringLiteral("Copy_TB"), QStringLiteral("Copy Data"),
                         QString(), false);
    row->addWidget(MakeSeparator(ToolBar1));
    row->addWidget(Dec_TB);
    row->addWidget(Hex_TB);
    row->addWidget(Ascii_TB);
    row->addWidget(MakeSeparator(ToolBar1));
    row->addWidget(Copy_TB);
    row->addStretch(1);
    // The clicked signal comes from the user's action and not from setChecked, so the frame can
    // set the check marks itself without calling these handlers again.
    connect(Dec_TB, &QToolButton::clicked, this, &THexGrid_Frame::Dec_TBClick);
    connect(Hex_TB, &QToolButton::clicked, this, &THexGrid_Frame::Hex_TBClick);
    connect(Ascii_TB, &QToolButton::clicked, this, &THexGrid_Frame::Ascii_TBClick);
    connect(Copy_TB, &QToolButton::clicked, this, &THexGrid_Frame::Copy_TBClick);
}

// The panels are sized from the font's metrics for the widest text each can
// show, so that no text is cut; a Len of more than five digits widens its panel
// when it comes (UpdateStatusBar).
void THexGrid_Frame::BuildStatusBar() {
    Hex_StatusBar = new THexStatusBar(this);
    Hex_StatusBar->setObjectName(QStringLiteral("Hex_StatusBar"));
    Hex_StatusBar->setFixedHeight(0);
    QFont font = QApplication::font();
    font.setPointSize(8);
    // FitPanel measures with the bar's own font, so the font must be set before the first call.
    Hex_StatusBar->setFont(font);
    const char* labels[] = {" Hex", " Dec", " Bin", " ASCII", " Len"};
    // Labels take the even panels 0 to 8, and the value belonging to each stands in the odd panel
    // after it.
    for (int i = 0; i < 5; ++i) {
        Hex_StatusBar->SetPanelText(2 * i, QString::fromLatin1(labels[i]));
        Hex_StatusBar->FitPanel(2 * i, QString::fromLatin1(labels[i]));
    }
    const QFontMetrics metrics(font);
    const QString hexDigits = QStringLiteral("0123456789ABCDEF");
    const QString decDigits = QStringLiteral("0123456789");
    const QString bits = WidestChars(metrics, QStringLiteral("01"), 4);
    // The leading blank and the dot between the bit groups match the texts that StatusValues
    // builds; a change of format there needs the same change in these samples.
    Hex_StatusBar->FitPanel(1, u' ' + WidestChars(metrics, hexDigits, 2));
    Hex_StatusBar->FitPanel(3, u' ' + WidestChars(metrics, decDigits, 3));
    Hex_StatusBar->FitPanel(5, u' ' + bits + u'.' + bits);
    Hex_StatusBar->FitPanel(7, u' ' + WidestChars(metrics, AllLatin1Chars(), 1));
    Hex_StatusBar->FitPanel(9, u' ' + WidestChars(metrics, decDigits, 5));
}

void THexGrid_Frame::LoadGrid() {
    HexGrid->show();
    ToolBar1->setFixedHeight(ToolBarHeight);
    for (QToolButton* button : {Dec_TB, Hex_TB, Ascii_TB, Copy_TB})
        button->setEnabled(true);
    Hex_StatusBar->setFixedHeight(StatusBarHeight);
    // Comes before the layout, because the number of rows follows from the count of cleaned
    // digits.
    GridLogic.CleanHexData();
    Ascii_TB->setChecked(GridLogic.ShowAscii);
    // Segments start switched off; RequestSegmentMode below gives the owner the chance to turn
    // them on for the new data.
    GridLogic.SegmentMode = false;
    const int32_t width = GridLogic.BytesPerRow;
    // A width that was never set, such as the initial 0, becomes 10. The layout also clamps the
    // cursor, so a second load leaves it on its cell where that cell still exists.
    SetBytesPerRow((width == 10 || width == 16) ? width : 10);
    RequestSegmentMode();
    // Until this is set the bar draws its bevels without texts.
    Hex_StatusBar->DrawPanel = [this](QPainter& painter, int index, const QRect& rect) {
        Hex_StatusBarDrawPanel(painter, index, rect);
    };
    Hex_StatusBar->update();
    // A range marked in earlier data would name unrelated bytes in the new data.
    GridLogic.ClearRange();
    Copy_TB->setVisible(GridLogic.SelectionEnabled);
    Repaint();
    UpdateStatusBar();
}

// The settings must be in GridLogic before LoadGrid reads them. TailStart and the coloured range
// are not touched here; the owner sets them with calls of their own.
void THexGrid_Frame::Configure(THexGridSetup setup) {
    GridLogic.HexData = std::move(setup.Hex);
    GridLogic.BytesPerRow = setup.BytesPerRow;
    GridLogic.ShowAscii = setup.ShowAscii;
    GridLogic.NotifyEnabled = setup.Notify;
    GridLogic.HighlightEnabled = setup.Highlight;
    GridLogic.SelectionEnabled = setup.Selection;
    LoadGrid();
    // Comes after LoadGrid, which gives the bar its height; a hidden widget takes no room in the
    // layout whatever its height.
    if (!setup.ToolBarShown) ToolBar1->hide();
}

// The request goes through the frame's own messages, so it takes the same road
// as every other change of the coloured range.
void THexGrid_Frame::HighlightElement(const THexElementRanges& ranges, bool moveCursor) {
    const QPointer<QObject> self(this);
    // The position goes first, because the highlight request computes the end of the range from
    // the start stored by this one.
    SendHexGridMsg(self, HexGridPositionWParam(moveCursor), ranges.Start);
    SendHexGridMsg(self, HexGridHighlightWParam(ranges.Flags),
                   HexGridHighlightLParam(ranges.LengthFieldLen, ranges.TotalLen));
}

// The cursor keeps its cell, since the position request is sent without a move.
void THexGrid_Frame::ClearHighlight() {
    HighlightElement(THexElementRanges{}, false);
}

// Any value other than 16 selects 10 bytes per row.
void THexGrid_Frame::SwitchBytesPerRow(int32_t n) {
    if (n == 16)
        SetHexadecimal();
    else
        SetDecimal();
}

void THexGrid_Frame::SwitchAsciiColumn(bool on) {
    SetAsciiColumn(on);
}

void THexGrid_Frame::SetSegmentsShown(bool on) {
    SetSegmentMode(on);
}

// The plain form used for loading: it neither keeps the cursor on its byte nor tells the owner,
// both of which SetWidth does.
void THexGrid_Frame::SetBytesPerRow(int32_t n) {
    GridLogic.SetBytesPerRow(n);
    ShowBytesPerRow();
}

// The check marks are taken from the stored width, not from the button clicked, so the two buttons
// show opposite states and agree with the layout.
void THexGrid_Frame::ShowBytesPerRow() {
    Hex_TB->setChecked(GridLogic.BytesPerRow == 16);
    Dec_TB->setChecked(GridLogic.BytesPerRow != 16);
    HexGrid->Relayout();
}

void THexGrid_Frame::LayoutGrid() {
    GridLogic.LayoutGrid();
    HexGrid->Relayout();
}

// Switches the row width; the cursor stays on its byte and a marked range is dropped.
void THexGrid_Frame::SetWidth(int32_t n, QToolButton* button) {
    if (GridLogic.BytesPerRow == n) {
        // The click has already toggled the checkable button off, so it is checked again.
        // Returning here also means that asking for the current width sends no LayoutChanged.
        button->setChecked(true);
        return;
    }
    GridLogic.SwitchBytesPerRow(n);
    ShowBytesPerRow();
    // Follows the relayout, because the cursor's row has changed with the width and the scroll
    // range with it.
    HexGrid->ShowCursor();
    Repaint();
    UpdateStatusBar();
    // Sent last, so that the owner's handlers find the grid, cursor and status values in their new
    // state.
    NotifyLayout();
}

void THexGrid_Frame::SetDecimal() {
    SetWidth(10, Dec_TB);
}

void THexGrid_Frame::SetHexadecimal() {
    SetWidth(16, Hex_TB);
}

void THexGrid_Frame::SetAsciiColumn(bool on) {
    // The cell is put back at the end, after the LayoutChanged handlers have run, so a cursor move
    // made by them does not last. The column does not alter the bytes per row, so bytes keep their
    // cells and a marked range can stay, unlike in SetWidth.
    const int32_t row = GridLogic.CursorRow;
    const int32_t col = GridLogic.CursorCol;
    GridLogic.ShowAscii = on;
    Ascii_TB->setChecked(on);
    LayoutGrid();
    Repaint();
    NotifyLayout();
    GridLogic.SetCursor(col, row);
}

void THexGrid_Frame::Dec_TBClick() {
    SetDecimal();
}

void THexGrid_Frame::Hex_TBClick() {
    SetHexadecimal();
}

void THexGrid_Frame::Ascii_TBClick() {
    // The button has toggled by the time clicked arrives, so its state is already the wanted one.
    SetAsciiColumn(Ascii_TB->isChecked());
}

// UpdateStatusBar is run by every change of the cursor, the coloured range or
// the marked range, not from painting the cursor cell: the status values then
// never depend on which cells a repaint happens to cover.
void THexGrid_Frame::UpdateStatusBar() {
    // With just the header row there is no cursor cell, and the panels keep their texts.
    if (!GridLogic.HasCursorCell()) return;
    // StatusValues reads CellText, so it has to be refreshed first.
    GridLogic.CellText = GridLogic.CellTextAt(GridLogic.CursorCol, GridLogic.CursorRow);
    const std::array<std::string, 5> values = GridLogic.StatusValues();
    // The size is passed along because the text for byte 00 contains a zero character, at which a
    // plain C string would end.
    for (int i = 0; i < 5; ++i)
        Hex_StatusBar->SetPanelText(
            2 * i + 1,
            QString::fromLatin1(values[i].data(), static_cast<qsizetype>(values[i].size())));
    // A length of six digits or more needs more room than BuildStatusBar allowed for; the panel
    // keeps the added width afterwards.
    Hex_StatusBar->FitPanel(9, Hex_StatusBar->PanelText(9));
}

void THexGrid_Frame::Hex_StatusBarDrawPanel(QPainter& painter, int index, const QRect& rect) {
    const QFont& font = Hex_StatusBar->font();
    painter.setFont(font);
    painter.setPen(ToQColor(HexGridColors::Navy));
    if (THexStatusBar::IsValuePanel(index))
        painter.fillRect(rect, ToQColor(HexGridColors::ValuePanel));
    // drawText at a point takes the baseline, so the ascent is added to the panel's top.
    painter.drawText(rect.left() + 1, rect.top() + 1 + QFontMetrics(font).ascent(),
                     Hex_StatusBar->PanelText(index));
}

void THexGrid_Frame::Repaint() {
    // The cells are painted on the viewport, not on the scroll area itself. The update is only
    // scheduled, so several calls in one handler lead to a single paint.
    HexGrid->viewport()->update();
}

bool THexGrid_Frame::GridShown() const {
    // Asks whether the grid would show if the frame did, so the result stays true while the
    // frame's own window is hidden.
    return HexGrid->isVisibleTo(this);
}

// NotifyPosition runs no nested event processing after emitting: the owner's
// handlers run directly, so its answer is in place when the emit returns, and
// a nested event loop could re-enter the grid's own handlers.
void THexGrid_Frame::NotifyPosition(int32_t index) {
    if (!GridLogic.NotifyEnabled) return;
    emit OctetChosen(index);
    // Asked after the emit, so that if the answer turns segments on, they are computed from the
    // highlight the owner may just have sent.
    RequestSegmentMode();
}

void THexGrid_Frame::NotifyCursorByte() {
    // The cursor can stand on an empty cell of the last row, so the index may lie past the data:
    // with 25 bytes at width 10, row 3, column 8 reports 27.
    if (GridLogic.HasCursorCell()) NotifyPosition(static_cast<int32_t>(GridLogic.CursorByte()));
}

void THexGrid_Frame::RequestSegmentMode() {
    if (GridLogic.NotifyEnabled) emit SegmentsAsked();
}

void THexGrid_Frame::NotifyLayout() {
    emit LayoutChanged(GridLogic.BytesPerRow);
}

// Qt hands event types from QEvent::User upward to customEvent, and HexGridMsg lies in that range.
// The cast relies on this type number being used for THexGridEvent alone.
void THexGrid_Frame::customEvent(QEvent* event) {
    if (event->type() == static_cast<QEvent::Type>(HexGridMsg))
        HexGridMessage(*static_cast<THexGridEvent*>(event));
}

void THexGrid_Frame::HexGridMessage(const THexGridEvent& message) {
    switch (message.SubCode()) {
    case hgPosition:
        // Only the low 32 bits count and are read as signed, so a position of -1 arrives as -1.
        // The low byte of the high word decides whether the cursor moves.
        GoToByte(static_cast<int32_t>(static_cast<uint32_t>(message.LParam)),
                 (message.HighWord() & 0xFF) != 0);
        break;
    case hgHighlight:
        SetHighlight(static_cast<uint16_t>(message.HighWord()),
                     HexGridHighlightSecondLen(message.LParam),
                     HexGridHighlightTotalLen(message.LParam));
        break;
    case hgSegments:
        SetSegmentMode(message.LParam == 1);
        break;
    // hgLayout ends here as well, since a switched width leaves the frame as the LayoutChanged
    // signal.
    default:
        break;
    }
}

// GoToByte needs no event processing after its segment request either: the
// owner's answer arrives before the request returns, so the segment setting is
// in place before the range moves.
void THexGrid_Frame::GoToByte(int32_t index, bool moveCursor) {
    RequestSegmentMode();
    // A hidden grid still gets its new range start, but the cursor stays where it is.
    const bool move = moveCursor && GridShown();
    // The old cursor cell must be named before GridLogic.GoToByte changes the cursor, or its frame
    // would stay on screen; the new cell is updated after the move.
    HexGrid->UpdateCell(GridLogic.CursorCol, GridLogic.CursorRow);
    GridLogic.GoToByte(index, move);
    if (!move) return;
    HexGrid->UpdateCell(GridLogic.CursorCol, GridLogic.CursorRow);
    HexGrid->ShowCursor();
    UpdateStatusBar();
}

void THexGrid_Frame::SetTailStart(int64_t index) {
    // Any negative index is stored as -1, the value for no tail.
    GridLogic.TailStart = index < 0 ? -1 : index;
    Repaint();
}

// Scrolls without moving the cursor. An index outside the rows is ignored: at width 10, byte 25
// needs row 3, so at least four rows counting the header.
void THexGrid_Frame::ScrollToByte(int64_t index) {
    if (index < 0 || GridLogic.Width() <= 0) return;
    const int64_t row = index / GridLogic.Width() + 1;
    if (row >= GridLogic.RowCount()) return;
    HexGrid->ShowRow(static_cast<int32_t>(row));
}

void THexGrid_Frame::ShowRange(int64_t start, int64_t length) {
    const int64_t width = GridLogic.Width();
    if (start < 0 || width <= 0 || start / width + 1 >= GridLogic.RowCount()) return;
    // A length below 1 counts as one byte. Start 8 with length 5 ends at byte 12, which at width
    // 10 shows rows 1 and 2; an end past the data is cut to the last row.
    const int64_t last = start + std::max<int64_t>(length, 1) - 1;
    const int64_t lastRow = std::min<int64_t>(last / width + 1, GridLogic.RowCount() - 1);
    HexGrid->ShowRows(static_cast<int32_t>(start / width + 1), static_cast<int32_t>(lastRow));
}

void THexGrid_Frame::SetHighlight(uint16_t flags, uint32_t secondLen, uint32_t totalLen) {
    GridLogic.SetHighlight(flags, secondLen, totalLen);
    if (GridShown()) Repaint();
    // Runs even while the grid is hidden, because the Len value follows the new total length.
    UpdateStatusBar();
}

void THexGrid_Frame::SetSegmentMode(bool on) {
    if (!GridLogic.SetSegmentMode(on)) return;
    if (GridShown()) Repaint();
    UpdateStatusBar();
}

// AfterInteraction blocks the grid's input while the notification is delivered,
// in case the owner's handling runs further events.
void THexGrid_Frame::AfterInteraction() {
    HexGrid->SetInputBlocked(true);
    // A mouse action can reach this method both through HexGridMouseUp and HexGridClick; the flag
    // makes the second call send nothing once the first has reported.
    if (GridLogic.NotifyPending) NotifyCursorByte();
    GridLogic.NotifyPending = false;
    HexGrid->SetInputBlocked(false);
    // The owner's handlers may have moved the focus elsewhere; taking it back lets the arrow keys
    // go on working in the grid.
    HexGrid->setFocus();
}

void THexGrid_Frame::SendNotifyTimerTimer() {
    SendNotifyTimer->stop();
    // Left set after the notice, so the next cell change or interaction reports the cursor byte
    // again.
    GridLogic.NotifyPending = true;
    NotifyCursorByte();
}

void THexGrid_Frame::Copy_TBClick() {
    // When neither range covers an existing byte, this is empty and the clipboard receives an
    // empty text.
    const std::string digits = GridLogic.CopyText();
    QApplication::clipboard()->setText(
        QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size())));
}

void THexGrid_Frame::ClearRangeShown() {
    if (GridLogic.ClearRange()) Repaint();
}

bool THexGrid_Frame::HexGridKeyDown(int key) {
    if (key == Qt::Key_Escape) {
        ClearRangeShown();
        // Escape is not consumed, so the view can still handle it in its own way.
        return false;
    }
    const int32_t lastRow = GridLogic.RowCount() - 1;
    // Carries the cursor over the row's end: at width 16, Right in row 2, column 16 goes to row 3,
    // column 1. In the last row the key is left to the view. Left does the reverse from column 1.
    if (key == Qt::Key_Right && GridLogic.CursorCol == GridLogic.Width() &&
        GridLogic.CursorRow < lastRow) {
        HexGrid->MoveCursorTo(1, GridLogic.CursorRow + 1);
        return true;
    }
    if (key == Qt::Key_Left && GridLogic.CursorCol == 1 && GridLogic.CursorRow > 1) {
        HexGrid->MoveCursorTo(GridLogic.Width(), GridLogic.CursorRow - 1);
        return true;
    }
    return false;
}

void THexGrid_Frame::HexGridKeyUp() {
    // The position is reported on release, when the cursor already stands on its new cell.
    GridLogic.NotifyPending = true;
    AfterInteraction();
}

// The cursor never stands in the ASCII column. A pending notification reports
// the cell being left.
bool THexGrid_Frame::HexGridSelectCell(int32_t col, int32_t /*row*/) {
    // A refused cell leaves a pending notice waiting, as the cursor does not move.
    if (GridLogic.IsAsciiCol(col)) return false;
    if (GridLogic.NotifyPending) NotifyCursorByte();
    GridLogic.NotifyPending = false;
    return true;
}

void THexGrid_Frame::HexGridCursorMoved() {
    UpdateStatusBar();
}

void THexGrid_Frame::HexGridMouseUp(Qt::MouseButton button, int32_t col, int32_t row) {
    if (button == Qt::LeftButton) {
        ClearRangeShown();
        // Set before AfterInteraction, which sends the position just when this flag is up.
        GridLogic.NotifyPending = true;
        AfterInteraction();
        return;
    }
    // Right-clicks on the ASCII column and the headers are ignored: a range
    // ending there would reach past the row's last byte.
    if (button != Qt::RightButton || !GridLogic.SelectionEnabled || !GridLogic.IsDataCol(col) ||
        row < 1 || row >= GridLogic.RowCount())
        return;
    HexGrid->MoveCursorTo(col, row);
    GridLogic.MarkRangeCell(col, row);
    Repaint();
    // Needed although the cursor move may already have refreshed the bar, because MarkRangeCell
    // changes the length afterwards.
    UpdateStatusBar();
}

void THexGrid_Frame::HexGridClick() {
    AfterInteraction();
}

void THexGrid_Frame::HexGridMouseWheelDown() {
    // A running timer is not restarted, so steady wheel turning still gives a notice about every
    // 100 milliseconds instead of waiting for the wheel to rest.
    if (!SendNotifyTimer->isActive()) SendNotifyTimer->start();
}

void THexGrid_Frame::HexGridMouseWheelUp() {
    // Shares the timer with the other direction, so turning back and forth within one interval
    // gives a single notice.
    if (!SendNotifyTimer->isActive()) SendNotifyTimer->start();
}
