#include "platform/program_file.h"

#include <QFile>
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
    QFile f(file.filePath());
    return f.open(QIODevice::ReadOnly) && f.read(2) == "#!";
}

} // namespace platform
