/*
 * Decides from flags and state alone what an announced window change becomes, so the rule itself
 * needs no native window.
 */
#include "windoworder.h"

TWindowOrderDecision GuardMainWindowOrder(uint32_t flags, const TMainWindowState& state) {
    TWindowOrderDecision decision;
    decision.Flags = flags;
    if (!state.Started || !state.ViewerActivated) return decision;
    // A busy viewer outranks the rules below: the flags become 1 + 2 + 4 + 16 = 23 and
    // ClearViewerActivated stays false.
    if (state.ViewerBusy) {
        decision.Flags = WindowPosHold;
        return decision;
    }
    decision.ClearViewerActivated = state.MainActive;
    if (flags == (WindowPosNoSize | WindowPosNoMove | WindowPosNoActivate))
        decision.Flags = WindowPosHold;
    else if (!state.MainVisible)
        decision.BringToFront = true;
    return decision;
}

#ifndef Q_OS_WIN
bool ApplyMainWindowOrderGuard(const QByteArray&, void*, const TMainWindowState&,
                               TWindowOrderDecision&) {
    return false;
}
#endif
