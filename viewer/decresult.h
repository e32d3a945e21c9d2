// TDecoderResult_Form: the result viewer window. It shows one decoder result
// document as a tree of its elements, the PDU in a hex grid with the selected
// element's octets coloured, the element's value and description in two
// panes, and counts in a status bar. The main window creates it, sets
// ResultPath, ResultWindowIndex and InputHex, and shows it; showing loads the
// document once. Closing hides the window and tells the host.
#pragma once

#include "ElementOctets.h"
#include "ResultPanes.h"
#include "ResultTree.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class QLineEdit;
class QSplitter;
class QTimer;
class QToolButton;
class THexGridEvent;
class THexGrid_Frame;
class TResultModel;
class TResultStatusBar;
class TResultTreeView;
class TViewerHost;
struct TAppSettings;

// Asks for the file to save an element in; an empty answer cancels. A file
// dialog by default; tests put their own answer in.
using TSaveFileNameAsker =
    std::function<QString(QWidget* parent, const QString& caption, const QString& suggested)>;
extern TSaveFileNameAsker AskSaveFileName;

class TDecoderResult_Form : public QWidget {
    Q_OBJECT
public:
    explicit TDecoderResult_Form(TViewerHost* host, QWidget* parent = nullptr);
    ~TDecoderResult_Form() override;

    // Set by the main window before the window is shown.
    QString ResultPath;
    int32_t ResultWindowIndex = 0;
    std::string InputHex;

    // The window's own copies of the settings it obeys; changes made through
    // the column menu are not written back.
    void CopySettings(const TAppSettings& settings);
    TResultTreeOptions TreeOptions;
    bool ShowImages = true;
    bool HexMode = false;
    bool ShowAscii = true;
    bool ShowPosColumn = true;
    bool ShowLenColumn = true;
    bool ShowDescriptionColumn = true;

    // State of the loaded document and the selection.
    TResultTree ResultTree;
    bool DocumentLoaded = false;
    bool LoadSucceeded = false;
    bool Busy = false;
    bool InTreeClick = false;
    bool GridClickPending = false;
    uint32_t SelectedNo = 0;
    int64_t VisibleTopCount = 0;
    int64_t RootCount = 0;
    int64_t FocusedChildCount = 0;
    TValueMode ValueMode = TValueMode::Hex;
    // How long EndBusy goes on processing events, in milliseconds.
    int32_t BusySettleMs = 200;

    // Components.
    QFrame* Top_Panel = nullptr;
    // The line above the tree that tells where decoding stopped; hidden when
    // every octet was analysed. A click selects the last element read.
    QPushButton* Stop_Line = nullptr;
    TDecodingStop DecodingStop;
    // The find bar (Ctrl+F): the text is searched in the names, values and
    // descriptions of all elements; F3 and Shift+F3 go to the next and the
    // previous hit, which is selected as a click selects it.
    QFrame* Find_Panel = nullptr;
    QLineEdit* Find_Edit = nullptr;
    QLabel* Find_Label = nullptr;
    std::vector<pugi::xml_node> FindHits;
    int FindHitIndex = -1;
    QToolButton* Expand_TB = nullptr;
    QToolButton* Collapse_TB = nullptr;
    QToolButton* XML_TB = nullptr;
    QToolButton* Web_TB = nullptr;
    QToolButton* Help_TB = nullptr;
    QToolButton* About_TB = nullptr;
    QToolButton* Exit_TB = nullptr;
    TResultTreeView* VST = nullptr;
    TResultModel* Model = nullptr;
    QMenu* VSTMenu = nullptr;
    QAction* pmiPos = nullptr;
    QAction* pmiLength = nullptr;
    QAction* pmiDescription = nullptr;
    // The context menu of a tree row.
    QMenu* RowMenu = nullptr;
    QAction* pmiCopyElementHex = nullptr;
    QAction* pmiCopyElementBase64 = nullptr;
    QAction* pmiSaveElement = nullptr;
    QAction* pmiCopyValue = nullptr;
    QAction* pmiCopyDescription = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Info_Panel = nullptr;
    QSplitter* Splitter2 = nullptr;
    QWidget* Hex_Panel = nullptr;
    THexGrid_Frame* HexGrid_Frame = nullptr;
    QWidget* Text_Panel = nullptr;
    QSplitter* Splitter3 = nullptr;
    QFrame* Value_TopPanel = nullptr;
    QToolButton* Hex_TB = nullptr;
    QToolButton* Text_TB = nullptr;
    QToolButton* Ascii_TB = nullptr;
    QToolButton* CopyVal_TB = nullptr;
    QPlainTextEdit* Value_Memo = nullptr;
    QFrame* AddInfo_TopPanel = nullptr;
    QToolButton* CopyInfo_TB = nullptr;
    QPlainTextEdit* AddInfo_Memo = nullptr;
    TResultStatusBar* Result_StatusBar = nullptr;
    QTimer* ResultClose_Timer = nullptr;

