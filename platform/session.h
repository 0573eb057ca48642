#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// Chooses the window-system back end before the application object exists: X11 (also through
// XWayland) unless the user picked one, since placing, docking and keeping the window on top
// need it.
void chooseWindowSystem();

// Where no session bus is known (DBUS_SESSION_BUS_ADDRESS unset, no $XDG_RUNTIME_DIR/bus) and
// dbus-launch, with which the bus library would start one, is not installed, sets
// DBUS_SESSION_BUS_ADDRESS to "disabled:" for this process. Otherwise the first question for the
// bus (Qt asks whether a screen reader runs) forks the whole process to run a program that is
// not there, and every page the process writes afterwards faults once more: about 8 ms of the
// start where that happens. Call first in main(), before any thread starts; returns whether it
// set the variable.
bool markSessionBusAbsent();

// The environment variables this process set for itself (QT_QPA_PLATFORM chosen by
// chooseWindowSystem, the mark of markSessionBusAbsent). Programs started from here must not
// inherit them: they are ours, not the user's.
QList<QByteArray> ownEnvironment();

// Why no window can be shown, as a hint for the user; empty when a display is there.
QString displayProblem();

// The folder of the running program's file, known before the application object exists.
QString programDir();

// Returns freed heap memory to the system.
void trimWorkingSet();

// Ends the process at once with code, after the standard streams are flushed: no destructor
// runs, no thread is waited for, the desktop's bus and input method are not said goodbye to.
// For the end of the program, once every record file is on the disk.
[[noreturn]] void endProcess(int code);

} // namespace platform
