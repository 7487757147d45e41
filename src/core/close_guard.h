#pragma once
// A window whose run pumps events is still used by that run when the run's
// events close it, so it stays open until the run ends: its close box, Escape
// and Exit button are refused meanwhile. Each window keeps its own busy flag
// and its own clean-up after a close that goes through.
#include <QCloseEvent>

// Refuses the close when `busy` (the event is ignored) and says whether it did:
// `if (RefuseCloseWhile(event, busy)) return;`.
inline bool RefuseCloseWhile(QCloseEvent* event, bool busy)
{
    if (busy) event->ignore();
    return busy;
}
