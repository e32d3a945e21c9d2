// TCompareWithMenu: the "Compare with..." menu of a result window, in its row menu and on its
// tool row. Each time it opens it lists the other open result windows by their titles, then
// "File..."; choosing one tells which by a signal. The menu asks its host for the windows,
// and the result window passes the choice on to the host, which knows the open windows
// and their PDUs (the main window implements TCompareHost).
#pragma once

#include <QMenu>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// A result window that can be compared with: its index in the main window's list and its
// title.
struct TCompareCandidate {
    int32_t WindowIndex = 0;
    QString Title;
};

// What a result window asks of the main window to compare its PDU.
class TCompareHost {
public:
    virtual ~TCompareHost() = default;
    // The open result windows other than the one at windowIndex, in opening order.
    virtual std::vector<TCompareCandidate> CompareCandidates(int32_t windowIndex) = 0;
    // Opens a compare window of the PDU of the window at windowIndex (left) against that of
    // the window at otherIndex (right).
    virtual void CompareWithWindow(int32_t windowIndex, int32_t otherIndex) = 0;
    // Asks for a file and compares the window's PDU (left) with the file's (right).
    virtual void CompareWithFile(int32_t windowIndex) = 0;
};

class TCompareWithMenu : public QMenu {
    Q_OBJECT
public:
    explicit TCompareWithMenu(QWidget* parent = nullptr);

    // Gives the windows to list; asked each time the menu is about to show.
    void SetCandidates(std::function<std::vector<TCompareCandidate>()> candidates) {
        Candidates = std::move(candidates);
    }

    // Fills the menu: one item per candidate, a separator, "File..." (named pmiFile). Runs
    // before the menu shows; a test calls it to look at the items.
    void FillMenu();

signals:
    void WindowChosen(int32_t windowIndex);
    void FileChosen();

private:
    std::function<std::vector<TCompareCandidate>()> Candidates;
    QAction* pmiFile = nullptr;
};
