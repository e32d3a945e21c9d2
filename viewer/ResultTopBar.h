// TResultTopBar: the bar along the top of a result window. It holds the
// buttons Expand All, Collapse All, Display Result as Text, Display Result in
// Web-Browser, Compare with... (whose menu the window gives it), Help, About
// and Exit, keeps them in place as it is resized and
// tells what was asked by a signal; the window answers.
#pragma once

#include <QFrame>

class QMenu;
class QToolButton;

// A tool button of a window's top row: an image of the viewer's set, 20 pixels, with a hint.
QToolButton* TopBarButton(QWidget* parent, const char* image, const QString& hint);

class TResultTopBar : public QFrame {
    Q_OBJECT
public:
    explicit TResultTopBar(QWidget* parent = nullptr);

    // The text and web views are enabled exactly while a document is loaded;
    // loading a document enables the tree commands too.
    void SetDocumentLoaded(bool loaded);
    // Expand All and Collapse All.
    void SetTreeCommandsEnabled(bool enabled);
    // The menu the Compare with... button opens.
    void SetCompareMenu(QMenu* menu);
    void SetCompareEnabled(bool enabled);
    // A widget (the type picker) placed after the buttons at the left; the bar owns it.
    void SetTypePicker(QWidget* picker);

signals:
    void ExpandAllAsked();
    void CollapseAllAsked();
    void TextViewAsked();
    void WebViewAsked();
    void HelpAsked();
    void AboutAsked();
    void ExitAsked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Exit, About and Help stand at the right edge, the others at the left.
    void Top_PanelResize();

    // The buttons carry their field names as object names.
    QToolButton* Expand_TB = nullptr;
    QToolButton* Collapse_TB = nullptr;
    QToolButton* XML_TB = nullptr;
    QToolButton* Web_TB = nullptr;
    // Opens the menu set with SetCompareMenu at once.
    QToolButton* Compare_TB = nullptr;
    QToolButton* Help_TB = nullptr;
    QToolButton* About_TB = nullptr;
    QToolButton* Exit_TB = nullptr;
    QWidget* TypePicker = nullptr;
};
