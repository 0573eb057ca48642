/*
 * Hands callers a LinuxShell each time a Shell is asked for.
 */
#include "platform/shell.h"

#include "platform/shell_linux.h"

namespace platform {

std::unique_ptr<Shell> createShell()
{
    return std::make_unique<LinuxShell>();
}

} // namespace platform
