/*
 * Shows differences as list lines that each carry their difference number in Qt::UserRole; Fill
 * writes the numbers, and the click and activation handlers read them back to emit
 * DifferenceChosen.
 */
#include "CompareDifferenceList.h"

#include "ResultModel.h"

#include <QSignalBlocker>

#include <algorithm>

TCompareDifferenceList::TCompareDifferenceList(QWidget* parent) : QListWidget(parent) {
    setWindowTitle(QStringLiteral("Differences"));
    setFont(TResultModel::TreeFont());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int k = item->data(Qt::UserRole).toInt();
        if (k >= 0) emit DifferenceChosen(k);
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int k = item->data(Qt::UserRole).toInt();
        if (k >= 0) emit DifferenceChosen(k);
    });
}

void TCompareDifferenceList::Fill(int count, const std::function<QString(int)>& text,
                                  const std::function<QColor(int)>& background) {
    clear();
    const int shown = std::min(count, MostLines);
    for (int k = 0; k < shown; ++k) {
        auto* item = new QListWidgetItem(text(k), this);
        item->setData(Qt::UserRole, k);
        item->setBackground(background(k));
    }
    if (count > shown) {
        auto* item = new QListWidgetItem(
            QStringLiteral("... %1 more differences (F7 goes on to them)").arg(count - shown),
            this);
        // The handlers emit only for k >= 0, so -1 keeps this line from choosing anything.
        item->setData(Qt::UserRole, -1);
        item->setFlags(Qt::ItemIsEnabled);
    }
}

void TCompareDifferenceList::MarkCurrent(int k) {
    // Listeners must not take this marking for a user's move.
    const QSignalBlocker block(this);
    // count() includes the closing line, so MostLines keeps row 10000 from being marked as a
    // difference.
    if (k >= 0 && k < std::min(count(), MostLines)) {
        setCurrentRow(k);
        scrollToItem(item(k));
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
}
