/*
 * Cancels an announced window change by editing, in place, the WINDOWPOS that the message points
 * to, so the default handling that follows finds nothing to do.
 */
#include "windowguard.h"

#ifdef Q_OS_WIN
#include <windows.h>

void HoldWindowPosition(const QByteArray& eventType, void* message, bool hold) {
    if (!hold || eventType != "windows_generic_MSG") return;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_WINDOWPOSCHANGING) return;
    // For this message, lParam carries the WINDOWPOS address.
    auto* position = reinterpret_cast<WINDOWPOS*>(msg->lParam);
    position->flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
}
#else
void HoldWindowPosition(const QByteArray&, void*, bool) {}
#endif
