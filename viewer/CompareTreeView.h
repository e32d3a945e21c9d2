// TCompareTreeView: one side's tree of the compare window, a TFlatTreeView over a
// TCompareModel. It shows the column group of its side; its delegate paints the rows'
// colours, the names of the Parameter column and the selected row. The window puts two of
// them side by side over one model and one selection model, so the same row is current in
// both.
#pragma once

#include "CompareModel.h"
#include "FlatTreeView.h"

class TCompareDelegate : public TFlatTreeDelegate {
    Q_OBJECT
public:
    explicit TCompareDelegate(TFlatTreeView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    void PaintNameColumn(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;
};

class TCompareTreeView : public TFlatTreeView {
    Q_OBJECT
public:
    TCompareTreeView(TCompareSide side, QWidget* parent = nullptr);

    // Sets the model and shows the columns of this view's side.
    void SetCompareModel(TCompareModel* model);
    TCompareSide Side() const { return Side_; }
    // The Parameter column of this view's side.
    int NameColumn() const;
    // Shows or hides a column of this view's side, given as the left side's column
    // (CmpLeftField, CmpLeftPos, CmpLeftLen, CmpLeftValue); the Parameter column stays.
    void SetColumnShown(int sideColumn, bool shown);
    bool ShowsColumn(int sideColumn) const;
    // Fits this side's Field column to the names in the rows from the top of the viewport,
    // at most 160 pixels (the window calls it when the fields are named anew); rows that come
    // on screen later may widen it. A width the user dragged stays.
    void FitFieldColumn();

signals:
    // A right click on the header, at this global position: the window offers its columns.
    void ColumnMenuAsked(const QPoint& globalPos);

private:
    void WidenFieldColumn(int first, int last);

    TCompareSide Side_;
};
