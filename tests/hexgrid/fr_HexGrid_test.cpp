// The hex grid frame inside a small owner window that stands in for a result
// viewer: the message protocol, mouse, keys, wheel, tool bar, status bar,
// range marking, copy, and what gets painted.
#include "fr_HexGrid.h"

#include "PaintedText.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// One message from the grid, already split into its parts. The parts are copied out because the
// event object does not outlive its delivery, while the tests look at messages later.
struct TMessage {
    uint32_t SubCode;
    uint32_t High;
    int64_t LParam;
};

// Receives the grid's messages and answers its segment requests as a viewer does.
class TOwner : public QWidget {
public:
    // The frame fills the window without margins and reports to this window through NotifyWnd. The
    // window size decides how many rows are in view, and the ShowRange tests rely on that: a range
    // of 6 rows has to fit and one of 41 rows must not.
    TOwner() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Grid = new THexGrid_Frame(this);
        layout->addWidget(Grid);
        Grid->NotifyWnd = this;
        resize(640, 400);
    }

    // Loads the grid the way a viewer would. The fields have to be set before LoadGrid, which
    // reads them, may adjust them ("ABC" becomes "0ABC", a width of 7 becomes 10) and asks for the
    // segment setting during the call. Passing false for all switches notifications, colouring and
    // range marking off together. Several tests load the same frame again, so the cursor of the
    // previous load can matter.
    void Load(const std::string& hex, int32_t bytesPerRow, bool all = true) {
        Grid->HexData = hex;
        Grid->BytesPerRow = bytesPerRow;
        Grid->ShowAscii = true;
        Grid->NotifyEnabled = all;
        Grid->HighlightEnabled = all;
        Grid->SelectionEnabled = all;
        Grid->LoadGrid();
    }

    // Plays the owner's side of the protocol. The tests check the grid right after this returns,
    // without processing events in between.
    void Send(uint32_t wParam, int64_t lParam) { SendHexGridMsg(Grid.data(), wParam, lParam); }

    // The byte indexes the grid has reported since Received was last cleared, in order of arrival
    // and with repeats kept, since the tests count repeated notifications too.
    QList<int64_t> Positions() const {
        QList<int64_t> positions;
        for (const TMessage& m : Received)
            if (m.SubCode == hgPosition) positions << m.LParam;
        return positions;
    }

    // The window owns the grid as its child, so this pointer does not delete it.
    QPointer<THexGrid_Frame> Grid;
    // Grows with each grid message, including the segment request made while loading. Tests that
    // count messages clear it after Load.
    QList<TMessage> Received;
    // The value sent back for a segment request; 1 turns segment mode on, 0 and 2 turn it off. It
    // has to be set before the action that makes the grid ask.
    int64_t SegmentAnswer = 1;

protected:
    // Records a grid message and, if it is a segment request, answers at once from inside the
    // handler. The answer thus reaches the grid while its own request is still being delivered,
    // which is why SegmentMode is up to date when Load or Send returns.
    void customEvent(QEvent* event) override {
        // The type check has to come before the cast below, as other custom events may be of
        // another class.
        if (event->type() != static_cast<QEvent::Type>(HexGridMsg)) return;
        const auto& message = *static_cast<THexGridEvent*>(event);
        Received.append({message.SubCode(), message.HighWord(), message.LParam});
        // The answer reuses the WParam of the request, so it carries the same sub-code, with the
        // setting in lParam.
        if (message.SubCode() == hgSegments) Send(message.WParam, SegmentAnswer);
    }
};

// Hex text for count bytes, two upper-case digits each, where byte i has the value i modulo 256. A
// byte therefore tells its own index: byte 20 reads 14. Byte 300 gives (300 >> 4) & 15 = 2 and 300
// & 15 = 12, so 2C. A count of 0 gives an empty string.
std::string Bytes(int count) {
    std::string hex;
    const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) {
        hex += digits[(i >> 4) & 15];
        hex += digits[i & 15];
    }
    return hex;
}

// Turns a colour constant of the grid into an opaque QColor, so that it can be compared with a
// pixel read from a grabbed image.
QColor Rgb(THexColor c) {
    return QColor(c.R, c.G, c.B);
}

// The middle of a cell in viewport coordinates, for mouse events sent to the viewport. Row 0 and
// column 0 are headers, so byte i sits in column i % width + 1 of row i / width + 1.
QPoint CellPoint(THexGrid_Frame& grid, int col, int row) {
    return grid.HexGrid->CellRect(col, row).center();
}

// The fill of a cell, read left of where its text starts.
QColor FillOf(THexGrid_Frame& grid, int col, int row) {
    // The whole viewport is painted again for each call, so loops over many cells grab one image
    // and read that instead.
    const QImage image = grid.HexGrid->viewport()->grab().toImage();
    const QRect rect = grid.HexGrid->CellRect(col, row);
    // Two pixels in from the left is past the cursor frame, so the cell under the cursor also
    // gives its segment colour here.
    return image.pixelColor(rect.left() + 2, rect.center().y());
}

// Sends one wheel event to the middle of the target. A delta of 120 is one notch of a usual wheel;
// a negative one moves down. The event can live on the stack because sendEvent returns after it
// has been handled.
void Wheel(QWidget* target, int delta) {
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Lets THexColor be a column type for addColumn and QFETCH. The macro has to stand outside any
// namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(THexColor)

class HexGridFrameTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test function, and again for each data row,
    // so the tests do not depend on their order.
    void init();
    void cleanup();
    void loadGridSetsUpWidgets();
    void segmentAnswerArrivesBeforeRequestReturns();
    void ownerColoursSegmentExample();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // for each row it adds. Renaming one without the other breaks the pair.
    void longElementColouredWhole_data();
    void longElementColouredWhole();
    void clickNotifiesOwner();
    void keyReleaseNotifiesOwner();
    void arrowsWrapRows();
    void wheelStepNotifiesAfterTimer();
    void rightClickRangeAndCopy();
    void rowWidthButtonsKeepCursorByte();
    void rowWidthSwitchDropsRange_data();
    void rowWidthSwitchDropsRange();
    void asciiColumnNeverTakesCursor();
    void statusBarShowsCursorByte();
    void statusBarPanelsFitTheirText();
    void displayOnlyGridStaysQuiet();
    void badOwnerRequests_data();
    void badOwnerRequests();
    void emptyDataSurvivesInput();
    void goneOwnerGetsNothing();
    void showRangeScrollsTheRangeIn_data();
    void showRangeScrollsTheRangeIn();
    void scrollingPaintsOnlyNewRows();
    void everyColourAsPainted_data();
    void everyColourAsPainted();

private:
    // Made anew by init and destroyed by cleanup, together with the grid inside it.
    std::unique_ptr<TOwner> Owner;
};

