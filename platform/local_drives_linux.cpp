#include "platform/local_drives.h"

#include <QStorageInfo>

namespace platform {

QStringList localDrives()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QByteArray device = volume.device();
        // Loop devices are mounted images (snaps and the like), not disks.
        if (!volume.isValid() || !volume.isReady() || !device.startsWith("/dev/") || device.startsWith("/dev/loop"))
            continue;
        if (!roots.contains(volume.rootPath()))
            roots.append(volume.rootPath());
    }
    return roots;
}

} // namespace platform
