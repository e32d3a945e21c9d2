// TResultFindBar: the find bar of a result window (Ctrl+F). The text typed is
// searched in the names, values and descriptions of all elements of the
// document once the typing pauses, in slices between which the window goes
// on, so that typing is never held up by a large document; F3 and Shift+F3 go
// to the next and the previous hit (finishing a pending search at once). The
// bar tells the hit it goes to by ElementChosen; the window selects it.
#pragma once

#include "PduHex.h"

#include <pugixml.hpp>

#include <QFrame>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QTimer;
class TResultFinder;

class TResultFindBar : public QFrame {
    Q_OBJECT
public:
    explicit TResultFindBar(QWidget* parent = nullptr);
    ~TResultFindBar() override;

    // The document searched; nullptr while none is loaded. The hits of the
    // previous document are forgotten, since they point into it.
    // pduHex: the PDU it was decoded from, for the readings of its elements.
    void SetDocument(const pugi::xml_document* document, TPduHex pduHex = {});
    // What else an element may match by (TResultFinder::SetExtraMatch), kept across
    // documents; a search under way starts again.
    void SetExtraMatch(std::function<bool(pugi::xml_node, std::string_view)> match);
    // Ctrl+F, F3 and Shift+F3 anywhere in the window, which holds the bar.
    void InstallShortcuts(QWidget* window);

    // Shows the bar with the text selected for typing over.
    void ShowFindBar();
    // Goes to the next (step 1) or the previous (step -1) hit.
    void FindStep(int step);

    // How long typing pauses before the search starts.
    static constexpr int TypingPauseMs = 250;
    // Elements searched in one slice of the search.
    static constexpr std::size_t SliceElements = 20000;

    // The hits of the text searched last, in document order, and the one gone to last
    // (-1 before the first step); empty while a search is pending.
    const std::vector<pugi::xml_node>& Hits() const { return FindHits; }
    int HitIndex() const { return FindHitIndex; }

signals:
    void ElementChosen(pugi::xml_node element);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Find_EditChanged();
    void StartSearch();
    void SearchSlice();
    void SearchFinished();
    void FinishPendingSearch();
    void StopSearch();

    // The edit and the label carry their field names as object names.
    QLineEdit* Find_Edit = nullptr;
    QLabel* Find_Label = nullptr;
    std::vector<pugi::xml_node> FindHits;
    int FindHitIndex = -1;
    const pugi::xml_document* Document = nullptr;
    std::unique_ptr<TResultFinder> Finder;
    std::function<bool(pugi::xml_node, std::string_view)> ExtraMatch;
    QTimer* Pause_Timer = nullptr;
    QTimer* Slice_Timer = nullptr;
    // The text changed and its hits are not taken yet.
    bool SearchPending = false;
};
