// TCompareWindow: two PDUs compared side by side. The window decodes both, compares them
// structurally (Asn1Compare) and shows the aligned trees next to each other, row by row,
// with an empty cell where one side lacks an element; changed rows, rows only on the left,
// rows only on the right and rows encoded differently each have a colour of their own.
// Unchanged subtrees start collapsed. F7 and Shift+F7 go to the next and the previous
// difference; the status bar counts them. Below each tree a hex grid shows that side's PDU
// and colours the element of the current row; a click in a grid selects the row of the
// element that holds the octet.
//
// Parts: the top bar (TCompareTopBar), a caption per side, the two trees
// (TCompareTreeView) over one TCompareModel and one selection model, the two hex grids and
// the status bar (TCompareStatusBar). The trees scroll together; the splitters of trees and
// grids keep the same division.
#pragma once

#include "CompareModel.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class TCompareDifferenceList;
class QSplitter;
class THexGrid_Frame;
class TCompareStatusBar;
class TCompareTopBar;
class TCompareTreeView;

class TCompareWindow : public QWidget {
    Q_OBJECT
public:
    // Decodes and compares the PDUs (hex digits; any other character is skipped) named
    // nameA (left) and nameB (right).
    TCompareWindow(TPduHex hexA, QString nameA, TPduHex hexB, QString nameB,
                   QWidget* parent = nullptr);
    ~TCompareWindow() override;

    const TComparedPair& Pair() const { return *Pair_; }
    const Asn1Compare::Comparison& Comparison() const { return Pair_->Result; }

    // The visible row that is current, -1 for none, and its comparison row.
    int CurrentRow() const;
    int32_t CurrentComparisonRow() const;
    // Makes a comparison row visible and current, centred in the trees.
    void SelectComparisonRow(int32_t row);
    // Selects the row of the next / previous difference; nothing after the last / before
    // the first.
    void NextDifference();
    void PreviousDifference();
    // Every row expanded / back to the subtrees with differences; the current row stays.
    void ExpandAll();
    void ShowDifferences();
    // Shows the list of every difference beside the window, the current one marked.
    void ShowDifferenceList();
    // The list's line of difference k: "3  changed  PATH".
    QString DifferenceLine(int k) const;

    // A grid's report of the octet the user moved to, by side.
    void GridOctetChosen(TCompareSide side, qint64 offset);

    // Names the fields of both sides by the best fitting type of this schema, or none when
    // null; the unreferenced types of the user's module files linked into it are candidates
    // too. The window starts with the program's modules (UserModules(): the built-in ones
    // until the user's are loaded, none when the automatic pick is off) and follows them.
    void SetSchema(std::shared_ptr<const Asn1Schema::Schema> schema,
                   std::vector<std::string> userFiles = {});
    // How a row's element is named in the status bar and the list of differences: its field
    // path where the side's type names it, the nearest named element's path and the
    // structure below it where the type names an element above it only
    // (`signatureValue / SEQUENCE[0] / INTEGER[1]`), else its structural path.
    QString RowPath(int32_t row) const;
    // Shows or hides a column (CmpLeftField, CmpLeftPos, CmpLeftLen, CmpLeftValue) on both
    // sides, as the header's column menu does.
    void SetColumnShown(int sideColumn, bool shown);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Parts; each carries its field's name as its object name.
    TCompareTopBar* Top_Panel = nullptr;
    QLabel* LeftCaption = nullptr;
    QLabel* RightCaption = nullptr;
    QSplitter* Main_Splitter = nullptr;
    QSplitter* Trees_Splitter = nullptr;
    QSplitter* Grids_Splitter = nullptr;
    TCompareModel* Model = nullptr;
    TCompareTreeView* LeftTree = nullptr;
    TCompareTreeView* RightTree = nullptr;
    THexGrid_Frame* LeftGrid = nullptr;
    THexGrid_Frame* RightGrid = nullptr;
    TCompareStatusBar* StatusBar = nullptr;
    QMenu* Column_Menu = nullptr;                       // the trees' header menu: the columns shown
    TCompareDifferenceList* Differences_List = nullptr; // a tool window of its own

    void BuildParts();
    void NameParts();
    QWidget* BuildSide(TCompareSide side);
    void ConnectParts();
    void BuildColumnMenu();
    void ConfigureGrid(TCompareSide side, const TPduHex& hex);
    void ShowSelection();
    void ShowElementInGrid(TCompareSide side, int32_t row);
    void SelectElementAtByte(TCompareSide side, int64_t offset);
    QString CaptionText(TCompareSide side) const;
    void FollowProgramModules();
    void PlaceDifferenceList();
    QString CurrentText(int32_t row) const;
    THexGrid_Frame* GridOf(TCompareSide side) const;
    const Asn1Compare::DecodedSide& DecodedOf(TCompareSide side) const;

    std::unique_ptr<TComparedPair> Pair_;
    std::shared_ptr<const Asn1Schema::Schema> Schema_; // the fields' names point into it
    std::vector<std::string> UserFiles;
    // The comparison row of each element, per side.
    std::vector<int32_t> RowOfLeft;
    std::vector<int32_t> RowOfRight;
    // Set while the window moves a grid itself, so that the grid's echo is not taken for
    // a click.
    bool InTreeClick = false;
    bool Shown = false;
    bool ListFilled = false; // the list holds the lines of the current names
    // Set while a grid click selects its row, with the side of the grid.
    bool GridClicked = false;
    TCompareSide ClickedSide = TCompareSide::Left;
};