void HexGridFrameTest::init() {
    Owner = std::make_unique<TOwner>();
    Owner->show();
    // Focus, visibility and repainting depend on a window that is really on the screen, so the
    // tests wait for it to be exposed.
    QVERIFY(QTest::qWaitForWindowExposed(Owner.get()));
}

void HexGridFrameTest::cleanup() {
    // Destroying the window destroys the grid too, so the next test begins with a frame that has
    // not been loaded.
    Owner.reset();
}

// Before the first load the grid is hidden and Copy is disabled; the second half of the test
// checks what LoadGrid changes.
void HexGridFrameTest::loadGridSetsUpWidgets() {
    THexGrid_Frame& grid = *Owner->Grid;
    QVERIFY(grid.HexGrid->isHidden());
    QVERIFY(!grid.Copy_TB->isEnabled());
    QCOMPARE(grid.Dec_TB->toolTip(), QStringLiteral("Decimal"));
    QCOMPARE(grid.Hex_TB->toolTip(), QStringLiteral("Hex"));
    QCOMPARE(grid.Ascii_TB->toolTip(), QStringLiteral("ASCII"));
    QCOMPARE(grid.Copy_TB->toolTip(), QStringLiteral("Copy Data"));

    // The odd digit count is evened out with a leading zero, so the bytes are 0A and BC and the
    // first status value is 0A. The width 7 is not one of the two the tool bar offers and becomes
    // 10.
    Owner->Load("ABC", 7);
    QVERIFY(grid.HexGrid->isVisible());
    QCOMPARE(grid.ToolBar1->height(), 29);
    QCOMPARE(grid.Hex_StatusBar->height(), 19);
    QCOMPARE(grid.HexData, std::string("0ABC"));
    QCOMPARE(grid.BytesPerRow, 10);
    QVERIFY(grid.Dec_TB->isChecked());
    QVERIFY(!grid.Hex_TB->isChecked());
    QVERIFY(grid.Ascii_TB->isChecked());
    QVERIFY(grid.Copy_TB->isVisible());
    QVERIFY(grid.Logic().SegmentMode); // asked the owner while loading
    QCOMPARE(Owner->Received.last().SubCode, hgSegments);
    QCOMPARE(grid.Hex_StatusBar->PanelText(0), QStringLiteral(" Hex"));
    QCOMPARE(grid.Hex_StatusBar->PanelText(8), QStringLiteral(" Len"));
    QCOMPARE(grid.Hex_StatusBar->PanelText(1), QStringLiteral(" 0A"));
    // The narrowest and the widest kind of letter have the same advance only in a fixed-pitch
    // font.
    const QFontMetrics metrics(grid.HexGrid->GridFont());
    QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')),
             metrics.horizontalAdvance(QLatin1Char('W')));
}

// Checks SegmentMode straight after each call, with no event processing, so an answer that arrived
// later would fail the test. The data is loaded once; the two position requests each make the grid
// ask again and take over the new answer.
void HexGridFrameTest::segmentAnswerArrivesBeforeRequestReturns() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->SegmentAnswer = 2;
    Owner->Load(Bytes(40), 16);
    QVERIFY(!grid.Logic().SegmentMode);

    // An owner's position request makes the grid ask for the segment setting first.
    Owner->SegmentAnswer = 1;
    Owner->Send(HexGridPositionWParam(false), 3);
    QVERIFY(grid.Logic().SegmentMode);
    Owner->SegmentAnswer = 0;
    Owner->Send(HexGridPositionWParam(false), 3);
    QVERIFY(!grid.Logic().SegmentMode);
}

// Follows one element from the owner's two messages to the pixels. Byte 10 is row 1, column 11.
// The first length 2 shares its argument with the colour flag, the second length is 1 and the
// total 5, so columns 11-12, 13 and 14-15 get the three colours while 10 and 16 stay white.
void HexGridFrameTest::ownerColoursSegmentExample() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(40), 16);
    Owner->Received.clear();

    // The highlight request has no start of its own and takes it from the last position request,
    // so swapping these two lines would colour another range.
    Owner->Send(HexGridPositionWParam(true), 10);
    Owner->Send(HexGridHighlightWParam(hgOliveContent | 2), HexGridHighlightLParam(1, 5));

    QCOMPARE(Owner->Received.size(), 1); // the segment request of GoToByte
    QCOMPARE(grid.Logic().HighlightStart, 10);
    QCOMPARE(grid.Logic().HighlightEnd, 14);
    QCOMPARE(grid.Logic().CursorRow, 1);
    QCOMPARE(grid.Logic().CursorCol, 11);
    QCOMPARE(FillOf(grid, 10, 1), QColor(Qt::white));
    QCOMPARE(FillOf(grid, 11, 1), Rgb(HexGridColors::FirstSegment));
    QCOMPARE(FillOf(grid, 12, 1), Rgb(HexGridColors::FirstSegment));
    QCOMPARE(FillOf(grid, 13, 1), Rgb(HexGridColors::SecondSegment));
    QCOMPARE(FillOf(grid, 14, 1), Rgb(HexGridColors::OliveContent));
    QCOMPARE(FillOf(grid, 15, 1), Rgb(HexGridColors::OliveContent));
    QCOMPARE(FillOf(grid, 16, 1), QColor(Qt::white));
    const QImage image = grid.HexGrid->viewport()->grab().toImage();
    // The cursor shows as a frame here: the corner pixel is navy although the inside of the same
    // cell keeps the first segment's colour.
    QCOMPARE(image.pixelColor(grid.HexGrid->CellRect(11, 1).topLeft()), Rgb(HexGridColors::Navy));
    QCOMPARE(grid.Hex_StatusBar->PanelText(9), QStringLiteral(" 00005"));
    QCOMPARE(grid.Hex_StatusBar->PanelText(1), QStringLiteral(" 0A"));

    // Without moving the cursor, only the range moves.
    Owner->Send(HexGridPositionWParam(false), 20);
    Owner->Send(HexGridHighlightWParam(1), HexGridHighlightLParam(1, 3));
    QCOMPARE(grid.Logic().CursorCol, 11);
    QCOMPARE(FillOf(grid, 5, 2), Rgb(HexGridColors::FirstSegment));
    QCOMPARE(FillOf(grid, 7, 2), Rgb(HexGridColors::PinkContent));
}

