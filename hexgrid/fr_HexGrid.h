// THexGrid_Frame: a byte string shown as a coloured hex table with a tool bar
// and a status bar, talking to its owner window through HexGridMsg.
//
// The owner sets HexData, NotifyEnabled, HighlightEnabled, SelectionEnabled,
// BytesPerRow, ShowAscii and NotifyWnd, then calls LoadGrid. The owner colours a
// range by sending hgPosition and then hgHighlight to the frame; the frame
// reports the byte the user moved to with hgPosition and asks for the segment
// setting with hgSegments. All computing is done by the THexGridLogic the frame
// holds; the frame wires it to the widgets and repaints after every change.
#pragma once

#include "HexGridLogic.h"
#include "HexGridMsg.h"
#include "HexGridView.h"
#include "HexStatusBar.h"

#include <QFrame>
#include <QPointer>

class QTimer;
class QToolButton;

class THexGrid_Frame : public QFrame, private THexGridHandler {
    Q_OBJECT
public:
    explicit THexGrid_Frame(QWidget* parent = nullptr);

private:
    THexGridLogic GridLogic; // declared first: the owner-set fields below refer into it

public:
    // Owner-set fields, read by LoadGrid. They are the logic's own fields, so the
    // frame's handlers keep them in step (a cleaned HexData, a switched row width
    // or ASCII column) and LoadGrid does not copy the digit text.
    std::string& HexData = GridLogic.HexData;
    int32_t& BytesPerRow = GridLogic.BytesPerRow;
    bool& ShowAscii = GridLogic.ShowAscii;
    QPointer<QObject> NotifyWnd;
    bool& NotifyEnabled = GridLogic.NotifyEnabled;
    bool& HighlightEnabled = GridLogic.HighlightEnabled;
    bool& SelectionEnabled = GridLogic.SelectionEnabled;

    QFrame* ToolBar1 = nullptr;
    QToolButton* Dec_TB = nullptr;
    QToolButton* Hex_TB = nullptr;
    QToolButton* Ascii_TB = nullptr;
    QToolButton* Copy_TB = nullptr;
    THexGridView* HexGrid = nullptr;
    THexStatusBar* Hex_StatusBar = nullptr;
    QTimer* SendNotifyTimer = nullptr;

    void LoadGrid();

    // Handlers that the input frame also calls from its own buttons.
    void Dec_TBClick();
    void Hex_TBClick();
    void Ascii_TBClick();
    void Copy_TBClick();

    // Marks the octets from index on in the tail colour; -1 removes the mark.
    void SetTailStart(int64_t index);
    // Scrolls the grid so that the row of the octet shows; the cursor and the
    // coloured range stay.
    void ScrollToByte(int64_t index);
    // Scrolls the grid so that the octets from start on, length of them, show;
    // a range longer than the grid shows from its first row on.
    void ShowRange(int64_t start, int64_t length);
    // Drops a range marked with right clicks, as Esc in the grid does.
    void ClearRangeShown();

    // What the grid shows: cursor, coloured and marked ranges, layout.
    const THexGridLogic& Logic() const { return GridLogic; }

protected:
    void customEvent(QEvent* event) override;

private:
    bool HexGridKeyDown(int key) override;
    void HexGridKeyUp() override;
    bool HexGridSelectCell(int32_t col, int32_t row) override;
    void HexGridCursorMoved() override;
    void HexGridMouseUp(Qt::MouseButton button, int32_t col, int32_t row) override;
    void HexGridClick() override;
    void HexGridMouseWheelDown() override;
    void HexGridMouseWheelUp() override;
    void HexGridMessage(const THexGridEvent& message);
    void SendNotifyTimerTimer();
    void Hex_StatusBarDrawPanel(QPainter& painter, int index, const QRect& rect);

    void BuildToolBar();
    void BuildStatusBar();
    void SetBytesPerRow(int32_t n);
    void ShowBytesPerRow(); // the Dec and Hex buttons and the grid for the logic's width
    void LayoutGrid();
    void SetDecimal();
    void SetHexadecimal();
    void SetAsciiColumn(bool on);
    void UpdateStatusBar();
    void NotifyPosition(int32_t index);
    void NotifyCursorByte(); // NotifyPosition with the cursor byte, when there is one
    void RequestSegmentMode();
    void NotifyLayout();
    void GoToByte(int32_t index, bool moveCursor);
    void SetHighlight(uint16_t flags, uint32_t secondLen, uint32_t totalLen);
    void SetSegmentMode(bool on);
    void AfterInteraction();
    void Repaint();
    bool GridShown() const;
    void SetWidth(int32_t n, QToolButton* button);
};
