// TASN1_Frame: the main window's work area. A tool row, two pages ("ASN.1 Data
// Stream" with the PDU as text or as a hex grid, "ASN.1 Value" with the
// single-value conversion) and the Decode button.
//
// Decode on the data-stream page decodes the memo's text, writes the result
// document into TempFolder and asks the main window to open it; on the value
// page it converts one value. The frame reaches the main window only through
// TMainCommands.
#pragma once

#include <QFrame>

#include <cstdint>

class QFrame;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TDataMemo;
class THexGrid_Frame;
class TMainCommands;
class TValuePage;

class TASN1_Frame : public QFrame {
    Q_OBJECT
public:
    explicit TASN1_Frame(TMainCommands* commands, QWidget* parent = nullptr);

    // Puts the frame into its starting state: data-stream page, text mode,
    // empty texts, 10 bytes per grid row, Boolean chosen on the value page.
    void InitFrame();
    // The memo's whole text, as the user typed or pasted it.
    QString DataText() const;
    int32_t ValueType() const;

    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Top_Panel = nullptr;
    QToolButton* Text_TB = nullptr;
    QToolButton* Format_TB = nullptr;
    QFrame* Spare_1 = nullptr;
    QToolButton* Grid_TB = nullptr;
    QToolButton* Dec_TB = nullptr;
    QToolButton* Hex_TB = nullptr;
    QToolButton* Ascii_TB = nullptr;
    QFrame* Spare_2 = nullptr;
    QToolButton* pmiPaste = nullptr;
    QToolButton* Clear_TB = nullptr;
    QFrame* Spare_3 = nullptr;
    QToolButton* Open_TB = nullptr;
    QToolButton* Setting_TB = nullptr;
    QToolButton* Help_TB = nullptr;
    QToolButton* About_TB = nullptr;
    QToolButton* Exit_TB = nullptr;
    QTabWidget* ASN1_PageControl = nullptr;
    QWidget* TabSheet1 = nullptr;
    TDataMemo* Data_Memo = nullptr;
    THexGrid_Frame* HexGrid_Frame = nullptr;
    TValuePage* TabSheet2 = nullptr;
    QWidget* Bottom_Panel = nullptr;
    QPushButton* Decode_BitBtn = nullptr;

    void Decode_BitBtnClick();
    void Data_MemoChange();
    void Text_TBClick();
    void Grid_TBClick();
    void Format_TBClick();
    void Dec_TBClick();
    void Hex_TBClick();
    void Ascii_TBClick();
    void pmiPasteClick();
    // Asks the main window for a file to open (OpenFileRequested).
    void Open_TBClick();
    void Clear_TBClick();
    void Setting_TBClick();
    void Help_TBClick();
    void About_TBClick();
    void Exit_TBClick();
    void ASN1_PageControlChange();
    void Top_PanelResize();
    void Bottom_PanelResize();
    void FrameResize();

    // After a file's PDU went into the memo: when Decode would refuse the memo's text as
    // too long, asks whether to raise the maximum PDU size to fit it. Yes writes the
    // configuration and decodes; No leaves the memo and the setting as they are.
    void OfferToFitMaxPduLength(const QString& fileName, qint64 octets);

    void ShowTextMode();
    void ShowGridMode();
    void FormatHexLines();

signals:
    // Open (the button or Ctrl+O): the main window asks for a file and puts
    // its PDU into the memo as it does for a dropped file.
    void OpenFileRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolRow();
    void BuildPages();
    void BuildBottom();
    void InstallShortcuts();
    void DecodeDataStream();
    bool DataStreamActive() const;

    TMainCommands* Commands;
};
