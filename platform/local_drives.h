#pragma once

#include <QStringList>

namespace platform {

// Root paths of the mounted local disks (block-device file systems), in the system's order.
QStringList localDrives();

} // namespace platform
