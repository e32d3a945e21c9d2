/*
 * Passes help requests to one replaceable receiver that is never null: by default, or after
 * nullptr is set, an error message answers instead.
 */
#include "helpcontext.h"

#include "messages.h"

namespace {

class TNoHelp : public THelpSeam {
public:
    void ShowHelp(int, QWidget* parent) override {
        ShowError(QStringLiteral("Help not available !"), parent);
    }
};

TNoHelp NoHelp;
// Not owned; a seam must outlive its time here.
THelpSeam* ActiveHelp = &NoHelp;

} // namespace

void SetHelpSeam(THelpSeam* seam) {
    ActiveHelp = seam ? seam : &NoHelp;
}

THelpSeam* CurrentHelpSeam() {
    return ActiveHelp;
}

void ShowHelpContext(int context, QWidget* parent) {
    ActiveHelp->ShowHelp(context, parent);
}
