// TResultTreeView: the result window's tree over a TResultModel. The model is a
// flat list of visible rows; the view's delegate paints the indentation, tree
// lines, expand buttons and row images in the Parameter column, and the view
// turns clicks on a button and double-clicks into expanding and collapsing.
// The view sets up its columns and header, and its column menu (a right
// click on the header) shows and hides the Pos, Len and Description columns
// and the names of object identifiers.
#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <array>
#include <string>
#include <vector>

class QAction;
class QMenu;
class TResultModel;
class TResultTree;

// Geometry of the tree column, shared by painting and hit testing.
namespace ResultTreeGeometry {
constexpr int Indent = 18;    // width of one level
constexpr int ButtonSize = 9; // the expand button's box
constexpr int ImageSize = 16; // a row image
constexpr int RowHeight = 15; // default row height
constexpr int CellMargin = 2; // space left and right of a cell's text
} // namespace ResultTreeGeometry

// Paints every cell of the result tree: the focused row's background, the
// tree column's lines, button, image and name, and the other columns' texts
// in their colours.
class TResultTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TResultTreeDelegate(TResultModel* model, QTreeView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The expand button's rectangle of a row at depth in a cell.
    static QRect ButtonRect(const QRect& cell, int depth);

    // The four row images (TResultImage), drawn from the window's resources.
    std::array<QPixmap, 4> TreeImages;

    // Cells painted so far; a test reads it to see that only visible rows are painted.
    mutable int64_t PaintedCells = 0;

    // Forgets the tree lines of the row painted last; the view calls it before
    // every paint.
    void ResetLineCache();

private:
    void PaintTreeColumn(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;
    void PaintLines(QPainter* painter, const QRect& cell, int node, int depth) const;
    QColor TextColour(const QModelIndex& index, bool selectedWithFocus) const;
    void PaintCellText(QPainter* painter, const QRect& rect, const QModelIndex& index) const;
    const std::vector<bool>& AncestorLines(int node, int depth, int levels) const;

    TResultModel* Model;
    QTreeView* View;
    // The tree lines above the row painted last.
    struct TLineCache {
        int Node = -1;
        int Depth = 0;
        int Levels = 0;
        std::vector<bool> Lines;
    };
    mutable TLineCache LastLines;
};

class TResultTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TResultTreeView(QWidget* parent = nullptr);

    // Sets the model, then the columns' designed widths and the header's look.
    void SetResultModel(TResultModel* model);
    TResultTreeDelegate* Delegate() const { return Delegate_; }

    // The window's copies of the column settings; the column menu changes
    // them for this window only.
    bool ShowPosColumn = true;
    bool ShowLenColumn = true;
    bool ShowDescriptionColumn = true;
    // Names of object identifiers after their text in the Description column (the menu item
    // "Object Identifier Names"); on by default, for this window only.
    bool ShowObjectIdNames = true;
    // Shows and hides the columns as the settings say (No is never shown),
    // makes Description or else Value take the remaining width, and sets the
    // marks of the column menu.
    void ApplyColumnVisibility();
    // Moves the No column to the first display position, hidden.
    void MoveNoColumnFirst();
    // Empties the column menu; the window does so when it closes.
    void ClearColumnMenu();

    void pmiPosClick();
    void pmiLengthClick();
    void pmiDescriptionClick();
    void pmiObjectIdNamesClick();
    // Whether the rows of BER inside OCTET STRINGs and BIT STRINGs are shown;
    // the check item "Decode Encapsulated BER" of the column menu toggles it
    // and tells the window, which makes the rows again.
    bool DecodeEncapsulated = true;
    void pmiEncapsulatedClick();
    QAction* pmiEncapsulated = nullptr;

    QMenu* VSTMenu = nullptr;
    QAction* pmiPos = nullptr;
    QAction* pmiLength = nullptr;
    QAction* pmiDescription = nullptr;
    QAction* pmiObjectIdNames = nullptr;

    // Makes row the current and only selected row; -1 clears both.
    void FocusRow(int row);
    // Scrolls row into view, centred vertically, keeping the horizontal position.
    void CentreRow(int row);
    // The row whose expand button lies under a point in the viewport; -1 for none.
    int ButtonRowAt(const QPoint& point) const;

signals:
    // A left click in the tree, after the view has moved its current row.
    void TreeClicked();
    // The current row moved to another element otherwise than by a click: by
    // a key (Up, Down, Home, End, PageUp, PageDown, typing) or because the
    // row that held it was collapsed by its expand box or a double-click.
    void CurrentRowMoved();
    // The column menu's "Decode Encapsulated BER" was switched.
    void DecodeEncapsulatedChanged(bool on);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetUpColumns();
    // Widens Pos and Len to the widest number of the rows built so far;
    // measures only the rows built since the last call.
    void FitNumberColumns();
    void MeasureNumbers(int32_t node);
    void BuildColumnMenu();
    void ToggleRow(int row);
    void ExpandOrCollapseByKey(QKeyEvent* event);
    // The node of the current row; -1 for none.
    int32_t CurrentNode() const;

    TResultModel* Model = nullptr;
    TResultTreeDelegate* Delegate_ = nullptr;
    bool ButtonPressed = false;
    // The rows FitNumberColumns has measured and the longest Pos and Len texts.
    const TResultTree* MeasuredTree = nullptr;
    int32_t MeasuredRows = 0;
    std::string LongestPos;
    std::string LongestLen;
};

// A row image read from the window's resources at a device pixel ratio.
QPixmap LoadTreeImage(const QString& resource, int size, qreal ratio);
