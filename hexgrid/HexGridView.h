// THexGridView: the painted table of the hex grid frame.
//
// A scroll area that draws the cells of a THexGridLogic: a fixed header row and
// header column that stay in place, and only the cells inside the area being
// repainted. The vertical scroll bar counts rows, the horizontal one pixels. The
// view keeps the usual grid navigation (arrows, Home, End, page keys, mouse
// wheel by rows) and passes keys, mouse releases, clicks and wheel steps to its
// handler, which may consume a key or refuse a cell.
#pragma once

#include "HexGridLogic.h"

#include <QAbstractScrollArea>
#include <QFont>

class QPainter;

class THexGridHandler {
public:
    virtual bool HexGridKeyDown(int key) = 0; // true: the key is consumed
    virtual void HexGridKeyUp() = 0;
    virtual bool HexGridSelectCell(int32_t col, int32_t row) = 0; // false refuses the cell
    virtual void HexGridCursorMoved() = 0;
    virtual void HexGridMouseUp(Qt::MouseButton button, int32_t col, int32_t row) = 0;
    virtual void HexGridClick() = 0;
    virtual void HexGridMouseWheelDown() = 0;
    virtual void HexGridMouseWheelUp() = 0;

protected:
    ~THexGridHandler() = default;
};

class THexGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    THexGridView(THexGridLogic& logic, THexGridHandler& handler, QWidget* parent = nullptr);

    void SetGridFont(const QFont& font);
    const QFont& GridFont() const { return Font; }

    void Relayout();                             // after the logic's layout changed
    bool MoveCursorTo(int32_t col, int32_t row); // as the user does: the handler may refuse
    void ShowCursor();                           // scrolls the cursor cell into view
    void ShowRow(int32_t row);                   // scrolls a data row into view
    // Scrolls so that the data rows first to last show, or as many of them as
    // fit with first on the top line.
    void ShowRows(int32_t first, int32_t last);
    void UpdateCell(int32_t col, int32_t row);
    void SetInputBlocked(bool blocked) { InputBlocked = blocked; }

    int32_t TopRow() const;
    QRect CellRect(int32_t col, int32_t row) const; // viewport coordinates, without grid line
    bool CellAt(const QPoint& pos, int32_t& col, int32_t& row) const;

    // Cells drawn since the last reset, to check that only what shows gets painted.
    int64_t DrawnCells = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UpdateScrollBars();
    int32_t FullRowsVisible() const;
    int32_t ColLeft(int32_t col) const; // without horizontal scrolling
    int32_t DataWidth() const;
    void DrawCell(QPainter& painter, int32_t col, int32_t row, const QRect& rect);
    void PaintArea(QPainter& painter, const QRect& area, const QRect& dirty, bool rows, bool cols);
    bool Navigate(int key, Qt::KeyboardModifiers modifiers);

    THexGridLogic& Logic;
    THexGridHandler& Handler;
    QFont Font;
    int Ascent = 12;
    bool InputBlocked = false;
    bool LeftPressed = false;
    int WheelRemainder = 0;
};