// Lengths of 65,536 and more travel whole in the highlight request: the last
// octet of a long element is coloured, the octet after it is not.
void HexGridFrameTest::longElementColouredWhole_data() {
    // The column byte is the index of the byte whose fill is read, and len is the text expected in
    // the length panel. The range starts at byte 10 and has a first segment of 2 in all rows.
    QTest::addColumn<uint32_t>("secondLen");
    QTest::addColumn<uint32_t>("totalLen");
    QTest::addColumn<int>("byte");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QString>("len");

    const QColor content = Rgb(HexGridColors::PinkContent);
    const QColor white(Qt::white);
    // 65542 - 2 - 4 = 65536 octets of content; the range ends at byte 10 + 65542 - 1 = 65551, and
    // 65552 must be white.
    QTest::newRow("content of 65,536 octets: last")
        << 4u << 65542u << 65551 << content << QStringLiteral(" 65542");
    QTest::newRow("content of 65,536 octets: after")
        << 4u << 65542u << 65552 << white << QStringLiteral(" 65542");
    // The low 16 bits of this total are all zero, so it would colour nothing if it were cut to 16
    // bits. Its last byte is 10 + 65536 - 1 = 65545.
    QTest::newRow("total of exactly 65,536")
        << 2u << 65536u << 65545 << content << QStringLiteral(" 65536");
    QTest::newRow("170,000 octets: last")
        << 4u << 170000u << 170009 << content << QStringLiteral(" 170000");
    // Here the second length itself exceeds 16 bits: the segment runs from byte 12 to 70011,
    // followed by 70010 - 2 - 70000 = 8 octets of content.
    QTest::newRow("length segment past 65,535")
        << 70000u << 70010u << 70011 << Rgb(HexGridColors::SecondSegment)
        << QStringLiteral(" 70010");
    QTest::newRow("content after a long length segment")
        << 70000u << 70010u << 70012 << content << QStringLiteral(" 70010");
}

void HexGridFrameTest::longElementColouredWhole() {
    QFETCH(uint32_t, secondLen);
    QFETCH(uint32_t, totalLen);
    QFETCH(int, byte);
    QFETCH(QColor, fill);
    QFETCH(QString, len);

    THexGrid_Frame& grid = *Owner->Grid;
    // 180000 bytes leave enough rows after the highest byte tested, 170009, for its row to be
    // scrolled to the top.
    Owner->Load(Bytes(180000), 16);
    Owner->Send(HexGridPositionWParam(true), 10);
    Owner->Send(HexGridHighlightWParam(2), HexGridHighlightLParam(secondLen, totalLen));

    QCOMPARE(grid.Logic().HighlightEnd, 10 + int(totalLen) - 1);
    QCOMPARE(grid.Hex_StatusBar->PanelText(9), len);
    // For byte 65552 this gives row 4098 and, below, column 1. TopRow is checked before the pixel
    // is read, because a scroll bar stopped at its limit would leave the row elsewhere.
    const int row = byte / 16 + 1;
    grid.HexGrid->verticalScrollBar()->setValue(row - 1);
    QCOMPARE(grid.HexGrid->TopRow(), row);
    QCOMPARE(FillOf(grid, byte % 16 + 1, row), fill);
}

void HexGridFrameTest::clickNotifiesOwner() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(40), 16);
    Owner->Received.clear();

    // Column 5 of row 2 is byte 16 + 4 = 20, hex 14. The click reports the position first and asks
    // for the segment setting after it.
    QTest::mouseClick(grid.HexGrid->viewport(), Qt::LeftButton, {}, CellPoint(grid, 5, 2));
    QCOMPARE(Owner->Positions(), QList<int64_t>{20});
    QCOMPARE(Owner->Received.last().SubCode, hgSegments);
    QCOMPARE(grid.Hex_StatusBar->PanelText(1), QStringLiteral(" 14"));
    QCOMPARE(Owner->focusWidget(), grid.HexGrid);

    // A click on a header notifies the cursor byte, which stays.
    QTest::mouseClick(grid.HexGrid->viewport(), Qt::LeftButton, {}, CellPoint(grid, 3, 0));
    QCOMPARE(Owner->Positions(), (QList<int64_t>{20, 20}));
}

// Each key click yields one position. With ten bytes a row Down goes from byte 0 to 10 and Right
// to 11. Shift moves nothing and still reports 11 again, so the message does not depend on a
// changed cursor.
void HexGridFrameTest::keyReleaseNotifiesOwner() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(40), 10);
    Owner->Received.clear();

    QTest::keyClick(grid.HexGrid, Qt::Key_Down);
    QTest::keyClick(grid.HexGrid, Qt::Key_Right);
    QCOMPARE(Owner->Positions(), (QList<int64_t>{10, 11}));
    QTest::keyClick(grid.HexGrid, Qt::Key_Shift);
    QCOMPARE(Owner->Positions(), (QList<int64_t>{10, 11, 11}));
}

// 25 bytes at ten a row make three data rows, the last one half filled. Right at the end of a row
// goes to the start of the next and Left goes back; at the first and the last cell the cursor
// stays.
void HexGridFrameTest::arrowsWrapRows() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(25), 10);
    QTest::keyClick(grid.HexGrid, Qt::Key_End);
    QCOMPARE(grid.Logic().CursorCol, 10);
    QTest::keyClick(grid.HexGrid, Qt::Key_Right);
    QCOMPARE(grid.Logic().CursorRow, 2);
    QCOMPARE(grid.Logic().CursorCol, 1);
    QTest::keyClick(grid.HexGrid, Qt::Key_Left);
    QCOMPARE(grid.Logic().CursorRow, 1);
    QCOMPARE(grid.Logic().CursorCol, 10);
    QTest::keyClick(grid.HexGrid, Qt::Key_Home);
    QTest::keyClick(grid.HexGrid, Qt::Key_Left); // first row: no wrap
    QCOMPARE(grid.Logic().CursorCol, 1);
    QCOMPARE(grid.Logic().CursorRow, 1);
    QTest::keyClick(grid.HexGrid, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(grid.HexGrid, Qt::Key_Right); // last row: no wrap
    QCOMPARE(grid.Logic().CursorRow, 3);
    QCOMPARE(grid.Logic().CursorCol, 10);
    // Row 3, column 10 is index 2 * 10 + 9 = 29, past the last byte 24. The cursor may rest on an
    // empty cell and its index is reported all the same.
    QCOMPARE(Owner->Positions().last(), 29);
}