    // Loading.
    void LoadResult();
    void ApplyColumnVisibility();
    void SetDocumentLoaded(bool loaded);
    void ShowDecodingStop();
    void Stop_LineClick();
    // Selects the row of the element read last (the last row in the order of
    // a fully expanded tree), as a click on it would.
    void SelectLastElementRead();
    void ShowFindBar();
    void Find_EditChanged();
    // Goes to the next (step 1) or the previous (step -1) hit.
    void FindStep(int step);
    void SelectElement(pugi::xml_node element);

    // Selection, panes and grid.
    void VSTClick();
    void VSTKeyUp(int key);
    void ShowSelection(int row);
    void ShowValue(pugi::xml_node element);
    void ShowAddInfo(pugi::xml_node element);
    void SendHighlight(int64_t start, bool moveCursor, uint32_t flags, uint32_t secondLen,
                       uint32_t totalLen);
    void SelectElementAtByte(uint32_t offset);
    void HexGridMessage(const THexGridEvent& message);
    void RefreshStatusCounts();
    // The visible row that has the focus; -1 for none.
    int FocusedRow() const;

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormActivate();
    void FormResize();
    void FormHelp();
    void ArrangeLayout();
    void BeginBusy();
    void EndBusy();
    void Top_PanelResize();
    void Value_TopPanelResize();
    void AddInfo_TopPanelResize();
    void ResultClose_TimerTimer();
    void Expand_TBClick();
    void Collapse_TBClick();
    void XML_TBClick();
    void Web_TBClick();
    void Help_TBClick();
    void About_TBClick();
    void Exit_TBClick();
    void Hex_TBClick();
    void Text_TBClick();
    void Ascii_TBClick();
    void CopyVal_TBClick();
    void CopyInfo_TBClick();
    void pmiPosClick();
    void pmiLengthClick();
    void pmiDescriptionClick();
    void Result_StatusBarDrawPanel();
    // The row menu for the row at a point of the tree's viewport: the row is
    // selected as a click selects it, then the menu pops up.
    void ShowRowMenuAt(const QPoint& point);
    void pmiCopyElementHexClick();
    void pmiCopyElementBase64Click();
    void pmiSaveElementClick();
    void pmiCopyValueClick();
    void pmiCopyDescriptionClick();
    // The element of the focused row; absent when no row has the focus.
    pugi::xml_node FocusedElement() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void BuildTopPanel();
    void BuildStopLine();
    void BuildFindBar();
    void BuildTree();
    void BuildRowMenu();
    void BuildLowerArea();
    QWidget* BuildValuePane();
    QWidget* BuildInfoPane();
    void ConfigureGrid();
    void ShowTreeResult(TLoadStatus status);
    void SetValueMode(TValueMode mode);
    void FocusFirstRow();

    TViewerHost* Host;
    bool Shown = false;
    bool Closed = false;
};
