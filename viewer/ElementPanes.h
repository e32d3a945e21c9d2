// TElementPanes: the value and information panes of a result window, one
// above the other. The value pane shows an element's content as hex digits,
// as UTF-8 text or as ASCII (the buttons HEX, Text and ASCII, of which at
// most one is down); the information pane shows its description. Each pane
// has a Copy button that puts its element's whole text on the clipboard, also
// where the pane shows only the start of a long text.
#pragma once

#include "ElementRecord.h"
#include "ResultPanes.h"
#include "ResultReadings.h"

#include <pugixml.hpp>

#include <QWidget>

#include <string>

class QFrame;
class QPlainTextEdit;
class QSplitter;
class QToolButton;

class TElementPanes : public QWidget {
    Q_OBJECT
public:
    explicit TElementPanes(QWidget* parent = nullptr);

    // Fills both panes from an element, which the panes show until the next
    // one; a change of the value mode shows it again in the new mode. A note
    // (what the element claims past the end of the PDU, how it stands to
    // encapsulated BER) goes above the description in the information pane,
    // and is copied with it.
    void ShowElement(pugi::xml_node element, std::string note = {});
    // The same from the record of a row's element (TResultTree::Record).
    // A reading (TResultTree::PaneReading) adds its lines below the description, and the
    // Text mode shows a string type's text read by its own encoding.
    void ShowRecord(const TElementRecord& record, std::string note = {}, TPaneReading reading = {});
    // Empties both panes; they show no element (the owner calls it before
    // the document goes).
    void Clear();

    // The mode in which the value pane shows the value (and the row menu copies it):
    // Hex when the window opens, whichever button is down.
    TValueMode ValueMode() const { return ValueMode_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The parts carry their field names as object names.
    void NameParts();
    QWidget* BuildValuePane();
    QWidget* BuildInfoPane();
    void ShowValue();
    void ShowAddInfo();
    void SetValueMode(TValueMode mode, QToolButton* down);
    void Hex_TBClick();
    void Text_TBClick();
    void Ascii_TBClick();
    void CopyVal_TBClick();
    void CopyInfo_TBClick();
    void Value_TopPanelResize();
    void AddInfo_TopPanelResize();

    // The information pane's whole text: the note, then the description.
    std::string InfoText() const;

    TValueMode ValueMode_ = TValueMode::Hex;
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
    TElementRecord Shown; // the element the panes show
    std::string Note;     // lines above its description
    TPaneReading Reading; // its type and value as users read them
};
