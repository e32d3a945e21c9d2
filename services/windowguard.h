// windowguard: keeps a busy window where it is. On Windows a window can refuse
// an announced move, resize or change of stacking order; elsewhere no window
// manager offers that, and a busy window is disabled and never raised instead.
#pragma once

#include <QByteArray>

// Called from a window's nativeEvent: when hold is set and the message announces
// a change of position, size or stacking order, the change is turned into none.
// The message is still handled by default afterwards.
void HoldWindowPosition(const QByteArray& eventType, void* message, bool hold);
