// TCompareTreeView: one side's tree of the compare window over a TCompareModel. It shows the
// column group of its side; its delegate paints the rows' colours, the indentation and
// expand buttons of the Parameter column, and the selected row. The window puts two of them
// side by side over one model and one selection model, so the same row is current in both.
#pragma once

#include "CompareModel.h"

#include <QStyledItemDelegate>
#include <QTreeView>

class TCompareDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TCompareDelegate(QTreeView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The expand button's rectangle of a row at a depth in a cell.
    static QRect ButtonRect(const QRect& cell, int depth);

private:
    void PaintNameColumn(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;

    QTreeView* View;
};

class TCompareTreeView : public QTreeView {
    Q_OBJECT
public:
    TCompareTreeView(TCompareSide side, QWidget* parent = nullptr);

    // Sets the model and shows the columns of this view's side.
    void SetCompareModel(TCompareModel* model);
    TCompareSide Side() const { return Side_; }
    // The Parameter column of this view's side.
    int NameColumn() const;

    // Makes a visible row current and selected, -1 clears both.
    void FocusRow(int row);
    // Scrolls a row into view, centred, keeping the horizontal position.
    void CentreRow(int row);
    // The row whose expand button lies under a point of the viewport; -1 for none.
    int ButtonRowAt(const QPoint& point) const;

signals:
    // The current row was collapsed away and its subtree's row took over.
    void CurrentRowMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ToggleRow(int row);

    TCompareSide Side_;
    TCompareModel* Model = nullptr;
    bool ButtonPressed = false;
};