// The click puts the cursor on byte 2 and one notch down moves it to byte 18. The move is
// immediate but the message waits for a timer, so the list is first checked as empty and then
// polled with QTRY_COMPARE, which keeps events running.
void HexGridFrameTest::wheelStepNotifiesAfterTimer() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(64), 16);
    QTest::mouseClick(grid.HexGrid->viewport(), Qt::LeftButton, {}, CellPoint(grid, 3, 1));
    Owner->Received.clear();

    Wheel(grid.HexGrid->viewport(), -120);
    QCOMPARE(grid.Logic().CursorRow, 2);
    QVERIFY(Owner->Positions().isEmpty());
    QTRY_COMPARE(Owner->Positions(), QList<int64_t>{18});

    // The notification stays due: the next move reports the cell left, then the new one.
    Wheel(grid.HexGrid->viewport(), 120);
    QCOMPARE(grid.Logic().CursorRow, 1);
    QTRY_COMPARE(Owner->Positions(), (QList<int64_t>{18, 18, 2}));
}

void HexGridFrameTest::rightClickRangeAndCopy() {
    THexGrid_Frame& grid = *Owner->Grid;
    // The digits are lower case so that the copied text shows whether Copy keeps them as they were
    // loaded.
    Owner->Load("000102030405060708090a0b0c0d0e0f", 16);
    QWidget* area = grid.HexGrid->viewport();

    // The first right click sets the start of a range and moves the cursor there. Its cell is
    // already painted in the range colour, but the length reads 0 until a second click completes
    // the range.
    QTest::mouseClick(area, Qt::RightButton, {}, CellPoint(grid, 6, 1));
    QCOMPARE(grid.Logic().CursorCol, 6);
    QCOMPARE(FillOf(grid, 6, 1), Rgb(HexGridColors::Range));
    QCOMPARE(grid.Hex_StatusBar->PanelText(9), QStringLiteral(" 00000"));
    // The second click lies before the first: bytes 2 and 5 still make the range 2..5, four bytes
    // long, both ends included.
    QTest::mouseClick(area, Qt::RightButton, {}, CellPoint(grid, 3, 1));
    QCOMPARE(grid.Hex_StatusBar->PanelText(9), QStringLiteral(" 00004"));
    for (int col = 3; col <= 6; ++col)
        QCOMPARE(FillOf(grid, col, 1), Rgb(HexGridColors::Range));
    QVERIFY(FillOf(grid, 7, 1) != Rgb(HexGridColors::Range));

    // Emptied first so that text left over from an earlier copy cannot pass the check.
    QApplication::clipboard()->clear();
    QTest::mouseClick(grid.Copy_TB, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("02030405"));

    QTest::keyClick(grid.HexGrid, Qt::Key_Escape);
    QVERIFY(!grid.Logic().AnchorSet);
    QVERIFY(FillOf(grid, 4, 1) != Rgb(HexGridColors::Range));

    // Without a marked range Copy takes the coloured bytes, as stored.
    Owner->Send(HexGridPositionWParam(true), 9);
    Owner->Send(HexGridHighlightWParam(2), HexGridHighlightLParam(0, 3));
    QTest::mouseClick(grid.Copy_TB, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("090a0b"));

    // A left release clears a marked range.
    QTest::mouseClick(area, Qt::RightButton, {}, CellPoint(grid, 2, 1));
    QTest::mouseClick(area, Qt::RightButton, {}, CellPoint(grid, 4, 1));
    QVERIFY(grid.Logic().RangeComplete);
    QTest::mouseClick(area, Qt::LeftButton, {}, CellPoint(grid, 8, 1));
    QVERIFY(!grid.Logic().RangeComplete);
    QVERIFY(FillOf(grid, 3, 1) != Rgb(HexGridColors::Range));
}

// A change of width keeps the byte under the cursor and works out its cell anew. Byte 17 is row 2,
// column 17 % 10 + 1 = 8 at ten a row, and row 2, column 17 % 16 + 1 = 2 at sixteen.
void HexGridFrameTest::rowWidthButtonsKeepCursorByte() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(40), 16);
    QTest::mouseClick(grid.HexGrid->viewport(), Qt::LeftButton, {},
                      CellPoint(grid, 2, 2)); // byte 17
    Owner->Received.clear();

    QTest::mouseClick(grid.Dec_TB, Qt::LeftButton);
    QCOMPARE(grid.BytesPerRow, 10);
    QCOMPARE(grid.Logic().CursorRow, 2);
    QCOMPARE(grid.Logic().CursorCol, 8);
    QVERIFY(grid.Dec_TB->isChecked());
    QVERIFY(!grid.Hex_TB->isChecked());
    QCOMPARE(Owner->Received.size(), 1);
    QCOMPARE(Owner->Received[0].SubCode, hgLayout);
    QCOMPARE(Owner->Received[0].LParam, 10);
    // CellRect leaves out the grid line to the right of the cell, so the full column width is one
    // more than the rectangle's.
    QCOMPARE(grid.HexGrid->CellRect(0, 1).width() + 1, 67);

    // Pressing the button of the current width neither releases it nor sends another layout
    // message.
    QTest::mouseClick(grid.Dec_TB, Qt::LeftButton); // pressed already: stays pressed
    QVERIFY(grid.Dec_TB->isChecked());
    QCOMPARE(Owner->Received.size(), 1);

    QTest::mouseClick(grid.Hex_TB, Qt::LeftButton);
    QCOMPARE(grid.BytesPerRow, 16);
    QCOMPARE(grid.Logic().CursorRow, 2);
    QCOMPARE(grid.Logic().CursorCol, 2);
    QCOMPARE(Owner->Received.last().LParam, 16);
}

