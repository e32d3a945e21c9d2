// TDecoderResult_Form: the result viewer window. It shows one decoder result
// document as a tree of its elements, the PDU in a hex grid with the selected
// element's octets coloured, the element's value and description in two
// panes, and counts in a status bar. The main window creates it, sets
// ResultPath, ResultWindowIndex, InputHex and InputStop, and shows it; showing
// loads the document once, and the window is on the screen before the busy
// state's settling time runs. Closing hides the window and tells the host.
//
// The window is made of parts that know nothing of each other: the top bar
// (TResultTopBar), the find bar (TResultFindBar), the tree (TResultTreeView
// over a TResultModel) with its row menu (TResultRowMenu), the hex grid, the
// value and information panes (TElementPanes) and the status bar. It wires
// them and keeps what is its own: life cycle, loading, the busy state, the
// stop line and the selection that ties tree and grid together. Its
// "Compare with..." menu hands the choice to the main window (TCompareHost),
// which opens the compare window.
#pragma once

#include "ElementOctets.h"
#include "ResultSchemaNames.h"
#include "ResultTree.h"

#include <QWidget>

#include "Asn1Ber.h"
#include "PduHex.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class QPushButton;
class TCompareHost;
class TCompareWithMenu;
class QSplitter;
class QTimer;
class TElementPanes;
class THexGrid_Frame;
class TResultFindBar;
class TResultModel;
class TResultRowMenu;
class TResultStatusBar;
class TResultTopBar;
class TResultTypePicker;
class TResultTreeView;
class TViewerHost;
struct TAppSettings;

class TDecoderResult_Form : public QWidget {
    Q_OBJECT
public:
    explicit TDecoderResult_Form(TViewerHost* host, QWidget* parent = nullptr);
    ~TDecoderResult_Form() override;

    // Set by the main window before the window is shown: the result file, the window's
    // index in the main window's list, the PDU's hex digits (shared with the main window,
    // the tree and the grid), and where and why the engine's scan of the PDU stopped when
    // the decoding that made the result file told it (otherwise the stop line scans again).
    void SetResultPath(const QString& path) { ResultPath = path; }
    void SetResultWindowIndex(int32_t index) { ResultWindowIndex = index; }
    void SetInputHex(TPduHex hex) { InputHex_ = std::move(hex); }
    const TPduHex& InputHex() const { return InputHex_; }
    void SetInputStop(std::optional<Asn1Ber::ScanStop> stop) { InputStop = stop; }
    // Where the PDU came from, after the window's title: the name of the file it
    // was opened from, or the element whose contents it is; empty for a PDU typed
    // or pasted.
    void SetSourceName(const QString& name) { SourceName = name; }
    // Where "Compare with..." goes; without one the command is disabled.
    void SetCompareHost(TCompareHost* host) { CompareHost = host; }
    // The window's own copies of the settings it obeys (the column settings
    // go to the tree view).
    void CopySettings(const TAppSettings& settings);
    // How long EndBusy goes on processing events, in milliseconds (200 at first).
    void SetBusySettleMs(int32_t ms) { BusySettleMs = ms; }

    // Shows or hides the rows of BER inside OCTET STRINGs and BIT STRINGs:
    // the rows are made again, and the element selected stays selected (or,
    // when its row goes, the element whose content held it).
    void SetDecodeEncapsulated(bool on);
    // The row menu for the row at a point of the tree's viewport: the row is
    // selected as a click selects it, then the menu pops up.
    void ShowRowMenuAt(const QPoint& point);
    // The visible row that has the focus; -1 for none.
    int FocusedRow() const;
    // The element of the focused row; absent when no row has the focus.
    pugi::xml_node FocusedElement() const;
    // The record of the focused row's element; an empty record without one.
    TElementRecord FocusedRecord() const;

    // The busy state that protects long operations, and the activation handler.
    void BeginBusy();
    void EndBusy();
    void FormActivate();
    // Shows the window; the first time the settling time of the load's busy
    // state follows once the window is on the screen.
    void setVisible(bool visible) override;

    // What the window's tests read of its input, the loaded document and the selection.
    // The parts are found by their object names, the names of their fields (findChild).
    struct TTestState {
        const QString& ResultPath;
        int32_t ResultWindowIndex;
        const std::optional<Asn1Ber::ScanStop>& InputStop;
        const TResultTree& ResultTree;
        bool DocumentLoaded;
        bool LoadSucceeded;
        bool Busy;
        uint32_t SelectedNo;
    };
    TTestState TestState() const {
        return {ResultPath,     ResultWindowIndex, InputStop, ResultTree,
                DocumentLoaded, LoadSucceeded,     Busy,      SelectedNo};
    }

signals:
    // The row menu's "Decode Contents in New Window": the main window decodes
    // the hex digits and opens the result in a window of its own; sourceName
    // names the element and this window, for the new window's title.
    void DecodeContentsAsked(const QString& hexDigits, const QString& sourceName);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QString ResultPath;
    int32_t ResultWindowIndex = 0;
    TPduHex InputHex_;
    std::optional<Asn1Ber::ScanStop> InputStop;
    QString SourceName;
    TCompareHost* CompareHost = nullptr;

