// TFlatTreeView and TFlatTreeDelegate: a tree view over a TFlatTreeModel, shared by the
// result window's tree and the compare window's two trees. The view turns a click on an
// expand box, a double-click and the keys Right, Plus, Left and Minus into expanding and
// collapsing; the delegate gives every row its height and paints what a tree column has in
// common: the expand box, and on request the dotted tree lines. Each window's delegate
// paints its own cells (names, colours, images) on top of these.
#pragma once

#include <QStyledItemDelegate>
#include <QTreeView>

#include <cstdint>
#include <vector>

class TFlatTreeModel;
class TFlatTreeView;

// Geometry of a tree column, shared by painting and hit testing.
namespace FlatTreeGeometry {
constexpr int Indent = 18;      // width of one level
constexpr int ButtonSize = 9;   // the expand box
constexpr int ImageSize = 16;   // a row image
constexpr int RowHeight = 15;   // default row height
constexpr int CellMargin = 2;   // space left and right of a cell's text
constexpr int FittedRows = 200; // rows from the top of the viewport a column is fitted to
} // namespace FlatTreeGeometry

class TFlatTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TFlatTreeDelegate(TFlatTreeView* view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The expand box's rectangle of a row at a depth in a cell.
    static QRect ButtonRect(const QRect& cell, int depth);

    // Forgets the tree lines of the row painted last; the view calls it before every paint.
    void ResetLineCache();

protected:
    const TFlatTreeModel* Model() const;
    TFlatTreeView* View() const { return View_; }
    // The expand box of a cell, where the model shows one.
    void PaintExpandBox(QPainter* painter, const QRect& cell, const QModelIndex& index,
                        int depth) const;
    // The dotted lines of a row: its own connector and the lines of the levels above it
    // that go on below it. Only the levels inside the cell are painted, so a row nested
    // 100,000 levels deep costs no more than a shallow one.
    void PaintTreeLines(QPainter* painter, const QRect& cell, int row, int depth) const;

private:
    const std::vector<bool>& AncestorLines(int64_t key, int depth, int levels) const;

    TFlatTreeView* View_;
    // The tree lines above the row painted last.
    struct TLineCache {
        int64_t Key = -1;
        int Depth = 0;
        int Levels = 0;
        std::vector<bool> Lines;
    };
    mutable TLineCache LastLines;
};

class TFlatTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TFlatTreeView(QWidget* parent = nullptr);

    // Sets the model; treeColumn is the column with the indentation and the expand boxes.
    void SetFlatModel(TFlatTreeModel* model, int treeColumn);
    TFlatTreeModel* FlatModel() const { return Model_; }
    int TreeColumn() const { return TreeColumn_; }

    // Makes a visible row the current and only selected row; -1 clears both.
    virtual void FocusRow(int row);
    // Scrolls a row into view, centred vertically, keeping the horizontal position.
    void CentreRow(int row);
    // The row whose expand box lies under a point in the viewport; -1 for none.
    int ButtonRowAt(const QPoint& point) const;

signals:
    // A left click in the tree, after the view has moved its current row.
    void TreeClicked();
    // The row that was current was collapsed away by its parent's expand box or a
    // double-click, and the collapsed row took over.
    void CurrentRowMoved();

protected:
    // Column widths (FlatTreeColumns.cpp). Whether the user dragged a column's width on the
    // header (a section resized between a press on the header and its release): a view
    // fits only the other columns to their texts.
    bool UserSized(int column) const;
    // The widest text of a column's cells in the rows [first, end) and of its header, with
    // the cells' margins.
    int WidestText(int column, int first, int end) const;
    // The first row in the viewport; 0 when none is.
    int TopRow() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The key of the current row's content; -1 for none.
    int64_t CurrentKey() const;

private:
    void ToggleRow(int row);
    void WatchColumnDrags();

    TFlatTreeModel* Model_ = nullptr;
    int TreeColumn_ = 0;
    bool ButtonPressed = false;
    bool HeaderPressed = false;
    std::vector<bool> UserSizedColumns;
};
