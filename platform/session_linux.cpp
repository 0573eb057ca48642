#include "platform/session.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <malloc.h>

namespace platform {

namespace {
bool g_windowSystemChosen = false;
}

void chooseWindowSystem()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        g_windowSystemChosen = true;
    }
}

bool windowSystemChosen()
{
    return g_windowSystemChosen;
}

QString displayProblem()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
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
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).path();
}

void trimWorkingSet()
{
    malloc_trim(0);
}

} // namespace platform
