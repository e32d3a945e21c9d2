// THexGrid_Frame: a byte string shown as a coloured hex table with a tool bar
// and a status bar, talking to its owner window through HexGridMsg.
//
// The owner sets HexData, NotifyEnabled, HighlightEnabled, SelectionEnabled,
// BytesPerRow, ShowAscii and NotifyWnd, then calls LoadGrid. The owner colours a
// range by sending hgPosition and then hgHighlight to the frame; the frame
// reports the byte the user moved to with hgPosition and asks for the segment
// setting with hgSegments. All computing is done by THexGridLogic; the frame
// wires it to the widgets.
#pragma once

#include "HexGridLogic.h"
#include "HexGridMsg.h"
#include "HexGridView.h"
#include "HexStatusBar.h"

#include <QFrame>
#include <QPointer>

class QTimer;
class QToolButton;

class THexGrid_Frame : public QFrame, public THexGridLogic, private THexGridHandler {
    Q_OBJECT
public:
    explicit THexGrid_Frame(QWidget* parent = nullptr);

    QPointer<QObject> NotifyWnd;

    QFrame* ToolBar1 = nullptr;
    QToolButton* Dec_TB = nullptr;
    QToolButton* Hex_TB = nullptr;
    QToolButton* Ascii_TB = nullptr;
    QToolButton* Copy_TB = nullptr;
    THexGridView* HexGrid = nullptr;
    THexStatusBar* Hex_StatusBar = nullptr;
    QTimer* SendNotifyTimer = nullptr;

    void LoadGrid();
    void SetBytesPerRow(int32_t n);
    void LayoutGrid();
    void SetDecimal();
    void SetHexadecimal();
    void SetAsciiColumn(bool on);
    void UpdateStatusBar();
    void NotifyPosition(int32_t index);
    void RequestSegmentMode();
    void NotifyLayout();

    void GoToByte(int32_t index, bool moveCursor);
    void SetHighlight(uint16_t flags, uint16_t secondLen, uint16_t totalLen);
    void SetSegmentMode(bool on);
    void AfterInteraction();

    // Handlers that the input frame also calls from its own buttons.
    void Dec_TBClick();
    void Hex_TBClick();
    void Ascii_TBClick();
    void Copy_TBClick();
    void SendNotifyTimerTimer();
    void HexGridMessage(const THexGridEvent& message);
    void Hex_StatusBarDrawPanel(QPainter& painter, int index, const QRect& rect);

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

    void BuildToolBar();
    void BuildStatusBar();
    void ClearRangeShown();
    void Repaint();
    bool GridShown() const;
    void SetWidth(int32_t n, QToolButton* button);
};
