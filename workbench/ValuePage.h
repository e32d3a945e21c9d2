// TValuePage: the "ASN.1 Value" page of the input frame. Converts the content
// octets of one primitive value, typed as hex digits, into readable text by
// the type chosen with the row of radio buttons.
#pragma once

#include <QWidget>

#include <cstdint>

class QFrame;
class QLabel;
class QRadioButton;
class TDataMemo;

class TValuePage : public QWidget {
    Q_OBJECT
public:
    explicit TValuePage(QWidget* parent = nullptr);

    QFrame* Bevel1 = nullptr;
    QRadioButton* Bool_RB = nullptr;
    QRadioButton* Int_RB = nullptr;
    QRadioButton* Bit_RB = nullptr;
    QRadioButton* Obj_RB = nullptr;
    QRadioButton* String_RB = nullptr;
    QRadioButton* UTime_RB = nullptr;
    QRadioButton* GTime_RB = nullptr;
    QLabel* In_Label = nullptr;
    QFrame* Input_Panel = nullptr;
    TDataMemo* Input_Edit = nullptr;
    QLabel* Res_Label = nullptr;
    QFrame* Output_Panel = nullptr;
    TDataMemo* Output_Memo = nullptr;

    // The type chosen: 0 Boolean .. 6 generalized time.
    int32_t ValueType = 0;

    // Selects Boolean and empties both texts.
    void InitPage();
    // Converts the input by ValueType into the output; an empty input changes nothing.
    void ConvertValue();
    // Sets the widths of the two panels.
    void SetPanelWidth(int width);

    void Input_EditDblClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QRadioButton* AddType(const QString& caption, int x, int32_t type);
    QFrame* AddPanel(int y, const QColor& color, TDataMemo*& memo);
};
