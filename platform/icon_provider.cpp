#include "platform/icon_provider.h"

#include "platform/icon_provider_linux.h"

namespace platform {

std::unique_ptr<IconProvider> createIconProvider(const QString &bundledIconDir)
{
    return std::make_unique<LinuxIconProvider>(bundledIconDir);
}

} // namespace platform