void HexGridFrameTest::rowWidthSwitchDropsRange_data() {
    QTest::addColumn<int>("from");
    // Cells to right-click in turn, as column and row. At 16 a row the first pair is bytes 11 and
    // 30, at 10 a row the second is bytes 7 and 12. The last row leaves a range with only its
    // start set.
    QTest::addColumn<QList<QPoint>>("cells");

    QTest::newRow("16 to 10") << 16 << QList<QPoint>{{12, 1}, {15, 2}};
    QTest::newRow("10 to 16") << 10 << QList<QPoint>{{8, 1}, {3, 2}};
    QTest::newRow("start cell alone") << 16 << QList<QPoint>{{13, 1}};
}

// A range marked in one row width is gone after a switch: no cell drawn in the
// range colour, Len back at the coloured range's length, Copy takes the coloured bytes.
void HexGridFrameTest::rowWidthSwitchDropsRange() {
    QFETCH(int, from);
    QFETCH(QList<QPoint>, cells);

    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(64), from);
    // Colours bytes 4 to 6 without moving the cursor. This range has to survive the switch, as the
    // length and the copied text below are taken from it.
    Owner->Send(HexGridPositionWParam(false), 4);
    Owner->Send(HexGridHighlightWParam(1), HexGridHighlightLParam(1, 3));
    for (const QPoint& cell : cells)
        QTest::mouseClick(grid.HexGrid->viewport(), Qt::RightButton, {},
                          CellPoint(grid, cell.x(), cell.y()));
    QCOMPARE(FillOf(grid, cells[0].x(), cells[0].y()), Rgb(HexGridColors::Range));

    QTest::mouseClick(from == 16 ? grid.Dec_TB : grid.Hex_TB, Qt::LeftButton);
    QVERIFY(!grid.Logic().AnchorSet);
    QVERIFY(!grid.Logic().RangeComplete);
    // One image serves all cells; calling FillOf here would paint the viewport once per cell. Row
    // 0 and column 0 are headers and are left out.
    const QImage image = grid.HexGrid->viewport()->grab().toImage();
    for (int row = 1; row < grid.Logic().RowCount(); ++row) {
        for (int col = 1; col <= grid.BytesPerRow; ++col) {
            const QRect rect = grid.HexGrid->CellRect(col, row);
            QVERIFY(image.pixelColor(rect.left() + 2, rect.center().y()) !=
                    Rgb(HexGridColors::Range));
        }
    }
    QCOMPARE(grid.Hex_StatusBar->PanelText(9), QStringLiteral(" 00003"));
    QApplication::clipboard()->clear();
    QTest::mouseClick(grid.Copy_TB, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("040506"));
}

// With the ASCII column shown there are 1 + 16 + 1 = 18 columns, and column 17 is the text. A left
// click there leaves the cursor where it was, and a right click starts no range. Hiding it leaves
// 17 columns and reports one layout change.
void HexGridFrameTest::asciiColumnNeverTakesCursor() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load("48656C6C6F", 16);
    QCOMPARE(grid.Logic().ColCount(), 18);
    QTest::mouseClick(grid.HexGrid->viewport(), Qt::LeftButton, {}, CellPoint(grid, 17, 1));
    QCOMPARE(grid.Logic().CursorCol, 1);
    QTest::mouseClick(grid.HexGrid->viewport(), Qt::RightButton, {}, CellPoint(grid, 17, 1));
    QVERIFY(!grid.Logic().AnchorSet);

    Owner->Received.clear();
    QTest::mouseClick(grid.Ascii_TB, Qt::LeftButton);
    QVERIFY(!grid.ShowAscii);
    QCOMPARE(grid.Logic().ColCount(), 17);
    QCOMPARE(Owner->Received.size(), 1);
    QCOMPARE(Owner->Received[0].SubCode, hgLayout);
}

void HexGridFrameTest::statusBarShowsCursorByte() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load("2D7F", 16);
    // The values sit in the odd panels, each after its label, hence 2 * i + 1. Byte 2D is 45 in
    // decimal and a minus sign as a character.
    const QStringList first{" 2D", " 045", " 0010.1101", " -"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(grid.Hex_StatusBar->PanelText(2 * i + 1), first[i]);
    QTest::keyClick(grid.HexGrid, Qt::Key_Right);
    QCOMPARE(grid.Hex_StatusBar->PanelText(7), QStringLiteral(" \x7f"));
    QTest::keyClick(grid.HexGrid, Qt::Key_Right); // an empty cell after the data
    QCOMPARE(grid.Hex_StatusBar->PanelText(1), QString());
    QCOMPARE(grid.Hex_StatusBar->PanelText(9), QString());

    Owner->Load("", 16); // no data cell: the status keeps its values
    QCOMPARE(grid.Hex_StatusBar->PanelText(1), QString());
    Owner->Load("41", 16);
    QCOMPARE(grid.Hex_StatusBar->PanelText(1), QString()); // the cursor kept its column
    QTest::keyClick(grid.HexGrid, Qt::Key_Home);
    QCOMPARE(grid.Hex_StatusBar->PanelText(1), QStringLiteral(" 41"));
    // The earlier empty load found the panels blank already; this one starts from a shown value,
    // so it proves that the text is kept and not cleared.
    Owner->Load("", 16);
    QCOMPARE(grid.Hex_StatusBar->PanelText(1), QStringLiteral(" 41"));
}

