// The column widths of a flat tree view: which columns the user sized by hand, and how wide
// a column's texts are, for the views that fit their columns to what they show.
#include "FlatTreeModel.h"
#include "FlatTreeView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

// A press on the header starts what may be a drag of a section's border; the release ends
// it. Sections resized in between are the user's, whatever resizes the view does later.
void TFlatTreeView::WatchColumnDrags() {
    header()->viewport()->installEventFilter(this);
    connect(header(), &QHeaderView::sectionResized, this, [this](int column) {
        if (!HeaderPressed || column < 0) return;
        if (static_cast<size_t>(column) >= UserSizedColumns.size())
            UserSizedColumns.resize(static_cast<size_t>(column) + 1);
        UserSizedColumns[static_cast<size_t>(column)] = true;
    });
}

bool TFlatTreeView::eventFilter(QObject* watched, QEvent* event) {
    // Only the left button drags a border; a right press opens the column menu, which takes
    // the release, and must not leave the view taking its own resizes for the user's.
    if (watched == header()->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            HeaderPressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        else if (type == QEvent::MouseButtonRelease)
            HeaderPressed = false;
    }
    return QTreeView::eventFilter(watched, event);
}

bool TFlatTreeView::UserSized(int column) const {
    return column >= 0 && static_cast<size_t>(column) < UserSizedColumns.size() &&
           UserSizedColumns[static_cast<size_t>(column)];
}

// Measured in fractions and rounded up: painting elides a text wider than its cell by a
// fraction of a pixel. The header's text gets the room of its section's padding.
int TFlatTreeView::WidestText(int column, int first, int end) const {
    if (!Model_) return 0;
    const QFontMetricsF cells(font());
    const QFontMetricsF headers(header()->font());
    qreal widest =
        headers.horizontalAdvance(Model_->headerData(column, Qt::Horizontal).toString()) + 4;
    end = std::min(end, Model_->rowCount());
    for (int row = std::max(first, 0); row < end; ++row)
        widest =
            std::max(widest, cells.horizontalAdvance(Model_->index(row, column).data().toString()));
    return static_cast<int>(std::ceil(widest)) + 2 * FlatTreeGeometry::CellMargin;
}

int TFlatTreeView::TopRow() const {
    return std::max(0, indexAt(QPoint(0, 0)).row());
}
