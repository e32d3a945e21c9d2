/*
 * Passes each help request to the one installed seam; until one is set, a fallback answers with an
 * error box.
 */
#include "helpcontext.h"

#include "messages.h"

namespace {

class TNoHelp : public THelpSeam {
public:
    void ShowHelp(int, QWidget* parent) override {
        ShowError(QStringLiteral("Help not available !"), parent);
    }
    // The inherited version would return true, though only an error was shown.
    bool ShowHelpAt(int context, QWidget* parent) override {
        ShowHelp(context, parent);
        return false;
    }
};

TNoHelp NoHelp;
THelpSeam* ActiveHelp = &NoHelp;

} // namespace

// The seam is not owned: it must outlive its time as ActiveHelp.
void SetHelpSeam(THelpSeam* seam) {
    ActiveHelp = seam ? seam : &NoHelp;
}

THelpSeam* CurrentHelpSeam() {
    return ActiveHelp;
}

bool ShowHelpContext(int context, QWidget* parent) {
    return ActiveHelp->ShowHelpAt(context, parent);
}