// Every panel holds its text whole in the status bar's font (the default
// user-interface font at 8 points), for each byte value and for long lengths,
// and is at least as wide as the layout asks. A tab draws nothing that could be
// cut, so it is measured as a blank.
void HexGridFrameTest::statusBarPanelsFitTheirText() {
    THexGrid_Frame& grid = *Owner->Grid;
    THexStatusBar& bar = *grid.Hex_StatusBar;
    // The data has to be longer than the ranges coloured from it: starting at byte 255, a total of
    // 188888 ends at 189142, within the 200256 bytes loaded.
    Owner->Load(Bytes(256) + Bytes(200000), 16);
    QFont font = QApplication::font();
    font.setPointSize(8);
    const QFontMetrics metrics(font);
    // One width for each panel index, so the list must have at least PanelCount entries.
    const int minWidths[] = {30, 30, 33, 35, 28, 65, 45, 20, 30, 50, 50};
    QStringList faults;
    // Collects faults as text, so that one run shows what is wrong across all byte values;
    // duplicates are removed at the end and at most five are reported.
    const auto check = [&] {
        for (int i = 0; i < THexStatusBar::PanelCount; ++i) {
            // PanelRect of a value panel is narrower by the 2 pixels of its bevel, which the
            // required widths include.
            const int bevel = THexStatusBar::IsValuePanel(i) ? 2 : 0;
            const QRect rect = bar.PanelRect(i);
            if (rect.width() + bevel < minWidths[i] ||
                metrics.horizontalAdvance(bar.PanelText(i).replace(u'\t', u' ')) + 1 >
                    rect.width() ||
                (i > 0 && rect.left() <= bar.PanelRect(i - 1).right()))
                faults << QStringLiteral("panel %1 \"%2\"").arg(i).arg(bar.PanelText(i));
        }
    };
    const QList<QRect> before = {bar.PanelRect(1), bar.PanelRect(9)};
    // Goes through all byte values with a five-digit length, so each character, decimal and binary
    // text is measured in its panel.
    for (int byte = 0; byte < 256; ++byte) {
        Owner->Send(HexGridPositionWParam(true), byte);
        Owner->Send(HexGridHighlightWParam(1), HexGridHighlightLParam(1, 88888));
        check();
    }
    // The brace list needs its own parentheses, because the macro would otherwise split it at the
    // comma.
    QCOMPARE((QList<QRect>{bar.PanelRect(1), bar.PanelRect(9)}), before); // the panels stay put
    Owner->Send(HexGridHighlightWParam(1), HexGridHighlightLParam(4, 188888));
    QCOMPARE(bar.PanelText(9), QStringLiteral(" 188888"));
    check();
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 5).join(QStringLiteral(", "))));
}

// As the input frame uses it: no notifications, colouring or ranges.
void HexGridFrameTest::displayOnlyGridStaysQuiet() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(30), 16, false);
    QVERIFY(!grid.Copy_TB->isVisible());
    QTest::mouseClick(grid.HexGrid->viewport(), Qt::LeftButton, {}, CellPoint(grid, 4, 1));
    QTest::mouseClick(grid.HexGrid->viewport(), Qt::RightButton, {}, CellPoint(grid, 6, 1));
    QTest::keyClick(grid.HexGrid, Qt::Key_Down);
    QVERIFY(Owner->Positions().isEmpty());
    QVERIFY(!grid.Logic().AnchorSet);
    QCOMPARE(FillOf(grid, 4, 2), Rgb(HexGridColors::Navy));
    QCOMPARE(FillOf(grid, 6, 1), QColor(Qt::white));

    Owner->Received.clear();
    // Rows are 16 wide already, so this call changes nothing; the next one switches to 10 and
    // causes the single message.
    grid.Hex_TBClick();
    grid.Dec_TBClick();
    QCOMPARE(Owner->Received.size(), 1); // layout changes are still reported
    QCOMPARE(Owner->Received[0].SubCode, hgLayout);
}

void HexGridFrameTest::badOwnerRequests_data() {
    QTest::addColumn<qint64>("index");
    QTest::addColumn<int>("totalLen");
    // The HighlightStart expected afterwards. An index outside the 35 bytes, be it -1 or 1000,
    // ends up as 1; a valid one is kept even if the length then runs past the data.
    QTest::addColumn<int>("start");

    QTest::newRow("negative index") << qint64(-1) << 3 << 1;
    QTest::newRow("index past the data") << qint64(1000) << 3 << 1;
    // The value is larger than 32 bits; the grid uses the low half, which is 7, and ignores the 5
    // above it.
    QTest::newRow("index in the upper lParam bits") << (qint64(5) << 32 | 7) << 3 << 7;
    QTest::newRow("length past the data") << qint64(30) << 65535 << 30;
}

void HexGridFrameTest::badOwnerRequests() {
    QFETCH(qint64, index);
    QFETCH(int, totalLen);
    QFETCH(int, start);

    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(35), 16);
    Owner->Send(HexGridPositionWParam(true), index);
    // Sends lengths that do not agree: a second segment of 65535 within a total of 3, or a total
    // far past the data. The grab and the copy after it make painting and copying work with the
    // resulting range.
    Owner->Send(HexGridHighlightWParam(0x0FFF),
                HexGridHighlightLParam(0xFFFF, static_cast<uint16_t>(totalLen)));
    Owner->Send(0x1234, 5); // unknown sub-code: ignored
    QCOMPARE(grid.Logic().HighlightStart, start);
    QVERIFY(grid.Logic().HasCursorCell());
    grid.HexGrid->viewport()->grab();
    QTest::mouseClick(grid.Copy_TB, Qt::LeftButton);
    // Two digits for each of the 35 bytes make 70 the longest text that Copy can take from the
    // data.
    QVERIFY(QApplication::clipboard()->text().size() <= 70);
}

// With no bytes the header is the only row and there is no cell for a cursor. Mouse, keys, wheel,
// owner messages and Copy must then do nothing harmful, and no position may be reported.
void HexGridFrameTest::emptyDataSurvivesInput() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load("", 16);
    QCOMPARE(grid.Logic().RowCount(), 1);
    Owner->Received.clear();
    QWidget* area = grid.HexGrid->viewport();
    // A fixed point is used because there is no data cell whose rectangle could be asked for.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(100, 40));
    QTest::mouseClick(area, Qt::RightButton, {}, QPoint(100, 40));
    QTest::keyClick(grid.HexGrid, Qt::Key_Right);
    QTest::keyClick(grid.HexGrid, Qt::Key_End, Qt::ControlModifier);
    Wheel(area, -120);
    Owner->Send(HexGridPositionWParam(true), 0);
    Owner->Send(HexGridHighlightWParam(1), HexGridHighlightLParam(1, 2));
    QTest::mouseClick(grid.Copy_TB, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), QString());
    // Gives the timer behind the wheel's notification time to run before the list is checked.
    QTest::qWait(150);
    QVERIFY(Owner->Positions().isEmpty());
    area->grab();
}

// Uses an owner and a grid of its own, without a parent between them, because the owner has to die
// first. NotifyWnd then becomes null by itself, and the grid must go on working without anyone to
// notify.
void HexGridFrameTest::goneOwnerGetsNothing() {
    auto* owner = new QWidget;
    auto* grid = new THexGrid_Frame;
    grid->resize(500, 300);
    grid->HexData = Bytes(40);
    grid->NotifyEnabled = true;
    grid->NotifyWnd = owner;
    grid->LoadGrid();
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid));
    delete owner;
    QVERIFY(grid->NotifyWnd.isNull());
    QTest::mouseClick(grid->HexGrid->viewport(), Qt::LeftButton, {}, CellPoint(*grid, 3, 2));
    QTest::keyClick(grid->HexGrid, Qt::Key_Down);
    // Ten bytes a row apply up to here: the click is on byte 12 and Down goes to 22. Rows of 16
    // put byte 22 in row 2, column 7.
    grid->Hex_TBClick();
    QCOMPARE(grid->Logic().CursorRow, 2);
    QCOMPARE(grid->Logic().CursorCol, 7);
    delete grid;
}

