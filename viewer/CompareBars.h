// The compare window's bars: TCompareTopBar, the buttons along the top (previous and next
// difference, expand all, back to the differences, the list of differences, help, exit), which tell
// what was asked by a signal; and TCompareStatusBar, which counts the differences and tells where
// the current row stands.
#pragma once

#include <QFrame>

#include <cstddef>

class QLabel;
class QToolButton;

class TCompareTopBar : public QFrame {
    Q_OBJECT
public:
    explicit TCompareTopBar(QWidget* parent = nullptr);

signals:
    void PreviousAsked();
    void NextAsked();
    void ExpandAllAsked();
    void ShowDifferencesAsked();
    void ListAsked();
    void HelpAsked();
    void ExitAsked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButtons();

    // The buttons carry their field names as object names.
    QToolButton* Previous_TB = nullptr;
    QToolButton* Next_TB = nullptr;
    QToolButton* Expand_TB = nullptr;
    QToolButton* Differences_TB = nullptr;
    QToolButton* List_TB = nullptr;
    QToolButton* Help_TB = nullptr;
    QToolButton* Exit_TB = nullptr;
};

class TCompareStatusBar : public QFrame {
    Q_OBJECT
public:
    explicit TCompareStatusBar(QWidget* parent = nullptr);

    // "No differences", or "3 differences: 2 content, 1 encoding".
    void SetCounts(size_t content, size_t encoding);
    // What the current row is: which difference and the element's path.
    void SetCurrent(const QString& text);

private:
    // The labels carry their field names as object names.
    QLabel* Counts_Label = nullptr;
    QLabel* Current_Label = nullptr;
};
