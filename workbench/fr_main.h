// TMain_Frame: the container that the main window embeds: a 2-pixel panel
// along the top, the input frame and a splitter that the main window hides.
#pragma once

#include <QFrame>

class QSplitter;
class QWidget;
class TASN1_Frame;
class TMainCommands;

class TMain_Frame : public QFrame {
    Q_OBJECT
public:
    explicit TMain_Frame(TMainCommands* commands, QWidget* parent = nullptr);

    QWidget* Panel1 = nullptr;
    TASN1_Frame* ASN1_Frame = nullptr;
    QSplitter* Main_Splitter = nullptr;

    // The splitter has no task of its own; moving it changes nothing.
    void Main_SplitterMoved() {}
};
