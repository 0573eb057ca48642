#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Reads a file that comes from outside the program (a backup, an import) whole: only a plain
// file is read (a pipe or a device would hold the program forever), and only up to maxBytes,
// so a wrong choice cannot fill the memory. On failure error says why, in Chinese, with the
// system's text.
QByteArray readOutsideFile(const QString &path, qint64 maxBytes, QString &error);

} // namespace platform
