// The main window's order guard on Windows: WM_WINDOWPOSCHANGING carries the
// flags that the guard may change before the default handling runs.
#include "windoworder.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

bool ApplyMainWindowOrderGuard(const QByteArray& eventType, void* message,
                               const TMainWindowState& state, TWindowOrderDecision& decision) {
    if (eventType != "windows_generic_MSG") return false;
    MSG* msg = static_cast<MSG*>(message);
    if (!msg || msg->message != WM_WINDOWPOSCHANGING || !msg->lParam) return false;
    auto* pos = reinterpret_cast<WINDOWPOS*>(msg->lParam);
    decision = GuardMainWindowOrder(static_cast<uint32_t>(pos->flags), state);
    pos->flags = static_cast<UINT>(decision.Flags);
    if (decision.BringToFront) SetForegroundWindow(msg->hwnd);
    return true;
}
