// THexGrid_Frame: a byte string shown as a coloured hex table with a tool bar
// and a status bar.
//
// Its owner configures it with the PDU and the settings it obeys (Configure),
// colours an element's three ranges (HighlightElement), scrolls a range into
// view (ShowRange) and clears what it coloured (ClearHighlight). The frame tells
// the octet the user moved to (OctetChosen), a switched row width
// (LayoutChanged), and asks whether an element's identifier, length and content
// are coloured apart (SegmentsAsked, answered synchronously with
// SetSegmentsShown). Inside, requests travel as the messages of HexGridMsg.h.
// All computing is done by the THexGridLogic the frame holds; the frame wires
// it to the widgets and repaints after every change.
#pragma once

#include "HexGridLogic.h"
#include "HexGridMsg.h"
#include "HexGridView.h"
#include "HexStatusBar.h"
#include "PduHex.h"

#include <QFrame>

class QTimer;
class QToolButton;

// What the owner sets before the grid shows a PDU.
struct THexGridSetup {
    TPduHex Hex;              // hex digits; anything else is dropped, an odd count gets a "0" first
    int32_t BytesPerRow = 10; // 10 or 16; any other width shows 10
    bool ShowAscii = false;
    bool Notify = false;      // OctetChosen and SegmentsAsked are emitted
    bool Highlight = false;   // HighlightElement colours
    bool Selection = false;   // right clicks mark a range; Copy copies it
    bool ToolBarShown = true; // the owner's own tool row may drive the grid instead
};

// The octets of one element as the grid colours them: Flags holds the
// identifier's length (hgFirstSegmentMask) and the content colour
// (hgOliveContent, hgWhiteContent, hgGrayContent; none: pink).
struct THexElementRanges {
    int64_t Start = 0; // the element's first octet
    uint16_t Flags = 0;
    uint32_t LengthFieldLen = 0; // octets of the length field
    uint32_t TotalLen = 0;       // octets of the whole element
};

class THexGrid_Frame : public QFrame, private THexGridHandler {
    Q_OBJECT
public:
    explicit THexGrid_Frame(QWidget* parent = nullptr);

    // Shows the PDU with the setup's settings; the coloured and marked ranges are dropped.
    void Configure(THexGridSetup setup);
    // Colours the element's identifier, length field and content; with
    // moveCursor the cursor goes to its first octet (only while the grid is shown).
    void HighlightElement(const THexElementRanges& ranges, bool moveCursor);
    // Nothing coloured, the cursor where it was.
    void ClearHighlight();
    // The row width and the ASCII column as the grid's own buttons switch them.
    void SwitchBytesPerRow(int32_t n);
    void SwitchAsciiColumn(bool on);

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
    // The owner's answer to SegmentsAsked.
    void SetSegmentsShown(bool on);

    // The PDU shown: the text handed over, shared; a cleaned copy only when it was not clean.
    const TPduHex& Hex() const { return GridLogic.HexData; }
    // What the grid shows: cursor, coloured and marked ranges, layout.
    const THexGridLogic& Logic() const { return GridLogic; }

signals:
    // The user moved to the octet (click, keys, wheel); only with Notify.
    void OctetChosen(qint64 offset);
    // The grid wants to know whether to colour the segments; answered with
    // SetSegmentsShown before the emit returns. Only with Notify.
    void SegmentsAsked();
    // The user switched the row width or the ASCII column.
    void LayoutChanged(int bytesPerRow);

protected:
    void customEvent(QEvent* event) override;

private:
    THexGridLogic GridLogic;

    QFrame* ToolBar1 = nullptr;
    QToolButton* Dec_TB = nullptr;
    QToolButton* Hex_TB = nullptr;
    QToolButton* Ascii_TB = nullptr;
    QToolButton* Copy_TB = nullptr;
    THexGridView* HexGrid = nullptr;
    THexStatusBar* Hex_StatusBar = nullptr;
    QTimer* SendNotifyTimer = nullptr;

    void LoadGrid();
    void Dec_TBClick();
    void Hex_TBClick();
    void Ascii_TBClick();
    void Copy_TBClick();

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
