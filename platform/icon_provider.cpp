/*
 * Holds the pixel-ratio rule and builds the Linux provider.
 */
#include "platform/icon_provider.h"

#include "platform/icon_provider_linux.h"

#include <QGuiApplication>

namespace platform {

qreal IconProvider::pixelRatio() const
{
    // A positive set ratio wins; otherwise the application's, or 1.0 without one.
    if (m_pixelRatio > 0)
        return m_pixelRatio;
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

std::unique_ptr<IconProvider> createIconProvider(const QString &bundledIconDir)
{
    return std::make_unique<LinuxIconProvider>(bundledIconDir);
}

} // namespace platform
