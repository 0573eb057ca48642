/*
 * Picks this platform's desktop: createDesktop always makes a LinuxDesktop, handing it the
 * caller's shell.
 */
#include "platform/desktop.h"

#include "platform/desktop_linux.h"

namespace platform {

std::unique_ptr<Desktop> createDesktop(Shell &shell)
{
    return std::make_unique<LinuxDesktop>(shell);
}

} // namespace platform