    // The window's copies of the settings.
    TResultTreeOptions TreeOptions;
    bool ShowImages = true;
    bool HexMode = false;
    bool ShowAscii = true;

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
    int32_t BusySettleMs = 200;

    // Parts, top to bottom; each carries its field's name as its object name.
    TResultTopBar* Top_Panel = nullptr;
    // The line above the tree that tells where decoding stopped; hidden when
    // every octet was analysed. A click selects the last element read.
    QPushButton* Stop_Line = nullptr;
    TDecodingStop DecodingStop;
    TResultFindBar* FindBar = nullptr;
    QSplitter* Splitter1 = nullptr;
    TResultTreeView* VST = nullptr;
    TResultModel* Model = nullptr;
    TResultRowMenu* RowMenu = nullptr;
    // "Compare with...", in the row menu and on the top bar.
    TCompareWithMenu* CompareMenu = nullptr;
    QWidget* Info_Panel = nullptr;
    QSplitter* Splitter2 = nullptr;
    QWidget* Hex_Panel = nullptr;
    THexGrid_Frame* HexGrid_Frame = nullptr;
    TElementPanes* Text_Panel = nullptr;
    TResultStatusBar* Result_StatusBar = nullptr;
    QTimer* ResultClose_Timer = nullptr;

    // Names from an ASN.1 type (decresult_schema.cpp): the PDU's candidates ranked at load
    // and again when the program's modules change, the pick applied at once to the columns,
    // panes and status bar, keeping the selection and the expanded rows.
    TResultSchemaNames SchemaNames;
    TResultTypePicker* TypePicker = nullptr;
    void BuildTypePicker();
    void LoadSchemaNames();
    void PickType(int type);
    void ShowSchemaNames();

    // Loading.
    void LoadResult();
    void SetDocumentLoaded(bool loaded);
    void ShowDecodingStop();
    void Stop_LineClick();
    // Selects the row of the element read last (the last row in the order of
    // a fully expanded tree), as a click on it would.
    void SelectLastElementRead();
    // Makes an element's row visible and selects it as a click does.
    void SelectElement(pugi::xml_node element);

    // Selection, panes and grid. The tree-click handling runs for a click
    // and for every other move of the current row (keys, expand boxes).
    void VSTClick();
    void ShowSelection(int row);
    void SendHighlight(int64_t start, bool moveCursor, uint32_t flags, uint32_t secondLen,
                       uint32_t totalLen);
    // Selects the row of the element that holds an octet the grid reported.
    void SelectElementAtByte(uint32_t offset);
    // The grid's report of the octet the user moved to.
    void GridOctetChosen(qint64 offset);
    // The grid's question whether to colour identifier, length and content apart.
    void AnswerGridSegments();
    void RefreshStatusCounts();
    void Result_StatusBarDrawPanel();
    // The row menu's "Decode Contents in New Window" for the focused row's element.
    void AskToDecodeContents(const QString& hexDigits);
    // The text dump (decresult_text.cpp): Ctrl+Shift+C in the tree copies the focused row's
    // element with everything inside it; the text window's listing of the whole PDU.
    void BuildTextCommands();
    void CopyElementAsText();
    std::function<QString()> ListingMaker() const;

    // Commands of the top bar.
    void Expand_TBClick();
    void Collapse_TBClick();
    void XML_TBClick();
    void Web_TBClick();
    void Help_TBClick();
    void About_TBClick();

    // Life cycle.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormResize();
    void FormHelp();
    void ArrangeLayout();
    void ResultClose_TimerTimer();

    void BuildParts();
    void NameParts();
    void BuildStopLine();
    std::string StopLineText() const;
    void BuildTree();
    void BuildLowerArea();
    void ConnectParts();
    void ConfigureGrid();
    void ShowTreeResult(TLoadStatus status);
    void ClearMarkedRange();
    void FocusFirstRow();

    TViewerHost* Host;
    void Settle();

    bool Shown = false;
    bool Closed = false;
    // The first show is loading the document; its settling waits for the window.
    bool FirstShowing = false;
    bool SettlePending = false;
};
