#pragma once

#include "platform/shell.h"

#include <QByteArray>

namespace platform {

// A program started with a show mode gets it on its first window, where the desktop lets
// another program ask (X11 with a window manager): for a few seconds after the start, the
// first window the window manager takes on that belongs to the process (its _NET_WM_PID, or
// that of a child of it) or carries the start's notification id (_NET_STARTUP_ID) is
// maximised, or minimised ("最小", and "非显示": X11 lets no program hide another's window for
// good). Returns false where nothing can be asked (no X11); Normal asks nothing.
bool watchStartedWindow(qint64 pid, const QByteArray &startupId, ShowMode mode);

// How long a start is watched for its first window.
inline constexpr int kStartedWindowWaitMs = 8000;

} // namespace platform
