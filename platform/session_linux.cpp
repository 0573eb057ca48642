/*
 * Start-up helpers for Linux; the two that set environment variables record it in flags, so
 * ownEnvironment can keep those variables from programs started later.
 */
#include "platform/session.h"

#include <cstdio>

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <malloc.h>

namespace platform {

namespace {
// Set only when this process itself set the variable; a value the user had is never reported as
// ours.
bool g_windowSystemChosen = false;
bool g_sessionBusMarkedAbsent = false;
} // namespace

void chooseWindowSystem()
{
    // A user's QT_QPA_PLATFORM is kept; without DISPLAY there is no X server to choose, so Wayland
    // alone is left to Qt.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        g_windowSystemChosen = true;
    }
}

bool markSessionBusAbsent()
{
    // A variable that is set but empty still counts as the user's choice.
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    if (const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return false;
    // The bus library runs /usr/bin/dbus-launch, else dbus-launch from PATH.
    if (QFileInfo(QStringLiteral("/usr/bin/dbus-launch")).isExecutable() ||
        !QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty())
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    g_sessionBusMarkedAbsent = true;
    return true;
}

QList<QByteArray> ownEnvironment()
{
    QList<QByteArray> names;
    if (g_windowSystemChosen)
        names.append("QT_QPA_PLATFORM");
    if (g_sessionBusMarkedAbsent)
        names.append("DBUS_SESSION_BUS_ADDRESS");
    return names;
}

QString displayProblem()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A missing display matters only for X11, Wayland or Qt's default; other platforms need none.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return {};
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral("Kandrelo needs a graphical desktop, and no display was found (DISPLAY and "
                          "WAYLAND_DISPLAY are not set).\n"
                          "Start it from your desktop session, or under a virtual display:\n"
                          "    xvfb-run -a ./kandrelo");
}

QString programDir()
{
    // /proc/self/exe links to the running executable's file; path() drops its name.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
}

void trimWorkingSet()
{
    // An argument of 0 keeps no padding at the heap's top.
    malloc_trim(0);
}

void endProcess(int code)
{
    std::fflush(nullptr);
    ::_exit(code);
}

} // namespace platform
