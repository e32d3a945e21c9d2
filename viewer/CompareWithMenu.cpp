/*
 * Rebuilds the menu from the host's current windows, once in the constructor and again on each
 * aboutToShow, and turns a chosen item into a signal.
 */
#include "CompareWithMenu.h"

TCompareWithMenu::TCompareWithMenu(QWidget* parent) : QMenu(parent) {
    setTitle(QStringLiteral("Compare with..."));
    connect(this, &QMenu::aboutToShow, this, &TCompareWithMenu::FillMenu);
    FillMenu();
}

void TCompareWithMenu::FillMenu() {
    clear();
    // Still empty during the constructor's call, so the menu then holds "File..." alone.
    if (Candidates) {
        for (const TCompareCandidate& candidate : Candidates()) {
            // A title's ampersands are its own, not shortcut marks.
            QString text = candidate.Title;
            QAction* item = addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
            // Copied because the candidate list is gone when the item is triggered.
            const int32_t index = candidate.WindowIndex;
            connect(item, &QAction::triggered, this, [this, index] { emit WindowChosen(index); });
        }
        if (!actions().isEmpty()) addSeparator();
    }
    pmiFile = addAction(QStringLiteral("File..."));
    pmiFile->setObjectName(QStringLiteral("pmiFile"));
    connect(pmiFile, &QAction::triggered, this, &TCompareWithMenu::FileChosen);
}
