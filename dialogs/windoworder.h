// windoworder: the main window's guard that keeps it behind the result
// windows unless the user activates it, and keeps it still while a result
// window is busy.
#pragma once

#include <QByteArray>

#include <cstdint>

// Flags of an announced change of position, size or stacking order.
constexpr uint32_t WindowPosNoSize = 1;
constexpr uint32_t WindowPosNoMove = 2;
constexpr uint32_t WindowPosNoZOrder = 4;
constexpr uint32_t WindowPosNoActivate = 16;
// No change at all: the window stays exactly where it is.
constexpr uint32_t WindowPosHold =
    WindowPosNoSize | WindowPosNoMove | WindowPosNoZOrder | WindowPosNoActivate;

struct TMainWindowState {
    bool Started = false;
    bool ViewerActivated = false;
    bool ViewerBusy = false;
    bool MainActive = false;
    bool MainVisible = true;
};

struct TWindowOrderDecision {
    uint32_t Flags = 0;                // the flags the change goes on with
    bool ClearViewerActivated = false; // the main window was activated by the user
    bool BringToFront = false;         // a hidden main window comes to the foreground
};

// What becomes of an announced change of the main window. A restack without
// size, move or activation (19) is refused while a result window was activated
// last, so the main window does not come up over the result windows unasked.
TWindowOrderDecision GuardMainWindowOrder(uint32_t flags, const TMainWindowState& state);

// Applies the guard to a native message of the main window (Windows: the
// announcement of a position change). Other systems announce no such change
// to the program; there the window manager alone decides, and this does
// nothing. Answers whether the message was an announcement.
bool ApplyMainWindowOrderGuard(const QByteArray& eventType, void* message,
                               const TMainWindowState& state, TWindowOrderDecision& decision);