// A range is scrolled in as far as it fits, from its first row on: one that
// fits shows whole with the least scrolling, a longer one starts on the top
// line. Sixteen octets a row, 256 rows.
void HexGridFrameTest::showRangeScrollsTheRangeIn_data() {
    QTest::addColumn<int>("topBefore");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("top"); // unchanged, first (row on top) or last (row at bottom)

    QTest::newRow("fits, below the view") << 1 << 16 * 50 + 3 << 16 * 5 << "last";
    // Bytes 160 to 199 are rows 11 to 13, above a view that starts at row 100, so the first row of
    // the range moves to the top.
    QTest::newRow("fits, above the view") << 100 << 16 * 10 << 40 << "first";
    QTest::newRow("already visible") << 1 << 16 * 2 << 16 * 3 << "unchanged";
    // Byte 965 is in row 61 and the range runs to row 101, more than the window holds, so the
    // first row goes on top.
    QTest::newRow("longer than the view, below") << 1 << 16 * 60 + 5 << 16 * 40 << "first";
    QTest::newRow("longer than the view, starting inside it") << 1 << 16 * 5 << 16 * 100 << "first";
    QTest::newRow("last octets of the data") << 1 << 4096 - 20 << 20 << "last";
    // Row 251 is the first of the range. Its end is cut at row 256, so six rows remain and they
    // fit.
    QTest::newRow("length past the data") << 1 << 4000 << 100000 << "last";
    QTest::newRow("no length") << 1 << 16 * 90 << 0 << "last";
}

void HexGridFrameTest::showRangeScrollsTheRangeIn() {
    QFETCH(int, topBefore);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, top);

    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(4096), 16);
    THexGridView& view = *grid.HexGrid;
    view.verticalScrollBar()->setValue(topBefore - 1);
    QCOMPARE(view.TopRow(), topBefore);
    grid.ShowRange(start, length);

    const int firstRow = start / 16 + 1;
    // A length of 0 counts as one byte and the end is limited to the last data row; without the
    // limit, start 4000 and length 100000 would give row 6500.
    const int lastRow = std::min(256, (start + std::max(length, 1) - 1) / 16 + 1);
    const auto fullyShown = [&view](int row) {
        // Row heights are compared strictly, as bottom() is the last pixel inside the cell and the
        // viewport's last pixel is its height minus 1.
        return row >= view.TopRow() && view.CellRect(1, row).bottom() < view.viewport()->height();
    };
    QVERIFY(fullyShown(firstRow));
    if (top == QLatin1String("unchanged")) QCOMPARE(view.TopRow(), topBefore);
    if (top == QLatin1String("first")) QCOMPARE(view.TopRow(), firstRow);
    if (top == QLatin1String("last")) {
        QVERIFY(fullyShown(lastRow));
        // Least scrolling means that the row after the range is cut off or out of view. After row
        // 256 there is no row to check.
        QVERIFY(!fullyShown(lastRow + 1) || lastRow == 256);
        QVERIFY(view.TopRow() > topBefore);
    }
}

// After a scroll by one row only the row that comes into view is drawn.
void HexGridFrameTest::scrollingPaintsOnlyNewRows() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(64 * 1024), 16);
    // Lets the paints still waiting from Load happen now, so that they do not count in the numbers
    // below.
    QApplication::processEvents();
    QWidget* area = grid.HexGrid->viewport();
    grid.HexGrid->DrawnCells = 0;
    area->repaint();
    const int64_t fullPaint = grid.HexGrid->DrawnCells;
    // One more than the whole rows that fit, for a row cut off at the lower edge.
    const int visibleRows = area->height() / THexGridLogic::RowHeight + 1;
    QVERIFY(fullPaint <= int64_t(visibleRows) * grid.Logic().ColCount());

    grid.HexGrid->DrawnCells = 0;
    grid.HexGrid->verticalScrollBar()->setValue(grid.HexGrid->verticalScrollBar()->value() + 1);
    // The scroll only queues its painting, so events have to run before the cells are counted.
    QApplication::processEvents();
    // Without this check a scroll that painted nothing would pass the upper limit. That limit of
    // three rows leaves some room beyond the new row and is still far below a full paint.
    QVERIFY(grid.HexGrid->DrawnCells > 0);
    QVERIFY2(grid.HexGrid->DrawnCells <= 3 * grid.Logic().ColCount(),
             qPrintable(QStringLiteral("%1 cells drawn").arg(grid.HexGrid->DrawnCells)));
}

