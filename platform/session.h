#pragma once

#include <QString>

namespace platform {

// Chooses the window-system back end before the application object exists: X11 (also through
// XWayland) unless the user picked one, since placing, docking and keeping the window on top
// need it.
void chooseWindowSystem();

// Whether chooseWindowSystem set QT_QPA_PLATFORM for this process. Programs started from here
// must not inherit that choice: it is ours, not the user's.
bool windowSystemChosen();

// Why no window can be shown, as a hint for the user; empty when a display is there.
QString displayProblem();

// The folder of the running program's file, known before the application object exists.
QString programDir();

// Returns freed heap memory to the system.
void trimWorkingSet();

} // namespace platform
