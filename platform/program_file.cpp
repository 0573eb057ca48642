#include "platform/program_file.h"

#include "platform/outside_file.h"

#include <QFileInfo>
#include <QMimeType>

namespace platform {

bool isProgramFile(const QFileInfo &file, const QMimeType &type)
{
    if (!file.isFile() || !file.isExecutable())
        return false;
    if (type.inherits(QStringLiteral("application/x-executable")) ||
        type.inherits(QStringLiteral("application/x-sharedlib")))
        return true;
    return readOutsideHead(file.filePath(), 2) == "#!";
}

} // namespace platform
