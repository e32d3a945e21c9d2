// TResultTreeView: the result window's tree, a TFlatTreeView over a TResultModel. Its
// delegate paints the tree lines, expand boxes, row images and names of the Parameter
// column and the other columns' texts in their colours. The view sets up its columns and
// header, and its column menu (a right click on the header) shows and hides the Pos, Len,
// Description, Field and Type columns and the names of object identifiers. While a type
// names the elements, Field and Type are as wide as their texts on screen (capped) and
// Parameter narrows so that Description still starts inside the viewport; a width the
// user drags stays as dragged.
#pragma once

#include "FlatTreeView.h"

#include <QPixmap>

#include <array>
#include <string>
#include <vector>

class QAction;
class QMenu;
class TResultModel;
class TResultTree;

// The result tree's geometry is the flat tree's.
namespace ResultTreeGeometry = FlatTreeGeometry;

// Paints every cell of the result tree: the focused row's background, the
// tree column's lines, button, image and name, and the other columns' texts
// in their colours.
class TResultTreeDelegate : public TFlatTreeDelegate {
    Q_OBJECT
public:
    explicit TResultTreeDelegate(TFlatTreeView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The four row images (TResultImage), drawn from the window's resources, and the mark
    // before the name of a row whose element is not DER.
    void SetImages(std::array<QPixmap, 4> treeImages, QPixmap derMark);
    const std::array<QPixmap, 4>& TreeImages() const { return TreeImages_; }

    // Cells painted since the count was last reset; a test reads it to see that only
    // visible rows are painted.
    int64_t PaintedCells() const { return PaintedCells_; }
    void ResetPaintedCells() { PaintedCells_ = 0; }

private:
    void PaintTreeColumn(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;
    QColor TextColour(const QModelIndex& index, bool selectedWithFocus) const;
    void PaintCellText(QPainter* painter, const QRect& rect, const QModelIndex& index) const;

    std::array<QPixmap, 4> TreeImages_;
    QPixmap DerMark;
    mutable int64_t PaintedCells_ = 0;
};

// Besides the flat tree's signals, CurrentRowMoved also tells that a key (Up, Down, Home,
// End, PageUp, PageDown, typing) moved the current row to another element.
class TResultTreeView : public TFlatTreeView {
    Q_OBJECT
public:
    explicit TResultTreeView(QWidget* parent = nullptr);

    // The Parameter column's designed width, which it keeps without names and does not
    // pass with them.
    static constexpr int ParameterWidth = 405;

    // Sets the model, then the columns' designed widths and the header's look.
    void SetResultModel(TResultModel* model);
    TResultTreeDelegate* Delegate() const { return Delegate_; }

    // The window's copies of the column settings Pos, Len and Description; the column
    // menu changes them for this window only. ApplyColumnVisibility shows them.
    void SetColumnSettings(bool pos, bool len, bool description);
    // Whether the settings show a column (Pos, Len, Description, Field or Type; the others
    // always).
    bool ShowsColumn(int column) const;
    // Whether a type names the elements: the Field and Type columns (their menu items
    // "Field" and "Type", on at first) show only then. Called with true again after the
    // names change (another type picked), it fits the columns to the new names.
    void SetSchemaActive(bool active);
    // Names of object identifiers after their text in the Description column (the menu
    // item "Object Identifier Names"); on by default, for this window only.
    bool ShowsObjectIdNames() const { return ShowObjectIdNames; }
    // Readings after the description (the menu item "Readings"); on by default, for this
    // window only.
    bool ShowsReadings() const { return ShowReadings; }
    // Shows and hides the columns as the settings say (No is never shown),
    // makes Description or else Value take the remaining width, and sets the
    // marks of the column menu.
    void ApplyColumnVisibility();
    // Moves the No column to the first display position, hidden.
    void MoveNoColumnFirst();
    // Empties the column menu; the window does so when it closes.
    void ClearColumnMenu();
    // Whether the rows of BER inside OCTET STRINGs and BIT STRINGs are shown, with the
    // mark of the column menu's "Decode Encapsulated BER", which toggles it and tells the
    // window (DecodeEncapsulatedChanged), which makes the rows again.
    void SetDecodeEncapsulated(bool on);

    // Makes row the current and only selected row and the model's focused row; -1 clears
    // them.
    void FocusRow(int row) override;

signals:
    // The column menu's "Decode Encapsulated BER" was switched.
    void DecodeEncapsulatedChanged(bool on);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetUpColumns();
    // The name columns (ResultTreeView_names.cpp).
    void WatchNameColumns();
    void FitNameColumns();
    void WidenNameColumns(int first, int last);
    void FitParameterColumn();
    int NamedParameterWidth() const;
    // Widens Pos and Len to the widest number of the rows built so far;
    // measures only the rows built since the last call.
    void FitNumberColumns();
    void MeasureNumbers(int32_t node);
    // The column menu and its items carry their field names as object names.
    void BuildColumnMenu();
    void pmiPosClick();
    void pmiLengthClick();
    void pmiDescriptionClick();
    void pmiObjectIdNamesClick();
    void pmiReadingsClick();
    void pmiEncapsulatedClick();
    void pmiFieldClick();
    void pmiTypeClick();

    bool ShowPosColumn = true;
    bool ShowFieldColumn = true;
    bool ShowTypeColumn = true;
    bool SchemaActive = false;
    bool ShowLenColumn = true;
    bool ShowDescriptionColumn = true;
    bool ShowObjectIdNames = true;
    bool ShowReadings = true;
    bool DecodeEncapsulated = true;
    QMenu* VSTMenu = nullptr;
    QAction* pmiPos = nullptr;
    QAction* pmiLength = nullptr;
    QAction* pmiDescription = nullptr;
    QAction* pmiObjectIdNames = nullptr;
    QAction* pmiReadings = nullptr;
    QAction* pmiEncapsulated = nullptr;
    QAction* pmiField = nullptr;
    QAction* pmiType = nullptr;

    TResultModel* Model = nullptr;
    TResultTreeDelegate* Delegate_ = nullptr;
    // The rows FitNumberColumns has measured and the longest Pos and Len texts.
    const TResultTree* MeasuredTree = nullptr;
    int32_t MeasuredRows = 0;
    std::string LongestPos;
    std::string LongestLen;
};

// A row image read from the window's resources at a device pixel ratio.
QPixmap LoadTreeImage(const QString& resource, int size, qreal ratio);
