// TResultFindBar: the find bar of a result window (Ctrl+F). The text typed is
// searched in the names, values and descriptions of all elements of the
// document; F3 and Shift+F3 go to the next and the previous hit. The bar tells
// the hit it goes to by ElementChosen; the window selects it.
#pragma once

#include <pugixml.hpp>

#include <QFrame>

#include <vector>

class QLabel;
class QLineEdit;

class TResultFindBar : public QFrame {
    Q_OBJECT
public:
    explicit TResultFindBar(QWidget* parent = nullptr);

    // The document searched; nullptr while none is loaded. The hits of the
    // previous document are forgotten, since they point into it.
    void SetDocument(const pugi::xml_document* document);
    // Ctrl+F, F3 and Shift+F3 anywhere in the window, which holds the bar.
    void InstallShortcuts(QWidget* window);

    // Shows the bar with the text selected for typing over.
    void ShowFindBar();
    void Find_EditChanged();
    // Goes to the next (step 1) or the previous (step -1) hit.
    void FindStep(int step);

    QLineEdit* Find_Edit = nullptr;
    QLabel* Find_Label = nullptr;
    std::vector<pugi::xml_node> FindHits;
    int FindHitIndex = -1;

signals:
    void ElementChosen(pugi::xml_node element);

private:
    const pugi::xml_document* Document = nullptr;
};