// Every colour the grid paints, as RGB values: each row names its constant,
// how to bring the colour onto the screen (scene, highlight flags), the cell
// and where in it to look (spot).
// Scenes: "highlight" puts the cursor on byte 10 and colours bytes 10..14 in
// three segments (identifier 2, length 1, content 2) with the flags' content
// colour; "display only" is the input frame's grid with its cursor on byte 0;
// "range" marks byte 5 with the right mouse button; "tail" marks the octets
// from 20 on as not decoded. Spots: "fill" inside the cell, "frame" its top
// left pixel, "text" the colour of its text, "top" and "right" its header
// border, "line" the grid line right of it, "panel" and "label" the status
// bar panel numbered by the cell's column (its fill, its text).
void HexGridFrameTest::everyColourAsPainted_data() {
    // The RGB values are written out apart from the constants, so a changed constant shows up as a
    // failure. The order of the columns must match the order and the types of the values in each
    // row below.
    QTest::addColumn<QColor>("rgb");
    QTest::addColumn<THexColor>("constant");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("spot");

    using namespace HexGridColors;
    const QString highlight = QStringLiteral("highlight");
    const QString fill = QStringLiteral("fill");
    // Bytes 10 to 14 are columns 11 to 15 of row 1. Column 12 is the first segment's cell without
    // the cursor on it.
    QTest::newRow("first segment")
        << QColor(166, 202, 240) << FirstSegment << highlight << 0 << QPoint(12, 1) << fill;
    QTest::newRow("second segment")
        << QColor(192, 220, 192) << SecondSegment << highlight << 0 << QPoint(13, 1) << fill;
    // The flag is converted to int because a value has to have exactly the type its column was
    // declared with.
    QTest::newRow("content: gray") << QColor(224, 224, 224) << GrayContent << highlight
                                   << int(hgGrayContent) << QPoint(14, 1) << fill;
    QTest::newRow("content: white") << QColor(255, 255, 255) << WhiteContent << highlight
                                    << int(hgWhiteContent) << QPoint(14, 1) << fill;
    QTest::newRow("content: olive") << QColor(204, 204, 0) << OliveContent << highlight
                                    << int(hgOliveContent) << QPoint(14, 1) << fill;
    QTest::newRow("content: pink")
        << QColor(255, 185, 185) << PinkContent << highlight << 0 << QPoint(15, 1) << fill;
    QTest::newRow("highlighted text")
        << QColor(0, 0, 0) << Black << highlight << 0 << QPoint(15, 1) << QStringLiteral("text");
    // Column 11 holds byte 10, where this scene puts the cursor.
    QTest::newRow("cursor frame") << QColor(0, 0, 128) << Navy << highlight << 0 << QPoint(11, 1)
                                  << QStringLiteral("frame");
    QTest::newRow("right-click range")
        << QColor(128, 0, 0) << Range << QStringLiteral("range") << 0 << QPoint(6, 1) << fill;
    QTest::newRow("right-click range text")
        << QColor(255, 255, 255) << White << QStringLiteral("range") << 0 << QPoint(6, 1)
        << QStringLiteral("text");
    const QString displayOnly = QStringLiteral("display only");
    QTest::newRow("cursor without highlight")
        << QColor(0, 0, 128) << Navy << displayOnly << 0 << QPoint(1, 1) << fill;
    QTest::newRow("cursor text without highlight") << QColor(255, 255, 0) << Yellow << displayOnly
                                                   << 0 << QPoint(1, 1) << QStringLiteral("text");
    QTest::newRow("header text") << QColor(0, 0, 128) << Navy << displayOnly << 0 << QPoint(0, 2)
                                 << QStringLiteral("text");
    QTest::newRow("header border: top") << QColor(255, 255, 255) << White << displayOnly << 0
                                        << QPoint(0, 2) << QStringLiteral("top");
    QTest::newRow("header border: right") << QColor(128, 128, 128) << HeaderShadow << displayOnly
                                          << 0 << QPoint(0, 2) << QStringLiteral("right");
    QTest::newRow("status value panel") << QColor(255, 251, 240) << ValuePanel << displayOnly << 0
                                        << QPoint(3, 0) << QStringLiteral("panel");
    QTest::newRow("status label text")
        << QColor(0, 0, 128) << Navy << displayOnly << 0 << QPoint(0, 0) << QStringLiteral("label");
    // Colours of this program's own: grid lines and octets that were not decoded.
    QTest::newRow("grid line") << QColor(192, 192, 192) << Silver << displayOnly << 0
                               << QPoint(3, 2) << QStringLiteral("line");
    // Column 5 of row 2 is byte 16 + 4 = 20, the first octet of the tail.
    QTest::newRow("not decoded") << QColor(255, 170, 90) << Tail << QStringLiteral("tail") << 0
                                 << QPoint(5, 2) << fill;
}

void HexGridFrameTest::everyColourAsPainted() {
    QFETCH(QColor, rgb);
    QFETCH(THexColor, constant);
    QFETCH(QString, scene);
    QFETCH(int, flags);
    QFETCH(QPoint, cell);
    QFETCH(QString, spot);

    // Compares the constant itself first, so a wrong definition can be told from wrong painting.
    QCOMPARE(Rgb(constant), rgb);

    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(40), 16, scene != QStringLiteral("display only"));
    if (scene == QStringLiteral("highlight")) {
        Owner->Send(HexGridPositionWParam(true), 10);
        // The first segment's length 2 is merged with the content flag into one value, as the
        // owner's request has them; the total 5 then leaves two content bytes.
        Owner->Send(HexGridHighlightWParam(static_cast<uint16_t>(flags | 2)),
                    HexGridHighlightLParam(1, 5));
    } else if (scene == QStringLiteral("range")) {
        QTest::mouseClick(grid.HexGrid->viewport(), Qt::RightButton, {},
                          CellPoint(grid, cell.x(), cell.y()));
    } else if (scene == QStringLiteral("tail")) {
        grid.SetTailStart(20);
    }

    if (spot == QStringLiteral("panel") || spot == QStringLiteral("label")) {
        const QImage image = grid.Hex_StatusBar->grab().toImage();
        // For these two spots the cell's column is a panel number and its row is not used, so they
        // are handled before any grid cell is looked up.
        const QRect rect = grid.Hex_StatusBar->PanelRect(cell.x());
        if (spot == QStringLiteral("panel"))
            QCOMPARE(image.pixelColor(rect.right() - 1, rect.bottom() - 1), rgb);
        else
            QVERIFY(DrawnInColour(image, rect, rgb));
        return;
    }
    const QImage image = grid.HexGrid->viewport()->grab().toImage();
    const QRect rect = grid.HexGrid->CellRect(cell.x(), cell.y());
    // The spots differ in the pixel they read: the left part of the cell for the fill, its edges
    // for frame and header border, one pixel beyond its right edge for the grid line. For text the
    // rectangle is shrunk by a pixel, so that the cell's outline cannot pass as text.
    if (spot == QStringLiteral("fill"))
        QCOMPARE(image.pixelColor(rect.left() + 2, rect.center().y()), rgb);
    else if (spot == QStringLiteral("frame"))
        QCOMPARE(image.pixelColor(rect.topLeft()), rgb);
    else if (spot == QStringLiteral("top"))
        QCOMPARE(image.pixelColor(rect.center().x(), rect.top()), rgb);
    else if (spot == QStringLiteral("right"))
        QCOMPARE(image.pixelColor(rect.right(), rect.center().y()), rgb);
    else if (spot == QStringLiteral("line"))
        QCOMPARE(image.pixelColor(rect.right() + 1, rect.center().y()), rgb);
    else
        QVERIFY(DrawnInColour(image, rect.adjusted(1, 1, -1, -1), rgb));
}

// Provides main with a QApplication, which the widgets and the clipboard need. The moc output is
// included after it because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(HexGridFrameTest)
#include "fr_HexGrid_test.moc"
