/*
 * Tells a runnable file from one merely marked executable, first by permission and then by
 * content.
 */
#include "platform/program_file.h"

#include "platform/outside_file.h"
#include "platform/path_text.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <unistd.h>

namespace platform {

bool isProgramFile(const QString &path)
{
    if (::access(nativePath(path).constData(), X_OK) != 0)
        return false;
    const QByteArray head = readOutsideHead(path, 4096);
    if (head.startsWith("#!"))
        return true;
    // The type is judged from the shown name and the first 4096 bytes; a type inheriting either
    // binary type counts.
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(QFileInfo(shownPath(path)).fileName(), head);
    return type.inherits(QStringLiteral("application/x-executable")) ||
           type.inherits(QStringLiteral("application/x-sharedlib"));
}

} // namespace platform
