// TCompareDifferenceList: every difference of a comparison in one list, as F7 steps through
// them, each named by its number, its kind and its path ("3  changed  tbsCertificate.
// extensions[3].extnValue/KeyUsage"), in the colour of its kind. A click or Enter on a line
// asks the window to go to that difference. The compare window keeps one, shown beside it
// on Ctrl+F7 or the top bar's list button, and marks the current difference in it.
#pragma once

#include <QListWidget>

#include <cstdint>
#include <functional>

class TCompareDifferenceList : public QListWidget {
    Q_OBJECT
public:
    explicit TCompareDifferenceList(QWidget* parent = nullptr);

    // Fills the list with count lines: line k tells text(k) on background(k). Past
    // MostLines the last line only says how many more there are.
    static constexpr int MostLines = 10000;
    void Fill(int count, const std::function<QString(int)>& text,
              const std::function<QColor(int)>& background);
    // Marks difference k (-1: none) without asking to go there.
    void MarkCurrent(int k);

signals:
    void DifferenceChosen(int k);
};
